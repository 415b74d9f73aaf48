/*
 * Adds a bar to the loading animation of the base tree. The base reports progress through
 * AnimateStep, which stores the numbers and asks for a repaint; DrawAnimation then turns them into
 * a width with GetFillWidth. The bar's place is worked out from the placeholder row each time, so
 * it follows scrolling.
 */
#include "options/progress_shell_tree_ctrl.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

CProgressShellTreeCtrl::CProgressShellTreeCtrl(QWidget* parent) : CShellTreeCtrl(parent)
{}

int CProgressShellTreeCtrl::GetFillWidth(int total, int count)
{
    // Known total: 50 of 200 gives 50 * 50 / 200 = 12 pixels. The product is taken in 64 bits so
    // that a large count cannot overflow.
    if (total > 0)
        return std::clamp(int(qint64(count) * kFillMax / total), 0, kFillMax);
    // 50 x (1 + 0.2c - 0.5 ln(e^(0.4c) + e^2 - 1)), written so that e^(0.4c) cannot
    // overflow for the large counts of big folders
    const double e2 = std::exp(2.0);
    // Count 0 gives 1 - 0.5 * ln(e^2) = 0; count 5 gives about 0.69, so 34 pixels.
    const double fraction = 1.0 - 0.5 * std::log1p((e2 - 1.0) * std::exp(-0.4 * count));
    return std::clamp(int(kFillMax * fraction), 0, kFillMax);
}

QRect CProgressShellTreeCtrl::GetProgressRect() const
{
    const QRect text = GetLoadingTextRect();
    if (text.isEmpty())
        return QRect();
    const QRect row = visualItemRect(GetLoadingItem());
    return QRect(text.left() + text.width() + 3, row.center().y() - 7, 56, 16);
}

void CProgressShellTreeCtrl::BeginAnimation(QTreeWidgetItem* placeholder)
{
    CShellTreeCtrl::BeginAnimation(placeholder);
    m_bShowBar = true;
    m_nBarTotal = 1;
    m_nBarCount = 0;
}

void CProgressShellTreeCtrl::AnimateStep(bool timerTick, int total, int count)
{
    CShellTreeCtrl::AnimateStep(timerTick, total, count);
    // A timer tick brings no new numbers, so the bar needs no repaint.
    if (timerTick)
        return;
    m_nBarTotal = total;
    m_nBarCount = count;
    viewport()->update(GetProgressRect());
}

void CProgressShellTreeCtrl::EndAnimation()
{
    m_bShowBar = false;
    CShellTreeCtrl::EndAnimation();
}

void CProgressShellTreeCtrl::DrawAnimation(QPainter& painter)
{
    CShellTreeCtrl::DrawAnimation(painter);
    const QRect bar = GetProgressRect();
    if (!m_bShowBar || bar.isEmpty())
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    // The 56 pixel frame less 3 on each side leaves 50, which is kFillMax; change these together.
    const QRect fill = bar.adjusted(3, 3, -3, -3);
    const int width = GetFillWidth(m_nBarTotal, m_nBarCount);
    if (width > 0)
        painter.fillRect(QRect(fill.left(), fill.top(), width, fill.height()), QColor(255, 0, 0));
}
