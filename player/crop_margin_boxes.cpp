#include "player/crop_margin_boxes.h"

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
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

CCropMarginBoxes::CCropMarginBoxes(QWidget* parent)
    : left(MakeMarginBox(parent, "cropLeft")),
      top(MakeMarginBox(parent, "cropTop")),
      right(MakeMarginBox(parent, "cropRight")),
      bottom(MakeMarginBox(parent, "cropBottom")),
      croppedSize(MakeSizeBox(parent, "croppedSize")),
      sourceSize(MakeSizeBox(parent, "sourceSize"))
{
}
