/*
 * Edits the presets of a format group on working copies, which OnApply moves into the formats.
 * Each format has a record in m_records with its pending presets and pending default. Selecting a
 * format calls LeaveFormat, which packs the visible rows back into the old record, and then
 * ShowFormat, which fills the list from the new one. While a format is shown, m_rowCopies owns its
 * presets and the rows carry raw pointers to them, so rows have to go before the copies they point
 * to. ResetAll works differently: it reloads the factory presets in the formats themselves, at
 * once.
 */
#include "presets_ui/presets_page.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/format_group.h"
#include "controls/item_list_ctrl.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "presets_ui/preset_dlg.h"
#include "resources/resource_ids.h"
#include "resources/resource_images.h"

namespace {

// Tree items store the address of their CFormatRecord as an integer under this role. The records
// sit behind unique_ptr, so the addresses stay valid while m_records grows.
constexpr int kRecordRole = Qt::UserRole + 1;

// The texts are kept untranslated and pass through tr() when the controls are set up. The name
// becomes the button's object name, which GetButton searches for, so changing it here means
// changing the callers too. A null toolTip means no tool is registered.
struct ButtonInfo
{
    const char* name;
    const char* text;
    const char* toolTip;
};

// The order of the entries is both the order on screen, top to bottom, and the tab order.
const ButtonInfo kButtons[] = {
    {"addButton", QT_TRANSLATE_NOOP("CPresetsPage", "Add"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Add New Preset")},
    {"deleteButton", QT_TRANSLATE_NOOP("CPresetsPage", "Delete"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Delete Selected Preset(s)")},
    {"editButton", QT_TRANSLATE_NOOP("CPresetsPage", "Edit"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Edit Selected Preset")},
    {"defaultButton", QT_TRANSLATE_NOOP("CPresetsPage", "Default"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Set as Default")},
    {"favoriteButton", QT_TRANSLATE_NOOP("CPresetsPage", "Favorite"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Add to or Remove from Favorites")},
    {"moveUpButton", QT_TRANSLATE_NOOP("CPresetsPage", "Move Up"), nullptr},
    {"moveDownButton", QT_TRANSLATE_NOOP("CPresetsPage", "Move Down"), nullptr},
    {"resetButton", QT_TRANSLATE_NOOP("CPresetsPage", "Reset"),
     QT_TRANSLATE_NOOP("CPresetsPage", "Load Default Presets")},
    {"exportButton", QT_TRANSLATE_NOOP("CPresetsPage", "Export..."),
     QT_TRANSLATE_NOOP("CPresetsPage",
                       "Save the Selected Presets, or All of This Group, to a File")},
    {"importButton", QT_TRANSLATE_NOOP("CPresetsPage", "Import..."),
     QT_TRANSLATE_NOOP("CPresetsPage", "Add the Presets of a File")},
};

} // namespace

// A null group is accepted: the title is then empty, and FillTree and ResetAll skip their work on
// formats.
CPresetsPage::CPresetsPage(CFormatGroup* group, const CMediaCatalog* catalog)
    : CPropertyPage(
          group ? QCoreApplication::translate("FormatGroup", group->m_strName.toUtf8().constData())
                : QString()),
      m_pGroup(group), m_pCatalog(catalog)
{
    setObjectName(QStringLiteral("presetsPage"));
    // the sheet opens at its largest page's size before any page is built
    SetTemplateSize(QSize(780, 400));
    // The dialog is called through a replaceable function. It works directly on the preset it is
    // given, and the callers take a result other than IDOK as a cancel.
    m_runPresetDialog = [](CPreset& preset, QWidget* parent) {
        CPresetDlg dialog(&preset, parent);
        return dialog.DoModal();
    };
    InitExchangeHooks();
}

CPresetsPage::~CPresetsPage()
{
    // the rows point into m_rowCopies: empty the list before the copies go
    if (m_pList)
        m_pList->DeleteAllItems();
}

int CPresetsPage::OnCreate()
{
    m_pToolTip = new CToolTipCtrlEx(this);
    m_checkImages.Add(CResourceImages::ImageStrip(RES_BITMAP_CHECKBOXES, devicePixelRatioF()));
    // SetCheckBoxes needs a picture for each of the two states, so creation fails before any list
    // exists if the strip gives fewer than two.
    if (m_checkImages.GetImageCount() < 2)
        return -1;

    auto* formatsLabel = new QLabel(tr("Formats:"), this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("formatTree"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    formatsLabel->setBuddy(m_pTree);
    auto* presetsLabel = new QLabel(tr("Presets:"), this);
    m_pList = new CItemListCtrl(this);
    m_pList->setObjectName(QStringLiteral("presetList"));
    presetsLabel->setBuddy(m_pList);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setObjectName(QStringLiteral("presetDescription"));
    m_pDescription->setReadOnly(true);
    m_pDescription->hide();

    auto* layout = new QHBoxLayout(this);
    auto* formats = new QVBoxLayout;
    formats->addWidget(formatsLabel);
    formats->addWidget(m_pTree, 1);
    layout->addLayout(formats, 2);
    auto* presets = new QVBoxLayout;
    presets->addWidget(presetsLabel);
    presets->addWidget(m_pList, 1);
    presets->addWidget(m_pDescription);
    layout->addLayout(presets, 5);
    auto* buttons = new QVBoxLayout;
    // Pushes the first button down by the height of the label and the gap under it, so that it
    // lines up with the top of the tree and not with the label.
    buttons->addSpacing(formatsLabel->sizeHint().height() + formats->spacing());
    QWidget* previous = m_pList;
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QPushButton(tr(info.text), this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        // Move Up and Move Down stand apart from the rest, Reset at the bottom
        if (qstrcmp(info.name, "favoriteButton") == 0 ||
            qstrcmp(info.name, "moveDownButton") == 0 || qstrcmp(info.name, "resetButton") == 0)
            buttons->addSpacing(10);
        setTabOrder(previous, button);
        previous = button;
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(m_pTree, m_pList);

    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previousItem) {
                if (m_records.empty() && !current)
                    return;
                // The order matters: ShowFormat starts by destroying the row copies, so the old
                // format's rows must have been moved into its record before that.
                LeaveFormat(previousItem);
                ShowFormat(current);
            });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(GetButton("addButton"), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(GetButton("deleteButton"), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(GetButton("editButton"), &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(GetButton("defaultButton"), &QPushButton::clicked, this, [this] { OnDefault(); });
    connect(GetButton("favoriteButton"), &QPushButton::clicked, this, [this] { OnFavorite(); });
    connect(GetButton("moveUpButton"), &QPushButton::clicked, this, [this] { OnMove(true); });
    connect(GetButton("moveDownButton"), &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(GetButton("resetButton"), &QPushButton::clicked, this, [this] { OnReset(); });
    connect(GetButton("exportButton"), &QPushButton::clicked, this, [this] { ExportPresets(); });
    connect(GetButton("importButton"), &QPushButton::clicked, this, [this] { ImportPresets(); });
    return 0;
}

// Finds a button by its object name among the page's direct children. Callers use the result
// unchecked, so the name has to be one from kButtons.
QPushButton* CPresetsPage::GetButton(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

bool CPresetsPage::OnInitDialog()
{
    for (const ButtonInfo& info : kButtons) {
        if (info.toolTip)
            m_pToolTip->AddTool(GetButton(info.name), tr(info.toolTip));
    }
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->SetImageList(&m_checkImages, CItemListCtrl::LVSIL_STATE);
    m_pList->SetCheckBoxes(true);
    m_pList->InsertColumn(0, tr("Name"), -1, Qt::AlignLeft, 160);
    m_pList->InsertColumn(1, tr("Settings"), -1, Qt::AlignLeft, 820);
    // Bold marks the pending default and is worked out from the row number when asked, not stored
    // in the row. That is why code that changes pendingDefault has to repaint the viewport or
    // change the rows.
    m_pList->SetBoldRowCallback(
        [this](int row) {
            const CFormatRecord* record = ShownRecord();
            return record && row == record->pendingDefault;
        },
        CUiResources::Get().GetBoldFont());
    FillTree();
    UpdateButtons();
    return true;
}

void CPresetsPage::FillTree()
{
    if (!m_pGroup)
        return;
    for (const auto& format : m_pGroup->m_pFormats) {
        auto record = std::make_unique<CFormatRecord>();
        record->format = format.get();
        auto* item = new QTreeWidgetItem(
            QStringList(QStringLiteral("%1 (%2)").arg(format->m_strName, format->m_strExt)));
        // The item holds a plain address and does not own the record; m_records does. The items
        // must therefore be removed before m_records is cleared.
        item->setData(0, kRecordRole,
                      QVariant::fromValue(reinterpret_cast<quintptr>(record.get())));
        m_records.push_back(std::move(record));
        m_pTree->addTopLevelItem(item);
    }
    // no format is selected at first, so the list starts empty
    m_pTree->setCurrentItem(nullptr);
    m_pTree->clearSelection();
    m_pList->setEnabled(false);
}

CPresetsPage::CFormatRecord* CPresetsPage::RecordOf(QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<CFormatRecord*>(item->data(0, kRecordRole).value<quintptr>())
                : nullptr;
}

// Goes by m_pShownItem and not by the tree's current item: the two differ after OnApply, which
// empties the list but leaves the tree's selection alone.
CPresetsPage::CFormatRecord* CPresetsPage::ShownRecord() const
{
    return RecordOf(m_pShownItem);
}

CFileFormat* CPresetsPage::GetShownFormat() const
{
    const CFormatRecord* record = ShownRecord();
    return record ? record->format : nullptr;
}

int CPresetsPage::GetPendingDefault() const
{
    const CFormatRecord* record = ShownRecord();
    return record ? record->pendingDefault : -1;
}

// An index outside the tree gives a null item, which deselects the format. A change of the current
// item runs the same leave and show steps as a click.
void CPresetsPage::SelectFormat(int index)
{
    if (m_pTree)
        m_pTree->setCurrentItem(m_pTree->topLevelItem(index));
}

// The rows go first because they point into m_rowCopies; a selection change raised during the
// removal could otherwise read a freed preset.
void CPresetsPage::ClearList()
{
    m_pList->DeleteAllItems();
    m_rowCopies.clear();
}

// Takes ownership of the copy and returns the row it landed in, which matters to callers that pass
// -1 to append.
int CPresetsPage::InsertRow(int row, std::unique_ptr<CPreset> copy)
{
    row = m_pList->InsertItem(row, copy->GetName());
    m_pList->SetItemText(row, 1, copy->GetSummary());
    m_pList->SetItemData(row, reinterpret_cast<quintptr>(copy.get()));
    m_pList->SetCheck(row, copy->IsFavorite());
    // Copies are stored in order of insertion, not of rows. With three rows, a preset added after
    // row 0 is shown in row 1, but its copy is at index 3. Use RowPreset to get from a row to its
    // preset, not the row number as an index here.
    m_rowCopies.push_back(std::move(copy));
    return row;
}

CPreset* CPresetsPage::RowPreset(int row) const
{
    return reinterpret_cast<CPreset*>(m_pList->GetItemData(row));
}

void CPresetsPage::ShowFormat(QTreeWidgetItem* item)
{
    ClearList();
    m_pShownItem = item;
    // Forgets the last row so that the description is read again even if the same row number gets
    // selected in the new format.
    m_nLastSelected = -1;
    m_pDescription->clear();
    CFormatRecord* record = RecordOf(item);
    m_pList->setEnabled(record != nullptr);
    if (!record) {
        UpdateButtons();
        return;
    }
    // The format was visited before, or has just been reset, so its edited presets move back into
    // the list. hasPending stays true while pending is empty; until LeaveFormat runs, the presets
    // live in m_rowCopies.
    if (record->hasPending) {
        CPresetList pending = std::move(record->pending);
        record->pending.clear();
        for (auto& copy : pending)
            InsertRow(-1, std::move(copy));
    } else {
        // First visit: the rows get copies, so edits do not touch the format's own presets. The
        // default is taken over here as well, and later visits keep the record's value.
        for (const auto& preset : record->format->m_pPresets) {
            auto copy = std::make_unique<CPreset>(record->format);
            copy->SetFromInfo(preset->m_info);
            InsertRow(-1, std::move(copy));
        }
        record->pendingDefault = record->format->m_nDefaultPreset;
    }
    UpdateButtons();
}

// Moves the presets of the visible rows into the record in row order, which becomes the format's
// order in OnApply. A format that was merely viewed is marked pending too, and is then replaced by
// equal copies.
void CPresetsPage::LeaveFormat(QTreeWidgetItem* item)
{
    CFormatRecord* record = RecordOf(item);
    // The list holds the rows of m_pShownItem. Packing them for any other item would give that
    // format the wrong presets.
    if (!record || item != m_pShownItem)
        return;
    CPresetList pending;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        CPreset* preset = RowPreset(row);
        auto owned = std::find_if(m_rowCopies.begin(), m_rowCopies.end(),
                                  [preset](const auto& copy) { return copy.get() == preset; });
        if (owned == m_rowCopies.end())
            continue;
        // While a row is on screen its check box holds the favorite state, and OnFavorite changes
        // nothing else. This line carries it into the preset.
        preset->SetFavorite(m_pList->GetCheck(row));
        pending.push_back(std::move(*owned));
        m_rowCopies.erase(owned);
    }
    record->pending = std::move(pending);
    record->hasPending = true;
}

// Rebuilds the description when the first selected row changes; extending the selection below that
// row leaves the text alone.
void CPresetsPage::OnSelectionChanged()
{
    const int first = m_pList->GetFirstSelected();
    if (first != m_nLastSelected) {
        m_nLastSelected = first;
        QString formatText, videoText, audioText;
        if (const CPreset* preset = first >= 0 ? RowPreset(first) : nullptr) {
            preset->GetDescription(formatText, videoText, audioText);
            m_pDescription->setPlainText(
                tr("Format: %1\nVideo: %2\nAudio: %3").arg(formatText, videoText, audioText));
        } else {
            m_pDescription->clear();
        }
    }
    UpdateButtons();
}

// The new preset starts from the first selected one, or else from the pending default, or else
// blank. The page takes it over after IDOK; on cancel it is simply destroyed.
void CPresetsPage::OnAdd()
{
    CFormatRecord* record = ShownRecord();
    if (!record)
        return;
    auto preset = std::make_unique<CPreset>(record->format);
    const int first = m_pList->GetFirstSelected();
    const int count = m_pList->GetItemCount();
    if (first >= 0)
        preset->SetFromInfo(RowPreset(first)->m_info);
    else if (record->pendingDefault >= 0 && record->pendingDefault < count)
        preset->SetFromInfo(RowPreset(record->pendingDefault)->m_info);
    preset->SetName(tr("New Preset"));
    if (m_runPresetDialog(*preset, this) != IDOK)
        return;
    // The values may have been copied from a favorite. This has to come before InsertRow, which
    // sets the check box from the preset.
    preset->SetFavorite(false);
    // The insertion can shift the default. With row 1 selected and the default in row 2, the new
    // preset takes row 2 and the default becomes 3.
    const int row = InsertRow(first >= 0 ? first + 1 : -1, std::move(preset));
    // the default stays on its preset; into an empty list the first preset is the default
    if (count == 0 || record->pendingDefault < 0)
        record->pendingDefault = row;
    else if (record->pendingDefault >= row)
        ++record->pendingDefault;
    m_pList->SelectItem(row, true, true);
    m_pList->EnsureVisible(row);
    m_pList->setFocus();
    UpdateButtons();
}

void CPresetsPage::OnDelete()
{
    CFormatRecord* record = ShownRecord();
    QList<int> rows = m_pList->GetSelectedRows();
    if (!record || rows.isEmpty())
        return;
    int defaultRow = record->pendingDefault;
    bool defaultDeleted = false;
    // Deleting from the bottom up keeps the remaining row numbers valid. With rows 1 and 3
    // selected and the default in row 4, deleting 3 moves the default to 3 and deleting 1 moves it
    // to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        if (row == defaultRow)
            defaultDeleted = true;
        else if (row < defaultRow)
            --defaultRow;
        // The pointer is fetched while the row still exists, and the copy is freed after the row
        // has gone.
        CPreset* preset = RowPreset(row);
        m_pList->DeleteItem(row);
        std::erase_if(m_rowCopies, [preset](const auto& copy) { return copy.get() == preset; });
    }
    // the default moves with its preset; when it went, the first remaining one takes over
    if (defaultDeleted)
        defaultRow = m_pList->GetItemCount() > 0 ? 0 : -1;
    record->pendingDefault = defaultRow;
    m_pList->viewport()->update();
    UpdateButtons();
}

// The dialog changes the row's own copy in place, so the row keeps its pointer and just its two
// texts need refreshing.
void CPresetsPage::OnEdit()
{
    const int row = m_pList->GetFirstSelected();
    CPreset* preset = row >= 0 ? RowPreset(row) : nullptr;
    if (!preset || m_runPresetDialog(*preset, this) != IDOK)
        return;
    m_pList->SetItemText(row, 0, preset->GetName());
    m_pList->SetItemText(row, 1, preset->GetSummary());
}

void CPresetsPage::OnDefault()
{
    CFormatRecord* record = ShownRecord();
    const int row = m_pList->GetFirstSelected();
    if (!record || row < 0)
        return;
    record->pendingDefault = row;
    m_pList->viewport()->update();
}

void CPresetsPage::OnFavorite()
{
    const int row = m_pList->GetFirstSelected();
    if (row >= 0)
        m_pList->SetCheck(row, !m_pList->GetCheck(row));
    m_pList->viewport()->update();
}

// Swaps the contents of two neighbouring rows instead of removing and inserting one. The preset
// pointers travel with the rows, so m_rowCopies needs no change. A move past either end does
// nothing.
void CPresetsPage::OnMove(bool up)
{
    CFormatRecord* record = ShownRecord();
    const int row = m_pList->GetFirstSelected();
    const int target = up ? row - 1 : row + 1;
    if (!record || row < 0 || target < 0 || target >= m_pList->GetItemCount())
        return;
    const QString name = m_pList->GetItemText(row, 0);
    const QString summary = m_pList->GetItemText(row, 1);
    const quintptr data = m_pList->GetItemData(row);
    const bool check = m_pList->GetCheck(row);
    m_pList->SetItemText(row, 0, m_pList->GetItemText(target, 0));
    m_pList->SetItemText(row, 1, m_pList->GetItemText(target, 1));
    m_pList->SetItemData(row, m_pList->GetItemData(target));
    m_pList->SetCheck(row, m_pList->GetCheck(target));
    m_pList->SetItemText(target, 0, name);
    m_pList->SetItemText(target, 1, summary);
    m_pList->SetItemData(target, data);
    m_pList->SetCheck(target, check);
    // The default follows its preset. Moving row 2 up while row 1 is the default puts the default
    // in row 2.
    if (record->pendingDefault == row)
        record->pendingDefault = target;
    else if (record->pendingDefault == target)
        record->pendingDefault = row;
    m_pList->SelectItem(target, true, true);
    m_pList->EnsureVisible(target);
    m_pList->viewport()->update();
    UpdateButtons();
}

// Puts the factory presets into the shown format's record as a pending edit. LoadFactoryPresets
// fills the format itself, so the format's list and default are set aside first and put back
// afterwards.
void CPresetsPage::OnReset()
{
    CFormatRecord* record = ShownRecord();
    if (!record)
        return;
    CFileFormat* format = record->format;
    // the factory rows into a list of their own: the format's list and default stay
    CPresetList own = std::move(format->m_pPresets);
    const int ownDefault = format->m_nDefaultPreset;
    format->m_pPresets = CPresetList();
    format->LoadFactoryPresets();
    record->pending = std::move(format->m_pPresets);
    record->pendingDefault = format->m_nDefaultPreset;
    record->hasPending = true;
    format->m_pPresets = std::move(own);
    format->m_nDefaultPreset = ownDefault;
    // LeaveFormat must not run before this, as it would overwrite the factory presets in pending
    // with the old rows. ShowFormat discards those rows and their copies.
    ShowFormat(m_pShownItem);
}

// Reloads the factory presets of every format in the group directly, without waiting for OnApply,
// and drops all pending edits. It also works before the page is created, when there are no
// controls to refresh.
void CPresetsPage::ResetAll()
{
    if (IsCreated()) {
        ClearList();
        m_pShownItem = nullptr;
        // With signals on, clearing the tree could run the currentItemChanged handler, which would
        // leave and show formats whose items are being removed.
        const QSignalBlocker blocker(m_pTree);
        m_pTree->clear();
        m_records.clear();
    }
    if (m_pGroup) {
        for (const auto& format : m_pGroup->m_pFormats)
            format->LoadFactoryPresets();
    }
    if (IsCreated()) {
        const QSignalBlocker blocker(m_pTree);
        FillTree();
        UpdateButtons();
    }
}

bool CPresetsPage::OnApply()
{
    // The shown format's presets are still in m_rowCopies. Packing them first lets the loop treat
    // it like the others; formats without pending edits keep their presets untouched.
    LeaveFormat(m_pShownItem);
    for (const auto& record : m_records) {
        if (!record->hasPending)
            continue;
        CFileFormat* format = record->format;
        format->ClearPresets(true);
        format->m_pPresets = std::move(record->pending);
        record->pending.clear();
        format->m_nDefaultPreset = record->pendingDefault;
        // The pending list has been handed over. If the flag stayed set, the next OnApply would
        // replace the format's presets with an empty list.
        record->hasPending = false;
    }
    // the rows now show the catalog's own presets; nothing here owns them any more
    m_pList->DeleteAllItems();
    // Without a shown item, LeaveFormat ignores the next change of format. Otherwise it would pack
    // the emptied list as this format's pending presets and a later OnApply would delete them all.
    m_pShownItem = nullptr;
    return CPropertyPage::OnApply();
}

// Goes by the first selected row, as the single-row commands do. With three rows and row 2 first,
// Move Down is off because 2 is not below 3 - 1.
void CPresetsPage::UpdateButtons()
{
    if (!m_pList)
        return;
    const bool format = ShownRecord() != nullptr;
    const int first = m_pList->GetFirstSelected();
    const int count = m_pList->GetItemCount();
    GetButton("addButton")->setEnabled(format);
    GetButton("resetButton")->setEnabled(format);
    for (const char* name : {"editButton", "deleteButton", "defaultButton", "favoriteButton"})
        GetButton(name)->setEnabled(first >= 0);
    GetButton("moveUpButton")->setEnabled(first > 0);
    GetButton("moveDownButton")->setEnabled(first >= 0 && first < count - 1);
    // Export and import depend on the catalog alone, so they stay available while no format is
    // shown.
    GetButton("exportButton")->setEnabled(m_pCatalog != nullptr);
    GetButton("importButton")->setEnabled(m_pCatalog != nullptr);
}

void CPresetsPage::OnIdleUpdateCmdUI(bool)
{
    UpdateButtons();
}
