#include "navigation_texts.h"

#include <cmath>
#include <cstring>

#include "fixed_text.h"

#include "geodetic.h"

namespace {

constexpr char kNoFix[] = "no fix";
constexpr char kNone[] = "none";
constexpr double kKnotsToKmh = 1.852;
constexpr double kPi = 3.14159265358979323846;

// One text built from pieces and cut as snprintf cuts it at the text's size. The numbers
// come from formatFixed and formatInteger: what printf writes, at a fraction of its cost.
class Text {
public:
    Text& add(const char* piece)
    {
        while (*piece != '\0' && length_ < kRoom)
            buffer_[length_++] = *piece++;
        return *this;
    }
    Text& add(char c)
    {
        if (length_ < kRoom)
            buffer_[length_++] = c;
        return *this;
    }
    Text& fixed(double value, int decimals)
    {
        const int n = formatFixed(value, decimals, buffer_ + length_, kRoom + 1 - length_);
        length_ += n < static_cast<int>(kRoom - length_) ? static_cast<size_t>(n) : kRoom - length_;
        return *this;
    }
    Text& integer(int value, int width = 0)
    {
        const int n = formatInteger(value, width, buffer_ + length_, kRoom + 1 - length_);
        length_ += n < static_cast<int>(kRoom - length_) ? static_cast<size_t>(n) : kRoom - length_;
        return *this;
    }
    size_t length() const
    {
        return length_;
    }
    // The bytes alone, no NUL.
    void copyTo(char* out) const
    {
        std::memcpy(out, buffer_, length_);
    }
    template <size_t N>
    void into(char (&text)[N]) const
    {
        const size_t n = length_ < N - 1 ? length_ : N - 1;
        std::memcpy(text, buffer_, n);
        text[n] = '\0';
    }

private:
    // Room for three of the longest numbers formatFixed writes (1e308 to six places).
    static constexpr size_t kRoom = 1023;
    char buffer_[kRoom + 1];
    size_t length_ = 0;
};

template <size_t N>
void put(char (&text)[N], const char* value)
{
    Text().add(value).into(text);
}

void formatMotion(double speedKmh, double headingDegrees, NavigationTexts& texts)
{
    Text().fixed(speedKmh, 1).add(" km/h").into(texts.speed);
    // A receiver standing still has no heading worth showing.
    if (speedKmh < 0.5)
        put(texts.heading, "-");
    else
        Text().fixed(headingDegrees, 0).add('\xB0').into(texts.heading);
    texts.rows |= RowSpeed | RowHeading;
}

void formatClock(int hours, int minutes, int seconds, char (&text)[kNavigationTextSize])
{
    Text().integer(hours, 2).add(':').integer(minutes, 2).add(':').integer(seconds, 2).into(text);
}

}  // namespace

double nmeaCoordinateToDegrees(double value)
{
    double scaled = value * 0.01;
    double whole = 0.0;
    double fraction = std::modf(scaled, &whole);
    return whole + fraction * 5.0 / 3.0;
}

void formatTimeOfDay(uint8_t hours, uint8_t minutes, double seconds,
                     char (&text)[kNavigationTextSize])
{
    int wholeSeconds = 0;
    if (seconds >= 59.0)
        wholeSeconds = 59;
    else if (seconds > 0.0)
        wholeSeconds = static_cast<int>(seconds);
    formatClock(hours, minutes, wholeSeconds, text);
}

void formatTimeOfDayMilliseconds(int32_t millisecondOfDay, char (&text)[kNavigationTextSize])
{
    const int32_t day = 86400 * 1000;
    const int32_t time = millisecondOfDay < 0 ? 0 : millisecondOfDay % day;
    const int seconds = static_cast<int>(time / 1000);
    formatClock(seconds / 3600, seconds / 60 % 60, seconds % 60, text);
}

void formatDate(const CivilDate& date, char (&text)[kNavigationTextSize])
{
    Text()
        .integer(date.year, 4)
        .add('-')
        .integer(date.month, 2)
        .add('-')
        .integer(date.day, 2)
        .into(text);
}

void formatUsedSatellites(const uint8_t* prns, int count, char (&text)[kUsedListTextSize])
{
    if (count > kSatelliteSlots)
        count = kSatelliteSlots;
    size_t used = 0;
    text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        Text piece;
        piece.add(i == 0 ? "" : ", ").integer(static_cast<int8_t>(prns[i]));
        if (used + piece.length() >= sizeof text)
            break;
        piece.copyTo(text + used);
        used += piece.length();
    }
    text[used] = '\0';
}

bool usedSatellitesFromSky(const SkyTable& sky, char (&text)[kUsedListTextSize])
{
    if (sky.used == 0)
        return false;
    size_t length = 0;
    char built[kUsedListTextSize];
    built[0] = '\0';
    const int count = sky.inView < kSkyCapacity ? sky.inView : kSkyCapacity;
    for (int i = 0; i < count; ++i) {
        const SkySatellite& s = sky.satellites[i];
        if (!skyUsed(s))
            continue;
        Text piece;
        piece.add(length == 0 ? "" : ", ")
            .add(gnssSystemLetter(s.system))
            .integer(static_cast<int>(s.number));
        if (length + piece.length() >= sizeof built)
            break;  // what fits is shown; the count row has the whole number
        piece.copyTo(built + length);
        length += piece.length();
    }
    built[length] = '\0';
    put(text, built);
    return true;
}

void motionFromEcef(double x, double y, double z, double vx, double vy, double vz, double& speedKmh,
                    double& headingDegrees)
{
    EcefPosition ecef;
    ecef.x = x;
    ecef.y = y;
    ecef.z = z;
    GeodeticPosition geodetic;
    ecefToGeodetic(ecef, geodetic);
    const double lat = geodetic.latitude * kPi / 180.0;
    const double lon = geodetic.longitude * kPi / 180.0;
    // The velocity in the local east/north plane at the position.
    const double east = -std::sin(lon) * vx + std::cos(lon) * vy;
    const double north = -std::sin(lat) * std::cos(lon) * vx - std::sin(lat) * std::sin(lon) * vy +
                         std::cos(lat) * vz;
    speedKmh = std::sqrt(east * east + north * north) * 3.6;
    double heading = std::atan2(east, north) * 180.0 / kPi;
    if (heading < 0.0)
        heading += 360.0;
    if (heading >= 360.0)
        heading -= 360.0;
    headingDegrees = heading;
}

NavigationTexts navigationTextsFromGga(const GgaRecord& gga)
{
    NavigationTexts texts{};
    texts.rows =
        RowPosition | RowLatitude | RowLongitude | RowAltitude | RowTime | RowSatsUsed | RowHdop;
    formatTimeOfDay(gga.time.hours, gga.time.minutes, gga.time.seconds, texts.time);
    Text().integer(gga.satellitesUsed, 2).into(texts.satsUsed);
    if (gga.hdop > 0.0)
        Text().fixed(gga.hdop, 1).into(texts.hdop);
    else
        put(texts.hdop, kNone);
    if (gga.satellitesUsed == 0)
        texts.rows |= RowUsedList;  // cleared

    if (gga.quality <= 0) {
        put(texts.position, kNoFix);
        put(texts.latitude, kNoFix);
        put(texts.longitude, kNoFix);
        put(texts.altitude, kNoFix);
        return texts;
    }
    double latitudeDegrees = nmeaCoordinateToDegrees(gga.latitude);
    double longitudeDegrees = nmeaCoordinateToDegrees(gga.longitude);

    GeodeticPosition geodetic;
    geodetic.latitude = gga.latitudeHemisphere == 'S' ? -latitudeDegrees : latitudeDegrees;
    geodetic.longitude = gga.longitudeHemisphere == 'W' ? -longitudeDegrees : longitudeDegrees;
    geodetic.height = gga.altitude;
    EcefPosition ecef;
    geodeticToEcef(geodetic, ecef);

    Text().fixed(ecef.x, 0).add(' ').fixed(ecef.y, 0).add(' ').fixed(ecef.z, 0).into(
        texts.position);
    Text().fixed(latitudeDegrees, 5).add(' ').add(gga.latitudeHemisphere).into(texts.latitude);
    Text().fixed(longitudeDegrees, 5).add(' ').add(gga.longitudeHemisphere).into(texts.longitude);
    Text().fixed(gga.altitude, 1).add(" m MSL").into(texts.altitude);
    return texts;
}

bool navDataShowsPosition(const NavDataRecord& navData)
{
    return navDataHasFix(navData) && !(navData.x == 0 && navData.y == 0 && navData.z == 0);
}

NavigationTexts navigationTextsFromNavData(const NavDataRecord& navData, const ReceiverUtc& utc)
{
    NavigationTexts texts{};
    texts.rows = RowPosition | RowVelocity | RowLatitude | RowLongitude | RowAltitude | RowTime |
                 RowSatsUsed | RowHdop | RowUsedList | RowSpeed | RowHeading;
    if (utc.valid && utc.fromGps && utc.millisecondOfDay >= 0) {
        formatTimeOfDayMilliseconds(utc.millisecondOfDay, texts.time);
        formatDate(utc.time.date, texts.date);
        texts.rows |= RowDate;
    } else if (utc.valid) {
        formatTimeOfDay(static_cast<uint8_t>(utc.time.hour), static_cast<uint8_t>(utc.time.minute),
                        utc.time.second, texts.time);
        formatDate(utc.time.date, texts.date);
        texts.rows |= RowDate;
    } else {
        formatTimeOfDay(navData.hours, navData.minutes, navData.seconds, texts.time);
    }
    Text().integer(navData.satellitesInFix, 2).into(texts.satsUsed);
    if (navData.hdop > 0.0f)
        Text().fixed(static_cast<double>(navData.hdop), 1).into(texts.hdop);
    else
        put(texts.hdop, kNone);
    if (navData.satellitesInFix > 0)
        formatUsedSatellites(navData.channelPrn, navData.satellitesInFix, texts.usedSatellites);

    // The earth's centre is what a receiver without a position reports; with a position
    // but no fix in its mode bits it reports the last or a dead-reckoned one.
    if (!navDataShowsPosition(navData)) {
        put(texts.position, kNoFix);
        put(texts.velocity, kNoFix);
        put(texts.latitude, kNoFix);
        put(texts.longitude, kNoFix);
        put(texts.altitude, kNoFix);
        put(texts.speed, kNoFix);
        put(texts.heading, kNoFix);
        return texts;
    }
    Text()
        .integer(static_cast<int>(navData.x))
        .add(' ')
        .integer(static_cast<int>(navData.y))
        .add(' ')
        .integer(static_cast<int>(navData.z))
        .into(texts.position);
    Text()
        .fixed(static_cast<double>(navData.vx), 3)
        .add(' ')
        .fixed(static_cast<double>(navData.vy), 3)
        .add(' ')
        .fixed(static_cast<double>(navData.vz), 3)
        .into(texts.velocity);
    EcefPosition ecef;
    ecef.x = navData.x;
    ecef.y = navData.y;
    ecef.z = navData.z;
    GeodeticPosition geodetic;
    ecefToGeodetic(ecef, geodetic);
    Text()
        .fixed(std::fabs(geodetic.latitude), 5)
        .add(' ')
        .add(geodetic.latitude < 0.0 ? 'S' : 'N')
        .into(texts.latitude);
    Text()
        .fixed(std::fabs(geodetic.longitude), 5)
        .add(' ')
        .add(geodetic.longitude < 0.0 ? 'W' : 'E')
        .into(texts.longitude);
    Text().fixed(geodetic.height, 1).add(" m ellipsoid").into(texts.altitude);
    double speedKmh = 0.0, heading = 0.0;
    motionFromEcef(ecef.x, ecef.y, ecef.z, navData.vx, navData.vy, navData.vz, speedKmh, heading);
    formatMotion(speedKmh, heading, texts);
    return texts;
}

NavigationTexts navigationTextsFromRmc(const RmcRecord& rmc)
{
    NavigationTexts texts{};
    if (rmc.status != 'A')
        return texts;
    formatMotion(rmc.speedKnots * kKnotsToKmh, rmc.courseDegrees, texts);
    if (rmc.month >= 1 && rmc.month <= 12 && rmc.day >= 1 && rmc.day <= 31) {
        CivilDate date{2000 + rmc.year, rmc.month, rmc.day};
        formatDate(date, texts.date);
        texts.rows |= RowDate;
    }
    return texts;
}

NavigationTexts navigationTextsFromVtg(const VtgRecord& vtg)
{
    NavigationTexts texts{};
    const double kmh = vtg.speedKmhTag == 'K' ? vtg.speedKmh : vtg.speedKnots * kKnotsToKmh;
    formatMotion(kmh, vtg.courseTrue, texts);
    return texts;
}

bool usedSatellitesFromGsa(const GsaRecord& gsa, int satsUsedCount, char (&text)[kUsedListTextSize])
{
    if (satsUsedCount == 0)
        return false;
    formatUsedSatellites(gsa.usedPrn, satsUsedCount, text);
    return true;
}
