// The words each part of the status bar can show, so that the bar's layout gives each part the
// room of its widest word (and a test can measure them).
#pragma once

constexpr int kStatusSampleCount = 8;

struct StatusPartSamples {
    const wchar_t* words[kStatusSampleCount];  // nullptr after the last
};

// Parts 0 to 3: the link, the port, the rate, the fix. The fifth part takes what is left and
// its sentences also go to its tooltip.
constexpr StatusPartSamples kStatusPartSamples[4] = {
    {{L"Disconnect", L"Connect...", L"No receiver", L"Silent", L"Check...", L"57600?", L"NMEA",
      L"SiRF"}},
    {{L"COM10:", nullptr}},
    {{L"38400", L"57600", nullptr}},
    {{L"Unfixed", L"Fixed", nullptr}},
};
