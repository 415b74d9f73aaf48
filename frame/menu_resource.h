#pragma once
// CMenuResource: the program's popup menus (menu 600): "_Main_" (the wizard's own
// commands), "_Step1_" (the input list) and "_Step4_" (the converted files). Items carry
// their command ids; a key shown after a tab is only text, the keys themselves belong to
// the page's accelerator table.
#include <QString>

class QMenu;
class QWidget;

class CMenuResource
{
public:
    static constexpr int kMenuId = 600;

    // A new popup with the named items, or null for an unknown name. The caller owns it.
    static QMenu* LoadPopup(const QString& name, QWidget* parent = nullptr);
};
