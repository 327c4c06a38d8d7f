#include "ttff_bench_window.h"

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <memory>

#include "file_path.h"
#include "system_clock.h"
#include "ttff_bench.h"
#include "ttff_ids.h"

namespace {

constexpr UINT_PTR kBenchTimer = 1;
constexpr UINT kBenchTickMs = 100;
constexpr wchar_t kBenchCaption[] = L"TTFF Bench";

const wchar_t* const kKindNames[kTtffRestartKindCount] = {L"Hot start", L"Warm start",
                                                          L"Cold start", L"Factory reset"};

// The dialog while it is open; one at a time (it is modal).
struct BenchSession {
    const TtffBenchHost* host = nullptr;
    HWND dialog = nullptr;
    TtffBench bench;
    TrackerLimits singleRestartLimits;  // what the tracker had before the series
    // As long as Windows takes a path: the settings may live in a deep folder.
    std::unique_ptr<wchar_t[]> csvPath{new wchar_t[kLongPathCapacity + 1]()};
    bool csvOk = false;
    bool csvWritten = false;  // made, with its header, at the first trial's row
    bool csvNameTooLong = false;
};
BenchSession* session = nullptr;

void widenInto(const char* text, wchar_t* out, size_t capacity)
{
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < capacity; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = L'\0';
}

void setText(HWND dialog, int id, const char* text)
{
    wchar_t wide[256];
    widenInto(text, wide, 256);
    SetDlgItemTextW(dialog, id, wide);
}

bool appendToFile(const wchar_t* path, const char* bytes, size_t length)
{
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    return ok && written == length;
}

// The folder the host names (where its settings are), or the current one; `folder` holds
// kLongPathCapacity + 1 characters.
void resultsFolder(const TtffBenchHost& host, wchar_t* folder)
{
    const wchar_t* chosen = host.resultsFolder != nullptr ? host.resultsFolder() : L"";
    FilePathBuilder built(folder, kLongPathCapacity + 1);
    if (chosen[0] != L'\0') {
        built.append(chosen);
        return;
    }
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(kLongPathCapacity + 1), folder);
    if (length == 0 || length > kLongPathCapacity)
        folder[0] = L'\0';
}

// A new file per series, named by its start, beside the settings file: no series
// overwrites another's results.
// Names the series' results file; it is made at the first trial's end, so a series that
// ends before any trial leaves no file of a header alone.
bool nameCsv(BenchSession& s)
{
    SYSTEMTIME st{};
    readUtc(s.host->clock != nullptr ? *s.host->clock : systemClock(), &st);
    std::unique_ptr<wchar_t[]> folder(new wchar_t[kLongPathCapacity + 1]);
    resultsFolder(*s.host, folder.get());
    wchar_t name[48];
    swprintf(name, 48, L"TTFF-%04u%02u%02u-%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond);
    s.csvNameTooLong =
        !buildFilePath(folder.get(), name, L".csv", s.csvPath.get(), kLongPathCapacity + 1);
    s.csvWritten = false;
    return !s.csvNameTooLong;
}

bool createCsv(BenchSession& s)
{
    char header[256];
    const size_t length = formatCsvHeader(header, sizeof header);
    HANDLE file = CreateFileW(s.csvPath.get(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, header, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    return ok && written == length;
}

void enableSetup(HWND dialog, bool enable)
{
    for (int id : {IDC_TTFF_KIND, IDC_TTFF_TRIALS, IDC_TTFF_AFTER_FIX, IDC_TTFF_SETTLE,
                   IDC_TTFF_EVERY, IDC_TTFF_INTERVAL, IDC_TTFF_TIMEOUT, IDC_TTFF_START})
        EnableWindow(GetDlgItem(dialog, id), enable);
    EnableWindow(GetDlgItem(dialog, IDC_TTFF_STOP), !enable);
}

void showStatistics(HWND dialog, const TtffBench& bench)
{
    char text[192];
    formatStatistics("First fix",
                     trialStatistics(bench.trials(), bench.trialCount(), MilestoneFirstFix), text,
                     sizeof text);
    setText(dialog, IDC_TTFF_STATS_FIX, text);
    formatStatistics("3D fix", trialStatistics(bench.trials(), bench.trialCount(), Milestone3dFix),
                     text, sizeof text);
    setText(dialog, IDC_TTFF_STATS_3D, text);
}

void onTrialEnded(const TrialResult& trial)
{
    if (!session)
        return;
    BenchSession& s = *session;
    const int before = s.bench.trialCount();
    s.bench.trialEnded(trial, session->host->nowMs());
    if (s.bench.trialCount() == before)
        return;
    char times[128];
    formatTrialTimes(trial, times, sizeof times);
    char line[160];
    std::snprintf(line, sizeof line, "%d  %s: %s", before + 1, restartKindWord(trial.kind), times);
    wchar_t wide[160];
    widenInto(line, wide, 160);
    SendDlgItemMessageW(s.dialog, IDC_TTFF_TRIAL_LIST, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(wide));
    if (s.csvOk && !s.csvWritten) {
        s.csvWritten = true;
        s.csvOk = createCsv(s);
        if (!s.csvOk)
            SetDlgItemTextW(s.dialog, IDC_TTFF_CSV_PATH,
                            L"The results file could not be created in the program's folder: "
                            L"the trials are only shown here.");
    }
    if (s.csvOk) {
        char row[256];
        const size_t length = formatCsvRow(trial, row, sizeof row);
        s.csvOk = appendToFile(s.csvPath.get(), row, length);
        if (!s.csvOk)
            SetDlgItemTextW(s.dialog, IDC_TTFF_CSV_PATH,
                            L"Writing the results file failed (disk full or file locked?): "
                            L"the remaining trials are only shown here.");
    }
}

void endSeries(HWND dialog)
{
    BenchSession& s = *session;
    session->host->exchangeLimits(s.singleRestartLimits);
    enableSetup(dialog, true);
    showStatistics(dialog, s.bench);
    wchar_t status[128];
    swprintf(status, 128, L"%ls after %d of %d trials.",
             s.bench.stopped() ? L"Stopped" : L"Finished", s.bench.trialCount(),
             s.bench.plan().trials);
    SetDlgItemTextW(dialog, IDC_TTFF_STATUS, status);
}

// Stops between commands: a restart is written whole on this thread, so no click can
// land in the middle of one, and the trial in progress is kept as stopped.
void stopSeries()
{
    if (!session || !session->bench.active())
        return;
    session->bench.stop();
    session->host->stopTrial();
    session->host->service();
}

bool readSeconds(HWND dialog, int id, UINT* value)
{
    BOOL ok = FALSE;
    *value = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok != FALSE;
}

void startSeries(HWND dialog)
{
    BenchSession& s = *session;
    if (const wchar_t* problem = s.host->startProblem()) {
        MessageBoxW(dialog, problem, kBenchCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BenchPlan plan;
    const LRESULT kind = SendDlgItemMessageW(dialog, IDC_TTFF_KIND, CB_GETCURSEL, 0, 0);
    plan.kind = static_cast<TtffRestartKind>(kind >= 0 && kind < kTtffRestartKindCount ? kind : 2);
    UINT trials = 0, settle = 0, interval = 0, timeout = 0;
    if (!readSeconds(dialog, IDC_TTFF_TRIALS, &trials) ||
        !readSeconds(dialog, IDC_TTFF_SETTLE, &settle) ||
        !readSeconds(dialog, IDC_TTFF_INTERVAL, &interval) ||
        !readSeconds(dialog, IDC_TTFF_TIMEOUT, &timeout) || trials > 1000 || settle > 86400 ||
        interval > 86400 || timeout > 86400) {
        MessageBoxW(dialog,
                    L"Every field needs a whole number: trials 1 to 100, times in seconds up to "
                    L"86400.",
                    kBenchCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    plan.trials = static_cast<int>(trials);
    plan.startAfterFix = IsDlgButtonChecked(dialog, IDC_TTFF_AFTER_FIX) == BST_CHECKED;
    plan.settleMs = settle * 1000;
    plan.intervalMs = interval * 1000;
    plan.timeoutMs = timeout * 1000;
    if (const char* problem = benchPlanProblem(plan)) {
        wchar_t text[160];
        widenInto(problem, text, 160);
        MessageBoxW(dialog, text, kBenchCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (plan.kind == TtffRestartKind::Factory &&
        MessageBoxW(dialog,
                    L"A factory reset clears everything the receiver stored, its own settings "
                    L"included, and this series sends one per trial. Run it?",
                    kBenchCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    s.csvOk = nameCsv(s);
    if (s.csvOk) {
        const wchar_t* path = s.csvPath.get();
        if (wcsncmp(path, L"\\\\?\\", 4) == 0 && path[5] == L':')
            path += 4;  // shown without the long-path prefix
        std::unique_ptr<wchar_t[]> text(new wchar_t[kLongPathCapacity + 32]);
        swprintf(text.get(), kLongPathCapacity + 32, L"Results: %ls", path);
        SetDlgItemTextW(dialog, IDC_TTFF_CSV_PATH, text.get());
    } else if (s.csvNameTooLong) {
        SetDlgItemTextW(dialog, IDC_TTFF_CSV_PATH,
                        L"The results file's name would be longer than Windows allows in this "
                        L"folder: the trials are only shown here.");
    } else {
        SetDlgItemTextW(dialog, IDC_TTFF_CSV_PATH,
                        L"The results file could not be created in the program's folder: the "
                        L"trials are only shown here.");
    }
    SendDlgItemMessageW(dialog, IDC_TTFF_TRIAL_LIST, LB_RESETCONTENT, 0, 0);
    SetDlgItemTextW(dialog, IDC_TTFF_STATS_FIX, L"");
    SetDlgItemTextW(dialog, IDC_TTFF_STATS_3D, L"");
    TrackerLimits limits = s.singleRestartLimits;
    limits.timeoutMs = plan.timeoutMs;
    session->host->exchangeLimits(limits);
    s.bench.begin(plan, session->host->nowMs());
    enableSetup(dialog, false);
}

void showProgress(HWND dialog, const TtffBench& bench, uint32_t now)
{
    char text[160];
    const int number = bench.trialCount() + 1;
    TrialResult trial{};
    uint32_t elapsed = 0;
    bool running = false;
    if (bench.trialRunning() && session->host->currentTrial(&trial, &elapsed, &running) &&
        running) {
        char readout[96];
        formatTrialReadout(trial, elapsed, readout, sizeof readout);
        std::snprintf(text, sizeof text, "Trial %d of %d: %s", number, bench.plan().trials,
                      readout);
    } else {
        std::snprintf(text, sizeof text, "Trial %d of %d: restart in %.0f s", number,
                      bench.plan().trials, (bench.msUntilNextRestart(now) + 999) / 1000.0);
    }
    setText(dialog, IDC_TTFF_STATUS, text);
}

void onBenchTimer(HWND dialog)
{
    BenchSession& s = *session;
    session->host->service();
    const uint32_t now = session->host->nowMs();
    switch (s.bench.poll(now)) {
    case BenchStep::SendRestart: {
        const bool written = session->host->sendRestart(s.bench.plan().kind);
        s.bench.restartSent(session->host->nowMs(), written);
        if (!written) {
            endSeries(dialog);
            MessageBoxW(dialog, s.host->restartFailedText, kBenchCaption,
                        MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        break;
    }
    case BenchStep::Finished:
        endSeries(dialog);
        return;
    case BenchStep::Idle:
        break;
    }
    if (s.bench.active())
        showProgress(dialog, s.bench, now);
}

// Over the middle of the main window, wherever that was moved, kept on its screen.
void centreOverOwner(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT ownerRect{}, own{}, work{};
    if (!owner || !GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &own))
        return;
    const int width = own.right - own.left, height = own.bottom - own.top;
    int x = (ownerRect.left + ownerRect.right - width) / 2;
    int y = (ownerRect.top + ownerRect.bottom - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        work = monitor.rcWork;
        x = x + width > work.right ? work.right - width : x;
        y = y + height > work.bottom ? work.bottom - height : y;
        x = x < work.left ? work.left : x;
        y = y < work.top ? work.top : y;
    }
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void initDialog(HWND dialog)
{
    centreOverOwner(dialog);
    session->dialog = dialog;
    session->singleRestartLimits = session->host->exchangeLimits(TrackerLimits{});
    session->host->exchangeLimits(session->singleRestartLimits);
    for (const wchar_t* name : kKindNames)
        SendDlgItemMessageW(dialog, IDC_TTFF_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageW(dialog, IDC_TTFF_KIND, CB_SETCURSEL, 2, 0);
    SetDlgItemInt(dialog, IDC_TTFF_TRIALS, 5, FALSE);
    SetDlgItemInt(dialog, IDC_TTFF_SETTLE, 5, FALSE);
    SetDlgItemInt(dialog, IDC_TTFF_INTERVAL, 120, FALSE);
    SetDlgItemInt(dialog, IDC_TTFF_TIMEOUT, 180, FALSE);
    CheckRadioButton(dialog, IDC_TTFF_AFTER_FIX, IDC_TTFF_EVERY, IDC_TTFF_AFTER_FIX);
    *session->host->trialEndedListener = onTrialEnded;
    SetTimer(dialog, kBenchTimer, kBenchTickMs, nullptr);
}

INT_PTR CALLBACK benchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam == kBenchTimer)
            onBenchTimer(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TTFF_START:
            if (!session->bench.active())
                startSeries(dialog);
            return TRUE;
        case IDC_TTFF_STOP:
            stopSeries();
            onBenchTimer(dialog);
            return TRUE;
        case IDCANCEL:
            stopSeries();
            session->host->exchangeLimits(session->singleRestartLimits);
            KillTimer(dialog, kBenchTimer);
            *session->host->trialEndedListener = nullptr;
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}  // namespace

void runTtffBenchWindow(HWND owner, const TtffBenchHost& host)
{
    if (session)
        return;
    BenchSession own;
    own.host = &host;
    session = &own;
    DialogBoxParamW(host.instance, MAKEINTRESOURCEW(IDD_TTFF_BENCH), owner, benchProc, 0);
    *host.trialEndedListener = nullptr;
    session = nullptr;
}
