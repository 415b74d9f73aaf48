#include "item_ui/info_list.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "controls/icon_combo_box.h"
#include "core/media_info.h"
#include "frame/ui_resources.h"

namespace {
constexpr int kNameColumnWidth = 160;
} // namespace

void SetUpInfoList(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(2);
    list->setColumnWidth(0, kNameColumnWidth);
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setColumnWidth(1, list->viewport()->width() - kNameColumnWidth - scrollBar);
}

void FillInfoList(QTreeWidget* list, const CMediaInfo& info, bool boldHeadings)
{
    list->clear();
    const QFont bold = CUiResources::Get().GetBoldFont();
    const QBrush face = list->palette().brush(QPalette::Button);
    const QList<INFOROW> rows = info.GetInformationRows();
    for (int index = 0; index < rows.size(); ++index) {
        auto* row = new QTreeWidgetItem(list, {rows[index].name, rows[index].value});
        // every fifth row heads a stream
        if (boldHeadings && index % 5 == 4) {
            for (int column = 0; column < 2; ++column) {
                row->setFont(column, bold);
                row->setBackground(column, face);
            }
        }
    }
    if (list->topLevelItemCount() > 0)
        list->scrollToItem(list->topLevelItem(0));
}

void FillStreamChooser(CIconComboBox* chooser, const CMediaInfo& info, bool video, int selected)
{
    chooser->ResetContent();
    const QList<int>& streams = video ? info.videoStreams : info.audioStreams;
    const QString text = video ? QCoreApplication::translate("CMediaInfo", "Stream #%1 Video")
                               : QCoreApplication::translate("CMediaInfo", "Stream #%1 Audio");
    int current = streams.isEmpty() ? -1 : 0;
    for (const int stream : streams) {
        const int entry = chooser->InsertItem(-1, text.arg(stream), -1);
        chooser->SetItemData(entry, quintptr(stream));
        if (stream == selected)
            current = entry;
    }
    chooser->SetCurSel(current);
}

int GetChosenStream(const CIconComboBox* chooser)
{
    const int entry = chooser->GetCurSel();
    return entry < 0 ? -1 : int(chooser->GetItemData(entry));
}
