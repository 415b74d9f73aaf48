#pragma once
// The hand-over between a stream's decoding and its encoding thread: frames one way, in a
// queue bounded in frames and in bytes so memory stays flat however far the encoder falls
// behind, and the encoded packets the other way, back to the thread that owns the muxer.
#include "av_handles.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace vexo {

class FrameQueue
{
public:
    FrameQueue(size_t maxFrames, size_t maxBytes) : m_maxFrames(maxFrames), m_maxBytes(maxBytes) {}
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    enum class PushResult { Pushed, Full, Stopped };
    // Waits up to `wait` for room, then takes the frame (frame is null afterwards). An empty
    // queue takes any frame, however large, so a big picture never waits forever.
    PushResult Push(FramePtr& frame, std::chrono::milliseconds wait);
    // Waits for the next frame; false once stopped, or closed and empty.
    bool Pop(FramePtr& frame);
    // No more frames come: Pop ends once the queue is empty.
    void Close();
    // Drops the frames and wakes both sides; every later Push and Pop fails.
    void Stop();
    bool Stopped() const;

    size_t Frames() const;
    size_t Bytes() const;
    // The bytes of picture or sound a frame holds.
    static size_t SizeOf(const AVFrame* frame);

private:
    const size_t m_maxFrames;
    const size_t m_maxBytes;
    mutable std::mutex m_lock;
    std::condition_variable m_room;
    std::condition_variable m_filled;
    std::deque<FramePtr> m_frames;
    size_t m_bytes = 0;
    bool m_closed = false;
    bool m_stopped = false;
};

// Encoded packets on their way back, and how the encoding thread ended. Unbounded: the
// frames queued before it bound what the encoder can make.
class PacketQueue
{
public:
    void Push(PacketPtr packet);
    // The encoding thread is done: result < 0 is its error, with its text.
    void Finish(int result, std::string error);
    // Moves the waiting packets to `out`; true once the encoding thread is done and
    // every packet was taken.
    bool Take(std::deque<PacketPtr>& out);
    // Waits up to `wait` for a packet or the end.
    void Wait(std::chrono::milliseconds wait);
    int Result(std::string& error) const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<PacketPtr> m_packets;
    bool m_finished = false;
    int m_result = 0;
    std::string m_error;
};

} // namespace vexo
