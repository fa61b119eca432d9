// The slide's header check on any bytes: it reads nothing outside them (they lie in a buffer
// of exactly their size), and its answer follows the file's length as a cut file's must:
// bytes added at the end never make a whole file cut, and a file that is cut stays cut when
// more of its end is lost, as long as the size of its header is still there.

#include "bitmap_check.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <algorithm>

using namespace vereskon;
using fuzzing::require;

namespace {

// The first bytes a cut file must keep for the check to read its header's size.
constexpr qsizetype kHeaderSizeEnds = 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
        static_cast<qsizetype>(std::min<size_t>(size, 1 << 20)));
    const bool whole = bitmapIsWhole(bytes);
    if (whole) {
        if (bytes.size() >= kHeaderSizeEnds)
            require(bitmapIsWhole(bytes + QByteArray(64, '\0')), "more bytes keep a file whole");
        return 0;
    }
    for (const qsizetype length :
        { bytes.size() - 1, (bytes.size() + kHeaderSizeEnds) / 2, kHeaderSizeEnds }) {
        if (length >= kHeaderSizeEnds && length < bytes.size()) {
            const auto cut = QByteArray::fromRawData(bytes.constData(), length);
            require(!bitmapIsWhole(cut), "a cut file stays cut when more of it is lost");
        }
    }
    return 0;
}
