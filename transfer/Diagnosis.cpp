#include "transfer/Diagnosis.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

bool AllOf(const QByteArray& b, int from, int to, char v)
{
    for (int n = from; n < to; ++n)
        if (b[n] != v)
            return false;
    return true;
}

// The catalogue chip of this family and way of addressing with `size` bytes.
const chip* SmallerChip(const chip& c, int size)
{
    for (const CatalogueRow& r : ChipCatalogue::Rows()) {
        if (r.Row.Size == size && r.Row.AddrBytes == c.AddrBytes && r.Row.Bus.Family == c.Bus.Family)
            return &r.Row;
    }
    return nullptr;
}

// "an AT24C256", "a PCF8594-C2": the article as the name is spoken.
QString WithArticle(const std::string& name)
{
    const bool vowelSound = !name.empty() && std::string("AEFHILMNORSX").find(name[0]) != std::string::npos;
    return QStringLiteral("%1%2").arg(vowelSound ? QStringLiteral("an ") : QStringLiteral("a "), QString::fromStdString(name));
}

// The rows of this size and addressing whose two halves a device-address
// bit chooses (the 24xx515's B0): read as a chip of one block, they give
// their lower half twice.
std::vector<const CatalogueRow*> HalvesInTheAddress(const chip& c)
{
    std::vector<const CatalogueRow*> out;
    if (c.Blocks != 1 || c.AddrBytes != 2)
        return out;
    for (const CatalogueRow* r : ChipCatalogue::All())
        if (r->Row.Size == c.Size && r->Row.AddrBytes == c.AddrBytes && r->Row.Blocks == 2 && !r->Row.Bus.PageSelect0)
            out.push_back(r);
    return out;
}

QString LooksLike(const char* text, const chip& smaller, const chip& chosen)
{
    // A translated (English) text takes articles; the Russian one none.
    QString t = Tr8(text);
    if (t != QString::fromUtf8(text))
        return t.replace(QLatin1String("%a1"), WithArticle(smaller.Name)).replace(QLatin1String("%a2"), WithArticle(chosen.Name));
    return t.replace(QLatin1String("%a1"), QString::fromStdString(smaller.Name))
        .replace(QLatin1String("%a2"), QString::fromStdString(chosen.Name));
}

// Whether a write shows no sign of having been taken: of its units that
// hold anything but FF (a blank unit proves nothing, the chip may well have
// been blank there), at most one in sixteen reads back as written, which
// allows for units that already held what was written.
bool NoneTaken(const QByteArray& b, const QByteArray& want, const WriteShape& w)
{
    int informative = 0, taken = 0;
    for (int u = w.Start; u < w.End; u += w.UnitSize) {
        const int end = std::min(u + w.UnitSize, w.End);
        if (AllOf(want, u, end, '\xFF'))
            continue;
        ++informative;
        taken += b.mid(u, end - u) == want.mid(u, end - u);
    }
    return informative > 1 && taken * 16 <= informative;
}

// The places where the chip differs from `want`: its units of the write, or single bytes.
int PlacesDiffering(const QByteArray& b, const QByteArray& want, int size, const WriteShape* w)
{
    const int unit = w ? std::max(w->UnitSize, 1) : 1;
    int places = 0;
    for (int u = 0; u < size; u += unit) {
        const int end = std::min(u + unit, size);
        places += b.mid(u, end - u) != want.mid(u, end - u);
    }
    return places;
}

}  // namespace

QString ReadHint(const chip& c, const QByteArray& b, bool acknowledged)
{
    if (b.size() < c.Size || c.Size < 2)
        return QString();
    // Nothing in it: blank (or, where the acknowledge cannot be seen, no
    // chip at all), or a data line held low.
    if (AllOf(b, 0, c.Size, '\xFF'))
        return Tr8(acknowledged ? Texts::HintBlank : Texts::HintAllFF);
    if (AllOf(b, 0, c.Size, '\0'))
        return Tr8(Texts::HintAllZero);
    // Every block the same: the block bits make no difference to the chip.
    const int blockSize = c.Size / c.Blocks;
    if (c.Blocks > 2) {
        bool equal = true;
        for (int k = 1; k < c.Blocks && equal; ++k)
            equal = b.mid(k * blockSize, blockSize) == b.left(blockSize);
        if (equal)
            return Tr8(Texts::HintBlocksEqual);
    }
    const int half = c.Size / 2;
    // Half the address space mirrors the other half: the address wraps early.
    if (b.left(half) == b.mid(half, half) && !AllOf(b, 0, c.Size, b[0])) {
        QStringList hints;
        if (const chip* smaller = SmallerChip(c, half))
            hints << LooksLike(Texts::HintMirror, *smaller, c);
        const std::vector<const CatalogueRow*> halves = HalvesInTheAddress(c);
        QStringList names;
        for (const CatalogueRow* r : halves)
            names << QString::fromStdString(r->Row.Name);
        if (!halves.empty())
            hints << LooksLike(Texts::HintChooseRow, halves[0]->Row, c).arg(names.join(QStringLiteral(", ")));
        if (!hints.isEmpty())
            return hints.join(QStringLiteral("; "));
    }
    // Blocks from some block on do not answer; where the acknowledge is
    // seen, every block read did, and FF is what they hold.
    if (c.Blocks > 1 && !acknowledged && !AllOf(b, 0, c.Size, '\xFF')) {
        int k = c.Blocks;
        while (k > 0 && AllOf(b, (k - 1) * blockSize, k * blockSize, '\xFF'))
            --k;
        if (k > 0 && k < c.Blocks) {
            if (const chip* smaller = SmallerChip(c, k * blockSize))
                return LooksLike(Texts::HintBlocksFF, *smaller, c).arg(k);
        }
    }
    return QString();
}

QString DifferenceHint(const chip& c, const QByteArray& b, const QByteArray& want, const QByteArray* before,
                       const WriteShape* written, bool acknowledged)
{
    if (b.size() < c.Size || want.size() < c.Size || b.left(c.Size) == want.left(c.Size))
        return QString();
    const bool places = PlacesDiffering(b, want, c.Size, written) > 1;
    if (before && before->size() >= c.Size && b.left(c.Size) == before->left(c.Size) && places)
        return Tr8(acknowledged ? Texts::HintNoneTaken : Texts::HintNotTaken); // it answered: no "not answering"
    if (AllOf(b, 0, c.Size, '\xFF')) {
        // A chip that answered and still reads FF took none of the write.
        if (acknowledged && written && NoneTaken(b, want, *written))
            return Tr8(Texts::HintNoneTaken);
        return Tr8(acknowledged ? Texts::HintBlank : Texts::HintAllFF);
    }
    const QString read = ReadHint(c, b, acknowledged);
    if (!read.isEmpty())
        return read;
    // Only single bits, here and there.
    int differ = 0;
    bool singleBits = true;
    for (int n = 0; n < c.Size && singleBits; ++n) {
        const unsigned x = uint8_t(b[n] ^ want[n]);
        if (x == 0)
            continue;
        singleBits = (x & (x - 1)) == 0;
        ++differ;
    }
    if (singleBits && differ > 0 && differ <= c.Size / 16)
        return Tr8(Texts::HintSingleBits);
    if (written && NoneTaken(b, want, *written))
        return Tr8(Texts::HintNoneTaken);
    return QString();
}
