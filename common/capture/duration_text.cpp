#include "duration_text.h"

namespace {

constexpr uint64_t kLargestDays = 999;

size_t putNumber(uint64_t value, int minimumDigits, wchar_t* out)
{
    wchar_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 20);
    while (count < minimumDigits)
        digits[count++] = L'0';
    for (int i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return static_cast<size_t>(count);
}

}  // namespace

size_t formatDuration(uint64_t milliseconds, wchar_t* text)
{
    const uint64_t seconds = milliseconds / 1000;
    const uint64_t days = seconds / 86400;
    size_t length = 0;
    if (days > kLargestDays) {
        length = putNumber(kLargestDays, 1, text);
        text[length++] = L'd';
        text[length++] = L'+';
        text[length] = L'\0';
        return length;
    }
    const uint64_t hours = seconds / 3600 % 24;
    if (days > 0) {
        length = putNumber(days, 1, text);
        text[length++] = L'd';
        text[length++] = L' ';
        length += putNumber(hours, 2, text + length);
    } else {
        length = putNumber(hours, 1, text);
    }
    text[length++] = L':';
    length += putNumber(seconds / 60 % 60, 2, text + length);
    text[length++] = L':';
    length += putNumber(seconds % 60, 2, text + length);
    text[length] = L'\0';
    return length;
}
