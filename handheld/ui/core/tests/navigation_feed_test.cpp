#include "navigation_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gps_time.h"
#include "sirf_stream_parser.h"

namespace {

struct Shown {
    uint32_t rows = 0;
    std::string time, date, usedList, position;
};

void record(const NavigationTexts& texts, void* context)
{
    auto* shown = static_cast<std::vector<Shown>*>(context);
    shown->push_back({texts.rows, texts.time, texts.date, texts.usedSatellites, texts.position});
}

// GPS week and time of week of a GPS date and time.
void gpsTimeOf(const CivilDateTime& gps, int64_t& week, double& timeOfWeek)
{
    const int64_t days = unixDaysFromCivil(gps.date);
    week = gpsWeekOfUnixDays(days);
    const int64_t weekStartDays = unixDaysFromCivil(CivilDate{1980, 1, 6}) + week * 7;
    timeOfWeek = static_cast<double>(days - weekStartDays) * 86400.0 + gps.hour * 3600.0 +
                 gps.minute * 60.0 + gps.second;
}

NavDataRecord navAt(const CivilDateTime& gps, int weekModulo)
{
    int64_t week = 0;
    double timeOfWeek = 0.0;
    gpsTimeOf(gps, week, timeOfWeek);
    NavDataRecord nav;
    nav.x = 4180484;
    nav.y = 851796;
    nav.z = 4726000;
    nav.gpsWeek = static_cast<uint16_t>(weekModulo > 0 ? week % weekModulo : week);
    nav.mode1 = 6;  // a three-dimensional fix
    nav.timeOfWeekHundredths = static_cast<uint32_t>(std::llround(timeOfWeek * 100.0));
    nav.timeOfWeek = static_cast<float>(timeOfWeek);
    return nav;
}

void putBig(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// A message 41 frame as the receiver sends it: GPS week and time of week beside its UTC.
std::vector<uint8_t> geodeticNavFrame(const CivilDateTime& gps, const CivilDateTime& utc)
{
    int64_t week = 0;
    double timeOfWeek = 0.0;
    gpsTimeOf(gps, week, timeOfWeek);
    std::vector<uint8_t> payload(91, 0);
    payload[0] = 41;
    putBig(payload, 5, static_cast<uint32_t>(week), 2);
    putBig(payload, 7, static_cast<uint32_t>(std::llround(timeOfWeek * 1000.0)), 4);
    putBig(payload, 11, static_cast<uint32_t>(utc.date.year), 2);
    payload[13] = static_cast<uint8_t>(utc.date.month);
    payload[14] = static_cast<uint8_t>(utc.date.day);
    payload[15] = static_cast<uint8_t>(utc.hour);
    payload[16] = static_cast<uint8_t>(utc.minute);
    putBig(payload, 17, static_cast<uint32_t>(std::llround(utc.second * 1000.0)), 2);
    std::vector<uint8_t> frame = {0xA0, 0xA2, 0, 91};
    uint32_t sum = 0;
    for (uint8_t byte : payload) {
        frame.push_back(byte);
        sum += byte;
    }
    frame.push_back(static_cast<uint8_t>((sum & 0x7FFF) >> 8));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    frame.push_back(0xB0);
    frame.push_back(0xB3);
    return frame;
}

NavigationFeed* geodeticFeed = nullptr;

}  // namespace

// Message 41 through the parser as the program installs it: the receiver's own leap seconds
// set the UTC shown from message 2's GPS time. Its UTC fields read zero until the receiver
// knows the date; then the built-in offset stays.
TEST(NavigationFeed, GeodeticNavigationGivesTheReceiversLeapSeconds)
{
    struct Case {
        const char* name;
        CivilDateTime utc;  // what message 41 says beside GPS 2026-12-25 00:00:10
        LeapSecondSource source;
        int leapSeconds;
        std::string date, time;
    };
    const Case cases[] = {
        {"17 s",
         {{2026, 12, 24}, 23, 59, 53.0},
         LeapSecondSource::Receiver,
         17,
         "2026-12-24",
         "23:59:53"},
        {"19 s",
         {{2026, 12, 24}, 23, 59, 51.0},
         LeapSecondSource::Receiver,
         19,
         "2026-12-24",
         "23:59:51"},
        {"UTC not yet known",
         {{0, 0, 0}, 0, 0, 0.0},
         LeapSecondSource::BuiltIn,
         18,
         "2026-12-24",
         "23:59:52"},
    };
    const CivilDateTime gps{{2026, 12, 25}, 0, 0, 10.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationFeed feed;
        std::vector<Shown> shown;
        feed.setSink(record, &shown);
        feed.setReferenceDate(CivilDate{2026, 12, 24});
        SirfStreamParser parser;
        geodeticFeed = &feed;
        parser.onGeodeticNav = [](SirfStreamParser&, GeodeticNavRecord nav) {
            geodeticFeed->onGeodeticNav(nav);
        };
        const std::vector<uint8_t> frame = geodeticNavFrame(gps, c.utc);
        parser.append(frame.data(), frame.size());
        EXPECT_TRUE(parser.process());
        geodeticFeed = nullptr;
        EXPECT_EQ(feed.clock().leapSecondSource(), c.source);
        EXPECT_EQ(feed.clock().leapSeconds(), c.leapSeconds);
        EXPECT_TRUE(shown.empty()) << "message 41 writes no row of its own";
        feed.onNavData(navAt(gps, 0), 3000);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].date, c.date);
        EXPECT_EQ(shown[0].time, c.time);
    }
}

// SiRF's GPS time shown as UTC: less the built-in 18 s, or the receiver's own offset once
// its NMEA time was seen beside its GPS time; across midnight, a year end and with a 10-bit
// week resolved against the PC's date.
TEST(NavigationFeed, GpsTimeShownAsUtc)
{
    struct Case {
        const char* name;
        CivilDateTime gps;
        int weekModulo;           // 1024: the receiver sends a 10-bit week
        int receiverLeapSeconds;  // 0: never seen in NMEA
        std::string date, time;
    };
    const Case cases[] = {
        {"midday", {{2026, 12, 24}, 12, 35, 37.0}, 0, 0, "2026-12-24", "12:35:19"},
        {"just after midnight", {{2026, 12, 25}, 0, 0, 10.0}, 0, 0, "2026-12-24", "23:59:52"},
        {"year end", {{2027, 1, 1}, 0, 0, 5.5}, 0, 0, "2026-12-31", "23:59:47"},
        {"10-bit week", {{2026, 12, 24}, 8, 0, 0.0}, 1024, 0, "2026-12-24", "07:59:42"},
        {"receiver's 17 s across midnight",
         {{2026, 12, 25}, 0, 0, 10.0},
         0,
         17,
         "2026-12-24",
         "23:59:53"},
        {"receiver's 18 s", {{2026, 12, 25}, 0, 0, 17.0}, 0, 18, "2026-12-24", "23:59:59"},
        // Time of week 551186.99 s: in single precision it reads 551187.0, a second ahead.
        {"a hundredth before the second",
         {{2026, 12, 26}, 9, 6, 26.99},
         0,
         0,
         "2026-12-26",
         "09:06:08"},
        {"the last hundredth of the week",
         {{2026, 12, 26}, 23, 59, 59.99},
         0,
         0,
         "2026-12-26",
         "23:59:41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationFeed feed;
        std::vector<Shown> shown;
        feed.setSink(record, &shown);
        feed.setReferenceDate(CivilDate{2026, 12, 24});
        if (c.receiverLeapSeconds > 0) {
            // The receiver was in NMEA a moment before: its RMC UTC beside its GPS time.
            CivilDateTime gps = c.gps;
            gps.second -= 2.0;
            feed.onNavData(navAt(gps, c.weekModulo), 1000);
            int64_t unixDays = unixDaysFromCivil(gps.date);
            double seconds =
                gps.hour * 3600.0 + gps.minute * 60.0 + gps.second + 1.0 - c.receiverLeapSeconds;
            if (seconds < 0) {
                seconds += 86400.0;
                --unixDays;
            }
            CivilDate date = civilFromUnixDays(unixDays);
            RmcRecord rmc;
            rmc.status = 'A';
            rmc.year = static_cast<uint8_t>(date.year % 100);
            rmc.month = static_cast<uint8_t>(date.month);
            rmc.day = static_cast<uint8_t>(date.day);
            rmc.time.hours = static_cast<uint8_t>(seconds / 3600);
            rmc.time.minutes = static_cast<uint8_t>(static_cast<int>(seconds) % 3600 / 60);
            rmc.time.seconds = seconds - rmc.time.hours * 3600 - rmc.time.minutes * 60;
            feed.onRmc(rmc, 2000);
            EXPECT_EQ(feed.clock().leapSecondSource(), LeapSecondSource::NmeaDifference);
        } else {
            EXPECT_EQ(feed.clock().leapSecondSource(), LeapSecondSource::BuiltIn);
        }
        shown.clear();
        feed.onNavData(navAt(c.gps, c.weekModulo), 3000);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].rows & RowDate);
        EXPECT_EQ(shown[0].date, c.date);
        EXPECT_EQ(shown[0].time, c.time);
        EXPECT_EQ(shown[0].position, "4180484 851796 4726000");
    }
}

// The used-satellite line: from GSA for a GPS-only receiver, from the merged sky (with the
// constellation letters) once other constellations are in view, where one GSA holds only
// one system's part.
TEST(NavigationFeed, UsedListFromGsaOrSky)
{
    NavigationFeed feed;
    std::vector<Shown> shown;
    feed.setSink(record, &shown);
    GgaRecord gga;
    gga.quality = 1;
    gga.satellitesUsed = 3;
    feed.onGga(gga);
    GsaRecord gsa;
    gsa.usedPrn[0] = 5;
    gsa.usedPrn[1] = 14;
    gsa.usedPrn[2] = 22;
    shown.clear();
    feed.onGsa(gsa);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].usedList, "5, 14, 22");

    static SkyTable sky;
    sky = SkyTable{};
    const struct {
        GnssSystem system;
        int number;
        bool used;
    } satellites[] = {{GnssSystem::Gps, 5, true},      {GnssSystem::Gps, 14, true},
                      {GnssSystem::Glonass, 65, true}, {GnssSystem::Glonass, 70, false},
                      {GnssSystem::Galileo, 11, true}, {GnssSystem::BeiDou, 201, true}};
    for (const auto& s : satellites) {
        SkySatellite& entry = sky.satellites[sky.inView++];
        entry.system = s.system;
        entry.number = static_cast<uint16_t>(s.number);
        entry.status = s.used ? SatelliteStatusUsed : SatelliteStatusInView;
        sky.used += s.used ? 1 : 0;
    }
    shown.clear();
    feed.onSky(sky);
    ASSERT_EQ(shown.size(), 1u);
    const std::string expected = std::string(1, gnssSystemLetter(GnssSystem::Gps)) + "5, " +
                                 gnssSystemLetter(GnssSystem::Gps) + "14, " +
                                 gnssSystemLetter(GnssSystem::Glonass) + "65, " +
                                 gnssSystemLetter(GnssSystem::Galileo) + "11, " +
                                 gnssSystemLetter(GnssSystem::BeiDou) + "201";
    EXPECT_EQ(shown[0].usedList, expected);
    shown.clear();
    feed.onGsa(gsa);
    EXPECT_TRUE(shown.empty()) << "one system's GSA must not replace the whole list";

    // A sky of more satellites than the line holds stays inside it.
    sky = SkyTable{};
    for (int i = 0; i < kSkyCapacity; ++i) {
        sky.satellites[i].system = GnssSystem::BeiDou;
        sky.satellites[i].number = static_cast<uint16_t>(200 + i);
        sky.satellites[i].status = SatelliteStatusUsed;
    }
    sky.inView = kSkyCapacity;
    sky.used = kSkyCapacity;
    shown.clear();
    feed.onSky(sky);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LT(shown[0].usedList.size(), kUsedListTextSize);
    EXPECT_EQ(shown[0].usedList.substr(0, 10),
              std::string(1, gnssSystemLetter(GnssSystem::BeiDou)) + "200, " +
                  gnssSystemLetter(GnssSystem::BeiDou) + "201");
}

// A record without a fix after a fix leaves the position rows as they were (the view greys
// them with age as the last position); before any fix those rows read "no fix".
TEST(NavigationFeed, LastPositionKeptThroughALostFix)
{
    GgaRecord fixedGga{};
    fixedGga.quality = 1;
    fixedGga.latitude = 4807.038;
    fixedGga.latitudeHemisphere = 'N';
    fixedGga.longitude = 1131.0;
    fixedGga.longitudeHemisphere = 'E';
    fixedGga.satellitesUsed = 6;
    GgaRecord lostGga{};
    NavDataRecord fixedNav = navAt(CivilDateTime{CivilDate{2026, 12, 24}, 8, 0, 0}, 0);
    NavDataRecord lostNav = fixedNav;
    lostNav.mode1 = 0;  // no solution: the receiver repeats its last position

    struct Case {
        const char* name;
        bool fixFirst;
        bool sirf;
        uint32_t fixRowsWritten;  // by the record without a fix
        const char* position;     // what that record wrote, if it wrote it
    };
    const Case cases[] = {
        {"GGA, never fixed", false, false, RowPosition | RowLatitude | RowLongitude | RowAltitude,
         "no fix"},
        {"GGA, fix lost", true, false, 0, ""},
        {"message 2, never fixed", false, true, kFixRows, "no fix"},
        {"message 2, fix lost", true, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Shown> shown;
        NavigationFeed feed;
        feed.setSink(record, &shown);
        feed.setReferenceDate(CivilDate{2026, 12, 24});
        if (c.fixFirst) {
            if (c.sirf)
                feed.onNavData(fixedNav, 1000);
            else
                feed.onGga(fixedGga);
        }
        EXPECT_EQ(feed.hasLastPosition(), c.fixFirst);
        if (c.sirf)
            feed.onNavData(lostNav, 2000);
        else
            feed.onGga(lostGga);
        ASSERT_FALSE(shown.empty());
        const Shown& last = shown.back();
        EXPECT_EQ(last.rows & kFixRows, c.fixRowsWritten);
        EXPECT_NE(last.rows & RowTime, 0u) << "the time still moves on";
        if (c.fixRowsWritten != 0) {
            EXPECT_EQ(last.position, c.position);
        }
        EXPECT_EQ(feed.hasLastPosition(), c.fixFirst);
    }
}
