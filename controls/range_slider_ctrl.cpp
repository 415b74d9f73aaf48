/*
 * Draws and drives a slider with a thumb and a selected range whose two ends can carry draggable
 * marks. ComputeRects turns the base slider's geometry and values into rectangles that painting
 * and hit testing share, so it must run before either. A press chooses the part: m_nDragPart holds
 * it until the release, while m_nFocusPart outlives the drag and decides which part the keys move
 * and which image is lit. Track notices go out during a drag, drop notices at its end or after a
 * click or key has changed a value. Dragging the thumb is left to the base class; the marks are
 * moved here.
 */
#include "controls/range_slider_ctrl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "resources/resource_images.h"

namespace {

constexpr int kImageWidth = 15;
constexpr int kImageHeight = 12;
// The values index m_images, so they must follow the order of the images in the strip.
enum SliderImage : int {
    IMAGE_THUMB = 0,
    IMAGE_START = 1,
    IMAGE_END = 2,
    IMAGE_THUMB_FOCUS = 3,
    IMAGE_START_FOCUS = 4,
    IMAGE_END_FOCUS = 5,
    IMAGE_CHANNEL = 6,
    IMAGE_SELECTION = 7,
};

// Rectangles here follow the platform convention: right and bottom are exclusive, and an
// inverted rectangle contains nothing.
QRect MakeRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// QRect::right() is one less than this: for x 10 and width 5 it gives 14, and the exclusive edge
// is 15.
int RightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

int BottomOf(const QRect& rect)
{
    return rect.y() + rect.height();
}

bool PointInRect(const QRect& rect, const QPoint& point)
{
    return point.x() >= rect.x() && point.x() < RightOf(rect) && point.y() >= rect.y() &&
           point.y() < BottomOf(rect);
}

} // namespace

CRangeSliderCtrl::CRangeSliderCtrl(QWidget* parent) : CClickSliderCtrl(parent)
{
    SetSliderStyle(StyleEnableSelRange);
    SetThumbLength(24);
    LoadImages();
}

CRangeSliderCtrl::~CRangeSliderCtrl() = default;

void CRangeSliderCtrl::EnableMarks(bool enable)
{
    m_bMarks = enable;
    // Focus must leave a mark that is no longer shown, or the keys would go on moving it unseen.
    if (!enable && (m_nFocusPart == SLP_START || m_nFocusPart == SLP_END))
        m_nFocusPart = SLP_THUMB;
    update();
}

void CRangeSliderCtrl::SetBackColor(const QColor& color)
{
    m_crBack = color;
    update();
}

int CRangeSliderCtrl::ThumbWidth() const
{
    return kImageWidth;
}

// With 15 pixel images this is 15 - 7 + 1 = 9.
int CRangeSliderCtrl::ChannelMargin() const
{
    // room for the start mark drawn left of the selection's start at the range minimum
    return kImageWidth - ThumbWidth() / 2 + 1;
}

QSize CRangeSliderCtrl::sizeHint() const
{
    return QSize(160, 28);
}

void CRangeSliderCtrl::LoadImages()
{
    const qreal ratio = devicePixelRatioF();
    // Paint calls this each time, so the strip is loaded again only after the widget's pixel ratio
    // has changed.
    if (ratio == m_imagesRatio && !m_images.isEmpty())
        return;
    m_images = CResourceImages::ImageStrip(RES_BITMAP_SLIDER, ratio);
    m_imagesRatio = ratio;
}

void CRangeSliderCtrl::ComputeRects()
{
    const QRect systemChannel = GetChannelRect();
    const QRect systemThumb = GetThumbRect();
    const int half = ThumbWidth() / 2;
    // The drawn channel is half a thumb shorter at each end than the base one: a base channel from
    // 9 to 151 is drawn from 16 to 144.
    const int channelLeft = systemChannel.x() + half;
    const int channelRight = RightOf(systemChannel) - half;
    // Vertical positions hang from the base thumb's top. With that at 2 the channel spans 6 to 15,
    // the thumb 2 to 14 and the marks 14 to 26.
    const int channelTop = systemThumb.y() + 4;
    const int channelBottom = systemThumb.y() + 13;
    m_rcChannel = MakeRect(channelLeft, channelTop, channelRight, channelBottom);

    // Rectangles from an earlier layout are emptied first, so that a selection or marks since
    // turned off cannot be hit.
    m_rcSelection = QRect();
    m_rcStartMark = QRect();
    m_rcEndMark = QRect();
    if (GetSliderStyle() & StyleEnableSelRange) {
        const int start = GetSelStart();
        const int end = GetSelEnd();
        // Selection ends that lie on the range limits snap to the channel's ends, so no sliver of
        // bare channel shows there. A maximum of 0 is left out of the snap on the right and goes
        // through PointFromPos.
        const int left = start == minimum() ? channelLeft : PointFromPos(start);
        const int right = (end > 0 && end == maximum()) ? channelRight : PointFromPos(end);
        m_rcSelection = MakeRect(left, channelTop, right, channelBottom);
        if (m_bMarks) {
            // The marks lie outside the selection, so they stay apart even when it is empty: with
            // both ends at 80 they span 68 to 80 and 80 to 92.
            m_rcStartMark = MakeRect(left - 12, channelBottom - 1, left, channelBottom + 11);
            m_rcEndMark = MakeRect(right, channelBottom - 1, right + 12, channelBottom + 11);
        }
    }
    m_rcThumb =
        MakeRect(systemThumb.x(), channelBottom - 13, RightOf(systemThumb), channelBottom - 1);
}

void CRangeSliderCtrl::UpdateLayout()
{
    ComputeRects();
}

int CRangeSliderCtrl::HitTest(const QPoint& point) const
{
    const int style = GetSliderStyle();
    // The order settles overlaps: the thumb wins over the marks, the marks over the selection, and
    // the selection over the channel beneath it.
    if (!(style & StyleNoThumb) && PointInRect(m_rcThumb, point))
        return SLHT_THUMB;
    if (style & StyleEnableSelRange) {
        if (m_bMarks) {
            if (PointInRect(m_rcStartMark, point))
                return SLHT_START;
            if (PointInRect(m_rcEndMark, point))
                return SLHT_END;
        }
        if (PointInRect(m_rcSelection, point))
            return SLHT_SELECTION;
    }
    if (PointInRect(m_rcChannel, point))
        return SLHT_CHANNEL;
    return SLHT_NOWHERE;
}

void CRangeSliderCtrl::DrawImage(QPainter& painter, int index, int x, int y, int width)
{
    if (index < 0 || index >= m_images.size())
        return;
    const QPixmap& image = m_images.at(index);
    if (width < 0 || width >= kImageWidth) {
        painter.drawPixmap(x, y, image);
        return;
    }
    // The source rectangle is in the pixmap's own pixels and the target in widget units: at ratio
    // 2 a width of 5 copies 10 by 24 pixels into 5 by 12.
    const qreal ratio = image.devicePixelRatio();
    painter.drawPixmap(QRect(x, y, width, kImageHeight), image,
                       QRect(0, 0, qRound(width * ratio), qRound(kImageHeight * ratio)));
}

void CRangeSliderCtrl::TileImage(QPainter& painter, int index, const QRect& rect)
{
    const int right = RightOf(rect);
    // The last tile is cut to fit: a width of 40 is drawn as 15, 15 and 10. An empty or inverted
    // rectangle ends the loop at once, so DrawImage never gets a negative width from here, which
    // it would take as the whole image.
    for (int x = rect.x(); x < right; x += kImageWidth)
        DrawImage(painter, index, x, rect.y(), std::min(kImageWidth, right - x));
}

void CRangeSliderCtrl::Paint(QPainter& painter)
{
    LoadImages();
    ComputeRects();
    if (!IsTransparent())
        painter.fillRect(rect(), m_crBack);
    // Set after the background fill, so that only the slider's parts fade.
    if (!isEnabled())
        painter.setOpacity(0.5);

    const int style = GetSliderStyle();
    const bool focused = hasFocus();
    TileImage(painter, IMAGE_CHANNEL, m_rcChannel);
    if (style & StyleEnableSelRange)
        TileImage(painter, IMAGE_SELECTION, m_rcSelection);

    const int channelBottom = BottomOf(m_rcChannel);
    if (!(style & StyleNoThumb)) {
        const bool lit = focused && m_nFocusPart == SLP_THUMB;
        DrawImage(painter, lit ? IMAGE_THUMB_FOCUS : IMAGE_THUMB, m_rcThumb.x(),
                  channelBottom - 13);
    }
    if ((style & StyleEnableSelRange) && m_bMarks) {
        const int left = m_rcSelection.x();
        const int right = RightOf(m_rcSelection);
        DrawImage(painter, focused && m_nFocusPart == SLP_START ? IMAGE_START_FOCUS : IMAGE_START,
                  left - kImageWidth, channelBottom - 1);
        DrawImage(painter, focused && m_nFocusPart == SLP_END ? IMAGE_END_FOCUS : IMAGE_END, right,
                  channelBottom - 1);
    }
}

void CRangeSliderCtrl::paintEvent(QPaintEvent*)
{
    // the widget paints into its back buffer, so dragging does not flicker
    QPainter painter(this);
    Paint(painter);
}

void CRangeSliderCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // disabled mid-drag (the playback ended): no release will come to end the drag
        if (!isEnabled())
            m_nDragPart = SLP_NONE;
        update();
    }
    CClickSliderCtrl::changeEvent(event);
}

void CRangeSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CClickSliderCtrl::mousePressEvent(event); // passes other buttons on
        return;
    }
    // HitTest reads stored rectangles, and the values may have changed since the last paint.
    ComputeRects();
    const QPoint point = event->position().toPoint();
    const int hit = HitTest(point);
    if (hit == SLHT_THUMB) {
        m_nFocusPart = m_nDragPart = SLP_THUMB;
        CClickSliderCtrl::mousePressEvent(event);
        return;
    }
    if (hit == SLHT_START || hit == SLHT_END) {
        m_nFocusPart = m_nDragPart = (hit == SLHT_START ? SLP_START : SLP_END);
        // mouseMoveEvent moves a mark only while the mouse is captured.
        if (!IsCaptured())
            SetCaptured(true);
    } else {
        // A press anywhere else moves the thumb there without starting a drag. The release will
        // then send nothing, so the drop notice goes out here, and only if the value changed.
        m_nDragPart = SLP_NONE;
        m_nFocusPart = SLP_THUMB;
        const int before = value();
        setValue(PosFromPoint(point.x()));
        if (value() != before)
            SendNotify(SLN_THUMBDROP);
    }
    setFocus(Qt::MouseFocusReason);
    update();
    event->accept();
}

void CRangeSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (IsCaptured() && (m_nDragPart == SLP_START || m_nDragPart == SLP_END)) {
        // Both ends are read before the set, so mouse movement that stays on the same position
        // sends no notice.
        const int start = GetSelStart();
        const int end = GetSelEnd();
        const int position = PosFromPoint(x);
        if (m_nDragPart == SLP_START) {
            SetSelStart(position);
            update();
            if (position != start)
                SendNotify(SLN_STARTTRACK);
        } else {
            SetSelEnd(position);
            update();
            if (position != end)
                SendNotify(SLN_ENDTRACK);
        }
        event->accept();
        return;
    }
    const int before = value();
    DefaultMouseMove(event);
    if (m_nDragPart == SLP_THUMB && value() != before)
        SendNotify(SLN_THUMBTRACK);
    event->accept();
}

void CRangeSliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CClickSliderCtrl::mouseReleaseEvent(event); // passes other buttons on
        return;
    }
    DefaultMouseRelease(event);
    // The drag is over before the notice goes out, so a receiver that comes back into this control
    // finds no part being dragged. After a drag cancelled by disabling, the part is already
    // SLP_NONE and no notice is sent.
    const int dragPart = m_nDragPart;
    m_nDragPart = SLP_NONE;
    switch (dragPart) {
    case SLP_THUMB:
        SendNotify(SLN_THUMBDROP);
        break;
    case SLP_START:
        SendNotify(SLN_STARTDROP);
        break;
    case SLP_END:
        SendNotify(SLN_ENDDROP);
        break;
    default:
        break;
    }
    update();
    event->accept();
}

// Keys it does not take go to the parent, past the click slider, whose own handler would
// move the thumb a second time.
void CRangeSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Up:
        if (m_bMarks) {
            // Up steps back and wraps to the end mark, Down steps forward and wraps to the thumb,
            // and both pass over SLP_NONE. This needs the part values to be consecutive, with
            // SLP_END last. Without marks the keys are still taken but do nothing.
            m_nFocusPart = m_nFocusPart - 1 <= SLP_NONE ? SLP_END : m_nFocusPart - 1;
            update();
        }
        event->accept();
        return;
    case Qt::Key_Down:
        if (m_bMarks) {
            m_nFocusPart = m_nFocusPart + 1 > SLP_END ? SLP_THUMB : m_nFocusPart + 1;
            update();
        }
        event->accept();
        return;
    case Qt::Key_T:
        m_nFocusPart = SLP_THUMB;
        update();
        event->accept();
        return;
    case Qt::Key_L:
    case Qt::Key_R:
        if (m_bMarks) {
            m_nFocusPart = key == Qt::Key_L ? SLP_START : SLP_END;
            update();
        }
        event->accept();
        return;
    default:
        break;
    }

    if (m_nFocusPart == SLP_THUMB) {
        const int before = value();
        if (!DefaultKeyPress(event)) {
            QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        // A key press is a finished move, so it sends the drop notice with no track notice before
        // it.
        if (value() != before)
            SendNotify(SLN_THUMBDROP);
        event->accept();
        return;
    }
    // With no part in focus the key is left to the parent.
    if (m_nFocusPart != SLP_START && m_nFocusPart != SLP_END) {
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }

    const int start = GetSelStart();
    const int end = GetSelEnd();
    const bool isStart = m_nFocusPart == SLP_START;
    const int mark = isStart ? start : end;
    // The target is worked out from the mark's own position, not the thumb's: a mark at 50 with a
    // page step of 10 goes to 40 on Page Up.
    int target = mark;
    switch (key) {
    case Qt::Key_PageUp:
        target = mark - pageStep();
        break;
    case Qt::Key_PageDown:
        target = mark + pageStep();
        break;
    case Qt::Key_Left:
        target = mark - singleStep();
        break;
    case Qt::Key_Right:
        target = mark + singleStep();
        break;
    case Qt::Key_Home:
        target = minimum();
        break;
    case Qt::Key_End:
        target = maximum();
        break;
    default:
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    if (isStart)
        SetSelStart(target);
    else
        SetSelEnd(target);
    update();
    // The mark is read back because the stored position counts, not the target: Home on a start
    // already at the minimum sends nothing.
    if (isStart && GetSelStart() != start)
        SendNotify(SLN_STARTDROP);
    else if (!isStart && GetSelEnd() != end)
        SendNotify(SLN_ENDDROP);
    event->accept();
}

void CRangeSliderCtrl::focusOutEvent(QFocusEvent* event)
{
    // With no part chosen, the movement keys have nothing to act on until a part is picked again.
    m_nFocusPart = SLP_NONE;
    update();
    CClickSliderCtrl::focusOutEvent(event);
}
