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

// Which satellites send a second band: the newer GPS blocks (L5), every Galileo (E5a),
// every BeiDou (B2I); the others here are single-band.
bool hasSecondBand(Constellation system, int prn)
{
    switch (system) {
    case Constellation::Gps:
        return prn % 3 != 0;
    case Constellation::Galileo:
    case Constellation::BeiDou:
        return true;
    default:
        return false;
    }
}

}  // namespace

SatelliteNumbers satelliteNumbersOf(Constellation system)
{
    switch (system) {
    case Constellation::Gps:
        return {1, 32};
    case Constellation::Glonass:
        return {1, 24};
    case Constellation::Galileo:
        return {1, 36};
    case Constellation::BeiDou:
        return {1, 63};
    case Constellation::Qzss:
        return {1, 10};
    case Constellation::Sbas:
        return {120, 39};
    case Constellation::NavIc:
        return {1, 14};
    }
    return {1, 32};
}

SkyModel::SkyModel(int satellitesInView, Constellation system) : count_(0), system_(system)
{
    int most = satelliteNumbersOf(system).count;
    if (most > kMaxSatellitesPerGroup)
        most = kMaxSatellitesPerGroup;
    count_ = satellitesInView < 0 ? 0 : satellitesInView > most ? most : satellitesInView;
}

int SkyModel::at(double t, SatelliteView* out) const
{
    if (count_ == 0)
        return 0;
    // Each system runs its passes on its own schedule and part of the sky; GPS keeps the
    // schedule it always had.
    const int k = static_cast<int>(system_);
    const SatelliteNumbers numbers = satelliteNumbersOf(system_);
    const double systemShift = k * 173.0;
    // Each slot owns its own numbers, so two slots never show the same satellite.
    int numbersPerSlot = numbers.count / count_;
    for (int i = 0; i < count_; ++i) {
        double shifted = t + kPassSeconds * (i + 0.5) / count_ + systemShift;
        long pass = static_cast<long>(std::floor(shifted / kPassSeconds));
        double phase = (shifted - pass * kPassSeconds) / kPassSeconds;
        double peak = 25 + (i * 37 + pass * 11 + k * 13) % 60;
        double elevation = 5 + (peak - 5) * std::sin(kPi * phase);
        double riseAzimuth = (i * 137 + pass * 59 + k * 47) % 360;
        SatelliteView& v = out[i];
        v = SatelliteView{};
        v.system = system_;
        v.prn = static_cast<uint16_t>(numbers.first + i + count_ * (pass % numbersPerSlot));
        v.elevation = static_cast<int>(std::lround(elevation));
        v.azimuth =
            static_cast<int>(std::lround(std::fmod(riseAzimuth + 160.0 * phase, 360.0))) % 360;
        unsigned wobbleKey = v.prn + 256u * static_cast<unsigned>(k);
        long second = static_cast<long>(std::floor(t));
        v.snr = 28 + static_cast<int>(std::lround(20 * std::sin(elevation * kPi / 180.0))) +
                signalWobble(wobbleKey, second);
        v.used = v.elevation >= 10;
        v.secondBand = hasSecondBand(system_, v.prn);
        if (v.secondBand)  // the lower band arrives a few dB weaker
            v.secondSnr = v.snr - 4 + signalWobble(wobbleKey + 101u, second);
    }
    // Sort by number: receivers list the sky in that order.
    for (int i = 1; i < count_; ++i)
        for (int j = i; j > 0 && out[j - 1].prn > out[j].prn; --j) {
            SatelliteView tmp = out[j];
            out[j] = out[j - 1];
            out[j - 1] = tmp;
        }
    return count_;
}
