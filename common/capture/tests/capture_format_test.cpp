#include "capture_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string indexText(std::initializer_list<CaptureIndexEntry> entries)
{
    std::string text = kCaptureIndexHeader;
    for (const CaptureIndexEntry& e : entries) {
        char line[kCaptureIndexLineSize];
        text.append(line, formatCaptureIndexLine(e.offset, e.milliseconds, line));
    }
    return text;
}

size_t parse(const std::string& text, CaptureIndexEntry* entries, size_t capacity, bool* headerOk)
{
    return parseCaptureIndex(text.data(), text.size(), entries, capacity, headerOk);
}

// What the recorder writes reads back the same, including the largest values.
TEST(CaptureIndex, RoundTrip)
{
    const std::string text =
        indexText({{0, 0}, {512, 1000}, {1024, 1000}, {UINT64_MAX - 1, UINT64_MAX}});
    EXPECT_NE(text.find("\n512 1000\n"), std::string::npos);
    CaptureIndexEntry entries[8];
    bool headerOk = false;
    ASSERT_EQ(parse(text, entries, 8, &headerOk), 4u);
    EXPECT_TRUE(headerOk);
    EXPECT_EQ(entries[1].offset, 512u);
    EXPECT_EQ(entries[2].milliseconds, 1000u);
    EXPECT_EQ(entries[3].offset, UINT64_MAX - 1);
    EXPECT_EQ(entries[3].milliseconds, UINT64_MAX);
    EXPECT_EQ(parse(text, entries, 2, &headerOk), 2u);  // capacity bounds the entries
}

// A damaged or cut index keeps the good entries before the damage.
TEST(CaptureIndex, DamagedTailsEndTheIndex)
{
    const std::string good = indexText({{0, 0}, {100, 50}});
    struct Case {
        const char* name;
        std::string text;
        size_t expected;
        bool headerOk;
    } const cases[] = {
        {"no header", "0 0\n100 50\n", 0, false},
        {"empty", "", 0, false},
        {"header only", kCaptureIndexHeader, 0, true},
        {"last line without newline", good + "200 90", 2, true},
        {"offset goes back", good + "99 60\n300 70\n", 2, true},
        {"time goes back", good + "200 49\n", 2, true},
        {"letters", good + "2x0 90\n", 2, true},
        {"missing time", good + "200\n", 2, true},
        {"overflowing number", good + "99999999999999999999999 1\n", 2, true},
        {"crlf lines", std::string(kCaptureIndexHeader) + "0 0\r\n100 50\r\n", 2, true},
    };
    for (const Case& c : cases) {
        CaptureIndexEntry entries[8];
        bool headerOk = !c.headerOk;
        EXPECT_EQ(parse(c.text, entries, 8, &headerOk), c.expected) << c.name;
        EXPECT_EQ(headerOk, c.headerOk) << c.name;
    }
}

}  // namespace
