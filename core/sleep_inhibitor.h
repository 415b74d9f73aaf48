#pragma once
// CSleepInhibitor: keeps the computer from going to sleep while it is held, through the
// login manager's "sleep" inhibitor lock on the system bus. Without a login manager (or a
// bus) it stays silent and simply holds nothing. Releasing, destroying it or the process
// ending gives the lock back.
#include <memory>

#include <QString>

class CSleepInhibitor
{
public:
    // busAddress: the bus the login manager is on; empty for the system bus.
    explicit CSleepInhibitor(QString busAddress = QString());
    CSleepInhibitor(const CSleepInhibitor&) = delete;
    CSleepInhibitor& operator=(const CSleepInhibitor&) = delete;
    ~CSleepInhibitor();

    // Takes the lock, saying why; true when it is held (also when it was held already).
    bool Acquire(const QString& why);
    void Release();
    bool IsHeld() const;

private:
    QString m_busAddress;
    struct CLock; // what holds the lock: the login manager's descriptor here
    std::unique_ptr<CLock> m_lock;
};
