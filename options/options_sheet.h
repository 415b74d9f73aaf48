#pragma once
// COptionsSheet: the program-wide options that belong to no wizard step, under the
// caption "Options": the pages "General" (COptionsPage1) and "Conversion"
// (COptionsPage2), OK and Cancel.
#include "frame/property_sheet2.h"
#include "options/conversion_page.h"
#include "options/general_page.h"

class COptionsSheet : public CPropertySheet2
{
    Q_OBJECT
public:
    // settings is not owned; installDir is the folder of the program and its extension.
    COptionsSheet(CAppSettings* settings, const QString& installDir, QWidget* parent = nullptr);
    ~COptionsSheet() override;

    COptionsPage1& GetPage() { return m_page; }
    COptionsPage2& GetConversionPage() { return m_conversionPage; }

private:
    COptionsPage1 m_page;
    COptionsPage2 m_conversionPage;
};
