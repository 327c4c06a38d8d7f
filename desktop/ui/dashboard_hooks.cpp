#include "dashboard_hooks.h"

#include <dbt.h>

#include <cstring>
#include <cwctype>
#include <initializer_list>

#include "app_state.h"
#include "child_views.h"
#include "clock_set.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "gps_clock.h"
#include "main_window.h"
#include "receiver_connection.h"
#include "receiver_sources.h"
#include "program_clock.h"
#include "resource_ids.h"
#include "satellite_display.h"
#include "satellite_views.h"
#include "system_clock.h"
#include "ttff_timing.h"

namespace {

uint32_t readTicks()
{
    return programClock.ticks32();
}

// The receiver's time of day on its own date (the PC's until RMC or ZDA sent one), shown in
// local time or UTC.
void takeTime(const UtcTimeOfDay& time)
{
    SYSTEMTIME pcUtc{};
    programClock.readUtc(&pcUtc);
    const ShownDate shown =
        dateForReceiverTime(dashboard.readings.date, calendarFrom(pcUtc), time.hours, time.minutes,
                            clampedGpsSecond(time.seconds));
    const SYSTEMTIME combined = systemTimeFrom(shown.utc);
    dashboard.displayTime = programClock.toLocal(combined);
    dashboard.utcDisplayTime = combined;
    dashboard.timeValid = TRUE;
    dashboard.dateFromPc = shown.fromReceiver ? FALSE : TRUE;
    invalidateArea(kDateRect);
    invalidateArea(kDateSourceRect);
    invalidateArea(kTimeRect);
}

void showSatellites()
{
    const GsvData& table = dashboard.readings.satellites;
    dashboard.satellites = table;
    const bool gnss = needsGnssDisplay(dashboard.readings.sky) || dashboard.drawnGnss;
    dashboard.drawnGnss = needsGnssDisplay(dashboard.readings.sky) ? TRUE : FALSE;
    if (!gnss && table.satellitesInView == dashboard.drawnSatellitesInView &&
        std::memcmp(table.slots, dashboard.drawnSlots, sizeof dashboard.drawnSlots) == 0)
        return;
    dashboard.drawnSatellitesInView = table.satellitesInView;
    std::memcpy(dashboard.drawnSlots, table.slots, sizeof dashboard.drawnSlots);
    updateSatelliteToolTips();
    if (signalView)
        InvalidateRect(signalView, nullptr, FALSE);
    if (trackingView)
        InvalidateRect(trackingView, nullptr, FALSE);
}

// Told by the dashboard's hooks which areas their sentence changed: the window's copy of
// the values is brought up to date and only those areas are repainted.
void showChanges(uint32_t areas)
{
    const DashboardReadings& r = dashboard.readings;
    // A date can come (RMC, ZDA) before the first usable time of day.
    if ((areas & kAreaTime) && r.time.known)
        takeTime(r.utcTime);
    if (areas & kAreaPosition) {
        invalidateArea(kLongitudeRect);
        invalidateArea(kLatitudeRect);
    }
    if (areas & kAreaFix) {
        dashboard.fixValid = r.fixValid ? TRUE : FALSE;
        invalidateArea(kFixIndicatorRect);
        invalidateArea(kReceiverStatusRect);
    }
    if (areas & kAreaQuality) {
        invalidateArea(kFixLineRect);
        invalidateArea(kDopLineRect);
    }
    if (areas & kAreaSpeed) {
        dashboard.speedKmh = r.speedKmh;
        invalidateArea(kSpeedGaugeRect);
    }
    if (areas & kAreaCourse) {
        dashboard.courseDeg = r.courseDeg;
        invalidateArea(kCourseGaugeRect);
    }
    if (areas & kAreaSatellites)
        showSatellites();
}

}  // namespace

void onData(SerialPort*, const uint8_t* bytes, DWORD count)
{
    // Fed here, noticed once the reader says the line paused (onDataNotice): the poll the
    // notice starts finds every chunk of the delivery in the ring.
    noteClockArrival(count);
    recordReceivedBytes(bytes, count);
    bytesSinceConnect.fetch_add(count);
    decoder.feed(bytes, count);
}

void onDataNotice(SerialPort*)
{
    // One notice in the queue at a time; the UI thread takes the flag back before it polls,
    // so bytes fed after that poll began get a notice of their own.
    if (!receiverDataPending.exchange(true)) {
        HWND window = receiverNoticeWindow.load();
        if (window && !PostMessageW(window, WM_RECEIVER_DATA, 0, 0))
            receiverDataPending.store(false);
    }
}

namespace {

// A network or replay source's chunk takes the serial reader's road.
void onSourceBytes(const uint8_t* bytes, DWORD count)
{
    onData(nullptr, bytes, count);
}

// ... and its pause the reader's notice.
void onSourcePause()
{
    onDataNotice(nullptr);
}

DWORD receiveRingRoom()
{
    return kReceiveRingSize - 1 - decoder.ReceiveRing.size();
}

// Reader thread: only a notice; the port is closed by the UI thread.
void onLineLost(SerialPort*, DWORD)
{
    HWND window = receiverNoticeWindow.load();
    if (window)
        PostMessageW(window, WM_RECEIVER_LOST, 0, 0);
}

// "COM3", "\\.\COM3" and "COM3:" name the same port.
const wchar_t* bareName(const wchar_t* name)
{
    if (name[0] == L'\\' && name[1] == L'\\' && name[2] == L'.' && name[3] == L'\\')
        return name + 4;
    return name;
}

bool samePortName(const wchar_t* a, const wchar_t* b)
{
    a = bareName(a);
    b = bareName(b);
    int i = 0;
    for (; a[i] && b[i]; ++i)
        if (towupper(a[i]) != towupper(b[i]))
            return false;
    return (a[i] == b[i]) || (a[i] == L':' && !b[i]) || (b[i] == L':' && !a[i]);
}

}  // namespace

void onReceiverDataNotice()
{
    receiverDataPending.exchange(false);  // acquires the chunks fed before the notice
    KillTimer(mainWindow, TIMER_DATA_LED);
    SetTimer(mainWindow, TIMER_DATA_LED, kDataLedTimeoutMs, nullptr);
    if (!dashboard.dataActive) {
        dashboard.dataActive = TRUE;
        invalidateArea(kDataLedRect);
    }
}

void onGga(const GgaData* gga)
{
    // The readout shows decimal degrees; the numbers as sent stay for whoever wants them.
    noteGgaForClock(*gga);
    dashboard.latitude = gga->latitude;
    dashboard.longitude = gga->longitude;
    dashboardOnGga(gga);
}

void onGsv(const GsvData* gsv)
{
    dashboardOnGsv(gsv);
}

void onRmc(const RmcData* rmc)
{
    dashboardOnRmc(rmc);
    noteRmcForClock(*rmc);
}

void onZda(NmeaDecoder* owner, const ZdaData* zda)
{
    dashboardOnZda(owner, zda);
    noteZdaForClock(owner, zda);
}

void onVtg(const VtgData* vtg)
{
    dashboardOnVtg(vtg);
}

bool noticeNamesOpenPort(LPARAM notice)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(notice);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_PORT || !serialPort.isOpen())
        return false;
    const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(notice);
    return samePortName(port->dbcp_name, portSettings.portName);
}

void onReceiverUnplugged()
{
    if (!serialPort.isOpen())
        return;
    disconnectReceiver();
    dashboard.receiverUnplugged = TRUE;
    refreshFreshness();
    invalidateArea(kReceiverStatusRect);
    invalidateArea(kBaudRateRect);
    if (mainWindow)
        InvalidateRect(GetDlgItem(mainWindow, IDM_CONNECT), nullptr, FALSE);
}

void refreshFreshness()
{
    const uint32_t now = programClock.ticks32();
    const bool open = portIsOpen();
    const uint32_t changed = noteConnection(dashboard.readings, open, now);
    if (changed && open)
        bytesSinceConnect.store(0);
    if (changed)
        showChanges(changed);
    // A file or a network source has no line rate to compare the receiver's second with.
    dashboard.readings.slowLine.lineRate =
        openSourceKind() == ReceiverSourceKind::SerialPort ? portSettings.baudRate : 0;
    // Greying and the status text move with the clock, not with sentences.
    for (const PixelRect& area : {kLatitudeRect, kLongitudeRect, kDateRect, kTimeRect,
                                  kFixIndicatorRect, kReceiverStatusRect, kFixLineRect,
                                  kDopLineRect, kSpeedNumberRect, kCourseNumberRect, kThirdLedRect})
        invalidateArea(area);
    // The satellite views grey by the readouts' rule; repainted only when that flips.
    const BOOL skyStale = satelliteViewsStale() ? TRUE : FALSE;
    if (skyStale != dashboard.drawnSkyStale) {
        dashboard.drawnSkyStale = skyStale;
        if (signalView)
            InvalidateRect(signalView, nullptr, FALSE);
        if (trackingView)
            InvalidateRect(trackingView, nullptr, FALSE);
    }
}

void registerHooks()
{
    serialPort.onData = onData;
    serialPort.onDataNotice = onDataNotice;
    serialPort.roomForData = receiveRingRoom;
    serialPort.onLineLost = onLineLost;
    dashboardReadings = &dashboard.readings;
    dashboardClock = readTicks;
    dashboardChanged = showChanges;
    installDashboardHooks(decoder, logSentence);
    setReceivedBytesHandler(onSourceBytes);
    setReceivedPauseHandler(onSourcePause);
    setReceiveRoomQuery(receiveRingRoom);
    decoder.onGga = onGga;
    decoder.onRmc = onRmc;
    decoder.onZda = onZda;
    decoder.onLine = noteLineForBaudHunt;
    decoder.logBadChecksum = true;
    installTtffHooks();
}
