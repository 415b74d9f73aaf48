#pragma once
// CFileTransfer: copies or moves files into a folder for the converted-files step. Before
// a file in the folder is replaced the user is asked (Replace, Skip, Replace All, Skip
// All); a copy that takes a while shows a progress dialog with Cancel. A file is written
// under a temporary name and takes its place only when complete, so a cancelled or failed
// copy never leaves a half file behind nor destroys the one it was to replace.
#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

class CFileTransfer
{
public:
    enum Mode { MODE_COPY, MODE_MOVE };
    enum ReplaceAnswer : int { REPLACE, SKIP, REPLACE_ALL, SKIP_ALL };

    CFileTransfer(Mode mode, QWidget* parent);

    // Copies or moves every file into folder, in order. Returns the sources that now have
    // their copy (or were moved) there; a cancel ends the transfer.
    QStringList Run(const QStringList& sources, const QString& folder);
    bool WasCancelled() const { return m_bCancelled; }
    // The files that could not be transferred, with the reason.
    const QStringList& GetErrors() const { return m_errors; }

    // Asks whether the existing target may be replaced (a message box by default).
    std::function<ReplaceAnswer(const QString& target)> askReplace;
    // Chunk size of a copy; the progress dialog advances per chunk.
    qint64 m_nChunkSize = 1 << 20;

private:
    bool CopyFile(const QString& source, const QString& target, qint64 done, qint64 total);
    ReplaceAnswer AskReplace(const QString& target);

    Mode m_mode;
    QWidget* m_pParent;
    bool m_bCancelled = false;
    QStringList m_errors;
    class CProgress;
    CProgress* m_pProgress = nullptr;
};
