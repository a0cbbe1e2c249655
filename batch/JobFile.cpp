#include "batch/JobFile.h"
#include "batch/JobReading.h"
#include "batch/FieldStamp.h"

#include "base/Addresses.h"
#include "chips/ChipNames.h"
#include "files/FileFormats.h"
#include "files/ImageFiles.h"
#include "files/SafeFile.h"
#include "maps/KnownMaps.h"
#include "maps/MapJson.h"
#include "transfer/ChipAddressing.h"
#include "transfer/FactoryAreas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>
using namespace JobReading;

namespace {

bool Overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

QString Range(int start, int end) { return QStringLiteral("%1-%2").arg(Hex0x(start), Hex0x(end - 1)); }

// A field standing where it must not: another field, a checksum's result,
// a copy's target, a byte a condition of the map looks at.
bool Collides(const Job& job, QString& why)
{
    for (size_t k = 0; k < job.Fields.size(); ++k) {
        const JobField& f = job.Fields[k];
        const int end = f.At + f.Length;
        for (size_t j = 0; j < k; ++j) {
            const JobField& g = job.Fields[j];
            if (Overlaps(f.At, end, g.At, g.At + g.Length))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) overlaps field '%3' (%4)")
                                             .arg(f.Name, Range(f.At, end), g.Name, Range(g.At, g.At + g.Length)));
        }
        for (const MapChecksum& c : job.Map.Checksums)
            if (Overlaps(f.At, end, c.At, c.At + c.Algorithm->Bytes()))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on the map's checksum '%3' at %4, which the fix writes")
                                             .arg(f.Name, Range(f.At, end), c.Name, Hex0x(c.At)));
        for (const MapCopy& c : job.Map.Copies)
            if (Overlaps(f.At, end, c.To, c.To + c.Count))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on the target of the map's copy '%3' (%4), which the fix writes")
                                             .arg(f.Name, Range(f.At, end), c.Name, Range(c.To, c.To + c.Count)));
        const ChipFactory& fa = job.Chip.Factory;
        if (fa.Protects() && Overlaps(f.At, end, fa.ProtectFrom, fa.ProtectTo))
            return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands where the chip takes no write: %3")
                                         .arg(f.Name, Range(f.At, end), ProtectedRangeText(job.Chip)));
        for (const MapCondition& c : job.Map.Conditions)
            if (f.Covers(c.At))
                return Fail(why, f.Line, QStringLiteral("field '%1' (%2) stands on byte %3, which the map's condition '%4' looks at")
                                             .arg(f.Name, Range(f.At, end), Hex0x(c.At), c.Name));
    }
    return true;
}

QString Resolved(const Job& job, const QString& name)
{
    return QDir::isAbsolutePath(name) ? name : QDir(job.Folder).filePath(name);
}

}  // namespace

int Job::NumberedFields() const
{
    int n = 0;
    for (const JobField& f : Fields)
        n += f.Numbered;
    return n;
}

QByteArray Job::Identity() const
{
    QByteArray s;
    s += "chip " + QByteArray::fromStdString(Chip.Name) + "\naddress " + QByteArray::number(ChipAddress::Device(Chip, 0)) + "\nimage " +
         QCryptographicHash::hash(Image, QCryptographicHash::Sha256).toHex() + "\nmap " +
         (HasMap ? QCryptographicHash::hash(MapText, QCryptographicHash::Sha256).toHex() : QByteArray("none")) + "\n";
    for (const JobField& f : Fields)
        s += QStringLiteral("field %1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(f.Name, QString::number(f.At), f.KindName, QString::number(f.Length), QString::number(f.BigEndian),
                      QString(QLatin1Char(f.Pad)), QString::number(f.AlignLeft), QString::number(f.Upper), f.Format)
                 .toUtf8() +
             "|" + f.Text.toHex() + "|" + QByteArray::number(qulonglong(f.Start)) + "|" + QByteArray::number(qulonglong(f.Step)) + "\n";
    return QCryptographicHash::hash(s, QCryptographicHash::Sha256).toHex();
}

std::vector<std::pair<QString, QString>> Job::Parts() const
{
    auto sha = [](const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); };
    std::vector<std::pair<QString, QString>> parts{
        {QStringLiteral("the chip"), QString::fromStdString(Chip.Name)},
        {QStringLiteral("the address"), Hex0x(ChipAddress::Device(Chip, 0))},
        {QStringLiteral("the image"), sha(Image)},
        {QStringLiteral("the map"), HasMap ? MapName + QLatin1Char(' ') + sha(MapText) : QStringLiteral("none")},
    };
    for (const JobField& f : Fields)
        parts.push_back({QStringLiteral("field '%1'").arg(f.Name),
                         QStringLiteral("%1 at %2, %3 bytes, pad '%4', %5, %6 endian, %7, %8, text %9, start %10, step %11")
                             .arg(f.KindName, Hex0x(f.At))
                             .arg(f.Length)
                             .arg(QLatin1Char(f.Pad))
                             .arg(f.AlignLeft ? QStringLiteral("left") : QStringLiteral("right"),
                                  f.BigEndian ? QStringLiteral("big") : QStringLiteral("little"),
                                  f.Upper ? QStringLiteral("upper") : QStringLiteral("lower"), f.Format, QString::fromLatin1(f.Text.toHex()))
                             .arg(qulonglong(f.Start))
                             .arg(qulonglong(f.Step))});
    return parts;
}

bool ReadJob(const QString& path, Job& out, QString& why)
{
    Job job;
    job.File = path;
    job.Folder = QFileInfo(path).absolutePath();
    QByteArray text;
    const QString unreadable = ReadWholeFile(path, text);
    if (!unreadable.isEmpty()) {
        why = unreadable;
        return false;
    }
    JsonNode doc;
    if (!ParseJson(text, doc, why))
        return false;
    if (!doc.Is(Kind::Object))
        return Fail(why, doc.Line, QStringLiteral("a job is an object"));
    if (!OnlyKeys(doc, {"chip", "address", "image", "map", "fields", "ledger", "log", "policy"}, QStringLiteral("the job"), why))
        return false;
    bool ok = true;
    const QString place = QStringLiteral("the job");
    const JsonNode* chipName = Text(doc, "chip", true, place, why, ok);
    if (!ok)
        return false;
    const ChipNameMatch m = ChipNames::Resolve(chipName->Text.toStdString());
    if (!m.Row)
        return Fail(why, chipName->Line, QString::fromStdString(m.Message(chipName->Text.toStdString())));
    job.Row = m.Row;
    job.Chip = m.Row->Row;
    if (const JsonNode* a = Text(doc, "address", false, place, why, ok); !ok) {
        return false;
    } else if (a) {
        long long v = -1;
        if (!RangeAddress(a->Text, v) || v > 0xFF)
            return Fail(why, a->Line, QStringLiteral("\"address\" is the chip's device address in hex (0x51, or 0xA2), not \"%1\"").arg(a->Text));
        if (!ChipAddress::Strap(job.Chip, int(v)))
            return Fail(why, a->Line, QStringLiteral("the %1 cannot answer at %2").arg(chipName->Text, a->Text));
        job.Address = int(v);
    }
    const JsonNode* image = Text(doc, "image", true, place, why, ok);
    if (!ok)
        return false;
    job.ImagePath = Resolved(job, image->Text);
    QByteArray data;
    FileOutcome read = ReadImageFileNamed(QFile::encodeName(job.ImagePath), data);
    BufferImage bytes(job.Chip.Size);
    if (read.Ok)
        read = PlaceImageData(data, KindByName(job.ImagePath), bytes, nullptr);
    if (!read.Ok)
        return Fail(why, image->Line, read.Message);
    if (read.Covered < job.Chip.Size || read.Beyond > 0)
        return Fail(why, image->Line, QStringLiteral("the image %1 gives %2 bytes (%3 beyond the chip), not the %4's %5")
                                          .arg(job.ImagePath).arg(read.Covered).arg(read.Beyond)
                                          .arg(QString::fromStdString(job.Chip.Name)).arg(job.Chip.Size));
    job.Image = bytes.Bytes();

    if (const JsonNode* map = Text(doc, "map", false, place, why, ok); !ok) {
        return false;
    } else if (map) {
        job.MapName = map->Text;
        KnownMap known;
        if (KnownMaps::IsName(map->Text)) {
            if (!KnownMaps::Find(map->Text, known))
                return Fail(why, map->Line, QStringLiteral("no shipped map is named '%1'; a file's name has a / or ends in .json").arg(map->Text));
            job.MapPath = known.Path;
            job.MapShipped = true;
        } else {
            job.MapPath = Resolved(job, map->Text);
        }
        const QString bad = ReadWholeFile(job.MapPath, job.MapText);
        if (!bad.isEmpty())
            return Fail(why, map->Line, bad);
        QString mapWhy;
        if (!ParseImageMap(job.MapText, job.Chip.Size, job.Map, mapWhy))
            return Fail(why, map->Line, QStringLiteral("the map %1: %2").arg(job.MapPath, mapWhy));
        const int failed = FailedCondition(job.Map, job.Image);
        if (failed >= 0)
            return Fail(why, map->Line, ConditionFailure(job.Map, failed, job.Image));
        job.HasMap = true;
    }

    const JsonNode* fields = doc.Member(QStringLiteral("fields"));
    if (!fields || !fields->Is(Kind::List) || fields->Items.empty())
        return Fail(why, fields ? fields->Line : doc.Line, QStringLiteral("the job needs \"fields\", a list of at least one field"));
    QSet<QString> names;
    for (const JsonNode& item : fields->Items) {
        if (!item.Is(Kind::Object))
            return Fail(why, item.Line, QStringLiteral("a field is an object"));
        JobField f;
        if (!ReadField(item, job, f, why))
            return false;
        if (names.contains(f.Name))
            return Fail(why, f.Line, QStringLiteral("the field name '%1' is given twice").arg(f.Name));
        names.insert(f.Name);
        job.Fields.push_back(f);
    }
    if (!Collides(job, why))
        return false;

    if (const JsonNode* l = Text(doc, "ledger", false, place, why, ok); !ok) {
        return false;
    } else if (l) {
        job.Ledger = l->Text.startsWith(QLatin1String("postgresql://")) || l->Text.startsWith(QLatin1String("postgres://"))
            ? l->Text
            : Resolved(job, l->Text);
    }
    if (const JsonNode* l = Text(doc, "log", false, place, why, ok); !ok)
        return false;
    else if (l)
        job.Log = Resolved(job, l->Text);
    if (const JsonNode* p = Text(doc, "policy", false, place, why, ok); !ok) {
        return false;
    } else if (p) {
        if (p->Text == QLatin1String("reuse-unwritten"))
            job.Policy = JobPolicy::ReuseUnwritten;
        else if (p->Text != QLatin1String("once"))
            return Fail(why, p->Line, QStringLiteral("\"policy\" is once or reuse-unwritten, not \"%1\"").arg(p->Text));
    }
    out = std::move(job);
    return true;
}
