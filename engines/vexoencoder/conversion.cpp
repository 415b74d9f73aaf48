#include "conversion.h"

#include "conversion_attempt.h"
#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"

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
    const int planned = plan.Choose(m_options, planError);

    // The size estimate is conservative; should a file still come out too large, one more
    // attempt with the overshoot taken off the budget brings it under the limit.
    int64_t budget = m_options.maxSize;
    bool announce = true; // the video encoder is named before each attempt that changes it
    for (int round = 0;; ++round) {
        ConversionAttempt attempt(m_options, m_progress);
        m_progress.Restart();
        int result = attempt.OpenInputs(m_error);
        if (result < 0)
            return result;
        // A missing input says more than an unknown format, so it is reported first.
        if (planned < 0)
            return Fail(m_error, planned, planError);
        if (announce && m_options.hardware && !plan.EncoderNote().empty())
            m_progress.Status(FileNameOf(m_options.inputs[0].path) + " (" + plan.EncoderNote() +
                              ")");
        announce = false;
        result = attempt.Run(plan, budget, m_error);
        if (result < 0 && result != kErrorCancelled && plan.UsesHardware()) {
            // The device refused this file: the software encoder converts it instead.
            plan.DropHardware("the hardware encoder failed: " + m_error);
            m_error.clear();
            announce = true;
            round = -1;
            continue;
        }
        if (result < 0)
            return result;
        const int64_t size = attempt.OutputSize();
        if (m_options.maxSize > 0 && size > m_options.maxSize) {
            budget -= (size - m_options.maxSize) + m_options.maxSize / 32;
            if (budget > 0 && round == 0)
                continue;
            return Fail(m_error, AVERROR(EFBIG),
                        "The size limit of " + std::to_string(m_options.maxSize) +
                            " bytes is too small for \"" + FileNameOf(m_options.outputPath) +
                            "\".");
        }
        result = attempt.Commit(m_error);
        if (result < 0)
            return result;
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
