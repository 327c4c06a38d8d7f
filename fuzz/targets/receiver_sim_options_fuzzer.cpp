// receiver-sim's command line from any argv (the input cut at NUL bytes into arguments):
// never a crash, a refused command line always says why, and an accepted one leaves every
// setting within the range the simulator runs on.
#include <cmath>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "command_reader.h"
#include "fuzz_support.h"
#include "sim_options.h"

namespace {

constexpr size_t kMostArguments = 24;

bool finiteAtLeast(double value, double low)
{
    return std::isfinite(value) && value >= low;
}

void checkAccepted(const SimOptions& o)
{
    const ReceiverSettings& r = o.receiver;
    FUZZ_CHECK(o.comNumber >= 0 && o.comNumber <= 256);
    FUZZ_CHECK(!(o.noLink && o.comNumber != 0));
    FUZZ_CHECK(o.tcpPort >= -1 && o.tcpPort <= 65535);
    FUZZ_CHECK(o.tcpPort >= 0 || o.tcpBind == "127.0.0.1");
    FUZZ_CHECK(!o.tcpBind.empty());
    FUZZ_CHECK(!o.loop || !o.replayFile.empty());
    FUZZ_CHECK(r.protocol == LineProtocol::Nmea || r.protocol == LineProtocol::Sirf);
    FUZZ_CHECK(isSupportedLineRate(r.baud));
    FUZZ_CHECK(r.satellitesInView >= 0 && r.satellitesInView <= kMaxSatellitesPerGroup);
    for (int k = 0; k < kConstellationCount; ++k)
        FUZZ_CHECK(r.satellitesOf[k] >= 0 && r.satellitesOf[k] <= kMaxSatellitesPerGroup);
    FUZZ_CHECK(r.constellations != 0 && r.constellations < (1u << kConstellationCount));
    FUZZ_CHECK(static_cast<int>(r.lineEnding) >= 0 && static_cast<int>(r.lineEnding) <= 2);
    for (int k = 0; k < 4; ++k) {
        FUZZ_CHECK(finiteAtLeast(r.timeToFix[k], 0));
        FUZZ_CHECK(finiteAtLeast(r.timing.low[k], 0));
        FUZZ_CHECK(finiteAtLeast(r.timing.high[k], r.timing.low[k]));
    }
    FUZZ_CHECK(std::isfinite(r.timing.timeScale) && r.timing.timeScale > 0 &&
               r.timing.timeScale <= 100);
    FUZZ_CHECK(r.timing.seed >= 1);
    FUZZ_CHECK(std::isfinite(o.ttffSpreadPercent) && o.ttffSpreadPercent >= 0 &&
               o.ttffSpreadPercent < 100);
    FUZZ_CHECK(std::isfinite(r.latitude) && r.latitude >= -85 && r.latitude <= 85);
    FUZZ_CHECK(std::isfinite(r.longitude) && r.longitude >= -180 && r.longitude <= 180);
    FUZZ_CHECK(r.dropFixAt == -1 || finiteAtLeast(r.dropFixAt, 0));
    FUZZ_CHECK(finiteAtLeast(r.dropFixFor, 0));
    FUZZ_CHECK(finiteAtLeast(o.duration, 0));
    FUZZ_CHECK(r.faults.delaySeconds >= 0 && r.faults.delaySeconds <= 600);
    if (o.startTimeGiven) {
        // A real moment from 1980 on: no field out of its range was taken.
        const time_t seconds = static_cast<time_t>(r.startUnixSeconds);
        tm t{};
        FUZZ_CHECK(gmtime_r(&seconds, &t) != nullptr);
        FUZZ_CHECK(t.tm_year + 1900 >= 1980 && t.tm_year + 1900 <= 9999);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments{"receiver-sim"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < kMostArguments; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (arguments.size() < kMostArguments && !current.empty())
        arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    SimOptions options;
    std::string error;
    const bool accepted =
        parseOptions(static_cast<int>(argv.size() - 1), argv.data(), options, error);
    if (accepted)
        checkAccepted(options);
    else
        FUZZ_CHECK(!error.empty());
    return 0;
}
