/*
 * Counts down second by second and closes itself as accepted at zero. The constructor starts the
 * timer, and each tick and each new summary goes through UpdateText, which builds the whole text
 * again from the seconds left and the summary.
 */
#include "wizard/shutdown_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

CShutdownDlg::CShutdownDlg(int seconds, QWidget* parent)
    : QDialog(parent), m_pText(new QLabel(this)), m_pTimer(new QTimer(this)),
      m_nSecondsLeft(seconds)
{
    setObjectName(QStringLiteral("shutdownDialog"));
    setWindowTitle(tr("Shutdown the computer"));
    setModal(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    m_pText->setObjectName(QStringLiteral("countdownText"));
    m_pText->setWordWrap(true);
    m_pText->setTextFormat(Qt::PlainText);

    auto* now = new QPushButton(tr("Shut Down &Now"), this);
    now->setObjectName(QStringLiteral("shutDownNowButton"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter keeps the computer on unless the user has moved to the other button.
    cancel->setDefault(true);
    connect(now, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(m_pText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(now);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    UpdateText();
    m_pTimer->setInterval(1000);
    connect(m_pTimer, &QTimer::timeout, this, &CShutdownDlg::OnTick);
    m_pTimer->start();
}

// From 30, the thirtieth tick reaches 0 and accepts. A start at 0 is not taken below zero and
// accepts on the first tick, after one second.
void CShutdownDlg::OnTick()
{
    if (m_nSecondsLeft > 0)
        --m_nSecondsLeft;
    UpdateText();
    if (m_nSecondsLeft == 0) {
        // Stopped first, so that no further tick accepts a second time.
        m_pTimer->stop();
        accept();
    }
}

void CShutdownDlg::SetSummary(const QString& summary)
{
    m_summary = summary;
    UpdateText();
}

void CShutdownDlg::UpdateText()
{
    // %n puts in the count and lets a translation choose the plural form.
    const QString left = tr("%n second(s)", nullptr, m_nSecondsLeft);
    const QString text =
        tr("The conversion has ended. The computer will shut down in %1.").arg(left);
    // The summary is joined on after arg() has run, so a %1 inside it would stay plain text.
    m_pText->setText(m_summary.isEmpty() ? text : m_summary + u'\n' + text);
}
