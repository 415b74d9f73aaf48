#pragma once
// Runs a program directly (no shell) and collects its output: used to generate test
// media with the ffmpeg program and to check outputs with ffprobe.
#include <string>
#include <vector>

namespace morvane::test {

struct ProcessResult {
    int exitCode = -1;   // -1 when the program could not start or was killed
    std::string output;  // standard output
    std::string errors;  // standard error
};

// The argument list as exec and posix_spawn take it: pointers into arguments, which must
// outlive it, ending in a null pointer.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments);

ProcessResult RunProgram(const std::vector<std::string>& arguments,
                         const std::string& standardInput = {});

// Generates a media file with the ffmpeg program from lavfi sources, for example
// {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=3", "-c:v", "flv1"}.
// Returns false (and prints ffmpeg's errors) when ffmpeg failed.
bool GenerateMedia(const std::string& outputPath, const std::vector<std::string>& ffmpegArguments);

// ffprobe's value of one entry, for example ("format=duration") or ("stream=codec_name", "v:0").
std::string FfprobeValue(const std::string& path, const std::string& entry,
                         const std::string& streamSelector = {});

} // namespace morvane::test
