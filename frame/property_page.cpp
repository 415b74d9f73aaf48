#include "frame/property_page.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

#include "resources/resource_images.h"
#include "frame/idle_updater.h"
#include "frame/property_sheet.h"

CPropertyPage::CPropertyPage(const QString& title) : m_strTitle(title)
{
    // hidden until its sheet shows it
    QWidget::setVisible(false);
}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::SetTitle(const QString& title)
{
    m_strTitle = title;
    if (m_pSheet)
        m_pSheet->OnPageTitleChanged(this);
}

bool CPropertyPage::Create()
{
    if (m_bCreated)
        return true;
    if (OnCreate() == -1)
        return false;
    // controls made on a page that shows already would stay hidden (and out of its layout)
    // until shown one by one; they appear with the page, as on a page still hidden
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
    // the controls get their places before the page looks at them
    if (layout())
        layout()->activate();
    m_bCreated = true;
    OnInitDialog();
    return true;
}

QSize CPropertyPage::sizeHint() const
{
    return m_templateSize.isValid() ? m_templateSize.expandedTo(QWidget::sizeHint())
                                    : QWidget::sizeHint();
}

bool CPropertyPage::OnApply()
{
    OnOK();
    return true;
}

bool CPropertyPage::event(QEvent* event)
{
    if (event->type() == CIdleUpdateCmdUIEvent::kType) {
        if (m_bCreated)
            OnIdleUpdateCmdUI(static_cast<CIdleUpdateCmdUIEvent*>(event)->m_bDisableIfNoHandler);
        return true;
    }
    return QWidget::event(event);
}

void CPropertyPage::OnIdleUpdateCmdUI(bool)
{}

CCommandTarget* CPropertyPage::GetNextCommandTarget() const
{
    return m_pSheet;
}

QToolBar* CPropertyPage::CreateCommandToolBar(int toolbarId, CommandPlace place)
{
    const QList<int> commands = CResourceImages::ToolbarCommands(toolbarId);
    if (commands.isEmpty())
        return nullptr;
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    // flat on the window's own background
    bar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
    for (const int command : commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        const QString text = CCommandTable::GetText(command, place);
        QAction* action = CreateCommandAction(command, text, bar);
        action->setIcon(CCommandTable::GetIcon(command));
        action->setToolTip(text);
        bar->addAction(action);
    }
    return bar;
}
