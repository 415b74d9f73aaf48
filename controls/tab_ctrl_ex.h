#pragma once
// CTabCtrlEx: a tab bar with item data and the tab-control operations the pages use.
// SelChange is sent for the user's changes only, as the tab control's TCN_SELCHANGE;
// SetCurSel selects without it.
#include <QTabBar>

class CTabCtrlEx : public QTabBar
{
    Q_OBJECT
public:
    explicit CTabCtrlEx(QWidget* parent = nullptr);

    int InsertItem(int index, const QString& text, quintptr data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index);
    // Text of the tab (up to 1023 characters); empty when the tab does not exist.
    QString GetItemText(int index) const;
    // The tab's data value; 0 when the tab does not exist.
    quintptr GetItemData(int index) const;
    bool SetItemData(int index, quintptr data);

signals:
    void SelChange(int index);

private:
    bool m_settingSelection = false;
};
