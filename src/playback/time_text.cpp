#include "time_text.h"

#include <bit>

namespace vereskon {

std::optional<std::string> timeText(uint16_t minutes, uint16_t seconds)
{
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    std::string text = std::to_string(minutes);
    text += ':';
    text += static_cast<char>('0' + seconds / 10);
    text += static_cast<char>('0' + seconds % 10);
    return text;
}

namespace {

    // The extended-precision value nearest to 0.001 is kThousandthSignificand * 2^-73: 2^73 / 1000
    // is 9444732965739290427.392, so the significand is rounded down and the constant lies below
    // 0.001 by about 4e-23.
    constexpr uint64_t kThousandthSignificand = 9444732965739290427ull;
    constexpr int kThousandthShift = 73;

    // Rounds value / 2^shift to the nearest integer, exact halves to the even one. shift >= 1.
    uint64_t shiftRoundHalfEven(uint64_t value, int shift)
    {
        if (shift >= 64) {
            // value / 2^shift < 1; it is above one half only when shift is 64 and value > 2^63.
            return shift == 64 && value > (uint64_t { 1 } << 63) ? 1 : 0;
        }
        const uint64_t quotient = value >> shift;
        const uint64_t remainder = value & ((uint64_t { 1 } << shift) - 1);
        const uint64_t half = uint64_t { 1 } << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0))
            return quotient + 1;
        return quotient;
    }

    // The product magnitude * kThousandthSignificand rounded to 64 significant bits, as
    // significand * 2^exponent. magnitude is at most 2^31, so the exact product has at most 95
    // bits.
    struct Rounded {
        uint64_t significand;
        int exponent;
    };

    Rounded multiplyByThousandth(uint64_t magnitude)
    {
        const uint64_t high = magnitude * (kThousandthSignificand >> 32);
        const uint64_t low = magnitude * (kThousandthSignificand & 0xFFFFFFFFu);
        // The exact product as productHigh * 2^64 + productLow.
        const uint64_t productLow = (high << 32) + low;
        const uint64_t productHigh = (high >> 32) + (productLow < low ? 1 : 0);
        if (productHigh == 0)
            return { productLow, 0 };

        const int shift = std::bit_width(productHigh);
        const uint64_t kept = (productHigh << (64 - shift)) | (productLow >> shift);
        const uint64_t dropped = productLow & ((uint64_t { 1 } << shift) - 1);
        const uint64_t half = uint64_t { 1 } << (shift - 1);
        if (dropped > half || (dropped == half && (kept & 1) != 0)) {
            if (kept == UINT64_MAX)
                return { uint64_t { 1 } << 63, shift + 1 };
            return { kept + 1, shift };
        }
        return { kept, shift };
    }

} // namespace

int32_t roundMillisToSeconds(int32_t ms)
{
    const uint64_t magnitude
        = ms < 0 ? uint64_t { 0 } - static_cast<uint64_t>(ms) : static_cast<uint64_t>(ms);
    const Rounded product = multiplyByThousandth(magnitude);
    const uint64_t seconds
        = shiftRoundHalfEven(product.significand, kThousandthShift - product.exponent);
    // Rounding is symmetric about zero, so the sign is put back afterwards. |result| <= 2147484.
    return ms < 0 ? -static_cast<int32_t>(seconds) : static_cast<int32_t>(seconds);
}

} // namespace vereskon
