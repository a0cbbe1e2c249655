#include "files/FileFormats.h"

#include "base/Texts.h"
#include "files/IntelHex.h"
#include "files/SRecord.h"

#include <cstring>
#include <iterator>

namespace {

// A binary file is the image from its first byte; what lies past the
// image's size is not loaded; bytes the file does not reach keep what they held.
RecordLoadResult LoadBinary(const QByteArray& data, ByteImage& image, const ProgressFn& progress, LoadStats* stats)
{
    const int size = image.Size();
    for (int a = 0; a < size && a < data.size(); ++a) {
        image.Set(a, uint8_t(data[a]));
        if (a % 16 == 0 && progress)
            progress(a * 100 / size);
    }
    if (progress)
        progress(100);
    if (stats) {
        stats->Covered = long(qMin<qsizetype>(data.size(), size));
        stats->Dropped = data.size() > size ? long(data.size() - size) : 0;
    }
    return RecordLoadResult::Ended;
}

QByteArray SaveBinary(const ByteImage& image, const ProgressFn&, int) { return image.Bytes(); }

RecordFault HexFault(const QByteArray& text, int, bool pastStartRecords) { return FirstHexFault(text, pastStartRecords); }
RecordFault SRecordFault(const QByteArray& text, int chipSize, bool) { return FirstSRecordFault(text, chipSize); }

template <int AddressBytes>
QByteArray SaveSRecords(const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    return SaveSRecordText(image, AddressBytes, progress, baseAddress);
}

// S1 while the last address fits 16 bits, S2 while it fits 24, else S3.
QByteArray SaveSRecordsFitted(const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    const int64_t end = int64_t(baseAddress) + image.Size();
    return SaveSRecordText(image, end <= 0x10000 ? 2 : end <= 0x1000000 ? 3 : 4, progress, baseAddress);
}

constexpr int64_t kNoLimit = 0;
constexpr int64_t k32Bits = int64_t(1) << 32;

const FileFormat kFormats[] = {
    {FileKind::Binary, "binary", {"BIN"}, ".bin", false, LoadBinary, SaveBinary, kNoLimit, nullptr},
    {FileKind::IntelHex, "Intel HEX", {"HEX", ".IHX"}, ".hex", true, LoadHexText, SaveHexText, k32Bits, HexFault},
    {FileKind::SRecord16, "S-record", {".S19"}, ".s19", true, LoadSRecordText, SaveSRecords<2>, 0x10000, SRecordFault},
    {FileKind::SRecord24, "S-record", {".S28"}, ".s19", true, LoadSRecordText, SaveSRecords<3>, 0x1000000, SRecordFault},
    {FileKind::SRecord32, "S-record", {".S37"}, ".s19", true, LoadSRecordText, SaveSRecords<4>, k32Bits, SRecordFault},
    {FileKind::SRecord, "S-record", {".SREC", ".MOT"}, ".s19", true, LoadSRecordText, SaveSRecordsFitted, k32Bits, SRecordFault},
};

// Whether the name ends in `ending` (upper case), its a-z upper-cased.
bool EndsAs(const QString& name, const char* ending)
{
    const qsizetype n = qsizetype(std::strlen(ending));
    if (name.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = name[name.size() - n + i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != char16_t(ending[i]))
            return false;
    }
    return true;
}

// The row one of whose endings the name has, or nullptr.
const FileFormat* SelectedBy(const QString& name)
{
    for (const FileFormat& f : kFormats)
        for (const char* e : f.Endings)
            if (e && EndsAs(name, e))
                return &f;
    return nullptr;
}

}  // namespace

const FileFormat& FormatOf(FileKind kind)
{
    for (const FileFormat& f : kFormats)
        if (f.Kind == kind)
            return f;
    return kFormats[0];
}

QString NameEnding(const QString& name)
{
    QString e = name.right(3);
    for (QChar& c : e)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return e;
}

FileKind KindByName(const QString& name)
{
    const FileFormat* f = SelectedBy(name);
    return f ? f->Kind : FileKind::Binary;
}

const std::vector<FileChoice>& FileChoices()
{
    static const std::vector<FileChoice> choices = [] {
        std::vector<FileChoice> c = {
            {"Binary image", {QStringLiteral("bin")}, true, FileKind::Binary},
            {"Intel HEX", {QStringLiteral("hex"), QStringLiteral("ihx")}, true, FileKind::IntelHex},
            {"S-records",
             {QStringLiteral("s19"), QStringLiteral("s28"), QStringLiteral("s37"), QStringLiteral("srec"), QStringLiteral("mot")},
             true,
             FileKind::SRecord16},
        };
        QStringList all;
        for (const FileChoice& f : c)
            all += f.Extensions;
        c.push_back({"All images", all, false, FileKind::Binary});
        c.push_back({"All files", {}, false, FileKind::Binary});
        return c;
    }();
    return choices;
}

QString FileFilter(const FileChoice& choice)
{
    QStringList patterns;
    for (const QString& e : choice.Extensions)
        patterns << QStringLiteral("*.") + e;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(QLatin1String(choice.Title), patterns.join(QLatin1Char(' ')));
}

QStringList FileFilters()
{
    QStringList filters;
    for (const FileChoice& c : FileChoices())
        filters << FileFilter(c);
    return filters;
}

int AllImagesChoice() { return int(FileChoices().size()) - 2; }

int FirstSaveChoice() { return 0; }

bool HasKnownExtension(const QString& name)
{
    for (const QString& e : FileChoices()[size_t(AllImagesChoice())].Extensions)
        if (EndsAs(name, (QStringLiteral(".") + e.toUpper()).toLatin1().constData()))
            return true;
    return false;
}

FileKind KindForSave(QString& name, int choice)
{
    const auto& choices = FileChoices();
    const FileChoice& c = choices[size_t(qBound(0, choice, int(choices.size()) - 1))];
    if (HasKnownExtension(name) || !c.Family)
        return KindByName(name);
    const FileFormat& want = FormatOf(c.Kind);
    const FileFormat* has = SelectedBy(name);
    if (has && std::strcmp(has->Family, want.Family) == 0)
        return has->Kind;
    name += QLatin1String(want.SaveEnding);
    return c.Kind;
}
