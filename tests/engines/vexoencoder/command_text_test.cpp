// The command-text rule shared with the program's BuildCommandLine, and the option checks.
#include "command_text.h"

#include <gtest/gtest.h>

using vexo::EncodeOptions;
using vexo::ParseEncodeOptions;
using vexo::SplitCommandText;

namespace {

// Splits text that is expected to be well formed. The function returns a value, so it can only use
// EXPECT: a failure is reported with the text and the caller goes on with whatever tokens there
// are.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string error;
    EXPECT_TRUE(SplitCommandText(text, tokens, error)) << text << ": " << error;
    return tokens;
}

TEST(CommandText, SplitsByBlanksQuotesAndEscapes)
{
    using Tokens = std::vector<std::string>;
    // Inside quotes a backslash escapes only a quote or another backslash, so C:\dir\x keeps its
    // backslashes. Outside quotes it is an ordinary character, and a\\b keeps both. Quotes do not
    // end a token: ab\"c d\"e is one, and a bare pair of quotes gives an empty token rather than
    // none.
    const struct
    {
        const char* text;
        Tokens tokens;
    } cases[] = {
        {" encoder -i \"/a b/c.flv\" -y", {"encoder", "-i", "/a b/c.flv", "-y"}},
        // a name that tries to smuggle in an option stays one path
        {R"( -i "/m/a\" -y \"b.flv")", {"-i", "/m/a\" -y \"b.flv"}},
        {R"("back\\slash" "C:\dir\x")", {"back\\slash", "C:\\dir\\x"}},
        {R"(out\x a\\b)", {"out\\x", "a\\\\b"}},
        {"\"\" x", {"", "x"}},
        {"ab\"c d\"e", {"abc de"}},
        {"\t  lots \t of\n blanks  ", {"lots", "of", "blanks"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.text), c.tokens) << c.text;
}

TEST(CommandText, UnclosedQuoteIsAnError)
{
    std::vector<std::string> tokens;
    std::string error;
    // Without its closing quote the path would swallow -y, so the text is refused as a whole
    // instead of being read in a way the user did not mean.
    EXPECT_FALSE(SplitCommandText(" -i \"/a.flv -y", tokens, error));
    EXPECT_FALSE(error.empty());
    // The last quote is escaped and so belongs to the content; the one that opened the token is
    // never closed.
    EXPECT_FALSE(SplitCommandText(R"(-i "ends with escaped quote\")", tokens, error));
}

TEST(CommandText, ReadsEveryOption)
{
    EncodeOptions options;
    std::string error;
    // The pieces are joined into one text by the compiler. Each begins with a blank, without which
    // the last value of one piece would run into the first option of the next.
    const auto tokens = Split(
        R"( encoder -i "/in.flv" -itsoffset 00:00:01.500 -i "/audio.mp3" -map 0:0 -map 1:0)"
        R"( -ss 00:01:05.000 -t 00:00:02.250 -fs 102400 -cropleft 2 -croptop 4 -cropright 6)"
        R"( -cropbottom 8 -title "T i" -author A -copyright C -comment "c \"q\"" -album Al)"
        R"( -year 2009 -track 3 -f mp4 -pix_fmt rgb24 -vcodec mpeg4 -s 320x240 -pad -r 30000/1001)"
        R"( -b 572000 -acodec libfaac -ac 2 -ar 44100 -ab 128000 -y "/out.mp4")");
    // Ends the test on failure, since the fields below would then hold only part of the options.
    ASSERT_TRUE(ParseEncodeOptions(tokens, options, error)) << error;
    ASSERT_EQ(options.inputs.size(), 2u);
    EXPECT_EQ(options.inputs[0].offsetUs, 0);
    EXPECT_EQ(options.inputs[1].path, "/audio.mp3");
    // An offset belongs to the input that follows it: the first keeps 0, and 00:00:01.500 becomes
    // 1 500 000 microseconds on the second.
    EXPECT_EQ(options.inputs[1].offsetUs, 1500000);
    ASSERT_EQ(options.maps.size(), 2u);
    EXPECT_EQ(options.maps[1].file, 1);
    // 00:01:05.000 is 65 s; times are held in microseconds.
    EXPECT_EQ(options.startUs, 65000000);
    EXPECT_EQ(options.durationUs, 2250000);
    EXPECT_EQ(options.maxSize, 102400);
    // 2 + 4 + 6 + 8, the four sides together.
    EXPECT_EQ(options.cropLeft + options.cropTop + options.cropRight + options.cropBottom, 20);
    EXPECT_EQ(options.title, "T i");
    EXPECT_EQ(options.comment, "c \"q\"");
    EXPECT_EQ(options.year, 2009);
    EXPECT_EQ(options.track, 3);
    EXPECT_EQ(options.width, 320);
    EXPECT_TRUE(options.pad);
    // The rate stays a fraction. 30000/1001 has no exact decimal form, so a rounded 29.97 would
    // drift over a long clip.
    EXPECT_EQ(options.frameRateNum, 30000);
    EXPECT_EQ(options.frameRateDen, 1001);
    EXPECT_EQ(options.audioBitRate, 128000);
    EXPECT_TRUE(options.overwrite);
    EXPECT_EQ(options.outputPath, "/out.mp4");
}

TEST(CommandText, ReadsTheDeviceLimits)
{
    EncodeOptions options;
    std::string error;
    ASSERT_TRUE(ParseEncodeOptions(
        Split(" encoder -i /a.flv -vcodec libx264 -vprofile baseline -level 30 -bf 0"
              " -maxrate 572000 -bufsize 1144000 /b.mp4"),
        options, error))
        << error;
    EXPECT_EQ(options.videoProfile, "baseline");
    EXPECT_EQ(options.videoLevel, 30);
    EXPECT_EQ(options.maxBFrames, 0);
    EXPECT_EQ(options.maxRate, 572000);
    EXPECT_EQ(options.bufferSize, 1144000);
    // Not given: the encoder's own.
    ASSERT_TRUE(ParseEncodeOptions(Split(" encoder -i /a.flv /b.mp4"), options, error));
    // The same object was filled by the parse above, so these checks also show that a new parse
    // starts from the defaults and carries nothing over.
    EXPECT_TRUE(options.videoProfile.empty());
    // Not given has to be -1 here, because 0 is a real request for no B-frames. For the rate 0 can
    // mean not given, as -maxrate 0 is refused.
    EXPECT_EQ(options.maxBFrames, -1);
    EXPECT_EQ(options.maxRate, 0);
}

TEST(CommandText, ReadsTheDeinterlaceChoice)
{
    // Auto is both the default and a word of its own, so a caller can spell it out or leave the
    // option away.
    const std::pair<const char*, vexo::Deinterlace> cases[] = {
        {" encoder -i /a.flv /b.mp4", vexo::Deinterlace::Auto},
        {" encoder -i /a.flv -deinterlace auto /b.mp4", vexo::Deinterlace::Auto},
        {" encoder -i /a.flv -deinterlace on /b.mp4", vexo::Deinterlace::On},
        {" encoder -i /a.flv -deinterlace off /b.mp4", vexo::Deinterlace::Off},
    };
    for (const auto& [text, choice] : cases) {
        EncodeOptions options;
        std::string error;
        ASSERT_TRUE(ParseEncodeOptions(Split(text), options, error)) << error;
        EXPECT_EQ(options.deinterlace, choice) << text;
    }
}

TEST(CommandText, ReadsTheToneMapChoice)
{
    // The option is a plain switch: the token after it is the output path, not its value.
    for (const auto& [text, toneMap] : {std::pair{" encoder -i /a.mkv /b.mp4", false},
                                        std::pair{" encoder -i /a.mkv -tonemap /b.mp4", true}}) {
        EncodeOptions options;
        std::string error;
        ASSERT_TRUE(ParseEncodeOptions(Split(text), options, error)) << error;
        EXPECT_EQ(options.toneMap, toneMap) << text;
    }
}

TEST(CommandText, ReadsTheEffortChoice)
{
    using vexocommon::EncoderEffort;
    // Leaving the option out and asking for balanced must give the same choice.
    const std::pair<const char*, EncoderEffort> cases[] = {
        {" encoder -i /a.mkv /b.mp4", EncoderEffort::Balanced},
        {" encoder -i /a.mkv -effort faster /b.mp4", EncoderEffort::Faster},
        {" encoder -i /a.mkv -effort balanced /b.mp4", EncoderEffort::Balanced},
        {" encoder -i /a.mkv -effort smaller /b.mp4", EncoderEffort::Smaller},
    };
    for (const auto& [text, effort] : cases) {
        EncodeOptions options;
        std::string error;
        ASSERT_TRUE(ParseEncodeOptions(Split(text), options, error)) << error;
        EXPECT_EQ(options.effort, effort) << text;
    }
}

TEST(CommandText, RejectsWhatItDoesNotKnowOrCannotDo)
{
    // Refusals come from several stages: the option's name, the range of its value (99 minutes in
    // a time, a zero size), how options fit together (a map to file 2 with one input), and what is
    // left at the end (no output, no stream). Values that mean not given inside, such as -bf -1
    // and -maxrate 0, may not be passed in either.
    const char* cases[] = {
        " encoder -i /a.flv -vf scale=1:1 /b.flv", // unknown option
        " encoder -i /a.flv -s 100000x100 /b.flv", // absurd size
        " encoder -i /a.flv -s 0x0 /b.flv",
        " encoder -i /a.flv -r 0/1 /b.flv", // absurd rates
        " encoder -i /a.flv -r 100000/1 /b.flv",
        " encoder -i /a.flv -ar 5 /b.flv",
        " encoder -i /a.flv -ac 99 /b.flv",
        " encoder -i /a.flv -b -5 /b.flv",
        " encoder -i /a.flv -ss -00:00:01 /b.flv",
        " encoder -i /a.flv -ss 00:99:00.000 /b.flv",
        " encoder -i /a.flv -t 0 /b.flv",
        " encoder -i /a.flv -fs 0 /b.flv",
        " encoder -i /a.flv -map 2:0 -map 0:1 /b.flv",
        " encoder -i /a.flv -i /b.mp3 -i /c.mp3 /b.flv", // three inputs
        " encoder -i /a.flv -itsoffset 1 /b.flv",        // offset without an input
        " encoder -i /a.flv /b.flv /c.flv",              // two outputs
        " encoder -i /a.flv -y",                         // no output
        " encoder /b.flv",                               // no input
        " encoder -i /a.flv -an -vn /b.flv",             // nothing left
        " encoder -i /a.flv -b",                         // value missing
        " encoder -i /a.flv -vprofile extended /b.mp4",  // a profile no device asks for
        " encoder -i /a.flv -level 99 /b.mp4",
        " encoder -i /a.flv -bf -1 /b.mp4",
        " encoder -i /a.flv -maxrate 0 /b.mp4",
        " encoder -i /a.flv -bufsize x /b.mp4",
        " encoder -i /a.flv -deinterlace yes /b.mp4",
        " encoder -i /a.flv -effort fastest /b.mp4",
    };
    for (const char* text : cases) {
        // Fresh for each text, so that a message or an input left by one case cannot make the next
        // one pass.
        EncodeOptions options;
        std::string error;
        // Split still has to succeed here: these texts are well formed as tokens, and the refusal
        // must come from the option checks.
        EXPECT_FALSE(ParseEncodeOptions(Split(text), options, error)) << text;
        // A refusal without a message would leave the user with no reason.
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
