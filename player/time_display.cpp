/*
 * Turns millisecond times into text and paints them on one line. The setters store a value and ask
 * for a repaint; paintEvent then builds both texts afresh from the stored fields, so no formatted
 * text is cached. The two public formatters share PairText, which picks one form for both times of
 * a pair.
 */
#include "player/time_display.h"

#include <algorithm>

#include <QPainter>

#include "frame/ui_resources.h"

namespace {

constexpr int kSecondsPerHour = 3600;

// Whole seconds of a time; negative times read as 0.
int SecondsOf(int milliseconds)
{
    // The fraction is cut off, not rounded: 59999 ms reads as 59 seconds.
    return milliseconds > 0 ? int(milliseconds * 0.001) : 0;
}

QString Pad(int value)
{
    // Two digits are the minimum, not a limit: 7 gives "07" and 120 stays "120".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Total minutes and seconds: "%02d:%02d".
QString MinutesText(int milliseconds)
{
    const int seconds = SecondsOf(milliseconds);
    return Pad(seconds / 60) + u':' + Pad(seconds % 60);
}

// Hours, minutes within the hour and seconds: "%d:%02d:%02d".
QString HoursText(int milliseconds)
{
    // 7325000 ms is 7325 s: 2 hours, then 125 s left for 2 minutes, then 5 seconds, "2:02:05".
    const int seconds = SecondsOf(milliseconds);
    return QString::number(seconds / 3600) + u':' + Pad(seconds % 3600 / 60) + u':' +
           Pad(seconds % 60);
}

// Both times of a pair in one form, chosen by the later one: a 2-hour file reads
// "0:00:00 / 2:00:00" from its start, never "120:00".
QString PairText(int first, int second, const QString& separator)
{
    // Compared in whole seconds, as shown: 3599999 ms still reads "59:59", and 3600000 ms reads
    // "1:00:00". With a length of 7200000, a position of 90000 reads "0:01:30".
    if (std::max(SecondsOf(first), SecondsOf(second)) < kSecondsPerHour)
        return MinutesText(first) + separator + MinutesText(second);
    return HoursText(first) + separator + HoursText(second);
}

} // namespace

CTimeDisplay::CTimeDisplay(int style, QWidget* parent) : QWidget(parent), m_style(style)
{
    // Qt no longer clears the background for this widget, so paintEvent must fill the whole
    // rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTimeDisplay::ModifyStyle(int remove, int add)
{
    // Bits are removed before others are added, so a bit named in both arguments ends up set.
    const int style = (m_style & ~remove) | add;
    if (style != m_style) {
        m_style = style;
        update();
    }
}

void CTimeDisplay::SetBackColor(const QColor& color)
{
    m_crBack = color;
    update();
}

void CTimeDisplay::SetTextColor(const QColor& color)
{
    m_crText = color;
    update();
}

void CTimeDisplay::SetValue(int& field, int value)
{
    // The test is on milliseconds, so a new value within the same second still repaints.
    if (field == value)
        return;
    field = value;
    update();
}

void CTimeDisplay::SetLength(int milliseconds)
{
    SetValue(m_length, milliseconds);
}

void CTimeDisplay::SetPosition(int milliseconds)
{
    SetValue(m_position, milliseconds);
}

void CTimeDisplay::SetStartMark(int milliseconds)
{
    SetValue(m_startMark, milliseconds);
}

void CTimeDisplay::SetEndMark(int milliseconds)
{
    SetValue(m_endMark, milliseconds);
}

QString CTimeDisplay::FormatTimeText(int positionMs, int lengthMs)
{
    return PairText(positionMs, lengthMs, QStringLiteral(" / "));
}

QString CTimeDisplay::FormatRangeText(int startMs, int endMs)
{
    return u'[' + PairText(startMs, endMs, QStringLiteral(" - ")) + u']';
}

QSize CTimeDisplay::sizeHint() const
{
    return QSize(200, 15);
}

void CTimeDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, m_crBack);
    if (m_style & TDS_TOPLINE) {
        painter.setPen(QColor(96, 100, 127));
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    }

    painter.setFont(CUiResources::Get().GetNormalFont());
    painter.setPen(m_crText);
    painter.setBackgroundMode(Qt::TransparentMode);
    rect.adjust(4, 0, -4, 0);
    const Qt::Alignment side = (m_style & TDS_LEFTALIGN) ? Qt::AlignLeft : Qt::AlignRight;
    painter.drawText(rect, int(side | Qt::AlignVCenter | Qt::TextSingleLine), GetTimeText());
    if (m_style & TDS_SHOWRANGE) {
        // Inset a second time: the range starts 8 pixels from the left edge, while the time text
        // keeps 4 from its side.
        rect.adjust(4, 0, -4, 0);
        painter.drawText(rect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                         GetRangeText());
    }
}
