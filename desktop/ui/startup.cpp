#include "startup.h"

#include <commctrl.h>

#include "app_state.h"
#include "dashboard_hooks.h"
#include "drawing_objects.h"
#include "main_window.h"
#include "settings.h"

const wchar_t kInstanceMutexName[] = L"Tarsel Pelorin";

namespace {

constexpr int kExitNoWindow = 1;

void startDisplayTime()
{
    SYSTEMTIME today{};
    programClock.readLocal(&today);
    today.wHour = 0;
    today.wMinute = 0;
    today.wSecond = 0;
    today.wMilliseconds = 0;
    dashboard.displayTime = today;
}

}  // namespace

// The program declares itself aware of the system DPI, so this is the screen's own: the
// face is drawn at that scale rather than enlarged, blurred, by the system.
static void readDisplayScale()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    displayScale.dpi = dpi >= 96 && dpi <= 480 ? dpi : 96;
}

void initializeProgram(HINSTANCE instance)
{
    appInstance = instance;
    readDisplayScale();
    InitCommonControls();
    createDrawingObjects();
    resetProgramState();
    registerHooks();
    loadSettings();
    startDisplayTime();
}

int runPelorin(HINSTANCE instance, const ProgramTime& time)
{
    programClock = platformClock(time);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    if (!mutex)
        return 0;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        // The user asked for Pelorin: show the one that runs instead of nothing at all.
        if (HWND running = FindWindowW(kMainWindowClass, nullptr)) {
            if (IsIconic(running))
                ShowWindow(running, SW_RESTORE);
            SetForegroundWindow(running);
        }
        return 0;
    }

    initializeProgram(instance);
    if (!createMainWindow(instance)) {
        // A process without a window could only be ended from the task manager.
        CloseHandle(mutex);
        return kExitNoWindow;
    }

    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CloseHandle(mutex);
    return got == -1 ? kExitNoWindow : static_cast<int>(message.wParam);
}
