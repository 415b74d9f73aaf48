#include "size_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace vexocommon {
namespace {

struct VideoFloor
{
    const char* names[3]; // FFmpeg encoder and catalog codec names
    double bitsPerPixel;
    int step;
};

// Measured with bench/size_target/floors.sh (method and figures there): the lowest rate,
// in bits per pixel per frame, at which each encoder's two passes (one for VP9 and H.265)
// still take the rate and its picture keeps 30 dB PSNR on a grainy test pattern. MPEG-4
// refuses 0.04 in two passes; FLV and WMV refuse 0.06; x264 and VP9 hold 30 dB at 0.04 and
// fall below it at 0.025, H.265 holds it at 0.025. Any even picture size is taken.
constexpr std::array kVideoFloors{
    VideoFloor{{"mpeg4", "xvid", "libxvid"}, 0.06, 2},
    VideoFloor{{"flv", "flv1", nullptr}, 0.10, 2},
    VideoFloor{{"wmv2", "wmv1", "msmpeg4"}, 0.10, 2},
    VideoFloor{{"libx264", "h264", nullptr}, 0.04, 2},
    VideoFloor{{"libvpx-vp9", "vp9", nullptr}, 0.04, 2},
    VideoFloor{{"libx265", "hevc", "h265"}, 0.025, 2},
};
// Encoders not measured: the most cautious floor of those measured.
constexpr double kUnknownVideoFloor = 0.10;
// The floors are used with a quarter more: at exactly the measured floor a busier clip
// than the measure's still overshot its limit by 2 % after every corrected attempt, and
// was cut a tenth of a second short.
constexpr double kFloorHeadroom = 1.25;

struct AudioFloor
{
    const char* names[3];
    int64_t stereo; // bit/s at 44.1 or 48 kHz
    int64_t mono;
};

// Measured with bench/size_target/floors.sh: the lowest rate each encoder accepts at
// 44.1 kHz and keeps to within a quarter, stereo and mono (the encoders that refuse a
// lower rate, or silently write a higher one, say where it is).
constexpr std::array kAudioFloors{
    AudioFloor{{"aac", "libfaac", "libfdk_aac"}, 24000, 16000},
    AudioFloor{{"libmp3lame", "mp3", nullptr}, 32000, 32000},
    AudioFloor{{"wmav2", "wmav1", nullptr}, 24000, 24000},
    AudioFloor{{"libvorbis", "vorbis", nullptr}, 48000, 32000},
    AudioFloor{{"libopus", "opus", nullptr}, 48000, 48000},
    AudioFloor{{"ac3", nullptr, nullptr}, 32000, 32000},
    AudioFloor{{"mp2", nullptr, nullptr}, 32000, 32000},
};

// The rates the audio is lowered through: the ones every rate-driven encoder takes.
constexpr std::array<int64_t, 12> kAudioSteps{128000, 112000, 96000, 80000, 64000, 56000,
                                              48000,  40000,  32000, 24000, 16000, 8000};

template <typename Entry, size_t N>
const Entry* Find(const std::array<Entry, N>& table, const std::string& name)
{
    for (const Entry& entry : table) {
        for (const char* known : entry.names) {
            if (known && name == known)
                return &entry;
        }
    }
    return nullptr;
}

int64_t VideoFloorRate(double bitsPerPixel, int width, int height, double frameRate)
{
    const double rate = bitsPerPixel * width * height * std::max(frameRate, 1.0);
    return std::max(int64_t(std::ceil(rate)), kMinVideoBitRate);
}

// The picture `width` pixels wide in the shape of sourceWidth x sourceHeight, both sides
// multiples of step.
std::pair<int, int> Shaped(int width, int sourceWidth, int sourceHeight, int step)
{
    const int w = std::max(width / step * step, step);
    const double h = double(w) * sourceHeight / sourceWidth;
    return {w, std::max(int(std::lround(h / step)) * step, step)};
}

std::string Grouped(int64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

double VideoBitsPerPixelFloor(const std::string& encoder)
{
    const VideoFloor* floor = Find(kVideoFloors, encoder);
    return (floor ? floor->bitsPerPixel : kUnknownVideoFloor) * kFloorHeadroom;
}

int PictureSideStep(const std::string& encoder)
{
    const VideoFloor* floor = Find(kVideoFloors, encoder);
    return floor ? floor->step : 2;
}

int64_t AudioBitRateFloor(const std::string& encoder, int channels, int64_t asked)
{
    const AudioFloor* floor = Find(kAudioFloors, encoder);
    if (!floor || asked <= 0)
        return asked; // PCM, ADPCM, AMR and the like: their rate is what it is
    return std::min(asked, channels == 1 ? floor->mono : floor->stereo);
}

SizeFit FitToSizeLimit(const SizeFitInput& input)
{
    SizeFit fit;
    fit.width = input.width;
    fit.height = input.height;
    fit.audioBitRate = input.budget.hasAudio ? input.budget.audioBitRate : 0;
    fit.budget = PlanSizeBudget(input.budget);
    const SizeBudgetInput& asked = input.budget;
    if (!asked.hasVideo || input.width <= 0 || input.height <= 0 || asked.maxSize <= 0 ||
        asked.durationUs <= 0)
        return fit;

    const double floor =
        VideoBitsPerPixelFloor(input.videoEncoder) * std::max(input.floorScale, 1.0);
    const int step = PictureSideStep(input.videoEncoder);
    const auto need = [&](int w, int h) { return VideoFloorRate(floor, w, h, asked.frameRate); };
    if (!fit.budget.refused && fit.budget.videoBitRate >= need(input.width, input.height))
        return fit;

    // Smaller pictures, largest first, until the rate the limit leaves is enough.
    const int leastWidth = std::min(input.width, kLeastFittedWidth);
    if (!fit.budget.refused) {
        for (int w = (input.width - 1) / step * step; w >= leastWidth; w -= step) {
            const auto [sw, sh] = Shaped(w, input.width, input.height, step);
            if (fit.budget.videoBitRate >= need(sw, sh)) {
                fit.width = sw;
                fit.height = sh;
                fit.scaled = true;
                return fit;
            }
        }
    }
    // The least picture, and the audio lowered until the video's floor fits.
    const auto [leastW, leastH] = Shaped(leastWidth, input.width, input.height, step);
    fit.scaled = leastW != input.width || leastH != input.height;
    fit.width = leastW;
    fit.height = leastH;
    SizeBudgetInput lowered = asked;
    lowered.leastVideoBitRate = need(leastW, leastH);
    const int64_t audioFloor =
        asked.hasAudio ? AudioBitRateFloor(input.audioEncoder, input.channels, asked.audioBitRate)
                       : 0;
    std::vector<int64_t> rates{asked.hasAudio ? asked.audioBitRate : 0};
    for (const int64_t rate : kAudioSteps) {
        if (rate < rates.back() && rate > audioFloor)
            rates.push_back(rate);
    }
    if (audioFloor < rates.back())
        rates.push_back(audioFloor);
    for (const int64_t rate : rates) {
        lowered.audioBitRate = rate;
        fit.budget = PlanSizeBudget(lowered);
        if (!fit.budget.refused)
            break;
    }
    fit.audioBitRate = lowered.audioBitRate;
    fit.audioLowered = asked.hasAudio && fit.audioBitRate < asked.audioBitRate;
    return fit;
}

std::string KilobytesText(int64_t bytes)
{
    return Grouped((bytes + 1023) / 1024) + " KB";
}

std::string SizeFitNote(const SizeFit& fit, int64_t maxSize)
{
    if (fit.budget.refused || (!fit.scaled && !fit.audioLowered))
        return {};
    std::string note;
    if (fit.scaled)
        note = "scaled to " + std::to_string(fit.width) + "x" + std::to_string(fit.height);
    if (fit.audioLowered)
        note += std::string(note.empty() ? "" : ", ") + "audio at " +
                std::to_string(fit.audioBitRate / 1000) + " kbit/s";
    return note + " to fit " + KilobytesText(maxSize);
}

} // namespace vexocommon
