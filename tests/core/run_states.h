#pragma once
// The outcome states of a run's rows, in row order, for comparing with an expected list.
#include <vector>

#include "core/convert_run.h"

inline std::vector<int> RunStates(const CConvertRun& run)
{
    std::vector<int> states;
    states.reserve(size_t(run.GetRowCount()));
    for (int row = 0; row < run.GetRowCount(); ++row)
        states.push_back(run.GetOutcome(row).state);
    return states;
}
