/*
 * Shows the frames an engine renders on its own threads, in an inner window placed within a black
 * pane. FrameReady copies each frame under a lock and queues a repaint, and the inner window's
 * paintEvent draws the latest one. Engine messages are posted to the inner window, which forwards
 * them to CVideoArea::event; a known video size leads there to LayoutVideo. The sizes the engine
 * asks for travel the other way, stored by resizeEvent and read by TargetSize. Widgets are touched
 * on the user-interface thread only, and what the two sides share is atomic or guarded by
 * m_frameLock.
 */
#include "player/video_area.h"

#include <atomic>
#include <mutex>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include "engines/vexoplayer/vexoplayer.h"
#include "player/playback.h"

namespace {

// Frames arrive in the byte order QImage paints fastest on this host.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int kPixelFormat = VXP_PIXEL_BGRX;
// The pixel format told to the engine and the QImage format used to read its memory describe one
// byte layout, so they must change together.
constexpr QImage::Format kImageFormat = QImage::Format_RGB32;
#else
constexpr int kPixelFormat = VXP_PIXEL_RGBX;
constexpr QImage::Format kImageFormat = QImage::Format_RGBX8888;
#endif

// The colour-key background of the inner window.
const QColor kColorKey(16, 0, 16);

// Rounds an odd size up: 853 becomes 854.
int MakeEven(int value)
{
    return (value % 2) ? value + 1 : value;
}

} // namespace

// The inner window: the engine's video target. The engine calls the target's callbacks on
// its own threads; they only copy, store and post, never wait for the user-interface thread.
class CVideoArea::CVideoWindow : public QWidget
{
public:
    explicit CVideoWindow(CVideoArea* area) : QWidget(area)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_target.size = sizeof m_target;
        m_target.pixelFormat = kPixelFormat;
        // Each callback gets this pointer back and casts it to CVideoWindow, so the engine must
        // have stopped calling before the window is destroyed.
        m_target.context = this;
        m_target.message = &CVideoWindow::Message;
        m_target.frameReady = &CVideoWindow::FrameReady;
        m_target.targetSize = &CVideoWindow::TargetSize;
    }

    const VIDEOTARGET* GetTarget() const { return &m_target; }
    int GetFrameCount() const { return m_frames; }

    // Takes the lock because FrameReady may be storing a frame at the same moment. The frame count
    // goes on unchanged.
    void DropFrame()
    {
        std::lock_guard lock(m_frameLock);
        m_frame = QImage();
    }

protected:
    bool event(QEvent* event) override
    {
        // the engine's messages go on to the video area unchanged
        if (event->type() == CVideoMessageEvent::kType)
            return QCoreApplication::sendEvent(parentWidget(), event);
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // The engine renders in device pixels while Qt's sizes are logical: a width of 400 at a
        // ratio of 1.5 is stored as 600.
        const qreal ratio = devicePixelRatioF();
        m_targetWidth = int(event->size().width() * ratio);
        m_targetHeight = int(event->size().height() * ratio);
        QWidget::resizeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QImage frame;
        {
            // Held only while the image handle is taken, so painting never delays the engine.
            // FrameReady replaces m_frame rather than writing into its pixels, so the local image
            // stays whole while it is drawn.
            std::lock_guard lock(m_frameLock);
            frame = m_frame; // shared, not copied
        }
        QPainter painter(this);
        painter.fillRect(rect(), kColorKey);
        if (frame.isNull())
            return;
        // the engine renders at this window's size keeping the aspect ratio; centre what
        // comes and scale a frame rendered before the last resize
        const QSizeF logical = QSizeF(frame.size()) / devicePixelRatioF();
        // At a ratio of 1, a 640x360 frame in an 800x600 window becomes 800x450, drawn 75 pixels
        // from the top.
        const QSizeF size = logical.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2,
                            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }

private:
    static void Message(void* context, int message)
    {
        auto* window = static_cast<CVideoWindow*>(context);
        // postEvent may be called from any thread and takes ownership of the event.
        QCoreApplication::postEvent(window, new CVideoMessageEvent(message));
    }

    static void FrameReady(void* context, const void* pixels, int width, int height, int stride)
    {
        auto* window = static_cast<CVideoWindow*>(context);
        if (!pixels || width <= 0 || height <= 0)
            return;
        // The QImage constructor merely wraps the engine's memory; copy() makes the pixels our
        // own, so nothing refers to that buffer after the callback returns. It is done before
        // locking to keep the lock short.
        QImage frame =
            QImage(static_cast<const uchar*>(pixels), width, height, stride, kImageFormat).copy();
        {
            std::lock_guard lock(window->m_frameLock);
            window->m_frame = std::move(frame);
        }
        ++window->m_frames;
        // one repaint in flight at a time, however fast frames come
        if (!window->m_updatePending.exchange(true)) {
            QMetaObject::invokeMethod(
                window,
                [window] {
                    // Cleared before update(), so a frame that arrives from here on queues a
                    // repaint of its own.
                    window->m_updatePending = false;
                    window->update();
                },
                Qt::QueuedConnection);
        }
    }

    static void TargetSize(void* context, int* width, int* height)
    {
        auto* window = static_cast<CVideoWindow*>(context);
        *width = window->m_targetWidth;
        *height = window->m_targetHeight;
    }

    VIDEOTARGET m_target{};
    std::mutex m_frameLock; // guards m_frame
    QImage m_frame;
    std::atomic<int> m_frames{0};
    std::atomic<bool> m_updatePending{false};
    std::atomic<int> m_targetWidth{0};
    std::atomic<int> m_targetHeight{0};
};

CVideoArea::CVideoArea(QWidget* parent) : QWidget(parent), m_pVideoWindow(new CVideoWindow(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pVideoWindow->hide();
}

CVideoArea::~CVideoArea() = default;

// Only stores the margins; they take effect at the next LayoutVideo.
void CVideoArea::SetCropMargins(const QMargins& margins)
{
    m_margins = margins;
}

QWidget* CVideoArea::GetVideoWindow() const
{
    return m_pVideoWindow;
}

intptr_t CVideoArea::GetVideoTargetHandle() const
{
    return reinterpret_cast<intptr_t>(m_pVideoWindow->GetTarget());
}

int CVideoArea::GetFrameCount() const
{
    return m_pVideoWindow->GetFrameCount();
}

// Works in a fixed order: correct the size for the aspect ratio, take off the margins, scale,
// centre, clip. A 720x576 video with aspect 1.7778 becomes 1024x576; with no margins and zoom 0 in
// an 800x600 area it is fitted to 800x450 at (0, 75).
QRect CVideoArea::ComputeVideoRect(int width, int height, float aspect, const QMargins& margins,
                                   const QSize& client, int zoom)
{
    if (width <= 0 || height <= 0 || client.width() <= 0 || client.height() <= 0)
        return QRect();
    // An aspect of 0.01 or less means none is given, and the pixel size counts as it is. Otherwise
    // one side is kept and the other is recomputed: the height is kept for wide pictures, the
    // width for tall ones.
    if (aspect > 0.01f) {
        if (aspect >= 1)
            width = MakeEven(int(height * aspect));
        else
            height = MakeEven(int(width / aspect));
    }
    width -= margins.left() + margins.right();
    height -= margins.top() + margins.bottom();
    if (width <= 0 || height <= 0)
        return QRect(); // margins larger than the picture: nothing to show

    const int cw = client.width();
    const int ch = client.height();
    bool fit = zoom <= 0;
    if (!fit) {
        // Multiplied in 64 bits, so a large size times the zoom can't overflow before the
        // division. If either side exceeds the area, the zoom is dropped and the picture is fitted
        // instead.
        const int zoomedWidth = int(qint64(width) * zoom / 100);
        const int zoomedHeight = int(qint64(height) * zoom / 100);
        fit = zoomedWidth > cw || zoomedHeight > ch;
        if (!fit) {
            width = zoomedWidth;
            height = zoomedHeight;
        }
    }
    if (fit) {
        // Tries the full width first. A 16:9 picture in 800x400 would be 450 high, so the height
        // becomes 400 and the width 711, made even as 712.
        const double ratio = double(width) / height;
        width = cw;
        height = MakeEven(int(cw / ratio));
        if (height > ch) {
            height = ch;
            width = MakeEven(int(ch * ratio));
        }
    }
    const QRect placed((cw - width) / 2, (ch - height) / 2, width, height);
    // Rounding to even can pass the edge by one pixel: a square picture in a 101x101 area comes
    // out 102 wide and is cut back to 101.
    return placed.intersected(QRect(0, 0, cw, ch));
}

void CVideoArea::LayoutVideo()
{
    QRect rect;
    if (m_pPlayback) {
        rect =
            ComputeVideoRect(m_pPlayback->GetVideoWidth(), m_pPlayback->GetVideoHeight(),
                             m_pPlayback->GetAspect(), m_margins, size(), m_pPlayback->GetZoom());
    }
    if (rect.isEmpty()) {
        m_pVideoWindow->hide();
        return;
    }
    // Must be read before setGeometry, after which the two rectangles would be equal.
    const bool moved = m_pVideoWindow->geometry() != rect;
    m_pVideoWindow->setGeometry(rect);
    if (m_bVideoOn)
        m_pVideoWindow->show();
    // a paused picture is rendered again at the new size
    if (moved && m_pPlayback && m_pPlayback->IsPaused() && m_pPlayback->GetEngine())
        m_pPlayback->GetEngine()->Call(VXP_MSG_REDRAW, nullptr, 0);
}

void CVideoArea::ShowVideo(bool show)
{
    // Set before LayoutVideo, which shows the inner window only when this flag is on.
    m_bVideoOn = show;
    if (show) {
        LayoutVideo();
    } else {
        m_pVideoWindow->hide();
        // Otherwise the last picture of this playback would show again when the next one starts,
        // until its first frame.
        m_pVideoWindow->DropFrame();
    }
}

bool CVideoArea::event(QEvent* event)
{
    if (event->type() == CVideoMessageEvent::kType) {
        // The message was posted, so the playback may have stopped before it arrives; then it is
        // ignored. ReadVideoSize has to come before LayoutVideo, which places the window by the
        // playback's size.
        if (static_cast<CVideoMessageEvent*>(event)->m_wParam == VXP_VIDEO_SIZE_KNOWN &&
            m_pPlayback && !m_pPlayback->IsStopped()) {
            m_pPlayback->ReadVideoSize();
            LayoutVideo();
        }
        return true;
    }
    return QWidget::event(event);
}

void CVideoArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutVideo();
}

void CVideoArea::SetStill(const QImage& still)
{
    m_still = still;
    update();
}

void CVideoArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // While the video is on, the pane paints just the black around the inner window.
    if (m_bVideoOn || m_still.isNull())
        return;
    // fitted into the pane as a playing video would be
    const QRect place =
        ComputeVideoRect(m_still.width(), m_still.height(), 0, QMargins(), size(), 0);
    if (!place.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, m_still);
    }
}
