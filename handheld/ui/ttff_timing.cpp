#include "ttff_timing.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "app_state.h"
#include "command_wait.h"
#include "main_window.h"

TrialEndedListener trialEndedListener = nullptr;

namespace {

constexpr int32_t kClockDrift = 96000;
constexpr uint8_t kChannels = 12;
constexpr DWORD kFactoryResetPause = 800;
constexpr int kActivityLampRoom = 26;  // the lamp is 24 wide, 20 from the bar's right edge
constexpr int kReadoutTop = 258;       // under the navigation view's rows, when there is room

// The tracker and what feeds it; every member is touched only with trackerLock held.
struct TimedReceiver {
    CRITICAL_SECTION lock;
    TtffTracker tracker;
    FixDimension lastGsaDimension = FixDimension::None;
    TimedReceiver()
    {
        InitializeCriticalSection(&lock);
    }
};
TimedReceiver& timed()
{
    static TimedReceiver receiver;
    return receiver;
}

class TrackerLock {
public:
    TrackerLock()
    {
        EnterCriticalSection(&timed().lock);
    }
    ~TrackerLock()
    {
        LeaveCriticalSection(&timed().lock);
    }
    TrackerLock(const TrackerLock&) = delete;
    TrackerLock& operator=(const TrackerLock&) = delete;
};

// The previous handlers, written by the reader thread when it installs them (the link
// starts the reader only after the last one ended), read by the same thread.
NmeaSentenceHandler previousSentence = nullptr;
NmeaGgaHandler previousGga = nullptr;
NmeaGsaHandler previousGsa = nullptr;
NmeaGsvHandler previousGsv = nullptr;
NmeaRmcHandler previousRmc = nullptr;
SirfEventHandler previousGoodFrame = nullptr;
SirfNavDataHandler previousNavData = nullptr;
SirfTrackerHandler previousTracker = nullptr;
SirfClockStatusHandler previousClockStatus = nullptr;

// User-interface thread only.
HWND readoutWindow = nullptr;  // the main window (status bar part 4, the timer)
HWND navigationLine = nullptr;
wchar_t resultsDirectory[MAX_PATH] = {};
DWORD lastWriteTick = 0;
bool readoutShown = false;
wchar_t shownLine[96] = {};
wchar_t shownShort[32] = {};

void widenInto(const char* text, wchar_t* out, size_t capacity)
{
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < capacity; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = L'\0';
}

void observeFix(const FixReport& report)
{
    TrackerLock hold;
    timed().tracker.observeFix(ttffNowMs(), report);
}

void onSentenceTimed(NmeaStreamParser& parser, const char* line)
{
    if (previousSentence)
        previousSentence(parser, line);
    TrackerLock hold;
    timed().tracker.observeData(ttffNowMs());
}

void onGgaTimed(NmeaStreamParser& parser, GgaRecord record)
{
    if (previousGga)
        previousGga(parser, record);
    FixReport report{};
    if (record.quality != 0) {
        TrackerLock hold;
        report.dimension = timed().lastGsaDimension == FixDimension::ThreeD ? FixDimension::ThreeD
                                                                            : FixDimension::TwoD;
    }
    report.satellitesUsed = record.satellitesUsed;
    report.hdop = record.hdop > 0.0 ? record.hdop : -1.0;
    observeFix(report);
}

void onGsaTimed(NmeaStreamParser& parser, GsaRecord record)
{
    if (previousGsa)
        previousGsa(parser, record);
    FixReport report{};
    report.dimension = record.fixType == 3   ? FixDimension::ThreeD
                       : record.fixType == 2 ? FixDimension::TwoD
                                             : FixDimension::None;
    for (uint8_t prn : record.usedPrn)
        if (prn != 0)
            ++report.satellitesUsed;
    report.hdop = record.hdop > 0.0 ? record.hdop : -1.0;
    TrackerLock hold;
    timed().lastGsaDimension = report.dimension;
    timed().tracker.observeFix(ttffNowMs(), report);
}

void onGsvTimed(NmeaStreamParser& parser, GsvRecord record)
{
    if (previousGsv)
        previousGsv(parser, record);
    int tracked = 0;
    const int slots =
        record.satellitesInView < kSatelliteSlots ? record.satellitesInView : kSatelliteSlots;
    for (int i = 0; i < slots; ++i)
        if (record.satellites[i].snr > 0)
            ++tracked;
    TrackerLock hold;
    timed().tracker.observeTracked(ttffNowMs(), tracked);
}

void onRmcTimed(NmeaStreamParser& parser, RmcRecord record)
{
    if (previousRmc)
        previousRmc(parser, record);
    if (record.month < 1 || record.month > 12 || record.day < 1 || record.day > 31)
        return;
    TrackerLock hold;
    timed().tracker.observeTimeValid(ttffNowMs());
}

void onGoodFrameTimed(SirfStreamParser& parser)
{
    if (previousGoodFrame)
        previousGoodFrame(parser);
    TrackerLock hold;
    timed().tracker.observeData(ttffNowMs());
}

// Message 2's mode 1, bits 0 to 2: how the position was solved.
FixDimension navigationDimension(uint8_t mode1)
{
    switch (mode1 & 0x07) {
    case 1:  // one satellite, filtered
    case 2:  // two satellites, filtered
    case 3:  // three satellites, filtered
    case 5:  // two-dimensional least squares
        return FixDimension::TwoD;
    case 4:  // four or more satellites, filtered
    case 6:  // three-dimensional least squares
        return FixDimension::ThreeD;
    default:  // no solution, or dead reckoning
        return FixDimension::None;
    }
}

void onNavDataTimed(SirfStreamParser& parser, NavDataRecord record)
{
    if (previousNavData)
        previousNavData(parser, record);
    FixReport report{};
    report.dimension = navigationDimension(record.mode1);
    report.satellitesUsed = record.satellitesInFix;
    report.hdop = record.hdop > 0.0f ? record.hdop : -1.0;
    TrackerLock hold;
    timed().tracker.observeFix(ttffNowMs(), report);
    if (report.dimension != FixDimension::None && record.gpsWeek > 0)
        timed().tracker.observeTimeValid(ttffNowMs());
}

void onTrackerTimed(SirfStreamParser& parser, TrackerRecord record)
{
    if (previousTracker)
        previousTracker(parser, record);
    int tracked = 0;
    for (const TrackerChannel& channel : record.channels) {
        if (channel.prn == 0)
            continue;
        for (uint8_t cn0 : channel.cn0)
            if (cn0 > 0) {
                ++tracked;
                break;
            }
    }
    TrackerLock hold;
    timed().tracker.observeTracked(ttffNowMs(), tracked);
}

void onClockStatusTimed(SirfStreamParser& parser, ClockStatusRecord record)
{
    if (previousClockStatus)
        previousClockStatus(parser, record);
    // The receiver knows the week and the time in it: the UTC date follows.
    if (record.gpsWeek == 0 || record.estimatedGpsTime == 0)
        return;
    TrackerLock hold;
    timed().tracker.observeTimeValid(ttffNowMs());
}

TrialStartTime utcNow()
{
    SYSTEMTIME st{};
    orvaneClock.readUtc(&st);
    return TrialStartTime{st.wYear,
                          static_cast<uint8_t>(st.wMonth),
                          static_cast<uint8_t>(st.wDay),
                          static_cast<uint8_t>(st.wHour),
                          static_cast<uint8_t>(st.wMinute),
                          static_cast<uint8_t>(st.wSecond)};
}

void CALLBACK ttffTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    serviceTtff();
}

uint8_t resetKindOf(TtffRestartKind kind)
{
    switch (kind) {
    case TtffRestartKind::Hot:
        return 0;
    case TtffRestartKind::Warm:
        return 2;
    case TtffRestartKind::Cold:
        return 4;
    case TtffRestartKind::Factory:
        return 8;
    }
    return 0;
}

// Whether the text fits status bar part 4 beside the activity lamp, which sits over the
// part's right end.
bool fitsLastStatusPart(const wchar_t* text)
{
    HWND bar = statusBarWindow();
    if (!bar)
        return true;
    RECT part{};
    if (!SendMessageW(bar, SB_GETRECT, 4, reinterpret_cast<LPARAM>(&part)))
        return true;
    const int room = part.right - part.left - kActivityLampRoom;
    HDC dc = GetDC(bar);
    if (!dc)
        return true;
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
    SIZE size{};
    const bool measured =
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size) != FALSE;
    SelectObject(dc, oldFont);
    ReleaseDC(bar, dc);
    return !measured || size.cx <= room;
}

// The short readout, without its "TTFF " when the part is too narrow for it.
void showInStatusBar(const wchar_t* text)
{
    const wchar_t* shown = text;
    if (wcsncmp(text, L"TTFF ", 5) == 0 && !fitsLastStatusPart(text))
        shown = text + 5;
    setStatusPart(4, shown);
}

template <typename Handler>
void chain(Handler& slot, Handler& previous, Handler ours)
{
    // The reader may install the handlers again on a new connection: never chain to
    // ourselves.
    if (slot != ours)
        previous = slot;
    slot = ours;
}

}  // namespace

uint32_t ttffNowMs()
{
    return orvaneClock.ticks32();
}

void attachTtffReadout(HWND mainWindow, HWND navigationView, const wchar_t* settingsDirectory)
{
    readoutWindow = mainWindow;
    resultsDirectory[0] = L'\0';
    if (settingsDirectory && settingsDirectory[0] != L'\0')
        lstrcpynW(resultsDirectory, settingsDirectory, MAX_PATH);
    // A line of an earlier main window went with that window's view: make one for this view.
    if (navigationView &&
        (!IsWindow(navigationLine) || GetParent(navigationLine) != navigationView)) {
        // The longest readouts ("Factory reset: first fix ... (3D ...), fix kept through the
        // restart") take two lines of the view's full width; the line sits at the view's foot.
        RECT client{};
        GetClientRect(navigationView, &client);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(navigationView, WM_GETFONT, 0, 0));
        if (!font)
            font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        int lineHeight = 13;
        if (HDC dc = GetDC(navigationView)) {
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW metrics{};
            if (GetTextMetricsW(dc, &metrics))
                lineHeight = metrics.tmHeight;
            SelectObject(dc, old);
            ReleaseDC(navigationView, dc);
        }
        const int height = 2 * lineHeight;
        const int top = client.bottom - height > kReadoutTop ? kReadoutTop : client.bottom - height;
        navigationLine = CreateWindowExW(
            0, L"static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 2, top > 0 ? top : 0,
            client.right > 4 ? client.right - 4 : 236, height, navigationView,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NAV_TTFF)), nullptr, nullptr);
        if (navigationLine)
            SendMessageW(navigationLine, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void installTtffHandlers(NmeaStreamParser& nmea, SirfStreamParser& sirf)
{
    chain(nmea.onSentence, previousSentence, onSentenceTimed);
    chain(nmea.onGga, previousGga, onGgaTimed);
    chain(nmea.onGsa, previousGsa, onGsaTimed);
    chain(nmea.onGsv, previousGsv, onGsvTimed);
    chain(nmea.onRmc, previousRmc, onRmcTimed);
    chain(sirf.onGoodFrame, previousGoodFrame, onGoodFrameTimed);
    chain(sirf.onNavData, previousNavData, onNavDataTimed);
    chain(sirf.onTracker, previousTracker, onTrackerTimed);
    chain(sirf.onClockStatus, previousClockStatus, onClockStatusTimed);
}

void noteCommandWritten()
{
    lastWriteTick = orvaneClock.ticks32();
}

void beginRestartTiming(uint8_t resetConfiguration)
{
    TtffRestartKind kind;
    if (!restartKindFromMode(resetConfiguration, &kind))
        return;
    {
        TrackerLock hold;
        timed().tracker.start(kind, lastWriteTick, utcNow());
    }
    readoutShown = true;
    // A real timer only wakes the readout; the times it shows are the program's clock's.
    if (readoutWindow)
        SetTimer(readoutWindow, IDT_TTFF, kTtffTickMs, ttffTimerProc);
    serviceTtff();
}

bool sendTimedRestart(TtffRestartKind kind)
{
    if (!portIsOpen())
        return false;
    const uint8_t configuration = resetKindOf(kind);
    const int32_t baudBefore = portBaud.load();
    bool written = false;
    size_t length = 0;
    switch (protocolMode.load()) {
    case ProtocolSirf: {
        uint8_t frame[kInitializeDataSourceFrameSize] = {};
        putDeviceOrder32(frame + InitializeDataSourceField::clockDrift, kClockDrift);
        frame[InitializeDataSourceField::channels] = kChannels;
        frame[InitializeDataSourceField::resetConfiguration] = configuration;
        length = SirfStreamParser::buildInitializeDataSource(frame);
        written = writeCommand(currentPortHandle(), frame, static_cast<DWORD>(length));
        break;
    }
    case ProtocolNmea: {
        const char* text =
            nmeaStreamParser().buildPsrf101(0, 0, 0, kClockDrift, 0, 0, kChannels, configuration);
        length = std::strlen(text);
        written = writeCommand(currentPortHandle(), text, static_cast<DWORD>(length));
        break;
    }
    default:
        return false;
    }
    if (!written)
        return false;
    noteCommandWritten();
    // Real time: the bytes leave the port at the line's rate, whatever the program's clock.
    Sleep(commandWaitMilliseconds(length, baudBefore));
    beginRestartTiming(configuration);
    if (kind == TtffRestartKind::Factory) {
        // The receiver forgets its protocol and rate: find them again, once it really has
        // restarted (real time).
        Sleep(kFactoryResetPause);
        protocolMode.store(ProtocolDetect);
        checkDetectionButton(true);
    }
    return true;
}

bool currentTrial(TrialResult* trial, uint32_t* elapsedMs, bool* running)
{
    TrackerLock hold;
    const TtffTracker& tracker = timed().tracker;
    if (!tracker.hasTrial())
        return false;
    *trial = tracker.current();
    *elapsedMs = tracker.elapsedMs(ttffNowMs());
    *running = tracker.running();
    return true;
}

TrackerLimits exchangeTrackerLimits(const TrackerLimits& limits)
{
    TrackerLock hold;
    const TrackerLimits before = timed().tracker.limits;
    timed().tracker.limits = limits;
    return before;
}

void stopTrial()
{
    TrackerLock hold;
    timed().tracker.stop(ttffNowMs());
}

void serviceTtff()
{
    // Taken out under the lock, handed on without it: the listener writes files and windows.
    constexpr int kAtOnce = 4;
    TrialResult ended[kAtOnce];
    int endedCount = 0;
    TrialResult trial{};
    uint32_t elapsed = 0;
    bool running = false;
    bool hasTrial = false;
    {
        TrackerLock hold;
        TtffTracker& tracker = timed().tracker;
        tracker.tick(ttffNowMs());
        while (endedCount < kAtOnce && tracker.takeFinished(&ended[endedCount]))
            ++endedCount;
        hasTrial = tracker.hasTrial();
        if (hasTrial) {
            trial = tracker.current();
            elapsed = tracker.elapsedMs(ttffNowMs());
            running = tracker.running();
        }
    }
    for (int i = 0; i < endedCount; ++i)
        if (trialEndedListener)
            trialEndedListener(ended[i]);
    if (readoutShown && hasTrial) {
        char text[96];
        wchar_t wide[96];
        formatTrialReadout(trial, elapsed, text, sizeof text);
        widenInto(text, wide, 96);
        if (std::wcscmp(wide, shownLine) != 0) {
            lstrcpynW(shownLine, wide, 96);
            if (navigationLine)
                SetWindowTextW(navigationLine, wide);
        }
        formatTrialShort(trial, elapsed, text, sizeof text);
        widenInto(text, wide, 32);
        if (std::wcscmp(wide, shownShort) != 0) {
            lstrcpynW(shownShort, wide, 32);
            showInStatusBar(wide);
        }
    }
    if (!running && readoutWindow)
        KillTimer(readoutWindow, IDT_TTFF);
}

const wchar_t* ttffResultsDirectory()
{
    return resultsDirectory;
}
