#pragma once
// Renders a playback's frames with libmpv's software renderer on a thread of its own and
// hands them to the program's video target. The thread calls only mpv_render_* functions
// and the target's callbacks, as the render API requires.
#include "vexoplayer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace vexoplayer {

class VideoRenderer
{
public:
    explicit VideoRenderer(const VIDEOTARGET& target);
    ~VideoRenderer();
    VideoRenderer(const VideoRenderer&) = delete;
    VideoRenderer& operator=(const VideoRenderer&) = delete;

    // Creates the render context (before the file is loaded) and starts the thread.
    bool Start(mpv_handle* handle);
    // Ends the thread and frees the render context; before the mpv core is destroyed.
    void Stop();

    // The video's display size after cropping, the default render size.
    void SetDisplaySize(int width, int height);
    void Redraw();

private:
    static void OnUpdate(void* self);
    void Run();
    void RenderFrame();
    bool EnsureBuffer(int width, int height);

    VIDEOTARGET m_target;
    mpv_render_context* m_context = nullptr;
    std::thread m_thread;

    std::mutex m_lock; // protects the three flags below
    std::condition_variable m_wake;
    bool m_update = false;
    bool m_redraw = false;
    bool m_stop = false;

    std::atomic<int> m_displayWidth{0};
    std::atomic<int> m_displayHeight{0};

    // used by the render thread only
    std::uint8_t* m_buffer = nullptr;
    std::size_t m_bufferSize = 0;
};

} // namespace vexoplayer
