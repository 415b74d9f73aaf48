/*
 * Turns mpv's update signals into finished pictures in memory and passes them to the program's
 * callback. Start creates the render context and then the thread; from then on the update callback
 * and Redraw only raise a flag under the lock and wake Run, which does the slow rendering with the
 * lock released. Stop raises the third flag, joins the thread and frees the context.
 */
#include "video_renderer.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vexoplayer {
namespace {

constexpr int kMaximumSide = 8192;
constexpr std::size_t kAlignment = 64; // what the software renderer prefers

// Rounds a row up to the next multiple of 64 bytes: 1921 pixels are 7684 bytes and get a stride of
// 7744.
std::size_t StrideFor(int width)
{
    const std::size_t bytes = std::size_t(width) * 4;
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

VideoRenderer::VideoRenderer(const VIDEOTARGET& target) : m_target(target)
{}

VideoRenderer::~VideoRenderer()
{
    Stop();
    std::free(m_buffer);
}

bool VideoRenderer::Start(mpv_handle* handle)
{
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_context, handle, parameters) < 0) {
        m_context = nullptr;
        return false;
    }
    try {
        // The thread reads m_context without a lock, so the context must exist before it starts.
        m_thread = std::thread(&VideoRenderer::Run, this);
    } catch (const std::system_error&) {
        mpv_render_context_free(m_context);
        m_context = nullptr;
        return false;
    }
    mpv_render_context_set_update_callback(m_context, &VideoRenderer::OnUpdate, this);
    return true;
}

// Joins before freeing, because Run may be inside a render call on the context. A second call
// finds nothing to join or free, so the destructor may follow an explicit Stop. m_stop is never
// cleared: a stopped renderer cannot be started again.
void VideoRenderer::Stop()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_context) {
        mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
        mpv_render_context_free(m_context);
        m_context = nullptr;
    }
}

void VideoRenderer::SetDisplaySize(int width, int height)
{
    m_displayWidth = width;
    m_displayHeight = height;
}

void VideoRenderer::Redraw()
{
    {
        std::lock_guard lock(m_lock);
        m_redraw = true;
    }
    m_wake.notify_all();
}

// Called by the mpv core on any of its threads: it may not call into libmpv.
void VideoRenderer::OnUpdate(void* self)
{
    auto* renderer = static_cast<VideoRenderer*>(self);
    {
        std::lock_guard lock(renderer->m_lock);
        renderer->m_update = true;
    }
    renderer->m_wake.notify_all();
}

void VideoRenderer::Run()
{
    while (true) {
        bool update = false, redraw = false;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_update || m_redraw || m_stop; });
            if (m_stop)
                return;
            // Signals that arrive during a render collapse into the flags and cause one more pass,
            // not one each.
            std::swap(update, m_update);
            std::swap(redraw, m_redraw);
        }
        const bool newFrame =
            update && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME);
        if (newFrame || redraw)
            RenderFrame();
    }
}

bool VideoRenderer::EnsureBuffer(int width, int height)
{
    // The stride is a multiple of 64, so the size is too, as aligned_alloc requires.
    const std::size_t size = StrideFor(width) * std::size_t(height);
    if (size <= m_bufferSize)
        return true;
    std::free(m_buffer);
    m_buffer = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, size));
    // After a failure the recorded size is 0, so the next frame tries to allocate again.
    m_bufferSize = m_buffer ? size : 0;
    return m_buffer != nullptr;
}

void VideoRenderer::RenderFrame()
{
    int width = 0, height = 0;
    if (m_target.targetSize)
        m_target.targetSize(m_target.context, &width, &height);
    // One missing side discards both: 640 x 0 falls back to the whole display size.
    if (width <= 0 || height <= 0) {
        width = m_displayWidth;
        height = m_displayHeight;
    }
    // A frame must be taken even before its size is known, or the core stalls waiting for
    // it; such a frame is not shown.
    const bool deliver = width > 0 && height > 0;
    if (!deliver)
        width = height = 16;
    // Each side is clamped by itself: 10000 x 5000 becomes 8192 x 5000.
    width = std::min(width, kMaximumSide);
    height = std::min(height, kMaximumSide);
    if (!EnsureBuffer(width, height))
        return;

    int size[2] = {width, height};
    std::size_t stride = StrideFor(width);
    char format[8] = "bgr0";
    if (m_target.pixelFormat == VXP_PIXEL_RGBX)
        std::copy_n("rgb0", 5, format);
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, m_buffer},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_context, parameters) < 0)
        return;

    // The fourth byte is left undefined by the renderer; the program gets an opaque 255.
    for (int y = 0; y < height; ++y) {
        // Starts at byte 3 of the row and steps by whole pixels; the padding up to the stride is
        // left alone.
        std::uint8_t* pixel = m_buffer + stride * std::size_t(y) + 3;
        for (int x = 0; x < width; ++x, pixel += 4)
            *pixel = 255;
    }
    if (deliver)
        m_target.frameReady(m_target.context, m_buffer, width, height, int(stride));
}

} // namespace vexoplayer
