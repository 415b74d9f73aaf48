#pragma once
// CRangeSliderCtrl: a slider that shows a clip range as a red band over its channel, with a
// start and an end mark below it. In marks mode the marks can be dragged, chosen with the
// keys "L", "R", Up and Down and moved with the arrow, page, Home and End keys; "T" chooses
// the thumb. The slider never keeps the start mark before the end mark: its owner does.
#include <QColor>
#include <QList>
#include <QPixmap>

#include "controls/click_slider_ctrl.h"

class CRangeSliderCtrl : public CClickSliderCtrl
{
    Q_OBJECT
public:
    explicit CRangeSliderCtrl(QWidget* parent = nullptr);
    ~CRangeSliderCtrl() override;

    void EnableMarks(bool enable);
    bool IsMarksEnabled() const { return m_bMarks; }
    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_crBack; }
    // True while the user drags the thumb (the player skips position updates meanwhile).
    bool IsThumbDragging() const { return m_nDragPart == SLP_THUMB; }
    int GetFocusPart() const { return m_nFocusPart; }
    int GetDragPart() const { return m_nDragPart; }

    // Part under the point, with the rectangles of the last paint: SLHT_*.
    virtual int HitTest(const QPoint& point) const;
    // Draws the slider and records the rectangles HitTest uses.
    virtual void Paint(QPainter& painter);

    // Rectangles of the last paint (tests and owners that place tooltips).
    QRect GetChannelRectPainted() const { return m_rcChannel; }
    QRect GetSelectionRect() const { return m_rcSelection; }
    QRect GetThumbRectPainted() const { return m_rcThumb; }
    QRect GetStartMarkRect() const { return m_rcStartMark; }
    QRect GetEndMarkRect() const { return m_rcEndMark; }
    // Computes the rectangles as a paint would (without drawing).
    void UpdateLayout();

    QSize sizeHint() const override;

protected:
    int ThumbWidth() const override;
    int ChannelMargin() const override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ComputeRects();
    void LoadImages();
    void DrawImage(QPainter& painter, int index, int x, int y, int width = -1);
    void TileImage(QPainter& painter, int index, const QRect& rect);

    bool m_bMarks = false;
    QRect m_rcChannel;
    QRect m_rcSelection;
    QRect m_rcThumb;
    QRect m_rcStartMark;
    QRect m_rcEndMark;
    QList<QPixmap> m_images; // the nine 15 x 12 slider parts
    qreal m_imagesRatio = 0;
    QColor m_crBack{236, 236, 236};
    int m_nFocusPart = SLP_NONE;
    int m_nDragPart = SLP_NONE;
};
