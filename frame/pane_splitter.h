#pragma once
// CPaneSplitter: a movable vertical bar between two panes of a page (a list on the left, a
// side panel on the right). The page hands it its mouse events; while the bar is dragged a
// checkered tracker follows the pointer, and the panes change only when the button is
// released. Pages override OnLayout (call the base, then move their controls into the new
// pane rectangles) and the two minimum hooks, called when the bar is dropped at a pane's
// outer edge.
#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;

// A rectangle by its edges; right and bottom lie just outside it.
struct PaneRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static PaneRect FromQRect(const QRect& rect)
    {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
    bool Contains(const QPoint& point) const
    {
        return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
    }
    bool operator==(const PaneRect&) const = default;
};

class CPaneSplitter
{
public:
    static constexpr int kBarWidth = 5;

    CPaneSplitter();
    virtual ~CPaneSplitter();
    CPaneSplitter(const CPaneSplitter&) = delete;
    CPaneSplitter& operator=(const CPaneSplitter&) = delete;

    // Places the bar: initialLeftWidth > 0 puts it that far from the left pane's left edge;
    // else initialRightWidth > 0 puts it that far from the right pane's right edge; else at
    // the left pane's right edge. Then lays the panes out.
    void Init(QWidget* owner, const PaneRect& leftPane, int initialLeftWidth, int minLeftWidth,
              const PaneRect& rightPane, int initialRightWidth, int minRightWidth);

    // Mouse events of the owner, in its coordinates.
    void OnMouseMove(const QPoint& point);
    void OnLButtonDown(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    // The drag ends without moving the panes (the owner lost the mouse or was hidden).
    void CancelDrag() { EndDrag(false); }

    virtual void OnLayout();
    virtual void OnLeftPaneMinimum() {}
    virtual void OnRightPaneMinimum() {}
    virtual bool HitTest(const QPoint& point) const;
    virtual void SetSplitCursor(bool set);
    virtual PaneRect GetDragArea() const;
    virtual void ResetBar();
    virtual void CheckLimits(int x);
    virtual void BeginDrag(bool hit);
    virtual void EndDrag(bool apply);
    // Shows the tracker at the rectangle, or takes it away when it is showing: drawing twice
    // erases.
    virtual void DrawTracker(const PaneRect& rect);

    const PaneRect& GetLeftPane() const { return m_leftPane; }
    const PaneRect& GetRightPane() const { return m_rightPane; }
    const PaneRect& GetBar() const { return m_bar; }
    const PaneRect& GetDragBounds() const { return m_dragBounds; }
    bool IsDragging() const { return m_bDragging; }
    bool IsTrackerVisible() const;
    QWidget* GetOwner() const { return m_pOwner; }

    // The pages move panes themselves (showing a hidden side panel again, say).
    void SetLeftPane(const PaneRect& pane) { m_leftPane = pane; }
    void SetRightPane(const PaneRect& pane) { m_rightPane = pane; }
    void SetBar(const PaneRect& bar) { m_bar = bar; }

protected:
    QWidget* m_pOwner = nullptr;
    PaneRect m_leftPane;
    int m_nMinLeftWidth = 0;
    PaneRect m_rightPane;
    int m_nMinRightWidth = 0;
    int m_nBarWidth = kBarWidth;
    bool m_bDragging = false;
    int m_nDragOffset = 0;
    PaneRect m_dragBounds;
    bool m_bTrackerShown = false;
    PaneRect m_bar;
    QCursor m_splitCursor;
    bool m_bCursorLoaded = false;

private:
    QPointer<QWidget> m_pTracker; // the checkered bar drawn over the owner's children
};
