// Pelorin's rows of the help's format table.
#include <cstdio>

#include "clock_gate.h"
#include "connection_problem.h"
#include "dashboard_readings.h"
#include "dashboard_text.h"
#include "help_samples.h"
#include "ttff_tracker.h"

namespace {

// The page text is UTF-8; the formatters write ASCII (wide texts of ASCII letters here).
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; *text != L'\0'; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

std::string degrees(double nmea, char hemisphere, bool latitude)
{
    double value = 0.0;
    if (!nmeaToDegrees(nmea, hemisphere, latitude, value))
        return "(no position)";
    char text[32];
    if (!formatDegrees(value, latitude, text, sizeof text))
        return "(does not fit)";
    return text;
}

// A connected receiver heard just now, at 10 s on the dashboard's clock.
constexpr uint32_t kNow = 10000;
DashboardReadings heardReceiver()
{
    DashboardReadings r{};
    r.connected = true;
    r.connectedAt = 1000;
    r.sentence = Stamp{true, kNow - 500};
    r.fix = Stamp{true, kNow - 500};
    r.fixValid = true;
    r.fixQuality = 1;
    r.fixMode = 3;
    r.satellitesUsed = 8;
    r.satellites.satellitesInView = 11;
    r.altitude = 545.4;
    r.altitudeKnown = true;
    r.hdop = 0.9;
    r.hdopKnown = true;
    r.pdop = 1.8;
    r.vdop = 1.5;
    r.pdopKnown = true;
    return r;
}

std::string receiverStatus(const DashboardReadings& r, uint32_t now)
{
    char text[64];
    formatReceiverStatus(r, now, text, sizeof text);
    return text;
}

}  // namespace

const FormatSample kPelorinSamples[] = {
    // Pelorin's face.
    {HelpBook::Pelorin, "readouts.html", "latitude 4807.2378 N",
     [] { return degrees(4807.2378, 'N', true); }, "48.12063 N"},
    {HelpBook::Pelorin, "readouts.html", "longitude 01131.3000 E",
     [] { return degrees(1131.3, 'E', false); }, "11.52167 E"},
    {HelpBook::Pelorin, "readouts.html", "latitude 3352.0710 S",
     [] { return degrees(3352.071, 'S', true); }, "33.86785 S"},
    {HelpBook::Pelorin, "readouts.html", "longitude 15112.4392 W",
     [] { return degrees(15112.4392, 'W', false); }, "151.20732 W"},
    {HelpBook::Pelorin, "readouts.html", "3 January 2027",
     [] {
         char text[16];
         formatDate(2027, 1, 3, text, sizeof text);
         return std::string(text);
     },
     "2027/01/03"},
    {HelpBook::Pelorin, "readouts.html", "9 h 5 min 7 s",
     [] {
         char text[16];
         formatTime(9, 5, 7, text, sizeof text);
         return std::string(text);
     },
     "09:05:07"},
    {HelpBook::Pelorin, "readouts.html", "port COM12",
     [] { return narrow(portNameSuffix(L"COM12", 6)); }, "12"},
    {HelpBook::Pelorin, "readouts.html", "38400 baud",
     [] {
         char text[16];
         formatBaudRate(38400, text, sizeof text);
         return std::string(text);
     },
     "38400"},
    {HelpBook::Pelorin, "readouts.html", "3D fix, 8 of 11 satellites used, 545.4 m",
     [] {
         char text[64];
         formatFixLine(heardReceiver(), text, sizeof text);
         return std::string(text);
     },
     "3D fix  8/11 used  alt 545.4 m"},
    {HelpBook::Pelorin, "readouts.html", "HDOP 0.9, PDOP 1.8, VDOP 1.5",
     [] {
         char text[64];
         formatDopLine(heardReceiver(), text, sizeof text);
         return std::string(text);
     },
     "HDOP 0.9  PDOP 1.8  VDOP 1.5"},
    {HelpBook::Pelorin, "readouts.html", "status: port closed",
     [] {
         DashboardReadings r{};
         return receiverStatus(r, kNow);
     },
     "not connected"},
    {HelpBook::Pelorin, "readouts.html", "status: connected 1 s ago, nothing yet",
     [] {
         DashboardReadings r{};
         r.connected = true;
         r.connectedAt = kNow - 1000;
         return receiverStatus(r, kNow);
     },
     "waiting for data"},
    {HelpBook::Pelorin, "readouts.html", "status: connected 5 s ago, nothing yet",
     [] {
         DashboardReadings r{};
         r.connected = true;
         r.connectedAt = kNow - 5000;
         return receiverStatus(r, kNow);
     },
     "receiver silent"},
    {HelpBook::Pelorin, "readouts.html", "status: last sentence 12 s ago",
     [] { return receiverStatus(heardReceiver(), kNow - 500 + 12000); }, "no data for 12 s"},
    {HelpBook::Pelorin, "readouts.html", "status: fresh 3D fix",
     [] { return receiverStatus(heardReceiver(), kNow); }, "3D fix"},
    {HelpBook::Pelorin, "restart.html", "cold start, first fix at 34.2 s, 3D at 36.0 s",
     [] {
         char text[96];
         formatTrialReadout(sampleColdStart(), 0, text, sizeof text);
         return std::string(text);
     },
     "Cold start: first fix 34.2 s (3D 36.0 s)"},
    {HelpBook::Pelorin, "restart.html", "cold start, 12.3 s without a fix",
     [] {
         TrialResult waiting = sampleColdStart();
         waiting.outcome = TrialOutcome::Running;
         for (int32_t& ms : waiting.milestoneMs)
             ms = kMilestoneNotReached;
         char text[96];
         formatTrialReadout(waiting, 12300, text, sizeof text);
         return std::string(text);
     },
     "Cold start: waiting for first fix... 12.3 s"},
    {HelpBook::Pelorin, "restart.html", "hot start, the old fix still reported at 0.5 s",
     [] {
         TrialResult waiting = sampleColdStart();
         waiting.kind = TtffRestartKind::Hot;
         waiting.outcome = TrialOutcome::Running;
         waiting.fixPresentAtStart = true;
         waiting.oldFixReported = true;
         for (int32_t& ms : waiting.milestoneMs)
             ms = kMilestoneNotReached;
         char text[96];
         formatTrialReadout(waiting, 500, text, sizeof text);
         return std::string(text);
     },
     "Hot start: old fix still reported, 0.5 s"},
    {HelpBook::Pelorin, "ttff.html", "first fix over five trials", sampleStatistics,
     "first fix: min 30.1  median 33.0  max 40.2  mean 34.0 s (5 fixed, 0 timed out)"},
    {HelpBook::Pelorin, "ttff.html", "one cold start's times",
     [] {
         char text[96];
         formatTrialTimes(sampleColdStart(), text, sizeof text);
         return std::string(text);
     },
     "3.2 / 5.0 / 34.2 / 36.0 / 34.5 s"},
    {HelpBook::Pelorin, "troubleshooting.html", "1200 bytes on COM3 at 4800 baud, no sentence",
     [] {
         const ConnectionEvidence seen{true, 0, 1200, 0, 4800};
         char text[256];
         formatConnectionProblem(seen, "COM3", text, sizeof text);
         return std::string(text);
     },
     "1200 bytes arrived on COM3 but no valid NMEA sentence: probably the wrong baud rate. Tried "
     "4800 baud; choose another rate."},
    {HelpBook::Pelorin, "troubleshooting.html", "5 of the last 8 epochs cut on a 4800 line",
     [] {
         DashboardReadings r = heardReceiver();
         r.slowLine.lineRate = 4800;
         r.slowLine.judged = 8;
         r.slowLine.cutPercent = 62;
         r.slowLine.secondBytes = 1800;
         r.slowLine.rateNeeded = 38400;
         return receiverStatus(r, kNow);
     },
     "line too slow: 62 % cut, use 38400"},
    {HelpBook::Pelorin, "troubleshooting.html", "the same, the status box's tooltip",
     [] {
         DashboardReadings r = heardReceiver();
         r.slowLine.lineRate = 4800;
         r.slowLine.judged = 8;
         r.slowLine.cutPercent = 62;
         r.slowLine.rateNeeded = 38400;
         char text[128];
         formatSlowLineWords(r, text, sizeof text);
         return std::string(text);
     },
     "line too slow for this receiver's output: 62 % of epochs cut, use 38400"},
    {HelpBook::Pelorin, "clock.html", "clock gate: no fix",
     [] { return narrow(clockGateReason(ClockGate::NoFix)); },
     "Clock setting waits for a valid fix from the receiver."},
    {HelpBook::Pelorin, "clock.html", "clock gate: 3 satellites",
     [] { return narrow(clockGateReason(ClockGate::TooFewSatellites)); },
     "Clock setting waits for a fix that uses at least 4 satellites."},
    {HelpBook::Pelorin, "clock.html", "clock gate: no RMC or ZDA",
     [] { return narrow(clockGateReason(ClockGate::NoDate)); },
     "Clock setting waits for a date from the receiver (RMC or ZDA sentence)."},
    {HelpBook::Pelorin, "clock.html", "clock gate: silent receiver",
     [] { return narrow(clockGateReason(ClockGate::ReceiverSilent)); },
     "Clock setting waits for the receiver: nothing has been heard from it for a while."},
    {HelpBook::Pelorin, "clock.html", "clock gate: week rollover",
     [] { return narrow(clockGateReason(ClockGate::WeekRollover)); },
     "The receiver's date is a whole number of 1024-week GPS cycles behind the PC's: a "
     "week-rollover fault. The clock will not be set from it."},
    {HelpBook::Pelorin, "clock.html", "clock gate: a recording plays",
     [] { return narrow(clockGateReason(ClockGate::Recording)); },
     "A recording is playing: the PC clock is set only from a live receiver, never from a "
     "recorded time. Connect to the receiver's COM port."},
    {HelpBook::Pelorin, "clock.html", "clock gate: a network receiver",
     [] { return narrow(clockGateReason(ClockGate::NetworkSource)); },
     "The receiver is on the network, whose delay is unknown. Connect it to a COM port, or allow "
     "it with ClockFromNetwork=1 in Pelorin.INI."},
    {HelpBook::Pelorin, "clock.html", "clock gate: before the build",
     [] { return narrow(clockGateReason(ClockGate::BeforeBuild)); },
     "The receiver's date lies before this program was built: it cannot be right, so the clock "
     "will not be set from it."},

};
const int kPelorinSampleCount =
    static_cast<int>(sizeof kPelorinSamples / sizeof kPelorinSamples[0]);
