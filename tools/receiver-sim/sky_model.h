// The satellites over the receiver: a fixed number of them in view, each crossing the sky
// in a pass of twenty minutes and replaced by a rising one when it sets, so the sky view
// and the PRN list keep changing.
#pragma once

#include "receiver_snapshot.h"

class SkyModel {
public:
    explicit SkyModel(int satellitesInView);

    int satellitesInView() const
    {
        return count_;
    }

    // Positions and the open-sky signal level at t seconds since the start, sorted by PRN.
    // Returns the number written (satellitesInView()).
    int at(double t, SatelliteView out[kMaxSatellitesInView]) const;

    static constexpr double kPassSeconds = 1200.0;

private:
    int count_;
};
