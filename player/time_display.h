#pragma once
// CTimeDisplay: the player's time line, "position / length" on the right and, with the
// range style, "[start - end]" of the clip marks on the left. Times are milliseconds;
// under an hour they read minutes:seconds with the total minutes ("59:59 / 120:00"),
// from an hour on hours:minutes:seconds.
#include <QColor>
#include <QString>
#include <QWidget>

class CTimeDisplay : public QWidget
{
    Q_OBJECT
public:
    enum Style : int {
        TDS_SHOWRANGE = 0x20, // shows the mark range
        TDS_TOPLINE = 0x40,   // a line along the top edge
        TDS_LEFTALIGN = 0x80, // the position text on the left
    };

    explicit CTimeDisplay(int style = 0, QWidget* parent = nullptr);

    int GetStyle() const { return m_style; }
    void ModifyStyle(int remove, int add);

    void SetBackColor(const QColor& color);
    void SetTextColor(const QColor& color);
    QColor GetBackColor() const { return m_crBack; }
    QColor GetTextColor() const { return m_crText; }

    // Each setter repaints only when the value changes.
    void SetLength(int milliseconds);
    void SetPosition(int milliseconds);
    void SetStartMark(int milliseconds);
    void SetEndMark(int milliseconds);
    int GetLength() const { return m_length; }
    int GetPosition() const { return m_position; }
    int GetStartMark() const { return m_startMark; }
    int GetEndMark() const { return m_endMark; }

    // The texts as painted.
    QString GetTimeText() const { return FormatTimeText(m_position, m_length); }
    QString GetRangeText() const { return FormatRangeText(m_startMark, m_endMark); }
    static QString FormatTimeText(int positionMs, int lengthMs);
    static QString FormatRangeText(int startMs, int endMs);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetValue(int& field, int value);

    int m_style;
    QColor m_crBack{0, 0, 0};
    QColor m_crText{236, 236, 236};
    int m_length = 0;
    int m_position = 0;
    int m_startMark = 0;
    int m_endMark = 0;
};
