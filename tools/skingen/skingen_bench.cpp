// How long drawing the skins takes: the build runs the generator once per program, so the
// cold first run (font set-up included) is what a build waits for; the build wants it well
// under two seconds. Also prints the slowest pictures of a warm run.
//
//   ninja -C build tools/skingen/skingen_bench && build/tools/skingen/skingen_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "skin_catalog.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    using skingen::Program;
    const auto coldStart = std::chrono::steady_clock::now();
    const auto desktop = skingen::renderSkin(Program::Desktop);
    const auto handheld = skingen::renderSkin(Program::Handheld);
    const double cold = secondsSince(coldStart);
    std::printf("cold, both programs: %.3f s (%zu + %zu files)\n", cold, desktop.size(),
                handheld.size());
    std::printf("BENCH skingen.cold %.3f s\n", cold);

    const int rounds = 5;
    const auto warmStart = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        skingen::renderSkin(Program::Desktop);
        skingen::renderSkin(Program::Handheld);
    }
    const double warm = secondsSince(warmStart) / rounds;
    std::printf("warm, both programs: %.3f s per run\n", warm);
    std::printf("BENCH skingen.warm %.3f s\n", warm);

    struct Timing {
        int id;
        const char* program;
        double seconds;
    };
    std::vector<Timing> timings;
    for (const skingen::SkinAsset& asset : skingen::skinAssets()) {
        const auto start = std::chrono::steady_clock::now();
        if (asset.drawBitmap)
            asset.drawBitmap(asset.scale);
        if (asset.drawIcon)
            asset.drawIcon();
        timings.push_back(
            {asset.resourceId, skingen::programName(asset.program), secondsSince(start)});
    }
    std::sort(timings.begin(), timings.end(),
              [](const Timing& a, const Timing& b) { return a.seconds > b.seconds; });
    for (std::size_t i = 0; i < 5 && i < timings.size(); ++i) {
        std::printf("  %s %d: %.1f ms to draw\n", timings[i].program, timings[i].id,
                    timings[i].seconds * 1000);
    }
    return 0;
}
