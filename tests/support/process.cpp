/*
 * Starts a program with its three standard streams on pipes and returns its exit code with
 * everything it wrote. RunProgram uses one poll loop to write the input and read both outputs, and
 * reaps the child only after that loop. GenerateMedia and FfprobeValue build ffmpeg and ffprobe
 * command lines and run them through it; the first judges by the exit code, the second looks only
 * at the output.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morvane::test {

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The loop variable must stay a reference: c_str() of a copy would dangle after each round.
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

ProcessResult RunProgram(const std::vector<std::string>& arguments, const std::string& standardInput)
{
    ProcessResult result;
    if (arguments.empty())
        return result;

    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the started program, while the copies dup2
    // makes on 0, 1 and 2 stay open. A child still holding inPipe[1] would never see the end of
    // its own input.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<char*> argv = ArgumentVector(arguments);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends. While it held a write end of an output pipe, read
    // would never report the end and the loop below would not finish.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        result.errors = std::string("cannot start ") + arguments[0] + ": " + std::strerror(spawned);
        return result;
    }

    // Feed standard input and drain both outputs without deadlocking on full pipes.
    size_t written = 0;
    int inFd = inPipe[1];
    // With nothing to send, the child sees end of input at once, and -1 leaves the third entry out
    // of the poll.
    if (standardInput.empty()) {
        close(inFd);
        inFd = -1;
    }
    // Writing to a child that has closed its input then fails with EPIPE instead of ending the
    // test program. The setting stays in force for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    int open = 2;
    char buffer[65536];
    while (open > 0 || inFd >= 0) {
        // An output already closed has descriptor -1 here, which poll skips.
        pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, inFd >= 0 ? 3 : 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // A hang-up can be reported while data is still in the pipe, so the output is closed
            // only when read returns no more.
            const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                (i == 0 ? result.output : result.errors).append(buffer, size_t(count));
            } else {
                close(fds[i].fd);
                (i == 0 ? outPipe[0] : errPipe[0]) = -1;
                --open;
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t count = write(inFd, standardInput.data() + written, standardInput.size() - written);
            if (count > 0)
                written += size_t(count);
            if (count < 0 || written == standardInput.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        if (open == 0 && inFd < 0)
            break;
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool GenerateMedia(const std::string& outputPath, const std::vector<std::string>& ffmpegArguments)
{
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"};
    arguments.insert(arguments.end(), ffmpegArguments.begin(), ffmpegArguments.end());
    arguments.push_back(outputPath);
    const auto result = RunProgram(arguments);
    if (result.exitCode != 0)
        std::fprintf(stderr, "ffmpeg failed for %s: %s\n", outputPath.c_str(), result.errors.c_str());
    return result.exitCode == 0;
}

std::string FfprobeValue(const std::string& path, const std::string& entry, const std::string& streamSelector)
{
    std::vector<std::string> arguments = {"ffprobe", "-v", "error"};
    if (!streamSelector.empty()) {
        arguments.push_back("-select_streams");
        arguments.push_back(streamSelector);
    }
    arguments.insert(arguments.end(), {"-show_entries", entry, "-of", "default=noprint_wrappers=1:nokey=1", path});
    auto output = RunProgram(arguments).output;
    // Only the line end after the last value goes: "640\n" becomes "640", while several values
    // keep the breaks between them.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

} // namespace morvane::test
