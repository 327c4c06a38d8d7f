// What the navigation view's handlers do with the records the parsers hand over, kept apart
// from the window code so it can be tested and fuzzed as the program runs it: each record
// becomes the texts of the rows it writes, handed to a sink (the view puts them into its
// controls). The feed keeps what spans records: the satellites used by the latest fix, the
// receiver clock (GPS time to UTC with leap seconds and week resolution), and whether the
// sky holds other constellations than GPS (their used list then comes from the sky table, not
// from a single GSA).
//
// Reader thread only (the parsers' handlers). Platform-free: the caller brings the host's
// monotonic milliseconds and the PC's date.
#pragma once

#include <cstdint>

#include "navigation_texts.h"
#include "receiver_clock.h"
#include "receiver_records.h"
#include "sky_table.h"

using NavigationSink = void (*)(const NavigationTexts& texts, void* context);

class NavigationFeed {
public:
    void setSink(NavigationSink sink, void* context)
    {
        sink_ = sink;
        context_ = context;
    }
    // The PC's UTC date, which decides the GPS week of a 10-bit week number.
    void setReferenceDate(const CivilDate& date)
    {
        clock_.setReferenceDate(date);
    }

    void onGga(const GgaRecord& gga);
    void onGsa(const GsaRecord& gsa);
    void onRmc(const RmcRecord& rmc, int64_t hostMilliseconds);
    void onVtg(const VtgRecord& vtg);
    void onZda(const ZdaRecord& zda, int64_t hostMilliseconds);
    void onSky(const SkyTable& sky);
    void onNavData(const NavDataRecord& navData, int64_t hostMilliseconds);
    // SiRF message 41: GPS time beside UTC, the receiver's own leap seconds for the clock.
    void onGeodeticNav(const GeodeticNavRecord& nav);

    const ReceiverClock& clock() const
    {
        return clock_;
    }
    int satsUsed() const
    {
        return satsUsed_;
    }
    // A new connection: forgets the receiver's leap seconds and what was used. The last
    // position stays: the view still shows it.
    void reset();
    // Whether the view holds a position from an earlier fix. A record without a fix then
    // leaves those rows alone, so the view shows them as the last position (grey with age)
    // rather than "no fix".
    bool hasLastPosition() const
    {
        return hasPosition_;
    }

private:
    void show(const NavigationTexts& texts);
    // Drops the fix rows of a record without a fix while a last position is shown.
    void keepLastPosition(NavigationTexts& texts, bool fixed);

    NavigationSink sink_ = nullptr;
    void* context_ = nullptr;
    ReceiverClock clock_;
    int satsUsed_ = 0;
    bool skyBeyondGps_ = false;
    bool hasPosition_ = false;
};
