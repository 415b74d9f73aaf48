#pragma once
// CVideoArea: the black pane the video plays in. Its inner video window is the engine's
// video target (the record "-wid" names): the engine renders every frame into memory on
// its own thread and the inner window paints the latest one. The inner window is placed
// by the video's size, aspect ratio, crop margins and the zoom, centred in the pane.
#include <QEvent>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QWidget>

class CPlayback;

// A message of the engine to the video target; wParam 3001: the video size is known.
class CVideoMessageEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x0400);
    explicit CVideoMessageEvent(int wParam) : QEvent(kType), m_wParam(wParam) {}
    int m_wParam;
};

class CVideoArea : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoArea(QWidget* parent = nullptr);
    ~CVideoArea() override;

    void SetPlayback(CPlayback* playback) { m_pPlayback = playback; }
    CPlayback* GetPlayback() const { return m_pPlayback; }

    // Pixels the preview crops from each edge (0 unless a preview with crop is running).
    void SetCropMargins(const QMargins& margins);
    QMargins GetCropMargins() const { return m_margins; }

    // The inner window the video is drawn in; hidden while nothing plays.
    QWidget* GetVideoWindow() const;
    // The value given to the engine after "-wid": the address of the video target record,
    // which lives as long as this area.
    intptr_t GetVideoTargetHandle() const;
    // Frames received since the area was made (diagnostics and tests).
    int GetFrameCount() const;

    // Places the inner window for the playback's video size (and shows it while a
    // playback is on).
    void LayoutVideo();
    // Shows the inner window when a playback starts; hides it and drops the last frame when
    // it ends.
    void ShowVideo(bool show);

    // A still of the video (its first frame) shown while nothing plays; null: black.
    void SetStill(const QImage& still);
    const QImage& GetStill() const { return m_still; }

    // Where the video goes in a client area of the given size; an empty rectangle when
    // there is nothing to show. zoom 0 fits the video to the area; otherwise the video is
    // shown at zoom percent unless that does not fit.
    static QRect ComputeVideoRect(int width, int height, float aspect, const QMargins& margins,
                                  const QSize& client, int zoom);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class CVideoWindow;
    CVideoWindow* m_pVideoWindow;
    CPlayback* m_pPlayback = nullptr; // not owned
    QMargins m_margins;
    bool m_bVideoOn = false;
    QImage m_still;
};
