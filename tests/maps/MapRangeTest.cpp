// A write of a range: which entries of a map it touches, and which bytes
// outside the range their check needs from the chip.
#include "maps/MapRange.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(Maps, WhatARangeTouchesAndNeedsAroundIt)
{
    const QByteArray json = R"({
        "fields": [{"name": "Odo", "at": "0x10", "type": "u32le"}],
        "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x00-0x07", "at": "0x08"},
                      {"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x20:16", "at": "0x30", "order": "big"}],
        "copies": [{"name": "Mirror", "from": "0x20:16", "to": "0x80"}]})";
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(json, 256, map, why)) << why.toStdString();
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        int start, end;
        QStringList touching;
        Runs outside;
    };
    const Case cases[] = {
        // A sum's range written: its stored result is needed, and the other way round.
        {0x00, 0x08, {"Sum"}, {{0x08, 0x09}}},
        {0x08, 0x09, {"Sum"}, {{0x00, 0x08}}},
        {0x00, 0x09, {"Sum"}, {}},
        // A field cut by the range's start.
        {0x12, 0x14, {"Odo"}, {{0x10, 0x12}}},
        // A CRC's range and a copy's from-side cut in the middle: the two
        // needs overlap and run on into the stored CRC, each byte named once.
        {0x28, 0x2C, {"CRC", "Mirror"}, {{0x20, 0x28}, {0x2C, 0x32}, {0x80, 0x90}}},
        // A copy's to-side: its from-side and the rest of the to-side.
        {0x84, 0x86, {"Mirror"}, {{0x20, 0x30}, {0x80, 0x84}, {0x86, 0x90}}},
        // Ending where the copy's to-side starts: nothing touched.
        {0x40, 0x80, {}, {}},
        {0x0F, 0x21, {"Odo", "CRC", "Mirror"}, {{0x21, 0x32}, {0x80, 0x90}}},
        {0x00, 0x100, {"Odo", "Sum", "CRC", "Mirror"}, {}},
    };
    for (const Case& c : cases) {
        const MapRangeNeeds needs = NeedsOfRange(map, c.start, c.end);
        QStringList touching;
        for (const MapField& f : needs.Touching.Fields)
            touching << f.Name;
        for (const MapChecksum& s : needs.Touching.Checksums)
            touching << s.Name;
        for (const MapCopy& k : needs.Touching.Copies)
            touching << k.Name;
        const std::string at = QStringLiteral("[%1, %2)").arg(c.start, 0, 16).arg(c.end, 0, 16).toStdString();
        EXPECT_EQ(touching, c.touching) << at;
        EXPECT_EQ(needs.Untouched, 4 - int(c.touching.size())) << at;
        EXPECT_EQ(needs.Outside, c.outside) << at;
    }

    // A condition goes with whatever of the map is touched, its byte read
    // from the chip where the range leaves it out; alone, it is untouched.
    const QByteArray conditioned = R"({"conditions": [{"name": "Kind", "at": "0x00", "mask": "0x80", "equals": "0x00"}],
        "checksums": [{"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x20:16", "at": "0x30", "order": "big"}]})";
    ASSERT_TRUE(ParseImageMap(conditioned, 256, map, why)) << why.toStdString();
    MapRangeNeeds needs = NeedsOfRange(map, 0x20, 0x32);
    EXPECT_EQ(needs.Touching.Conditions.size(), 1u);
    EXPECT_EQ(needs.Outside, (Runs{{0x00, 0x01}}));
    needs = NeedsOfRange(map, 0x40, 0x50);
    EXPECT_TRUE(needs.Touching.Conditions.empty());
    EXPECT_EQ(needs.Untouched, 2);
}
