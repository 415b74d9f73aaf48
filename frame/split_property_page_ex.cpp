/*
 * Connects a wizard page to its pane splitter in both directions. The page hands its mouse events
 * to the splitter, and the splitter calls the page's layout hooks through CPageSplitter. A drag
 * ends on release, or is cancelled when the page is hidden or its window is deactivated.
 */
#include "frame/split_property_page_ex.h"

#include <QMouseEvent>

CSplitPropertyPageEx::CSplitPropertyPageEx(const QString& headerTitle,
                                           const QString& headerSubTitle)
    : CPropertyPageEx2(headerTitle, headerSubTitle)
{
    // the pointer changes to the split cursor over the bar without a button down
    setMouseTracking(true);
}

void CSplitPropertyPageEx::OnLayout()
{
    // BaseLayout, not OnLayout: the splitter's OnLayout calls this method, so that would recurse
    // without end.
    m_splitter.BaseLayout();
}

void CSplitPropertyPageEx::mouseMoveEvent(QMouseEvent* event)
{
    m_splitter.OnMouseMove(event->position().toPoint());
    CPropertyPageEx2::mouseMoveEvent(event);
}

void CSplitPropertyPageEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_splitter.OnLButtonDown(event->position().toPoint());
        // A press that starts a drag stops here, so it does not travel on to the parent widgets.
        if (m_splitter.IsDragging()) {
            event->accept();
            return;
        }
    }
    CPropertyPageEx2::mousePressEvent(event);
}

void CSplitPropertyPageEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_splitter.OnLButtonUp(event->position().toPoint());
    CPropertyPageEx2::mouseReleaseEvent(event);
}

void CSplitPropertyPageEx::hideEvent(QHideEvent* event)
{
    m_splitter.CancelDrag();
    CPropertyPageEx2::hideEvent(event);
}

bool CSplitPropertyPageEx::event(QEvent* event)
{
    // losing the window means losing the mouse: the drag ends, the panes stay
    if (event->type() == QEvent::WindowDeactivate)
        m_splitter.CancelDrag();
    // Every event must go on to the base, which dispatches to the mouse and hide handlers above.
    return CPropertyPageEx2::event(event);
}
