#pragma once
// CNameIconProvider: icons and type names for the file-system model behind path completion,
// chosen from the entry's name alone (folder or not, then the extension), as the rest of
// the program chooses the desktop's file icons. The default provider reads a file's first
// bytes to guess its type, which blocks for good on a FIFO or a device such as /proc/kmsg.
// The model asks from its gathering thread, so the icons are made up front and the cache
// is guarded.
#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMutex>

class CNameIconProvider : public QAbstractFileIconProvider
{
public:
    // Call on the UI thread (the style's standard icons are taken here).
    CNameIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    mutable QMutex m_lock;
    mutable QHash<QString, QIcon> m_iconOfMimeType; // protected by m_lock
};
