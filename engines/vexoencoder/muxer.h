#pragma once
// The output container of one attempt: its streams and tags, the header, every packet
// within the size budget, and the trailer. Destroying it closes and frees everything.
#include "av_handles.h"

#include <cstdint>
#include <string>

namespace vexo {

class OutputPlan;
class ProgressReporter;

class Muxer
{
public:
    explicit Muxer(ProgressReporter& progress) : m_progress(progress) {}
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    // Sets up the container of the plan for the file at path (nothing is written yet).
    // budget: the most bytes the file may take, 0 for no limit.
    int Open(const OutputPlan& plan, const std::string& path, int64_t budget, std::string& error);
    // Copies the input's container tags (title, artist, album, date...) for an output whose
    // request writes none of its own; the technical tags of the input's container are left.
    int KeepTags(const AVDictionary* tags, std::string& error);
    // A new stream for a pipeline to describe; null without memory.
    AVStream* NewStream();
    unsigned StreamCount() const { return m_context->nb_streams; }
    // Gives the output stream at index the language, title and default and forced marks
    // of the input stream it was made from (players pick audio and subtitles by them).
    int KeepStreamDetails(unsigned index, const AVStream* input, std::string& error);
    // Keeps what the container can hold of the input's chapters, recording date, place
    // and camera (source_details.h).
    int KeepSourceDetails(const AVFormatContext& input, int64_t offsetUs, int64_t startUs,
                          int64_t durationUs, std::string& error);
    int WriteHeader(std::string& error);
    // Writes an encoded packet with timestamps in timeBase. A packet that would take the
    // file past the budget is dropped and stops the output: Stopped() from then on.
    int Write(AVPacket* packet, AVRational timeBase, AVStream* stream, std::string& error);
    int WriteTrailer(std::string& error);

    bool Stopped() const { return m_stopped; }
    // The output time the written packets reach, ms.
    int64_t ReachedMs() const { return m_reachedMs; }

private:
    ProgressReporter& m_progress;
    OutputContextPtr m_context;
    std::string m_fileName; // quoted, for messages
    int64_t m_budget = 0;
    int64_t m_headerBytes = 0;
    int64_t m_submittedBytes = 0;
    int64_t m_packetCount = 0;
    int64_t m_reachedMs = 0;
    int64_t m_packetOverhead = 0;       // bytes per packet the guard counts
    double m_proportionalOverhead = 0;  // share of the payload the guard counts
    bool m_stopped = false;
};

} // namespace vexo
