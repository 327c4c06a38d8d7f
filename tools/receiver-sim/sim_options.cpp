#include "sim_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char* const kUsage =
    "usage: receiver-sim [options]\n"
    "Plays a GPS receiver on a pty linked as a COM port of the Wine prefix ($WINEPREFIX, else "
    "~/.wine).\n"
    "Prints \"COMn <pty path>\" (or only the path with --no-link) on stdout when the line is up.\n"
    "Win32 programs open COM10 and above only as \"\\\\.\\COMn\".\n"
    "\n"
    "Line:\n"
    "  --com N             link as COMN (default: the lowest free number from 20)\n"
    "  --no-link           make the pty only, link nothing; prints its path\n"
    "  --protocol P        nmea | sirf: the protocol after power-on and factory reset (nmea)\n"
    "  --baud N            the receiver's line rate: 4800 9600 19200 38400 57600 (4800)\n"
    "                      While the program's end of the line is set to another rate it\n"
    "                      receives what a UART at that rate makes of the signal: garbage.\n"
    "Receiver:\n"
    "  --satellites N      satellites in view, 0..16 (11); above 12 the GSV cycle has 4 messages\n"
    "  --ttff H,W,C,F      seconds to fix after hot, warm, cold, factory start (2,12,30,40)\n"
    "  --position LAT,LON  where the drive starts, degrees (48.1173,11.5167)\n"
    "  --utc-start T       UTC at start, YYYY-MM-DDTHH:MM:SS (default: this machine's clock)\n"
    "  --drop-fix-at S     lose the signal S seconds after start ...\n"
    "  --drop-fix-for S    ... for S seconds (10), then reacquire like a hot start\n"
    "                      SIGUSR1 toggles the signal by hand the same way.\n"
    "Output and control:\n"
    "  --replay FILE       send FILE's bytes at the line rate instead of the simulated receiver\n"
    "  --loop              with --replay: start again at the end of the file\n"
    "  --log FILE          append every byte received from the program to FILE\n"
    "  --status            print one status line per second on stdout\n"
    "  --duration S        end after S seconds (default: run until SIGINT or SIGTERM)\n"
    "  --help              this text\n"
    "\n"
    "Commands obeyed: $PSRF100 (protocol, rate), $PSRF101 / $PSRF104 / SiRF 128 (restart),\n"
    "$PSRF103 (NMEA rates, queries), $PMTK101..104 (hot, warm, cold, factory), SiRF 129\n"
    "(to NMEA), 132 (version), 134 (rate), 144 (clock status). Bad checksums are ignored.\n"
    "Output: NMEA GGA GLL GSA GSV RMC VTG ZDA (+ $PSRF150 when ready), or SiRF 2 4 7 each second,\n"
    "18 and 255 after start, 11 / 12 for accepted / refused input, 6 and 7 when polled; reset\n"
    "flag 0x20 or $PSRF105,1 adds a development text (255) every second.\n";

namespace {

bool toNumber(const char* text, double& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return *end == '\0';
}

bool toInteger(const char* text, long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *end == '\0';
}

bool toList(const char* text, double* values, int count)
{
    char copy[128];
    if (!text || std::strlen(text) >= sizeof copy)
        return false;
    std::strcpy(copy, text);
    char* save = nullptr;
    char* token = strtok_r(copy, ",", &save);
    for (int i = 0; i < count; ++i) {
        if (!token || !toNumber(token, values[i]))
            return false;
        token = strtok_r(nullptr, ",", &save);
    }
    return token == nullptr;
}

bool toUtc(const char* text, long long& unixSeconds)
{
    tm t{};
    int year, month, day, hour, minute, second;
    char tail;
    if (!text || std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                             &second, &tail) != 6)
        return false;
    if (year < 1980 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    unixSeconds = static_cast<long long>(timegm(&t));
    return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, SimOptions& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&]() {
            if (!value) {
                error = a + " needs a value";
                return false;
            }
            ++i;
            return true;
        };
        long n = 0;
        double d = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--no-link") {
            o.noLink = true;
        } else if (a == "--loop") {
            o.loop = true;
        } else if (a == "--status") {
            o.status = true;
        } else if (a == "--com") {
            if (!needValue() || !toInteger(value, n) || n < 1 || n > 256)
                return error = error.empty() ? "--com takes 1..256" : error, false;
            o.comNumber = static_cast<int>(n);
        } else if (a == "--protocol") {
            if (!needValue())
                return false;
            if (std::strcmp(value, "nmea") == 0)
                o.receiver.protocol = LineProtocol::Nmea;
            else if (std::strcmp(value, "sirf") == 0)
                o.receiver.protocol = LineProtocol::Sirf;
            else
                return error = "--protocol takes nmea or sirf", false;
        } else if (a == "--baud") {
            if (!needValue() || !toInteger(value, n) ||
                !isSupportedLineRate(static_cast<uint32_t>(n)))
                return error =
                           error.empty() ? "--baud takes 4800, 9600, 19200, 38400 or 57600" : error,
                       false;
            o.receiver.baud = static_cast<uint32_t>(n);
        } else if (a == "--satellites") {
            if (!needValue() || !toInteger(value, n) || n < 0 || n > kMaxSatellitesInView)
                return error = error.empty() ? "--satellites takes 0..16" : error, false;
            o.receiver.satellitesInView = static_cast<int>(n);
        } else if (a == "--ttff") {
            double t[4];
            if (!needValue() || !toList(value, t, 4) || t[0] < 0 || t[1] < 0 || t[2] < 0 ||
                t[3] < 0)
                return error = error.empty() ? "--ttff takes four seconds: hot,warm,cold,factory"
                                             : error,
                       false;
            for (int k = 0; k < 4; ++k)
                o.receiver.timeToFix[k] = t[k];
        } else if (a == "--position") {
            double p[2];
            if (!needValue() || !toList(value, p, 2) || p[0] < -85 || p[0] > 85 || p[1] < -180 ||
                p[1] > 180)
                return error = error.empty() ? "--position takes LAT,LON in degrees" : error, false;
            o.receiver.latitude = p[0];
            o.receiver.longitude = p[1];
        } else if (a == "--utc-start") {
            long long t;
            if (!needValue() || !toUtc(value, t))
                return error = error.empty() ? "--utc-start takes YYYY-MM-DDTHH:MM:SS" : error,
                       false;
            o.receiver.startUnixSeconds = t;
            o.startTimeGiven = true;
        } else if (a == "--drop-fix-at" || a == "--drop-fix-for" || a == "--duration") {
            if (!needValue() || !toNumber(value, d) || d < 0)
                return error = error.empty() ? a + " takes seconds" : error, false;
            if (a == "--drop-fix-at")
                o.receiver.dropFixAt = d;
            else if (a == "--drop-fix-for")
                o.receiver.dropFixFor = d;
            else
                o.duration = d;
        } else if (a == "--replay" || a == "--log") {
            if (!needValue())
                return false;
            (a == "--replay" ? o.replayFile : o.logFile) = value;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.loop && o.replayFile.empty()) {
        error = "--loop needs --replay";
        return false;
    }
    if (o.noLink && o.comNumber) {
        error = "--com and --no-link exclude each other";
        return false;
    }
    return true;
}
