/*
 * Lets the user pick one existing folder in a modal dialog and returns its path with native
 * separators, or an empty string when nothing was chosen.
 */
#include "wizard/folder_browser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString CFolderBrowser::Browse(QWidget* parent, const QString& title, const QString& startFolder)
{
    QString start = startFolder.trimmed();
    // A blank, vanished or non-folder start path falls back to the home folder.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    QFileDialog dialog(parent, title, start);
    dialog.setObjectName(QStringLiteral("folderBrowser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}
