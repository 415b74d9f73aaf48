// Any command line for the program (NUL-separated arguments) or any path list as the
// file manager's extension writes it (the first byte picks which): never a crash, and
// every path read from a list is non-empty.
#include <cstdlib>

#include <QBuffer>

#include "core/wizard_command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CWizardCommandLine commandLine;
    if (data[0] & 1) {
        QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
        QBuffer input(&bytes);
        input.open(QIODevice::ReadOnly);
        commandLine.ReadPathList(input);
        for (const QString& path : commandLine.files) {
            if (path.isEmpty())
                std::abort();
        }
        return 0;
    }
    QStringList arguments = morvane::fuzz::SplitArguments(data + 1, size - 1);
    // The switch that reads standard input would wait for the fuzzer's terminal.
    arguments.removeIf([](const QString& argument) {
        return argument.mid(1).compare(QLatin1String("stdin"), Qt::CaseInsensitive) == 0;
    });
    commandLine.Parse(arguments);
    return 0;
}
