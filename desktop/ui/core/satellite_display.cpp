#include "satellite_display.h"

#include <cstdio>

#include "gnss_system.h"

namespace {

// The twelve bars span x 23 .. 374 of the signal view.
constexpr int kBarsLeft = 23;
constexpr int kBarsSpan = 374 - 23;
constexpr int kSingleRowLimit = 24;

const char* statusWords(int status, int snr)
{
    switch (status) {
    case SatelliteStatusUsed:
        return "used";
    case SatelliteStatusTracked:
        return "tracked, not used";
    default:
        return snr > 0 ? "not used" : "no signal";
    }
}

bool overlaps(const LabelBox& a, const LabelBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool needsGnssDisplay(const SkyView& sky)
{
    if (sky.satelliteCount > kGsvSlotCount)
        return true;
    // SBAS satellites come in "$GPGSV" from GPS-only receivers too (PRN 33-64).
    for (int i = 0; i < sky.satelliteCount && i < kSkySatelliteCapacity; ++i)
        if (sky.satellites[i].system != GnssSystem::Gps &&
            sky.satellites[i].system != GnssSystem::Sbas)
            return true;
    return false;
}

bool signalBarPlace(int index, int count, BarPlace& out)
{
    if (count < 1 || count > kSignalBarCapacity || index < 0 || index >= count)
        return false;
    if (count <= kGsvSlotCount) {
        static const int kLefts[kGsvSlotCount] = {23,  53,  82,  112, 142, 172,
                                                  201, 231, 261, 291, 320, 350};
        out = BarPlace{kLefts[index], 24, 233, 74, 250};
        return true;
    }
    if (count <= kSingleRowLimit) {
        const int pitch = kBarsSpan / count;
        out = BarPlace{kBarsLeft + index * pitch, pitch - 2, 228, 70, 250};
        return true;
    }
    const int perRow = (count + 1) / 2;
    const int pitch = kBarsSpan / perRow;
    const int row = index / perRow;
    const int column = index % perRow;
    const int labelTop = row == 0 ? 184 : 233;
    out = BarPlace{kBarsLeft + column * pitch, pitch - 2, labelTop, 26, labelTop + 16};
    return true;
}

int scaledBarHeight(int snr, int fullHeight)
{
    if (snr <= 0 || fullHeight <= 0)
        return 0;
    if (snr >= 50)
        return fullHeight;
    return snr * fullHeight / 50;
}

bool LabelPlacer::place(int x, int y, int mw, int mh, int w, int h, LabelBox& out)
{
    if (count_ >= kCapacity)
        return false;
    const LabelBox candidates[4] = {
        {x + mw + 1, y - h / 2, x + mw + 1 + w, y - h / 2 + h},
        {x - mw - 1 - w, y - h / 2, x - mw - 1, y - h / 2 + h},
        {x - w / 2, y - mh - 1 - h, x - w / 2 + w, y - mh - 1},
        {x - w / 2, y + mh + 1, x - w / 2 + w, y + mh + 1 + h},
    };
    for (const LabelBox& c : candidates) {
        bool free = true;
        for (int i = 0; i < count_ && free; ++i)
            free = !overlaps(c, boxes_[i]);
        if (free) {
            boxes_[count_++] = c;
            out = c;
            return true;
        }
    }
    return false;
}

void formatSatelliteLabel(const SkySatellite& satellite, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    std::snprintf(out, outSize, "%c%u", gnssSystemLetter(satellite.system),
                  static_cast<unsigned>(satellite.number));
}

void formatSatelliteTip(const SkySatellite& s, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    out[0] = '\0';
    size_t used = 0;
    const auto append = [&](const char* format, auto... values) {
        if (used >= outSize)
            return;
        const int n = std::snprintf(out + used, outSize - used, format, values...);
        if (n > 0)
            used += static_cast<size_t>(n) < outSize - used ? static_cast<size_t>(n)
                                                            : outSize - used - 1;
    };
    append("%s %u: ", gnssSystemName(s.system), static_cast<unsigned>(s.number));
    if (s.positionKnown)
        append("elevation %d\xC2\xB0, azimuth %u\xC2\xB0, ", s.elevation,
               static_cast<unsigned>(s.azimuth));
    else
        append("%s", "position unknown, ");
    if (s.snr > 0)
        append("SNR %u dB", static_cast<unsigned>(s.snr));
    else
        append("%s", "no SNR");
    const int signals = s.signalCount <= kSkySignalsPerSatellite ? s.signalCount : 0;
    bool opened = false;
    for (int i = 0; i < signals; ++i) {
        const char* name = gnssSignalName(s.system, s.signals[i].signalId);
        if (!name)
            continue;
        append(opened ? ", %s %u" : " (%s %u", name, static_cast<unsigned>(s.signals[i].snr));
        opened = true;
    }
    if (opened)
        append("%s", ")");
    append(", %s", statusWords(s.status, s.snr));
}

void formatSlotTip(int prn, int elevation, int azimuth, int snr, int status, char* out,
                   size_t outSize)
{
    if (outSize == 0)
        return;
    if (snr > 0)
        std::snprintf(out, outSize,
                      "SV %d: elevation %d\xC2\xB0, azimuth %d\xC2\xB0, SNR %d dB, %s", prn,
                      elevation, azimuth, snr, statusWords(status, snr));
    else
        std::snprintf(out, outSize, "SV %d: elevation %d\xC2\xB0, azimuth %d\xC2\xB0, no SNR, %s",
                      prn, elevation, azimuth, statusWords(status, snr));
}
