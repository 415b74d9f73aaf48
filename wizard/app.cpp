#include "wizard/app.h"

#include <clocale>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSettings>

#include "catalog/app_catalog.h"
#include "core/app_paths.h"
#include "core/file_system.h"
#include "core/saved_list.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "presets_ui/presets_sheet.h"
#include "translations/app_translations.h"
#include "wizard/app_services.h"
#include "wizard/convert_step1.h"
#include "wizard/convert_wizard.h"
#include "wizard/later_steps.h"
#include "wizard/product_info.h"
#include "wizard/session_end.h"

CWizardApp::CWizardApp(int& argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        m_pApplication = std::make_unique<QApplication>(argc, argv);
        // argv after Qt took its own options, with the bytes of every file name
        m_arguments = DecodeArguments(argc, argv);
    } else {
        m_arguments = QCoreApplication::arguments().mid(1);
    }
    Construct();
}

CWizardApp::CWizardApp(const QStringList& arguments) : m_arguments(arguments)
{
    Construct();
}

void CWizardApp::Construct()
{
    // the player engine parses numbers with the C library, which must not use the
    // desktop's decimal comma
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(GetSettingsOrganization());
    QCoreApplication::setApplicationName(QString::fromUtf8(kProductName));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kProductName));
    QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));
    // once per process: the tests make several applications on one QApplication
    static const bool translated = (InstallTranslations(), true);
    Q_UNUSED(translated);
}

CWizardApp::~CWizardApp()
{
    // settings first: nothing below may keep them from being saved
    if (m_bSettingsLoaded)
        m_settings.Save();
    m_pUiResources.reset();
    m_engineHost.ReleaseCatalog();
    m_playerEngine.Detach();
    m_engineHost.GetEncoder().Detach();
    AppServices() = CAppServices();
}

QString CWizardApp::GetProgramFilePath() const
{
    return m_strProgramFilePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                          : m_strProgramFilePath;
}

void CWizardApp::ShowEngineError(const QString& text)
{
    QMessageBox::critical(nullptr, QString::fromUtf8(kProductName), text);
}

void CWizardApp::ReportUnreadPresets()
{
    const CAppCatalog* catalog = m_engineHost.GetCatalog();
    const QStringList unread = catalog ? catalog->m_unreadPresets : QStringList();
    const QString list = unread.join(QLatin1Char('\n'));
    if (list == m_settings.UnreadPresetsTold)
        return;
    m_settings.UnreadPresetsTold = list;
    if (unread.isEmpty())
        return;
    // a long list is cut short: the box must still fit on the screen
    constexpr int kShown = 15;
    QStringList lines = unread.mid(0, kShown);
    if (unread.size() > kShown)
        lines << QObject::tr("and %1 more").arg(unread.size() - kShown);
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProductName),
                    QObject::tr("These presets cannot be read by this version of %1. They are "
                                "kept in the preset store as they are, but cannot be used:")
                        .arg(QString::fromUtf8(kProductName)),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("unreadPresetsBox"));
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    box.exec();
}

bool CWizardApp::LoadEngines(const QString& installDir)
{
    QString playerError;
    const auto loadPlayer = [this, &playerError](const QString& folder) {
        if (m_playerEngine.Attach(GetEnginePath(folder, GetPlayerLibraryName())))
            return true;
        playerError = m_playerEngine.GetErrorText();
        return false;
    };
    if (m_engineHost.LoadEngines(installDir, CAppCatalog::GetStoreFolder(), false, loadPlayer))
        return true;
    // only a library that could not be loaded is reported; a missing entry point or a
    // refused handshake ends start-up silently
    const QString text =
        !m_engineHost.GetErrorText().isEmpty() ? m_engineHost.GetErrorText() : playerError;
    if (!text.isEmpty())
        ShowEngineError(text);
    return false;
}

CWizardComponents CWizardApp::MakeWizardComponents(const CAppServices& services)
{
    CWizardComponents components;
    components.createStep =
        [services](int index, CWizardSession& session) -> std::unique_ptr<CPropertyPageEx2> {
        if (index == 0)
            return std::make_unique<CConvertStep1>(
                session, services.settings,
                services.engines ? &services.engines->GetEncoder() : nullptr, services.player);
        return CreateLaterStep(index, services, session);
    };
    components.addPaths = [](CPropertyPageEx2& firstStep, const QStringList& paths,
                             bool includeSubfolders) {
        if (auto* step1 = dynamic_cast<CConvertStep1*>(&firstStep))
            step1->AddPaths(paths, includeSubfolders);
    };
    components.restoreRows = [](CPropertyPageEx2& firstStep,
                                const std::vector<CConvertItem>& rows) {
        if (auto* step1 = dynamic_cast<CConvertStep1*>(&firstStep))
            step1->RestoreRows(rows);
    };
    components.runPresetsSheet = [services](QWidget* parent) -> int {
        CPresetsSheet sheet(services.engines ? services.engines->GetCatalog() : nullptr, parent);
        const int result = sheet.DoModal();
        // "Reset All" changed the catalog even when the sheet was cancelled: step 2 must
        // list the presets afresh either way, as its old ones are gone
        return sheet.IsCatalogReset() ? IDOK : result;
    };
    return components;
}

bool CWizardApp::InitInstance()
{
    m_pUiResources = std::make_unique<CUiResources>();
    AppServices().ui = m_pUiResources.get();

    {
        QSettings store(GetSettingsOrganization(), GetSettingsApplication());
        m_settings.Load(store);
    }
    m_bSettingsLoaded = true;
    AppServices().settings = &m_settings;
    // the crop dialog's frames a crashed run left behind
    RemoveStaleFrameFiles();

    // a first start stores the install folder at once: the file manager's extension
    // looks for the program there
    QString installDir;
    {
        QSettings store(GetSettingsOrganization(), GetSettingsApplication());
        installDir = GetInstallDir(store, GetProgramFilePath());
    }
    if (!LoadEngines(installDir))
        return false;
    AppServices().engines = &m_engineHost;
    AppServices().player = &m_playerEngine;

    m_commandLine.Parse(m_arguments);

    CConvertWizard wizard(&m_settings, &m_commandLine, MakeWizardComponents(AppServices()));
    m_pWizard = &wizard;
    // the window's list lasts: offered back at the next start, also after a crash
    wizard.KeepList(GetSavedListPath());
    // Ended from outside (logout, kill): the windows close as the user's close does, so a
    // run is stopped cleanly and the settings are written on the way out.
    CSessionEnd sessionEnd([&wizard] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog && dialog != &wizard && dialog->isVisible())
                dialog->reject();
        }
        wizard.EndDialog(IDCANCEL);
    });
    // a session manager saving the session may end the program without a close
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &wizard,
                     [this](QSessionManager&) { m_settings.Save(); });
    ReportUnreadPresets();
    wizard.DoModal();
    m_pWizard = nullptr;
    return true;
}

int CWizardApp::Run()
{
    return InitInstance() ? 0 : 1;
}
