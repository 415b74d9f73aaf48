/*
 * Converts between slider values and pixels along the channel, and moves the thumb by mouse, keys
 * and wheel using that conversion. PosFromPoint and PointFromPos take the same travel from
 * GetChannelRect and ThumbWidth, so painting, hit testing and dragging agree. A left press runs
 * DefaultMousePress and then ClickToPosition; moves set the value while m_systemDrag is on, and a
 * left release or disabling the slider clears it together with m_captured. New values go through
 * setValue, which keeps them in the range, while the marks are clamped by ClampToRange. SendNotify
 * fills one record and emits it to the owner.
 */
#include "controls/click_slider_ctrl.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Rectangles here follow the platform convention: right and bottom are exclusive.
QRect MakeRect(int left, int top, int right, int bottom)
{
    // QRect's own right() is inclusive, so the size is passed instead: edges 3, 10, 213, 14 give
    // 210 by 4 pixels.
    return QRect(left, top, right - left, bottom - top);
}

int RightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

} // namespace

CClickSliderCtrl::CClickSliderCtrl(QWidget* parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(10);
}

CClickSliderCtrl::~CClickSliderCtrl() = default;

void CClickSliderCtrl::SetRange(int minimum, int maximum, bool redraw)
{
    // The new range must be in place first, because ClampToRange reads it: going from 0..100 to
    // 0..50 pulls a mark at 80 back to 50. A maximum below the minimum gives an empty range at the
    // minimum.
    setRange(minimum, std::max(minimum, maximum));
    m_selStart = ClampToRange(m_selStart);
    m_selEnd = ClampToRange(m_selEnd);
    if (redraw)
        update();
}

void CClickSliderCtrl::SetPos(int position)
{
    setValue(position);
    update();
}

void CClickSliderCtrl::SetSelection(int start, int end, bool redraw)
{
    // Each mark is clamped on its own and the two are not put in order, so a caller can leave
    // start above end.
    m_selStart = ClampToRange(start);
    m_selEnd = ClampToRange(end);
    if (redraw)
        update();
}

void CClickSliderCtrl::SetSelStart(int start, bool redraw)
{
    m_selStart = ClampToRange(start);
    if (redraw)
        update();
}

void CClickSliderCtrl::SetSelEnd(int end, bool redraw)
{
    m_selEnd = ClampToRange(end);
    if (redraw)
        update();
}

void CClickSliderCtrl::GetSelection(int& start, int& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

void CClickSliderCtrl::SetThumbLength(int length)
{
    m_thumbLength = std::max(4, length);
    // Both size hints depend on the thumb length, so the layout has to ask for them again.
    updateGeometry();
    update();
}

void CClickSliderCtrl::SetSliderStyle(int style)
{
    m_style = style;
    update();
}

void CClickSliderCtrl::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

int CClickSliderCtrl::ThumbWidth() const
{
    return std::max(5, m_thumbLength / 2 + 1);
}

int CClickSliderCtrl::ChannelMargin() const
{
    return 3;
}

QRect CClickSliderCtrl::GetChannelRect() const
{
    const int centre = height() / 2;
    return MakeRect(ChannelMargin(), centre - 2, width() - ChannelMargin(), centre + 2);
}

QRect CClickSliderCtrl::GetThumbRect() const
{
    const int thumbWidth = ThumbWidth();
    const int top = std::max(0, (height() - m_thumbLength) / 2);
    // an empty range keeps the thumb at the start of its travel, not half off the edge
    const int centre =
        maximum() > minimum() ? PointFromPos(value()) : GetChannelRect().x() + thumbWidth / 2;
    const int left = centre - thumbWidth / 2;
    return QRect(left, top, thumbWidth, m_thumbLength);
}

bool CClickSliderCtrl::IsCaptured() const
{
    return m_captured;
}

int CClickSliderCtrl::PosFromPoint(int x) const
{
    const int minimum = this->minimum();
    const int maximum = this->maximum();
    if (maximum - minimum <= 0)
        return 0;
    const QRect channel = GetChannelRect();
    const int half = ThumbWidth() / 2;
    // The thumb's centre travels from half a thumb inside one channel end to half a thumb inside
    // the other. A slider 216 pixels wide with an 11 pixel thumb has its centre between x 8 and
    // 208, which is 200 pixels of travel.
    const int left = channel.x() + half;
    const int width = RightOf(channel) - half - left;
    if (width <= 0)
        return 0;
    // The + 1 makes up for the fraction PointFromPos cuts off. With 150 pixels of travel from x 8
    // and a range of 0..100, position 1 is drawn at x 9; here that gives 1.33 and so 1 again,
    // where without the + 1 it would be 0.67 and so 0.
    const double position =
        double(maximum - minimum) / double(width) * double(x - left + 1) + double(minimum);
    // truncated toward zero, then kept inside the range
    const double clamped = std::clamp(position, double(minimum), double(maximum));
    return int(clamped);
}

int CClickSliderCtrl::PointFromPos(int position) const
{
    const int minimum = this->minimum();
    const int maximum = this->maximum();
    if (maximum - minimum <= 0)
        return 0;
    const QRect channel = GetChannelRect();
    const int half = ThumbWidth() / 2;
    const int left = channel.x() + half;
    const int width = RightOf(channel) - half - left;
    if (width <= 0)
        return 0;
    return int(double(width) / double(maximum - minimum) * double(position - minimum)) + left;
}

void CClickSliderCtrl::SendNotify(int code)
{
    NMSLIDERINFO info;
    info.hdr.hwndFrom = this;
    info.hdr.idFrom = m_ctrlId;
    info.hdr.code = code;
    // The codes are negative, so this is a span of mark codes, which carry both marks. Thumb codes
    // carry the value instead, and other codes leave both parts of the record as constructed.
    if (code >= SLN_ENDDROP && code <= -603) {
        info.selStart = m_selStart;
        info.selEnd = m_selEnd;
    } else if (code == SLN_THUMBDROP || code == SLN_THUMBTRACK) {
        info.pos = value();
    }
    emit SliderNotify(info);
}

QSize CClickSliderCtrl::sizeHint() const
{
    return QSize(120, std::max(20, m_thumbLength + 2));
}

QSize CClickSliderCtrl::minimumSizeHint() const
{
    return QSize(2 * ThumbWidth() + 2 * ChannelMargin() + 4, std::max(12, m_thumbLength / 2));
}

void CClickSliderCtrl::DefaultMousePress(QMouseEvent* event)
{
    m_captured = true;
    const QRect thumb = GetThumbRect();
    const int x = event->position().toPoint().x();
    if (!(m_style & StyleNoThumb) && thumb.contains(event->position().toPoint())) {
        m_systemDrag = true;
        // Keeps the grabbed spot under the pointer: a press at x 111 on a thumb centred at 108
        // stores 3, and DefaultMouseMove takes it off again. It lasts only if ClickToPosition does
        // not run afterwards.
        m_dragOffset = x - PointFromPos(value());
    }
}

void CClickSliderCtrl::DefaultMouseMove(QMouseEvent* event)
{
    if (!m_systemDrag)
        return;
    setValue(PosFromPoint(event->position().toPoint().x() - m_dragOffset));
    update();
}

void CClickSliderCtrl::DefaultMouseRelease(QMouseEvent*)
{
    m_systemDrag = false;
    m_captured = false;
}

bool CClickSliderCtrl::DefaultKeyPress(QKeyEvent* event)
{
    int target = value();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        target -= singleStep();
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target += singleStep();
        break;
    case Qt::Key_PageUp:
        target -= pageStep();
        break;
    case Qt::Key_PageDown:
        target += pageStep();
        break;
    case Qt::Key_Home:
        target = minimum();
        break;
    case Qt::Key_End:
        target = maximum();
        break;
    default:
        return false;
    }
    // The target may lie past an end; setValue brings it back, so Page Down from 95 with a page of
    // 10 stops at 100. The key counts as handled even when the value stays put.
    setValue(target);
    update();
    return true;
}

void CClickSliderCtrl::ClickToPosition(QMouseEvent* event)
{
    setValue(PosFromPoint(event->position().toPoint().x()));
    update();
    // the thumb is now under the pointer: a drag from here keeps it there
    m_dragOffset = 0;
}

void CClickSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    DefaultMousePress(event);
    // Has to follow DefaultMousePress, whose drag offset it resets to 0. The drag is then switched
    // on even for a press beside the thumb, so one gesture can click and drag; without a thumb the
    // press only sets the value.
    ClickToPosition(event);
    if (!(m_style & StyleNoThumb))
        m_systemDrag = true;
    event->accept();
}

void CClickSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    DefaultMouseMove(event);
    event->accept();
}

void CClickSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    DefaultMouseRelease(event);
    event->accept();
}

void CClickSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    // The slider's keys are DefaultKeyPress's; the base slider's own would move it a
    // second time. Other keys go on to the parent.
    if (DefaultKeyPress(event))
        event->accept();
    else
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void CClickSliderCtrl::wheelEvent(QWheelEvent* event)
{
    // the wheel moves the thumb like a key does, so the owner hears of it
    const int before = value();
    QAbstractSlider::wheelEvent(event);
    // At an end of the range the wheel changes nothing, and the owner is not notified.
    if (value() != before) {
        update();
        SendNotify(SLN_THUMBDROP);
    }
}

void CClickSliderCtrl::changeEvent(QEvent* event)
{
    // a disabled slider gets no button release, so a drag in progress ends here
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_systemDrag = false;
        m_captured = false;
    }
    QAbstractSlider::changeEvent(event);
}

void CClickSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect channel = GetChannelRect();
    painter.fillRect(channel, palette().color(QPalette::Dark));
    if (!(m_style & StyleNoThumb)) {
        const QRect thumb = GetThumbRect();
        painter.fillRect(thumb, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Dark));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the
        // outline is shrunk to stay within the thumb.
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    }
}

int CClickSliderCtrl::ClampToRange(int value) const
{
    // std::clamp needs its lower bound not to exceed the upper one, which the inner max ensures.
    return std::clamp(value, minimum(), std::max(minimum(), maximum()));
}
