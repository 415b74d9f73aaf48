// CCliConsole on a POSIX terminal, pipe or file.
#include "cli/cli_console.h"

#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>

#include "core/file_system.h"

namespace {

void WriteAll(int fd, const QString& text)
{
    // a file name that is not UTF-8 shows its odd bytes as \xE9
    const QByteArray utf8 = GetDisplayFileName(text).toUtf8();
    const char* data = utf8.constData();
    qsizetype left = utf8.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // a closed pipe: the text is lost, the conversion goes on
        data += written;
        left -= written;
    }
}

} // namespace

// A terminal here takes escape codes as it is: nothing to switch on.
CCliConsole::CCliConsole()
    : m_outputTerminal(::isatty(STDOUT_FILENO) == 1), m_inputTerminal(::isatty(STDIN_FILENO) == 1)
{}

int CCliConsole::GetWidth() const
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

void CCliConsole::Out(const QString& text) const
{
    WriteAll(STDOUT_FILENO, text);
}

void CCliConsole::Err(const QString& text) const
{
    WriteAll(STDERR_FILENO, text);
}

bool CCliConsole::ReadLine(QString& line, const std::function<bool()>& stop) const
{
    QByteArray bytes;
    for (;;) {
        if (stop && stop())
            return false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, 100);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char c = 0;
        const ssize_t count = ::read(STDIN_FILENO, &c, 1);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            return false;
        if (c == '\n')
            break;
        bytes.append(c);
    }
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}
