/*
 * Turns keys, pastes, menu choices and composed text into edits of a masked line. Each edit works
 * on a copy of the text, writes it back with setText and then sets the caret or selection again,
 * because setText moves the caret to the end. Edits therefore emit textChanged but not textEdited.
 * TypeChar and PasteText first ask IsFreeTyping whether the mask applies at all. The time box adds
 * the conversion to and from milliseconds and restores the full form when focus leaves.
 */
#include "item_ui/mask_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "catalog/value_text.h"

namespace {
// The longest text the clip page reads back.
constexpr int kMaxTimeText = 63;
} // namespace

CMaskEdit::CMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // dropped text would bypass the mask
    setDragEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CMaskEdit::GetSel(int& start, int& end) const
{
    if (hasSelectedText()) {
        start = selectionStart();
        end = start + int(selectedText().size());
    } else {
        start = end = cursorPosition();
    }
}

// False outside the mask, so callers may pass a caret that stands at the very end.
bool CMaskEdit::IsPlace(int position) const
{
    return position >= 0 && position < m_strMask.size() && m_strMask[position] == u'#';
}

// Appends whenever the position is at or past the end, so a character lands where asked only if
// position is no greater than text.size().
void CMaskEdit::PutChar(QString& text, int position, QChar character)
{
    if (position < text.size())
        text[position] = character;
    else
        text.append(character);
}

bool CMaskEdit::IsFreeTyping(int start, int end) const
{
    // With the 12-character time mask, "7.5" (length 3) is typed freely at any caret. A full
    // "00:01:30.000" is typed freely only over a selection whose end is 12; with a bare caret or a
    // selection ending earlier it follows the mask.
    if (m_strFree.isEmpty())
        return false;
    const int length = int(text().size());
    return length < m_strMask.size() || (start < end && end >= length);
}

void CMaskEdit::TypeFree(QChar character, int start, int end)
{
    QString content = text();
    if (character == u'\b') {
        // Without a selection the range grows to the one character before the caret; at position 0
        // it stays empty and nothing is removed.
        if (start == end && start > 0)
            --start;
        content.remove(start, end - start);
    } else {
        if (!m_strValid.contains(character) && !m_strFree.contains(character))
            return;
        content.replace(start, end - start, character);
        // Tested on the copy, so a refused character leaves text, caret and selection as they
        // were.
        if (content.size() > m_strMask.size())
            return; // no longer than the full form
        ++start;
    }
    setText(content);
    setCursorPosition(start);
    deselect();
}

void CMaskEdit::TypeChar(QChar character)
{
    QString content = text();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The upper-case form is what gets compared, so an ASCII lower-case letter among the valid or
    // fixed characters would never match a typed one.
    const QChar typed = character.toUpper();
    if (IsFreeTyping(start, end)) {
        TypeFree(typed, start, end);
        return;
    }

    if (typed == u'\b') {
        // At the end of the text Backspace shortens it, which then lets free typing take over if
        // free characters are set.
        if (end >= content.size()) {
            if (start == end && start > 0)
                --start;
            content.remove(start, end - start);
        } else {
            // Inside the text the length stays: with the caret at 7 in "00:01:30.000", place 6
            // becomes "0", giving "00:01:00.000" with the caret at 6. Over a fixed character only
            // the caret moves.
            if (start == end && start > 0)
                --start;
            for (int position = start; position < end; ++position) {
                if (IsPlace(position))
                    content[position] = u'0';
            }
        }
    } else if (m_strValid.contains(typed)) {
        // Only the start of a selection counts here: one place is overwritten and the rest of the
        // selected text stays.
        if (start >= m_strMask.size())
            return;
        // Steps over a fixed character first: typing 5 at caret 2 of "00:01:30.000" keeps the ":"
        // and writes place 3, giving "00:51:30.000" with the caret at 4.
        if (!IsPlace(start)) {
            PutChar(content, start, m_strMask[start]);
            ++start;
        }
        if (IsPlace(start)) {
            PutChar(content, start, typed);
            ++start;
        }
    } else {
        // Any other character is accepted only if it is the fixed one at the caret, so typing ":"
        // at position 2 just moves on to 3.
        if (start >= m_strMask.size() || IsPlace(start) || m_strMask[start] != typed)
            return;
        PutChar(content, start, typed);
        ++start;
    }
    setText(content);
    setCursorPosition(start);
    deselect();
}

void CMaskEdit::ClearSelection()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    QString content = text();
    // A selection up to the end is cut off instead of zeroed. With a bare caret nothing changes in
    // either branch, so Delete does not remove the next character.
    if (end >= content.size()) {
        content.remove(start, end - start);
        setText(content);
        setCursorPosition(start);
        return;
    }
    for (int position = start; position < end; ++position) {
        if (IsPlace(position))
            content[position] = u'0';
        else if (position < m_strMask.size())
            content[position] = m_strMask[position];
    }
    setText(content);
    setSelection(start, end - start);
}

void CMaskEdit::PasteText(const QString& clipboardText)
{
    if (clipboardText.isEmpty())
        return;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    QString content = text();
    const bool selected = end > start;
    if (selected && IsFreeTyping(start, end)) {
        // pasted over the rest of the text: taken as typed ("7.5" stays "7.5")
        QString typed;
        for (const QChar character : clipboardText) {
            if (m_strValid.contains(character) || m_strFree.contains(character))
                typed.append(character);
        }
        // Clamped to zero because left() with a negative count returns the whole string.
        content.replace(start, end - start, typed.left(std::max(0, int(m_strMask.size()) - start)));
        setText(content);
        setCursorPosition(int(content.size()));
        return;
    }
    // Without a selection only the missing tail is filled: "00:01:" is short by 6, so pasting
    // "30.500" at its end gives "00:01:30.500". A text of full length has no gap and takes
    // nothing.
    const int shortBy = std::max(0, int(m_strMask.size() - content.size()));
    const int last = selected ? end : start + shortBy;
    int used = 0;
    for (int position = start; position < last && position < m_strMask.size() &&
                               used < clipboardText.size() && position <= content.size();
         ++position) {
        // A fixed position uses up one clipboard character whatever it is, which keeps the rest
        // aligned: "01-02" pasted over the first five positions reads "01:02". A character not
        // valid for a place becomes "0".
        if (IsPlace(position)) {
            const QChar character = clipboardText[used++].toUpper();
            PutChar(content, position, m_strValid.contains(character) ? character : QChar(u'0'));
        } else {
            PutChar(content, position, m_strMask[position]);
            ++used;
        }
    }
    setText(content);
    if (selected)
        setSelection(start, end - start);
    else
        setSelection(start, std::max(0, shortBy - 1));
}

void CMaskEdit::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_Insert && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return; // no insert mode
    if (ctrl && key == Qt::Key_C) {
        copy();
        return;
    }
    if ((ctrl && key == Qt::Key_V) || (key == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier)) {
        if (!isReadOnly())
            PasteText(QApplication::clipboard()->text());
        return;
    }
    if ((ctrl && key == Qt::Key_X) || key == Qt::Key_Delete) {
        if (!isReadOnly())
            ClearSelection();
        return;
    }
    if (key == Qt::Key_Backspace) {
        if (!isReadOnly())
            TypeChar(u'\b');
        return;
    }
    const QString typed = event->text();
    // Control characters fail isPrint, so Tab, Enter and Escape still reach the base class, as do
    // Ctrl shortcuts not handled above.
    if (!ctrl && typed.size() == 1 && typed[0].isPrint()) {
        if (!isReadOnly())
            TypeChar(typed[0]);
        return; // characters that change nothing are swallowed
    }
    // moving the caret, selecting, Tab, Enter, Escape
    if (ctrl && (key == Qt::Key_Z || key == Qt::Key_Y))
        return; // undo would restore texts the mask never made
    QLineEdit::keyPressEvent(event);
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // the platform's menu would paste and delete past the mask
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &QLineEdit::copy);
    copyAction->setEnabled(hasSelectedText());
    // The clipboard is read when the entry is chosen, not when the menu opens.
    QAction* pasteAction = menu.addAction(tr("&Paste"), this,
                                          [this] { PasteText(QApplication::clipboard()->text()); });
    pasteAction->setEnabled(!isReadOnly() && !QApplication::clipboard()->text().isEmpty());
    QAction* deleteAction = menu.addAction(tr("&Delete"), this, &CMaskEdit::ClearSelection);
    deleteAction->setEnabled(!isReadOnly() && hasSelectedText());
    menu.addSeparator();
    menu.addAction(tr("Select &All"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

// Uses only committed text; the base class is not called, so text still being composed is not
// shown.
void CMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // composed text goes through the typing rule one character at a time
    for (const QChar character : event->commitString())
        TypeChar(character);
    event->accept();
}

CTimeEdit::CTimeEdit(QWidget* parent) : CMaskEdit(parent)
{
    SetMask(QStringLiteral("##:##:##.###"));
    SetValidChars(QStringLiteral("0123456789"));
    // "7.5" and "1:02.5" can be typed over the whole text
    SetFreeChars(QStringLiteral(":."));
}

void CTimeEdit::focusOutEvent(QFocusEvent* event)
{
    // a short form is shown in full once the box is left, before its owner reads it
    // (editingFinished follows in the base class)
    if (!isReadOnly()) {
        // "7.5" reads as 7500 and is rewritten as "00:00:07.500". A text already in full form is
        // left alone, which spares it a setText.
        const int time = GetTime();
        if (text() != FormatTime(time, false, true, true))
            SetTime(time);
    }
    CMaskEdit::focusOutEvent(event);
}

void CTimeEdit::SetTime(int milliseconds)
{
    setText(FormatTime(milliseconds, false, true, true));
}

int CTimeEdit::GetTime() const
{
    return ParseTime(text().left(kMaxTimeText));
}
