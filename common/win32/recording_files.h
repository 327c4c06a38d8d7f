// The two files of a recording on disk, NAME.raw and NAME.idx, and the recorder that fills
// them from the reader thread. The UI thread starts and stops it; see capture_recorder.h
// for the threading of the bytes themselves.
#pragma once

#include <windows.h>

#include <memory>

#include "capture_recorder.h"
#include "system_clock.h"

// "Recording-20261224-071405" for a local time.
void defaultRecordingName(const SYSTEMTIME& localTime, wchar_t* name, int capacity);

class RecordingFiles {
public:
    RecordingFiles();
    ~RecordingFiles();
    RecordingFiles(const RecordingFiles&) = delete;
    RecordingFiles& operator=(const RecordingFiles&) = delete;

    // Creates FOLDER\NAME.raw and FOLDER\NAME.idx (never over existing files) and starts
    // recording. On failure `error` says why in words.
    bool start(const wchar_t* folder, const wchar_t* name, wchar_t* error, int errorCapacity);
    // Reader thread: one read as it arrived.
    void record(const uint8_t* bytes, DWORD count);
    // Ends the recording and closes the files; safe when idle.
    void stop();
    // Only while idle: how the files are written (a test's full disk); null for WriteFile.
    using FileWriter = bool (*)(void* file, const void* data, size_t length);
    void setWriter(FileWriter writer)
    {
        if (!recording())
            writer_ = writer != nullptr ? writer : &RecordingFiles::writeFile;
    }
    // Only while idle: the clock of the index's milliseconds and of the local time that
    // names the files; the reader thread reads it during a recording.
    void setClock(const ProgramTime& clock)
    {
        if (!recording())
            clock_ = &clock;
    }

    bool recording() const
    {
        return recorder_->state() == CaptureState::Recording;
    }
    // The recording ended by itself (disk full, or too slow): the words for the user.
    bool failed(wchar_t* text, int capacity) const;

    // The Record command: stops the running recording, or starts one in `folder` named from
    // the local time. True with the words for the user in `text` (where a stopped recording
    // went, or why one could not start; *warning tells which), false when there is nothing
    // to say.
    bool toggle(const wchar_t* folder, wchar_t* text, int capacity, bool* warning);
    // Once per recording that ended by itself: stops it and gives the words for the user.
    bool takeFailure(wchar_t* text, int capacity);
    // The path as the file functions take it (the long-path form past MAX_PATH).
    const wchar_t* rawPath() const
    {
        return rawPath_.get();
    }
    uint64_t bytesWritten() const
    {
        return recorder_->bytesWritten();
    }

private:
    static bool writeFile(void* handle, const void* data, size_t length);
    // Takes away files that hold nothing recorded (a start or a recording that failed
    // before its first byte): a 0-byte recording is no use to anyone.
    void removeEmptyFiles();
    uint64_t ticksMs() const
    {
        return clock_->ticksMs();
    }

    const ProgramTime* clock_ = &systemClock();
    FileWriter writer_ = &RecordingFiles::writeFile;

    std::unique_ptr<CaptureRecorder> recorder_;  // megabytes of ring: never on a stack
    HANDLE raw_ = INVALID_HANDLE_VALUE;
    HANDLE index_ = INVALID_HANDLE_VALUE;
    // kLongPathCapacity characters each: a recording may live in a deep folder.
    std::unique_ptr<wchar_t[]> rawPath_;
    std::unique_ptr<wchar_t[]> indexPath_;
    bool failureTaken_ = false;
};

// The program's one recording, made at first use (it holds megabytes of ring that a program
// that never records does not need) and never destroyed, so a reader thread that outlives the
// window can still call recordReceivedBytes.
RecordingFiles& programRecording();
// Reader or source thread: one read, kept when a recording runs.
void recordReceivedBytes(const uint8_t* bytes, DWORD count);
bool recordingActive();

// How a program shows the recording's words (its own message box); `warning` for a failure.
using ShowRecordingMessage = void (*)(HWND owner, const wchar_t* text, bool warning);
// The Record command: starts or stops the program's recording and says what happened; a
// recording started reads `clock`, the program's.
void toggleProgramRecording(HWND owner, const wchar_t* folder, ShowRecordingMessage show,
                            const ProgramTime& clock);
// Call now and then: a recording that ended by itself is reported once; true when it was.
bool reportProgramRecordingFailure(HWND owner, ShowRecordingMessage show);
