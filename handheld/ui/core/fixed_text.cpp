#include "fixed_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Writes text (length bytes) as snprintf would: cut to room - 1, NUL-terminated.
int put(const char* text, int length, char* out, size_t room)
{
    if (room > 0) {
        const size_t copied =
            static_cast<size_t>(length) < room ? static_cast<size_t>(length) : room - 1;
        std::memcpy(out, text, copied);
        out[copied] = '\0';
    }
    return length;
}

// The digits of value, most significant first, at least `width` of them (zeros in front).
int digitsOf(uint64_t value, int width, char* text)
{
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width)
        reversed[n++] = '0';
    for (int i = 0; i < n; ++i)
        text[i] = reversed[n - 1 - i];
    return n;
}

// a * b as p + e exactly (Dekker's product; no fused multiply-add needed).
void exactProduct(double a, double b, double& p, double& e)
{
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    p = a * b;
    const double ca = kSplit * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = kSplit * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

}  // namespace

int formatFixed(double value, int decimals, char* out, size_t room)
{
    static const double kScale[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    static const uint64_t kWhole[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (decimals < 0 || decimals > 6)
        return std::snprintf(out, room, "%.*f", decimals < 0 ? 0 : decimals, value);
    const double magnitude = std::fabs(value);
    double p = 0.0, e = 0.0;
    exactProduct(magnitude, kScale[decimals], p, e);
    // Below 2^52 every integer and half-integer near p is a double.
    if (!(p < 4503599627370496.0))
        return std::snprintf(out, room, "%.*f", decimals, value);
    double rounded = std::floor(p + 0.5);
    const double below = p - rounded;  // exact: p and rounded are this close
    // The exact product is p + e: only at a distance of one half can e change the result.
    if (below == -0.5) {
        if (e == 0.0)
            return std::snprintf(out, room, "%.*f", decimals, value);  // exactly halfway
        if (e < 0.0)
            rounded -= 1.0;
    } else if (below == 0.5) {
        if (e == 0.0)
            return std::snprintf(out, room, "%.*f", decimals, value);
        if (e > 0.0)
            rounded += 1.0;
    }
    const auto scaled = static_cast<uint64_t>(rounded);
    const bool negative = std::signbit(value);
    if (negative && scaled == 0)
        return std::snprintf(out, room, "%.*f", decimals, value);
    char text[40];
    int length = 0;
    if (negative)
        text[length++] = '-';
    length += digitsOf(scaled / kWhole[decimals], 1, text + length);
    if (decimals > 0) {
        text[length++] = '.';
        length += digitsOf(scaled % kWhole[decimals], decimals, text + length);
    }
    return put(text, length, out, room);
}

int formatInteger(int value, int width, char* out, size_t room)
{
    char text[24];
    int length = 0;
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
        text[length++] = '-';
        magnitude = static_cast<uint64_t>(-static_cast<int64_t>(value));
        --width;  // the sign counts in the width
    }
    length += digitsOf(magnitude, width, text + length);
    return put(text, length, out, room);
}
