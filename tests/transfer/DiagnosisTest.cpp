// The likely causes that the bytes a chip gave show.
#include "base/Translation.h"
#include "chips/ChipCatalogue.h"
#include "support/PageText.h"
#include "transfer/Diagnosis.h"

#include <gtest/gtest.h>

namespace {

const chip& Chip(const char* name) { return ChipCatalogue::FindByName(name)->Row; }
QByteArray Bytes(const std::vector<uint8_t>& v) { return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size())); }

struct English {
    English() { InstallTranslation(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~English() { RemoveTranslation(); }
};

}  // namespace

// After a read: a mirror or blocks of FF name a smaller chip; one value
// throughout, or bytes of their own, show nothing. Where the way sees the
// acknowledge, every block read answered: FF is a blank chip, never a
// missing one, and blocks of FF no smaller chip.
TEST(Diagnosis, WhatAReadShows)
{
    English english;
    const QByteArray random = Bytes(RandomBytes(65536, 60));
    struct Case {
        const char* chip;
        QByteArray bytes;
        QString hint;
        bool acknowledged = false;
    };
    const Case cases[] = {
        {"AT24C512", random.left(32768) + random.left(32768),
         QStringLiteral("the upper half repeats the lower: the chip looks like an AT24C256, not an AT24C512; a 24LC515 "
                        "chosen as an AT24C512 reads its lower half twice: choose 24LC515, 24FC515")},
        {"24LC515", random.left(32768) + random.left(32768),
         QStringLiteral("the upper half repeats the lower: the chip looks like an AT24C256, not a 24LC515")},
        {"AT24C512", QByteArray(65536, '\x00'), QStringLiteral("every byte reads 00: the chip was erased to zeros, or its data line is held low")},
        {"AT24C02", QByteArray(256, '\xFF'), QStringLiteral("every byte reads FF: no chip is answering, or the chip is blank")},
        {"AT24C16A", random.left(256).repeated(8),
         QStringLiteral("every block holds the same bytes: a chip smaller than the one chosen that answers at every block's "
                        "address, or one that ignores its block bits")},
        {"AT24C16A", random.left(512) + QByteArray(1536, '\xFF'),
         QStringLiteral("every block from block 2 on reads FF: the chip looks like an AT24C04, not an AT24C16A")},
        {"AT24C16A", random.left(2048), QString()},
        {"AT24C02", QByteArray(256, '\xFF'), QStringLiteral("every byte reads FF: the chip answers, and it is blank"), true},
        {"AT24C16A", random.left(512) + QByteArray(1536, '\xFF'), QString(), true},
        {"AT24C512", random.left(32768) + random.left(32768),
         QStringLiteral("the upper half repeats the lower: the chip looks like an AT24C256, not an AT24C512; a 24LC515 "
                        "chosen as an AT24C512 reads its lower half twice: choose 24LC515, 24FC515"), true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReadHint(Chip(k.chip), k.bytes, k.acknowledged), k.hint) << k.chip << (k.acknowledged ? ", acknowledged" : "");
}

// After a verify or a write's read-back: what the chip gave against what
// was wanted, with what it held before where that is known, and the shape
// of a write that read nothing first.
TEST(Diagnosis, WhatADifferenceShows)
{
    English english;
    const QByteArray random = Bytes(RandomBytes(512, 61));
    const chip& c = Chip("AT24C02");
    const QByteArray want = random.left(256);
    const QByteArray before = random.mid(256, 256);
    const QString notTaken = QStringLiteral("the chip did not take the write: it is write-protected (WP pin high) or not answering");
    const QString noneTaken =
        QStringLiteral("the chip answers but took none of the write: it is write-protected (WP pin high) or takes no writes");
    const QString allFF = QStringLiteral("every byte reads FF: no chip is answering, or the chip is blank");
    const QString bitsHint = QStringLiteral("single bits differ: a loose contact or a weak chip; read it twice");
    QByteArray bits = want;
    bits[10] = char(bits[10] ^ 0x04);
    bits[200] = char(bits[200] ^ 0x80);
    QByteArray byte = want;
    byte[10] = char(byte[10] ^ 0x0F);
    QByteArray blankTail = want; // a blank end of the image proves nothing
    blankTail.replace(192, 64, QByteArray(64, '\xFF'));
    QByteArray oldWithBlank = before;
    oldWithBlank.replace(192, 64, QByteArray(64, '\xFF'));
    QByteArray halfTaken = want; // the first half went in, then the chip stopped taking
    halfTaken.replace(128, 128, before.mid(128, 128));
    QByteArray oneByteOff = want; // what it held differs from the file at one place only
    oneByteOff[10] = char(oneByteOff[10] ^ 0x0F);
    const WriteShape pages{8, 0, 256}, single{1, 0, 256};
    struct Case {
        const char* what;
        QByteArray got, wanted;
        const QByteArray* before;
        const WriteShape* shape;
        QString hint;
        bool acknowledged = false;
    };
    const Case cases[] = {
        {"still what it held", before, want, &before, nullptr, notTaken},
        {"all FF", QByteArray(256, '\xFF'), want, nullptr, nullptr, allFF},
        {"single bits", bits, want, nullptr, nullptr, bitsHint},
        {"a whole byte", byte, want, nullptr, nullptr, QString()},
        {"the same", want, want, nullptr, nullptr, QString()},
        {"pages, none taken", before, want, nullptr, &pages, noneTaken},
        {"bytes, none taken", before, want, nullptr, &single, noneTaken},
        {"blank units aside", oldWithBlank, blankTail, nullptr, &pages, noneTaken},
        {"half taken", halfTaken, want, nullptr, &pages, QString()},
        {"no write", before, want, nullptr, nullptr, QString()},
        {"all FF still says no chip", QByteArray(256, '\xFF'), want, nullptr, &pages, allFF},
        {"single bits after a write", bits, want, nullptr, &pages, bitsHint},
        // Write protection shows at more than one place; one may be a contact that failed.
        {"still what it held at one place", oneByteOff, want, &oneByteOff, &pages, QString()},
        {"one page, none taken", oneByteOff, want, nullptr, &pages, QString()},
        {"all FF where the chip answered", QByteArray(256, '\xFF'), want, nullptr, nullptr,
         QStringLiteral("every byte reads FF: the chip answers, and it is blank"), true},
        {"still what it held, and it answered", before, want, &before, nullptr, noneTaken, true},
        {"all FF after a write the chip answered", QByteArray(256, '\xFF'), want, nullptr, &pages, noneTaken, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(DifferenceHint(c, k.got, k.wanted, k.before, k.shape, k.acknowledged), k.hint) << k.what;
}
