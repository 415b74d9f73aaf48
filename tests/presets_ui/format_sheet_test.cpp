// The format settings sheet on real widgets: the preset list follows the values (a changed
// value selects "Custom", the first value again the preset before, without reloading it),
// typed frame rates and their exchange, the refusal of values no codec takes, the two
// "Disable" boxes, favorites added and removed at once, and what OK stores.
#include <cstring>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "catalog/media_catalog.h"
#include "controls/size_combo_box.h"
#include "controls/tabbed_combo_box.h"
#include "frame/command_ids.h"
#include "presets_test_support.h"
#include "presets_ui/favorite_page.h"
#include "presets_ui/format_page.h"
#include "presets_ui/format_sheet.h"
#include "presets_ui/preset_params_panel.h"

// Opens the settings sheet over a fresh factory catalog, works its controls as a user would and
// reads the outcome from the page, the parameter panel and the catalog. The starting selection is
// passed through the catalog's own index fields, which the sheet updates again as the user moves
// about. An edit in the panel moves the preset list to the custom entry, and accept() on a format
// page stores the panel's values in that format's custom preset. Favorites take another path: they
// change in the catalog at once, whatever button closes the sheet. The sheet works on a plain
// pointer, so the catalog is declared first and outlives it.
class FormatSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void changedValueSelectsCustomAndTheFirstValueThePresetAgain();
    void typedFrameRatesAndTheirExchange();
    void valuesNoCodecTakesAreRefused();
    void disableBoxesAreExclusiveAndBothGroupsFollow();
    void alwaysConvertIsAPresetValue();
    void keepHdrIsOfferedWhereTheCodecHoldsHdr();
    void effortIsOfferedWhereTheEncoderHasLevels();
    void okOnFavoritesStoresNothingIntoCustom();
    void favoritesAddedAndRemovedAtOnce();

private:
    // Opens the sheet on the format's page with the given preset loaded.
    CFormatPage* OpenOn(CFormatSheet& sheet, CMediaCatalog& catalog, const char* formatName,
                        int preset)
    {
        CFileFormat* format = FindFormat(catalog, formatName);
        int group = -1;
        int position = -1;
        // Fills group and position by reference: the format's group in the catalog and its index
        // within that group.
        FindPlace(catalog, format, group, position);
        // Page 0 is the Favorites page, so group g belongs to page g + 1, and m_nCurrentGroup
        // counts the same way. FLV is in group 1, which makes both numbers 2. GetGroup() and
        // GetFormatPage() take the unshifted group.
        catalog.m_nCurrentGroup = group + 1;
        catalog.GetGroup(group)->m_nCurrentFormat = position;
        format->m_nCurrentPreset = preset;
        sheet.SetStartPage(group + 1);
        sheet.show();
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer.
        // A window that never appears is reported as null, which the callers check before they
        // touch the page.
        if (!QTest::qWaitForWindowExposed(&sheet))
            return nullptr;
        return sheet.GetFormatPage(group);
    }
};

// Leaves the loaded preset by one audio value and comes back to it, then picks the custom entry by
// hand. The two ways to "Custom" differ: an edit only moves the selection, while choosing the
// entry makes the custom preset the current one.
void FormatSheetTest::changedValueSelectsCustomAndTheFirstValueThePresetAgain()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "Mobile Phone - 3GP");
    // preset 0 is "Optimal Quality": AMR-NB at 12.2 kbps
    catalog->m_nCurrentGroup = 1;
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "Mobile Phone - 3GP", 0);
    QVERIFY(page && page->IsCreated());
    QCOMPARE(sheet.windowTitle(), QString("Format Settings"));
    CPreset* loaded = page->GetCurrentPreset();
    // Pointers are compared: the page works on the catalog's own preset object and not on a copy.
    QCOMPARE(loaded, format->GetPreset(0));
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), 0);
    QCOMPARE(page->GetPresetCombo()->itemText(format->m_nCustomIndex), QString("Custom"));

    QComboBox* bitRates = page->GetParams()->GetAudioBitRateList();
    const int original = bitRates->currentIndex();
    QCOMPARE(bitRates->currentText(), QString("12.2"));
    // Takes an entry that is sure to differ from the loaded one: index 1 if the preset's bit rate
    // is the first in the list, otherwise index 0.
    ChooseEntry(bitRates, original == 0 ? 1 : 0);
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);
    // The catalog's index follows the list at once, without waiting for OK.
    QCOMPARE(format->m_nCurrentPreset, format->m_nCustomIndex);
    // The custom entry cannot become a favorite, so the button is disabled as soon as an edit
    // leads there.
    QVERIFY(!page->GetAddFavoriteButton()->isEnabled());

    // the first value again: the preset before is selected, its values were not reloaded
    ChooseEntry(bitRates, original);
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), 0);
    QCOMPARE(page->GetCurrentPreset(), loaded);
    QCOMPARE(format->m_nCurrentPreset, 0);

    // choosing "Custom" loads its values and leaves no favorite button to press
    ChooseEntry(page->GetPresetCombo(), format->m_nCustomIndex);
    // The custom entry has an index in the list, but its preset is held apart from the numbered
    // ones, in m_pCustomPreset.
    QCOMPARE(page->GetCurrentPreset(), format->m_pCustomPreset.get());
    QVERIFY(!page->GetAddFavoriteButton()->isEnabled());
    QVERIFY(!page->GetRemoveFavoriteButton()->isEnabled());
}

// Follows a typed frame rate through two readings: what the panel reports while the text stands in
// the box, and what OK stores in the custom preset.
void FormatSheetTest::typedFrameRatesAndTheirExchange()
{
    // Each row holds the typed text, the rate read while typing and the rate stored by OK. Rates
    // are in thousandths: "25" becomes 25000/1000. "0.005" reads as 5/1000 but is stored as 0/0,
    // the same value as "Auto"; text that is no number gives 0/0 from the start.
    for (const auto& [typed, whileTyping, exchanged] :
         {std::tuple{"25", FRAMERATE{25000, 1000}, FRAMERATE{25000, 1000}},
          std::tuple{"0.005", FRAMERATE{5, 1000}, FRAMERATE{0, 0}},
          std::tuple{"Auto", FRAMERATE{0, 0}, FRAMERATE{0, 0}},
          std::tuple{"fast", FRAMERATE{0, 0}, FRAMERATE{0, 0}}}) {
        // A new catalog for each row, because OK changes the custom preset and the current
        // selection of the one it worked on.
        auto catalog = MakeFactoryCatalog();
        CFileFormat* format = FindFormat(*catalog, "FLV");
        CFormatSheet sheet(catalog.get());
        CFormatPage* page = OpenOn(sheet, *catalog, "FLV", 0);
        QVERIFY(page);
        CPresetParamsPanel* params = page->GetParams();
        // the FLV codec takes any frame rate: the editable box shows the preset's own
        QVERIFY(params->GetFrameRateEdit()->isVisibleTo(page));
        QVERIFY(!params->GetFrameRateList()->isVisibleTo(page));
        QCOMPARE(params->GetFrameRateEdit()->currentText(), QString("Auto"));

        QLineEdit* edit = params->GetFrameRateEdit()->lineEdit();
        // With the whole text selected the first key replaces "Auto". Real key presses pass
        // through the box's input checks, which setText() would bypass.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(params->GetFreeFrameRate(), whileTyping);
        // "25" and "0.005" differ from the preset's Auto and must select "Custom". The other two
        // rows leave 0/0, the value the preset already had, so no move is demanded of them.
        if (whileTyping.num > 0)
            QCOMPARE(page->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);

        sheet.accept();
        QCOMPARE(sheet.result(), int(IDOK));
        const PRESETINFO& custom = format->m_pCustomPreset->m_info;
        QCOMPARE(custom.nFrameRateNum, exchanged.num);
        QCOMPARE(custom.nFrameRateDen, exchanged.den);
        // Only values are taken over from the loaded preset; the custom preset keeps its own name.
        QCOMPARE(format->m_pCustomPreset->GetName(), QString("Custom"));
        QCOMPARE(custom.nVideoBitRate, 40000); // the rest is the loaded preset's
        QCOMPARE(catalog->m_nCurrentGroup, 2);
    }
}

// Types one digit too many into each field. The key that would pass the limit is dropped and the
// text before it stays, so every field still holds a usable number. For the frame rate and the
// width a tooltip names the limit as well.
void FormatSheetTest::valuesNoCodecTakesAreRefused()
{
    auto catalog = MakeFactoryCatalog();
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "FLV", 0);
    QVERIFY(page);
    CPresetParamsPanel* params = page->GetParams();
    QLineEdit* rate = params->GetFrameRateEdit()->lineEdit();
    rate->selectAll();
    QTest::keyClicks(rate, "10000");
    QCOMPARE(rate->text(), QString("1000"));
    // QToolTip::text() is one text for the whole application, so it is read before the next field
    // can show its own tip.
    QVERIFY2(QToolTip::text().contains("at most 1000 fps"), qPrintable(QToolTip::text()));
    // "1000" is exactly the limit and is still taken: 1000 fps in thousandths is 1000000/1000.
    QCOMPARE(params->GetFreeFrameRate(), (FRAMERATE{1000000, 1000}));

    CSizeComboBox* size = params->GetSizeCombo();
    QVERIFY(size->isVisibleTo(page));
    size->GetWidthField()->selectAll();
    QTest::keyClicks(size->GetWidthField(), "100000");
    // The sixth digit would make 100000, above 16384, and is dropped; 10000 stays.
    QCOMPARE(size->GetWidthField()->text(), QString("10000"));
    QVERIFY2(QToolTip::text().contains("at most 16384 pixels"), qPrintable(QToolTip::text()));
    size->GetHeightField()->selectAll();
    QTest::keyClicks(size->GetHeightField(), "5");
    // The combo's text is put together from both fields, so this also checks that the typed width
    // and height reach it.
    QCOMPARE(size->currentText(), QString("10000 x 5"));

    QLineEdit* bitRate = params->GetVideoBitRateEdit()->lineEdit();
    bitRate->selectAll();
    QTest::keyClicks(bitRate, "99999999");
    QCOMPARE(bitRate->text(), QString("999999"));
    // The box counts in thousands: the six digits 999999 that were kept are returned as 999999000.
    QCOMPARE(params->GetFreeBitRate(), 999999000);
}

// While one box is ticked the other is locked, so a preset cannot lose both its streams. The test
// also tells two states apart: in a disabled group the group widget stays enabled and only its
// fields are locked, while an unavailable group is switched off as a whole.
void FormatSheetTest::disableBoxesAreExclusiveAndBothGroupsFollow()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "FLV");
    // a preset that disables video: loading it leaves audio editable
    format->GetPreset(1)->m_info.dwFlags |= PIF_NOVIDEO;
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "FLV", 0);
    QVERIFY(page);
    CPresetParamsPanel* params = page->GetParams();
    QCheckBox* video = params->GetDisableVideoBox();
    QCheckBox* audio = params->GetDisableAudioBox();
    QVERIFY(video->isEnabled() && audio->isEnabled());

    ClickBox(video);
    QVERIFY(video->isChecked());
    QVERIFY(!audio->isEnabled());
    QCOMPARE(params->GetVideoState(), CPresetParamsPanel::GROUP_DISABLED);
    QCOMPARE(params->GetAudioState(), CPresetParamsPanel::GROUP_ENABLED);
    QVERIFY(params->GetVideoGroup()->isEnabled());
    QVERIFY(!params->GetVideoCodecList()->isEnabled());
    QVERIFY(params->GetAudioCodecList()->isEnabled());
    // Kept for the comparison below: a click and a loaded flag have to lead to the same state.
    const CPresetParamsPanel::GroupState afterClick = params->GetAudioState();

    // the same state as loading a preset that disables video
    ChooseEntry(page->GetPresetCombo(), 1);
    QVERIFY(video->isChecked());
    QCOMPARE(params->GetAudioState(), afterClick);
    QVERIFY(params->GetAudioCodecList()->isEnabled());
    QVERIFY(!audio->isEnabled());

    // Unticking video unlocks the audio box again; without this step the click on it would have no
    // effect.
    ClickBox(video);
    QVERIFY(audio->isEnabled());
    ClickBox(audio);
    QVERIFY(!video->isEnabled());
    QCOMPARE(params->GetAudioState(), CPresetParamsPanel::GROUP_DISABLED);
    QCOMPARE(params->GetVideoState(), CPresetParamsPanel::GROUP_ENABLED);

    // a format without video: its group is unavailable and neither box can be used
    auto* mp3 = FindFormat(*catalog, "MP3");
    int group = -1;
    int position = -1;
    FindPlace(*catalog, mp3, group, position);
    // The sheet is already open, so the MP3 format is reached through its page and format list
    // instead of OpenOn(). An entry's index in that list is the format's position in its group.
    sheet.SetActivePage(group + 1);
    CFormatPage* audioPage = sheet.GetFormatPage(group);
    ChooseEntry(audioPage->GetFormatCombo(), position);
    QCOMPARE(audioPage->GetParams()->GetVideoState(), CPresetParamsPanel::GROUP_UNAVAILABLE);
    QVERIFY(!audioPage->GetParams()->GetVideoGroup()->isEnabled());
    // Audio is the only stream here, so the box that would drop it is locked too.
    QVERIFY(!audioPage->GetParams()->GetDisableAudioBox()->isEnabled());
}

// Ticks the box and unticks it again, and checks both the preset list and the flag that Collect()
// returns. Nothing is stored, as the sheet is never accepted.
void FormatSheetTest::alwaysConvertIsAPresetValue()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "MKV");
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "MKV", 2);
    QVERIFY(page);
    CPresetParamsPanel* params = page->GetParams();
    QCheckBox* always = params->GetAlwaysConvertBox();
    QVERIFY(always->isVisible() && always->isEnabled() && !always->isChecked());

    // on: a value of its own, so "Custom", and the collected values say so
    ClickBox(always);
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);
    PRESETINFO info{};
    CVideoCodec* video = nullptr;
    CAudioCodec* audio = nullptr;
    // Collect() reads the controls as they stand now and fills the values and both codec pointers
    // by reference, without a need to press OK.
    params->Collect(info, video, audio, true);
    QVERIFY(info.dwFlags & PIF_ALWAYSCONVERT);
    ClickBox(always);
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), 2);
    // The same info is passed again with the flag still set from the first call, so this also
    // shows that Collect() clears the bit and does not merely add to it.
    params->Collect(info, video, audio, true);
    QVERIFY(!(info.dwFlags & PIF_ALWAYSCONVERT));
}

// Uses two presets of one format: the H.265 one offers the box, ticked at first, and the H.264 one
// hides it.
void FormatSheetTest::keepHdrIsOfferedWhereTheCodecHoldsHdr()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "MKV");
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "MKV", 2); // "H.265 - 1080p"
    QVERIFY(page);
    CPresetParamsPanel* params = page->GetParams();
    QCheckBox* keep = params->GetKeepHdrBox();
    QVERIFY(keep->isVisible() && keep->isEnabled() && keep->isChecked());

    // off: a value of its own, so "Custom", and the collected values say so
    ClickBox(keep);
    QVERIFY(!keep->isChecked());
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);
    PRESETINFO info{};
    CVideoCodec* video = nullptr;
    CAudioCodec* audio = nullptr;
    params->Collect(info, video, audio, true);
    // Box and flag run in opposite directions: a ticked box means no PIF_TONEMAP, and unticking it
    // sets the bit.
    QVERIFY(info.dwFlags & PIF_TONEMAP);
    ClickBox(keep);
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), 2);

    // H.264 (8 bits) cannot hold HDR: no box, and its presets never ask to tone-map
    ChooseEntry(page->GetPresetCombo(), 1); // "H.264 - Same as source"
    QVERIFY(!keep->isVisible());
    // info still carries PIF_TONEMAP from the earlier call, because ticking the box again was not
    // followed by a Collect(). The bit has to be cleared here although the box is hidden.
    params->Collect(info, video, audio, true);
    QVERIFY(!(info.dwFlags & PIF_TONEMAP));
}

// Changes the level for an encoder that has levels, then switches to a codec without them and
// checks that the earlier choice does not linger in the flags.
void FormatSheetTest::effortIsOfferedWhereTheEncoderHasLevels()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* format = FindFormat(*catalog, "MKV");
    CFormatSheet sheet(catalog.get());
    CFormatPage* page = OpenOn(sheet, *catalog, "MKV", 2); // "H.265 - 1080p"
    QVERIFY(page);
    CPresetParamsPanel* params = page->GetParams();
    QComboBox* effort = params->GetEffortList();
    QVERIFY(effort->isVisible() && effort->isEnabled());
    QCOMPARE(effort->currentText(), QString("Balanced"));

    // another level: a value of its own, so "Custom", and the collected values say so
    ChooseEntry(effort, effort->findText("Smaller files"));
    QCOMPARE(page->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);
    PRESETINFO info{};
    CVideoCodec* video = nullptr;
    CAudioCodec* audio = nullptr;
    params->Collect(info, video, audio, true);
    // The level takes up several bits of dwFlags, so it is cut out with the mask and compared as a
    // value; testing a single bit would not tell the levels apart.
    QCOMPARE(info.dwFlags & PIF_EFFORT_MASK, PIF_EFFORT_SMALLER);

    // MPEG-4 has no levels: no list, and no level is collected for it
    ChooseEntry(params->GetVideoCodecList(), params->GetVideoCodecList()->findText("MPEG4"));
    QVERIFY(!effort->isVisible());
    params->Collect(info, video, audio, true);
    // The level chosen for H.265 was in info before this call. For a codec without levels all the
    // masked bits must be zero again.
    QCOMPARE(info.dwFlags & PIF_EFFORT_MASK, 0U);
}

// Compares the custom presets of all formats before and after OK, not just FLV's, so a value
// stored under the wrong format would show as well.
void FormatSheetTest::okOnFavoritesStoresNothingIntoCustom()
{
    auto catalog = MakeFactoryCatalog();
    // Copies by value, taken before the sheet exists.
    std::vector<PRESETINFO> before;
    for (const auto& group : catalog->m_pGroups)
        for (const auto& format : group->m_pFormats)
            before.push_back(format->m_pCustomPreset->m_info);

    CFormatSheet sheet(catalog.get());
    // a format page was visited and changed, but the Favorites page shows at OK
    CFormatPage* page = OpenOn(sheet, *catalog, "FLV", 0);
    QVERIFY(page);
    ChooseEntry(page->GetParams()->GetAudioBitRateList(), 0);
    sheet.SetActivePage(0);
    // Switching the page updates the current group at once, and 0 stands for Favorites. OK
    // therefore finds no format page to collect values from.
    QCOMPARE(catalog->m_nCurrentGroup, 0);
    sheet.accept();
    QCOMPARE(sheet.result(), int(IDOK));
    QCOMPARE(catalog->m_nCurrentGroup, 0);
    // Walks groups and formats in the same order as the snapshot loop, so one running index pairs
    // each preset with its copy.
    size_t index = 0;
    for (const auto& group : catalog->m_pGroups)
        for (const auto& format : group->m_pFormats)
            QVERIFY(std::memcmp(&before[index++], &format->m_pCustomPreset->m_info,
                                sizeof(PRESETINFO)) == 0);
}

// Removes and adds one factory favorite on its format page, then removes it again on the Favorites
// page. After each step the flag on the preset and the length of the Favorites list have to agree.
void FormatSheetTest::favoritesAddedAndRemovedAtOnce()
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat* flv = FindFormat(*catalog, "FLV");
    CPreset* medium = flv->GetPreset(2); // a factory favorite
    QVERIFY(medium->IsFavorite());
    catalog->m_nCurrentGroup = 0;
    // Starts on the Favorites page with no favorite selected.
    catalog->m_nCurrentFavorite = -1;
    CFormatSheet sheet(catalog.get());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    CFavoritePage* favorites = sheet.GetFavoritePage();
    QVERIFY(favorites->IsCreated());
    const int listed = favorites->GetFavoritesCombo()->GetCount();
    QCOMPARE(listed, int(catalog->GetFavorites().size()));
    QVERIFY(listed > 0);

    // on the FLV page: "Remove from Favorites" takes it off the Favorites page's list
    int group = -1;
    int position = -1;
    FindPlace(*catalog, flv, group, position);
    // The indices are set before the page is activated, so that it comes up with FLV and preset 2
    // selected.
    catalog->GetGroup(group)->m_nCurrentFormat = position;
    flv->m_nCurrentPreset = 2;
    sheet.SetActivePage(group + 1);
    CFormatPage* page = sheet.GetFormatPage(group);
    // The two buttons take turns, depending on whether the selected preset is a favorite.
    // isVisibleTo() asks for a button's own state relative to the page.
    QVERIFY(page->GetRemoveFavoriteButton()->isVisibleTo(page));
    QVERIFY(!page->GetAddFavoriteButton()->isVisibleTo(page));
    QTest::mouseClick(page->GetRemoveFavoriteButton(), Qt::LeftButton);
    QVERIFY(!medium->IsFavorite());
    QVERIFY(page->GetAddFavoriteButton()->isVisibleTo(page));
    QVERIFY(!page->GetRemoveFavoriteButton()->isVisibleTo(page));
    // The Favorites page is not in front now, yet its list has to shrink at once.
    QCOMPARE(favorites->GetFavoritesCombo()->GetCount(), listed - 1);
    QVERIFY(sheet.IsFavoritesChanged());
    QTest::mouseClick(page->GetAddFavoriteButton(), Qt::LeftButton);
    QVERIFY(medium->IsFavorite());
    QCOMPARE(favorites->GetFavoritesCombo()->GetCount(), listed);

    // the Favorites page shows the selection read-only and removes it
    sheet.SetActivePage(0);
    // Entries carry the preset's address as their data. Searching by it finds the right row
    // whatever its text is and wherever the preset was put when it was added again.
    const int row = favorites->GetFavoritesCombo()->findData(
        QVariant::fromValue(reinterpret_cast<quintptr>(medium)));
    QVERIFY(row >= 0);
    ChooseEntry(favorites->GetFavoritesCombo(), row);
    QCOMPARE(favorites->GetCurrentPreset(), medium);
    QCOMPARE(favorites->GetVideoCodecText()->text(), QString("FLV"));
    QCOMPARE(favorites->GetSizeText()->text(), QString("Auto"));
    QVERIFY(favorites->GetVideoCodecText()->isReadOnly());
    QTest::mouseClick(favorites->GetRemoveButton(), Qt::LeftButton);
    QVERIFY(!medium->IsFavorite());
    QCOMPARE(favorites->GetFavoritesCombo()->GetCount(), listed - 1);
    // the sheet is cancelled, but favorites changed at once
    sheet.reject();
    // The mark belongs to the catalog's preset and Cancel does not roll it back. The changed flag
    // stays set too, so a caller can still learn of it after a cancelled sheet.
    QVERIFY(!medium->IsFavorite());
    QVERIFY(sheet.IsFavoritesChanged());
}

QTEST_MAIN(FormatSheetTest)
#include "format_sheet_test.moc"
