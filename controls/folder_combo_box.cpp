/*
 * Rebuilds the items from the attached list on attaching, on each drop-down and before a path is
 * set, doing nothing while no list is attached.
 */
#include "controls/folder_combo_box.h"

CFolderComboBox::CFolderComboBox(int autoCompleteMode, QWidget* parent)
    : CPathComboBox(autoCompleteMode, parent)
{}

void CFolderComboBox::AttachRecentList(const QStringList* list)
{
    m_pRecentList = list;
    Refill();
}

void CFolderComboBox::Refill()
{
    if (!m_pRecentList)
        return;
    // what is in the edit field (typed or chosen) stays there
    const QString editText = currentText();
    clear();
    for (int i = 0; i < m_pRecentList->size(); ++i) {
        const QString& entry = m_pRecentList->at(i);
        if (entry.isEmpty())
            break;
        InsertPath(i, entry);
    }
    // Filling the box can select an item and change the edit field, so the selection is cleared
    // first and the saved text restored last.
    setCurrentIndex(-1);
    setEditText(editText);
}

int CFolderComboBox::SetPath(const QString& path, bool add)
{
    Refill();
    return CPathComboBox::SetPath(path, add);
}

void CFolderComboBox::OnDropDown()
{
    Refill();
    AdjustDroppedWidth();
}
