// Listeners added to the decoder: they hear every event the hooks hear, after the hook, in
// the order they were added; the list refuses what it cannot hold and never changes while
// it is being called.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hook_recorder.h"
#include "nmea_decoder.h"
#include "receiver_capture.h"
#include "record_printing.h"
#include "slot_listener.h"

namespace {

// Writes every call in the form HookRecorder uses, so the two can be compared whole.
struct RecordingListener : NmeaListener {
    std::vector<std::string>* log = nullptr;  // shared with others, for order; or own calls
    std::string name;
    std::vector<std::string> calls;
    std::vector<std::string> sentences;
    std::vector<GgaData> ggas;
    std::vector<GsaData> gsas;
    std::vector<GsvData> gsvs;
    std::vector<RmcData> rmcs;
    std::vector<VtgData> vtgs;
    std::vector<ZdaData> zdas;
    std::vector<SkyView> skies;
    NmeaDecoder* heardFrom = nullptr;

    void note(NmeaDecoder& decoder, const char* call)
    {
        heardFrom = &decoder;
        calls.push_back(call);
        if (log != nullptr)
            log->push_back(name + " " + call);
    }
    void line(NmeaDecoder& d) override
    {
        note(d, "onLine");
    }
    void sentence(NmeaDecoder& d, const char* text) override
    {
        note(d, "onSentence");
        sentences.push_back(text);
    }
    void gga(NmeaDecoder& d, const GgaData& r) override
    {
        note(d, "onGga");
        ggas.push_back(r);
    }
    void gsa(NmeaDecoder& d, const GsaData& r) override
    {
        note(d, "onGsa");
        gsas.push_back(r);
    }
    void gsv(NmeaDecoder& d, const GsvData& r) override
    {
        note(d, "onGsv");
        gsvs.push_back(r);
    }
    void rmc(NmeaDecoder& d, const RmcData& r) override
    {
        note(d, "onRmc");
        rmcs.push_back(r);
    }
    void vtg(NmeaDecoder& d, const VtgData& r) override
    {
        note(d, "onVtg");
        vtgs.push_back(r);
    }
    void zda(NmeaDecoder& d, const ZdaData& r) override
    {
        note(d, "onZda");
        zdas.push_back(r);
    }
    void sky(NmeaDecoder& d, const SkyView& r) override
    {
        note(d, "onSky");
        skies.push_back(r);
    }
};

std::vector<std::string>* gHookLog = nullptr;
std::vector<SkyView>* gHookSkies = nullptr;

// In pieces the ring holds, as the 100 ms poll takes a serial reader's chunks.
void feedAndPoll(NmeaDecoder& decoder, const std::string& text)
{
    constexpr size_t kChunk = 256;
    for (size_t at = 0; at < text.size(); at += kChunk) {
        ASSERT_TRUE(feedText(decoder, text.substr(at, kChunk)));
        decoder.poll();
    }
}

struct StreamCase {
    const char* label;
    std::string text;
    bool logBadChecksum;
};

// A GNS alone stands in for GGA; a wrong checksum reaches onSentence only when logged.
const StreamCase kStreams[] = {
    {"receiver capture", kReceiverCapture, false},
    {"GNS without GGA",
     "$GNGNS,081320.00,5223.4410,N,00452.7630,E,AA,08,1.02,12.6,46.9,,\r\n"
     "$GNGNS,081321.00,5223.4413,N,00452.7635,E,AA,08,1.02,12.6,46.9,,\r\n",
     false},
    {"wrong checksum, not logged", "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A*00\r\n", false},
    {"wrong checksum, logged", "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A*00\r\n", true},
    {"GSV cycle then position",
     "$GPGSV,2,1,05,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,35\r\n"
     "$GPGSV,2,2,05,05,05,010,30\r\n"
     "$GPRMC,081320.00,A,5223.4410,N,00452.7630,E,3.2,47.5,241226,1.1,E,A\r\n",
     false},
};

TEST(NmeaListener, HearsWhatTheHooksHear)
{
    for (const StreamCase& c : kStreams) {
        NmeaDecoder decoder;
        decoder.logBadChecksum = c.logBadChecksum;
        HookRecorder hooks(decoder);
        std::vector<SkyView> hookSkies;
        gHookSkies = &hookSkies;
        decoder.onSky = [](NmeaDecoder*, const SkyView* sky) {
            gHookSkies->push_back(*sky);
            HookRecorder::current()->calls.push_back("onSky");
        };
        RecordingListener listener;
        ASSERT_TRUE(decoder.addListener(&listener)) << c.label;

        feedAndPoll(decoder, c.text);

        EXPECT_FALSE(hooks.calls.empty()) << c.label;
        EXPECT_EQ(listener.calls, hooks.calls) << c.label;
        EXPECT_EQ(listener.sentences, hooks.sentences) << c.label;
        EXPECT_EQ(listener.ggas, hooks.ggas) << c.label;
        EXPECT_EQ(listener.gsas, hooks.gsas) << c.label;
        EXPECT_EQ(listener.gsvs, hooks.gsvs) << c.label;
        EXPECT_EQ(listener.rmcs, hooks.rmcs) << c.label;
        EXPECT_EQ(listener.vtgs, hooks.vtgs) << c.label;
        EXPECT_EQ(listener.zdas, hooks.zdas) << c.label;
        ASSERT_EQ(listener.skies.size(), hookSkies.size()) << c.label;
        for (size_t i = 0; i < hookSkies.size(); ++i)
            EXPECT_EQ(std::memcmp(&listener.skies[i], &hookSkies[i], sizeof(SkyView)), 0)
                << c.label << " sky " << i;
        if (!listener.calls.empty()) {
            EXPECT_EQ(listener.heardFrom, &decoder) << c.label;
        }
        gHookSkies = nullptr;
    }
}

struct HookRun {
    std::vector<std::string> calls;
    std::vector<std::string> sentences;
    std::vector<GgaData> ggas;
    std::vector<GsaData> gsas;
    std::vector<GsvData> gsvs;
    std::vector<RmcData> rmcs;
    std::vector<VtgData> vtgs;
    std::vector<ZdaData> zdas;
    size_t skies = 0;
};

size_t gSkyCalls = 0;

// Hooks that record into a HookRecorder, either in the slots or moved into a SlotListener.
HookRun runHooks(const StreamCase& c, bool throughListener)
{
    NmeaDecoder decoder;
    decoder.logBadChecksum = c.logBadChecksum;
    HookRecorder hooks(decoder);
    gSkyCalls = 0;
    decoder.onSky = [](NmeaDecoder*, const SkyView*) {
        ++gSkyCalls;
        HookRecorder::current()->calls.push_back("onSky");
    };
    SlotListener slots;
    if (throughListener) {
        slots.takeHooksFrom(decoder);
        EXPECT_TRUE(decoder.addListener(&slots));
    }
    feedAndPoll(decoder, c.text);
    return {hooks.calls, hooks.sentences, hooks.ggas, hooks.gsas, hooks.gsvs,
            hooks.rmcs,  hooks.vtgs,      hooks.zdas, gSkyCalls};
}

TEST(SlotListener, HooksMovedIntoItSeeTheSameCalls)
{
    for (const StreamCase& c : kStreams) {
        const HookRun direct = runHooks(c, false);
        const HookRun moved = runHooks(c, true);
        EXPECT_FALSE(direct.calls.empty()) << c.label;
        EXPECT_EQ(moved.calls, direct.calls) << c.label;
        EXPECT_EQ(moved.sentences, direct.sentences) << c.label;
        EXPECT_EQ(moved.ggas, direct.ggas) << c.label;
        EXPECT_EQ(moved.gsas, direct.gsas) << c.label;
        EXPECT_EQ(moved.gsvs, direct.gsvs) << c.label;
        EXPECT_EQ(moved.rmcs, direct.rmcs) << c.label;
        EXPECT_EQ(moved.vtgs, direct.vtgs) << c.label;
        EXPECT_EQ(moved.zdas, direct.zdas) << c.label;
        EXPECT_EQ(moved.skies, direct.skies) << c.label;
    }
}

// The hook comes first, then the listeners in the order they were added.
TEST(NmeaListener, HookFirstThenListenersInOrder)
{
    NmeaDecoder decoder;
    std::vector<std::string> log;
    gHookLog = &log;
    decoder.onRmc = [](const RmcData*) {
        gHookLog->push_back("hook onRmc");
    };
    RecordingListener second, first, third;
    first.name = "first";
    second.name = "second";
    third.name = "third";
    for (RecordingListener* l : {&first, &second, &third}) {
        l->log = &log;
        ASSERT_TRUE(decoder.addListener(l));
    }

    feedAndPoll(decoder, "$GPRMC,081320.00,A,5223.4410,N,00452.7630,E,3.2,47.5,241226,1.1,E,A\r\n");

    const std::vector<std::string> expected = {
        "first onLine",      "second onLine",    "third onLine", "first onSentence",
        "second onSentence", "third onSentence", "hook onRmc",   "first onRmc",
        "second onRmc",      "third onRmc"};
    EXPECT_EQ(log, expected);
    gHookLog = nullptr;
}

// The VTG calls of a log, in order: who heard the sentence.
std::vector<std::string> vtgHearers(const std::vector<std::string>& log)
{
    std::vector<std::string> names;
    for (const std::string& entry : log) {
        if (entry.size() > 6 && entry.compare(entry.size() - 6, 6, " onVtg") == 0)
            names.push_back(entry.substr(0, entry.size() - 6));
    }
    return names;
}

struct RemovalCase {
    int removed;  // of a, b, c, d
    std::vector<std::string> left;
};

const RemovalCase kRemovals[] = {
    {0, {"b", "c", "d"}},
    {1, {"a", "c", "d"}},
    {3, {"a", "b", "c"}},
};

TEST(NmeaListener, RemovedListenerHearsNothingAndTheOthersKeepTheirOrder)
{
    const char* const kVtg = "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A\r\n";
    for (const RemovalCase& c : kRemovals) {
        NmeaDecoder decoder;
        std::vector<std::string> log;
        RecordingListener listeners[4];
        for (int i = 0; i < 4; ++i) {
            listeners[i].name = std::string(1, static_cast<char>('a' + i));
            listeners[i].log = &log;
            ASSERT_TRUE(decoder.addListener(&listeners[i]));
        }
        RecordingListener& removed = listeners[c.removed];
        EXPECT_TRUE(decoder.removeListener(&removed)) << removed.name;
        EXPECT_FALSE(decoder.removeListener(&removed)) << removed.name;  // already gone

        feedAndPoll(decoder, kVtg);

        EXPECT_EQ(vtgHearers(log), c.left) << removed.name;
        EXPECT_TRUE(removed.calls.empty()) << removed.name;

        // Added again, it comes last.
        log.clear();
        ASSERT_TRUE(decoder.addListener(&removed)) << removed.name;
        feedAndPoll(decoder, kVtg);
        std::vector<std::string> again = c.left;
        again.push_back(removed.name);
        EXPECT_EQ(vtgHearers(log), again) << removed.name;
    }
}

TEST(NmeaListener, ListRefusesNullTwiceAndBeyondCapacity)
{
    NmeaDecoder decoder;
    RecordingListener listeners[kNmeaListenerCapacity + 1];
    EXPECT_FALSE(decoder.addListener(nullptr));
    for (int i = 0; i < kNmeaListenerCapacity; ++i)
        EXPECT_TRUE(decoder.addListener(&listeners[i])) << i;
    EXPECT_FALSE(decoder.addListener(&listeners[0]));  // already there, even when full
    EXPECT_FALSE(decoder.addListener(&listeners[kNmeaListenerCapacity]));
    EXPECT_FALSE(decoder.removeListener(&listeners[kNmeaListenerCapacity]));

    feedAndPoll(decoder, "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A\r\n");
    for (int i = 0; i < kNmeaListenerCapacity; ++i)
        EXPECT_EQ(listeners[i].vtgs.size(), 1u) << i;
    EXPECT_TRUE(listeners[kNmeaListenerCapacity].calls.empty());

    // A freed place can be taken; a listener added twice is called once.
    EXPECT_TRUE(decoder.removeListener(&listeners[3]));
    EXPECT_TRUE(decoder.addListener(&listeners[kNmeaListenerCapacity]));
    EXPECT_FALSE(decoder.addListener(&listeners[kNmeaListenerCapacity]));
    feedAndPoll(decoder, "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A\r\n");
    EXPECT_EQ(listeners[3].vtgs.size(), 1u);
    EXPECT_EQ(listeners[kNmeaListenerCapacity].vtgs.size(), 1u);
}

// A listener that tries to change the list while it is being called.
struct MeddlingListener : RecordingListener {
    NmeaListener* other = nullptr;
    std::vector<bool> answers;
    void vtg(NmeaDecoder& d, const VtgData& r) override
    {
        RecordingListener::vtg(d, r);
        answers.push_back(d.removeListener(this));
        answers.push_back(d.addListener(other));
        answers.push_back(d.removeListener(other));
    }
    void sky(NmeaDecoder& d, const SkyView& r) override
    {
        RecordingListener::sky(d, r);
        answers.push_back(d.removeListener(this));
    }
    void gsv(NmeaDecoder& d, const GsvData& r) override
    {
        RecordingListener::gsv(d, r);
        answers.push_back(d.addListener(other));
    }
};

struct ListenerChangeCase {
    const char* label;
    void (*act)(NmeaDecoder& decoder);
    size_t answers;
};

const ListenerChangeCase kChangesWhileCalled[] = {
    {"poll", [](NmeaDecoder& d) { feedAndPoll(d, "$GPVTG,47.5,T,46.4,M,3.2,N,5.9,K,A\r\n"); }, 3},
    {"resetSky", [](NmeaDecoder& d) { d.resetSky(); }, 1},
    {"clearGsv", [](NmeaDecoder& d) { d.clearGsv(); }, 1},
};

TEST(NmeaListener, ListDoesNotChangeWhileItIsCalled)
{
    for (const ListenerChangeCase& c : kChangesWhileCalled) {
        NmeaDecoder decoder;
        MeddlingListener meddler;
        RecordingListener before, outsider;
        meddler.other = &outsider;
        ASSERT_TRUE(decoder.addListener(&before));
        ASSERT_TRUE(decoder.addListener(&meddler));

        c.act(decoder);

        EXPECT_EQ(meddler.answers, std::vector<bool>(c.answers, false)) << c.label;
        EXPECT_TRUE(outsider.calls.empty()) << c.label;
        // The list is as it was: both still there, the outsider still outside.
        EXPECT_FALSE(decoder.addListener(&meddler)) << c.label;
        EXPECT_FALSE(decoder.addListener(&before)) << c.label;
        EXPECT_TRUE(decoder.removeListener(&meddler)) << c.label;
        EXPECT_FALSE(decoder.removeListener(&outsider)) << c.label;
    }
}

TEST(NmeaListener, ClearGsvHandsOutAnEmptyTableAndKeepsTheRecord)
{
    NmeaDecoder decoder;
    std::vector<std::string> log;
    gHookLog = &log;
    static GsvData hookGsv;
    std::memset(&hookGsv, 0xA5, sizeof hookGsv);
    decoder.onGsv = [](const GsvData* gsv) {
        hookGsv = *gsv;
        gHookLog->push_back("hook onGsv");
    };
    RecordingListener listener;
    listener.name = "listener";
    listener.log = &log;
    ASSERT_TRUE(decoder.addListener(&listener));
    feedAndPoll(decoder, "$GPGSV,1,1,02,01,40,083,46,02,17,308,41\r\n"
                         "$GPGGA,081320.00,5223.4410,N,00452.7630,E,1,08,1.02,12.6,M,46.9,M,,\r\n");
    ASSERT_EQ(decoder.GsvData.satellitesInView, 2);
    const GsvData kept = decoder.GsvData;
    log.clear();
    listener.gsvs.clear();

    decoder.clearGsv();

    const std::vector<std::string> expected = {"hook onGsv", "listener onGsv"};
    EXPECT_EQ(log, expected);
    GsvData zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&hookGsv, &zero, sizeof zero), 0);
    ASSERT_EQ(listener.gsvs.size(), 1u);
    EXPECT_EQ(std::memcmp(&listener.gsvs[0], &zero, sizeof zero), 0);
    EXPECT_EQ(decoder.GsvData, kept);
    gHookLog = nullptr;
}

TEST(NmeaListener, ResetSkyReachesListenersWithTheEmptyTable)
{
    NmeaDecoder decoder;
    RecordingListener listener;
    ASSERT_TRUE(decoder.addListener(&listener));
    feedAndPoll(decoder, "$GPGSV,1,1,02,01,40,083,46,02,17,308,41\r\n"
                         "$GPGGA,081320.00,5223.4410,N,00452.7630,E,1,08,1.02,12.6,M,46.9,M,,\r\n");
    ASSERT_EQ(listener.skies.size(), 1u);
    ASSERT_NE(listener.skies[0].satelliteCount, 0);

    decoder.resetSky();

    ASSERT_EQ(listener.skies.size(), 2u);
    EXPECT_EQ(listener.skies[1].satelliteCount, 0);
    EXPECT_EQ(listener.skies[1].epoch, listener.skies[0].epoch);
}

}  // namespace
