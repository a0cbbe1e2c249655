// burnwick-cli with maps, as a process: a long check or fix ends on Ctrl-C
// or SIGTERM, and names from a map or a file never reach the terminal raw.
#include "SimProcess.h"
#include "support/FormatSamples.h"

#include <csignal>

namespace {

// Whether the process has its handler for `sig` in place, from what the
// kernel shows of it: a signal sent before that would end it outright.
bool Catches(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// 30,000 CRCs over the top of an AT24C512: a second or two to check or fix.
QByteArray HeavyMap()
{
    QByteArray json = R"({"chip": "AT24C512", "checksums": [)";
    for (int k = 0; k < 30000; ++k)
        json += QStringLiteral(R"(%1{"name": "S%2", "algorithm": "CRC-16/XMODEM", "order": "big", "range": "EA60-FFFF", "at": "%3"})")
                    .arg(k ? QStringLiteral(",") : QString(), QString::number(k), QString::number(2 * k, 16))
                    .toLatin1();
    return json + "]}";
}

}  // namespace

TEST(MapCli, CheckAndFixEndOnCtrlCOrSigterm)
{
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("heavy.json"));
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    const QString out = dir.filePath(QStringLiteral("fixed.bin"));
    WriteFile(map, HeavyMap());
    WriteFile(image, Bytes(RandomBytes(65536, 5)));
    for (const int sig : {SIGINT, SIGTERM})
        for (const char* command : {"check", "fix"}) {
            SCOPED_TRACE(std::string(command) + (sig == SIGINT ? " SIGINT" : " SIGTERM"));
            QStringList args{QStringLiteral("--map"), map, QLatin1String(command), image};
            if (QLatin1String(command) == QLatin1String("fix"))
                args << out;
            QProcess p;
            p.start(QStringLiteral(BURNWICK_CLI), args);
            ASSERT_TRUE(p.waitForStarted());
            while (!Catches(p.processId(), sig) && p.state() == QProcess::Running)
                ::usleep(1000);
            ::kill(pid_t(p.processId()), sig);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 130) << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("interrupted"))) << err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
}

// A note, a title or a file name with control characters in it: printed with
// them written out, on standard output and standard error alike.
TEST(MapCli, ControlCharactersAreWrittenOut)
{
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("map.json"));
    WriteFile(map, R"({"chip": "AT24C02", "title": "t\u001b]0;x\u0007",
        "fields": [{"name": "F", "at": "0", "type": "u8", "note": "a\u001b[2J\u001b[31mb\rc\u202Ed"}],
        "checksums": [{"name": "S", "algorithm": "sum8", "range": "0x10:4", "at": "0x20"}]})");
    const QString image = dir.filePath(QStringLiteral("x\x1b[2Jy\rz\nw.bin"));
    WriteFile(image, QByteArray(256, '\x01'));
    const Result r = Cli({QStringLiteral("--map"), map, QStringLiteral("check"), image});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    for (const QString& text : {r.out, r.err}) {
        EXPECT_FALSE(text.contains(QChar(0x1B))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar('\r'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x202E))) << text.toStdString();
    }
    EXPECT_TRUE(r.out.contains(QStringLiteral("field F at 0x0000 (u8): 1 a\\x1B[2J\\x1B[31mb\\x0Dc\\u202Ed"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("x\\x1B[2Jy\\x0Dz\\x0Aw.bin"))) << r.err.toStdString();
    // A name with such a character is refused by its place, shown the same way.
    WriteFile(map, R"({"fields": [{"name": "a\u001b[2Jb", "at": "0", "type": "u8"}]})");
    const Result refused = Cli({QStringLiteral("--map"), map, QStringLiteral("check"), image});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("entry fields[0]: the name \"a\\x1B[2Jb\" holds a control character")))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QChar(0x1B)));
}

namespace {

// A command line as a user pastes it: bash in `dir`, burnwick-cli on PATH.
Result Shell(const QString& dir, const QString& line)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(BURNWICK_CLI)).absolutePath() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

}  // namespace

// The check identify suggests runs as it prints it, whatever the file's size
// (the chip or --pad it needs named), and judges as identify did.
TEST(MapCli, TheCheckIdentifySuggestsRunsAsPrinted)
{
    QTemporaryDir dir;
    QByteArray twoWrong = samples::EdidWith({0x02, 0x02});
    twoWrong[300] = char(twoWrong[300] ^ 1);
    QByteArray baseWrong = samples::Edid(true);
    baseWrong[20] = char(baseWrong[20] ^ 0x40);
    // An Intel HEX file of the EDID's bytes, one record of 16 left out.
    QByteArray hex;
    for (int at = 0; at < 128; at += 16) {
        if (at == 0x40)
            continue;
        const QByteArray record = QByteArray(1, 16) + char(at >> 8) + char(at) + char(0) + samples::Edid(false).mid(at, 16);
        uint8_t sum = 0;
        for (const char c : record)
            sum = uint8_t(sum + uint8_t(c));
        hex += ':' + (record + char(uint8_t(-sum))).toHex().toUpper() + '\n';
    }
    hex += ":00000001FF\n";
    struct Case {
        const char* file;
        QByteArray image;
        const char* options; // what the line says before --map
        int code;            // the check's exit status
    };
    const Case cases[] = {
        {"edid128.bin", samples::Edid(false), "--chip AT24C01A ", 0},
        {"edid.bin", samples::Edid(false) + QByteArray(128, '\xFF'), "", 0},
        {"broken edid.bin", baseWrong, "", 3},
        {"edid3.bin", twoWrong, "--chip AT24C04 --pad ", 0}, // 384 bytes; the map checks the blocks that are right
        {"edid64k.bin", samples::Edid(false) + QByteArray(65536 - 128, '\xFF'), "--chip AT24C512 ", 0},
        {"ddr4.bin", samples::Ddr4(), "--chip AT24C04 ", 0},
        {"ddr3.bin", samples::Ddr3(true, QByteArray(18, ' ')), "", 0},
        {"sfp.bin", samples::SfpA0(), "", 0},
        {"edid.hex", hex, "--chip AT24C01A --pad ", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        WriteFile(dir.filePath(QLatin1String(k.file)), k.image);
        const Result id = Shell(dir.path(), QStringLiteral("burnwick-cli identify '%1'").arg(QLatin1String(k.file)));
        ASSERT_EQ(id.code, 0) << id.err.toStdString();
        const int from = id.out.indexOf(QStringLiteral("(burnwick-cli ")), to = id.out.indexOf(QStringLiteral(")\n"), from);
        ASSERT_GE(from, 0) << id.out.toStdString();
        const QString line = id.out.mid(from + 1, to - from - 1);
        EXPECT_TRUE(line.startsWith(QStringLiteral("burnwick-cli %1--map ").arg(QLatin1String(k.options)))) << line.toStdString();
        const Result check = Shell(dir.path(), line);
        EXPECT_EQ(check.code, k.code) << line.toStdString() << "\n" << check.err.toStdString();
        EXPECT_TRUE(check.out.contains(QStringLiteral("checksum "))) << check.out.toStdString();
    }
    // Typed without the chip, the check of a map larger than the default chip names the chip that takes it.
    const Result bare = Shell(dir.path(), QStringLiteral("burnwick-cli --map ddr4-spd check ddr4.bin"));
    EXPECT_EQ(bare.code, 2);
    EXPECT_TRUE(bare.err.contains(QStringLiteral("this one has 256 (--chip AT24C04 takes it)"))) << bare.err.toStdString();
}

// A map whose condition the image fails is refused by check and fix, which
// name the condition and the map that fits; the map that fits takes it.
TEST(MapCli, AMapThatDoesNotApplyIsRefused)
{
    QTemporaryDir dir;
    const QString spd = dir.filePath(QStringLiteral("spd.bin")), out = dir.filePath(QStringLiteral("out.bin"));
    QByteArray image = samples::Ddr3(true);
    image[10] = 'X'; // the CRC no longer agrees
    WriteFile(spd, image);
    for (const char* command : {"check", "fix"}) {
        SCOPED_TRACE(command);
        QStringList args{QStringLiteral("--map"), QStringLiteral("ddr3-spd"), QLatin1String(command), spd};
        if (QLatin1String(command) == QLatin1String("fix"))
            args << out;
        const Result r = Cli(args);
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("does not apply to %1: byte 0x0000 holds 0x92, and the map's condition "
                                                  "'CRC over bytes 0-125' needs 0x00 under the mask 0x80 (bit 7 of byte 0 clear; "
                                                  "where it is set the CRC covers 0-116, which the map ddr3-spd-117 reads)")
                                      .arg(spd)))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    Result r = Cli({QStringLiteral("--map"), QStringLiteral("ddr3-spd-117"), QStringLiteral("check"), spd});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    r = Cli({QStringLiteral("--map"), QStringLiteral("ddr3-spd-117"), QStringLiteral("fix"), spd, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("007E: "))) << r.out.toStdString();
}
