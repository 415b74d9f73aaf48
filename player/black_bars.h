#pragma once
// Finding black bars (letterbox and pillarbox) on still frames of a video.
#include <QImage>
#include <QList>

#include "core/crop_rect.h"

// The black bands along the four edges of one frame, in pixels. hasPicture is false for a
// frame that is black (or nearly) all over, which tells nothing about bars.
CROPRECT FindBlackBars(const QImage& frame, bool* hasPicture = nullptr);

// The bars of several frames of one video: per edge the smallest band any frame with a
// picture shows (a dark scene never widens a bar), lowered to an even number of pixels.
// All zero when no frame has a picture.
CROPRECT CombineBlackBars(const QList<QImage>& frames);
