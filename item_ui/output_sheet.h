#pragma once
// COutputSheet: the output properties sheet for one row of the converted-files list: its
// one page shows the output's name, folder and media information. The caption is the
// output's file name. With a rename function a name typed on the page renames the file on
// OK; nothing else is written when it closes.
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

    // Renames the row's file to the name typed; false (after saying why) keeps the sheet
    // open.
    using RenameFunction = std::function<bool(int row, const QString& name)>;

    // rowItem reads the converted-files list; row is the row to show.
    COutputSheet(int row, RowItemFunction rowItem, QWidget* parent = nullptr);
    ~COutputSheet() override;

    // Without one (the default) the name box is read-only.
    void SetRenameFunction(RenameFunction rename);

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
    RenameFunction m_rename;
    int m_nRow = -1;
    CConvertItem* m_pItem = nullptr;
};
