#pragma once
// CClickSliderCtrl: a horizontal slider whose channel click puts the thumb under the
// pointer, and which reports thumb and mark movements to its owner through one
// notification record (NMSLIDERINFO). Base of the program's other sliders.
//
// It is also the program's "system slider": range, position, line and page size, the
// selection (the marks), the thumb length and the geometry of channel and thumb live here,
// with trackbar semantics (Left, Up and Page Up move towards the minimum; Right, Down and
// Page Down towards the maximum; Home and End go to the ends).
#include <QAbstractSlider>
#include <QRect>

#include "controls/slider_notify.h"

class CClickSliderCtrl : public QAbstractSlider
{
    Q_OBJECT
public:
    // Style bits of the slider (the dialog templates' trackbar styles).
    enum Style : int {
        StyleEnableSelRange = 0x0020, // the selection band and the marks take part
        StyleNoThumb = 0x0080,        // no thumb is drawn or hit
    };

    explicit CClickSliderCtrl(QWidget* parent = nullptr);
    ~CClickSliderCtrl() override;

    // Platform slider operations.
    void SetRange(int minimum, int maximum, bool redraw = false);
    int GetRangeMin() const { return minimum(); }
    int GetRangeMax() const { return maximum(); }
    void SetPos(int position); // redraws
    int GetPos() const { return value(); }
    void SetLineSize(int size) { setSingleStep(size); }
    int GetLineSize() const { return singleStep(); }
    void SetPageSize(int size) { setPageStep(size); }
    int GetPageSize() const { return pageStep(); }
    // The selection (start and end mark), clamped to the range.
    void SetSelection(int start, int end, bool redraw = false);
    void SetSelStart(int start, bool redraw = false);
    void SetSelEnd(int end, bool redraw = false);
    int GetSelStart() const { return m_selStart; }
    int GetSelEnd() const { return m_selEnd; }
    void GetSelection(int& start, int& end) const;
    void ClearSel(bool redraw = false) { SetSelection(0, 0, redraw); }
    // Thumb length: the thumb's size across the channel (the templates' fixed length).
    void SetThumbLength(int length);
    int GetThumbLength() const { return m_thumbLength; }
    int GetSliderStyle() const { return m_style; }
    void SetSliderStyle(int style);
    // With a transparent slider (the default, as in all the program's dialogs) the parent's
    // background shows through; otherwise the background colour fills the client area.
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_transparent; }
    // The control id carried in the notification header.
    void SetCtrlId(int id) { m_ctrlId = id; }
    int GetCtrlId() const { return m_ctrlId; }
    // The system channel and thumb rectangles in client coordinates.
    QRect GetChannelRect() const;
    QRect GetThumbRect() const;

    // True while this slider holds the mouse capture.
    virtual bool IsCaptured() const;
    // Slider position under the x coordinate, clamped to the range; 0 for an empty range
    // or channel.
    int PosFromPoint(int x) const;
    // x coordinate of a position; 0 for an empty range or channel.
    int PointFromPos(int position) const;
    // Fills the record for the code and sends it to the owner now.
    void SendNotify(int code);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void SliderNotify(const NMSLIDERINFO& info);

protected:
    virtual int ThumbWidth() const;
    virtual int ChannelMargin() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // What the system slider does on its own: a press on the thumb starts dragging it; any
    // press captures the mouse; moves drag the thumb; the release ends both.
    void DefaultMousePress(QMouseEvent* event);
    void DefaultMouseMove(QMouseEvent* event);
    void DefaultMouseRelease(QMouseEvent* event);
    // The system keyboard handling of the thumb; false when the key is not a slider key.
    bool DefaultKeyPress(QKeyEvent* event);
    // The click-to-position rule of a left button press.
    void ClickToPosition(QMouseEvent* event);
    void SetCaptured(bool captured) { m_captured = captured; }
    bool IsThumbDraggingBySystem() const { return m_systemDrag; }

private:
    int ClampToRange(int value) const;

    int m_selStart = 0;
    int m_selEnd = 0;
    int m_thumbLength = 20;
    int m_style = 0;
    int m_ctrlId = 0;
    bool m_transparent = true;
    bool m_captured = false;
    bool m_systemDrag = false; // the thumb follows the pointer
    int m_dragOffset = 0;      // pointer x minus thumb centre when the drag began
};
