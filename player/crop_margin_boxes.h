#pragma once
// CCropMarginBoxes: the four margin boxes and the two read-only size boxes that the crop
// dialog and the input settings' Video page both show, made the same way for both (the
// object names are what tests and the tab order look for).
#include <QString>

class QLineEdit;
class QSpinBox;
class QWidget;

// "524 x 320": the size a picture of width x height has after the conversion cuts the
// margins. The conversion lowers each margin to an even number of pixels and the encoders
// of subsampled pictures (nearly all) need even sides, so this is what the output will
// have, not width minus the margins as typed.
QString CroppedSizeText(int width, int height, int left, int top, int right, int bottom);

struct CCropMarginBoxes
{
    // Makes the six boxes as children of parent.
    explicit CCropMarginBoxes(QWidget* parent);

    QSpinBox* left;
    QSpinBox* top;
    QSpinBox* right;
    QSpinBox* bottom;
    QLineEdit* croppedSize;
    QLineEdit* sourceSize;
};
