/*
 * Ties a property page to a list row: a callback turns the row number into an item, and the page,
 * its rename function and the caption are refreshed together when the row or the rename function
 * changes.
 */
#include "item_ui/output_sheet.h"

#include <QPushButton>

#include "core/convert_item.h"
#include "core/shared_functions.h"
#include "frame/command_ids.h"

COutputSheet::COutputSheet(int row, RowItemFunction rowItem, QWidget* parent)
    : CPropertySheet2(QString(), parent), m_rowItem(std::move(rowItem))
{
    setObjectName(QStringLiteral("outputSheet"));
    AddPage(&m_page);
    SetRow(row);
}

COutputSheet::~COutputSheet() = default;

void COutputSheet::SetRenameFunction(RenameFunction rename)
{
    m_rename = std::move(rename);
    // Setting the row again hands the page a wrapper around the new function.
    SetRow(m_nRow);
}

void COutputSheet::SetRow(int row)
{
    CConvertItem* item = m_rowItem ? m_rowItem(row) : nullptr;
    m_nRow = row;
    m_pItem = item;
    COutputPage1::RenameFunction rename;
    if (m_rename) {
        rename = [this](const QString& name) {
            const bool renamed = m_rename(m_nRow, name);
            // The rename can change the item's output path, so the caption is read again.
            UpdateCaption();
            return renamed;
        };
    }
    m_page.SetRenameFunction(std::move(rename));
    m_page.SetItem(item);
    UpdateCaption();
}

void COutputSheet::UpdateCaption()
{
    SetTitle(m_pItem ? GetFileNamePart(m_pItem->outputPath) : QString());
}

bool COutputSheet::OnInitDialog()
{
    if (!CPropertySheet2::OnInitDialog())
        return false;
    UpdateCaption();
    return true;
}
