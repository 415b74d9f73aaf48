// Every factory preset, converted from the standard source in FLV, MP4 and AVI with the
// parameters the program resolves for that source (640x480, 25 fps, 48 kHz stereo), and
// each output checked with the engine's own probe and with ffprobe.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

namespace morvane::test {
namespace {

// One row serves as both request and expectation: CommandFor turns the fields into options and
// CheckOutput compares the finished file with the same fields, so changing a number changes both
// sides. The two bit rates are only requested; CheckOutput does not measure them. The codec
// pointers have three states (null, empty, named), so test for null before looking at the first
// character.
struct Preset
{
    // Also the source of the test case name: CaseName turns "iPod MPEG-4 Auto" into
    // "iPod_MPEG_4_Auto", so two names must differ in more than punctuation.
    const char* name;
    const char* format; // engine container name
    // Used only for the output's file name; it can differ from the container, as with "psp"
    // written to .mp4 and "asf" to .wmv.
    const char* extension;
    const char* videoCodec; // nullptr: "-vn"; "": no "-vcodec" (GIF)
    // The frame rate is a fraction so that 30000/1001 stays exact. Rows without video leave all
    // five at 0, and the zero denominator is never divided by because the rate is only worked out
    // when videoCodec is set.
    int width, height, rateNum, rateDen, videoBitRate;
    const char* audioCodec; // nullptr: "-an"; "": no audio settings at all
    // With an empty audioCodec, channels and sampleRate are not sent to the engine but are still
    // what the output must have.
    int channels, sampleRate, audioBitRate;
};

// Resolved against the source by the catalog's nearest-allowed-value rule: "Auto" sizes
// and rates take 640x480 and 25/1 where the codec accepts them; "flv.mp3" does not offer
// 48000 Hz and falls back to 22050; "mp3" keeps 48000 Hz and 2 channels; rates a codec
// does not list (12/1 for "3gp.mpeg4", 10/1 for "3gp.h263") become its default.
const Preset kPresets[] = {
    {"iPod MPEG-4 Auto", "mp4", "mp4", "mpeg4", 320, 240, 25, 1, 572000, "libfaac", 2, 44100,
     128000},
    {"iPod H.264 Auto", "mp4", "mp4", "libx264", 320, 240, 25, 1, 572000, "libfaac", 2, 44100,
     128000},
    {"iPod 5.5G H.264 Auto", "mp4", "mp4", "libx264", 640, 480, 25, 1, 572000, "libfaac", 2, 48000,
     128000},
    {"iPhone MPEG-4 Auto", "mp4", "mp4", "mpeg4", 480, 320, 25, 1, 1000000, "libfaac", 2, 44100,
     64000},
    {"PSP MPEG-4 Auto", "psp", "mp4", "mpeg4", 368, 208, 30000, 1001, 504000, "libfaac", 2, 24000,
     96000},
    {"PSP H.264 Auto", "psp", "mp4", "libx264", 368, 208, 30000, 1001, 504000, "libfaac", 2, 24000,
     96000},
    {"PS3 H.264 Auto", "mp4", "mp4", "libx264", 720, 480, 30000, 1001, 2016000, "libfaac", 2, 44100,
     128000},
    {"3GP Optimal", "3gp", "3gp", "h263", 176, 144, 15, 1, 128000, "libamr_nb", 1, 8000, 12200},
    {"3GP Highest", "3gp", "3gp", "mpeg4", 176, 144, 15, 1, 192000, "libfaac", 2, 44100, 96000},
    {"3GP Standard", "3gp", "3gp", "mpeg4", 176, 144, 25, 1, 72000, "libamr_nb", 1, 8000, 12200},
    {"3GP Balanced", "3gp", "3gp", "h263", 128, 96, 15, 1, 64000, "libamr_nb", 1, 8000, 10200},
    {"3GP Smallest with Audio", "3gp", "3gp", "mpeg4", 128, 96, 10, 1, 32000, "libamr_nb", 1, 8000,
     6700},
    {"3GP Smallest without Audio", "3gp", "3gp", "mpeg4", 128, 96, 10, 1, 32000, nullptr, 0, 0, 0},
    {"3GP Nokia/Siemens/NEC", "3gp", "3gp", "h263", 176, 144, 15, 1, 128000, "libamr_nb", 1, 8000,
     12200},
    {"3GP Sony Ericsson", "3gp", "3gp", "mpeg4", 176, 144, 15, 1, 192000, "libfaac", 2, 22050,
     48000},
    {"3G2 Optimal", "3g2", "3g2", "h263", 176, 144, 15, 1, 128000, "libamr_nb", 1, 8000, 12200},
    {"3G2 Highest", "3g2", "3g2", "mpeg4", 176, 144, 15, 1, 192000, "libfaac", 2, 44100, 96000},
    {"3G2 Standard", "3g2", "3g2", "mpeg4", 176, 144, 25, 1, 72000, "libamr_nb", 1, 8000, 12200},
    {"3G2 Balanced", "3g2", "3g2", "h263", 128, 96, 15, 1, 64000, "libamr_nb", 1, 8000, 10200},
    {"3G2 Smallest with Audio", "3g2", "3g2", "mpeg4", 128, 96, 10, 1, 32000, "libamr_nb", 1, 8000,
     6700},
    // the factory row names no audio codec and does not disable audio: the format's own
    // audio (AMR-NB, mono 8 kHz) is written
    {"3G2 Smallest without Audio", "3g2", "3g2", "mpeg4", 128, 96, 10, 1, 32000, "", 1, 8000, 0},
    {"3G2 for Cell Phone", "3g2", "3g2", "h263", 176, 144, 15, 1, 128000, "libamr_nb", 1, 8000,
     12200},
    {"3G2 for Sony Ericsson", "3g2", "3g2", "h263", 176, 144, 15, 1, 128000, "libamr_nb", 1, 8000,
     12200},
    {"BlackBerry Auto", "mp4", "mp4", "mpeg4", 176, 144, 25, 1, 144000, "libfaac", 1, 22050, 48000},
    {"Apple TV Auto", "mp4", "mp4", "mpeg4", 720, 432, 30, 1, 2000000, "libfaac", 2, 44100, 128000},
    {"FLV Modem", "flv", "flv", "flv", 640, 480, 25, 1, 40000, "libmp3lame", 1, 22050, 16000},
    {"FLV Low", "flv", "flv", "flv", 640, 480, 25, 1, 150000, "libmp3lame", 1, 22050, 32000},
    {"FLV Medium", "flv", "flv", "flv", 640, 480, 25, 1, 400000, "libmp3lame", 2, 22050, 96000},
    {"FLV High", "flv", "flv", "flv", 640, 480, 25, 1, 700000, "libmp3lame", 2, 22050, 128000},
    {"FLV DV Small", "flv", "flv", "flv", 320, 240, 25, 1, 400000, "libmp3lame", 2, 22050, 96000},
    {"FLV DV Large", "flv", "flv", "flv", 640, 480, 25, 1, 700000, "libmp3lame", 2, 22050, 128000},
    {"SWF Modem", "swf", "swf", "flv", 640, 480, 25, 1, 40000, "libmp3lame", 1, 22050, 16000},
    {"SWF Low", "swf", "swf", "flv", 640, 480, 25, 1, 150000, "libmp3lame", 1, 22050, 32000},
    {"SWF Medium", "swf", "swf", "flv", 640, 480, 25, 1, 400000, "libmp3lame", 2, 22050, 96000},
    {"SWF High", "swf", "swf", "flv", 640, 480, 25, 1, 700000, "libmp3lame", 2, 22050, 128000},
    {"SWF DV Small", "swf", "swf", "flv", 320, 240, 25, 1, 400000, "libmp3lame", 2, 22050, 96000},
    {"SWF DV Large", "swf", "swf", "flv", 640, 480, 25, 1, 700000, "libmp3lame", 2, 22050, 128000},
    {"MP4 MPEG-4", "mp4", "mp4", "mpeg4", 640, 480, 25, 1, 2500000, "libfaac", 2, 44100, 128000},
    {"MP4 H.264", "mp4", "mp4", "libx264", 640, 480, 25, 1, 1248000, "libfaac", 2, 44100, 128000},
    {"MP4 H.263", "mp4", "mp4", "h263", 352, 288, 25, 1, 1248000, "libfaac", 2, 44100, 64000},
    {"MP4 XviD", "mp4", "mp4", "libxvid", 640, 480, 25, 1, 1248000, "libfaac", 2, 44100, 64000},
    {"AVI Auto", "avi", "avi", "mpeg4", 640, 480, 25, 1, 1008000, "libmp3lame", 2, 22050, 96000},
    {"AVI Pocket PC", "avi", "avi", "mpeg4", 320, 240, 25, 1, 128000, "libmp3lame", 2, 22050,
     48000},
    {"MPEG1 Auto", "mpeg", "mpg", "mpeg1video", 640, 480, 25, 1, 1152000, "mp2", 2, 44100, 224000},
    {"MPEG1 VCD PAL", "mpeg", "mpg", "mpeg1video", 352, 288, 25, 1, 1150000, "mp2", 2, 44100,
     224000},
    {"MPEG1 VCD NTSC", "mpeg", "mpg", "mpeg1video", 352, 240, 30000, 1001, 1150000, "mp2", 2, 44100,
     224000},
    {"MPEG2 Auto", "mpeg", "mpg", "mpeg2video", 640, 480, 25, 1, 2496000, "mp2", 2, 44100, 224000},
    {"MPEG2 SVCD PAL", "mpeg", "mpg", "mpeg2video", 480, 576, 25, 1, 2415000, "mp2", 2, 44100,
     224000},
    {"MPEG2 SVCD NTSC", "mpeg", "mpg", "mpeg2video", 480, 480, 30000, 1001, 2415000, "mp2", 2,
     44100, 224000},
    {"VOB DVD PAL", "vob", "vob", "mpeg2video", 720, 576, 25, 1, 4025000, "ac3", 2, 48000, 224000},
    {"VOB DVD NTSC", "vob", "vob", "mpeg2video", 720, 480, 30000, 1001, 4025000, "ac3", 2, 48000,
     224000},
    {"WMV Auto", "asf", "wmv", "wmv2", 640, 480, 30000, 1001, 327000, "wmav2", 2, 44100, 64000},
    {"MOV Auto", "mov", "mov", "mpeg4", 640, 480, 25, 1, 1248000, "libfaac", 2, 44100, 64000},
    {"GIF Auto", "gif", "gif", "", 640, 480, 25, 1, 29040000, nullptr, 0, 0, 0},
    {"MP3 Good", "mp3", "mp3", nullptr, 0, 0, 0, 0, 0, "libmp3lame", 2, 48000, 128000},
    {"MP3 High", "mp3", "mp3", nullptr, 0, 0, 0, 0, 0, "libmp3lame", 2, 48000, 160000},
    {"MP3 Higher", "mp3", "mp3", nullptr, 0, 0, 0, 0, 0, "libmp3lame", 2, 48000, 192000},
    {"MP3 For Apple TV", "mp3", "mp3", nullptr, 0, 0, 0, 0, 0, "libmp3lame", 2, 44100, 192000},
    {"WAV CD", "wav", "wav", nullptr, 0, 0, 0, 0, 0, "pcm_s16le", 2, 44100, 1411000},
    {"WMA Auto", "wma", "wma", nullptr, 0, 0, 0, 0, 0, "wmav2", 2, 44100, 96000},
    {"AAC Auto", "aac", "aac", nullptr, 0, 0, 0, 0, 0, "libfaac", 2, 44100, 128000},
    {"AC3 Auto", "ac3", "ac3", nullptr, 0, 0, 0, 0, 0, "ac3", 2, 48000, 384000},
    {"AMR Narrow-Band", "amr", "amr", nullptr, 0, 0, 0, 0, 0, "libamr_nb", 1, 8000, 12200},
    {"AMR Wide-Band", "amr", "amr", nullptr, 0, 0, 0, 0, 0, "libamr_wb", 1, 16000, 15850},
    {"MP2 Auto", "mp2", "mp2", nullptr, 0, 0, 0, 0, 0, "mp2", 2, 44100, 160000},
    {"OGG Auto", "ogg", "ogg", nullptr, 0, 0, 0, 0, 0, "vorbis", 2, 22050, 56000},
};
// Adding or dropping a row stops the build until this count is changed too, so a preset cannot
// vanish from the table unnoticed.
static_assert(std::size(kPresets) == 66);

// The command text as the program's BuildCommandLine writes it.
std::string CommandFor(const Preset& preset, const std::string& input, const std::string& output)
{
    // Options go in a fixed order: input, container, video, audio, output. "MP3 Good" becomes:
    // encoder -i (input) -f mp3 -vn -acodec libmp3lame -ac 2 -ar 48000 -ab 128000 -y (output),
    // with a space in front.
    std::ostringstream text;
    text << " encoder -i " << QuoteArgument(input) << " -f " << preset.format;
    if (!preset.videoCodec) {
        text << " -vn";
    } else {
        // The conversion to std::string makes this compare text; two plain char pointers would
        // compare addresses.
        if (std::string(preset.format) == "gif")
            text << " -pix_fmt rgb24";
        // An empty name leaves out only the codec option. Size, rate and bit rate still follow, so
        // "GIF Auto" gets -pix_fmt rgb24 -s 640x480 -r 25/1 -b 29040000.
        if (*preset.videoCodec)
            text << " -vcodec " << preset.videoCodec;
        text << " -s " << preset.width << "x" << preset.height << " -r " << preset.rateNum << "/"
             << preset.rateDen << " -b " << preset.videoBitRate;
    }
    // A null codec turns audio off, a named one writes all four settings, and an empty one matches
    // neither branch, so nothing about audio is written and the container's default applies.
    if (!preset.audioCodec) {
        text << " -an";
    } else if (*preset.audioCodec) {
        text << " -acodec " << preset.audioCodec << " -ac " << preset.channels << " -ar "
             << preset.sampleRate << " -ab " << preset.audioBitRate;
    }
    text << " -y " << QuoteArgument(output);
    return text.str();
}

// Translates the name used to write a container into the name ffprobe reports when reading it. The
// MP4 family shares one reader, so this check cannot tell a 3GP file from an MP4 or MOV one. Names
// not in the table, such as "flv" or "avi", are expected back unchanged.
std::string ExpectedContainer(const std::string& format)
{
    // Built on the first call and only read afterwards. Both worker threads of a test come through
    // here, and C++ guarantees that a local static is initialised once even then.
    static const std::map<std::string, std::string> names = {{"mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                             {"psp", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                             {"3gp", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                             {"3g2", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                             {"mov", "mov,mp4,m4a,3gp,3g2,mj2"},
                                                             {"mpeg", "mpeg"},
                                                             {"vob", "mpeg"},
                                                             {"asf", "asf"},
                                                             {"wma", "asf"},
                                                             {"mp2", "mp3"},
                                                             {"aac", "aac"}};
    auto found = names.find(format);
    return found != names.end() ? found->second : format;
}

// Translates an encoder name into the name of the codec it produces; "libxvid" and "mpeg4" both
// give "mpeg4". The empty name means GIF, which is right for video only, so CheckOutput replaces
// an empty audio codec before calling this.
std::string ExpectedCodec(const std::string& engineName)
{
    static const std::map<std::string, std::string> names = {
        {"libx264", "h264"},     {"libxvid", "mpeg4"},
        {"flv", "flv1"},         {"", "gif"},
        {"libfaac", "aac"},      {"libmp3lame", "mp3"},
        {"libamr_nb", "amr_nb"}, {"libamr_wb", "amr_wb"}};
    auto found = names.find(engineName);
    return found != names.end() ? found->second : engineName;
}

using Fields = std::map<std::string, std::string>;

// One ffprobe run: the format's fields and each stream's fields by type.
struct FfprobeView
{
    Fields format;
    // One map per stream, so the vector sizes are the stream counts that CheckOutput tests.
    std::vector<Fields> video, audio;
};

// Relies on ffprobe's compact layout: one line per section, fields parted by "|", as in
// stream|codec_name=h264|codec_type=video|width=640. If ffprobe prints nothing, the view stays
// empty and the checks on it fail, so no separate error path is needed.
FfprobeView RunFfprobe(const std::string& path)
{
    const auto result = RunProgram(
        {"ffprobe", "-v", "error", "-show_entries",
         // one text split over lines
         // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
         "format=format_name,duration:stream=codec_type,codec_name,width,height,r_frame_rate,"
         "sample_rate,channels",
         "-of", "compact", path});
    FfprobeView view;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        Fields fields;
        std::istringstream parts(line);
        std::string section, part;
        // The first piece is the bare section name, without "="; it has to be taken off before the
        // loop reads the key and value pairs.
        std::getline(parts, section, '|');
        while (std::getline(parts, part, '|')) {
            // Splits at the first "=", so a value that contains another one is kept whole. Pieces
            // without any are dropped.
            const size_t equals = part.find('=');
            if (equals != std::string::npos)
                fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
        // Looking up a missing codec_type yields an empty string, so streams that are neither
        // video nor audio match no branch and are left out.
        if (section == "format")
            view.format = fields;
        else if (fields["codec_type"] == "video")
            view.video.push_back(fields);
        else if (fields["codec_type"] == "audio")
            view.audio.push_back(fields);
    }
    return view;
}

// Turns "30000/1001" into about 29.97. Text that does not parse, or a zero denominator, gives 0,
// which is far from every rate in the table and so fails the comparison.
double RateOf(const std::string& text)
{
    int num = 0, den = 0;
    return std::sscanf(text.c_str(), "%d/%d", &num, &den) == 2 && den ? double(num) / den : 0;
}

// Media time of a file whose container has no duration (SWF, and AMR whose estimate ffprobe
// takes from the nominal bit rate): counted from its frames.
double CountedDuration(const std::string& path, bool video, double frameTime)
{
    // Each packet is taken as one frame: 75 video packets at 1/25 s, or 150 audio packets at 0.02
    // s, make 3.0 s. The output options leave just the number, and empty output counts as 0, which
    // fails the duration check.
    const auto result =
        RunProgram({"ffprobe", "-v", "error", "-select_streams", video ? "v:0" : "a:0",
                    "-count_packets", "-show_entries", "stream=nb_read_packets", "-of",
                    "default=noprint_wrappers=1:nokey=1", path});
    return std::atof(result.output.c_str()) * frameTime;
}

// Checks one output; returns the failures as text (empty when it is right).
std::string CheckOutput(EngineClient& engine, const Preset& preset, const std::string& path)
{
    // Failures are gathered instead of stopping at the first, so one run shows everything wrong
    // with a file. This runs on the worker threads; the test asserts on the returned text after
    // they have finished.
    std::ostringstream failures;
    // Both arguments are evaluated on every call, even when the condition holds, so a message may
    // only use pointers already known to be valid. It also does not leave the function, which is
    // why the stream counts are tested again with an if below.
    auto expect = [&](bool condition, const std::string& what) {
        if (!condition)
            failures << "  " << what << "\n";
    };
    // Two independent readings of the same file. Most values are checked in both, so a failure
    // shows whether the output is wrong or only the engine's own probe.
    const FfprobeView view = RunFfprobe(path);
    const ProbeResult ours = engine.Probe(path);
    expect(ours.result == 0, "probe failed");
    // The view is const, so operator[] is not available and at() would throw on a missing key;
    // count() covers the case where ffprobe reported no format.
    const std::string container =
        view.format.count("format_name") ? view.format.at("format_name") : "";
    expect(container == ExpectedContainer(preset.format), "container " + container);
    expect(container == ours.record.formatName,
           std::string("probe container ") + ours.record.formatName);

    // Gives the first stream of the type, or null when there is none. The pointer refers into
    // `ours`, so it must not outlive that result.
    auto ourStream = [&](int type) -> const STREAMINFO* {
        for (const STREAMINFO& stream : ours.streams)
            if (stream.type == type)
                return &stream;
        return nullptr;
    };
    const STREAMINFO* video = ourStream(VXE_STREAM_VIDEO);
    const STREAMINFO* audio = ourStream(VXE_STREAM_AUDIO);
    // Only null means no video. The empty name of the GIF row still gets the full set of video
    // checks.
    if (preset.videoCodec) {
        expect(view.video.size() == 1 && video, "one video stream");
        if (view.video.size() == 1 && video) {
            // A copy, because operator[] needs a map it can change; a missing field then reads as
            // an empty string and fails its check.
            Fields v = view.video[0];
            expect(v["codec_name"] == ExpectedCodec(preset.videoCodec),
                   "video codec " + v["codec_name"]);
            expect(v["codec_name"] == video->codecName,
                   std::string("probe video codec ") + video->codecName);
            expect(v["width"] == std::to_string(preset.width) && video->video.width == preset.width,
                   "width " + v["width"]);
            expect(v["height"] == std::to_string(preset.height) &&
                       video->video.height == preset.height,
                   "height " + v["height"]);
            const double rate = double(preset.rateNum) / preset.rateDen;
            // The tolerance allows for rounding yet still tells 30 from 30000/1001, which differ
            // by about 0.03.
            expect(std::fabs(RateOf(v["r_frame_rate"]) - rate) < 0.01,
                   "frame rate " + v["r_frame_rate"]);
            // The denominator is tested first, so a probe that reports 0 fails here without a
            // division.
            expect(video->video.frameRateDen > 0 &&
                       std::fabs(double(video->video.frameRateNum) / video->video.frameRateDen -
                                 rate) < 0.01,
                   "probe frame rate");
        }
    } else {
        // Both readings must agree that there is no video; a stream seen by only one of them is a
        // failure.
        expect(view.video.empty() && !video, "no video stream");
    }
    if (preset.audioCodec) {
        expect(view.audio.size() == 1 && audio, "one audio stream");
        if (view.audio.size() == 1 && audio) {
            Fields a = view.audio[0];
            // Stands in the format's default encoder for a row that names none. Passed on as it
            // is, the empty name would make ExpectedCodec answer "gif".
            const std::string codec = *preset.audioCodec ? preset.audioCodec : "libamr_nb";
            expect(a["codec_name"] == ExpectedCodec(codec), "audio codec " + a["codec_name"]);
            expect(a["codec_name"] == audio->codecName,
                   std::string("probe audio codec ") + audio->codecName);
            expect(a["sample_rate"] == std::to_string(preset.sampleRate) &&
                       audio->audio.sampleRate == preset.sampleRate,
                   "sample rate " + a["sample_rate"]);
            expect(a["channels"] == std::to_string(preset.channels) &&
                       audio->audio.channels == preset.channels,
                   "channels " + a["channels"]);
        }
    } else {
        expect(view.audio.empty() && !audio, "no audio stream");
    }

    const std::string format = preset.format;
    // A missing or unreadable duration becomes 0 and so fails the check below, unless the format
    // is one that is counted instead.
    double duration =
        std::atof(view.format.count("duration") ? view.format.at("duration").c_str() : "0");
    // The 1/25 s holds because every SWF row runs at 25/1; a row with another rate would need its
    // own frame time here. An AMR frame lasts 20 ms.
    if (format == "swf")
        duration = CountedDuration(path, true, 1.0 / 25);
    else if (format == "amr")
        duration = CountedDuration(path, false, 0.02);
    // The presets do not trim, so the output must keep the 3 s expected of the sources. The 0.2 s
    // leaves room for codec padding and whole frames.
    expect(std::fabs(duration - 3.0) <= 0.2, "duration " + std::to_string(duration));
    // The engine's duration is in microseconds, so 3000000 is 3.0 s. The two formats timed by
    // counting are left out.
    if (format != "swf" && format != "amr")
        expect(std::fabs(ours.record.duration / 1e6 - 3.0) <= 0.2,
               "probe duration " + std::to_string(ours.record.duration));
    return failures.str();
}

// One case per preset, named after it, so that the cases spread over the test jobs and a
// failure names its preset.
class EveryFactoryPreset : public ::testing::TestWithParam<Preset>
{
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Preset.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const Preset& preset, std::ostream* out)
{
    *out << preset.name;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and each name must
// be unique within the suite.
std::string CaseName(const ::testing::TestParamInfo<Preset>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Prepares one job per source, lets two workers convert and check them, and reports the results
// once both are done. The workers only store text in their jobs; the assertions stay on the main
// thread.
TEST_P(EveryFactoryPreset, FromFlvMp4AndAvi)
{
    const Preset& preset = GetParam();
    const std::vector<std::string> sources = {StandardSource("flv"), StandardSource("mp4"),
                                              StandardSource("avi")};
    // This must come before any thread is started: a failed ASSERT returns from the function at
    // once, and destroying a thread that has not been joined ends the whole program.
    for (const auto& source : sources)
        ASSERT_FALSE(source.empty());
    const auto folder = MakeTempFolder("presets");

    // Two threads convert at the same time, each with its own loaded engine: calls on two
    // threads must not interfere.
    struct Job
    {
        std::string source;
        std::string output;
        // Empty means the job passed.
        std::string failure;
    };
    // Filled completely before the threads start and not resized afterwards, so references to its
    // elements stay valid. Each thread writes only to its own elements, so no lock is needed.
    std::vector<Job> jobs;
    for (size_t s = 0; s < sources.size(); ++s) {
        // The index keeps the outputs apart, since all three sources share the preset's extension:
        // s0.mp4, s1.mp4, s2.mp4.
        const std::string output =
            (folder / ("s" + std::to_string(s) + "." + preset.extension)).string();
        jobs.push_back({sources[s], output, {}});
    }
    // Steps by two from its start: worker 0 takes jobs 0 and 2 (FLV and AVI), worker 1 takes job 1
    // (MP4).
    auto work = [&](size_t first) {
        // Created inside the worker, so each thread has its own client and uses it for all of its
        // jobs.
        EngineClient engine;
        for (size_t i = first; i < jobs.size(); i += 2) {
            Job& job = jobs[i];
            // Marks each of this worker's jobs as failed instead of leaving the loop; a job left
            // untouched would have an empty failure and count as passed.
            if (!engine.Loaded()) {
                job.failure = "engine not loaded: " + engine.LoadError();
                continue;
            }
            const ConvertReport report = engine.Convert(CommandFor(preset, job.source, job.output));
            if (report.result != 0)
                job.failure = "conversion failed: " + report.error;
            else
                job.failure = CheckOutput(engine, preset, job.output);
            // Runs after the check, which still needs the file. Removing a file that a failed
            // conversion never wrote is not an error.
            std::filesystem::remove(job.output);
        }
    };
    std::thread second(work, 1);
    work(0);
    // The join must come before the loop below: it makes the other thread's results complete and
    // visible here.
    second.join();
    // EXPECT, not ASSERT, so that a failure from one source does not hide those from the others.
    for (const Job& job : jobs)
        EXPECT_TRUE(job.failure.empty()) << preset.name << " from " << job.source << ":\n"
                                         << job.failure;
}

// Makes one case per row, with names such as
// Conversion/EveryFactoryPreset.FromFlvMp4AndAvi/MP3_Good, which can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Conversion, EveryFactoryPreset, ::testing::ValuesIn(kPresets), CaseName);

// The other options are ordinary AVI settings, so the video codec is the one thing the engine
// should refuse. The refusal must give a non-zero result, name the codec in the error and leave
// nothing on disk.
TEST(PresetConversion, CodecWithoutEncoderFailsCleanly)
{
    EngineClient engine;
    ASSERT_TRUE(engine.Loaded()) << engine.LoadError();
    // The output gets a folder of its own, so that the folder being empty at the end proves that
    // nothing was left behind.
    const auto output = MakeTempFolder("msmpeg4v1") / "out.avi";
    const ConvertReport report = engine.Convert(
        " encoder -i " + QuoteArgument(StandardSource("avi")) +
        " -f avi -vcodec msmpeg4v1 -s 640x480 -r 25/1 -b 1248000 -acodec libmp3lame -ac 2 -ar "
        "22050 -ab 96000 -y " +
        QuoteArgument(output.string()));
    EXPECT_NE(report.result, 0);
    EXPECT_NE(report.error.find("msmpeg4v1"), std::string::npos) << report.error;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_TRUE(std::filesystem::is_empty(output.parent_path())); // no temporary file left
}

} // namespace
} // namespace morvane::test
