// The hand-over between a stream's decoding and encoding threads: bounded in frames and
// bytes, order kept, blocked sides woken by the other side, by the end and by a stop.
#include "frame_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;
using vexo::FramePtr;
using vexo::FrameQueue;
using vexo::PacketPtr;
using vexo::PacketQueue;

namespace {

constexpr auto kForever = 60s; // only a broken queue waits this long

// The frame has no picture, only a timestamp and one buffer of the wanted size, which is what the
// queue's byte count is tested with. The frame owns the buffer and frees it.
FramePtr MakeFrame(int64_t pts, int bytes)
{
    FramePtr frame(av_frame_alloc());
    frame->pts = pts;
    frame->buf[0] = av_buffer_alloc(size_t(bytes));
    return frame;
}

// With the default wait of 0 ms a full queue answers Full at once instead of blocking. A frame the
// queue does not take is freed on return.
FrameQueue::PushResult Push(FrameQueue& queue, int64_t pts, int bytes,
                            std::chrono::milliseconds wait = 0ms)
{
    FramePtr frame = MakeFrame(pts, bytes);
    return queue.Push(frame, wait);
}

// Blocks while the queue is empty and still open. The end is reported as -1, so the tests use
// timestamps of 0 and above only.
int64_t PopPts(FrameQueue& queue)
{
    FramePtr frame;
    return queue.Pop(frame) ? frame->pts : -1;
}

} // namespace

TEST(FrameQueueTest, BoundedByFramesAndBytesInOrder)
{
    struct Case
    {
        size_t maxFrames;
        size_t maxBytes;
        int frameBytes;
        size_t fits;
    };
    // The first case meets the frame limit: 3 frames are 300 bytes, far below 1 MiB. The second
    // meets the byte limit: 2 frames make 2000 bytes, and a third would make 3000, over 2500.
    for (const Case& c : {Case{3, 1 << 20, 100, 3}, Case{10, 2500, 1000, 2}}) {
        SCOPED_TRACE(c.maxFrames);
        FrameQueue queue(c.maxFrames, c.maxBytes);
        for (size_t i = 0; i < c.fits; ++i)
            EXPECT_EQ(Push(queue, int64_t(i), c.frameBytes), FrameQueue::PushResult::Pushed);
        // The refused frame must leave no trace: the counts below stay as they were, and 99 is not
        // among the frames popped.
        EXPECT_EQ(Push(queue, 99, c.frameBytes), FrameQueue::PushResult::Full);
        EXPECT_EQ(queue.Frames(), c.fits);
        EXPECT_EQ(queue.Bytes(), c.fits * size_t(c.frameBytes));
        for (size_t i = 0; i < c.fits; ++i)
            EXPECT_EQ(PopPts(queue), int64_t(i));
        EXPECT_EQ(queue.Bytes(), 0u);
    }
}

// The byte limit holds back a frame only when others are waiting. Otherwise a frame larger than
// the limit could never pass, and its pusher would wait in vain.
TEST(FrameQueueTest, EmptyQueueTakesAnOversizedFrame)
{
    FrameQueue queue(4, 1000);
    EXPECT_EQ(Push(queue, 1, 5000), FrameQueue::PushResult::Pushed);
    // One of four places is taken, but the 5000 bytes held already exceed the limit of 1000, so
    // even 10 bytes are refused.
    EXPECT_EQ(Push(queue, 2, 10), FrameQueue::PushResult::Full);
}

TEST(FrameQueueTest, FullPushWaitsForAPopAndEmptyPopForAPush)
{
    FrameQueue queue(1, 1 << 20);
    ASSERT_EQ(Push(queue, 1, 10), FrameQueue::PushResult::Pushed);
    auto pushed = std::async(std::launch::async, [&] { return Push(queue, 2, 10, kForever); });
    // A timeout here means the push is still blocked; the pop below frees the only place and lets
    // it finish.
    EXPECT_EQ(pushed.wait_for(20ms), std::future_status::timeout);
    EXPECT_EQ(PopPts(queue), 1);
    EXPECT_EQ(pushed.get(), FrameQueue::PushResult::Pushed);
    EXPECT_EQ(PopPts(queue), 2);

    auto popped = std::async(std::launch::async, [&] { return PopPts(queue); });
    EXPECT_EQ(popped.wait_for(20ms), std::future_status::timeout);
    EXPECT_EQ(Push(queue, 3, 10), FrameQueue::PushResult::Pushed);
    EXPECT_EQ(popped.get(), 3);
}

TEST(FrameQueueTest, CloseEndsPopsAfterTheLastFrame)
{
    FrameQueue queue(4, 1 << 20);
    // The reader starts first, so it may find the queue empty and has to wait. Its loop ends at
    // the -1 that PopPts gives after the close.
    auto popped = std::async(std::launch::async, [&] {
        std::vector<int64_t> seen;
        for (int64_t pts; (pts = PopPts(queue)) >= 0;)
            seen.push_back(pts);
        return seen;
    });
    Push(queue, 1, 10);
    Push(queue, 2, 10);
    queue.Close();
    EXPECT_EQ(popped.get(), (std::vector<int64_t>{1, 2}));
    // There is room again, but a closed queue takes nothing more.
    EXPECT_EQ(Push(queue, 3, 10), FrameQueue::PushResult::Stopped);
}

TEST(FrameQueueTest, StopWakesBothSidesAndDropsTheFrames)
{
    // Two queues, so that a pusher blocked on a full one and a popper blocked on an empty one can
    // be woken in the same test.
    FrameQueue full(1, 1 << 20);
    ASSERT_EQ(Push(full, 1, 10), FrameQueue::PushResult::Pushed);
    FrameQueue empty(1, 1 << 20);
    auto pusher = std::async(std::launch::async, [&] { return Push(full, 2, 10, kForever); });
    auto popper = std::async(std::launch::async, [&] { return PopPts(empty); });
    EXPECT_EQ(pusher.wait_for(20ms), std::future_status::timeout);
    // No further wait is needed, as the popper was started before the 20 ms above.
    EXPECT_EQ(popper.wait_for(0ms), std::future_status::timeout);
    full.Stop();
    empty.Stop();
    EXPECT_EQ(pusher.get(), FrameQueue::PushResult::Stopped);
    EXPECT_EQ(popper.get(), -1);
    EXPECT_TRUE(full.Stopped());
    EXPECT_EQ(full.Frames(), 0u);
    EXPECT_EQ(full.Bytes(), 0u);
    // Unlike after Close, the frame with pts 1 that was still queued is not handed out.
    EXPECT_EQ(PopPts(full), -1);
    EXPECT_EQ(Push(full, 3, 10), FrameQueue::PushResult::Stopped);
}

TEST(PacketQueueTest, HandsPacketsBackThenTheOutcome)
{
    PacketQueue queue;
    // The push may come before or after this thread begins to wait; Wait has to return in both
    // cases.
    auto waiter = std::async(std::launch::async, [&] { queue.Wait(kForever); });
    queue.Push(PacketPtr(av_packet_alloc()));
    waiter.get();
    std::deque<PacketPtr> taken;
    // False means that more packets may follow; true, below, comes together with the last packets
    // once Finish was called.
    EXPECT_FALSE(queue.Take(taken));
    EXPECT_EQ(taken.size(), 1u);
    queue.Push(PacketPtr(av_packet_alloc()));
    queue.Finish(AVERROR(EINVAL), "The video encoder failed.");
    EXPECT_TRUE(queue.Take(taken));
    // Take adds to the caller's list without clearing it: one packet from before and one new.
    EXPECT_EQ(taken.size(), 2u);
    queue.Wait(kForever); // returns at once once finished
    std::string error;
    EXPECT_EQ(queue.Result(error), AVERROR(EINVAL));
    EXPECT_EQ(error, "The video encoder failed.");
}
