#include "replay_source.h"

#include <cwchar>

#include "file_path.h"

#include "source_windows.h"
#include "thread_join.h"

namespace {

constexpr DWORD kStepMs = 10;

HANDLE openForReading(const wchar_t* path, DWORD* error)
{
    std::unique_ptr<wchar_t[]> full(new wchar_t[kLongPathCapacity + 1]);
    if (!longPathForm(path, full.get(), kLongPathCapacity + 1)) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileW(full.get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        *error = GetLastError();
    return file;
}

}  // namespace

void captureIndexPathFor(const wchar_t* rawPath, wchar_t* indexPath, int capacity)
{
    indexPath[0] = L'\0';
    const size_t length = wcslen(rawPath);
    if (length < 4 || length >= static_cast<size_t>(capacity) ||
        _wcsicmp(rawPath + length - 4, L".raw") != 0)
        return;
    wcscpy(indexPath, rawPath);
    wcscpy(indexPath + length - 4, L".idx");
}

ReplaySource::~ReplaySource()
{
    close();
}

size_t ReplaySource::readFileAt(void* file, uint64_t offset, void* buffer, size_t length)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(static_cast<HANDLE>(file), at, nullptr, FILE_BEGIN))
        return 0;
    const DWORD want = length < (1u << 20) ? static_cast<DWORD>(length) : (1u << 20);
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(file), buffer, want, &got, nullptr))
        return 0;
    return got;
}

void ReplaySource::releaseFiles()
{
    if (rawFile_ != INVALID_HANDLE_VALUE)
        CloseHandle(rawFile_);
    if (indexFile_ != INVALID_HANDLE_VALUE)
        CloseHandle(indexFile_);
    rawFile_ = indexFile_ = INVALID_HANDLE_VALUE;
    totalBytes_ = 0;
    hasIndex_ = false;
}

bool ReplaySource::open(const wchar_t* path, uint32_t bareBaud,
                        const ReceiverSourceCallbacks& callbacks, wchar_t* error, int errorCapacity)
{
    close();
    if (thread_ != nullptr) {
        swprintf(error, errorCapacity, L"The last replay has not ended yet.");
        return false;
    }
    DWORD failure = 0;
    rawFile_ = openForReading(path, &failure);
    LARGE_INTEGER size{};
    if (rawFile_ != INVALID_HANDLE_VALUE && !GetFileSizeEx(rawFile_, &size))
        failure = GetLastError();
    if (rawFile_ == INVALID_HANDLE_VALUE || failure != 0) {
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND)
            swprintf(error, errorCapacity, L"The file %ls does not exist.", path);
        else if (failure == ERROR_FILENAME_EXCED_RANGE)
            swprintf(error, errorCapacity, L"The file name %ls is too long to open.", path);
        else
            swprintf(error, errorCapacity, L"The file %ls cannot be read (error %lu).", path,
                     static_cast<unsigned long>(failure));
        releaseFiles();
        return false;
    }
    totalBytes_ = static_cast<uint64_t>(size.QuadPart);
    if (totalBytes_ == 0) {
        swprintf(error, errorCapacity, L"The file %ls is empty.", path);
        releaseFiles();
        return false;
    }
    if (!bytes_)
        bytes_.reset(new CaptureByteWindow);
    if (!index_)
        index_.reset(new CaptureIndexReader);
    bytes_->use(CaptureFileReader{rawFile_, &ReplaySource::readFileAt}, totalBytes_);
    std::unique_ptr<wchar_t[]> indexPath(new wchar_t[kLongPathCapacity + 1]);
    captureIndexPathFor(path, indexPath.get(), static_cast<int>(kLongPathCapacity + 1));
    if (indexPath[0] != L'\0')
        indexFile_ = openForReading(indexPath.get(), &failure);
    hasIndex_ =
        indexFile_ != INVALID_HANDLE_VALUE &&
        index_->scan(CaptureFileReader{indexFile_, &ReplaySource::readFileAt}, totalBytes_) &&
        index_->entryCount() > 0;
    if (hasIndex_)
        timeline_.useIndexReader(index_.get(), totalBytes_);
    else
        timeline_.useBaudRate(bareBaud, totalBytes_);
    callbacks_ = callbacks;
    pacer_ = ReplayPacer{};
    pacer_.total = totalBytes_;
    position_ = 0;
    mediaMilliseconds_ = 0.0;
    seekRequest_ = -1;
    state_ = ReplayState::Paused;
    return true;
}

void ReplaySource::close()
{
    stopThread();
    if (thread_ != nullptr)
        return;  // stuck in a callback: it may still read the files
    releaseFiles();
    state_ = ReplayState::Closed;
}

bool ReplaySource::play()
{
    const ReplayState now = state_.load();
    if (now == ReplayState::Closed)
        return false;
    if (now == ReplayState::Finished) {
        position_ = 0;
        mediaMilliseconds_ = 0.0;
    }
    state_ = ReplayState::Playing;
    if (thread_ == nullptr) {
        stopRequested_ = false;
        // The play is timed from the press, not from the thread's first step.
        threadStartMs_ = clock_->ticksMs();
        thread_ = CreateThread(nullptr, 0, &ReplaySource::threadMain, this, 0, nullptr);
        if (thread_ == nullptr) {
            state_ = ReplayState::Paused;
            return false;
        }
    }
    return true;
}

void ReplaySource::pause()
{
    ReplayState playing = ReplayState::Playing;
    state_.compare_exchange_strong(playing, ReplayState::Paused);
}

void ReplaySource::setSpeed(double speed)
{
    speed_ = speed < 0.0 ? 0.0 : speed;
}

void ReplaySource::seek(uint64_t offset)
{
    if (state_.load() == ReplayState::Closed)
        return;
    if (offset > totalBytes_)
        offset = totalBytes_;
    if (thread_ != nullptr) {
        seekRequest_ = static_cast<int64_t>(offset);
        return;
    }
    position_ = offset;
    pacer_.moveTo(offset);
    mediaMilliseconds_ = static_cast<double>(timeline_.timeOfOffset(offset));
    if (state_.load() == ReplayState::Finished && offset < totalBytes_)
        state_ = ReplayState::Paused;
}

void ReplaySource::stopThread()
{
    if (thread_ == nullptr)
        return;
    stopRequested_ = true;
    // Bounded, and carrying out what the thread may be sending to this thread's windows.
    if (!joinThreadPumpingSent(thread_, kSourceJoinLimitMs))
        return;
    CloseHandle(thread_);
    thread_ = nullptr;
}

DWORD WINAPI ReplaySource::threadMain(void* self)
{
    static_cast<ReplaySource*>(self)->run();
    return 0;
}

void ReplaySource::run()
{
    // The steps sleep in real time; what they play is what the clock says has passed.
    uint64_t last = threadStartMs_;
    while (!stopRequested_.load()) {
        Sleep(kStepMs);
        const uint64_t now = clock_->ticksMs();
        const uint64_t elapsed = now - last;
        last = now;

        const int64_t seekTo = seekRequest_.exchange(-1);
        if (seekTo >= 0) {
            position_ = static_cast<uint64_t>(seekTo);
            mediaMilliseconds_ = static_cast<double>(timeline_.timeOfOffset(position_));
            if (state_.load() == ReplayState::Finished && position_ < totalBytes_)
                state_ = ReplayState::Paused;
            if (callbacks_.onStatus != nullptr)
                callbacks_.onStatus(callbacks_.context);
        }
        if (state_.load() != ReplayState::Playing)
            continue;
        playStep(elapsed);
        if (pacer_.finished()) {
            state_ = ReplayState::Finished;
            if (callbacks_.onStatus != nullptr)
                callbacks_.onStatus(callbacks_.context);
        }
    }
}

void ReplaySource::playStep(uint64_t elapsed)
{
    // A play after the end starts again from 0 (play() sets the position): follow it.
    pacer_.moveTo(position_.load());
    const double speed = speed_.load();
    const bool asFast = speed <= 0.0;
    const uint64_t previous = static_cast<uint64_t>(mediaMilliseconds_.load());
    const double advanced = mediaMilliseconds_.load() + static_cast<double>(elapsed) * speed;
    const uint64_t advancedMs =
        asFast ? previous : (advanced >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(advanced));
    pacer_.beginStep(asFast ? totalBytes_ : timeline_.offsetDueAt(advancedMs), asFast);
    bool delivered = false;
    for (;;) {
        if (stopRequested_.load() || seekRequest_.load() >= 0)
            break;
        const DWORD room =
            receiveRoom != nullptr ? receiveRoom(callbacks_.context) : kSourceChunkSize;
        const uint32_t count = pacer_.nextChunk(room, kSourceChunkSize);
        if (count == 0)
            break;  // nothing more due this step, or the program has no room yet
        size_t got = 0;
        const uint8_t* bytes = bytes_->bytesAt(pacer_.position, count, &got);
        if (bytes == nullptr) {
            pacer_.moveTo(totalBytes_);  // the file can no longer be read: the replay ends
            break;
        }
        if (callbacks_.onData != nullptr)
            callbacks_.onData(callbacks_.context, bytes, static_cast<DWORD>(got));
        pacer_.delivered(static_cast<uint32_t>(got));
        position_ = pacer_.position;
        delivered = true;
    }
    // A step's chunks are one delivery.
    if (delivered && callbacks_.onQuiet != nullptr)
        callbacks_.onQuiet(callbacks_.context);
    position_ = pacer_.position;
    const uint64_t positionTime = timeline_.timeOfOffset(pacer_.position);
    if (asFast) {
        mediaMilliseconds_ = static_cast<double>(positionTime);
        return;
    }
    // A program that cannot take the bytes holds the clock: the position and the time shown
    // stay together, and the rest plays at the chosen pace once there is room.
    mediaMilliseconds_ = static_cast<double>(ReplayPacer::clockAfterStep(
        previous, advancedMs, positionTime, pacer_.behind(), timeline_.durationMilliseconds()));
}

void ReplaySource::describe(wchar_t* text, int capacity) const
{
    wchar_t at[16], total[16];
    formatMinutes(positionMilliseconds(), at, 16);
    formatMinutes(durationMilliseconds(), total, 16);
    const ReplayState now = state();
    const wchar_t* what = now == ReplayState::Playing  ? L"Replay at"
                          : now == ReplayState::Paused ? L"Replay paused at"
                                                       : L"Replay ended at";
    swprintf(text, capacity, L"%ls %ls of %ls", what, at, total);
}
