#include "capture_recorder.h"

#include <chrono>
#include <cstring>

#include "capture_index.h"

namespace {

// How often the writer looks for new bytes: short enough that a stop is quick and the
// ring stays small against any serial line.
constexpr auto kWriterPeriod = std::chrono::milliseconds(20);

}  // namespace

bool CaptureWriter::begin()
{
    written = 0;
    entryWritten = false;
    entryMilliseconds = 0;
    return index.write(index.context, kCaptureIndexHeader, sizeof kCaptureIndexHeader - 1);
}

bool CaptureWriter::writeRead(const uint8_t* first, size_t firstLength, const uint8_t* second,
                              size_t secondLength, uint64_t milliseconds)
{
    if (firstLength + secondLength == 0)
        return true;  // an empty read is no entry
    if ((firstLength > 0 && !raw.write(raw.context, first, firstLength)) ||
        (secondLength > 0 && !raw.write(raw.context, second, secondLength)))
        return false;
    // A time before the entry's (a clock set back) joins the entry: an index whose times
    // went back would end there.
    if (!entryWritten || (milliseconds >= entryMilliseconds &&
                          milliseconds - entryMilliseconds >= kCaptureIndexSpanMs)) {
        char line[kCaptureIndexLineSize];
        const size_t lineLength = formatCaptureIndexLine(written, milliseconds, line);
        if (!index.write(index.context, line, lineLength))
            return false;
        entryWritten = true;
        entryMilliseconds = milliseconds;
    }
    written += firstLength + secondLength;
    return true;
}

CaptureRecorder::~CaptureRecorder()
{
    stop();
}

bool CaptureRecorder::start(const CaptureSink& raw, const CaptureSink& index,
                            uint64_t startMilliseconds)
{
    if (state_.load() == CaptureState::Recording || raw.write == nullptr || index.write == nullptr)
        return false;
    files_.raw = raw;
    files_.index = index;
    startMilliseconds_ = startMilliseconds;
    byteHead_ = byteTail_ = 0;
    readHead_ = readTail_ = 0;
    overrun_ = false;
    bytesWritten_ = 0;
    stopRequested_ = false;
    failure_ = CaptureFailure::None;
    if (!files_.begin()) {
        fail(CaptureFailure::WriteFailed);
        return false;
    }
    state_.store(CaptureState::Recording, std::memory_order_release);
    writer_ = std::thread(&CaptureRecorder::writerLoop, this);
    return true;
}

void CaptureRecorder::record(const uint8_t* data, size_t length, uint64_t milliseconds)
{
    if (length == 0 || state_.load(std::memory_order_acquire) != CaptureState::Recording ||
        overrun_.load(std::memory_order_relaxed))
        return;
    const uint64_t byteHead = byteHead_.load(std::memory_order_relaxed);
    const uint64_t readHead = readHead_.load(std::memory_order_relaxed);
    if (byteHead + length - byteTail_.load(std::memory_order_acquire) > kCaptureRingBytes ||
        readHead + 1 - readTail_.load(std::memory_order_acquire) > kCaptureRingReads) {
        overrun_.store(true, std::memory_order_release);
        return;
    }
    const size_t at = static_cast<size_t>(byteHead % kCaptureRingBytes);
    const size_t first = length < kCaptureRingBytes - at ? length : kCaptureRingBytes - at;
    std::memcpy(bytes_ + at, data, first);
    std::memcpy(bytes_, data + first, length - first);
    const uint64_t elapsed =
        milliseconds > startMilliseconds_ ? milliseconds - startMilliseconds_ : 0;
    reads_[readHead % kCaptureRingReads] = ReadRecord{length, elapsed};
    byteHead_.store(byteHead + length, std::memory_order_release);
    readHead_.store(readHead + 1, std::memory_order_release);
}

void CaptureRecorder::stop()
{
    if (!writer_.joinable())
        return;
    stopRequested_.store(true, std::memory_order_release);
    writer_.join();
    if (state_.load() == CaptureState::Recording)
        state_.store(CaptureState::Idle, std::memory_order_release);
}

void CaptureRecorder::fail(CaptureFailure failure)
{
    failure_.store(failure, std::memory_order_release);
    state_.store(CaptureState::Failed, std::memory_order_release);
}

void CaptureRecorder::writerLoop()
{
    for (;;) {
        // Read the stop request before draining, so the last drain sees every read the
        // producer finished before stop() was called.
        const bool stopping = stopRequested_.load(std::memory_order_acquire);
        if (!drain())
            return;
        if (stopping)
            return;
        std::this_thread::sleep_for(kWriterPeriod);
    }
}

// Writes every queued read; false once the recording has failed.
bool CaptureRecorder::drain()
{
    uint64_t readTail = readTail_.load(std::memory_order_relaxed);
    const uint64_t readHead = readHead_.load(std::memory_order_acquire);
    uint64_t byteTail = byteTail_.load(std::memory_order_relaxed);
    for (; readTail != readHead; ++readTail) {
        const ReadRecord read = reads_[readTail % kCaptureRingReads];
        // A read lies in the ring in one piece, or two where it wraps.
        const size_t at = static_cast<size_t>(byteTail % kCaptureRingBytes);
        const size_t length = static_cast<size_t>(read.length);
        const size_t first = length < kCaptureRingBytes - at ? length : kCaptureRingBytes - at;
        if (!files_.writeRead(bytes_ + at, first, bytes_, length - first, read.milliseconds)) {
            fail(CaptureFailure::WriteFailed);
            return false;
        }
        byteTail += length;
        bytesWritten_.store(files_.written, std::memory_order_release);
        byteTail_.store(byteTail, std::memory_order_release);
        readTail_.store(readTail + 1, std::memory_order_release);
    }
    if (overrun_.load(std::memory_order_acquire)) {
        fail(CaptureFailure::Overrun);
        return false;
    }
    return true;
}
