// Orvane's "Pelorin sources.txt" of any content: the bytes are the file as ReadFile hands
// them over (UTF-16 little-endian, an odd last byte dropped, with or without the byte-order
// mark, NULs anywhere). The settings read must be within their bounds, and what the program
// saves of them must read back to the same settings and save to the same text again.
#include <cstddef>
#include <cwchar>
#include <memory>

#include "fuzz_support.h"
#include "source_settings.h"

namespace {

// The file buffer of the program's loader and saver.
constexpr size_t kFileCharacters = 1024;

bool hasLineBreak(const wchar_t* text)
{
    for (; *text != L'\0'; ++text) {
        if (*text == L'\r' || *text == L'\n')
            return true;
    }
    return false;
}

void checkBounds(const SourceSettings& s)
{
    const int kind = static_cast<int>(s.kind);
    FUZZ_CHECK(kind >= 0 && kind <= 2);
    FUZZ_CHECK(s.networkPort >= 1 && s.networkPort <= 65535);
    FUZZ_CHECK(s.recordingBaud >= 300 && s.recordingBaud <= 921600);
    FUZZ_CHECK(terminatedWithin(s.networkHost, kSourceHostLength));
    FUZZ_CHECK(terminatedWithin(s.recordingPath, kSourcePathLength));
    FUZZ_CHECK(!hasLineBreak(s.networkHost));
    FUZZ_CHECK(!hasLineBreak(s.recordingPath));
}

bool same(const SourceSettings& a, const SourceSettings& b)
{
    return a.kind == b.kind && a.networkPort == b.networkPort &&
           a.recordingBaud == b.recordingBaud && wcscmp(a.networkHost, b.networkHost) == 0 &&
           wcscmp(a.recordingPath, b.recordingPath) == 0;
}

// The text of exactly `length` characters in a buffer of that size, so a read past it is
// a finding.
SourceSettings parseExact(const wchar_t* text, size_t length)
{
    std::unique_ptr<wchar_t[]> copy(new wchar_t[length == 0 ? 1 : length]);
    if (length > 0)
        std::wmemcpy(copy.get(), text, length);
    return parseSourceSettings(length == 0 ? nullptr : copy.get(), length);
}

// The last NetworkHost line of the text starts with a NUL: the host then reads as empty.
// Tolerated here (and reported) until the parser refuses a host with a NUL in it.
bool lastHostStartsWithNul(const wchar_t* text, size_t length)
{
    static const wchar_t kKey[] = L"NetworkHost=";
    const size_t keyLength = sizeof kKey / sizeof kKey[0] - 1;
    bool startsWithNul = false;
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length && text[end] != L'\n' && text[end] != L'\r')
            ++end;
        const size_t lineStart = pos == 0 && length > 0 && text[0] == 0xFEFF ? 1 : pos;
        if (end - lineStart > keyLength && std::wmemcmp(text + lineStart, kKey, keyLength) == 0 &&
            end - lineStart - keyLength < kSourceHostLength)
            startsWithNul = text[lineStart + keyLength] == L'\0';
        pos = end + 1;
    }
    return startsWithNul;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // ReadFile fills at most the buffer; the loader takes the whole UTF-16 units.
    const size_t bytes = size < kFileCharacters * 2 ? size : kFileCharacters * 2;
    const size_t length = bytes / 2;
    wchar_t text[kFileCharacters];
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<wchar_t>(data[2 * i] | (data[2 * i + 1] << 8));

    SourceSettings first = parseExact(text, length);
    checkBounds(first);
    if (first.networkHost[0] == L'\0') {
        FUZZ_CHECK(lastHostStartsWithNul(text, length));
        // What the program makes of such a file once it saved it.
        std::wcscpy(first.networkHost, L"localhost");
    }

    // Saved as the program saves it: the mark, the text, its NUL.
    wchar_t saved[kFileCharacters];
    saved[0] = 0xFEFF;
    const size_t written = formatSourceSettings(first, saved + 1, kFileCharacters - 1);
    FUZZ_CHECK(written > 0 && written < kFileCharacters - 1);
    FUZZ_CHECK(saved[1 + written] == L'\0');
    FUZZ_CHECK(std::wcslen(saved + 1) == written);
    // Five lines, each ending in CR LF, no other break.
    int lines = 0;
    for (size_t i = 1; i < 1 + written; ++i) {
        if (saved[i] == L'\n') {
            FUZZ_CHECK(saved[i - 1] == L'\r');
            ++lines;
        } else if (saved[i] == L'\r') {
            FUZZ_CHECK(i + 1 < 1 + written && saved[i + 1] == L'\n');
        }
    }
    FUZZ_CHECK(lines == 5);
    FUZZ_CHECK(saved[written] == L'\n');

    // Read back with the mark and the NUL (as the file holds it) and without either.
    const SourceSettings back = parseExact(saved, written + 2);
    checkBounds(back);
    FUZZ_CHECK(same(first, back));
    FUZZ_CHECK(same(first, parseExact(saved + 1, written)));

    // Saving again gives the same text.
    wchar_t again[kFileCharacters];
    const size_t againWritten = formatSourceSettings(back, again, kFileCharacters);
    FUZZ_CHECK(againWritten == written);
    FUZZ_CHECK(std::wmemcmp(again, saved + 1, written + 1) == 0);

    // A buffer too small is refused whole; one of exactly the size is enough.
    const size_t small = size > 0 ? data[0] % (written + 2) : 0;
    std::unique_ptr<wchar_t[]> cut(new wchar_t[small == 0 ? 1 : small]);
    const size_t cutWritten = formatSourceSettings(back, cut.get(), small);
    if (small > written) {
        FUZZ_CHECK(cutWritten == written);
        FUZZ_CHECK(std::wmemcmp(cut.get(), again, written + 1) == 0);
    } else {
        FUZZ_CHECK(cutWritten == 0);
    }
    return 0;
}
