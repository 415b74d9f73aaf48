#pragma once
// CAudioCodec: one audio codec choice of a format, with the channel counts, sample rates
// and bit rates it offers. Audio codecs accept no value freely: a value outside a list
// becomes the codec's default.
#include <memory>
#include <vector>

#include <QString>

class CAudioCodec
{
public:
    CAudioCodec() = default;
    CAudioCodec(const CAudioCodec&) = delete;
    CAudioCodec& operator=(const CAudioCodec&) = delete;
    virtual ~CAudioCodec() = default;

    // The same value if the list offers it, otherwise the default; never the closest
    // number. A requested value of 0 or less takes the input's value.
    virtual int GetNearestSampleRate(int requested, int input) const;
    virtual int GetNearestBitRate(int requested, int input) const;
    virtual int GetNearestChannels(int requested, int input) const;

    QString m_strId;                // key of presets and the store, such as "3g2.aac"
    QString m_strName;              // display name, such as "AAC"
    QString m_strEngineCodec;       // name handed to the encoder engine, such as "libfaac"
    std::vector<int> m_arrChannels; // 0 "Auto", 1 mono, 2 stereo, 6 for 5.1
    int m_nDefaultChannels = 0;
    std::vector<int> m_arrSampleRates; // Hz; 0 is "Auto"
    int m_nDefaultSampleRate = 0;
    std::vector<int> m_arrBitRates; // bit/s
    int m_nDefaultBitRate = 0;
};

using CAudioCodecList = std::vector<std::unique_ptr<CAudioCodec>>;
