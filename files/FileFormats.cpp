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

int CorruptHexLine(const QByteArray& text, int, bool pastStartRecords) { return FirstCorruptHexLine(text, pastStartRecords); }
int CorruptSRecordLine(const QByteArray& text, int chipSize, bool) { return FirstCorruptSRecordLine(text, chipSize); }

template <int AddressBytes>
QByteArray SaveSRecords(const ByteImage& image, const ProgressFn& progress, int baseAddress)
{
    return SaveSRecordText(image, AddressBytes, progress, baseAddress);
}

const FileFormat kFormats[] = {
    {FileKind::Binary, "binary", {"BIN"}, ".bin", false, LoadBinary, SaveBinary, nullptr, nullptr, nullptr},
    {FileKind::IntelHex, "Intel HEX", {"HEX"}, ".hex", true, LoadHexText, SaveHexText, CorruptHexLine, Texts::HexCorrupt,
     Texts::HexCorruptQuestion},
    {FileKind::SRecord16, "S-record", {".S19", ".SREC", ".MOT"}, ".s19", true, LoadSRecordText, SaveSRecords<2>,
     CorruptSRecordLine, Texts::SRecordCorrupt, Texts::SRecordCorruptQuestion},
    {FileKind::SRecord24, "S-record", {".S28"}, ".s19", true, LoadSRecordText, SaveSRecords<3>, CorruptSRecordLine,
     Texts::SRecordCorrupt, Texts::SRecordCorruptQuestion},
    {FileKind::SRecord32, "S-record", {".S37"}, ".s19", true, LoadSRecordText, SaveSRecords<4>, CorruptSRecordLine,
     Texts::SRecordCorrupt, Texts::SRecordCorruptQuestion},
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

FileKind KindForSave(QString& name, FileKind chosen)
{
    const FileFormat& want = FormatOf(chosen);
    const FileFormat* has = SelectedBy(name);
    if (has && std::strcmp(has->Family, want.Family) == 0)
        return has->Kind;
    name += QLatin1String(want.SaveEnding);
    return chosen;
}
