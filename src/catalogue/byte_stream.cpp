/*
 * Hands out a borrowed memory block in pieces, moving a cursor that setPointer rewinds.
 */
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace vereskon {

int32_t CustomMemoryStream::read(char* dst, int32_t count)
{
    // A negative count becomes 0; at position 8 of 10, asking for 5 gives 2.
    const int32_t n = std::clamp(size_ - position_, 0, std::max(count, 0));
    if (n > 0) {
        std::memcpy(dst, block_ + position_, static_cast<size_t>(n));
        position_ += n;
    }
    return n;
}

void CustomMemoryStream::setPointer(const char* block, int32_t size)
{
    block_ = block;
    size_ = std::max(size, 0);
    position_ = 0;
}

} // namespace vereskon
