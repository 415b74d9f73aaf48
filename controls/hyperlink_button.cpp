/*
 * Paints a caption as coloured link text and routes mouse and keyboard activation by whether
 * m_strLink is empty. Mouse and Space presses go to QAbstractButton, which sets the down state;
 * the release handlers here test that state and, when there is a target, finish the click
 * themselves through OpenLink. Without a target the base class completes the click. Hover is a
 * flag set by mouse moves and cleared on leave, and it picks the text colour at paint time.
 */
#include "controls/hyperlink_button.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QUrl>

CHyperlinkButton::CHyperlinkButton(QWidget* parent) : CHyperlinkButton(QString(), parent)
{}

CHyperlinkButton::CHyperlinkButton(const QString& caption, QWidget* parent)
    : QAbstractButton(parent), m_crBack(palette().color(QPalette::Base))
{
    setText(caption);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not set
    // the hover flag.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CHyperlinkButton::SetLink(const QString& target, const QString& caption)
{
    m_strLink = target;
    // Null and empty differ here: the default QString() keeps the present text, while "" clears
    // it.
    if (!caption.isNull())
        setText(caption);
    updateGeometry();
    update();
}

void CHyperlinkButton::SetBackColor(const QColor& color)
{
    m_crBack = color;
    update();
}

void CHyperlinkButton::SetTextColor(const QColor& color)
{
    m_crText = color;
    update();
}

void CHyperlinkButton::SetHoverColor(const QColor& color)
{
    m_crHover = color;
    update();
}

void CHyperlinkButton::SetTextAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped because paintEvent adds its own centring; if nothing horizontal
    // remains, paintEvent falls back to Qt::AlignHCenter.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void CHyperlinkButton::SetMultiLine(bool multiLine)
{
    m_multiLine = multiLine;
    updateGeometry();
    update();
}

QSize CHyperlinkButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A caption 100 pixels wide in a font 16 high asks for 106 x 20; paintEvent insets the text by
    // 1 pixel on each side, which leaves 4 pixels spare.
    return QSize(metrics.horizontalAdvance(text()) + 6, metrics.height() + 4);
}

void CHyperlinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_crBack);
    const QRect area = rect().adjusted(1, 0, -1, 0);
    QColor color = m_bHovering ? m_crHover : m_crText;
    if (isDown())
        color = palette().color(QPalette::ButtonText); // pressed: the ordinary text colour
    painter.setPen(color);
    painter.setFont(font());
    const Qt::Alignment horizontal = m_alignment ? m_alignment : Qt::AlignHCenter;
    if (m_multiLine) {
        painter.drawText(area, horizontal | Qt::AlignVCenter | Qt::TextWordWrap, text());
    } else {
        const QString caption = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CHyperlinkButton::mouseMoveEvent(QMouseEvent* event)
{
    // Moves arrive in quantity, so only the first one after entering repaints.
    if (!m_bHovering) {
        m_bHovering = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void CHyperlinkButton::leaveEvent(QEvent* event)
{
    m_bHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CHyperlinkButton::mouseReleaseEvent(QMouseEvent* event)
{
    // with a target the click is the link's own: the owner does not see it
    if (!m_strLink.isEmpty() && event->button() == Qt::LeftButton && isDown()) {
        // The down state is cleared before the hit test, so a release outside the button also
        // redraws it as released but opens nothing.
        setDown(false);
        if (hitButton(event->position().toPoint()))
            OpenLink();
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void CHyperlinkButton::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused link is the link's, as it is for a web page: left to the dialog,
    // it would press the default button instead
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is let through; Ctrl+Enter and the
    // like go to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        // Repeats are consumed without acting, so holding Enter down opens the target once.
        if (event->isAutoRepeat())
            return;
        if (m_strLink.isEmpty())
            click();
        else
            OpenLink();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CHyperlinkButton::keyReleaseEvent(QKeyEvent* event)
{
    // Space acts on release, and only if the base class saw the press and set the down state.
    if (!m_strLink.isEmpty() && event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
        isDown()) {
        setDown(false);
        OpenLink();
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void CHyperlinkButton::OpenLink()
{
    // A bare host name parses as a valid relative path without a scheme, hence the second test;
    // fromUserInput then supplies the scheme.
    QUrl url(m_strLink, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        url = QUrl::fromUserInput(m_strLink);
    // the desktop's answer is not ours to report: the click stays consumed either way
    QDesktopServices::openUrl(url);
    // Listeners get the target as it was stored, not the URL derived from it.
    emit LinkOpened(m_strLink);
}
