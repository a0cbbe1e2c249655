// Fuzz target for the map reader: any text is read or refused without a
// fault, and a map that reads can always be put right: after its fix, every
// checksum and copy agrees (a map that cannot agree must be refused).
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
    const MapFix fix = FixImage(map, image);
    if (!fix.Done || CheckImage(map, image).Disagreeing() != 0)
        std::abort();
    for (int a = 0; a < image.size(); ++a)
        NameAt(map, a);
    return 0;
}
