#pragma once
// CROPRECT: pixels to cut from each edge of the picture (margins, not a rectangle).

struct CROPRECT
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool HasMargin() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    friend bool operator==(const CROPRECT&, const CROPRECT&) = default;
};
