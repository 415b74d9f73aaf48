// The options sheet and the file manager command's records: the tick follows the records
// found when the page opens, OK writes the filter as typed and registers or unregisters,
// Cancel changes nothing, and registering needs the extension module beside the program.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "core/app_settings.h"
#include "core/convert_job.h"
#include "core/file_filter.h"
#include "frame/command_ids.h"
#include "options/extension_registration.h"
#include "options/options_sheet.h"
#include "test_env.h"

namespace {

const EHandlerRecord kAllRecords[] = {EHandlerRecord::Files, EHandlerRecord::Folders,
                                      EHandlerRecord::Dolphin, EHandlerRecord::Nemo};

// An install folder holding a stand-in for the extension module (its contents do not
// matter to the registration).
QString MakeInstallDir(const std::string& name, bool withModule)
{
    const QString folder = QString::fromStdString(morvane::test::MakeTempFolder(name).string());
    if (withModule) {
        QFile module(folder + "/" + kExtensionFileName);
        module.open(QIODevice::WriteOnly);
    }
    return folder;
}

void RemoveAllRecords()
{
    for (const EHandlerRecord record : kAllRecords)
        QFile::remove(GetHandlerRecordPath(record));
}

void WriteRecord(EHandlerRecord record)
{
    const QString path = GetHandlerRecordPath(record);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QList<bool> RecordsPresent()
{
    QList<bool> present;
    for (const EHandlerRecord record : kAllRecords)
        present << QFileInfo::exists(GetHandlerRecordPath(record));
    return present;
}

// A key's value in a key file, with the file's escapes undone (\\ \s \n \t \r).
QString ReadKey(const QString& path, const QString& key)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(key.toUtf8() + '='))
            continue;
        const QString raw = QString::fromUtf8(line.mid(key.size() + 1));
        QString value;
        for (int i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == 's'   ? QChar(' ')
                     : next == 'n' ? QChar('\n')
                     : next == 't' ? QChar('\t')
                     : next == 'r' ? QChar('\r')
                                   : next;
        }
        return value;
    }
    return QString();
}

// The arguments a shell-style split (as Nemo's) makes of a command line.
QStringList ShellSplit(const QString& commandLine)
{
    QProcess shell;
    shell.start("/bin/sh", {"-c", "eval \"set -- $1\"; printf '%s\\n' \"$@\"", "sh", commandLine});
    shell.waitForFinished();
    return QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class OptionsSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { RemoveAllRecords(); }
    void oneRecordShowsATickAndOkRegistersAgain();
    void untickingRemovesEveryRecord();
    void cancelChangesNothing();
    void emptyFilterIsStoredEmpty();
    void hardwareEncodingFollowsTheBoxOnOkOnly();
    void registeringNeedsTheModuleBesideTheProgram();
    void recordsStartTheProgramWithThePathsWhole();
    void conversionPageStoresFilesAtOnce();

private:
    // Opens the sheet, lets edit change the page, then closes it with OK or Cancel.
    void RunSheet(CAppSettings& settings, const QString& installDir, bool ok,
                  const std::function<void(COptionsPage1&)>& edit);
};

void OptionsSheetTest::RunSheet(CAppSettings& settings, const QString& installDir, bool ok,
                                const std::function<void(COptionsPage1&)>& edit)
{
    COptionsSheet sheet(&settings, installDir);
    QCOMPARE(sheet.windowTitle(), QString("Options"));
    QCOMPARE(sheet.GetPageCount(), 2);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(sheet.GetPage().IsCreated());
    edit(sheet.GetPage());
    sheet.GetButton(ok ? IDOK : IDCANCEL)->click();
    QVERIFY(!sheet.isVisible());
}

void OptionsSheetTest::oneRecordShowsATickAndOkRegistersAgain()
{
    const QString installDir = MakeInstallDir("install-tick", true);
    WriteRecord(EHandlerRecord::Folders);
    QCOMPARE(GetExtensionHandlerCount(), 1);
    CAppSettings settings;
    RunSheet(settings, installDir, true, [](COptionsPage1& page) {
        QVERIFY(page.GetExtensionBox()->isChecked());
        QCOMPARE(page.extensionOn, 1);
        QCOMPARE(page.GetFilterEdit()->text(), GetVideoFileFilter());
    });
    QCOMPARE(RecordsPresent(), QList<bool>({true, true, true, true}));
    QCOMPARE(GetExtensionHandlerCount(), 2);
    // Dolphin only takes a service menu of the user's own that may be executed
    QVERIFY(QFileInfo(GetHandlerRecordPath(EHandlerRecord::Dolphin)).isExecutable());
}

void OptionsSheetTest::untickingRemovesEveryRecord()
{
    const QString installDir = MakeInstallDir("install-untick", true);
    // both handler records there: removing them reports success
    QVERIFY(RegisterExtension(installDir));
    QVERIFY(UnregisterExtension());
    QCOMPARE(RecordsPresent(), QList<bool>({false, false, false, false}));

    // one already missing: a failure, but the other one is still removed
    QVERIFY(RegisterExtension(installDir));
    QFile::remove(GetHandlerRecordPath(EHandlerRecord::Files));
    QVERIFY(!UnregisterExtension());
    QCOMPARE(RecordsPresent(), QList<bool>({false, false, false, false}));

    // through the page
    QVERIFY(RegisterExtension(installDir));
    CAppSettings settings;
    RunSheet(settings, installDir, true, [](COptionsPage1& page) {
        QCOMPARE(page.extensionOn, 2);
        page.GetExtensionBox()->click();
    });
    QCOMPARE(RecordsPresent(), QList<bool>({false, false, false, false}));
    QCOMPARE(GetExtensionHandlerCount(), 0);
}

void OptionsSheetTest::cancelChangesNothing()
{
    const QString installDir = MakeInstallDir("install-cancel", true);
    CAppSettings settings;
    settings.DefaultFilter = "*.avi;*.flv";
    for (const bool registered : {false, true}) {
        RemoveAllRecords();
        if (registered)
            QVERIFY(RegisterExtension(installDir));
        const QList<bool> before = RecordsPresent();
        RunSheet(settings, installDir, false, [](COptionsPage1& page) {
            page.GetFilterEdit()->setText("*.mp4");
            page.GetExtensionBox()->click();
        });
        QCOMPARE(settings.DefaultFilter, QString("*.avi;*.flv"));
        QCOMPARE(RecordsPresent(), before);
    }
}

void OptionsSheetTest::emptyFilterIsStoredEmpty()
{
    CAppSettings settings;
    RunSheet(settings, MakeInstallDir("install-filter", true), true,
             [](COptionsPage1& page) { page.GetFilterEdit()->clear(); });
    QCOMPARE(settings.DefaultFilter, QString(""));

    // taken as typed, blanks and all
    RunSheet(settings, MakeInstallDir("install-filter", true), true,
             [](COptionsPage1& page) { page.GetFilterEdit()->setText(" *.flv; *.avi "); });
    QCOMPARE(settings.DefaultFilter, QString(" *.flv; *.avi "));
}

void OptionsSheetTest::hardwareEncodingFollowsTheBoxOnOkOnly()
{
    CAppSettings settings;
    QVERIFY(!settings.UseHardwareEncoding); // off until the user turns it on
    const QString installDir = MakeInstallDir("install-hw", true);
    RunSheet(settings, installDir, false, [](COptionsPage1& page) {
        QCOMPARE(page.GetHardwareBox()->text(), QString("Use hardware encoding when available"));
        QVERIFY(!page.GetHardwareBox()->isChecked());
        page.GetHardwareBox()->click();
    });
    QVERIFY(!settings.UseHardwareEncoding);
    RunSheet(settings, installDir, true, [](COptionsPage1& page) { page.GetHardwareBox()->click(); });
    QVERIFY(settings.UseHardwareEncoding);
    RunSheet(settings, installDir, true,
             [](COptionsPage1& page) { QVERIFY(page.GetHardwareBox()->isChecked()); });
    QVERIFY(settings.UseHardwareEncoding);

    // Kept between runs.
    QSettings store(QString::fromStdString(
                        morvane::test::MakeTempFolder("hw-settings").string() + "/m.conf"),
                    QSettings::IniFormat);
    settings.Save(store);
    CAppSettings loaded;
    loaded.Load(store);
    QVERIFY(loaded.UseHardwareEncoding);
}

void OptionsSheetTest::registeringNeedsTheModuleBesideTheProgram()
{
    const QString installDir = MakeInstallDir("install-no-module", false);
    QVERIFY(!RegisterExtension(installDir));
    QVERIFY(!RegisterExtension(QString()));
    QCOMPARE(RecordsPresent(), QList<bool>({false, false, false, false}));

    // the box has no effect then: the next opening shows it clear again
    CAppSettings settings;
    RunSheet(settings, installDir, true, [](COptionsPage1& page) {
        QVERIFY(!page.GetExtensionBox()->isChecked());
        page.GetExtensionBox()->click();
    });
    QCOMPARE(GetExtensionHandlerCount(), 0);
}

void OptionsSheetTest::recordsStartTheProgramWithThePathsWhole()
{
    // a folder name that every quoting must survive
    const QString installDir =
        MakeInstallDir("it's \"odd\" $HOME `x` 100% \xc3\xa9t\xc3\xa9", true);
    QVERIFY(RegisterExtension(installDir));
    const QString program = installDir + "/morvane";

    // Nemo splits its command line as a shell does
    const QString nemo = ReadKey(GetHandlerRecordPath(EHandlerRecord::Nemo), "Exec");
    QCOMPARE(ShellSplit(nemo), QStringList({program, "--", "%F"}));

    // a desktop entry's Exec: in double quotes, with " ` $ \ escaped and % doubled
    QString expected = program;
    expected.replace("\"", "\\\"").replace("`", "\\`").replace("$", "\\$").replace("%", "%%");
    expected = "\"" + expected + "\"";
    QCOMPARE(ReadKey(GetHandlerRecordPath(EHandlerRecord::Dolphin), "Exec"), expected + " -- %F");
    // the service itself is named too (the first Name, in [Desktop Entry]), not only its action
    QCOMPARE(ReadKey(GetHandlerRecordPath(EHandlerRecord::Dolphin), "Name"),
             QString("Convert Video..."));
}

// "Convert up to N files at once": OK stores the choice, Cancel keeps the old one, and a
// count written by hand beyond the list still shows.
void OptionsSheetTest::conversionPageStoresFilesAtOnce()
{
    const QString installDir = MakeInstallDir("install-jobs", true);
    CAppSettings settings;
    QCOMPARE(settings.ParallelJobs, PARALLEL_AUTO);
    const auto run = [&](bool ok, const std::function<void(COptionsPage2&)>& edit) {
        COptionsSheet sheet(&settings, installDir);
        QCOMPARE(sheet.GetConversionPage().GetTitle(), QString("Conversion"));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.SetActivePage(1);
        QVERIFY(sheet.GetConversionPage().IsCreated());
        edit(sheet.GetConversionPage());
        sheet.GetButton(ok ? IDOK : IDCANCEL)->click();
    };
    run(true, [](COptionsPage2& page) {
        QVERIFY(page.GetJobsCombo()->currentText().startsWith("Automatic ("));
        page.GetJobsCombo()->setCurrentIndex(page.GetJobsCombo()->findData(3));
    });
    QCOMPARE(settings.ParallelJobs, 3);
    run(false, [](COptionsPage2& page) {
        QCOMPARE(page.GetJobsCombo()->currentText(), QString("3"));
        page.GetJobsCombo()->setCurrentIndex(0);
    });
    QCOMPARE(settings.ParallelJobs, 3);
    settings.ParallelJobs = PARALLEL_MAX;
    run(true, [](COptionsPage2& page) {
        QCOMPARE(page.GetJobsCombo()->currentData().toInt(), PARALLEL_MAX);
        page.GetJobsCombo()->setCurrentIndex(0);
    });
    QCOMPARE(settings.ParallelJobs, PARALLEL_AUTO);
}

QTEST_MAIN(OptionsSheetTest)
#include "options_sheet_test.moc"
