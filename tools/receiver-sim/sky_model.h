// The satellites of one system over the receiver: a fixed number of them in view, each
// crossing the sky in a pass of twenty minutes and replaced by a rising one when it sets,
// so the sky view and the satellite list keep changing.
#pragma once

#include "receiver_snapshot.h"

// The numbers a system gives its satellites (SatelliteView::prn).
struct SatelliteNumbers {
    int first;
    int count;
};
SatelliteNumbers satelliteNumbersOf(Constellation system);

class SkyModel {
public:
    explicit SkyModel(int satellitesInView = 0, Constellation system = Constellation::Gps);

    int satellitesInView() const
    {
        return count_;
    }
    Constellation system() const
    {
        return system_;
    }

    // Positions and the open-sky signal levels at t seconds since the start, sorted by
    // number. out holds satellitesInView() entries; returns that count.
    int at(double t, SatelliteView* out) const;

    static constexpr double kPassSeconds = 1200.0;

private:
    int count_;
    Constellation system_;
};
