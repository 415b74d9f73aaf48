/*
 * Writes one output file through libavformat, from the plan's format and tags to the closed file.
 * Open must come first, as the other steps use its context; then come tags, streams and their
 * details, then WriteHeader, the packets and WriteTrailer. The header's size and running totals of
 * payload and packets feed the guard that ends the output before it exceeds its budget. Failures
 * return a libav code and a message naming the file.
 */
#include "muxer.h"

#include "engine_result.h"
#include "media_input.h"
#include "output_plan.h"
#include "progress_reporter.h"
#include "size_budget.h"
#include "source_details.h"

#include <algorithm>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
}

namespace vexo {
namespace {

constexpr AVRational kMilliseconds = {1, 1000};

} // namespace

int Muxer::Open(const OutputPlan& plan, const std::string& path, int64_t budget,
                std::string& error)
{
    // Messages name the output path of the plan, which need not be the path written to.
    m_fileName = "\"" + FileNameOf(plan.Options().outputPath) + "\"";
    m_budget = budget;
    m_packetOverhead = vexocommon::PacketOverhead(plan.Format()->name);
    m_proportionalOverhead = vexocommon::ProportionalOverhead(plan.Format()->name);
    AVFormatContext* context = nullptr;
    const int result = avformat_alloc_output_context2(&context, plan.Format(), nullptr, nullptr);
    if (result < 0 || !context)
        return Fail(error, result < 0 ? result : kErrorNoMemory,
                    "Not enough memory to start the output.");
    // Owned from here on, so the failing returns below free the context.
    m_context.reset(context);
    // With the explicit protocol, a colon in the file name is not taken for the end of a protocol
    // name.
    const std::string url = "file:" + path;
    context->url = av_strdup(url.c_str());
    context->protocol_whitelist = av_strdup("file");
    if (!context->url || !context->protocol_whitelist)
        return Fail(error, kErrorNoMemory, "Not enough memory to start the output.");
    if (plan.IsImage())
        av_opt_set_int(context->priv_data, "update", 1, 0); // the name is no pattern
    for (const auto& [key, value] : plan.Tags()) {
        const int set = av_dict_set(&context->metadata, key.c_str(), value.c_str(), 0);
        if (set < 0)
            return Fail(error, set, "Not enough memory to start the output.");
    }
    return 0;
}

// Needs the context made by Open. A key that is already set is replaced by the input's value.
int Muxer::KeepTags(const AVDictionary* tags, std::string& error)
{
    // Written by the output's own muxer, or meaningless in another container.
    static const char* const kTechnical[] = {"major_brand", "minor_version", "compatible_brands",
                                             "encoder", "creation_time", "duration"};
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with this flag matches every entry, and passing the last entry back moves on to
    // the next.
    while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        bool technical = false;
        for (const char* key : kTechnical)
            technical = technical || av_strcasecmp(entry->key, key) == 0;
        if (technical)
            continue;
        const int set = av_dict_set(&m_context->metadata, entry->key, entry->value, 0);
        if (set < 0)
            return Fail(error, set, "Not enough memory to start the output.");
    }
    return 0;
}

AVStream* Muxer::NewStream()
{
    return avformat_new_stream(m_context.get(), nullptr);
}

int Muxer::KeepStreamDetails(unsigned index, const AVStream* input, std::string& error)
{
    if (index >= m_context->nb_streams)
        return 0;
    // Qualified, because the method of the same name hides the free function.
    const int set = vexo::KeepStreamDetails(*input, *m_context->streams[index]);
    return set < 0 ? Fail(error, set, "Not enough memory to start the output.") : 0;
}

int Muxer::KeepSourceDetails(const AVFormatContext& input, int64_t offsetUs, int64_t startUs,
                             int64_t durationUs, std::string& error)
{
    return vexo::KeepSourceDetails(input, offsetUs, startUs, durationUs, *m_context, error);
}

// The streams must be complete by now, as the header describes them.
int Muxer::WriteHeader(std::string& error)
{
    AVFormatContext* context = m_context.get();
    // Formats with this flag do their own file handling, so no I/O context is opened for them.
    if (!(context->oformat->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int result =
            avio_open2(&context->pb, context->url, AVIO_FLAG_WRITE, nullptr, &options);
        const DictionaryPtr unused(options); // what the call did not take
        if (result < 0)
            return Fail(error, result, "Cannot write " + m_fileName + ": " + ErrorText(result) + ".");
    }
    // The muxer may change each stream's time base here, which is why Write reads it from the
    // stream for every packet.
    const int result = avformat_write_header(context, nullptr);
    if (result < 0)
        return Fail(error, result,
                    "Cannot write " + m_fileName + " as \"" + context->oformat->name +
                        "\": the format does not accept these streams or settings (" +
                        ErrorText(result) + ").");
    m_headerBytes = context->pb ? avio_tell(context->pb) : 0;
    return 0;
}

int Muxer::Write(AVPacket* packet, AVRational timeBase, AVStream* stream, std::string& error)
{
    if (m_stopped) {
        av_packet_unref(packet);
        return 0;
    }
    // Must precede the sums below, which take pts and duration in the stream's time base.
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    packet->stream_index = stream->index;
    if (m_budget > 0) {
        // Leave room for the container's framing and for the index the trailer writes,
        // counted as the size target counts them, so the guard stops only a file that
        // really overshoots (one that still comes out too large is made again with an
        // earlier stop).
        const int64_t payload = m_submittedBytes + packet->size;
        // With a budget of 1000000, a header of 2000, a share of 0.01 and 20 bytes per packet, a
        // 100th packet that brings the payload to 980000 gives 2000 + 980000 + 9800 + 2000 + 1024
        // = 994824 and is written. Another of 6000 bytes gives 1000904 and is dropped.
        const int64_t estimate = m_headerBytes + payload +
                                 int64_t(double(payload) * m_proportionalOverhead) +
                                 (m_packetCount + 1) * m_packetOverhead + 1024;
        if (estimate > m_budget) {
            av_packet_unref(packet);
            // Final: a smaller packet that would still fit is dropped too, so no gap appears. The
            // result is 0, so callers learn of it from Stopped().
            m_stopped = true;
            return 0;
        }
    }
    m_submittedBytes += packet->size;
    ++m_packetCount;
    // Worked out before the write, which takes over the packet's contents and leaves it blank.
    const int64_t end =
        packet->pts != AV_NOPTS_VALUE ? packet->pts + packet->duration : AV_NOPTS_VALUE;
    const int result = av_interleaved_write_frame(m_context.get(), packet);
    if (result < 0)
        return Fail(error, result, "Cannot write " + m_fileName + ": " + ErrorText(result) + ".");
    if (end != AV_NOPTS_VALUE) {
        const int64_t endMs = av_rescale_q(end, stream->time_base, kMilliseconds);
        // Packets of several streams, or with reordered frames, can end earlier than one before
        // them, so the furthest end is kept.
        m_reachedMs = std::max(m_reachedMs, endMs);
        m_progress.Position(endMs);
    }
    return 0;
}

int Muxer::WriteTrailer(std::string& error)
{
    AVFormatContext* context = m_context.get();
    int result = av_write_trailer(context);
    // A failed write of buffered data may show only in the I/O context, so its error is checked
    // even when the trailer reports success.
    if (result >= 0 && context->pb && context->pb->error < 0)
        result = context->pb->error;
    if (result < 0)
        return Fail(error, result, "Cannot write " + m_fileName + ": " + ErrorText(result) + ".");
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE)) {
        // Closing flushes what is still buffered, so a full disk can first show here.
        result = avio_closep(&context->pb);
        if (result < 0)
            return Fail(error, result,
                        "Cannot write " + m_fileName + ": " + ErrorText(result) + ".");
    }
    return 0;
}

} // namespace vexo
