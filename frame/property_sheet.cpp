#include "frame/property_sheet.h"

#include <utility>

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include "frame/command_ids.h"
#include "frame/idle_updater.h"
#include "frame/property_page.h"

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
}

CPropertySheet::~CPropertySheet()
{
    CIdleUpdater::Instance().Unregister(this);
    // pages that are members of a subclass are gone by now; the rest are children, deleted
    // after this sheet's members: they must no longer report to it
    for (CPropertyPage* page : m_pages) {
        disconnect(page, nullptr, this, nullptr);
        page->m_pSheet = nullptr;
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    // a page destroyed before the sheet leaves the list
    connect(page, &QObject::destroyed, this, [this, page] {
        const int index = GetPageIndex(page);
        if (index < 0)
            return;
        m_pages.erase(m_pages.begin() + index);
        if (m_nActivePage == index)
            m_nActivePage = -1;
        else if (m_nActivePage > index)
            --m_nActivePage;
    });
    InsertPageWidget(page, GetPageCount() - 1);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int index = 0; index < GetPageCount(); ++index) {
        if (m_pages[index] == page)
            return index;
    }
    return -1;
}

bool CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (index == m_nActivePage)
        return true;
    if (!m_bInitialized) {
        // before the sheet is shown this only chooses the start page
        m_nStartPage = index;
        return true;
    }
    CPropertyPage* previous = GetActivePage();
    if (previous && !previous->OnKillActive())
        return false;
    // a page that cannot be created is not shown: the previous one stays
    if (!CreatePage(page))
        return false;
    m_nActivePage = index;
    ShowPageWidget(page, index);
    page->OnSetActive();
    OnActivePageChanged();
    return true;
}

void CPropertySheet::SetTitle(const QString& title)
{
    setWindowTitle(title);
}

int CPropertySheet::DoModal()
{
    // Ended before it was shown (such as by SIGTERM while a box was open at start-up):
    // exec() would show it anyway and wait for a close that was already asked for.
    const auto endedEarly = [this] { return std::exchange(m_bEnded, false); };
    if (endedEarly())
        return result();
    if (!EnsureInitialized())
        return -1;
    if (endedEarly())
        return result();
    const int answer = exec();
    m_bEnded = false;
    return answer;
}

void CPropertySheet::EndDialog(int result)
{
    m_bEnded = true;
    QDialog::done(result);
}

QPushButton* CPropertySheet::GetButton(int id) const
{
    for (const auto& [buttonId, button] : m_buttons) {
        if (buttonId == id)
            return button;
    }
    return nullptr;
}

void CPropertySheet::RegisterButton(int id, QPushButton* button)
{
    m_buttons.emplace_back(id, button);
}

void CPropertySheet::OnPageTitleChanged(CPropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index >= 0)
        UpdatePageTitle(page, index);
}

bool CPropertySheet::OnInitDialog()
{
    LayOutBeforePages();
    if (GetPageCount() == 0)
        return true;
    const int start = (m_nStartPage >= 0 && m_nStartPage < GetPageCount()) ? m_nStartPage : 0;
    CPropertyPage* page = GetPage(start);
    if (!CreatePage(page))
        return false;
    m_nActivePage = start;
    ShowPageWidget(page, start);
    page->OnSetActive();
    OnActivePageChanged();
    return true;
}

bool CPropertySheet::CreatePage(CPropertyPage* page)
{
    if (page->IsCreated())
        return true;
    page->setGeometry(GetPageArea());
    return page->Create();
}

bool CPropertySheet::EnsureInitialized()
{
    if (m_bInitialized)
        return !m_bInitFailed;
    m_bInitialized = true;
    m_bInitFailed = !OnInitDialog();
    return !m_bInitFailed;
}

void CPropertySheet::LayOutBeforePages()
{
    // the sheet takes its size (from its pages' template sizes unless it was given one)
    // before the first page is built, so the page's controls have their final places
    // when the page looks at them
    ensurePolished();
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    if (layout())
        layout()->activate();
}

void CPropertySheet::OnKickIdle()
{
    for (CPropertyPage* page : m_pages) {
        if (page->IsCreated()) {
            CIdleUpdateCmdUIEvent event(true);
            QCoreApplication::sendEvent(page, &event);
        }
    }
}

bool CPropertySheet::ApplyPages()
{
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive())
        return false;
    for (int index = 0; index < GetPageCount(); ++index) {
        CPropertyPage* page = m_pages[index];
        if (page->IsCreated() && !page->OnApply()) {
            SetActivePage(index);
            return false;
        }
    }
    return true;
}

void CPropertySheet::accept()
{
    if (ApplyPages())
        QDialog::accept();
}

void CPropertySheet::reject()
{
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnQueryCancel())
        return;
    const QPointer<CPropertySheet> alive(this);
    const auto pages = m_pages;
    for (CPropertyPage* page : pages) {
        if (page->IsCreated())
            page->OnCancel();
    }
    if (alive)
        QDialog::reject();
}

void CPropertySheet::done(int result)
{
    // accept() and reject() map to the sheet's own results
    if (result == QDialog::Accepted)
        result = IDOK;
    else if (result == QDialog::Rejected)
        result = IDCANCEL;
    QDialog::done(result);
}

bool CPropertySheet::event(QEvent* event)
{
    if (event->type() == CKickIdleEvent::kType) {
        OnKickIdle();
        return true;
    }
    return QDialog::event(event);
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    EnsureInitialized();
    CIdleUpdater::Instance().Register(this);
    QDialog::showEvent(event);
}

void CPropertySheet::hideEvent(QHideEvent* event)
{
    CIdleUpdater::Instance().Unregister(this);
    QDialog::hideEvent(event);
}
