#include "geodetic.h"

#include <cmath>

namespace {

// WGS-84, with the derived values stored rather than recomputed so results do not depend on
// how a compiler evaluates the derivations.
constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kEccentricitySquared = 0.0066943799901413165;
constexpr double kOneMinusEccentricitySquared = 0.9933056200098587;
constexpr double kInverseSemiMajorAxisSquared = 2.458172257647332e-14;
constexpr double kEccentricityFourth = 4.481472345240445e-05;
constexpr double kInverseEccentricitySquaredMinusOne = 148.3790315865966;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / kPi;

}  // namespace

void geodeticToEcef(const GeodeticPosition& geodetic, EcefPosition& ecef)
{
    const double latitude = geodetic.latitude * kDegreesToRadians;
    const double longitude = geodetic.longitude * kDegreesToRadians;
    const double sinLatitude = std::sin(latitude);
    const double primeVerticalRadius =
        kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sinLatitude * sinLatitude);
    const double height = geodetic.height;
    ecef.x = (height + primeVerticalRadius) * std::cos(longitude) * std::cos(latitude);
    ecef.y = (height + primeVerticalRadius) * std::sin(longitude) * std::cos(latitude);
    ecef.z = (primeVerticalRadius * kOneMinusEccentricitySquared + height) * sinLatitude;
}

void ecefToGeodetic(const EcefPosition& ecef, GeodeticPosition& geodetic)
{
    const double x = ecef.x;
    const double y = ecef.y;
    const double z = ecef.z;
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        geodetic = GeodeticPosition{};
        return;
    }
    const double u = (x * x + y * y) * kInverseSemiMajorAxisSquared;
    const double w = z * z * kInverseSemiMajorAxisSquared;
    const double s = w * kOneMinusEccentricitySquared;
    const double q = s + u - kEccentricityFourth;

    // Newton's method on the auxiliary value k; three steps from e^2 are enough on and near
    // the earth.
    double k = kEccentricitySquared;
    for (int step = 0; step < 3; ++step) {
        const double k2 = k * k;
        const double k3 = k2 * k;
        const double k4 = k3 * k;
        const double f =
            s * k4 + 2.0 * s * k3 + q * k2 - 2.0 * kEccentricityFourth * k - kEccentricityFourth;
        const double slope = 4.0 * s * k3 + 6.0 * s * k2 + 2.0 * q * k - 2.0 * kEccentricityFourth;
        k -= f / slope;
    }

    double latitude;
    double longitude;
    if (x == 0.0 && y == 0.0) {
        longitude = 0.0;
        latitude = z > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    } else {
        latitude = std::atan2(z * (1.0 + k), std::sqrt(x * x + y * y));
        longitude = std::atan2(y, x);
    }
    geodetic.height = kSemiMajorAxis * std::sqrt(u / ((1.0 + k) * (1.0 + k)) + w) *
                      (1.0 - k * kInverseEccentricitySquaredMinusOne);
    geodetic.latitude = latitude * kRadiansToDegrees;
    geodetic.longitude = longitude * kRadiansToDegrees;
}
