// Orvane's rows of the help's format table.
#include "help_samples.h"
#include "navigation_texts.h"
#include "ttff_tracker.h"

namespace {

GgaRecord sampleGga()
{
    GgaRecord gga;
    gga.time = NmeaTimeOfDay{9, 5, 7.0};
    gga.latitude = 4807.2378;
    gga.latitudeHemisphere = 'N';
    gga.longitude = 1131.3;
    gga.longitudeHemisphere = 'E';
    gga.quality = 1;
    gga.satellitesUsed = 8;
    gga.hdop = 0.9;
    gga.altitude = 545.4;
    gga.altitudeUnit = 'M';
    return gga;
}

}  // namespace

const FormatSample kOrvaneSamples[] = {
    // Orvane's navigation view.
    {HelpBook::Orvane, "views.htm", "GGA latitude 4807.2378 N",
     [] { return std::string(navigationTextsFromGga(sampleGga()).latitude); }, "48.12063 N"},
    {HelpBook::Orvane, "views.htm", "GGA longitude 01131.3000 E",
     [] { return std::string(navigationTextsFromGga(sampleGga()).longitude); }, "11.52167 E"},
    {HelpBook::Orvane, "views.htm", "GGA altitude 545.4 M",
     [] { return std::string(navigationTextsFromGga(sampleGga()).altitude); }, "545.4 m MSL"},
    {HelpBook::Orvane, "views.htm", "GGA 8 satellites used",
     [] { return std::string(navigationTextsFromGga(sampleGga()).satsUsed); }, "08"},
    {HelpBook::Orvane, "views.htm", "GGA HDOP 0.9",
     [] { return std::string(navigationTextsFromGga(sampleGga()).hdop); }, "0.9"},
    {HelpBook::Orvane, "views.htm", "9 h 5 min 7.9 s",
     [] {
         char text[kNavigationTextSize];
         formatTimeOfDay(9, 5, 7.9, text);
         return std::string(text);
     },
     "09:05:07"},
    {HelpBook::Orvane, "views.htm", "24 December 2026",
     [] {
         char text[kNavigationTextSize];
         formatDate(CivilDate{2026, 12, 24}, text);
         return std::string(text);
     },
     "2026-12-24"},
    {HelpBook::Orvane, "views.htm", "satellites 5, 14, 22 and 30 used",
     [] {
         const uint8_t prns[] = {5, 14, 22, 30};
         char text[kUsedListTextSize];
         formatUsedSatellites(prns, 4, text);
         return std::string(text);
     },
     "5, 14, 22, 30"},
    {HelpBook::Orvane, "ttff.htm", "cold start, first fix at 34.2 s",
     [] {
         char text[64];
         formatTrialShort(sampleColdStart(), 0, text, sizeof text);
         return std::string(text);
     },
     "TTFF 34.2 s"},
    {HelpBook::Orvane, "ttff.htm", "first fix over five trials", sampleStatistics,
     "first fix: min 30.1  median 33.0  max 40.2  mean 34.0 s (5 fixed, 0 timed out)"},
};
const int kOrvaneSampleCount = static_cast<int>(sizeof kOrvaneSamples / sizeof kOrvaneSamples[0]);
