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

const char* protocolLabel(LineProtocol p)
{
    return p == LineProtocol::Nmea ? "NMEA" : "SiRF";
}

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
      protocol_(settings.protocol), baud_(settings.baud)
{
    random_ = settings.timing.seed ? settings.timing.seed : 1;
    for (int k = 0; k < kConstellationCount; ++k) {
        Constellation system = static_cast<Constellation>(k);
        int count =
            system == Constellation::Gps ? settings.satellitesInView : settings.satellitesOf[k];
        skies_[k] = SkyModel(tracks(system) ? count : 0, system);
    }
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

double ReceiverEngine::draw()
{
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return (random_ >> 8) / static_cast<double>(1u << 24);
}

void ReceiverEngine::beginAcquisition(RestartKind kind, double now)
{
    acquisitionKind_ = kind;
    acquisitionStart_ = now;
    const AcquisitionTiming& timing = settings_.timing;
    if (!timing.staged)
        return;
    int k = static_cast<int>(kind);
    double first = timing.low[k] + (timing.high[k] - timing.low[k]) * draw();
    fixDue_ = first * timing.timeScale;
    // Height comes a second or three after the first (2D) fix.
    fix3dDue_ = fixDue_ + (1.0 + 2.0 * draw()) * timing.timeScale;
    acquisitionSalt_ = static_cast<uint32_t>(draw() * 4294967295.0);
}

void ReceiverEngine::restart(RestartKind kind, uint8_t flags, double now)
{
    beginAcquisition(kind, now);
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
    if (pendingFromSwitch_ && settings_.faults.garbageAfterSwitch) {
        garbling_ = true;
        std::snprintf(switchState_, sizeof switchState_, "garbage");
        std::snprintf(event_, sizeof event_, "switched to %s %lu and sends garbage there",
                      protocolLabel(protocol_), static_cast<unsigned long>(baud_));
    } else if (pendingFromSwitch_ && pendingFullSwitch_) {
        std::snprintf(switchState_, sizeof switchState_, "done");
        std::snprintf(event_, sizeof event_, "switched to %s %lu", protocolLabel(protocol_),
                      static_cast<unsigned long>(baud_));
    }
    pendingFromSwitch_ = false;
}

void ReceiverEngine::requestSwitch(LineProtocol protocol, uint32_t baud, double now,
                                   const char* command)
{
    const SwitchFaults& f = settings_.faults;
    pendingFullSwitch_ = true;
    if (f.ignoreSwitch) {
        std::snprintf(switchState_, sizeof switchState_, "ignored");
        std::snprintf(event_, sizeof event_, "ignored %s to %s %lu (fault)", command,
                      protocolLabel(protocol), static_cast<unsigned long>(baud));
        return;
    }
    if (f.baudOnly && protocol != protocol_) {
        std::snprintf(switchState_, sizeof switchState_, "baud-only");
        std::snprintf(event_, sizeof event_, "took %lu from %s but stayed %s (fault)",
                      static_cast<unsigned long>(baud), command, protocolLabel(protocol_));
        protocol = protocol_;
        pendingFullSwitch_ = false;
    }
    if (protocol == protocol_ && baud == baud_)
        return;
    if (f.delaySeconds > 0) {
        delayedChange_ = true;
        delayedDue_ = now + f.delaySeconds;
        delayedProtocol_ = protocol;
        delayedBaud_ = baud;
        std::snprintf(switchState_, sizeof switchState_, "delayed");
        std::snprintf(event_, sizeof event_, "holds %s to %s %lu back %.1f s (fault)", command,
                      protocolLabel(protocol), static_cast<unsigned long>(baud), f.delaySeconds);
        return;
    }
    pendingChange_ = true;
    pendingProtocol_ = protocol;
    pendingBaud_ = baud;
    pendingFromSwitch_ = true;
}

void ReceiverEngine::advance(double now)
{
    if (delayedChange_ && now >= delayedDue_ && !pendingChange_) {
        delayedChange_ = false;
        pendingChange_ = true;
        pendingProtocol_ = delayedProtocol_;
        pendingBaud_ = delayedBaud_;
        pendingFromSwitch_ = true;
    }
}

void ReceiverEngine::replug(double now)
{
    delayedChange_ = false;
    pendingChange_ = false;
    pendingFromSwitch_ = false;
    garbling_ = false;
    if (settings_.faults.forgetOnReplug) {
        protocol_ = settings_.protocol;
        baud_ = settings_.baud;
        resetToFactory();
        pendingChange_ = false;
        std::snprintf(switchState_, sizeof switchState_, "replug-default");
        std::snprintf(event_, sizeof event_, "replugged: back to its power-on %s %lu",
                      protocolLabel(protocol_), static_cast<unsigned long>(baud_));
    } else {
        std::snprintf(switchState_, sizeof switchState_, "replug-kept");
        std::snprintf(event_, sizeof event_, "replugged: kept %s %lu", protocolLabel(protocol_),
                      static_cast<unsigned long>(baud_));
    }
    restart(RestartKind::Hot, 0, now);
}

size_t ReceiverEngine::garbage(size_t length, uint8_t* out, size_t capacity)
{
    // Never a '$' or a SiRF start byte, so no program can find a unit in it by chance.
    size_t n = length < capacity ? length : capacity;
    for (size_t i = 0; i < n; ++i) {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        uint8_t b = static_cast<uint8_t>(noise_ >> 24);
        out[i] = b == '$' || b == 0xA0 ? 0x55 : b;
    }
    return n;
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
        beginAcquisition(RestartKind::Hot, now);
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
    bool blocked = wasBlocked_;
    bool skyKnown, tracking;
    if (settings_.timing.staged) {
        skyKnown = true;  // cut to what is acquired below
        tracking = !blocked;
        s.fixValid = !blocked && sinceRestart >= fixDue_;
        s.fix3d = sinceRestart >= fix3dDue_;
    } else {
        double timeToFix = settings_.timeToFix[static_cast<int>(acquisitionKind_)];
        skyKnown = acquisitionKind_ == RestartKind::Hot || acquisitionKind_ == RestartKind::Warm ||
                   sinceRestart >= timeToFix * 0.5;
        tracking =
            !blocked && (acquisitionKind_ == RestartKind::Hot || sinceRestart >= timeToFix * 0.5);
        s.fixValid = !blocked && sinceRestart >= timeToFix;
    }

    int inView = 0;
    for (int k = 0; skyKnown && k < kConstellationCount; ++k)
        if (inView + skies_[k].satellitesInView() <= kMaxSatellitesInView)
            inView += skies_[k].at(now, s.satellites + inView);
    s.satellitesInView = inView;
    if (settings_.timing.staged) {
        applyStagedAcquisition(s, sinceRestart, blocked);
        inView = s.satellitesInView;
    }
    // A receiver with one GSA sentence can name twelve satellites of its solution.
    const int mostUsed =
        settings_.nmea.version == NmeaVersion::V23 ? kMaxSatellitesUsed : kMaxSatellitesInView;
    int used = 0;
    int listable = 0;  // a 2.3 receiver's one GSV list ends at 36; it uses only what it lists
    for (int i = 0; i < inView; ++i) {
        SatelliteView& v = s.satellites[i];
        if (!tracking)
            v.snr = v.secondSnr = 0;
        bool listed = true;
        if (settings_.nmea.version == NmeaVersion::V23)
            listed =
                nmeaSatelliteNumber(v, settings_.nmea) > 0 && listable++ < kMaxSatellitesPerGroup;
        v.used = s.fixValid && v.used && listed && used < mostUsed;
        if (v.used)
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

void ReceiverEngine::applyStagedAcquisition(ReceiverSnapshot& s, double sinceRestart,
                                            bool blocked) const
{
    // Each satellite is acquired at its own time before the fix: a hot start finds them
    // at once, a warm start knows where to look (listed, no signal yet), a cold or factory
    // start lists a satellite only once it has found it.
    double from, to;
    bool listedBeforeFound;
    switch (acquisitionKind_) {
    case RestartKind::Hot:
        from = 0.1, to = 0.7, listedBeforeFound = true;
        break;
    case RestartKind::Warm:
        from = 0.2, to = 0.8, listedBeforeFound = true;
        break;
    default:
        from = 0.3, to = 0.85, listedBeforeFound = false;
        break;
    }
    int kept = 0;
    for (int i = 0; i < s.satellitesInView; ++i) {
        SatelliteView v = s.satellites[i];
        uint32_t h = (acquisitionSalt_ ^ (v.prn * 2654435761u)) + static_cast<uint32_t>(v.system);
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        double foundAt = fixDue_ * (from + (to - from) * ((h & 0xFFFF) / 65535.0));
        bool found = !blocked && sinceRestart >= foundAt;
        if (!found) {
            if (!listedBeforeFound)
                continue;
            v.snr = v.secondSnr = 0;
            v.used = false;
        }
        s.satellites[kept++] = v;
    }
    s.satellitesInView = kept;
}

void ReceiverEngine::noteRestartProgress(const ReceiverSnapshot& s, double now)
{
    if (!reportRestart_)
        return;
    double since = now - acquisitionStart_;
    if (s.fixValid && firstFixAfter_ < 0)
        firstFixAfter_ = since;
    if (s.fixValid && s.fix3d && first3dAfter_ < 0)
        first3dAfter_ = since;
    char text[sizeof event_];
    if (firstFixAfter_ < 0)
        std::snprintf(text, sizeof text, "%s start: no fix yet after %.1f s",
                      restartName(acquisitionKind_), since);
    else if (first3dAfter_ < 0)
        std::snprintf(text, sizeof text, "%s start: fix in %.1f s (2D)",
                      restartName(acquisitionKind_), firstFixAfter_);
    else if (first3dAfter_ > firstFixAfter_)
        std::snprintf(text, sizeof text, "%s start: fix in %.1f s (3D %.1f s)",
                      restartName(acquisitionKind_), firstFixAfter_, first3dAfter_);
    else
        std::snprintf(text, sizeof text, "%s start: fix in %.1f s", restartName(acquisitionKind_),
                      firstFixAfter_);
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    std::memcpy(event_, text, sizeof event_);
}

int ReceiverEngine::buildGsaLists(const ReceiverSnapshot& s, GsaList* lists, int capacity) const
{
    const NmeaFlavour& f = settings_.nmea;
    if (f.version == NmeaVersion::V23) {
        // One list in the order of the sky, as a GPS receiver writes it.
        GsaList& list = lists[0];
        list = GsaList{};
        for (int i = 0; i < s.satellitesInView; ++i) {
            int number = nmeaSatelliteNumber(s.satellites[i], f);
            if (s.satellites[i].used && number > 0 && list.count < kMaxSatellitesUsed)
                list.numbers[list.count++] = number;
        }
        return 1;
    }
    // One GSA per system (more when it uses over twelve), even for a system with none used.
    int n = 0;
    for (int id = 1; id <= 6; ++id) {
        bool present = false;
        for (int k = 0; k < kConstellationCount; ++k)
            present |= tracks(static_cast<Constellation>(k)) &&
                       gsaSystemId(static_cast<Constellation>(k), f) == id;
        if (!present || n >= capacity)
            continue;
        int first = n;
        lists[n] = GsaList{};
        ++n;
        for (int i = 0; i < s.satellitesInView; ++i) {
            const SatelliteView& v = s.satellites[i];
            if (!v.used || gsaSystemId(v.system, f) != id)
                continue;
            if (lists[n - 1].count == kMaxSatellitesUsed) {
                if (n >= capacity)
                    break;
                lists[n++] = GsaList{};
            }
            GsaList& list = lists[n - 1];
            list.numbers[list.count++] = nmeaSatelliteNumber(v, f);
        }
        for (int i = first; i < n; ++i) {
            std::snprintf(lists[i].talker, sizeof lists[i].talker, "GN");
            lists[i].systemId = f.version == NmeaVersion::V411 ? id : 0;
        }
    }
    return n;
}

int ReceiverEngine::buildGsvGroups(const ReceiverSnapshot& s, GsvGroup* groups, int capacity) const
{
    const NmeaFlavour& f = settings_.nmea;
    const char* const talkers[] = {"GP", "GL", "GA", f.beidouAsBd ? "BD" : "GB", "GQ", "GI"};
    int n = 0;
    for (const char* talker : talkers) {
        // The signals this talker's systems send (one "no signal" list before 4.11).
        bool signals[16] = {};
        bool any = false;
        for (int k = 0; k < kConstellationCount; ++k) {
            Constellation system = static_cast<Constellation>(k);
            if (!tracks(system) || std::strcmp(gsvTalker(system, f), talker) != 0)
                continue;
            any = true;
            if (f.version == NmeaVersion::V411) {
                signals[firstSignalId(system)] = true;
                signals[secondSignalId(system)] = secondSignalId(system) > 0;
            } else {
                signals[0] = true;
            }
        }
        for (int signal = 0; any && signal < 16; ++signal) {
            if (!signals[signal] || n >= capacity)
                continue;
            GsvGroup& g = groups[n++];
            g = GsvGroup{};
            std::snprintf(g.talker, sizeof g.talker, "%s", talker);
            g.signalId = signal;
            for (int i = 0; i < s.satellitesInView && g.count < kMaxSatellitesPerGroup; ++i) {
                const SatelliteView& v = s.satellites[i];
                int number = nmeaSatelliteNumber(v, f);
                if (number <= 0 || std::strcmp(gsvTalker(v.system, f), talker) != 0)
                    continue;
                int snr;
                if (signal == 0 || firstSignalId(v.system) == signal)
                    snr = v.snr;
                else if (v.secondBand && secondSignalId(v.system) == signal)
                    snr = v.secondSnr;
                else
                    continue;
                g.entries[g.count++] = {number, v.elevation, v.azimuth, snr};
            }
            // By number, as receivers list them (GPS before SBAS before QZSS).
            for (int i = 1; i < g.count; ++i)
                for (int j = i; j > 0 && g.entries[j - 1].number > g.entries[j].number; --j) {
                    GsvEntry tmp = g.entries[j];
                    g.entries[j] = g.entries[j - 1];
                    g.entries[j - 1] = tmp;
                }
        }
    }
    return n;
}

size_t ReceiverEngine::nmeaSecond(const ReceiverSnapshot& s, long second, uint8_t* out,
                                  size_t capacity)
{
    // What one second of line can carry, keeping a little slack for answers to commands.
    size_t budget = baud_ / 10;
    budget = budget > 16 ? budget - 16 : 0;
    if (budget > capacity)
        budget = capacity;

    // A unit goes out whole or not at all: one sentence, or one GSV group.
    struct Unit {
        int output;
        int part;
        char text[1100];
        size_t length;
        bool send;
    };
    // The order a receiver writes them in.
    static const int kOrder[] = {OutGga, OutGll, OutGsa, OutGsv, OutRmc, OutVtg, OutZda};
    // Which ones to keep when the line is too slow for all: position and time first.
    static const int kPriority[] = {OutGga, OutRmc, OutGsv, OutGsa, OutVtg, OutGll, OutZda};
    constexpr int kMaxUnits = 5 + 2 * kMaxParts;
    Unit units[kMaxUnits];
    GsaList gsa[kMaxParts];
    GsvGroup gsv[kMaxParts];
    const bool combined = settings_.nmea.version != NmeaVersion::V23;
    SentenceStyle style;
    style.talker = combined ? "GN" : "GP";
    style.navigationStatus = settings_.nmea.version == NmeaVersion::V411;
    style.highPrecision = settings_.highPrecision;
    int n = 0;
    for (int output : kOrder) {
        bool due =
            (rates_[output] > 0 && second % rates_[output] == 0) || (queryMask_ & (1u << output));
        if (!due)
            continue;
        int parts = 1;
        if (output == OutGsa)
            parts = buildGsaLists(s, gsa, kMaxParts);
        else if (output == OutGsv)
            parts = buildGsvGroups(s, gsv, kMaxParts);
        for (int part = 0; part < parts && n < kMaxUnits; ++part) {
            Unit& u = units[n++];
            u.output = output;
            u.part = part;
            u.send = false;
            u.length = 0;
            switch (output) {
            case OutGga:
                u.length = writeGga(s, u.text, sizeof u.text, style);
                break;
            case OutGll:
                u.length = writeGll(s, u.text, sizeof u.text, style);
                break;
            case OutGsa:
                u.length = writeGsaList(s, gsa[part], u.text, sizeof u.text);
                break;
            case OutRmc:
                u.length = writeRmc(s, u.text, sizeof u.text, style);
                break;
            case OutVtg:
                u.length = writeVtg(s, u.text, sizeof u.text, style);
                break;
            case OutZda:
                u.length = writeZda(s, u.text, sizeof u.text, style);
                break;
            case OutGsv:
                for (int m = 1; m <= gsvGroupMessageCount(gsv[part]); ++m)
                    u.length += writeGsvGroupMessage(gsv[part], m, u.text + u.length,
                                                     sizeof u.text - u.length);
                break;
            }
            if (settings_.lineEnding != LineEnding::CrLf) {
                char rewritten[sizeof u.text];
                u.length = withLineEnding(u.text, u.length, settings_.lineEnding, rewritten,
                                          sizeof rewritten);
                std::memcpy(u.text, rewritten, u.length);
            }
        }
    }
    queryMask_ = 0;

    size_t used = 0;
    char ok[32];
    size_t okLength = 0;
    if (announce_) {
        char plain[32];
        okLength = writeOkToSend(plain, sizeof plain);
        okLength = withLineEnding(plain, okLength, settings_.lineEnding, ok, sizeof ok);
        used += okLength;
        announce_ = false;
    }
    // Units left out last second go first, so a slow line still carries every type.
    for (int pass = 0; pass < 2; ++pass)
        for (int output : kPriority)
            for (int i = 0; i < n; ++i)
                if (units[i].output == output && !units[i].send &&
                    (pass == 1 || skippedLast_[output][units[i].part]) &&
                    used + units[i].length <= budget) {
                    units[i].send = true;
                    used += units[i].length;
                }
    size_t written = 0;
    if (okLength)
        append(out, capacity, written, ok, okLength);
    for (int i = 0; i < n; ++i) {
        skippedLast_[units[i].output][units[i].part] = !units[i].send;
        if (units[i].send)
            append(out, capacity, written, units[i].text, units[i].length);
    }
    return written;
}

size_t ReceiverEngine::sirfSecond(const ReceiverSnapshot& all, uint8_t* out, size_t capacity)
{
    // SiRF binary carries GPS satellites only.
    ReceiverSnapshot s = all;
    s.satellitesInView = 0;
    s.satellitesUsed = 0;
    for (int i = 0; i < all.satellitesInView; ++i) {
        if (all.satellites[i].system != Constellation::Gps)
            continue;
        SatelliteView& v = s.satellites[s.satellitesInView++];
        v = all.satellites[i];
        v.used = v.used && s.satellitesUsed < kMaxSatellitesUsed;
        s.satellitesUsed += v.used ? 1 : 0;
    }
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
    advance(now);
    ReceiverSnapshot s = snapshot(now);
    if (pendingChange_)
        return 0;  // the line is being reconfigured
    noteRestartProgress(s, now);
    size_t n = protocol_ == LineProtocol::Nmea
                   ? nmeaSecond(s, static_cast<long>(std::floor(now)), out, capacity)
                   : sirfSecond(s, out, capacity);
    return garbling_ ? garbage(n, out, capacity) : n;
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
        requestSwitch(c.protocol, c.baud, now, c.name);
        break;
    case CommandKind::Restart:
        restart(c.restart, c.resetFlags, now);
        reportRestart_ = true;
        firstFixAfter_ = first3dAfter_ = -1;
        break;
    case CommandKind::SetNmeaRate:
        if (c.query)
            queryMask_ |= 1u << c.message;
        else
            rates_[c.message] = static_cast<uint8_t>(c.rate);
        break;
    case CommandKind::SwitchToNmea:
        if (!settings_.faults.ignoreSwitch)
            for (int i = 0; i < kNmeaOutputSlots; ++i)
                rates_[i] = c.rates[i];
        requestSwitch(LineProtocol::Nmea, c.baud, now, c.name);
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
