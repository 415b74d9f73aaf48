#pragma once
// The frame views of the crop dialog.
// CImageView: shows one image, at its own size or stretched to fit (keeping its shape),
// centred on a background colour.
// CMarginView: an image view that can show only the part left inside four margins (given
// in image pixels); the cut-away bands show the background colour.
// CCropView: a margin view with a rectangle tracker over the part that remains: the user
// moves it or drags its eight handles, never out of the picture, and the view reports the
// margins the tracker leaves (MarginsChanged).
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "core/crop_rect.h"

class CImageView : public QWidget
{
    Q_OBJECT
public:
    explicit CImageView(QWidget* parent = nullptr);
    ~CImageView() override;

    // The part of the client area the image is placed in.
    virtual QRect GetImageArea() const;
    // Loads an image file by its content; false (and an empty view) when it cannot be read.
    bool LoadFile(const QString& path);
    // Forgets the image.
    void Clear();
    void SetImage(const QImage& image);
    void Reset() { Clear(); }
    void SetNaturalSize(bool natural);
    bool IsNaturalSize() const { return m_bNaturalSize; }
    void SetCentered(bool centered);
    void SetBackground(const QColor& color);
    QColor GetBackground() const { return m_crBack; }
    // Mirrors the image (vertical: upside down, else left to right).
    void Flip(bool vertical);
    void Rotate(int degrees);

    const QImage& GetImage() const { return m_image; }
    int GetImageWidth() const { return m_nImageWidth; }
    int GetImageHeight() const { return m_nImageHeight; }
    // Where the image is drawn, in client coordinates.
    QRect GetImageRect() const { return m_rcImage; }
    // View pixels per image pixel (1 at natural size).
    double GetScale() const;

protected:
    virtual void Paint(QPainter& painter);
    virtual void Draw(QPainter& painter);
    // The image's place in the image area: at its own size or stretched, centred.
    virtual void ComputeImageRect(QRect& rect) const;
    void UpdateImageRect();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    QColor m_crBack;
    bool m_bCentered = true;
    bool m_bNaturalSize = false;
    QRect m_rcImage;
};

class CMarginView : public CImageView
{
    Q_OBJECT
public:
    explicit CMarginView(QWidget* parent = nullptr);

    // The client area less 6 pixels on each side (room for the tracker's handles).
    QRect GetImageArea() const override;
    virtual void SetMargins(int left, int top, int right, int bottom);
    CROPRECT GetMargins() const { return m_margins; }
    void SetMarginMode(bool on);
    bool IsMarginMode() const { return m_bMarginMode; }
    // The part of the image rectangle inside the margins, in client coordinates.
    QRect GetKeptRect() const;

    static constexpr int kAreaInset = 6;

protected:
    void Draw(QPainter& painter) override;

    CROPRECT m_margins;
    bool m_bMarginMode = false;
};

// The tracker over the crop view's picture: its rectangle, its bounds (the picture) and
// how a drag changes it.
class CCropTracker
{
public:
    enum Hit { HitNothing = -1, HitTopLeft, HitTopRight, HitBottomRight, HitBottomLeft,
               HitTop, HitRight, HitBottom, HitLeft, HitMiddle };
    static constexpr int kHandleSize = 6;

    QRect m_rect;
    QRect m_bounds;

    Hit HitTest(const QPoint& point) const;
    QRect GetHandleRect(Hit handle) const;
    // The rectangle after dragging the part from where the drag began by offset; it never
    // leaves the bounds and keeps at least one pixel.
    QRect Track(Hit part, const QRect& from, const QPoint& offset) const;
    // Clamps every edge into the bounds.
    QRect AdjustRect(QRect rect) const;
    static Qt::CursorShape CursorFor(Hit hit);
};

class CCropView : public CMarginView
{
    Q_OBJECT
public:
    explicit CCropView(QWidget* parent = nullptr);

    void SetMargins(int left, int top, int right, int bottom) override;
    // Puts the tracker over the part the margins leave.
    void SyncTracker();
    // The margins (image pixels) the tracker leaves.
    CROPRECT GetTrackerMargins() const;
    const CCropTracker& GetTracker() const { return m_tracker; }

signals:
    // The user moved or resized the tracker: the margins it leaves, in image pixels.
    void MarginsChanged(int left, int top, int right, int bottom);

protected:
    void Draw(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnTrackerChanged();

    CCropTracker m_tracker;
    CCropTracker::Hit m_dragPart = CCropTracker::HitNothing;
    QPoint m_dragStart;
    QRect m_dragFrom;
};
