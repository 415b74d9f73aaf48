#pragma once
// COutputSheet: the output properties sheet for one row of the converted-files list: its
// one page shows the output's name, folder and media information. The caption is the
// output's file name. Nothing is written when it closes.
#include <functional>

#include "frame/property_sheet2.h"
#include "item_ui/output_page.h"

class CConvertItem;

class COutputSheet : public CPropertySheet2
{
    Q_OBJECT
public:
    // The item a row of the converted-files list shows, null for none.
    using RowItemFunction = std::function<CConvertItem*(int row)>;

    // rowItem reads the converted-files list; row is the row to show.
    COutputSheet(int row, RowItemFunction rowItem, QWidget* parent = nullptr);
    ~COutputSheet() override;

    void SetRow(int row);
    int GetRow() const { return m_nRow; }
    CConvertItem* GetItem() const { return m_pItem; }
    COutputPage1& GetPage() { return m_page; }

protected:
    bool OnInitDialog() override;

private:
    void UpdateCaption();

    COutputPage1 m_page;
    RowItemFunction m_rowItem;
    int m_nRow = -1;
    CConvertItem* m_pItem = nullptr;
};
