#pragma once
// CWizardApp: Morvane's application object. It names the program, reads the settings,
// loads the encoder and the player engine from the program's folder, creates the media
// catalog, parses the command line and runs the wizard as the program's only window. When
// the wizard has closed it writes the settings back, deletes the catalog (which writes the
// preset store) and releases both engines.
//
// The services it owns are reachable through AppServices() from start-up to exit.
#include <memory>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "core/app_settings.h"
#include "core/engine_host.h"
#include "core/file_filter.h"
#include "core/wizard_command_line.h"
#include "player/player_engine.h"

class QApplication;
class CConvertWizard;
class CUiResources;
struct CAppServices;
struct CWizardComponents;

class CWizardApp
{
public:
    // The program's application object: creates the QApplication from argc and argv (Qt
    // takes its own options out) and reads the command line from what remains.
    CWizardApp(int& argc, char** argv);
    // Beside an application that already exists (tests): the command line is given.
    explicit CWizardApp(const QStringList& arguments);
    // Writes the settings, frees the UI resources, deletes the catalog, then releases the
    // player and the encoder engine.
    ~CWizardApp();
    CWizardApp(const CWizardApp&) = delete;
    CWizardApp& operator=(const CWizardApp&) = delete;

    // Start-up, then the wizard until it closes. False when start-up failed (no window
    // was shown); true once the wizard has run.
    bool InitInstance();
    // InitInstance as the program's exit code.
    int Run();

    // The program file whose folder is the install folder; the running program by default.
    void SetProgramFilePath(const QString& path) { m_strProgramFilePath = path; }
    QString GetProgramFilePath() const;

    // Loads the encoder, then the player engine (each from the folder, or by its bare name
    // when no file of that name is there), then creates the catalog. An engine library that
    // cannot be loaded shows the loader's text; the other failures are silent.
    bool LoadEngines(const QString& installDir);

    // The wizard while it runs; null before and after.
    CConvertWizard* GetWizard() const { return m_pWizard; }
    CAppSettings& GetSettings() { return m_settings; }
    CEngineHost& GetEngineHost() { return m_engineHost; }
    CPlayerEngine& GetPlayerEngine() { return m_playerEngine; }
    const CWizardCommandLine& GetCommandLine() const { return m_commandLine; }

    // The four steps on services (their pointers are copied), the command line to step 1.
    static CWizardComponents MakeWizardComponents(const CAppServices& services);

    // The file dialog's filters of "Add Files" and the "Include:" choices of "Add Folder"
    // while there are no recent filters.
    static QString GetFileFilter()
    {
        // every video the engine reads first, "All Files" last
        return QCoreApplication::translate(
                   "CWizardApp",
                   "Video Files (%1)|%1|Flash Videos (*.flv)|*.flv|All Files (*.*)|*.*||")
            .arg(GetVideoFileFilter());
    }
    static QString GetFolderFilters() { return QStringLiteral("*.*|*.flv"); }

private:
    void Construct();
    void ShowEngineError(const QString& text);
    // Tells once which presets of the store could not be read (they are kept in it).
    void ReportUnreadPresets();

    std::unique_ptr<QApplication> m_pApplication; // only when this object made it
    QStringList m_arguments;
    QString m_strProgramFilePath;

    // what the application owns, in the order it is built
    CEngineHost m_engineHost;
    CPlayerEngine m_playerEngine;
    std::unique_ptr<CUiResources> m_pUiResources;
    CAppSettings m_settings;
    bool m_bSettingsLoaded = false;

    CWizardCommandLine m_commandLine;
    CConvertWizard* m_pWizard = nullptr;
};
