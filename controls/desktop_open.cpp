#include "controls/desktop_open.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace desktop_open {

void Open(const QUrl& url, QObject* context, std::function<void()> failed)
{
    const QPointer<QObject> guard(context);
    const auto report = [guard, failed = std::move(failed)] {
        if (guard && failed)
            failed();
    };
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            QTimer::singleShot(0, context ? context : QCoreApplication::instance(), report);
        return;
    }
    // no parent: the process deletes itself when xdg-open ends, and a program that closes
    // meanwhile (Step 3 closing the wizard when done) leaves it running instead of killing
    // it before the handler started
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         report();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         // xdg-open: 0 opened; 3 no tool for it, 4 the handler failed
                         if (status != QProcess::NormalExit || exitCode != 0)
                             report();
                         process->deleteLater();
                     });
    process->start();
}

} // namespace desktop_open
