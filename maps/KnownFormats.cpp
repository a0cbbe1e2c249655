// The formats an image is recognised as, by fingerprints of several fields
// from the public layouts (VESA EDID and DisplayID, SFF-8472 with SFF-8024's
// connector codes, JEDEC SPD), and how their checksums stand.
#include "maps/KnownMaps.h"

#include "maps/ChecksumAlgorithms.h"
#include "maps/ImageMap.h"

#include <QFile>
#include <QStringList>

namespace {

uint8_t At(const QByteArray& image, int k) { return uint8_t(image[k]); }

QString Hex2(uint8_t b) { return QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// Letters, digits, spaces and punctuation, at least one of them not a space.
bool Printable(const QByteArray& image, int from, int count)
{
    if (image.size() < from + count)
        return false;
    bool any = false;
    for (int k = from; k < from + count; ++k) {
        const uint8_t b = At(image, k);
        if (b < 0x20 || b > 0x7E)
            return false;
        any = any || b != ' ';
    }
    return any;
}

// A name left blank as makers leave it: all spaces, all 00 or all FF.
bool Blank(const QByteArray& image, int from, int count)
{
    const uint8_t first = At(image, from);
    if (first != 0x20 && first != 0x00 && first != 0xFF)
        return false;
    for (int k = from; k < from + count; ++k)
        if (At(image, k) != first)
            return false;
    return true;
}

QString NameShown(const QByteArray& image, int from, int count)
{
    if (Blank(image, from, count))
        return QStringLiteral("blank");
    return QStringLiteral("\"%1\"").arg(QString::fromLatin1(image.mid(from, count)).trimmed());
}

// The shipped map's check of the image: which checksums agree.
bool Check(const QString& name, const QByteArray& image, std::vector<bool>& agree)
{
    KnownMap known;
    if (!KnownMaps::Find(name, known))
        return false;
    QFile f(known.Path);
    ImageMap map;
    QString why;
    if (!f.open(QIODevice::ReadOnly) || !ParseImageMap(f.readAll(), int(image.size()), map, why))
        return false;
    agree.clear();
    for (const MapCheck::Sum& s : CheckImage(map, image).Checksums)
        agree.push_back(s.Agrees());
    return true;
}

QString Word(bool right) { return right ? QStringLiteral("right") : QStringLiteral("wrong"); }

// The checksums judged, each by its name where there are several.
QString Checks(const QStringList& names, const std::vector<bool>& agree)
{
    QStringList parts;
    for (size_t k = 0; k < agree.size(); ++k)
        parts << (names.size() > 1 ? QStringLiteral("%1 %2").arg(names[int(k)], Word(agree[k])) : Word(agree[k]));
    return (agree.size() > 1 ? QStringLiteral("checksums: ") : QStringLiteral("checksum ")) + parts.join(QStringLiteral(", "));
}

// A format whose checksums its shipped map judges.
void Add(std::vector<Recognised>& out, const QString& format, const QString& map, const QStringList& names,
         const QByteArray& image, const QString& knownBy)
{
    std::vector<bool> agree;
    if (!Check(map, image, agree))
        return;
    Recognised r{format, map, Checks(names, agree), true, knownBy};
    for (const bool a : agree)
        r.Agrees = r.Agrees && a;
    out.push_back(r);
}

// --- EDID ---------------------------------------------------------------

QString ExtensionKind(uint8_t tag)
{
    switch (tag) {
    case 0x02: return QStringLiteral("CEA-861");
    case 0x10: return QStringLiteral("video timing");
    case 0x40: return QStringLiteral("display information");
    case 0x50: return QStringLiteral("localized strings");
    case 0x60: return QStringLiteral("DPVL");
    case 0x70: return QStringLiteral("DisplayID");
    case 0xF0: return QStringLiteral("block map");
    case 0xFF: return QStringLiteral("maker's");
    default: return QStringLiteral("tag %1").arg(Hex2(tag));
    }
}

// A 128-byte block whose bytes sum to 0, as every EDID block's last byte makes it.
bool BlockSums(const QByteArray& image, int block)
{
    const auto* b = reinterpret_cast<const uint8_t*>(image.constData()) + block * 128;
    unsigned sum = 0;
    for (int k = 0; k < 128; ++k)
        sum += b[k];
    return (sum & 0xFF) == 0;
}

// A DisplayID section inside an extension block: version, its length N,
// product type, extension count, N bytes, and a byte that makes the
// section's sum 0, all before the block's own checksum.
bool DisplayIdSums(const QByteArray& image, int block)
{
    const int start = block * 128 + 1;
    const int n = At(image, start + 1);
    if (n > 121)
        return false;
    uint8_t sum = 0;
    for (int k = start; k <= start + 4 + n; ++k)
        sum = uint8_t(sum + At(image, k));
    return sum == 0;
}

// Up to this many extensions are named one by one.
constexpr int kExtensionsListed = 4;

void AddEdid(std::vector<Recognised>& out, const QByteArray& image)
{
    const int size = int(image.size());
    const QString version = QStringLiteral("EDID %1.%2").arg(At(image, 18)).arg(At(image, 19));
    // Byte 126 counts the extension blocks; those past the image's end are named.
    const int said = At(image, 126);
    const int present = std::min(said, size / 128 - 1);
    const bool base = BlockSums(image, 0);
    QStringList kinds, parts{QStringLiteral("base %1").arg(Word(base))};
    bool agrees = base;
    // Each block by itself, as a monitor's few are; many (a byte 126 gone
    // wrong, or a block map's chain) are summed up by the ones wrong.
    const bool each = present <= kExtensionsListed;
    QList<int> wrong;
    bool named[256] = {};
    for (int e = 1; e <= present; ++e) {
        const uint8_t tag = At(image, e * 128);
        bool right = BlockSums(image, e);
        if (each || (!named[tag] && kinds.size() < kExtensionsListed))
            kinds << ExtensionKind(tag);
        else if (!named[tag] && kinds.size() == kExtensionsListed)
            kinds << QStringLiteral("...");
        named[tag] = true;
        if (each)
            parts << QStringLiteral("%1 %2").arg(said == 1 ? QStringLiteral("extension") : QStringLiteral("extension %1").arg(e), Word(right));
        if (tag == 0x70) {
            if (each)
                parts << QStringLiteral("its DisplayID section %1").arg(Word(DisplayIdSums(image, e)));
            right = right && DisplayIdSums(image, e);
        }
        agrees = agrees && right;
        if (!right)
            wrong << e;
    }
    if (!each) {
        QStringList listed;
        for (int k = 0; k < std::min<int>(int(wrong.size()), kExtensionsListed); ++k)
            listed << QString::number(wrong[k]);
        if (wrong.size() > kExtensionsListed)
            listed << QStringLiteral("...");
        parts << (wrong.isEmpty() ? QStringLiteral("extensions 1-%1 right").arg(present)
                                  : QStringLiteral("extensions 1-%1: %2 wrong (%3)").arg(present).arg(wrong.size()).arg(listed.join(QStringLiteral(", "))));
    }
    Recognised r;
    r.Format = version + QStringLiteral(", base block");
    if (said > 0) {
        r.Format += QStringLiteral(" + %1 extension%2").arg(said).arg(said == 1 ? QString() : QStringLiteral("s"));
        // The one CEA-861 extension that the map edid-cea names goes without saying.
        if (!kinds.isEmpty() && !(said == 1 && kinds[0] == QLatin1String("CEA-861")))
            r.Format += QStringLiteral(" (%1)").arg(kinds.join(QStringLiteral(", ")));
    }
    if (present < said) {
        parts << QStringLiteral("%1 past the end of the image (%2 bytes)")
                     .arg(said - present == 1 ? QStringLiteral("1 extension") : QStringLiteral("%1 extensions").arg(said - present))
                     .arg(size);
        agrees = false;
    }
    // One block alone is "checksum right", as for the other formats.
    r.Checks = parts.size() > 1 ? QStringLiteral("checksums: ") + parts.join(QStringLiteral(", "))
                                : QStringLiteral("checksum ") + Word(base);
    // The map of the blocks there are: edid-cea for a first extension of
    // CEA-861, edid for the base block alone; what it leaves out is said.
    const bool cea = present >= 1 && At(image, 128) == 0x02;
    r.Map = cea ? QStringLiteral("edid-cea") : QStringLiteral("edid");
    const int covered = cea ? 1 : 0;
    if (said > covered)
        r.Checks += cea ? QStringLiteral("; the map edid-cea checks the base block and extension 1 only")
                        : QStringLiteral("; the map edid checks the base block only");
    r.Agrees = agrees;
    r.KnownBy = QStringLiteral("the header 00 FF FF FF FF FF FF 00, version %1.%2").arg(At(image, 18)).arg(At(image, 19));
    out.push_back(r);
}

// --- SFP (SFF-8472 ID page) ----------------------------------------------

// The connector codes of SFF-8024's table, vendor-specific ones aside.
QString Connector(uint8_t code)
{
    static const char* const low[] = {"unknown", "SC", "FC style 1", "FC style 2", "BNC/TNC", "FC coax", "Fiber Jack", "LC",
                                      "MT-RJ", "MU", "SG", "optical pigtail", "MPO 1x12", "MPO 2x16"};
    static const char* const high[] = {"HSSDC II", "copper pigtail", "RJ45", "no separable connector", "MXC 2x16",
                                       "CS optical", "SN", "MPO 2x12", "MPO 1x16"};
    if (code < sizeof low / sizeof *low)
        return QLatin1String(low[code]);
    if (code >= 0x20 && code < 0x20 + sizeof high / sizeof *high)
        return QLatin1String(high[code - 0x20]);
    return QString();
}

void AddSfp(std::vector<Recognised>& out, const QByteArray& image)
{
    // Identifier 03 (SFP), an extended identifier of the table (00-07; 04
    // on nearly every module), a connector of the table, a vendor name.
    const QString connector = Connector(At(image, 2));
    if (At(image, 0) != 0x03 || At(image, 1) > 0x07 || connector.isEmpty()
        || !(Printable(image, 20, 16) || Blank(image, 20, 16)))
        return;
    Add(out, QStringLiteral("SFF-8472 SFP module, ID page (A0h)"), QStringLiteral("sff8472-a0"),
        {QStringLiteral("CC_BASE"), QStringLiteral("CC_EXT")}, image,
        QStringLiteral("identifier 03 (SFP), extended identifier %1, connector %2 (%3), vendor name %4")
            .arg(Hex2(At(image, 1)), Hex2(At(image, 2)), connector, NameShown(image, 20, 16)));
}

// --- SPD -------------------------------------------------------------------

bool CrcAgrees(const QByteArray& image, int from, int to, int at)
{
    static const ChecksumAlgorithm* crc = FindChecksumAlgorithm(QStringLiteral("CRC-16/XMODEM"));
    const uint32_t stored = At(image, at) | uint32_t(At(image, at + 1)) << 8;
    return crc->Compute(image.constData() + from, to - from + 1) == stored;
}

// Byte 0 (bytes used in its low nibble, the SPD's size above it) and byte 1
// (the revision, 1.x) as JEDEC lays them down.
bool SoundHeader(const QByteArray& image, int maxUsed, int maxTotal)
{
    const uint8_t used = At(image, 0) & 0x0F, total = (At(image, 0) >> 4) & 0x07;
    return used >= 1 && used <= maxUsed && total >= 1 && total <= maxTotal && (At(image, 1) >> 4) == 1;
}

void AddDdr3(std::vector<Recognised>& out, const QByteArray& image)
{
    if (At(image, 2) != 0x0B)
        return;
    // Bit 7 of byte 0 says the CRC covers bytes 0 to 116 only.
    const bool short_ = At(image, 0) & 0x80;
    const QString coverage = short_ ? QStringLiteral("0-116") : QStringLiteral("0-125");
    QString knownBy;
    if (CrcAgrees(image, 0, short_ ? 116 : 125, 126))
        knownBy = QStringLiteral("memory type 0B (DDR3) and its CRC over bytes %1").arg(coverage);
    else if (SoundHeader(image, 3, 1) && Printable(image, 128, 18))
        knownBy = QStringLiteral("memory type 0B (DDR3), bytes 0-1 %1 %2, part number %3")
                      .arg(Hex2(At(image, 0)), Hex2(At(image, 1)), NameShown(image, 128, 18));
    else
        return;
    Add(out, QStringLiteral("DDR3 SPD, CRC over bytes ") + coverage, short_ ? QStringLiteral("ddr3-spd-117") : QStringLiteral("ddr3-spd"),
        {QStringLiteral("CRC")}, image, knownBy);
}

void AddDdr4(std::vector<Recognised>& out, const QByteArray& image)
{
    if (At(image, 2) != 0x0C)
        return;
    QString knownBy;
    if (CrcAgrees(image, 0, 125, 126))
        knownBy = QStringLiteral("memory type 0C (DDR4) and its base CRC");
    else if (SoundHeader(image, 4, 2) && Printable(image, 329, 20))
        knownBy = QStringLiteral("memory type 0C (DDR4), bytes 0-1 %1 %2, part number %3")
                      .arg(Hex2(At(image, 0)), Hex2(At(image, 1)), NameShown(image, 329, 20));
    else
        return;
    Add(out, QStringLiteral("DDR4 SPD"), QStringLiteral("ddr4-spd"), {QStringLiteral("base"), QStringLiteral("module")}, image,
        knownBy);
}

}  // namespace

std::vector<Recognised> IdentifyImage(const QByteArray& image)
{
    std::vector<Recognised> out;
    const int size = int(image.size());
    static const QByteArray header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    if (size >= 128 && image.left(8) == header)
        AddEdid(out, image);
    if (size >= 256) {
        AddSfp(out, image);
        AddDdr3(out, image);
    }
    if (size >= 512)
        AddDdr4(out, image);
    return out;
}
