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

TEST(Diagnosis, WhatTheBytesShow)
{
    English english;
    const QByteArray random = Bytes(RandomBytes(65536, 60));
    // A chip half the size: its upper half mirrors the lower.
    const QByteArray mirrored = random.left(32768) + random.left(32768);
    EXPECT_EQ(ReadHint(Chip("AT24C512"), mirrored),
              QStringLiteral("the upper half repeats the lower: the chip looks like an AT24C256, not an AT24C512"));
    // One value throughout mirrors too, but shows nothing.
    EXPECT_EQ(ReadHint(Chip("AT24C512"), QByteArray(65536, '\x00')), QString());
    // Blocks from block 2 on do not answer: a chip of two blocks.
    const QByteArray twoBlocks = random.left(512) + QByteArray(1536, '\xFF');
    EXPECT_EQ(ReadHint(Chip("AT24C16A"), twoBlocks),
              QStringLiteral("every block from block 2 on reads FF: the chip looks like an AT24C04, not an AT24C16A"));
    EXPECT_EQ(ReadHint(Chip("AT24C16A"), random.left(2048)), QString());

    const chip& c = Chip("AT24C02");
    const QByteArray want = random.left(256);
    const QByteArray before = random.mid(256, 256);
    EXPECT_EQ(DifferenceHint(c, before, want, &before),
              QStringLiteral("the chip did not take the write: it is write-protected (WP pin high) or not answering"));
    EXPECT_EQ(DifferenceHint(c, QByteArray(256, '\xFF'), want),
              QStringLiteral("every byte reads FF: no chip is answering, or the chip is blank"));
    QByteArray bits = want;
    bits[10] = char(bits[10] ^ 0x04);
    bits[200] = char(bits[200] ^ 0x80);
    EXPECT_EQ(DifferenceHint(c, bits, want), QStringLiteral("single bits differ: a loose contact or a weak chip; read it twice"));
    QByteArray bytes = want;
    bytes[10] = char(bytes[10] ^ 0x0F);
    EXPECT_EQ(DifferenceHint(c, bytes, want), QString());
    EXPECT_EQ(DifferenceHint(c, want, want), QString());

    // A write that nothing was read before: where next to none of its units
    // reads back as written, from a chip with bytes of its own, it was not taken.
    const QString noneTaken =
        QStringLiteral("the chip answers but took none of the write: it is write-protected (WP pin high) or takes no writes");
    const WriteShape pages{8, 0, 256}, single{1, 0, 256};
    QByteArray blankTail = want; // a blank end of the image proves nothing
    blankTail.replace(192, 64, QByteArray(64, '\xFF'));
    QByteArray oldWithBlank = before;
    oldWithBlank.replace(192, 64, QByteArray(64, '\xFF'));
    QByteArray halfTaken = want; // the first half went in, then the chip stopped taking
    halfTaken.replace(128, 128, before.mid(128, 128));
    struct Case {
        const char* what;
        QByteArray got, wanted;
        const WriteShape* shape;
        QString hint;
    };
    for (const Case& k : {Case{"pages, none taken", before, want, &pages, noneTaken},
                          Case{"bytes, none taken", before, want, &single, noneTaken},
                          Case{"blank units aside", oldWithBlank, blankTail, &pages, noneTaken},
                          Case{"half taken", halfTaken, want, &pages, QString()},
                          Case{"no write", before, want, nullptr, QString()},
                          Case{"all FF still says no chip", QByteArray(256, '\xFF'), want, &pages,
                               QStringLiteral("every byte reads FF: no chip is answering, or the chip is blank")}}) {
        EXPECT_EQ(DifferenceHint(c, k.got, k.wanted, nullptr, k.shape), k.hint) << k.what;
    }
}
