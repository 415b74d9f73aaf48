/*
 * Checks a requested size, frame rate or bit rate against what the codec offers. The three methods
 * take the same path: the request or the input's value becomes the candidate, the matching
 * VCF_ANY* flag passes it as it is, and otherwise it must be in the codec's list or the default is
 * returned.
 */
#include "catalog/video_codec.h"

#include <algorithm>

FRAMESIZE CVideoCodec::GetNearestSize(int width, int height, int inputWidth, int inputHeight) const
{
    const FRAMESIZE candidate =
        (width > 0 && height > 0) ? FRAMESIZE{width, height} : FRAMESIZE{inputWidth, inputHeight};
    if (m_nFlags & VCF_ANYSIZE) {
        // No check follows here: without a usable request, the input's size is returned even when
        // it is 0 x 0.
        return candidate;
    }
    const bool offered =
        std::find(m_arrSizes.begin(), m_arrSizes.end(), candidate) != m_arrSizes.end();
    return offered ? candidate : m_sizeDefault;
}

FRAMERATE CVideoCodec::GetNearestFrameRate(int numerator, int denominator, int inputNumerator,
                                           int inputDenominator) const
{
    const FRAMERATE candidate = (numerator > 0 && denominator > 0)
                                    ? FRAMERATE{numerator, denominator}
                                    : FRAMERATE{inputNumerator, inputDenominator};
    if (m_nFlags & VCF_ANYFRAMERATE) {
        return candidate;
    }
    const bool offered = std::find(m_arrFrameRates.begin(), m_arrFrameRates.end(), candidate) !=
                         m_arrFrameRates.end();
    return offered ? candidate : m_frDefault;
}

int CVideoCodec::GetNearestBitRate(int requested, int input) const
{
    // A request of 0 or less gives way to the input's rate.
    const int candidate = requested > 0 ? requested : input;
    if (m_nFlags & VCF_ANYBITRATE) {
        return candidate;
    }
    const bool offered =
        std::find(m_arrBitRates.begin(), m_arrBitRates.end(), candidate) != m_arrBitRates.end();
    return offered ? candidate : m_nDefaultBitRate;
}
