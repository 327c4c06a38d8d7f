// What the line agreement test compares of one decoder: every GGA, RMC and VTG it decoded,
// as text with every digit of every value, and what its log got.
#pragma once

#include <string>
#include <vector>

struct LineSummary {
    std::vector<std::string> decoded;  // "GGA ...", "RMC ...", "VTG ..." in order
    int logged = 0;                    // lines the program's log was given
    int markedBad = 0;                 // of those, marked as having a wrong checksum
};

// Each side feeds the bytes to a fresh decoder as its program does (the log hook installed).
LineSummary pelorinLines(const std::string& bytes);
LineSummary orvaneLines(const std::string& bytes);

// The record texts both sides write, from plain values.
std::string ggaText(int hours, int minutes, double seconds, double latitude, char northSouth,
                    double longitude, char eastWest, int quality, int satellites, double hdop,
                    double altitude);
std::string rmcText(int hours, int minutes, double seconds, char status, double latitude,
                    double longitude, double knots, double course, int day, int month, int year);
std::string vtgText(double course, double knots, double kmh);
