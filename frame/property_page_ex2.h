#pragma once
// CPropertyPageEx2: the base of the wizard's pages. Each page sets m_strHeaderTitle and
// m_strHeaderSubTitle (painted by the sheet in its header band) and, in OnSetActive, the
// wizard buttons it wants and the text of the Next button; see CPropertySheetEx2.
#include "frame/property_page.h"

class CPropertySheetEx2;

class CPropertyPageEx2 : public CPropertyPage
{
    Q_OBJECT
public:
    CPropertyPageEx2(const QString& headerTitle, const QString& headerSubTitle);

    // The wizard the page belongs to; null before it is added to one.
    CPropertySheetEx2* GetWizard() const;

protected:
    // A right-click that the page does not use goes on to the wizard's main menu.
    void contextMenuEvent(QContextMenuEvent* event) override;
};
