/*
 * Starts a program in a forked child behind a pseudo-terminal and plays text-and-reply steps
 * against it. One parent loop matches the next step in the output gathered so far, checks the
 * deadline and reads more from the master side. Once the loop ends, the master is closed, the
 * child is reaped and its status becomes the exit code.
 */
#include "terminal_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process.h"
#include "test_env.h"

extern char** environ;

namespace morvane::test {

TerminalResult RunOnTerminal(const std::vector<std::string>& arguments,
                             const std::vector<std::pair<std::string, std::string>>& steps,
                             int timeoutSeconds)
{
    TerminalResult result;
    std::vector<char*> argv = ArgumentVector(arguments);

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() +
                          morvane::test::ScaledTimeout(std::chrono::seconds(timeoutSeconds));
    size_t step = 0;
    size_t searchFrom = 0;
    bool killed = false;
    char buffer[4096];
    for (;;) {
        if (step < steps.size()) {
            const size_t found = result.output.find(steps[step].first, searchFrom);
            if (found != std::string::npos) {
                // The next search starts behind this match, so two steps with the same text need
                // it to appear twice.
                searchFrom = found + steps[step].first.size();
                const std::string& reply = steps[step].second;
                if (write(master, reply.data(), reply.size()) < 0) {
                }
                ++step;
                // The next step's text may already be in the output, so look again before waiting
                // in poll.
                continue;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fd{master, POLLIN, 0};
        // The 100 ms limit lets the loop reach the deadline check even while the program is
        // silent.
        const int ready = poll(&fd, 1, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count > 0)
            result.output.append(buffer, size_t(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break; // EIO: the program closed the terminal
    }
    close(master);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit code and also yields -1.
    result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace morvane::test
