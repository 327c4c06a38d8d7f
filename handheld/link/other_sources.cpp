#include "other_sources.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "file_path.h"
#include "message_boxes.h"
#include "recording_files.h"
#include "replay_source.h"
#include "source_windows.h"
#include "tcp_source.h"

namespace {

constexpr wchar_t kSourceFileName[] = L"Pelorin sources.txt";
constexpr int kSourceFileCharacters = 1024;

TcpSource networkSource;
ReplaySource replaySource;
const ProgramTime* sourcesClock = &systemClock();
ReplayControls replayControls;
bool networkOpen = false;
bool replayOpen = false;
void (*deliverBytes)(const uint8_t* bytes, DWORD count) = nullptr;
void (*notifyStatus)() = nullptr;
bool (*replayHasRoom)() = nullptr;

// What the source's thread received and the user-interface thread has not yet decoded. The
// source's thread never waits for the user-interface thread (which may be waiting for it to
// end): it copies its chunk in here, posts one notice when the source pauses and none is on
// its way, and when the
// buffer is full waits in short steps for room, or for the source to be stopped. One writer
// (the one source's thread) and one reader (the user-interface thread): the two counts
// only ever grow, and each is written by one side.
constexpr size_t kPendingBytes = size_t{1} << 18;
constexpr DWORD kRoomWaitMs = 50;
constexpr UINT kPendingNotice = WM_APP + 1;
constexpr wchar_t kNoticeClass[] = L"OrvaneSourceNotice";
uint8_t pending[kPendingBytes];
std::atomic<uint64_t> pendingWritten{0};  // source's thread
std::atomic<uint64_t> pendingTaken{0};    // user-interface thread
std::atomic<bool> noticePending{false};
// Set before a source is stopped, so a thread waiting for room gives up its chunk.
std::atomic<bool> sourceStopping{false};
HANDLE roomMade = nullptr;  // auto-reset: the user-interface thread took bytes
HWND noticeWindow = nullptr;
bool taking = false;

uint64_t pendingCount()
{
    return pendingWritten.load() - pendingTaken.load();
}

void postNotice()
{
    if (!noticePending.exchange(true) &&
        (noticeWindow == nullptr || !PostMessageW(noticeWindow, kPendingNotice, 0, 0)))
        noticePending.store(false);
}

void onSourceData(void*, const uint8_t* bytes, DWORD count)
{
    while (count > 0) {
        const uint64_t written = pendingWritten.load();
        const uint64_t room = kPendingBytes - (written - pendingTaken.load());
        if (room == 0) {
            postNotice();
            if (sourceStopping.load())
                return;  // the source is being stopped: nobody will take these any more
            WaitForSingleObject(roomMade, kRoomWaitMs);
            continue;
        }
        DWORD piece = count < room ? count : static_cast<DWORD>(room);
        const size_t at = static_cast<size_t>(written % kPendingBytes);
        if (piece > kPendingBytes - at)
            piece = static_cast<DWORD>(kPendingBytes - at);
        memcpy(pending + at, bytes, piece);
        pendingWritten.store(written + piece);
        bytes += piece;
        count -= piece;
    }
}

// The source paused after its chunks: the window takes them all at once.
void onSourceQuiet(void*)
{
    postNotice();
}

void onSourceStatus(void*)
{
    if (notifyStatus != nullptr)
        notifyStatus();
}

// Room for the replay's next step: what the pending buffer can take (the link cuts it into
// reads itself), none while the link is busy.
DWORD replayRoom(void*)
{
    if (replayHasRoom != nullptr && !replayHasRoom())
        return 0;
    const size_t free = kPendingBytes - pendingCount();
    return free < kSourceChunkSize ? static_cast<DWORD>(free) : kSourceChunkSize;
}

// On the user-interface thread: everything pending when the notice came goes to the
// decoder. What arrives meanwhile posts a notice of its own.
void takePendingBytes()
{
    noticePending.store(false);
    if (taking)
        return;  // a handler ran a message loop; the outer call goes on
    taking = true;
    uint64_t taken = pendingTaken.load();
    const uint64_t end = pendingWritten.load();
    while (taken < end) {
        const size_t at = static_cast<size_t>(taken % kPendingBytes);
        uint64_t piece = end - taken;
        if (piece > kPendingBytes - at)
            piece = kPendingBytes - at;
        if (deliverBytes != nullptr)
            deliverBytes(pending + at, static_cast<DWORD>(piece));
        uint64_t before = taken;
        taken += piece;
        if (!pendingTaken.compare_exchange_strong(before, taken))
            break;  // dropped meanwhile (a retune, or the source stopped)
        SetEvent(roomMade);
    }
    taking = false;
    if (pendingCount() > 0)
        postNotice();
}

LRESULT CALLBACK noticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPendingNotice) {
        takePendingBytes();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The notices go to a window of the source's own on the user-interface thread, whatever
// window started the source.
bool makeNoticeWindow()
{
    if (noticeWindow != nullptr)
        return true;
    if (roomMade == nullptr)
        roomMade = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = noticeProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kNoticeClass;
    RegisterClassW(&windowClass);
    noticeWindow = CreateWindowExW(0, kNoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    return noticeWindow != nullptr && roomMade != nullptr;
}

// The folder of Pelorin.dat: the settings directory when one was given, else the program's
// own folder (never the root of the drive: an empty directory is not "\\").
void settingsFolder(const wchar_t* directory, wchar_t (&folder)[MAX_PATH])
{
    if (directory != nullptr && directory[0] != L'\0') {
        lstrcpynW(folder, directory, MAX_PATH);
    } else {
        const DWORD length = GetModuleFileNameW(nullptr, folder, MAX_PATH);
        wchar_t* slash = length > 0 && length < MAX_PATH ? wcsrchr(folder, L'\\') : nullptr;
        if (slash != nullptr)
            *slash = L'\0';
        else
            lstrcpynW(folder, L".", MAX_PATH);
    }
    const size_t length = wcslen(folder);
    if (length > 1 && folder[length - 1] == L'\\')
        folder[length - 1] = L'\0';
}

// Empty when the name does not fit: nothing is read or written under a cut name.
std::wstring sourceFilePath(const wchar_t* directory)
{
    wchar_t folder[MAX_PATH];
    settingsFolder(directory, folder);
    std::wstring path(kLongPathCapacity + 1, L'\0');
    if (!buildFilePath(folder, kSourceFileName, L"", &path[0], path.size()))
        return std::wstring();
    path.resize(wcslen(path.c_str()));
    return path;
}

HINSTANCE programInstance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* fileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    }
    return name;
}

void showRecordingMessage(HWND owner, const wchar_t* text, bool warning)
{
    showMessageBox(owner, text, L"Record",
                   MB_OK | (warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

}  // namespace

void loadSourceSettings(const wchar_t* directory)
{
    sourceSettings = SourceSettings{};
    const std::wstring path = sourceFilePath(directory);
    if (path.empty())
        return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    wchar_t text[kSourceFileCharacters];
    DWORD got = 0;
    if (ReadFile(file, text, sizeof text, &got, nullptr))
        sourceSettings = parseSourceSettings(text, got / sizeof(wchar_t));
    CloseHandle(file);
}

void saveSourceSettings(const wchar_t* directory)
{
    wchar_t text[kSourceFileCharacters];
    text[0] = 0xFEFF;
    const size_t length = formatSourceSettings(sourceSettings, text + 1, kSourceFileCharacters - 1);
    if (length == 0)
        return;
    const std::wstring path = sourceFilePath(directory);
    if (path.empty())
        return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>((length + 1) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
}

void useOtherSourceClock(const ProgramTime& clock)
{
    sourcesClock = &clock;
}

bool startOtherSource(HWND owner, void (*deliver)(const uint8_t* bytes, DWORD count),
                      void (*statusChanged)())
{
    stopOtherSource();
    if (!makeNoticeWindow()) {
        showMessageBox(owner, L"Couldn't start the source!", L"Error!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    deliverBytes = deliver;
    notifyStatus = statusChanged;
    discardOtherSourceBytes();
    sourceStopping.store(false);
    const ReceiverSourceCallbacks callbacks{nullptr, &onSourceData, &onSourceStatus,
                                            &onSourceQuiet};
    wchar_t error[MAX_PATH + 100];
    if (sourceSettings.kind == SourceKind::Network) {
        if (sourceSettings.hostRefused) {
            sourceSettings.hostRefused = false;
            swprintf(error, MAX_PATH + 100,
                     L"The network host in %ls is empty or damaged, so Orvane reads from %ls. "
                     L"To read another host, choose Tools > Network Source....",
                     kSourceFileName, sourceSettings.networkHost);
            showMessageBox(owner, error, L"Network Source", MB_OK | MB_ICONINFORMATION);
        }
        networkSource.clock = sourcesClock;
        networkOpen =
            networkSource.start(sourceSettings.networkHost,
                                static_cast<uint16_t>(sourceSettings.networkPort), callbacks);
        if (!networkOpen) {
            swprintf(error, MAX_PATH + 100, L"Couldn't read from %ls port %u!",
                     sourceSettings.networkHost, static_cast<unsigned>(sourceSettings.networkPort));
            showMessageBox(owner, error, L"Error!", MB_OK | MB_ICONEXCLAMATION);
        }
        return networkOpen;
    }
    if (sourceSettings.kind == SourceKind::Recording) {
        replaySource.receiveRoom = &replayRoom;
        replaySource.setClock(*sourcesClock);
        replayOpen = replaySource.open(sourceSettings.recordingPath, sourceSettings.recordingBaud,
                                       callbacks, error, MAX_PATH + 100);
        if (!replayOpen) {
            showMessageBox(owner, error, L"Error!", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        replaySource.play();
        replayControls.show(programInstance(), owner, &replaySource, sourceSettings.recordingPath);
        return true;
    }
    return false;
}

void stopOtherSource()
{
    // A thread waiting for room stops waiting; what it held is not wanted any more.
    sourceStopping.store(true);
    if (networkOpen)
        networkSource.stop();
    if (replayOpen) {
        replayControls.close();
        replaySource.close();
    }
    networkOpen = replayOpen = false;
    discardOtherSourceBytes();
}

uint32_t otherSourcePendingBytes()
{
    return static_cast<uint32_t>(pendingCount());
}

void discardOtherSourceBytes()
{
    pendingTaken.store(pendingWritten.load());
    if (roomMade != nullptr)
        SetEvent(roomMade);
}

bool otherSourceActive()
{
    return networkOpen || replayOpen;
}

bool writeToOtherSource(const void* bytes, DWORD length)
{
    if (!networkOpen)
        return false;
    return networkSource.write(static_cast<const uint8_t*>(bytes), length) == length;
}

void otherSourceName(wchar_t* text, int capacity)
{
    if (replayOpen)
        swprintf(text, capacity, L"%ls", fileNameOf(sourceSettings.recordingPath));
    else
        swprintf(text, capacity, L"%ls:%u", sourceSettings.networkHost,
                 static_cast<unsigned>(sourceSettings.networkPort));
}

void otherSourceStatus(wchar_t* text, int capacity)
{
    text[0] = L'\0';
    if (networkOpen) {
        networkSource.status(text, capacity);
    } else if (replayOpen) {
        replaySource.describe(text, capacity);
    }
}

void setReplayRoomQuery(bool (*hasRoom)())
{
    replayHasRoom = hasRoom;
}

void toggleRecording(HWND owner, const wchar_t* directory, const ProgramTime& clock)
{
    wchar_t folder[MAX_PATH];
    settingsFolder(directory, folder);
    toggleProgramRecording(owner, folder, showRecordingMessage, clock);
}

bool reportRecordingFailure(HWND owner)
{
    if (!reportProgramRecordingFailure(owner, showRecordingMessage))
        return false;
    return true;
}

bool chooseNetworkSource(HWND owner)
{
    DWORD port = sourceSettings.networkPort;
    if (!askNetworkSource(programInstance(), owner, sourceSettings.networkHost, kSourceHostLength,
                          &port))
        return false;
    sourceSettings.networkPort = port;
    sourceSettings.kind = SourceKind::Network;
    return true;
}

bool chooseRecordingFile(HWND owner)
{
    if (!askRecordingFile(owner, sourceSettings.recordingPath, kSourcePathLength))
        return false;
    sourceSettings.kind = SourceKind::Recording;
    return true;
}
