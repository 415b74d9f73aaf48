/*
 * Paints a tab bar by itself, leaving layout, selection and scrolling to the base classes. The
 * size hint reserves extra rows in each tab, GetTabRect takes them off again, and the selected
 * tab's outline and the base line are drawn in them. Paint draws the base line in two pieces
 * around the selected tab, then the other tabs, then the selected one. The mouse handlers keep the
 * pointer position in m_pointer, from which DrawTab picks the text colour.
 */
#include "controls/flat_tab_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// Room above each tab for the selected tab, which is drawn 2 pixels larger, and below it
// for the base line.
constexpr int kTopRoom = 2;
constexpr int kBottomRoom = 1;

// Blends linearly per channel: 0 gives a, 1 gives b, and black with 0.4 of white becomes a grey of
// 0.4. Alpha is not carried over, so the result is opaque.
QColor Mix(const QColor& a, const QColor& b, double amountOfB)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * amountOfB,
                            a.greenF() + (b.greenF() - a.greenF()) * amountOfB,
                            a.blueF() + (b.blueF() - a.blueF()) * amountOfB);
}

} // namespace

CFlatTabCtrl::CFlatTabCtrl(QWidget* parent) : CTabCtrlEx(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    // Without tracking, move events come only while a button is held, and the tab under the
    // pointer would not light up.
    setMouseTracking(true);
}

QSize CFlatTabCtrl::tabSizeHint(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(tabText(index)) + 24,
                 metrics.height() + 10 + kTopRoom + kBottomRoom);
}

QSize CFlatTabCtrl::minimumTabSizeHint(int index) const
{
    // The minimum equals the full hint, so tabs are not squeezed below the width of their
    // captions.
    return tabSizeHint(index);
}

QRect CFlatTabCtrl::GetTabRect(int index) const
{
    const QRect item = tabRect(index);
    if (!item.isValid())
        return QRect();
    if (shape() == QTabBar::RoundedSouth || shape() == QTabBar::TriangularSouth)
        return item.adjusted(0, kBottomRoom, 0, -kTopRoom);
    // An item 28 pixels high at y 0 becomes a tab at y 2, 25 high, with the base line on row 27.
    // An index without a tab has given an empty rectangle before this.
    return item.adjusted(0, kTopRoom, 0, -kBottomRoom);
}

void CFlatTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void CFlatTabCtrl::Paint(QPainter& painter)
{
    if (count() == 0)
        return;
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    const int selected = currentIndex();
    if (selected < 0) {
        painter.drawLine(0, 21, width() - 1, 21);
    } else {
        const QRect tab = GetTabRect(selected);
        const bool bottom = shape() == QTabBar::RoundedSouth || shape() == QTabBar::TriangularSouth;
        // The line lies just outside the tab and is left out beneath it: a tab at x 60, 50 wide,
        // gets pieces ending at 59 and starting at 111. A piece with no room is skipped.
        const int y = bottom ? tab.y() - 1 : tab.y() + tab.height();
        if (tab.x() - 1 >= 0)
            painter.drawLine(0, y, tab.x() - 1, y);
        const int right = tab.x() + tab.width();
        if (right + 1 <= width() - 1)
            painter.drawLine(right + 1, y, width() - 1, y);
    }
    const int focused = hasFocus() ? currentIndex() : -1;
    for (int index = 0; index < count(); ++index) {
        if (index != selected)
            DrawTab(painter, index, selected, focused);
    }
    // Drawn last because its outline reaches into its neighbours' rectangles, and their background
    // fill would wipe that part out.
    if (selected >= 0)
        DrawTab(painter, selected, selected, focused);
}

void CFlatTabCtrl::DrawTab(QPainter& painter, int index, int selected, int focused)
{
    const QRect tab = GetTabRect(index);
    if (!tab.isValid())
        return;
    const int left = tab.x();
    const int top = tab.y();
    const int right = tab.x() + tab.width();
    const int bottom = tab.y() + tab.height();
    painter.fillRect(tab, palette().color(QPalette::Window));
    const bool hot = tab.contains(m_pointer);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    if (index == selected) {
        // Grows the outline past the tab on the left, top and right; its sides end on row bottom,
        // where they meet the base line.
        const int sl = left - 2, st = top - 2, sr = right + 1, sb = bottom + 2;
        const QPoint outline[] = {{sl, sb - 2}, {sl, st + 2}, {sl + 2, st},
                                  {sr - 2, st}, {sr, st + 2}, {sr, sb - 2}};
        painter.drawPolyline(outline, 6);
    } else {
        // The selected tab's outline stands in for the shared edges: with tab 2 selected, tab 3
        // draws no left edge and tab 1 no right edge.
        if (index != selected + 1) {
            painter.drawLine(left, bottom - 1, left, top + 2);
            painter.drawLine(left, top + 2, left + 2, top);
        }
        painter.drawLine(left + 2, top, right - 2, top);
        if (index != selected - 1) {
            painter.drawLine(right - 2, top, right, top + 2);
            painter.drawLine(right, top + 2, right, bottom - 1);
        }
    }

    QColor text;
    if (hot)
        text = palette().color(QPalette::Link);
    else if (index == selected)
        text = palette().color(QPalette::ButtonText);
    else
        text = Mix(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 0.4);
    painter.setPen(text);
    painter.setFont(font());
    const QString caption = fontMetrics().elidedText(tabText(index), Qt::ElideRight, tab.width());
    painter.drawText(tab, Qt::AlignCenter | Qt::TextSingleLine, caption);

    if (hasFocus() && index == focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = tab.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CFlatTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    // Repaints the whole bar, since the tab the pointer came from must lose its colour too.
    update();
    CTabCtrlEx::mouseMoveEvent(event);
}

void CFlatTabCtrl::leaveEvent(QEvent* event)
{
    // A point outside the widget, so no tab stays highlighted after the pointer has gone.
    m_pointer = QPoint(-1, -1);
    update();
    CTabCtrlEx::leaveEvent(event);
}
