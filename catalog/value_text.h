#pragma once
// Value texts: every view that shows a time, size, frame rate, bit rate, sample rate or
// channel count uses these, so a value reads the same everywhere. The format strings are
// the program's own printf forms ("%d x %d", "%dx%d", "%d/%d", "%.3f", "%d"), never
// outside input. Numbers are written and read in the C locale whatever the user's locale.
#include <cstdint>

#include <QString>

// Times: "%02d:%02d:%02d.%03d" with hours and milliseconds, shorter forms on request.
QString FormatTime(int milliseconds, bool secondsOnly, bool withMilliseconds, bool forceHours);
QString FormatDuration(int64_t microseconds, bool secondsOnly, bool withMilliseconds,
                       bool forceHours);

// Reads a typed time into milliseconds. Without ":" the text is a number of seconds
// ("12.5"); with two or more ":" it is hours:minutes:seconds, with one ":" it is
// minutes:seconds; digits after a "." are a decimal fraction of a second (".4" is 400 ms).
// A text that holds no number gives 0.
int ParseTime(const QString& text);

// "Auto" when autoOption is set and width or height is 0, else the format applied.
QString FormatSize(int width, int height, const char* format, bool autoOption);
QString FormatPair(int first, int second, const char* format);
// Reads two numbers with a two-number format ("%dx%d", "%d/%d"); numbers the text does
// not provide stay 0.
void ScanPair(const QString& text, const char* format, int& first, int& second);

// numerator / denominator in the format ("%.3f") with trailing zeros and point removed;
// empty unless both are greater than 0.
QString FormatFrameRateNumber(int numerator, int denominator, const char* format);
QString FormatFrameRate(int numerator, int denominator, const char* format, bool withFps,
                        bool autoOption);
// Bit rate in kbps as a real number ("%.3f"), trailing zeros and point removed.
QString FormatBitRate(int bitsPerSecond, const char* format, bool withKbps, bool autoOption);
QString FormatSampleRate(int hertz, const char* format, bool withHz, bool autoOption);
// "Mono", "Stereo", "5.1"; "Auto" for 0 with the Auto option; empty otherwise.
QString FormatChannels(int channels, bool autoOption);
