/*
 * Picks the sample rate, bit rate and channel count for an audio stream; all three go through one
 * exact list search and differ only in the list and default they pass.
 */
#include "catalog/audio_codec.h"

#include <algorithm>

namespace {

// The nearest-allowed-value rule: the candidate if the list offers it, else the default.
int Nearest(const std::vector<int>& list, int fallback, int requested, int input)
{
    const int candidate = requested > 0 ? requested : input;
    // With rates 22050 and 44100 and default 22050, a request of 0 on a 48000 Hz input gives
    // 22050.
    return std::find(list.begin(), list.end(), candidate) != list.end() ? candidate : fallback;
}

} // namespace

int CAudioCodec::GetNearestSampleRate(int requested, int input) const
{
    return Nearest(m_arrSampleRates, m_nDefaultSampleRate, requested, input);
}

int CAudioCodec::GetNearestBitRate(int requested, int input) const
{
    return Nearest(m_arrBitRates, m_nDefaultBitRate, requested, input);
}

int CAudioCodec::GetNearestChannels(int requested, int input) const
{
    return Nearest(m_arrChannels, m_nDefaultChannels, requested, input);
}
