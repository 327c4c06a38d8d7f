// A recording's index of any text and a raw file of any size: the whole-text parser, the
// reader that scans it into marks and windows, and the replay timeline over both. The
// reader must give what the parser gives; the entries must only go forward and name bytes
// inside the raw file; the bytes due must never shrink as time goes on, never pass the end,
// and be the whole file at the recording's duration.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "capture_index.h"
#include "capture_index_reader.h"
#include "fuzz_support.h"
#include "replay_timeline.h"

namespace {

struct Text {
    const uint8_t* data;
    size_t size;
    size_t cut;  // the file reader hands out at most this many bytes at once

    static size_t read(void* context, uint64_t offset, void* buffer, size_t length)
    {
        const Text* text = static_cast<const Text*>(context);
        if (offset >= text->size)
            return 0;
        size_t got = length < text->size - offset ? length : text->size - offset;
        if (got > text->cut)
            got = text->cut;
        std::memcpy(buffer, text->data + offset, got);
        return got;
    }
};

CaptureIndexReader reader;  // hundreds of kilobytes: made once

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // The first bytes choose the raw file's size and how the reads are cut; the rest is the
    // index text, with the header put in front when the first bit says so.
    uint64_t totalBytes = 0;
    std::memcpy(&totalBytes, data, 3);
    totalBytes &= 0xFFFFFF;
    const bool withHeader = (data[3] & 1) != 0;
    const size_t cut = 1 + data[3] / 2 % 64 * 97;
    std::vector<uint8_t> text;
    if (withHeader)
        text.insert(text.end(), kCaptureIndexHeader,
                    kCaptureIndexHeader + sizeof kCaptureIndexHeader - 1);
    text.insert(text.end(), data + 4, data + size);

    const size_t capacity = text.size() / 4 + 1;
    std::vector<CaptureIndexEntry> parsed(capacity);
    bool headerOk = false;
    size_t count = parseCaptureIndex(reinterpret_cast<const char*>(text.data()), text.size(),
                                     parsed.data(), capacity, &headerOk);
    for (size_t i = 1; i < count; ++i) {
        FUZZ_CHECK(parsed[i].offset >= parsed[i - 1].offset);
        FUZZ_CHECK(parsed[i].milliseconds >= parsed[i - 1].milliseconds);
    }
    ReplayTimeline dense;
    dense.useIndex(parsed.data(), count, totalBytes);
    // What the timeline keeps: entries inside the raw file.
    while (count > 0 && totalBytes > 0 && parsed[count - 1].offset >= totalBytes)
        --count;
    if (totalBytes == 0)
        count = 0;

    Text file{text.data(), text.size(), cut};
    FUZZ_CHECK(reader.scan(CaptureFileReader{&file, &Text::read}, totalBytes) == headerOk);
    if (!headerOk)
        return 0;
    FUZZ_CHECK(reader.entryCount() == count);
    ReplayTimeline sparse;
    sparse.useIndexReader(&reader, totalBytes);
    FUZZ_CHECK(sparse.durationMilliseconds() == dense.durationMilliseconds());
    const uint64_t duration = sparse.durationMilliseconds();
    FUZZ_CHECK(sparse.offsetDueAt(duration) == totalBytes || count == 0);

    // Times around every entry's and a few beyond: the same answers, due bytes that only grow.
    uint64_t lastDue = 0;
    for (size_t i = 0; i <= count; ++i) {
        const uint64_t base = i < count ? parsed[i].milliseconds : duration;
        const uint64_t before = sparse.offsetDueAt(base == 0 ? 0 : base - 1);
        const uint64_t at = sparse.offsetDueAt(base);
        const uint64_t next = base == UINT64_MAX ? base : base + 1;
        const uint64_t after = sparse.offsetDueAt(next);
        FUZZ_CHECK(before == dense.offsetDueAt(base == 0 ? 0 : base - 1));
        FUZZ_CHECK(at == dense.offsetDueAt(base));
        FUZZ_CHECK(after == dense.offsetDueAt(next));
        FUZZ_CHECK(before <= at && at <= after && after <= totalBytes);
        FUZZ_CHECK(at >= lastDue);  // the entries' times only go forward
        lastDue = at;
        const uint64_t offset = i < count ? parsed[i].offset : totalBytes;
        for (uint64_t at :
             {offset == 0 ? 0 : offset - 1, offset, offset + 1}) {  // no wrap: 24 bits
            FUZZ_CHECK(sparse.timeOfOffset(at) == dense.timeOfOffset(at));
            FUZZ_CHECK(sparse.timeOfOffset(at) <= duration);
        }
    }
    FUZZ_CHECK(sparse.offsetDueAt(UINT64_MAX) == totalBytes || count == 0);

    // A bare capture paced by a baud rate from the input: the same promises.
    ReplayTimeline bare;
    const uint32_t baud = static_cast<uint32_t>(totalBytes % 1000000);
    bare.useBaudRate(baud, totalBytes);
    uint64_t previous = 0;
    for (uint64_t ms : {uint64_t{0}, uint64_t{1}, uint64_t{999}, bare.durationMilliseconds() / 2,
                        bare.durationMilliseconds(), UINT64_MAX / 3, UINT64_MAX}) {
        const uint64_t due = bare.offsetDueAt(ms);
        FUZZ_CHECK(due <= totalBytes);
        if (ms >= bare.durationMilliseconds() / 2)
            FUZZ_CHECK(due >= previous);
        previous = due;
    }
    FUZZ_CHECK(bare.offsetDueAt(bare.durationMilliseconds()) == totalBytes);
    return 0;
}
