/*
 * Wraps QTabBar so that changes of the current tab made by code and by the user can be told apart.
 * Qt emits currentChanged for both, so each method here that may move the selection raises
 * m_settingSelection around the Qt call, and the constructor's handler passes the signal on as
 * SelChange only while the flag is down.
 */
#include "controls/tab_ctrl_ex.h"

CTabCtrlEx::CTabCtrlEx(QWidget* parent) : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_settingSelection)
            emit SelChange(index);
    });
}

int CTabCtrlEx::InsertItem(int index, const QString& text, quintptr data)
{
    m_settingSelection = true; // the first tab becomes current without a user's change
    const int at = insertTab(index, text);
    m_settingSelection = false;
    // insertTab appends when index is out of range, so the data must go to the position it
    // returned: index 9 on a bar of two tabs gives 2.
    setTabData(at, QVariant::fromValue(data));
    return at;
}

bool CTabCtrlEx::DeleteItem(int index)
{
    if (index < 0 || index >= count())
        return false;
    m_settingSelection = true;
    removeTab(index);
    m_settingSelection = false;
    return true;
}

void CTabCtrlEx::DeleteAllItems()
{
    m_settingSelection = true;
    while (count() > 0)
        removeTab(count() - 1);
    m_settingSelection = false;
}

void CTabCtrlEx::SetCurSel(int index)
{
    if (index < 0 || index >= count())
        return;
    m_settingSelection = true;
    setCurrentIndex(index);
    m_settingSelection = false;
}

QString CTabCtrlEx::GetItemText(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return tabText(index).left(1023);
}

quintptr CTabCtrlEx::GetItemData(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    return tabData(index).value<quintptr>();
}

bool CTabCtrlEx::SetItemData(int index, quintptr data)
{
    if (index < 0 || index >= count())
        return false;
    setTabData(index, QVariant::fromValue(data));
    return true;
}
