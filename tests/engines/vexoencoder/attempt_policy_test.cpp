// What a conversion's next attempt is, from the last one's outcome, without media.
#include "attempt_policy.h"
#include "engine_result.h"
#include "output_plan.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vexo::AttemptAction;
using vexo::AttemptOutcome;
using vexo::AttemptSpec;
using vexo::NextAttempt;
using vexo::RatePass;

// 300 000 bytes over 3 s is a budget of 800 000 bit/s for the whole file. With 64 000 bit/s of
// audio, at most 736 000 bit/s can go to video, and the expectations below are relative to that
// planned rate, not to a fixed number.
constexpr int64_t kLimit = 300000;
constexpr int64_t kClipMs = 3000;

// An MP4 of MPEG-4 video (two passes) and 64 kbit/s audio, 3 s within 300 000 bytes.
AttemptSpec PlannedSpec(const vexo::PresetPicture& picture = {})
{
    // An explicit codec and audio rate keep the plan apart from container defaults, so the size
    // budget depends only on the limit, the length and the picture passed in.
    vexo::EncodeOptions options;
    options.inputs.push_back({"/in/clip.flv", 0});
    options.outputPath = "/out/clip.mp4";
    options.format = "mp4";
    options.videoCodecGiven = true;
    options.videoCodec = "mpeg4";
    options.audioBitRate = 64000;
    options.maxSize = kLimit;
    vexo::OutputPlan plan;
    std::string error;
    // The plan must be chosen before the target is computed from it. The helper returns a value,
    // so it can only use EXPECT: a failure here is reported and the calling test goes on.
    EXPECT_EQ(plan.Choose(options, error), 0) << error;
    vexo::SizeTarget target;
    // The length goes in as microseconds, 3000 ms * 1000 = 3 000 000, while the outcomes below
    // count in milliseconds.
    EXPECT_EQ(target.Plan(plan, kClipMs * 1000, picture, error), 0) << error;
    return vexo::FirstAttempt(plan, target);
}

// An attempt that ran without an error: the result keeps its default. Unless told otherwise it
// reached the whole 3000 ms. A cut one passes a shorter reach, such as 2000, with the cut flag
// set.
AttemptOutcome Finished(int64_t size, int64_t reachedMs = kClipMs, bool cut = false)
{
    AttemptOutcome outcome;
    outcome.size = size;
    outcome.reachedMs = reachedMs;
    outcome.totalMs = kClipMs;
    outcome.cut = cut;
    return outcome;
}

// An attempt that ended with an error code. Size and reach keep their defaults, so the policy has
// only the code and the current spec to go by.
AttemptOutcome Failed(int result)
{
    AttemptOutcome outcome;
    outcome.result = result;
    outcome.totalMs = kClipMs;
    return outcome;
}

TEST(AttemptPolicy, FirstAttemptRecordsAPassWithinTheLimit)
{
    const AttemptSpec current = PlannedSpec();
    ASSERT_TRUE(current.target.Active());
    EXPECT_FALSE(current.hardware);
    EXPECT_EQ(current.pass, RatePass::Recording);
    EXPECT_EQ(current.Guard(), 0); // the recording sees the whole clip
    // The byte limit of the guard is already set during recording. Guard() merely reports 0 for
    // this pass, so a later pass can take the number over.
    EXPECT_EQ(current.guardBytes, kLimit);
    // The argument is the rate to use when there is no size target. With an active one it is
    // ignored: 2 500 000 goes in and the target's rate comes out.
    EXPECT_EQ(current.VideoBitRate(2500000), current.target.VideoBitRate());
    EXPECT_EQ(current.round, 0);
}

TEST(AttemptPolicy, NextAttemptByOutcome)
{
    const AttemptSpec planned = PlannedSpec();
    const int64_t plannedRate = planned.target.VideoBitRate();
    // Three starting points serve the table: the planned recording pass, a single pass at the
    // planned rate, and a later round whose rate has already been lowered.
    AttemptSpec onePass = planned;
    onePass.pass = RatePass::None;
    AttemptSpec corrected = onePass; // a later round, at a lower rate than planned
    corrected.round = 2;
    // A file of 450 000 bytes for the full clip is half as much again as the limit, so the
    // correction has to lower the rate. This makes the current rate differ from the planned one,
    // which tells Rate::Same from Rate::Planned in the cases below.
    ASSERT_TRUE(corrected.target.Correct(kLimit * 3 / 2, kClipMs));

    // Same and Lower compare with the attempt that just ended, Planned with the rate before any
    // correction.
    enum class Rate { Same, Lower, Planned };
    const struct
    {
        const char* name;
        // A function rather than a value, so that a case can adjust its own copy of a shared spec
        // and leave the others untouched.
        std::function<AttemptSpec()> current;
        AttemptOutcome outcome;
        AttemptAction action;
        // The next attempt (Retry).
        Rate rate = Rate::Same;
        RatePass pass = RatePass::None;
        int round = 0;
        bool hardware = false;
        int64_t guardBytes = kLimit;
        bool keep = false;
        bool forgetKept = false;
    } cases[] = {
        {"overshoot: a corrected rate", [&] { return onePass; }, Finished(kLimit * 3 / 2),
         AttemptAction::Retry, Rate::Lower, RatePass::None, 1},
        {"whole recording pass: the second pass at the planned rate", [&] { return planned; },
         [] {
             AttemptOutcome o = Finished(kLimit * 3 / 2);
             // The record is what makes a second pass possible. With the same 450 000 bytes but no
             // record, the next case falls back to one corrected pass.
             o.recorded = true;
             return o;
         }(),
         AttemptAction::Retry, Rate::Same, RatePass::Using, 1},
        {"recording left no record: one pass, corrected", [&] { return planned; },
         Finished(kLimit * 3 / 2), AttemptAction::Retry, Rate::Lower, RatePass::None, 1},
        {"recording that fits is the output", [&] { return planned; },
         [] {
             AttemptOutcome o = Finished(kLimit - 1000);
             o.recorded = true;
             return o;
         }(),
         AttemptAction::Commit},
        {"second pass refused by the encoder: one pass, same round and rate",
         [&] {
             AttemptSpec s = corrected;
             // The refusal says nothing about the size, so the round stays 2 and the already
             // corrected rate is kept; only the use of the record is dropped.
             s.pass = RatePass::Using;
             return s;
         },
         Failed(AVERROR(EINVAL)), AttemptAction::Retry, Rate::Same, RatePass::None, 2},
        {"hardware failure: software from the start, same budget",
         [&] {
             AttemptSpec s = corrected;
             s.hardware = true;
             // The guard of 280 000 bytes must survive the change to software, while the round
             // returns to 0, the rate to the planned one, and the file kept from hardware is
             // forgotten.
             s.guardBytes = kLimit - 20000; // tightened before
             return s;
         },
         Failed(AVERROR(EIO)), AttemptAction::Retry, Rate::Planned, RatePass::Recording, 0, false,
         kLimit - 20000, false, true},
        {"cut by the guard, fitting: kept, corrected", [&] { return onePass; },
         Finished(kLimit - 500, 2000, true), AttemptAction::Retry, Rate::Lower, RatePass::None, 1,
         false, kLimit, true},
        {"cut, rounds exhausted, the kept one reached further",
         [&] {
             AttemptSpec s = corrected;
             // Round 3 is the last that a correction may follow. From here the choice is between
             // the two cut files: 2500 ms kept against 2000 ms now, so the kept one wins.
             s.round = 3;
             return s;
         },
         [] {
             AttemptOutcome o = Finished(kLimit - 500, 2000, true);
             o.keptReachedMs = 2500;
             return o;
         }(),
         AttemptAction::CommitKept},
        {"cut, rounds exhausted, this one reached further",
         [&] {
             AttemptSpec s = corrected;
             s.round = 3;
             return s;
         },
         [] {
             AttemptOutcome o = Finished(kLimit - 500, 2000, true);
             // The reverse of the case before: 2000 ms now against 1500 ms kept, so the current
             // file is committed.
             o.keptReachedMs = 1500;
             return o;
         }(),
         AttemptAction::Commit},
        {"rounds exhausted, too large: the guard cuts earlier once",
         [&] {
             AttemptSpec s = corrected;
             // The file is 10 000 bytes over. The guard drops by that excess and a further 300 000
             // / 32 = 9375 bytes, to 280 625. The rate stays, because only the cut point moves.
             s.round = 3;
             return s;
         },
         Finished(kLimit + 10000), AttemptAction::Retry, Rate::Same, RatePass::None, 4, false,
         kLimit - 10000 - kLimit / 32},
        {"too large after the guard was tightened: the limit cannot be held",
         [&] {
             AttemptSpec s = corrected;
             s.round = 4;
             // Tightening happens once. With this flag set, the same 10 000 bytes of excess ends
             // in TooLarge instead of another retry.
             s.guardTightened = true;
             return s;
         },
         Finished(kLimit + 10000), AttemptAction::TooLarge},
        {"fits: the output", [&] { return corrected; }, Finished(kLimit - 1),
         AttemptAction::Commit},
        {"cancel stops", [&] { return onePass; }, Failed(vexo::kErrorCancelled),
         AttemptAction::Stop},
        {"cancel of hardware stops too",
         [&] {
             AttemptSpec s = onePass;
             // An ordinary hardware error leads to a software attempt; a cancellation must not, or
             // the conversion would go on after the user stopped it.
             s.hardware = true;
             return s;
         },
         Failed(vexo::kErrorCancelled), AttemptAction::Stop},
        {"an error stops", [&] { return onePass; }, Failed(AVERROR(EIO)), AttemptAction::Stop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AttemptSpec current = c.current();
        const vexo::NextStep step = NextAttempt(current, c.outcome);
        // An assertion that ends the test, since the fields checked below mean nothing if the
        // action is wrong. The cast to int makes a failure print a number.
        ASSERT_EQ(int(step.action), int(c.action));
        EXPECT_EQ(step.keep, c.keep);
        EXPECT_EQ(step.forgetKept, c.forgetKept);
        // The next attempt is only described for a retry; the other actions end the conversion.
        if (c.action != AttemptAction::Retry)
            continue;
        const AttemptSpec& next = step.attempt;
        EXPECT_EQ(next.hardware, c.hardware);
        EXPECT_EQ(int(next.pass), int(c.pass));
        EXPECT_EQ(next.round, c.round);
        EXPECT_EQ(next.guardBytes, c.guardBytes);
        // The user's limit stays at 300 000 even where the guard was tightened below it.
        EXPECT_EQ(next.target.MaxSize(), kLimit);
        const int64_t rate = next.target.VideoBitRate();
        switch (c.rate) {
        case Rate::Same:
            EXPECT_EQ(rate, current.target.VideoBitRate());
            break;
        case Rate::Lower:
            EXPECT_LT(rate, current.target.VideoBitRate());
            // A correction must leave some rate for video, however large the overshoot was.
            EXPECT_GT(rate, 0);
            break;
        case Rate::Planned:
            EXPECT_EQ(rate, plannedRate);
            break;
        }
    }
}

// x264's second pass lands on its rate: a first pass well under the limit is made again by
// its record; one close under it is the output. The encoders of FFmpeg keep a first pass
// that fits.
TEST(AttemptPolicy, FirstPassFarUnderTheLimitGetsASecondWhereItReaches)
{
    AttemptSpec x264 = PlannedSpec();
    x264.exactSecondPass = true;
    // 150 000 bytes is half the limit and already fits, so only the exact second pass can justify
    // another attempt.
    AttemptOutcome under = Finished(kLimit / 2);
    under.recorded = true;
    const vexo::NextStep again = NextAttempt(x264, under);
    EXPECT_EQ(again.action, AttemptAction::Retry);
    EXPECT_EQ(again.attempt.pass, RatePass::Using);
    EXPECT_EQ(again.attempt.target.VideoBitRate(), x264.target.VideoBitRate());
    EXPECT_EQ(again.attempt.round, 1);

    // 270 000 bytes is 90 % of the limit, near enough that a second pass is not worth its time.
    AttemptOutcome close = Finished(kLimit * 9 / 10);
    close.recorded = true;
    EXPECT_EQ(NextAttempt(x264, close).action, AttemptAction::Commit);
    EXPECT_EQ(NextAttempt(PlannedSpec(), under).action, AttemptAction::Commit);
}

// When the last correction still missed (the encoder does not come down to the rate on
// this clip), the attempt is not kept as cut but fitted anew: a smaller picture from the
// start, from what the encoder spent, the cut attempt kept meanwhile. Twice at most; then
// the cut attempt is the output as before.
TEST(AttemptPolicy, LastCorrectionMissedGetsASmallerPicture)
{
    // 1280x720 at 25 fps is about 23 million pixels a second. At no more than 736 000 bit/s that
    // leaves about 0.03 bits a pixel, so the plan already scales the picture down.
    AttemptSpec stuck = PlannedSpec({1280, 720, 25.0});
    // A reference into the target of this spec. It stays valid because only the pass and the round
    // are changed afterwards, not the target.
    const vexocommon::SizeFit& planned = stuck.target.Fit();
    ASSERT_TRUE(planned.scaled);
    stuck.pass = RatePass::Using;
    stuck.round = 3;
    const int64_t spent = stuck.target.VideoBitRate() * 3 / 2; // bit/s of video
    const int64_t reachedMs = 2000;
    // Bits a second times milliseconds, over 8000, gives bytes. Even with 736 000 bit/s planned,
    // (1 104 000 + 64 000) * 2000 / 8000 = 292 000, so the cut file fits the limit and can be
    // kept.
    const int64_t size = (spent + stuck.target.AudioBitRate()) * reachedMs / 8000;

    const vexo::NextStep step = NextAttempt(stuck, Finished(size, reachedMs, true));
    ASSERT_EQ(int(step.action), int(AttemptAction::Retry));
    EXPECT_TRUE(step.refit);
    EXPECT_TRUE(step.keep);
    const AttemptSpec& next = step.attempt;
    EXPECT_LT(next.target.Fit().width, planned.width);
    // Width and height are whole pixels, so the ratio may stray slightly from 16:9.
    EXPECT_NEAR(double(next.target.Fit().width) / next.target.Fit().height, 16.0 / 9.0, 0.02);
    EXPECT_EQ(next.round, 0);
    EXPECT_EQ(int(next.pass), int(RatePass::Recording)); // a new record for the new picture
    EXPECT_EQ(next.refits, 1);

    // An earlier round is corrected as usual; after two refits the cut attempt stays.
    AttemptSpec earlier = stuck;
    // At round 1 corrections remain, so the same miss lowers the rate and leaves the picture
    // alone.
    earlier.round = 1;
    const vexo::NextStep corrected = NextAttempt(earlier, Finished(size, reachedMs, true));
    EXPECT_FALSE(corrected.refit);
    EXPECT_LT(corrected.attempt.target.VideoBitRate(), stuck.target.VideoBitRate());
    AttemptSpec refitted = stuck;
    // The count of refits is what ends the loop, because a refit sets the round back to 0.
    refitted.refits = 2;
    EXPECT_EQ(int(NextAttempt(refitted, Finished(size, reachedMs, true)).action),
              int(AttemptAction::Commit));
}

TEST(AttemptPolicy, WithoutALimitEveryFinishedAttemptIsTheOutput)
{
    AttemptSpec current; // no target: the request's own rate, no guard
    EXPECT_EQ(current.VideoBitRate(800000), 800000);
    EXPECT_EQ(current.Guard(), 0);
    EXPECT_EQ(int(NextAttempt(current, Finished(50000000)).action), int(AttemptAction::Commit));
    // A hardware failure still falls back, with no pass to record.
    current.hardware = true;
    // Two passes serve a size target only. Without one, the software attempt runs a single pass
    // although this flag is set.
    current.softwareTwoPass = true;
    const vexo::NextStep step = NextAttempt(current, Failed(AVERROR(EIO)));
    ASSERT_EQ(int(step.action), int(AttemptAction::Retry));
    EXPECT_FALSE(step.attempt.hardware);
    EXPECT_EQ(int(step.attempt.pass), int(RatePass::None));
}

} // namespace
