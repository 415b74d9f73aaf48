/*
 * Holds both pages as members sharing one settings object; the order of the AddPage calls puts
 * General first.
 */
#include "options/options_sheet.h"

COptionsSheet::COptionsSheet(CAppSettings* settings, const QString& installDir, QWidget* parent)
    : CPropertySheet2(tr("Options"), parent), m_page(settings, installDir),
      m_conversionPage(settings)
{
    setObjectName(QStringLiteral("optionsSheet"));
    AddPage(&m_page);
    AddPage(&m_conversionPage);
}

COptionsSheet::~COptionsSheet() = default;
