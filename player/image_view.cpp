/*
 * Shows an image in three layers: CImageView places and paints it, CMarginView shades the margins,
 * and CCropView adds a tracker the mouse can drag. Margins are held in picture pixels and the
 * tracker in widget pixels, with GetScale converting between them, so a resize moves the tracker
 * but leaves the margins alone. SetMargins places the tracker from the margins; a drag goes the
 * other way and emits MarginsChanged. The image has to be set before the margins, because the
 * tracker is placed from the image rectangle.
 */
#include "player/image_view.h"

#include <algorithm>
#include <cmath>

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace {

// The margins' shade: black at 60 %, so the picture under it still shows.
const QColor kCutAwayShade(0, 0, 0, 153);

// The edge just past the last pixel, unlike QRect::right(): x 10 and width 100 give 110, not 109.
// With such edges a width is simply right minus left, as FromEdges computes it.
int Right(const QRect& rect)
{
    return rect.x() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.y() + rect.height();
}

// Crossed edges give a size of 0, as when the left and right margins together exceed the picture.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

int Scaled(int pixels, double scale)
{
    return int(std::lround(pixels * scale));
}

} // namespace

// ---- CImageView

CImageView::CImageView(QWidget* parent)
    : QWidget(parent), m_crBack(palette().color(QPalette::Base))
{
    setAttribute(Qt::WA_OpaquePaintEvent); // Draw paints every pixel
}

CImageView::~CImageView() = default;

QRect CImageView::GetImageArea() const
{
    return rect();
}

bool CImageView::LoadFile(const QString& path)
{
    // Clearing first makes a failed load leave an empty view instead of the previous picture.
    Clear();
    // by content: the frame file's extension tells nothing
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    SetImage(image);
    return true;
}

void CImageView::Clear()
{
    m_image = QImage();
    m_nImageWidth = m_nImageHeight = 0;
    m_rcImage = QRect();
    update();
}

void CImageView::SetImage(const QImage& image)
{
    m_image = image;
    m_nImageWidth = image.width();
    m_nImageHeight = image.height();
    // Reads the image and the size stored just above, so it has to come after them.
    UpdateImageRect();
    update();
}

void CImageView::SetNaturalSize(bool natural)
{
    m_bNaturalSize = natural;
    UpdateImageRect();
    update();
}

void CImageView::SetCentered(bool centered)
{
    m_bCentered = centered;
    UpdateImageRect();
    update();
}

void CImageView::SetBackground(const QColor& color)
{
    m_crBack = color;
    update();
}

void CImageView::Flip(bool vertical)
{
    // mirrored takes the horizontal flag first: vertical swaps top and bottom, otherwise left and
    // right are swapped.
    if (!m_image.isNull())
        SetImage(m_image.mirrored(!vertical, vertical));
}

void CImageView::Rotate(int degrees)
{
    // A quarter turn swaps width and height; SetImage takes over the new size and places the
    // picture again.
    if (!m_image.isNull())
        SetImage(m_image.transformed(QTransform().rotate(degrees)));
}

// Widget pixels per picture pixel, measured on the width and used for both directions: a picture
// 1920 wide shown 960 wide gives 0.5. The 1.0 without a picture keeps the division in
// GetTrackerMargins defined.
double CImageView::GetScale() const
{
    if (m_nImageWidth <= 0 || m_rcImage.width() <= 0)
        return 1.0;
    return double(m_rcImage.width()) / m_nImageWidth;
}

void CImageView::ComputeImageRect(QRect& rect) const
{
    const QRect area = GetImageArea();
    if (m_image.isNull() || m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return;
    if (m_bNaturalSize) {
        int left = area.x();
        int top = area.y();
        if (m_bCentered) {
            // A picture larger than the area starts at the area's top left corner, as the negative
            // half-difference is raised to 0.
            left += std::max(0, (area.width() - m_nImageWidth) / 2);
            top += std::max(0, (area.height() - m_nImageHeight) / 2);
        }
        rect = QRect(left, top, m_nImageWidth, m_nImageHeight);
        return;
    }
    // Fits the width first, then the height if the result is too tall. A 1920 x 1080 picture in an
    // 800 x 400 area would be 450 high, so the height becomes 400 and the width 711, raised to the
    // even 712 and placed 44 pixels in.
    const double ratio = double(m_nImageWidth) / m_nImageHeight;
    int width = area.width();
    int height = int(width / ratio);
    height += height % 2;
    if (height > area.height()) {
        height = area.height();
        width = int(height * ratio);
        width += width % 2;
    }
    // Rounding up to even can pass an odd area by one: a square picture in a 711 x 711 area
    // reaches a width of 712 and is brought back to 711.
    width = std::min(width, area.width());
    height = std::min(height, area.height());
    rect = QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                 width, height);
}

void CImageView::UpdateImageRect()
{
    // ComputeImageRect leaves its argument untouched without a picture, so starting from a null
    // rectangle drops the old position.
    QRect rect;
    ComputeImageRect(rect);
    m_rcImage = rect;
}

void CImageView::Paint(QPainter& painter)
{
    Draw(painter);
}

void CImageView::Draw(QPainter& painter)
{
    // The whole widget is filled because WA_OpaquePaintEvent stops Qt from clearing it first.
    painter.fillRect(rect(), m_crBack);
    if (!m_image.isNull())
        painter.drawImage(m_rcImage, m_image);
}

void CImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A collapsed widget has no area to fit a picture into and keeps the last rectangle.
    if (width() > 0 && height() > 0)
        UpdateImageRect();
}

// ---- CMarginView

CMarginView::CMarginView(QWidget* parent) : CImageView(parent) {}

QRect CMarginView::GetImageArea() const
{
    // The border leaves room for the tracker's handles, which stand outside the kept part even
    // when the margins are 0.
    return rect().adjusted(kAreaInset, kAreaInset, -kAreaInset, -kAreaInset);
}

void CMarginView::SetMargins(int left, int top, int right, int bottom)
{
    m_margins = CROPRECT{left, top, right, bottom};
    update();
}

void CMarginView::SetMarginMode(bool on)
{
    m_bMarginMode = on;
    update();
}

QRect CMarginView::GetKeptRect() const
{
    const QRect image = GetImageRect();
    if (!m_bMarginMode)
        return image;
    // At scale 0.5, with the picture starting at x 10, a left margin of 100 puts the kept part's
    // left edge at 60. Margins that meet or cross leave it empty, and the whole picture is shaded.
    const double scale = GetScale();
    return FromEdges(image.x() + Scaled(m_margins.left, scale),
                     image.y() + Scaled(m_margins.top, scale),
                     Right(image) - Scaled(m_margins.right, scale),
                     Bottom(image) - Scaled(m_margins.bottom, scale));
}

void CMarginView::Draw(QPainter& painter)
{
    painter.fillRect(rect(), GetBackground());
    if (GetImage().isNull())
        return;
    // what is cut away is darkened, not hidden, so the user sees what goes
    const QRect image = GetImageRect();
    painter.drawImage(image, GetImage());
    // The region's rectangles do not overlap. Four plain bands would meet in the corners and
    // darken them twice, as the shade is translucent.
    const QRegion cut = QRegion(image).subtracted(GetKeptRect());
    for (const QRect& part : cut)
        painter.fillRect(part, kCutAwayShade);
}

// ---- CCropTracker

QRect CCropTracker::GetHandleRect(Hit handle) const
{
    const int left = m_rect.x();
    const int top = m_rect.y();
    // Right and bottom lie just past the rectangle, where the frame line runs, so the handles on
    // those sides start one pixel further out.
    const int right = Right(m_rect);
    const int bottom = Bottom(m_rect);
    const int middleX = left + (right - left - kHandleSize) / 2;
    const int middleY = top + (bottom - top - kHandleSize) / 2;
    // the handles stand outside the rectangle, beyond its one-pixel frame
    const int before = -kHandleSize - 1;
    switch (handle) {
    case HitTopLeft:
        return QRect(left + before, top + before, kHandleSize, kHandleSize);
    case HitTopRight:
        return QRect(right + 1, top + before, kHandleSize, kHandleSize);
    case HitBottomRight:
        return QRect(right + 1, bottom + 1, kHandleSize, kHandleSize);
    case HitBottomLeft:
        return QRect(left + before, bottom + 1, kHandleSize, kHandleSize);
    case HitTop:
        return QRect(middleX, top + before, kHandleSize, kHandleSize);
    case HitRight:
        return QRect(right + 1, middleY, kHandleSize, kHandleSize);
    case HitBottom:
        return QRect(middleX, bottom + 1, kHandleSize, kHandleSize);
    case HitLeft:
        return QRect(left + before, middleY, kHandleSize, kHandleSize);
    default:
        return QRect();
    }
}

CCropTracker::Hit CCropTracker::HitTest(const QPoint& point) const
{
    if (m_rect.isNull())
        return HitNothing;
    // Each handle is grown by a pixel to be easier to grab. On a tiny rectangle the handles
    // overlap, and the first in enum order wins.
    for (int handle = HitTopLeft; handle <= HitLeft; ++handle) {
        if (GetHandleRect(Hit(handle)).adjusted(-1, -1, 1, 1).contains(point))
            return Hit(handle);
    }
    if (m_rect.contains(point))
        return HitMiddle;
    return HitNothing;
}

QRect CCropTracker::AdjustRect(QRect rect) const
{
    // Each edge is clamped by itself, so a rectangle reaching over the bounds is cut, not shifted.
    const int left = std::clamp(rect.x(), m_bounds.x(), Right(m_bounds));
    const int top = std::clamp(rect.y(), m_bounds.y(), Bottom(m_bounds));
    const int right = std::clamp(Right(rect), m_bounds.x(), Right(m_bounds));
    const int bottom = std::clamp(Bottom(rect), m_bounds.y(), Bottom(m_bounds));
    return FromEdges(left, top, right, bottom);
}

// Works from the rectangle at the press and the whole distance since then, not from step to step,
// so a drag beyond the picture's edge and back returns to where it was.
QRect CCropTracker::Track(Hit part, const QRect& from, const QPoint& offset) const
{
    if (part == HitMiddle) {
        // moving keeps the size and stops at the picture's edges
        const int left = std::clamp(from.x() + offset.x(), m_bounds.x(),
                                    std::max(m_bounds.x(), Right(m_bounds) - from.width()));
        // As for left, the upper limit is kept from falling below the lower one, which std::clamp
        // does not allow. With bounds 0 to 540 and a height of 200, the top stops at 340.
        const int top = std::clamp(from.y() + offset.y(), m_bounds.y(),
                                   std::max(m_bounds.y(), Bottom(m_bounds) - from.height()));
        return AdjustRect(QRect(left, top, from.width(), from.height()));
    }
    int left = from.x();
    int top = from.y();
    int right = Right(from);
    int bottom = Bottom(from);
    const bool moveLeft = part == HitTopLeft || part == HitBottomLeft || part == HitLeft;
    const bool moveRight = part == HitTopRight || part == HitBottomRight || part == HitRight;
    const bool moveTop = part == HitTopLeft || part == HitTopRight || part == HitTop;
    const bool moveBottom = part == HitBottomLeft || part == HitBottomRight || part == HitBottom;
    // an edge never passes the opposite one: at least one pixel stays
    if (moveLeft)
        left = std::min(left + offset.x(), right - 1);
    // With left 200 and right 300, an offset of -150 would give 150; the edge stops at 201. The
    // left edge was not moved in this case, since no handle moves both.
    if (moveRight)
        right = std::max(right + offset.x(), left + 1);
    if (moveTop)
        top = std::min(top + offset.y(), bottom - 1);
    if (moveBottom)
        bottom = std::max(bottom + offset.y(), top + 1);
    return AdjustRect(FromEdges(left, top, right, bottom));
}

Qt::CursorShape CCropTracker::CursorFor(Hit hit)
{
    switch (hit) {
    case HitTopLeft:
    case HitBottomRight:
        return Qt::SizeFDiagCursor;
    case HitTopRight:
    case HitBottomLeft:
        return Qt::SizeBDiagCursor;
    case HitTop:
    case HitBottom:
        return Qt::SizeVerCursor;
    case HitLeft:
    case HitRight:
        return Qt::SizeHorCursor;
    case HitMiddle:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// ---- CCropView

CCropView::CCropView(QWidget* parent) : CMarginView(parent)
{
    // Without tracking, Qt sends move events only while a button is down, and the cursor could not
    // change over the handles.
    setMouseTracking(true);
}

void CCropView::SetMargins(int left, int top, int right, int bottom)
{
    CMarginView::SetMargins(left, top, right, bottom);
    // Has to follow the base call, which stores the margins read here.
    SyncTracker();
    update();
}

void CCropView::SyncTracker()
{
    const QRect image = GetImageRect();
    const double scale = GetScale();
    // The same conversion as in GetKeptRect, so the outline follows the border of the shade.
    m_tracker.m_rect = FromEdges(image.x() + Scaled(m_margins.left, scale),
                                 image.y() + Scaled(m_margins.top, scale),
                                 Right(image) - Scaled(m_margins.right, scale),
                                 Bottom(image) - Scaled(m_margins.bottom, scale));
    m_tracker.m_bounds = image;
}

CROPRECT CCropView::GetTrackerMargins() const
{
    const QRect image = GetImageRect();
    const QRect& tracker = m_tracker.m_rect;
    const double scale = GetScale();
    // The inverse of SyncTracker. At scale 0.5 a distance of 31 widget pixels is a margin of 62,
    // and 62 converts back to 31; one widget pixel of dragging changes the margin by 2.
    const auto toImage = [scale](int pixels) { return int(std::lround(pixels / scale)); };
    return CROPRECT{toImage(tracker.x() - image.x()), toImage(tracker.y() - image.y()),
                    toImage(Right(image) - Right(tracker)),
                    toImage(Bottom(image) - Bottom(tracker))};
}

void CCropView::Draw(QPainter& painter)
{
    CMarginView::Draw(painter);
    if (!m_bMarginMode || GetImage().isNull())
        return;
    const QColor blue(0, 0, 255);
    const QRect& tracker = m_tracker.m_rect;
    painter.save();
    // drawRect with this pen covers one pixel more than the width it gets: for a tracker at x 100
    // and 200 wide, the lines fall at x 99 and 300, just beside the kept pixels 100 to 299.
    painter.setPen(QPen(blue, 1));
    painter.setBrush(Qt::NoBrush);
    // one pixel outside the kept part
    painter.drawRect(QRect(tracker.x() - 1, tracker.y() - 1, tracker.width() + 1,
                           tracker.height() + 1));
    for (int handle = CCropTracker::HitTopLeft; handle <= CCropTracker::HitLeft; ++handle)
        painter.fillRect(m_tracker.GetHandleRect(CCropTracker::Hit(handle)), blue);
    painter.restore();
}

void CCropView::resizeEvent(QResizeEvent* event)
{
    // The base call computes the new image rectangle first; setting the unchanged margins again
    // then places the tracker at the new scale.
    CMarginView::resizeEvent(event);
    if (m_bMarginMode && width() > 0 && height() > 0)
        SetMargins(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
}

void CCropView::mousePressEvent(QMouseEvent* event)
{
    if (!m_bMarginMode || GetImage().isNull() || event->button() != Qt::LeftButton) {
        CMarginView::mousePressEvent(event);
        return;
    }
    const CCropTracker::Hit hit = m_tracker.HitTest(event->position().toPoint());
    if (hit == CCropTracker::HitNothing)
        return;
    // A part other than HitNothing marks a drag in progress. The start point and rectangle stay
    // fixed until the next press, as Track needs them.
    m_dragPart = hit;
    m_dragStart = event->position().toPoint();
    m_dragFrom = m_tracker.m_rect;
}

void CCropView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragPart == CCropTracker::HitNothing) {
        const bool active = m_bMarginMode && !GetImage().isNull();
        // No drag is running, so the move just picks the cursor for what lies under the mouse.
        setCursor(active ? CCropTracker::CursorFor(m_tracker.HitTest(point)) : Qt::ArrowCursor);
        return;
    }
    const QRect moved = m_tracker.Track(m_dragPart, m_dragFrom, point - m_dragStart);
    // At a limit the mouse moves on while the rectangle stays, and no further signal is sent.
    if (moved == m_tracker.m_rect)
        return;
    m_tracker.m_rect = moved;
    OnTrackerChanged();
}

void CCropView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_dragPart = CCropTracker::HitNothing;
    CMarginView::mouseReleaseEvent(event);
}

void CCropView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Shift+double-click: the whole picture again
    if (m_bMarginMode && !GetImage().isNull() && event->button() == Qt::LeftButton &&
        (event->modifiers() & Qt::ShiftModifier) &&
        m_tracker.m_rect.contains(event->position().toPoint()) &&
        m_tracker.m_rect != GetImageRect()) {
        // Tracker and margins are both reset before the signal, so a listener that reads the view
        // or sets margins in response finds them in agreement.
        m_tracker.m_rect = GetImageRect();
        m_margins = CROPRECT();
        update();
        emit MarginsChanged(0, 0, 0, 0);
        return;
    }
    // QWidget treats a double click as a press, so one that does not reset the margins can start a
    // drag.
    CMarginView::mouseDoubleClickEvent(event);
}

// The margins are stored before the signal goes out. A listener that answers with SetMargins, as
// the crop dialog does, places the tracker anew on whole picture pixels: at scale 2, a distance of
// 31 gives margin 16 and comes back as 32.
void CCropView::OnTrackerChanged()
{
    m_margins = GetTrackerMargins();
    update();
    emit MarginsChanged(m_margins.left, m_margins.top, m_margins.right, m_margins.bottom);
}
