// Maps of an image: the checksum algorithms against their catalogue check
// values, the value codecs, maps refused with the entry named, and a map's
// check and fix of an image.
#include "base/Checksums.h"
#include "maps/ImageMap.h"

#include <gtest/gtest.h>

TEST(Maps, EveryAlgorithmGivesItsCheckValue)
{
    const QByteArray nine("123456789");
    for (const ChecksumAlgorithm& a : ChecksumAlgorithms())
        EXPECT_EQ(a.Compute(nine.constData(), nine.size()), a.Check) << a.Name;
    // The catalogue's values, written out: a wrong row would agree with itself.
    struct Known {
        const char* name;
        uint32_t check;
    };
    for (const Known& k : {Known{"sum8", 0xDD}, Known{"sum16", 0x1DD}, Known{"xor8", 0x31}, Known{"neg8", 0x23}, Known{"CRC-8/SMBUS", 0xF4},
                           Known{"CRC-16/XMODEM", 0x31C3}, Known{"CRC-16/IBM-3740", 0x29B1}, Known{"CRC-16/MODBUS", 0x4B37},
                           Known{"CRC-16/ARC", 0xBB3D}, Known{"CRC-32/ISO-HDLC", 0xCBF43926}})
        EXPECT_EQ(FindChecksumAlgorithm(QLatin1String(k.name))->Compute(nine.constData(), nine.size()), k.check) << k.name;
    // Over more than nine bytes, against the page's own CRC-32 (zlib's).
    QByteArray kilobyte(1024, 0);
    for (int n = 0; n < kilobyte.size(); ++n)
        kilobyte[n] = char(n * 7 + n / 256);
    EXPECT_EQ(FindChecksumAlgorithm(QStringLiteral("CRC-32/ISO-HDLC"))->Compute(kilobyte.constData(), kilobyte.size()),
              Crc32(kilobyte));
}

TEST(Maps, ValuesReadAndWritten)
{
    struct Case {
        const char* type;
        int length;
        QByteArray bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"u8", 0, QByteArray("\xFE", 1), "254"},
        {"i8", 0, QByteArray("\xFE", 1), "-2"},
        {"u16le", 0, QByteArray("\x34\x12", 2), "4660"},
        {"u16be", 0, QByteArray("\x12\x34", 2), "4660"},
        {"i16be", 0, QByteArray("\xFF\xFE", 2), "-2"},
        {"u32le", 0, QByteArray("\x78\x56\x34\x12", 4), "305419896"},
        {"i32be", 0, QByteArray("\x80\x00\x00\x00", 4), "-2147483648"},
        {"bcd", 2, QByteArray("\x12\x34", 2), "1234"},
        {"text", 3, QByteArray("\xC0\xC1z", 3), "АБz"},
        {"hex", 2, QByteArray("\xDE\xAD", 2), "DE AD"},
        {"bits", 0, QByteArray("\x05", 1), "00000101"},
        {"i8", 0, QByteArray("\xF0", 1), "-16"},
        {"pnpid", 0, QByteArray("\x10\xAC", 2), "DEL"}, // an EDID's maker: five bits a letter
        {"year1990", 0, QByteArray("\x19", 1), "2015"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        const auto t = ValueType::Named(QLatin1String(k.type), k.length);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Decode(k.bytes), QString::fromUtf8(k.shown));
        QByteArray back;
        ASSERT_TRUE(t->Encode(QString::fromUtf8(k.shown), back, nullptr));
        EXPECT_EQ(back, k.bytes);
    }
    // Values a type cannot hold are refused, and nothing is written.
    struct Refused {
        const char* type;
        int length;
        const char* input;
    };
    for (const Refused& k : {Refused{"u8", 0, "300"}, Refused{"u8", 0, "-1"}, Refused{"i8", 0, "128"}, Refused{"u16le", 0, "x"},
                             Refused{"bcd", 2, "12x"}, Refused{"bcd", 2, "12345"}, Refused{"text", 2, "日"}, Refused{"text", 2, "abc"},
                             Refused{"hex", 2, "DEA"}, Refused{"bits", 0, "0102"},
                             Refused{"i8", 0, "0x-10"}, Refused{"u8", 0, "+5"}, Refused{"u8", 0, "0x"},
                             Refused{"pnpid", 0, "D3L"}, Refused{"pnpid", 0, "DELL"}, Refused{"year1990", 0, "1989"}}) {
        QByteArray out("kept");
        QString why;
        EXPECT_FALSE(ValueType::Named(QLatin1String(k.type), k.length)->Encode(QString::fromUtf8(k.input), out, &why)) << k.type << " " << k.input;
        EXPECT_EQ(out, QByteArray("kept"));
        EXPECT_FALSE(why.isEmpty());
    }
    // A leading 0 is decimal, 0x is hex.
    QByteArray v;
    ASSERT_TRUE(ValueType::Named(QStringLiteral("u8"))->Encode(QStringLiteral("010"), v, nullptr));
    EXPECT_EQ(v, QByteArray(1, char(10)));
    ASSERT_TRUE(ValueType::Named(QStringLiteral("u16be"))->Encode(QStringLiteral("0x1234"), v, nullptr));
    EXPECT_EQ(v, QByteArray("\x12\x34", 2));
    EXPECT_FALSE(ValueType::Named(QStringLiteral("u24")));
    EXPECT_FALSE(ValueType::Named(QStringLiteral("text"))); // no length

    // A byte with no character shows as a mark, never as a NUL that would
    // cut the text or a control code; typed over, the marks left as shown
    // keep their bytes and a one-letter change changes one byte.
    const ValueType text = *ValueType::Named(QStringLiteral("text"), 6);
    const QByteArray held("AB\x00\x98" "CD", 6);
    const QString shown = text.Decode(held);
    EXPECT_EQ(shown, QStringLiteral("AB\u25AB\u25AB" "CD"));
    QString edited = shown;
    edited[0] = QLatin1Char('X');
    ASSERT_TRUE(text.EncodeOver(edited, shown, held, v, nullptr));
    EXPECT_EQ(v, QByteArray("XB\x00\x98" "CD", 6));
}

TEST(Maps, MapsThatAreRefused)
{
    struct Case {
        const char* what;
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {"not JSON", "{\n\"fields\": [\n{\"name\": }\n]}", "not JSON at line 3"},
        {"an unknown type", R"({"fields": [{"name": "A", "at": "0x10", "type": "u24"}]})", "entry 'A': unknown type 'u24'"},
        {"an unknown algorithm", R"({"checksums": [{"name": "S", "algorithm": "CRC-7", "range": "0:4", "at": "0x10"}]})",
         "entry 'S': unknown algorithm 'CRC-7'"},
        {"a field past the end", R"({"fields": [{"name": "A", "at": "0xFF", "type": "u16le"}]})", "entry 'A': runs past the end"},
        {"a range past the end", R"({"checksums": [{"name": "S", "algorithm": "sum8", "range": "0xF0:0x20", "at": "0x10"}]})",
         "entry 'S': \"range\" runs past the end"},
        {"stored inside its range", R"({"checksums": [{"name": "S", "algorithm": "sum8", "range": "0x00-0x0F", "at": "0x0F"}]})",
         "entry 'S': is stored inside its own range"},
        {"no order", R"({"checksums": [{"name": "S", "algorithm": "CRC-16/XMODEM", "range": "0:16", "at": "0x20"}]})",
         "entry 'S': a result of 2 bytes needs \"order\""},
        {"overlapping copy", R"({"copies": [{"name": "C", "from": "0x10:8", "to": "0x14"}]})", "entry 'C': its two sides overlap"},
        {"a name twice", R"({"fields": [{"name": "A", "at": "0", "type": "u8"}, {"name": "A", "at": "1", "type": "u8"}]})",
         "entry 'A': the name is given twice"},
        {"a length beyond any image", R"({"fields": [{"name": "A", "at": "0x10", "type": "bcd", "length": 2147483647}]})",
         "entry 'A': runs past the end"},
        {"a text past the end", R"({"fields": [{"name": "A", "at": "0x10", "type": "text", "length": "0x100"}]})",
         "entry 'A': runs past the end"},
        {"a length that is no count", R"({"fields": [{"name": "A", "at": "0x10", "type": "hex", "length": -2}]})",
         "entry 'A': \"length\" is not a count"},
        {"a misspelt list", R"({"checksum": [{"name": "S", "algorithm": "sum8", "range": "0:4", "at": "0x10"}]})",
         "unknown key \"checksum\""},
        {"a misspelt key", R"({"fields": [{"name": "A", "at": "0x10", "typ": "u8"}]})", "entry 'A': unknown key \"typ\""},
        {"a list that is not one", R"({"fields": {"name": "A", "at": "0x10", "type": "u8"}})", "\"fields\" is not a list"},
        {"an address past any image", R"({"fields": [{"name": "A", "at": "0xFFFFFFFF", "type": "u8"}]})",
         "entry 'A': \"at\" 0xFFFFFFFF lies past"},
        // A key given twice would otherwise let the last one win silently.
        {"a list given twice", "{\"checksums\": [{\"name\": \"S\", \"algorithm\": \"sum8\", \"range\": \"0:4\", \"at\": \"0x10\"}],\n\"checksums\": []}",
         "the key \"checksums\" is given twice, at lines 1 and 2"},
        {"a chip given twice", R"({"chip": "AT24C02", "chip": "AT24C16A"})", "the key \"chip\" is given twice"},
        {"an address given twice", "{\"fields\": [{\"name\": \"A\", \"at\": \"0\", \"type\": \"u8\"},\n{\"name\": \"B\", \"at\": \"1\",\n\"at\": \"2\", \"type\": \"u8\"}]}",
         "the key \"at\" is given twice in fields[1], at lines 2 and 3"},
        // Values of the wrong kind.
        {"a chip that is null", R"({"chip": null})", "\"chip\" must be text, not null"},
        {"a title that is a number", R"({"title": 5})", "\"title\" must be text, not a number"},
        {"a name that is a number", R"({"fields": [{"name": 7, "at": "0", "type": "u8"}]})", "entry fields[0]: \"name\" must be text"},
        {"an address that is a number", R"({"fields": [{"name": "A", "at": 16, "type": "u8"}]})", "entry 'A': \"at\" must be text"},
        {"a note that is a list", R"({"fields": [{"name": "A", "at": "0", "type": "u8", "note": []}]})", "entry 'A': \"note\" must be text"},
        {"no address", R"({"fields": [{"name": "A", "type": "u8"}]})", "entry 'A': \"at\" is missing"},
        // Lengths where they belong.
        {"bcd without a length", R"({"fields": [{"name": "A", "at": "0", "type": "bcd"}]})", "entry 'A': the length is missing"},
        {"u8 with a length", R"({"fields": [{"name": "A", "at": "0", "type": "u8", "length": 4}]})",
         "entry 'A': \"length\" does not apply to u8"},
        // Names that would hide what they say, refused by their place.
        {"a name with an escape", R"({"checksums": [{"name": "S", "algorithm": "sum8", "range": "0:4", "at": "0x10"},
                                     {"name": "a\u001b[2J\u001b[31mb", "algorithm": "sum8", "range": "0:4", "at": "0x11"}]})",
         "entry checksums[1]: the name \"a\\x1B[2J\\x1B[31mb\" holds a control character (U+001B)"},
        {"a name with a NUL", R"({"fields": [{"name": "a\u0000x", "at": "0", "type": "u8"}]})", "entry fields[0]: the name \"a\\x00x\""},
        {"a name turned round", R"({"copies": [{"name": "\u202Eabc", "from": "0:4", "to": "0x10"}]})",
         "entry copies[0]: the name \"\\u202Eabc\" holds a control character (U+202E)"},
        {"a carriage return", R"({"fields": [{"name": "ok\rA", "at": "0", "type": "u8"}]})", "entry fields[0]: the name \"ok\\x0DA\""},
        // Entries that can never all agree.
        {"two sums on one byte", R"({"checksums": [{"name": "S1", "algorithm": "sum8", "range": "0:4", "at": "0x10"},
                                                   {"name": "S2", "algorithm": "xor8", "range": "0x20:4", "at": "0x10"}]})",
         "entries 'S1' and 'S2' are stored on the same bytes (from 0x0010)"},
        {"a sum under a copy", R"({"checksums": [{"name": "S", "algorithm": "CRC-16/ARC", "range": "0:4", "at": "0x13", "order": "big"}],
                                   "copies": [{"name": "C", "from": "0x40:8", "to": "0x10"}]})",
         "entries 'C' and 'S' are stored on the same bytes (from 0x0013)"},
        {"two copies onto one place", R"({"copies": [{"name": "C1", "from": "0x40:8", "to": "0x10"}, {"name": "C2", "from": "0x60:8", "to": "0x17"}]})",
         "entries 'C1' and 'C2' are stored on the same bytes (from 0x0017)"},
        // A map for images of a size rather than a chip.
        {"a chip and a size", R"({"chip": "AT24C02", "size": 256})", "a map names a chip or a size, not both"},
        {"a size beyond the image", R"({"size": 512})", "the map is for images of 512 bytes or more; this one has 256"},
        {"a size that is text", R"({"size": "256"})", "\"size\" must be a number of bytes, not text"},
        {"a field past the map's size", R"({"size": 128, "fields": [{"name": "A", "at": "0x80", "type": "u8"}]})",
         "entry 'A': \"at\" 0x0080 lies past the end of the image (128 bytes)"},
        {"a live range past the end", R"({"live": [{"name": "L", "range": "0xF0:0x20"}]})", "entry 'L': \"range\" runs past"},
        // Conditions on the image: a byte under a mask.
        {"a condition without a value", R"({"conditions": [{"name": "K", "at": "0"}]})", "entry 'K': \"equals\" is missing"},
        {"a condition's value that is a number", R"({"conditions": [{"name": "K", "at": "0", "equals": 128}]})",
         "entry 'K': \"equals\" must be text (a hex byte such as \"0x80\"), not a number"},
        {"a condition's value past a byte", R"({"conditions": [{"name": "K", "at": "0", "equals": "0x100"}]})",
         "entry 'K': \"equals\" is not a hex byte (00 to FF)"},
        {"a mask of 00", R"({"conditions": [{"name": "K", "at": "0", "mask": "00", "equals": "00"}]})", "entry 'K': a mask of 00 tests nothing"},
        {"a value outside its mask", R"({"conditions": [{"name": "K", "at": "0", "mask": "0x80", "equals": "0x81"}]})",
         "entry 'K': can never hold"},
        {"a misspelt condition key", R"({"conditions": [{"name": "K", "at": "0", "equal": "0"}]})", "entry 'K': unknown key \"equal\""},
        {"a condition past the end", R"({"conditions": [{"name": "K", "at": "0x100", "equals": "0"}]})", "entry 'K': \"at\" 0x0100 lies past"},
        {"two conditions that contradict", R"({"conditions": [{"name": "K", "at": "0", "mask": "0x80", "equals": "0x80"},
                                                          {"name": "L", "at": "0", "mask": "0xC0", "equals": "0x40"}]})",
         "entry 'L': can never hold with 'K', on the same byte"},
        {"a condition on a checksum's result", R"({"checksums": [{"name": "S", "algorithm": "sum8", "range": "0:4", "at": "0x10"}],
                                                  "conditions": [{"name": "K", "at": "0x10", "equals": "0"}]})",
         "entry 'K': stands on the result of 'S', which a fix writes"},
        {"a condition on a copy", R"({"copies": [{"name": "C", "from": "0:4", "to": "0x10"}],
                                     "conditions": [{"name": "K", "at": "0x12", "equals": "0"}]})",
         "entry 'K': stands on the copy 'C', which a fix writes"},
        {"conditions that are not a list", R"({"conditions": {"name": "K", "at": "0", "equals": "0"}})", "\"conditions\" is not a list"},
        {"a ring", R"({"checksums": [{"name": "A", "algorithm": "sum8", "range": "0x10:4", "at": "0x00"},
                                     {"name": "B", "algorithm": "sum8", "range": "0x00:2", "at": "0x20"}],
                       "copies": [{"name": "C", "from": "0x20:1", "to": "0x12"}]})",
         "entries 'C', 'B' and 'A' feed each other in a ring (each covers where the next is stored, the last where the first is)"},
    };
    for (const Case& k : cases) {
        ImageMap map;
        QString why;
        EXPECT_FALSE(ParseImageMap(QByteArray(k.json), 256, map, why)) << k.what;
        EXPECT_TRUE(why.startsWith(QLatin1String(k.why))) << k.what << ": " << why.toStdString();
    }
    // A length may be written as a count, as on the command line.
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(R"({"fields": [{"name": "A", "at": "0x10", "type": "text", "length": "0x10"}]})", 256, map, why))
        << why.toStdString();
    EXPECT_EQ(map.Fields[0].Type.Size, 16);
}

// A map of `n` sums, each over the byte after it, listed from the one that
// must be fixed last: a fix in the order listed would need n passes.
QByteArray Chain(int n)
{
    QByteArray json = "{\"checksums\": [";
    for (int k = 0; k < n; ++k)
        json += QStringLiteral("%1{\"name\": \"S%2\", \"algorithm\": \"sum8\", \"range\": \"%3:1\", \"at\": \"%4\"}")
                    .arg(k ? QStringLiteral(",") : QString())
                    .arg(k)
                    .arg(QString::number(k + 1, 16), QString::number(k, 16))
                    .toLatin1();
    return json + "]}";
}

TEST(Maps, AChainIsFixedOnceInOrderAndAFixStops)
{
    const int n = 4000;
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(Chain(n), 8192, map, why)) << why.toStdString();
    QByteArray image(8192, '\0');
    image[n] = 7;
    QByteArray stopped = image;
    const MapFix fix = FixImage(map, image);
    ASSERT_TRUE(fix.Done);
    EXPECT_EQ(int(fix.Changed.size()), n);
    EXPECT_EQ(CheckImage(map, image).Disagreeing(), 0);
    EXPECT_EQ(image[0], char(7));

    // Asked to stop, it stops between entries and leaves the image as it was.
    int asked = 0;
    const QByteArray before = stopped;
    const MapFix half = FixImage(map, stopped, [&] { return ++asked > n / 2; });
    EXPECT_TRUE(half.Stopped);
    EXPECT_FALSE(half.Done);
    EXPECT_EQ(stopped, before);
    asked = 0;
    EXPECT_TRUE(CheckImage(map, before, [&] { return ++asked > 10; }).Stopped);
}

TEST(Maps, JsonIsReadStrictly)
{
    struct Case {
        const char* json;
        const char* why; // empty: read
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"title\": \"with a byte-order mark\"}", ""},
        {R"({"title": "\u00e9\ud83d\ude00 \" \\ \/"})", ""},
        {"{\"title\": \"t\"} x", "not JSON at line 1: text after the end"},
        {R"({"title": "\ud83d"})", "not JSON at line 1: a lone surrogate"},
        {"{\"title\": \"a\tb\"}", "not JSON at line 1: a control character inside a text"},
        {"{\"title\": \"\xC3\x28\"}", "not JSON at line 1: a text that is not UTF-8"},
        {"{\"fields\": [01]}", "not JSON at line 1"},
        {"{\"title\": 'x'}", "not JSON at line 1"},
        {"{\n\n\"title\": \"x\",}", "not JSON at line 3"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "not JSON at line 1: nested too deep"},
    };
    for (const Case& k : cases) {
        ImageMap map;
        QString why;
        const bool read = ParseImageMap(QByteArray(k.json), 256, map, why);
        if (!*k.why) {
            EXPECT_TRUE(read) << k.json << ": " << why.toStdString();
            continue;
        }
        EXPECT_FALSE(read) << k.json;
        EXPECT_TRUE(why.startsWith(QLatin1String(k.why))) << k.json << ": " << why.toStdString();
    }
}

TEST(Maps, CheckAndFix)
{
    const QByteArray json = R"({"title": "t", "chip": "AT24C02",
        "fields": [{"name": "Mileage", "at": "0x0010", "type": "u32le", "note": "km"}],
        "checksums": [{"name": "Sum", "algorithm": "sum8", "range": "0x0010-0x0017", "at": "0x0018"},
                      {"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x0000:0x20", "at": "0x0020", "order": "big"}],
        "copies": [{"name": "Backup", "from": "0x0010:8", "to": "0x0040"}]})";
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(json, 256, map, why)) << why.toStdString();
    EXPECT_EQ(map.Chip, QStringLiteral("AT24C02"));
    QByteArray image(256, '\xFF');
    image.replace(0x10, 4, QByteArray("\x40\xE2\x01\x00", 4)); // 123456 km
    MapCheck check = CheckImage(map, image);
    EXPECT_EQ(check.Fields[0].Value, QStringLiteral("123456"));
    EXPECT_EQ(check.Disagreeing(), 3);
    const MapFix fixed = FixImage(map, image);
    EXPECT_TRUE(fixed.Done);
    EXPECT_FALSE(fixed.Changed.empty());
    check = CheckImage(map, image);
    EXPECT_EQ(check.Disagreeing(), 0);
    EXPECT_EQ(image.mid(0x40, 8), image.mid(0x10, 8));
    // The CRC covers the sum the fix wrote before it: fixed in the order listed.
    EXPECT_EQ(check.Checksums[1].Computed, FindChecksumAlgorithm(QStringLiteral("CRC-16/XMODEM"))->Compute(image.constData(), 0x20));
    EXPECT_TRUE(FixImage(map, image).Changed.empty());

    // Entries that hold each other settle in one fix: a mirror of a block
    // with its own sum, and a CRC listed before a sum inside its range.
    {
        const QByteArray ring = R"({"checksums": [{"name": "CRC", "algorithm": "CRC-16/ARC", "range": "0x00-0x7D", "at": "0x7E", "order": "little"},
                                                  {"name": "Sum", "algorithm": "sum8", "range": "0x00-0x0E", "at": "0x0F"}],
                                   "copies": [{"name": "Mirror", "from": "0x00:16", "to": "0x80"}]})";
        ImageMap nested;
        ASSERT_TRUE(ParseImageMap(ring, 256, nested, why)) << why.toStdString();
        QByteArray raw(256, '\x5A');
        FixImage(nested, raw);
        EXPECT_EQ(CheckImage(nested, raw).Disagreeing(), 0);
    }
    // Of an image known in a range, the entries wholly inside it.
    int left = 0;
    const ImageMap inRange = MapWithin(map, 0x10, 0x20, left);
    EXPECT_EQ(inRange.Fields.size(), 1u);
    EXPECT_EQ(inRange.Checksums.size(), 1u); // Sum: 0x10-0x17, stored at 0x18
    EXPECT_TRUE(inRange.Copies.empty());
    EXPECT_EQ(left, 2);

    // What stands at an address, for the status line.
    EXPECT_EQ(NameAt(map, 0x13), QStringLiteral("Mileage"));
    EXPECT_EQ(NameAt(map, 0x21), QStringLiteral("CRC"));
    EXPECT_TRUE(NameAt(map, 0x14).isEmpty());

    // A donor's fields taken: those bytes and no others.
    QByteArray donor(256, '\x11');
    const QByteArray before = image;
    EXPECT_EQ(TakeFields(map, {}, donor, image), (std::vector<int>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(image.mid(0x10, 4), donor.mid(0x10, 4));
    EXPECT_EQ(image.left(0x10) + image.mid(0x14), before.left(0x10) + before.mid(0x14));
}

// A map that applies only where a byte of the image says so (an SPD's byte 0
// says which bytes its CRC covers): checked before anything else, and an
// image that fails it is never fixed.
TEST(Maps, ConditionsComeBeforeCheckAndFix)
{
    const QByteArray json = R"({"conditions": [{"name": "Long CRC", "at": "0", "mask": "0x80", "equals": "0x00", "note": "bit 7 clear"},
                                               {"name": "Type", "at": "2", "equals": "0B"}],
        "checksums": [{"name": "CRC", "algorithm": "CRC-16/XMODEM", "range": "0x00-0x7D", "at": "0x7E", "order": "little"}]})";
    ImageMap map;
    QString why;
    ASSERT_TRUE(ParseImageMap(json, 256, map, why)) << why.toStdString();
    ASSERT_EQ(map.Conditions.size(), 2u);
    QByteArray image(256, '\0');
    image[0] = char(0x12);
    image[2] = char(0x0B);
    EXPECT_EQ(FailedCondition(map, image), -1);
    EXPECT_EQ(CheckImage(map, image).ConditionsFailing(), 0);
    ASSERT_TRUE(FixImage(map, image).Done);
    EXPECT_EQ(CheckImage(map, image).Disagreeing(), 0);

    // Bit 7 set: the map does not apply, and says why; the fix changes nothing.
    image[0] = char(0x92);
    EXPECT_EQ(FailedCondition(map, image), 0);
    const MapCheck check = CheckImage(map, image);
    EXPECT_EQ(check.Conditions, (std::vector<bool>{false, true}));
    EXPECT_GT(check.Disagreeing(), 0);
    EXPECT_EQ(ConditionFailure(map, 0, image),
              QStringLiteral("byte 0x0000 holds 0x92, and the map's condition 'Long CRC' needs 0x00 under the mask 0x80 (bit 7 clear)"));
    const QByteArray before = image;
    const MapFix fix = FixImage(map, image);
    EXPECT_FALSE(fix.Done);
    EXPECT_TRUE(fix.Why.contains(QStringLiteral("'Long CRC'"))) << fix.Why.toStdString();
    EXPECT_EQ(image, before);
    image[0] = char(0x12);
    image[2] = char(0x0C);
    EXPECT_EQ(ConditionFailure(map, FailedCondition(map, image), image),
              QStringLiteral("byte 0x0002 holds 0x0C, and the map's condition 'Type' needs 0x0B"));

    // A range that holds the condition's byte keeps it; one that does not leaves it out.
    int left = 0;
    EXPECT_EQ(MapWithin(map, 0, 0x80, left).Conditions.size(), 2u);
    EXPECT_EQ(MapWithin(map, 0x10, 0x80, left).Conditions.size(), 0u);
    EXPECT_EQ(left, 3);
}

