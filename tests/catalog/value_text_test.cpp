// Value texts: the forms every view shows, and typed times read back.
#include <gtest/gtest.h>

#include <climits>

#include "catalog/value_text.h"

namespace {

// Pins down the texts for times, sizes, rates and channel counts, and the way typed text is read
// back into numbers. Most tests are tables of input and expected result, with the input streamed
// into the message so that a failing row can be found. The round-trip test ties both directions
// together by feeding FormatTime's full form into ParseTime.
TEST(ValueText, FormatTime)
{
    struct Case
    {
        int ms;
        bool secondsOnly, withMs, forceHours;
        const char* expected;
    };
    // The first row is 1 h, 2 min, 3 s and 4 ms: 3600000 + 120000 + 3000 + 4 = 3723004. Hours
    // appear when forced or when the time reaches one hour, and 12999 ms without milliseconds
    // gives 12, since the rest is cut and not rounded.
    const Case cases[] = {
        {3723004, false, true, true, "01:02:03.004"},
        {0, false, true, true, "00:00:00.000"},
        {90061001, false, true, true, "25:01:01.001"}, // hours are not limited to 24
        {59000, false, false, false, "00:59"},
        {3600000, false, false, false, "01:00:00"},
        {65000, false, true, false, "01:05.000"},
        {12345, true, true, false, "12.345"},
        {12999, true, false, false, "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.ms, c.secondsOnly, c.withMs, c.forceHours), c.expected) << c.ms;
    }
}

TEST(ValueText, FormatDurationTruncatesAndNeverOverflows)
{
    // The input is in microseconds: 3723004999 / 1000 leaves 3723004 ms, where rounding would have
    // shown .005.
    EXPECT_EQ(FormatDuration(3723004999, false, true, true), "01:02:03.004");
    // Far beyond the int range of milliseconds: clamped, not undefined.
    EXPECT_EQ(FormatDuration(INT64_MAX, false, true, true), FormatTime(INT_MAX, false, true, true));
}

TEST(ValueText, ParseTime)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // A fraction such as .0405 means 40.5 ms and is cut to 40. Text that does not start with a
    // number gives 0, and a result beyond the int range is held at INT_MAX.
    const Case cases[] = {
        {"01:02:03.004", 3723004},
        // The digits after the dot are a decimal fraction, not a count of milliseconds.
        {"01:02:03.4", 3723400},
        {"01:02:03.0405", 3723040},
        {"00:00:00.999", 999},
        // One colon reads minutes and seconds.
        {"05:30", 330000},
        {"1:2", 62000},
        {"1:02.5", 62500},
        {"12.5", 12500},
        {"1.001", 1001}, // not 1000: the decimal text is meant exactly
        {"7.0405", 7040},
        {" 7", 7000},
        {"", 0},
        {"abc", 0},
        {":30", 0},
        {"01:02", 62000},
        {"01:02:", 3720000}, // fields the text does not reach stay 0
        {"99999999:00:00", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTime(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(ValueText, ParseTimeRoundTripsEveryTimeTheProgramWrites)
{
    // The hours are forced and the milliseconds shown, because a shorter form would lose what has
    // to be read back. The last value covers more than 24 hours.
    for (int ms : {0, 1, 999, 65000, 3723004, 90061001}) {
        EXPECT_EQ(ParseTime(FormatTime(ms, false, true, true)), ms) << ms;
    }
}

TEST(ValueText, SizeAndPairs)
{
    // A zero in either place becomes "Auto" only when the last argument allows it; otherwise the
    // numbers are printed as they are.
    EXPECT_EQ(FormatSize(0, 240, "%d x %d", true), "Auto");
    EXPECT_EQ(FormatSize(0, 240, "%d x %d", false), "0 x 240");
    EXPECT_EQ(FormatSize(320, 240, "%dx%d", true), "320x240");
    EXPECT_EQ(FormatPair(30000, 1001, "%d/%d"), "30000/1001");

    struct Case
    {
        const char* text;
        const char* format;
        int first, second;
    };
    const Case cases[] = {
        {"320x240", "%dx%d", 320, 240},
        {"0x0", "%dx%d", 0, 0},
        {"abc", "%dx%d", 0, 0},
        {"640", "%dx%d", 640, 0},
        {"-1x5", "%dx%d", -1, 5},
        {"30000/1001", "%d/%d", 30000, 1001},
        {" 25/ 1", "%d/%d", 25, 1},
        {"720 x 576", "%d x %d", 720, 576},
        {"99999999999x1", "%dx%d", INT_MAX, 1},
    };
    for (const Case& c : cases) {
        // Both start at 7, a value no row expects, so a 0 in the result proves that ScanPair wrote
        // it. "640" has to set the second number to 0 and not leave it alone.
        int first = 7;
        int second = 7;
        ScanPair(QString::fromUtf8(c.text), c.format, first, second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(ValueText, RatesAndChannels)
{
    struct Case
    {
        QString actual;
        const char* expected;
    };
    // The texts are made while the table is built. 30000 / 1001 prints as 29.970 with "%.3f", and
    // the expected 29.97 shows that trailing zeros are dropped; bit rates are divided by 1000
    // first.
    const Case cases[] = {
        {FormatFrameRateNumber(30000, 1001, "%.3f"), "29.97"},
        {FormatFrameRateNumber(25, 1, "%.3f"), "25"},
        {FormatFrameRateNumber(6000, 1001, "%.3f"), "5.994"},
        {FormatFrameRateNumber(125, 10, "%.3f"), "12.5"},
        {FormatFrameRateNumber(0, 1, "%.3f"), ""},
        {FormatFrameRate(0, 0, "%.3f", true, true), "Auto"},
        {FormatFrameRate(25, 0, "%.3f", false, true), "Auto"},
        {FormatFrameRate(25, 0, "%.3f", false, false), ""},
        {FormatFrameRate(-1, 1, "%.3f", false, true), ""},
        {FormatFrameRate(-1, 1, "%.3f", true, true), " fps"},
        {FormatFrameRate(30000, 1001, "%.3f", true, false), "29.97 fps"},
        {FormatBitRate(29040000, "%.3f", false, false), "29040"},
        {FormatBitRate(400000, "%.3f", true, false), "400 kbps"},
        {FormatBitRate(12200, "%.3f", false, false), "12.2"},
        {FormatBitRate(4750, "%.3f", false, false), "4.75"},
        {FormatBitRate(1411000, "%.3f", false, false), "1411"},
        {FormatBitRate(0, "%.3f", true, true), "Auto"},
        {FormatBitRate(0, "%.3f", true, false), ""},
        {FormatBitRate(-5, "%.3f", true, true), ""},
        {FormatSampleRate(44100, "%d", true, false), "44100 Hz"},
        {FormatSampleRate(0, "%d", true, true), "Auto"},
        {FormatSampleRate(-1, "%d", true, true), ""},
        {FormatChannels(1, false), "Mono"},
        {FormatChannels(2, false), "Stereo"},
        {FormatChannels(6, false), "5.1"},
        {FormatChannels(0, true), "Auto"},
        {FormatChannels(0, false), ""},
        {FormatChannels(3, true), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

} // namespace
