/*
 * Turns termination signals into a call on the UI thread. The handler writes a byte to a pipe, the
 * notifier sees it in the event loop, and the connected lambda empties the pipe and calls m_onEnd.
 * The pipe is global, so one object at a time can hold it.
 */
#include "wizard/session_end.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

// The self-pipe: a signal handler may only write a byte; the UI thread reads it.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnSignal(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CSessionEnd::CSessionEnd(std::function<void()> onEnd, QObject* parent)
    : QObject(parent), m_onEnd(std::move(onEnd))
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // one at a time; without a pipe the signals keep their default effect
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // The pipe is non-blocking, so the loop ends once it is empty. Signals that came close
        // together can end in one call.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (m_onEnd)
            m_onEnd();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

CSessionEnd::~CSessionEnd()
{
    if (!m_notifier)
        return;
    // The default handling comes back before the pipe is closed, so that a late signal finds no
    // handler writing to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
