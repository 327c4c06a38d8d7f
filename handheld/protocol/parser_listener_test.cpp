// Listener lists of both parsers: every slot has its listener call with the same record, the
// slot fires first and the listeners in the order they were added, a removed listener hears
// nothing, the list refuses duplicates, overflow and changes from inside the parser's handling,
// and a SiRF message with listeners but no slot is still decoded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "nmea_stream_parser.h"
#include "sirf_stream_parser.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Bytes = std::vector<uint8_t>;
using Log = std::vector<std::string>;

Log* slotLog = nullptr;  // where the raw slots write; the slots cannot carry a context

void slotNote(const std::string& event)
{
    slotLog->push_back("slot " + event);
}

std::string describeZda(const ZdaRecord& r)
{
    return describe(r.time) + " " + std::to_string(r.day) + "/" + std::to_string(r.month) + "/" +
           std::to_string(r.year);
}

std::string describeSky(const SkyTable& sky)
{
    return std::to_string(sky.inView) + " in view, " + std::to_string(sky.used) + " used";
}

std::string describeGeodetic(const GeodeticNavRecord& r)
{
    return std::to_string(r.utcYear) + " " + std::to_string(r.latitude) + " " +
           std::to_string(r.satellitesInFix);
}

std::string printable(const char* text)
{
    std::string out;
    for (; *text != '\0'; ++text) {
        out += *text == '\r'   ? std::string("\\r")
               : *text == '\n' ? std::string("\\n")
                               : std::string(1, *text);
    }
    return out;
}

class NmeaRecorder : public NmeaParserListener {
public:
    NmeaRecorder(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void gga(NmeaStreamParser&, const GgaRecord& r) override
    {
        note("gga " + describe(r));
    }
    void gll(NmeaStreamParser&, const GllRecord& r) override
    {
        note("gll " + describe(r));
    }
    void gsa(NmeaStreamParser&, const GsaRecord& r) override
    {
        note("gsa " + describe(r));
    }
    void gsv(NmeaStreamParser&, const GsvRecord& r) override
    {
        note("gsv " + describe(r));
    }
    void rmc(NmeaStreamParser&, const RmcRecord& r) override
    {
        note("rmc " + describe(r));
    }
    void vtg(NmeaStreamParser&, const VtgRecord& r) override
    {
        note("vtg " + describe(r));
    }
    void fixChange(NmeaStreamParser&, bool fixed) override
    {
        note(fixed ? "fixed" : "unfixed");
    }
    void sentence(NmeaStreamParser&, const char* line) override
    {
        note("line " + printable(line));
    }
    void noStart(NmeaStreamParser&) override
    {
        note("no start");
    }
    void goodSentence(NmeaStreamParser&) override
    {
        note("good sentence");
    }
    void zda(NmeaStreamParser&, const ZdaRecord& r) override
    {
        note("zda " + describeZda(r));
    }
    void sky(NmeaStreamParser&, const SkyTable& s) override
    {
        note("sky " + describeSky(s));
    }

private:
    void note(const std::string& event)
    {
        log_.push_back(name_ + " " + event);
    }
    Log& log_;
    std::string name_;
};

class SirfRecorder : public SirfParserListener {
public:
    SirfRecorder(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void fixChange(SirfStreamParser&, bool fixed) override
    {
        note(fixed ? "fixed" : "unfixed");
    }
    void text(SirfStreamParser&, const char* t) override
    {
        note("text " + printable(t));
    }
    void noSync(SirfStreamParser&) override
    {
        note("no sync");
    }
    void goodFrame(SirfStreamParser&) override
    {
        note("good frame");
    }
    void navData(SirfStreamParser&, const NavDataRecord& r) override
    {
        note("nav " + describe(r));
    }
    void tracker(SirfStreamParser&, const TrackerRecord& r) override
    {
        note("trk " + describe(r));
    }
    void clockStatus(SirfStreamParser&, const ClockStatusRecord& r) override
    {
        note("clk " + describe(r));
    }
    void geodeticNav(SirfStreamParser&, const GeodeticNavRecord& r) override
    {
        note("geo " + describeGeodetic(r));
    }

private:
    void note(const std::string& event)
    {
        log_.push_back(name_ + " " + event);
    }
    Log& log_;
    std::string name_;
};

void setNmeaSlots(NmeaStreamParser& p)
{
    p.onGga = [](NmeaStreamParser&, GgaRecord r) {
        slotNote("gga " + describe(r));
    };
    p.onGll = [](NmeaStreamParser&, GllRecord r) {
        slotNote("gll " + describe(r));
    };
    p.onGsa = [](NmeaStreamParser&, GsaRecord r) {
        slotNote("gsa " + describe(r));
    };
    p.onGsv = [](NmeaStreamParser&, GsvRecord r) {
        slotNote("gsv " + describe(r));
    };
    p.onRmc = [](NmeaStreamParser&, RmcRecord r) {
        slotNote("rmc " + describe(r));
    };
    p.onVtg = [](NmeaStreamParser&, VtgRecord r) {
        slotNote("vtg " + describe(r));
    };
    p.onFixChange = [](NmeaStreamParser&, bool fixed) {
        slotNote(fixed ? "fixed" : "unfixed");
    };
    p.onSentence = [](NmeaStreamParser&, const char* line) {
        slotNote("line " + printable(line));
    };
    p.onNoStart = [](NmeaStreamParser&) {
        slotNote("no start");
    };
    p.onGoodSentence = [](NmeaStreamParser&) {
        slotNote("good sentence");
    };
    p.onZda = [](NmeaStreamParser&, ZdaRecord r) {
        slotNote("zda " + describeZda(r));
    };
    p.onSky = [](NmeaStreamParser&, const SkyTable& s) {
        slotNote("sky " + describeSky(s));
    };
}

void setSirfSlots(SirfStreamParser& p)
{
    p.onFixChange = [](SirfStreamParser&, bool fixed) {
        slotNote(fixed ? "fixed" : "unfixed");
    };
    p.onText = [](SirfStreamParser&, const char* t) {
        slotNote("text " + printable(t));
    };
    p.onNoSync = [](SirfStreamParser&) {
        slotNote("no sync");
    };
    p.onGoodFrame = [](SirfStreamParser&) {
        slotNote("good frame");
    };
    p.onNavData = [](SirfStreamParser&, NavDataRecord r) {
        slotNote("nav " + describe(r));
    };
    p.onTracker = [](SirfStreamParser&, TrackerRecord r) {
        slotNote("trk " + describe(r));
    };
    p.onClockStatus = [](SirfStreamParser&, ClockStatusRecord r) {
        slotNote("clk " + describe(r));
    };
    p.onGeodeticNav = [](SirfStreamParser&, GeodeticNavRecord r) {
        slotNote("geo " + describeGeodetic(r));
    };
}

// Two epochs of every sentence the parser decodes (the second GGA's time ends the first
// epoch's sky), then bytes without a start.
std::string nmeaStream()
{
    std::string s;
    for (const char* time : {"120000.000", "120001.000"}) {
        const std::string t = time;
        s += nmeaSentence("GPGGA," + t + ",4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,");
        s += nmeaSentence("GPGLL,4807.038,N,01131.000,E," + t + ",A");
        s += nmeaSentence("GPGSA,A,3,04,05,09,12,,,,,,,,,2.5,1.3,2.1");
        s += nmeaSentence("GPGSV,1,1,04,04,40,083,46,05,17,308,41,09,07,344,39,12,77,168,47");
        s += nmeaSentence("GPRMC," + t + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
        s += nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
        s += nmeaSentence("GPZDA," + t + ",23,03,1994,00,00");
    }
    s += nmeaSentence("GPGGA,120002.000,,,,,0,00,,,M,,M,,");  // fix lost
    return s + "noise without a start";
}

// The names of the methods a log shows (its second word onwards up to the record).
std::set<std::string> kindsIn(const Log& log, const std::string& who)
{
    std::set<std::string> kinds;
    for (const std::string& entry : log) {
        if (entry.compare(0, who.size() + 1, who + " ") == 0) {
            const std::string rest = entry.substr(who.size() + 1);
            const std::string kind = rest.substr(0, rest.find(' '));
            kinds.insert(kind == "no" || kind == "good" ? rest : kind);
        }
    }
    return kinds;
}

// Groups of one slot entry, then one entry per listener with the same event, in order.
void expectSlotThenListeners(const Log& log, const std::vector<std::string>& names)
{
    const size_t group = names.size() + 1;
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.size() % group, 0u);
    for (size_t at = 0; at < log.size(); at += group) {
        const std::string event = log[at].substr(5);
        EXPECT_EQ(log[at], "slot " + event);
        for (size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(log[at + 1 + k], names[k] + " " + event) << "entry " << at + 1 + k;
        }
    }
}

void feedNmea(NmeaStreamParser& parser, const std::string& text)
{
    const Bytes bytes = bytesOf(text);
    parser.append(bytes.data(), bytes.size());
    parser.process();
}

class ParserListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        slotLog = &log;
    }
    void TearDown() override
    {
        slotLog = nullptr;
    }
    Log log;
};

TEST_F(ParserListenerTest, NmeaListenersHearEverySlotAfterItInTheOrderAdded)
{
    NmeaStreamParser parser;
    setNmeaSlots(parser);
    NmeaRecorder first(log, "A"), second(log, "B");
    ASSERT_TRUE(parser.addListener(&first));
    ASSERT_TRUE(parser.addListener(&second));
    feedNmea(parser, nmeaStream());

    expectSlotThenListeners(log, {"A", "B"});
    const std::set<std::string> every = {"gga",           "gll",   "gsa",     "gsv",  "rmc",
                                         "vtg",           "fixed", "unfixed", "line", "no start",
                                         "good sentence", "zda",   "sky"};
    EXPECT_EQ(kindsIn(log, "A"), every);
}

Bytes navPayload(uint8_t mode2)
{
    Bytes p(41, 0);
    p[0] = 2;
    p[19] = 4;
    p[21] = mode2;
    putWire16(p, 22, 1200);
    putWire32(p, 24, 4500000);
    p[28] = 4;
    p[29] = 3;
    return p;
}

Bytes sirfStream()
{
    Bytes stream;
    appendBytes(stream, sirfFrame(navPayload(0x02)));
    Bytes tracker(188, 0);
    tracker[0] = 4;
    tracker[7] = 12;
    tracker[8] = 3;
    tracker[13] = 40;
    appendBytes(stream, sirfFrame(tracker));
    Bytes clock(20, 0);
    clock[0] = 7;
    putWire16(clock, 1, 1200);
    clock[7] = 4;
    appendBytes(stream, sirfFrame(clock));
    Bytes geodetic(91, 0);
    geodetic[0] = 41;
    putWire16(geodetic, 11, 2006);
    putWire32(geodetic, 23, 481173000);
    geodetic[88] = 6;
    appendBytes(stream, sirfFrame(geodetic));
    appendBytes(stream, sirfFrame({255, 'h', 'e', 'l', 'l', 'o'}));
    appendBytes(stream, sirfFrame(navPayload(0x00)));
    appendBytes(stream, bytesOf("noise without a start"));
    return stream;
}

void feedSirf(SirfStreamParser& parser, const Bytes& bytes)
{
    parser.append(bytes.data(), bytes.size());
    parser.process();
}

TEST_F(ParserListenerTest, SirfListenersHearEverySlotAfterItInTheOrderAdded)
{
    SirfStreamParser parser;
    setSirfSlots(parser);
    SirfRecorder first(log, "A"), second(log, "B");
    ASSERT_TRUE(parser.addListener(&first));
    ASSERT_TRUE(parser.addListener(&second));
    feedSirf(parser, sirfStream());

    expectSlotThenListeners(log, {"A", "B"});
    const std::set<std::string> every = {"fixed", "unfixed", "text", "no sync", "good frame",
                                         "nav",   "trk",     "clk",  "geo"};
    EXPECT_EQ(kindsIn(log, "A"), every);
}

TEST_F(ParserListenerTest, SirfMessagesAreDecodedForListenersWithoutSlots)
{
    Log withSlots;
    Log slotsAside;
    slotLog = &slotsAside;
    {
        SirfStreamParser parser;
        setSirfSlots(parser);
        SirfRecorder only(withSlots, "A");
        ASSERT_TRUE(parser.addListener(&only));
        feedSirf(parser, sirfStream());
    }
    ASSERT_FALSE(slotsAside.empty());
    SirfStreamParser parser;
    SirfRecorder only(log, "A");
    ASSERT_TRUE(parser.addListener(&only));
    feedSirf(parser, sirfStream());
    EXPECT_EQ(log, withSlots);
}

TEST_F(ParserListenerTest, ARemovedListenerHearsNothingAndTheOthersKeepTheirOrder)
{
    NmeaStreamParser parser;
    NmeaRecorder a(log, "A"), b(log, "B"), c(log, "C");
    ASSERT_TRUE(parser.addListener(&a));
    ASSERT_TRUE(parser.addListener(&b));
    ASSERT_TRUE(parser.addListener(&c));
    NmeaRecorder d(log, "D");
    ASSERT_TRUE(parser.addListener(&d));
    EXPECT_TRUE(parser.removeListener(&a));
    EXPECT_FALSE(parser.removeListener(&a));
    EXPECT_TRUE(parser.removeListener(&c));
    EXPECT_EQ(parser.listenerCount(), 2);
    feedNmea(parser, nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].substr(0, 7), "B line ");
    EXPECT_EQ(log[1].substr(0, 7), "D line ");
    EXPECT_EQ(log[2].substr(0, 6), "B vtg ");
    EXPECT_EQ(log[3].substr(0, 6), "D vtg ");
    EXPECT_THAT(std::vector<std::string>(log.begin() + 4, log.end()),
                ElementsAre("B good sentence", "D good sentence"));
}

TEST_F(ParserListenerTest, TheListRefusesNullDuplicatesAndOverflow)
{
    SirfStreamParser parser;
    std::vector<SirfRecorder> recorders;
    recorders.reserve(kParserListenerLimit + 1);
    for (int i = 0; i <= kParserListenerLimit; ++i) {
        recorders.emplace_back(log, std::to_string(i));
    }
    EXPECT_FALSE(parser.addListener(nullptr));
    for (int i = 0; i < kParserListenerLimit; ++i) {
        EXPECT_TRUE(parser.addListener(&recorders[i])) << i;
        EXPECT_FALSE(parser.addListener(&recorders[i])) << i;
    }
    EXPECT_FALSE(parser.addListener(&recorders[kParserListenerLimit]));
    EXPECT_EQ(parser.listenerCount(), kParserListenerLimit);
    EXPECT_TRUE(parser.removeListener(&recorders[0]));
    EXPECT_TRUE(parser.addListener(&recorders[kParserListenerLimit]));

    feedSirf(parser, bytesOf("noise without a start"));
    Log expected;
    for (int i = 1; i <= kParserListenerLimit; ++i) {
        expected.push_back(std::to_string(i) + " no sync");
    }
    EXPECT_EQ(log, expected);
}

// Tries to change the list from inside a call, as a careless listener would.
template <typename Parser, typename Base>
class Meddler : public Base {
public:
    Meddler(Parser& parser, Base& other) : parser_(parser), other_(other) {}
    void meddle()
    {
        removedSelf = parser_.removeListener(this);
        addedOther = parser_.addListener(&other_);
        ++calls;
    }
    Parser& parser_;
    Base& other_;
    bool removedSelf = true;
    bool addedOther = true;
    int calls = 0;
};

class NmeaMeddler : public Meddler<NmeaStreamParser, NmeaParserListener> {
public:
    using Meddler::Meddler;
    void vtg(NmeaStreamParser&, const VtgRecord&) override
    {
        meddle();
    }
};

class SirfMeddler : public Meddler<SirfStreamParser, SirfParserListener> {
public:
    using Meddler::Meddler;
    void goodFrame(SirfStreamParser&) override
    {
        meddle();
    }
};

TEST_F(ParserListenerTest, TheListCannotChangeWhileTheParserHandlesInput)
{
    {
        NmeaStreamParser parser;
        NmeaRecorder other(log, "other");
        NmeaMeddler meddler(parser, other);
        ASSERT_TRUE(parser.addListener(&meddler));
        feedNmea(parser, nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
        parser.handleSentence(nmeaSentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K").c_str());
        EXPECT_EQ(meddler.calls, 2);  // once from the stream, once from handleSentence
        EXPECT_FALSE(meddler.removedSelf);
        EXPECT_FALSE(meddler.addedOther);
        EXPECT_EQ(parser.listenerCount(), 1);
        EXPECT_TRUE(parser.removeListener(&meddler));
    }
    {
        SirfStreamParser parser;
        SirfRecorder other(log, "other");
        SirfMeddler meddler(parser, other);
        ASSERT_TRUE(parser.addListener(&meddler));
        feedSirf(parser, sirfFrame(navPayload(0x02)));
        EXPECT_EQ(meddler.calls, 1);
        EXPECT_FALSE(meddler.removedSelf);
        EXPECT_FALSE(meddler.addedOther);
        EXPECT_EQ(parser.listenerCount(), 1);
        EXPECT_TRUE(parser.removeListener(&meddler));
    }
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
