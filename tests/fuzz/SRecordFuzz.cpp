// Fuzz target for the S-record reader (see PageFuzz.h).
#include "files/SRecord.h"
#include "tests/fuzz/PageFuzz.h"

// Each input goes to the shared page check with two callbacks: one loads the text, the other looks
// for a corrupt line and drops the answer.
bool g_fuzzFullCheck = false;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return pagefuzz::FuzzOne(
        data, size, [](const QByteArray& text, ByteImage& image, LoadStats& stats) { LoadSRecordText(text, image, nullptr, &stats); },
        [](const QByteArray& text, int chipSize) { FirstCorruptSRecordLine(text, chipSize); });
}
