/*
 * Keeps a working copy of one item and lends its address to the five pages, adding the record of
 * several rows when more than one is edited. SetRow and SetRows finish the copy first and call
 * GivePagesTheItem last, so the pages never get half-filled data. The pages point into the sheet's
 * own members.
 */
#include "item_ui/input_sheet.h"

#include "core/shared_functions.h"

CInputSheet::CInputSheet(int row, RowItemFunction rowItem, CEncoderEngine* engine,
                         const QString& caption, QWidget* parent, int firstPage)
    : CPropertySheet2(caption, parent), m_rowItem(std::move(rowItem))
{
    setObjectName(QStringLiteral("inputSheet"));
    m_page3.SetEngine(engine);
    m_page4.SetEngine(engine);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
    SetStartPage(firstPage);
    SetRow(row);
}

CInputSheet::~CInputSheet() = default;

void CInputSheet::SetRow(int row)
{
    // An empty row function counts as "no item", since calling an empty std::function throws.
    const CConvertItem* item = m_rowItem ? m_rowItem(row) : nullptr;
    if (item)
        m_item.CopyFrom(*item);
    else
        m_item.Reset();
    // Has to come before GivePagesTheItem: items left from an earlier SetRows would keep IsMulti
    // true.
    m_multi = CMultiEdit();
    m_nRow = row;
    GivePagesTheItem();
}

void CInputSheet::SetRows(const QList<int>& rows)
{
    std::vector<const CConvertItem*> items;
    for (const int row : rows) {
        if (const CConvertItem* item = m_rowItem ? m_rowItem(row) : nullptr)
            items.push_back(item);
    }
    // Counts the items found, not the rows asked for. An empty list becomes row -1.
    if (items.size() < 2) {
        SetRow(rows.isEmpty() ? -1 : rows.front());
        return;
    }
    m_multi = CMultiEdit();
    // The local vector is moved from here, so the lines below read m_multi.items.
    m_multi.items = std::move(items);
    m_multi.shown = CSharedSettings::Of(m_multi.items);
    // the pages show the first file where the rows differ, then empty those fields
    m_item.CopyFrom(*m_multi.items.front());
    if (!m_multi.shown.audioPath) {
        // no file the rows share: a file chosen on the Audio page is never "the same"
        m_item.audioPath.clear();
        m_item.audioInfo = CMediaInfo();
        m_item.audioFileStream = -1;
    }
    m_nRow = rows.front();
    GivePagesTheItem();
}

void CInputSheet::GivePagesTheItem()
{
    CMultiEdit* multi = IsMulti() ? &m_multi : nullptr;
    m_page1.SetItem(&m_item, multi);
    m_page2.SetItem(&m_item, multi);
    m_page3.SetItem(&m_item, multi);
    m_page4.SetItem(&m_item, multi);
    m_page5.SetItem(&m_item, multi);
    UpdateCaption();
}

void CInputSheet::UpdateCaption()
{
    if (IsMulti())
        SetTitle(tr("Settings - %n files", nullptr, int(m_multi.items.size())));
    else
        SetTitle(tr("Settings - %1").arg(GetFileNamePart(m_item.inputPath)));
}

bool CInputSheet::OnInitDialog()
{
    if (!CPropertySheet2::OnInitDialog())
        return false;
    UpdateCaption();
    return true;
}
