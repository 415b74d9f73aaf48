#pragma once
// CSeekSliderCtrl: the player's position slider. Positions are milliseconds; the clip
// range shows as the selection band, and the marks cannot be moved (marks mode off).
#include "controls/range_slider_ctrl.h"

class CSeekSliderCtrl : public CRangeSliderCtrl
{
    Q_OBJECT
public:
    explicit CSeekSliderCtrl(QWidget* parent = nullptr);

    // Range 0 to seconds x 1000 (truncated), without redraw.
    void SetRangeSeconds(double seconds);
    // Thumb to seconds x 1000 (truncated), redrawn.
    void SetPosSeconds(double seconds);
};
