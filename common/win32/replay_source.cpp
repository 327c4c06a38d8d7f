#include "replay_source.h"

#include <cwchar>

#include "source_windows.h"
#include "thread_join.h"

namespace {

constexpr DWORD kStepMs = 10;

bool readWholeFile(const wchar_t* path, uint64_t largest, std::vector<uint8_t>* data, DWORD* error)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) != 0;
    if (ok && static_cast<uint64_t>(size.QuadPart) > largest) {
        *error = ERROR_FILE_TOO_LARGE;
        ok = false;
    }
    if (ok) {
        data->resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        while (ok && done < data->size()) {
            DWORD piece = 0;
            const DWORD want = static_cast<DWORD>(
                data->size() - done < (1u << 20) ? data->size() - done : (1u << 20));
            ok = ReadFile(file, data->data() + done, want, &piece, nullptr) != 0 && piece > 0;
            done += piece;
        }
        if (!ok)
            *error = GetLastError();
    }
    CloseHandle(file);
    return ok;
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

bool ReplaySource::open(const wchar_t* path, uint32_t bareBaud,
                        const ReceiverSourceCallbacks& callbacks, wchar_t* error, int errorCapacity)
{
    close();
    if (thread_ != nullptr) {
        swprintf(error, errorCapacity, L"The last replay has not ended yet.");
        return false;
    }
    DWORD failure = 0;
    if (!readWholeFile(path, kLargestFile, &data_, &failure)) {
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND)
            swprintf(error, errorCapacity, L"The file %ls does not exist.", path);
        else if (failure == ERROR_FILE_TOO_LARGE)
            swprintf(error, errorCapacity, L"The file %ls is larger than %u MB.", path,
                     static_cast<unsigned>(kLargestFile >> 20));
        else
            swprintf(error, errorCapacity, L"The file %ls cannot be read (error %lu).", path,
                     static_cast<unsigned long>(failure));
        data_.clear();
        return false;
    }
    if (data_.empty()) {
        swprintf(error, errorCapacity, L"The file %ls is empty.", path);
        return false;
    }
    index_.clear();
    wchar_t indexPath[MAX_PATH];
    captureIndexPathFor(path, indexPath, MAX_PATH);
    std::vector<uint8_t> indexText;
    if (indexPath[0] != L'\0' && readWholeFile(indexPath, kLargestFile, &indexText, &failure)) {
        // At most one entry per ten bytes of index text ("0 0\n" is the shortest line).
        index_.resize(indexText.size() / 4 + 1);
        bool headerOk = false;
        const size_t count =
            parseCaptureIndex(reinterpret_cast<const char*>(indexText.data()), indexText.size(),
                              index_.data(), index_.size(), &headerOk);
        index_.resize(count);
    }
    if (!index_.empty())
        timeline_.useIndex(index_.data(), index_.size(), data_.size());
    else
        timeline_.useBaudRate(bareBaud, data_.size());
    callbacks_ = callbacks;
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
        return;  // stuck in a callback: it may still read the data
    data_.clear();
    index_.clear();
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
    if (offset > data_.size())
        offset = data_.size();
    if (thread_ != nullptr) {
        seekRequest_ = static_cast<int64_t>(offset);
        return;
    }
    position_ = offset;
    mediaMilliseconds_ = static_cast<double>(timeline_.timeOfOffset(offset));
    if (state_.load() == ReplayState::Finished && offset < data_.size())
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
    // Real time, not a program's clock: it measures the real Sleep steps that pace the play.
    ULONGLONG last = GetTickCount64();
    while (!stopRequested_.load()) {
        Sleep(kStepMs);
        const ULONGLONG now = GetTickCount64();
        const uint64_t elapsed = now - last;
        last = now;

        const int64_t seekTo = seekRequest_.exchange(-1);
        if (seekTo >= 0) {
            position_ = static_cast<uint64_t>(seekTo);
            mediaMilliseconds_ = static_cast<double>(timeline_.timeOfOffset(position_));
            if (state_.load() == ReplayState::Finished && position_ < data_.size())
                state_ = ReplayState::Paused;
            if (callbacks_.onStatus != nullptr)
                callbacks_.onStatus(callbacks_.context);
        }
        if (state_.load() != ReplayState::Playing)
            continue;

        const double speed = speed_.load();
        uint64_t due;
        if (speed <= 0.0) {
            due = data_.size();
        } else {
            mediaMilliseconds_ = mediaMilliseconds_.load() + static_cast<double>(elapsed) * speed;
            due = timeline_.offsetDueAt(static_cast<uint64_t>(mediaMilliseconds_.load()));
        }
        uint64_t position = position_.load();
        while (position < due && !stopRequested_.load() && seekRequest_.load() < 0) {
            const DWORD count = static_cast<DWORD>(
                due - position < kSourceChunkSize ? due - position : kSourceChunkSize);
            if (canAccept != nullptr && !canAccept(callbacks_.context, count))
                break;  // the program has not taken the last chunk yet: next step
            if (callbacks_.onData != nullptr)
                callbacks_.onData(callbacks_.context, data_.data() + position, count);
            position += count;
            position_ = position;
            if (speed <= 0.0)
                break;  // as fast as possible, but one chunk a step so the views keep up
        }
        if (speed <= 0.0)
            mediaMilliseconds_ = static_cast<double>(timeline_.timeOfOffset(position));
        if (position >= data_.size()) {
            state_ = ReplayState::Finished;
            if (callbacks_.onStatus != nullptr)
                callbacks_.onStatus(callbacks_.context);
        }
    }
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
