/*
 * Passes frames and packets between threads, each queue guarding its state with one mutex and
 * waking waiters through condition variables. A frame's bytes join a running total on the way in
 * and leave it on the way out, so its buffers must not change while it is queued. Close lets the
 * queued frames drain, whereas Stop throws them away. Packets are collected in batches, and Finish
 * records how the work ended.
 */
#include "frame_queue.h"

#include <utility>

namespace vexo {

FrameQueue::PushResult FrameQueue::Push(FramePtr& frame, std::chrono::milliseconds wait)
{
    // Measured before the move below, which leaves frame null and so worth 0 bytes.
    const size_t size = SizeOf(frame.get());
    std::unique_lock lock(m_lock);
    const auto fits = [&] {
        return m_stopped || m_frames.empty() ||
               (m_frames.size() < m_maxFrames && m_bytes + size <= m_maxBytes);
    };
    // On a timeout the frame has not been moved, so the caller still holds it and can offer it
    // again.
    if (!m_room.wait_for(lock, wait, fits))
        return PushResult::Full;
    if (m_stopped || m_closed)
        return PushResult::Stopped;
    m_frames.push_back(std::move(frame));
    m_bytes += size;
    m_filled.notify_one();
    return PushResult::Pushed;
}

bool FrameQueue::Pop(FramePtr& frame)
{
    std::unique_lock lock(m_lock);
    m_filled.wait(lock, [this] { return m_stopped || m_closed || !m_frames.empty(); });
    // A closed queue still hands out what it holds; only a stopped or an empty one ends here.
    if (m_stopped || m_frames.empty())
        return false;
    frame = std::move(m_frames.front());
    m_frames.pop_front();
    m_bytes -= SizeOf(frame.get());
    m_room.notify_one();
    return true;
}

void FrameQueue::Close()
{
    const std::lock_guard lock(m_lock);
    m_closed = true;
    m_filled.notify_all();
}

void FrameQueue::Stop()
{
    // Declared outside the locked block so the frames are freed after the mutex is released and
    // neither side waits for that work.
    std::deque<FramePtr> dropped;
    {
        const std::lock_guard lock(m_lock);
        m_stopped = true;
        dropped.swap(m_frames);
        m_bytes = 0;
    }
    m_room.notify_all();
    m_filled.notify_all();
}

bool FrameQueue::Stopped() const
{
    const std::lock_guard lock(m_lock);
    return m_stopped;
}

size_t FrameQueue::Frames() const
{
    const std::lock_guard lock(m_lock);
    return m_frames.size();
}

size_t FrameQueue::Bytes() const
{
    const std::lock_guard lock(m_lock);
    return m_bytes;
}

size_t FrameQueue::SizeOf(const AVFrame* frame)
{
    if (!frame)
        return 0;
    size_t size = 0;
    for (const AVBufferRef* buffer : frame->buf) {
        if (buffer)
            size += buffer->size;
    }
    for (int i = 0; i < frame->nb_extended_buf; ++i)
        size += frame->extended_buf[i]->size;
    return size;
}

void PacketQueue::Push(PacketPtr packet)
{
    const std::lock_guard lock(m_lock);
    m_packets.push_back(std::move(packet));
    m_changed.notify_all();
}

void PacketQueue::Finish(int result, std::string error)
{
    const std::lock_guard lock(m_lock);
    m_finished = true;
    m_result = result;
    m_error = std::move(error);
    m_changed.notify_all();
}

bool PacketQueue::Take(std::deque<PacketPtr>& out)
{
    const std::lock_guard lock(m_lock);
    while (!m_packets.empty()) {
        out.push_back(std::move(m_packets.front()));
        m_packets.pop_front();
    }
    return m_finished;
}

void PacketQueue::Wait(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_lock);
    m_changed.wait_for(lock, wait, [this] { return m_finished || !m_packets.empty(); });
}

int PacketQueue::Result(std::string& error) const
{
    const std::lock_guard lock(m_lock);
    // error is left untouched unless the result is negative. The result is also 0 before Finish,
    // so 0 alone does not show that the thread has ended.
    if (m_result < 0)
        error = m_error;
    return m_result;
}

} // namespace vexo
