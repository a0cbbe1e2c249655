#include "maps/KnownMaps.h"

#include "maps/ImageMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace KnownMaps {

QString Folder()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString installed = QDir(exe).filePath(QStringLiteral("../share/burnwick/maps"));
    if (QFileInfo(installed).isDir())
        return QDir(installed).canonicalPath();
    // A checkout: the programs (and the tests) are built somewhere below it.
    QDir up(exe);
    for (int level = 0; level < 4; ++level) {
        if (up.exists(QStringLiteral("data/maps")) && up.exists(QStringLiteral("maps/KnownMaps.h")))
            return up.filePath(QStringLiteral("data/maps"));
        if (!up.cdUp())
            break;
    }
    return QString();
}

namespace {

std::vector<KnownMap> ReadFolder()
{
    std::vector<KnownMap> out;
    const QString folder = Folder();
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray json = file.readAll();
        ImageMap map;
        QString why;
        if (!ParseImageMap(json, std::max(MapSize(json), 1), map, why))
            continue; // a shipped map that does not read is not offered
        out.push_back({f.completeBaseName(), map.Title, f.filePath(), map.Size});
    }
    return out;
}

}  // namespace

std::vector<KnownMap> All()
{
    // The folder is read once a run: the shipped maps do not change under it.
    static const std::vector<KnownMap> known = ReadFolder();
    return known;
}

bool Find(const QString& name, KnownMap& out)
{
    for (const KnownMap& m : All())
        if (m.Name.compare(name, Qt::CaseInsensitive) == 0) {
            out = m;
            return true;
        }
    return false;
}

bool IsName(const QString& argument)
{
    return !argument.isEmpty() && !argument.contains(QLatin1Char('/')) && !argument.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

}  // namespace KnownMaps

namespace {

// Bytes that are letters, digits, spaces and punctuation, with at least one
// that is not a space: a name as a maker writes it.
bool Printable(const QByteArray& image, int from, int count)
{
    if (image.size() < from + count)
        return false;
    bool any = false;
    for (int k = from; k < from + count; ++k) {
        const uint8_t b = uint8_t(image[k]);
        if (b < 0x20 || b > 0x7E)
            return false;
        any = any || b != ' ';
    }
    return any;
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

void Add(std::vector<Recognised>& out, const QString& format, const QString& map, const QStringList& names,
         const QByteArray& image)
{
    std::vector<bool> agree;
    if (!Check(map, image, agree))
        return;
    Recognised r{format, map, QString(), true};
    QStringList parts;
    for (size_t k = 0; k < agree.size(); ++k) {
        r.Agrees = r.Agrees && agree[k];
        parts << (names.size() > 1 ? QStringLiteral("%1 %2").arg(names[int(k)], Word(agree[k])) : Word(agree[k]));
    }
    r.Checks = (agree.size() > 1 ? QStringLiteral("checksums: ") : QStringLiteral("checksum ")) + parts.join(QStringLiteral(", "));
    out.push_back(r);
}

}  // namespace

std::vector<Recognised> IdentifyImage(const QByteArray& image)
{
    std::vector<Recognised> out;
    const int size = int(image.size());
    // EDID: its eight-byte header, then version and revision.
    static const QByteArray header("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
    if (size >= 128 && image.left(8) == header) {
        const QString version = QStringLiteral("EDID %1.%2").arg(uint8_t(image[18])).arg(uint8_t(image[19]));
        // An extension block that says it is a CEA-861 one.
        if (size >= 256 && uint8_t(image[126]) >= 1 && uint8_t(image[128]) == 0x02)
            Add(out, version + QStringLiteral(", base block + 1 extension"), QStringLiteral("edid-cea"),
                {QStringLiteral("base"), QStringLiteral("extension")}, image);
        else
            Add(out, version + QStringLiteral(", base block"), QStringLiteral("edid"), {QStringLiteral("base")}, image);
    }
    // An SFP module's ID page: identifier 03 and a vendor name in letters.
    if (size >= 256 && uint8_t(image[0]) == 0x03 && Printable(image, 20, 16))
        Add(out, QStringLiteral("SFF-8472 SFP module, ID page (A0h)"), QStringLiteral("sff8472-a0"),
            {QStringLiteral("CC_BASE"), QStringLiteral("CC_EXT")}, image);
    // A memory module's SPD: the memory type, a revision and a part number in letters.
    if (size >= 256 && uint8_t(image[2]) == 0x0B && uint8_t(image[1]) != 0 && Printable(image, 128, 18)) {
        // Bit 7 of byte 0 says the CRC covers bytes 0 to 116 only.
        const bool short_ = uint8_t(image[0]) & 0x80;
        Add(out, short_ ? QStringLiteral("DDR3 SPD, CRC over bytes 0-116") : QStringLiteral("DDR3 SPD, CRC over bytes 0-125"),
            short_ ? QStringLiteral("ddr3-spd-117") : QStringLiteral("ddr3-spd"), {QStringLiteral("CRC")}, image);
    }
    if (size >= 512 && uint8_t(image[2]) == 0x0C && uint8_t(image[1]) != 0 && Printable(image, 329, 20))
        Add(out, QStringLiteral("DDR4 SPD"), QStringLiteral("ddr4-spd"), {QStringLiteral("base"), QStringLiteral("module")}, image);
    return out;
}
