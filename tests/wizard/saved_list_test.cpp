// The window's list lasts: it is offered back at the next start with every row's settings
// (files gone since are named, "No" discards it, a damaged file is put aside), and after
// the program is killed in the middle of a batch the rows converted before the kill come
// back marked and are not converted again while the rest are.
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/folder_combo_box.h"
#include "core/convert_item.h"
#include "core/output_names.h"
#include "core/saved_list.h"
#include "core/wizard_session.h"
#include "frame/command_ids.h"
#include "process.h"
#include "test_env.h"
#include "wizard/app.h"
#include "wizard/convert_step1.h"
#include "wizard/convert_step2.h"
#include "wizard/convert_step3.h"
#include "wizard/convert_wizard.h"

namespace {

const char kChildVariable[] = "MORVANE_SAVED_LIST_CHILD"; // the parent's test root
const char kChildOutputVariable[] = "MORVANE_SAVED_LIST_OUTPUT";

QString ProgramPath()
{
    return QString::fromStdString((morvane::test::BinDir() / "morvane").string());
}

QString MakeClip(const QString& path)
{
    const bool made = morvane::test::GenerateMedia(
        path.toStdString(),
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "flv1"});
    return made ? path : QString();
}

// Hands each modal window that opens to answer once (which may leave it open).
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
                m_seen << box->text();
            m_answer(modal);
        });
        m_timer.start(20);
    }
    QStringList m_seen; // the texts of the message boxes

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// The question as the installed texts word it (the English ones say "3 files").
QString RestoreQuestion(int count)
{
    return QCoreApplication::translate("CConvertWizard", "Restore the %n file(s) from last time?",
                                       nullptr, count);
}

CConvertStep1* FirstStep(CConvertWizard& wizard)
{
    return dynamic_cast<CConvertStep1*>(wizard.GetStep(0));
}

// From step 1: Step 2 with the output folder (and "Overwrite existing files"), then Convert.
void StartConverting(CConvertWizard& wizard, const QString& output, bool overwrite,
                     const std::function<void(const WIZARDOUTPUT&)>& beforeConvert = {})
{
    wizard.SetActivePage(1);
    auto* step2 = qobject_cast<CConvertStep2*>(wizard.GetStep(1));
    step2->GetFolderCombo()->setEditText(output);
    step2->findChild<QCheckBox*>("overwrite")->setChecked(overwrite);
    if (beforeConvert)
        beforeConvert(step2->GetOutputChoices());
    QTest::mouseClick(wizard.GetButton(ID_WIZNEXT), Qt::LeftButton);
}

std::vector<CConvertItem> SavedRows()
{
    std::vector<CConvertItem> rows;
    QString error;
    LoadInputList(GetSavedListPath(), rows, error);
    return rows;
}

int DoneCount(const std::vector<CConvertItem>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const CConvertItem& row) { return row.state == ITEMSTATE_DONE; }));
}

// The program as the child process runs it: its files on the command line, Convert into
// the output folder, where the third file's output is there already; the question about it
// is left open, so the batch waits there with the first two converted until it is killed.
int RunChild(int argc, char** argv)
{
    const QString root = qEnvironmentVariable(kChildVariable);
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) {
        const QString value = root + "/" + sub;
        const char* name = strcmp(sub, "home") == 0     ? "HOME"
                           : strcmp(sub, "config") == 0 ? "XDG_CONFIG_HOME"
                           : strcmp(sub, "data") == 0   ? "XDG_DATA_HOME"
                           : strcmp(sub, "cache") == 0  ? "XDG_CACHE_HOME"
                                                        : "XDG_RUNTIME_DIR";
        setenv(name, value.toUtf8().constData(), 1);
    }
    const QString output = qEnvironmentVariable(kChildOutputVariable);
    CWizardApp app(argc, argv);
    app.SetProgramFilePath(ProgramPath());
    CModalWatcher watcher([&](QWidget* modal) {
        auto* wizard = qobject_cast<CConvertWizard*>(modal);
        if (!wizard)
            return; // the question before the third output stays open
        StartConverting(*wizard, output, false, [&](const WIZARDOUTPUT& choices) {
            const QString third = wizard->GetSession().GetInputItems().value(2)->inputPath;
            QFile planted(GetOutputPath(third, output, false, choices.preset));
            planted.open(QIODevice::WriteOnly);
            planted.write("planted");
        });
    });
    return app.Run();
}

} // namespace

class SavedListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void restoredAfterACloseWithItsSettings();
    void aDamagedListIsPutAsideAndNeverStopsTheStart();
    void aBatchKilledHalfwayConvertsOnlyWhatIsLeft();

private:
    QDir m_media;
};

void SavedListTest::initTestCase()
{
    m_media.setPath(QString::fromStdString(morvane::test::MakeTempFolder("clips").string()));
    for (const char* name : {"a.flv", "b.flv", "c.flv", "d.flv"})
        QVERIFY(!MakeClip(m_media.filePath(name)).isEmpty());
}

void SavedListTest::init()
{
    QFile::remove(GetSavedListPath());
}

void SavedListTest::restoredAfterACloseWithItsSettings()
{
    const QString gone =
        QString::fromStdString(morvane::test::MakeTempFolder("gone").string()) + "/b.flv";
    QVERIFY(QFile::copy(m_media.filePath("b.flv"), gone));
    {
        CWizardApp app(QStringList{m_media.filePath("a.flv"), gone, m_media.filePath("c.flv")});
        app.SetProgramFilePath(ProgramPath());
        CModalWatcher watcher([](QWidget* modal) {
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            QVERIFY(wizard);
            CConvertStep1* step1 = FirstStep(*wizard);
            CConvertItem* first = step1->GetRowItem(0);
            first->flags |= ITEM_CLIP | ITEM_METADATA;
            first->clipStart = 200;
            first->clipEnd = 800;
            first->title = "Kept";
            first->deinterlace = DEINTERLACE_ON;
            step1->UpdateRow(0); // as the settings sheet's OK does
            wizard->EndDialog(IDCANCEL);
        });
        QVERIFY(app.InitInstance());
        QVERIFY(watcher.m_seen.isEmpty()); // nothing saved before: nothing offered
    }
    QVERIFY(QFile::remove(gone));

    // Yes: the rows that are still there come back with their settings
    QStringList rows;
    CConvertItem first;
    QString missingNamed;
    {
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(ProgramPath());
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (box->objectName() == "restoreListBox")
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                else
                    missingNamed = box->informativeText(), box->close();
                return;
            }
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            // the box about the file that is gone shows over the window first
            QTimer::singleShot(200, wizard, [wizard, &rows, &first] {
                for (CConvertItem* item : FirstStep(*wizard)->GetInputItems())
                    rows << QFileInfo(item->inputPath).fileName();
                first = *FirstStep(*wizard)->GetRowItem(0);
                wizard->EndDialog(IDCANCEL);
            });
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen, (QStringList{RestoreQuestion(3), "1 file could not be added:"}));
    }
    QVERIFY(missingNamed.contains(gone));
    QCOMPARE(rows, (QStringList{"a.flv", "c.flv"}));
    QVERIFY(first.flags & ITEM_CLIP);
    QCOMPARE(first.clipStart, 200);
    QCOMPARE(first.clipEnd, 800);
    QCOMPARE(first.title, QString("Kept"));
    QCOMPARE(first.deinterlace, DEINTERLACE_ON);
    QVERIFY(first.inputInfo.GetDurationMs() > 0); // probed afresh

    // No: the list is gone, and the next start asks nothing
    for (const bool answerNo : {true, false}) {
        int rowCount = -1;
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(ProgramPath());
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                return;
            }
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            rowCount = int(FirstStep(*wizard)->GetInputItems().size());
            wizard->EndDialog(IDCANCEL);
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen, answerNo ? QStringList{RestoreQuestion(2)} : QStringList{});
        QCOMPARE(rowCount, 0);
    }
}

void SavedListTest::aDamagedListIsPutAsideAndNeverStopsTheStart()
{
    const QByteArray damaged =
        "{\"format\": \"morvane-input-list\", \"version\": 1, \"rows\": [{\"inp";
    {
        QFile file(GetSavedListPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    int rowCount = -1;
    {
        CWizardApp app(QStringList{m_media.filePath("a.flv")});
        app.SetProgramFilePath(ProgramPath());
        CModalWatcher watcher([&](QWidget* modal) {
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            QVERIFY(wizard);
            rowCount = int(FirstStep(*wizard)->GetInputItems().size());
            wizard->EndDialog(IDCANCEL);
        });
        QVERIFY(app.InitInstance());
        QVERIFY(watcher.m_seen.isEmpty());
    }
    QCOMPARE(rowCount, 1);
    QFile aside(GetSavedListPath() + ".unreadable");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), damaged);
    // the window's own list took its place
    const std::vector<CConvertItem> rows = SavedRows();
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].inputPath, m_media.filePath("a.flv"));
}

void SavedListTest::aBatchKilledHalfwayConvertsOnlyWhatIsLeft()
{
    const QString output =
        QString::fromStdString(morvane::test::MakeTempFolder("killed-output").string());
    QStringList inputs;
    for (const char* name : {"a.flv", "b.flv", "c.flv", "d.flv"})
        inputs << m_media.filePath(name);

    // the program converts in a process of its own, killed once two rows are done
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::vector<std::string> arguments{QCoreApplication::applicationFilePath().toStdString()};
        for (const QString& input : inputs)
            arguments.push_back(input.toStdString());
        setenv(kChildVariable, morvane::test::TestRoot().c_str(), 1);
        setenv(kChildOutputVariable, output.toUtf8().constData(), 1);
        std::vector<char*> argv = morvane::test::ArgumentVector(arguments);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const bool twoDone = QTest::qWaitFor([] { return DoneCount(SavedRows()) == 2; },
                                         morvane::test::ScaledTimeout(120000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY2(twoDone, "the saved list never showed two rows converted");
    QVERIFY(WIFSIGNALED(status));

    // the two converted outputs get an old time: a second conversion would renew it
    std::vector<CConvertItem> saved = SavedRows();
    QCOMPARE(saved.size(), size_t(4));
    const QDateTime old(QDate(2001, 1, 1), QTime(12, 0));
    QStringList doneOutputs;
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(saved[size_t(row)].state, ITEMSTATE_DONE);
        doneOutputs << saved[size_t(row)].outputPath;
        QFile file(doneOutputs.last());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QCOMPARE(DoneCount(saved), 2);

    // restored: the rows converted before the kill show so, and only the rest converts
    QList<int> restoredStates;
    std::vector<CConvertItem> results;
    {
        CWizardApp app(QStringList{});
        app.SetProgramFilePath(ProgramPath());
        CModalWatcher watcher([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                return;
            }
            auto* wizard = qobject_cast<CConvertWizard*>(modal);
            QVERIFY(wizard);
            for (CConvertItem* item : FirstStep(*wizard)->GetInputItems())
                restoredStates << item->state;
            auto* step3 = qobject_cast<CConvertStep3*>(wizard->GetStep(2));
            bool finished = false;
            QObject::connect(step3, &CConvertStep3::runFinished, wizard,
                             [&finished] { finished = true; });
            // with "Overwrite existing files": rows converted again would be replaced
            StartConverting(*wizard, output, true);
            QVERIFY(QTest::qWaitFor([&finished] { return finished; },
                                    morvane::test::ScaledTimeout(120000)));
            results = wizard->GetSession().GetResults();
            wizard->EndDialog(IDCANCEL);
        });
        QVERIFY(app.InitInstance());
        QCOMPARE(watcher.m_seen.size(), 1);
        QCOMPARE(watcher.m_seen[0], RestoreQuestion(4));
    }
    QCOMPARE(restoredStates,
             (QList<int>{ITEMSTATE_DONE, ITEMSTATE_DONE, ITEMSTATE_ERROR, ITEMSTATE_ERROR}));
    QCOMPARE(results.size(), size_t(4));
    for (int row = 0; row < 4; ++row) {
        const CConvertItem& result = results[size_t(row)];
        QCOMPARE(result.state, ITEMSTATE_DONE);
        const QFileInfo file(result.outputPath);
        if (row < 2) {
            QCOMPARE(result.outputPath, doneOutputs[row]);
            QCOMPARE(file.lastModified(), old);
        } else {
            QVERIFY(file.lastModified() > old);
            QVERIFY(file.size() > 100); // the planted file was replaced by a conversion
            QVERIFY(std::stod(morvane::test::FfprobeValue(result.outputPath.toStdString(),
                                                          "format=duration")) > 0.5);
        }
    }
    // the finished batch is in the list as converted: nothing is offered next time
    QCOMPARE(DoneCount(SavedRows()), 4);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    SavedListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "saved_list_test.moc"
