/*
 * Shows a sheet's pages under tabs and keeps the tab control in step with the base sheet's active
 * page. A click moves the tab first; OnTabChanged then asks SetActivePage and puts the tab back if
 * that refuses. A change made in code goes the other way, from SetActivePage to ShowPageWidget.
 * The sheet moves tabs with the control's signals blocked, so its own moves do not come back as
 * clicks.
 */
#include "frame/property_sheet2.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frame/command_ids.h"
#include "frame/property_page.h"
#include "frame/ui_resources.h"

namespace {
// A tab control that tells where its pages go before it has laid them out.
class CSheetTabWidget : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    QRect GetPageRect() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        const QRect contents =
            style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
        // Moved to the origin because a page's geometry is relative to the tab control's inner
        // page area.
        return QRect(QPoint(0, 0), contents.size());
    }
};
} // namespace

CPropertySheet2::CPropertySheet2(const QString& caption, QWidget* parent)
    : CPropertySheet(caption, parent), m_pTabs(new CSheetTabWidget(this))
{
    m_pTabs->setObjectName(QStringLiteral("pageTabs"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttons->buttons())
        button->setIcon(QIcon()); // plain, as the wizard's buttons
    RegisterButton(IDOK, buttons->button(QDialogButtonBox::Ok));
    RegisterButton(IDCANCEL, buttons->button(QDialogButtonBox::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet2::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet2::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs, 1);
    layout->addWidget(buttons);

    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPropertySheet2::OnTabChanged);
}

bool CPropertySheet2::OnInitDialog()
{
    // one font for the sheet and everything on it
    setFont(CUiResources::Get().GetNormalFont());
    // Runs after setFont because the base sizes the sheet and builds the start page, and both
    // depend on the font.
    return CPropertySheet::OnInitDialog();
}

void CPropertySheet2::InsertPageWidget(CPropertyPage* page, int index)
{
    // The first tab inserted becomes current; unblocked, its currentChanged would reach
    // SetActivePage(0) and overwrite a start page chosen earlier, such as SetStartPage(2).
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->insertTab(index, page, page->GetTitle());
}

void CPropertySheet2::ShowPageWidget(CPropertyPage* page, int)
{
    const QSignalBlocker blocker(m_pTabs);
    m_pTabs->setCurrentWidget(page);
}

void CPropertySheet2::UpdatePageTitle(CPropertyPage* page, int)
{
    const int tab = m_pTabs->indexOf(page);
    if (tab >= 0)
        m_pTabs->setTabText(tab, page->GetTitle());
}

QRect CPropertySheet2::GetPageArea() const
{
    // The cast holds because the constructor creates m_pTabs as a CSheetTabWidget.
    return static_cast<const CSheetTabWidget*>(m_pTabs)->GetPageRect();
}

void CPropertySheet2::OnTabChanged(int tab)
{
    // With no tab left the index is -1 and widget() gives null.
    auto* page = qobject_cast<CPropertyPage*>(m_pTabs->widget(tab));
    if (!page || page == GetActivePage())
        return;
    // the tab has moved already: move it back when the page change is refused
    if (!SetActivePage(page)) {
        const QSignalBlocker blocker(m_pTabs);
        if (GetActivePage())
            m_pTabs->setCurrentWidget(GetActivePage());
    }
}
