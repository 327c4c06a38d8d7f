#include "recording_files.h"

#include <cstdio>
#include <cwchar>

#include "file_path.h"

namespace {

// A path as the user reads it: without the long-path prefix.
const wchar_t* shown(const wchar_t* path)
{
    return wcsncmp(path, L"\\\\?\\", 4) == 0 && path[4] != L'\0' && path[5] == L':' ? path + 4
                                                                                    : path;
}

}  // namespace

void defaultRecordingName(const SYSTEMTIME& t, wchar_t* name, int capacity)
{
    swprintf(name, capacity, L"Recording-%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
             t.wHour, t.wMinute, t.wSecond);
}

RecordingFiles::RecordingFiles()
    : recorder_(std::make_unique<CaptureRecorder>()),
      rawPath_(new wchar_t[kLongPathCapacity + 1]()),
      indexPath_(new wchar_t[kLongPathCapacity + 1]())
{}

RecordingFiles::~RecordingFiles()
{
    stop();
}

bool RecordingFiles::writeFile(void* handle, const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        DWORD written = 0;
        const DWORD piece = length > (1u << 20) ? (1u << 20) : static_cast<DWORD>(length);
        if (!WriteFile(static_cast<HANDLE>(handle), bytes, piece, &written, nullptr) ||
            written == 0)
            return false;
        bytes += written;
        length -= written;
    }
    return true;
}

bool RecordingFiles::start(const wchar_t* folder, const wchar_t* name, wchar_t* error,
                           int errorCapacity)
{
    stop();
    // The long-path form takes only a full path: a relative folder is made full first.
    std::unique_ptr<wchar_t[]> full(new wchar_t[kLongPathCapacity + 1]);
    const DWORD fullLength =
        GetFullPathNameW(folder, static_cast<DWORD>(kLongPathCapacity + 1), full.get(), nullptr);
    const wchar_t* base = fullLength > 0 && fullLength <= kLongPathCapacity ? full.get() : folder;
    if (!buildFilePath(base, name, L".raw", rawPath_.get(), kLongPathCapacity + 1) ||
        !buildFilePath(base, name, L".idx", indexPath_.get(), kLongPathCapacity + 1)) {
        swprintf(error, errorCapacity,
                 L"Cannot record in %ls: the recording's file names would be longer than "
                 L"Windows allows. Choose a folder with a shorter path.",
                 folder);
        rawPath_[0] = indexPath_[0] = L'\0';
        return false;
    }
    raw_ = CreateFileW(rawPath_.get(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw_ == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        swprintf(error, errorCapacity,
                 code == ERROR_FILE_EXISTS ? L"%ls already exists."
                                           : L"Cannot create %ls (error %lu).",
                 shown(rawPath_.get()), static_cast<unsigned long>(code));
        return false;
    }
    index_ = CreateFileW(indexPath_.get(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (index_ == INVALID_HANDLE_VALUE) {
        swprintf(error, errorCapacity, L"Cannot create %ls (error %lu).", shown(indexPath_.get()),
                 static_cast<unsigned long>(GetLastError()));
        CloseHandle(raw_);
        raw_ = INVALID_HANDLE_VALUE;
        DeleteFileW(rawPath_.get());
        return false;
    }
    if (!recorder_->start(CaptureSink{raw_, writer_}, CaptureSink{index_, writer_}, ticksMs())) {
        swprintf(error, errorCapacity, L"Cannot write to %ls (is the disk full?).",
                 shown(indexPath_.get()));
        stop();
        removeEmptyFiles();
        failureTaken_ = true;  // said here: the failure is not told again
        return false;
    }
    return true;
}

void RecordingFiles::removeEmptyFiles()
{
    if (bytesWritten() != 0 || rawPath_[0] == L'\0')
        return;
    DeleteFileW(rawPath_.get());
    DeleteFileW(indexPath_.get());
}

void RecordingFiles::record(const uint8_t* bytes, DWORD count)
{
    recorder_->record(bytes, count, ticksMs());
}

void RecordingFiles::stop()
{
    recorder_->stop();
    if (raw_ != INVALID_HANDLE_VALUE)
        CloseHandle(raw_);
    if (index_ != INVALID_HANDLE_VALUE)
        CloseHandle(index_);
    raw_ = index_ = INVALID_HANDLE_VALUE;
}

bool RecordingFiles::failed(wchar_t* text, int capacity) const
{
    switch (recorder_->failure()) {
    case CaptureFailure::WriteFailed:
        swprintf(text, capacity,
                 bytesWritten() == 0
                     ? L"Recording stopped: %ls could not be written (is the disk full?). "
                       L"Nothing was recorded."
                     : L"Recording stopped: %ls could not be written (is the disk full?). What "
                       L"was recorded until then is kept.",
                 shown(rawPath_.get()));
        return true;
    case CaptureFailure::Overrun:
        swprintf(text, capacity,
                 L"Recording stopped: the disk could not keep up with the receiver. What was "
                 L"recorded until then is kept.");
        return true;
    case CaptureFailure::None:
        break;
    }
    return false;
}

bool RecordingFiles::toggle(const wchar_t* folder, wchar_t* text, int capacity, bool* warning)
{
    if (recording()) {
        stop();
        swprintf(text, capacity, L"The recording was saved as %ls (%llu bytes).",
                 shown(rawPath_.get()), static_cast<unsigned long long>(bytesWritten()));
        *warning = false;
        return true;
    }
    SYSTEMTIME now{};
    readLocal(*clock_, &now);
    wchar_t name[64];
    defaultRecordingName(now, name, 64);
    failureTaken_ = false;
    if (start(folder != nullptr ? folder : L".", name, text, capacity))
        return false;
    *warning = true;
    return true;
}

bool RecordingFiles::takeFailure(wchar_t* text, int capacity)
{
    if (failureTaken_ || !failed(text, capacity))
        return false;
    failureTaken_ = true;
    stop();
    removeEmptyFiles();
    return true;
}

namespace {

// A message names a file whose path may be as long as Windows allows.
constexpr int kRecordingMessageCapacity = static_cast<int>(kLongPathCapacity) + 300;

}  // namespace

RecordingFiles& programRecording()
{
    // Never destroyed: a port's reader thread may still hand over bytes while the process
    // ends and its statics go away. The programs stop the recording when their window closes.
    static RecordingFiles* files = new RecordingFiles;
    return *files;
}

void recordReceivedBytes(const uint8_t* bytes, DWORD count)
{
    RecordingFiles& files = programRecording();
    if (files.recording())
        files.record(bytes, count);
}

bool recordingActive()
{
    return programRecording().recording();
}

void toggleProgramRecording(HWND owner, const wchar_t* folder, ShowRecordingMessage show,
                            const ProgramTime& clock)
{
    std::unique_ptr<wchar_t[]> text(new wchar_t[kRecordingMessageCapacity]);
    bool warning = false;
    programRecording().setClock(clock);
    if (programRecording().toggle(folder, text.get(), kRecordingMessageCapacity, &warning))
        show(owner, text.get(), warning);
}

bool reportProgramRecordingFailure(HWND owner, ShowRecordingMessage show)
{
    std::unique_ptr<wchar_t[]> text(new wchar_t[kRecordingMessageCapacity]);
    if (!programRecording().takeFailure(text.get(), kRecordingMessageCapacity))
        return false;
    show(owner, text.get(), true);
    return true;
}
