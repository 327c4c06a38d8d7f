#include "ttff_timing.h"

#include <cstring>
#include <cwchar>

#include "app_state.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "reset_panel.h"

TtffTracker ttffTracker;
TrialEndedListener trialEndedListener = nullptr;

namespace {

// The hooks that were registered before ours, called first so the dashboard is unchanged.
SentenceHook previousSentence = nullptr;
GgaHook previousGga = nullptr;
GsaHook previousGsa = nullptr;
GsvHook previousGsv = nullptr;
RmcHook previousRmc = nullptr;
ZdaHook previousZda = nullptr;

DWORD lastWriteTick = 0;
bool readoutShown = false;
// GSA is the only sentence that tells 2D from 3D; a GGA fix takes the last GSA's word.
FixDimension lastGsaDimension = FixDimension::None;

void invalidateReadout()
{
    invalidateArea(kTtffRect);
}

void showReadout(const TrialResult& trial, uint32_t elapsedMs)
{
    char text[96];
    formatTrialReadout(trial, elapsedMs, text, sizeof text);
    wchar_t wide[96];
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    wide[i] = L'\0';
    if (std::wcscmp(wide, dashboard.ttffText) == 0)
        return;
    lstrcpynW(dashboard.ttffText, wide, sizeof dashboard.ttffText / sizeof dashboard.ttffText[0]);
    invalidateReadout();
}

void CALLBACK ttffTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    serviceTtff();
}

void ensureTimer()
{
    if (mainWindow)
        SetTimer(mainWindow, TIMER_TTFF, kTtffTickMs, ttffTimerProc);
}

void onSentenceTimed(const char* line)
{
    if (previousSentence)
        previousSentence(line);
    ttffTracker.observeData(ttffNowMs());
}

void onGgaTimed(const GgaData* gga)
{
    if (previousGga)
        previousGga(gga);
    FixReport report{};
    if (gga->fixQuality != 0)
        report.dimension =
            lastGsaDimension == FixDimension::ThreeD ? FixDimension::ThreeD : FixDimension::TwoD;
    report.satellitesUsed = gga->satellitesUsed;
    report.hdop = gga->hdop > 0.0 ? gga->hdop : -1.0;
    ttffTracker.observeFix(ttffNowMs(), report);
}

void onGsaTimed(NmeaDecoder* owner, const GsaData* gsa)
{
    if (previousGsa)
        previousGsa(owner, gsa);
    FixReport report{};
    report.dimension = gsa->fixMode == 3   ? FixDimension::ThreeD
                       : gsa->fixMode == 2 ? FixDimension::TwoD
                                           : FixDimension::None;
    lastGsaDimension = report.dimension;
    for (uint16_t prn : gsa->usedPrns)
        if (prn != 0)
            ++report.satellitesUsed;
    report.hdop = gsa->hdop > 0.0 ? gsa->hdop : -1.0;
    ttffTracker.observeFix(ttffNowMs(), report);
}

void onGsvTimed(const GsvData* gsv)
{
    if (previousGsv)
        previousGsv(gsv);
    // The all-zero record the program passes to empty its satellite displays is no report
    // of the receiver's.
    if (gsv->totalMessages == 0)
        return;
    int tracked = 0;
    const int slots = gsv->satellitesInView < kGsvSlotCount ? gsv->satellitesInView : kGsvSlotCount;
    for (int i = 0; i < slots; ++i)
        if (gsv->slots[i].snr > 0)
            ++tracked;
    ttffTracker.observeTracked(ttffNowMs(), tracked);
}

bool validDate(unsigned month, unsigned day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void onRmcTimed(const RmcData* rmc)
{
    if (previousRmc)
        previousRmc(rmc);
    if (validDate(rmc->date.month, rmc->date.day))
        ttffTracker.observeTimeValid(ttffNowMs());
}

void onZdaTimed(NmeaDecoder* owner, const ZdaData* zda)
{
    if (previousZda)
        previousZda(owner, zda);
    if (validDate(zda->date.month, zda->date.day) && zda->date.year >= 1980)
        ttffTracker.observeTimeValid(ttffNowMs());
}

TrialStartTime utcNow()
{
    SYSTEMTIME st{};
    programClock.readUtc(&st);
    return TrialStartTime{st.wYear,
                          static_cast<uint8_t>(st.wMonth),
                          static_cast<uint8_t>(st.wDay),
                          static_cast<uint8_t>(st.wHour),
                          static_cast<uint8_t>(st.wMinute),
                          static_cast<uint8_t>(st.wSecond)};
}

uint8_t restartModeOf(TtffRestartKind kind)
{
    switch (kind) {
    case TtffRestartKind::Hot:
        return RestartModeHot;
    case TtffRestartKind::Warm:
        return RestartModeWarm;
    case TtffRestartKind::Cold:
        return RestartModeCold;
    case TtffRestartKind::Factory:
        return RestartModeFactory;
    }
    return 0;
}

// The same command forms as the restart panel's.
const char* composeTimedRestart(uint8_t mode)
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

template <typename Hook>
void chain(Hook& slot, Hook& previous, Hook ours)
{
    // Registering the hooks again must not make ours call itself.
    if (slot != ours)
        previous = slot;
    slot = ours;
}

}  // namespace

uint32_t ttffNowMs()
{
    return programClock.ticks32();
}

void installTtffHooks()
{
    chain(decoder.onSentence, previousSentence, onSentenceTimed);
    chain(decoder.onGga, previousGga, onGgaTimed);
    chain(decoder.onGsa, previousGsa, onGsaTimed);
    chain(decoder.onGsv, previousGsv, onGsvTimed);
    chain(decoder.onRmc, previousRmc, onRmcTimed);
    chain(decoder.onZda, previousZda, onZdaTimed);
}

void noteCommandWritten()
{
    lastWriteTick = programClock.ticks32();
}

void beginRestartTiming(uint8_t restartMode)
{
    TtffRestartKind kind;
    if (!restartKindFromMode(restartMode, &kind))
        return;
    ttffTracker.start(kind, lastWriteTick, utcNow());
    readoutShown = true;
    ensureTimer();
    serviceTtff();
}

bool sendTimedRestart(TtffRestartKind kind)
{
    if (!portIsOpen())
        return false;
    const uint8_t mode = restartModeOf(kind);
    const char* command = composeTimedRestart(mode);
    if (!command)
        return false;
    if (sendPaced(command, static_cast<DWORD>(std::strlen(command))) == 0)
        return false;
    beginRestartTiming(mode);
    if (mode == RestartModeCold)
        clearSatelliteDisplay();
    return true;
}

void serviceTtff()
{
    const uint32_t now = ttffNowMs();
    ttffTracker.tick(now);
    TrialResult ended{};
    while (ttffTracker.takeFinished(&ended))
        if (trialEndedListener)
            trialEndedListener(ended);
    if (readoutShown && ttffTracker.hasTrial())
        showReadout(ttffTracker.current(), ttffTracker.elapsedMs(now));
    if (!ttffTracker.running() && mainWindow)
        KillTimer(mainWindow, TIMER_TTFF);
}
