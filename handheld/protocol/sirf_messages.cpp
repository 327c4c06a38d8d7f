// Output message decoders. Every fixed layout is length-checked first: a shorter payload is
// ignored rather than decoded from bytes beyond the frame.
#include <cmath>
#include <cstring>

#include "sirf_stream_parser.h"
#include "sirf_wire.h"

namespace {

constexpr size_t kNavDataLength = 41;
constexpr size_t kTrackerLength = 8 + 12 * 15;
constexpr size_t kTrackerChannelBlock = 15;
constexpr size_t kClockStatusLength = 20;
constexpr size_t kGeodeticNavLength = 91;

int32_t signedWire32(const uint8_t* at)
{
    return static_cast<int32_t>(readWire32(at));
}

// Wire units of 0.01 s in the records' single-precision field, which nothing reads back.
float hundredthsToSeconds(uint32_t wire)
{
    return static_cast<float>(static_cast<double>(wire) * 0.01);
}

}  // namespace

void SirfStreamParser::dispatchMessage(const uint8_t* payload, size_t payloadLength)
{
    if (payloadLength == 0) {
        return;  // no id byte: the byte after the length belongs to the checksum
    }
    const bool anyListener = !listeners_.empty();
    switch (payload[0]) {
    case 2:
        if ((onNavData != nullptr || anyListener) && payloadLength >= kNavDataLength) {
            decodeNavData(payload);
            if (onNavData != nullptr) {
                onNavData(*this, navData_);
            }
            listeners_.fire([&](SirfParserListener& l) { l.navData(*this, navData_); });
        }
        break;
    case 4:
        if ((onTracker != nullptr || anyListener) && payloadLength >= kTrackerLength) {
            decodeTracker(payload);
        }
        break;
    case 41:
        if ((onGeodeticNav != nullptr || anyListener) && payloadLength >= kGeodeticNavLength) {
            GeodeticNavRecord nav;
            nav.navValid = readWire16(payload + 1);
            nav.navType = readWire16(payload + 3);
            nav.extendedWeek = readWire16(payload + 5);
            nav.timeOfWeek = readWire32(payload + 7) * 0.001;
            nav.utcYear = readWire16(payload + 11);
            nav.utcMonth = payload[13];
            nav.utcDay = payload[14];
            nav.utcHour = payload[15];
            nav.utcMinute = payload[16];
            nav.utcSecond = readWire16(payload + 17) * 0.001;
            nav.latitude = signedWire32(payload + 23) * 1e-7;
            nav.longitude = signedWire32(payload + 27) * 1e-7;
            nav.altitudeEllipsoid = signedWire32(payload + 31) * 0.01;
            nav.altitudeMsl = signedWire32(payload + 35) * 0.01;
            nav.speedOverGround = readWire16(payload + 40) * 0.01;
            nav.courseOverGround = readWire16(payload + 42) * 0.01;
            nav.satellitesInFix = payload[88];
            nav.hdop = payload[89] * 0.2;
            if (onGeodeticNav != nullptr) {
                onGeodeticNav(*this, nav);
            }
            listeners_.fire([&](SirfParserListener& l) { l.geodeticNav(*this, nav); });
        }
        break;
    case 7:
        if ((onClockStatus != nullptr || anyListener) && payloadLength >= kClockStatusLength) {
            ClockStatusRecord clock;
            clock.gpsWeek = readWire16(payload + 1);
            clock.timeOfWeek = hundredthsToSeconds(readWire32(payload + 3));
            clock.satellitesUsed = payload[7];
            clock.clockDrift = readWire32(payload + 8);
            clock.clockBias = readWire32(payload + 12);
            clock.estimatedGpsTime = readWire32(payload + 16);
            if (onClockStatus != nullptr) {
                onClockStatus(*this, clock);
            }
            listeners_.fire([&](SirfParserListener& l) { l.clockStatus(*this, clock); });
        }
        break;
    case 255:
        if (onText != nullptr || anyListener) {
            char text[kSirfTextSize] = {};
            const size_t available = payloadLength - 1;
            std::memcpy(text, payload + 1,
                        available < sizeof text - 1 ? available : sizeof text - 1);
            if (onText != nullptr) {
                onText(*this, text);
            }
            listeners_.fire([&](SirfParserListener& l) { l.text(*this, text); });
        }
        break;
    default:
        break;
    }
}

bool navDataHasFix(const NavDataRecord& navData)
{
    const int solution = navData.mode1 & 0x07;
    return (solution >= 1 && solution <= 6) || (navData.mode2 & 0x02) != 0;
}

void SirfStreamParser::decodeNavData(const uint8_t* payload)
{
    NavDataRecord& nav = navData_;
    nav = NavDataRecord{};
    nav.x = static_cast<int32_t>(readWire32(payload + 1));
    nav.y = static_cast<int32_t>(readWire32(payload + 5));
    nav.z = static_cast<int32_t>(readWire32(payload + 9));
    nav.vx = static_cast<float>(static_cast<int16_t>(readWire16(payload + 13))) * 0.125f;
    nav.vy = static_cast<float>(static_cast<int16_t>(readWire16(payload + 15))) * 0.125f;
    nav.vz = static_cast<float>(static_cast<int16_t>(readWire16(payload + 17))) * 0.125f;
    nav.mode1 = payload[19];
    nav.hdop = static_cast<float>(payload[20] * 0.2);
    nav.mode2 = payload[21];
    nav.gpsWeek = readWire16(payload + 22);
    nav.timeOfWeekHundredths = readWire32(payload + 24);
    nav.timeOfWeek = hundredthsToSeconds(nav.timeOfWeekHundredths);
    nav.satellitesInFix = payload[28];
    std::memcpy(nav.channelPrn, payload + 29, sizeof nav.channelPrn);

    // GPS time of day, without leap seconds, in whole hundredths.
    const uint32_t dayTime = nav.timeOfWeekHundredths % (86400u * 100u);
    nav.hours = static_cast<uint8_t>(dayTime / (3600u * 100u));
    nav.minutes = static_cast<uint8_t>(dayTime / (60u * 100u) % 60u);
    const uint32_t minuteTime = dayTime % (60u * 100u);
    nav.seconds =
        static_cast<double>(minuteTime / 100u) + static_cast<double>(minuteTime % 100u) / 100.0;

    const bool fixed = (nav.mode2 & 0x02) != 0;
    if (fixed != fixFlag_) {
        fixFlag_ = fixed;
        if (onFixChange != nullptr) {
            onFixChange(*this, fixed);
        }
        listeners_.fire([&](SirfParserListener& l) { l.fixChange(*this, fixed); });
    }
}

void SirfStreamParser::decodeTracker(const uint8_t* payload)
{
    TrackerRecord tracker;
    tracker.gpsWeek = readWire16(payload + 1);
    tracker.timeOfWeek = hundredthsToSeconds(readWire32(payload + 3));
    tracker.channelCount = payload[7];
    for (int c = 0; c < kSatelliteSlots; ++c) {
        const uint8_t* block = payload + 8 + kTrackerChannelBlock * static_cast<size_t>(c);
        TrackerChannel& channel = tracker.channels[c];
        channel.prn = block[0];
        channel.azimuth = static_cast<float>(block[1]) * 1.5f;
        channel.elevation = static_cast<float>(block[2]) * 0.5f;
        channel.state = readWire16(block + 3);
        unsigned sum = 0;
        unsigned samples = 0;
        for (int i = 0; i < kCn0Samples; ++i) {
            channel.cn0[i] = block[5 + i];
            if (channel.cn0[i] != 0) {
                sum += channel.cn0[i];
                ++samples;
            }
        }
        channel.averageCn0 = static_cast<uint8_t>(samples == 0 ? 0 : sum / samples);
        bool inSolution = false;
        for (uint8_t prn : navData_.channelPrn) {
            inSolution = inSolution || prn == channel.prn;
        }
        if (inSolution) {
            channel.status = 2;
        } else {
            channel.status = channel.averageCn0 > 15 ? 1 : 0;
        }
    }
    if (onTracker != nullptr) {
        onTracker(*this, tracker);
    }
    listeners_.fire([&](SirfParserListener& l) { l.tracker(*this, tracker); });
}
