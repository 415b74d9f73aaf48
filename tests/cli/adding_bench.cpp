// Not a test: the driver of bench/adding/run.sh. Adds every file of a folder the way the
// wizard's Step 1 and morvane-cli do (capability query and probe, each with the engine
// reload) and prints, on one line: the median wall-clock cost per file in microseconds, the
// file count, the total in milliseconds and the CPU time (user + system) per file in
// microseconds, which is steadier on a busy machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QString>

#include "core/app_paths.h"
#include "core/encoder_engine.h"
#include "core/engine_host.h"
#include "core/input_list.h"
#include "test_env.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

// Takes the time of every added or refused file; the gaps are the per-file costs.
class CTimer : public CInputListObserver
{
public:
    void Start() { m_last = Clock::now(); }
    void OnItemAdded(int, CConvertItem&) override { Lap(); }
    void OnPathRejected(const QString&, InputRejection) override
    {
        ++m_rejected;
        Lap();
    }

    std::vector<double> costs; // microseconds
    int m_rejected = 0;

private:
    void Lap()
    {
        const Clock::time_point now = Clock::now();
        costs.push_back(std::chrono::duration<double, std::micro>(now - m_last).count());
        m_last = now;
    }
    Clock::time_point m_last;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    CEncoderEngine engine;
    const QString binDir = QString::fromStdString(morvane::test::BinDir().string());
    if (!engine.Attach(GetEnginePath(binDir, GetEncoderLibraryName()))) {
        std::fprintf(stderr, "cannot load the encoder engine: %s\n",
                     qPrintable(engine.GetErrorText()));
        return 1;
    }
    CInputList inputs(engine);
    CTimer timer;
    inputs.SetObserver(&timer);
    const double cpuStart = CpuMicroseconds();
    const Clock::time_point start = Clock::now();
    timer.Start();
    inputs.AddFolder(QString::fromLocal8Bit(argv[1]), QStringLiteral("*"), false);
    const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (timer.costs.empty() || timer.m_rejected > 0) {
        std::fprintf(stderr, "%d files refused, %d added\n", timer.m_rejected, inputs.GetCount());
        return 1;
    }
    std::vector<double> costs = timer.costs;
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    const double cpuPerFile = (CpuMicroseconds() - cpuStart) / inputs.GetCount();
    std::printf("%.0f %d %.0f %.0f\n", costs[costs.size() / 2], inputs.GetCount(), totalMs,
                cpuPerFile);
    return 0;
}
