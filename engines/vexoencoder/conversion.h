#pragma once
// Message 201: one conversion, from the command text to the finished output file. It reads
// the request, makes the output plan once (asking the hardware once), and runs attempts
// until the output fits.
#include "command_text.h"
#include "hw_encoder.h"
#include "progress_reporter.h"
#include "vexoencoder.h"

#include <string>
#include <utility>

namespace vexo {

class Conversion
{
public:
    explicit Conversion(const CONVERTREQUEST& request, HardwareProbe probe = ProbeHardwareEncoder)
        : m_progress(request), m_request(request), m_probe(std::move(probe))
    {}

    // Runs the request synchronously between the begin and end notifications; a failure
    // (not a cancel) sends its error text first. A libav error code (engine_result.h).
    int Run();

private:
    int Execute();

    ProgressReporter m_progress;
    const CONVERTREQUEST& m_request;
    const HardwareProbe m_probe;
    EncodeOptions m_options;
    std::string m_error;
};

// 201 for a request that may be null.
int RunConversion(const CONVERTREQUEST* request);

} // namespace vexo
