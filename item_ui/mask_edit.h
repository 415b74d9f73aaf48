#pragma once
// CMaskEdit: a one-line box whose text follows a mask: "#" marks a place for one of the
// valid characters, any other mask character is fixed and always stands at its place.
// Typing overwrites (there is no insert mode), Backspace and Delete turn places back into
// "0" unless they reach the end of the text, and paste lays the clipboard onto the places.
// A box can also take short forms: with free characters set, typing over a selection
// that reaches the end of the text, or into a text shorter than the mask, is plain
// typing of valid and free characters (the text no longer follows the mask until the
// owner sets it again).
// CTimeEdit: the same box for a time "hh:mm:ss.mmm" in milliseconds; it also takes
// "7.5" (seconds) or "1:02.5" (minutes and seconds) and shows the time in full when left.
#include <QLineEdit>
#include <QString>

class CMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* parent = nullptr);

    void SetMask(const QString& mask) { m_strMask = mask; }
    const QString& GetMask() const { return m_strMask; }
    void SetValidChars(const QString& chars) { m_strValid = chars; }
    const QString& GetValidChars() const { return m_strValid; }
    void SetFreeChars(const QString& chars) { m_strFree = chars; }

    // Typing one character (Backspace as '\b') at the current caret or selection.
    void TypeChar(QChar character);
    // Delete and Ctrl+X: clears the selection (nothing goes to the clipboard).
    void ClearSelection();
    // Ctrl+V: lays the text onto the places from the caret or over the selection.
    void PasteText(const QString& clipboardText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Selection start and end (both the caret without a selection).
    void GetSel(int& start, int& end) const;
    bool IsPlace(int position) const;
    // Whether typing at the selection is plain typing (see above).
    bool IsFreeTyping(int start, int end) const;
    // Plain typing: the selection (or the character before the caret for Backspace)
    // replaced by the character; characters that are neither valid nor free are swallowed.
    void TypeFree(QChar character, int start, int end);
    static void PutChar(QString& text, int position, QChar character);

    QString m_strMask = QStringLiteral("##:##:##.###");
    QString m_strValid = QStringLiteral("0123456789");
    QString m_strFree;
};

class CTimeEdit : public CMaskEdit
{
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget* parent = nullptr);

    // Shows the time ("%02d:%02d:%02d.%03d").
    void SetTime(int milliseconds);
    // The time the text reads as.
    int GetTime() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
