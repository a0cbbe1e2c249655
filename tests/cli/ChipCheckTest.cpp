// A chip chosen that is not the one on the bus, through the gateway on a
// paced line: every command ends before a byte is written and names what the
// chip answers as; a blank chip cannot tell, and the write says so.
#include "SimProcess.h"
#include "WrongChips.h"

namespace {

class ChipCheckOnLine : public ::testing::TestWithParam<SimLine> {
protected:
    std::function<QStringList(QStringList)> On(const Sim& sim, const char* chip) const
    {
        const QStringList way{QStringLiteral("--port"), sim.Device(), QStringLiteral("--chip"), QLatin1String(chip),
                              QStringLiteral("--gateway"), QLatin1String(GetParam().model)};
        return [way](QStringList more) { return way + more; };
    }
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

int BytesWritten(const QString& summary)
{
    const int at = summary.indexOf(QLatin1String(" bytes written"));
    return at < 0 ? -1 : summary.left(at).section(QLatin1Char(' '), -1).toInt();
}

}  // namespace

TEST_P(ChipCheckOnLine, AWrongChoiceIsRefusedBeforeAByteIsWritten)
{
    uint32_t salt = 3800;
    for (const WrongChip& k : WrongChips()) {
        if (k.needsAcknowledge)
            continue; // the gateway sees no acknowledge: a block that is not there reads FF, as a blank one does
        SCOPED_TRACE(std::string(k.chosen) + " on " + k.onBus);
        const QByteArray held = Bytes(RandomBytes(ChipCatalogue::FindByName(k.onBus)->Row.Size, salt++));
        WriteFile(Path("held.bin"), held);
        QFile::remove(Path("dump.bin"));
        Sim sim(QLatin1String(k.onBus), Path("held.bin"), Path("dump.bin"), {}, GetParam());
        ExpectEveryCommandRefused(k, On(sim, k.chosen), dir);
        EXPECT_EQ(BytesWritten(sim.Stop()), 0);
        EXPECT_EQ(ReadFile(Path("dump.bin")), held);
    }
}

TEST_P(ChipCheckOnLine, ABlankChipCannotTell)
{
    Sim sim(QStringLiteral("AT24C16A"), QString(), Path("dump.bin"), {}, GetParam());
    ExpectBlankChipWriteSaysUnchecked(On(sim, "24E16/25E16"), dir);
}

INSTANTIATE_TEST_SUITE_P(Gateways, ChipCheckOnLine, ::testing::Values(kZt2295, kZt2271),
                         [](const ::testing::TestParamInfo<SimLine>& i) { return std::string(i.param.baud == 250000 ? "ZT2295" : "ZT2271"); });
