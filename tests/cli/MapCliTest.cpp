// burnwick-cli with maps, as a process: a long check or fix ends on Ctrl-C
// or SIGTERM, and names from a map or a file never reach the terminal raw.
#include "SimProcess.h"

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
