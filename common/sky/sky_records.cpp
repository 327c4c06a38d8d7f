#include "sky_records.h"

const SkySatellite* findSkySatellite(const SkyView& sky, GnssSystem system, uint16_t number)
{
    const int count = sky.satelliteCount < kSkyCapacity ? sky.satelliteCount : kSkyCapacity;
    for (int i = 0; i < count; ++i) {
        const SkySatellite& satellite = sky.satellites[i];
        if (satellite.system == system && satellite.number == number)
            return &satellite;
    }
    return nullptr;
}
