// Step 3 with the real encoder engine: three files converted with the progress reaching
// 100 %, each answer to the overwrite question, Stop and closing during a conversion, the
// when-done actions and the settings stored at the end.
#include <QCheckBox>
#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include "controls/folder_combo_box.h"
#include "controls/item_list_view.h"
#include "core/batch_notifier.h"
#include "gui_test_util.h"
#include "steps_test_support.h"
#include "wizard/overwrite_dlg.h"
#include "wizard/shutdown_dlg.h"

namespace {

// Collects the folders the page opens in the file manager.
class CFolderCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt now calls Open() for file URLs instead of starting a file manager. The slot is found by
    // its name, so the string has to change with it.
    CFolderCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    // Without this, Qt would keep a handler for an object that no longer exists.
    ~CFolderCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> m_urls;

public slots:
    void Open(const QUrl& url) { m_urls << url; }
};

// Counts the notifications instead of showing them.
class CCountingNotifier : public CBatchNotifier
{
public:
    // The bus address leads to a path that is not expected to exist, so the base class has no
    // desktop service to talk to.
    CCountingNotifier() : CBatchNotifier(nullptr, QStringLiteral("unix:path=/nonexistent")) {}
    void Notify(const QString& text, const QString& folder) override
    {
        // Text and folder are joined with a bar, so one string comparison checks both.
        shown << text + "|" + folder;
    }
    QStringList shown;
};

// While it lives, closes every dialog that shows up other than those allowed, and records
// it: a run must go on by itself.
class CDialogWatch
{
public:
    // Polls every 5 ms with a timer. Timers also fire inside the event loop of a modal dialog, so
    // a box that blocks the run is found as well. The allowed callback has to let the wizard
    // through, or the watch could close it too.
    explicit CDialogWatch(std::function<bool(QWidget*)> allowed) : m_allowed(std::move(allowed))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || !qobject_cast<QDialog*>(window) || m_allowed(window))
                    continue;
                auto* box = qobject_cast<QMessageBox*>(window);
                // A message box is recorded by its text, another dialog by its class name, so a
                // failed comparison shows what came up.
                seen << (box ? box->text() : window->metaObject()->className());
                // Closed and not just noted, because an open modal dialog would hold the test
                // until its timeout.
                window->close();
            }
        });
        m_timer.start();
    }
    QStringList seen;

private:
    std::function<bool(QWidget*)> m_allowed;
    // A member, so the polling stops together with the object whose members the lambda uses.
    QTimer m_timer;
};

// Gives the state column from top to bottom, so a test can compare a whole run with one list.
QStringList StateTexts(const CItemListView* list)
{
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts << list->GetItemText(row, CConvertStep3::COLUMN_STATE);
    return texts;
}

// A file that cannot be opened gives an empty array, not a test failure.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so the old content is replaced as a whole. The file is closed on return,
// and the engine can then read all of the data. The folder has to exist already.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// Drives whole runs through the wizard: Open() shows step 2, AddInput() fills the list, and a
// click on the Next button converts. Tests that only need the result use ConvertAndWait(); those
// that act during a run click for themselves or use StartLongRun(). The encoder and three short
// clips are shared, while the settings start afresh for each test.
class ConvertStep3Test : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and skips them if it fails.
    void initTestCase();
    void init();
    void convertsEveryFileWithProgress();
    void stepFourShowsTheRunsResultsAndTheInputsStayAsTheyWere();
    void failingFilesNeitherStopTheBatchNorGoUncounted();
    void overwriteQuestionFollowsTheAnswer_data();
    void overwriteQuestionFollowsTheAnswer();
    void stopMarksTheFileAndRunsTheWhenDoneAction();
    void closingDuringARunAsksAndStops();
    void aCloseThatDidNotHappenLeavesTheNextRunWhole();
    void shutdownCountsDownAndCanBeCancelled();
    void percentageAndColumns();
    void parallelRunShowsEveryFileAndStops();
    void filesAddedDuringARunConvertAfterTheWaitingOnes();
    void pauseButtonHoldsTheRunAndStopStillEndsIt();

private:
    // Opens the wizard on step 2 with the output folder typed in.
    std::unique_ptr<CConvertWizard> Open(const QString& outputFolder);
    // Starts converting a 40 s clip into the new folder `name` (set in output); null when
    // the run did not get under way.
    std::unique_ptr<CConvertWizard> StartLongRun(const std::string& name, QString& output);
    // Presses "&Convert" and waits until the run has ended.
    bool ConvertAndWait(CConvertWizard& wizard, int timeoutMs = 60000);

    // Holds the encoder, loaded once, and the settings that the wizards read and write.
    CStepsEnvironment m_env;
    // Filled in by MakeStepsWizard() through Open(), so it belongs to the wizard opened last.
    CTestInputStep* m_input = nullptr;
    QString m_media;
    // In the order alpha, beta, gamma. The tests rely on these positions.
    QStringList m_clips;
};

void ConvertStep3Test::initTestCase()
{
    QVERIFY(m_env.Load());
    m_media = TempFolder("media");
    for (const char* name : {"alpha.flv", "beta.flv", "gamma.flv"}) {
        // MakeClip() gives an empty path when it fails, which the next line checks.
        m_clips << MakeClip(m_media, name);
        QVERIFY(!m_clips.last().isEmpty());
    }
}

void ConvertStep3Test::init()
{
    m_env.settings = CAppSettings();
    // one file after another unless a test says otherwise
    m_env.settings.ParallelJobs = 1;
}

// The list of inputs is empty at first, so tests add their files after this call and before they
// press the button.
std::unique_ptr<CConvertWizard> ConvertStep3Test::Open(const QString& outputFolder)
{
    auto wizard = MakeStepsWizard(m_input, &m_env.settings);
    wizard->SetStartPage(1);
    wizard->show();
    if (!QTest::qWaitForWindowExposed(wizard.get()))
        return nullptr;
    // Typed as text, so the folder need not exist yet.
    Step<CConvertStep2>(*wizard, 1)->GetFolderCombo()->setEditText(outputFolder);
    return wizard;
}

// Builds on Open() with one long input, so the run has a single row. It returns with the
// conversion in progress, ready for a test that pauses, stops or closes.
std::unique_ptr<CConvertWizard> ConvertStep3Test::StartLongRun(const std::string& name,
                                                               QString& output)
{
    // Forty seconds of video leave time to act before the conversion ends by itself.
    const QString longClip = MakeClip(TempFolder(name + "-media"), "long.flv", 40.0, "320x240");
    output = TempFolder(name);
    // Without a clip no window is opened, and the check below then returns null.
    auto wizard = longClip.isEmpty() ? nullptr : Open(output);
    if (!wizard || !AddInput(*m_input, longClip, m_env.Encoder()))
        return nullptr;
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    // Reaching the page is not enough: a value above 0 shows that the encoder is really at work on
    // the file.
    if (!QTest::qWaitFor([&] { return step3->GetProgressBar()->value() > 0; }, 30000))
        return nullptr;
    return wizard;
}

// Returns false when the run did not start or did not end in time. A dialog that the run is
// expected to open has to be prepared for before this call, since the wait does not answer it.
bool ConvertStep3Test::ConvertAndWait(CConvertWizard& wizard, int timeoutMs)
{
    auto* step3 = Step<CConvertStep3>(wizard, 2);
    bool finished = false;
    // Connected before the click, because a run may be over by the time the click returns.
    QObject::connect(step3, &CConvertStep3::runFinished, &wizard, [&finished] { finished = true; });
    QTest::mouseClick(wizard.GetButton(ID_WIZNEXT), Qt::LeftButton);
    // Page 2 means that the run is under way. A run that has already ended may have moved on to
    // the last page, so the flag is accepted as well.
    if (wizard.GetActiveIndex() != 2 && !finished)
        return false;
    return QTest::qWaitFor([&finished] { return finished; }, timeoutMs);
}

// A timer samples the page while the run goes on, since the captions, percentages and bold row are
// gone afterwards. The final list, the output files, the stored settings and the closing of the
// wizard are checked after it.
void ConvertStep3Test::convertsEveryFileWithProgress()
{
    // Two levels below the temporary folder are missing on purpose.
    const QString output = TempFolder("converted") + "/new/level"; // created by the run
    auto wizard = Open(output);
    QVERIFY(wizard);
    for (const QString& clip : m_clips)
        QVERIFY(AddInput(*m_input, clip, m_env.Encoder()));
    auto* step3 = Step<CConvertStep3>(*wizard, 2);

    // what the page shows while it converts
    int highestPercent = -1;
    QStringList captions;
    QStringList statusTexts;
    // the row being converted, and only it, is bold
    bool sawBoldRow = false;
    bool wrongBoldRow = false;
    QTimer watcher;
    watcher.setInterval(1);
    // Runs every millisecond in the event loop that ConvertAndWait() keeps turning. Until step 3
    // has been created there are no widgets to read, hence the check first.
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!step3->IsCreated())
            return;
        const QString percent = step3->GetPercentLabel()->text();
        // The label can be empty, so the sign is tested before it is cut off: "42%" becomes 42.
        if (percent.endsWith('%'))
            highestPercent = qMax(highestPercent, percent.chopped(1).toInt());
        if (!captions.contains(wizard->windowTitle()))
            captions << wizard->windowTitle();
        if (!statusTexts.contains(step3->GetStatusLabel()->text()))
            statusTexts << step3->GetStatusLabel()->text();
        const CItemListView* list = step3->GetList();
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const bool bold = list->GetItemData(row, CConvertStep3::COLUMN_STATE, Qt::FontRole)
                                  .value<QFont>()
                                  .bold();
            // Both flags stay set once they are true. A row is right when it is bold exactly while
            // it is the current one, so one mismatch in one sample is enough to fail the test.
            sawBoldRow = sawBoldRow || bold;
            wrongBoldRow = wrongBoldRow || bold != (row == step3->GetCurrentRow());
        }
    });
    watcher.start();
    QVERIFY(ConvertAndWait(*wizard));
    watcher.stop();

    const CItemListView* list = step3->GetList();
    QCOMPARE(list->GetItemCount(), 3);
    QCOMPARE(StateTexts(list), QStringList({"OK", "OK", "OK"}));
    QCOMPARE(list->GetItemText(0, CConvertStep3::COLUMN_INPUT), QString("alpha.flv"));
    QCOMPARE(list->GetItemText(0, CConvertStep3::COLUMN_OUTPUT), QString("alpha.mp4"));
    // Image 2 goes with a converted row. Failed rows have image 3, as the next test but two shows.
    QCOMPARE(step3->GetRowStateImage(2), 2);
    QVERIFY(sawBoldRow && !wrongBoldRow);
    QVERIFY(!list->GetItemData(2, CConvertStep3::COLUMN_INPUT, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(highestPercent, 100);
    // Matches a caption such as "42% [2/3]" followed by the program's name: up to three digits,
    // then the file's position among three.
    const QRegularExpression caption(R"(^\d{1,3}% \[[1-3]/3\] - Morvane$)");
    QVERIFY(std::any_of(captions.begin(), captions.end(),
                        [&](const QString& text) { return caption.match(text).hasMatch(); }));
    QVERIFY(statusTexts.contains("[3 / 3] Converting: gamma.flv"));
    QCOMPARE(wizard->windowTitle(), QString("Morvane"));

    // valid outputs, checked with ffprobe
    for (const char* name : {"alpha.mp4", "beta.mp4", "gamma.mp4"}) {
        const std::string path = (output + "/" + name).toStdString();
        // Asks for the codec of the first video stream, so a file that merely exists does not
        // pass.
        QCOMPARE(morvane::test::FfprobeValue(path, "stream=codec_name", "v:0"),
                 std::string("mpeg4"));
    }

    // the choices are stored and the last step shows
    QCOMPARE(m_env.settings.RecentFolders.GetEntries().value(0), output);
    QVERIFY(!m_env.settings.SameAsInput && !m_env.settings.Overwrite);
    QVERIFY(!m_env.settings.AutoClose && !m_env.settings.AutoShutdown);
    QCOMPARE(wizard->GetActiveIndex(), 3);
    QCOMPARE(step3->GetStatusLabel()->text(), QString("3 files converted"));

    // every file converted: nothing to lose (a file added since would be), Escape closes
    // without a question
    m_input->items.push_back(std::make_unique<CConvertItem>());
    // One new file makes all 4 count and not just 1: as long as something is unconverted, the
    // whole list is what would be lost. Without it the count is 0 again.
    QCOMPARE(wizard->GetUnconvertedListSize(), 4);
    m_input->items.pop_back();
    QCOMPARE(wizard->GetUnconvertedListSize(), 0);
    // Lets only the wizard through, so a question on closing would be closed and recorded, and the
    // empty list below would not match.
    CDialogWatch watch([&](QWidget* window) { return window == wizard.get(); });
    // The key is sent to the Cancel button, which gets the focus first as it would have for a
    // user.
    wizard->GetButton(IDCANCEL)->setFocus();
    QTest::keyClick(wizard->GetButton(IDCANCEL), Qt::Key_Escape);
    QVERIFY(!wizard->isVisible());
    QCOMPARE(watch.seen, QStringList());
}

// Two files the engine cannot read among good ones, left alone with "Shutdown the computer"
// ticked: the batch runs to its end and its countdown without a box, the failed rows say
// why, and the end counts them. Escape then asks before the list is lost.
void ConvertStep3Test::failingFilesNeitherStopTheBatchNorGoUncounted()
{
    const QString media = TempFolder("failing-media");
    const QStringList inputs = {m_clips[0], MakeClip(media, "broken one.flv"), m_clips[1],
                                MakeClip(media, "broken two.flv")};
    // Stored before the page is made, so the box is ticked when the run starts.
    m_env.settings.AutoShutdown = true;
    auto wizard = Open(TempFolder("failing"));
    QVERIFY(wizard);
    for (const QString& input : inputs)
        QVERIFY(AddInput(*m_input, input, m_env.Encoder()));
    // probed when added, unreadable by their turn
    WriteFile(inputs[1], QByteArray(4096, 'x'));
    WriteFile(inputs[3], QByteArray(4096, 'x'));
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    int powerOffs = 0;
    // Takes the place of the real power off, which would end the machine the test runs on.
    step3->SetPowerOffAction([&powerOffs] {
        ++powerOffs;
        return true;
    });
    // One second, so that the countdown runs out quickly without an answer.
    step3->SetShutdownCountdown(1);
    QString countdown; // counts down to zero by itself
    {
        // The callback also reads the countdown's text at each poll, so the variable ends with the
        // last text seen. Another dialog, such as an error box for a broken file, would be closed
        // and recorded.
        CDialogWatch watch([&](QWidget* window) {
            if (auto* dialog = qobject_cast<CShutdownDlg*>(window))
                countdown = dialog->GetTextLabel()->text();
            return window == wizard.get() || qobject_cast<CShutdownDlg*>(window);
        });
        QVERIFY(ConvertAndWait(*wizard));
        // Waited for separately, because the end of the run need not be the end of the countdown.
        QVERIFY(QTest::qWaitFor([&powerOffs] { return powerOffs == 1; }, 10000));
        QCOMPARE(watch.seen, QStringList());
    }

    const CItemListView* list = step3->GetList();
    const QStringList states = StateTexts(list);
    QCOMPARE(states.size(), 4);
    QCOMPARE(states[0], QString("OK"));
    QCOMPARE(states[2], QString("OK"));
    // Rows 1 and 3 hold the broken files. Their state names the file, and the good rows around
    // them are still "OK".
    for (const int row : {1, 3}) {
        QVERIFY2(states[row].contains(QFileInfo(inputs[row]).fileName()), qPrintable(states[row]));
        QCOMPARE(step3->GetRowStateImage(row), 3);
        // The tooltip repeats the message, which can be longer than the narrow state column.
        QCOMPARE(list->GetItemData(row, CConvertStep3::COLUMN_STATE, Qt::ToolTipRole).toString(),
                 states[row]);
    }
    QCOMPARE(step3->GetStatusLabel()->text(), QString("2 files converted, 2 failed"));
    QVERIFY2(countdown.startsWith("2 files converted, 2 failed\n"), qPrintable(countdown));
    QCOMPARE(wizard->windowTitle(), QString("Morvane"));
    // When this variable names a folder, a picture of the page is saved there. It is not part of
    // the checks.
    const QString shots = qEnvironmentVariable("MORVANE_SHOT_DIR");
    if (!shots.isEmpty())
        wizard->grab().save(shots + "/step3-failures.png");

    QString question;
    // Answers "No" to a message box. Something else is closed, so the test goes on and fails at
    // the comparison instead of hanging.
    WhenModalOpens([&question](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box ? box->text() : QString();
        if (box)
            box->button(QMessageBox::No)->click();
        else
            modal->close();
    });
    wizard->GetButton(IDCANCEL)->setFocus();
    QTest::keyClick(wizard->GetButton(IDCANCEL), Qt::Key_Escape);
    // Two files were converted, yet the question speaks of 4: the count covers the whole list.
    QCOMPARE(question, QString("Close Morvane? The list of 4 files will be lost."));
    QVERIFY(wizard->isVisible());
}

// The run has to work on copies of its own. The results show on step 4 and in the session, while
// the items of the input step keep the values they had before.
void ConvertStep3Test::stepFourShowsTheRunsResultsAndTheInputsStayAsTheyWere()
{
    // one file converts, one fails: its input is gone before its turn
    const QString media = TempFolder("results-media");
    const QString kept = MakeClip(media, "kept.flv");
    const QString gone = MakeClip(media, "gone.flv");
    QVERIFY(!kept.isEmpty() && !gone.isEmpty());
    const QString output = TempFolder("results");
    auto wizard = Open(output);
    QVERIFY(wizard);
    QVERIFY(AddInput(*m_input, kept, m_env.Encoder()));
    QVERIFY(AddInput(*m_input, gone, m_env.Encoder()));
    // Removed after AddInput() has accepted it, so the failure comes up in the run and not when
    // the file is added.
    QVERIFY(QFile::remove(gone));
    // Holds copies, so a change the run made to the original items would show in the comparison.
    std::vector<CConvertItem> before;
    for (const auto& item : m_input->items)
        before.push_back(*item);

    QVERIFY(ConvertAndWait(*wizard));
    QCOMPARE(wizard->GetActiveIndex(), 3);

    // the run's outcomes never reached the user's items
    for (size_t row = 0; row < before.size(); ++row) {
        const CConvertItem& item = *m_input->items[row];
        QVERIFY(item.IsEqual(before[row]));
        // The fields that a run would fill are compared one by one, so the result does not depend
        // on what IsEqual() covers.
        QCOMPARE(item.outputPath, before[row].outputPath);
        QCOMPARE(item.state, before[row].state);
        QCOMPARE(item.errorText, before[row].errorText);
        QCOMPARE(item.preset, before[row].preset);
    }
    // the last step shows them, from the session's results
    auto* step4 = Step<CConvertStep4>(*wizard, 3);
    CItemListView* list = step4->GetList();
    QCOMPARE(list->GetItemCount(), 2);
    QCOMPARE(step4->GetDoneCount(), 1);
    QCOMPARE(step4->GetErrorCount(), 1);
    QCOMPARE(list->GetItemText(0, CConvertStep4::COLUMN_FILE), QString("kept.mp4"));
    QCOMPARE(step4->GetRowItem(0)->outputPath, output + "/kept.mp4");
    QCOMPARE(list->GetItemText(0, CConvertStep4::COLUMN_FOLDER), output);
    // The state stands in the column after the folder, hence the + 1.
    QCOMPARE(list->GetItemText(0, CConvertStep4::COLUMN_FOLDER + 1), QString("OK"));
    QVERIFY(QFileInfo(step4->GetRowItem(0)->outputPath).isFile());
    QCOMPARE(step4->GetRowItem(1)->state, ITEMSTATE_ERROR);
    QCOMPARE(list->GetItemText(1, CConvertStep4::COLUMN_FOLDER + 1),
             QString("The input file '%1' no longer exists.").arg(gone));
}

// Qt Test matches this to the test by the _data suffix and runs the test once for each row.
void ConvertStep3Test::overwriteQuestionFollowsTheAnswer_data()
{
    QTest::addColumn<QList<int>>("answers"); // to the questions, in order
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<bool>("firstReplaced");
    using D = COverwriteDlg;
    const QString Skipped = "Skipped: kept the existing file";
    // "Yes" counts for one file, so beta.mp4 brings a second question. gamma.mp4 does not exist
    // and is converted in each row of the table.
    QTest::newRow("Yes") << QList<int>{D::IDC_YES, D::IDC_NO} << QStringList{"OK", Skipped, "OK"}
                         << true;
    // One answer is enough here, because it covers beta.mp4 as well.
    QTest::newRow("Yes to All") << QList<int>{D::IDC_YES_TO_ALL} << QStringList{"OK", "OK", "OK"}
                                << true;
    QTest::newRow("No") << QList<int>{D::IDC_NO, D::IDC_YES} << QStringList{Skipped, "OK", "OK"}
                        << false;
    QTest::newRow("No to All") << QList<int>{D::IDC_NO_TO_ALL}
                               << QStringList{Skipped, Skipped, "OK"} << false;
    // "Cancel" ends like "No to All": both existing files are kept, and the third input is still
    // converted.
    QTest::newRow("Cancel") << QList<int>{D::IDC_CANCEL} << QStringList{Skipped, Skipped, "OK"}
                            << false;
}

// Answers the questions in the order of the table row, then compares their number, the states and
// the content of alpha.mp4.
void ConvertStep3Test::overwriteQuestionFollowsTheAnswer()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, states);
    QFETCH(bool, firstReplaced);

    // the outputs of the first two inputs exist; the third's does not
    const QString output = TempFolder(std::string("overwrite-") + QTest::currentDataTag());
    const QByteArray old("an older file");
    WriteFile(output + "/alpha.mp4", old);
    WriteFile(output + "/beta.mp4", old);
    // An output left from an earlier run would bring up a third question.
    QFile::remove(output + "/gamma.mp4");
    auto wizard = Open(output);
    QVERIFY(wizard);
    for (const QString& clip : m_clips)
        QVERIFY(AddInput(*m_input, clip, m_env.Encoder()));

    QStringList asked;
    QList<int> pending = answers;
    // A std::function, because the handler passes itself to WhenModalOpens() again after each
    // answer. It uses the local variables by reference, so they have to stay alive until the run
    // is over.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* dialog = qobject_cast<COverwriteDlg*>(modal);
        if (!dialog)
            return;
        asked << dialog->GetFileLabel()->text();
        // An unexpected further question gets "No", so the run ends and the comparison of the
        // counts reports it.
        const int id = pending.isEmpty() ? COverwriteDlg::IDC_NO : pending.takeFirst();
        // Indexed by id - 1167, so the four ids have to follow one another from 1167 in this
        // order: 1169 gives 2, the "No" button. "Cancel" lies outside this row and is looked up
        // separately.
        const char* names[] = {"yesButton", "yesToAllButton", "noButton", "noToAllButton"};
        QPushButton* button = id == COverwriteDlg::IDC_CANCEL
                                  ? dialog->findChild<QPushButton*>("cancelButton")
                                  : dialog->findChild<QPushButton*>(names[id - 1167]);
        QTest::mouseClick(button, Qt::LeftButton);
        // Armed again for the next question. When no more come, it simply stays unused.
        WhenModalOpens(answer);
    };
    WhenModalOpens(answer);
    QVERIFY(ConvertAndWait(*wizard));

    QCOMPARE(asked.size(), answers.size());
    QCOMPARE(asked.value(0), QString("'alpha.mp4'"));
    QCOMPARE(StateTexts(Step<CConvertStep3>(*wizard, 2)->GetList()), states);
    // The content decides and not the existence, since alpha.mp4 was there before the run.
    QCOMPARE(ReadAll(output + "/alpha.mp4") != old, firstReplaced);
    QVERIFY(QFileInfo(output + "/gamma.mp4").size() > 0);
}

// Two inputs, the first of them long: Stop comes while the first converts and the second still
// waits. Stopping must not skip the stored "Close this dialog" or the "open folder" choice made
// during the run.
void ConvertStep3Test::stopMarksTheFileAndRunsTheWhenDoneAction()
{
    const QString media = TempFolder("long-media");
    const QString longClip = MakeClip(media, "long.flv", 40.0, "320x240");
    QVERIFY(!longClip.isEmpty());
    const QString output = TempFolder("stopped");
    m_env.settings.AutoClose = true; // "Close this dialog" as stored
    auto wizard = Open(output);
    QVERIFY(wizard);
    QVERIFY(AddInput(*m_input, longClip, m_env.Encoder()));
    QVERIFY(AddInput(*m_input, m_clips[0], m_env.Encoder()));
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    // Created before the run, so that no real file manager opens at its end.
    CFolderCatcher catcher;

    bool finished = false;
    connect(step3, &CConvertStep3::runFinished, this, [&finished] { finished = true; });
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QCOMPARE(wizard->GetActiveIndex(), 2);
    // The button that started the run is now the one that stops it.
    QCOMPARE(wizard->GetButton(ID_WIZNEXT)->text(), QString("&Stop"));
    QVERIFY(!wizard->GetButton(ID_WIZBACK)->isEnabled());
    QVERIFY(step3->GetCloseWizardBox()->isChecked());
    // a choice made while converting counts
    QTest::mouseClick(step3->GetOpenFolderBox(), Qt::LeftButton);

    QVERIFY(QTest::qWaitFor([&] { return step3->GetProgressBar()->value() > 0; }, 30000));
    // If the clip were finished by now, the click below would not test a stop.
    QVERIFY(!finished);
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 30000));

    // the file ends cancelled and leaves nothing behind; the next row says it was not started
    QCOMPARE(StateTexts(step3->GetList()), QStringList({"Cancelled", "Not converted"}));
    // The cancelled row has a tooltip with the reason. The row that never started has an empty
    // one.
    QCOMPARE(step3->GetList()->GetItemData(0, CConvertStep3::COLUMN_INPUT, Qt::ToolTipRole),
             QVariant(QString("Cancelled")));
    QCOMPARE(step3->GetList()->GetItemData(1, CConvertStep3::COLUMN_INPUT, Qt::ToolTipRole),
             QVariant(QString()));
    // In the session a cancelled file counts as an error, while a file not yet begun stays in the
    // waiting state.
    QCOMPARE(wizard->GetSession().GetResults()[0].state, ITEMSTATE_ERROR);
    QCOMPARE(wizard->GetSession().GetResults()[1].state, ITEMSTATE_WAITING);
    // Hidden files are listed too, so a partial file under a hidden name would be noticed.
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList());
    // the when-done actions still run
    QCOMPARE(catcher.m_urls, QList<QUrl>{QUrl::fromLocalFile(output)});
    QVERIFY(!wizard->isVisible());
    // Closed as finished and not as cancelled, since the when-done action did it.
    QCOMPARE(wizard->result(), int(ID_WIZFINISH));
    QVERIFY(m_env.settings.OpenFolder);
    QVERIFY(m_env.settings.AutoClose);
}

// Closes the window twice during one run, first with "No" and then with "Yes". The question is
// modal, so its answer is prepared before close() is called.
void ConvertStep3Test::closingDuringARunAsksAndStops()
{
    QString output;
    auto wizard = StartLongRun("closed", output);
    QVERIFY(wizard);
    auto* step3 = Step<CConvertStep3>(*wizard, 2);

    // "No" keeps converting
    QString question;
    WhenModalOpens([&question](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box->text();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    wizard->close();
    QCOMPARE(question, QString("Stop converting and close?"));
    QVERIFY(wizard->isVisible());
    QVERIFY(step3->IsRunning());

    WhenModalOpens([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    wizard->close();
    // Checked without waiting: by the time close() returns, the run must have stopped and the
    // window must be gone.
    QVERIFY(!wizard->isVisible());
    QVERIFY(!step3->IsRunning());
    QCOMPARE(wizard->GetSession().GetResults()[0].state, ITEMSTATE_ERROR);
    // Stopping through the window cleans up just as the Stop button does, hidden files included.
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ConvertStep3Test::aCloseThatDidNotHappenLeavesTheNextRunWhole()
{
    QString output;
    auto wizard = StartLongRun("declined", output);
    QVERIFY(wizard);
    auto* step3 = Step<CConvertStep3>(*wizard, 2);

    // the page agrees to close and stops, but the window stays (the close went no further)
    WhenModalOpens([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    // Called directly, as the wizard would do before closing, so the page stops its run but
    // nothing goes on to close the window.
    QVERIFY(step3->OnQueryCancel());
    QVERIFY(!step3->IsRunning());
    QVERIFY(wizard->isVisible());

    // the next run is a whole one again: its end leads to the last step
    wizard->SetActivePage(1);
    // The input is still listed, so the clip is now converted to its end. Had the page kept a mark
    // that it was closing, the wizard might not move on to the last step.
    QVERIFY(ConvertAndWait(*wizard));
    QCOMPARE(wizard->GetActiveIndex(), 3);
}

void ConvertStep3Test::shutdownCountsDownAndCanBeCancelled()
{
    // Both ways of ending the countdown: cancelled by its button, then left to reach zero.
    for (const bool cancel : {true, false}) {
        const QString output = TempFolder(cancel ? "shutdown-cancelled" : "shutdown");
        // The first pass stored its settings at the end of its run, so the second begins with new
        // ones.
        m_env.settings = CAppSettings();
        m_env.settings.AutoShutdown = true;
        auto wizard = Open(output);
        QVERIFY(wizard);
        QVERIFY(AddInput(*m_input, m_clips[1], m_env.Encoder()));
        auto* step3 = Step<CConvertStep3>(*wizard, 2);
        int powerOffs = 0;
        step3->SetPowerOffAction([&powerOffs] {
            ++powerOffs;
            return true;
        });
        step3->SetShutdownCountdown(2);
        QString text;
        // Called as the dialog opens, so the text still has the full 2 seconds.
        WhenModalOpens([&text, cancel](QWidget* modal) {
            auto* countdown = qobject_cast<CShutdownDlg*>(modal);
            QVERIFY(countdown);
            text = countdown->GetTextLabel()->text();
            if (cancel)
                QTest::mouseClick(countdown->findChild<QPushButton*>("cancelButton"),
                                  Qt::LeftButton);
            // otherwise it counts down to zero by itself
        });
        QVERIFY(ConvertAndWait(*wizard));
        // The dialog may still be counting when the run reports its end, so the results are read
        // once no modal window is left.
        QVERIFY(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 10000));
        QVERIFY(text.contains("2 seconds"));
        QCOMPARE(powerOffs, cancel ? 0 : 1);
        // cancelled, the run ends as without the shutdown; powering off, it stays here
        QCOMPARE(wizard->GetActiveIndex(), cancel ? 3 : 2);
        QVERIFY(m_env.settings.AutoShutdown);
    }
}

void ConvertStep3Test::percentageAndColumns()
{
    // The widths add up to the first argument less the second: 580 - 16 = 564 = 242 + 242 + 80.
    // With 581 the extra pixel goes to the last column.
    QCOMPARE(CConvertStep3::ColumnWidths(580, 16), QList<int>({242, 242, 80}));
    QCOMPARE(CConvertStep3::ColumnWidths(581, 16), QList<int>({242, 242, 81}));

    auto wizard = Open(TempFolder("percent"));
    QVERIFY(wizard);
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    // Builds the page's widgets without starting a run, so the numbers below are the only progress
    // it gets.
    QVERIFY(step3->Create());
    // Percentages are cut and not rounded: 1 of 3 gives 33%, and 999 of 1000 gives 99%, so 100%
    // appears only when the position has reached the total.
    const struct
    {
        int64_t total;
        int64_t position;
        const char* shown;
    } cases[] = {
        {3, 1, "33%"},
        {3, 3, "100%"},
        {1000, 999, "99%"},
        {0, 5, ""}, // no total: nothing to show, no division by zero
    };
    // the controller hears the engine as the run's worker would
    CConvertListener& worker = step3->GetController();
    for (const auto& c : cases) {
        // The total goes first, because the position is measured against it.
        worker.OnProgress(PROGRESS_TOTAL, c.total);
        worker.OnProgress(PROGRESS_POSITION, c.position);
        // Lets whatever the controller has queued for the page arrive before the label is read.
        QCoreApplication::processEvents();
        QCOMPARE(step3->GetPercentLabel()->text(), QString(c.shown));
    }
}

// Two files at once: both rows convert with their own percentage, the status line names
// them with the batch's time left; Stop cancels both (no partial file, the earlier output
// whole), and one notification tells the end when the wizard is not the active window.
void ConvertStep3Test::parallelRunShowsEveryFileAndStops()
{
    const QString media = TempFolder("parallel-media");
    // Ninety seconds each, so that both clips are still converting while the page is checked.
    const QString first = MakeClip(media, "first long.flv", 90.0, "320x240");
    const QString second = MakeClip(media, "second long.flv", 90.0, "320x240");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QString output = TempFolder("parallel");
    // Clears what an earlier run may have left: an existing alpha.mp4 would bring up the overwrite
    // question and hold the run.
    QDir(output).removeRecursively();
    m_env.settings.ParallelJobs = 2;
    auto wizard = Open(output);
    QVERIFY(wizard);
    QVERIFY(AddInput(*m_input, m_clips[0], m_env.Encoder()));
    QVERIFY(AddInput(*m_input, first, m_env.Encoder()));
    QVERIFY(AddInput(*m_input, second, m_env.Encoder()));
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    CCountingNotifier notifier;
    step3->SetNotifier(&notifier);

    bool finished = false;
    connect(step3, &CConvertStep3::runFinished, this, [&finished] { finished = true; });
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    const QRegularExpression converting(R"(^\d{1,3}%$)");
    // (the time left shows only once the estimate has settled, which a fast machine may not
    // reach before these files are done: its rule has a test of its own)
    const auto bothConverting = [&] {
        // The short clip has to be done and both long ones must show a percentage. value() gives
        // an empty string for a missing row, so the condition is then just not met yet.
        const QStringList states = StateTexts(step3->GetList());
        return states.value(0) == "OK" && converting.match(states.value(1)).hasMatch() &&
               converting.match(states.value(2)).hasMatch();
    };
    QVERIFY(QTest::qWaitFor(bothConverting, 60000));
    // The first number is 3 because the third file has been started, although two are still in
    // progress.
    QCOMPARE(step3->GetStatusLabel()->text(),
             QString("[3 / 3] Converting: first long.flv, second long.flv"));
    QVERIFY(step3->GetPercentLabel()->text().endsWith('%'));
    const QString shots = qEnvironmentVariable("MORVANE_SHOT_DIR");
    if (!shots.isEmpty())
        wizard->grab().save(shots + "/step3-parallel.png");

    // another window takes the focus; the run ends behind it
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    // Whether another window may take the focus depends on the window system, so the outcome is
    // kept and both cases are checked below.
    const bool inactive = QTest::qWaitForWindowActive(&other) && !wizard->isActiveWindow();
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 30000));

    QCOMPARE(StateTexts(step3->GetList()), QStringList({"OK", "Cancelled", "Cancelled"}));
    // The finished output stays, and neither cancelled file leaves anything, hidden or not.
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList({"alpha.mp4"}));
    QCOMPARE(morvane::test::FfprobeValue((output + "/alpha.mp4").toStdString(), "stream=codec_name",
                                         "v:0"),
             std::string("mpeg4"));
    // With the wizard in the background exactly one notification is expected, and it counts the
    // two cancelled files as failed. With the wizard active there must be none.
    if (inactive)
        QCOMPARE(notifier.shown, QStringList({"1 file converted, 2 failed|" + output}));
    else
        QVERIFY(notifier.shown.isEmpty());
}

// Files dropped on the page while the run waits for its answer on the second file join
// the run after that file: listed, counted, converted last with the run's format.
void ConvertStep3Test::filesAddedDuringARunConvertAfterTheWaitingOnes()
{
    const QString delta = MakeClip(TempFolder("added-media"), "delta.flv");
    QVERIFY(!delta.isEmpty());
    const QString output = TempFolder("added");
    // This file causes the overwrite question, which stops the run at a known point: alpha is done
    // and beta waits.
    WriteFile(output + "/beta.mp4", "an older file");
    auto wizard = Open(output);
    QVERIFY(wizard);
    QVERIFY(AddInput(*m_input, m_clips[0], m_env.Encoder()));
    QVERIFY(AddInput(*m_input, m_clips[1], m_env.Encoder()));
    // The input step needs the encoder itself here, since it has to examine the dropped files
    // without the help of AddInput().
    m_input->encoder = &m_env.Encoder();
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    QStringList started;
    // Records the names in the order in which the rows start, to be compared after the run.
    connect(&step3->GetController(), &CConvertController::rowStarted, step3, [&](int row) {
        started << QFileInfo(step3->GetController().GetRowItem(row)->inputPath).fileName();
    });

    // the question on beta.mp4 holds the run with beta waiting: the drop comes then
    bool dropped = false;
    bool listed = false;
    bool buttonOn = false;
    // Everything in here happens while the question is open: the drop, the wait for the new rows
    // and at last the answer that lets the run go on.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<COverwriteDlg*>(modal);
        QVERIFY(dialog);
        buttonOn = step3->GetAddButton()->isEnabled();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_clips[2]), QUrl::fromLocalFile(delta)});
        const QPointF point(step3->width() / 2, step3->height() / 2);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        // The events are sent straight to the page, so no real drag is needed. The enter event
        // comes first, as in a real one.
        QCoreApplication::sendEvent(step3, &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(step3, &drop);
        dropped = enter.isAccepted() && drop.isAccepted();
        // qWaitFor() keeps the events going although this handler has not returned, so the two
        // files can be examined and listed meanwhile: 2 + 2 = 4 rows.
        listed = QTest::qWaitFor([&] { return step3->GetList()->GetItemCount() == 4; }, 30000);
        QTest::mouseClick(dialog->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    });
    // Twice the usual limit, as the wait inside the question and four conversions fall into it.
    QVERIFY(ConvertAndWait(*wizard, 120000));
    QVERIFY(buttonOn);
    QVERIFY(dropped);
    QVERIFY(listed);
    QCOMPARE(step3->GetList()->GetItemText(3, CConvertStep3::COLUMN_INPUT), QString("delta.flv"));
    // beta was waiting when the files were dropped, so it comes before them, and they follow in
    // the order of the drop.
    QCOMPARE(started, (QStringList{"alpha.flv", "beta.flv", "gamma.flv", "delta.flv"}));
    QCOMPARE(step3->GetController().GetSummary().done, 4);
    for (const char* name : {"alpha.mp4", "beta.mp4", "gamma.mp4", "delta.mp4"})
        QVERIFY2(QFileInfo(QDir(output).filePath(name)).size() > 100, name);
    // After the run there is nothing left to join, so the button is off.
    QVERIFY(!step3->GetAddButton()->isEnabled());
    // the run's results and the input list hold the added files too
    QCOMPARE(m_input->items.size(), size_t(4));
    QCOMPARE(wizard->GetSession().GetResults().size(), size_t(4));
    QCOMPARE(wizard->GetSession().GetUnconvertedCount(), 0);
}

// Pauses twice: the first pause ends with a resume, the second with Stop.
void ConvertStep3Test::pauseButtonHoldsTheRunAndStopStillEndsIt()
{
    QString output;
    auto wizard = StartLongRun("paused", output);
    QVERIFY(wizard);
    auto* step3 = Step<CConvertStep3>(*wizard, 2);
    QPushButton* pause = step3->GetPauseButton();
    QVERIFY(pause->isEnabled());
    QCOMPARE(pause->text(), QString("&Pause"));

    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(step3->GetController().IsPaused());
    QCOMPARE(pause->text(), QString("&Resume"));
    QCOMPARE(step3->GetStatusLabel()->text(), QString("Paused"));
    // the engine's texts that still come wait for the resume
    emit step3->GetController().statusText("long.flv (video encoder: libx264)");
    // The text that came during the pause is not shown, but it must not be lost either: after the
    // resume it appears behind the position.
    QCOMPARE(step3->GetStatusLabel()->text(), QString("Paused"));

    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!step3->GetController().IsPaused());
    QCOMPARE(pause->text(), QString("&Pause"));
    QCOMPARE(step3->GetStatusLabel()->text(),
             QString("[1 / 1] Converting: long.flv (video encoder: libx264)"));

    // Stop ends a paused run: the file is cancelled and leaves nothing
    QTest::mouseClick(pause, Qt::LeftButton);
    bool finished = false;
    connect(step3, &CConvertStep3::runFinished, this, [&finished] { finished = true; });
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&finished] { return finished; }, 30000));
    QCOMPARE(StateTexts(step3->GetList()), QStringList({"Cancelled"}));
    QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The end of the run resets the pause state, so the next run does not begin with a "&Resume"
    // button.
    QVERIFY(!pause->isEnabled());
    QCOMPARE(pause->text(), QString("&Pause"));
    QVERIFY(!step3->GetController().IsPaused());
}

// Supplies main(). The moc include after it also covers CFolderCatcher, which is declared with
// Q_OBJECT in this source file too.
QTEST_MAIN(ConvertStep3Test)
#include "convert_step3_test.moc"
