/*
 * Runs a wizard: a painted header band, a stack with the pages, and a button row whose state the
 * active page sets. A button click first checks the flags from SetWizardButtons, then asks the
 * active page's wizard handler, and only then changes the page or ends the dialog. Page changes go
 * through the base's SetActivePage, which calls ShowPageWidget, the page's OnSetActive and then
 * OnActivePageChanged to repaint the band.
 */
#include "frame/property_sheet_ex2.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "frame/command_ids.h"
#include "frame/property_page.h"
#include "frame/ui_resources.h"

namespace {
// Space between the window's edges and its controls.
constexpr int kMargin = 11;
} // namespace

CPropertySheetEx2::CPropertySheetEx2(const QString& caption, QWidget* parent)
    : CPropertySheet(caption, parent), m_pPages(new QStackedWidget(this)),
      m_pButtonRow(new QHBoxLayout)
{
    m_pPages->setObjectName(QStringLiteral("wizardPages"));

    auto* back = new QPushButton(tr("< &Back"), this);
    auto* next = new QPushButton(tr("&Next >"), this);
    auto* finish = new QPushButton(tr("&Finish"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    back->setObjectName(QStringLiteral("backButton"));
    next->setObjectName(QStringLiteral("nextButton"));
    finish->setObjectName(QStringLiteral("finishButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Next and Finish share one place, and SetWizardButtons swaps them. Until its first call the
    // flags are 0, so OnBack, OnNext and OnFinish ignore clicks.
    finish->hide();
    next->setDefault(true);
    RegisterButton(ID_WIZBACK, back);
    RegisterButton(ID_WIZNEXT, next);
    RegisterButton(ID_WIZFINISH, finish);
    RegisterButton(IDCANCEL, cancel);
    connect(back, &QPushButton::clicked, this, &CPropertySheetEx2::OnBack);
    connect(next, &QPushButton::clicked, this, &CPropertySheetEx2::OnNext);
    connect(finish, &QPushButton::clicked, this, &CPropertySheetEx2::OnFinish);
    connect(cancel, &QPushButton::clicked, this, &CPropertySheetEx2::reject);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_pButtonRow->setContentsMargins(kMargin, 8, kMargin, 10);
    // The stretch pushes the buttons to the right and leaves the left end free for a subclass's
    // controls.
    m_pButtonRow->addStretch(1);
    m_pButtonRow->addWidget(back);
    m_pButtonRow->addSpacing(0);
    m_pButtonRow->addWidget(next);
    m_pButtonRow->addWidget(finish);
    m_pButtonRow->addSpacing(kMargin);
    m_pButtonRow->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the pages clear of the painted band. The space is fixed here from the member's initial
    // 48, so a later change of m_nHeaderHeight would not move the pages.
    layout->addSpacing(m_nHeaderHeight);
    auto* pageArea = new QVBoxLayout;
    pageArea->setContentsMargins(kMargin, 8, kMargin, 8);
    pageArea->addWidget(m_pPages, 1);
    layout->addLayout(pageArea, 1);
    layout->addWidget(separator);
    layout->addLayout(m_pButtonRow);
}

QRect CPropertySheetEx2::GetHeaderRect() const
{
    return QRect(0, 0, width(), m_nHeaderHeight);
}

bool CPropertySheetEx2::OnInitDialog()
{
    setFont(CUiResources::Get().GetNormalFont());
    ShrinkHeader();
    // Font and header height come first because the base sizes the sheet and builds the start
    // page.
    return CPropertySheet::OnInitDialog();
}

void CPropertySheetEx2::ShrinkHeader()
{
    m_nHeaderHeight = kHeaderHeight;
}

// Replaces the whole set of flags, so a page names every button it wants. BACK with FINISH enables
// Back and shows an enabled Finish instead of Next; DISABLEDFINISH alone shows Finish greyed.
void CPropertySheetEx2::SetWizardButtons(unsigned flags)
{
    m_nWizardButtons = flags;
    QPushButton* next = GetButton(ID_WIZNEXT);
    QPushButton* finish = GetButton(ID_WIZFINISH);
    GetButton(ID_WIZBACK)->setEnabled(flags & PSWIZB_BACK);
    // Finish takes Next's place when a page asks for it
    const bool showFinish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    next->setVisible(!showFinish);
    next->setEnabled(flags & PSWIZB_NEXT);
    finish->setVisible(showFinish);
    finish->setEnabled(flags & PSWIZB_FINISH);
    (showFinish ? finish : next)->setDefault(true);
}

void CPropertySheetEx2::SetNextText(const QString& text)
{
    GetButton(ID_WIZNEXT)->setText(text);
}

void CPropertySheetEx2::InsertPageWidget(CPropertyPage* page, int index)
{
    m_pPages->insertWidget(index, page);
}

void CPropertySheetEx2::ShowPageWidget(CPropertyPage* page, int)
{
    m_pPages->setCurrentWidget(page);
}

QRect CPropertySheetEx2::GetPageArea() const
{
    // Relative to the stack, which is the page's parent; the size is right only once the sheet's
    // layout has run.
    return QRect(QPoint(0, 0), m_pPages->size());
}

void CPropertySheetEx2::OnActivePageChanged()
{
    // The band is painted from the active page's strings, so it must be redrawn. Texts set in
    // OnSetActive are in time for this; a page that changes them later has to request a repaint
    // itself.
    update(GetHeaderRect());
}

void CPropertySheetEx2::OnBack()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !(m_nWizardButtons & PSWIZB_BACK))
        return;
    // Read before the handler runs, so the step counts from the page that was asked. A handler
    // that calls SetActivePage itself should return -1: from page 3, jumping to 0 and returning 0
    // would still end on page 2.
    const int index = GetActiveIndex();
    if (page->OnWizardBack() == 0 && index > 0)
        SetActivePage(index - 1);
}

void CPropertySheetEx2::OnNext()
{
    CPropertyPage* page = GetActivePage();
    if (!page || !(m_nWizardButtons & PSWIZB_NEXT))
        return;
    const int index = GetActiveIndex();
    // On the last page, such as index 3 of 4, a result of 0 changes nothing.
    if (page->OnWizardNext() == 0 && index + 1 < GetPageCount())
        SetActivePage(index + 1);
}

void CPropertySheetEx2::OnFinish()
{
    CPropertyPage* page = GetActivePage();
    // EndDialog does not go through ApplyPages, so OnApply is not called on this way out; what a
    // page must save belongs in OnWizardFinish.
    if (page && (m_nWizardButtons & PSWIZB_FINISH) && page->OnWizardFinish())
        EndDialog(ID_WIZFINISH);
}

void CPropertySheetEx2::paintEvent(QPaintEvent* event)
{
    CPropertySheet::paintEvent(event);
    QPainter painter(this);
    const QRect header = GetHeaderRect();
    painter.fillRect(header, Qt::white);
    // bottom() is the last row inside the band, 47 for a height of 48.
    painter.fillRect(QRect(header.left(), header.bottom(), header.width(), 1),
                     palette().color(QPalette::Dark));

    CPropertyPage* page = GetActivePage();
    if (!page)
        return;
    // the band's text box, as the header's own layout has it
    QRect text = header.adjusted(16, 6, -12, -6);
    QRect title = text;
    // Only the title stops short of a subclass's controls; the subtitle keeps the full width.
    title.setRight(qMin(text.right(), GetHeaderTitleRight()));
    painter.setPen(palette().color(QPalette::Text));
    const QFont bold = CUiResources::Get().GetBoldFont();
    painter.setFont(bold);
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QFontMetrics(bold).elidedText(page->m_strHeaderTitle, Qt::ElideRight, title.width()));
    // The subtitle gets the lower half: with a 48 pixel band the box starts at 6 and is 36 high,
    // so this gives 24.
    text.setTop(text.top() + text.height() / 2);
    const QFont normal = CUiResources::Get().GetNormalFont();
    painter.setFont(normal);
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        QFontMetrics(normal).elidedText(page->m_strHeaderSubTitle, Qt::ElideRight, text.width()));
}
