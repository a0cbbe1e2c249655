#include "files/ImageFiles.h"
#include "files/IntelHex.h"
#include "files/SRecord.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/PageText.h"
#include "view/BlankPages.h"
#include "view/PageImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

namespace {



}  // namespace

TEST(ImageFiles, KindByNameEnding)
{
    struct Case {
        const char* name;
        FileKind kind;
    };
    for (const Case& c : {Case{"image.hex", FileKind::IntelHex}, Case{"IMAGE.HEX", FileKind::IntelHex},
                          Case{"image.Hex", FileKind::IntelHex}, Case{"dumphex", FileKind::IntelHex},
                          Case{"image.bin", FileKind::Binary}, Case{"image.rom", FileKind::Binary},
                          Case{"image.hex.bak", FileKind::Binary}, Case{"hx", FileKind::Binary}, Case{"", FileKind::Binary}}) {
        EXPECT_EQ(KindByName(QString::fromUtf8(c.name)), c.kind) << c.name;
    }
    EXPECT_EQ(NameEnding(QStringLiteral("x.bIn")), QStringLiteral("BIN"));
}

TEST(ImageFiles, BinaryFilesShortLongAndEmpty)
{
    QTemporaryDir dir;
    struct Case {
        int fileSize;
        int replaced;
    };
    for (const Case& c : {Case{100, 100}, Case{300, 256}, Case{0, 0}, Case{256, 256}}) {
        SCOPED_TRACE(c.fileSize);
        const auto data = RandomBytes(c.fileSize, uint32_t(c.fileSize));
        const QString path = dir.filePath(QStringLiteral("f%1.rom").arg(c.fileSize));
        WriteFile(path, QByteArray(reinterpret_cast<const char*>(data.data()), c.fileSize));
        BufferImage p(256);
        Fill(p, std::vector<uint8_t>(256, 0x5A));
        std::vector<int> progress;
        const FileOutcome r = LoadImageFile(path, FileKind::Binary, p, [&](int v) { progress.push_back(v); });
        EXPECT_TRUE(r.Ok);
        const auto got = Vec(p, 256);
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(got[size_t(n)], n < c.replaced ? data[size_t(n)] : 0x5A) << n;
        if (c.fileSize < 256) {
            EXPECT_EQ(progress.back(), 100);
        }
    }
}

TEST(ImageFiles, SaveAndOpenGiveBackTheSameBytes)
{
    QTemporaryDir dir;
    uint32_t salt = 5;
    for (int size : {128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}) {
        for (FileKind kind : {FileKind::Binary, FileKind::IntelHex}) {
            SCOPED_TRACE(size);
            BufferImage p(size);
            const auto image = RandomBytes(size, salt++);
            Fill(p, image);
            const QString path = dir.filePath(QStringLiteral("img%1.%2").arg(size).arg(kind == FileKind::Binary ? "bin" : "hex"));
            ASSERT_TRUE(SaveImageFile(path, kind, p, nullptr).Ok);
            if (kind == FileKind::Binary) {
                EXPECT_EQ(ReadFile(path), QByteArray(reinterpret_cast<const char*>(image.data()), size));
            }
            BufferImage q(size);
            ASSERT_TRUE(LoadImageFile(path, kind, q, nullptr).Ok);
            EXPECT_EQ(Vec(q, size), image);
        }
    }
}

TEST(ImageFiles, FailuresAreReportedAndLoseNothing)
{
    QTemporaryDir dir;
    BufferImage p(256);
    const QString missing = dir.filePath(QStringLiteral("nope.bin"));
    FileOutcome r = LoadImageFile(missing, FileKind::Binary, p, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.IoError);
    // The toolkit's text, with the system's reason.
    EXPECT_EQ(r.Message, QStringLiteral("Cannot open file %1 (No such file or directory)").arg(missing));

    const QString noDir = dir.filePath(QStringLiteral("no/such/dir/x.bin"));
    r = SaveImageFile(noDir, FileKind::Binary, p, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.startsWith(QStringLiteral("Cannot create file %1 (").arg(noDir))) << r.Message.toStdString();

    // The window's page through its adapter: a page that does not read
    // whole is not saved; the old file stays.
    const QString keep = dir.filePath(QStringLiteral("keep.bin"));
    WriteFile(keep, "old");
    HexPage page;
    BuildBlankPages({&page}, 256, nullptr);
    page.SetCharAt(PageLayout().HexPos(3), 'z');
    r = SaveImageFile(keep, FileKind::Binary, PageImage(page, 256), nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.IoError);
    EXPECT_EQ(ReadFile(keep), QByteArray("old"));

    // A HEX load that stops keeps the bytes placed before it.
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    WriteFile(bad, ":0100000011EE\r\n:0400000300000000F9\r\n");
    BufferImage q(256);
    r = LoadImageFile(bad, FileKind::IntelHex, q, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.IoError);
    EXPECT_EQ(r.Records, RecordLoadResult::StartSegment);
    EXPECT_EQ(Vec(q, 256)[0], 0x11);
}

// Only regular files of an image's size are read; a corrupt Intel HEX file
// is loaded only when the caller says so, and otherwise changes nothing.
TEST(ImageFiles, WhatIsReadAndWhatIsRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(MaxImageFileBytes + 1)); // sparse: costs no disk
    }
    struct Refused {
        QString name;
        const char* why;
    };
    for (const Refused& c : {Refused{fifo, "not a regular file"}, Refused{QStringLiteral("/dev/zero"), "not a regular file"},
                             Refused{dir.path(), "not a regular file"}, Refused{big, "larger than any chip"}}) {
        BufferImage p(256);
        const QByteArray before = p.Data();
        const FileOutcome r = LoadImageFile(c.name, FileKind::Binary, p, nullptr);
        EXPECT_FALSE(r.Ok) << c.name.toStdString();
        EXPECT_TRUE(r.IoError);
        EXPECT_TRUE(r.Message.contains(QLatin1String(c.why))) << r.Message.toStdString();
        EXPECT_EQ(p.Data(), before);
    }

    const QString corrupt = dir.filePath(QStringLiteral("corrupt.hex"));
    WriteFile(corrupt, ":0100000042BD\r\n:0100010043BE\r\n:00000001FF");
    for (bool yes : {false, true}) {
        BufferImage p(256);
        int asked = 0;
        const FileOutcome r = LoadImageFile(corrupt, FileKind::IntelHex, p, nullptr, [&](const RecordFault& fault) {
            asked = fault.Line;
            return yes;
        });
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(r.CorruptLine, 2);
        EXPECT_EQ(r.Ok, yes);
        EXPECT_EQ(r.Declined, !yes);
        const std::vector<uint8_t> want = yes ? std::vector<uint8_t>{0x42, 0x43} : std::vector<uint8_t>{0xFF, 0xFF};
        EXPECT_EQ(Vec(p, 2), want);
    }
    BufferImage p(256);
    EXPECT_TRUE(LoadImageFile(corrupt, FileKind::IntelHex, p, nullptr).Declined); // no one to ask: refused
}

// Saving over what is not a regular file: a device is written into, never
// replaced by a file; a folder or a pipe is refused.
TEST(ImageFiles, SavingOverWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    BufferImage p(256);
    FileOutcome r = SaveImageFile(QStringLiteral("/dev/null"), FileKind::IntelHex, p, nullptr);
    EXPECT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).exists() && !QFileInfo(QStringLiteral("/dev/null")).isFile());
    r = SaveImageFile(dir.path(), FileKind::Binary, p, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.contains(QLatin1String("not a regular file"))) << r.Message.toStdString();
    const QString fifo = dir.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    r = SaveImageFile(fifo, FileKind::Binary, p, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST(ImageFiles, AWriteThatRunsOutOfSpaceIsReportedAndKeepsTheOldFile)
{
    // A file system of 16 KiB: too small for a 64 KiB image as Intel HEX.
    QTemporaryDir dir;
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=16k"), QStringLiteral("tmpfs"), dir.path()}) != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const QString path = dir.filePath(QStringLiteral("image.hex"));
    WriteFile(path, "old contents");
    BufferImage p(65536);
    const FileOutcome r = SaveImageFile(path, FileKind::IntelHex, p, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.IoError);
    EXPECT_TRUE(r.Message.startsWith(QStringLiteral("Cannot write file %1 (").arg(path))) << r.Message.toStdString();
    EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
    QProcess::execute(QStringLiteral("umount"), {dir.path()});
}

// A disk that fills up part way through a save: the system takes what fits
// and refuses the rest. A limit on file size does the same without a small
// file system (the kernel's reason is then "File too large"); the message
// must carry the system's reason, not "Unknown error", and the old file stays.
TEST(ImageFiles, ASaveCutShortByTheSystemNamesItsReason)
{
    QTemporaryDir dir;
    const BufferImage image(65536, 0x5A);
    struct Case {
        FileKind kind;
        QByteArray name; // as the system's bytes; the second is not UTF-8
    };
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const Case cases[] = {{FileKind::Binary, folder + "image.bin"},
                          {FileKind::IntelHex, folder + "image.hex"},
                          {FileKind::SRecord16, folder + "image-\xE9.s19"}};
    WriteFile(dir.filePath(QStringLiteral("image.bin")), "old");
    WriteFile(dir.filePath(QStringLiteral("image.hex")), "old");
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN); // else the kernel ends the process
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<FileOutcome> results;
    for (const Case& c : cases)
        results.push_back(SaveImageFileNamed(c.name, c.kind, image, nullptr));
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, ignored);
    for (size_t k = 0; k < results.size(); ++k) {
        const FileOutcome& r = results[k];
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.IoError);
        EXPECT_EQ(r.Message.toStdString(), QStringLiteral("Cannot write file %1 (%2)")
                                               .arg(QFile::decodeName(cases[k].name), QString::fromLocal8Bit(std::strerror(EFBIG)))
                                               .toStdString());
    }
    // Nothing half-written is left: the files that were there are as they were.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("image.bin"), QStringLiteral("image.hex")}));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("image.bin"))), QByteArray("old"));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("image.hex"))), QByteArray("old"));
}

// A range of a chip saved as Intel HEX or S-records keeps the chip's
// addresses, in sound records also where it ends inside a record, so the
// file opens back to the same place.
TEST(ImageFiles, ARangeSavedAsRecordsKeepsItsAddresses)
{
    QTemporaryDir dir;
    struct Range {
        int start, size;
    };
    for (const Range& range : {Range{0, 256}, Range{0x100, 0x20}, Range{0xF0, 40}, Range{0x1D8, 1}, Range{0xFFF8, 8}, Range{0x10, 0xFFF0}}) {
        QByteArray bytes(range.size, '\0');
        for (int n = 0; n < range.size; ++n)
            bytes[n] = char(n * 7 + 3);
        for (const char* name : {"part.hex", "part.s19", "part.s28", "part.s37"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(range.start) + ", " + std::to_string(range.size) + " bytes");
            const QString file = dir.filePath(QLatin1String(name));
            ASSERT_TRUE(SaveImageFile(file, KindByName(file), BufferImage(bytes), nullptr, range.start).Ok);
            const QByteArray text = ReadFile(file);
            EXPECT_EQ(KindByName(file) == FileKind::IntelHex ? FirstCorruptHexLine(text) : FirstCorruptSRecordLine(text, 65536), 0);
            BufferImage chip(65536);
            const FileOutcome r = LoadImageFile(file, KindByName(file), chip, nullptr);
            ASSERT_TRUE(r.Ok) << r.Message.toStdString();
            EXPECT_EQ(r.Covered, range.size);
            QByteArray want(65536, '\xFF');
            want.replace(range.start, range.size, bytes);
            EXPECT_EQ(chip.Data(), want);
        }
    }
}
