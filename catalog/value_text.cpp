/*
 * Turns numbers into display texts and typed texts back into numbers. The formatters split or
 * scale the value and print it with asprintf; frame rates and bit rates then go through
 * TrimFraction. The readers walk the UTF-8 bytes with a pointer that ReadInt moves past each
 * number it accepts. Values too large for an int are held at the int limits by ClampToInt, so a
 * huge input gives an extreme value instead of an overflow.
 */
#include "catalog/value_text.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <QByteArray>
#include <QCoreApplication>

namespace {

// Converting a double outside the int range is undefined in C++, so NaN and both limits are dealt
// with before the cast. ParseTime can bring such values here, since from_chars also accepts "inf"
// and "nan".
int ClampToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value); // truncates toward zero
}

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Removes trailing "0" and then trailing "." characters of a real-number text.
QString TrimFraction(QString text)
{
    // "29.970" becomes "29.97" and "30.000" becomes "30", but "100" must not shrink to "1".
    if (!text.contains(u'.')) {
        return text; // no fraction: the zeros are significant
    }
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    while (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal integer as "%d" does (leading blanks, optional sign); the value is
// clamped to the int range instead of overflowing. Returns false when no digit follows.
bool ReadInt(const char*& p, const char* end, int& value)
{
    // Works on a copy of p: when no digit follows, the caller's position and value stay as they
    // were.
    const char* q = p;
    while (q < end && IsSpace(*q)) {
        ++q;
    }
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q >= end || !IsDigit(*q)) {
        return false;
    }
    int64_t magnitude = 0;
    while (q < end && IsDigit(*q)) {
        // Stops adding digits once the value is past 32 bits, which keeps the int64_t far from
        // overflow. The remaining digits are still skipped, so that p ends behind the whole
        // number: "99999999999:5" gives INT_MAX and p stands at the colon.
        if (magnitude <= INT64_C(0xFFFFFFFF)) {
            magnitude = magnitude * 10 + (*q - '0');
        }
        ++q;
    }
    value = ClampToInt(negative ? -magnitude : magnitude);
    p = q;
    return true;
}

} // namespace

QString FormatTime(int milliseconds, bool secondsOnly, bool withMilliseconds, bool forceHours)
{
    if (secondsOnly) {
        if (withMilliseconds) {
            return QString::asprintf("%.3f", milliseconds * 0.001);
        }
        return QString::asprintf("%d", milliseconds / 1000);
    }
    // 3723004 ms is 3723 s and 4 ms: 1 hour, 123 / 60 = 2 minutes, 3723 % 60 = 3 seconds, shown as
    // "01:02:03.004" with milliseconds. Below one hour the hours field appears with forceHours
    // only.
    const int seconds = milliseconds / 1000;
    const int fraction = milliseconds % 1000;
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    if (forceHours || hours > 0) {
        if (withMilliseconds) {
            return QString::asprintf("%02d:%02d:%02d.%03d", hours, minutes, secs, fraction);
        }
        return QString::asprintf("%02d:%02d:%02d", hours, minutes, secs);
    }
    if (withMilliseconds) {
        return QString::asprintf("%02d:%02d.%03d", minutes, secs, fraction);
    }
    return QString::asprintf("%02d:%02d", minutes, secs);
}

QString FormatDuration(int64_t microseconds, bool secondsOnly, bool withMilliseconds,
                       bool forceHours)
{
    // Drops what is finer than a millisecond (1999 microseconds give 1 ms). The int limit is
    // reached at about 596 hours; longer durations show that limit.
    return FormatTime(ClampToInt(static_cast<double>(microseconds) * 0.001), secondsOnly,
                      withMilliseconds, forceHours);
}

int ParseTime(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();

    if (!utf8.contains(':')) {
        // One real number of seconds, read in the C locale whatever the user's locale.
        while (p < end && IsSpace(*p)) {
            // from_chars takes neither leading blanks nor a plus sign, so both are skipped by
            // hand.
            ++p;
        }
        if (p < end && *p == '+') {
            ++p;
        }
        double seconds = 0;
        if (std::from_chars(p, end, seconds).ec != std::errc()) {
            return 0;
        }
        // Decimal digits are not exact in binary ("1.001" * 1000 is 1000.99...): round
        // to the microsecond before dropping what is finer than a millisecond.
        return ClampToInt(std::round(seconds * 1000000.0) / 1000.0);
    }

    // hours:minutes:seconds.fraction, or minutes:seconds.fraction with a single colon;
    // fields the text does not reach stay 0.
    const bool withHours = utf8.count(':') >= 2;
    // "1:30" fills the first two fields, which then mean minutes and seconds: 90000 ms. "1:" stops
    // at the second field and still gives the 60000 ms read so far.
    int fields[3] = {0, 0, 0};
    const int fieldCount = withHours ? 3 : 2;
    int millis = 0;
    bool complete = true;
    for (int i = 0; i < fieldCount && complete; ++i) {
        if (i > 0) {
            if (p < end && *p == ':') {
                ++p;
            } else {
                complete = false;
                break;
            }
        }
        complete = ReadInt(p, end, fields[i]);
    }
    if (complete && p < end && *p == '.') {
        // The digits after the dot are a decimal fraction of a second.
        ++p;
        // The scale runs 100, 10, 1 and then 0, so digits after the third add nothing: ".1239"
        // gives 123.
        int scale = 100;
        while (p < end && IsDigit(*p)) {
            millis += (*p - '0') * scale;
            scale /= 10;
            ++p;
        }
    }
    // Widened to int64_t before multiplying: three fields at the int limit still fit, and only the
    // total is clamped.
    const int64_t hours = withHours ? fields[0] : 0;
    const int64_t minutes = withHours ? fields[1] : fields[0];
    const int64_t seconds = withHours ? fields[2] : fields[1];
    const int64_t total = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    return ClampToInt(total);
}

QString FormatSize(int width, int height, const char* format, bool autoOption)
{
    // One zero is enough for "Auto"; without autoOption the zeros are printed as numbers.
    if (autoOption && (width == 0 || height == 0)) {
        return QCoreApplication::translate("ValueText", "Auto");
    }
    return QString::asprintf(format, width, height);
}

QString FormatPair(int first, int second, const char* format)
{
    return QString::asprintf(format, first, second);
}

void ScanPair(const QString& text, const char* format, int& first, int& second)
{
    // Cleared first because a mismatch returns early: "720" read with "%dx%d" gives 720 and 0.
    first = 0;
    second = 0;
    const QByteArray utf8 = text.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    int* targets[2] = {&first, &second};
    int next = 0;
    // A small scanf: "%d" reads a number, a blank matches any run of blanks, any other
    // character must match itself. Reading stops at the first mismatch.
    for (const char* f = format; *f; ++f) {
        if (f[0] == '%' && f[1] == 'd') {
            // The format may ask for two numbers at most; a third "%d" ends the reading before
            // targets is overrun.
            if (next >= 2 || !ReadInt(p, end, *targets[next])) {
                return;
            }
            ++next;
            ++f;
        } else if (IsSpace(*f)) {
            // No blank at all matches too, so "%d x %d" also reads "720x480".
            while (p < end && IsSpace(*p)) {
                ++p;
            }
        } else {
            if (p >= end || *p != *f) {
                return;
            }
            ++p;
        }
    }
}

QString FormatFrameRateNumber(int numerator, int denominator, const char* format)
{
    if (numerator <= 0 || denominator <= 0) {
        return QString();
    }
    // Divided as doubles to keep the fraction: 30000/1001 prints as "29.970" with "%.3f" and is
    // trimmed to "29.97".
    return TrimFraction(QString::asprintf(format, static_cast<double>(numerator) /
                                                      static_cast<double>(denominator)));
}

QString FormatFrameRate(int numerator, int denominator, const char* format, bool withFps,
                        bool autoOption)
{
    if (numerator != 0 && denominator != 0) {
        QString text = FormatFrameRateNumber(numerator, denominator, format);
        if (withFps) {
            text += QStringLiteral(" fps");
        }
        return text;
    }
    return autoOption ? QCoreApplication::translate("ValueText", "Auto") : QString();
}

QString FormatBitRate(int bitsPerSecond, const char* format, bool withKbps, bool autoOption)
{
    // Zero is the "Auto" value, while a negative rate gives no text even with autoOption.
    if (bitsPerSecond == 0) {
        return autoOption ? QCoreApplication::translate("ValueText", "Auto") : QString();
    }
    if (bitsPerSecond < 0) {
        return QString();
    }
    // 128000 gives "128" and 1411200 gives "1411.2" with "%.3f".
    QString text = TrimFraction(QString::asprintf(format, bitsPerSecond * 0.001));
    if (withKbps) {
        text += QStringLiteral(" kbps");
    }
    return text;
}

QString FormatSampleRate(int hertz, const char* format, bool withHz, bool autoOption)
{
    if (hertz == 0) {
        return autoOption ? QCoreApplication::translate("ValueText", "Auto") : QString();
    }
    if (hertz < 0) {
        return QString();
    }
    // Printed as an integer in hertz, not scaled or trimmed.
    QString text = QString::asprintf(format, hertz);
    if (withHz) {
        text += QStringLiteral(" Hz");
    }
    return text;
}

QString FormatChannels(int channels, bool autoOption)
{
    switch (channels) {
    case 0:
        return autoOption ? QCoreApplication::translate("ValueText", "Auto") : QString();
    case 1:
        return QCoreApplication::translate("ValueText", "Mono");
    case 2:
        return QCoreApplication::translate("ValueText", "Stereo");
    case 6:
        return QStringLiteral("5.1");
    default:
        return QString();
    }
}
