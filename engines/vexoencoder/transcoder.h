#pragma once
// Message 201: one conversion, from the command text to the finished output file.
#include "vexoencoder.h"

namespace vexo {

// Runs the request synchronously; returns VXE_OK, VXE_E_FAILED (with an error text through
// the callback), VXE_E_CANCELLED or VXE_E_INVALID.
int RunConversion(const CONVERTREQUEST* request);

} // namespace vexo
