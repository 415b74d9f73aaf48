#include "size_budget.h"

#include <algorithm>
#include <cmath>

namespace vexocommon {
namespace {

// The rate controls of the encoders land within a few percent of the rate over a whole
// clip; aiming below the limit leaves that room.
constexpr double kRateMargin = 0.95;
constexpr int64_t kHeaderBytes = 8192;
constexpr int64_t kBareHeaderBytes = 1024;
// Audio packets per second when the codec's frame size is not known here.
constexpr double kAudioPacketsPerSecond = 50.0;

double Seconds(int64_t microseconds)
{
    return double(microseconds) / 1e6;
}

// Containers that are the bare stream: no index, next to no header.
bool IsBareStream(const std::string& container)
{
    return container == "mp3" || container == "adts" || container == "ac3" ||
           container == "mp2" || container == "amr" || container == "wav" ||
           container == "au";
}

} // namespace

// Framing and index bytes the container spends on every packet.
int PacketOverhead(const std::string& container)
{
    if (IsBareStream(container))
        return 0;
    if (container == "ogg")
        return 2; // page headers shared by many packets
    if (container == "avi")
        return 24; // chunk header and index entry
    if (container == "flv")
        return 16; // tag header and back pointer
    if (container == "asf" || container == "asf_stream")
        return 40; // payload headers; the packets are padded too (see below)
    if (container == "mpegts")
        return 40;
    if (container == "mpeg" || container == "vob" || container == "dvd" || container == "svcd" ||
        container == "vcd")
        return 32;
    return 16; // the MP4 family, MOV: sample tables
}

// Part of the stream bytes some containers add on top (padding to packet sizes).
double ProportionalOverhead(const std::string& container)
{
    if (IsBareStream(container))
        return 0.0;
    if (container == "asf" || container == "asf_stream")
        return 0.03;
    if (container == "mpegts")
        return 0.04;
    if (container == "mpeg" || container == "vob" || container == "dvd" || container == "svcd" ||
        container == "vcd")
        return 0.03; // pack headers
    return 0.01;
}

int64_t ContainerOverhead(const SizeBudgetInput& input)
{
    const double seconds = Seconds(std::max<int64_t>(input.durationUs, 0));
    double packets = 0;
    if (input.hasVideo)
        packets += seconds * std::max(input.frameRate, 1.0);
    if (input.hasAudio)
        packets += seconds * kAudioPacketsPerSecond;
    const int64_t header = IsBareStream(input.container) ? kBareHeaderBytes : kHeaderBytes;
    return header + int64_t(std::ceil(packets * PacketOverhead(input.container)));
}

SizeBudget PlanSizeBudget(const SizeBudgetInput& input)
{
    SizeBudget budget;
    if (input.maxSize <= 0 || input.durationUs <= 0)
        return budget;
    const double seconds = Seconds(input.durationUs);
    const int64_t audio = input.hasAudio ? std::max<int64_t>(input.audioBitRate, 0) : 0;
    const int64_t leastVideo =
        input.hasVideo ? std::max(input.leastVideoBitRate, kMinVideoBitRate) : 0;
    const double proportional = 1.0 + ProportionalOverhead(input.container);
    const int64_t overhead = ContainerOverhead(input);

    const double leastStreamBytes = double(audio + leastVideo) * seconds / 8.0;
    const double smallest = leastStreamBytes * proportional / kRateMargin + double(overhead);
    budget.smallestSize = (int64_t(std::ceil(smallest)) + 1023) / 1024 * 1024;
    if (input.maxSize < budget.smallestSize) {
        budget.refused = true;
        return budget;
    }
    if (input.hasVideo) {
        const double streamBits =
            double(input.maxSize - overhead) * 8.0 * kRateMargin / proportional;
        budget.videoBitRate = std::max<int64_t>(int64_t(streamBits / seconds) - audio, leastVideo);
    }
    return budget;
}

int64_t PredictSize(const SizeBudgetInput& input, int64_t videoBitRate)
{
    const double seconds = Seconds(std::max<int64_t>(input.durationUs, 0));
    const int64_t audio = input.hasAudio ? std::max<int64_t>(input.audioBitRate, 0) : 0;
    const int64_t video = input.hasVideo ? std::max<int64_t>(videoBitRate, 0) : 0;
    const double streams = double(audio + video) * seconds / 8.0;
    return int64_t(streams * (1.0 + ProportionalOverhead(input.container))) +
           ContainerOverhead(input);
}

} // namespace vexocommon
