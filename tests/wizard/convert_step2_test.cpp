// Step 2 as the user meets it: the first start, choosing a tab, format and preset and
// finding them again at the next start, "Custom", the favorite buttons on both kinds of
// tab, "Same as input folder" and the refusal to convert without a format.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include "controls/flat_tab_ctrl.h"
#include "controls/folder_combo_box.h"
#include "controls/tabbed_combo_box.h"
#include "presets_ui/favorite_page.h"
#include "presets_ui/format_page.h"
#include "presets_ui/format_sheet.h"
#include "presets_ui/preset_params_panel.h"
#include "steps_test_support.h"
#include "gui_test_util.h"

namespace {

// Chooses the entry as a user does (the combo's activated signal).
void Choose(CTabbedComboBox* combo, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is sent by hand afterwards. The index goes first, so that a slot which asks the
    // combo for its current entry already sees the new one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Works like Choose(): selection first, signal second. Tab 0 holds the favorites and tab n shows
// catalog group n - 1, so tab 3 goes with GetGroup(2) in the tests below.
void ChooseTab(CFlatTabCtrl* tabs, int index)
{
    tabs->SetCurSel(index);
    emit tabs->SelChange(index);
}

} // namespace

// Qt Test runs the private slots as tests and calls init() before each of them. A program start is
// imitated by opening a wizard over m_settings and m_catalog. A second start in the same test
// needs the first wizard destroyed, because that is when the page writes its choices to the
// settings, and then a fresh catalog.
class ConvertStep2Test : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartShowsTheFirstFavorite();
    void choicesComeBackAtTheNextStart();
    void aFormatFirstShowsItsDefaultPreset();
    void customIsLastHidesTheButtonsAndIsNotRestored();
    void favoritesAreAddedAndRemovedOnAGroupTab();
    void removingTheLastFavoriteSelectsTheNewLast();
    void sameAsInputDisablesTheFolderControls();
    void convertIsRefusedWithoutAFormat();
    void outputSettingsAreStored();
    void advancedRunsTheFormatSheetAndTheStepFollowsIt();
    void predictedSizeAndFfmpegCommand();
    void twoColumnTextsNeverOverlap();

private:
    // Opens the wizard on step 2.
    std::unique_ptr<CConvertWizard> OpenOnStep2();

    // Passed to the wizard by address. What one wizard stores here is what the next one in the
    // same test starts from.
    CAppSettings m_settings;
    // The tests hold raw pointers to formats and presets of this catalog. After it is replaced
    // they have to be fetched again.
    std::unique_ptr<CAppCatalog> m_catalog;
    // Filled in by MakeStepsWizard(), so it is null until a wizard has been made. The size test is
    // the one that adds files through it.
    CTestInputStep* m_input = nullptr;
};

void ConvertStep2Test::init()
{
    // every test starts as the program does: a fresh catalog and no stored choices
    m_settings = CAppSettings();
    // Each test keeps its wizard in a local variable, so no wizard is left that still points to
    // the catalog replaced here.
    m_catalog = morvane::test::MakeFactoryCatalog();
}

// Builds the wizard over whatever m_settings and m_catalog hold now, which is why a second call
// can stand for the next program start. Returns null when the window does not appear in time, so
// callers test the pointer before they use it.
std::unique_ptr<CConvertWizard> ConvertStep2Test::OpenOnStep2()
{
    auto wizard = MakeStepsWizard(m_input, &m_settings, m_catalog.get());
    // Pages count from 0, so 1 is step 2. It is set before show() so that the wizard opens there
    // and not on the input step.
    wizard->SetStartPage(1);
    wizard->show();
    // The tests click widgets and ask isVisible(), and both need a window that is really on the
    // screen.
    if (!QTest::qWaitForWindowExposed(wizard.get()))
        return nullptr;
    return wizard;
}

// Expected texts are built from the catalog's own first favorite, not from fixed names, so a
// different set of factory favorites does not break the test.
void ConvertStep2Test::firstStartShowsTheFirstFavorite()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QVERIFY(step && step->IsCreated());

    QCOMPARE(step->GetTabCtrl()->GetItemCount(), 5);
    QCOMPARE(step->GetTabCtrl()->GetItemText(0), QString("Favorites"));
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 0);
    // isVisible() is true only when the parents are visible too, so these checks also depend on
    // the window having been shown.
    QVERIFY(step->GetFavoritesCombo()->isVisible());
    QVERIFY(!step->GetFormatCombo()->isVisible());
    QVERIFY(!step->GetPresetCombo()->isVisible());

    // the first favorite in catalog order is current, listed as "name (ext)\tpreset"
    const std::vector<CPreset*> favorites = m_catalog->GetFavorites();
    QVERIFY(!favorites.empty());
    QCOMPARE(step->GetFavoritesCombo()->GetCurSel(), 0);
    QCOMPARE(step->GetCurrentPreset(), favorites.front());
    const CFileFormat* format = favorites.front()->m_pFormat;
    // The tab character separates the two columns of the combo. The name and extension go to the
    // left one, the preset text to the right one.
    QCOMPARE(step->GetFavoritesCombo()->itemText(0),
             QString("%1 (%2)\t%3")
                 .arg(format->m_strName, format->m_strExt, favorites.front()->GetListText(false)));
    // The current entry is a favorite already, so the button for removing it shows and the one for
    // adding it is hidden.
    QVERIFY(step->GetRemoveFavoriteButton()->isVisible());
    QVERIFY(!step->GetAddFavoriteButton()->isVisible());
    auto* formatText = step->findChild<QLineEdit*>("formatText");
    // Compared by its beginning, because a note about what the format loses can follow the
    // description.
    QVERIFY(formatText->text().startsWith(format->m_strDescription));
    // what a format cannot keep is said beside it, before the run
    ChooseTab(step->GetTabCtrl(), 3); // "Videos"
    // AVI comes first and must show the note. MKV comes second and must not, which also proves
    // that the note of the format before it is cleared.
    for (const char* name : {"AVI", "MKV"}) {
        int index = 0;
        // The position is looked up by name, so a format added to the group does not disturb the
        // test. The loop ends at the match, so both names have to be in the group.
        while (m_catalog->GetGroup(2)->GetFormat(index)->m_strName != QLatin1String(name))
            ++index;
        Choose(step->GetFormatCombo(), index);
        const bool avi = QLatin1String(name) == QLatin1String("AVI");
        QCOMPARE(formatText->text().contains(QLatin1String("Not kept in this format: chapters")),
                 avi);
        // The tooltip follows the same rule as the note: for AVI it must have a text, for MKV it
        // must be empty.
        QCOMPARE(formatText->toolTip().isEmpty(), !avi);
    }
    ChooseTab(step->GetTabCtrl(), 0);

    // no recent folders: the videos folder (or home), never the root
    QCOMPARE(step->GetOutputFolder(), CConvertStep2::GetDefaultOutputFolder());
    // The comparison above would also pass if the default folder itself were the root, so that
    // case is ruled out separately.
    QVERIFY(step->GetOutputFolder() != "/");

    // The wizard's Next button changes its caption with the page: here it starts the conversion,
    // and during a run it reads "&Stop".
    QCOMPARE(wizard->GetButton(ID_WIZNEXT)->text(), QString("&Convert"));
    QVERIFY(wizard->GetButton(ID_WIZBACK)->isEnabled());
}

// Holds two program starts. The inner block is the first, and the end of its wizard writes the
// choices to m_settings. What is compared afterwards is kept as two indices and a name, since
// pointers into the first catalog would no longer be valid.
void ConvertStep2Test::choicesComeBackAtTheNextStart()
{
    int formatIndex = -1;
    int presetIndex = -1;
    QString presetName;
    {
        auto wizard = OpenOnStep2();
        QVERIFY(wizard);
        auto* step = Step<CConvertStep2>(*wizard, 1);
        ChooseTab(step->GetTabCtrl(), 3); // "Videos"
        QCOMPARE(step->GetCurrentGroup(), m_catalog->GetGroup(2));
        QVERIFY(step->GetFormatCombo()->isVisible());
        QVERIFY(!step->GetFavoritesCombo()->isVisible());

        // a format shows the preset at its current position (its default at first)
        // the last of the group's first formats (the newer ones follow it)
        formatIndex = 0;
        while (m_catalog->GetGroup(2)->GetFormat(formatIndex)->m_strName != "GIF")
            ++formatIndex;
        CFileFormat* format = m_catalog->GetGroup(2)->GetFormat(formatIndex);
        Choose(step->GetFormatCombo(), formatIndex);
        QCOMPARE(step->GetCurrentFormat(), format);
        QCOMPARE(step->GetPresetCombo()->GetCurSel(), format->m_nDefaultPreset);
        QCOMPARE(step->GetFormatCombo()->itemText(formatIndex),
                 QString("%1\t%2").arg(format->m_strName, format->m_strExt));

        // The last preset before "Custom". "Custom" itself would not do, because it is not
        // restored at the next start.
        presetIndex = format->GetPresetCount() - 1;
        Choose(step->GetPresetCombo(), presetIndex);
        QCOMPARE(step->GetCurrentPreset(), format->GetPreset(presetIndex));
        // The format keeps its own current preset. That is how the choice survives the change to
        // another format and back below.
        QCOMPARE(format->m_nCurrentPreset, presetIndex);
        presetName = format->GetPreset(presetIndex)->GetName();

        // another format and back: the choice is remembered for this run
        Choose(step->GetFormatCombo(), 0);
        Choose(step->GetFormatCombo(), formatIndex);
        QCOMPARE(step->GetPresetCombo()->GetCurSel(), presetIndex);
    } // the program ends: the page stores its choices

    // The stored group is the tab index and not the group index: 3 stands for GetGroup(2), which
    // was checked above.
    QCOMPARE(m_settings.Group, 3);
    QCOMPARE(m_settings.Format, formatIndex);
    QCOMPARE(m_settings.Preset, presetIndex);

    // A fresh catalog has forgotten the formats' current presets, so the choice can come back only
    // through m_settings.
    m_catalog = morvane::test::MakeFactoryCatalog();
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 3);
    QCOMPARE(step->GetFormatCombo()->GetCurSel(), formatIndex);
    QCOMPARE(step->GetPresetCombo()->GetCurSel(), presetIndex);
    // The name is compared besides the index, to show that the same position still means the same
    // preset in the new catalog.
    QCOMPARE(step->GetCurrentPreset()->GetName(), presetName);
}

// Runs the format sheet twice from the "Advanced" button, once ended with OK and once cancelled.
// The sheet is modal, so WhenModalOpens() has to be armed before the click; after the click the
// sheet has closed and the step can be checked.
void ConvertStep2Test::advancedRunsTheFormatSheetAndTheStepFollowsIt()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 0);
    auto* advanced = step->findChild<QPushButton*>("advancedButton");

    // OK on the Flash page with values no preset has: Step 2 shows that tab and "Custom"
    WhenModalOpens([](QWidget* window) {
        auto* sheet = qobject_cast<CFormatSheet*>(window);
        QVERIFY(sheet);
        // Two ways of counting meet here: SetActivePage() counts the sheet's pages,
        // GetFormatPage() counts from the first format page. The Flash page is therefore 2 in one
        // and 1 in the other.
        QVERIFY(sheet->SetActivePage(2));
        CFormatPage* page = sheet->GetFormatPage(1);
        QComboBox* bitRates = page->GetParams()->GetAudioBitRateList();
        // Picks an entry that is not the current one: 0 becomes 1, and anything else becomes 0.
        // Choosing the current bit rate again would leave the values equal to the preset's.
        const int other = bitRates->currentIndex() == 0 ? 1 : 0;
        bitRates->setCurrentIndex(other);
        // Sent by hand for the same reason as in Choose(): the page is to react as it does to a
        // user.
        emit bitRates->activated(other);
        sheet->accept();
    });
    QTest::mouseClick(advanced, Qt::LeftButton);
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 2);
    CFileFormat* format = step->GetCurrentFormat();
    QVERIFY(format);
    QCOMPARE(step->GetPresetCombo()->GetCurSel(), format->m_nCustomIndex);
    QCOMPARE(step->GetCurrentPreset(), format->m_pCustomPreset.get());
    // A negative result means that no preset of the format has these values. With a match, the
    // step would have a named preset to show instead of "Custom".
    QVERIFY(format->FindPreset(*format->m_pCustomPreset) < 0);

    // a favorite removed in a cancelled sheet is gone from the Favorites tab all the same
    ChooseTab(step->GetTabCtrl(), 0);
    // Counted before the sheet opens, so that the single removal in it can be measured afterwards.
    const int favorites = step->GetFavoritesCombo()->GetCount();
    WhenModalOpens([](QWidget* window) {
        auto* sheet = qobject_cast<CFormatSheet*>(window);
        QVERIFY(sheet && sheet->GetFavoritePage()->IsCreated());
        // The removal takes effect at the click. The reject() that follows drops the sheet's
        // settings but does not bring the favorite back.
        QTest::mouseClick(sheet->GetFavoritePage()->GetRemoveButton(), Qt::LeftButton);
        sheet->reject();
    });
    QTest::mouseClick(advanced, Qt::LeftButton);
    QCOMPARE(step->GetFavoritesCombo()->GetCount(), favorites - 1);
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 0);
    // The step must not stay on the removed preset. It has to have moved on to one that is still a
    // favorite.
    QVERIFY(step->GetCurrentPreset() && step->GetCurrentPreset()->IsFavorite());
}

// A format met for the first time shows its default preset (the one the preset manager
// marks), not its first; a preset stored from the last run still wins over it.
void ConvertStep2Test::aFormatFirstShowsItsDefaultPreset()
{
    CFileFormat* flv = m_catalog->GetGroup(1)->GetFormat(0);
    QCOMPARE(flv->m_strName, QString("FLV"));
    // Index 3 is used below, so at least four presets are needed.
    QVERIFY(flv->GetPresetCount() > 3);
    // A default of 3 makes the two outcomes distinct: a page that simply took the first preset
    // would show 0.
    flv->m_nDefaultPreset = 3;
    {
        auto wizard = OpenOnStep2();
        QVERIFY(wizard);
        auto* step = Step<CConvertStep2>(*wizard, 1);
        ChooseTab(step->GetTabCtrl(), 2); // "Flash"
        QCOMPARE(step->GetCurrentFormat(), flv);
        QCOMPARE(step->GetPresetCombo()->GetCurSel(), 3);
        QCOMPARE(step->GetCurrentPreset(), flv->GetPreset(3));
    }
    // the next start, with the choice of the last one stored
    m_catalog = morvane::test::MakeFactoryCatalog();
    // The earlier pointer belonged to the catalog that has just been replaced, and the new catalog
    // comes with its own default, so both are set again.
    flv = m_catalog->GetGroup(1)->GetFormat(0);
    flv->m_nDefaultPreset = 3;
    // Written over what the first wizard stored when it closed: the Flash tab, FLV at 0 and preset
    // 1. The default is 3, so the preset shown tells which of the two won.
    m_settings.Group = 2;
    m_settings.Format = 0;
    m_settings.Preset = 1;
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QCOMPARE(step->GetCurrentPreset(), flv->GetPreset(1));
}

// Looks at "Custom" in each format of the first group, then leaves it chosen and starts again: the
// tab comes back, but the preset is the format's default.
void ConvertStep2Test::customIsLastHidesTheButtonsAndIsNotRestored()
{
    {
        auto wizard = OpenOnStep2();
        QVERIFY(wizard);
        auto* step = Step<CConvertStep2>(*wizard, 1);
        ChooseTab(step->GetTabCtrl(), 1);
        for (int format = 0; format < step->GetFormatCombo()->GetCount(); ++format) {
            Choose(step->GetFormatCombo(), format);
            CTabbedComboBox* presets = step->GetPresetCombo();
            QCOMPARE(presets->itemText(presets->GetCount() - 1), QString("Custom"));
            // m_nCustomIndex has to match the position in the combo. With five entries in the
            // list, both are 4.
            QCOMPARE(step->GetCurrentFormat()->m_nCustomIndex, presets->GetCount() - 1);
        }
        CTabbedComboBox* presets = step->GetPresetCombo();
        // The loop has left the group's last format selected, so "Custom" is chosen for that one.
        Choose(presets, presets->GetCount() - 1);
        QCOMPARE(step->GetCurrentPreset(), step->GetCurrentFormat()->m_pCustomPreset.get());
        // Neither button fits here, because the custom preset is not one of the entries that can
        // be marked as favorites.
        QVERIFY(!step->GetAddFavoriteButton()->isVisible());
        QVERIFY(!step->GetRemoveFavoriteButton()->isVisible());
    }
    // Read after the block, when the closed wizard has stored its choice. Whatever position it
    // stored for "Custom" must not be selected at the next start.
    const int customIndex = m_settings.Preset;
    m_catalog = morvane::test::MakeFactoryCatalog();
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QCOMPARE(step->GetTabCtrl()->GetCurSel(), 1);
    QVERIFY(step->GetPresetCombo()->GetCurSel() != customIndex);
    QCOMPARE(step->GetPresetCombo()->GetCurSel(), step->GetCurrentFormat()->m_nDefaultPreset);
}

// On a group tab a removed favorite stays the current preset and only the buttons swap. On the
// Favorites tab its entry disappears and another one becomes current, which the next test covers.
void ConvertStep2Test::favoritesAreAddedAndRemovedOnAGroupTab()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    ChooseTab(step->GetTabCtrl(), 3);
    Choose(step->GetFormatCombo(), 0);
    // a preset that is no favorite yet
    CTabbedComboBox* presets = step->GetPresetCombo();
    int index = 0;
    while (index < step->GetCurrentFormat()->GetPresetCount() &&
           step->GetCurrentFormat()->GetPreset(index)->IsFavorite())
        ++index;
    // The loop also stops at the end of the list. This tells a preset that was found from a format
    // whose presets are all favorites.
    QVERIFY(index < step->GetCurrentFormat()->GetPresetCount());
    Choose(presets, index);
    CPreset* preset = step->GetCurrentPreset();
    const int before = step->GetFavoritesCombo()->GetCount();
    QVERIFY(step->GetAddFavoriteButton()->isVisible());

    QTest::mouseClick(step->GetAddFavoriteButton(), Qt::LeftButton);
    QVERIFY(preset->IsFavorite());
    QVERIFY(step->GetRemoveFavoriteButton()->isVisible());
    QVERIFY(!step->GetAddFavoriteButton()->isVisible());
    QCOMPARE(step->GetFavoritesCombo()->GetCount(), before + 1);
    const CFileFormat* format = step->GetCurrentFormat();
    // Builds the entry as the favorites list shows it. It is searched for by text because the list
    // follows catalog order, so a new favorite need not be the last one.
    const QString text =
        QString("%1 (%2)\t%3").arg(format->m_strName, format->m_strExt, preset->GetListText(false));
    QVERIFY(step->GetFavoritesCombo()->findText(text) >= 0);

    QTest::mouseClick(step->GetRemoveFavoriteButton(), Qt::LeftButton);
    QVERIFY(!preset->IsFavorite());
    QCOMPARE(step->GetCurrentPreset(), preset);
    QCOMPARE(step->GetPresetCombo()->GetCurSel(), index);
    QVERIFY(step->GetAddFavoriteButton()->isVisible());
    QCOMPARE(step->GetFavoritesCombo()->GetCount(), before);
}

// Removes three favorites and checks which one becomes current. Starting with 5: removing position
// 1 leaves 4 and makes last 3; removing position 3 leaves 3 with position 2 current; removing that
// one on its group tab leaves 2 with position 1 current, which is last - 2.
void ConvertStep2Test::removingTheLastFavoriteSelectsTheNewLast()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    CTabbedComboBox* favorites = step->GetFavoritesCombo();
    QVERIFY(favorites->GetCount() >= 3);

    // in the middle: the next one moves up into the same place and becomes current
    Choose(favorites, 1);
    // The item data is the preset's address as a number, hence the cast. It is read before the
    // click, while the next favorite is still at position 2.
    auto* next = reinterpret_cast<CPreset*>(favorites->GetItemData(2));
    QTest::mouseClick(step->GetRemoveFavoriteButton(), Qt::LeftButton);
    QCOMPARE(favorites->GetCurSel(), 1);
    QCOMPARE(step->GetCurrentPreset(), next);

    // at the end: the new last one
    const int last = favorites->GetCount() - 1;
    Choose(favorites, last);
    CPreset* removed = step->GetCurrentPreset();
    auto* newLast = reinterpret_cast<CPreset*>(favorites->GetItemData(last - 1));
    QTest::mouseClick(step->GetRemoveFavoriteButton(), Qt::LeftButton);
    QVERIFY(!removed->IsFavorite());
    QCOMPARE(favorites->GetCount(), last);
    QCOMPARE(favorites->GetCurSel(), last - 1);
    QCOMPARE(step->GetCurrentPreset(), newLast);
    // The catalog keeps the current position as well, and it has to move along with the combo.
    QCOMPARE(m_catalog->m_nCurrentFavorite, last - 1);
    QVERIFY(step->GetRemoveFavoriteButton()->isVisible());

    // the last one removed on its group tab: back on Favorites the new last one is current
    QVERIFY(last >= 2);
    // Finds the group, format and position of newLast. The break leaves only the innermost loop;
    // the tab < 0 conditions then end the two outer ones.
    int tab = -1, formatIndex = -1, presetIndex = -1;
    for (int g = 0; g < m_catalog->GetGroupCount() && tab < 0; ++g) {
        const CFormatGroup* group = m_catalog->GetGroup(g);
        for (int f = 0; f < int(group->m_pFormats.size()) && tab < 0; ++f) {
            const CFileFormat* format = group->m_pFormats[f].get();
            for (int p = 0; p < int(format->m_pPresets.size()); ++p) {
                if (format->m_pPresets[p].get() == newLast) {
                    // One is added because the Favorites tab comes before the groups.
                    tab = g + 1, formatIndex = f, presetIndex = p;
                    break;
                }
            }
        }
    }
    QVERIFY(tab > 0);
    ChooseTab(step->GetTabCtrl(), tab);
    Choose(step->GetFormatCombo(), formatIndex);
    Choose(step->GetPresetCombo(), presetIndex);
    QCOMPARE(step->GetCurrentPreset(), newLast);
    QTest::mouseClick(step->GetRemoveFavoriteButton(), Qt::LeftButton);
    QVERIFY(!newLast->IsFavorite());
    ChooseTab(step->GetTabCtrl(), 0);
    QCOMPARE(favorites->GetCount(), last - 1);
    // The removal happened while another tab was showing. The remembered position last - 1 is now
    // past the end, so the Favorites tab has to fall back to last - 2.
    QCOMPARE(favorites->GetCurSel(), last - 2);
    QCOMPARE(step->GetCurrentPreset(),
             reinterpret_cast<CPreset*>(favorites->GetItemData(last - 2)));
    QVERIFY(step->GetRemoveFavoriteButton()->isVisible());
}

void ConvertStep2Test::sameAsInputDisablesTheFolderControls()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    // Found by object name: if the name is changed on the page, findChild() returns null.
    auto* box = step->findChild<QCheckBox*>("sameAsInput");
    auto* browse = step->findChild<QPushButton*>("browseButton");
    QVERIFY(step->GetFolderCombo()->isEnabled() && browse->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(step->IsSameAsInput());
    QVERIFY(!step->GetFolderCombo()->isEnabled());
    QVERIFY(!browse->isEnabled());
    // The second click unticks the box, to show that the folder controls also come back.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(step->GetFolderCombo()->isEnabled() && browse->isEnabled());
}

void ConvertStep2Test::convertIsRefusedWithoutAFormat()
{
    // a catalog without favorites: the first start selects nothing
    for (CPreset* preset : m_catalog->GetFavorites())
        preset->SetFavorite(false);
    // Opened only after the favorite marks are gone, since the first selection is made from them.
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QCOMPARE(step->GetFavoritesCombo()->GetCount(), 0);
    QVERIFY(!step->GetCurrentPreset());

    QString shown;
    WhenModalOpens([&shown](QWidget* modal) {
        // A dialog of another kind leaves the text empty, so the comparison below fails.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(wizard->GetButton(ID_WIZNEXT), Qt::LeftButton);
    QCOMPARE(shown, QString("You must select an output format."));
    // Refused means that the wizard is still on step 2, whose index is 1.
    QCOMPARE(wizard->GetActiveIndex(), 1);
}

// Calls StoreOutputSettings() directly, so the storing is tested without input files and without a
// run.
void ConvertStep2Test::outputSettingsAreStored()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    const QString folder = TempFolder("chosen-output");
    step->GetFolderCombo()->setEditText(folder);
    QTest::mouseClick(step->findChild<QCheckBox*>("overwrite"), Qt::LeftButton);
    step->StoreOutputSettings();
    QVERIFY(m_settings.Overwrite);
    QVERIFY(!m_settings.SameAsInput);
    // The folder used last comes first in the list. value(0) gives an empty string when the list
    // is empty, so the comparison fails cleanly instead of reading past the end.
    QCOMPARE(m_settings.RecentFolders.GetEntries().value(0), folder);

    // with "Same as input folder" the typed folder is not remembered
    QTest::mouseClick(step->findChild<QCheckBox*>("sameAsInput"), Qt::LeftButton);
    step->GetFolderCombo()->setEditText(TempFolder("not-remembered"));
    step->StoreOutputSettings();
    QVERIFY(m_settings.SameAsInput);
    // Still one entry: the first folder stays and the second one was not added.
    QCOMPARE(m_settings.RecentFolders.GetEntries().size(), 1);
}

// The summary predicts the size of the files with the chosen preset, says when a preset
// keeps a constant quality, and "Copy ffmpeg Command" copies every file's command.
void ConvertStep2Test::predictedSizeAndFfmpegCommand()
{
    CStepsEnvironment environment;
    QVERIFY(environment.Load());
    // Starts on the input step, unlike OpenOnStep2(), so that the clips are in the list before
    // step 2 is opened.
    auto wizard = MakeStepsWizard(m_input, &m_settings, m_catalog.get());
    wizard->SetStartPage(0);
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
    const QString folder = TempFolder("step2-size");
    // The name has an apostrophe, double quotes, spaces and a letter outside ASCII, so the copied
    // command shows whether the path is quoted correctly.
    const QString first = MakeClip(folder, "it's a \"clip\" é.flv", 2.0);
    const QString second = MakeClip(folder, "second.flv", 2.0);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(AddInput(*m_input, first, environment.Encoder()));
    QVERIFY(AddInput(*m_input, second, environment.Encoder()));
    wizard->SetActivePage(1);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QVERIFY(step && step->IsCreated());

    // FLV "Medium Quality": a rate for video and audio, so a prediction.
    ChooseTab(step->GetTabCtrl(), 2);
    Choose(step->GetFormatCombo(), 0);
    QCOMPARE(step->GetCurrentFormat()->m_strName, QString("FLV"));
    QVERIFY2(step->GetSizeText()->text().startsWith("About "), qPrintable(step->GetSizeText()->text()));
    QVERIFY(step->GetSizeText()->text().endsWith(" for 2 files"));
    QVERIFY(step->GetSizeText()->isEnabled());

    // every file's command, one line each, and a notice of how many
    QGuiApplication::clipboard()->clear();
    QVERIFY(step->GetCopyCommandButton()->isEnabled());
    QVERIFY(step->GetCopyNotice()->text().isEmpty());
    QTest::mouseClick(step->GetCopyCommandButton(), Qt::LeftButton);
    // (comment lines say where the program's own conversion differs)
    QStringList commands = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    commands.removeIf([](const QString& line) { return line.startsWith('#'); });
    QCOMPARE(commands.size(), 2);
    QVERIFY2(commands[0].startsWith("ffmpeg "), qPrintable(commands[0]));
    // Inside single quotes a shell cannot escape an apostrophe, so the string is closed, an
    // escaped apostrophe added and the string opened again: it's becomes it'\''s. The double
    // quotes need no change there.
    QVERIFY2(commands[0].contains(" -i '" + QString(first).replace("'", "'\\''") + "' "),
             qPrintable(commands[0]));
    // This path has nothing that needs quoting and must appear bare, as long as the temporary
    // folder has a plain name too.
    QVERIFY2(commands[1].contains(" -i " + second + " "), qPrintable(commands[1]));
    QVERIFY(commands[0].contains("-f flv") && commands[1].contains("-f flv"));
    QCOMPARE(step->GetCopyNotice()->text(), QString("Copied the commands for 2 files"));

    // GIF keeps a quality: no prediction.
    ChooseTab(step->GetTabCtrl(), 3);
    const auto& videos = m_catalog->GetGroup(2)->m_pFormats;
    int gif = 0;
    // Stops at the end of the group as well. The name check after Choose() then reports a missing
    // GIF.
    while (gif < int(videos.size()) && videos[size_t(gif)]->m_strName != "GIF")
        ++gif;
    Choose(step->GetFormatCombo(), gif);
    QCOMPARE(step->GetCurrentFormat()->m_strName, QString("GIF"));
    QVERIFY2(step->GetSizeText()->text().startsWith("No size prediction"),
             qPrintable(step->GetSizeText()->text()));
}

// Measures the two columns of each visible combo on each tab, with the page's own font and with a
// wide one, and checks that the texts stay apart and that the open list is wide enough.
void ConvertStep2Test::twoColumnTextsNeverOverlap()
{
    auto wizard = OpenOnStep2();
    QVERIFY(wizard);
    auto* step = Step<CConvertStep2>(*wizard, 1);
    QVERIFY(step);
    // Large, bold and of another family, so a column offset worked out for the usual font would be
    // too small.
    QFont large("DejaVu Serif");
    large.setPointSize(15);
    large.setBold(true);
    const QList<QFont> fonts{step->font(), large};
    int checked = 0;
    for (int tab = 0; tab < step->GetTabCtrl()->GetItemCount(); ++tab) {
        ChooseTab(step->GetTabCtrl(), tab);
        for (CTabbedComboBox* combo :
             {step->GetFavoritesCombo(), step->GetFormatCombo(), step->GetPresetCombo()}) {
            if (!combo->isVisible())
                continue;
            const QFont original = combo->font();
            for (const QFont& font : fonts) {
                combo->setFont(font);
                const QFontMetrics metrics(font);
                // Read after setFont(), because the offset has to follow the font now in use.
                const int offset = combo->GetSecondColumnOffset();
                for (int index = 0; index < combo->count(); ++index) {
                    QString left;
                    QString right;
                    CTabbedComboBox::SplitColumns(combo->itemText(index), left, right);
                    // An entry such as "Custom" has no second column, so nothing can overlap.
                    if (right.isEmpty())
                        continue;
                    // the first column's text as drawn, and where the second one starts
                    const QRect leftRect = metrics.boundingRect(left);
                    // Moves the right text to where it is drawn. With a left text covering pixels
                    // 0 to 79 and an offset of 100, the right one starts near 100 and the check
                    // passes. Rectangles are compared and not widths, since a glyph may begin
                    // slightly beside its origin.
                    const QRect rightRect = metrics.boundingRect(right).translated(offset, 0);
                    QVERIFY2(leftRect.right() < rightRect.left(),
                             qPrintable(QString("%1 | %2 in %3").arg(left, right, font.family())));
                    QVERIFY(rightRect.right() < combo->GetItemsWidth());
                    ++checked;
                }
                // the open list has room for its widest item
                combo->showPopup();
                QVERIFY(combo->view()->width() >= combo->GetItemsWidth());
                combo->hidePopup();
            }
            // The same combos are measured again on other tabs and should start from their own
            // font there.
            combo->setFont(original);
        }
    }
    // Hidden combos and single-column entries are skipped, so without a minimum the test could
    // pass having compared nothing.
    QVERIFY(checked > 50);
}

// Supplies main() with the application object. The moc file is included below because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(ConvertStep2Test)
#include "convert_step2_test.moc"
