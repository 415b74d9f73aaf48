#pragma once
// CPropertySheet2: the base of the program's tabbed sheets (format settings, options,
// presets, input and output sheets): the pages under tabs, OK and Cancel below, all in the
// program's normal font.
#include "frame/property_sheet.h"

class QTabWidget;

class CPropertySheet2 : public CPropertySheet
{
    Q_OBJECT
public:
    explicit CPropertySheet2(const QString& caption = QString(), QWidget* parent = nullptr);

    QTabWidget* GetTabControl() const { return m_pTabs; }

protected:
    bool OnInitDialog() override;
    void InsertPageWidget(CPropertyPage* page, int index) override;
    void ShowPageWidget(CPropertyPage* page, int index) override;
    void UpdatePageTitle(CPropertyPage* page, int index) override;
    QRect GetPageArea() const override;

private:
    void OnTabChanged(int index);

    QTabWidget* m_pTabs;
    bool m_bShowingPage = false;
};
