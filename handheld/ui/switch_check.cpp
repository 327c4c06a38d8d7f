#include "switch_check.h"

#include <commctrl.h>

#include <cwchar>

#include "app_state.h"
#include "command_sheet.h"
#include "main_window.h"
#include "message_boxes.h"
#include "views.h"

namespace {

constexpr DWORD kPumpSliceMs = 50;
constexpr wchar_t kResultCaption[] = L"Receiver";

wchar_t lastResult[kSwitchTextSize] = {};
bool checkRunning = false;

// The checks are timed by the program's clock.
uint32_t tickSource()
{
    return orvaneClock.ticks32();
}

// Retunes the port to where the verifier listens and starts its window there.
void applyListening(SwitchVerifier& verifier)
{
    const LinkSetting setting = verifier.listening();
    const uint32_t generation = retunePort(setting.protocol, setting.baud);
    verifier.retuned(generation, tickSource());
    wchar_t text[32];
    if (setting.protocol == kListenBoth)
        swprintf(text, 32, L"%d?", static_cast<int>(setting.baud));  // a rate being tried
    else
        swprintf(text, 32, L"Check...");
    setStatusPart(0, text);
}

// Carries out this thread's window messages for up to one slice; false after WM_QUIT (which
// is posted again for the loop that owns it).
bool pumpSlice()
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSliceMs, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

void runVerifier(HWND owner, SwitchVerifier& verifier)
{
    HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    const bool wasEnabled = root != nullptr && IsWindowEnabled(root);
    if (wasEnabled)
        EnableWindow(root, FALSE);
    HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    checkRunning = true;
    applyListening(verifier);
    while (!verifier.finished()) {
        if (!pumpSlice() || !portIsOpen())
            break;
        // The time is taken before the link is asked, so "caught up" covers all of it.
        const uint32_t now = tickSource();
        const ListeningCounts counts = listeningCounts();
        const ListenReport report{counts.generation, counts.caughtUp, counts.bytes, counts.units};
        if (verifier.report(report, now))
            applyListening(verifier);
    }
    endListening();
    checkRunning = false;
    SetCursor(cursor);
    if (wasEnabled)
        EnableWindow(root, TRUE);
}

// Leaves the port where the receiver answered, or at `fallback` when nothing did.
void settle(const SwitchVerifier& verifier, LinkSetting fallback)
{
    const bool heard = verifier.finished() && verifier.outcome() != SwitchOutcome::NotFound;
    const LinkSetting at = heard ? verifier.found() : fallback;
    if (!portIsOpen())
        return;
    if (at.baud > 0)
        setBaudRate(at.baud);
    if (heard) {
        protocolMode.store(at.protocol);
        checkDetectionButton(false);
        setStatusPart(0, at.protocol == ProtocolSirf ? L"SiRF" : L"NMEA");
    } else {
        // Nothing answers: the usual detection goes on looking.
        protocolMode.store(ProtocolDetect);
        checkDetectionButton(true);
        setStatusPart(0, L"Connect...");
    }
}

void tell(HWND owner, const SwitchVerifier& verifier)
{
    char text[kSwitchTextSize];
    switchResultText(verifier, text);
    size_t i = 0;
    for (; i + 1 < kSwitchTextSize && text[i] != '\0'; ++i)
        lastResult[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    lastResult[i] = L'\0';
    setStatusPart(4, lastResult);
    addMessageListSentence(lastResult);
    if (switchResultIsWarning(verifier))
        showMessageBox(owner, lastResult, kResultCaption, MB_OK | MB_ICONEXCLAMATION);
}

struct KnownSetting {
    const wchar_t* name;
    LinkSetting setting;
};
const KnownSetting kKnownSettings[] = {
    {L"NMEA 4800", {ProtocolNmea, 4800}},
    {L"NMEA 9600", {ProtocolNmea, 9600}},
    {L"SiRF 38400", {ProtocolSirf, 38400}},
};

}  // namespace

SwitchOutcome verifySwitch(HWND owner, LinkSetting from, LinkSetting target)
{
    SwitchVerifier verifier;
    verifier.beginSwitch(from, target, tickSource());
    runVerifier(owner, verifier);
    settle(verifier, from);
    if (verifier.finished())
        tell(owner, verifier);
    return verifier.outcome();
}

void recoverReceiver(HWND mainWindow)
{
    if (!portIsOpen() && !connectPort(mainWindow))
        return;
    const LinkSetting before{protocolMode.load(), portBaud.load()};
    SwitchVerifier hunt;
    hunt.beginHunt(tickSource());
    runVerifier(mainWindow, hunt);
    settle(hunt, before);
    if (!hunt.finished())
        return;
    tell(mainWindow, hunt);
    if (hunt.outcome() != SwitchOutcome::FoundElsewhere)
        return;
    const LinkSetting at = hunt.found();
    // One question per known setting keeps to message boxes a user can answer with Yes/No.
    for (const KnownSetting& known : kKnownSettings) {
        if (known.setting.protocol == at.protocol && known.setting.baud == at.baud)
            continue;
        wchar_t question[200];
        swprintf(question, 200, L"The receiver answers at %ls %d. Bring it to %ls?",
                 at.protocol == ProtocolSirf ? L"SiRF" : L"NMEA", static_cast<int>(at.baud),
                 known.name);
        const int answer =
            showMessageBox(mainWindow, question, kResultCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            switchReceiverTo(mainWindow, at, known.setting);
            return;
        }
    }
}

bool switchCheckRunning()
{
    return checkRunning;
}

const wchar_t* lastSwitchResult()
{
    return lastResult;
}
