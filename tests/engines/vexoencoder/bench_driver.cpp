// Drives the built engine for bench/encoder/run.sh:
//   vexoencoder_bench convert "COMMAND TEXT"     one 201 (prints the result)
//   vexoencoder_bench reload-probe FILE COUNT   COUNT x (103, unload, load, 203); prints the
//                                               median microseconds of one round
#include "engine_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace morvane::test;

// Exit codes: 0 for success, 1 when the engine does not load or the work fails, 2 for wrong
// arguments. Results go to standard output and errors to standard error, so a script can read the
// number alone.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s convert TEXT | reload-probe FILE COUNT\n", argv[0]);
        return 2;
    }
    EngineClient engine;
    if (!engine.Loaded()) {
        std::fprintf(stderr, "cannot load the engine: %s\n", engine.LoadError().c_str());
        return 1;
    }
    const std::string mode = argv[1];
    if (mode == "convert") {
        const ConvertReport report = engine.Convert(argv[2]);
        if (report.result != 0)
            std::fprintf(stderr, "conversion failed: %s\n", report.error.c_str());
        return report.result == 0 ? 0 : 1;
    }
    if (mode == "reload-probe" && argc >= 4) {
        // Text that is not a number gives 0 from atoi. Raising it to 1 keeps the list of rounds
        // non-empty, which the median below relies on.
        const int count = std::max(1, std::atoi(argv[3]));
        std::vector<double> rounds;
        for (int i = 0; i < count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const ProbeResult probe = engine.Probe(argv[2]);
            const auto end = std::chrono::steady_clock::now();
            // One failed round ends the run without a number, so no median is printed from partial
            // data.
            if (probe.result != 0) {
                std::fprintf(stderr, "probe failed\n");
                return 1;
            }
            rounds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(rounds.begin(), rounds.end());
        // For an even count this is the upper of the two middle values: of 4 rounds, the third
        // smallest.
        std::printf("%.0f\n", rounds[rounds.size() / 2]);
        return 0;
    }
    return 2;
}
