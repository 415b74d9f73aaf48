/*
 * Shows a folder's totals once a detached thread has added them up. The box and the thread share
 * one Counting object, kept alive by whichever lets go of it last. The result travels back as a
 * queued call to OnCounted, so the labels are touched only in the box's own thread.
 */
#include "options/folder_properties_dlg.h"

#include <climits>
#include <mutex>
#include <thread>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "options/folder_actions.h"

// Shared by the box and its worker; the worker reports only while the box still exists.
struct CFolderPropertiesDlg::Counting
{
    // Atomic because CountFolder polls it without taking the lock.
    std::atomic<bool> stop{false};
    std::mutex lock;
    CFolderPropertiesDlg* receiver = nullptr; // protected by lock
};

CFolderPropertiesDlg::CFolderPropertiesDlg(const QString& folder, QWidget* parent)
    : QDialog(parent), m_pSize(new QLabel(tr("Calculating..."), this)),
      m_pContents(new QLabel(tr("Calculating..."), this))
{
    setObjectName(QStringLiteral("folderProperties"));
    const QFileInfo info(folder);
    // The file name is empty for the root folder "/", so the whole path is shown instead.
    setWindowTitle(tr("%1 Properties").arg(info.fileName().isEmpty() ? folder : info.fileName()));

    auto* location = new QLabel(QDir::toNativeSeparators(folder), this);
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pSize->setObjectName(QStringLiteral("size"));
    m_pContents->setObjectName(QStringLiteral("contents"));
    auto* form = new QFormLayout;
    form->addRow(tr("Location:"), location);
    form->addRow(tr("Size:"), m_pSize);
    form->addRow(tr("Contains:"), m_pContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);

    auto counting = std::make_shared<Counting>();
    counting->receiver = this;
    m_counting = counting;
    // The thread captures the shared pointer and a copy of the path, never the box itself: it may
    // outlive the box.
    std::thread([counting, folder] {
        folder_actions::FolderTotals totals;
        if (!folder_actions::CountFolder(folder, totals, counting->stop))
            return;
        // Held while the call is posted: the destructor has to wait for it before clearing the
        // receiver, so the box cannot vanish in between. A call still queued when the box goes is
        // dropped by Qt.
        std::lock_guard guard(counting->lock);
        if (CFolderPropertiesDlg* box = counting->receiver) {
            QMetaObject::invokeMethod(
                box, [box, totals] { box->OnCounted(totals.bytes, totals.files, totals.folders); },
                Qt::QueuedConnection);
        }
    }).detach();
}

CFolderPropertiesDlg::~CFolderPropertiesDlg()
{
    if (m_counting) {
        // The flag is set before the lock is taken. The wait is short, as the worker does its
        // counting without the lock.
        m_counting->stop.store(true);
        std::lock_guard guard(m_counting->lock);
        m_counting->receiver = nullptr;
    }
}

QString CFolderPropertiesDlg::GetSizeText() const
{
    return m_pSize->text();
}

QString CFolderPropertiesDlg::GetContentsText() const
{
    return m_pContents->text();
}

void CFolderPropertiesDlg::OnCounted(qint64 bytes, qint64 files, qint64 folders)
{
    // Makes IsCounting() false before CountingDone is emitted, and leaves the destructor nothing
    // to stop.
    m_counting.reset();
    const QLocale locale;
    m_pSize->setText(
        tr("%1 (%2 bytes)").arg(locale.formattedDataSize(bytes), locale.toString(bytes)));
    // The plural form takes an int, so counts are capped: 3,000,000,000 files would show as
    // 2,147,483,647. The byte count above is not capped.
    m_pContents->setText(
        tr("%1, %2").arg(tr("%Ln file(s)", nullptr, int(qMin<qint64>(files, INT_MAX))),
                         tr("%Ln folder(s)", nullptr, int(qMin<qint64>(folders, INT_MAX)))));
    emit CountingDone();
}
