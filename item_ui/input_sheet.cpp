#include "item_ui/input_sheet.h"

#include "controls/item_list_ctrl.h"
#include "core/shared_functions.h"

CInputSheet::CInputSheet(int row, CItemListCtrl* list, CEncoderEngine* engine,
                         const QString& caption, QWidget* parent, int firstPage)
    : CPropertySheet2(caption, parent), m_pList(list)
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
    const auto* item =
        m_pList ? reinterpret_cast<const CConvertItem*>(m_pList->GetItemData(row)) : nullptr;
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
