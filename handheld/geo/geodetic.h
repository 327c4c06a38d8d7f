// Conversion between WGS-84 latitude/longitude/height and earth-centred earth-fixed metres.
#pragma once

struct GeodeticPosition {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    double height = 0.0;     // metres above the ellipsoid
};

struct EcefPosition {
    double x = 0.0;  // metres
    double y = 0.0;
    double z = 0.0;
};

void geodeticToEcef(const GeodeticPosition& geodetic, EcefPosition& ecef);

// The earth's centre, which has no latitude or longitude, gives (0, 0, 0): a SiRF receiver
// without a position reports the origin, and all-zero reads as "no position".
void ecefToGeodetic(const EcefPosition& ecef, GeodeticPosition& geodetic);
