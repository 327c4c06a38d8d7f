// Routing of received chunks and the baud-rate hunt while the protocol is unknown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive_dispatch.h"
#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Bytes = std::vector<uint8_t>;

class RecordingPort : public PortControl {
public:
    bool setBaudRate(int32_t baud) override
    {
        calls.push_back("baud " + std::to_string(baud));
        return true;
    }
    void purgeReceiveQueue() override
    {
        calls.push_back("purge");
    }
    std::vector<std::string> calls;
};

class ReceiveDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordAllSirfEvents(sirf);
        recordAllNmeaEvents(nmea);  // the second install clears the shared log, nothing else
    }
    void send(int32_t mode, const Bytes& bytes)
    {
        dispatcher.dispatchReceived(mode, bytes.data(), bytes.size());
    }

    NmeaStreamParser nmea;
    SirfStreamParser sirf;
    RecordingPort port;
    ReceiveDispatcher dispatcher{nmea, sirf, port};
    const Bytes noise = Bytes(127, 'x');
};

// 127 unrecognised bytes change nothing; the 128th steps the port to 9600, after both
// parsers had their look (SiRF first), and purges the receive queue.
TEST_F(ReceiveDispatchTest, HundredTwentyEighthByteStepsTheBaudRate)
{
    send(ProtocolDetect, Bytes(100, 'x'));
    send(ProtocolDetect, Bytes(27, 'x'));
    EXPECT_THAT(port.calls, IsEmpty());
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_EQ(dispatcher.detectByteCount(), 127u);
    EXPECT_EQ(nmea.streamBuffer().count, 127);
    EXPECT_EQ(sirf.streamBuffer().count, 127);

    send(ProtocolDetect, Bytes(1, 'x'));
    EXPECT_THAT(port.calls, ElementsAre("baud 9600", "purge"));
    EXPECT_THAT(events(), ElementsAre("no sync", "no start"));
    EXPECT_EQ(dispatcher.detectByteCount(), 0u);
    EXPECT_EQ(dispatcher.baudIndex(), 1u);
}

// The hunt walks the table round and round, one step per 128 bytes however they arrive.
TEST_F(ReceiveDispatchTest, BaudTableCycles)
{
    send(ProtocolDetect, Bytes(300, 'x'));  // one step only: the counter restarts at 0
    for (int step = 0; step < 5; ++step) {
        send(ProtocolDetect, Bytes(64, 'x'));
        send(ProtocolDetect, Bytes(64, 'x'));
    }
    std::vector<std::string> rates;
    for (const std::string& call : port.calls) {
        if (call != "purge")
            rates.push_back(call);
    }
    EXPECT_THAT(rates, ElementsAre("baud 9600", "baud 19200", "baud 38400", "baud 57600",
                                   "baud 4800", "baud 9600"));
    EXPECT_EQ(port.calls.size(), 12u);
}

// A recognised unit ends the step without touching the port; the handlers decide the mode.
TEST_F(ReceiveDispatchTest, RecognisedProtocolKeepsTheRate)
{
    std::string sentences;
    while (sentences.size() < 128)
        sentences += nmeaSentence("GPXYZ,1,2,3");
    send(ProtocolDetect, bytesOf(sentences));
    EXPECT_THAT(port.calls, IsEmpty());
    EXPECT_EQ(events().front(), "no sync");
    EXPECT_EQ(events().at(2), "good sentence");

    events().clear();
    Bytes frames;
    while (frames.size() < 128)
        appendBytes(frames, sirfFrame({3, 1, 2}));
    send(ProtocolDetect, frames);
    EXPECT_THAT(port.calls, IsEmpty());
    EXPECT_EQ(events().front(), "good frame");
    // The NMEA parser was not run: it still holds the frames.
    EXPECT_EQ(nmea.streamBuffer().count, static_cast<int32_t>(frames.size()));
}

// With a known protocol only that parser is fed, at once, and the port is never touched.
TEST_F(ReceiveDispatchTest, KnownProtocolFeedsOneParser)
{
    const std::string gsa = nmeaSentence("GPGSA,A,3");
    send(ProtocolNmea, bytesOf(gsa));
    EXPECT_THAT(events(), ElementsAre(::testing::StartsWith("line $GPGSA"),
                                      ::testing::StartsWith("GSA A 3"), "good sentence"));
    EXPECT_EQ(sirf.streamBuffer().count, 0);

    events().clear();
    const Bytes frame = sirfFrame({255, 'o', 'k'});
    send(ProtocolSirf, frame);
    EXPECT_THAT(events(), ElementsAre("good frame", "text ok"));
    EXPECT_EQ(nmea.streamBuffer().count, 0);

    events().clear();
    send(7, frame);
    send(-1, frame);
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_EQ(sirf.streamBuffer().count, 0);
    EXPECT_EQ(nmea.streamBuffer().count, 0);
    EXPECT_THAT(port.calls, IsEmpty());
    EXPECT_EQ(dispatcher.detectByteCount(), 0u);
}

}  // namespace
