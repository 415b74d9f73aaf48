/*
 * Composes the row's picture in logical pixels, backs it with a pixmap enlarged by the ratio, and
 * stores it in the style option together with the size and the feature flag.
 */
#include "controls/row_decoration.h"

#include <algorithm>

#include <QIcon>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "controls/image_list.h"

namespace {

void SetDecoration(QStyleOptionViewItem* option, const QPixmap& pixmap)
{
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Registering the pixmap for the selected mode too keeps Qt from generating a tinted one for
    // selected rows.
    icon.addPixmap(pixmap, QIcon::Selected);
    option->icon = icon;
    option->decorationSize = pixmap.deviceIndependentSize().toSize();
    option->features |= QStyleOptionViewItem::HasDecoration;
}

} // namespace

void DecorateRow(QStyleOptionViewItem* option, const CImageList* states, int stateIndex,
                 const CImageList* images, const QPixmap& image, qreal ratio)
{
    if (!states) {
        if (!image.isNull())
            SetDecoration(option, image);
        else
            option->features &= ~QStyleOptionViewItem::HasDecoration;
        return;
    }
    // State 0 draws nothing, but its width stays reserved, so the cell's image starts at the same
    // x with or without a state.
    const QPixmap state = stateIndex > 0 ? states->GetPixmap(stateIndex - 1, ratio) : QPixmap();
    const QSize stateSize = states->GetImageSize();
    const QSize imageSize = images && !image.isNull() ? images->GetImageSize() : QSize(0, 0);
    // With 16 x 16 states and images this gives 16 + 2 + 16 = 34; without an image, 16.
    const int width =
        stateSize.width() + (imageSize.isEmpty() ? 0 : kRowStateGap + imageSize.width());
    const int height = std::max(stateSize.height(), imageSize.height());
    QPixmap combined(QSize(width, height) * ratio);
    combined.setDevicePixelRatio(ratio);
    combined.fill(Qt::transparent);
    {
        // The scope ends the painter before the pixmap is copied into the icon.
        QPainter painter(&combined);
        if (!state.isNull())
            painter.drawPixmap(0, (height - stateSize.height()) / 2, state);
        if (!image.isNull())
            painter.drawPixmap(stateSize.width() + kRowStateGap, (height - imageSize.height()) / 2,
                               image);
    }
    SetDecoration(option, combined);
}
