#include "frame/property_page_ex2.h"

#include <QContextMenuEvent>

#include "frame/property_sheet_ex2.h"

CPropertyPageEx2::CPropertyPageEx2(const QString& headerTitle, const QString& headerSubTitle)
{
    m_strHeaderTitle = headerTitle;
    m_strHeaderSubTitle = headerSubTitle;
}

CPropertySheetEx2* CPropertyPageEx2::GetWizard() const
{
    return qobject_cast<CPropertySheetEx2*>(GetSheet());
}

void CPropertyPageEx2::contextMenuEvent(QContextMenuEvent* event)
{
    // ignored events travel to the parent widgets and so reach the sheet
    event->ignore();
}
