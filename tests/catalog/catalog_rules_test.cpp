// The catalog's rules: built-in data, the nearest-allowed-value rule, resolving presets
// into engine settings, preset comparison and preset texts.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "catalog/builtin_data.h"
#include "catalog/device_limits.h"
#include "catalog_fixture.h"

using morvane::test::Format;
using morvane::test::MakeFactoryCatalog;

namespace {

TEST(CatalogData, GroupsFormatsAndFactoryPresets)
{
    auto catalog = MakeFactoryCatalog();
    // Fatal on a mismatch, because the loop below reads four groups and two tables by position.
    ASSERT_EQ(catalog->GetGroupCount(), 4);
    EXPECT_EQ(catalog->m_nFeatures, CF_FAVORITES);
    const char* groupNames[] = {"Devices", "Flash", "Videos", "Audios"};
    // The 29 original formats, each group's current formats after them.
    const int formatCounts[] = {11 + 4, 2, 8 + 4, 8 + 2};
    // Preset count and factory default of the formats, in catalog order.
    const std::vector<std::pair<int, int>> presets = {
        {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {8, 0}, {8, 0}, {1, 0},
        {1, 0}, {3, 0}, {3, 0}, {2, 0}, {3, 0}, {6, 2}, {6, 2}, {5, 0}, {2, 0}, {3, 0},
        {3, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}, {7, 1}, {5, 1}, {5, 2}, {5, 2}, {5, 0},
        {1, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0}, {3, 0}, {4, 1}};
    // The index runs on across the groups, so the table follows the order of the whole catalog.
    // The Devices group fills entries 0 to 14 (11 + 4), and the first Flash format reads entry 15,
    // {6, 2}. A format added in the middle needs its pair at the same place and a higher count for
    // its group.
    size_t formatIndex = 0;
    int total = 0;
    // Codec ids are gathered in sets over the whole catalog, so an id that several formats share
    // counts once in the totals at the end.
    std::set<QString> audioIds;
    std::set<QString> videoIds;
    for (int g = 0; g < 4; ++g) {
        const CFormatGroup& group = *catalog->GetGroup(g);
        EXPECT_EQ(group.m_strName, groupNames[g]);
        // Fatal as well: the four counts add up to 39, the length of the preset table, so a longer
        // group would push formatIndex past its end.
        ASSERT_EQ(group.GetFormatCount(), formatCounts[g]);
        for (const auto& format : group.m_pFormats) {
            SCOPED_TRACE(format->m_strName.toStdString());
            EXPECT_EQ(format->GetPresetCount(), presets[formatIndex].first);
            EXPECT_EQ(format->m_nDefaultPreset, presets[formatIndex].second);
            ++formatIndex;
            total += format->GetPresetCount();
            EXPECT_EQ(format->HasAudio(), !format->m_pAudioCodecs.empty());
            EXPECT_EQ(format->HasVideo(), !format->m_pVideoCodecs.empty());
            for (const auto& codec : format->m_pAudioCodecs) {
                ASSERT_TRUE(codec);
                audioIds.insert(codec->m_strId);
            }
            for (const auto& codec : format->m_pVideoCodecs) {
                ASSERT_TRUE(codec);
                videoIds.insert(codec->m_strId);
            }
            // Every factory row binds the codecs of each kind its format carries.
            for (const auto& preset : format->m_pPresets) {
                EXPECT_EQ(preset->m_pAudioCodec != nullptr, format->HasAudio())
                    << preset->GetName().toStdString();
                EXPECT_EQ(preset->m_pVideoCodec != nullptr, format->HasVideo())
                    << preset->GetName().toStdString();
            }
            // "Custom" is the factory default row under another name, outside the list.
            ASSERT_TRUE(format->m_pCustomPreset);
            EXPECT_EQ(format->m_pCustomPreset->GetName(), "Custom");
            // The lookup has to go by settings. The name "Custom" differs from the default row's
            // name, yet the search must return that row's index.
            EXPECT_EQ(format->FindPreset(*format->m_pCustomPreset), format->m_nDefaultPreset);
            EXPECT_EQ(format->m_nCustomIndex, -1);
        }
    }
    // The current formats' count includes the copying presets.
    EXPECT_EQ(total, 66 + 44);
    EXPECT_EQ(audioIds.size(), 32u + 7u);
    EXPECT_EQ(videoIds.size(), 29u + 10u);
    EXPECT_EQ(Format(*catalog, "FLV").GetDefaultPreset()->GetName(), "Medium Quality");
}

// Favorites come out in the order of groups and formats, whatever order they were marked in, so
// the expected pairs follow the catalog from the iPod formats down to MP3. Moving a format or
// changing a factory mark changes this list.
TEST(CatalogData, FactoryFavoritesInCatalogOrder)
{
    auto catalog = MakeFactoryCatalog();
    const std::vector<CPreset*> favorites = catalog->GetFavorites();
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"Apple iPod - MPEG-4", "Auto"},
        {"Apple iPod - H.264", "Auto"},
        {"Apple iPod 5.5G - H.264", "Auto"},
        {"Apple iPhone - MPEG-4", "Auto"},
        {"Sony PSP - MPEG-4", "Auto"},
        {"Sony PSP - H.264", "Auto"},
        {"Sony PS3 - H.264", "Auto"},
        {"Mobile Phone - 3GP", "Optimal Quality"},
        {"BlackBerry - MPEG-4", "Auto"},
        {"Apple TV - MPEG-4", "Auto"},
        {"FLV", "Medium Quality"},
        {"MP4", "MPEG-4 Format"},
        {"AVI", "Auto"},
        {"MPEG1", "Auto"},
        {"MP3", "Good Quality"}};
    ASSERT_EQ(favorites.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(favorites[i]->m_pFormat->m_strName, expected[i].first) << i;
        EXPECT_EQ(favorites[i]->GetName(), expected[i].second) << i;
    }
}

// The list is not sorted throughout: 432000 stands at index 16, ahead of 400000. Code that
// searches it cannot rely on ascending order from the start.
TEST(CatalogData, StandardVideoBitRateList)
{
    const std::vector<int>& rates = StandardVideoBitRates();
    ASSERT_EQ(rates.size(), 220u);
    EXPECT_EQ(rates.front(), 0);
    EXPECT_EQ(rates[16], 432000); // 432000 comes before 400000
    EXPECT_EQ(rates[17], 400000);
    EXPECT_EQ(rates[20], 572000);
    EXPECT_EQ(rates.back(), 29040000);
    // The order check begins with the pair at 17 and 18. Starting one earlier would compare 432000
    // with 400000 and fail.
    for (size_t i = 18; i < rates.size(); ++i) {
        EXPECT_LT(rates[i - 1], rates[i]) << i;
    }
    // These rates are only required to be present; their positions are left to the ascending check
    // above.
    for (int extra : {700000, 1150000, 2415000, 2500000, 4025000, 576000, 9792000}) {
        EXPECT_NE(std::find(rates.begin(), rates.end(), extra), rates.end()) << extra;
    }
}

// Selects which GetNearest method a row of the next test calls, and with it whether the row needs
// an audio or a video codec id.
enum class Kind { SampleRate, AudioBitRate, Channels, Size, FrameRate, VideoBitRate };

TEST(CatalogRules, NearestAllowedValue)
{
    struct Case
    {
        const char* format;
        const char* codec;
        Kind kind;
        // Zero stands for Auto. Sizes and frame rates use both slots; the other kinds fill the
        // first and leave the second zero.
        int requested[2];
        // The source's own value, which can be chosen when the request is unset. Zero means the
        // source does not tell.
        int input[2];
        int expected[2];
    };
    // An unset request takes the input's value if the codec offers it, otherwise a fallback. A set
    // request that is not offered goes to the fallback without trying the input: for "3g2.aac",
    // 100000 with input 64000 gives 48000, while 0 with the same input gives 64000. Half a pair
    // counts as unset, so frame rate 30/0 yields the input's 12000/1001, and size 320x0 yields
    // 1280x720. Codecs that take any size or rate hand the request back, as 123x45 shows.
    const Case cases[] = {
        {"Sony PSP - MPEG-4", "PSP.mpeg4.aac", Kind::SampleRate, {48000}, {44100}, {24000}},
        {"Sony PSP - MPEG-4", "PSP.mpeg4.aac", Kind::SampleRate, {0}, {0}, {24000}},
        {"Mobile Phone - 3GP", "amr_nb", Kind::Channels, {2}, {0}, {1}},
        {"VOB", "vob.ac3", Kind::Channels, {0}, {6}, {6}},
        {"MP4", "aac", Kind::Channels, {0}, {6}, {2}},
        {"MP3", "mp3", Kind::SampleRate, {0}, {0}, {0}}, // "Auto" is offered
        {"MP4", "aac", Kind::SampleRate, {0}, {0}, {44100}},
        {"MP3", "mp3", Kind::SampleRate, {-5}, {22050}, {22050}},
        {"FLV", "flv.mp3", Kind::AudioBitRate, {100000}, {64000}, {96000}}, // never the closest
        {"FLV", "flv.mp3", Kind::AudioBitRate, {112000}, {0}, {112000}},
        {"WAV", "pcm_s16le", Kind::AudioBitRate, {128000}, {0}, {1411000}},
        {"Mobile Phone - 3G2", "3g2.aac", Kind::AudioBitRate, {100000}, {64000}, {48000}},
        {"Mobile Phone - 3G2", "3g2.aac", Kind::AudioBitRate, {0}, {64000}, {64000}},
        {"Mobile Phone - 3GP", "3gp.h263", Kind::FrameRate, {0, 0}, {25, 1}, {15, 1}},
        {"Mobile Phone - 3GP", "3gp.h263", Kind::FrameRate, {0, 0}, {15000, 1001}, {15000, 1001}},
        {"Mobile Phone - 3GP", "3gp.h263", Kind::FrameRate, {0, 0}, {0, 0}, {15, 1}},
        {"Mobile Phone - 3GP", "3gp.h263", Kind::FrameRate, {30, 0}, {12000, 1001}, {12000, 1001}},
        {"FLV", "flv", Kind::FrameRate, {0, 0}, {0, 0}, {0, 0}}, // any frame rate
        {"VOB", "vob.mpeg2", Kind::FrameRate, {24000, 1001}, {0, 0}, {25, 1}},
        {"Sony PS3 - H.264", "PS3.h264", Kind::Size, {0, 0}, {1920, 1080}, {720, 480}},
        {"Sony PS3 - H.264", "PS3.h264", Kind::Size, {0, 0}, {1280, 720}, {1280, 720}},
        {"Sony PS3 - H.264", "PS3.h264", Kind::Size, {320, 0}, {1280, 720}, {1280, 720}},
        {"FLV", "flv", Kind::Size, {0, 0}, {0, 0}, {0, 0}},
        {"MPEG2", "mpeg2", Kind::Size, {123, 45}, {0, 0}, {123, 45}}, // any size
        {"MOV", "h261", Kind::Size, {320, 240}, {0, 0}, {352, 288}},
        {"Mobile Phone - 3GP", "3gp.h263", Kind::VideoBitRate, {0}, {1234567}, {1234567}},
        {"GIF", "gif", Kind::VideoBitRate, {0}, {0}, {0}},
    };
    auto catalog = MakeFactoryCatalog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.codec);
        const CFileFormat& format = Format(*catalog, c.format);
        // The same id is looked up among the video and the audio codecs, and the kind decides
        // which pointer is used. A row must therefore pair its kind with a codec of that sort, or
        // the switch calls through a null pointer.
        const CVideoCodec* video = format.FindVideoCodec(c.codec);
        const CAudioCodec* audio = format.FindAudioCodec(c.codec, nullptr);
        // Starting from zero lets the second comparison below hold for the kinds that produce a
        // single number.
        int actual[2] = {0, 0};
        switch (c.kind) {
        case Kind::SampleRate:
            actual[0] = audio->GetNearestSampleRate(c.requested[0], c.input[0]);
            break;
        case Kind::AudioBitRate:
            actual[0] = audio->GetNearestBitRate(c.requested[0], c.input[0]);
            break;
        case Kind::Channels:
            actual[0] = audio->GetNearestChannels(c.requested[0], c.input[0]);
            break;
        case Kind::Size: {
            const FRAMESIZE size =
                video->GetNearestSize(c.requested[0], c.requested[1], c.input[0], c.input[1]);
            actual[0] = size.width;
            actual[1] = size.height;
            break;
        }
        case Kind::FrameRate: {
            const FRAMERATE rate =
                video->GetNearestFrameRate(c.requested[0], c.requested[1], c.input[0], c.input[1]);
            actual[0] = rate.num;
            actual[1] = rate.den;
            break;
        }
        case Kind::VideoBitRate:
            actual[0] = video->GetNearestBitRate(c.requested[0], c.input[0]);
            break;
        }
        EXPECT_EQ(actual[0], c.expected[0]);
        EXPECT_EQ(actual[1], c.expected[1]);
    }
}

// Codec ids belong to a format: the phone format knows "3gp.h264" but not plain "h264". A miss
// gives null, also for an empty id and for a format that has no codecs of the kind asked for.
TEST(CatalogRules, CodecLookups)
{
    auto catalog = MakeFactoryCatalog();
    const CFileFormat& phone = Format(*catalog, "Mobile Phone - 3GP");
    EXPECT_TRUE(phone.FindVideoCodec("3gp.h264"));
    EXPECT_FALSE(phone.FindVideoCodec("h264"));
    EXPECT_FALSE(Format(*catalog, "FLV").FindVideoCodec("FLV")); // case matters
    EXPECT_FALSE(Format(*catalog, "MP3").FindVideoCodec(""));
    EXPECT_FALSE(Format(*catalog, "GIF").FindAudioCodec("mp3", nullptr));
    EXPECT_EQ(catalog->FindFormat("mp4"), catalog->FindFormat("MP4"));
    // The format is found here by an identifier other than its display name, so FindFormat accepts
    // both.
    EXPECT_EQ(catalog->FindFormat("iPod.h264")->m_strName, "Apple iPod - H.264");
    // The trailing space is not trimmed away, so this text matches nothing.
    EXPECT_FALSE(catalog->FindFormat("flv "));
    EXPECT_EQ(catalog->FindFormat("Flv", Qt::CaseInsensitive)->m_strName, "FLV");
}

// The common input: 25/1 fps, 800 kbps, 640x480. The values are positional, so their order must
// follow the struct's fields. Expected sizes of 640x480 and rates of 25/1 in the tests below come
// from here wherever the preset says Auto.
VIDEOVALUES Video640()
{
    return VIDEOVALUES{25, 1, 800000, 640, 480};
}

// Resolves factory presets against a described input and compares the engine settings that result.
// The expected values mix three sources: what the preset fixes, what the input supplies for Auto,
// and what the codec falls back to when it does not offer the value.
TEST(CatalogRules, ApplyToOutput)
{
    struct Case
    {
        const char* format;
        // A position in the format's factory list, so inserting a row before it makes the case
        // test another preset.
        int preset;
        bool withVideo;
        AUDIOVALUES audio; // sample rate 0 means no audio stream
        COutputParams expected;
    };
    // Builds the expected record from a default one, so each case names only the fields that
    // should change. Fields it leaves out are still compared and must have kept their defaults.
    auto expect = [](auto fill) {
        COutputParams params;
        fill(params);
        return params;
    };
    // In the first two rows only the input's sample rate differs: 48000 is replaced by 22050,
    // while 44100 passes through. The preset's 400000 wins over the input's 800000 in both. The
    // second MP3 row has 96000 Hz and six channels, which become 44100 and 2. It also passes no
    // video and still expects noVideo, since that flag comes from the format and not from the
    // input.
    const Case cases[] = {
        // Medium Quality: sample rate Auto takes the input's, which "flv.mp3" lacks.
        {"FLV", 2, true, {48000, 128000, 2}, expect([](COutputParams& p) {
             p.format = "flv";
             p.audioCodec = "libmp3lame";
             p.channels = 2;
             p.sampleRate = 22050;
             p.audioBitRate = 96000;
             p.videoCodec = "flv";
             p.width = 640;
             p.height = 480;
             p.frameRateNum = 25;
             p.frameRateDen = 1;
             p.videoBitRate = 400000;
         })},
        {"FLV", 2, true, {44100, 128000, 2}, expect([](COutputParams& p) {
             p.format = "flv";
             p.audioCodec = "libmp3lame";
             p.channels = 2;
             p.sampleRate = 44100;
             p.audioBitRate = 96000;
             p.videoCodec = "flv";
             p.width = 640;
             p.height = 480;
             p.frameRateNum = 25;
             p.frameRateDen = 1;
             p.videoBitRate = 400000;
         })},
        // "3G2 for Sony Ericsson" names values amr_nb does not offer.
        {"Mobile Phone - 3G2", 7, true, {44100, 128000, 2}, expect([](COutputParams& p) {
             p.format = "3g2";
             p.audioCodec = "libamr_nb";
             p.channels = 1;
             p.sampleRate = 8000;
             p.audioBitRate = 12200;
             p.videoCodec = "h263";
             p.width = 176;
             p.height = 144;
             p.frameRateNum = 15;
             p.frameRateDen = 1;
             p.videoBitRate = 128000;
         })},
        // The row has PIF_NOAUDIO although the format carries audio.
        {"Mobile Phone - 3GP", 5, true, {44100, 128000, 2}, expect([](COutputParams& p) {
             p.format = "3gp";
             p.noAudio = true;
             p.videoCodec = "mpeg4";
             p.width = 128;
             p.height = 96;
             p.frameRateNum = 10;
             p.frameRateDen = 1;
             p.videoBitRate = 32000;
         })},
        {"Mobile Phone - 3G2", 5, true, {44100, 128000, 2}, expect([](COutputParams& p) {
             p.format = "3g2";
             p.noAudio = true;
             p.videoCodec = "mpeg4";
             p.width = 128;
             p.height = 96;
             p.frameRateNum = 10;
             p.frameRateDen = 1;
             p.videoBitRate = 32000;
         })},
        {"MP3", 0, true, {48000, 320000, 2}, expect([](COutputParams& p) {
             p.format = "mp3";
             p.audioCodec = "libmp3lame";
             p.channels = 2;
             p.sampleRate = 48000;
             p.audioBitRate = 128000;
             p.noVideo = true;
         })},
        {"MP3", 0, false, {96000, 320000, 6}, expect([](COutputParams& p) {
             p.format = "mp3";
             p.audioCodec = "libmp3lame";
             p.channels = 2;
             p.sampleRate = 44100;
             p.audioBitRate = 128000;
             p.noVideo = true;
         })},
        // GIF: no audio at all, the engine's codec for the container, rgb24.
        {"GIF", 0, true, {44100, 128000, 2}, expect([](COutputParams& p) {
             p.format = "gif";
             p.noAudio = true;
             p.width = 640;
             p.height = 480;
             p.frameRateNum = 25;
             p.frameRateDen = 1;
             p.videoBitRate = 29040000;
             p.pixelFormat = PIXEL_FORMAT_RGB24;
         })},
        // An input without audio: nothing audio is resolved, yet audio is not disabled.
        {"MP4", 0, true, {0, 0, 0}, expect([](COutputParams& p) {
             p.format = "mp4";
             p.videoCodec = "mpeg4";
             p.width = 640;
             p.height = 480;
             p.frameRateNum = 25;
             p.frameRateDen = 1;
             p.videoBitRate = 2500000;
         })},
    };
    auto catalog = MakeFactoryCatalog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " #" + std::to_string(c.preset));
        const CFileFormat& format = Format(*catalog, c.format);
        const VIDEOVALUES video = Video640();
        // A new record for each case, because ApplyToOutput leaves fields it does not resolve as
        // they were, and values from the previous case would show through.
        COutputParams output;
        // A null pointer means that the input has no such stream. A case with sample rate 0
        // therefore passes null for audio instead of a record full of zeros.
        ASSERT_TRUE(format.ApplyToOutput(output, *format.GetPreset(c.preset),
                                         c.withVideo ? &video : nullptr,
                                         c.audio.sampleRate ? &c.audio : nullptr));
        // Compared field by field so that a failure names the setting. The rate cap, buffer,
        // profile and padding are left out here; FLV preset 2 gets some of them too, and the next
        // test checks them.
        const COutputParams& e = c.expected;
        EXPECT_EQ(output.format, e.format);
        EXPECT_EQ(output.noAudio, e.noAudio);
        EXPECT_EQ(output.audioCodec, e.audioCodec);
        EXPECT_EQ(output.channels, e.channels);
        EXPECT_EQ(output.sampleRate, e.sampleRate);
        EXPECT_EQ(output.audioBitRate, e.audioBitRate);
        EXPECT_EQ(output.noVideo, e.noVideo);
        EXPECT_EQ(output.videoCodec, e.videoCodec);
        EXPECT_EQ(output.width, e.width);
        EXPECT_EQ(output.height, e.height);
        EXPECT_EQ(output.frameRateNum, e.frameRateNum);
        EXPECT_EQ(output.frameRateDen, e.frameRateDen);
        EXPECT_EQ(output.videoBitRate, e.videoBitRate);
        EXPECT_EQ(output.pixelFormat, e.pixelFormat);
    }
}

// Checks the limits in two ways: through ApplyToOutput for whole presets, then by calling
// ApplyDeviceLimits directly for picture sizes that are set by hand.
TEST(CatalogRules, DevicePresetsCarryTheDevicesLimits)
{
    struct Case
    {
        const char* format;
        int preset;
        const char* profile;
        // Level 0 and -1 B-frames mean that nothing is imposed. Zero B-frames is a real limit,
        // which the iPod row needs because the baseline profile has none.
        int level, maxBFrames;
        // In these rows the buffer is twice the maximum rate, as with 572000 and 1144000. Zero in
        // both leaves the rate uncapped.
        int64_t maxRate, bufferSize;
        bool padToSize; // a device's fixed size: the picture keeps its shape with bars
    };
    // Padding does not follow from a fixed size alone: FLV preset 4 is fixed at 320x240 and is not
    // padded. Nor does it need other limits: the 1080p phone row pads without a profile or a rate
    // cap.
    const Case cases[] = {
        {"Apple iPod - H.264", 0, "baseline", 30, 0, 572000, 1144000, true},
        {"Sony PSP - H.264", 0, "main", 30, -1, 504000, 1008000, true},
        {"Sony PS3 - H.264", 0, "high", 41, -1, 2016000, 4032000, true},
        {"Phone / Tablet - H.264 1080p", 0, "", 0, -1, 0, 0, true},
        // "Same as source", of a codec that takes any size
        {"TV - H.265 2160p", 0, "", 0, -1, 0, 0, false},
        {"FLV", 2, "", 0, -1, 400000, 800000, false},
        {"FLV", 4, "", 0, -1, 400000, 800000, false}, // "DV Small", 320x240, no device
        {"MP4", 0, "", 0, -1, 0, 0, false},           // no device: the encoder's own
    };
    auto catalog = MakeFactoryCatalog();
    const VIDEOVALUES video = Video640();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const CFileFormat& format = Format(*catalog, c.format);
        COutputParams output;
        // No audio is passed, since only video settings are compared here.
        ASSERT_TRUE(format.ApplyToOutput(output, *format.GetPreset(c.preset), &video, nullptr));
        EXPECT_EQ(output.videoProfile, QString::fromLatin1(c.profile));
        EXPECT_EQ(output.videoLevel, c.level);
        EXPECT_EQ(output.maxBFrames, c.maxBFrames);
        EXPECT_EQ(output.maxRate, c.maxRate);
        EXPECT_EQ(output.bufferSize, c.bufferSize);
        EXPECT_EQ(output.padToSize, c.padToSize);
    }

    // H.263 codes five picture sizes only; a size between them becomes the nearest.
    COutputParams output;
    // For 320x240 the neighbours are 176x144 and 352x288, and the larger one is closer in both
    // directions.
    output.width = 320;
    output.height = 240;
    ApplyDeviceLimits(output, "3g2.h263");
    EXPECT_EQ(output.width, 352);
    EXPECT_EQ(output.height, 288);
    // Both sides are set again because the call above left 352x288 in the record. 160x120 is 16
    // columns and 24 rows short of 176x144, but 32 columns and 24 rows above 128x96, so it goes
    // up.
    output.width = 160;
    output.height = 120;
    ApplyDeviceLimits(output, "3gp.h263");
    EXPECT_EQ(output.width, 176);
    EXPECT_EQ(output.height, 144);
    // A codec without limits gives null and not an empty record, so the result has to be tested
    // before use.
    EXPECT_EQ(FindDeviceLimits("mpeg4"), nullptr);
}

// ApplyToOutput writes into a record that may already hold settings. What neither the preset nor
// the input can decide must stay as it was, which lets a caller fill in its own values first.
TEST(CatalogRules, ApplyToOutputKeepsWhatItDoesNotSet)
{
    auto catalog = MakeFactoryCatalog();
    const CFileFormat& flv = Format(*catalog, "FLV");
    COutputParams output;
    // Odd values that no format would choose, so a field that was overwritten is easy to tell from
    // one that was kept.
    output.width = 99;
    output.height = 77;
    output.sampleRate = 11025;
    output.audioCodec = "kept";
    // A video stream that exists but reports nothing. This differs from a null pointer, which
    // would say that there is no video at all.
    const VIDEOVALUES noSize{0, 0, 0, 0, 0};
    // Size and frame rate Auto with an input that has none; no audio stream.
    ASSERT_TRUE(flv.ApplyToOutput(output, *flv.GetPreset(2), &noSize, nullptr));
    // Auto with an unknown input size resolves to 0x0, as in the "flv" row of NearestAllowedValue.
    // That result means undecided and must not replace 99x77.
    EXPECT_EQ(output.width, 99);
    EXPECT_EQ(output.height, 77);
    EXPECT_EQ(output.frameRateNum, 0);
    EXPECT_EQ(output.sampleRate, 11025);
    EXPECT_EQ(output.audioCodec, "kept");
    // A missing audio stream does not switch audio off. The flag is for presets or formats that
    // exclude audio, such as the PIF_NOAUDIO rows above.
    EXPECT_FALSE(output.noAudio);
}

// ResolveParams fills a preset record for the engine, so its text fields change meaning: they
// carry the engine's names for container and codecs in place of the preset's name and the
// catalog's ids.
TEST(CatalogRules, ResolveParamsMergesFormatFlagsAndEngineNames)
{
    auto catalog = MakeFactoryCatalog();
    const CFileFormat& wmv = Format(*catalog, "WMV");
    const VIDEOVALUES video = Video640();
    const AUDIOVALUES audio{44100, 128000, 2};
    PRESETINFO out;
    // Cleared first, so the exact comparison of the flags below cannot be upset by what happened
    // to be in the local record.
    ZeroPresetInfo(out);
    ASSERT_TRUE(wmv.ResolveParams(out, *wmv.GetPreset(0), &video, &audio));
    EXPECT_EQ(out.dwFlags, PIF_AUDIO | PIF_VIDEO);
    // The name field now holds the container name for the engine, "asf", and no longer the
    // preset's own name.
    EXPECT_STREQ(out.szName, "asf");
    EXPECT_STREQ(out.szVideoCodec, "wmv2");
    EXPECT_STREQ(out.szAudioCodec, "wmav2");
    EXPECT_EQ(out.nFrameRateNum, 30000); // the preset's rate, not the input's 25/1
    EXPECT_EQ(out.nFrameRateDen, 1001);
}

// Two presets are the same when they would convert alike. Name, favorite mark and bit 31 of the
// flags are ignored, while the format, the codec links, PIF_NOAUDIO and the numeric settings
// count.
TEST(CatalogRules, IsSameSettings)
{
    auto catalog = MakeFactoryCatalog();
    CFileFormat& flv = Format(*catalog, "FLV");
    CFileFormat& swf = Format(*catalog, "SWF");
    const CPreset& base = *flv.GetPreset(2);
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything. They receive the
        // preset to change, its own format and a second format instead.
        void (*change)(CPreset&, CFileFormat&, CFileFormat&);
        bool same;
    };
    // The 25/0 row sets only the numerator. Neither rate then has a usable denominator, and the
    // comparison must still tell them apart without dividing by zero. In the row with another
    // format's pointer, every codec and number stays equal, so the format alone must make the
    // difference.
    const Case cases[] = {
        {"unchanged", [](CPreset&, CFileFormat&, CFileFormat&) {}, true},
        {"favorite mark", [](CPreset& p, CFileFormat&, CFileFormat&) { p.SetFavorite(false); },
         true},
        {"name", [](CPreset& p, CFileFormat&, CFileFormat&) { p.SetName("Other"); }, true},
        {"mark bit 31",
         [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.dwFlags |= 0x80000000u; }, true},
        {"no audio",
         [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.dwFlags |= PIF_NOAUDIO; }, false},
        {"rates Auto and 25/0",
         [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.nFrameRateNum = 25; }, false},
        {"other audio codec",
         [](CPreset& p, CFileFormat& f, CFileFormat&) {
             p.m_pAudioCodec = f.FindAudioCodec("adpcm_swf", nullptr);
         },
         false},
        {"same codec id of another format",
         [](CPreset& p, CFileFormat&, CFileFormat& other) { p.m_pFormat = &other; }, false},
        {"width", [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.nWidth = 320; }, false},
        {"video bit rate",
         [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.nVideoBitRate = 1; }, false},
        {"sample rate",
         [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.nSampleRate = 44100; }, false},
        {"channels", [](CPreset& p, CFileFormat&, CFileFormat&) { p.m_info.nChannels = 1; }, false},
    };
    for (const Case& c : cases) {
        // Each change works on a copy; base refers to the preset inside the catalog and has to
        // stay as the reference for the following rows.
        CPreset changed = base;
        c.change(changed, flv, swf);
        EXPECT_EQ(CPreset::IsSameSettings(base, changed), c.same) << c.what;
    }

    // 29.970 and 30.000 differ by more than 0.001.
    CPreset ntsc = base;
    // Both presets start from base, so the frame rate is the only difference. 30000/1001 is about
    // 29.970 and lies 0.03 below 30.
    ntsc.m_info.nFrameRateNum = 30000;
    ntsc.m_info.nFrameRateDen = 1001;
    CPreset thirty = base;
    thirty.m_info.nFrameRateNum = 30;
    thirty.m_info.nFrameRateDen = 1;
    EXPECT_FALSE(CPreset::IsSameSettings(ntsc, thirty));
    CPreset doubled = base;
    // 60000/2002 has the same quotient as 30000/1001. Comparing numerators and denominators
    // separately would wrongly report a difference.
    doubled.m_info.nFrameRateNum = 60000;
    doubled.m_info.nFrameRateDen = 2002;
    EXPECT_TRUE(CPreset::IsSameSettings(ntsc, doubled));
}

TEST(CatalogRules, PresetTexts)
{
    auto catalog = MakeFactoryCatalog();
    const CFileFormat& flv = Format(*catalog, "FLV");
    // The argument picks the layout: a tab before the size for a list with columns, or the size in
    // parentheses. The size is added only when the preset fixes one, so "Medium Quality", whose
    // size is Auto, shows its name alone in the check further down.
    EXPECT_EQ(flv.GetPreset(4)->GetListText(true), "DV Small\t320 x 240");
    EXPECT_EQ(flv.GetPreset(4)->GetListText(false), "DV Small (320 x 240)");
    EXPECT_EQ(flv.GetPreset(2)->GetListText(false), "Medium Quality");
    EXPECT_EQ(Format(*catalog, "MP3").GetPreset(0)->GetListText(true), "Good Quality");
    // A preset made from just a format has no name yet, and its list text is empty.
    EXPECT_EQ(CPreset(&Format(*catalog, "MP3")).GetListText(true), "");

    // The summary shows what the preset stores and not what an input would turn it into, so unset
    // values read "Auto". Bit rates are divided by 1000: 400000 becomes 400 kbps. A format without
    // video or audio drops that part altogether, as the MP3 and GIF lines show.
    EXPECT_EQ(flv.GetPreset(2)->GetSummary(),
              "FLV; Video: FLV, Size=Auto, Frame Rate=Auto, Bit Rate=400 kbps; "
              "Audio: MP3, Channels=Stereo, Sample Rate=Auto, Bit Rate=96 kbps");
    EXPECT_EQ(Format(*catalog, "MP3").GetPreset(0)->GetSummary(),
              "MP3; Audio: MP3, Channels=Auto, Sample Rate=Auto, Bit Rate=128 kbps");
    EXPECT_EQ(Format(*catalog, "GIF").GetPreset(0)->GetSummary(),
              "GIF; Video: GIF, Size=Auto, Frame Rate=25 fps, Bit Rate=29040 kbps");
    // The same texts in three pieces, without the "Video:" and "Audio:" labels. The format text is
    // the short "3GP" and not the catalog name used for the lookup.
    QString formatText, videoText, audioText;
    Format(*catalog, "Mobile Phone - 3GP")
        .GetPreset(0)
        ->GetDescription(formatText, videoText, audioText);
    EXPECT_EQ(formatText, "3GP");
    EXPECT_EQ(videoText, "H.263, Size=176x144, Frame Rate=15 fps, Bit Rate=128 kbps");
    // The fraction survives the division: 12200 is shown as 12.2 kbps.
    EXPECT_EQ(audioText, "AMR Narrow-Band, Channels=Mono, Sample Rate=8000, Bit Rate=12.2 kbps");
}

TEST(CatalogRules, LoadPresetsKeepsRowsWithUnknownCodecs)
{
    // This test replaces presets inside the catalog. It can do so freely because each test makes a
    // catalog of its own.
    auto catalog = MakeFactoryCatalog();
    CFileFormat& phone = Format(*catalog, "Mobile Phone - 3GP");
    PRESETINFO rows[2];
    // Copied by value, so the rows stay intact while LoadPresets replaces the presets they came
    // from.
    rows[0] = phone.GetPreset(0)->m_info;
    rows[1] = phone.GetPreset(1)->m_info;
    // The format's own id is "3gp.h264", so this row refers to a codec that the format cannot
    // find.
    SetPresetText(rows[1].szVideoCodec, "h264"); // not this format's id
    ASSERT_TRUE(phone.LoadPresets(rows, 2));
    ASSERT_EQ(phone.GetPresetCount(), 2);
    EXPECT_TRUE(phone.GetPreset(0)->m_pVideoCodec);
    // The row is kept with a null video link. Code that walks the presets must therefore expect a
    // missing codec even in a format that carries video.
    EXPECT_FALSE(phone.GetPreset(1)->m_pVideoCodec);

    // A preset with no video link resolves no video.
    const VIDEOVALUES video = Video640();
    COutputParams output;
    phone.ApplyToOutput(output, *phone.GetPreset(1), &video, nullptr);
    EXPECT_TRUE(output.videoCodec.isEmpty());
    EXPECT_EQ(output.width, 0);

    // Reloading from the presets' own records is safe.
    ASSERT_TRUE(phone.LoadPresets(&phone.GetPreset(0)->m_info, 1));
    // The row passed in lay inside the list being replaced. Its name can only survive if the
    // record is copied before the old presets go.
    EXPECT_EQ(phone.GetPresetCount(), 1);
    EXPECT_EQ(phone.GetPreset(0)->GetName(), "Optimal Quality");

    phone.LoadFactoryPresets();
    EXPECT_EQ(phone.GetPresetCount(), 8);
    phone.ClearPresets(true);
    EXPECT_EQ(phone.GetPresetCount(), 0);
    // With an empty list there is no default preset, and the result is null whatever default index
    // the format holds.
    EXPECT_FALSE(phone.GetDefaultPreset());
}

// Names are limited to 63 characters, counted as whole Unicode characters and not as bytes or
// UTF-16 units. A cut must not split one, since the record stores UTF-8.
TEST(CatalogRules, PresetTextsAreCutAtCharacterBoundaries)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // One character, but two UTF-16 units and four UTF-8 bytes, so a wrong unit of counting shows
    // up at once.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the BMP
    // 62 letters plus the emoji make 63 characters, so it stays and "b" is dropped, although the
    // text is then 64 UTF-16 units and 66 bytes long. The accented row keeps 63 characters in 126
    // bytes, and the last row keeps 40 + 23.
    const Case cases[] = {
        {QString(63, u'a'), QString(63, u'a')},
        {QString(100, u'a'), QString(63, u'a')},
        {QString(70, QChar(0x00E9)), QString(63, QChar(0x00E9))},
        {QString(62, u'a') + grin + "b", QString(62, u'a') + grin},
        {QString(40, u'a') + QString(40, QChar(0x4E2D)),
         QString(40, u'a') + QString(23, QChar(0x4E2D))},
    };
    for (const Case& c : cases) {
        // Setting and reading a name needs no format, so null is enough here.
        CPreset preset(nullptr);
        preset.SetName(c.text);
        EXPECT_EQ(preset.GetName(), c.expected);
        // Decoding replaces broken sequences with a substitute character, so encoding again gives
        // the stored bytes only if no character was cut in half.
        EXPECT_EQ(QString::fromUtf8(preset.m_info.szName).toUtf8(),
                  QByteArray(preset.m_info.szName)); // valid UTF-8
    }
}

} // namespace
