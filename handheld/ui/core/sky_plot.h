// Geometry and row texts of the signal level view: where a satellite sits on the sky plot
// (horizon circle of radius 60 around (120, 178), north up, east right) and what its table
// row reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "receiver_records.h"
#include "sky_table.h"

struct SkyPoint {
    int x;
    int y;
};

constexpr int kSkyCentreX = 120;
constexpr int kSkyCentreY = 178;
constexpr int kSkyRadius = 60;

// Elevation and azimuth in degrees. The radius is worked out in single precision, as the
// receiver tables carry it, and truncated; a negative elevation lies outside the horizon.
SkyPoint skyPosition(double elevation, double azimuth);

constexpr size_t kSkyCellSize = 16;

// One table row: the cells and their x positions (column offset included).
struct SatelliteRowTexts {
    int cellCount;
    int x[5];
    char cell[5][kSkyCellSize];
};

// Entry index 0 to 5 goes to the left column, 6 to 11 to the right one.
SatelliteRowTexts nmeaSatelliteRow(const GsvSatellite& satellite, int index);
SatelliteRowTexts sirfSatelliteRow(const TrackerChannel& channel, int index);

// Row r (0 to 5) of either column.
inline int satelliteRowY(int index)
{
    return 16 + 14 * (index % 6);
}

// Rows of the satellite table: 6 rows of two columns are in view at a time; the rest is
// reached by scrolling a row (two satellites) at a time.
constexpr int kTableRowsShown = 6;
constexpr int kTableEntriesShown = 2 * kTableRowsShown;

// One table entry of a satellite of the merged multi-constellation sky: its system letter
// and number ("R65"), azimuth, elevation and SNR. index is its place among the entries
// shown (0 to 11: left column first).
// Its cells sit closer than the GPS-only row's, leaving room for the scroll bar.
constexpr int kSkyColumnX[4] = {5, 40, 66, 88};
SatelliteRowTexts skySatelliteRow(const SkySatellite& satellite, int index);

// Length in pixels of a table row's SNR bar (0 to kSnrBarMax for 0 to 50 dB-Hz and above).
constexpr int kSnrBarMax = 100;
int snrBarLength(int snr);

// Radius of a satellite disc on the sky plot, and the smaller one when discs crowd.
constexpr int kDiscRadius = 9;
constexpr int kCrowdedDiscRadius = 6;

// Where the ring labels (0, 30 and 60 degrees elevation) and the N/E/S/W letters go: outside
// every ring line, so no ring strikes through them. Letter positions are the top-left corner
// of a text about 8 x 13 pixels.
struct SkyLabelPlace {
    const char* text;
    int x, y;
};
constexpr int kSkyRingCount = 3;
// Rings for 0, 30 and 60 degrees elevation.
int skyRingRadius(int ring);
SkyLabelPlace skyRingLabel(int ring);
SkyLabelPlace skyDirectionLabel(int direction);  // 0 N, 1 E, 2 S, 3 W

// Whether a satellite gets a marker: its position was sent, and it is not the 0/000 that
// receivers send for a satellite whose position they do not know (all of those would stack
// at north). It is listed in the table either way.
bool skyPositionShown(bool positionKnown, double elevation, double azimuth);

// A rectangle of the view, right and bottom exclusive.
struct SkyRect {
    int left, top, right, bottom;
};
bool skyRectsMeet(const SkyRect& a, const SkyRect& b);
// What a marker of this radius covers at a point, whichever constellation's shape it is.
SkyRect skyDiscRect(SkyPoint at, int radius);

// The signal view's client area and what lies above and below the plot.
constexpr int kSignalViewWidth = 236;
constexpr int kSkyTableBottom = 100;  // headings, rows and SNR bars end here
constexpr int kSkyLegendTop = 254;
constexpr int kSkyLegendHeight = 14;

// Moves discs that would overlap an earlier one to the nearest free spot close by (they
// stay near their true place; the order decides who moves). Returns the disc radius that
// keeps them apart: kDiscRadius, or kCrowdedDiscRadius when even moved discs would touch.
int separateDiscs(SkyPoint* points, int count);
// The same, where no disc may cover any of the keepOff rectangles (the texts of the view)
// nor leave `area`. When discs crowd too much to stay apart, they may overlap each other,
// never a text.
int separateDiscs(SkyPoint* points, int count, const SkyRect* keepOff, int keepOffCount,
                  const SkyRect& area);

// The line "In view N, used M" under the table, left of the N letter: the longest of its
// forms whose measured extent fits the room there, so it fits at any font size.
struct SkyTextSize {
    int width, height;
};
using SkyMeasure = SkyTextSize (*)(const char* text, void* context);
constexpr size_t kSkyCountTextSize = 40;
struct SkyCountLine {
    char text[kSkyCountTextSize];
    SkyRect box;  // where it is drawn: its measured extent from the top-left corner
};
SkyCountLine skyCountLine(int inView, int used, SkyMeasure measure, void* context);
// The room the count line may take: from the left edge to just before the N letter.
SkyRect skyCountLineRoom();

// The view's texts other than the table rows: ring labels, direction letters, the legend and
// the count line (at most kSkyTextRectCapacity). Returns how many were written.
constexpr int kSkyTextRectCapacity = 12;
int skyTextRects(const SkyCountLine* countLine, SkyRect (&rects)[kSkyTextRectCapacity]);
// Where a ring label or direction letter of this text ends: about 7 pixels a character.
SkyRect skyLabelRect(const SkyLabelPlace& label);

// The markers of the plot: which satellites get one and where, apart and off every text.
struct SkyMarkerSource {
    bool positionKnown;
    double elevation;
    double azimuth;
};
struct SkyMarkers {
    int count;
    int radius;
    SkyPoint points[kSkyCapacity];
    int entry[kSkyCapacity];  // index of the satellite each marker stands for
};
int skyMarkers(const SkyMarkerSource* satellites, int count, const SkyCountLine* countLine,
               SkyMarkers& markers);
