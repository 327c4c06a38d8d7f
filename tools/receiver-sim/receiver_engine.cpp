#include "receiver_engine.h"

#include "nmea_writer.h"
#include "sirf_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

const char* ReceiverEngine::kVersion = "PELORIN-SIM 1.0 GSW2";

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr long long kGpsEpochUnix = 315964800;  // 6 January 1980
constexpr int kLeapSeconds = 18;                // GPS ahead of UTC

const char* restartName(RestartKind k)
{
    switch (k) {
    case RestartKind::Hot:
        return "hot";
    case RestartKind::Warm:
        return "warm";
    case RestartKind::Cold:
        return "cold";
    case RestartKind::Factory:
        return "factory";
    }
    return "?";
}

void toEcef(double latDeg, double lonDeg, double alt, double out[3])
{
    const double a = 6378137.0, e2 = 6.69437999014e-3;
    double lat = latDeg * kPi / 180, lon = lonDeg * kPi / 180;
    double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    out[0] = (n + alt) * std::cos(lat) * std::cos(lon);
    out[1] = (n + alt) * std::cos(lat) * std::sin(lon);
    out[2] = (n * (1 - e2) + alt) * std::sin(lat);
}

void velocityToEcef(double latDeg, double lonDeg, double speed, double courseDeg, double out[3])
{
    double lat = latDeg * kPi / 180, lon = lonDeg * kPi / 180, c = courseDeg * kPi / 180;
    double east = speed * std::sin(c), north = speed * std::cos(c);
    out[0] = -std::sin(lon) * east - std::sin(lat) * std::cos(lon) * north;
    out[1] = std::cos(lon) * east - std::sin(lat) * std::sin(lon) * north;
    out[2] = std::cos(lat) * north;
}

// Appends a finished unit if the buffer holds it.
bool append(uint8_t* out, size_t capacity, size_t& used, const void* unit, size_t length)
{
    if (length == 0 || used + length > capacity)
        return false;
    std::memcpy(out + used, unit, length);
    used += length;
    return true;
}

}  // namespace

ReceiverEngine::ReceiverEngine(const ReceiverSettings& settings)
    : settings_(settings),
      drive_(settings.latitude, settings.longitude, settings.altitude, settings.courseDeg),
      sky_(settings.satellitesInView), protocol_(settings.protocol), baud_(settings.baud)
{
    resetToFactory();
    pendingChange_ = false;
    restart(RestartKind::Hot, 0, 0);
}

void ReceiverEngine::resetToFactory()
{
    std::memset(rates_, 0, sizeof rates_);
    for (int o : {OutGga, OutGll, OutGsa, OutGsv, OutRmc, OutVtg, OutZda})
        rates_[o] = 1;
    developmentData_ = false;
    if (protocol_ != settings_.protocol || baud_ != settings_.baud) {
        pendingChange_ = true;
        pendingProtocol_ = settings_.protocol;
        pendingBaud_ = settings_.baud;
    }
}

void ReceiverEngine::restart(RestartKind kind, uint8_t flags, double now)
{
    acquisitionKind_ = kind;
    acquisitionStart_ = now;
    announce_ = true;
    developmentData_ = (flags & 0x20) != 0;
    if (kind == RestartKind::Factory)
        resetToFactory();
}

void ReceiverEngine::applyLineChange()
{
    if (!pendingChange_)
        return;
    protocol_ = pendingProtocol_;
    baud_ = pendingBaud_;
    pendingChange_ = false;
    announce_ = true;
}

void ReceiverEngine::toggleSignalBlocked(double now)
{
    userBlocked_ = !userBlocked_;
    updateSignal(now);
}

void ReceiverEngine::updateSignal(double now)
{
    bool scripted = settings_.dropFixAt >= 0 && now >= settings_.dropFixAt &&
                    now < settings_.dropFixAt + settings_.dropFixFor;
    bool blocked = userBlocked_ || scripted;
    if (wasBlocked_ && !blocked && acquisitionStart_ <= now) {
        // Out of the tunnel: everything is still known, so it is a hot reacquisition.
        acquisitionKind_ = RestartKind::Hot;
        acquisitionStart_ = now;
    }
    wasBlocked_ = blocked;
}

ReceiverSnapshot ReceiverEngine::snapshot(double now)
{
    updateSignal(now);
    drive_.advanceTo(now);
    ReceiverSnapshot s;

    double whole = std::floor(now);
    long long unixSeconds = settings_.startUnixSeconds + static_cast<long long>(whole);
    time_t t = static_cast<time_t>(unixSeconds);
    tm utc{};
    gmtime_r(&t, &utc);
    s.utc.year = utc.tm_year + 1900;
    s.utc.month = utc.tm_mon + 1;
    s.utc.day = utc.tm_mday;
    s.utc.hour = utc.tm_hour;
    s.utc.minute = utc.tm_min;
    s.utc.second = utc.tm_sec;
    s.utc.millisecond = static_cast<int>((now - whole) * 1000.0);
    long long gps = unixSeconds - kGpsEpochUnix + kLeapSeconds;
    s.gpsWeek = static_cast<uint16_t>(gps / 604800);
    s.timeOfWeek = static_cast<double>(gps % 604800) + (now - whole);

    double sinceRestart = now - acquisitionStart_;
    double timeToFix = settings_.timeToFix[static_cast<int>(acquisitionKind_)];
    bool blocked = wasBlocked_;
    bool skyKnown = acquisitionKind_ == RestartKind::Hot || acquisitionKind_ == RestartKind::Warm ||
                    sinceRestart >= timeToFix * 0.5;
    bool tracking =
        !blocked && (acquisitionKind_ == RestartKind::Hot || sinceRestart >= timeToFix * 0.5);
    s.fixValid = !blocked && sinceRestart >= timeToFix;

    SatelliteView sky[kMaxSatellitesInView];
    int inView = skyKnown ? sky_.at(now, sky) : 0;
    int used = 0;
    for (int i = 0; i < inView; ++i) {
        s.satellites[i] = sky[i];
        if (!tracking)
            s.satellites[i].snr = 0;
        s.satellites[i].used = s.fixValid && sky[i].used && used < kMaxSatellitesUsed;
        if (s.satellites[i].used)
            ++used;
    }
    s.satellitesInView = inView;
    if (s.fixValid && used < 3) {  // no solution without three satellites
        s.fixValid = false;
        used = 0;
        for (int i = 0; i < inView; ++i)
            s.satellites[i].used = false;
    }
    s.satellitesUsed = used;

    s.latitude = drive_.latitude();
    s.longitude = drive_.longitude();
    s.altitude = drive_.altitude();
    s.geoidSeparation = 47.0;
    s.speedMps = drive_.speedMps();
    s.courseDeg = drive_.courseDeg();
    s.magneticVariation = 3.1;
    toEcef(s.latitude, s.longitude, s.altitude + s.geoidSeparation, s.ecef);
    velocityToEcef(s.latitude, s.longitude, s.speedMps, s.courseDeg, s.ecefVelocity);
    if (used > 0) {
        s.hdop = std::round((0.6 + 4.0 / used) * 10) / 10;
        s.vdop = std::round((0.9 + 6.0 / used) * 10) / 10;
        s.pdop = std::round(std::sqrt(s.hdop * s.hdop + s.vdop * s.vdop) * 10) / 10;
    }
    s.clockDrift = 96250 + static_cast<int32_t>(std::lround(20 * std::sin(now / 100.0)));
    s.clockBias = 100000 + static_cast<int32_t>(std::fmod(now * 17.0, 1000.0));

    lastFix_ = s.fixValid;
    lastUsed_ = used;
    lastInView_ = inView;
    return s;
}

size_t ReceiverEngine::nmeaSecond(const ReceiverSnapshot& s, long second, uint8_t* out,
                                  size_t capacity)
{
    // What one second of line can carry, keeping a little slack for answers to commands.
    size_t budget = baud_ / 10;
    budget = budget > 16 ? budget - 16 : 0;
    if (budget > capacity)
        budget = capacity;

    struct Unit {
        int output;
        char text[512];
        size_t length;
        bool send;
    };
    // The order a receiver writes them in.
    static const int kOrder[] = {OutGga, OutGll, OutGsa, OutGsv, OutRmc, OutVtg, OutZda};
    // Which ones to keep when the line is too slow for all: position and time first.
    static const int kPriority[] = {OutGga, OutRmc, OutGsv, OutGsa, OutVtg, OutGll, OutZda};
    Unit units[7];
    int n = 0;
    for (int output : kOrder) {
        bool due =
            (rates_[output] > 0 && second % rates_[output] == 0) || (queryMask_ & (1u << output));
        if (!due)
            continue;
        Unit& u = units[n++];
        u.output = output;
        u.send = false;
        u.length = 0;
        switch (output) {
        case OutGga:
            u.length = writeGga(s, u.text, sizeof u.text);
            break;
        case OutGll:
            u.length = writeGll(s, u.text, sizeof u.text);
            break;
        case OutGsa:
            u.length = writeGsa(s, u.text, sizeof u.text);
            break;
        case OutRmc:
            u.length = writeRmc(s, u.text, sizeof u.text);
            break;
        case OutVtg:
            u.length = writeVtg(s, u.text, sizeof u.text);
            break;
        case OutZda:
            u.length = writeZda(s, u.text, sizeof u.text);
            break;
        case OutGsv:  // the whole cycle or nothing
            for (int m = 1; m <= gsvMessageCount(s); ++m)
                u.length += writeGsv(s, m, u.text + u.length, sizeof u.text - u.length);
            break;
        }
    }
    queryMask_ = 0;

    size_t used = 0;
    char ok[32];
    size_t okLength = 0;
    if (announce_) {
        okLength = writeOkToSend(ok, sizeof ok);
        used += okLength;
        announce_ = false;
    }
    // Sentences left out last second go first, so a slow line still carries every type.
    for (int pass = 0; pass < 2; ++pass)
        for (int output : kPriority)
            for (int i = 0; i < n; ++i)
                if (units[i].output == output && !units[i].send &&
                    (pass == 1 || skippedLast_[output]) && used + units[i].length <= budget) {
                    units[i].send = true;
                    used += units[i].length;
                }
    size_t written = 0;
    if (okLength)
        append(out, capacity, written, ok, okLength);
    for (int i = 0; i < n; ++i) {
        skippedLast_[units[i].output] = !units[i].send;
        if (units[i].send)
            append(out, capacity, written, units[i].text, units[i].length);
    }
    return written;
}

size_t ReceiverEngine::sirfSecond(const ReceiverSnapshot& s, uint8_t* out, size_t capacity)
{
    size_t used = 0;
    uint8_t frame[256];
    if (announce_) {
        char text[96];
        std::snprintf(text, sizeof text, "%s, %s start, %lu baud", kVersion,
                      restartName(acquisitionKind_), static_cast<unsigned long>(baud_));
        append(out, capacity, used, frame, writeDevelopmentText(text, frame, sizeof frame));
        append(out, capacity, used, frame, writeReadyForCommands(frame, sizeof frame));
        announce_ = false;
    }
    append(out, capacity, used, frame, writeNavigationData(s, frame, sizeof frame));
    append(out, capacity, used, frame, writeTrackerData(s, frame, sizeof frame));
    append(out, capacity, used, frame, writeClockStatus(s, frame, sizeof frame));
    if (developmentData_) {
        char text[96];
        std::snprintf(text, sizeof text, "Track %d/%d, fix %s", s.satellitesUsed,
                      s.satellitesInView, s.fixValid ? "valid" : "none");
        append(out, capacity, used, frame, writeDevelopmentText(text, frame, sizeof frame));
    }
    return used;
}

size_t ReceiverEngine::secondOutput(double now, uint8_t* out, size_t capacity)
{
    ReceiverSnapshot s = snapshot(now);
    if (pendingChange_)
        return 0;  // the line is being reconfigured
    if (protocol_ == LineProtocol::Nmea)
        return nmeaSecond(s, static_cast<long>(std::floor(now)), out, capacity);
    return sirfSecond(s, out, capacity);
}

size_t ReceiverEngine::handle(const ReceiverCommand& c, double now, uint8_t* out, size_t capacity)
{
    std::snprintf(lastCommand_, sizeof lastCommand_, "%s", c.name);
    ++commandsSeen_;
    if (c.arrivedAs != protocol_ || pendingChange_) {
        // A receiver only listens for the protocol it is speaking.
        ++commandsIgnored_;
        return 0;
    }
    size_t used = 0;
    uint8_t frame[256];
    bool sirf = c.arrivedAs == LineProtocol::Sirf;
    switch (c.kind) {
    case CommandKind::Rejected:
        append(out, capacity, used, frame, writeCommandNak(c.sirfId, frame, sizeof frame));
        return used;
    case CommandKind::PollVersion:
        append(out, capacity, used, frame, writeSoftwareVersion(kVersion, frame, sizeof frame));
        return used;
    case CommandKind::PollClockStatus: {
        ReceiverSnapshot s = snapshot(now);
        append(out, capacity, used, frame, writeClockStatus(s, frame, sizeof frame));
        return used;
    }
    default:
        break;
    }
    if (sirf)
        append(out, capacity, used, frame, writeCommandAck(c.sirfId, frame, sizeof frame));
    switch (c.kind) {
    case CommandKind::SetSerialPort:
        if (c.protocol != protocol_ || c.baud != baud_) {
            pendingChange_ = true;
            pendingProtocol_ = c.protocol;
            pendingBaud_ = c.baud;
        }
        break;
    case CommandKind::Restart:
        restart(c.restart, c.resetFlags, now);
        break;
    case CommandKind::SetNmeaRate:
        if (c.query)
            queryMask_ |= 1u << c.message;
        else
            rates_[c.message] = static_cast<uint8_t>(c.rate);
        break;
    case CommandKind::SwitchToNmea:
        for (int i = 0; i < kNmeaOutputSlots; ++i)
            rates_[i] = c.rates[i];
        pendingChange_ = true;
        pendingProtocol_ = LineProtocol::Nmea;
        pendingBaud_ = c.baud;
        break;
    case CommandKind::Accepted:
        if (!sirf && std::strcmp(c.name, "$PSRF105") == 0)
            developmentData_ = c.resetFlags != 0;
        break;
    default:
        break;
    }
    return used;
}
