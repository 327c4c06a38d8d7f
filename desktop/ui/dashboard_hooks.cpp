#include "dashboard_hooks.h"

#include <cstring>

#include "app_state.h"
#include "child_views.h"
#include "dashboard_layout.h"
#include "dashboard_paint.h"
#include "gps_clock.h"
#include "main_window.h"
#include "pc_clock.h"

namespace {

SYSTEMTIME toSystemTime(const CalendarTime& t)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    st.wMilliseconds = static_cast<WORD>(t.milliseconds);
    return st;
}

// Truncated toward zero; negative or absurd fields give 0 or the largest value instead of
// an undefined conversion.
DWORD truncatedUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(value);
}

CalendarTime toCalendarTime(const SYSTEMTIME& st)
{
    return CalendarTime{st.wYear,   st.wMonth,  st.wDay,         st.wHour,
                        st.wMinute, st.wSecond, st.wMilliseconds};
}

void takeGgaTime(const GgaData& gga)
{
    // An empty or short time field parses as 00:00:00; that is no time at all, so the
    // readout and the set-clock command keep what they had.
    const size_t fieldLength = nmeaFieldLength(decoder.lineBuffer, sizeof decoder.lineBuffer, 1);
    if (!gpsTimeUsable(fieldLength, gga.time.hours, gga.time.minutes, gga.time.seconds))
        return;
    SYSTEMTIME pcUtc{};
    pcClock.readUtc(&pcUtc);
    const CalendarTime utc =
        combineGpsTimeWithPcDate(toCalendarTime(pcUtc), gga.time.hours, gga.time.minutes,
                                 clampedGpsSecond(gga.time.seconds));
    const SYSTEMTIME combined = toSystemTime(utc);
    SYSTEMTIME local{};
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &combined, &local))
        return;
    dashboard.displayTime = local;
    dashboard.timeValid = TRUE;
    invalidateArea(kDateRect);
    invalidateArea(kTimeRect);
}

}  // namespace

void onData(SerialPort*, const uint8_t* bytes, DWORD count)
{
    // One notice in the queue at a time; the UI thread clears the flag before it restarts
    // the timer, so no chunk can slip between the two.
    if (!receiverDataPending.exchange(true)) {
        HWND window = receiverNoticeWindow.load();
        if (window && !PostMessageW(window, WM_RECEIVER_DATA, 0, 0))
            receiverDataPending.store(false);
    }
    recordReceivedBytes(bytes, count);
    decoder.feed(bytes, count);
}

namespace {

void onSourceBytes(const uint8_t* bytes, DWORD count)
{
    decoder.feed(bytes, count);
    if (!receiverDataPending.exchange(true)) {
        HWND window = receiverNoticeWindow.load();
        if (window && !PostMessageW(window, WM_RECEIVER_DATA, 0, 0))
            receiverDataPending.store(false);
    }
}

DWORD receiveRingRoom()
{
    return kReceiveRingSize - 1 - decoder.ReceiveRing.size();
}

}  // namespace

void onReceiverDataNotice()
{
    receiverDataPending.store(false);
    KillTimer(mainWindow, TIMER_DATA_LED);
    SetTimer(mainWindow, TIMER_DATA_LED, kDataLedTimeoutMs, nullptr);
    if (!dashboard.dataActive) {
        dashboard.dataActive = TRUE;
        invalidateArea(kDataLedRect);
    }
}

void onGga(const GgaData* gga)
{
    takeGgaTime(*gga);
    dashboard.longitude = gga->longitude;
    dashboard.latitude = gga->latitude;
    invalidateArea(kLongitudeRect);
    invalidateArea(kLatitudeRect);
    dashboard.fixValid = gga->fixQuality != 0;
    invalidateArea(kFixIndicatorRect);
}

void onGsv(const GsvData* gsv)
{
    dashboard.satellites = *gsv;
    if (gsv->satellitesInView == dashboard.drawnSatellitesInView &&
        std::memcmp(gsv->slots, dashboard.drawnSlots, sizeof dashboard.drawnSlots) == 0)
        return;
    dashboard.drawnSatellitesInView = gsv->satellitesInView;
    std::memcpy(dashboard.drawnSlots, gsv->slots, sizeof dashboard.drawnSlots);
    if (signalView)
        InvalidateRect(signalView, nullptr, FALSE);
    if (trackingView)
        InvalidateRect(trackingView, nullptr, FALSE);
}

void onVtg(const VtgData* vtg)
{
    dashboard.speedKmh = truncatedUnsigned(vtg->speedKmh);
    invalidateArea(kSpeedGaugeRect);
}

void onRmc(const RmcData* rmc)
{
    dashboard.courseDeg = truncatedUnsigned(rmc->courseOverGround);
    invalidateArea(kCourseGaugeRect);
}

void registerHooks()
{
    serialPort.onData = onData;
    setReceivedBytesHandler(onSourceBytes);
    setReceiveRoomQuery(receiveRingRoom);
    decoder.onSentence = logSentence;
    decoder.onGga = onGga;
    decoder.onGsv = onGsv;
    decoder.onRmc = onRmc;
    decoder.onVtg = onVtg;
    decoder.acceptBadChecksum = true;
}
