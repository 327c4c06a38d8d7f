// The recorder's writing side with a fake disk that refuses, or stores part of a write and
// then refuses, at a place the fuzzer chooses; reads of any size and time (times that go
// back included). Whatever happens the files stay a valid recording: the raw file holds
// the reads' bytes in order, the index parses, its entries go forward, name only bytes the
// raw file holds, and are at least a span apart; every byte is due no later than it came
// and less than a span before (a time that went back joins the entry before it).
#include <cstdint>
#include <cstring>
#include <vector>

#include "capture_index.h"
#include "capture_recorder.h"
#include "fuzz_support.h"
#include "replay_timeline.h"

namespace {

struct FakeDisk {
    std::vector<uint8_t> stored;
    size_t room = 0;       // bytes it still takes
    bool partial = false;  // a write that does not fit stores what fits first

    static bool write(void* context, const void* data, size_t length)
    {
        FakeDisk* disk = static_cast<FakeDisk*>(context);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        if (length > disk->room) {
            if (disk->partial)
                disk->stored.insert(disk->stored.end(), bytes, bytes + disk->room);
            disk->room = 0;
            return false;
        }
        disk->stored.insert(disk->stored.end(), bytes, bytes + length);
        disk->room -= length;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    FakeDisk raw, index;
    raw.room = (size_t{data[0]} << 8 | data[1]) * 3;
    index.room = (size_t{data[2]} << 8 | data[3]) % 4096;
    raw.partial = (data[4] & 1) != 0;
    index.partial = (data[4] & 2) != 0;
    if (data[4] & 4)
        raw.room = SIZE_MAX;
    if (data[4] & 8)
        index.room = SIZE_MAX;
    ChunkCutter cut(data, size, 0x5eed);

    CaptureWriter writer;
    writer.raw = CaptureSink{&raw, &FakeDisk::write};
    writer.index = CaptureSink{&index, &FakeDisk::write};
    std::vector<uint8_t> sent;
    std::vector<uint64_t> arrived;  // per byte written
    bool ok = writer.begin();
    uint64_t ms = 0;
    size_t at = 5;
    while (ok && at < size) {
        const size_t length = cut.chunkSize(size - at);
        const uint64_t step = cut.next();
        // Mostly forward by a few milliseconds, now and then a pause or a step back.
        if ((step & 15) == 0)
            ms = ms > 40 ? ms - (step >> 4) % 40 : 0;
        else
            ms += (step & 7) == 1 ? (step >> 8) % 5000 : (step >> 8) % 30;
        const size_t split = static_cast<size_t>(step >> 32) % (length + 1);
        ok = writer.writeRead(data + at, split, data + at + split, length - split, ms);
        if (ok) {
            sent.insert(sent.end(), data + at, data + at + length);
            arrived.insert(arrived.end(), length, ms);
        }
        at += length;
    }

    // The raw file: the reads in order, then at most the start of the one that failed.
    FUZZ_CHECK(writer.written == sent.size());
    FUZZ_CHECK(raw.stored.size() >= sent.size());
    FUZZ_CHECK(sent.empty() || std::memcmp(raw.stored.data(), sent.data(), sent.size()) == 0);

    std::vector<CaptureIndexEntry> entries(index.stored.size() / 4 + 1);
    bool headerOk = false;
    entries.resize(parseCaptureIndex(reinterpret_cast<const char*>(index.stored.data()),
                                     index.stored.size(), entries.data(), entries.size(),
                                     &headerOk));
    if (!headerOk) {
        FUZZ_CHECK(sent.empty());
        return 0;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].offset < raw.stored.size());
        if (i > 0) {
            FUZZ_CHECK(entries[i].offset > entries[i - 1].offset);
            FUZZ_CHECK(entries[i].milliseconds - entries[i - 1].milliseconds >=
                       kCaptureIndexSpanMs);
        }
    }
    if (sent.empty())
        return 0;
    FUZZ_CHECK(!entries.empty() && entries[0].offset == 0);
    ReplayTimeline timeline;
    timeline.useIndex(entries.data(), entries.size(), sent.size());
    // A read's time that went back joins the entry before: such bytes may be due a little
    // later than they came, by no more than the step back.
    uint64_t latest = 0;
    for (size_t b = 0; b < sent.size(); ++b) {
        const uint64_t due = timeline.timeOfOffset(b);
        latest = arrived[b] > latest ? arrived[b] : latest;
        FUZZ_CHECK(due <= latest);
        FUZZ_CHECK(arrived[b] + kCaptureIndexSpanMs > due || arrived[b] < latest);
        FUZZ_CHECK(latest - due < kCaptureIndexSpanMs || arrived[b] < latest);
    }
    return 0;
}
