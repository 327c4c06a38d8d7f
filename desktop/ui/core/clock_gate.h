// Whether the receiver's time may set the PC's clock, and by how much the PC is off.
//
// The gate trusts a time only from a receiver with a fix that uses enough satellites and
// sends a date of its own (RMC or ZDA); a date before this program was built, or exactly a
// whole number of 1024-week GPS cycles before the PC's date, is a receiver that lost its
// week count and must never set the clock. All times are UTC.
#pragma once

#include <cstdint>

#include "gps_clock.h"

constexpr int kClockGateSatellites = 4;
constexpr int64_t kGpsWeekCycleDays = 1024 * 7;

// RMC sends the year in two digits.
int fullYearFromRmc(int twoDigits);

// Where the time comes from. Only a receiver on a serial line is timed by its bytes' arrival;
// a network path adds a delay nobody knows (allowed only when the user says so), and a
// recording's time is history.
enum class ClockSource : uint8_t { SerialPort, Network, Recording };

struct ClockFacts {
    bool fixValid;        // GGA quality > 0 or RMC status 'A'
    int satellitesUsed;   // GGA field 7
    bool dateKnown;       // an RMC or ZDA date was received
    CalendarTime gpsUtc;  // the receiver's last date and time
    bool silent = false;  // nothing heard from the receiver for a while: the rest is stale
    ClockSource source = ClockSource::SerialPort;
    bool networkAllowed = false;  // "ClockFromNetwork=1" in the settings file
};

enum class ClockGate {
    Open,
    Recording,
    NetworkSource,
    ReceiverSilent,
    NoFix,
    TooFewSatellites,
    NoDate,
    WeekRollover,
    BeforeBuild
};

ClockGate clockGate(const ClockFacts& facts, const CalendarTime& pcUtc,
                    const CalendarTime& buildDate);

// Why the gate is shut, in words for the clock button's tooltip ("" when open).
const wchar_t* clockGateReason(ClockGate gate);

// A step of the PC's clock by more than an hour, or back by more than a few seconds, is
// asked about first.
constexpr int64_t kConfirmForwardMs = 3600000;
constexpr int64_t kConfirmBackwardMs = 5000;
bool stepNeedsConfirmation(int64_t stepMs);

// PC - GPS offset from the newest epochs: each sample is the PC's clock when an epoch's
// first byte arrived, against the receiver's time of that epoch plus its output latency.
class ClockOffsetEstimator {
public:
    static constexpr int kSamples = 8;

    void add(int64_t pcAtArrivalMs, int64_t gpsEpochMs, int64_t outputLatencyMs)
    {
        samples[next] = pcAtArrivalMs - (gpsEpochMs + outputLatencyMs);
        next = (next + 1) % kSamples;
        if (count < kSamples)
            ++count;
    }
    void clear()
    {
        count = 0;
        next = 0;
    }
    int size() const
    {
        return count;
    }
    // The mean of the samples held (0 when none).
    int64_t offsetMs() const;
    // Half the distance between the largest and the smallest sample: the set is good to
    // about this much.
    int64_t spreadMs() const;

private:
    int64_t samples[kSamples] = {};
    int count = 0;
    int next = 0;
};
