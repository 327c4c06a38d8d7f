// How the sky view and the signal bars show a receiver of several constellations: when the
// display switches from the GPS-only slots to the merged table, where each bar goes when
// there are more than twelve, where satellite labels go so none covers another, and the
// texts of the satellite tips. Pure arithmetic and text on fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sky_view.h"

// The GPS-only display (twelve bars in GSV order, satellite markers) stays for a receiver
// whose table holds only GPS (and SBAS) satellites, at most twelve of them; anything else
// is shown from the merged table.
bool needsGnssDisplay(const SkyView& sky);

// Up to this many signal bars are drawn; more tracked satellites show as "+N".
constexpr int kSignalBarCapacity = 48;

struct BarPlace {
    int left;
    int width;
    int labelTop;    // the bar stands on this line; the label hangs below it
    int fullHeight;  // pixels of a full bar (SNR 50 and above)
    int labelBottom;
};

// Bar `index` of `count` (1..kSignalBarCapacity) in signal-view pixels: today's twelve
// places for up to twelve, one row of narrower bars up to 24, two rows up to 48. False
// for an index outside 0..count-1 or a count outside 1..kSignalBarCapacity.
bool signalBarPlace(int index, int count, BarPlace& out);

// Height of a bar of `snr` dB-Hz in a place `fullHeight` tall.
int scaledBarHeight(int snr, int fullHeight);

struct LabelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// Puts labels one by one where they cover no label placed before: right of the marker,
// then left, above, below. A label that fits nowhere is left out (its tip still names the
// satellite).
class LabelPlacer {
public:
    // The label w x h beside a marker centred at (x, y) with half sizes (mw, mh); true
    // with its box when a free place was found.
    bool place(int x, int y, int mw, int mh, int w, int h, LabelBox& out);
    int placed() const
    {
        return count_;
    }

private:
    static constexpr int kCapacity = kSkySatelliteCapacity;
    LabelBox boxes_[kCapacity];
    int count_ = 0;
};

// "G5", "R3", "C8": the constellation letter and the system's own PRN (the decoder folds
// every receiver numbering into it).
void formatSatelliteLabel(const SkySatellite& satellite, char* out, size_t outSize);

// "GLONASS 65: elevation 40°, azimuth 120°, SNR 35 dB (L1OF 35, L2OF 30), used" in UTF-8.
void formatSatelliteTip(const SkySatellite& satellite, char* out, size_t outSize);

// The tip of a GPS-only slot: "SV 5: elevation 40°, azimuth 90°, SNR 30 dB, used" (or
// "no signal" / "tracked, not used").
void formatSlotTip(int prn, int elevation, int azimuth, int snr, int status, char* out,
                   size_t outSize);
