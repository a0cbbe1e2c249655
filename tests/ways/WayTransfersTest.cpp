// The transfers over every way: read, page and byte writes and verify
// across the families, a write of what changed after its backup, reads in
// passes, ranges, Ctrl-C and the device pulled out.
#include "WayContract.h"

#include <csignal>

// Each family: read into a file of each kind, which opens back to the
// chip's bytes, a page write (a byte write where asked), verify; at the
// family's address or one its pins give.
TEST_P(WayContract, ReadWriteVerifyAcrossTheFamilies)
{
    struct Case {
        const char* chip;
        int address; // -1: the family's own
        bool byteWrite;
        const char* ending;
    };
    uint32_t salt = 300;
    for (const Case& k : {Case{"X24C01", -1, false, "HEX"}, Case{"AT24C02", -1, false, "bin"}, Case{"AT24C04", 0x54, true, "hex"},
                          Case{"AT24C16A", -1, false, "bin"}, Case{"SDA2546", -1, false, "rom"}, Case{"24E16/25E16", -1, true, "bin"},
                          Case{"AT24C64", 0x51, false, "hex"}, Case{"PCF8594-C2", -1, false, "bin"}, Case{"PCF8582-C2", -1, true, "hex"},
                          Case{"AT24C512", -1, false, "bin"}}) {
        if (!way->SendsAnyFirstByte && !ChipAddress::HasDevice(ChipCatalogue::FindByName(k.chip)->Row))
            continue;
        if (!way->QuickWrites && std::string(k.chip) == "AT24C512")
            continue; // its pages are written there in the Ctrl-C scenario
        SCOPED_TRACE(k.chip);
        const int size = ChipCatalogue::FindByName(k.chip)->Row.Size;
        const QByteArray start = Bytes(RandomBytes(size, salt++)), next = Bytes(RandomBytes(size, salt++));
        ChipSetup setup;
        setup.address = k.address;
        way->Put(k.chip, start, setup);
        const QString read = dir.filePath(QStringLiteral("read.") + QLatin1String(k.ending)), file = Path("next.bin");
        WriteFile(file, next);
        QStringList address;
        if (k.address >= 0)
            address << QStringLiteral("--address") << QStringLiteral("0x%1").arg(k.address, 0, 16);

        Result r = Run(k.chip, address + QStringList{QStringLiteral("read"), read});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        BufferImage image(size);
        ASSERT_TRUE(LoadImageFile(read, KindByName(read), image, nullptr).Ok);
        EXPECT_EQ(image.Data(), start);
        const bool byteWrite = k.byteWrite && (way->QuickWrites || size <= 512);
        r = Run(k.chip, address + (byteWrite ? QStringList{QStringLiteral("--byte-write")} : QStringList())
                            + QStringList{QStringLiteral("write"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = Run(k.chip, address + QStringList{QStringLiteral("verify"), file});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("holds"))) << r.err.toStdString();
        EXPECT_EQ(way->Memory(), next);
    }
}

// A change of three pages writes three pages, after the old contents are
// safely in the backup; run again, it has nothing to write; a backup never
// replaces a file.
TEST_P(WayContract, WritesOnlyWhatChangedAfterTheBackup)
{
    const QByteArray old = Bytes(RandomBytes(8192, 40));
    QByteArray next = old;
    for (int a : {0, 33, 8191})
        next[a] = char(next[a] ^ 0x5A);
    WriteFile(Path("old.bin"), old);
    WriteFile(Path("next.bin"), next);
    way->Put("AT24C64", old);
    Result r = Run("AT24C64", {QStringLiteral("--changed"), QStringLiteral("--backup"), Path("backup.hex"), QStringLiteral("write"), Path("next.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("3 bytes of the AT24C64 differ from %1: writing 3 pages").arg(Path("next.bin"))))
        << r.err.toStdString();
    // Two whole reads (the kernel counts no line errors), three pages with their polls, three read back.
    if (const auto calls = way->Calls()) {
        EXPECT_LT(*calls, 100u);
    }
    EXPECT_EQ(way->BytesWritten(), 3u * 32);
    EXPECT_EQ(way->Memory(), next);
    BufferImage backup(8192);
    ASSERT_TRUE(LoadImageFile(Path("backup.hex"), FileKind::IntelHex, backup, nullptr).Ok);
    EXPECT_EQ(backup.Data(), old);

    r = Run("AT24C64", {QStringLiteral("--changed"), QStringLiteral("write"), Path("next.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("already holds"))) << r.err.toStdString();
    // The backup is there already: refused before the chip is touched.
    r = Run("AT24C64", {QStringLiteral("--backup"), Path("backup.hex"), QStringLiteral("write"), Path("old.bin")});
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("a backup never replaces a file"))) << r.err.toStdString();
    EXPECT_EQ(way->BytesWritten(), 3u * 32);
}

// Reads in passes agree on a chip that reads the same; a cell that does not
// is listed with its values, and the read fails.
TEST_P(WayContract, ReadsInPassesMustAgree)
{
    const QByteArray held = Bytes(RandomBytes(8192, 42));
    way->Put("AT24C64", held);
    Result r = Run("AT24C64", {QStringLiteral("--passes"), QStringLiteral("3"), QStringLiteral("read"), Path("p.bin")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(ReadFile(Path("p.bin")), held);
    ChipSetup unstable;
    unstable.unstable = {0x40};
    way->Put("AT24C64", held, unstable);
    r = Run("AT24C64", {QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("read"), Path("u.bin")});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    const uint8_t v = uint8_t(held[0x40]);
    EXPECT_EQ(r.out, QStringLiteral("0040: %1 %2\n").arg(v, 2, 16, QLatin1Char('0')).arg(v ^ 1, 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_TRUE(r.err.contains(QStringLiteral("re-seat the chip and read again"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("u.bin")));
}

// Address ranges: read, write and verify only those bytes, on a chip written
// by pages (whole pages as pages, the ends byte by byte) and on one written
// byte by byte; a range past the chip's end is refused.
TEST_P(WayContract, RangesReadWriteAndVerifyOnlyThoseBytes)
{
    for (const char* name : {"AT24C64", "SDA2546"}) {
        SCOPED_TRACE(name);
        const int size = ChipCatalogue::FindByName(name)->Row.Size;
        const QByteArray chipBytes = Bytes(RandomBytes(size, 70));
        way->Put(name, chipBytes);
        // read: the file holds just the range.
        Result r = Run(name, {QStringLiteral("--range"), QStringLiteral("0xF0:40"), QStringLiteral("read"), Path("part.bin")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(ReadFile(Path("part.bin")), chipBytes.mid(0xF0, 40));
        EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: range 0x00F0-0x0117, 40 bytes\n"))) << r.err.toStdString();
        if (size == 8192) {
            // Across the reads of 256 bytes a board makes.
            r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x0ff0:300"), QStringLiteral("read"), Path("across.bin")});
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(ReadFile(Path("across.bin")), chipBytes.mid(0x0ff0, 300));
        }
        // write: 0x1D8-0x1FF from a file of its 40 bytes (on the AT24C64: 8
        // bytes one by one, then a whole page).
        const QByteArray part = Bytes(RandomBytes(40, 71));
        WriteFile(Path("new.bin"), part);
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x1D8-0x1FF"), QStringLiteral("write"), Path("new.bin")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // --at-image: the same addresses of a chip-sized file.
        const QByteArray whole = Bytes(RandomBytes(size, 72));
        WriteFile(Path("whole.bin"), whole);
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x10:3"), QStringLiteral("--at-image"), QStringLiteral("write"), Path("whole.bin")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QByteArray want = chipBytes;
        want.replace(0x1D8, 40, part);
        want.replace(0x10, 3, whole.mid(0x10, 3));
        EXPECT_EQ(way->Memory(), want);
        EXPECT_EQ(way->BytesWritten(), 40u + 3);

        // verify: a difference outside the range does not count; inside it does.
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x1D8:40"), QStringLiteral("verify"), Path("new.bin")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Addresses as the program prints them (bare hex) mean the same bytes.
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("01D8-01FF"), QStringLiteral("verify"), Path("new.bin")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("burnwick-cli: range 0x01D8-0x01FF, 40 bytes\n"))) << r.err.toStdString();
        QByteArray off = part;
        off[5] = char(off[5] ^ 1);
        WriteFile(Path("off.bin"), off);
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x1D8:40"), QStringLiteral("verify"), Path("off.bin")});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the first at address 0x01DD"))) << r.err.toStdString();
        // With --changed they combine: nothing differs in the range.
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("0x1D8:40"), QStringLiteral("--changed"), QStringLiteral("write"), Path("new.bin")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing to write"))) << r.err.toStdString();
        r = Run(name, {QStringLiteral("--range"), QStringLiteral("%1:2").arg(size - 1, 0, 16), QStringLiteral("read"), Path("x.bin")});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("lies past the end"))) << r.err.toStdString();
        EXPECT_EQ(way->BytesWritten(), 40u + 3);
    }
}

namespace {

// burnwick-cli with `args`, sent Ctrl-C once the way says it is under way.
Result Interrupted(WayRig& way, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(way.Environment());
    p.start(QStringLiteral(BURNWICK_CLI), args);
    EXPECT_TRUE(p.waitForStarted());
    way.WaitUnderWay(p);
    ::kill(pid_t(p.processId()), SIGINT);
    EXPECT_TRUE(p.waitForFinished(20000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString()};
}

}  // namespace

// Ctrl-C in the middle of a write: the page on the bus is finished, nothing
// more is begun, and it says how far it got; the chip holds what it says.
TEST_P(WayContract, AnInterruptedWriteSaysHowFarItGot)
{
    const QByteArray image = Bytes(RandomBytes(65536, 21));
    WriteFile(Path("image.bin"), image);
    ChipSetup paced;
    paced.paced = true;
    way->Put("AT24C512", QByteArray(65536, '\xFF'), paced);
    const Result r = Interrupted(*way, On("AT24C512", {QStringLiteral("write"), Path("image.bin")}));
    way->CheckTheWay();
    EXPECT_EQ(r.code, 130) << r.err.toStdString();
    const int address = AddressAfter(r.err, QStringLiteral("write interrupted on %1 at address 0x").arg(way->Named()));
    ASSERT_GT(address, 0) << r.err.toStdString();
    EXPECT_EQ(address % 128, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1 of the 512 pages written before it").arg(address / 128))) << r.err.toStdString();
    const QByteArray chip = way->Memory();
    EXPECT_EQ(chip.left(address), image.left(address));
    EXPECT_EQ(chip.mid(address), QByteArray(65536 - address, '\xFF'));
}

// Ctrl-C ends a read or a verify within the transfers under way: it exits
// 130, says how far it got, and a file that was there stays as it was.
TEST_P(WayContract, AnInterruptedReadOrVerifyEndsAtOnce)
{
    const QByteArray before = Bytes(RandomBytes(65536, 22));
    ChipSetup paced;
    paced.paced = true;
    way->Put("AT24C512", Bytes(RandomBytes(65536, 23)), paced);
    for (const char* command : {"read", "verify"}) {
        SCOPED_TRACE(command);
        WriteFile(Path("image.bin"), before);
        const Result r = Interrupted(*way, On("AT24C512", {QLatin1String(command), Path("image.bin")}));
        way->ExpectStoppedAtOnce();
        way->CheckTheWay();
        EXPECT_EQ(r.code, 130) << r.err.toStdString();
        const int address = AddressAfter(r.err, QStringLiteral("%1 interrupted on %2 at address 0x").arg(QLatin1String(command), way->Named()));
        EXPECT_GT(address, 0) << r.err.toStdString();
        EXPECT_LT(address, 65536) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("%1 of 65536 bytes").arg(address))) << r.err.toStdString();
        EXPECT_EQ(ReadFile(Path("image.bin")), before);
    }
}

// The device pulled out in the middle of a read: the address reached, why,
// exit 1, and no file.
TEST_P(WayContract, PulledOutInTheMiddleOfARead)
{
    way->Put("AT24C512", Bytes(RandomBytes(65536, 24)));
    const PullOut pulled = way->PullOutInTheNextRead();
    const Result r = Run("AT24C512", {QStringLiteral("read"), Path("out.bin")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const int address = AddressAfter(r.err, QStringLiteral("read failed on %1 at address 0x").arg(way->Named()));
    EXPECT_GE(address, pulled.from) << r.err.toStdString();
    EXPECT_LE(address, pulled.to) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("%1 of 65536 bytes read before it").arg(address))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(pulled.says)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.bin")));
}
