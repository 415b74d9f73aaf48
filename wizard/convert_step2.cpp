/*
 * Builds and runs the wizard page where the user sets the output folder, the file naming and the
 * format preset. OnCreate makes the controls, OnInitDialog loads values into them, and selections
 * then run downwards: tab, format, preset, summary, size prediction, name preview. List entries
 * carry raw pointers to catalog objects as item data, so a list has to be rebuilt after the
 * catalog changes. The m_n...Index members remember what a handler last processed, and setting one
 * to -1 makes that handler run again. The results leave the page as a WIZARDOUTPUT handed to the
 * session, and as indexes in the settings.
 */
#include "wizard/convert_step2.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>

#include "catalog/media_catalog.h"
#include "catalog/selection_resolver.h"
#include "controls/flat_tab_ctrl.h"
#include "controls/folder_combo_box.h"
#include "controls/system_image_list.h"
#include "controls/tabbed_combo_box.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/ffmpeg_command.h"
#include "core/left_out.h"
#include "core/file_system.h"
#include "core/output_names.h"
#include "core/shared_functions.h"
#include "core/size_plan.h"
#include "core/wizard_session.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "presets_ui/format_sheet.h"
#include "wizard/convert_wizard.h"
#include "wizard/folder_browser.h"
#include "wizard/product_info.h"

namespace {

// Reads the pointer that was stored as item data when the list was filled. T has to be the type
// put in there: CFileFormat for the format list, CPreset for the preset and favorites lists. An
// index out of range, such as the -1 of an empty selection, gives nullptr.
template <typename T> T* ItemPointer(const CTabbedComboBox* combo, int index)
{
    if (index < 0 || index >= combo->GetCount())
        return nullptr;
    return reinterpret_cast<T*>(combo->GetItemData(index));
}

bool IsValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// How long "Copied the commands for 3 files" stays.
constexpr int kNoticeMs = 5000;

// The closed combo box is wide enough to show its widest item whole, both columns.
void FitWidthToItems(CTabbedComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QSize items(combo.GetItemsWidth(), combo.fontMetrics().height());
    // The style adds its frame and arrow to the width of the items, so the text is not cut by
    // them. Only the width is taken; the height stays with the layout.
    combo.setMinimumWidth(
        combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, items, &combo).width());
}

} // namespace

CConvertStep2::CConvertStep2(CWizardSession& session, CAppSettings* settings,
                             CMediaCatalog* catalog)
    : CPropertyPageEx2(tr("Output Settings"), tr("Select output folder and set output format")),
      m_session(session), m_pSettings(settings), m_pCatalog(catalog)
{
    setObjectName(QStringLiteral("convertStep2"));
    // Without settings the defaults of the members stay: both flags off and the template "{name}".
    if (m_pSettings) {
        m_bSameAsInput = m_pSettings->SameAsInput;
        m_bOverwrite = m_pSettings->Overwrite;
        m_strNameTemplate = m_pSettings->NameTemplate;
    }
}

CConvertStep2::~CConvertStep2()
{
    // a page that was never shown chose nothing: the stored choices stay
    if (IsCreated())
        StoreSelection();
}

QString CConvertStep2::GetDefaultOutputFolder()
{
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    return QDir::toNativeSeparators(videos.isEmpty() ? QDir::homePath() : videos);
}

// Makes the controls, their layout and the connections, but loads no values; OnInitDialog does
// that. The controls are children of the page or of the settings box, so Qt deletes them with it.
int CConvertStep2::OnCreate()
{
    m_pToolTip = new CToolTipCtrlEx(this);

    m_pFolderLabel = new QLabel(tr("Output &Folder:"), this);
    m_pFolderCombo = new CFolderComboBox(CPathComboBox::AUTOCOMPLETE_FOLDERS, this);
    m_pFolderCombo->setObjectName(QStringLiteral("outputFolder"));
    m_pFolderLabel->setBuddy(m_pFolderCombo);
    m_pBrowse = new QPushButton(tr("Browse..."), this);
    m_pBrowse->setObjectName(QStringLiteral("browseButton"));
    m_pSameAsInput = new QCheckBox(tr("Same as &input folder"), this);
    m_pSameAsInput->setObjectName(QStringLiteral("sameAsInput"));
    m_pOverwrite = new QCheckBox(tr("&Overwrite existing files"), this);
    m_pOverwrite->setObjectName(QStringLiteral("overwrite"));
    m_pNameLabel = new QLabel(tr("File &name:"), this);
    m_pNameTemplate = new QLineEdit(this);
    m_pNameTemplate->setObjectName(QStringLiteral("nameTemplate"));
    m_pNameTemplate->setToolTip(tr("Fields: {name} {ext} {format} {preset} {width} {height} "
                                   "{date} {n} {folder}"));
    m_pNameLabel->setBuddy(m_pNameTemplate);
    m_pNamePreview = new QLabel(this);
    m_pNamePreview->setObjectName(QStringLiteral("namePreview"));
    // A file name may hold characters such as "<b>", which a label left to detect the format
    // itself could render as markup.
    m_pNamePreview->setTextFormat(Qt::PlainText);

    m_pFormatLabel = new QLabel(tr("Output Format:"), this);
    m_pTabs = new CFlatTabCtrl(this);
    m_pTabs->setObjectName(QStringLiteral("formatTabs"));
    m_pFavorites = new CTabbedComboBox(this);
    m_pFavorites->setObjectName(QStringLiteral("favoritesCombo"));
    m_pFormats = new CTabbedComboBox(this);
    m_pFormats->setObjectName(QStringLiteral("formatCombo"));
    m_pPresets = new CTabbedComboBox(this);
    m_pPresets->setObjectName(QStringLiteral("presetCombo"));
    m_pAdvanced = new QPushButton(tr("Advanced..."), this);
    m_pAdvanced->setObjectName(QStringLiteral("advancedButton"));
    m_pAddFavorite = new QPushButton(tr("+ Favorite"), this);
    m_pAddFavorite->setObjectName(QStringLiteral("addFavorite"));
    m_pRemoveFavorite = new QPushButton(tr("- Favorite"), this);
    m_pRemoveFavorite->setObjectName(QStringLiteral("removeFavorite"));
    // the two share one place and keep it while hidden, so the row does not jump
    for (QPushButton* button : {m_pAddFavorite, m_pRemoveFavorite}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the button.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }

    m_pSettingsBox = new QGroupBox(tr("Settings"), this);
    m_pSettingsBox->setObjectName(QStringLiteral("settingsBox"));
    auto* formatLabel = new QLabel(tr("Format:"), m_pSettingsBox);
    m_pFormatText = new QLineEdit(m_pSettingsBox);
    m_pFormatText->setObjectName(QStringLiteral("formatText"));
    m_pVideoLabel = new QLabel(tr("Video:"), m_pSettingsBox);
    m_pVideoText = new QLineEdit(m_pSettingsBox);
    m_pVideoText->setObjectName(QStringLiteral("videoText"));
    m_pAudioLabel = new QLabel(tr("Audio:"), m_pSettingsBox);
    m_pAudioText = new QLineEdit(m_pSettingsBox);
    m_pAudioText->setObjectName(QStringLiteral("audioText"));
    m_pSizeLabel = new QLabel(tr("Size:"), m_pSettingsBox);
    m_pSizeText = new QLineEdit(m_pSettingsBox);
    m_pSizeText->setObjectName(QStringLiteral("sizeText"));
    m_pCopyCommand = new QPushButton(tr("Copy ffmpeg Command"), m_pSettingsBox);
    m_pCopyCommand->setObjectName(QStringLiteral("copyFfmpegCommand"));
    for (QLineEdit* edit : {m_pFormatText, m_pVideoText, m_pAudioText, m_pSizeText})
        edit->setReadOnly(true);
    m_pCopyNotice = new QLabel(m_pSettingsBox);
    m_pCopyNotice->setObjectName(QStringLiteral("copyNotice"));
    m_pCopyNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pNoticeTimer = new QTimer(this);
    m_pNoticeTimer->setSingleShot(true);
    m_pNoticeTimer->setInterval(kNoticeMs);
    // The timer only empties the label. The interval is kNoticeMs, so a notice stands for 5
    // seconds after the last start.
    connect(m_pNoticeTimer, &QTimer::timeout, m_pCopyNotice, &QLabel::clear);

    auto* settingsLayout = new QGridLayout(m_pSettingsBox);
    settingsLayout->setColumnStretch(1, 1);
    settingsLayout->setVerticalSpacing(6);
    settingsLayout->addWidget(formatLabel, 0, 0);
    settingsLayout->addWidget(m_pFormatText, 0, 1);
    settingsLayout->addWidget(m_pVideoLabel, 1, 0);
    settingsLayout->addWidget(m_pVideoText, 1, 1);
    settingsLayout->addWidget(m_pAudioLabel, 2, 0);
    settingsLayout->addWidget(m_pAudioText, 2, 1);
    settingsLayout->addWidget(m_pSizeLabel, 3, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_pSizeText, 1);
    sizeRow->addWidget(m_pCopyCommand);
    settingsLayout->addLayout(sizeRow, 3, 1);
    settingsLayout->addWidget(m_pCopyNotice, 4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 4);
    layout->setSpacing(6);
    layout->addWidget(m_pFolderLabel);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolderCombo, 1);
    folderRow->addWidget(m_pBrowse);
    layout->addLayout(folderRow);
    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(m_pSameAsInput);
    boxRow->addSpacing(24);
    boxRow->addWidget(m_pOverwrite);
    boxRow->addStretch(1);
    layout->addLayout(boxRow);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_pNameLabel);
    nameRow->addWidget(m_pNameTemplate, 1);
    layout->addLayout(nameRow);
    layout->addWidget(m_pNamePreview);
    layout->addSpacing(10);
    layout->addWidget(m_pFormatLabel);
    layout->addWidget(m_pTabs);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_pFavorites, 2);
    formatRow->addWidget(m_pFormats, 1);
    formatRow->addWidget(m_pPresets, 1);
    formatRow->addWidget(m_pAdvanced);
    auto* favoriteButtons = new QGridLayout;
    favoriteButtons->setContentsMargins(0, 0, 0, 0);
    // Both buttons go into the same grid cell; RefreshSummary shows one of them at most.
    favoriteButtons->addWidget(m_pAddFavorite, 0, 0);
    favoriteButtons->addWidget(m_pRemoveFavorite, 0, 0);
    formatRow->addLayout(favoriteButtons);
    layout->addLayout(formatRow);
    layout->addSpacing(6);
    layout->addWidget(m_pSettingsBox);
    layout->addStretch(1);

    connect(m_pTabs, &CTabCtrlEx::SelChange, this, [this] { OnTabChange(); });
    // activated comes from the user's choice and not from a selection made in code, so code that
    // calls SetCurSel also calls the handler itself. It is sent for picking the same item again
    // too, which the handlers sort out by comparing indexes.
    connect(m_pFavorites, &QComboBox::activated, this, [this] { OnFavoriteSelection(); });
    connect(m_pFormats, &QComboBox::activated, this, [this] { OnFormatSelection(); });
    connect(m_pPresets, &QComboBox::activated, this, [this] { OnPresetSelection(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pSameAsInput, &QCheckBox::clicked, this, [this] { OnSameAsInput(); });
    connect(m_pAdvanced, &QPushButton::clicked, this, [this] { OnAdvanced(); });
    connect(m_pAddFavorite, &QPushButton::clicked, this, [this] { OnFavoriteButton(true); });
    connect(m_pRemoveFavorite, &QPushButton::clicked, this, [this] { OnFavoriteButton(false); });
    connect(m_pCopyCommand, &QPushButton::clicked, this, [this] { CopyFfmpegCommand(); });
    // textChanged is also sent for setText, so loading the stored template in OnInitDialog already
    // passes through here.
    connect(m_pNameTemplate, &QLineEdit::textChanged, this, [this] {
        m_strNameTemplate = m_pNameTemplate->text();
        RefreshNamePreview();
    });
    // The group box has no signal for a double click, so eventFilter watches its events.
    m_pSettingsBox->installEventFilter(this);
    return 0;
}

// Loads the stored values into the controls made by OnCreate, then fills the lists and selects in
// them. The order matters: the lists can only be filled once the controls exist, and the final
// preview needs the preset chosen by InitialFill.
bool CConvertStep2::OnInitDialog()
{
    const CUiResources& resources = CUiResources::Get();
    m_pSameAsInput->setChecked(m_bSameAsInput);
    m_pOverwrite->setChecked(m_bOverwrite);
    m_pNameTemplate->setText(m_strNameTemplate);
    m_pFolderLabel->setFont(resources.GetBoldFont());
    m_pFormatLabel->setFont(resources.GetBoldFont());
    m_pTabs->setFont(resources.GetBoldFont());

    m_pFormats->m_nSecondColumn = 124;
    m_pFormats->m_bGreySecondColumn = true;
    m_pPresets->m_nSecondColumn = 240;
    m_pPresets->m_bGreySecondColumn = true;
    m_pFavorites->m_nSecondColumn = 184;
    m_pFavorites->m_bGreySecondColumn = false;

    m_pToolTip->AddTool(m_pAddFavorite, tr("Add to Favorites"));
    m_pToolTip->AddTool(m_pRemoveFavorite, tr("Remove from Favorites"));
    m_pToolTip->AddTool(m_pFormats, tr("Select Output File Format"));
    m_pToolTip->AddTool(m_pPresets, tr("Select Preset for Format Settings"));

    m_pFolderCombo->SetImageList(resources.GetImageList(CUiResources::ImageListSmall));
    if (m_pSettings)
        m_pFolderCombo->AttachRecentList(&m_pSettings->RecentFolders.GetEntries());
    // The folder kept by OnWizardNext comes first, then the first entry of the folder list, then
    // the default folder.
    if (!m_strOutputFolder.isEmpty())
        m_pFolderCombo->SetPath(m_strOutputFolder, false);
    else if (m_pFolderCombo->GetCount() > 0)
        m_pFolderCombo->setCurrentIndex(0);
    else
        m_pFolderCombo->setEditText(GetDefaultOutputFolder());
    m_pFolderCombo->setEnabled(!m_bSameAsInput);
    m_pBrowse->setEnabled(!m_bSameAsInput);

    InitialFill();
    // Setting the check box in code sends no clicked signal, so the handler is called by hand. It
    // also refreshes the name preview when InitialFill could select no preset.
    OnSameAsInput();

    // Only a CConvertWizard has this signal. In another sheet the page works without following
    // preset changes made elsewhere.
    if (auto* wizard = qobject_cast<CConvertWizard*>(GetSheet())) {
        connect(wizard, &CConvertWizard::presetsChanged, this, [this] { OnPresetsChanged(); });
    }
    return true;
}

// Turns the stored indexes into selections from the top down: first the tab, then the favorite, or
// the format and after it the preset. The order can't be changed, because choosing a tab fills the
// format list and choosing a format fills the preset list.
void CConvertStep2::InitialFill()
{
    m_pTabs->show();
    m_pAddFavorite->show();
    m_pRemoveFavorite->show();
    // Item data 0 marks the favorites tab: OnTabChange reads it back as a null group, which is
    // what IsFavoritesTab tests.
    m_pTabs->InsertItem(0, tr("Favorites"), 0);
    if (!m_pCatalog)
        return;
    for (int i = 0; i < m_pCatalog->GetGroupCount(); ++i) {
        CFormatGroup* group = m_pCatalog->GetGroup(i);
        // Favorites take tab 0, so group 0 sits on tab 1 and group 2 on tab 3.
        m_pTabs->InsertItem(
            i + 1,
            QCoreApplication::translate("FormatGroup", group->m_strName.toUtf8().constData()),
            reinterpret_cast<quintptr>(group));
    }
    // The favorites have to be listed before the tab is chosen, because OnTabChange selects in
    // this list when the tab is Favorites.
    RefreshFavorites();

    // These are tab indexes, not indexes into the groups: 4 groups give 5 tabs, and 0 means
    // Favorites. The -1 stands for nothing stored.
    const int tab = ResolveSelection(m_pSettings ? m_pSettings->Group : -1,
                                     m_pCatalog->m_nDefaultGroup, m_pTabs->GetItemCount());
    m_pTabs->SetCurSel(tab);
    // This sets m_pCurrentGroup, on which the branch below depends. It also selects what the
    // catalog remembers; the stored choices then replace that.
    OnTabChange();

    // One stored number with two meanings: the place in the favorites list when the tab is
    // Favorites, else the place in the preset list. StoreSelection writes it the same way.
    const int storedPreset = m_pSettings ? m_pSettings->Preset : -1;
    if (IsFavoritesTab()) {
        m_pFavorites->SetCurSel(ResolveSelection(storedPreset, 0, m_pFavorites->GetCount()));
        // OnTabChange may already have handled this very index; without the reset the handler
        // would return at once.
        m_nFavoriteIndex = -1;
        OnFavoriteSelection();
        return;
    }

    m_pFormats->SetCurSel(ResolveSelection(m_pSettings ? m_pSettings->Format : -1,
                                           m_pCurrentGroup->m_nDefaultFormat,
                                           m_pFormats->GetCount()));
    // If OnTabChange already chose this format, the call returns early and the preset list filled
    // then is still the right one.
    OnFormatSelection();
    if (!m_pCurrentFormat)
        return;
    // "Custom" is a choice of one run only
    const int wanted = storedPreset == m_pCurrentFormat->m_nCustomIndex ? -1 : storedPreset;
    // With 5 presets at 0 to 4, "Custom" is added after them as 5. A stored 5 therefore arrives
    // here as -1, so that the format's default preset can be used instead.
    m_pPresets->SetCurSel(
        ResolveSelection(wanted, m_pCurrentFormat->m_nDefaultPreset, m_pPresets->GetCount()));
    OnPresetSelection();
}

// Lists the favorites in catalog order, by group, format and preset, so adding or removing one can
// shift the others. It moves the selection but neither m_nFavoriteIndex nor the current preset; a
// caller on the favorites tab resets the index and runs OnFavoriteSelection afterwards.
int CConvertStep2::RefreshFavorites(CPreset* keep)
{
    if (!m_pFavorites)
        return 0;
    // This has to be read before the list is emptied, as the selection is lost with the items.
    if (!keep)
        keep = ItemPointer<CPreset>(m_pFavorites, m_pFavorites->GetCurSel());
    m_pFavorites->ResetContent();
    if (!m_pCatalog)
        return 0;
    int selection = m_pCatalog->m_nCurrentFavorite == -1 ? 0 : m_pCatalog->m_nCurrentFavorite;
    for (const auto& group : m_pCatalog->m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            for (const auto& preset : format->m_pPresets) {
                if (!preset->IsFavorite())
                    continue;
                const int index = m_pFavorites->AddString(
                    QStringLiteral("%1 (%2)\t%3")
                        .arg(format->m_strName, format->m_strExt, preset->GetListText(false)),
                    reinterpret_cast<quintptr>(preset.get()));
                // keep is compared by address and not followed, so it may point to a preset that
                // has been deleted; then nothing matches and the remembered position is used.
                if (preset.get() == keep)
                    selection = index;
            }
        }
    }
    // For example, position 2 of three favorites becomes 1 when the last one is removed and the
    // count is 2. With a count of 0 nothing is selected.
    const int count = m_pFavorites->GetCount();
    // the favorite that was last in the list is gone: its new last one takes its place
    selection = ResolveShrunkSelection(selection, count);
    if (count > 0)
        m_pFavorites->SetCurSel(selection);
    return count;
}

// Makes the selected tab the current one and shows its lists: formats and presets for a group, or
// the single favorites list. It ends by running the handler of the list it shows, which updates
// the current preset and the summary.
void CConvertStep2::OnTabChange()
{
    m_nCurrentTab = m_pTabs->GetCurSel();
    // Despite its name the catalog member holds a tab index, with 0 for Favorites; OnAdvanced
    // selects the tab from it.
    if (m_pCatalog)
        m_pCatalog->m_nCurrentGroup = m_nCurrentTab;
    m_pCurrentGroup = reinterpret_cast<CFormatGroup*>(m_pTabs->GetItemData(m_nCurrentTab));

    if (m_pCurrentGroup) {
        m_pFormats->show();
        m_pPresets->show();
        m_pFavorites->hide();
        m_pFormats->ResetContent();
        for (const auto& format : m_pCurrentGroup->m_pFormats)
            m_pFormats->AddString(QStringLiteral("%1\t%2").arg(format->m_strName, format->m_strExt),
                                  reinterpret_cast<quintptr>(format.get()));
        // The list now holds other formats, so an old index says nothing about it. Going from
        // format 0 of one group to format 0 of another would otherwise look like no change, and
        // the old presets would stay listed.
        m_nFormatIndex = -1;
        m_nPresetIndex = -1;
        m_pFormats->SetCurSel(ResolveSelection(m_pCurrentGroup->m_nCurrentFormat,
                                               m_pCurrentGroup->m_nDefaultFormat,
                                               m_pFormats->GetCount()));
        OnFormatSelection();
        return;
    }

    m_pFormats->hide();
    m_pPresets->hide();
    m_pFavorites->show();
    // the favorite that was last has been removed on a group tab: the new last one stands in
    m_pFavorites->SetCurSel(ResolveShrunkSelection(m_pCatalog ? m_pCatalog->m_nCurrentFavorite : -1,
                                                   m_pFavorites->GetCount()));
    // Coming from a group tab, the current preset is that of the group, even if the favorite's
    // index is the same as before. The reset makes the handler take the favorite again.
    m_nFavoriteIndex = -1;
    OnFavoriteSelection();
    // nothing was selected (no favorites): the buttons still follow the current preset
    if (m_pFavorites->GetCurSel() < 0)
        RefreshSummary();
}

void CConvertStep2::OnPresetsChanged()
{
    // Both lists are rebuilt before anything else, since their item data may point to presets that
    // no longer exist.
    RefreshFavorites();
    RefreshPresets();
    if (!m_pCurrentPreset || IsInCatalog(m_pCurrentPreset))
        return;
    // the current preset was deleted: choose again from what the catalog remembers
    m_pCurrentPreset = nullptr;
    m_nFormatIndex = -1;
    // If nothing is left to select, the current preset stays null and OnWizardNext refuses to go
    // on.
    OnTabChange();
}

// Searches the whole catalog by address and does not follow the pointer passed in, so it can be
// asked about a preset that has been deleted.
bool CConvertStep2::IsInCatalog(const CPreset* preset) const
{
    if (!m_pCatalog)
        return false;
    for (const auto& group : m_pCatalog->m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            // The custom preset is held apart from the format's list, but it can be the current
            // one and counts as present.
            if (format->m_pCustomPreset.get() == preset)
                return true;
            for (const auto& candidate : format->m_pPresets) {
                if (candidate.get() == preset)
                    return true;
            }
        }
    }
    return false;
}

// Takes the selected format as current, lists its presets and selects the one remembered for it.
// It returns early for an index already handled, so a caller that has refilled the list sets
// m_nFormatIndex to -1 first.
void CConvertStep2::OnFormatSelection()
{
    const int index = m_pFormats->GetCurSel();
    if (index < 0 || index == m_nFormatIndex)
        return;
    m_nFormatIndex = index;
    // Kept for each group, so coming back to its tab shows the same format again.
    if (m_pCurrentGroup)
        m_pCurrentGroup->m_nCurrentFormat = index;
    m_pCurrentFormat = ItemPointer<CFileFormat>(m_pFormats, index);
    RefreshPresets();
    if (!m_pCurrentFormat)
        return;
    // a list changed since (presets deleted elsewhere) falls back as at start-up
    m_pPresets->SetCurSel(ResolveSelection(m_pCurrentFormat->m_nCurrentPreset,
                                           m_pCurrentFormat->m_nDefaultPreset,
                                           m_pPresets->GetCount()));
    // RefreshPresets may have set this index, and the same number can mean another preset in the
    // new format. Without the reset the current preset could stay that of the old format.
    m_nPresetIndex = -1;
    OnPresetSelection();
}

// Makes the selected favorite the current preset. m_pCurrentFormat is left alone, so on this tab
// it is still the last format chosen on a group tab; the preset's own format is in its m_pFormat.
void CConvertStep2::OnFavoriteSelection()
{
    const int index = m_pFavorites->GetCurSel();
    if (index == m_nFavoriteIndex)
        return;
    m_nFavoriteIndex = index;
    // an empty list selects nothing and leaves the current preset as it is
    if (index < 0)
        return;
    if (m_pCatalog)
        m_pCatalog->m_nCurrentFavorite = index;
    m_pCurrentPreset = ItemPointer<CPreset>(m_pFavorites, index);
    RefreshSummary();
}

void CConvertStep2::OnPresetSelection()
{
    const int index = m_pPresets->GetCurSel();
    if (index < 0 || index == m_nPresetIndex)
        return;
    m_nPresetIndex = index;
    // The entry may be "Custom", whose item data points to the format's custom preset, so it needs
    // no case of its own.
    m_pCurrentPreset = ItemPointer<CPreset>(m_pPresets, index);
    if (m_pCurrentFormat)
        m_pCurrentFormat->m_nCurrentPreset = index;
    RefreshSummary();
}

void CConvertStep2::RefreshPresets()
{
    if (!m_pPresets)
        return;
    m_pPresets->ResetContent();
    if (!m_pCurrentFormat)
        return;
    for (const auto& preset : m_pCurrentFormat->m_pPresets)
        m_pPresets->AddString(preset->GetListText(true), reinterpret_cast<quintptr>(preset.get()));
    // Stays -1 for a format without a custom preset; otherwise it becomes the index of the entry
    // added after the presets.
    m_pCurrentFormat->m_nCustomIndex = -1;
    if (m_pCurrentFormat->m_pCustomPreset)
        m_pCurrentFormat->m_nCustomIndex = m_pPresets->AddString(
            tr("Custom"), reinterpret_cast<quintptr>(m_pCurrentFormat->m_pCustomPreset.get()));
    FitWidthToItems(*m_pPresets);
    // the selection follows the current preset when it is still listed
    if (m_pCurrentGroup && m_pCurrentPreset) {
        for (int index = 0; index < m_pPresets->GetCount(); ++index) {
            if (ItemPointer<CPreset>(m_pPresets, index) == m_pCurrentPreset) {
                m_pPresets->SetCurSel(index);
                // Recorded together with the selection, so that OnPresetSelection sees this preset
                // as already handled. On the favorites tab the loop is skipped and the index is
                // left as it was.
                m_nPresetIndex = index;
                break;
            }
        }
    }
}

// Shows what the current preset means: its description, what the format leaves out, which favorite
// button applies and the predicted size. Without a preset it returns at once and leaves the
// earlier texts standing.
void CConvertStep2::RefreshSummary()
{
    if (!m_pCurrentPreset)
        return;
    QString formatText, videoText, audioText;
    m_pCurrentPreset->GetDescription(formatText, videoText, audioText);
    // What the format cannot keep of the inputs is said beside it, before the run.
    const CFileFormat* keeper = m_pCurrentPreset->m_pFormat;
    // Collects the kinds of subtitles over the streams of the input files. A text codec is tested
    // first and so does not count as pictures; a file with text subtitles and another with picture
    // subtitles set both flags.
    INPUTSUBTITLES subtitles;
    for (const CConvertItem* item : GetInputItems()) {
        for (int i = 0; i < item->inputInfo.GetStreamCount(); ++i) {
            const QString codec = QString::fromLatin1(item->inputInfo.GetStream(i)->codecName);
            if (IsTextSubtitleCodecName(codec))
                subtitles.text = true;
            else if (IsSubtitleCodecName(codec))
                subtitles.pictures = true;
        }
    }
    const QString leftOut =
        keeper ? LeftOutNote(keeper->m_strEngineFormat, !keeper->HasVideo(), subtitles) : QString();
    if (!leftOut.isEmpty())
        formatText = tr("%1 (%2)").arg(formatText, leftOut);
    m_pFormatText->setText(formatText);
    m_pFormatText->setToolTip(leftOut);
    m_pVideoText->setText(videoText);
    m_pAudioText->setText(audioText);
    // Setting the text leaves the cursor at its end, so a long text would show its tail; position
    // 0 shows the beginning.
    m_pFormatText->setCursorPosition(0);
    m_pVideoText->setCursorPosition(0);
    m_pAudioText->setCursorPosition(0);
    // The format is taken from the preset, since m_pCurrentFormat may belong to another one on the
    // favorites tab.
    const CFileFormat* format = m_pCurrentPreset->m_pFormat;
    const bool video = format && format->HasVideo();
    const bool audio = format && format->HasAudio();
    m_pVideoLabel->setEnabled(video);
    m_pVideoText->setEnabled(video);
    m_pAudioLabel->setEnabled(audio);
    m_pAudioText->setEnabled(audio);

    // The favorites list holds no custom presets, so this can be true on a group tab only. Both
    // favorite buttons are then hidden.
    const bool custom = !IsFavoritesTab() && m_pCurrentFormat &&
                        m_pPresets->GetCurSel() == m_pCurrentFormat->m_nCustomIndex;
    const bool favorite = m_pCurrentPreset->IsFavorite();
    m_pAddFavorite->setVisible(!custom && !favorite);
    m_pRemoveFavorite->setVisible(!custom && favorite);
    RefreshPrediction();
}

QList<CConvertItem*> CConvertStep2::GetInputItems() const
{
    return m_session.GetInputItems();
}

// Builds a job from the settings and the page's present choices and shows its predicted size. It
// has to run after a change of preset or of input files; the name preview depends on the same data
// and is refreshed with it.
void CConvertStep2::RefreshPrediction()
{
    if (!m_pSizeText)
        return;
    const CConvertJob job = m_session.MakeJob(m_pSettings, GetOutputChoices());
    const QList<CConvertItem*>& items = job.items;
    const QString text = m_pCurrentPreset ? FormatPrediction(PredictSizes(job)) : QString();
    m_pSizeText->setText(text);
    m_pSizeText->setCursorPosition(0);
    m_pSizeText->setToolTip(text);
    m_pSizeLabel->setEnabled(!text.isEmpty());
    m_pSizeText->setEnabled(!text.isEmpty());
    // The same two conditions that CopyFfmpegCommand checks before it writes anything.
    m_pCopyCommand->setEnabled(m_pCurrentPreset && !items.isEmpty());
    RefreshNamePreview();
}

QString CConvertStep2::GetNameTemplateError() const
{
    // The job is made from the page as it stands, with the same check that RefreshNamePreview
    // uses, so Next and the red text agree.
    return CheckOutputNames(m_session.MakeJob(m_pSettings, GetOutputChoices()));
}

void CConvertStep2::RefreshNamePreview()
{
    // The label exists only after OnCreate.
    if (!m_pNamePreview)
        return;
    const CConvertJob job = m_session.MakeJob(m_pSettings, GetOutputChoices());
    QString error = CheckOutputNames(job);
    QString text;
    // first() below needs a list that is not empty, so a job without files shows no name. Without
    // a preset the line is empty too, unless the check reports an error.
    if (error.isEmpty() && m_pCurrentPreset && !job.items.isEmpty()) {
        const QList<OUTPUTNAME> names = NameOutputs(job);
        text = tr("First file: %1").arg(GetDisplayFileName(GetFileNamePart(names.first().path)));
    }
    // an error is red and stays until the template is fixed; Next refuses it meanwhile
    m_pNamePreview->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("color: #c00000;"));
    m_pNamePreview->setText(error.isEmpty() ? text : error);
    m_pNamePreview->setWordWrap(true);
}

// Makes the commands from the page's present choices, without waiting for Next. Without a preset
// or files it returns false with no message. If some files have no command, what could be written
// is still copied, the reasons are shown in a message and the result is false.
bool CConvertStep2::CopyFfmpegCommand()
{
    const CConvertJob job = m_session.MakeJob(m_pSettings, GetOutputChoices());
    if (!m_pCurrentPreset || job.items.isEmpty())
        return false;
    // Every file's output as the run names it among the others.
    QString text;
    QStringList reasons;
    // one file's commands are one or more lines (a first pass, a palette, removing what
    // they left), and "#" lines say what a command cannot, or why a file has none
    qsizetype commands = 0;
    MakeJobFfmpegCommands(job, text, reasons, -1, &commands);
    // With nothing to copy, the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    // An empty text takes away the notice of an earlier copy at once.
    ShowCopyNotice(commands > 0 ? tr("Copied the commands for %n file(s)", nullptr, int(commands))
                                : QString());
    if (!reasons.isEmpty())
        QMessageBox::warning(this, QString::fromUtf8(kProductName), reasons.join(u'\n'),
                             QMessageBox::Ok);
    return !text.isEmpty() && reasons.isEmpty();
}

void CConvertStep2::ShowCopyNotice(const QString& text)
{
    m_pCopyNotice->setText(text);
    // a notice, not a state: it goes after a while
    if (!text.isEmpty())
        m_pNoticeTimer->start();
}

void CConvertStep2::OnBrowse()
{
    const QString folder =
        CFolderBrowser::Browse(this, tr("Select output folder"), m_pFolderCombo->GetText());
    // An empty result means no folder was chosen, and the present one stays.
    if (!folder.isEmpty())
        m_pFolderCombo->SetPath(folder, false);
}

// Brings the flag in line with the check box and disables the folder controls while it is ticked.
// The folder text is kept, so clearing the box brings the earlier folder back into use.
void CConvertStep2::OnSameAsInput()
{
    m_bSameAsInput = m_pSameAsInput->isChecked();
    m_pFolderCombo->setEnabled(!m_bSameAsInput);
    m_pBrowse->setEnabled(!m_bSameAsInput);
    RefreshNamePreview();
}

// Opens the format sheet and waits for it, from the Advanced button or a double click on the
// settings box. After OK the page takes over the tab, format and preset that the catalog now
// remembers; after Cancel only a change of favorites is followed.
void CConvertStep2::OnAdvanced()
{
    if (!m_pCatalog)
        return;
    CFormatSheet sheet(m_pCatalog, this);
    const int result = sheet.DoModal();
    if (result != IDOK) {
        // the sheet adds and removes favorites at once, so a cancelled sheet may have too
        if (sheet.IsFavoritesChanged())
            OnFavoritesChanged();
        return;
    }
    if (sheet.IsFavoritesChanged())
        RefreshFavorites();
    // The index comes from the catalog, which the sheet works on too, so it is checked against the
    // tabs that exist.
    if (m_pCatalog && IsValidIndex(m_pCatalog->m_nCurrentGroup, m_pTabs->GetItemCount()))
        m_pTabs->SetCurSel(m_pCatalog->m_nCurrentGroup);
    // the sheet may have changed the presets of the format showing: list them afresh
    m_nFormatIndex = -1;
    OnTabChange();
}

void CConvertStep2::OnFavoriteButton(bool favorite)
{
    if (!m_pCurrentPreset)
        return;
    if (m_pCurrentPreset->IsFavorite() != favorite) {
        m_pCurrentPreset->SetFavorite(favorite);
        // When the preset was just removed it matches nothing, and the catalog's remembered
        // position decides. With favorites A, B and C and B removed at position 1, the list is A,
        // C and position 1 now selects C.
        RefreshFavorites(m_pCurrentPreset);
    }
    if (IsFavoritesTab()) {
        // The position can be the same while the preset behind it is another, so the handler has
        // to be made to run.
        m_nFavoriteIndex = -1;
        OnFavoriteSelection();
        // with the list now empty nothing is selected; the buttons follow the preset
        if (m_pFavorites->GetCurSel() < 0)
            RefreshSummary();
    } else {
        RefreshSummary();
    }
}

void CConvertStep2::OnFavoritesChanged()
{
    RefreshFavorites(m_pCurrentPreset);
    if (IsFavoritesTab()) {
        m_nFavoriteIndex = -1;
        OnFavoriteSelection();
    }
    // Also needed when the list became empty or a group tab is showing, since no selection handler
    // updates the buttons then.
    RefreshSummary();
}

// Opens the format sheet on a double click in the settings box and returns true so that the event
// goes no further.
bool CConvertStep2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSettingsBox && event->type() == QEvent::MouseButtonDblClick) {
        OnAdvanced();
        return true;
    }
    return CPropertyPageEx2::eventFilter(watched, event);
}

bool CConvertStep2::OnSetActive()
{
    if (CPropertySheetEx2* wizard = GetWizard()) {
        wizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        wizard->SetNextText(tr("&Convert"));
    }
    // The files may have changed on the first step.
    RefreshPrediction();
    return CPropertyPageEx2::OnSetActive();
}

// Returns -1 after a message to stay on the page, or 0 to go on. A preset and a usable name
// template are required; the folder text is taken as it is, without a check here.
int CConvertStep2::OnWizardNext()
{
    if (!m_pCurrentPreset) {
        QMessageBox::warning(this, QString::fromUtf8(kProductName),
                             tr("You must select an output format."), QMessageBox::Ok);
        return -1;
    }
    if (const QString error = GetNameTemplateError(); !error.isEmpty()) {
        QMessageBox::warning(this, QString::fromUtf8(kProductName), error, QMessageBox::Ok);
        m_pNameTemplate->setFocus();
        return -1;
    }
    m_strOutputFolder = GetOutputFolder();
    m_bOverwrite = IsOverwrite();
    return 0;
}

bool CConvertStep2::OnKillActive()
{
    // the run and the later steps take the choices from the session
    m_session.SetOutput(GetOutputChoices());
    return CPropertyPageEx2::OnKillActive();
}

// Reads the control once it exists and the member before that, so it can be called on a page that
// was never shown. Spaces around a typed path are dropped.
QString CConvertStep2::GetOutputFolder() const
{
    return m_pFolderCombo ? m_pFolderCombo->GetText().trimmed() : m_strOutputFolder;
}

bool CConvertStep2::IsOverwrite() const
{
    return m_pOverwrite ? m_pOverwrite->isChecked() : m_bOverwrite;
}

// Gathers the choices straight from the controls, so edits not yet confirmed with Next count as
// well. The folder is filled in even when sameAsInput is set, and the preset is a pointer to the
// catalog's object.
WIZARDOUTPUT CConvertStep2::GetOutputChoices() const
{
    WIZARDOUTPUT output;
    output.folder = GetOutputFolder();
    output.sameAsInput = m_bSameAsInput;
    output.overwrite = IsOverwrite();
    output.preset = m_pCurrentPreset;
    output.nameTemplate = m_pNameTemplate ? m_pNameTemplate->text() : m_strNameTemplate;
    return output;
}

void CConvertStep2::StoreOutputSettings()
{
    // The session has to get the choices first, because the MakeJob call below is given none of
    // its own.
    m_session.SetOutput(GetOutputChoices());
    if (m_pSettings)
        m_session.MakeJob(m_pSettings).StoreOutputSettings(*m_pSettings);
}

// Writes the indexes that InitialFill reads at the next start. Preset holds the favorite's
// position on the favorites tab, and the stored format is then left as it was.
void CConvertStep2::StoreSelection()
{
    if (!m_pSettings)
        return;
    m_pSettings->Group = m_nCurrentTab;
    if (IsFavoritesTab()) {
        m_pSettings->Preset = m_nFavoriteIndex;
    } else {
        m_pSettings->Format = m_nFormatIndex;
        m_pSettings->Preset = m_nPresetIndex;
    }
}
