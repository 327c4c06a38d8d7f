#include "sim_options.h"

#include "sky_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <getopt.h>

const char* const kUsage =
    "usage: receiver-sim [options]\n"
    "Plays a GPS receiver on a pty linked as a COM port of the Wine prefix ($WINEPREFIX, else "
    "~/.wine).\n"
    "Prints \"COMn <pty path>\" (or only the path with --no-link) on stdout when the line is up;\n"
    "with --tcp it serves a TCP port instead and prints \"TCP ADDRESS:PORT\".\n"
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
    "  --satellites N      GPS satellites in view, 0..16 (11); above 12 the GSV cycle has 4 "
    "messages\n"
    "  --ttff H,W,C,F      seconds to fix after hot, warm, cold, factory start (2,12,30,40);\n"
    "                      each may be a range LOW-HIGH, drawn anew on every restart\n"
    "  --ttff-spread P     each single --ttff time varies by up to P percent either way\n"
    "  --realistic-ttff    times of a real receiver: hot 1-2, warm 25-35, cold 35-60,\n"
    "                      factory 60-90 seconds\n"
    "  --time-scale F      multiply every time to fix by F (0.05: twenty times faster)\n"
    "  --seed N            the draws of these times (1); the same seed gives the same times\n"
    "                      A range, a spread, --realistic-ttff or --time-scale turn on the full\n"
    "                      acquisition model: every restart and the return of the signal drop\n"
    "                      the satellites (a hot or warm start keeps them listed without\n"
    "                      signal), they are found one by one, a 2D fix (GSA mode 2) comes at\n"
    "                      the drawn time and the 3D fix 1-3 s (scaled) later. Without them a\n"
    "                      restart keeps today's simpler behaviour. Either way the status line\n"
    "                      reports restart=KIND first-fix=S fix-3d=S (- until reached; with the\n"
    "                      model also planned=S) and, after \" | \", \"Cold start: fix in 41.0 s\n"
    "                      (3D 43.0 s)\"; times run from the command to the first epoch with it.\n"
    "  --position LAT,LON  where the drive starts, degrees (48.1173,11.5167)\n"
    "  --utc-start T       UTC at start, YYYY-MM-DDTHH:MM:SS (default: this machine's clock)\n"
    "  --drop-fix-at S     lose the signal S seconds after start ...\n"
    "  --drop-fix-for S    ... for S seconds (10), then reacquire like a hot start\n"
    "                      SIGUSR1 toggles the signal by hand the same way.\n"
    "Satellite systems and NMEA flavour (without these: a GPS-only NMEA 2.3 receiver):\n"
    "  --gnss LIST         systems to track: gps glonass galileo beidou qzss sbas navic,\n"
    "                      comma-separated, each with an optional :COUNT in view (at most 36;\n"
    "                      defaults gps 11 or --satellites, glonass 8, galileo 9, beidou 12,\n"
    "                      qzss 3, sbas 3, navic 4), e.g. --gnss gps:14,glonass:10,beidou:24\n"
    "  --nmea V            2.3 | 4.10 | 4.11 (2.3)\n"
    "                      2.3:  $GP talkers only; every system in one GSV list (GLONASS 65-96,\n"
    "                            BeiDou 201-263, Galileo 301-336, QZSS 193-202, SBAS 120-158;\n"
    "                            NavIC has no number there), one GPGSA of at most 12\n"
    "                      4.10: $GN position sentences, one GNGSA per system (more past 12\n"
    "                            satellites), GSV per system: GP (GPS, SBAS, QZSS) GL GA GB GI\n"
    "                      4.11: as 4.10 plus the GSA system id, the GSV signal id, QZSS on GQ,\n"
    "                            the RMC navigational status, and dual band: GPS on signals\n"
    "                            1 (L1 C/A) and 8 (L5), Galileo 7 (E1) and 1 (E5a), BeiDou 1\n"
    "                            (B1I) and 3 (B2I)\n"
    "  --modern            a modern receiver: --gnss gps,glonass,galileo,beidou --nmea 4.11\n"
    "                      (at 4800 baud its output does not fit a second: use 38400 or more)\n"
    "  --glonass-slots     GLONASS numbered by slot 1-24 on the GL talker (4.10, 4.11)\n"
    "  --beidou-talker T   GB | BD: BeiDou's GSV talker (GB); BD as some modules send\n"
    "  --high-precision    minutes to seven decimals; GGA and RMC pass 82 characters\n"
    "  --eol E             crlf | lf | crcrlf: line ending of NMEA output (crlf); lf as bridges\n"
    "                      that drop the CR pass it on, crcrlf as one receiver family sends\n"
    "Faults of protocol and rate switches ($PSRF100, SiRF 129 and 134), for programs that\n"
    "verify a switch (several --fault options or a comma list add up):\n"
    "  --fault ignore-switch    acknowledge the switch and change nothing\n"
    "  --fault baud-only        take the new rate but keep the protocol\n"
    "  --fault delay=S          go on at the old setting S seconds, then switch\n"
    "  --fault garbage          at the new setting send noise (no '$', no SiRF start) until\n"
    "                           replugged\n"
    "  --fault forget-on-replug a replug brings back the --protocol and --baud of power-on and\n"
    "                           the factory message rates (without it a replug keeps them)\n"
    "  A replug is a power cycle: SIGUSR2, or \"replug\" on stdin with --stdin-control. The\n"
    "  status line shows switch=STATE (done ignored baud-only delayed garbage replug-kept\n"
    "  replug-default) and, after \" | \", what happened in words.\n"
    "Output and control:\n"
    "  --tcp PORT          serve the output on TCP instead of a pty (0: any free port) and\n"
    "                      print \"TCP ADDRESS:PORT\" when listening; every client (up to 16)\n"
    "                      gets the same bytes at the line rate, and what a client sends is\n"
    "                      obeyed as commands. A client leaving does not stop the receiver.\n"
    "  --tcp-bind ADDR     the numeric address to listen on (127.0.0.1; also localhost, ::1,\n"
    "                      0.0.0.0); anyone who can reach it can command the receiver, so\n"
    "                      open it wider only on a trusted network\n"
    "  --write-chunk N     hand the line N bytes per write (1..4096), the rest of a burst once\n"
    "                      it is all due: a paced line. Default: every couple of ms whatever\n"
    "                      is due, as a UART with a short FIFO delivers it (many small reads)\n"
    "  --replay FILE       send FILE's bytes at the line rate instead of the simulated receiver\n"
    "  --loop              with --replay: start again at the end of the file\n"
    "  --log FILE          append every byte received from the program to FILE\n"
    "  --status            print one status line per second on stdout\n"
    "  --stdin-control     read lines from stdin: \"replug\" (power cycle), \"signal\" (as\n"
    "                      SIGUSR1); end of input only stops the reading\n"
    "  --duration S        end after S seconds (default: run until SIGINT or SIGTERM)\n"
    "  --help              this text\n"
    "\n"
    "Commands obeyed: $PSRF100 (protocol, rate), $PSRF101 / $PSRF104 / SiRF 128 (restart),\n"
    "$PSRF103 (NMEA rates, queries), $PMTK101..104 (hot, warm, cold, factory), SiRF 129\n"
    "(to NMEA), 132 (version), 134 (rate), 144 (clock status). Bad checksums are ignored.\n"
    "Output: NMEA GGA GLL GSA GSV RMC VTG ZDA (+ $PSRF150 when ready), or SiRF 2 4 7 each second,\n"
    "18 and 255 after start, 11 / 12 for accepted / refused input, 6 and 7 when polled; reset\n"
    "flag 0x20 or $PSRF105,1 adds a development text (255) every second. SiRF binary carries\n"
    "the GPS satellites only, whatever --gnss says.\n";

namespace {

bool toNumber(const char* text, double& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    // strtod also reads "nan" and "inf", which pass every range test below.
    return *end == '\0' && std::isfinite(value);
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
    if (year < 1980 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const time_t seconds = timegm(&t);
    // timegm moves a day the month does not have (30 February) into the next month.
    tm back{};
    if (!gmtime_r(&seconds, &back) || back.tm_mday != day || back.tm_mon != month - 1)
        return false;
    unixSeconds = static_cast<long long>(seconds);
    return true;
}

}  // namespace

namespace {

enum OptionId : int {
    OptHelp = 'h',
    OptCom = 256,
    OptNoLink,
    OptProtocol,
    OptBaud,
    OptSatellites,
    OptTtff,
    OptPosition,
    OptUtcStart,
    OptDropFixAt,
    OptDropFixFor,
    OptReplay,
    OptLoop,
    OptLog,
    OptStatus,
    OptDuration,
    OptGnss,
    OptNmea,
    OptEol,
    OptModern,
    OptGlonassSlots,
    OptBeidouTalker,
    OptHighPrecision,
    OptFault,
    OptStdinControl,
    OptTtffSpread,
    OptRealisticTtff,
    OptTimeScale,
    OptSeed,
    OptTcp,
    OptTcpBind,
    OptWriteChunk,
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, OptHelp},
    {"com", required_argument, nullptr, OptCom},
    {"no-link", no_argument, nullptr, OptNoLink},
    {"protocol", required_argument, nullptr, OptProtocol},
    {"baud", required_argument, nullptr, OptBaud},
    {"satellites", required_argument, nullptr, OptSatellites},
    {"ttff", required_argument, nullptr, OptTtff},
    {"position", required_argument, nullptr, OptPosition},
    {"utc-start", required_argument, nullptr, OptUtcStart},
    {"drop-fix-at", required_argument, nullptr, OptDropFixAt},
    {"drop-fix-for", required_argument, nullptr, OptDropFixFor},
    {"replay", required_argument, nullptr, OptReplay},
    {"loop", no_argument, nullptr, OptLoop},
    {"log", required_argument, nullptr, OptLog},
    {"status", no_argument, nullptr, OptStatus},
    {"duration", required_argument, nullptr, OptDuration},
    {"gnss", required_argument, nullptr, OptGnss},
    {"nmea", required_argument, nullptr, OptNmea},
    {"eol", required_argument, nullptr, OptEol},
    {"modern", no_argument, nullptr, OptModern},
    {"glonass-slots", no_argument, nullptr, OptGlonassSlots},
    {"beidou-talker", required_argument, nullptr, OptBeidouTalker},
    {"high-precision", no_argument, nullptr, OptHighPrecision},
    {"fault", required_argument, nullptr, OptFault},
    {"stdin-control", no_argument, nullptr, OptStdinControl},
    {"ttff-spread", required_argument, nullptr, OptTtffSpread},
    {"realistic-ttff", no_argument, nullptr, OptRealisticTtff},
    {"time-scale", required_argument, nullptr, OptTimeScale},
    {"seed", required_argument, nullptr, OptSeed},
    {"tcp", required_argument, nullptr, OptTcp},
    {"tcp-bind", required_argument, nullptr, OptTcpBind},
    {"write-chunk", required_argument, nullptr, OptWriteChunk},
    {nullptr, 0, nullptr, 0},
};

// "2,25-35,35-60,60": a time or a LOW-HIGH range for each restart kind.
bool toTimeList(const char* text, double low[4], double high[4])
{
    if (!text)
        return false;
    std::string all = text;
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        size_t comma = all.find(',', start);
        if ((comma == std::string::npos) != (k == 3))
            return false;
        std::string item = all.substr(start, comma == std::string::npos ? comma : comma - start);
        size_t dash = item.find('-', 1);
        std::string a = item.substr(0, dash);
        std::string b = dash == std::string::npos ? a : item.substr(dash + 1);
        if (!toNumber(a.c_str(), low[k]) || !toNumber(b.c_str(), high[k]) || low[k] < 0 ||
            high[k] < low[k])
            return false;
        start = comma + 1;
    }
    return true;
}

// "gps,glonass:10,beidou": the systems to track, each with an optional satellite count.
bool toConstellations(const char* text, ReceiverSettings& r)
{
    if (!text || !*text)
        return false;
    unsigned systems = 0;
    int counts[kConstellationCount];
    for (int k = 0; k < kConstellationCount; ++k)
        counts[k] = k == 0 ? r.satellitesInView : r.satellitesOf[k];
    const char* p = text;
    for (;;) {
        const char* end = std::strchr(p, ',');
        if (!end)
            end = p + std::strlen(p);
        const char* colon = static_cast<const char*>(std::memchr(p, ':', end - p));
        Constellation system;
        if (!constellationFromName(p, (colon ? colon : end) - p, system))
            return false;
        int k = static_cast<int>(system);
        if (colon) {
            std::string count(colon + 1, end);
            long n;
            int most = satelliteNumbersOf(system).count;
            if (most > kMaxSatellitesPerGroup)
                most = kMaxSatellitesPerGroup;
            if (!toInteger(count.c_str(), n) || n < 0 || n > most)
                return false;
            counts[k] = static_cast<int>(n);
        }
        systems |= 1u << k;
        if (*end == '\0')
            break;
        p = end + 1;
    }
    r.constellations = systems;
    r.satellitesInView = counts[0];
    for (int k = 1; k < kConstellationCount; ++k)
        r.satellitesOf[k] = counts[k];
    return true;
}

// "ignore-switch,delay=2.5": faults a switch command meets.
bool toFaults(const char* text, SwitchFaults& f)
{
    if (!text || !*text)
        return false;
    std::string all = text;
    size_t start = 0;
    for (;;) {
        size_t comma = all.find(',', start);
        std::string item = all.substr(start, comma == std::string::npos ? comma : comma - start);
        double seconds;
        if (item == "ignore-switch")
            f.ignoreSwitch = true;
        else if (item == "baud-only")
            f.baudOnly = true;
        else if (item == "garbage")
            f.garbageAfterSwitch = true;
        else if (item == "forget-on-replug")
            f.forgetOnReplug = true;
        else if (item.rfind("delay=", 0) == 0 && toNumber(item.c_str() + 6, seconds) &&
                 seconds > 0 && seconds <= 600)
            f.delaySeconds = seconds;
        else
            return false;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

const char* optionName(int id)
{
    for (const option& o : kLongOptions)
        if (o.name && o.val == id)
            return o.name;
    return "?";
}

// Applies one option and its value; false with a message in error.
bool applyOption(int id, const char* value, SimOptions& o, std::string& error)
{
    long n = 0;
    double d = 0;
    switch (id) {
    case OptHelp:
        o.help = true;
        return true;
    case OptNoLink:
        o.noLink = true;
        return true;
    case OptLoop:
        o.loop = true;
        return true;
    case OptStatus:
        o.status = true;
        return true;
    case OptCom:
        if (!toInteger(value, n) || n < 1 || n > 256)
            return error = "--com takes 1..256", false;
        o.comNumber = static_cast<int>(n);
        return true;
    case OptProtocol:
        if (std::strcmp(value, "nmea") == 0)
            o.receiver.protocol = LineProtocol::Nmea;
        else if (std::strcmp(value, "sirf") == 0)
            o.receiver.protocol = LineProtocol::Sirf;
        else
            return error = "--protocol takes nmea or sirf", false;
        return true;
    case OptBaud:
        if (!toInteger(value, n) || !isSupportedLineRate(static_cast<uint32_t>(n)))
            return error = "--baud takes 4800, 9600, 19200, 38400 or 57600", false;
        o.receiver.baud = static_cast<uint32_t>(n);
        return true;
    case OptSatellites:
        if (!toInteger(value, n) || n < 0 || n > kMaxLegacySatellites)
            return error = "--satellites takes 0..16", false;
        o.receiver.satellitesInView = static_cast<int>(n);
        return true;
    case OptTtff: {
        double low[4], high[4];
        if (!toTimeList(value, low, high))
            return error = "--ttff takes four times, hot,warm,cold,factory, each seconds or a "
                           "range LOW-HIGH",
                   false;
        AcquisitionTiming& timing = o.receiver.timing;
        for (int k = 0; k < 4; ++k) {
            o.receiver.timeToFix[k] = low[k];
            timing.low[k] = low[k];
            timing.high[k] = high[k];
            timing.staged |= high[k] > low[k];
        }
        return true;
    }
    case OptTtffSpread:
        if (!toNumber(value, d) || d < 0 || d >= 100)
            return error = "--ttff-spread takes a percentage below 100", false;
        o.ttffSpreadPercent = d;
        o.receiver.timing.staged = true;
        return true;
    case OptRealisticTtff: {
        static const double kLow[4] = {1, 25, 35, 60}, kHigh[4] = {2, 35, 60, 90};
        AcquisitionTiming& timing = o.receiver.timing;
        for (int k = 0; k < 4; ++k) {
            timing.low[k] = kLow[k];
            timing.high[k] = kHigh[k];
            o.receiver.timeToFix[k] = kLow[k];
        }
        timing.staged = true;
        return true;
    }
    case OptTimeScale:
        if (!toNumber(value, d) || d <= 0 || d > 100)
            return error = "--time-scale takes a factor above 0 (0.05: twenty times faster)", false;
        o.receiver.timing.timeScale = d;
        o.receiver.timing.staged = true;
        return true;
    case OptSeed:
        if (!toInteger(value, n) || n < 1 || n > 2147483647L)
            return error = "--seed takes a whole number from 1", false;
        o.receiver.timing.seed = static_cast<unsigned>(n);
        return true;
    case OptPosition: {
        double p[2];
        if (!toList(value, p, 2) || p[0] < -85 || p[0] > 85 || p[1] < -180 || p[1] > 180)
            return error = "--position takes LAT,LON in degrees", false;
        o.receiver.latitude = p[0];
        o.receiver.longitude = p[1];
        return true;
    }
    case OptUtcStart: {
        long long t;
        if (!toUtc(value, t))
            return error = "--utc-start takes YYYY-MM-DDTHH:MM:SS", false;
        o.receiver.startUnixSeconds = t;
        o.startTimeGiven = true;
        return true;
    }
    case OptDropFixAt:
    case OptDropFixFor:
    case OptDuration:
        if (!toNumber(value, d) || d < 0)
            return error = std::string("--") + optionName(id) + " takes seconds", false;
        (id == OptDropFixAt    ? o.receiver.dropFixAt
         : id == OptDropFixFor ? o.receiver.dropFixFor
                               : o.duration) = d;
        return true;
    case OptGnss:
        if (!toConstellations(value, o.receiver))
            return error = "--gnss takes gps, glonass, galileo, beidou, qzss, sbas, navic, "
                           "comma-separated, each with an optional :COUNT (at most 36)",
                   false;
        return true;
    case OptNmea:
        if (std::strcmp(value, "2.3") == 0)
            o.receiver.nmea.version = NmeaVersion::V23;
        else if (std::strcmp(value, "4.10") == 0)
            o.receiver.nmea.version = NmeaVersion::V410;
        else if (std::strcmp(value, "4.11") == 0)
            o.receiver.nmea.version = NmeaVersion::V411;
        else
            return error = "--nmea takes 2.3, 4.10 or 4.11", false;
        return true;
    case OptEol:
        if (std::strcmp(value, "crlf") == 0)
            o.receiver.lineEnding = LineEnding::CrLf;
        else if (std::strcmp(value, "lf") == 0)
            o.receiver.lineEnding = LineEnding::Lf;
        else if (std::strcmp(value, "crcrlf") == 0)
            o.receiver.lineEnding = LineEnding::CrCrLf;
        else
            return error = "--eol takes crlf, lf or crcrlf", false;
        return true;
    case OptModern:
        toConstellations("gps,glonass,galileo,beidou", o.receiver);
        o.receiver.nmea.version = NmeaVersion::V411;
        return true;
    case OptGlonassSlots:
        o.receiver.nmea.glonassBySlot = true;
        return true;
    case OptBeidouTalker:
        if (std::strcmp(value, "GB") == 0 || std::strcmp(value, "BD") == 0)
            o.receiver.nmea.beidouAsBd = value[0] == 'B';
        else
            return error = "--beidou-talker takes GB or BD", false;
        return true;
    case OptHighPrecision:
        o.receiver.highPrecision = true;
        return true;
    case OptFault:
        if (!toFaults(value, o.receiver.faults))
            return error = "--fault takes ignore-switch, baud-only, delay=SECONDS, garbage or "
                           "forget-on-replug (comma-separated)",
                   false;
        return true;
    case OptStdinControl:
        o.stdinControl = true;
        return true;
    case OptTcp:
        if (!toInteger(value, n) || n < 0 || n > 65535)
            return error = "--tcp takes a port 0..65535 (0: any free one)", false;
        o.tcpPort = static_cast<int>(n);
        return true;
    case OptTcpBind:
        if (!*value)
            return error = "--tcp-bind takes an address", false;
        o.tcpBind = value;
        return true;
    case OptWriteChunk:
        if (!toInteger(value, n) || n < 1 || n > 4096)
            return error = "--write-chunk takes a byte count 1..4096", false;
        o.writeChunk = static_cast<size_t>(n);
        return true;
    case OptReplay:
        o.replayFile = value;
        return true;
    case OptLog:
        o.logFile = value;
        return true;
    default:
        return error = "unknown option", false;
    }
}

}  // namespace

bool parseOptions(int argc, char** argv, SimOptions& o, std::string& error)
{
    // getopt keeps its place in globals: start afresh on every call (optind 0 makes glibc
    // reinitialise) and say nothing on stderr, the caller prints the message.
    optind = 0;
    opterr = 0;
    int id;
    int index = -1;
    while ((id = getopt_long(argc, argv, ":h", kLongOptions, &index)) != -1) {
        const char* shown = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (id == '?') {
            error = std::string("unknown option ") +
                    (optopt ? std::string("-") + char(optopt) : std::string(shown));
            return false;
        }
        if (id == ':') {
            error = std::string(shown) + " needs a value";
            return false;
        }
        if (!applyOption(id, optarg, o, error))
            return false;
        index = -1;
    }
    if (optind < argc) {
        error = std::string("unexpected argument ") + argv[optind];
        return false;
    }
    // A spread widens each single time of --ttff into a range around it.
    AcquisitionTiming& timing = o.receiver.timing;
    for (int k = 0; k < 4; ++k) {
        if (!timing.staged)
            break;
        if (timing.high[k] <= timing.low[k]) {
            double t = o.receiver.timeToFix[k];
            timing.low[k] = t * (1 - o.ttffSpreadPercent / 100);
            timing.high[k] = t * (1 + o.ttffSpreadPercent / 100);
        }
    }
    if (o.loop && o.replayFile.empty()) {
        error = "--loop needs --replay";
        return false;
    }
    if (o.tcpPort < 0 && o.tcpBind != "127.0.0.1") {
        error = "--tcp-bind needs --tcp";
        return false;
    }
    if (o.tcpPort >= 0 && (o.noLink || o.comNumber)) {
        error = "--tcp serves no pty: leave out --com and --no-link";
        return false;
    }
    if (o.noLink && o.comNumber) {
        error = "--com and --no-link exclude each other";
        return false;
    }
    return true;
}
