#pragma once
// CImageList: a list of same-sized images addressed by index, as the lists, combo boxes
// and toolbars use them. Controls only point to an image list; its owner keeps it alive.
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

class CImageList
{
public:
    explicit CImageList(QSize imageSize = QSize(16, 16));
    virtual ~CImageList();

    QSize GetImageSize() const { return m_imageSize; }
    virtual int GetImageCount() const;
    // The image at the index; a null icon when there is none.
    virtual QIcon GetIcon(int index) const;
    QPixmap GetPixmap(int index, qreal devicePixelRatio = 1.0) const;

    int Add(const QIcon& icon);
    int Add(const QPixmap& pixmap);
    // Appends every cell of a list of cells (a strip already cut, such as
    // CResourceImages::ImageStrip); returns the index of the first.
    int Add(const QList<QPixmap>& cells);
    void Clear();

protected:
    QSize m_imageSize;
    QList<QIcon> m_icons;
};
