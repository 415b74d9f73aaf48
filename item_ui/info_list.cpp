/*
 * Fills the information list and the stream chooser from a CMediaInfo. SetUpInfoList prepares the
 * two columns once, after which FillInfoList can replace the rows as often as needed.
 * FillStreamChooser stores each stream's table index with its entry, and GetChosenStream reads it
 * back, so callers need not know the order of the entries.
 */
#include "item_ui/info_list.h"

#include <cstring>

#include <QCoreApplication>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "catalog/value_text.h"
#include "controls/icon_combo_box.h"
#include "core/media_info.h"
#include "frame/ui_resources.h"

namespace {
constexpr int kNameColumnWidth = 160;

// "Stream #2 Audio: ac3, 5.1": an audio entry says what tells the streams apart, as far
// as the probe knows it (the codec as the Format row names it, and the channels).
QString StreamChoiceText(const CMediaInfo& info, int stream, bool video)
{
    if (video)
        return QCoreApplication::translate("CMediaInfo", "Stream #%1 Video").arg(stream);
    QStringList parts;
    if (const STREAMINFO* record = info.GetStream(stream)) {
        // The length is bounded by the array size because a code that fills the array may have no
        // terminating zero; the codec name below is read the same way.
        const QString code = QString::fromUtf8(
            record->language, qsizetype(strnlen(record->language, sizeof record->language)));
        if (!code.isEmpty()) {
            // a three-letter (or two-letter) code, named in English where Qt knows it
            const QLocale::Language language = QLocale::codeToLanguage(code);
            parts << (language != QLocale::AnyLanguage ? QLocale::languageToString(language)
                                                       : code);
        }
        const QString codec = QString::fromUtf8(
            record->codecName, qsizetype(strnlen(record->codecName, sizeof record->codecName)));
        if (!codec.isEmpty())
            parts << codec;
        const int channels = record->audio.channels;
        // A channel count without a layout name falls back to the plain number, and a count of 0
        // adds nothing.
        QString layout = FormatChannels(channels, false);
        if (layout.isEmpty() && channels > 0)
            layout = QCoreApplication::translate("CMediaInfo", "%1 channels").arg(channels);
        if (!layout.isEmpty())
            parts << layout;
    }
    if (parts.isEmpty())
        return QCoreApplication::translate("CMediaInfo", "Stream #%1 Audio").arg(stream);
    // The stream number goes in before the joined text, so a percent sign followed by a digit in a
    // codec name cannot be taken for a placeholder.
    return QCoreApplication::translate("CMediaInfo", "Stream #%1 Audio: %2")
        .arg(stream)
        .arg(parts.join(QStringLiteral(", ")));
}

} // namespace

void SetUpInfoList(QTreeWidget* list)
{
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setColumnCount(2);
    list->setColumnWidth(0, kNameColumnWidth);
    // Room for a vertical scroll bar is left free, so its appearance does not force a horizontal
    // one: a viewport of 400 and a bar of 17 give 223. The width is read once, so the list should
    // have its final size by now.
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setColumnWidth(1, list->viewport()->width() - kNameColumnWidth - scrollBar);
}

void FillInfoList(QTreeWidget* list, const CMediaInfo& info, bool boldHeadings)
{
    list->clear();
    const QFont bold = CUiResources::Get().GetBoldFont();
    const QBrush face = list->palette().brush(QPalette::Button);
    // The heading test below relies on the order of these rows: four general ones, then a heading
    // and four details for each stream, which puts headings at 4, 9 and 14.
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
    // Entry 0 is the fallback when the wanted stream is not listed, and -1 when there are no
    // streams. With audio streams 1 and 3 and 3 wanted, entry 1 is selected and GetChosenStream
    // returns 3.
    int current = streams.isEmpty() ? -1 : 0;
    for (const int stream : streams) {
        const int entry = chooser->InsertItem(-1, StreamChoiceText(info, stream, video), -1);
        chooser->SetItemData(entry, quintptr(stream));
        if (stream == selected)
            current = entry;
    }
    chooser->SetCurSel(current);
}

int GetChosenStream(const CIconComboBox* chooser)
{
    // The entry number is only a position in the chooser; without a selection there is no item
    // data to read.
    const int entry = chooser->GetCurSel();
    return entry < 0 ? -1 : int(chooser->GetItemData(entry));
}
