#include "capture_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture_index.h"
#include "replay_timeline.h"

namespace {

// A file stand-in; `capacity` bytes fit before it refuses (a full disk), and each write can
// be made slow.
struct MemorySink {
    std::mutex lock;
    std::string data;
    size_t capacity = SIZE_MAX;
    std::chrono::milliseconds delay{0};
    int slowWrites = INT32_MAX;  // writes that take `delay`; the rest are quick

    static bool write(void* context, const void* bytes, size_t length)
    {
        auto* sink = static_cast<MemorySink*>(context);
        if (sink->delay.count() > 0 && sink->slowWrites > 0) {
            --sink->slowWrites;
            std::this_thread::sleep_for(sink->delay);
        }
        std::lock_guard<std::mutex> guard(sink->lock);
        if (sink->data.size() + length > sink->capacity)
            return false;
        sink->data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    CaptureSink sink()
    {
        return CaptureSink{this, &MemorySink::write};
    }
    std::string text()
    {
        std::lock_guard<std::mutex> guard(lock);
        return data;
    }
};

std::string pattern(size_t length, int seed)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((i * 31 + seed * 7) & 0xFF);
    return s;
}

// Bytes and read times come back exactly as they were recorded.
TEST(CaptureRecorder, RecordsBytesAndTimes)
{
    auto recorder = std::make_unique<CaptureRecorder>();
    MemorySink raw, index;
    ASSERT_TRUE(recorder->start(raw.sink(), index.sink(), 5000));
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string chunk = pattern(17 + i, i);
        recorder->record(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(),
                         5000 + 100 * i);
        expected += chunk;
    }
    recorder->record(nullptr, 0, 99999);  // an empty read is no entry
    recorder->stop();
    EXPECT_EQ(recorder->state(), CaptureState::Idle);
    EXPECT_EQ(raw.text(), expected);
    EXPECT_EQ(recorder->bytesWritten(), expected.size());

    CaptureIndexEntry entries[64];
    bool headerOk = false;
    const std::string text = index.text();
    ASSERT_EQ(parseCaptureIndex(text.data(), text.size(), entries, 64, &headerOk), 50u);
    uint64_t offset = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(entries[i].offset, offset);
        EXPECT_EQ(entries[i].milliseconds, uint64_t(100 * i));
        offset += 17 + i;
    }
    recorder->stop();  // twice is harmless
}

// Short reads close together share an index entry: the index stays small against the raw
// file, every byte is still there, and a replay of the index gives each byte at most one
// span early and never late.
TEST(CaptureRecorder, IndexHasAnEntryPerSpanNotPerRead)
{
    struct Case {
        const char* name;
        uint64_t gapMs;  // between reads
        size_t readBytes;
        int reads;
        size_t entriesAtMost;
    } const cases[] = {
        {"a byte every millisecond", 1, 1, 2000, 2000 / kCaptureIndexSpanMs + 1},
        {"sentences every 10 ms", 10, 70, 500, 5000 / kCaptureIndexSpanMs + 1},
        {"reads a span apart keep an entry each", kCaptureIndexSpanMs, 30, 40, 40},
        {"seconds apart", 1000, 500, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = std::make_unique<CaptureRecorder>();
        MemorySink raw, index;
        ASSERT_TRUE(recorder->start(raw.sink(), index.sink(), 1000));
        std::string expected;
        std::vector<uint64_t> arrived;  // per byte
        for (int i = 0; i < c.reads; ++i) {
            const std::string chunk = pattern(c.readBytes, i);
            const uint64_t at = 1000 + c.gapMs * i;
            recorder->record(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), at);
            expected += chunk;
            arrived.insert(arrived.end(), chunk.size(), at - 1000);
            if (i % 200 == 199)  // let the writer take them: the ring of reads is not endless
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        recorder->stop();
        ASSERT_EQ(recorder->failure(), CaptureFailure::None);
        EXPECT_TRUE(raw.text() == expected);
        const std::string text = index.text();
        std::vector<CaptureIndexEntry> entries(c.reads + 1);
        bool headerOk = false;
        entries.resize(
            parseCaptureIndex(text.data(), text.size(), entries.data(), entries.size(), &headerOk));
        ASSERT_TRUE(headerOk);
        EXPECT_LE(entries.size(), c.entriesAtMost);
        EXPECT_GE(entries.size(), c.entriesAtMost / 2);
        EXPECT_LT(text.size(), expected.size() / 2 + 200);
        ReplayTimeline timeline;
        timeline.useIndex(entries.data(), entries.size(), expected.size());
        for (size_t b = 0; b < expected.size(); b += 7) {
            const uint64_t due = timeline.timeOfOffset(b);
            EXPECT_LE(due, arrived[b]) << "byte " << b << " late";
            EXPECT_LT(arrived[b] - due, kCaptureIndexSpanMs) << "byte " << b << " early";
        }
    }
}

// A full 115200 line for two seconds, fed in reads of the size the port delivers: the
// writer keeps up and nothing is lost.
TEST(CaptureRecorder, KeepsUpWithAFullLine)
{
    auto recorder = std::make_unique<CaptureRecorder>();
    MemorySink raw, index;
    raw.delay = std::chrono::milliseconds(1);
    ASSERT_TRUE(recorder->start(raw.sink(), index.sink(), 0));
    std::string expected;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {  // 200 reads of 115 bytes every 10 ms = 11.5 kB/s
        const std::string chunk = pattern(115, i);
        const auto sent = std::chrono::steady_clock::now();
        recorder->record(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), 10 * i);
        // record() only copies: it must return at once even while the writer sleeps.
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(50));
        expected += chunk;
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(10 * (i + 1)));
    }
    recorder->stop();
    EXPECT_EQ(recorder->failure(), CaptureFailure::None);
    EXPECT_EQ(raw.text(), expected);
}

// A disk that fills up ends the recording; what was written is a valid recording whose
// index covers only bytes that are in the raw file.
TEST(CaptureRecorder, FullDiskStopsAndKeepsAValidRecording)
{
    auto recorder = std::make_unique<CaptureRecorder>();
    MemorySink raw, index;
    raw.capacity = 1000;
    ASSERT_TRUE(recorder->start(raw.sink(), index.sink(), 0));
    for (int i = 0; i < 30; ++i) {  // reads far enough apart for an entry each
        const std::string chunk = pattern(100, i);
        recorder->record(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(),
                         uint64_t(i) * kCaptureIndexSpanMs);
    }
    recorder->stop();
    EXPECT_EQ(recorder->state(), CaptureState::Failed);
    EXPECT_EQ(recorder->failure(), CaptureFailure::WriteFailed);
    EXPECT_EQ(raw.text().size(), 1000u);
    CaptureIndexEntry entries[64];
    bool headerOk = false;
    const std::string text = index.text();
    const size_t count = parseCaptureIndex(text.data(), text.size(), entries, 64, &headerOk);
    EXPECT_EQ(count, 10u);
    EXPECT_LE(entries[count - 1].offset + 100, raw.text().size());

    // A failed index header fails the start itself.
    auto second = std::make_unique<CaptureRecorder>();
    MemorySink raw2, fullIndex;
    fullIndex.capacity = 3;
    EXPECT_FALSE(second->start(raw2.sink(), fullIndex.sink(), 0));
    EXPECT_EQ(second->state(), CaptureState::Failed);
}

// A writer stuck longer than the ring can hold: the recording ends as an overrun instead
// of blocking the reader, and the bytes before the overrun are kept.
TEST(CaptureRecorder, StuckDiskIsAnOverrunNotAStall)
{
    auto recorder = std::make_unique<CaptureRecorder>();
    MemorySink raw, index;
    raw.delay = std::chrono::milliseconds(600);
    raw.slowWrites = 1;
    ASSERT_TRUE(recorder->start(raw.sink(), index.sink(), 0));
    const std::string chunk = pattern(4096, 1);
    const auto begin = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kCaptureRingBytes / 4096 + 10; ++i)
        recorder->record(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size(), i);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    recorder->stop();
    EXPECT_EQ(recorder->failure(), CaptureFailure::Overrun);
    EXPECT_EQ(raw.text().size() % 4096, 0u);
    EXPECT_GT(raw.text().size(), 0u);
}

}  // namespace
