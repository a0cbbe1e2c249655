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
}
