#include "clock_gate.h"

namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A PC whose clock is a little off still sees a rollover date as one: a day either side.
constexpr int64_t kRolloverToleranceDays = 1;

}  // namespace

int fullYearFromRmc(int twoDigits)
{
    return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits;
}

ClockGate clockGate(const ClockFacts& facts, const CalendarTime& pcUtc,
                    const CalendarTime& buildDate)
{
    if (facts.source == ClockSource::Recording)
        return ClockGate::Recording;
    if (facts.source == ClockSource::Network && !facts.networkAllowed)
        return ClockGate::NetworkSource;
    if (facts.silent)
        return ClockGate::ReceiverSilent;
    if (!facts.fixValid)
        return ClockGate::NoFix;
    if (facts.satellitesUsed < kClockGateSatellites)
        return ClockGate::TooFewSatellites;
    if (!facts.dateKnown)
        return ClockGate::NoDate;
    const int64_t gpsDay = floorDiv(msSinceEpoch(facts.gpsUtc), kMsPerDay);
    const int64_t pcDay = floorDiv(msSinceEpoch(pcUtc), kMsPerDay);
    const int64_t behind = pcDay - gpsDay;
    if (behind > kGpsWeekCycleDays / 2) {
        const int64_t cycles = (behind + kGpsWeekCycleDays / 2) / kGpsWeekCycleDays;
        const int64_t off = behind - cycles * kGpsWeekCycleDays;
        if (cycles >= 1 && off >= -kRolloverToleranceDays && off <= kRolloverToleranceDays)
            return ClockGate::WeekRollover;
    }
    if (gpsDay < floorDiv(msSinceEpoch(buildDate), kMsPerDay))
        return ClockGate::BeforeBuild;
    return ClockGate::Open;
}

const wchar_t* clockGateReason(ClockGate gate)
{
    switch (gate) {
    case ClockGate::Open:
        return L"";
    case ClockGate::Recording:
        return L"A recording is playing: the PC clock is set only from a live receiver, never "
               L"from a recorded time. Connect to the receiver's COM port.";
    case ClockGate::NetworkSource:
        return L"The receiver is on the network, whose delay is unknown. Connect it to a COM "
               L"port, or allow it with ClockFromNetwork=1 in Pelorin.INI.";
    case ClockGate::ReceiverSilent:
        return L"Clock setting waits for the receiver: nothing has been heard from it for a while.";
    case ClockGate::NoFix:
        return L"Clock setting waits for a valid fix from the receiver.";
    case ClockGate::TooFewSatellites:
        return L"Clock setting waits for a fix that uses at least 4 satellites.";
    case ClockGate::NoDate:
        return L"Clock setting waits for a date from the receiver (RMC or ZDA sentence).";
    case ClockGate::WeekRollover:
        return L"The receiver's date is a whole number of 1024-week GPS cycles behind the PC's: "
               L"a week-rollover fault. The clock will not be set from it.";
    case ClockGate::BeforeBuild:
        return L"The receiver's date lies before this program was built: it cannot be right, "
               L"so the clock will not be set from it.";
    }
    return L"";
}

bool stepNeedsConfirmation(int64_t stepMs)
{
    return stepMs > kConfirmForwardMs || stepMs < -kConfirmBackwardMs;
}

int64_t ClockOffsetEstimator::offsetMs() const
{
    if (count == 0)
        return 0;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += samples[i];
    // Rounded to the nearest millisecond, halves away from zero.
    return sum >= 0 ? (sum + count / 2) / count : -((-sum + count / 2) / count);
}

int64_t ClockOffsetEstimator::spreadMs() const
{
    if (count == 0)
        return 0;
    int64_t low = samples[0], high = samples[0];
    for (int i = 1; i < count; ++i) {
        if (samples[i] < low)
            low = samples[i];
        if (samples[i] > high)
            high = samples[i];
    }
    return (high - low + 1) / 2;
}
