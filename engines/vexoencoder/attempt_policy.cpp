#include "attempt_policy.h"

#include "engine_result.h"
#include "output_plan.h"

namespace vexo {
namespace {

// Attempts at most: the first at the planned rate (or recording a first pass), then
// corrected ones.
constexpr int kSizeRounds = 4;
// A first pass that used less of the limit than this is made again by its record.
constexpr double kLeastShareOfLimit = 0.85;
// Times at most a conversion fits its picture and audio again to what the encoder spent.
constexpr int kRefits = 2;

RatePass FirstPass(const AttemptSpec& current)
{
    return current.target.Active() && !current.hardware && current.softwareTwoPass
               ? RatePass::Recording
               : RatePass::None;
}

} // namespace

AttemptSpec FirstAttempt(const OutputPlan& plan, const SizeTarget& target)
{
    AttemptSpec current;
    current.hardware = plan.UsesHardware();
    current.target = target;
    current.guardBytes = plan.Options().maxSize;
    current.softwareTwoPass = RatePasses::Supports(plan.SoftwareVideoCodec());
    current.exactSecondPass = RatePasses::SecondPassAlwaysReaches(plan.SoftwareVideoCodec());
    current.pass = FirstPass(current);
    return current;
}

NextStep NextAttempt(const AttemptSpec& current, const AttemptOutcome& outcome)
{
    NextStep step;
    step.attempt = current;
    AttemptSpec& next = step.attempt;
    if (outcome.result == kErrorCancelled)
        return step;
    if (outcome.result < 0 && current.hardware) {
        // The device refused this file: the software encoder converts it instead, from the
        // start and by the same budget (a size target plans again for it).
        next.hardware = false;
        next.target.Restart();
        next.round = 0;
        next.pass = FirstPass(next);
        step.action = AttemptAction::Retry;
        step.forgetKept = true;
        return step;
    }
    if (outcome.result < 0 && current.pass == RatePass::Using) {
        // The encoder would not take its record at this rate (it cannot go that low over
        // this clip): one pass at the rate then, the guard holding the limit.
        next.pass = RatePass::None;
        step.action = AttemptAction::Retry;
        return step;
    }
    if (outcome.result < 0)
        return step;

    const int64_t limit = current.target.MaxSize();
    const bool fits = limit <= 0 || outcome.size <= limit;
    if (fits && limit > 0 && !outcome.cut && outcome.recorded && current.exactSecondPass &&
        current.pass == RatePass::Recording && current.round < kSizeRounds - 1 &&
        double(outcome.size) < double(limit) * kLeastShareOfLimit) {
        next.pass = RatePass::Using;
        ++next.round;
        step.action = AttemptAction::Retry;
        return step;
    }
    if (!fits || outcome.cut) {
        const int64_t reachedMs = outcome.cut ? outcome.reachedMs : outcome.totalMs;
        // The last correction still missed: the encoder does not come down to the rate on
        // this clip at this picture. A smaller picture (or lower audio) from the start keeps
        // the whole clip, where keeping the cut would not.
        const bool stuck = current.round >= kSizeRounds - 1 && current.pass != RatePass::Recording;
        if (stuck && current.refits < kRefits && next.target.Refit(outcome.size, reachedMs)) {
            ++next.refits;
            next.round = 0;
            next.pass = FirstPass(next);
            step.keep = fits && outcome.reachedMs > outcome.keptReachedMs;
            step.refit = true;
            step.action = AttemptAction::Retry;
            return step;
        }
        bool again = false;
        if (current.round < kSizeRounds - 1) {
            // A whole first pass: the second spends the planned rate by its record.
            if (current.pass == RatePass::Recording && !outcome.cut && outcome.recorded) {
                next.pass = RatePass::Using;
                again = true;
            } else {
                // A record of part of the clip cannot guide a second pass.
                if (current.pass == RatePass::Recording)
                    next.pass = RatePass::None;
                again = next.target.Correct(outcome.size, reachedMs);
            }
        }
        if (again) {
            // Of the attempts the guard cut, the one that reached furthest is kept.
            step.keep = fits && outcome.reachedMs > outcome.keptReachedMs;
            ++next.round;
            step.action = AttemptAction::Retry;
            return step;
        }
    }
    if (!fits) {
        // The guard's estimate of the container's overhead was short: cut earlier.
        next.guardBytes -= (outcome.size - limit) + limit / 32;
        if (next.guardBytes > 0 && !current.guardTightened) {
            next.guardTightened = true;
            ++next.round;
            step.action = AttemptAction::Retry;
            return step;
        }
        step.action = AttemptAction::TooLarge;
        return step;
    }
    step.action = outcome.cut && outcome.keptReachedMs > outcome.reachedMs
                      ? AttemptAction::CommitKept
                      : AttemptAction::Commit;
    return step;
}

} // namespace vexo
