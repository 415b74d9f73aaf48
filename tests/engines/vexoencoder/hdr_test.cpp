// HDR phone recordings (BT.2020, 10-bit HEVC, PQ or HLG): kept as HDR with their tags and
// mastering display where the output can hold them, else tone-mapped to SDR BT.709 that
// looks like the picture the HDR clip was made from. The HDR clips are lifted from an SDR
// original the way a camera grades them (SDR white at 203 nits); the outputs are checked
// with ffprobe and measured with the ffmpeg program against that original.
#include "engine_client.h"
#include "process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// A display of BT.2020 primaries at 1000 nits, as x265 writes it (0.00002 and 0.0001 units).
constexpr const char* kMasterDisplay =
    "G(8500,39850)B(6550,2300)R(35400,14600)WP(15635,16450)L(10000000,50)";

// Linear light of a BT.709 picture, then into BT.2020 with the transfer; SDR white lands at
// `whiteNits`.
std::string LiftFilters(const std::string& transfer, int whiteNits)
{
    return "zscale=t=linear,format=gbrpf32le,zscale=p=2020:t=" + transfer +
           ":m=2020_ncl:r=tv:npl=" + std::to_string(whiteNits) + ",format=yuv420p10le";
}

std::vector<std::string> HevcHdr(const fs::path& sdr, const std::string& transfer, int whiteNits,
                                 const std::string& x265Params)
{
    return {"-i",
            sdr.string(),
            "-vf",
            LiftFilters(transfer, whiteNits),
            "-c:v",
            "libx265",
            "-x265-params",
            "log-level=none:crf=10" + x265Params,
            "-color_primaries",
            "bt2020",
            "-color_trc",
            transfer,
            "-colorspace",
            "bt2020nc",
            "-color_range",
            "tv"};
}

// A value printed by one of the ffmpeg program's filters ("average:" of psnr, ...).
double FilterFigure(const ProcessResult& run, const std::string& key)
{
    const size_t at = run.errors.rfind(key);
    return at == std::string::npos ? -1 : std::atof(run.errors.c_str() + at + key.size());
}

// The PSNR of a against b (all planes), both taken to 8-bit 4:2:0.
double Psnr(const fs::path& a, const fs::path& b)
{
    return FilterFigure(
        RunProgram({"ffmpeg", "-v", "info", "-nostdin", "-i", a.string(), "-i", b.string(),
                    "-lavfi", "[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]psnr", "-f",
                    "null", "-"}),
        "average:");
}

// The mean of the frames' mean luma (8 bits), of the whole picture or of a crop.
double MeanLuma(const fs::path& path, const std::string& crop = {})
{
    const auto run =
        RunProgram({"ffmpeg", "-v", "error", "-nostdin", "-i", path.string(), "-vf",
                    (crop.empty() ? "" : crop + ",") +
                        "format=yuv420p,signalstats,metadata=print:key=lavfi.signalstats.YAVG:"
                        "file=-",
                    "-f", "null", "-"});
    std::istringstream lines(run.output);
    std::string line;
    double sum = 0;
    int count = 0;
    while (std::getline(lines, line)) {
        const size_t at = line.find("YAVG=");
        if (at != std::string::npos) {
            sum += std::atof(line.c_str() + at + 5);
            ++count;
        }
    }
    return count ? sum / count : -1;
}

std::string Tags(const fs::path& path)
{
    std::string tags;
    for (const char* entry : {"stream=color_primaries", "stream=color_transfer",
                              "stream=color_space", "stream=color_range"})
        tags += (tags.empty() ? "" : ",") + FfprobeValue(path.string(), entry, "v:0");
    return tags;
}

// The mastering display is stated by the stream (container) or by its first picture.
bool HasMasteringDisplay(const fs::path& path)
{
    const auto run =
        RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                    "-show_frames", "-show_streams", path.string()});
    return run.output.find("Mastering display metadata") != std::string::npos;
}

class HdrTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new fs::path(MakeTempFolder("hdr"));
        const fs::path sdr = *s_folder / "sdr.mkv";
        // Colours, gradients, fine detail and motion; lossless, so it is the reference.
        s_made = GenerateMedia(sdr.string(),
                               {"-f", "lavfi", "-i", "testsrc2=size=480x270:rate=25:duration=0.6",
                                "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv420p",
                                "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace",
                                "bt709", "-color_range", "tv"}) &&
                 GenerateMedia((*s_folder / "pq.mkv").string(),
                               HevcHdr(sdr, "smpte2084", 203,
                                       std::string(":hdr10=1:master-display=") + kMasterDisplay +
                                           ":max-cll=1000,400")) &&
                 GenerateMedia((*s_folder / "hlg.mp4").string(),
                               HevcHdr(sdr, "arib-std-b67", 203, "")) &&
                 // A ramp whose bright end is 4000 nits, as its records say.
                 GenerateMedia((*s_folder / "ramp_sdr.mkv").string(),
                               {"-f", "lavfi", "-i",
                                "gradients=s=480x270:c0=black:c1=white:x0=0:y0=135:x1=479:y1=135:"
                                "duration=0.2:rate=25",
                                "-vf", "format=yuv420p", "-c:v", "libx264", "-qp", "0",
                                "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace",
                                "bt709", "-color_range", "tv"}) &&
                 GenerateMedia((*s_folder / "ramp.mkv").string(),
                               HevcHdr(*s_folder / "ramp_sdr.mkv", "smpte2084", 4000,
                                       ":hdr10=1:master-display=G(8500,39850)B(6550,2300)R(35400,"
                                       "14600)WP(15635,16450)L(40000000,50):max-cll=4000,400"));
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*s_folder);
        delete s_folder;
    }

    static fs::path In(const std::string& name) { return *s_folder / name; }

    ConvertReport Convert(const fs::path& input, const std::string& options, const fs::path& output)
    {
        return m_engine.Convert(" encoder -i " + Q(input) + " " + options + " -an -y " + Q(output));
    }

    EngineClient m_engine;
    static fs::path* s_folder;
    static bool s_made;
};

fs::path* HdrTest::s_folder = nullptr;
bool HdrTest::s_made = false;

TEST_F(HdrTest, HdrIsKeptWhereTheOutputHoldsItAndToneMappedElsewhere)
{
    ASSERT_TRUE(s_made);
    ASSERT_TRUE(m_engine.Loaded()) << m_engine.LoadError();
    const std::string sdrTags = "bt709,bt709,bt709,tv";
    const struct
    {
        const char* source;
        const char* options;
        const char* output;
        const char* tags; // primaries, transfer, matrix, range; empty: SDR BT.709
        const char* pixelFormat;
        bool mastering;
    } cases[] = {
        // H.264 plays everywhere at 8 bits: tone-mapped.
        {"pq.mkv", "-f mp4 -vcodec libx264", "pq_h264.mp4", "", "yuv420p", false},
        {"hlg.mp4", "-f ipod -vcodec libx264", "hlg_h264.m4v", "", "yuv420p", false},
        // H.265, AV1 and VP9 at 10 bits hold it, with the records of the mastering display.
        {"pq.mkv", "-f mp4 -vcodec libx265", "pq_h265.mp4", "bt2020,smpte2084,bt2020nc,tv",
         "yuv420p10le", true},
        {"pq.mkv", "-f webm -vcodec libvpx-vp9", "pq_vp9.webm", "bt2020,smpte2084,bt2020nc,tv",
         "yuv420p10le", true},
        {"pq.mkv", "-f matroska -vcodec libsvtav1", "pq_av1.mkv", "bt2020,smpte2084,bt2020nc,tv",
         "yuv420p10le", true},
        {"hlg.mp4", "-f webm -vcodec libvpx-vp9", "hlg_vp9.webm", "bt2020,arib-std-b67,bt2020nc,tv",
         "yuv420p10le", false},
        {"hlg.mp4", "-f matroska -vcodec libx265", "hlg_h265.mkv",
         "bt2020,arib-std-b67,bt2020nc,tv", "yuv420p10le", false},
        // "Keep HDR" off: tone-mapped, at the encoder's depth.
        {"pq.mkv", "-f mp4 -vcodec libx265 -tonemap", "pq_h265_sdr.mp4", "", "yuv420p10le", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const fs::path out = In(c.output);
        const ConvertReport report = Convert(In(c.source), c.options, out);
        ASSERT_EQ(report.result, 0) << report.error;
        const bool toneMapped = *c.tags == '\0';
        EXPECT_EQ(Tags(out), toneMapped ? sdrTags : c.tags);
        EXPECT_EQ(FfprobeValue(out.string(), "stream=pix_fmt", "v:0"), c.pixelFormat);
        if (c.mastering) {
            EXPECT_TRUE(HasMasteringDisplay(out));
        }
        if (toneMapped) {
            // Looks like the picture it was made from: the 25 dB and 10 % of the
            // brightness (a curve that darkens the picture or clips it fails both).
            const double psnr = Psnr(out, In("sdr.mkv"));
            const double original = MeanLuma(In("sdr.mkv"));
            const double mean = MeanLuma(out);
            std::cout << c.output << ": PSNR " << psnr << " dB, mean luma " << mean << " of "
                      << original << "\n";
            EXPECT_GE(psnr, 25.0);
            EXPECT_NEAR(mean, original, original * 0.10);
        }
    }
}

// Highlights far above SDR white are rolled off towards the stated peak, not cut flat at
// white (nor pushed past it by a peak the curve does not know): the ramp still rises from
// 400 to 1000 to 4000 nits, and only its end reaches white.
TEST_F(HdrTest, BrightHighlightsAreRolledOffNotClipped)
{
    ASSERT_TRUE(s_made);
    const fs::path out = In("ramp_h264.mp4");
    const ConvertReport report = Convert(In("ramp.mkv"), "-f mp4 -vcodec libx264", out);
    ASSERT_EQ(report.result, 0) << report.error;
    // Columns of the ramp (BT.709 code values 0.30, 0.50 and 0.98 of 4000 nits).
    const auto band = [&out](double at) {
        return MeanLuma(out, "crop=w=8:h=ih:x=" + std::to_string(int(at * 480) - 4) + ":y=0");
    };
    const double nits400 = band(0.30);
    const double nits1000 = band(0.50);
    const double nits4000 = band(0.98);
    std::cout << "ramp: 400 nits at " << nits400 << ", 1000 nits at " << nits1000
              << ", 4000 nits at " << nits4000 << "\n";
    EXPECT_LT(nits400, 230);
    EXPECT_LT(nits400 + 4, nits1000);
    EXPECT_LT(nits1000 + 1, nits4000);
    EXPECT_LE(nits4000, 236);
}

// An SDR source keeps its description, its range included.
TEST_F(HdrTest, SdrKeepsItsTagsAndRange)
{
    ASSERT_TRUE(s_made);
    const fs::path full = In("full.mp4");
    ASSERT_TRUE(GenerateMedia(
        full.string(), {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=0.4", "-c:v",
                        "libx264", "-pix_fmt", "yuv420p", "-color_primaries", "bt709", "-color_trc",
                        "bt709", "-colorspace", "bt709", "-color_range", "pc"}));
    const struct
    {
        fs::path source;
        const char* options;
        const char* output;
        const char* tags;
    } cases[] = {
        {In("sdr.mkv"), "-f mp4 -vcodec libx264", "sdr.mp4", "bt709,bt709,bt709,tv"},
        {In("sdr.mkv"), "-f matroska -vcodec libx265", "sdr_h265.mkv", "bt709,bt709,bt709,tv"},
        {full, "-f mp4 -vcodec libx264", "full_h264.mp4", "bt709,bt709,bt709,pc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const fs::path out = In(c.output);
        const ConvertReport report = Convert(c.source, c.options, out);
        ASSERT_EQ(report.result, 0) << report.error;
        EXPECT_EQ(Tags(out), c.tags);
        // The values are not moved to another range on the way.
        EXPECT_NEAR(MeanLuma(out), MeanLuma(c.source), 2.0);
    }
}

} // namespace
} // namespace morvane::test
