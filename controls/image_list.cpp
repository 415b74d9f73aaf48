/*
 * Stores icons in insertion order and hands them out by position. The methods here only append or
 * empty the whole list, so an index given out by Add stays good until Clear.
 */
#include "controls/image_list.h"

CImageList::CImageList(QSize imageSize) : m_imageSize(imageSize)
{}

CImageList::~CImageList() = default;

int CImageList::GetImageCount() const
{
    return int(m_icons.size());
}

QIcon CImageList::GetIcon(int index) const
{
    if (index < 0 || index >= m_icons.size())
        return QIcon();
    return m_icons.at(index);
}

QPixmap CImageList::GetPixmap(int index, qreal devicePixelRatio) const
{
    const QIcon icon = GetIcon(index);
    if (icon.isNull())
        return QPixmap();
    // The size is in logical pixels: 16 x 16 at ratio 2 asks for a 32 x 32 pixmap.
    return icon.pixmap(m_imageSize, devicePixelRatio);
}

int CImageList::Add(const QIcon& icon)
{
    m_icons.append(icon);
    return int(m_icons.size()) - 1;
}

int CImageList::Add(const QPixmap& pixmap)
{
    QIcon icon;
    // the same picture when selected: no tinting of state and type images
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    return Add(icon);
}

int CImageList::Add(const QList<QPixmap>& cells)
{
    // For an empty list of cells this is the index the next added image will get.
    const int first = int(m_icons.size());
    for (const QPixmap& cell : cells)
        Add(cell);
    return first;
}

void CImageList::Clear()
{
    m_icons.clear();
}
