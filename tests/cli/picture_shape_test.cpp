// The picture keeps the shape it is shown with through every video format's default
// preset, as a user runs morvane-cli: a 4:3 PAL picture of non-square pixels, a portrait
// phone clip (stored landscape, turned by its display matrix) and a crop. The shown shape
// of the output is measured on the white picture (black bars left out), with its pixel
// shape from ffprobe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "test_env.h"

namespace fs = std::filesystem;
using morvane::test::BinDir;
using morvane::test::FfprobeValue;
using morvane::test::GenerateMedia;
using morvane::test::MakeTempFolder;
using morvane::test::RunProgram;

namespace {

std::string Cli()
{
    return (BinDir() / "morvane-cli").string();
}

// Turns the video track of an MP4 upright as a phone held upright records it: the
// track's matrix (the second unit matrix of the file, after the movie's) becomes a
// quarter turn clockwise.
bool TurnVideoTrack(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto matrix = [](std::initializer_list<uint32_t> values) {
        std::string text;
        for (uint32_t value : values)
            for (int shift = 24; shift >= 0; shift -= 8)
                text += char((value >> shift) & 0xff);
        return text;
    };
    const std::string unit = matrix({0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000});
    const std::string turned = matrix({0, 0x10000, 0, 0xffff0000, 0, 0, 0, 0, 0x40000000});
    const size_t movie = bytes.find(unit);
    const size_t track = movie == std::string::npos ? movie : bytes.find(unit, movie + 1);
    if (track == std::string::npos)
        return false;
    bytes.replace(track, unit.size(), turned);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

struct Sources
{
    fs::path pal;   // 720x576, pixels 16:15: shown 4:3
    fs::path phone; // 640x360 stored, shown 360x640
};

const Sources& Media()
{
    static const Sources sources = [] {
        const fs::path folder = MakeTempFolder("shape-media");
        Sources made{folder / "pal.mkv", folder / "phone.mp4"};
        EXPECT_TRUE(GenerateMedia(
            made.pal.string(),
            {"-f", "lavfi", "-i", "color=c=white:size=720x576:rate=25:duration=0.4", "-f", "lavfi",
             "-i", "sine=sample_rate=48000:duration=0.4", "-vf", "setsar=16/15", "-c:v", "libx264",
             "-preset", "ultrafast", "-c:a", "aac"}));
        EXPECT_TRUE(
            GenerateMedia(made.phone.string(),
                          {"-f", "lavfi", "-i", "color=c=white:size=640x360:rate=30:duration=0.4",
                           "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=0.4", "-c:v",
                           "libx264", "-preset", "ultrafast", "-c:a", "aac"}));
        EXPECT_TRUE(TurnVideoTrack(made.phone));
        return made;
    }();
    return sources;
}

double Rational(const std::string& text)
{
    int num = 0, den = 0;
    if (std::sscanf(text.c_str(), "%d:%d", &num, &den) == 2 && num > 0 && den > 0)
        return double(num) / den;
    return 1.0; // none given: square
}

struct Shape
{
    double shown = 0;          // width / height as shown
    int width = 0, height = 0; // of the white picture, in stored pixels
    std::string text;
};

// The shape of the white picture of the output's first frame, as it is shown.
Shape ShownShape(const fs::path& path)
{
    Shape shape;
    const int width = std::atoi(FfprobeValue(path.string(), "stream=width", "v:0").c_str());
    const int height = std::atoi(FfprobeValue(path.string(), "stream=height", "v:0").c_str());
    const std::string sar = FfprobeValue(path.string(), "stream=sample_aspect_ratio", "v:0");
    const std::string gray = RunProgram({"ffmpeg", "-v", "error", "-i", path.string(), "-frames:v",
                                         "1", "-pix_fmt", "gray", "-f", "rawvideo", "-"})
                                 .output;
    if (width <= 0 || height <= 0 || gray.size() != size_t(width) * size_t(height))
        return shape;
    const auto bright = [&](int x, int y) {
        return static_cast<unsigned char>(gray[size_t(y) * size_t(width) + size_t(x)]) > 128;
    };
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        int count = 0;
        for (int x = 0; x < width; ++x)
            count += bright(x, y);
        if (count * 10 > width) { // a tenth: the picture, not a stray bright pixel
            top = std::min(top, y);
            bottom = y;
        }
    }
    for (int x = 0; x < width; ++x) {
        int count = 0;
        for (int y = 0; y < height; ++y)
            count += bright(x, y);
        if (count * 10 > height) {
            left = std::min(left, x);
            right = x;
        }
    }
    if (right < 0 || bottom < 0)
        return shape;
    shape.width = right - left + 1;
    shape.height = bottom - top + 1;
    shape.shown = shape.width * Rational(sar) / shape.height;
    shape.text = std::to_string(width) + "x" + std::to_string(height) + " sar " + sar +
                 ", picture " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
    return shape;
}

struct Format
{
    std::string name, id;
};

// The video formats morvane-cli lists.
std::vector<Format> VideoFormats()
{
    std::vector<Format> formats;
    std::istringstream lines(RunProgram({Cli(), "--list-formats"}).output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');)
            fields.push_back(field);
        if (fields.size() >= 6 && fields[5].find("video") != std::string::npos)
            formats.push_back({fields[1], fields[2]});
    }
    return formats;
}

// The single file in a folder.
fs::path OnlyFile(const fs::path& folder)
{
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder))
        found = entry.path();
    return found;
}

TEST(PictureShape, EveryDefaultPresetShowsThePictureInItsShape)
{
    const std::vector<Format> formats = VideoFormats();
    ASSERT_GT(formats.size(), 20u);
    struct Source
    {
        const char* name;
        fs::path path;
        double shape; // as shown
    };
    const Source sources[] = {{"4:3 PAL", Media().pal, 4.0 / 3.0},
                              {"portrait phone", Media().phone, 360.0 / 640.0}};
    for (const Format& format : formats) {
        for (const Source& source : sources) {
            SCOPED_TRACE(format.name + " from " + source.name);
            // A DVD's frame is shown 4:3 or 16:9 only, and without bars (a device format
            // would have them) a portrait picture cannot be kept: left to the catalog.
            if (format.id == "vob" && source.shape < 1)
                continue;
            const fs::path out = MakeTempFolder("shape-out");
            fs::remove_all(out);
            const auto result =
                RunProgram({Cli(), "-f", format.id, "-o", out.string(), source.path.string()});
            ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
            const Shape shape = ShownShape(OnlyFile(out));
            EXPECT_GT(shape.shown, 0) << shape.text;
            // Within 2 %, or a pixel of the picture's sides where it is small; MPEG-1 can
            // say only a table of pixel shapes, the nearest of which is 2.4 % off here.
            const double within = format.id == "mpeg1" ? 0.03 : 0.02;
            const double slack =
                std::max(within, 1.0 / shape.width + 1.0 / shape.height) * source.shape;
            EXPECT_NEAR(shape.shown, source.shape, slack) << shape.text;
        }
    }
}

TEST(PictureShape, CropKeepsTheShapeOfWhatIsLeft)
{
    // 180 of the 720 stored columns off: 540x576 of pixels 16:15, shown square.
    const fs::path out = MakeTempFolder("shape-crop");
    fs::remove_all(out);
    const auto result = RunProgram(
        {Cli(), "-f", "webm", "--crop", "0,0,180,0", "-o", out.string(), Media().pal.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    const Shape shape = ShownShape(OnlyFile(out));
    EXPECT_NEAR(shape.shown, 1.0, 0.02) << shape.text;
    // A codec without a pixel shape of its own gets square pixels, sized to the shape.
    EXPECT_EQ(FfprobeValue(OnlyFile(out).string(), "stream=sample_aspect_ratio", "v:0"), "1:1");
}

} // namespace
