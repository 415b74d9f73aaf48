#pragma once
// CFolderComboBox: the output folder combo box. Its items mirror a recent-folders list
// (most recent first), refilled on every drop-down; the list belongs to the settings and
// outlives the control. Text the user typed stays in the edit field across a refill.
#include <QStringList>

#include "controls/path_combo_box.h"

class CFolderComboBox : public CPathComboBox
{
    Q_OBJECT
public:
    explicit CFolderComboBox(int autoCompleteMode = AUTOCOMPLETE_FILES, QWidget* parent = nullptr);

    // The list is read, never written (CRecentList::GetEntries() of the settings).
    void AttachRecentList(const QStringList* list);
    // Items := the list's entries up to its first empty one.
    void Refill();
    int SetPath(const QString& path, bool add) override;

protected:
    void OnDropDown() override;

private:
    const QStringList* m_pRecentList = nullptr;
};
