/*
 * Draws a volume slider and reports how its thumb moves, leaving the moving itself to
 * CClickSliderCtrl. Each input handler lets the base class act first and notifies after it.
 * Presses and keys are judged by comparing the value before and after the event, so they stay
 * silent when nothing changed.
 */
#include "controls/volume_slider_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CVolumeSliderCtrl::CVolumeSliderCtrl(QWidget* parent) : CClickSliderCtrl(parent)
{
    SetThumbLength(16);
    SetRange(0, 100);
    SetLineSize(1);
    SetPageSize(10);
}

void CVolumeSliderCtrl::SetBackColor(const QColor& color)
{
    m_crBack = color;
    update();
}

void CVolumeSliderCtrl::Paint(QPainter& painter)
{
    if (!IsTransparent())
        painter.fillRect(rect(), m_crBack);
    // Set after the background fill, so only the channel and the thumb fade when the slider is
    // disabled.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QColor shadow = palette().color(QPalette::Dark);

    const QRect channel = GetChannelRect().adjusted(-1, -2, 1, 2);
    painter.fillRect(channel, palette().color(QPalette::Base));
    painter.setPen(shadow);
    // drawRect reaches one pixel past the given width and height, hence the -1.
    painter.drawRect(channel.adjusted(0, 0, -1, -1));

    const QRect thumb = GetThumbRect();
    painter.fillRect(thumb, hasFocus() ? QColor(255, 255, 255) : QColor(236, 236, 236));
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
}

void CVolumeSliderCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void CVolumeSliderCtrl::mousePressEvent(QMouseEvent* event)
{
    const int before = value();
    CClickSliderCtrl::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && value() != before)
        SendNotify(SLN_THUMBDROP);
}

void CVolumeSliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    CClickSliderCtrl::mouseMoveEvent(event);
    if (IsCaptured()) {
        update(GetChannelRect().adjusted(0, -1, 0, 1));
        SendNotify(SLN_THUMBTRACK);
    }
}

void CVolumeSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    const int before = value();
    CClickSliderCtrl::keyPressEvent(event);
    if (value() != before)
        SendNotify(SLN_THUMBDROP);
}
