// The input settings sheet over a list row, on real pages: the caption, the clip page's
// times, marks and size limit, what OK keeps for pages never shown, the video page's reset
// and its refusal of margins that leave no picture, the audio page with the real encoder
// engine, the metadata page, and the masked time box as a user types into it.
#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "catalog/value_text.h"
#include "controls/icon_combo_box.h"
#include "controls/range_slider_ctrl.h"
#include "core/convert_item.h"
#include "core/encoder_engine.h"
#include "core/engine_host.h"
#include "frame/command_ids.h"
#include "gui_test_util.h"
#include "item_ui/input_sheet.h"
#include "item_ui/mask_edit.h"
#include "item_ui/shared_settings.h"
#include "process.h"
#include "test_env.h"

namespace {

// An item as the engine would leave it for a 60-second 640 x 480 file with one video and
// two audio streams.
CConvertItem MakeItem(const QString& path)
{
    CConvertItem item;
    item.inputPath = path;
    MEDIAPROBE& record = item.inputInfo.record;
    record.duration = 60'000'000;
    CMediaInfo::SetStreamTable(&record, 3);
    record.streamCount = 3;
    record.streams[0].type = VXE_STREAM_VIDEO;
    record.streams[0].video.width = 640;
    record.streams[0].video.height = 480;
    record.streams[1].type = VXE_STREAM_AUDIO;
    record.streams[2].type = VXE_STREAM_AUDIO;
    item.inputInfo.IndexStreams();
    item.clipEnd = 60000;
    return item;
}

// Answers the next message box and returns its text through text.
void AnswerMessage(QString* text)
{
    WhenModalOpens([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box) {
            *text = box->text();
            box->accept();
        }
    });
}

// Three rows of 60, 60 and 30 seconds with the same album, crop and clip start; the
// titles, the clip ends and the top margin differ.
std::vector<CConvertItem> MakeThreeItems()
{
    std::vector<CConvertItem> items = {MakeItem("/v/a.flv"), MakeItem("/v/b.flv"),
                                       MakeItem("/v/c.flv")};
    items[2].inputInfo.record.duration = 30'000'000;
    items[2].clipEnd = 30000;
    const char* titles[] = {"Dawn", "Noon", "Dusk"};
    for (size_t row = 0; row < items.size(); ++row) {
        items[row].flags = ITEM_METADATA | ITEM_CROP;
        items[row].title = titles[row];
        items[row].album = "Coast";
        items[row].cropRect = {8, int(row) * 2, 8, 0};
    }
    return items;
}

} // namespace

class InputSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionAndSourcePage();
    void clipPageShowsAndFollowsTheRules();
    void clipTimesTyped_data();
    void clipTimesTyped();
    void endBeforeStartAsOkIsPressed();
    void sizeLimitRounding_data();
    void sizeLimitRounding();
    void pagesNeverShownKeepTheItem();
    void videoPageResetAndRefusal();
    void audioPageTakesOnlyANewAudioFile();
    void metadataPageWritesAndResets();
    void timeBoxTyping_data();
    void timeBoxTyping();
    void timeBoxPaste();
    void severalRowsShowWhatTheyShare();
    void severalRowsWriteOnlyWhatChanged();
    void severalRowsDetectEachFilesBars();

private:
    // A sheet over the item, shown, with the page active.
    std::unique_ptr<CInputSheet> OpenSheet(CConvertItem& item, int page);
    // A sheet over all the items at once, shown, each page created.
    std::unique_ptr<CInputSheet> OpenRowsSheet(std::vector<CConvertItem>& items);

    CEncoderEngine m_engine;
    QDir m_media;
};

void InputSheetTest::initTestCase()
{
    m_media.setPath(QString::fromStdString(morvane::test::MakeTempFolder("media").string()));
    const QString bin = QString::fromStdString(morvane::test::BinDir().string());
    QVERIFY(m_engine.Attach(QDir(bin).filePath(GetEncoderLibraryName())));
    for (const char* name : {"voice.m4a", "music.m4a"}) {
        QVERIFY(morvane::test::GenerateMedia(
            m_media.filePath(name).toStdString(),
            {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac"}));
    }
}

std::unique_ptr<CInputSheet> InputSheetTest::OpenSheet(CConvertItem& item, int page)
{
    auto sheet = std::make_unique<CInputSheet>(
        0, [&item](int row) { return row == 0 ? &item : nullptr; }, &m_engine, QString(), nullptr,
        page);
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get()))
        return nullptr;
    return sheet;
}

void InputSheetTest::captionAndSourcePage()
{
    CConvertItem item = MakeItem("/v/talk.flv");
    // the chooser names what the probe knows of an audio stream, nothing it does not
    std::strcpy(item.inputInfo.record.streams[2].codecName, "ac3");
    item.inputInfo.record.streams[2].audio.channels = 6;
    std::strcpy(item.inputInfo.record.streams[2].language, "fra");
    item.inputInfo.record.streams[2].audio.bitRate = 448000;
    auto sheet = OpenSheet(item, 0);
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), QString("Settings - talk.flv"));
    QStringList tabs;
    for (int tab = 0; tab < sheet->GetTabControl()->count(); ++tab)
        tabs << sheet->GetTabControl()->tabText(tab);
    QCOMPARE(tabs, QStringList({"&Source", "&Clip", "&Video", "&Audio", "&Metadata"}));
    CInputPage1& source = sheet->GetSourcePage();
    QCOMPARE(source.GetSourceBox()->text(), QString("/v/talk.flv"));
    QCOMPARE(source.GetInfoList()->topLevelItem(4)->text(0), QString("Stream #0"));
    QVERIFY(source.GetInfoList()->topLevelItem(4)->font(0).bold());
    QCOMPARE(source.GetVideoStreamChooser()->GetItemText(0), QString("Stream #0 Video"));
    QCOMPARE(source.GetAudioStreamChooser()->count(), 2);
    QCOMPARE(source.GetAudioStreamChooser()->GetItemText(0), QString("Stream #1 Audio"));
    QCOMPARE(source.GetAudioStreamChooser()->GetItemText(1),
             QString("Stream #2 Audio: French, ac3, 5.1"));
    // bit rates carry their unit
    const QList<QTreeWidgetItem*> rates =
        source.GetInfoList()->findItems("Bit Rate", Qt::MatchExactly, 0);
    QVERIFY(!rates.isEmpty());
    QCOMPARE(rates.back()->text(1), QString("448 kbps"));
    QCOMPARE(source.GetAudioStreamChooser()->currentIndex(), 0);

    // OK without a change stores no choice; the second audio stream is stored
    sheet->accept();
    QCOMPARE(sheet->GetItem().audioStream, -1);
    QVERIFY(sheet->GetItem().IsEqual(item));
    sheet = OpenSheet(item, 0);
    sheet->GetSourcePage().GetAudioStreamChooser()->setCurrentIndex(1);
    sheet->accept();
    QCOMPARE(sheet->GetItem().audioStream, 2);
    QVERIFY(!sheet->GetItem().IsEqual(item));
}

void InputSheetTest::clipPageShowsAndFollowsTheRules()
{
    CConvertItem item = MakeItem("/v/a.flv");
    item.clipStart = 10000;
    item.clipEnd = 30000;
    auto sheet = OpenSheet(item, 1);
    QVERIFY(sheet);
    CInputPage2& clip = sheet->GetClipPage();
    QCOMPARE(clip.GetStartBox()->text(), QString("00:00:10.000"));
    QCOMPARE(clip.GetEndBox()->text(), QString("00:00:30.000"));
    QCOMPARE(clip.GetDurationBox()->text(), QString("00:00:20.000"));
    QCOMPARE(clip.GetSlider()->GetSelStart(), 10000);
    QCOMPARE(clip.GetSlider()->GetSelEnd(), 30000);
    QCOMPARE(clip.GetSlider()->GetRangeMax(), 60000);
    QVERIFY(!clip.GetStartBox()->isEnabled()); // clip off

    QVERIFY(!clip.GetDurationBox()->isEnabled());
    // a time is taken when its box is done with (left, Enter)
    const auto take = [](CTimeEdit* box, int milliseconds) {
        box->SetTime(milliseconds);
        emit box->editingFinished();
    };

    // a start at or after the end puts the old start back
    clip.GetClipCheck()->setChecked(true);
    QVERIFY(clip.GetDurationBox()->isEnabled());
    take(clip.GetStartBox(), 30000);
    QCOMPARE(clip.GetStartBox()->text(), QString("00:00:10.000"));
    QCOMPARE(clip.GetSlider()->GetSelStart(), 10000);
    take(clip.GetStartBox(), 15000);
    QCOMPARE(clip.GetSlider()->GetSelStart(), 15000);
    QCOMPARE(clip.GetDurationBox()->text(), QString("00:00:15.000"));
    // an end past the length shows the length; an end before the start goes back
    take(clip.GetEndBox(), 90000);
    QCOMPARE(clip.GetEndBox()->text(), QString("00:01:00.000"));
    QCOMPARE(clip.GetSlider()->GetSelEnd(), 60000);
    QCOMPARE(clip.GetDurationBox()->text(), QString("00:00:45.000"));
    take(clip.GetEndBox(), 5000);
    QCOMPARE(clip.GetEndBox()->text(), QString("00:01:00.000"));

    // typing into the start box, digit by digit, with the marks following once it is taken
    QLineEdit* start = clip.GetStartBox();
    start->setFocus();
    start->setCursorPosition(6); // before the seconds
    QTest::keyClicks(start, "20");
    QCOMPARE(start->text(), QString("00:00:20.000"));
    emit start->editingFinished();
    QCOMPARE(clip.GetSlider()->GetSelStart(), 20000);

    // dragging the end mark shows its place in the end box
    NMSLIDERINFO info;
    info.hdr.code = SLN_ENDTRACK;
    info.selStart = 20000;
    info.selEnd = 42000;
    clip.GetSlider()->SetSelEnd(42000);
    emit clip.GetSlider()->SliderNotify(info);
    QCOMPARE(clip.GetEndBox()->text(), QString("00:00:42.000"));
    QCOMPARE(clip.GetDurationBox()->text(), QString("00:00:22.000"));

    sheet->accept();
    QCOMPARE(sheet->GetItem().clipStart, 20000);
    QCOMPARE(sheet->GetItem().clipEnd, 42000);
    QVERIFY(sheet->GetItem().flags & ITEM_CLIP);

    // an end of 0 is the whole file; Reset selects the whole file again
    item.clipStart = 0;
    item.clipEnd = 0;
    sheet = OpenSheet(item, 1);
    CInputPage2& whole = sheet->GetClipPage();
    QCOMPARE(whole.GetEndBox()->text(), QString("00:01:00.000"));
    QCOMPARE(whole.GetDurationBox()->text(), QString("00:01:00.000"));
    whole.GetClipCheck()->setChecked(true);
    take(whole.GetStartBox(), 5000);
    QTest::mouseClick(whole.GetResetButton(), Qt::LeftButton);
    QCOMPARE(whole.GetStartBox()->text(), QString("00:00:00.000"));
    QCOMPARE(whole.GetSlider()->GetSelStart(), 0);
    QVERIFY(whole.GetClipCheck()->isChecked());
}

void InputSheetTest::clipTimesTyped_data()
{
    // steps: "box=text" typed over the box's whole text, then the box is left
    QTest::addColumn<int>("clipStart");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("putBack");
    const int none = 0;
    QTest::newRow("end in full") << 5000 << QStringList{"end=00:00:07.500"} << 5000 << 7500
                                 << false;
    QTest::newRow("end in seconds") << 5000 << QStringList{"end=7.5"} << 5000 << 7500 << false;
    QTest::newRow("end in whole seconds") << 5000 << QStringList{"end=7"} << 5000 << 7000 << false;
    QTest::newRow("end to the millisecond")
        << 5000 << QStringList{"end=7.001"} << 5000 << 7001 << false;
    QTest::newRow("end in minutes") << 5000 << QStringList{"end=1:02.5"} << 5000 << 60000 << false;
    QTest::newRow("end in minutes within")
        << 5000 << QStringList{"end=0:42.25"} << 5000 << 42250 << false;
    QTest::newRow("end with hours") << 5000 << QStringList{"end=0:0:9"} << 5000 << 9000 << false;
    QTest::newRow("end first, then start")
        << none << QStringList{"end=7.5", "start=2"} << 2000 << 7500 << false;
    QTest::newRow("start past the old end after the end")
        << none << QStringList{"end=50", "start=00:00:45.5"} << 45500 << 50000 << false;
    QTest::newRow("start in full")
        << 5000 << QStringList{"start=00:00:12.345"} << 12345 << 60000 << false;
    // the whole value is checked only once the box is left, and the old one comes back
    QTest::newRow("end before the start") << 5000 << QStringList{"end=3"} << 5000 << 60000 << true;
    QTest::newRow("end at the start") << 5000 << QStringList{"end=5"} << 5000 << 60000 << true;
    QTest::newRow("start after the end")
        << none << QStringList{"end=10", "start=12"} << 0 << 10000 << true;
}

void InputSheetTest::clipTimesTyped()
{
    QFETCH(int, clipStart);
    QFETCH(QStringList, steps);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, putBack);
    CConvertItem item = MakeItem("/v/a.flv");
    item.flags = ITEM_CLIP;
    item.clipStart = clipStart;
    auto sheet = OpenSheet(item, 1);
    QVERIFY(sheet);
    sheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
    CInputPage2& clip = sheet->GetClipPage();
    for (const QString& step : steps) {
        CTimeEdit* box = step.startsWith("end=") ? clip.GetEndBox() : clip.GetStartBox();
        const QString typed = step.section('=', 1);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // nothing is put back while typing
        QCOMPARE(box->text(), typed);
        clip.GetLimitCheck()->setFocus(); // leaves the box
        QVERIFY(!box->hasFocus());
    }
    QCOMPARE(clip.GetStartBox()->text(), FormatTime(start, false, true, true));
    QCOMPARE(clip.GetEndBox()->text(), FormatTime(end, false, true, true));
    QCOMPARE(clip.GetSlider()->GetSelStart(), start);
    QCOMPARE(clip.GetSlider()->GetSelEnd(), end);
    QCOMPARE(clip.GetDurationBox()->text(), FormatTime(end - start, false, true, true));
    QCOMPARE(clip.GetNote()->isVisible(), putBack);
    if (putBack) // the reason names the value the other box holds
        QVERIFY2(clip.GetNote()->text().contains(
                     FormatTime(steps.back().startsWith("end=") ? start : end, false, true, true)),
                 qPrintable(clip.GetNote()->text()));
    sheet->accept(); // the reason was seen: OK goes through
    QCOMPARE(sheet->result(), int(IDOK));
    QCOMPARE(sheet->GetItem().clipStart, start);
    QCOMPARE(sheet->GetItem().clipEnd, end);
}

void InputSheetTest::endBeforeStartAsOkIsPressed()
{
    CConvertItem item = MakeItem("/v/a.flv");
    item.flags = ITEM_CLIP;
    item.clipStart = 5000;
    auto sheet = OpenSheet(item, 1);
    QVERIFY(sheet);
    sheet->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
    CInputPage2& clip = sheet->GetClipPage();
    CTimeEdit* end = clip.GetEndBox();
    end->setFocus();
    end->selectAll();
    QTest::keyClicks(end, "3");
    // Enter takes the time and then presses OK: the page stays, with the reason
    QTest::keyClick(end, Qt::Key_Return);
    QVERIFY(sheet->isVisible());
    QCOMPARE(end->text(), QString("00:01:00.000"));
    QVERIFY(clip.GetNote()->isVisible());
    QVERIFY(clip.GetNote()->text().contains("00:00:03.000"));
    // OK again keeps the end that was put back
    QTest::keyClick(end, Qt::Key_Return);
    QVERIFY(!sheet->isVisible());
    QCOMPARE(sheet->result(), int(IDOK));
    QCOMPARE(sheet->GetItem().clipEnd, 60000);
}

void InputSheetTest::sizeLimitRounding_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("written");
    QTest::newRow("none") << qint64(0) << "100000" << "" << qint64(102400000);
    QTest::newRow("rounded up") << qint64(1536) << "2" << "" << qint64(2048);
    QTest::newRow("beyond 32 bits") << qint64(1024) << "1" << "5000000" << qint64(5120000000);
}

void InputSheetTest::sizeLimitRounding()
{
    QFETCH(qint64, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(qint64, written);
    CConvertItem item = MakeItem("/v/a.flv");
    item.sizeLimit = stored;
    auto sheet = OpenSheet(item, 1);
    CInputPage2& clip = sheet->GetClipPage();
    QCOMPARE(clip.GetMaxSizeBox()->text(), shown);
    clip.GetLimitCheck()->setChecked(true);
    if (!typed.isEmpty())
        clip.GetMaxSizeBox()->setText(typed);
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));
    QCOMPARE(sheet->GetItem().sizeLimit, written);
    QVERIFY(sheet->GetItem().flags & ITEM_SIZELIMIT);
}

void InputSheetTest::pagesNeverShownKeepTheItem()
{
    CConvertItem item = MakeItem("/v/a.flv");
    item.flags = ITEM_CLIP | ITEM_CROP | ITEM_AUDIO | ITEM_SIZELIMIT;
    item.clipStart = 1000;
    item.clipEnd = 2000;
    item.cropRect = {8, 8, 8, 8};
    item.audioPath = m_media.filePath("voice.m4a");
    item.sizeLimit = 4096;
    auto sheet = OpenSheet(item, 4);
    QVERIFY(sheet->GetMetadataPage().IsCreated());
    QVERIFY(!sheet->GetClipPage().IsCreated());
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));
    QVERIFY(sheet->GetItem().IsEqual(item));

    // a non-number in "Max file size:" keeps the sheet open
    sheet = OpenSheet(item, 1);
    sheet->GetClipPage().GetMaxSizeBox()->setText("12k");
    QString message;
    AnswerMessage(&message);
    sheet->accept();
    QCOMPARE(message, QString("Please enter an integer."));
    QVERIFY(sheet->isVisible());
    sheet->reject();
}

void InputSheetTest::videoPageResetAndRefusal()
{
    CConvertItem item = MakeItem("/v/a.flv");
    item.flags = ITEM_CROP;
    item.cropRect = {10, 20, 30, 40};
    auto sheet = OpenSheet(item, 2);
    CInputPage3& video = sheet->GetVideoPage();
    QCOMPARE(video.GetSourceSizeBox()->text(), QString("640 x 480"));
    QCOMPARE(video.GetCroppedSizeBox()->text(), QString("600 x 420"));
    QCOMPARE(video.GetMarginBox(2)->maximum(), 640);
    QCOMPARE(video.GetMarginBox(3)->maximum(), 480);
    video.GetMarginBox(0)->setValue(100);
    QCOMPARE(video.GetCroppedSizeBox()->text(), QString("510 x 420"));
    QTest::mouseClick(video.GetResetButton(), Qt::LeftButton);
    for (int edge = 0; edge < 4; ++edge)
        QCOMPARE(video.GetMarginBox(edge)->value(), 0);
    QVERIFY(video.GetCropCheck()->isChecked());

    // margins that leave less than 16 x 16 pixels are refused with a message
    video.GetMarginBox(0)->setValue(320);
    video.GetMarginBox(2)->setValue(310);
    QString message;
    AnswerMessage(&message);
    sheet->accept();
    QVERIFY(message.contains("10 x 480"));
    QVERIFY(sheet->isVisible());
    video.GetMarginBox(2)->setValue(300);
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));
    QCOMPARE(sheet->GetItem().cropRect, (CROPRECT{320, 0, 300, 0}));

    // the deinterlace choice: shown as stored, written on OK, kept on Cancel
    item.deinterlace = DEINTERLACE_OFF;
    sheet = OpenSheet(item, 2);
    QComboBox* deinterlace = sheet->GetVideoPage().GetDeinterlaceChooser();
    QCOMPARE(deinterlace->currentIndex(), DEINTERLACE_OFF);
    deinterlace->setCurrentIndex(DEINTERLACE_ON);
    sheet->reject();
    QCOMPARE(sheet->GetItem().deinterlace, DEINTERLACE_OFF);
    sheet = OpenSheet(item, 2);
    sheet->GetVideoPage().GetDeinterlaceChooser()->setCurrentIndex(DEINTERLACE_ON);
    sheet->accept();
    QCOMPARE(sheet->GetItem().deinterlace, DEINTERLACE_ON);

    // no video stream: the page is disabled
    CConvertItem sound;
    sound.inputPath = "/v/tone.m4a";
    sheet = OpenSheet(sound, 2);
    QVERIFY(!sheet->GetVideoPage().GetCropCheck()->isEnabled());
    QVERIFY(!sheet->GetVideoPage().GetResetButton()->isEnabled());
    QVERIFY(!sheet->GetVideoPage().GetDeinterlaceChooser()->isEnabled());
    QVERIFY(sheet->GetVideoPage().GetSourceSizeBox()->text().isEmpty());
}

void InputSheetTest::audioPageTakesOnlyANewAudioFile()
{
    CConvertItem item = MakeItem("/v/a.flv");
    auto sheet = OpenSheet(item, 3);
    CInputPage4& audio = sheet->GetAudioPage();
    QVERIFY(!audio.GetBrowseButton()->isEnabled());
    QCOMPARE(audio.GetInfoList()->topLevelItemCount(), 0);
    audio.GetReplaceCheck()->setChecked(true);
    QVERIFY(audio.GetBrowseButton()->isEnabled());

    const QString voice = m_media.filePath("voice.m4a");
    QVERIFY(audio.TakeAudioFile(voice));
    QCOMPARE(audio.GetPathBox()->text(), QDir::toNativeSeparators(voice));
    QCOMPARE(audio.GetAudioStreamChooser()->GetItemText(0), QString("Stream #0 Audio: aac, Mono"));
    QVERIFY(audio.GetInfoList()->topLevelItemCount() > 4);
    // the same file again, also written another way, changes nothing
    const CConvertItem before = sheet->GetItem();
    QVERIFY(!audio.TakeAudioFile(voice));
    QVERIFY(!audio.TakeAudioFile(m_media.filePath("../media/voice.m4a")));
    QVERIFY(sheet->GetItem().IsEqual(before));
    // a file without audio keeps the one in force
    QVERIFY(!audio.TakeAudioFile(m_media.filePath("missing.m4a")));
    QCOMPARE(sheet->GetItem().audioPath, voice);
    sheet->accept();
    QVERIFY(sheet->GetItem().flags & ITEM_AUDIO);
    QCOMPARE(sheet->GetItem().audioPath, voice);

    // unchecked on OK: the flag goes, the path stays
    CConvertItem replaced = sheet->GetItem();
    sheet = OpenSheet(replaced, 3);
    QVERIFY(sheet->GetAudioPage().GetReplaceCheck()->isChecked());
    sheet->GetAudioPage().GetReplaceCheck()->setChecked(false);
    sheet->accept();
    QVERIFY(!(sheet->GetItem().flags & ITEM_AUDIO));
}

void InputSheetTest::metadataPageWritesAndResets()
{
    CConvertItem item = MakeItem("/v/a.flv");
    item.title = "Old title";
    item.year = 0;
    item.track = -1;
    auto sheet = OpenSheet(item, 4);
    CInputPage5& tags = sheet->GetMetadataPage();
    QCOMPARE(tags.GetTitleBox()->text(), QString("Old title"));
    QVERIFY(tags.GetYearBox()->text().isEmpty()); // no year
    QVERIFY(tags.GetTrackBox()->text().isEmpty()); // no track
    QVERIFY(!tags.GetTitleBox()->isEnabled());
    tags.GetWriteCheck()->setChecked(true);
    QTest::mouseClick(tags.GetResetButton(), Qt::LeftButton);
    for (QLineEdit* box : {tags.GetTitleBox(), tags.GetAuthorBox(), tags.GetCopyrightBox(),
                           tags.GetAlbumBox(), tags.GetYearBox(), tags.GetTrackBox()})
        QVERIFY(box->text().isEmpty());
    QVERIFY(tags.GetCommentBox()->toPlainText().isEmpty());
    QVERIFY(tags.GetWriteCheck()->isChecked());

    QTest::keyClicks(tags.GetTitleBox(), "A \"quoted\" title");
    tags.GetCommentBox()->setPlainText("two\nlines");
    QTest::keyClicks(tags.GetYearBox(), "20x26"); // letters are not taken
    tags.GetTrackBox()->setText("3");
    tags.GetAuthorBox()->setText(QString(600, 'a'));
    QCOMPARE(tags.GetAuthorBox()->text().size(), 512);
    sheet->accept();
    const CConvertItem& edited = sheet->GetItem();
    QVERIFY(edited.flags & ITEM_METADATA);
    QCOMPARE(edited.title, QString("A \"quoted\" title"));
    QCOMPARE(edited.comment, QString("two\nlines"));
    QCOMPARE(edited.year, 2026);
    QCOMPARE(edited.track, 3);

    // a comment longer than 512 characters is refused
    sheet = OpenSheet(item, 4);
    sheet->GetMetadataPage().GetWriteCheck()->setChecked(true);
    sheet->GetMetadataPage().GetCommentBox()->setPlainText(QString(513, 'c'));
    QString message;
    AnswerMessage(&message);
    sheet->accept();
    QCOMPARE(message, QString("Please enter no more than 512 characters."));
    sheet->reject();
}

void InputSheetTest::timeBoxTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    const QString minute = "00:01:00.000";
    // Delete with the selection reaching the end empties the box
    QTest::newRow("delete all") << minute << 0 << 12 << int(Qt::Key_Delete) << "" << "" << 0;
    // inside the text places become 0 and the colons stay
    QTest::newRow("delete inside") << minute << 3 << 5 << int(Qt::Key_Delete) << "" << "00:00:00.000" << -1;
    QTest::newRow("backspace inside") << minute << 5 << 0 << int(Qt::Key_Backspace) << "" << "00:00:00.000" << 4;
    QTest::newRow("backspace at end") << minute << 12 << 0 << int(Qt::Key_Backspace) << "" << "00:01:00.00" << 11;
    // typing over a colon writes the colon, then the digit
    QTest::newRow("digit at colon") << minute << 2 << 0 << 0 << "5" << "00:51:00.000" << 4;
    QTest::newRow("digit overwrites") << minute << 0 << 0 << 0 << "12" << "12:01:00.000" << 2;
    QTest::newRow("letter swallowed") << minute << 0 << 0 << 0 << "a" << minute << 0;
    QTest::newRow("colon typed at its place") << "00" << 2 << 0 << 0 << ":" << "00:" << 3;
    QTest::newRow("full box") << minute << 12 << 0 << 0 << "7" << minute << 12;
    // over a selection reaching the end, or into a short text, typing is plain
    QTest::newRow("short form over all") << minute << 0 << 12 << 0 << "1:02.5"
                                         << "1:02.5" << 6;
    QTest::newRow("short form over the end") << minute << 6 << 6 << 0 << "7.5"
                                             << "00:01:7.5" << 9;
    QTest::newRow("short form backspace") << "7.5" << 2 << 0 << int(Qt::Key_Backspace) << ""
                                          << "75" << 1;
    QTest::newRow("short form letter") << "7" << 1 << 0 << 0 << "x.5"
                                       << "7.5" << 3;
    QTest::newRow("insert swallowed") << minute << 0 << 0 << int(Qt::Key_Insert) << "" << minute << 0;
}

void InputSheetTest::timeBoxTyping()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    CTimeEdit box;
    box.show();
    box.setText(text);
    box.setSelection(selStart, selLength);
    if (selLength == 0)
        box.setCursorPosition(selStart);
    if (key)
        QTest::keyClick(&box, Qt::Key(key));
    else
        QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), expected);
    if (caret >= 0)
        QCOMPARE(box.cursorPosition(), caret);
    else
        QCOMPARE(box.selectedText().size(), selLength); // the selection stays
    // every text the box makes reads back as the time it shows
    if (box.text().size() == 12)
        QCOMPARE(FormatTime(box.GetTime(), false, true, true), box.text());
}

void InputSheetTest::timeBoxPaste()
{
    CTimeEdit box;
    box.show();
    QApplication::clipboard()->setText("1234");
    // over a selection: one clipboard character per place, the colon uses one up
    box.setText("00:01:00.000");
    box.setSelection(0, 4);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QString("12:41:00.000"));
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectedText().size(), 4);
    // without a selection only as many places as the text is short of the mask
    box.setText("00:01:00.000");
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QString("00:01:00.000"));
    box.setText("00:01:00.");
    box.setCursorPosition(9);
    QApplication::clipboard()->setText("5x");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QString("00:01:00.50")); // not a digit: 0
    QCOMPARE(box.selectionStart(), 9);
    QCOMPARE(box.selectedText().size(), 2);
    QCOMPARE(box.GetTime(), 60500);
    // Ctrl+X clears the selection without touching the clipboard
    box.setText("00:01:00.000");
    box.setSelection(0, 5);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box.text(), QString("00:00:00.000"));
    QCOMPARE(QApplication::clipboard()->text(), QString("5x"));
}

std::unique_ptr<CInputSheet> InputSheetTest::OpenRowsSheet(std::vector<CConvertItem>& items)
{
    auto sheet = std::make_unique<CInputSheet>(
        0,
        [&items](int row) {
            return row >= 0 && row < int(items.size()) ? &items[size_t(row)] : nullptr;
        },
        &m_engine);
    QList<int> rows;
    for (int row = 0; row < int(items.size()); ++row)
        rows << row;
    sheet->SetRows(rows);
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get()))
        return nullptr;
    // every page created, as a user who looked at each
    for (int page = 4; page >= 0; --page)
        sheet->SetActivePage(page);
    return sheet;
}

void InputSheetTest::severalRowsShowWhatTheyShare()
{
    std::vector<CConvertItem> items = MakeThreeItems();
    auto sheet = OpenRowsSheet(items);
    QVERIFY(sheet);
    QVERIFY(sheet->IsMulti());
    QCOMPARE(sheet->windowTitle(), QString("Settings - 3 files"));

    CInputPage5& metadata = sheet->GetMetadataPage();
    QCOMPARE(metadata.GetWriteCheck()->checkState(), Qt::Checked);
    QCOMPARE(metadata.GetAlbumBox()->text(), QString("Coast"));
    QVERIFY(metadata.GetAlbumBox()->placeholderText().isEmpty());
    QVERIFY(metadata.GetTitleBox()->text().isEmpty());
    QCOMPARE(metadata.GetTitleBox()->placeholderText(), SeveralValuesText());

    CInputPage2& clip = sheet->GetClipPage();
    QCOMPARE(clip.GetClipCheck()->checkState(), Qt::Unchecked);
    QCOMPARE(clip.GetStartBox()->text(), QString("00:00:00.000"));
    QVERIFY(clip.GetEndBox()->text().isEmpty()); // 60, 60 and 30 s
    QCOMPARE(clip.GetEndBox()->placeholderText(), SeveralValuesText());
    QVERIFY(clip.GetDurationBox()->text().isEmpty());

    CInputPage3& video = sheet->GetVideoPage();
    QCOMPARE(video.GetCropCheck()->checkState(), Qt::Checked);
    QCOMPARE(video.GetMarginBox(0)->value(), 8);
    QCOMPARE(video.GetMarginBox(1)->text(), SeveralValuesText());
    QCOMPARE(video.GetCroppedSizeBox()->text(), SeveralValuesText());
    QVERIFY(video.GetDetectButton()->isVisibleTo(&video));
    QVERIFY(!video.GetPreviewButton()->isVisibleTo(&video));

    // rows that differ in a flag show a partly checked box
    items[1].flags &= ~ITEM_METADATA;
    sheet = OpenRowsSheet(items);
    QCOMPARE(sheet->GetMetadataPage().GetWriteCheck()->checkState(), Qt::PartiallyChecked);
    QVERIFY(sheet->GetMetadataPage().GetTitleBox()->isEnabled());

    // OK with nothing touched changes nothing
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));
    QVERIFY(sheet->GetChanges().IsEmpty());
    // a click on the partly checked box sets the flag for all of them
    sheet = OpenRowsSheet(items);
    sheet->GetMetadataPage().GetWriteCheck()->click();
    QCOMPARE(sheet->GetMetadataPage().GetWriteCheck()->checkState(), Qt::Checked);
    sheet->accept();
    QCOMPARE(sheet->GetChanges().metadataOn, std::optional(true));
}

void InputSheetTest::severalRowsWriteOnlyWhatChanged()
{
    std::vector<CConvertItem> items = MakeThreeItems();
    const std::vector<CConvertItem> before = items;
    auto sheet = OpenRowsSheet(items);
    QVERIFY(sheet);
    // the album typed, the title left at "several values"; a clip end the 30 s row cannot
    // have; the right margin changed, the top one left alone
    CInputPage5& metadata = sheet->GetMetadataPage();
    sheet->SetActivePage(4);
    metadata.GetAlbumBox()->selectAll();
    QTest::keyClicks(metadata.GetAlbumBox(), "Shore");
    CInputPage2& clip = sheet->GetClipPage();
    sheet->SetActivePage(1);
    clip.GetClipCheck()->click();
    clip.GetEndBox()->setFocus();
    QTest::keyClicks(clip.GetEndBox(), "00:00:45.000");
    clip.GetStartBox()->setFocus(); // the end is taken as its box is left
    QCOMPARE(clip.GetEndBox()->text(), QString("00:00:45.000"));
    QCOMPARE(clip.GetDurationBox()->text(), QString("00:00:45.000"));
    sheet->SetActivePage(2);
    sheet->GetVideoPage().GetMarginBox(2)->setValue(16);
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));

    const CSharedSettings& changes = sheet->GetChanges();
    QCOMPARE(changes.album, std::optional<QString>("Shore"));
    QVERIFY(!changes.title && !changes.comment && !changes.year && !changes.metadataOn);
    QCOMPARE(changes.cropRight, std::optional(16));
    QVERIFY(!changes.cropTop && !changes.cropLeft && !changes.cropOn);
    QCOMPARE(changes.clipOn, std::optional(true));
    QVERIFY(!changes.clipStart);
    QCOMPARE(changes.clipEnd, std::optional(45000));
    QVERIFY(!changes.sizeLimit && !changes.limitOn && !changes.audioPath);

    std::vector<CConvertItem*> rows;
    for (CConvertItem& item : items)
        rows.push_back(&item);
    QCOMPARE(changes.Apply(rows), QStringList({"c.flv"}));
    for (size_t row = 0; row < items.size(); ++row) {
        QCOMPARE(items[row].album, QString("Shore"));
        QCOMPARE(items[row].title, before[row].title);
        QCOMPARE(items[row].cropRect, (CROPRECT{8, before[row].cropRect.top, 16, 0}));
    }
    QCOMPARE(items[0].clipEnd, 45000);
    QVERIFY(items[1].flags & ITEM_CLIP);
    // too short: its own clip, off
    QCOMPARE(items[2].clipEnd, 30000);
    QVERIFY(!(items[2].flags & ITEM_CLIP));
}

void InputSheetTest::severalRowsDetectEachFilesBars()
{
    // bars at the sides and at the top and bottom; the third file has none
    const struct
    {
        const char* name;
        const char* filter;
    } clips[] = {{"wide.mkv", "testsrc2=size=544x368:rate=25:duration=2,pad=640:368:48:0:black"},
                 {"tall.mkv", "testsrc2=size=640x288:rate=25:duration=2,pad=640:368:0:40:black"},
                 {"full.mkv", "testsrc2=size=640x368:rate=25:duration=2"}};
    std::vector<CConvertItem> items(3);
    for (size_t row = 0; row < items.size(); ++row) {
        const QString path = m_media.filePath(clips[row].name);
        QVERIFY(morvane::test::GenerateMedia(
            path.toStdString(), {"-f", "lavfi", "-i", clips[row].filter, "-c:v", "mpeg4"}));
        QVERIFY(items[row].Load(path, m_engine));
    }
    items[2].cropRect = {2, 2, 2, 2};
    auto sheet = OpenRowsSheet(items);
    QVERIFY(sheet);
    sheet->SetActivePage(2);
    CInputPage3& video = sheet->GetVideoPage();
    QString message;
    AnswerMessage(&message);
    QTest::mouseClick(video.GetDetectButton(), Qt::LeftButton);
    QVERIFY(message.contains("full.mkv"));
    QVERIFY(!message.contains("wide.mkv") && !message.contains("tall.mkv"));
    // the files differ, so every box says so and OK keeps what each file got
    for (int edge = 0; edge < 4; ++edge)
        QCOMPARE(video.GetMarginBox(edge)->text(), SeveralValuesText());
    sheet->accept();
    QCOMPARE(sheet->result(), int(IDOK));
    const CSharedSettings& changes = sheet->GetChanges();
    QCOMPARE(changes.detectedCrop.size(), size_t(3));
    QCOMPARE(changes.detectedCrop[0], std::optional(CROPRECT{48, 0, 48, 0}));
    QCOMPARE(changes.detectedCrop[1], std::optional(CROPRECT{0, 40, 0, 40}));
    QVERIFY(!changes.detectedCrop[2]);
    QVERIFY(!changes.cropLeft && !changes.cropTop);
}

QTEST_MAIN(InputSheetTest)
#include "input_sheet_test.moc"
