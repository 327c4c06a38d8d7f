// DashboardState: what the decoder hooks and commands write and the painting reads.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dashboard_readings.h"
#include "nmea_decoder.h"

struct DashboardState {
    BOOL timeValid;             // a GGA time was taken; enables the set-clock command
    SYSTEMTIME displayTime;     // local time; today's date at 00:00:00 until the first GGA
    SYSTEMTIME utcDisplayTime;  // the same moment in UTC
    BOOL dateFromPc;            // no RMC or ZDA date yet: the PC's date is shown, marked
    double latitude;            // ddmm.mmmm as sent (the readout shows readings.latitude)
    double longitude;           // dddmm.mmmm as sent
    BOOL fixValid;              // the last GGA had a fix
    DWORD speedKmh;
    DWORD courseDeg;
    GsvData satellites;             // the last complete GSV cycle
    uint8_t drawnSatellitesInView;  // what the satellite views last repainted for
    GsvSlot drawnSlots[kGsvSlotCount];
    BOOL drawnGnss;       // the views last showed the merged table of several constellations
    BOOL dataActive;      // bytes arrived within the last second (Data LED)
    BOOL protocolSynced;  // a complete line was taken since the last connect
    BOOL logPaused;
    HWND hoveredButton;
    BOOL connectLatch;
    BOOL timeIsUtc;              // "TimeDisplay=UTC" of the settings file; local otherwise
    DashboardReadings readings;  // what the readouts show, with freshness
    wchar_t ttffText[96];        // time to first fix; empty leaves its box blank
    BOOL receiverUnplugged;      // the port closed because the device went; Connect clears it
    BOOL drawnSkyStale;          // the satellite views were last invalidated as greyed
};
