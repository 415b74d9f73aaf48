#pragma once
// CShutdownDlg: the last chance to keep the computer on after a conversion that was to
// power it off. It counts down and accepts itself at zero, so an unattended computer
// still powers off; Cancel keeps it on.
#include <QDialog>

class QLabel;
class QTimer;

class CShutdownDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDefaultSeconds = 30;

    explicit CShutdownDlg(int seconds = kDefaultSeconds, QWidget* parent = nullptr);

    // How the batch ended ("3 files converted, 2 failed"), shown above the countdown.
    void SetSummary(const QString& summary);
    int GetSecondsLeft() const { return m_nSecondsLeft; }
    QLabel* GetTextLabel() const { return m_pText; }
    // One second has passed (the timer calls it).
    void OnTick();

private:
    void UpdateText();

    QLabel* m_pText;
    QTimer* m_pTimer;
    int m_nSecondsLeft;
    QString m_summary;
};
