#include "capture_index_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture_index.h"
#include "replay_timeline.h"

namespace {

// A file in memory; counts the bytes asked for at once.
struct MemoryFile {
    std::string bytes;
    size_t largestRead = 0;

    static size_t read(void* context, uint64_t offset, void* buffer, size_t length)
    {
        auto* file = static_cast<MemoryFile*>(context);
        if (length > file->largestRead)
            file->largestRead = length;
        if (offset >= file->bytes.size())
            return 0;
        const size_t got = std::min<size_t>(length, file->bytes.size() - offset);
        std::memcpy(buffer, file->bytes.data() + offset, got);
        return got;
    }
    CaptureFileReader reader()
    {
        return CaptureFileReader{this, &MemoryFile::read};
    }
};

std::string indexText(const std::vector<CaptureIndexEntry>& entries, const char* newline = "\n")
{
    std::string text = kCaptureIndexHeader;
    for (const CaptureIndexEntry& e : entries)
        text += std::to_string(e.offset) + " " + std::to_string(e.milliseconds) + newline;
    return text;
}

// Entries of every shape: reads of varied sizes, runs of equal times, pauses, equal offsets.
std::vector<CaptureIndexEntry> makeEntries(size_t count, uint32_t seed)
{
    std::vector<CaptureIndexEntry> entries;
    uint64_t offset = 0, ms = 0, state = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        entries.push_back({offset, ms});
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        offset += (state >> 33) % 5 == 0 ? 0 : 1 + (state >> 40) % 3000;
        ms += (state >> 20) % 4 == 0 ? 0 : (state >> 45) % 1200;
    }
    return entries;
}

// The reader gives what the whole index in memory gives, for an index of any length (the
// table of marks thins out past kIndexMarks entries), at every time and offset asked.
TEST(CaptureIndexReader, AnswersAsTheWholeIndexWould)
{
    struct Case {
        const char* name;
        size_t entries;
        const char* newline;
        uint64_t cutRaw;  // raw bytes fewer than the index names (0: all of them)
    } const cases[] = {
        {"one entry", 1, "\n", 0},
        {"a few", 7, "\n", 0},
        {"copied in text mode", 300, "\r\n", 0},
        {"a window and more", kIndexWindowEntries * 3 + 5, "\n", 0},
        {"past the table of marks", kIndexMarks * 5 + 17, "\n", 0},
        {"raw file cut", 5000, "\n", 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CaptureIndexEntry> entries = makeEntries(c.entries, c.entries);
        const uint64_t total = c.cutRaw != 0 ? c.cutRaw : entries.back().offset + 100;
        MemoryFile file;
        file.bytes = indexText(entries, c.newline);
        auto reader = std::make_unique<CaptureIndexReader>();
        ASSERT_TRUE(reader->scan(file.reader(), total));

        ReplayTimeline dense, sparse;
        dense.useIndex(entries.data(), entries.size(), total);
        sparse.useIndexReader(reader.get(), total);
        EXPECT_EQ(sparse.durationMilliseconds(), dense.durationMilliseconds());
        const uint64_t lastMs = entries.back().milliseconds + 10;
        const uint64_t timeStep = lastMs / 3000 + 1;
        for (uint64_t ms = 0; ms <= lastMs; ms += timeStep)
            ASSERT_EQ(sparse.offsetDueAt(ms), dense.offsetDueAt(ms)) << "at " << ms << " ms";
        for (uint64_t ms = lastMs; ms > timeStep * 7; ms -= timeStep * 7)  // and going back
            ASSERT_EQ(sparse.offsetDueAt(ms), dense.offsetDueAt(ms)) << "at " << ms << " ms";
        const uint64_t offsetStep = total / 3000 + 1;
        for (uint64_t offset = 0; offset <= total; offset += offsetStep)
            ASSERT_EQ(sparse.timeOfOffset(offset), dense.timeOfOffset(offset)) << offset;
        for (size_t i = 0; i < entries.size(); i += entries.size() / 50 + 1) {
            ASSERT_EQ(sparse.timeOfOffset(entries[i].offset),
                      dense.timeOfOffset(entries[i].offset));
            ASSERT_EQ(sparse.offsetDueAt(entries[i].milliseconds),
                      dense.offsetDueAt(entries[i].milliseconds));
        }
        EXPECT_LE(file.largestRead, kIndexTextBlock) << "reads a block at a time";
    }
}

// A damaged tail ends the index where parseCaptureIndex ends it; no header, no index.
TEST(CaptureIndexReader, EndsWhereTheParserEnds)
{
    const std::string header = kCaptureIndexHeader;
    struct Case {
        const char* name;
        std::string text;
        bool headerOk;
    } const cases[] = {
        {"no header", "0 0\n5 10\n", false},
        {"header alone", header, true},
        {"last line without its newline", header + "0 0\n5 10\n9 20", true},
        {"time goes back", header + "0 0\n5 10\n9 5\n12 30\n", true},
        {"offset goes back", header + "0 0\n5 10\n3 20\n", true},
        {"junk", header + "0 0\n5 x\n", true},
        {"overflow", header + "0 0\n99999999999999999999 5\n", true},
        {"a CR at the very end", header + "0 0\n5 10\r", true},
        {"a line longer than any line", header + "0 0\n" + std::string(100, '1'), true},
        {"a huge time", header + "0 0\n10 18446744073709551615\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CaptureIndexEntry> parsed(64);
        bool headerOk = false;
        parsed.resize(
            parseCaptureIndex(c.text.data(), c.text.size(), parsed.data(), 64, &headerOk));
        MemoryFile file;
        file.bytes = c.text;
        auto reader = std::make_unique<CaptureIndexReader>();
        EXPECT_EQ(reader->scan(file.reader(), 1000), c.headerOk);
        EXPECT_EQ(reader->entryCount(), parsed.size());
        if (!parsed.empty()) {
            EXPECT_EQ(reader->lastMilliseconds(), parsed.back().milliseconds);
        }
    }
}

// The raw bytes come through a fixed window, whatever the file's size.
TEST(CaptureByteWindow, ReadsWhatIsAskedThroughItsBuffer)
{
    MemoryFile file;
    for (size_t i = 0; i < CaptureByteWindow::kBytes * 3 + 123; ++i)
        file.bytes += static_cast<char>(i * 7 + i / 251);
    auto window = std::make_unique<CaptureByteWindow>();
    window->use(file.reader(), file.bytes.size());
    std::string back;
    uint64_t at = 0;
    while (at < file.bytes.size()) {
        size_t got = 0;
        const uint8_t* bytes = window->bytesAt(at, 4096, &got);
        ASSERT_NE(bytes, nullptr);
        ASSERT_GT(got, 0u);
        ASSERT_LE(got, 4096u);
        back.append(reinterpret_cast<const char*>(bytes), got);
        at += got;
    }
    EXPECT_TRUE(back == file.bytes);
    EXPECT_LE(file.largestRead, CaptureByteWindow::kBytes);
    size_t got = 1;
    EXPECT_EQ(window->bytesAt(file.bytes.size(), 10, &got), nullptr);
    EXPECT_EQ(got, 0u);
    file.bytes.resize(10);  // the file went away under the replay
    EXPECT_EQ(window->bytesAt(CaptureByteWindow::kBytes * 2, 10, &got), nullptr);
}

}  // namespace
