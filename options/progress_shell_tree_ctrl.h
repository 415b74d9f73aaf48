#pragma once
// CProgressShellTreeCtrl: the folder tree with a small progress bar beside "Loading...":
// filled in proportion while the amount of work is known, and otherwise growing toward
// full as entries are read.
#include "options/shell_tree_ctrl.h"

class CProgressShellTreeCtrl : public CShellTreeCtrl
{
    Q_OBJECT
public:
    explicit CProgressShellTreeCtrl(QWidget* parent = nullptr);

    static constexpr int kFillMax = 50; // pixels of a full bar
    // Filled width for the progress: count x 50 / total when total > 0; otherwise a width
    // that is 0 for count 0 and approaches 50 as the count grows.
    static int GetFillWidth(int total, int count);
    // Frame of the bar beside the placeholder, in viewport coordinates (empty when idle).
    QRect GetProgressRect() const;

protected:
    void BeginAnimation(QTreeWidgetItem* placeholder) override;
    void AnimateStep(bool timerTick, int total, int count) override;
    void EndAnimation() override;
    void DrawAnimation(QPainter& painter) override;

private:
    bool m_bShowBar = false;
    int m_nBarTotal = 1;
    int m_nBarCount = 0;
};
