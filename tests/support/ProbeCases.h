#pragma once
// The probe's table of contents, the same over every way onto the bus:
// ordinary contents that do not repeat (sparse, zero-headed, FF-ended, a
// record kept twice) are found for what they are; periodic, blank and uninformative ones cannot
// tell, and the chip on the clip is among the rows listed.
#include "chips/ChipCatalogue.h"
#include "support/PageText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <vector>

// What a probe may read at most: the geometries' reads, the factory areas
// beside the memory, an FRAM's Device ID and, on an adapter, the reads that
// find its limits.
inline constexpr int kProbeReadBudget = 832;


struct ProbeCase {
    const char* what;
    const char* chip;
    QByteArray image;
    int code;         // 0: certain, one geometry; 3: cannot tell, the chip among the rows
    const char* says; // certain: its geometry line; cannot tell: why, on standard error
};

inline std::vector<ProbeCase> ProbeContents()
{
    auto random = [](int size, uint32_t salt) {
        const std::vector<uint8_t> v = RandomBytes(size, salt);
        return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
    };
    QByteArray sparse(2048, '\xFF'); // data only in 0x10-0x7F
    sparse.replace(0x10, 0x70, random(0x70, 31));
    QByteArray zeroed = random(8192, 32); // a zeroed header, and a zeroed record at 2048
    zeroed.replace(0, 32, QByteArray(32, '\0'));
    zeroed.replace(2048, 32, QByteArray(32, '\0'));
    QByteArray ffEnds = random(256, 33);
    ffEnds.replace(0, 16, QByteArray(16, '\xFF'));
    ffEnds.replace(240, 16, QByteArray(16, '\xFF'));
    QByteArray header = random(256, 34); // nothing but 00 where the probe looks first
    header.replace(0, 128, QByteArray(128, '\0'));
    QByteArray twice = random(8192, 36); // a record at the start and its copy at 2048
    twice.replace(2048, 200, twice.left(200));
    QByteArray backup = random(2048, 37); // a record and its copy at half the chip
    backup.replace(1024, 200, backup.left(200));
    return {
        {"sparse", "AT24C16A", sparse, 0, "geometry: 2048 bytes, 1 address byte, at 0x50\n"},
        {"zero-headed", "AT24C64", zeroed, 0, "geometry: 8192 bytes, 2 address bytes, at 0x50\n"},
        {"FF-ended", "AT24C02", ffEnds, 0, "geometry: 256 bytes, 1 address byte, at 0x50\n"},
        {"a record held twice", "AT24C64", twice, 0, "geometry: 8192 bytes, 2 address bytes, at 0x50\n"},
        {"a record and its copy at half", "AT24C16A", backup, 0, "geometry: 2048 bytes, 1 address byte, at 0x50\n"},
        {"periodic", "AT24C256", random(256, 35).repeated(128), 3, "the contents repeat"},
        {"a long zeroed header", "AT24C02", header, 3, "runs of one value"},
        {"blank", "AT24C64", QByteArray(8192, '\xFF'), 3, "every byte reads FF"},
    };
}

// The rows the report's "chips:" lines name.
inline std::set<std::string> ProbeListed(const QString& out)
{
    std::set<std::string> names;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("chips: ")))
            for (const QString& n : line.mid(7).split(QStringLiteral(", ")))
                names.insert(n.toStdString());
    return names;
}

// Of the rows listed, Chip Select's twenty: the makers' rows of the same
// shapes are listed beside them.
inline std::set<std::string> OfTheTwenty(const std::set<std::string>& listed)
{
    std::set<std::string> out;
    for (const CatalogueRow& r : ChipCatalogue::Rows())
        if (listed.count(r.Row.Name))
            out.insert(r.Row.Name);
    return out;
}

// The bytes the probe says it read ("576 bytes read, nothing written").
inline int ProbeBytesRead(const QString& err)
{
    const int at = err.indexOf(QStringLiteral(" bytes read, nothing written"));
    return at < 0 ? -1 : err.left(at).section(QLatin1Char(' '), -1).toInt();
}

// What a case's run must show: its exit, its words, and the rows it names.
#define EXPECT_PROBE_CASE(k, r)                                                                                               \
    do {                                                                                                                      \
        EXPECT_EQ((r).code, (k).code) << (r).err.toStdString() << (r).out.toStdString();                                      \
        const QString& said_ = (k).code == 0 ? (r).out : (r).err;                                                             \
        EXPECT_TRUE(said_.contains(QLatin1String((k).says))) << said_.toStdString();                                          \
        EXPECT_EQ(ProbeListed((r).out).count((k).chip), 1u) << (r).out.toStdString();                                       \
        if ((k).code == 0) {                                                                                                  \
            EXPECT_EQ((r).out.count(QStringLiteral("geometry: ")), 1) << (r).out.toStdString();                              \
        }                                                                                                                     \
    } while (0)

// A blank AT24C64 alone at 0x50, where acknowledges are seen: every row that
// answers there and nowhere else.
inline const std::set<std::string> kBlankAt0x50{"AT24C01A", "AT24C02", "PCF8582-C2", "24E16/25E16", "AT24C32",
                                                "AT24C64",  "AT24C128", "AT24C256", "AT24C512"};
