// The program's start-up and exit through the real application object: a first start
// stores the install folder at once and every other setting at exit, the command line's
// files, folders and "/s" reach the input list, "Keep this dialog on top" survives a
// restart, and an engine library that cannot be loaded is reported with the system's own
// text while no window opens.
#include <csignal>
#include <dlfcn.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "catalog/app_catalog.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/engine_host.h"
#include "core/file_filter.h"
#include "core/saved_list.h"
#include "frame/command_ids.h"
#include "gui_test_util.h"
#include "player/player_engine.h"
#include "process.h"
#include "test_env.h"
#include "wizard/app.h"
#include "wizard/app_services.h"
#include "wizard/convert_step1.h"
#include "wizard/convert_wizard.h"

namespace {

QString BinDir()
{
    return QString::fromStdString(morvane::test::BinDir().string());
}

QString SettingsFile()
{
    return QSettings(GetSettingsOrganization(), GetSettingsApplication()).fileName();
}

QString SettingsText()
{
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QVariant StoredValue(const QString& key)
{
    return QSettings(GetSettingsOrganization(), GetSettingsApplication()).value(key);
}

// The system's own text for a library that cannot be found by its name.
QString LoaderError(const char* name)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        dlclose(handle);
        return QString();
    }
    return QString::fromLocal8Bit(dlerror());
}

// Watches the modal windows that open while the application runs; each one is recorded
// and then handled by answer (which must close it).
class CModalWatcher
{
public:
    explicit CModalWatcher(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                m_seen << QStringLiteral("message: ") + box->text();
            else
                m_seen << QString::fromUtf8(modal->metaObject()->className());
            m_answer(modal);
        });
        m_timer.start(20);
    }
    QStringList m_seen;

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

} // namespace

class AppStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartStoresInstallDirAtOnceAndTheRestAtExit();
    void keepOnTopIsRememberedForTheNextStart();
    void endedFromOutsideClosesAndKeepsTheSettings();
    void endedFromOutsideWhileTheStartUpBoxIsOpen();
    void aFolderFromTheCommandLineAddsItsVideos_data();
    void aFolderFromTheCommandLineAddsItsVideos();
    void unreadPresetsAreToldOnceAndKept();
    void engineThatCannotLoadEndsStartUpWithoutAWindow_data();
    void engineThatCannotLoadEndsStartUpWithoutAWindow();

private:
    QDir m_media;
};

void AppStartupTest::initTestCase()
{
    m_media.setPath(QString::fromStdString(morvane::test::MakeTempFolder("clips").string()));
    QVERIFY(m_media.mkpath("folder/sub"));
    const std::vector<std::string> flv = {
        "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "flv1"};
    for (const char* name : {"a.flv", "folder/b.flv", "folder/sub/c.flv", "folder/d.avi"})
        QVERIFY(morvane::test::GenerateMedia(m_media.filePath(name).toStdString(), flv));
    const std::vector<std::string> mp4 = {
        "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=0.5", "-c:v", "mpeg4"};
    for (const char* name : {"mp4s/one.mp4", "mp4s/two.mp4", "mp4s/three.MP4"}) {
        QVERIFY(m_media.mkpath("mp4s"));
        QVERIFY(morvane::test::GenerateMedia(m_media.filePath(name).toStdString(), mp4));
    }
}

void AppStartupTest::init()
{
    QFile::remove(SettingsFile());
    // the list a test leaves would be offered to the next one
    QFile::remove(GetSavedListPath());
}

void AppStartupTest::firstStartStoresInstallDirAtOnceAndTheRestAtExit()
{
    QString storedWhileOpen;
    bool settingsWhileOpen = true;
    QStringList rows;
    bool servicesWhileOpen = false;
    {
        CWizardApp app(QStringList{m_media.filePath("a.flv"), "/S", m_media.filePath("folder")});
        app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
        CModalWatcher watcher([&](QWidget* modal) {
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            if (wizard) {
                // read from the file itself: written at once, not only cached
                const QStringList lines = SettingsText().split('\n');
                for (const QString& line : lines) {
                    if (line.startsWith("InstallDir="))
                        storedWhileOpen = line.mid(int(strlen("InstallDir=")));
                }
                settingsWhileOpen = SettingsText().contains("[Settings]");
                const CAppServices& services = AppServices();
                servicesWhileOpen = services.settings == &app.GetSettings() &&
                                    services.engines == &app.GetEngineHost() &&
                                    services.player == &app.GetPlayerEngine() && services.ui;
                auto* step1 = dynamic_cast<CConvertStep1*>(wizard->GetStep(0));
                for (CConvertItem* item : step1->GetInputItems())
                    rows << QDir(m_media).relativeFilePath(item->inputPath);
                QCOMPARE(wizard->GetActiveIndex(), 0);
                // ended without the question a close asks about an unconverted list
                wizard->EndDialog(IDCANCEL);
                return;
            }
            modal->close();
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen, QStringList{"CConvertWizard"});
        QVERIFY(!SettingsText().contains("[Settings]"));
        // the command line was handed over once
        QVERIFY(app.GetCommandLine().files.isEmpty());
        QVERIFY(app.GetCommandLine().includeSubfolders);
    }
    QCOMPARE(storedWhileOpen, BinDir());
    QVERIFY(!settingsWhileOpen);
    QVERIFY(servicesWhileOpen);
    // the file, then the folder's videos by the default filter, its subfolder included
    QCOMPARE(rows.value(0), QString("a.flv"));
    rows.removeFirst();
    rows.sort();
    QCOMPARE(rows, (QStringList{"folder/b.flv", "folder/d.avi", "folder/sub/c.flv"}));

    // at exit every value is written with its default
    QCOMPARE(StoredValue("InstallDir").toString(), BinDir());
    QCOMPARE(StoredValue("Settings/KeepOnTop").toInt(), 0);
    QCOMPARE(StoredValue("Settings/DefaultFilter").toString(), GetVideoFileFilter());
    QCOMPARE(StoredValue("Settings/DisableScreenSaver").toInt(), 1);
    QCOMPARE(StoredValue("Settings/Volume").toInt(), 50);
    QCOMPARE(StoredValue("Recent/Group").toInt(), -1);
    QCOMPARE(StoredValue("Recent/FilterIndex").toInt(), 0);
    QVERIFY(!StoredValue("Settings/OpenFolder").isValid());
    // and the services are gone with the application
    QVERIFY(!AppServices().settings && !AppServices().engines && !AppServices().player &&
            !AppServices().ui);
}

void AppStartupTest::keepOnTopIsRememberedForTheNextStart()
{
    const auto run = [](const std::function<void(CConvertWizard*)>& inside) {
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* wizard = qobject_cast<CConvertWizard*>(modal))
                inside(wizard);
            modal->close();
        });
        QVERIFY(app.InitInstance());
    };
    bool checkedAtFirst = true;
    run([&](CConvertWizard* wizard) {
        checkedAtFirst = wizard->GetKeepOnTopBox()->isChecked();
        QTest::mouseClick(wizard->GetKeepOnTopBox(), Qt::LeftButton);
        QVERIFY(wizard->IsKeepOnTop());
    });
    QVERIFY(!checkedAtFirst);
    QCOMPARE(StoredValue("Settings/KeepOnTop").toInt(), 1);

    bool checkedNext = false;
    bool onTopNext = false;
    run([&](CConvertWizard* wizard) {
        checkedNext = wizard->GetKeepOnTopBox()->isChecked();
        onTopNext = wizard->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    QVERIFY(checkedNext);
    QVERIFY(onTopNext);
}

// SIGTERM (a logout, `kill`) while a message box is open over the wizard: both close and
// the settings are written as at a normal close.
void AppStartupTest::endedFromOutsideClosesAndKeepsTheSettings()
{
    {
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* wizard = qobject_cast<CConvertWizard*>(modal)) {
                QTest::mouseClick(wizard->GetKeepOnTopBox(), Qt::LeftButton);
                QTimer::singleShot(0, wizard, [wizard] {
                    QMessageBox box(QMessageBox::Question, "Morvane", "Still there?",
                                    QMessageBox::Ok, wizard);
                    box.exec();
                });
            } else {
                std::raise(SIGTERM);
            }
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen, (QStringList{"CConvertWizard", "message: Still there?"}));
    }
    QCOMPARE(StoredValue("Settings/KeepOnTop").toInt(), 1);
    // the handler is gone with the window: the signal's default effect is back
    struct sigaction action = {};
    sigaction(SIGTERM, nullptr, &action);
    QVERIFY(action.sa_handler == SIG_DFL);
}

// The same while the box about files that could not be added is open at start-up: the box
// shows over the window, and both close.
void AppStartupTest::endedFromOutsideWhileTheStartUpBoxIsOpen()
{
    CWizardApp app(QStringList{m_media.filePath("missing.flv")});
    app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
    bool overTheWindow = false;
    CModalWatcher watcher([&](QWidget* modal) {
        if (qobject_cast<CConvertWizard*>(modal))
            return; // the box follows
        overTheWindow = modal->parentWidget() &&
                        modal->parentWidget()->window() == app.GetWizard() &&
                        app.GetWizard()->isVisible();
        std::raise(SIGTERM);
    });
    QVERIFY(app.InitInstance());
    QCOMPARE(watcher.m_seen.filter("message: "),
             QStringList{"message: 1 file could not be added:"});
    QVERIFY(overTheWindow);
}

// A folder of MP4 files from the command line: the factory filter adds them all without a
// word; a filter the user stored ("*.flv") is kept, and the message over the window says
// how many files it left out.
void AppStartupTest::aFolderFromTheCommandLineAddsItsVideos_data()
{
    QTest::addColumn<QString>("storedFilter"); // empty: none stored
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("factory settings")
        << QString() << QStringList{"one.mp4", "three.MP4", "two.mp4"} << QStringList{};
    QTest::newRow("stored *.flv") << "*.flv" << QStringList{}
                                  << QStringList{
                                         "message: 3 files did not match the filter *.flv."};
}

void AppStartupTest::aFolderFromTheCommandLineAddsItsVideos()
{
    QFETCH(QString, storedFilter);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    if (!storedFilter.isEmpty()) {
        // as this version stores a filter the user chose
        QSettings stored(GetSettingsOrganization(), GetSettingsApplication());
        stored.setValue("Settings/DefaultFilter", storedFilter);
        stored.setValue("Settings/DefaultFilterChosen", 1);
    }
    QStringList added;
    bool overTheWindow = false;
    {
        CWizardApp app(QStringList{m_media.filePath("mp4s")});
        app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* wizard = qobject_cast<CConvertWizard*>(modal)) {
                auto* step1 = dynamic_cast<CConvertStep1*>(wizard->GetStep(0));
                for (CConvertItem* item : step1->GetInputItems())
                    added << QFileInfo(item->inputPath).fileName();
                wizard->EndDialog(IDCANCEL);
                return;
            }
            overTheWindow = modal->parentWidget() &&
                            modal->parentWidget()->window() == app.GetWizard() &&
                            app.GetWizard()->isVisible();
            modal->close();
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen.filter("message: "), messages);
    }
    added.sort();
    QCOMPARE(added, rows);
    QCOMPARE(overTheWindow, !messages.isEmpty());
    QCOMPARE(StoredValue("Settings/DefaultFilter").toString(),
             storedFilter.isEmpty() ? GetVideoFileFilter() : storedFilter);
}

// A preset this version cannot read (an unknown codec) is named in one box at the first
// start, not at the next, and stays in the store through both saves.
void AppStartupTest::unreadPresetsAreToldOnceAndKept()
{
    const QString store = QDir(CAppCatalog::GetStoreFolder()).filePath("Presets.xml");
    QVERIFY(QDir().mkpath(CAppCatalog::GetStoreFolder()));
    const QByteArray unread =
        R"(<Preset Name="Old" Favorite="0"><Audio Format="flv.mp3" Channels="2" SampleRate="0" )"
        R"(BitRate="1" Disable="0"/><Video Format="flv.gone" Size="0x0" FrameRate="0/0" )"
        R"(BitRate="1" Disable="0"/></Preset>)";
    {
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"(<Presets><Factory Name="Zembrin Morvane"><Group Name="Flash">)"
                   R"(<Format Name="FLV">)" +
                   unread + "</Format></Group></Factory></Presets>");
    }
    QString told;
    const auto run = [&told] {
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(QDir(BinDir()).filePath("morvane"));
        CModalWatcher watcher([&told](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                told = box->informativeText();
            modal->close();
        });
        [&] { QVERIFY(app.InitInstance()); }();
        return watcher.m_seen;
    };
    const QStringList first = run();
    QCOMPARE(first.size(), 2);
    QVERIFY(first[0].startsWith("message: These presets cannot be read"));
    QCOMPARE(first[1], QString("CConvertWizard"));
    QCOMPARE(told, QString("FLV: Old"));
    QCOMPARE(run(), QStringList{"CConvertWizard"});
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QFile::remove(store);
    QVERIFY(saved.contains(R"(<Preset Name="Old" Favorite="0">)"));
    QVERIFY(saved.contains(R"(Format="flv.gone")"));
}

void AppStartupTest::engineThatCannotLoadEndsStartUpWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("copies");  // engine files put in the program's folder
    QTest::addColumn<QStringList>("renamed"); // as these names
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("expectedMessage");

    const QString encoder = GetEncoderLibraryName();
    const QString player = GetPlayerLibraryName();
    QTest::newRow("no engines: the encoder's loader text")
        << QStringList{} << QStringList{} << true << LoaderError(encoder.toUtf8().constData());
    QTest::newRow("encoder only: the player's loader text")
        << QStringList{encoder, "libVexoEncoder1Core.so"}
        << QStringList{encoder, "libVexoEncoder1Core.so"} << true
        << LoaderError(player.toUtf8().constData());
    QTest::newRow("a library without the encoder's entry point: silent")
        << QStringList{player} << QStringList{encoder} << false << QString();
}

void AppStartupTest::engineThatCannotLoadEndsStartUpWithoutAWindow()
{
    QFETCH(QStringList, copies);
    QFETCH(QStringList, renamed);
    QFETCH(bool, reported);
    QFETCH(QString, expectedMessage);
    // a missing engine is looked for by its bare name as well
    if (reported && expectedMessage.isEmpty())
        QSKIP("the engine library is on the loader's search path");

    const QDir folder(
        QString::fromStdString(morvane::test::MakeTempFolder(QTest::currentDataTag()).string()));
    for (int index = 0; index < copies.size(); ++index) {
        QFile::remove(folder.filePath(renamed[index]));
        QVERIFY(
            QFile::copy(QDir(BinDir()).filePath(copies[index]), folder.filePath(renamed[index])));
    }
    {
        CWizardApp app(QStringList{m_media.filePath("a.flv")});
        app.SetProgramFilePath(folder.filePath("morvane"));
        CModalWatcher watcher([](QWidget* modal) { modal->close(); });
        QVERIFY(!app.InitInstance());
        RunEventLoop(50);
        QCOMPARE(watcher.m_seen,
                 reported ? QStringList{"message: " + expectedMessage} : QStringList{});
        QVERIFY(!app.GetWizard());
    }
    // the install folder was stored at once, the rest at exit all the same
    QCOMPARE(StoredValue("InstallDir").toString(), folder.path());
    QCOMPARE(StoredValue("Settings/DefaultFilter").toString(), GetVideoFileFilter());
}

QTEST_MAIN(AppStartupTest)
#include "app_startup_test.moc"
