#include "navigation_feed.h"

#include <cstring>

namespace {

bool beyondGps(const SkyTable& sky)
{
    const int count = sky.inView < kSkyCapacity ? sky.inView : kSkyCapacity;
    for (int i = 0; i < count; ++i)
        if (sky.satellites[i].system != GnssSystem::Gps)
            return true;
    return false;
}

}  // namespace

void NavigationFeed::show(const NavigationTexts& texts)
{
    if (sink_ != nullptr && texts.rows != 0)
        sink_(texts, context_);
}

void NavigationFeed::keepLastPosition(NavigationTexts& texts, bool fixed)
{
    if (fixed)
        hasPosition_ = true;
    else if (hasPosition_)
        texts.rows &= ~kFixRows;
}

void NavigationFeed::onGga(const GgaRecord& gga)
{
    satsUsed_ = gga.satellitesUsed;
    NavigationTexts texts = navigationTextsFromGga(gga);
    keepLastPosition(texts, gga.quality > 0);
    show(texts);
}

void NavigationFeed::onGsa(const GsaRecord& gsa)
{
    // With other constellations in the sky one GSA holds only one system's part.
    if (skyBeyondGps_)
        return;
    NavigationTexts texts{};
    if (usedSatellitesFromGsa(gsa, satsUsed_, texts.usedSatellites)) {
        texts.rows = RowUsedList;
        show(texts);
    }
}

void NavigationFeed::onRmc(const RmcRecord& rmc, int64_t hostMilliseconds)
{
    if (rmc.status == 'A' && rmc.month >= 1 && rmc.month <= 12 && rmc.day >= 1 && rmc.day <= 31) {
        CivilDateTime utc{};
        utc.date = CivilDate{2000 + rmc.year, rmc.month, rmc.day};
        utc.hour = rmc.time.hours;
        utc.minute = rmc.time.minutes;
        utc.second = rmc.time.seconds;
        clock_.noteNmeaUtc(utc, hostMilliseconds);
    }
    show(navigationTextsFromRmc(rmc));
}

void NavigationFeed::onVtg(const VtgRecord& vtg)
{
    show(navigationTextsFromVtg(vtg));
}

void NavigationFeed::onZda(const ZdaRecord& zda, int64_t hostMilliseconds)
{
    if (zda.month < 1 || zda.month > 12 || zda.day < 1 || zda.day > 31 || zda.year == 0)
        return;
    CivilDateTime utc{};
    utc.date = CivilDate{zda.year, zda.month, zda.day};
    utc.hour = zda.time.hours;
    utc.minute = zda.time.minutes;
    utc.second = zda.time.seconds;
    clock_.noteNmeaUtc(utc, hostMilliseconds);
    NavigationTexts texts{};
    formatDate(utc.date, texts.date);
    texts.rows = RowDate;
    show(texts);
}

void NavigationFeed::onSky(const SkyTable& sky)
{
    skyBeyondGps_ = beyondGps(sky);
    if (!skyBeyondGps_)
        return;  // a GPS-only receiver keeps its GSA line as it always was
    NavigationTexts texts{};
    if (usedSatellitesFromSky(sky, texts.usedSatellites)) {
        texts.rows = RowUsedList;
        show(texts);
    }
}

void NavigationFeed::onNavData(const NavDataRecord& navData, int64_t hostMilliseconds)
{
    satsUsed_ = navData.satellitesInFix;
    clock_.noteGpsTimeMs(navData.gpsWeek, int64_t{navData.timeOfWeekHundredths} * 10,
                         hostMilliseconds);
    NavigationTexts texts = navigationTextsFromNavData(navData, clock_.utc());
    keepLastPosition(texts, navDataShowsPosition(navData));
    show(texts);
}

void NavigationFeed::onGeodeticNav(const GeodeticNavRecord& nav)
{
    // Before the receiver knows the date its UTC fields are zero: nothing to compare.
    if (nav.utcYear == 0 || nav.utcMonth < 1 || nav.utcMonth > 12 || nav.utcDay < 1 ||
        nav.utcDay > 31 || nav.utcHour > 23 || nav.utcMinute > 59)
        return;
    CivilDateTime utc{};
    utc.date = CivilDate{nav.utcYear, nav.utcMonth, nav.utcDay};
    utc.hour = nav.utcHour;
    utc.minute = nav.utcMinute;
    utc.second = nav.utcSecond;
    clock_.noteReceiverUtc(nav.extendedWeek, nav.timeOfWeek, utc);
}

void NavigationFeed::reset()
{
    clock_.reset();
    satsUsed_ = 0;
    skyBeyondGps_ = false;
}
