// Fuzz target for the map reader: any text is read or refused without a
// fault, and a map that reads can always be put right on an image that
// meets its conditions: after its fix, every checksum and copy agrees and
// every condition still holds (a map that cannot must be refused). On an
// image that fails one, the fix refuses and changes nothing.
#include "maps/ImageMap.h"

#include <cstdlib>

bool g_fuzzFullCheck = false;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    MapChip(text);
    ImageMap map;
    QString why;
    if (!ParseImageMap(text, 256, map, why)) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    QByteArray image(256, '\0');
    for (int k = 0; k < image.size(); ++k)
        image[k] = char(size ? data[size_t(k) % size] ^ k : k);
    if (FailedCondition(map, image) >= 0) {
        const QByteArray before = image;
        const MapFix refused = FixImage(map, image);
        if (refused.Done || refused.Why.isEmpty() || image != before)
            std::abort();
        for (const MapCondition& c : map.Conditions)
            image[c.At] = char((uint8_t(image[c.At]) & ~c.Mask) | c.Equals);
    }
    const MapFix fix = FixImage(map, image);
    if (!fix.Done || CheckImage(map, image).Disagreeing() != 0)
        std::abort();
    for (int a = 0; a < image.size(); ++a)
        NameAt(map, a);
    return 0;
}
