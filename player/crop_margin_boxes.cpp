/*
 * Builds the margin and size boxes as children of the given parent, which owns them while the
 * struct merely carries the pointers, and works out the size text shown in one of them.
 */
#include "player/crop_margin_boxes.h"

#include <algorithm>

#include <QLatin1String>
#include <QLineEdit>
#include <QSpinBox>

namespace {

QSpinBox* MakeMarginBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccelerated(true);
    return box;
}

QLineEdit* MakeSizeBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    // Keeps the box out of the tab order.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

int EvenMargin(int margin)
{
    return margin > 0 ? margin & ~1 : 0;
}

// Margins that overlap give 0, not a negative size. A side of 641 with margins 13 and 7 loses 12
// and 6, which leaves 623, lowered to 622.
int CroppedSide(int side, int before, int after)
{
    return std::max(0, side - EvenMargin(before) - EvenMargin(after)) & ~1;
}

} // namespace

QString CroppedSizeText(int width, int height, int left, int top, int right, int bottom)
{
    return QStringLiteral("%1 x %2")
        .arg(CroppedSide(width, left, right))
        .arg(CroppedSide(height, top, bottom));
}

CCropMarginBoxes::CCropMarginBoxes(QWidget* parent)
    : left(MakeMarginBox(parent, "cropLeft")),
      top(MakeMarginBox(parent, "cropTop")),
      right(MakeMarginBox(parent, "cropRight")),
      bottom(MakeMarginBox(parent, "cropBottom")),
      croppedSize(MakeSizeBox(parent, "croppedSize")),
      sourceSize(MakeSizeBox(parent, "sourceSize"))
{
}
