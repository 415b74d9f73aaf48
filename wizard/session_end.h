#pragma once
// CSessionEnd: the program asked to end from outside (SIGTERM from the desktop session's
// logout or from `kill`, SIGHUP when its terminal goes, SIGINT) closes as the user's close
// does, on the UI thread, so its settings are written and a running conversion is stopped
// cleanly instead of the process just vanishing.
#include <functional>

#include <QObject>

class QSocketNotifier;

class CSessionEnd : public QObject
{
public:
    // onEnd runs on the UI thread, once per signal received.
    explicit CSessionEnd(std::function<void()> onEnd, QObject* parent = nullptr);
    ~CSessionEnd() override; // the signals end the process again
    CSessionEnd(const CSessionEnd&) = delete;
    CSessionEnd& operator=(const CSessionEnd&) = delete;


private:
    std::function<void()> m_onEnd;
    QSocketNotifier* m_notifier = nullptr;
};
