#include "transfer/Diagnosis.h"

#include "base/Texts.h"
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"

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
        if (r.Row.Size == size && r.Row.AddrBytes == c.AddrBytes && r.Family == ChipCatalogue::FamilyOf(c))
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

QString LooksLike(const char* text, const chip& smaller, const chip& chosen)
{
    // A translated (English) text takes articles; the Russian one none.
    QString t = Tr8(text);
    if (t != QString::fromUtf8(text))
        return t.replace(QLatin1String("%a1"), WithArticle(smaller.Name)).replace(QLatin1String("%a2"), WithArticle(chosen.Name));
    return t.replace(QLatin1String("%a1"), QString::fromStdString(smaller.Name))
        .replace(QLatin1String("%a2"), QString::fromStdString(chosen.Name));
}

}  // namespace

QString ReadHint(const chip& c, const QByteArray& b)
{
    if (b.size() < c.Size || c.Size < 2)
        return QString();
    const int half = c.Size / 2;
    // Half the address space mirrors the other half: the address wraps early.
    if (b.left(half) == b.mid(half, half) && !AllOf(b, 0, c.Size, b[0])) {
        if (const chip* smaller = SmallerChip(c, half))
            return LooksLike(Texts::HintMirror, *smaller, c);
    }
    // Blocks from some block on do not answer.
    const int blockSize = c.Size / c.Blocks;
    if (c.Blocks > 1 && !AllOf(b, 0, c.Size, '\xFF')) {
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

QString DifferenceHint(const chip& c, const QByteArray& b, const QByteArray& want, const QByteArray* before)
{
    if (b.size() < c.Size || want.size() < c.Size || b.left(c.Size) == want.left(c.Size))
        return QString();
    if (before && before->size() >= c.Size && b.left(c.Size) == before->left(c.Size))
        return Tr8(Texts::HintNotTaken);
    if (AllOf(b, 0, c.Size, '\xFF'))
        return Tr8(Texts::HintAllFF);
    const QString read = ReadHint(c, b);
    if (!read.isEmpty())
        return read;
    // Only single bits, here and there.
    int differ = 0;
    for (int n = 0; n < c.Size; ++n) {
        const unsigned x = uint8_t(b[n] ^ want[n]);
        if (x == 0)
            continue;
        if (x & (x - 1))
            return QString();
        ++differ;
    }
    if (differ > 0 && differ <= c.Size / 16)
        return Tr8(Texts::HintSingleBits);
    return QString();
}
