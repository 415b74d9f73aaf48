// The preset dialog on real widgets: the editable frame-rate box for a codec that takes any
// frame rate and the fixed list for one that does not, "Disable Video" written without
// touching the video values, Cancel leaving the preset as it was, and the name rules.
#include <cstring>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "catalog/media_catalog.h"
#include "catalog/value_text.h"
#include "frame/command_ids.h"
#include "gui_test_util.h"
#include "presets_test_support.h"
#include "presets_ui/preset_dlg.h"
#include "presets_ui/preset_params_panel.h"

// Opens the dialog on a separate preset filled from a factory one, works its controls and compares
// the preset's values after accept() or reject(). The dialog edits through a pointer: its controls
// hold the changes until accept() writes them back, and a refused name stops that step and keeps
// the window open. The preset refers to a format and codecs that live in the catalog, so each test
// declares catalog, preset and dialog in this order and they are destroyed in reverse.
class PresetDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void frameRateBoxFollowsTheCodec_data();
    void frameRateBoxFollowsTheCodec();
    void disableVideoKeepsTheVideoValues();
    void cancelLeavesThePresetUntouched();
    void nameRules();
    void tabOrderFollowsTheGroups();
};

void PresetDlgTest::frameRateBoxFollowsTheCodec_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::newRow("offered") << 25 << 1;
    QTest::newRow("not offered") << 7 << 1;
}

// Switches from a codec with free frame rates to one with a fixed list and follows the rate
// through the change: it is kept if the new codec offers it, otherwise the codec's default takes
// its place.
void PresetDlgTest::frameRateBoxFollowsTheCodec()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    auto catalog = MakeFactoryCatalog();
    CFileFormat* mp4 = FindFormat(*catalog, "MP4");
    CPreset preset(mp4);
    preset.SetFromInfo(mp4->GetPreset(0)->m_info); // MPEG-4, any frame rate
    // Only the copy gets the row's rate; the factory preset it was filled from stays as it is.
    preset.m_info.nFrameRateNum = numerator;
    preset.m_info.nFrameRateDen = denominator;
    CPresetDlg dialog(&preset);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Preset Settings"));
    CPresetParamsPanel* params = dialog.GetParams();
    QVERIFY(params->GetFrameRateEdit()->isVisible());
    QVERIFY(!params->GetFrameRateList()->isVisible());
    // The expected text comes from the formatter and is not spelled out, so the check is about the
    // value and not its notation.
    QCOMPARE(params->GetFrameRateEdit()->currentText(),
             FormatFrameRate(numerator, denominator, "%.3f", false, true));

    // H.263 offers fixed frame rates: the list replaces the box
    const int h263 = params->GetVideoCodecList()->findText("H.263");
    // findText() returns -1 for an unknown name, which would otherwise go on as an index.
    QVERIFY(h263 >= 0);
    ChooseEntry(params->GetVideoCodecList(), h263);
    QVERIFY(!params->GetFrameRateEdit()->isVisible());
    QVERIFY(params->GetFrameRateList()->isVisible());
    const CVideoCodec* codec = params->GetVideoCodec();
    // Worked out from the codec's own table, so the test still holds if that table changes. A rate
    // found there is expected back unchanged, any other as m_frDefault.
    bool offered = false;
    for (const FRAMERATE& rate : codec->m_arrFrameRates)
        offered = offered || rate == FRAMERATE{numerator, denominator};
    const FRAMERATE expected = offered ? FRAMERATE{numerator, denominator} : codec->m_frDefault;
    QCOMPARE(params->GetFrameRateList()->currentText(),
             FormatFrameRate(expected.num, expected.den, "%.3f", false, true));

    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // accept() stores what the controls show, including the codec chosen in the list, as a pointer
    // to the catalog's own codec object.
    QCOMPARE(preset.m_pVideoCodec, codec);
    QCOMPARE(preset.m_info.nFrameRateNum, expected.num);
}

// Disabling video only sets a flag. Size, bit rate and codec stay in the preset, so they are still
// there when video is switched on again.
void PresetDlgTest::disableVideoKeepsTheVideoValues()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPreset preset(flv);
    preset.SetFromInfo(flv->GetPreset(5)->m_info); // "DV Large": 640 x 480
    preset.SetFavorite(true);
    // A copy by value, since accept() overwrites the preset's own fields.
    const PRESETINFO before = preset.m_info;
    CPresetDlg dialog(&preset);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ClickBox(dialog.GetParams()->GetDisableVideoBox());
    QVERIFY(!dialog.GetParams()->GetDisableAudioBox()->isEnabled());
    dialog.accept();
    // The whole flag word is compared, not just one bit: nothing else may be left beside
    // PIF_NOVIDEO.
    QCOMPARE(preset.m_info.dwFlags, PIF_NOVIDEO); // the favorite mark is the manager's
    QCOMPARE(preset.m_info.nWidth, before.nWidth);
    QCOMPARE(preset.m_info.nHeight, before.nHeight);
    QCOMPARE(preset.m_info.nVideoBitRate, before.nVideoBitRate);
    // As character arrays the two names would be compared by address; QString compares their text.
    QCOMPARE(QString(preset.m_info.szVideoCodec), QString(before.szVideoCodec));
    QCOMPARE(preset.m_info.nAudioBitRate, before.nAudioBitRate);
}

// Changes the name, both codecs, the sample rate and the audio box, so that a control writing
// straight into the preset would be noticed.
void PresetDlgTest::cancelLeavesThePresetUntouched()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "Mobile Phone - 3GP");
    CPreset preset(format);
    preset.SetFromInfo(format->GetPreset(0)->m_info);
    const PRESETINFO before = preset.m_info;
    // The codec pointer lies outside m_info, so the byte comparison below does not cover it and it
    // is checked on its own.
    CVideoCodec* videoCodec = preset.m_pVideoCodec;
    CPresetDlg dialog(&preset);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CPresetParamsPanel* params = dialog.GetParams();
    dialog.GetNameEdit()->setText("Changed");
    ChooseEntry(params->GetVideoCodecList(), 2);
    ChooseEntry(params->GetAudioCodecList(), 2);
    ChooseEntry(params->GetSampleRateList(), 0);
    ClickBox(params->GetDisableAudioBox());
    dialog.reject();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(std::memcmp(&before, &preset.m_info, sizeof(PRESETINFO)) == 0);
    QCOMPARE(preset.m_pVideoCodec, videoCodec);
}

// Goes through the length limit, a name of blanks and a longest valid name in one dialog. The
// refused accept() has to leave it usable for the next attempt.
void PresetDlgTest::nameRules()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPreset preset(flv);
    preset.SetFromInfo(flv->GetPreset(0)->m_info);
    CPresetDlg dialog(&preset);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* name = dialog.GetNameEdit();

    // at most 63 characters, typed or pasted
    name->clear();
    QTest::keyClicks(name, QString(70, QLatin1Char('a')));
    QCOMPARE(name->text().size(), 63);
    name->clear();
    name->insert(QString(100, QLatin1Char('b')));
    QCOMPARE(name->text().size(), 63);

    // a name of blanks is refused with a message and the dialog stays
    name->setText("   ");
    QString message;
    // Has to be set up before accept(): the message box runs its own event loop inside that call,
    // and only this handler closes it. message is filled by reference and read afterwards.
    WhenModalOpens([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    dialog.accept();
    QVERIFY2(message.contains("name"), qPrintable(message));
    QVERIFY(dialog.isVisible());
    // The refused accept() wrote nothing; the preset still has its factory name.
    QCOMPARE(preset.GetName(), QString("Modem Quality"));

    // Exactly at the limit: 5 characters with the blank plus 58 make 63. In UTF-8 the accented
    // letter takes two bytes, 64 in all, so a limit counted in bytes would cut the name.
    name->setText(QString::fromUtf8("Ciné ") + QString(58, QLatin1Char('x')));
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(preset.GetName(), name->text());
}

// Presses Tab from the name field on and notes where the focus lands. Hidden controls are no
// stops: FLV takes free frame rates, so the editable box appears in the order and the fixed list
// does not.
void PresetDlgTest::tabOrderFollowsTheGroups()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPreset preset(flv);
    preset.SetFromInfo(flv->GetPreset(5)->m_info);
    CPresetDlg dialog(&preset);
    dialog.show();
    // Waits for an active window, not just a visible one: without activation no widget has the
    // focus and focusWidget() would be null.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.GetNameEdit()->setFocus();
    QStringList order;
    // 14 steps reach the 12 controls of the panel and then OK and Cancel. The name field is the
    // starting point and so is not in the list.
    for (int step = 0; step < 14; ++step) {
        // The key goes to whatever has the focus at the moment, as it would from a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // the buttons by their texts
        order << (focus->objectName().isEmpty() && qobject_cast<QPushButton*>(focus)
                      ? qobject_cast<QPushButton*>(focus)->text()
                      : focus->objectName());
    }
    QCOMPARE(order,
             (QStringList{"videoCodec", "frameRateEdit", "videoBitRateEdit", "widthField",
                          "heightField", "disableVideo", "audioCodec", "sampleRate", "audioBitRate",
                          "channels", "disableAudio", "alwaysConvert", "OK", "Cancel"}));
}

QTEST_MAIN(PresetDlgTest)
#include "preset_dlg_test.moc"
