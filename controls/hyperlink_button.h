#pragma once
// CHyperlinkButton: a button drawn as a link. With a link target a click opens the target
// on the desktop (web address, mailto link, file) and the owner never sees the click; with
// an empty target it is an ordinary button for its owner (clicked is emitted).
#include <QAbstractButton>
#include <QColor>

class CHyperlinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CHyperlinkButton(QWidget* parent = nullptr);
    CHyperlinkButton(const QString& caption, QWidget* parent = nullptr);

    // Stores the target; a caption that is not null replaces the button's text.
    void SetLink(const QString& target, const QString& caption = QString());
    QString GetLink() const { return m_strLink; }
    void SetBackColor(const QColor& color);
    void SetTextColor(const QColor& color);
    void SetHoverColor(const QColor& color);
    // Qt::AlignHCenter (default), Qt::AlignLeft or Qt::AlignRight.
    void SetTextAlignment(Qt::Alignment alignment);
    // Word-wrapped caption instead of one line ending with an ellipsis.
    void SetMultiLine(bool multiLine);
    bool IsHovering() const { return m_bHovering; }

    QSize sizeHint() const override;

signals:
    // The target was handed to the desktop.
    void LinkOpened(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OpenLink();

    QColor m_crText{0, 0, 255};
    QColor m_crHover{255, 0, 0};
    QColor m_crBack;
    QString m_strLink;
    bool m_bHovering = false;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_multiLine = false;
};
