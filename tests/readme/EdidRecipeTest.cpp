// The manual's recipe for repairing an EDID, run line by line as it stands
// there, with the built programs on PATH and `port` set to the simulator's
// pseudo-terminal, the chip holding an EDID whose base checksum is wrong:
// each line ends as the recipe says, the line `identify` prints is the
// recipe's own check, and only the checksum byte changes on the chip.
#include "cli/SimProcess.h"
#include "support/FormatSamples.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The lines of the fenced block after `marker`, without its fences.
QStringList Block(const QString& page, const QString& marker)
{
    QFile f(page);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool marked = false, inside = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!marked) {
            marked = line.trimmed() == marker;
            continue;
        }
        if (line.startsWith(QStringLiteral("```"))) {
            if (inside)
                break;
            inside = true;
            continue;
        }
        if (inside && !line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

}  // namespace

TEST(Readme, TheEdidRecipeRunsAsPrinted)
{
    const QStringList lines = Block(QStringLiteral(BURNWICK_RECIPE_PAGE), QStringLiteral("<!-- edid-recipe -->"));
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    QTemporaryDir dir;
    // An EDID without extensions in a 24C02, the second half blank, the base block's sum broken.
    QByteArray edid = samples::Edid(false) + QByteArray(128, '\xFF');
    edid[0x15] = char(edid[0x15] + 1);
    WriteFile(dir.filePath(QStringLiteral("chip.bin")), edid);
    Sim sim(QStringLiteral("AT24C02"), dir.filePath(QStringLiteral("chip.bin")), dir.filePath(QStringLiteral("dump.bin")));
    ASSERT_FALSE(sim.Device().isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(BURNWICK_CLI)).absolutePath() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("port"), sim.Device());
    const int expected[] = {0, 0, 3, 0, 0, 0}; // the check finds the checksum wrong
    QStringList outputs;
    for (int k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k].toStdString());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), lines[k]});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()), err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), expected[k]) << out.toStdString() << err.toStdString();
        outputs << out;
    }
    // Step 2 names the map of step 3, in the very words of step 3.
    const QString check = lines[2].section(QLatin1Char('#'), 0, 0).trimmed();
    EXPECT_TRUE(outputs[1].contains(QStringLiteral("(%1)").arg(check))) << outputs[1].toStdString() << "\n" << check.toStdString();
    EXPECT_TRUE(outputs[1].contains(QStringLiteral("checksum wrong"))) << outputs[1].toStdString();
    // Only the base block's checksum byte was put right; the blank half is as it was.
    sim.Stop();
    const QByteArray after = ReadFile(dir.filePath(QStringLiteral("dump.bin")));
    ASSERT_EQ(after.size(), 256);
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("fixed.bin"))), after);
    for (int a = 0; a < 256; ++a)
        EXPECT_TRUE(a == 0x7F || after[a] == edid[a]) << a;
    EXPECT_NE(after[0x7F], edid[0x7F]);
    EXPECT_EQ(samples::Sum8(after, 0, 127), 0);
}
