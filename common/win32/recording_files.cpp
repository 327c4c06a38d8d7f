#include "recording_files.h"

#include <cstdio>
#include <cwchar>

void defaultRecordingName(const SYSTEMTIME& t, wchar_t* name, int capacity)
{
    swprintf(name, capacity, L"Recording-%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
             t.wHour, t.wMinute, t.wSecond);
}

RecordingFiles::RecordingFiles() : recorder_(std::make_unique<CaptureRecorder>()) {}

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
    wchar_t indexPath[MAX_PATH];
    const int a = swprintf(rawPath_, MAX_PATH, L"%ls\\%ls.raw", folder, name);
    const int b = swprintf(indexPath, MAX_PATH, L"%ls\\%ls.idx", folder, name);
    if (a < 0 || b < 0) {
        swprintf(error, errorCapacity, L"The recording's file name is too long.");
        return false;
    }
    raw_ = CreateFileW(rawPath_, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw_ == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        swprintf(error, errorCapacity,
                 code == ERROR_FILE_EXISTS ? L"%ls already exists."
                                           : L"Cannot create %ls (error %lu).",
                 rawPath_, static_cast<unsigned long>(code));
        return false;
    }
    index_ = CreateFileW(indexPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (index_ == INVALID_HANDLE_VALUE) {
        swprintf(error, errorCapacity, L"Cannot create %ls (error %lu).", indexPath,
                 static_cast<unsigned long>(GetLastError()));
        CloseHandle(raw_);
        raw_ = INVALID_HANDLE_VALUE;
        DeleteFileW(rawPath_);
        return false;
    }
    if (!recorder_->start(CaptureSink{raw_, &RecordingFiles::writeFile},
                          CaptureSink{index_, &RecordingFiles::writeFile}, ticksMs())) {
        swprintf(error, errorCapacity, L"Cannot write to %ls.", indexPath);
        stop();
        return false;
    }
    return true;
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
                 L"Recording stopped: %ls could not be written (is the disk full?). What was "
                 L"recorded until then is kept.",
                 rawPath_);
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
        swprintf(text, capacity, L"The recording was saved as %ls (%llu bytes).", rawPath_,
                 static_cast<unsigned long long>(bytesWritten()));
        *warning = false;
        return true;
    }
    SYSTEMTIME now{};
    if (clock_.localNow != nullptr)
        clock_.localNow(&now);
    else
        GetLocalTime(&now);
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
    return true;
}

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
                            const RecordingClock* clock)
{
    wchar_t text[MAX_PATH + 200];
    bool warning = false;
    programRecording().setClock(clock != nullptr ? *clock : RecordingClock{});
    if (programRecording().toggle(folder, text, MAX_PATH + 200, &warning))
        show(owner, text, warning);
}

bool reportProgramRecordingFailure(HWND owner, ShowRecordingMessage show)
{
    wchar_t text[MAX_PATH + 200];
    if (!programRecording().takeFailure(text, MAX_PATH + 200))
        return false;
    show(owner, text, true);
    return true;
}
