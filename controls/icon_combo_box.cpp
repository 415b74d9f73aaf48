/*
 * Keeps image indexes, an indent and a number for each combo box item in item data roles, and
 * builds the item's icon from them. The icon is a derived copy: ApplyIcon must run again whenever
 * an index or the image list changes, as the setters here do. The indent is read by the delegate
 * when an item is drawn, and the drop-down width is measured from the same roles just before the
 * popup opens. The image list is only pointed to, so it must outlive its use here.
 */
#include "controls/icon_combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include "controls/image_list.h"

namespace {

constexpr int kIndentWidth = 10; // pixels per indent level

// Indents items by their indent level.
class CIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int indent = index.data(CIconComboBox::kIndentRole).toInt();
        // Only the left edge moves: indent 2 starts the item 20 pixels further right and leaves it
        // 20 fewer, which AdjustDroppedWidth adds back. An item without the role reads as indent
        // 0.
        if (indent > 0)
            option->rect.adjust(indent * kIndentWidth, 0, 0, 0);
    }
};

} // namespace

CIconComboBox::CIconComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new CIndentDelegate(this));
    setIconSize(QSize(16, 16));
}

CIconComboBox::~CIconComboBox() = default;

void CIconComboBox::SetImageList(const CImageList* list)
{
    m_imageList = list;
    // A null list leaves the icon size as it was, but the loop below still runs and replaces the
    // icons with empty ones.
    if (list)
        setIconSize(list->GetImageSize());
    for (int index = 0; index < count(); ++index)
        ApplyIcon(index);
}

// Combines two list images into one QIcon: with image 3 and selected image 5, the pixmaps of 3 go
// in as Normal and those of 5 as Selected, so the view switches pictures by itself. A missing or
// negative image gives an empty icon, even if a selected image is set; a missing or negative
// selected image falls back to the normal one.
void CIconComboBox::ApplyIcon(int index)
{
    const QVariant image = itemData(index, kImageRole);
    const QVariant selected = itemData(index, kSelectedImageRole);
    QIcon icon;
    if (m_imageList && image.isValid() && image.toInt() >= 0) {
        const QIcon normal = m_imageList->GetIcon(image.toInt());
        const QIcon chosen = selected.isValid() && selected.toInt() >= 0
                                 ? m_imageList->GetIcon(selected.toInt())
                                 : normal;
        const QSize size = m_imageList->GetImageSize();
        // An icon that reports no sizes of its own is rendered once at the list's image size,
        // since the loop would otherwise add nothing.
        for (const QSize& each :
             normal.availableSizes().isEmpty() ? QList<QSize>{size} : normal.availableSizes())
            icon.addPixmap(normal.pixmap(each), QIcon::Normal);
        for (const QSize& each :
             chosen.availableSizes().isEmpty() ? QList<QSize>{size} : chosen.availableSizes())
            icon.addPixmap(chosen.pixmap(each), QIcon::Selected);
    }
    setItemIcon(index, icon);
}

QString CIconComboBox::GetText() const
{
    return currentText();
}

QString CIconComboBox::GetItemText(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return itemText(index);
}

bool CIconComboBox::GetItemImages(int index, int& image, int& selectedImage) const
{
    if (index < 0 || index >= count())
        return false;
    const QVariant normal = itemData(index, kImageRole);
    const QVariant selected = itemData(index, kSelectedImageRole);
    // An item without image data reports -1, and a missing selected image reports the normal one.
    // Both outputs stay untouched when the index is out of range.
    image = normal.isValid() ? normal.toInt() : -1;
    selectedImage = selected.isValid() ? selected.toInt() : image;
    return true;
}

// The argument count decides the meaning: in a four-argument call the third is the image, in a
// five-argument call it is the indent.
int CIconComboBox::InsertItem(int index, const QString& text, int image, int selectedImage)
{
    return InsertItem(index, text, 0, image, selectedImage);
}

int CIconComboBox::InsertItem(int index, const QString& text, int indent, int image,
                              int selectedImage)
{
    if (index < 0 || index > count())
        index = count();
    // inserting selects nothing and keeps what the user typed in the edit field
    const bool noSelection = currentIndex() < 0;
    // Read before insertItem, because QComboBox selects the first item put into an empty box and
    // overwrites the edit text with it.
    const QString editText = currentText();
    insertItem(index, text);
    setItemData(index, image, kImageRole);
    // The -1 is resolved now, not at drawing: after inserting with image 3, a later
    // SetItemImage(index, 7) changes the normal image to 7 and keeps 3 as the selected one.
    setItemData(index, selectedImage == -1 ? image : selectedImage, kSelectedImageRole);
    setItemData(index, indent, kIndentRole);
    ApplyIcon(index);
    if (noSelection && currentIndex() >= 0) {
        // Clearing the selection also clears the edit field, so the saved text must be put back
        // afterwards.
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(editText);
    }
    return index;
}

int CIconComboBox::FindItem(int start, const QString& text) const
{
    if (start < 0)
        start = 0;
    for (int index = start; index < count(); ++index) {
        if (QString::compare(itemText(index), text, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void CIconComboBox::SetItemImage(int index, int image, int selectedImage)
{
    if (index < 0 || index >= count())
        return;
    setItemData(index, image, kImageRole);
    if (selectedImage != -1)
        setItemData(index, selectedImage, kSelectedImageRole);
    ApplyIcon(index);
}

void CIconComboBox::SetItemText(int index, const QString& text)
{
    // The lower-case call is QComboBox's own method; the two names differ only in their first
    // letter, as do SetItemData and setItemData.
    if (index >= 0 && index < count())
        setItemText(index, text);
}

bool CIconComboBox::DeleteItem(int index)
{
    if (index < 0 || index >= count())
        return false;
    removeItem(index);
    return true;
}

void CIconComboBox::SetCurSel(int index)
{
    // An index past the end clears the selection rather than keeping the old one.
    setCurrentIndex(index < count() ? index : -1);
}

quintptr CIconComboBox::GetItemData(int index) const
{
    // Yields 0 for an item without data as well as for an index that does not exist.
    return itemData(index, kItemDataRole).value<quintptr>();
}

void CIconComboBox::SetItemData(int index, quintptr data)
{
    setItemData(index, QVariant::fromValue(data), kItemDataRole);
}

void CIconComboBox::AdjustDroppedWidth()
{
    const int iconWidth = m_imageList && m_imageList->GetImageCount() > 0
                              ? m_imageList->GetImageSize().width() + 1
                              : 0;
    const QFontMetrics metrics = fontMetrics();
    // The widest text and the deepest indent are taken separately and may come from different
    // items, so the sum is an upper bound. With text 100, W 10, 16-pixel icons and a deepest
    // indent of 2, the width is 100 + 20 + 17 + 8 + 20 = 165, before any scroll bar.
    int widest = 0;
    int widestIndent = 0;
    for (int index = 0; index < count(); ++index) {
        widest = std::max(widest, metrics.horizontalAdvance(itemText(index)));
        widestIndent = std::max(widestIndent, itemData(index, kIndentRole).toInt() * kIndentWidth);
    }
    int width =
        widest + 2 * metrics.horizontalAdvance(QLatin1Char('W')) + iconWidth + 8 + widestIndent;
    // a scroll bar shows only when the items do not all fit
    if (count() > maxVisibleItems())
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_droppedWidth = width;
    view()->setMinimumWidth(width);
}

void CIconComboBox::OnDropDown()
{
    AdjustDroppedWidth();
}

void CIconComboBox::showPopup()
{
    // The width has to be set before the base class lays out and shows the popup.
    OnDropDown();
    QComboBox::showPopup();
}
