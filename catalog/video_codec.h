#pragma once
// CVideoCodec: one video codec choice of a format, with the sizes, frame rates and bit
// rates it offers. A VCF_ANY* flag lets any value of that kind through.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "catalog/audio_codec.h"
#include "catalog/catalog_types.h"

class CVideoCodec
{
public:
    CVideoCodec() = default;
    CVideoCodec(const CVideoCodec&) = delete;
    CVideoCodec& operator=(const CVideoCodec&) = delete;
    virtual ~CVideoCodec() = default;

    // The same value if allowed, otherwise the default; never the closest number. A
    // requested pair counts only when both members are greater than 0, else the input
    // pair is the candidate.
    virtual FRAMESIZE GetNearestSize(int width, int height, int inputWidth, int inputHeight) const;
    virtual FRAMERATE GetNearestFrameRate(int numerator, int denominator, int inputNumerator,
                                          int inputDenominator) const;
    virtual int GetNearestBitRate(int requested, int input) const;

    QString m_strId;                   // key of presets and the store, such as "3g2.h263"
    QString m_strName;                 // display name, such as "H.263"
    QString m_strEngineCodec;          // name handed to the encoder engine; empty for GIF
    uint32_t m_nFlags = 0;             // VCF_*
    std::vector<FRAMESIZE> m_arrSizes; // 0 x 0 is "Auto"
    FRAMESIZE m_sizeDefault;
    std::vector<FRAMERATE> m_arrFrameRates; // 0/0 is "Auto"
    FRAMERATE m_frDefault;
    std::vector<int> m_arrBitRates; // bit/s; 0 is "Auto"
    int m_nDefaultBitRate = 0;
    // When not empty, presets with this video codec take their audio codec from here
    // instead of the format's list. No built-in codec has one.
    CAudioCodecList m_pAudioCodecs;
};

using CVideoCodecList = std::vector<std::unique_ptr<CVideoCodec>>;
