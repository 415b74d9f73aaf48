#pragma once
// The decoration the item lists draw in front of a cell's text: the row's state image and
// the cell's own image side by side, as one icon.
#include <QPixmap>

class CImageList;
class QStyleOptionViewItem;

// Space between the state image and the cell's image.
constexpr int kRowStateGap = 2;

// Sets option's decoration: with states, state image stateIndex (0 none; n is image n - 1
// of states) followed by image; without states, image alone (or none when it is null).
void DecorateRow(QStyleOptionViewItem* option, const CImageList* states, int stateIndex,
                 const CImageList* images, const QPixmap& image, qreal ratio);
