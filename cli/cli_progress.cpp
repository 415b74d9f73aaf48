/*
 * Turns the callbacks of a running conversion into one status line that overwrites itself and a
 * lasting result line for each finished file. OnItemStarted, OnRowProgress and OnRowHeld lead to
 * Draw, which takes the batch's figures from the run and has FormatBar lay them out;
 * OnItemFinished wipes the bar, prints its line and draws the bar again below. The callbacks share
 * the running rows, the encoder notes and the bar's state under m_lock. AskOverwrite waits for its
 * answer without that lock, so m_asking keeps bar and results off the terminal meanwhile.
 */
#include "cli/cli_progress.h"

#include <utility>

#include <algorithm>

#include <QCoreApplication>

#include "cli/cli_console.h"
#include "core/batch_progress.h"
#include "core/convert_item.h"
#include "core/convert_run.h"
#include "core/shared_functions.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(200);

// Rows count from 0 and people from 1: row 0 of 3 gives "[1/3]".
QString Counter(int row, int rowCount)
{
    return QStringLiteral("[%1/%2]").arg(row + 1).arg(rowCount);
}

// Keeps the start and the end of a long name, which tell files apart best.
QString Elide(const QString& text, int width)
{
    if (width <= 0)
        return QString();
    if (text.size() <= width)
        return text;
    if (width <= 3)
        return text.left(width);
    // The end gets the odd column: for width 10, head is 3 and the tail 10 - 3 - 3 = 4, which with
    // the dots makes 10 again.
    const int head = (width - 3) / 2;
    return text.left(head) + QStringLiteral("...") + text.right(width - 3 - head);
}

} // namespace

CCliProgress::CCliProgress(const CCliConsole& console, const CConvertRun& run)
    : m_console(console), m_run(run)
{}

QString CCliProgress::FormatTimeLeft(int64_t milliseconds)
{
    return CBatchProgress::FormatTimeLeft(milliseconds);
}

// Splits the free columns between name and bar. For width 80, row 0 of 3, 50 percent, "1:05" left
// and no speed, head takes 6 columns and tail 15, so room is 80 - 1 - 21 = 58; the bar gets 29
// cells, the name 58 - 29 - 3 = 26 columns, and 14 of the 29 cells are filled. The line then has
// 79 columns.
QString CCliProgress::FormatBar(int row, int rowCount, const QString& name, int percent,
                                const QString& timeLeft, int width, const QString& speed)
{
    percent = std::clamp(percent, 0, 100);
    const QString head = Counter(row, rowCount) + u' ';
    QString tail = QCoreApplication::translate("CCliProgress", " %1% %2 left")
                       .arg(percent, 3)
                       .arg(timeLeft.isEmpty() ? QStringLiteral("-:--") : timeLeft);
    if (!speed.isEmpty())
        tail += u' ' + speed;
    // One column stays free so the terminal never wraps the line.
    const int room = width - 1 - static_cast<int>(head.size() + tail.size());
    const int barWidth = std::clamp(room / 2, 10, 40);
    // The 3 are the bar's two brackets and the space after the name. On a narrow terminal the bar
    // keeps its 10 cells and the name shrinks to nothing.
    const int nameWidth = std::max(room - barWidth - 3, 0);
    const int filled = barWidth * percent / 100;
    const QString bar =
        QStringLiteral("[%1%2]").arg(QString(filled, u'#'), QString(barWidth - filled, u'-'));
    QString line = head;
    if (nameWidth > 0)
        line += Elide(name, nameWidth).leftJustified(nameWidth) + u' ';
    return (line + bar + tail).left(std::max(width - 1, 0));
}

void CCliProgress::Draw(bool force)
{
    if (!m_console.IsOutputTerminal() || m_running.empty() || m_asking)
        return;
    const Clock::time_point now = Clock::now();
    const BATCHPROGRESS batch = m_run.GetBatchProgress();
    // a new percentage is always shown; the time left at most a few times a second
    if (!force && m_barShown && batch.percent == m_lastPercent &&
        now - m_lastDrawn < kRedrawInterval)
        return;

    // the counter is the last file started; the names those still converting
    const int row = m_running.rbegin()->first;
    // The map is ordered by row, so this is the lowest running row; with three files running the
    // text reads like "a.mkv +2".
    QString name = m_running.begin()->second;
    if (m_running.size() > 1)
        name += QStringLiteral(" +%1").arg(m_running.size() - 1);
    const QString bar =
        FormatBar(row, m_run.GetRowCount(), name, batch.percent,
                  batch.timeLeftMs >= 0 ? FormatTimeLeft(batch.timeLeftMs) : QString(),
                  m_console.GetWidth(), CBatchProgress::FormatSpeed(batch.speed));
    m_lastPercent = batch.percent;
    // Equal text is not sent again. ClearBar resets m_barShown, so after a wipe the same text does
    // get drawn.
    if (m_barShown && bar == m_lastBar)
        return;
    // No newline: the carriage return goes back to column one, and the erase sequence removes what
    // a longer earlier line left on the right.
    m_console.Out(QStringLiteral("\r") + bar + QStringLiteral("\x1b[K"));
    m_barShown = true;
    m_lastBar = bar;
    m_lastDrawn = now;
}

void CCliProgress::ClearBar()
{
    if (!m_barShown)
        return;
    m_console.Out(QStringLiteral("\r\x1b[K"));
    m_barShown = false;
}

void CCliProgress::OnItemStarted(int row, const CConvertItem& item)
{
    std::lock_guard lock(m_lock);
    m_running[row] = GetFileNamePart(item.inputPath);
    Draw(true);
}

void CCliProgress::OnRowHeld(int /*row*/, bool held)
{
    if (held)
        return;
    std::lock_guard lock(m_lock);
    Draw(true);
}

// The row's own position is not used: Draw asks the run for the whole batch's figures, and without
// force it may decide to draw nothing.
void CCliProgress::OnRowProgress(int /*row*/, int64_t /*position*/, int64_t /*total*/)
{
    std::lock_guard lock(m_lock);
    Draw(false);
}

int CCliProgress::OnRowStatus(int row, int code, const QString& text)
{
    // With hardware encoding asked for, the engine names the video encoder it uses.
    static const QLatin1String marker("(video encoder: ");
    std::lock_guard lock(m_lock);
    const qsizetype at = text.lastIndexOf(marker);
    // Cuts off both parentheses: "x (video encoder: abc)" has 22 characters and at is 2, so mid(3,
    // 18) leaves "video encoder: abc". A later matching text for the row replaces the note.
    if (code == STATUS_TEXT && at >= 0 && text.endsWith(u')'))
        m_encoderNotes[row] = text.mid(at + 1, text.size() - at - 2);
    return 0;
}

void CCliProgress::OnItemFinished(int row, const CConvertItem& item, const QString& errorText)
{
    std::lock_guard lock(m_lock);
    ClearBar();
    m_running.erase(row);
    QString encoderNote;
    // The note is removed whatever the outcome, though only the line of a finished conversion
    // shows it.
    if (const auto note = m_encoderNotes.find(row); note != m_encoderNotes.end()) {
        encoderNote = note->second;
        m_encoderNotes.erase(note);
    }
    const QString counter = Counter(row, m_run.GetRowCount());
    QString line;
    switch (item.state) {
    case ITEMSTATE_DONE:
        if (item.cutSize > 0)
            line = QCoreApplication::translate("CCliProgress", "%1 Cut     %2 -> %3: %4")
                       .arg(counter, item.inputPath, item.outputPath, errorText);
        else if (!errorText.isEmpty()) // saved under a free name
            line = QStringLiteral("%1 OK      %2 -> %3: %4")
                       .arg(counter, item.inputPath, item.outputPath, errorText);
        else
            line =
                QStringLiteral("%1 OK      %2 -> %3").arg(counter, item.inputPath, item.outputPath);
        if (!encoderNote.isEmpty())
            line += QStringLiteral(" (%1)").arg(encoderNote);
        break;
    case ITEMSTATE_SKIPPED:
        line = QCoreApplication::translate("CCliProgress", "%1 Skipped %2: '%3' exists")
                   .arg(counter, item.inputPath, item.outputPath);
        break;
    default:
        line = QCoreApplication::translate("CCliProgress", "%1 Error   %2: %3")
                   .arg(counter, item.inputPath,
                        errorText.isEmpty()
                            ? QCoreApplication::translate("CCliProgress", "the conversion failed.")
                            : errorText);
        break;
    }
    if (m_asking) {
        m_heldLines.append(line);
        return;
    }
    m_console.Out(line + u'\n');
    Draw(true);
}

OverwriteAnswer CCliProgress::AskOverwrite(const CConvertItem& item)
{
    // Without a terminal nobody can answer: existing files are kept.
    if (!m_console.IsInputTerminal())
        return OverwriteAnswer::No;
    {
        std::lock_guard lock(m_lock);
        ClearBar();
        // Set under the same lock as the wipe, so no other thread can draw a bar between the two.
        m_asking = true;
    }
    // files converting meanwhile wait with their result lines until the answer
    struct Resume
    {
        CCliProgress& progress;
        // Runs on every return below, so held lines are printed whichever answer comes. The flag
        // must be down before Draw, which returns early while it is set.
        ~Resume()
        {
            std::lock_guard lock(progress.m_lock);
            progress.m_asking = false;
            for (const QString& line : std::as_const(progress.m_heldLines))
                progress.m_console.Out(line + u'\n');
            progress.m_heldLines.clear();
            progress.Draw(true);
        }
    } resume{*this};
    const auto stopped = [this] { return m_run.IsStopRequested(); };
    for (;;) {
        m_console.Err(QCoreApplication::translate(
                          "CCliProgress", "Overwrite '%1'? [y]es, [n]o, [a]ll, [N]one, [c]ancel: ")
                          .arg(item.outputPath));
        QString answer;
        if (!m_console.ReadLine(answer, stopped)) {
            // End of input or Ctrl+C: keep this file and ask no more.
            m_console.Err(QStringLiteral("\n"));
            return OverwriteAnswer::NoToAll;
        }
        answer = answer.trimmed();
        const QString lower = answer.toLower();
        if (lower == QLatin1String("y") || lower == QLatin1String("yes"))
            return OverwriteAnswer::Yes;
        // Case matters for the single letter only: "n" keeps this file, "N" falls through to the
        // keep-all test, while "NO" still matches here. An empty line matches no test, and the
        // question is asked again.
        if (answer == QLatin1String("n") || lower == QLatin1String("no"))
            return OverwriteAnswer::No;
        if (lower == QLatin1String("a") || lower == QLatin1String("all"))
            return OverwriteAnswer::YesToAll;
        // Cancel keeps this and every later existing output, as "None" does.
        if (answer == QLatin1String("N") || lower == QLatin1String("none") ||
            lower == QLatin1String("c") || lower == QLatin1String("cancel"))
            return OverwriteAnswer::NoToAll;
        m_console.Err(
            QCoreApplication::translate("CCliProgress", "Please answer y, n, a, N or c.\n"));
    }
}
