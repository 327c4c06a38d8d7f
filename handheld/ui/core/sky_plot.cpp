#include "sky_plot.h"

#include <cmath>
#include <cstdio>
#include <cstring>

SkyPoint skyPosition(double elevation, double azimuth)
{
    const float radiusFactor = 1.0f - static_cast<float>(elevation) * 0.011111111f;
    const int radius = static_cast<int>(radiusFactor * static_cast<float>(kSkyRadius));
    const double radians = azimuth * 3.14159265358979323846 / 180.0;
    SkyPoint point;
    point.x = static_cast<int>(std::sin(radians) * radius + kSkyCentreX);
    point.y = static_cast<int>(kSkyCentreY - std::cos(radians) * radius);
    return point;
}

SatelliteRowTexts nmeaSatelliteRow(const GsvSatellite& satellite, int index)
{
    const int column = index < 6 ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 4;
    const int xs[4] = {5, 46, 75, 97};
    for (int i = 0; i < 4; ++i)
        row.x[i] = xs[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%02d", satellite.prn);
    std::snprintf(row.cell[1], kSkyCellSize, "%03d", satellite.azimuth);
    std::snprintf(row.cell[2], kSkyCellSize, "%02d", satellite.elevation);
    std::snprintf(row.cell[3], kSkyCellSize, "%02d", satellite.snr);
    return row;
}

SatelliteRowTexts sirfSatelliteRow(const TrackerChannel& channel, int index)
{
    const int column = index < 6 ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 5;
    const int xs[5] = {5, 25, 46, 75, 97};
    for (int i = 0; i < 5; ++i)
        row.x[i] = xs[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%02d", channel.prn);
    std::snprintf(row.cell[1], kSkyCellSize, "%02X", static_cast<unsigned>(channel.state));
    std::snprintf(row.cell[2], kSkyCellSize, "%03.0f", static_cast<double>(channel.azimuth));
    std::snprintf(row.cell[3], kSkyCellSize, "%02.0f", static_cast<double>(channel.elevation));
    std::snprintf(row.cell[4], kSkyCellSize, "%02d", channel.averageCn0);
    return row;
}

SatelliteRowTexts skySatelliteRow(const SkySatellite& satellite, int index)
{
    const int column = index < kTableRowsShown ? 0 : 120;
    SatelliteRowTexts row{};
    row.cellCount = 4;
    for (int i = 0; i < 4; ++i)
        row.x[i] = kSkyColumnX[i] + column;
    std::snprintf(row.cell[0], kSkyCellSize, "%c%02d", gnssSystemLetter(satellite.system),
                  static_cast<int>(satellite.number));
    if (satellite.positionKnown) {
        std::snprintf(row.cell[1], kSkyCellSize, "%03d", static_cast<int>(satellite.azimuth));
        std::snprintf(row.cell[2], kSkyCellSize, "%02d", static_cast<int>(satellite.elevation));
    } else {
        std::snprintf(row.cell[1], kSkyCellSize, "---");
        std::snprintf(row.cell[2], kSkyCellSize, "--");
    }
    std::snprintf(row.cell[3], kSkyCellSize, "%02d", static_cast<int>(satellite.snr));
    return row;
}

int snrBarLength(int snr)
{
    if (snr <= 0)
        return 0;
    if (snr >= 50)
        return kSnrBarMax;
    return snr * kSnrBarMax / 50;
}

bool skyPositionShown(bool positionKnown, double elevation, double azimuth)
{
    if (!positionKnown || !(elevation >= 0.0 && elevation <= 90.0))
        return false;
    if (!(azimuth >= 0.0 && azimuth < 360.0))
        return false;
    return !(elevation == 0.0 && azimuth == 0.0);
}

bool skyRectsMeet(const SkyRect& a, const SkyRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

SkyRect skyDiscRect(SkyPoint at, int radius)
{
    // The triangle reaches two pixels beyond the radius; polygons and ellipses take their
    // right and bottom pixel too.
    const int reach = radius + 2;
    return SkyRect{at.x - reach, at.y - reach, at.x + reach + 1, at.y + reach + 1};
}

namespace {

bool clashes(const SkyPoint& a, const SkyPoint& b, int distance)
{
    const int dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < distance * distance;
}

bool clashesWithEarlier(const SkyPoint* points, int index, SkyPoint at, int distance)
{
    for (int j = 0; j < index; ++j)
        if (clashes(points[j], at, distance))
            return true;
    return false;
}

struct Room {
    const SkyRect* keepOff;
    int keepOffCount;
    SkyRect area;
};

bool freeOfText(const Room& room, SkyPoint at, int radius)
{
    const SkyRect disc = skyDiscRect(at, radius);
    if (disc.left < room.area.left || disc.top < room.area.top || disc.right > room.area.right ||
        disc.bottom > room.area.bottom)
        return false;
    for (int k = 0; k < room.keepOffCount; ++k)
        if (skyRectsMeet(disc, room.keepOff[k]))
            return false;
    return true;
}

// Offsets tried, nearest first: a disc moves at most two diameters.
const int kSteps[][2] = {{0, 0},  {1, 0},   {-1, 0},  {0, 1},  {0, -1}, {1, 1},  {-1, 1},
                         {1, -1}, {-1, -1}, {2, 0},   {-2, 0}, {0, 2},  {0, -2}, {2, 1},
                         {-2, 1}, {2, -1},  {-2, -1}, {1, 2},  {-1, 2}, {1, -2}, {-1, -2},
                         {2, 2},  {-2, 2},  {2, -2},  {-2, -2}};

// Places every disc apart from the earlier ones and off the texts; false when one found no
// such spot (it is left where it was).
bool placeApart(SkyPoint* points, const SkyPoint* originals, int count, int radius,
                const Room& room)
{
    const int diameter = 2 * radius + 1;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        bool placed = false;
        for (const auto& step : kSteps) {
            const SkyPoint at{originals[i].x + step[0] * diameter,
                              originals[i].y + step[1] * diameter};
            if (!clashesWithEarlier(points, i, at, diameter) && freeOfText(room, at, radius)) {
                points[i] = at;
                placed = true;
                break;
            }
        }
        if (!placed) {
            points[i] = originals[i];
            all = false;
        }
    }
    return all;
}

// The nearest spot free of text, searched outwards in half-disc steps over the whole plot
// (which has room to spare); the plot's centre only when a caller's texts fill it all.
SkyPoint nearestFreeOfText(SkyPoint from, int radius, const Room& room)
{
    if (freeOfText(room, from, radius))
        return from;
    const int step = radius > 1 ? radius : 1;
    for (int ring = 1; ring <= 2 * kSkyRadius / step; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (dx != -ring && dx != ring && dy != -ring && dy != ring)
                    continue;
                const SkyPoint at{from.x + dx * step, from.y + dy * step};
                if (freeOfText(room, at, radius))
                    return at;
            }
    return SkyPoint{kSkyCentreX, kSkyCentreY};
}

int separateWithin(SkyPoint* points, int count, const Room& room)
{
    SkyPoint originals[kSkyCapacity] = {};
    if (count > kSkyCapacity)
        count = kSkyCapacity;
    for (int i = 0; i < count; ++i)
        originals[i] = points[i];
    if (placeApart(points, originals, count, kDiscRadius, room))
        return kDiscRadius;
    // Smaller discs need less room; where they still cannot stay apart, the later one is
    // drawn over, but never over a text.
    for (int i = 0; i < count; ++i)
        points[i] = originals[i];
    placeApart(points, originals, count, kCrowdedDiscRadius, room);
    for (int i = 0; i < count; ++i)
        points[i] = nearestFreeOfText(points[i], kCrowdedDiscRadius, room);
    return kCrowdedDiscRadius;
}

}  // namespace

int separateDiscs(SkyPoint* points, int count)
{
    const Room room{nullptr, 0, SkyRect{-100000, -100000, 100000, 100000}};
    return separateWithin(points, count, room);
}

int separateDiscs(SkyPoint* points, int count, const SkyRect* keepOff, int keepOffCount,
                  const SkyRect& area)
{
    const Room room{keepOff, keepOffCount, area};
    return separateWithin(points, count, room);
}

SkyRect skyCountLineRoom()
{
    const SkyLabelPlace north = skyDirectionLabel(0);
    // Down to where the horizon ring begins to curve into this corner.
    return SkyRect{2, kSkyTableBottom + 2, north.x - 2, kSkyCentreY - kSkyRadius + 10};
}

SkyCountLine skyCountLine(int inView, int used, SkyMeasure measure, void* context)
{
    static const char* const kForms[] = {"In view %d, used %d", "View %d, used %d", "%d / %d used",
                                         "%d/%d"};
    const SkyRect room = skyCountLineRoom();
    SkyCountLine line{};
    for (const char* form : kForms) {
        std::snprintf(line.text, sizeof line.text, form, inView, used);
        const SkyTextSize size = measure(line.text, context);
        line.box = SkyRect{room.left, room.top, room.left + size.width, room.top + size.height};
        if (line.box.right <= room.right && line.box.bottom <= room.bottom)
            break;  // else the shorter form; the shortest stays even when it does not fit
    }
    return line;
}

SkyRect skyLabelRect(const SkyLabelPlace& label)
{
    const int characters = static_cast<int>(std::strlen(label.text));
    return SkyRect{label.x, label.y, label.x + 7 * characters + 1, label.y + 13};
}

int skyTextRects(const SkyCountLine* countLine, SkyRect (&rects)[kSkyTextRectCapacity])
{
    int count = 0;
    rects[count++] = SkyRect{0, 0, kSignalViewWidth, kSkyTableBottom};
    rects[count++] = SkyRect{0, kSkyLegendTop, kSignalViewWidth, kSkyLegendTop + kSkyLegendHeight};
    for (int ring = 0; ring < kSkyRingCount; ++ring)
        rects[count++] = skyLabelRect(skyRingLabel(ring));
    for (int direction = 0; direction < 4; ++direction)
        rects[count++] = skyLabelRect(skyDirectionLabel(direction));
    if (countLine != nullptr)
        rects[count++] = countLine->box;
    return count;
}

int skyRingRadius(int ring)
{
    const int elevations[kSkyRingCount] = {0, 30, 60};
    const int index = ring >= 0 && ring < kSkyRingCount ? ring : 0;
    return (90 - elevations[index]) * kSkyRadius / 90;
}

SkyLabelPlace skyRingLabel(int ring)
{
    static const char* const kTexts[kSkyRingCount] = {"0\xB0", "30\xB0", "60\xB0"};
    const int index = ring >= 0 && ring < kSkyRingCount ? ring : 0;
    const int radius = skyRingRadius(index);
    // Just inside each ring on the western half of the east-west line, where the ring runs
    // nearly upright and leaves the most room beside it.
    SkyLabelPlace place;
    place.text = kTexts[index];
    place.x = kSkyCentreX - radius + 2;
    place.y = kSkyCentreY - 8;
    return place;
}

SkyLabelPlace skyDirectionLabel(int direction)
{
    switch (direction) {
    case 1:
        return SkyLabelPlace{"E", kSkyCentreX + kSkyRadius + 3, kSkyCentreY - 6};
    case 2:
        return SkyLabelPlace{"S", kSkyCentreX - 3, kSkyCentreY + kSkyRadius + 1};
    case 3:
        return SkyLabelPlace{"W", kSkyCentreX - kSkyRadius - 12, kSkyCentreY - 6};
    default:
        return SkyLabelPlace{"N", kSkyCentreX - 3, kSkyCentreY - kSkyRadius - 14};
    }
}

int skyMarkers(const SkyMarkerSource* satellites, int count, const SkyCountLine* countLine,
               SkyMarkers& markers)
{
    markers.count = 0;
    for (int i = 0; i < count && markers.count < kSkyCapacity; ++i) {
        const SkyMarkerSource& s = satellites[i];
        if (!skyPositionShown(s.positionKnown, s.elevation, s.azimuth))
            continue;
        markers.entry[markers.count] = i;
        markers.points[markers.count++] = skyPosition(s.elevation, s.azimuth);
    }
    SkyRect texts[kSkyTextRectCapacity];
    const int textCount = skyTextRects(countLine, texts);
    const SkyRect area{0, kSkyTableBottom, kSignalViewWidth, kSkyLegendTop};
    markers.radius = separateDiscs(markers.points, markers.count, texts, textCount, area);
    return markers.count;
}
