// The windows both programs show for their other sources: the network source dialog, the
// choice of a recording to replay, and the replay controls. Their templates are in
// source_dialogs.rc, which each program's resource script includes.
#pragma once

#include <windows.h>

#include <cstdint>

class ReplaySource;

// "0:01:05" for 65 000 ms (h:mm:ss, see duration_text.h).
void formatMinutes(uint64_t milliseconds, wchar_t* text, int capacity);

// Asks for host and port (checked: a name, 1..65535); true on OK with the answers stored.
bool askNetworkSource(HINSTANCE instance, HWND owner, wchar_t* host, int hostCapacity, DWORD* port);

// The open-file dialog for a recording or any capture; true with `path` set.
bool askRecordingFile(HWND owner, wchar_t* path, int capacity);

// Play/pause, speed (x1, x2, x5, x10, as fast as possible), a position slider and the time,
// in a small window over the owner's lower edge. Closing it leaves the replay running.
class ReplayControls {
public:
    void show(HINSTANCE instance, HWND owner, ReplaySource* replay, const wchar_t* path);
    void close();
    HWND window() const
    {
        return window_;
    }

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void refresh();

    // While the slider's thumb is dragged: the time under it, shown instead of the position.
    void showDragTime(LRESULT step);

    HWND window_ = nullptr;
    bool dragging_ = false;
    ReplaySource* replay_ = nullptr;
    const wchar_t* path_ = L"";
};
