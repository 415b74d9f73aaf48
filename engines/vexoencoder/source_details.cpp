/*
 * Carries the chapters, tags and marks of an input over to an output whose header is not yet
 * written. KeepSourceDetails asks what the output's container can hold, then copies the chapters
 * through KeepChapters and walks the input's tags, moving the recording date on with ShiftedTime.
 * KeepStreamDetails does the same for a single stream and works on its own. Failures travel as
 * negative libav codes, and the first one ends the copying.
 */
#include "source_details.h"

#include "container_keeps.h"
#include "engine_result.h"

#include <algorithm>
#include <cstring>
#include <ctime>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

namespace vexo {
namespace {

// Keys of the recording's place and camera as phones and cameras write them.
bool IsPlaceOrCamera(const char* key)
{
    static const char* const kKeys[] = {"location", "make", "model"};
    for (const char* name : kKeys) {
        // Compares by prefix and without regard to case, so "location-eng" counts as well as
        // "location".
        if (av_strncasecmp(key, name, std::strlen(name)) == 0)
            return true;
    }
    static const char* const kPrefixes[] = {
        "com.apple.quicktime.location", "com.apple.quicktime.make", "com.apple.quicktime.model"};
    for (const char* prefix : kPrefixes) {
        if (av_strncasecmp(key, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// The formats for which KeepSourceDetails may set the movflags option.
bool IsMovFamily(const AVOutputFormat* format)
{
    return std::strcmp(format->name, "mp4") == 0 || std::strcmp(format->name, "mov") == 0 ||
           std::strcmp(format->name, "ipod") == 0 || std::strcmp(format->name, "psp") == 0;
}

// Moves each chapter to the output's timeline in microseconds and cuts it to the clip. With an
// offset of -10 s and a duration of 20 s, a chapter from 5 to 15 s becomes -5 to 5 s and is kept
// as 0 to 5 s.
int KeepChapters(const AVFormatContext& input, int64_t offsetUs, int64_t durationUs,
                 AVFormatContext& output)
{
    for (unsigned i = 0; i < input.nb_chapters; ++i) {
        const AVChapter* chapter = input.chapters[i];
        const int64_t start =
            av_rescale_q(chapter->start, chapter->time_base, AV_TIME_BASE_Q) + offsetUs;
        int64_t end = av_rescale_q(chapter->end, chapter->time_base, AV_TIME_BASE_Q) + offsetUs;
        // An unknown duration (0) must not cut anything, or no chapter would be left.
        if (durationUs > 0)
            end = std::min(end, durationUs);
        // Also drops a chapter that starts after the clip: one from 30 to 40 s in a clip of 20 s
        // has its end cut to 20, which is before its start.
        if (end <= std::max<int64_t>(start, 0))
            continue; // outside the clip
        auto* kept = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!kept)
            return kErrorNoMemory;
        kept->id = chapter->id;
        kept->time_base = AV_TIME_BASE_Q;
        kept->start = std::max<int64_t>(start, 0);
        kept->end = end;
        // Owned by the output from here on: freed with it.
        auto* grown = static_cast<AVChapter**>(
            av_realloc_array(output.chapters, output.nb_chapters + 1, sizeof(AVChapter*)));
        if (!grown) {
            // The output does not hold the chapter yet, so it has to be freed here; the old array
            // is still valid and stays with the output.
            av_free(kept);
            return kErrorNoMemory;
        }
        output.chapters = grown;
        output.chapters[output.nb_chapters++] = kept;
        const int copied = av_dict_copy(&kept->metadata, chapter->metadata, 0);
        if (copied < 0)
            return copied;
    }
    return 0;
}

} // namespace

std::string ShiftedTime(const std::string& text, int64_t shiftUs)
{
    int64_t timeUs = 0;
    if (text.empty() || av_parse_time(&timeUs, text.c_str(), 0) < 0)
        return {};
    timeUs += shiftUs;
    // Division rounds towards zero, so a time before 1970 with a fraction needs one second less:
    // -1 us gives second -1 and, below, 999999 us.
    const time_t seconds = time_t(timeUs / 1000000 - (timeUs % 1000000 < 0 ? 1 : 0));
    const int64_t micro = (timeUs % 1000000 + 1000000) % 1000000;
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts))
        return {};
    char buffer[48];
    const size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
    if (length == 0)
        return {};
    std::string result(buffer, length);
    // Adding 1000000 keeps the leading zeros: 42 becomes "1000042" and, without its first digit,
    // "000042".
    const std::string fraction = std::to_string(1000000 + micro).substr(1);
    return result + "." + fraction + "Z";
}

int KeepSourceDetails(const AVFormatContext& input, int64_t offsetUs, int64_t startUs,
                      int64_t durationUs, AVFormatContext& output, std::string& error)
{
    const vexocommon::ContainerKeeps keeps = vexocommon::WhatContainerKeeps(output.oformat->name);
    int result = 0;
    if (keeps.chapters)
        result = KeepChapters(input, offsetUs, durationUs, output);
    bool camera = false;
    const AVDictionaryEntry* entry = nullptr;
    // The empty key with AV_DICT_IGNORE_SUFFIX matches every tag, so passing the last entry back
    // in steps through them all.
    while (result >= 0 && (entry = av_dict_get(input.metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (keeps.creationTime && av_strcasecmp(entry->key, "creation_time") == 0) {
            // A clip was recorded when its first picture was.
            const std::string shifted = ShiftedTime(entry->value, std::max<int64_t>(startUs, 0));
            // A date that cannot be read is left out and is no error.
            if (!shifted.empty())
                result = av_dict_set(&output.metadata, "creation_time", shifted.c_str(), 0);
        } else if (keeps.placeAndCamera && IsPlaceOrCamera(entry->key)) {
            result = av_dict_set(&output.metadata, entry->key, entry->value, 0);
            camera = camera || av_strcasecmp(entry->key, "location") != 0;
        }
    }
    // MP4's own list of tags has no camera: the output then writes its tags under their
    // names, as phones do.
    if (result >= 0 && camera && IsMovFamily(output.oformat))
        result = av_opt_set(output.priv_data, "movflags", "+use_metadata_tags", 0);
    if (result < 0)
        return Fail(error, result, "Not enough memory to start the output.");
    return 0;
}

int KeepStreamDetails(const AVStream& input, AVStream& output)
{
    for (const char* key : {"language", "title"}) {
        const AVDictionaryEntry* entry = av_dict_get(input.metadata, key, nullptr, 0);
        if (!entry)
            continue;
        const int set = av_dict_set(&output.metadata, key, entry->value, 0);
        if (set < 0)
            return set;
    }
    constexpr int kMarks = AV_DISPOSITION_DEFAULT | AV_DISPOSITION_FORCED;
    // Replaces just these two bits, so a mark the input lacks is also cleared in the output and
    // its other marks stay.
    output.disposition = (output.disposition & ~kMarks) | (input.disposition & kMarks);
    return 0;
}

} // namespace vexo
