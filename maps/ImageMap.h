#pragma once

#include "maps/ChecksumAlgorithms.h"
#include "maps/ValueCodecs.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// A map: what lies where in a chip's image, written by hand as JSON and
// shared. Named fields with a type, checksums over ranges with where they
// are stored, and copies (bytes that must equal a range elsewhere).
struct MapField {
    QString Name, TypeName, Note;
    int At = 0;
    ValueType Type;
};
struct MapChecksum {
    QString Name;
    const ChecksumAlgorithm* Algorithm = nullptr;
    int Start = 0, End = 0; // the range, [Start, End)
    int At = 0;             // where the result is stored
    bool BigEndian = true;  // the order of a result wider than a byte
};
struct MapCopy {
    QString Name;
    int From = 0, Count = 0, To = 0;
};
// Bytes that change by themselves (an SFP's measurements): reads that must
// agree and comparisons leave them out.
struct MapLive {
    QString Name;
    int Start = 0, End = 0; // [Start, End)
};
// What the image must hold for the map to apply to it at all (an SPD's byte 0
// says which bytes its CRC covers): the byte at At, under Mask, equals Equals.
// An image that fails one is refused before it is checked, fixed or written.
struct MapCondition {
    QString Name, Note;
    int At = 0;
    uint8_t Mask = 0xFF, Equals = 0;
    bool Holds(const QByteArray& image) const { return (uint8_t(image[At]) & Mask) == Equals; }
};

struct ImageMap {
    QString Title;
    QString Chip; // the chip it is for, or empty
    int Size = 0; // or the image size it is for (any chip at least this large), or 0
    std::vector<MapField> Fields;
    std::vector<MapChecksum> Checksums;
    std::vector<MapCopy> Copies;
    std::vector<MapLive> Live;
    std::vector<MapCondition> Conditions;
};

// Reads a map for an image of `size` bytes. False, with why (naming the
// entry and what is wrong), for text that is not JSON (with its line), a
// key given twice, a value of the wrong kind, an unknown key, type or
// algorithm, a length missing or given where the type has its own, a range
// or field past the end, a checksum stored inside its own range, a missing
// order, copies whose sides overlap, a name given twice or holding a
// control character, two entries stored on the same bytes, and entries that
// feed each other in a ring; and a condition whose mask is 00, whose value
// has bits outside its mask, that contradicts another on its byte, or that
// stands on a byte a checksum or copy writes.
bool ParseImageMap(const QByteArray& json, int size, ImageMap& out, QString& why);
// The chip a map names, without checking the rest (to choose the chip by it).
QString MapChip(const QByteArray& json);
// The image size a map names instead of a chip, or 0.
int MapSize(const QByteArray& json);

// What a map finds in an image.
struct MapCheck {
    struct Field {
        QString Value;
    };
    struct Sum {
        uint32_t Stored = 0, Computed = 0;
        bool Agrees() const { return Stored == Computed; }
    };
    struct Copy {
        int Differ = 0; // bytes in which `to` differs from `from`
    };
    std::vector<Field> Fields;
    std::vector<Sum> Checksums;
    std::vector<Copy> Copies;
    std::vector<bool> Conditions; // whether each holds
    bool Stopped = false; // asked to stop before every checksum was computed
    int Disagreeing() const; // checksums and copies that do not agree
    int ChecksumsDisagreeing() const;
    int CopiesDisagreeing() const;
    int ConditionsFailing() const;
};

// The first condition of the map the image fails, or -1 when it meets them all.
int FailedCondition(const ImageMap& map, const QByteArray& image);
// Why a map does not apply to an image that fails condition `k`: "byte 0x0000
// holds 0x92, and the map's condition 'CRC over bytes 0-125' needs 0x00 under
// the mask 0x80 (its note)".
QString ConditionFailure(const ImageMap& map, int k, const QByteArray& image);

// `stopped`, asked between checksums, ends a long check early (Stopped set).
MapCheck CheckImage(const ImageMap& map, const QByteArray& image, const std::function<bool()>& stopped = {});
uint32_t StoredChecksum(const MapChecksum& c, const QByteArray& image);

struct MapFix {
    bool Done = false;       // every copy and checksum put right
    bool Stopped = false;    // asked to stop: the image is as it was
    QString Why;             // a map that can never agree (two entries on one byte, a ring)
    std::vector<int> Changed; // the addresses changed, in order
};
// Each copy (`to` takes `from`) and checksum put right once, every entry
// after those stored in what it covers; refused (Why) for an image that fails
// a condition of the map, which a fix never changes. `stopped` is asked between entries;
// a fix that stops leaves the image as it was.
MapFix FixImage(const ImageMap& map, QByteArray& image, const std::function<bool()>& stopped = {});
// The fields chosen by index (all of them, when none is) taken from
// `donor` into `image`: a donor module's data into the new one's image.
// Returns the addresses changed.
std::vector<int> TakeFields(const ImageMap& map, const std::vector<int>& fields, const QByteArray& donor,
                            QByteArray& image);
// What stands at address `at`: the field's name, or the checksum's whose
// result is stored there; empty for none.
QString NameAt(const ImageMap& map, int at);
// The entries of a map that lie wholly inside [start, end) (a field's
// bytes; a checksum's range and its result; both sides of a copy): what can
// be checked of an image known only there. `left` counts the others.
ImageMap MapWithin(const ImageMap& map, int start, int end, int& left);
