#pragma once
// Helpers shared by the window tests: running the real event loop (so the idle update
// runs) and answering the modal boxes a command opens.
#include <functional>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "frame/idle_updater.h"
#include "test_env.h"

// Runs an event loop for a while: unlike QTest::qWait it blocks for input, so the loop
// goes idle as it does in the program.
inline void RunEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop as RunEventLoop does until condition holds, a (scaled) minute at most
// (only a fault takes that long); returns whether it holds. A timer looks every 10 ms, and its
// events are news to the idle update like any other.
inline bool RunEventLoopUntil(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(morvane::test::ScaledTimeout(timeoutMs), &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return condition();
}

// Runs the event loop until the idle update has run twice from now: the second one comes
// after everything that was queued when the first ran.
inline bool RunIdleUpdate()
{
    const int before = CIdleUpdater::Instance().GetUpdateCount();
    return RunEventLoopUntil(
        [before] { return CIdleUpdater::Instance().GetUpdateCount() >= before + 2; });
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
