// burnwick-cli diff: two image files run by run, at their own lengths or as
// images of a chip's size, with a map's fields named.
#include "SimProcess.h"

namespace {

// Takes count bytes of b starting at from and gives them as upper-case pairs, such as "0A FF". The
// range must lie inside b, as nothing here checks it. The cast to uint8_t keeps a byte of 0x80 or
// more from being read as a negative number, which would not print as two digits.
QString Hex(const QByteArray& b, int from, int count)
{
    QStringList s;
    for (int n = from; n < from + count; ++n)
        s << QStringLiteral("%1").arg(uint8_t(b[n]), 2, 16, QLatin1Char('0')).toUpper();
    return s.join(QLatin1Char(' '));
}

}  // namespace

TEST(Cli, DiffListsEveryRunInWhichTwoImagesDiffer)
{
    // The directory and what was written to it go when the test ends, so dir must outlive each use
    // of path.
    QTemporaryDir dir;
    auto path = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    QByteArray a = Bytes(RandomBytes(256, 70));
    for (char& c : a)
        c = char(c & 0xFE); // no FF: a pad of FF differs from every byte
    // b starts equal to a, so the bytes changed below are the only differences: 5 + 32 = 37, in 3
    // runs.
    QByteArray b = a;
    // XOR with a value other than 0 changes every byte it touches. 0x10 to 0x13 are adjacent and
    // make one run; 0x40 stands alone and makes a run of 1.
    for (int n : {0x10, 0x11, 0x12, 0x13, 0x40})
        b[n] = char(b[n] ^ 0x5A);
    for (int n = 0x80; n < 0xA0; ++n)
        b[n] = char(~b[n]);
    // half.bin ends at 0x7F, so once padded it differs from a.bin in one unbroken run, 0x80 to
    // 0xFF.
    WriteFile(path("a.bin"), a);
    WriteFile(path("b.bin"), b);
    WriteFile(path("longer.bin"), a + QByteArray(16, '\0'));
    WriteFile(path("half.bin"), a.left(128));
    // An ASSERT, since later cases read a.hex and would fail for the wrong reason without it.
    ASSERT_EQ(Cli({QStringLiteral("--chip"), QStringLiteral("AT24C02"), QStringLiteral("convert"), path("a.bin"), path("a.hex")}).code, 0);
    // Mileage takes 0x10-0x11 and Trip 0x12-0x13, so the first run touches both. The second run is
    // the byte where Sum is stored, and no field covers the third.
    WriteFile(path("map.json"), QByteArray(R"({"chip": "AT24C02", "fields": [{"name": "Mileage", "at": "0x0010", "type": "u16le"},
                                                                      {"name": "Trip", "at": "0x0012", "type": "u16le"}],
                                            "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x00-0x3F", "at": "0x0040"}]})"));
    const QString runA = QStringLiteral("0x0010-0x0013, 4 bytes: %1 | %2").arg(Hex(a, 0x10, 4), Hex(b, 0x10, 4));
    const QString runB = QStringLiteral("0x0040, 1 byte: %1 | %2").arg(Hex(a, 0x40, 1), Hex(b, 0x40, 1));
    // A run longer than 16 bytes shows its first 16 and then "..."; one of exactly 16, as in the
    // longer file's case, is shown whole.
    const QString runC = QStringLiteral("0x0080-0x009F, 32 bytes: %1 ... | %2 ...").arg(Hex(a, 0x80, 16), Hex(b, 0x80, 16));
    struct Case {
        const char* what;
        QStringList args;
        // 0 when the images match, 3 when they differ, 2 when the arguments or a file can't be
        // used.
        int code;
        QStringList out; // the lines on standard output
        // A default QString is found in any text, so those cases leave standard error unchecked.
        QString err;     // a line standard error holds
    };
    const Case cases[] = {
        {"the same", {path("a.bin"), path("a.bin")}, 0, {}, QStringLiteral("are the same, 256 bytes")},
        {"runs", {path("a.bin"), path("b.bin")}, 3, {runA, runB, runC}, QStringLiteral("differ in 37 bytes, in 3 runs, the first at 0x0010")},
        {"a longer file",
         {path("a.bin"), path("longer.bin")},
         3,
         {QStringLiteral("0x0100-0x010F, 16 bytes: (past its end) | 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")},
         QStringLiteral("is 256 bytes, %1 is 272 bytes: the bytes past the shorter one's end differ").arg(path("longer.bin"))},
        {"Intel HEX as its records reach", {path("a.hex"), path("a.bin")}, 0, {}, QStringLiteral("are the same, 256 bytes")},
        {"as the chip's images", {QStringLiteral("--chip"), QStringLiteral("AT24C02"), path("a.hex"), path("b.bin")}, 3, {runA, runB, runC}, QString()},
        {"a short file for the chip", {QStringLiteral("--chip"), QStringLiteral("AT24C02"), path("half.bin"), path("a.bin")}, 2, {},
         QStringLiteral("gives 128 of the 256 bytes of the AT24C02; --pad makes the rest FF")},
        {"padded",
         {QStringLiteral("--chip"), QStringLiteral("AT24C02"), QStringLiteral("--pad"), path("half.bin"), path("a.bin")},
         3,
         {QStringLiteral("0x0080-0x00FF, 128 bytes: %1 ... | %2 ...").arg(QStringList(16, QStringLiteral("FF")).join(QLatin1Char(' ')), Hex(a, 0x80, 16))},
         QString()},
        {"with the map's fields",
         {QStringLiteral("--map"), path("map.json"), path("a.bin"), path("b.bin")},
         3,
         {runA + QStringLiteral(", in Mileage, Trip"), runB + QStringLiteral(", in Sum"), runC},
         QString()},
        {"a file not there", {path("a.bin"), path("none.bin")}, 2, {}, QStringLiteral("Cannot open file %1").arg(path("none.bin"))},
        {"one file", {path("a.bin")}, 2, {}, QStringLiteral("diff takes 2 file names")},
        {"an option not for it", {QStringLiteral("--list"), path("a.bin"), path("b.bin")}, 2, {}, QStringLiteral("--list does not apply to diff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Cli(QStringList{QStringLiteral("diff")} + c.args); // options may stand anywhere
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        // Skipping empty parts drops the piece after the last newline and turns no output into an
        // empty list. The whole list is compared, so an extra, lost or reordered line fails.
        EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.out) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}
