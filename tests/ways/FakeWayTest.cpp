// A way added by linking one more file: the command line built with the
// fake bus (tests/ways/FakeWay.cpp) lists it, says it in --help, takes its
// setting and reads through it; the shipped one knows nothing of it.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Ran {
    int code;
    QString out, err;
};

Ran Start(const char* program, const QStringList& args)
{
    QProcess p;
    p.start(QLatin1String(program), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

Ran WithFake(const QStringList& args) { return Start(BURNWICK_CLI_FAKE_WAY, args); }

QByteArray Pattern(int fill)
{
    QByteArray b(256, '\0');
    for (int n = 0; n < b.size(); ++n)
        b[n] = char((n * 7 + fill) & 0xFF);
    return b;
}

}  // namespace

TEST(FakeWay, ListedAndInTheHelp)
{
    Ran r = WithFake({QStringLiteral("ports")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nfake:0; a bus in memory\n")) || r.out.startsWith(QStringLiteral("fake:0; a bus in memory\n")))
        << r.out.toStdString();
    r = WithFake({QStringLiteral("--help")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  --fake-fill N     the fake bus's bytes"))) << r.out.toStdString();
    // Wrapped as the lines fall.
    const QString words = r.out.simplified();
    EXPECT_TRUE(words.contains(QStringLiteral("or fake:N, a bus in memory;"))) << r.out.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("and the fake buses found"))) << r.out.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("--i2c-khz and --fake-fill are for read, write, verify, probe and batch")));

    // The shipped program has none.
    for (const QString& what : {QStringLiteral("ports"), QStringLiteral("--help")}) {
        const Ran shipped = Start(BURNWICK_CLI, {what});
        EXPECT_FALSE(shipped.out.contains(QStringLiteral("fake"), Qt::CaseInsensitive)) << shipped.out.toStdString();
    }
    EXPECT_EQ(Start(BURNWICK_CLI, {QStringLiteral("--fake-fill"), QStringLiteral("3"), QStringLiteral("read"), QStringLiteral("x")}).code, 2);
}

TEST(FakeWay, ReadsWithItsSettingGivenEitherWay)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int fill;
    };
    const Case cases[] = {
        {{QStringLiteral("--port"), QStringLiteral("fake:0")}, 0},
        {{QStringLiteral("--port"), QStringLiteral("fake:0,fill=5")}, 5},
        {{QStringLiteral("--fake-fill"), QStringLiteral("9"), QStringLiteral("--port"), QStringLiteral("fake:0")}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const QString file = dir.filePath(QStringLiteral("read.bin"));
        QFile::remove(file);
        const Ran r = WithFake(c.args + QStringList{QStringLiteral("read"), file});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), Pattern(c.fill));
    }
    // Its port texts are its own: another way's setting, another way's choice.
    Ran r = WithFake({QStringLiteral("--port"), QStringLiteral("fake:0"), QStringLiteral("--gateway"), QStringLiteral("ZT-2271"),
                      QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--gateway does not apply to the fake bus (fake:0)"))) << r.err.toStdString();
    r = WithFake({QStringLiteral("--port"), QStringLiteral("fake:1"), QStringLiteral("read"), dir.filePath(QStringLiteral("x.bin"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no such fake bus: fake:1; there is fake:0"))) << r.err.toStdString();
}
