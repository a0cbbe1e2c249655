// The table of file formats: which name picks which row, what Save As makes
// of a name, and that every row saves, loads and refuses damage its own way.
#include "base/Texts.h"
#include "base/Translation.h"
#include "files/ImageFiles.h"
#include "support/Files.h"
#include "support/PageText.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr FileKind kAllKinds[] = {FileKind::Binary, FileKind::IntelHex, FileKind::SRecord16, FileKind::SRecord24,
                                  FileKind::SRecord32, FileKind::SRecord};

QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

}  // namespace

TEST(FileFormats, EndingsChooseTheRow)
{
    const struct {
        const char* name;
        FileKind kind;
    } cases[] = {
        {"a.s19", FileKind::SRecord16},  {"A.S19", FileKind::SRecord16}, {"a.srec", FileKind::SRecord},
        {"a.SREC", FileKind::SRecord}, {"a.Mot", FileKind::SRecord}, {"a.s28", FileKind::SRecord24},
        {"a.S37", FileKind::SRecord32},  {"dir.s28/a.bin", FileKind::Binary},
        {"a.s19.bak", FileKind::Binary}, {"s19", FileKind::Binary},      {"a.s1", FileKind::Binary},
        {"a.s29", FileKind::Binary},     {"amot", FileKind::Binary},
        // Only a-z are upper-cased: a long s is no s, a fullwidth X no X.
        {"a.\u017F19", FileKind::Binary}, {"a.he\uFF38", FileKind::Binary},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindByName(QString::fromUtf8(c.name)), c.kind) << c.name;
    for (FileKind k : kAllKinds)
        EXPECT_EQ(FormatOf(k).Kind, k);
}

// Save As: a known extension decides the format whatever the choice; a name
// without one gets the chosen format's ending; with all images or all files
// the name is kept and read as Open would read it.
TEST(FileFormats, SaveAsKeepsOrAddsTheEnding)
{
    enum { Bin, Hex, Srec, AllImages, AllFiles };
    const struct {
        const char* name;
        int choice;
        const char* saved;
        FileKind kind;
    } cases[] = {
        {"x.bin", Bin, "x.bin", FileKind::Binary},
        {"xBIN", Bin, "xBIN", FileKind::Binary},
        {"x.dat", Bin, "x.dat.bin", FileKind::Binary},
        {"x", Bin, "x.bin", FileKind::Binary},
        {"typed.hex", Bin, "typed.hex", FileKind::IntelHex},
        {"typed.IHX", Bin, "typed.IHX", FileKind::IntelHex},
        {"x.HEX", Hex, "x.HEX", FileKind::IntelHex},
        {"imagehex", Hex, "imagehex", FileKind::IntelHex},
        {"imagehex", Bin, "imagehex.bin", FileKind::Binary},
        {"x.s19", Hex, "x.s19", FileKind::SRecord16},
        {"x", Hex, "x.hex", FileKind::IntelHex},
        {"x.hex.bak", Hex, "x.hex.bak.hex", FileKind::IntelHex},
        {"x", Srec, "x.s19", FileKind::SRecord16},
        {"x.hex", Srec, "x.hex", FileKind::IntelHex},
        {"x.S28", Srec, "x.S28", FileKind::SRecord24},
        {"x.s37", Bin, "x.s37", FileKind::SRecord32},
        {"x.mot", Hex, "x.mot", FileKind::SRecord},
        {"x.srec", Srec, "x.srec", FileKind::SRecord},
        {"x.bin", Srec, "x.bin", FileKind::Binary},
        {"dump.rom", AllImages, "dump.rom", FileKind::Binary},
        {"dump", AllFiles, "dump", FileKind::Binary},
        {"dumphex", AllFiles, "dumphex", FileKind::IntelHex},
        {"x.s28", AllFiles, "x.s28", FileKind::SRecord24},
        {"dir.hex/x", Hex, "dir.hex/x.hex", FileKind::IntelHex},
    };
    for (const auto& c : cases) {
        QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(KindForSave(name, c.choice), c.kind) << c.name;
        EXPECT_EQ(name, QString::fromUtf8(c.saved)) << c.name;
        // What Save As writes opens back as the same kind.
        EXPECT_EQ(KindByName(name), c.kind) << c.name;
    }
}

// The dialogs' choices by name, each extension of a format's choice naming
// that format; all images holds every one of them.
TEST(FileFormats, TheDialogsChoicesAreNamed)
{
    EXPECT_EQ(FileFilters(), QStringList({QStringLiteral("Binary image (*.bin)"), QStringLiteral("Intel HEX (*.hex *.ihx)"),
                                          QStringLiteral("S-records (*.s19 *.s28 *.s37 *.srec *.mot)"),
                                          QStringLiteral("All images (*.bin *.hex *.ihx *.s19 *.s28 *.s37 *.srec *.mot)"),
                                          QStringLiteral("All files (*)")}));
    EXPECT_EQ(FileFilters()[AllImagesChoice()].section(QLatin1Char(' '), 0, 1), QStringLiteral("All images"));
    for (const FileChoice& c : FileChoices()) {
        if (!c.Family)
            continue;
        for (const QString& e : c.Extensions) {
            SCOPED_TRACE(e.toStdString());
            EXPECT_TRUE(HasKnownExtension(QStringLiteral("x.") + e.toUpper()));
            EXPECT_STREQ(FormatOf(KindByName(QStringLiteral("x.") + e)).Family, FormatOf(c.Kind).Family);
        }
    }
    EXPECT_FALSE(HasKnownExtension(QStringLiteral("x.rom")));
    EXPECT_FALSE(HasKnownExtension(QStringLiteral("imagehex")));
}

TEST(FileFormats, EveryRowSavesLoadsAndRefusesDamage)
{
    const QByteArray image = Bytes(RandomBytes(256, 77));
    for (FileKind k : kAllKinds) {
        const FileFormat& f = FormatOf(k);
        SCOPED_TRACE(f.Family);
        const QByteArray data = f.Save(BufferImage(image), nullptr, 0);
        BufferImage back(256, 0x00);
        FileOutcome r = PlaceImageData(data, k, back, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message.toStdString();
        EXPECT_EQ(back.Data(), image);
        EXPECT_EQ(r.Covered, 256);
        EXPECT_EQ(r.Beyond, 0);

        // One data digit changed on the second line: the sum no longer adds up.
        QByteArray damaged = data;
        const qsizetype at = damaged.indexOf('\n') + 15;
        damaged[at] = damaged[at] == '0' ? '1' : '0';
        if (!f.Addressed) {
            EXPECT_EQ(f.FirstFault, nullptr);
            EXPECT_TRUE(PlaceImageData(damaged, k, back, nullptr).Ok);
            continue;
        }
        const RecordFault fault = f.FirstFault(damaged, 256, false);
        EXPECT_EQ(fault.Line, 2);
        EXPECT_EQ(fault.What, RecordFault::Kind::Checksum);
        BufferImage untouched(image);
        r = PlaceImageData(damaged, k, untouched, nullptr);
        EXPECT_TRUE(!r.Ok && r.Declined && !r.IoError);
        EXPECT_EQ(r.CorruptLine, 2);
        EXPECT_EQ(r.Message, Tr8(Texts::FileDamaged).arg(RecordFaultWords(fault)));
        EXPECT_EQ(untouched.Data(), image);
        int asked = 0;
        r = PlaceImageData(damaged, k, back, nullptr, [&](const RecordFault& seen) {
            asked = seen.Line;
            return true;
        });
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(asked, 2);
        EXPECT_NE(back.Data(), image);
    }
}

TEST(FileFormats, ABinaryFileLongerThanTheImage)
{
    BufferImage image(4, 0x00);
    const FileOutcome r = PlaceImageData(QByteArray("\x01\x02\x03\x04\x05\x06", 6), FileKind::Binary, image, nullptr);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(image.Data(), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(r.Covered, 4);
    EXPECT_EQ(r.Beyond, 2);
}

// Images whose addresses pass 0xFFFF: Intel HEX goes on with extended linear
// address records and S-records with wider addresses, and srec_cat reads
// back what was saved; a format whose addresses cannot reach is refused,
// naming the one to use, and no file is written.
TEST(FileFormats, AddressesPastSixteenBits)
{
    QTemporaryDir dir;
    const int size = 256 * 1024;
    const QByteArray image = Bytes(RandomBytes(size, 41));
    const QString srec = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    struct Case {
        const char* name;
        int base;
        int bytes;
        QByteArray firstData; // the type of the first data record, after any address record
    };
    const Case cases[] = {
        {"big.hex", 0, size, ":10000000"},
        {"big.srec", 0, size, "S2"},
        {"big.MOT", 0, size, "S2"},
        {"big.s28", 0, size, "S2"},
        {"big.s37", 0, size, "S3"},
        {"range.hex", 0xFFF8, 0x20, ":08FFF800"},  // split at 0x10000, then type 04
        {"range.srec", 0xFFFFF8, 0x10, "S3"},      // past 24 bits
        {"small.srec", 0, 0x10000, "S1"},          // what fits 16 bits stays S1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        const QByteArray part = image.left(c.bytes);
        const FileOutcome r = SaveImageFile(path, KindByName(path), BufferImage(part), nullptr, c.base);
        ASSERT_TRUE(r.Ok) << r.Message.toStdString();
        const QByteArray text = ReadFile(path);
        const QList<QByteArray> lines = text.split('\n');
        const int first = KindByName(path) == FileKind::IntelHex ? 0 : 1;
        EXPECT_TRUE(lines.at(first).startsWith(c.firstData)) << lines.at(first).toStdString();
        // Read back by the program at the same addresses.
        BufferImage back(c.base + c.bytes);
        EXPECT_TRUE(LoadImageFile(path, KindByName(path), back, nullptr).Ok);
        EXPECT_EQ(back.Data().mid(c.base), part);
        if (srec.isEmpty())
            continue;
        const QString bin = dir.filePath(QStringLiteral("theirs.bin"));
        const QString in = KindByName(path) == FileKind::IntelHex ? QStringLiteral("-intel") : QStringLiteral("-motorola");
        ASSERT_EQ(QProcess::execute(srec, {path, in, QStringLiteral("-offset"), QString::number(-c.base), QStringLiteral("-o"), bin,
                                           QStringLiteral("-binary")}),
                  0);
        EXPECT_EQ(ReadFile(bin), part);
    }
    // Intel HEX: one address record per 64 KiB.
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("big.hex"))).count(":02000004"), 3);

    struct Refused {
        const char* name;
        int base;
        int bytes;
        const char* says;
    };
    const Refused refused[] = {
        {"big.s19", 0, size, " .s28."},
        {"edge.s19", 0xFFF0, 0x20, " .s28."},
        {"far.s28", 0xFFFFF0, 0x20, " .s37."},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        const FileOutcome r = SaveImageFile(path, KindByName(path), BufferImage(image.left(c.bytes)), nullptr, c.base);
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Message.indexOf(QLatin1String(c.says)), -1) << r.Message.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}
