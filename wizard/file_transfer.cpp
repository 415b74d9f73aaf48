/*
 * Transfers a list of files into one folder, one after the other. Run settles for each source
 * whether a file of the same name may be replaced, then renames it or passes it to CopyFile, which
 * writes through QSaveFile so that the target changes only on commit. Both report through shared
 * members: m_errors collects messages, m_bCancelled ends Run's loop, and m_pProgress lets CopyFile
 * advance the dialog that Run owns.
 */
#include "wizard/file_transfer.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>

#include "catalog/durable_save.h"

#include "core/file_system.h"
#include "core/shared_functions.h"

// The progress dialog: it appears only when the transfer takes more than a moment.
class CFileTransfer::CProgress : public QProgressDialog
{
public:
    // The range is a fixed 1000 steps rather than bytes, because QProgressDialog counts in int and
    // a transfer can exceed that.
    CProgress(const QString& label, qint64 total, QWidget* parent)
        : QProgressDialog(label, QObject::tr("Cancel"), 0, 1000, parent), m_total(total)
    {
        setObjectName(QStringLiteral("transferProgress"));
        setWindowModality(Qt::WindowModal);
        setMinimumDuration(500);
        // With these two left on, the dialog would reset and hide itself on reaching 1000; here it
        // lasts until Run destroys it.
        setAutoClose(false);
        setAutoReset(false);
        setValue(0);
    }
    void SetDone(qint64 done)
    {
        // With a total of 2000 bytes, 500 done gives 500 * 1000 / 2000 = 250. The cap keeps a
        // source that grew meanwhile from passing 1000, and a total of 0 avoids the division.
        setValue(m_total > 0 ? static_cast<int>(qMin<qint64>(done, m_total) * 1000 / m_total) : 0);
    }

private:
    qint64 m_total;
};

namespace {

bool IsSameFile(const QString& a, const QString& b)
{
    // Canonical paths see through symbolic links and "..". The path is empty for a file that does
    // not exist, so two missing files do not count as the same.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

CFileTransfer::CFileTransfer(Mode mode, QWidget* parent) : m_mode(mode), m_pParent(parent)
{}

CFileTransfer::ReplaceAnswer CFileTransfer::AskReplace(const QString& target)
{
    // A caller's handler replaces the message box entirely, and its answer is used as it is.
    if (askReplace)
        return askReplace(target);
    QMessageBox box(QMessageBox::Warning, QObject::tr("Confirm File Replace"),
                    QObject::tr("The destination already contains a file named '%1'.\n"
                                "Do you want to replace it?")
                        .arg(GetFileNamePart(target)),
                    QMessageBox::NoButton, m_pParent);
    QPushButton* replace = box.addButton(QObject::tr("&Replace"), QMessageBox::YesRole);
    QPushButton* skip = box.addButton(QObject::tr("&Skip"), QMessageBox::NoRole);
    QPushButton* replaceAll = box.addButton(QObject::tr("Replace &All"), QMessageBox::YesRole);
    QPushButton* skipAll = box.addButton(QObject::tr("S&kip All"), QMessageBox::NoRole);
    // Enter and Escape both mean Skip, so a file is replaced only on an explicit choice.
    box.setDefaultButton(skip);
    box.setEscapeButton(skip);
    box.exec();
    if (box.clickedButton() == replace)
        return REPLACE;
    if (box.clickedButton() == replaceAll)
        return REPLACE_ALL;
    if (box.clickedButton() == skipAll)
        return SKIP_ALL;
    return SKIP;
}

QStringList CFileTransfer::Run(const QStringList& sources, const QString& folder)
{
    // Results of an earlier Run are dropped, so one object can be used again.
    m_bCancelled = false;
    m_errors.clear();
    qint64 total = 0;
    for (const QString& source : sources)
        total += QFileInfo(source).size();
    std::unique_ptr<CProgress> progress(new CProgress(
        m_mode == MODE_COPY ? QObject::tr("Copying files...") : QObject::tr("Moving files..."),
        total, m_pParent));
    m_pProgress = progress.get();

    QStringList transferred;
    // -1 matches no answer, so the user is asked until an "All" answer is given; it holds for this
    // Run only.
    int policy = -1; // REPLACE_ALL or SKIP_ALL once chosen
    qint64 done = 0;
    for (const QString& source : sources) {
        // Read before the transfer, since after a move the source no longer exists to be measured.
        const qint64 size = QFileInfo(source).size();
        const QString target = JoinPath(folder, GetFileNamePart(source));
        // the file is already where it is to go: nothing to copy or move
        if (IsSameFile(source, target)) {
            // Skipped files count as done too, or the bar could not reach its end.
            done += size;
            continue;
        }
        if (QFileInfo::exists(target)) {
            ReplaceAnswer answer = policy == REPLACE_ALL ? REPLACE
                                   : policy == SKIP_ALL  ? SKIP
                                                         : AskReplace(target);
            // Replace All given for the second file is stored and acts as Replace for that file;
            // later conflicts then take the policy without a question.
            if (answer == REPLACE_ALL || answer == SKIP_ALL) {
                policy = answer;
                answer = answer == REPLACE_ALL ? REPLACE : SKIP;
            }
            if (answer == SKIP) {
                done += size;
                continue;
            }
        }
        progress->setLabelText(
            (m_mode == MODE_COPY ? QObject::tr("Copying '%1'...") : QObject::tr("Moving '%1'..."))
                .arg(GetFileNamePart(source)));
        bool ok = false;
        if (m_mode == MODE_MOVE) {
            // within one file system a move is a rename, which replaces the target at once
            QString reason;
            const EMoveResult moved = MoveFileReplacing(source, target, reason);
            if (moved == EMoveResult::Moved) {
                // A rename changes the entries of two folders, so both are synced.
                SyncFolderOf(target);
                SyncFolderOf(source);
                ok = true;
            } else if (moved == EMoveResult::OtherVolume) {
                // A rename cannot cross file systems, so the file is copied, and the source
                // removed only once the copy is committed.
                ok = CopyFile(source, target, done, total);
                if (ok && !QFile::remove(source)) {
                    // the copy stays; the source could not go
                    m_errors
                        << QObject::tr("'%1' was copied but could not be removed.").arg(source);
                    // Keeps the source out of the returned list, as it still exists.
                    ok = false;
                }
            } else {
                m_errors << QStringLiteral("%1: %2").arg(source, reason);
            }
        } else {
            ok = CopyFile(source, target, done, total);
        }
        // Leaves before the current file is recorded; those finished earlier stay in the result.
        if (m_bCancelled)
            break;
        if (ok)
            transferred << source;
        done += size;
        progress->SetDone(done);
    }
    // The dialog is destroyed on return, so the pointer must not outlive it.
    m_pProgress = nullptr;
    return transferred;
}

bool CFileTransfer::CopyFile(const QString& source, const QString& target, qint64 done,
                             qint64 total)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        m_errors << QStringLiteral("%1: %2").arg(source, input.errorString());
        return false;
    }
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        m_errors << QStringLiteral("%1: %2").arg(target, output.errorString());
        return false;
    }
    QByteArray buffer;
    while (!input.atEnd()) {
        buffer = input.read(m_nChunkSize);
        if (buffer.isEmpty() && input.error() != QFileDevice::NoError)
            break;
        if (output.write(buffer) != buffer.size())
            break;
        // This is CopyFile's own count, passed by value; Run adds the whole size itself
        // afterwards.
        done += buffer.size();
        if (m_pProgress) {
            m_pProgress->SetDone(done);
            // Checked after SetDone, because updating a modal progress dialog processes events,
            // and that is when a click on Cancel arrives.
            if (m_pProgress->wasCanceled()) {
                m_bCancelled = true;
                output.cancelWriting();
                return false;
            }
        }
    }
    (void)total;
    if (!input.atEnd() || input.error() != QFileDevice::NoError) {
        // Discards the temporary file, so an existing target keeps its old content.
        output.cancelWriting();
        m_errors << QStringLiteral("%1: %2").arg(source, input.errorString());
        return false;
    }
    // Only here does the new content take the target's name.
    if (!CommitDurably(output)) {
        m_errors << QStringLiteral("%1: %2").arg(target, output.errorString());
        return false;
    }
    // the copy keeps the original's time, as a file manager's copy does
    QFile copy(target);
    // Done after the commit, on the finished file; if it cannot be opened, the copy still counts
    // as a success.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}
