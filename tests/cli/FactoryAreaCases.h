#pragma once
// What burnwick-cli does with a chip's serial number, MAC address and
// identification page over every way onto the bus: read and probe print
// them (the file holds the memory only), and a write whose image differs
// from the chip in the range the factory protects is refused, written when
// the bytes there are the chip's own, and written around them with
// --skip-protected. Shared by the tests of each way.
#include "SimProcess.h"
#include "chips/ChipCatalogue.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

// One way onto the bus: a chip of a row put there holding bytes, what it
// holds, and the options that reach it.
struct FactoryWay {
    std::function<void(const char* chip, const QByteArray& held)> Put;
    std::function<QByteArray()> Memory;
    std::function<QStringList(const char* chip, const QStringList& more)> On;
    bool SeesAcknowledge = true;
};

// The sample the simulator's chips come with from the factory.
inline const char* const kSerialLine = "serial number: A1B2C3D4 E5F60718 293A4B5C 6D7E8F90";

// Random bytes in the memory, the node address where the row keeps it in the array.
inline QByteArray HeldWithFactoryBytes(const char* name, uint32_t salt)
{
    const chip& c = ChipCatalogue::FindByName(name)->Row;
    QByteArray held = Bytes(RandomBytes(c.Size, salt));
    for (const FactoryArea& a : c.Factory.Areas)
        if (a.Kind != FactoryKind::None && !a.Device)
            held.replace(int(a.Word), a.Length, QByteArray("\x00\x04\xA3\x12\x34\x56\x78\x90", a.Length));
    return held;
}

inline void FactoryAreasShownAndKept(const FactoryWay& way, const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    struct Shown {
        const char* chip;
        std::vector<const char*> lines;
    };
    const Shown shown[] = {
        {"AT24CS02", {kSerialLine}},
        {"AT24CS08", {kSerialLine}},
        {"AT24CS32", {kSerialLine}},
        {"AT24CS64", {kSerialLine}},
        {"24AA02E48", {"EUI-48: 00-04-A3-12-34-56"}},
        {"24AA02E64", {"EUI-64: 00-04-A3-12-34-56-78-90"}},
        {"AT24MAC602", {kSerialLine, "EUI-64: 00-04-A3-12-34-56-78-90"}},
        {"M24C64-D", {"identification page: FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"}},
    };
    uint32_t salt = 7700;
    for (const Shown& k : shown) {
        SCOPED_TRACE(k.chip);
        const QByteArray held = HeldWithFactoryBytes(k.chip, salt++);
        way.Put(k.chip, held);
        const Result r = Cli(way.On(k.chip, {QStringLiteral("read"), file}));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        for (const char* line : k.lines)
            EXPECT_TRUE(r.out.contains(QLatin1String(line) + QLatin1Char('\n'))) << r.out.toStdString();
        EXPECT_EQ(ReadFile(file), held); // the memory, and nothing else
    }
    // An AT24C02 chosen as an AT24CS02: no serial number, and the file as read.
    {
        const QByteArray held = HeldWithFactoryBytes("AT24C02", salt++);
        way.Put("AT24C02", held);
        const Result r = Cli(way.On("AT24CS02", {QStringLiteral("read"), file}));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, way.SeesAcknowledge ? QStringLiteral("serial number: none at 0x58 (nothing answers)\n")
                                             : QStringLiteral("serial number: none at 0x58 (every byte reads FF)\n"));
        EXPECT_EQ(ReadFile(file), held);
    }
    // The probe, which knows no chip: the serial number of the rows of the size found.
    way.Put("AT24CS02", HeldWithFactoryBytes("AT24CS02", salt++));
    Result r = Cli(way.On(nullptr, {QStringLiteral("probe")}));
    EXPECT_TRUE(r.out.contains(QLatin1String(kSerialLine) + QLatin1String(" (at 0x58 on the AT24CS02, AT24MAC402, AT24MAC602)")))
        << r.out.toStdString() << r.err.toStdString();

    // Writes to a 24AA02E48, whose upper half holds its MAC address.
    struct Write {
        const char* what;
        bool differs;   // the image's upper half is not the chip's
        bool skip;      // --skip-protected
        int code;
        const char* says;
    };
    const Write writes[] = {
        {"refused", true, false, 2, "0x80–0xFF is write-protected at the factory (it holds the MAC address): "},
        {"the same bytes there", false, false, 0, "the 24AA02E48 holds "},
        {"written around them", true, true, 0, "the 24AA02E48's own bytes are left there (2 bytes of "},
    };
    for (const Write& k : writes) {
        SCOPED_TRACE(k.what);
        const QByteArray held = HeldWithFactoryBytes("24AA02E48", salt++);
        QByteArray image = Bytes(RandomBytes(256, salt++));
        image.replace(0x80, 0x80, held.mid(0x80));
        if (k.differs)
            image[0x90] = char(~image[0x90]), image[0xFB] = char(~image[0xFB]); // a clone of another board's MAC
        WriteFile(file, image);
        way.Put("24AA02E48", held);
        QStringList more{QStringLiteral("write"), file};
        if (k.skip)
            more.prepend(QStringLiteral("--skip-protected"));
        r = Cli(way.On("24AA02E48", more));
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
        // Refused: nothing written; else the image, the chip's own bytes in the upper half.
        EXPECT_EQ(way.Memory(), k.code ? held : image.left(0x80) + held.mid(0x80));
    }
}
