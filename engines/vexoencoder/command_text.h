#pragma once
// Splitting the command text of message 201 into arguments, and reading those arguments
// into the options of one conversion.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoder_options.h"

namespace vexo {

// Splits by the rule written in vexoencoder.h (blanks separate, double quotes group, `\"`
// and `\\` escape inside quotes). Returns false with an error text for an open quote.
bool SplitCommandText(std::string_view text, std::vector<std::string>& tokens, std::string& error);

struct InputSpec
{
    std::string path;
    int64_t offsetUs = 0; // -itsoffset given before this -i
};

struct StreamMap
{
    int file = -1;
    int stream = -1;
};

enum class Deinterlace { Auto, On, Off };

// Everything one conversion is asked to do; 0 / empty / -1 mean "not given".
struct EncodeOptions
{
    std::vector<InputSpec> inputs;
    std::vector<StreamMap> maps;
    int64_t startUs = 0;
    int64_t durationUs = 0;
    int64_t maxSize = 0;
    int cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    std::string title, author, copyright, comment, album;
    int year = 0;
    int track = -1;
    std::string format;
    bool noVideo = false;
    std::string pixelFormat;
    std::string videoCodec;
    bool videoCodecGiven = false; // "-vcodec" present (an empty name is still a choice)
    int width = 0, height = 0;
    // "-pad": the picture keeps its shape inside width x height, black bars fill the rest,
    // and the pixels are square (for players that ignore a pixel shape).
    bool pad = false;
    int frameRateNum = 0, frameRateDen = 0;
    int64_t videoBitRate = 0;
    // What a device's decoder takes (see encoder_limits.h): H.264 profile and level, the
    // most B-frames, and a rate buffer that holds the average rate near the bit rate.
    std::string videoProfile;
    int videoLevel = 0;
    int maxBFrames = -1;
    int64_t maxRate = 0;
    int64_t bufferSize = 0;
    bool noAudio = false;
    std::string audioCodec;
    int channels = 0;
    int sampleRate = 0;
    int64_t audioBitRate = 0;
    bool overwrite = false;
    // "-alwaysconvert": no stream is copied where the output would be the same.
    bool alwaysConvert = false;
    int threads = 0; // codec threads of each stream; 0 = as many as the machine has
    std::string outputPath;
    // Subtitles and hardware encoding.
    bool noSubtitles = false;    // "-sn": no subtitle track is kept
    int burnSubtitles = -1;      // "-burnsubs N": the input's subtitle track N drawn in
    bool hardware = false;       // "-hw": a VAAPI video encoder where the device has one
    std::string hardwareDevice;  // "-hwdevice PATH": the render node; empty finds one
    // "-deinterlace on|off": the user's choice over what the stream says or the pictures
    // show ("auto", the default).
    Deinterlace deinterlace = Deinterlace::Auto;
    // "-tonemap": an HDR source is brought to SDR also where the output could keep it.
    bool toneMap = false;
    // "-effort faster|balanced|smaller": the video encoder's speed against file size.
    vexocommon::EncoderEffort effort = vexocommon::EncoderEffort::Balanced;
};

// Reads the tokens (the first is the program name) into options. Every value is checked
// against sane limits here, so the conversion never sees an absurd size, rate or time.
bool ParseEncodeOptions(const std::vector<std::string>& tokens, EncodeOptions& options,
                        std::string& error);

// "hh:mm:ss.mmm", "mm:ss", or plain seconds with an optional fraction; false when malformed.
bool ParseTimeText(std::string_view text, int64_t& microseconds);

} // namespace vexo
