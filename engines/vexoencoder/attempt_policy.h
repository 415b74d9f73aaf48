#pragma once
// What the next attempt of a conversion is, decided from the last one's outcome alone:
// a corrected rate when the file came out too large, a smaller picture or lower audio rate
// when the encoder could not come down to its rate, the second of two passes after a
// recording one, the software encoder after the hardware one failed, a tighter size guard
// as the last resort. Pure: no file is touched, so every rule is tested without media.
#include "size_target.h"

#include <cstdint>

namespace vexo {

class OutputPlan;

// One attempt: which plan, the size budget, and the pass.
struct AttemptSpec
{
    bool hardware = false;  // the plan's hardware encoder; else the software one
    SizeTarget target;      // the video rate aimed at (inactive: the request's rate)
    int64_t guardBytes = 0; // the size guard's budget (0: none)
    RatePass pass = RatePass::None;
    // Whether the software encoder can be run in two passes (a size target's first
    // attempt then records).
    bool softwareTwoPass = false;
    // Whether its second pass lands on the rate whatever the first gave (x264): a first
    // pass well under the limit is then made again, to spend the limit.
    bool exactSecondPass = false;
    int round = 0;               // attempts at correcting the size so far
    int refits = 0;              // times the picture or audio was fitted again
    bool guardTightened = false; // the guard was tightened once already

    // The guard of this attempt: a recording pass must see the whole clip.
    int64_t Guard() const { return pass == RatePass::Recording ? 0 : guardBytes; }
    // The video encoder's rate: the target's, else the request's (0: the encoder's own).
    int64_t VideoBitRate(int64_t requested) const
    {
        return target.Active() ? target.VideoBitRate() : requested;
    }
};

// What an attempt came to.
struct AttemptOutcome
{
    int result = 0;             // 0, or a libav error code (kErrorCancelled for a cancel)
    int64_t size = 0;           // bytes written
    int64_t reachedMs = 0;      // how far the file reached
    int64_t totalMs = 0;        // the clip's length
    bool cut = false;           // the size guard stopped the file before its end
    bool recorded = false;      // a recording pass left a record
    int64_t keptReachedMs = -1; // how far the kept attempt reached (-1: none is kept)
};

enum class AttemptAction {
    Retry,      // make the next attempt as NextStep::attempt says
    Commit,     // this attempt is the output
    CommitKept, // the kept attempt is the output: it reached further than this one
    TooLarge,   // the limit cannot be held: a failure
    Stop,       // the attempt's error or cancel ends the conversion
};

struct NextStep
{
    AttemptAction action = AttemptAction::Stop;
    AttemptSpec attempt;     // Retry: the next attempt
    bool keep = false;       // Retry: this attempt is kept in place of the kept one
    bool forgetKept = false; // Retry: the kept attempt was made by another encoder
    bool refit = false;      // Retry: attempt.target fitted a new picture or audio rate
};

// The first attempt of a conversion by the plan, with the size target planned for it.
AttemptSpec FirstAttempt(const OutputPlan& plan, const SizeTarget& target);

NextStep NextAttempt(const AttemptSpec& current, const AttemptOutcome& outcome);

} // namespace vexo
