// The scripted drive: a car that waits, pulls away, cruises, turns, speeds up, turns back
// and stops, over and over, so speed, course and position all keep changing.
#pragma once

struct DriveLeg {
    double speedMps;     // speed at the end of the leg
    double turnRateDps;  // course change while on the leg, degrees per second
    double durationS;
};

class DriveScript {
public:
    DriveScript(double latitude, double longitude, double altitude, double courseDeg);

    // Moves the car forward to `seconds` since the start (never backwards).
    void advanceTo(double seconds);

    double latitude() const
    {
        return latitude_;
    }
    double longitude() const
    {
        return longitude_;
    }
    double altitude() const
    {
        return altitude_;
    }
    double speedMps() const
    {
        return speed_;
    }
    double courseDeg() const
    {
        return course_;
    }

    // Speed and turn rate that the script asks for at time t (speed ramps across each leg).
    static void commandAt(double t, double& speedMps, double& turnRateDps);
    static double cycleLength();

private:
    double latitude_, longitude_, altitude_, course_;
    double speed_ = 0;
    double time_ = 0;
};
