#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How bytes of an image are read as a value, and a value written back as
// bytes: one small codec a type (decode, encode, check).
struct ValueType {
    // PnpId: three letters of five bits each (1 = A), big-endian, as an
    // EDID names its maker; Year1990: a byte that counts years from 1990.
    enum class Kind { Unsigned, Signed, Bcd, Text, Hex, Bits, PnpId, Year1990 } What = Kind::Unsigned;
    int Size = 1;         // bytes
    bool BigEndian = false;

    // u8 i8 u16le u16be i16le i16be u32le u32be i32le i32be bits pnpid
    // year1990; bcd, text and hex take `length` bytes. Empty where the name is none of these,
    // or a length is missing or wrong.
    static std::optional<ValueType> Named(const QString& name, int length = 0);
    // bcd, text and hex: the types whose size is their length.
    static bool TakesLength(const QString& name);

    // The value of Size bytes, as shown.
    QString Decode(const QByteArray& bytes) const;
    // The Size bytes of a value typed in; false, with why, for a value the
    // type cannot hold (300 for a u8, "12x" for BCD).
    bool Encode(const QString& text, QByteArray& out, QString* why) const;
    // As Encode, for a value typed over one shown: a text keeps the bytes
    // under the characters left as they were shown (a mark, say, for a
    // byte with no character), so a one-letter change changes one byte.
    bool EncodeOver(const QString& text, const QString& shown, const QByteArray& current, QByteArray& out,
                    QString* why) const;

    // What a text shows for a byte with no character of its own.
    static constexpr char16_t NoCharacter = u'\u25AB';
};
