#pragma once
// CMaskEdit: a one-line box whose text follows a mask: "#" marks a place for one of the
// valid characters, any other mask character is fixed and always stands at its place.
// Typing overwrites (there is no insert mode), Backspace and Delete turn places back into
// "0" unless they reach the end of the text, and paste lays the clipboard onto the places.
// CTimeEdit: the same box for a time "hh:mm:ss.mmm" in milliseconds.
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
    static void PutChar(QString& text, int position, QChar character);

    QString m_strMask = QStringLiteral("##:##:##.###");
    QString m_strValid = QStringLiteral("0123456789");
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
};
