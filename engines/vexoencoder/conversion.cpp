#include "conversion.h"

#include "attempt_policy.h"
#include "conversion_attempt.h"
#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"
#include "size_target.h"

#include <memory>
#include <optional>
#include <vector>

namespace vexo {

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
    const int planned = plan.Choose(m_options, planError, m_probe);
    // The plan once the hardware encoder failed on the file.
    std::optional<OutputPlan> softwarePlan;

    // The limit is a target: the video rate is chosen for the whole clip to fit, and an
    // attempt that overshot is made again at a corrected rate (NextAttempt). The muxer's
    // size guard stays as the last resort; a file it had to cut is kept and reported as cut.
    AttemptSpec current;
    RatePasses passes; // the record of a first pass, read by the later ones
    // Of the attempts the guard cut, the one that reached furthest: kept for the end.
    std::unique_ptr<ConversionAttempt> kept;
    bool announce = true; // the video encoder is named before each attempt that changes it
    DeinterlaceDecisions deinterlace; // measured once, in the first attempt
    std::string fitNote;              // what the size limit changed, said at the end
    std::string keptFitNote;          // the same for the kept attempt
    for (bool first = true;; first = false) {
        auto attempt = std::make_unique<ConversionAttempt>(m_options, m_progress, deinterlace);
        if (!first)
            attempt->AllowTakenTarget();
        m_progress.Restart();
        int result = attempt->OpenInputs(m_error);
        if (result < 0)
            return result;
        // A missing input says more than an unknown format, so it is reported first.
        if (planned < 0)
            return Fail(m_error, planned, planError);
        if (first) {
            SizeTarget target;
            if (m_options.maxSize > 0) {
                result = target.Plan(plan, attempt->TotalMs() * 1000,
                                     PresetPictureOf(m_options, attempt->SourceVideo()), m_error);
                if (result < 0)
                    return result;
                // A rate too low for the picture: a smaller picture, a lower audio rate.
                const vexocommon::SizeFit& fit = target.Fit();
                if (fit.scaled || fit.audioLowered)
                    plan.FitToSize(fit.width, fit.height, fit.audioBitRate);
                fitNote = target.FitNote();
            }
            current = FirstAttempt(plan, target);
        }
        const OutputPlan& used = softwarePlan ? *softwarePlan : plan;
        if (announce && m_options.hardware && !used.EncoderNote().empty())
            m_progress.Status(FileNameOf(m_options.inputs[0].path) + " (" + used.EncoderNote() +
                              ")");
        announce = false;
        passes.Begin(current.pass);
        const VideoRateControl rate{current.VideoBitRate(m_options.videoBitRate),
                                    current.pass != RatePass::None ? &passes : nullptr};
        result = attempt->Run(used, rate, current.Guard(), m_error);

        AttemptOutcome outcome;
        outcome.result = result;
        outcome.size = attempt->OutputSize();
        outcome.reachedMs = attempt->ReachedMs();
        outcome.totalMs = attempt->TotalMs();
        outcome.cut = attempt->WasCut();
        outcome.recorded = passes.HasRecord();
        outcome.keptReachedMs = kept ? kept->ReachedMs() : -1;
        const NextStep step = NextAttempt(current, outcome);
        switch (step.action) {
        case AttemptAction::Retry:
            if (current.hardware && !step.attempt.hardware) {
                // From the start with the software encoder, which is named again.
                softwarePlan = plan.SoftwareOnly("the hardware encoder failed: " + m_error);
                announce = true;
            }
            if (result < 0)
                m_error.clear();
            if (step.forgetKept)
                kept.reset();
            if (step.keep) {
                kept = std::move(attempt);
                keptFitNote = fitNote;
            }
            if (step.refit) {
                // The encoder could not come down to its rate at this picture: a smaller
                // one (or lower audio) from the start.
                const vexocommon::SizeFit& fit = step.attempt.target.Fit();
                plan.FitToSize(fit.width, fit.height, fit.audioBitRate);
                if (softwarePlan)
                    softwarePlan->FitToSize(fit.width, fit.height, fit.audioBitRate);
                fitNote = step.attempt.target.FitNote();
            }
            current = step.attempt;
            continue;
        case AttemptAction::Stop:
            return result;
        case AttemptAction::TooLarge:
            return Fail(m_error, AVERROR(EFBIG),
                        "The size limit of " + std::to_string(m_options.maxSize) +
                            " bytes is too small for \"" + FileNameOf(m_options.outputPath) +
                            "\".");
        case AttemptAction::CommitKept:
            attempt = std::move(kept);
            fitNote = keptFitNote;
            break;
        case AttemptAction::Commit:
            break;
        }
        const int64_t written = attempt->OutputSize();
        result = attempt->Commit(m_error);
        if (result < 0)
            return result;
        if (attempt->FinalPath() != m_options.outputPath)
            m_progress.Renamed(attempt->FinalPath());
        if (attempt->WasCut())
            m_progress.Cut(CutText(attempt->ReachedMs(), attempt->TotalMs(), written));
        if (!fitNote.empty())
            m_progress.Note(fitNote);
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
