#pragma once
// Helpers shared by the window tests: running the real event loop (so the idle update
// runs) and answering the modal boxes a command opens.
#include <functional>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

// Runs an event loop for a while: unlike QTest::qWait it blocks for input, so the loop
// goes idle as it does in the program.
inline void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Once a modal window is open, hands it to inspect (which closes it) and returns.
inline void WhenModalOpens(std::function<void(QWidget*)> inspect)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            modal = QApplication::activePopupWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        inspect(modal);
    });
    timer->start();
}
