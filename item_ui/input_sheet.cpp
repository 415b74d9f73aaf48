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
    const CConvertItem* item = m_rowItem ? m_rowItem(row) : nullptr;
    if (item)
        m_item.CopyFrom(*item);
    else
        m_item.Reset();
    m_page1.SetItem(&m_item);
    m_page2.SetItem(&m_item);
    m_page3.SetItem(&m_item);
    m_page4.SetItem(&m_item);
    m_page5.SetItem(&m_item);
    m_nRow = row;
    UpdateCaption();
}

void CInputSheet::UpdateCaption()
{
    SetTitle(tr("Settings - %1").arg(GetFileNamePart(m_item.inputPath)));
}

bool CInputSheet::OnInitDialog()
{
    if (!CPropertySheet2::OnInitDialog())
        return false;
    UpdateCaption();
    return true;
}
