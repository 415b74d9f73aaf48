#pragma once
// CVolumeSliderCtrl: the player's volume slider, range 0 to 100, drawn as a framed channel
// and a framed thumb. Every mouse move while it holds the mouse reports SLN_THUMBTRACK.
// A click or a key that moves the thumb reports SLN_THUMBDROP, so the volume can follow
// every way the thumb moves.
#include <QColor>

#include "controls/click_slider_ctrl.h"

class CVolumeSliderCtrl : public CClickSliderCtrl
{
    Q_OBJECT
public:
    explicit CVolumeSliderCtrl(QWidget* parent = nullptr);

    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_crBack; }

    virtual void Paint(QPainter& painter);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_crBack{236, 236, 236};
};
