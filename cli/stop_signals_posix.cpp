// cli/stop_signals.h with POSIX signals.
#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

#include "core/convert_run.h"

namespace {

// The run that Ctrl+C stops, and the signal that stopped it. The handler only stores:
// the run's stop request is a lock-free atomic.
std::atomic<CConvertRun*> g_run{nullptr};
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signalNumber)
{
    g_stopSignal = signalNumber;
    if (CConvertRun* run = g_run.load())
        run->RequestStop();
}

// Routes Ctrl+C (and a polite kill) to the run while it exists. A second Ctrl+C ends the
// program at once, as the handler resets itself.
class CStopSignals
{
public:
    explicit CStopSignals(CConvertRun& run)
    {
        g_stopSignal = 0;
        g_run.store(&run);
        struct sigaction action
        {
        };
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
    }
    ~CStopSignals()
    {
        sigaction(SIGINT, &m_oldInterrupt, nullptr);
        sigaction(SIGTERM, &m_oldTerminate, nullptr);
        g_run.store(nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    struct sigaction m_oldInterrupt
    {
    };
    struct sigaction m_oldTerminate
    {
    };
};

} // namespace

int ConvertUntilStopped(CConvertRun& run)
{
    {
        CStopSignals stopSignals(run);
        // The worker starts with the stop signals blocked, so they reach this thread and
        // never interrupt the engine's file calls.
        sigset_t stopSet;
        sigset_t previous;
        sigemptyset(&stopSet);
        sigaddset(&stopSet, SIGINT);
        sigaddset(&stopSet, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stopSet, &previous);
        std::thread worker([&run] { run.ConvertAll(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        worker.join();
    }
    return 128 + (g_stopSignal ? static_cast<int>(g_stopSignal) : SIGINT);
}
