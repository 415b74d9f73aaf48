#include "conversion.h"

#include "conversion_attempt.h"
#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"
#include "size_target.h"

#include <memory>
#include <vector>

namespace vexo {
namespace {

// Attempts at most: the first at the planned rate (or recording a first pass), then
// corrected ones.
constexpr int kSizeRounds = 4;

} // namespace

int Conversion::Run()
{
    m_progress.Notify(VXE_PROGRESS_BEGIN, 0, 0);
    const int result = Execute();
    if (result < 0 && result != kErrorCancelled)
        m_progress.Error(m_error);
    m_progress.Notify(VXE_PROGRESS_END, 0, 0);
    return result;
}

int Conversion::Execute()
{
    if (!m_request.commandText)
        return Fail(m_error, kErrorInvalidRequest, "No command text was given.");
    std::vector<std::string> tokens;
    if (!SplitCommandText(m_request.commandText, tokens, m_error) ||
        !ParseEncodeOptions(tokens, m_options, m_error))
        return kErrorInvalidRequest;
    m_progress.Status(FileNameOf(m_options.inputs[0].path));

    OutputPlan plan;
    std::string planError;
    const int planned = plan.Choose(m_options, planError);

    // The limit is a target: the video rate is chosen for the whole clip to fit, and an
    // attempt that overshot is made again at a corrected rate. The muxer's size guard
    // stays as the last resort; a file it had to cut is kept and reported as cut.
    SizeTarget target;
    RatePasses passes;
    int64_t budget = m_options.maxSize;
    bool guardTightened = false;
    // Of the attempts the guard cut, the one that reached furthest: kept for the end.
    std::unique_ptr<ConversionAttempt> best;
    const bool hardwareAsked = m_options.hardware;
    bool announce = true; // the video encoder is named before each attempt that changes it
    bool firstAttempt = true;
    for (int round = 0;; ++round) {
        auto attempt = std::make_unique<ConversionAttempt>(m_options, m_progress);
        if (!firstAttempt)
            attempt->AllowTakenTarget();
        firstAttempt = false;
        m_progress.Restart();
        int result = attempt->OpenInputs(m_error);
        if (result < 0)
            return result;
        // A missing input says more than an unknown format, so it is reported first.
        if (planned < 0)
            return Fail(m_error, planned, planError);
        if (round == 0 && m_options.maxSize > 0) {
            result = target.Plan(plan, attempt->TotalMs() * 1000, m_error);
            if (result < 0)
                return result;
            if (target.Active() && RatePasses::Supports(plan.VideoCodec()))
                passes.StartRecording();
        }
        OutputPlan attemptPlan;
        if (target.Active()) {
            result = attemptPlan.Choose(target.AttemptOptions(m_options), m_error);
            if (result < 0)
                return result;
            attemptPlan.SetRatePasses(passes.Pass() != 0 ? &passes : nullptr);
        }
        OutputPlan& used = target.Active() ? attemptPlan : plan;
        if (announce && hardwareAsked && !plan.EncoderNote().empty())
            m_progress.Status(FileNameOf(m_options.inputs[0].path) + " (" + plan.EncoderNote() +
                              ")");
        announce = false;
        // A recording pass must see the whole clip, so the guard waits for the next one.
        const int64_t attemptBudget = passes.Pass() == 1 ? 0 : budget;
        result = attempt->Run(used, attemptBudget, m_error);
        if (result < 0 && result != kErrorCancelled && used.UsesHardware()) {
            // The device refused this file: the software encoder converts it instead, from
            // the start (a size target plans again for it).
            plan.DropHardware("the hardware encoder failed: " + m_error);
            m_options.hardware = false;
            m_error.clear();
            passes.Stop();
            best.reset();
            announce = true;
            round = -1;
            continue;
        }
        if (result < 0 && result != kErrorCancelled && passes.Pass() == 2) {
            // The encoder would not take its record at this rate (it cannot go that low
            // over this clip): one pass at the rate then, the guard holding the limit.
            passes.Stop();
            m_error.clear();
            --round;
            continue;
        }
        if (result < 0)
            return result;
        const int64_t size = attempt->OutputSize();
        const bool fits = m_options.maxSize <= 0 || size <= m_options.maxSize;
        if (!fits || attempt->WasCut()) {
            bool again = false;
            if (round < kSizeRounds - 1) {
                // A whole first pass: the second spends the planned rate by its record.
                if (passes.Pass() == 1 && !attempt->WasCut() && passes.HasRecord()) {
                    passes.StartUsing();
                    again = true;
                } else {
                    // A record of part of the clip cannot guide a second pass.
                    if (passes.Pass() == 1)
                        passes.Stop();
                    again = target.Correct(size, attempt->WasCut() ? attempt->ReachedMs()
                                                                   : attempt->TotalMs());
                }
            }
            if (again) {
                if (fits && (!best || attempt->ReachedMs() > best->ReachedMs()))
                    best = std::move(attempt);
                continue;
            }
        }
        if (!fits) {
            // The guard's estimate of the container's overhead was short: cut earlier.
            budget -= (size - m_options.maxSize) + m_options.maxSize / 32;
            if (budget > 0 && !guardTightened) {
                guardTightened = true;
                continue;
            }
            return Fail(m_error, AVERROR(EFBIG),
                        "The size limit of " + std::to_string(m_options.maxSize) +
                            " bytes is too small for \"" + FileNameOf(m_options.outputPath) +
                            "\".");
        }
        if (attempt->WasCut() && best && best->ReachedMs() > attempt->ReachedMs())
            attempt = std::move(best);
        const int64_t written = attempt->OutputSize();
        result = attempt->Commit(m_error);
        if (result < 0)
            return result;
        if (attempt->FinalPath() != m_options.outputPath)
            m_progress.Renamed(attempt->FinalPath());
        if (attempt->WasCut())
            m_progress.Cut(CutText(attempt->ReachedMs(), attempt->TotalMs(), written));
        break;
    }
    m_progress.Finished();
    return 0;
}

int RunConversion(const CONVERTREQUEST* request)
{
    if (!request)
        return kErrorInvalidRequest;
    Conversion conversion(*request);
    return conversion.Run();
}

} // namespace vexo
