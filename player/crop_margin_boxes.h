#pragma once
// CCropMarginBoxes: the four margin boxes and the two read-only size boxes that the crop
// dialog and the input settings' Video page both show, made the same way for both (the
// object names are what tests and the tab order look for).
class QLineEdit;
class QSpinBox;
class QWidget;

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
