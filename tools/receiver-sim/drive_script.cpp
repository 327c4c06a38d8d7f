#include "drive_script.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadius = 6371000.0;
constexpr double kStep = 0.1;  // seconds of integration per step

const DriveLeg kLegs[] = {
    {0.0, 0.0, 10},    // waiting at the lights
    {15.0, 0.0, 20},   // pulling away to 54 km/h
    {15.0, 0.0, 40},   // cruising
    {12.0, 3.0, 30},   // a long right-hand bend, 90 degrees
    {22.0, 0.0, 40},   // open road, 79 km/h
    {22.0, -4.5, 20},  // a left-hand bend
    {8.0, 0.0, 30},    // slowing into town
    {0.0, 1.5, 20},    // turning into a car park and stopping
    {0.0, 0.0, 30},    // parked
};

}  // namespace

double DriveScript::cycleLength()
{
    double total = 0;
    for (const DriveLeg& leg : kLegs)
        total += leg.durationS;
    return total;
}

void DriveScript::commandAt(double t, double& speedMps, double& turnRateDps)
{
    double inCycle = std::fmod(t, cycleLength());
    double previousSpeed = kLegs[sizeof kLegs / sizeof kLegs[0] - 1].speedMps;
    for (const DriveLeg& leg : kLegs) {
        if (inCycle < leg.durationS) {
            double f = inCycle / leg.durationS;
            speedMps = previousSpeed + (leg.speedMps - previousSpeed) * f;
            turnRateDps = leg.turnRateDps;
            return;
        }
        inCycle -= leg.durationS;
        previousSpeed = leg.speedMps;
    }
    speedMps = previousSpeed;
    turnRateDps = 0;
}

DriveScript::DriveScript(double latitude, double longitude, double altitude, double courseDeg)
    : latitude_(latitude), longitude_(longitude), altitude_(altitude), course_(courseDeg)
{}

void DriveScript::advanceTo(double seconds)
{
    while (time_ + kStep <= seconds + 1e-9) {
        double speed, turnRate;
        commandAt(time_ + kStep / 2, speed, turnRate);
        if (speed > 0.1)  // a parked car does not turn
            course_ = std::fmod(course_ + turnRate * kStep + 360.0, 360.0);
        double distance = speed * kStep;
        double c = course_ * kPi / 180.0;
        latitude_ += distance * std::cos(c) / kEarthRadius * 180.0 / kPi;
        longitude_ += distance * std::sin(c) / (kEarthRadius * std::cos(latitude_ * kPi / 180.0)) *
                      180.0 / kPi;
        // A gentle rise and fall of the road.
        altitude_ += distance * 0.01 * std::sin(time_ / 60.0);
        time_ += kStep;
        commandAt(time_, speed_, turnRate);
    }
}
