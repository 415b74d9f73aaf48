#include "options/options_sheet.h"

COptionsSheet::COptionsSheet(CAppSettings* settings, const QString& installDir, QWidget* parent)
    : CPropertySheet2(tr("Options"), parent), m_page(settings, installDir)
{
    setObjectName(QStringLiteral("optionsSheet"));
    AddPage(&m_page);
}

COptionsSheet::~COptionsSheet() = default;
