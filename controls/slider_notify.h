#pragma once
// The notification record the sliders send to their owner, its codes, and the part codes
// of the range slider (focus part, drag part, hit-test results).
#include <QMetaType>

class QWidget;

// Header of a notification: the sending control, its control id and the code.
struct NMSLIDERHDR
{
    QWidget* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
};

// Sent with CClickSliderCtrl::SliderNotify. Fields a code does not fill carry no meaning.
struct NMSLIDERINFO
{
    NMSLIDERHDR hdr;
    int pos = 0;      // thumb position: SLN_THUMBTRACK, SLN_THUMBDROP
    int selStart = 0; // start mark: the four mark codes
    int selEnd = 0;   // end mark: the four mark codes
};

enum SliderNotifyCode : int {
    SLN_THUMBTRACK = -601, // the thumb moved while being dragged
    SLN_THUMBDROP = -602,  // the thumb was released after a drag, or moved by a click or a key
    SLN_STARTTRACK = -605, // the start mark moved while being dragged
    SLN_STARTDROP = -606,  // the start mark was released after a drag, or moved by a key
    SLN_ENDTRACK = -607,   // the end mark moved while being dragged
    SLN_ENDDROP = -608,    // the end mark was released after a drag, or moved by a key
};

// Focus part and drag part of a range slider.
enum SliderPart : int {
    SLP_NONE = 0,
    SLP_THUMB = 1,
    SLP_START = 2,
    SLP_END = 3,
};

// CRangeSliderCtrl::HitTest results.
enum SliderHit : int {
    SLHT_NOWHERE = 0,
    SLHT_THUMB = 1,
    SLHT_START = 2,
    SLHT_END = 3,
    SLHT_CHANNEL = 4,
    SLHT_SELECTION = 5,
};

Q_DECLARE_METATYPE(NMSLIDERINFO)
