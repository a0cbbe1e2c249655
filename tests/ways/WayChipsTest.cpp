// What each way finds out about the chip, the same everywhere: probe by
// reading only, a wrong choice of chip refused before a byte is written,
// and the factory's serial numbers and MAC addresses shown and kept.
#include "WayContract.h"
#include "cli/FactoryAreaCases.h"
#include "cli/WrongChips.h"
#include "support/ProbeCases.h"

// Each chip the way reaches, with random contents: its geometry, certain,
// and the rows that fit it; nothing written, the contents as they were.
TEST_P(WayContract, ProbeFindsEveryChipByReadingOnly)
{
    uint32_t salt = 500;
    for (const CatalogueRow& row : ChipCatalogue::Rows()) {
        const chip& c = row.Row;
        if (!way->SendsAnyFirstByte && !ChipAddress::HasDevice(c))
            continue;
        SCOPED_TRACE(c.Name);
        const QByteArray image = Bytes(RandomBytes(c.Size, salt++));
        way->Put(c.Name.c_str(), image);
        const Result r = Run(nullptr, {QStringLiteral("probe")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: %1 bytes, ").arg(c.Size))) << r.out.toStdString();
        EXPECT_EQ(ProbeListed(r.out).count(c.Name), 1u) << r.out.toStdString();
        if (!way->SeesAcknowledge) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("would read the same"))) << r.err.toStdString();
        }
        EXPECT_LE(ProbeBytesRead(r.err), 4096) << r.err.toStdString();
        if (const auto read = way->BytesRead()) {
            EXPECT_LE(*read, 4096u);
        }
        EXPECT_EQ(way->BytesWritten(), 0u);
        EXPECT_EQ(way->Memory(), image);
    }
}

// The contents table: what tells a size and what cannot. A blank chip may be
// any row where no acknowledge is seen, else any row that answers at 0x50
// and nowhere else. A chip strapped at 0x53 is found with --address in
// either form, and without it where acknowledges show where it answers;
// where nothing answers, a way that sees acknowledges says so, and the
// gateway reads FF.
TEST_P(WayContract, ProbeContentsTableAndAddresses)
{
    for (const ProbeCase& k : ProbeContents()) {
        SCOPED_TRACE(k.what);
        way->Put(k.chip, k.image);
        const Result r = Run(nullptr, {QStringLiteral("probe")});
        EXPECT_PROBE_CASE(k, r);
        EXPECT_LE(ProbeBytesRead(r.err), kProbeReadBudget) << r.err.toStdString();
        if (std::string(k.what) == "blank") {
            if (way->SeesAcknowledge) {
                EXPECT_EQ(OfTheTwenty(ProbeListed(r.out)), kBlankAt0x50) << r.out.toStdString();
                // The makers' rows of the same shapes beside them; none addressed otherwise.
                for (const char* row : {"24LC256", "M24C02", "MB85RC256V"})
                    EXPECT_EQ(ProbeListed(r.out).count(row), 1u) << row << "\n" << r.out.toStdString();
                for (const char* row : {"24LC515", "AT24CM01", "24LC1025", "EE1004", "24LC04B"})
                    EXPECT_EQ(ProbeListed(r.out).count(row), 0u) << row << "\n" << r.out.toStdString();
            } else {
                EXPECT_EQ(OfTheTwenty(ProbeListed(r.out)).size(), size_t(ChipCatalogue::Count)) << r.out.toStdString();
            }
        }
        EXPECT_EQ(way->BytesWritten(), 0u);
        EXPECT_EQ(way->Memory(), k.image);
    }
    ChipSetup strapped;
    strapped.address = 0x53;
    way->Put("AT24C02", Bytes(RandomBytes(256, 36)), strapped);
    for (const char* address : {"0x53", "0xA6"}) {
        const Result r = Run(nullptr, {QStringLiteral("--address"), QLatin1String(address), QStringLiteral("probe")});
        EXPECT_EQ(r.code, 0) << address << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: 256 bytes, 1 address byte, at 0x53\n"))) << address << r.out.toStdString();
    }
    if (way->SeesAcknowledge) {
        const Result found = Run(nullptr, {QStringLiteral("probe")});
        EXPECT_EQ(found.code, 0) << found.err.toStdString();
        EXPECT_TRUE(found.out.contains(QStringLiteral("geometry: 256 bytes, 1 address byte, at 0x53\n"))) << found.out.toStdString();
    }
    const Result r = Run(nullptr, {QStringLiteral("--address"), QStringLiteral("0xA8"), QStringLiteral("probe")});
    if (way->SeesAcknowledge) {
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("no chip answers at 0x54 on %1").arg(way->Named()))) << r.err.toStdString();
    } else {
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("every byte reads FF: a blank chip, or no chip at all"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("geometry: 256 bytes, 1 address byte, at 0x54\n"))) << r.out.toStdString();
    }
    EXPECT_EQ(way->BytesWritten(), 0u);
    if (way->SeesAcknowledge) {
        way->PutNoChip();
        const Result none = Run(nullptr, {QStringLiteral("probe")});
        EXPECT_EQ(none.code, 1) << none.err.toStdString() << none.out.toStdString();
    }
}

// A chip chosen that is not the one on the way: every command ends before a
// byte is written and names what the chip answers as; a blank chip cannot
// tell, and the write says so.
TEST_P(WayContract, AWrongChoiceIsRefusedBeforeAByteIsWritten)
{
    uint32_t salt = 3800;
    for (const WrongChip& k : WrongChips()) {
        if ((k.needsAcknowledge && !way->SeesAcknowledge) || (k.needsAnyFirstByte && !way->SendsAnyFirstByte))
            continue;
        SCOPED_TRACE(std::string(k.chosen) + " on " + k.onBus);
        const QByteArray held = Bytes(RandomBytes(ChipCatalogue::FindByName(k.onBus)->Row.Size, salt++));
        way->Put(k.onBus, held);
        ExpectEveryCommandRefused(k, [&](QStringList more) { return On(k.chosen, more); }, dir);
        EXPECT_EQ(way->BytesWritten(), 0u);
        EXPECT_EQ(way->Memory(), held);
    }
    way->Put("AT24C16A", QByteArray(2048, '\xFF'));
    ExpectBlankChipWriteSaysUnchecked([&](QStringList more) { return On("24E16/25E16", more); }, dir);
}

TEST_P(WayContract, FactoryAreasShownAndKept)
{
    FactoryWay factory;
    factory.SeesAcknowledge = way->SeesAcknowledge;
    // Within the 5 ms these rows' data sheets give, which the gateway waits.
    ChipSetup quick;
    quick.writeCycleUs = 4000;
    factory.Put = [&](const char* chip, const QByteArray& held) { way->Put(chip, held, quick); };
    factory.Memory = [&] { return way->Memory(); };
    factory.On = [&](const char* chip, const QStringList& more) { return On(chip, more); };
    FactoryAreasShownAndKept(factory, dir);
}

INSTANTIATE_TEST_SUITE_P(Ways, WayContract,
                         ::testing::Values(Way{"ZT2295_paced", [] { return std::unique_ptr<WayRig>(new GatewayRig(kZt2295, true)); }},
                                           Way{"ZT2271_unpaced", [] { return std::unique_ptr<WayRig>(new GatewayRig(kZt2271, false)); }},
                                           Way{"I2cAdapter", [] { return std::unique_ptr<WayRig>(new AdapterRig); }},
                                           Way{"Ch341a", [] { return std::unique_ptr<WayRig>(new Ch341Rig); }}),
                         [](const ::testing::TestParamInfo<Way>& i) { return std::string(i.param.name); });
