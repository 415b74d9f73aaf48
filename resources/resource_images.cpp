/*
 * Turns resource numbers into images, cursors and toolbar command lists. A single table gives each
 * bitmap strip its SVG path, cell size and cell count; the size and count queries read it
 * directly, while ImageStrip has Render draw the whole strip and then cuts it up. Unknown numbers
 * and unreadable SVGs give empty results, and Cursor falls back to a standard shape.
 */
#include "resources/resource_images.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

struct StripInfo
{
    // The cells lie side by side in one row, so the drawing's proportions must match cell width x
    // count by cell height.
    const char* path;
    QSize cell;
    int count;
};

const QHash<int, StripInfo>& Strips()
{
    // Built on the first call and shared from then on. The split cursor isn't listed, as Cursor
    // renders it by its own path.
    static const QHash<int, StripInfo> strips = {
        {RES_BITMAP_MENU, {":/morvane/bitmaps/menu_convert.svg", QSize(13, 13), 1}},
        {RES_BITMAP_STEP1_STATES, {":/morvane/bitmaps/step1_states.svg", QSize(16, 16), 2}},
        {RES_BITMAP_STEP3_STATES, {":/morvane/bitmaps/step3_states.svg", QSize(16, 16), 3}},
        {RES_BITMAP_STEP4_STATES, {":/morvane/bitmaps/step4_states.svg", QSize(16, 16), 4}},
        {RES_BITMAP_SORT_ARROWS, {":/morvane/bitmaps/sort_arrows.svg", QSize(9, 5), 2}},
        {RES_BITMAP_CHECKBOXES, {":/morvane/bitmaps/checkboxes.svg", QSize(16, 16), 2}},
        {RES_BITMAP_SLIDER, {":/morvane/bitmaps/slider_parts.svg", QSize(15, 12), 9}},
        {RES_CURSOR_BUSY, {":/morvane/cursors/busy.svg", QSize(16, 16), 10}},
    };
    return strips;
}

} // namespace

QIcon CResourceImages::AppIcon()
{
    return QIcon(QStringLiteral(":/morvane/icons/morvane.svg"));
}

QList<int> CResourceImages::ToolbarCommands(int toolbarId)
{
    switch (toolbarId) {
    case RES_TOOLBAR_PLAYER:
        return {32802, 32822, 32811, 32803, 32804, 0, 32807, 32808, 32789};
    case RES_TOOLBAR_PLAYER_PANE:
        return {32800};
    case RES_TOOLBAR_MUTE:
        return {32805, 32814};
    case RES_TOOLBAR_STEP1:
        return {32774, 32776, 32787, 32780, 0, 32840, 32841, 0, 32784};
    default:
        return {};
    }
}

QSize CResourceImages::ImageSize(int bitmapId)
{
    const auto it = Strips().constFind(bitmapId);
    return it == Strips().constEnd() ? QSize() : it->cell;
}

int CResourceImages::ImageCount(int bitmapId)
{
    const auto it = Strips().constFind(bitmapId);
    return it == Strips().constEnd() ? 0 : it->count;
}

QPixmap CResourceImages::Render(const QString& path, QSize size, qreal devicePixelRatio)
{
    if (size.isEmpty() || devicePixelRatio <= 0)
        return QPixmap();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    // The size is in device pixels: 16 x 16 at ratio 2 makes a 32 x 32 image.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted to a pixmap.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Set after drawing, so the SVG fills the full pixel area; from here on the pixmap reports its
    // size divided by the ratio.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QList<QPixmap> CResourceImages::ImageStrip(int bitmapId, qreal devicePixelRatio)
{
    const auto it = Strips().constFind(bitmapId);
    if (it == Strips().constEnd())
        return {};
    // For the check boxes, two cells of 16 x 16 make a strip of 32 x 16. At ratio 2 that is 64 x
    // 32 pixels, and the second cell is cut at x = 32.
    const QSize stripSize(it->cell.width() * it->count, it->cell.height());
    const QPixmap strip = Render(QLatin1String(it->path), stripSize, devicePixelRatio);
    if (strip.isNull())
        return {};
    QList<QPixmap> cells;
    const QSize cellPixels = it->cell * devicePixelRatio;
    for (int i = 0; i < it->count; ++i) {
        QPixmap cell = strip.copy(QRect(QPoint(i * cellPixels.width(), 0), cellPixels));
        cell.setDevicePixelRatio(devicePixelRatio);
        cells.append(cell);
    }
    return cells;
}

QCursor CResourceImages::Cursor(int cursorId)
{
    // Other numbers, the busy animation included, give the default arrow.
    if (cursorId != RES_CURSOR_SPLIT)
        return QCursor();
    const QPixmap pixmap = Render(QStringLiteral(":/morvane/cursors/split.svg"), QSize(32, 32));
    if (pixmap.isNull())
        return QCursor(Qt::SplitHCursor);
    return QCursor(pixmap, 16, 16);
}
