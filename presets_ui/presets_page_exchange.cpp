// Export... and Import... of the preset manager's pages.
#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeWidget>

#include "catalog/format_group.h"
#include "catalog/media_catalog.h"
#include "catalog/preset_import.h"
#include "catalog/preset_store.h"
#include "controls/item_list_ctrl.h"
#include "presets_ui/presets_page.h"

namespace {

// One line per name under a heading, for the message after an import.
QString Section(const QString& heading, const QStringList& names)
{
    // Empty when there are no names, so ImportPresets can append each section without a test. The
    // names a and b under the heading H give a blank line, then H, a and b on lines of their own.
    return names.isEmpty() ? QString()
                           : QStringLiteral("\n\n") + heading + u'\n' + names.join(u'\n');
}

} // namespace

void CPresetsPage::InitExchangeHooks()
{
    m_choosePresetFile = [](bool save, QWidget* parent) {
        const QString filter = tr("Preset files (*.xml);;All files (*)");
        // Both dialogs return an empty string when the user cancels, which ExportPresets and
        // ImportPresets take as the sign to stop quietly.
        return save ? QFileDialog::getSaveFileName(
                          parent, tr("Export Presets"),
                          QDir::home().filePath(QStringLiteral("Presets-export.xml")), filter)
                    : QFileDialog::getOpenFileName(parent, tr("Import Presets"), QDir::homePath(),
                                                   filter);
    };
    m_askReplace = [](const CPreset& existing, QWidget* parent) {
        // No is the default button, so pressing Enter keeps the existing preset.
        return static_cast<int>(QMessageBox::question(
            parent, QString(), tr("Replace the preset \"%1\"?").arg(existing.GetName()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel,
            QMessageBox::No));
    };
    m_tell = [](const QString& text, bool failed, QWidget* parent) {
        if (failed)
            QMessageBox::warning(parent, QString(), text);
        else
            QMessageBox::information(parent, QString(), text);
    };
}

// The reference stays good while other formats are looked up, because each record is a separate
// heap object owned by m_records.
CPresetList& CPresetsPage::PendingList(CFormatRecord& record)
{
    // The flag decides, not the size of the list: a format whose presets were all deleted has an
    // empty pending list, and testing for that would bring the catalog's presets back.
    if (!record.hasPending) {
        record.pending.clear();
        for (const auto& preset : record.format->m_pPresets) {
            // A new preset filled from the old one's info, so an edit to the pending list leaves
            // the catalog's own object alone.
            auto copy = std::make_unique<CPreset>(record.format);
            copy->SetFromInfo(preset->m_info);
            record.pending.push_back(std::move(copy));
        }
        // The default is kept as an index, which fits the copies because they were made in the
        // catalog's order.
        record.pendingDefault = record.format->m_nDefaultPreset;
        record.hasPending = true;
    }
    return record.pending;
}

bool CPresetsPage::ExportPresets()
{
    if (!m_pCatalog || !m_pList)
        return false;
    // Borrowed pointers into the row copies, the pending lists or the catalog itself; those must
    // stay in place until Export has returned.
    std::vector<const CPreset*> presets;
    // the rows as they stand, favorite boxes included
    auto takeRows = [this, &presets](const QList<int>& rows) {
        for (int row : rows) {
            // The box's state is put into the row's copy first, since the export reads the preset
            // and not the list control.
            RowPreset(row)->SetFavorite(m_pList->GetCheck(row));
            presets.push_back(RowPreset(row));
        }
    };
    QList<int> selected = m_pList->GetSelectedRows();
    // Puts the presets in the order of the rows, whatever order the selection is reported in. Rows
    // 4, 1, 2 are exported as 1, 2, 4.
    std::sort(selected.begin(), selected.end());
    if (ShownRecord() && !selected.isEmpty()) {
        takeRows(selected);
    } else {
        for (const auto& record : m_records) {
            // The shown format is taken from its rows, because its edits are in m_rowCopies while
            // it shows and its record may lag behind them.
            if (record.get() == ShownRecord()) {
                QList<int> rows;
                for (int row = 0; row < m_pList->GetItemCount(); ++row)
                    rows << row;
                takeRows(rows);
                continue;
            }
            // Pending copies win even when the list is empty, so a format emptied on the page adds
            // nothing. Without pending copies the catalog's presets are exported, and none are
            // copied for it.
            const CPresetList& list =
                record->hasPending ? record->pending : record->format->m_pPresets;
            for (const auto& preset : list)
                presets.push_back(preset.get());
        }
    }
    // Checked before the file dialog, so the user isn't asked for a name when there is nothing to
    // write.
    if (presets.empty()) {
        m_tell(tr("There are no presets to export."), true, this);
        return false;
    }
    const QString path = m_choosePresetFile(true, this);
    if (path.isEmpty())
        return false;
    if (!CPresetStore::Export(*m_pCatalog, presets, path)) {
        m_tell(
            tr("The presets could not be written to \"%1\".").arg(QDir::toNativeSeparators(path)),
            true, this);
        return false;
    }
    m_tell(tr("Exported %n preset(s) to \"%1\".", nullptr, static_cast<int>(presets.size()))
               .arg(QDir::toNativeSeparators(path)),
           false, this);
    return true;
}

bool CPresetsPage::ImportPresets()
{
    if (!m_pCatalog || !m_pList)
        return false;
    const QString path = m_choosePresetFile(false, this);
    if (path.isEmpty())
        return false;
    // the whole file is read and checked before any list changes
    PRESETFILE file;
    if (CPresetStore::ReadFile(*m_pCatalog, path, file) != CPresetStore::ReadResult::Usable) {
        m_tell(tr("\"%1\" is damaged or is not a preset file of this program. Nothing was "
                  "imported.")
                   .arg(QDir::toNativeSeparators(path)),
               true, this);
        return false;
    }

    QTreeWidgetItem* shown = m_pShownItem;
    // Must come before the merge: PendingList may hand out the shown format's list too, and needs
    // its rows to have been left.
    LeaveFormat(shown);
    bool replaceAll = false;
    const PRESETIMPORT result = MergePresetFile(
        file,
        [this](CFileFormat* format) -> CPresetList* {
            // Looks the format up among this page's records. PendingList runs just for the formats
            // that are asked for, so looking one up is what creates its copies; null says this
            // page has no such format.
            for (const auto& record : m_records) {
                if (record->format == format)
                    return &PendingList(*record);
            }
            return nullptr;
        },
        [this, &replaceAll](const CPreset& existing) {
            // After one Yes to All, later name clashes are replaced without a question. The flag
            // is local, so the next import asks again.
            if (replaceAll)
                return EImportAnswer::Replace;
            switch (m_askReplace(existing, this)) {
            case QMessageBox::YesToAll:
                replaceAll = true;
                return EImportAnswer::Replace;
            case QMessageBox::Yes:
                return EImportAnswer::Replace;
            case QMessageBox::No:
                return EImportAnswer::Keep;
            // Covers the Cancel button and closing the box.
            default:
                return EImportAnswer::Cancel;
            }
        });
    // a list that was empty has its first preset as the default
    for (const auto& record : m_records) {
        // Moves a default that points outside its list to row 0. With two presets, -1 or 2 becomes
        // 0 while 1 stays; an empty list is left as it is.
        if (record->hasPending && !record->pending.empty() &&
            (record->pendingDefault < 0 ||
             record->pendingDefault >= static_cast<int>(record->pending.size())))
            record->pendingDefault = 0;
    }
    // Comes before the test for a cancelled merge, so the rows left above are shown again in
    // either case, and before the message, so the list is up to date behind it.
    ShowFormat(shown);
    if (result.cancelled)
        return false;

    // Kept and skipped presets don't count. A file with nothing but kept names still gets its
    // message, but the result is false.
    const int count = static_cast<int>(result.added.size() + result.replaced.size());
    // tr() fills in %n, then the two arg() calls fill %1 and %2 in turn: 3 added and 1 replaced
    // reads as 4 imported.
    QString text = tr("Imported %n preset(s): %1 added, %2 replaced.", nullptr, count)
                       .arg(result.added.size())
                       .arg(result.replaced.size());
    text += Section(tr("Kept, a preset of the same name is there:"), result.kept);
    text += Section(tr("Not imported, their formats are in another group (import the file "
                       "on that group's page):"),
                    result.elsewhere);
    text += Section(tr("Not imported, this version cannot use them:"), file.unusable);
    m_tell(text, false, this);
    return count > 0;
}
