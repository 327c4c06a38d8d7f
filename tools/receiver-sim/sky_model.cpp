#include "sky_model.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic wobble of a signal level: -2..+2 dB, changing each second.
int signalWobble(unsigned prn, long second)
{
    unsigned long h = static_cast<unsigned long>(prn) * 2654435761UL +
                      static_cast<unsigned long>(second) * 40503UL;
    h ^= h >> 13;
    return static_cast<int>(h % 5) - 2;
}

}  // namespace

SkyModel::SkyModel(int satellitesInView)
    : count_(satellitesInView < 0                      ? 0
             : satellitesInView > kMaxSatellitesInView ? kMaxSatellitesInView
                                                       : satellitesInView)
{}

int SkyModel::at(double t, SatelliteView out[kMaxSatellitesInView]) const
{
    if (count_ == 0)
        return 0;
    // Each slot owns its own PRNs, so two slots never show the same satellite.
    int prnsPerSlot = 32 / count_;
    for (int i = 0; i < count_; ++i) {
        double shifted = t + kPassSeconds * (i + 0.5) / count_;
        long pass = static_cast<long>(std::floor(shifted / kPassSeconds));
        double phase = (shifted - pass * kPassSeconds) / kPassSeconds;
        double peak = 25 + (i * 37 + pass * 11) % 60;
        double elevation = 5 + (peak - 5) * std::sin(kPi * phase);
        double riseAzimuth = (i * 137 + pass * 59) % 360;
        SatelliteView& v = out[i];
        v.prn = static_cast<uint16_t>(1 + i + count_ * (pass % prnsPerSlot));
        v.elevation = static_cast<int>(std::lround(elevation));
        v.azimuth =
            static_cast<int>(std::lround(std::fmod(riseAzimuth + 160.0 * phase, 360.0))) % 360;
        v.snr = 28 + static_cast<int>(std::lround(20 * std::sin(elevation * kPi / 180.0))) +
                signalWobble(v.prn, static_cast<long>(std::floor(t)));
        v.used = v.elevation >= 10;
    }
    // Sort by PRN: receivers list the sky in that order.
    for (int i = 1; i < count_; ++i)
        for (int j = i; j > 0 && out[j - 1].prn > out[j].prn; --j) {
            SatelliteView tmp = out[j];
            out[j] = out[j - 1];
            out[j - 1] = tmp;
        }
    return count_;
}
