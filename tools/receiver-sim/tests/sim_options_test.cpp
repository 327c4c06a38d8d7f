#include "sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string> args, SimOptions& o, std::string& error)
{
    std::vector<char*> argv{const_cast<char*>("receiver-sim")};
    for (auto& a : args)
        argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

}  // namespace

// Every option reaches its setting.
TEST(SimOptions, OptionsReachTheirSettings)
{
    SimOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--com",          "9",
                       "--protocol",     "sirf",
                       "--baud",         "57600",
                       "--satellites",   "14",
                       "--ttff",         "1,2.5,3,4",
                       "--position",     "-33.9,151.2",
                       "--utc-start",    "2009-04-23T12:35:19",
                       "--drop-fix-at",  "30",
                       "--drop-fix-for", "5",
                       "--replay",       "cap.bin",
                       "--loop",         "--log",
                       "in.log",         "--status",
                       "--duration",     "60"},
                      o, error))
        << error;
    EXPECT_EQ(o.comNumber, 9);
    EXPECT_EQ(o.receiver.protocol, LineProtocol::Sirf);
    EXPECT_EQ(o.receiver.baud, 57600u);
    EXPECT_EQ(o.receiver.satellitesInView, 14);
    EXPECT_EQ(o.receiver.timeToFix[1], 2.5);
    EXPECT_EQ(o.receiver.timeToFix[3], 4);
    EXPECT_EQ(o.receiver.latitude, -33.9);
    EXPECT_EQ(o.receiver.longitude, 151.2);
    EXPECT_EQ(o.receiver.startUnixSeconds, 1240490119);
    EXPECT_TRUE(o.startTimeGiven);
    EXPECT_EQ(o.receiver.dropFixAt, 30);
    EXPECT_EQ(o.receiver.dropFixFor, 5);
    EXPECT_EQ(o.replayFile, "cap.bin");
    EXPECT_TRUE(o.loop);
    EXPECT_EQ(o.logFile, "in.log");
    EXPECT_TRUE(o.status);
    EXPECT_EQ(o.duration, 60);
}

// Both spellings of a value are read, and parsing twice in one process starts afresh.
TEST(SimOptions, ValueSpellingsAndRepeatedParsing)
{
    for (int round = 0; round < 2; ++round) {
        SimOptions o;
        std::string error;
        ASSERT_TRUE(parse({"--baud=9600", "--com", "3", "-h"}, o, error)) << error;
        EXPECT_EQ(o.receiver.baud, 9600u);
        EXPECT_EQ(o.comNumber, 3);
        EXPECT_TRUE(o.help);
    }
}

// Bad command lines are refused with a message, and the usage text names every option.
TEST(SimOptions, BadCommandLinesRefused)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--baud", "115200"},
        {"--baud"},
        {"--protocol", "ubx"},
        {"--satellites", "17"},
        {"--ttff", "1,2,3"},
        {"--com", "0"},
        {"--utc-start", "2009-13-01T00:00:00"},
        {"--loop"},
        {"--no-link", "--com", "3"},
        {"--duration", "-1"},
        {"--frobnicate"},
        {"-x"},
        {"stray"},
        {"--status=yes"},
        // Not numbers, endless ones, and dates and times no clock shows.
        {"--duration", "nan"},
        {"--duration", "inf"},
        {"--drop-fix-at", "NAN"},
        {"--position", "nan,nan"},
        {"--time-scale", "nan"},
        {"--ttff-spread", "nan"},
        {"--ttff", "2,12,30,inf"},
        {"--ttff", "nan,12,30,40"},
        {"--utc-start", "1980-01-01T-1:00:00"},
        {"--utc-start", "2009-04-23T12:-5:19"},
        {"--utc-start", "2009-02-30T12:00:00"},
        {"--utc-start", "2009-04-31T12:00:00"},
    };
    for (const auto& args : bad) {
        SimOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty()) << args[0] << " " << args.back();
    }
    for (const char* option :
         {"--com", "--no-link", "--protocol", "--baud", "--satellites", "--ttff", "--position",
          "--utc-start", "--drop-fix-at", "--drop-fix-for", "--replay", "--loop", "--log",
          "--status", "--duration", "--help", "SIGUSR1"})
        EXPECT_NE(std::string(kUsage).find(option), std::string::npos) << option;
}

// The later options: each reaches its setting, each bad value is refused with a message,
// and the usage text names every one.
TEST(SimOptions, ReceiverKindsFaultsTimingAndTcp)
{
    SimOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--gnss",
                       "gps:20,glonass,beidou:30",
                       "--nmea",
                       "4.10",
                       "--eol",
                       "lf",
                       "--glonass-slots",
                       "--beidou-talker",
                       "BD",
                       "--high-precision",
                       "--fault",
                       "ignore-switch,delay=1.5",
                       "--fault",
                       "forget-on-replug",
                       "--ttff",
                       "1-2,25-35,35-60,60-90",
                       "--time-scale",
                       "0.1",
                       "--seed",
                       "7",
                       "--tcp",
                       "0",
                       "--tcp-bind",
                       "::1",
                       "--stdin-control"},
                      o, error))
        << error;
    const ReceiverSettings& r = o.receiver;
    EXPECT_EQ(r.constellations, (1u << 0) | (1u << 1) | (1u << 3));
    EXPECT_EQ(r.satellitesInView, 20);
    EXPECT_EQ(r.satellitesOf[3], 30);
    EXPECT_EQ(r.satellitesOf[1], 8) << "the default count";
    EXPECT_EQ(r.nmea.version, NmeaVersion::V410);
    EXPECT_TRUE(r.nmea.glonassBySlot);
    EXPECT_TRUE(r.nmea.beidouAsBd);
    EXPECT_TRUE(r.highPrecision);
    EXPECT_EQ(r.lineEnding, LineEnding::Lf);
    EXPECT_TRUE(r.faults.ignoreSwitch);
    EXPECT_TRUE(r.faults.forgetOnReplug);
    EXPECT_EQ(r.faults.delaySeconds, 1.5);
    EXPECT_FALSE(r.faults.baudOnly);
    EXPECT_TRUE(r.timing.staged);
    EXPECT_EQ(r.timing.high[1], 35);
    EXPECT_EQ(r.timing.timeScale, 0.1);
    EXPECT_EQ(r.timing.seed, 7u);
    EXPECT_EQ(o.tcpPort, 0);
    EXPECT_EQ(o.tcpBind, "::1");
    EXPECT_TRUE(o.stdinControl);

    SimOptions modern;
    ASSERT_TRUE(parse({"--modern"}, modern, error));
    EXPECT_EQ(modern.receiver.nmea.version, NmeaVersion::V411);
    EXPECT_EQ(modern.receiver.constellations, 0xFu) << "GPS, GLONASS, Galileo, BeiDou";

    const std::vector<std::vector<std::string>> bad = {
        {"--gnss", "gps,galileo:37"},
        {"--gnss", "gps,compass"},
        {"--gnss", ""},
        {"--nmea", "3.0"},
        {"--eol", "cr"},
        {"--beidou-talker", "BX"},
        {"--fault", "explode"},
        {"--fault", "delay=0"},
        {"--tcp", "70000"},
        {"--tcp-bind", "::1"},
        {"--tcp", "0", "--com", "3"},
    };
    for (const auto& args : bad) {
        SimOptions b;
        std::string message;
        EXPECT_FALSE(parse(args, b, message)) << args[0] << " " << args[1];
        EXPECT_FALSE(message.empty()) << args[0];
    }
    for (const char* option : {"--gnss",
                               "--nmea",
                               "--eol",
                               "--modern",
                               "--glonass-slots",
                               "--beidou-talker",
                               "--high-precision",
                               "--fault",
                               "ignore-switch",
                               "baud-only",
                               "delay=S",
                               "garbage",
                               "forget-on-replug",
                               "SIGUSR2",
                               "--stdin-control",
                               "--ttff-spread",
                               "--realistic-ttff",
                               "--time-scale",
                               "--seed",
                               "--tcp",
                               "--tcp-bind"})
        EXPECT_NE(std::string(kUsage).find(option), std::string::npos) << option;
}

namespace {

struct ChunkCase {
    std::vector<std::string> args;
    bool accepted;
    size_t chunk;
};

}  // namespace

// The line's write size: by default whatever is due (many small writes), else N bytes a write.
TEST(SimOptions, WriteChunk)
{
    const ChunkCase cases[] = {
        {{}, true, 0},
        {{"--write-chunk", "1"}, true, 1},
        {{"--write-chunk", "64"}, true, 64},
        {{"--write-chunk=4096"}, true, 4096},
        {{"--write-chunk", "0"}, false, 0},
        {{"--write-chunk", "4097"}, false, 0},
        {{"--write-chunk", "-5"}, false, 0},
        {{"--write-chunk", "12k"}, false, 0},
        {{"--write-chunk"}, false, 0},
    };
    for (const ChunkCase& c : cases) {
        SimOptions o;
        std::string error;
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(parse(c.args, o, error), c.accepted) << shown;
        if (c.accepted)
            EXPECT_EQ(o.writeChunk, c.chunk) << shown;
        else
            EXPECT_FALSE(error.empty()) << shown;
    }
    EXPECT_NE(std::string(kUsage).find("--write-chunk N"), std::string::npos);
}
