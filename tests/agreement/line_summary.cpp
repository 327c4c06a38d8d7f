#include "line_summary.h"

#include <cstdio>

namespace {

std::string letter(char c)
{
    return c == '\0' ? std::string("-") : std::string(1, c);
}

}  // namespace

std::string ggaText(int hours, int minutes, double seconds, double latitude, char northSouth,
                    double longitude, char eastWest, int quality, int satellites, double hdop,
                    double altitude)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "GGA %d:%d:%.17g %.17g %s %.17g %s q%d sats %d hdop %.17g alt %.17g", hours,
                  minutes, seconds, latitude, letter(northSouth).c_str(), longitude,
                  letter(eastWest).c_str(), quality, satellites, hdop, altitude);
    return text;
}

std::string rmcText(int hours, int minutes, double seconds, char status, double latitude,
                    double longitude, double knots, double course, int day, int month, int year)
{
    char text[256];
    std::snprintf(text, sizeof text, "RMC %d:%d:%.17g %s %.17g %.17g %.17gkn %.17gdeg %d-%d-%d",
                  hours, minutes, seconds, letter(status).c_str(), latitude, longitude, knots,
                  course, day, month, year);
    return text;
}

std::string vtgText(double course, double knots, double kmh)
{
    char text[128];
    std::snprintf(text, sizeof text, "VTG %.17g T %.17g N %.17g K", course, knots, kmh);
    return text;
}
