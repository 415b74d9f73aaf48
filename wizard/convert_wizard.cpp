#include "wizard/convert_wizard.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "controls/desktop_open.h"
#include "controls/hyperlink_button.h"
#include "core/app_paths.h"
#include "core/app_settings.h"
#include "core/saved_list.h"
#include "core/wizard_command_line.h"
#include "frame/command_ids.h"
#include "frame/menu_resource.h"
#include "frame/ui_resources.h"
#include "options/options_sheet.h"
#include "resources/resource_images.h"
#include "wizard/about_dlg.h"
#include "wizard/placeholder_page.h"
#include "wizard/product_info.h"

Q_LOGGING_CATEGORY(lcWizard, "morvane.wizard", QtInfoMsg)

namespace {

// The wizard's first and smallest size: room for the input list's three columns beside the
// player pane.
constexpr QSize kDefaultSize(880, 600);

struct LinkInfo
{
    int controlId;
    int commandId;
    const char* text;
    const char* toolTip;
    int width; // at least; wider when the text needs it
};

const LinkInfo kLinks[] = {
    {IDC_LINK_OPTIONS, ID_WIZARD_OPTIONS, QT_TRANSLATE_NOOP("CConvertWizard", "Options"), nullptr,
     50},
    {IDC_LINK_PRESETS, ID_WIZARD_PRESETS, QT_TRANSLATE_NOOP("CConvertWizard", "Presets"),
     QT_TRANSLATE_NOOP("CConvertWizard", "Custom Presets"), 50},
    {IDC_LINK_SUPPORT, ID_WIZARD_SUPPORT, QT_TRANSLATE_NOOP("CConvertWizard", "Support"),
     QT_TRANSLATE_NOOP("CConvertWizard", "Submit Your Questions"), 52},
};

} // namespace

CConvertWizard::CConvertWizard(CAppSettings* settings, CWizardCommandLine* commandLine,
                               CWizardComponents components, QWidget* parent)
    : CPropertySheetEx2(QString::fromUtf8(kProductName), parent),
      m_pKeepOnTop(new QCheckBox(tr("Keep this dialog on top"), this)), m_pSettings(settings),
      m_pCommandLine(commandLine), m_components(std::move(components))
{
    setObjectName(QStringLiteral("convertWizard"));
    // the main window: resizable, with a system menu, minimize and maximize buttons
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setWindowIcon(CResourceImages::AppIcon());

    for (std::size_t index = 0; index < m_links.size(); ++index) {
        const LinkInfo& info = kLinks[index];
        auto* link = new CHyperlinkButton(tr(info.text), this);
        link->setObjectName(QStringLiteral("link%1").arg(info.controlId));
        link->SetBackColor(Qt::white); // it sits on the header band
        if (info.toolTip)
            link->setToolTip(tr(info.toolTip));
        const int command = info.commandId;
        connect(link, &QAbstractButton::clicked, this,
                [this, command] { ExecuteCommand(command); });
        m_links[index] = link;
    }
    m_pKeepOnTop->setObjectName(QStringLiteral("keepOnTop"));
    GetButtonRow()->insertWidget(0, m_pKeepOnTop);
    connect(m_pKeepOnTop, &QCheckBox::toggled, this, &CConvertWizard::OnKeepOnTop);

    OnCommand(ID_WIZARD_OPTIONS, [this] { OnOptions(); });
    OnCommand(ID_WIZARD_PRESETS, [this] { OnPresets(); });
    OnCommand(ID_WIZARD_SUPPORT, [this] { OnSupport(); });
    OnCommand(ID_WIZARD_WEB_SITE, [this] { OnWebSite(); });
    OnCommand(ID_WIZARD_ABOUT, [this] { OnAbout(); });

    // Shift+F10 opens the context menu of whatever has the focus, as the menu key does
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        QWidget* target = focusWidget() ? focusWidget() : this;
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(target, &event);
    });

    if (m_pSettings)
        m_bKeepOnTop = m_pSettings->KeepOnTop;

    for (int index = 0; index < kStepCount; ++index) {
        if (m_components.createStep)
            m_steps[index] = m_components.createStep(index, m_session);
        if (!m_steps[index])
            m_steps[index] =
                std::make_unique<CPlaceholderPage>(CPlaceholderPage::WizardStep(index));
        AddPage(m_steps[index].get());
    }
}

CConvertWizard::~CConvertWizard()
{
    if (m_pSettings) {
        m_pSettings->KeepOnTop = m_bKeepOnTop;
        if (windowHandle()) // it has been shown
            m_pSettings->WindowGeometry = saveGeometry();
    }
    // the list as the window leaves it, while the first step still owns its items
    if (m_bListOffered)
        SaveList();
    m_session.SetChangeHandler({});
    // the pages go before the sheet they sit on, the last first: a run on the third step
    // reads the items the first step owns
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
        step->reset();
}

CPropertyPageEx2* CConvertWizard::GetStep(int index) const
{
    return index >= 0 && index < kStepCount ? m_steps[index].get() : nullptr;
}

CHyperlinkButton* CConvertWizard::GetLink(int id) const
{
    for (std::size_t index = 0; index < m_links.size(); ++index) {
        if (kLinks[index].controlId == id)
            return m_links[index];
    }
    return nullptr;
}

bool CConvertWizard::OnInitDialog()
{
    const CUiResources& resources = CUiResources::Get();
    setMinimumSize(kDefaultSize.expandedTo(minimumSizeHint()));
    if (!m_pSettings || m_pSettings->WindowGeometry.isEmpty() ||
        !restoreGeometry(m_pSettings->WindowGeometry))
        resize(minimumSize());
    if (!CPropertySheetEx2::OnInitDialog())
        return false;
    GetButton(ID_WIZBACK)->setText(tr("< &Back"));
    GetButton(IDCANCEL)->setText(tr("Close"));
    GetButton(ID_WIZNEXT)->setFont(resources.GetBoldFont());
    SetTitle(QString::fromUtf8(kProductName));
    for (CHyperlinkButton* link : m_links)
        link->setFont(resources.GetBoldUnderlineFont());
    LayoutHeaderLinks();
    {
        const QSignalBlocker blocker(m_pKeepOnTop);
        m_pKeepOnTop->setChecked(m_bKeepOnTop);
    }
    ApplyKeepOnTop();
    // before the command line's files: the saved list must not be written over unasked
    if (!m_strListPath.isEmpty())
        OfferSavedList();
    if (m_pCommandLine && m_components.addPaths && m_steps[0])
        m_components.addPaths(*m_steps[0], m_pCommandLine->files,
                              m_pCommandLine->includeSubfolders);
    if (m_pCommandLine)
        m_pCommandLine->files.clear();
    return true;
}

void CConvertWizard::LayoutHeaderLinks()
{
    // right to left from the band's right edge, 4 pixels apart, each as wide as its text
    int right = width() - 8;
    for (std::size_t index = m_links.size(); index-- > 0;) {
        CHyperlinkButton* link = m_links[index];
        const int textWidth = QFontMetrics(link->font()).horizontalAdvance(link->text()) + 6;
        const int linkWidth = std::max(kLinks[index].width, textWidth);
        link->setGeometry(right - linkWidth, 1, linkWidth, 20);
        right -= linkWidth + 4;
    }
}

void CConvertWizard::resizeEvent(QResizeEvent* event)
{
    CPropertySheetEx2::resizeEvent(event);
    LayoutHeaderLinks();
}

void CConvertWizard::keyPressEvent(QKeyEvent* event)
{
    // an Escape meant for a drop-down that was already closed is not a request to close
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        qobject_cast<QComboBox*>(focusWidget())) {
        event->accept();
        return;
    }
    CPropertySheetEx2::keyPressEvent(event);
}

int CConvertWizard::GetUnconvertedListSize() const
{
    return m_session.GetUnconvertedCount() > 0 ? static_cast<int>(m_session.GetInputItems().size())
                                               : 0;
}

void CConvertWizard::reject()
{
    // a kept list is offered back at the next start: nothing is lost by closing
    const int count = m_strListPath.isEmpty() ? GetUnconvertedListSize() : 0;
    if (count > 0 && isVisible()) {
        const QString product = QString::fromUtf8(kProductName);
        const QString text =
            tr("Close %1? The list of %n file(s) will be lost.", nullptr, count).arg(product);
        const auto answer = QMessageBox::question(
            this, product, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    CPropertySheetEx2::reject();
}

void CConvertWizard::KeepList(const QString& path)
{
    m_strListPath = path;
    m_pSaveTimer = new QTimer(this);
    m_pSaveTimer->setSingleShot(true);
    // many changes come at once (a folder added, a selection deleted): one write for them
    m_pSaveTimer->setInterval(300);
    connect(m_pSaveTimer, &QTimer::timeout, this, &CConvertWizard::SaveList);
    m_session.SetChangeHandler([this](bool now) {
        if (!m_bListOffered)
            return;
        if (now)
            SaveList();
        else
            m_pSaveTimer->start();
    });
}

void CConvertWizard::SaveList()
{
    if (m_strListPath.isEmpty())
        return;
    m_pSaveTimer->stop();
    QList<SAVEDROW> rows;
    for (const CConvertItem* item : m_session.GetInputItems())
        rows.append({item, m_session.IsConverted(item), m_session.GetConvertedOutput(item)});
    if (!SaveInputList(m_strListPath, rows))
        qCWarning(lcWizard, "cannot write the input list to %s", qUtf8Printable(m_strListPath));
}

void CConvertWizard::OfferSavedList()
{
    std::vector<CConvertItem> rows;
    QString error;
    const SavedListRead read = LoadInputList(m_strListPath, rows, error);
    m_bListOffered = true;
    if (read == SavedListRead::Unreadable) {
        // kept aside rather than written over: a newer version may still read it
        const QString aside = m_strListPath + QStringLiteral(".unreadable");
        QFile::remove(aside);
        QFile::copy(m_strListPath, aside);
        qCWarning(lcWizard, "the saved input list %s cannot be read (%s); kept as %s",
                  qUtf8Printable(m_strListPath), qUtf8Printable(error), qUtf8Printable(aside));
        return;
    }
    const auto done = std::count_if(rows.begin(), rows.end(), [](const CConvertItem& item) {
        return item.state == ITEMSTATE_DONE;
    });
    // a list whose every file was converted leaves nothing to take up again
    if (rows.empty() || done == qsizetype(rows.size()))
        return;
    const QString product = QString::fromUtf8(kProductName);
    QMessageBox box(QMessageBox::Question, product,
                    tr("Restore the %n file(s) from last time?", nullptr, int(rows.size())),
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("restoreListBox"));
    box.setDefaultButton(QMessageBox::Yes);
    if (done > 0)
        box.setInformativeText(
            tr("%n of them were converted already and will not be converted again.", nullptr,
               int(done)));
    m_bListOffered = false;
    box.exec();
    // closed from outside (the session ends) without an answer: the file stays as it is
    if (!box.clickedButton())
        return;
    m_bListOffered = true;
    if (box.clickedButton() == box.button(QMessageBox::Yes) && m_components.restoreRows &&
        m_steps[0])
        m_components.restoreRows(*m_steps[0], rows);
    // written anew either way: No discards the saved rows
    SaveList();
}

int CConvertWizard::GetHeaderTitleRight() const
{
    return m_links[0]->geometry().left() - 8;
}

void CConvertWizard::OnKeepOnTop()
{
    m_bKeepOnTop = m_pKeepOnTop->isChecked();
    ApplyKeepOnTop();
}

void CConvertWizard::ApplyKeepOnTop()
{
    const Qt::WindowFlags flags = m_bKeepOnTop ? windowFlags() | Qt::WindowStaysOnTopHint
                                               : windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    if (QWindow* window = windowHandle()) {
        // telling the window alone keeps it open: setWindowFlags would hide it, which ends
        // the wizard's modal loop
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

QPoint CConvertWizard::GetMenuPoint(bool fromKeyboard, const QPoint& globalPoint) const
{
    return fromKeyboard ? mapToGlobal(QPoint(5, 5)) : globalPoint;
}

void CConvertWizard::OpenMainMenu(bool fromKeyboard, const QPoint& globalPoint)
{
    std::unique_ptr<QMenu> menu(CMenuResource::LoadPopup(QStringLiteral("_Main_"), this));
    TrackPopupMenu(*menu, GetMenuPoint(fromKeyboard, globalPoint));
}

void CConvertWizard::contextMenuEvent(QContextMenuEvent* event)
{
    OpenMainMenu(event->reason() == QContextMenuEvent::Keyboard, event->globalPos());
    event->accept();
}

void CConvertWizard::mousePressEvent(QMouseEvent* event)
{
    // the header band moves the window, as a title bar does
    if (event->button() == Qt::LeftButton &&
        GetHeaderRect().contains(event->position().toPoint()) && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    CPropertySheetEx2::mousePressEvent(event);
}

void CConvertWizard::RunSheet(const std::function<int(QWidget*)>& runSheet)
{
    if (!runSheet) {
        QMessageBox::information(this, QString::fromUtf8(kProductName),
                                 tr("This command is not available yet."));
        return;
    }
    if (runSheet(this) == IDOK && m_steps[1] && m_steps[1]->IsCreated())
        emit presetsChanged();
}

void CConvertWizard::OnOptions()
{
    // the extension is looked for beside the running program
    COptionsSheet sheet(m_pSettings, GetInstallDir(), this);
    if (sheet.DoModal() == IDOK && m_steps[1] && m_steps[1]->IsCreated())
        emit presetsChanged();
}

void CConvertWizard::OnPresets()
{
    // OK replaces preset objects that a running conversion still reads
    if (m_session.IsRunning()) {
        QMessageBox::information(
            this, QString::fromUtf8(kProductName),
            tr("The presets cannot be changed while files are being converted."));
        return;
    }
    RunSheet(m_components.runPresetsSheet);
}

void CConvertWizard::OnActivePageChanged()
{
    CPropertySheetEx2::OnActivePageChanged();
    // for whoever drives the wizard from outside: QT_LOGGING_RULES="morvane.wizard.debug=true"
    qCDebug(lcWizard, "step %d", GetActiveIndex() + 1);
}

void CConvertWizard::OnSupport()
{
    desktop_open::Open(QUrl(CAboutDlg::GetSupportMailLink()), this, [this] {
        QMessageBox::information(
            this, QString::fromUtf8(kProductName),
            tr("No e-mail program is set up on this computer. Please write to %1.")
                .arg(QString::fromUtf8(kSupportEmail)));
    });
}

void CConvertWizard::OnWebSite()
{
    const QString address = QString::fromUtf8(kMakerWebAddress);
    desktop_open::Open(QUrl(address), this, [this, address] {
        QMessageBox::information(
            this, QString::fromUtf8(kProductName),
            tr("No web browser is set up on this computer. The web site is %1.").arg(address));
    });
}

void CConvertWizard::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}
