/*
 * Draws combo box items as two columns, in the drop-down list through an item delegate and in the
 * closed box through paintEvent. Both hand the item's text to DrawColumns, which cuts it at the
 * tab and places the second part at GetSecondColumnOffset, so the list and the box use the same
 * offset. The offset and the list's width are worked out from the current items and font at each
 * use; nothing is cached, so nothing needs refreshing when items change.
 */
#include "controls/tabbed_combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

QColor Mix(const QColor& a, const QColor& b, double amountOfB)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * amountOfB,
                            a.greenF() + (b.greenF() - a.greenF()) * amountOfB,
                            a.blueF() + (b.blueF() - a.blueF()) * amountOfB);
}

// Text colour of the second column when it is grey (the dark-shadow colour).
QColor GreyText(const QPalette& palette)
{
    return Mix(palette.color(QPalette::Text), palette.color(QPalette::Base), 0.45);
}

void DrawColumns(QPainter& painter, const QRect& area, const QString& text, int offset,
                 const QColor& first, const QColor& second)
{
    QString left;
    QString right;
    CTabbedComboBox::SplitColumns(text, left, right);
    const QRect inner = area.adjusted(2, 0, -2, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(first);
    painter.drawText(inner, flags, left);
    QRect rightArea = inner;
    // Only the left edge moves; the right one stays. With an area starting at 0 and an offset of
    // 80, the columns start at 2 and 82. The left text may use the full width, so it is the
    // caller's offset that keeps the two apart.
    rightArea.setLeft(inner.left() + offset);
    painter.setPen(second);
    painter.drawText(rightArea, flags, right);
}

} // namespace

// Draws the items of the drop-down list in two columns.
class CTabbedItemDelegate : public QStyledItemDelegate
{
public:
    explicit CTabbedItemDelegate(CTabbedComboBox* combo)
        : QStyledItemDelegate(combo), m_combo(combo)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (index.row() < 0)
            return;
        const QPalette& palette = option.palette;
        const bool enabled = m_combo->isEnabled();
        const bool selected = option.state & QStyle::State_Selected;
        QColor fill = QColor(255, 255, 255);
        QColor text = palette.color(QPalette::Text);
        // Disabled is tested first, so a selected row of a disabled combo box is not highlighted.
        if (!enabled) {
            fill = palette.color(QPalette::Window);
            text = palette.color(QPalette::Disabled, QPalette::Text);
        } else if (selected) {
            fill = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        } else {
            fill = palette.color(QPalette::Base);
        }
        // The view paints its rows with a shared painter, so the font and pen set here are put
        // back afterwards.
        painter->save();
        painter->fillRect(option.rect, fill);
        painter->setFont(option.font);
        const QColor second =
            (m_combo->m_bGreySecondColumn && !selected && enabled) ? GreyText(palette) : text;
        DrawColumns(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                    m_combo->GetSecondColumnOffset(), text, second);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.palette = palette;
            m_combo->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_combo);
        }
        painter->restore();
    }

private:
    CTabbedComboBox* m_combo;
};

CTabbedComboBox::CTabbedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // setItemDelegate takes no ownership; the combo box frees the delegate as its parent.
    setItemDelegate(new CTabbedItemDelegate(this));
}

void CTabbedComboBox::SplitColumns(const QString& text, QString& left, QString& right)
{
    // Later tabs stay in the right part: "a\tb\tc" gives "a" and "b\tc".
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        left = text;
        right.clear();
    } else {
        left = text.left(tab);
        right = text.mid(tab + 1);
    }
}

int CTabbedComboBox::AddString(const QString& text, quintptr data)
{
    addItem(text, QVariant::fromValue(data));
    return count() - 1;
}

void CTabbedComboBox::SetCurSel(int index)
{
    // An index past the end clears the selection, as -1 does.
    setCurrentIndex(index < count() ? index : -1);
}

quintptr CTabbedComboBox::GetItemData(int index) const
{
    return itemData(index).value<quintptr>();
}

void CTabbedComboBox::SetItemData(int index, quintptr data)
{
    setItemData(index, QVariant::fromValue(data));
}

void CTabbedComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString current = option.currentText;
    // With the text taken out of the option, the style draws the box alone and DrawColumns adds
    // the text.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QPalette& palette = this->palette();
    const QColor text = isEnabled() ? palette.color(QPalette::ButtonText)
                                    : palette.color(QPalette::Disabled, QPalette::ButtonText);
    const QColor second = m_bGreySecondColumn && isEnabled() ? GreyText(palette) : text;
    painter.setFont(font());
    painter.setClipRect(field);
    // Moving the left edge by -2 cancels the margin DrawColumns adds there, so the first column
    // starts right at the field's edge.
    DrawColumns(painter, field.adjusted(-2, 0, 0, 0), current, GetSecondColumnOffset(), text,
                second);
}

int CTabbedComboBox::GetSecondColumnOffset() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int index = 0; index < count(); ++index) {
        QString left;
        QString right;
        SplitColumns(itemText(index), left, right);
        // Items without a second part have nothing to collide with, so a long one does not push
        // the column. With the default of 80, a widest text of 100 gives max(80, 112) = 112, and
        // one of 50 gives max(80, 62) = 80.
        if (!right.isEmpty())
            widest = std::max(widest, metrics.horizontalAdvance(left));
    }
    return std::max(m_nSecondColumn, widest > 0 ? widest + kColumnGap : 0);
}

int CTabbedComboBox::GetItemsWidth() const
{
    const QFontMetrics metrics(font());
    const int offset = GetSecondColumnOffset();
    int width = 0;
    for (int index = 0; index < count(); ++index) {
        QString left;
        QString right;
        SplitColumns(itemText(index), left, right);
        width = std::max(width, right.isEmpty() ? metrics.horizontalAdvance(left)
                                                : offset + metrics.horizontalAdvance(right));
    }
    // the item's inner margins (2 each side) and the frame
    return width + 8;
}

void CTabbedComboBox::showPopup()
{
    // the list is as wide as its widest item, with room for a scroll bar
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Set before the base call, which sizes the list as it opens.
    view()->setMinimumWidth(std::max(width(), GetItemsWidth() + scrollBar));
    QComboBox::showPopup();
}
