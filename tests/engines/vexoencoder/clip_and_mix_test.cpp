// Clips of exactly their length on inputs with and without a seek index, and down-mixes
// at one loudness whatever the encoder. Media are generated; outputs checked with ffprobe
// and the ffmpeg program.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// An EBML number at `at`: the element ids keep their length marker, sizes drop it.
uint64_t ReadNumber(const std::string& data, size_t at, size_t& length, bool keepMarker)
{
    const auto first = static_cast<unsigned char>(data[at]);
    length = 1;
    while (length <= 8 && !(first & (0x80u >> (length - 1))))
        ++length;
    uint64_t value = keepMarker ? first : first & (0xFFu >> length);
    for (size_t i = 1; i < length; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

// Turns a Matroska file into one without a seek index whose video key frames are not
// marked, as some recorders write them: the cues become void, the key flag of track 1's
// blocks is cleared. A seek then finds no point to land on.
void RemoveSeekIndex(std::string& data, size_t begin, size_t end)
{
    for (size_t at = begin; at < end;) {
        size_t idLength = 0, sizeLength = 0;
        const uint64_t id = ReadNumber(data, at, idLength, true);
        uint64_t size = ReadNumber(data, at + idLength, sizeLength, false);
        const size_t body = at + idLength + sizeLength;
        if (size == (uint64_t(1) << (7 * sizeLength)) - 1 || body + size > end)
            size = end - body;                      // unknown or damaged: to the end of the parent
        if (id == 0x18538067 || id == 0x1F43B675) { // segment, cluster
            RemoveSeekIndex(data, body, body + size);
        } else if (id == 0x1C53BB6B) { // cues: one void element of the same length
            const uint64_t voidSize = idLength + sizeLength + size - 9;
            data[at] = char(0xEC);
            data[at + 1] = 0x01;
            for (int i = 0; i < 7; ++i)
                data[at + 2 + i] = char((voidSize >> (8 * (6 - i))) & 0xFF);
        } else if (id == 0xA3) { // simple block: track, 2-byte time, flags
            size_t trackLength = 0;
            if (ReadNumber(data, body, trackLength, false) == 1)
                data[body + trackLength + 2] = char(data[body + trackLength + 2] & 0x7F);
        }
        at = body + size;
    }
}

int Integer(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Integrated loudness, LUFS, as the ebur128 filter measures it.
double Loudness(const fs::path& path)
{
    const auto result = RunProgram({"ffmpeg", "-v", "info", "-nostdin", "-i", path.string(), "-af",
                                    "ebur128", "-f", "null", "-"});
    const size_t summary = result.errors.rfind("Integrated loudness:");
    const size_t at = result.errors.find("I:", summary == std::string::npos ? 0 : summary);
    return at == std::string::npos ? 1e9 : std::atof(result.errors.c_str() + at + 2);
}

class ClipAndMixTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_folder = new fs::path(MakeTempFolder("clip_and_mix")); }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    fs::path In(const std::string& name) const { return *s_folder / name; }

    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output)
    {
        return m_engine.Convert(" encoder -i " + Q(input) + " " + options + " -y " + Q(output));
    }

    EngineClient m_engine;
    static fs::path* s_folder;
};

fs::path* ClipAndMixTest::s_folder = nullptr;

TEST_F(ClipAndMixTest, ClipHasExactlyItsFramesAndSamples)
{
    // 10 s at 25 fps with B-frames and a key frame every second, 48 kHz mono.
    const std::vector<std::string> media = {
        "-f",   "lavfi",   "-i",      "testsrc=size=160x120:rate=25:duration=10",
        "-f",   "lavfi",   "-i",      "sine=sample_rate=48000:duration=10",
        "-c:v", "libx264", "-preset", "fast",
        "-g",   "25",      "-bf",     "2",
        "-c:a", "aac"};
    const fs::path indexed = In("indexed.mp4");
    ASSERT_TRUE(GenerateMedia(indexed.string(), media));
    const fs::path unindexed = In("unindexed.mkv");
    ASSERT_TRUE(GenerateMedia(unindexed.string(), media));
    std::string bytes = ReadFile(unindexed);
    RemoveSeekIndex(bytes, 0, bytes.size());
    WriteFile(unindexed, bytes);

    for (const fs::path& source : {indexed, unindexed}) {
        // On a key frame, between two frames, on a frame between key frames, just after one.
        for (const char* start : {"1", "1.02", "2.36", "5.01"}) {
            SCOPED_TRACE(source.filename().string() + " from " + start);
            const fs::path out = In("clip.avi");
            const ConvertReport report =
                Convert(source,
                        std::string("-ss ") + start +
                            " -t 4.8 -f avi -vcodec mpeg4 -acodec pcm_s16le -ar 48000",
                        out);
            ASSERT_EQ(report.result, 0) << report.error;
            EXPECT_EQ(Integer(RunProgram({"ffprobe", "-v", "error", "-count_frames",
                                          "-select_streams", "v:0", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", out.string()})
                                  .output),
                      120);
            const std::string samples = RunProgram({"ffmpeg", "-v", "error", "-i", out.string(),
                                                    "-map", "0:a", "-f", "s16le", "-ac", "1", "-"})
                                            .output;
            EXPECT_EQ(samples.size() / 2, 230400u);
        }
    }
}

TEST_F(ClipAndMixTest, DownMixesAreAsLoudAsTheAacDownMix)
{
    // A noise of its own in every channel, within the band every codec here keeps.
    const fs::path source = In("surround.mkv");
    std::string graph;
    for (int channel = 0; channel < 6; ++channel)
        graph += "anoisesrc=c=pink:r=48000:a=0.1:d=4:seed=" + std::to_string(channel + 1) + "[c" +
                 std::to_string(channel) + "];";
    graph += "[c0][c1][c2][c3][c4][c5]join=inputs=6:channel_layout=5.1,"
             "highpass=f=400,lowpass=f=3000[a]";
    ASSERT_TRUE(GenerateMedia(source.string(),
                              {"-filter_complex", graph, "-map", "[a]", "-c:a", "pcm_s16le"}));
    const auto loudness = [&](const std::string& name, const std::string& options) {
        const fs::path out = In("mix." + name);
        const ConvertReport report = Convert(source, "-vn " + options, out);
        EXPECT_EQ(report.result, 0) << name << ": " << report.error;
        return Loudness(out);
    };
    const double stereo = loudness("stereo.aac", "-f aac -acodec libfaac -ac 2 -ab 192000");
    const double mono = loudness("mono.aac", "-f aac -acodec libfaac -ac 1 -ab 96000");
    ASSERT_LT(stereo, 0.0);
    ASSERT_LT(mono, 0.0);
    struct Case
    {
        const char* name;
        const char* options;
        bool mono;
        double tolerance = 1.0;
    };
    const Case cases[] = {
        {"mp3", "-f mp3 -acodec libmp3lame -ac 2 -ab 192000", false},
        {"mono.mp3", "-f mp3 -acodec libmp3lame -ac 1 -ab 96000", true},
        {"ogg", "-f ogg -acodec vorbis -ac 2 -ab 128000", false},
        {"wma", "-f wma -acodec wmav2 -ab 128000", false}, // two channels at most
        {"ac3", "-f ac3 -acodec ac3 -ac 2 -ab 192000", false},
        {"mp2", "-f mp2 -acodec mp2 -ac 2 -ab 192000", false},
        // The narrow-band codec itself loses about 2 dB of this noise, down-mixed or not.
        {"amr", "-f amr -acodec libamr_nb -ac 1 -ar 8000 -ab 12200", true, 2.5},
        {"wb.amr", "-f amr -acodec libamr_wb -ac 1 -ar 16000", true},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(loudness(c.name, c.options), c.mono ? mono : stereo, c.tolerance) << c.name;
}

} // namespace
} // namespace morvane::test
