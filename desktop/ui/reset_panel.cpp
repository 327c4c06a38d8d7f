#include "reset_panel.h"

#include "app_state.h"
#include "dialog_ids.h"
#include "drawing_objects.h"
#include "receiver_pacing.h"
#include "ttff_timing.h"

#include <cstring>
#include <cwchar>

HWND resetPanelWindow = nullptr;
uint8_t panelAlpha = kPanelRestAlpha;

namespace {

void sleepOnUiThread(DWORD milliseconds)
{
    Sleep(milliseconds);
}

// The radio buttons sit on the panel's face, so they share its colour.
HBRUSH panelFaceBrush()
{
    if (drawing.panelBrush)
        return drawing.panelBrush;
    static HBRUSH ownBrush = CreateSolidBrush(kPanelColour);
    return ownBrush;
}

struct RestartChoice {
    int control;
    uint8_t mode;
};

// Tested in this order; the first checked one wins.
constexpr RestartChoice kRestartChoices[] = {
    {IDC_RESET_HOT_START, RestartModeHot},
    {IDC_RESET_WARM_START, RestartModeWarm},
    {IDC_RESET_COLD_START, RestartModeCold},
    {IDC_RESET_FACTORY, RestartModeFactory},
};

uint8_t chosenRestartMode(HWND panel)
{
    for (const RestartChoice& choice : kRestartChoices)
        if (IsDlgButtonChecked(panel, choice.control) == BST_CHECKED)
            return choice.mode;
    return 0;
}

// The restart in the form the configured receiver family understands; null for a device
// type that has none (and for a mode without a sentence).
const char* composeRestart(uint8_t mode)
{
    switch (deviceId) {
    case kDeviceIdSirf: {
        NavInitRequest request{};
        request.clockDrift = 96250;
        request.channels = 12;
        request.resetConfiguration = static_cast<int8_t>(mode);
        return decoder.buildNavInit(request);
    }
    case kDeviceIdMediaTek:
        return decoder.buildRestart(&mode);
    default:
        return nullptr;
    }
}

bool askFactoryReset(HWND panel)
{
    return MessageBoxW(panel,
                       L"A factory reset erases every setting stored in the receiver (port "
                       L"rate, messages, almanac and position) and restarts it as it left the "
                       L"factory.\n\nReset the receiver to its factory settings?",
                       L"Factory reset", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void showRestartRefused(HWND panel, const wchar_t* why)
{
    wchar_t text[320];
    swprintf(text, 320, L"%ls\n\nConnect to the receiver first, then restart it.", why);
    MessageBoxW(GetParent(panel) != nullptr ? GetParent(panel) : panel, text, L"Restart",
                MB_OK | MB_ICONINFORMATION);
}

// The controls are placed in pixels inside the bubble's body: dialog units grow with the
// font the platform substitutes, and the bubble's edge would cut the buttons off.
struct ControlPlace {
    int id;
    int x, y, w, h;
};
constexpr ControlPlace kControlPlaces[] = {
    {IDC_RESET_HOT_START, 16, 12, 120, 20},
    {IDC_RESET_WARM_START, 16, 36, 120, 20},
    {IDC_RESET_COLD_START, 16, 60, 120, 20},
    {IDC_RESET_FACTORY, 16, 84, 120, 20},
    {IDOK, 150, 16, 82, 26},
    {IDCANCEL, 150, 52, 82, 26},
};

void layOutControls(HWND panel)
{
    for (const ControlPlace& c : kControlPlaces)
        if (HWND control = GetDlgItem(panel, c.id)) {
            const PixelRect place = displayScale.placeToScreen(PixelRect{c.x, c.y, c.w, c.h});
            MoveWindow(control, place.left, place.top, place.right, place.bottom, FALSE);
        }
}

void sendRestart(HWND panel)
{
    wchar_t why[160];
    if (!receiverTakesCommands(why, 160)) {
        // An OK that sends nothing says so, instead of hiding as if the receiver restarted.
        if (tellRestartRefused)
            tellRestartRefused(panel, why);
        return;
    }
    const uint8_t mode = chosenRestartMode(panel);
    if (mode == RestartModeFactory && confirmFactoryReset && !confirmFactoryReset(panel))
        return;
    if (const char* command = composeRestart(mode))
        if (sendPaced(command, static_cast<DWORD>(std::strlen(command))) > 0)
            beginRestartTiming(mode);
    if (mode == RestartModeCold)
        clearSatelliteDisplay();
}

// The bubble: a rounded body and a tail whose tip lands on the top centre of the button,
// combined by exclusive-or.
void shapeAndPlace(HWND panel, HWND resetButton)
{
    RECT button{};
    GetWindowRect(resetButton, &button);
    const DisplayScale& s = displayScale;
    SetWindowPos(panel, nullptr, button.left - s.toScreen(kPanelLeftOfButton),
                 button.top - s.toScreen(kPanelAboveButton), s.toScreen(kPanelWidth),
                 s.toScreen(kPanelHeight), SWP_NOZORDER | SWP_NOACTIVATE);

    const int tailX = (button.right - button.left) / 2 + s.toScreen(kPanelLeftOfButton);
    const int body = s.toScreen(kPanelBodyHeight);
    HRGN bubble =
        CreateRoundRectRgn(0, 0, s.toScreen(kPanelWidth), body, s.toScreen(5), s.toScreen(5));
    const POINT tail[3] = {{tailX, body - 1},
                           {tailX + s.toScreen(kPanelTailWidth), body - 1},
                           {tailX, s.toScreen(kPanelHeight)}};
    HRGN tailRegion = CreatePolygonRgn(tail, 3, WINDING);
    CombineRgn(bubble, bubble, tailRegion, RGN_XOR);
    DeleteObject(tailRegion);
    // The window owns the region from here on.
    SetWindowRgn(panel, bubble, FALSE);
}

void fadeStep(HWND panel)
{
    SetLayeredWindowAttributes(panel, 0, panelAlpha, LWA_ALPHA);
    if (panelAlpha == 255) {
        panelAlpha = kPanelRestAlpha;
        KillTimer(panel, TIMER_FADE);
        return;
    }
    if (panelAlpha == kPanelRestAlpha)
        ShowWindow(panel, SW_SHOW);
    panelAlpha = static_cast<uint8_t>(panelAlpha + kPanelAlphaStep);
}

void paintPanel(HWND panel, HDC dc)
{
    RECT client;
    GetClientRect(panel, &client);
    FillRect(dc, &client, panelFaceBrush());
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(panel, outline) != ERROR)
        FrameRgn(dc, outline, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 2);
    DeleteObject(outline);
}

INT_PTR CALLBACK resetPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        resetPanelWindow = panel;
        layOutControls(panel);
        CheckDlgButton(panel, IDC_RESET_HOT_START, BST_CHECKED);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        paintPanel(panel, dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(panelFaceBrush());
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            sendRestart(panel);
            ShowWindow(panel, SW_HIDE);
            break;
        case IDCANCEL:
            ShowWindow(panel, SW_HIDE);
            break;
        }
        return TRUE;
    case WM_TIMER:
        if (wParam == TIMER_FADE)
            fadeStep(panel);
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(panel);
        return TRUE;
    case WM_DESTROY:
        if (resetPanelWindow == panel)
            resetPanelWindow = nullptr;
        panelAlpha = kPanelRestAlpha;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

DrainPause drainPause = sleepOnUiThread;
FactoryResetConfirmation confirmFactoryReset = askFactoryReset;
RestartRefusalNotice tellRestartRefused = showRestartRefused;

void showResetPanel(HWND mainWindow, HWND resetButton)
{
    if (resetPanelWindow && !IsWindow(resetPanelWindow))
        resetPanelWindow = nullptr;
    if (resetPanelWindow && IsWindowVisible(resetPanelWindow))
        return;
    if (!resetPanelWindow) {
        HWND panel = CreateDialogParamW(appInstance, MAKEINTRESOURCEW(IDD_RESET_PANEL), mainWindow,
                                        resetPanelProc, 0);
        if (!panel)
            return;
        resetPanelWindow = panel;
        SetWindowLongPtrW(panel, GWL_EXSTYLE, WS_EX_LAYERED);
    }
    shapeAndPlace(resetPanelWindow, resetButton);
    // A fade cut short by a hide would otherwise carry on from its last level, never reach
    // the showing step and leave the panel invisible: every showing starts from the
    // faintest level.
    panelAlpha = kPanelRestAlpha;
    SetTimer(resetPanelWindow, TIMER_FADE, kFadePeriodMs, nullptr);
}

void dockResetPanel(HWND mainWindow, const WINDOWPOS* newPosition)
{
    if (!newPosition || (newPosition->flags & SWP_NOMOVE))
        return;
    if (!resetPanelWindow || !IsWindow(resetPanelWindow))
        return;
    RECT main, panel;
    if (!GetWindowRect(mainWindow, &main) || !GetWindowRect(resetPanelWindow, &panel))
        return;
    // Neither z-order nor activation changes: a hidden panel must not take the activation
    // away from the window being dragged.
    SetWindowPos(resetPanelWindow, nullptr, panel.left + newPosition->x - main.left,
                 panel.top + newPosition->y - main.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD sendPaced(const char* text, DWORD length)
{
    wchar_t why[160];
    if (!receiverTakesCommands(why, 160))
        return 0;
    const DWORD written = writeToReceiver(reinterpret_cast<const uint8_t*>(text), length);
    noteCommandWritten();
    drainPause(commandPauseMs(length, portSettings.baudRate));
    return written;
}

void clearSatelliteDisplay()
{
    const GsvData empty{};
    if (decoder.onGsv)
        decoder.onGsv(&empty);
    // The merged table of every constellation forgets its satellites too.
    decoder.resetSky();
}
