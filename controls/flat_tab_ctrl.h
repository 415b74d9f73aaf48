#pragma once
// CFlatTabCtrl: flat, painted tabs over a base line that stays open under the selected tab.
// The tab right of the selected one has no left edge of its own, the tab left of it no
// right edge. The tab under the pointer shows its text in the link colour.
#include "controls/tab_ctrl_ex.h"

class CFlatTabCtrl : public CTabCtrlEx
{
    Q_OBJECT
public:
    explicit CFlatTabCtrl(QWidget* parent = nullptr);

    virtual void Paint(QPainter& painter);
    virtual void DrawTab(QPainter& painter, int index, int selected, int focused);

    // The rectangle a tab is drawn in (its item rectangle below the room the selected
    // tab grows into).
    QRect GetTabRect(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint m_pointer{-1, -1};
};
