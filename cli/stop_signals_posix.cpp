// cli/stop_signals.h with POSIX signals.
#include "cli/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "core/convert_run.h"

namespace {

// The handlers only write the signal's number into this pipe (and keep the stop signal);
// the waiting thread reads it and does what it asks. A byte 0 says the run has ended.
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (signalNumber != SIGTSTP)
        g_stopSignal = signalNumber;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // a full pipe already holds a request of each kind that counts
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Routes Ctrl+C (and a polite kill) and Ctrl+Z to the pipe while the run exists. A second
// Ctrl+C ends the program at once, as its handler resets itself.
class CStopSignals
{
public:
    CStopSignals()
    {
        g_stopSignal = 0;
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        struct sigaction action
        {
        };
        action.sa_handler = OnSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInterrupt);
        sigaction(SIGTERM, &action, &m_oldTerminate);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTSTP, &action, &m_oldTerminalStop);
        m_installed = true;
    }
    ~CStopSignals()
    {
        if (m_installed) {
            sigaction(SIGINT, &m_oldInterrupt, nullptr);
            sigaction(SIGTERM, &m_oldTerminate, nullptr);
            sigaction(SIGTSTP, &m_oldTerminalStop, nullptr);
        }
        for (int& fd : g_signalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    bool IsInstalled() const { return m_installed; }

    // The next request (a signal number, or 0 when the run has ended).
    static int Next()
    {
        for (;;) {
            unsigned char byte = 0;
            const ssize_t count = ::read(g_signalPipe[0], &byte, 1);
            if (count == 1)
                return byte;
            if (count < 0 && errno == EINTR)
                continue;
            return 0;
        }
    }
    static void RunEnded()
    {
        const unsigned char end = 0;
        // the pipe is nearly empty: its reader takes every request as it comes
        while (::write(g_signalPipe[1], &end, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
        }
    }

private:
    bool m_installed = false;
    struct sigaction m_oldInterrupt
    {
    };
    struct sigaction m_oldTerminate
    {
    };
    struct sigaction m_oldTerminalStop
    {
    };
};

// Ctrl+Z: the files are held and the sleep lock given back, then the process stops as the
// shell expects; once it goes on (fg, bg or SIGCONT) the run resumes.
void StopUntilContinued(CConvertRun& run)
{
    run.Pause();
    ::raise(SIGSTOP);
    run.Resume();
}

} // namespace

int ConvertUntilStopped(CConvertRun& run)
{
    {
        CStopSignals handlers;
        // The worker starts with the signals blocked, so they reach this thread and never
        // interrupt the engine's file calls.
        sigset_t signalSet;
        sigset_t previous;
        sigemptyset(&signalSet);
        sigaddset(&signalSet, SIGINT);
        sigaddset(&signalSet, SIGTERM);
        sigaddset(&signalSet, SIGTSTP);
        pthread_sigmask(SIG_BLOCK, &signalSet, &previous);
        const bool installed = handlers.IsInstalled();
        std::thread worker([&run, installed] {
            run.ConvertAll();
            if (installed)
                CStopSignals::RunEnded();
        });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        while (installed) {
            const int request = CStopSignals::Next();
            if (request == 0)
                break;
            if (request == SIGTSTP)
                StopUntilContinued(run);
            else
                run.RequestStop();
        }
        worker.join();
    }
    return 128 + (g_stopSignal ? static_cast<int>(g_stopSignal) : SIGINT);
}
