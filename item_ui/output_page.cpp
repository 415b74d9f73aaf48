/*
 * Shows an item's output name, folder and information rows. The page only reads the item: a
 * changed name goes to the rename function on OK, and Load then shows whatever the item holds
 * afterwards. m_strFileName keeps the name last loaded, which is how OnApply notices an edit.
 */
#include "item_ui/output_page.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "core/convert_item.h"
#include "core/shared_functions.h"
#include "frame/ui_resources.h"

namespace {
constexpr int kNameColumnWidth = 160;
} // namespace

COutputPage1::COutputPage1() : CPropertyPage(tr("Output"))
{
    setObjectName(QStringLiteral("outputPage"));
    // 280 x 180 dialog units at the UI font
    SetTemplateSize(QSize(420, 300));
}

void COutputPage1::SetItem(const CConvertItem* item)
{
    m_pItem = item;
    if (IsCreated())
        Load();
}

int COutputPage1::OnCreate()
{
    auto* fileLabel = new QLabel(tr("Output File:"), this);
    m_pFileEdit = new QLineEdit(this);
    m_pFileEdit->setObjectName(QStringLiteral("outputFile"));
    m_pFileEdit->setReadOnly(true);
    fileLabel->setBuddy(m_pFileEdit);
    auto* infoLabel = new QLabel(tr("Information:"), this);
    m_pInfoList = new QTreeWidget(this);
    m_pInfoList->setObjectName(QStringLiteral("informationList"));
    infoLabel->setBuddy(m_pInfoList);
    auto* folderLabel = new QLabel(tr("Folder:"), this);
    m_pFolderEdit = new QLineEdit(this);
    m_pFolderEdit->setObjectName(QStringLiteral("outputFolder"));
    m_pFolderEdit->setReadOnly(true);
    folderLabel->setBuddy(m_pFolderEdit);

    auto* layout = new QGridLayout(this);
    layout->setColumnStretch(1, 1);
    layout->addWidget(fileLabel, 0, 0);
    layout->addWidget(m_pFileEdit, 0, 1);
    layout->addWidget(infoLabel, 1, 0, 1, 2);
    layout->addWidget(m_pInfoList, 2, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->addWidget(folderLabel, 3, 0);
    layout->addWidget(m_pFolderEdit, 3, 1);
    return 0;
}

bool COutputPage1::OnInitDialog()
{
    m_pInfoList->setRootIsDecorated(false);
    m_pInfoList->setHeaderHidden(true);
    m_pInfoList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pInfoList->setColumnCount(2);
    m_pInfoList->setColumnWidth(0, kNameColumnWidth);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pInfoList);
    // Leaves room for a vertical scroll bar, so its appearance does not force sideways scrolling:
    // a 400-pixel viewport and a 16-pixel bar give 400 - 160 - 16 = 224.
    m_pInfoList->setColumnWidth(1, m_pInfoList->viewport()->width() - kNameColumnWidth - scrollBar);
    Load();
    return true;
}

void COutputPage1::Load()
{
    // Deletes the old row items too, as the tree owns them.
    m_pInfoList->clear();
    if (!m_pItem) {
        m_strFileName.clear();
        m_pFileEdit->clear();
        m_pFileEdit->setReadOnly(true);
        m_pFolderEdit->clear();
        return;
    }
    m_strFileName = GetFileNamePart(m_pItem->outputPath);
    m_pFileEdit->setText(m_strFileName);
    // only a converted file has a name to change
    m_pFileEdit->setReadOnly(!m_rename || m_pItem->state != ITEMSTATE_DONE);
    m_pFolderEdit->setText(QDir::toNativeSeparators(GetFolderPart(m_pItem->outputPath)));
    const QFont bold = CUiResources::Get().GetBoldFont();
    const QBrush face = palette().brush(QPalette::Button);
    const QList<INFOROW> rows = m_pItem->outputInfo.GetInformationRows();
    // Headings are found by position alone: rows 0 to 3 stay plain, then 4, 9 and 14 are bold.
    // GetInformationRows has to keep that spacing.
    for (int index = 0; index < rows.size(); ++index) {
        auto* row = new QTreeWidgetItem(m_pInfoList, {rows[index].name, rows[index].value});
        // every fifth row heads a stream
        if (index % 5 == 4) {
            for (int column = 0; column < 2; ++column) {
                row->setFont(column, bold);
                row->setBackground(column, face);
            }
        }
    }
}

bool COutputPage1::OnApply()
{
    const QString typed = m_pFileEdit->text();
    // An editable box implies that Load saw a rename function; m_rename must still be set here,
    // since calling an empty one throws.
    if (!m_pFileEdit->isReadOnly() && typed != m_strFileName) {
        if (!m_rename(typed)) {
            // After a refusal the typed name stays in the box for correction.
            m_pFileEdit->setFocus();
            return false;
        }
        // Takes the name from the item again, so m_strFileName matches the box and a second OK
        // does not repeat the rename.
        Load();
    }
    return CPropertyPage::OnApply();
}
