/*
 * Keeps a left pane, a bar and a right pane side by side and moves the bar by mouse. BeginDrag
 * grabs the mouse and shows the tracker, OnMouseMove shifts m_bar within m_dragBounds, and EndDrag
 * takes the tracker away and either lays the panes out against the new bar or puts the bar back.
 * Init must come first, as no drag starts without an owner. DrawTracker toggles, so its calls have
 * to stay paired through the whole drag.
 */
#include "frame/pane_splitter.h"

#include <QPainter>
#include <QWidget>

#include "resources/resource_images.h"

namespace {

// The drag tracker: a halftone (checkered) bar above the owner's children, which lets the
// clicks through.
class CTrackerBar : public QWidget
{
public:
    explicit CTrackerBar(QWidget* owner) : QWidget(owner)
    {
        setObjectName(QStringLiteral("splitterTracker"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

CPaneSplitter::CPaneSplitter() = default;

CPaneSplitter::~CPaneSplitter()
{
    // the tracker is the owner's child; the owner may be gone already
    delete m_pTracker.data();
}

void CPaneSplitter::Init(QWidget* owner, const PaneRect& leftPane, int initialLeftWidth,
                         int minLeftWidth, const PaneRect& rightPane, int initialRightWidth,
                         int minRightWidth)
{
    m_pOwner = owner;
    m_leftPane = leftPane;
    m_nMinLeftWidth = minLeftWidth;
    m_rightPane = rightPane;
    m_nMinRightWidth = minRightWidth;

    m_bar.top = m_leftPane.top;
    m_bar.bottom = m_leftPane.bottom;
    // With a left pane starting at 0, a left width of 200 puts the bar at 200 to 205; with a right
    // pane ending at 600, a right width of 150 puts it at 445 to 450.
    if (initialLeftWidth > 0)
        m_bar.left = m_leftPane.left + initialLeftWidth;
    else if (initialRightWidth > 0)
        m_bar.left = m_rightPane.right - initialRightWidth - m_nBarWidth;
    else
        m_bar.left = m_leftPane.right;
    m_bar.right = m_bar.left + m_nBarWidth;

    if (!m_bCursorLoaded) {
        m_splitCursor = CResourceImages::Cursor(RES_CURSOR_SPLIT);
        m_bCursorLoaded = true;
    }
    if (owner && !m_pTracker)
        m_pTracker = new CTrackerBar(owner);
    OnLayout();
}

void CPaneSplitter::OnMouseMove(const QPoint& point)
{
    if (m_bDragging && QWidget::mouseGrabber() != m_pOwner)
        EndDrag(false); // the capture went elsewhere: carry on as a plain move
    if (!m_bDragging) {
        SetSplitCursor(HitTest(point));
        return;
    }
    const int x = qBound(m_dragBounds.left, point.x() + m_nDragOffset, m_dragBounds.right);
    if (m_bTrackerShown && x != m_bar.left) {
        DrawTracker(m_bar);
        // The right edge moves first, because Width() still needs the old left edge.
        m_bar.right = x + m_bar.Width();
        m_bar.left = x;
        DrawTracker(m_bar);
    }
}

void CPaneSplitter::OnLButtonDown(const QPoint& point)
{
    if (!m_bDragging)
        BeginDrag(HitTest(point));
}

void CPaneSplitter::OnLButtonUp(const QPoint&)
{
    EndDrag(true);
}

void CPaneSplitter::OnLayout()
{
    m_leftPane.right = m_bar.left;
    m_rightPane.left = m_bar.right;
}

bool CPaneSplitter::HitTest(const QPoint& point) const
{
    return m_bar.Contains(point);
}

void CPaneSplitter::SetSplitCursor(bool set)
{
    if (!m_pOwner)
        return;
    if (set)
        m_pOwner->setCursor(m_splitCursor);
    else
        m_pOwner->unsetCursor();
}

PaneRect CPaneSplitter::GetDragArea() const
{
    return {m_leftPane.left, m_leftPane.top, m_rightPane.right, m_leftPane.bottom};
}

void CPaneSplitter::ResetBar()
{
    // With no offset the bar's left edge, not its middle, follows the pointer.
    m_nDragOffset = 0;
    m_bar = {m_leftPane.right, m_leftPane.top, m_leftPane.right + m_nBarWidth, m_leftPane.bottom};
}

void CPaneSplitter::CheckLimits(int x)
{
    // With the default drag area a dragged bar reaches a pane's outer edge only when that pane's
    // minimum is 0, since m_dragBounds keeps it the minimum away.
    if (x <= m_leftPane.left)
        OnLeftPaneMinimum();
    if (x + m_nBarWidth >= m_rightPane.right)
        OnRightPaneMinimum();
}

void CPaneSplitter::BeginDrag(bool hit)
{
    if (!hit || !m_pOwner)
        return;
    m_dragBounds = GetDragArea();
    m_dragBounds.left += m_nMinLeftWidth;
    // The bounds limit the bar's left edge, so its width comes off too: for panes from 0 to 600
    // with minimums 100 and 150 and a bar of 5, x runs from 100 to 445, both included.
    m_dragBounds.right -= m_nBarWidth + m_nMinRightWidth;
    ResetBar();
    m_pOwner->grabMouse();
    m_pOwner->repaint();
    m_bDragging = true;
    DrawTracker(m_bar);
    m_bTrackerShown = hit;
    SetSplitCursor(hit);
}

void CPaneSplitter::EndDrag(bool apply)
{
    if (!m_bDragging)
        return;
    // Another widget may hold the grab by now, and that grab must stay.
    if (QWidget::mouseGrabber() == m_pOwner)
        m_pOwner->releaseMouse();
    DrawTracker(m_bar);
    // Cleared before the hooks run, so a CancelDrag from one of them returns at once.
    m_bDragging = false;
    if (apply) {
        CheckLimits(m_bar.left);
        OnLayout();
    } else {
        // the panes stay: the bar goes back to where they meet
        ResetBar();
    }
}

void CPaneSplitter::DrawTracker(const PaneRect& rect)
{
    if (!m_pTracker)
        return;
    if (m_pTracker->isVisible()) {
        m_pTracker->hide();
        return;
    }
    m_pTracker->setGeometry(rect.ToQRect());
    m_pTracker->raise();
    m_pTracker->show();
}

bool CPaneSplitter::IsTrackerVisible() const
{
    return m_pTracker && m_pTracker->isVisible();
}
