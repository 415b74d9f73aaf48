#pragma once
// CResourceImages: the program's artwork (SVG, drawn at the exact pixel size asked for,
// sharp at any screen scale) by resource number or command id.
#include <QCursor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

#include "resources/resource_ids.h"

class CResourceImages
{
public:
    // The program's icon (window, About box, desktop entry).
    static QIcon AppIcon();
    // The commands of a toolbar resource in button order; 0 stands for a separator.
    static QList<int> ToolbarCommands(int toolbarId);
    // Size of one image of a bitmap resource (an empty size for an unknown number).
    static QSize ImageSize(int bitmapId);
    static int ImageCount(int bitmapId);
    // The images of a bitmap resource, cut into cells, each with the device pixel ratio
    // (drawn at cell size x ratio). Empty for an unknown number.
    static QList<QPixmap> ImageStrip(int bitmapId, qreal devicePixelRatio = 1.0);
    // A cursor resource (502); the busy frames (501) come from ImageStrip.
    static QCursor Cursor(int cursorId);
    // Renders an SVG from the resources at a size; a null image when it cannot.
    static QPixmap Render(const QString& path, QSize size, qreal devicePixelRatio = 1.0);
};
