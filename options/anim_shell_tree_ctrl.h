#pragma once
// CAnimShellTreeCtrl: the folder tree whose "Loading..." placeholder also shows a turning
// busy icon, one frame every 125 ms.
#include <QList>
#include <QPixmap>

#include "options/progress_shell_tree_ctrl.h"

class CAnimShellTreeCtrl : public CProgressShellTreeCtrl
{
    Q_OBJECT
public:
    explicit CAnimShellTreeCtrl(QWidget* parent = nullptr);

    int GetAnimationFrame() const { return m_nFrame; }

protected:
    void BeginAnimation(QTreeWidgetItem* placeholder) override;
    void AnimateStep(bool timerTick, int total, int count) override;

private:
    void ShowFrame();

    QList<QPixmap> m_frames;
    int m_nFrame = 0;
};
