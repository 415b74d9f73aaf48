/*
 * Turns the argument list of morvane-cli into option fields and one command, or into an error
 * text. Parse() walks the arguments once, splits off inline values, expands short forms and passes
 * options that need a value to ParseValueOption(), while flags and paths are handled in the loop
 * itself. Rules that depend on several arguments wait for Validate(), which runs last and also
 * picks the conversion command when there are paths. The first failure ends the parse through
 * Fail(), and fields set before it keep their values, so the result counts only when Parse()
 * returned true.
 */
#include "cli/cli_options.h"

#include <climits>

#include <QCoreApplication>
#include <QRegularExpression>

#include "catalog/catalog_types.h"
#include "core/convert_job.h"
#include "core/name_template.h"

namespace {

// "--name=value" splits into name and value; other arguments have no inline value.
void SplitInlineValue(const QString& argument, QString& name, QString& value, bool& hasValue)
{
    // The first "=" is the split point, so "--title=a=b" gives the name "--title" and the value
    // "a=b". Short options are not split: "-f=mp4" stays whole, matches no short form and ends as
    // an unknown option.
    const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(u'=') : -1;
    hasValue = equals >= 0;
    name = hasValue ? argument.left(equals) : argument;
    // An empty value with hasValue set ("--copy=") differs from no value at all; Parse() needs
    // that difference to refuse a value on a flag.
    value = hasValue ? argument.mid(equals + 1) : QString();
}

// Options that take a value; short forms are given as their long names.
QString LongName(const QString& name)
{
    // These are whole-argument matches, so a value glued to its letter ("-fmp4") or letters run
    // together are not recognised. Text that matches nothing comes back unchanged and is judged by
    // the caller.
    if (name == QLatin1String("-f"))
        return QStringLiteral("--format");
    if (name == QLatin1String("-p"))
        return QStringLiteral("--preset");
    if (name == QLatin1String("-o"))
        return QStringLiteral("--output");
    if (name == QLatin1String("-s"))
        return QStringLiteral("--subfolders");
    if (name == QLatin1String("-h"))
        return QStringLiteral("--help");
    if (name == QLatin1String("-j"))
        return QStringLiteral("--jobs");
    return name;
}

// Decides whether Parse() consumes the following argument. "--list-presets" is left out because
// its value is optional, which Parse() handles itself. A name added here also needs a branch in
// ParseValueOption().
bool TakesValue(const QString& longName)
{
    static const QStringList names = {
        QStringLiteral("--format"),         QStringLiteral("--preset"),
        QStringLiteral("--output"),         QStringLiteral("--filter"),
        QStringLiteral("--clip"),           QStringLiteral("--crop"),
        QStringLiteral("--audio"),          QStringLiteral("--size-limit"),
        QStringLiteral("--title"),          QStringLiteral("--author"),
        QStringLiteral("--copyright"),      QStringLiteral("--comment"),
        QStringLiteral("--album"),          QStringLiteral("--year"),
        QStringLiteral("--track"),          QStringLiteral("--probe"),
        QStringLiteral("--video-stream"),   QStringLiteral("--audio-stream"),
        QStringLiteral("--burn-subtitles"), QStringLiteral("--jobs"),
        QStringLiteral("--deinterlace"),    QStringLiteral("--keep-hdr"),
        QStringLiteral("--effort"),         QStringLiteral("--name"),
        QStringLiteral("--import-presets")};
    return names.contains(longName);
}

// A time as "[[hh:]mm:]ss[.fff]" or plain seconds ("12.5"), in milliseconds; false when
// the text is not a time or does not fit.
bool ParseClipTime(const QString& text, int& milliseconds)
{
    // Group 3 is the seconds and the only required number; groups 1 and 2 are the parts before a
    // ":". Seconds and minutes may exceed 59, so "90" and "1:30" give the same time. Digits after
    // the third decimal are matched but not captured, which cuts the fraction off instead of
    // rounding it.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(\d{1,6}):)?(?:(\d{1,6}):)?(\d{1,9})(?:\.(\d{0,3})\d*)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // With one ":" the first number is minutes, with two it is hours.
    int64_t hours = 0;
    int64_t minutes = 0;
    // For "1:30" the regular expression fills group 1 and leaves group 2 unset, so group 1 means
    // hours only when group 2 was captured as well.
    if (match.hasCaptured(2)) {
        hours = match.captured(1).toLongLong();
        minutes = match.captured(2).toLongLong();
    } else if (match.hasCaptured(1)) {
        minutes = match.captured(1).toLongLong();
    }
    const int64_t seconds = match.captured(3).toLongLong();
    // Padding on the right makes the digits milliseconds: "5" becomes "500", "05" becomes "050",
    // and a missing fraction becomes "000".
    const QString fraction = (match.captured(4) + QStringLiteral("000")).left(3);
    // "1:02:03.5" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, so 3723500. The digit limits in the
    // pattern keep the largest sum far inside 64 bits, so the range test below sees the true
    // total.
    const int64_t total = ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction.toLongLong();
    // INT_MAX milliseconds is a little under 25 days. The output is left untouched on this and the
    // other failure path.
    if (total > INT_MAX)
        return false;
    milliseconds = static_cast<int>(total);
    return true;
}

// Accepts plain digits only: a sign, a space or an empty text fails. The value is written before
// it is compared with the maximum, so callers may use it only when the result is true.
bool ParseNonNegative(const QString& text, int64_t maximum, int64_t& value)
{
    // Any number of 18 digits fits a signed 64-bit integer, whose maximum has 19 digits, so the
    // conversion below cannot overflow.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,18}$)"));
    if (!digits.match(text).hasMatch())
        return false;
    value = text.toLongLong();
    return value <= maximum;
}

} // namespace

// Returns false so that a caller can store the message and leave in one statement. Callers must
// return at once, since a later call would overwrite the first message.
bool CCliOptions::Fail(const QString& message)
{
    m_strError = message;
    return false;
}

// Allows one command per command line. Giving the same one twice passes, and for "--probe a
// --probe b" the later file wins. Convert is not set through here: Validate() derives it from the
// paths.
bool CCliOptions::SetCommand(Command command, const QString& option)
{
    if (m_command != Command::None && m_command != command)
        return Fail(
            QCoreApplication::translate("CCliOptions", "%1 cannot be combined with another command")
                .arg(option));
    m_command = command;
    return true;
}

// Expects a long name for which TakesValue() is true, with the value already separated. An empty
// value can arrive ("--format=" or a quoted empty argument), so options that cannot work with one
// test for it themselves. When an option is repeated, the later value replaces the earlier one.
bool CCliOptions::ParseValueOption(const QString& name, const QString& value)
{
    if (name == QLatin1String("--probe")) {
        if (!SetCommand(Command::Probe, name))
            return false;
        if (value.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "--probe needs a file"));
        m_strProbePath = value;
        return true;
    }
    if (name == QLatin1String("--import-presets")) {
        if (!SetCommand(Command::ImportPresets, name))
            return false;
        if (value.isEmpty())
            return Fail(
                QCoreApplication::translate("CCliOptions", "--import-presets needs a file"));
        m_strImportPath = value;
        return true;
    }

    // The two commands above have returned by now, so what remains belongs to a conversion. The
    // first such name is kept for Validate(), which uses it to name the option when no conversion
    // is asked for.
    if (m_strFirstConvertOption.isEmpty())
        m_strFirstConvertOption = name;

    if (name == QLatin1String("--format")) {
        if (value.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "--format needs a format name"));
        m_strFormat = value;
    } else if (name == QLatin1String("--preset")) {
        if (value.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "--preset needs a preset name"));
        m_strPreset = value;
    } else if (name == QLatin1String("--output")) {
        if (value.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "--output needs a folder"));
        m_strOutputFolder = value;
    } else if (name == QLatin1String("--name")) {
        // An empty result means the template is accepted; otherwise the text is the reason, shown
        // after the option's name.
        const QString error = CheckNameTemplate(value);
        if (!error.isEmpty())
            return Fail(QStringLiteral("--name: ") + error);
        m_strNameTemplate = value;
    } else if (name == QLatin1String("--filter")) {
        // Stored as given, without a check of the patterns here.
        m_filter = value;
    } else if (name == QLatin1String("--jobs")) {
        // "auto" is matched in any letter case, unlike the words of --deinterlace, --keep-hdr and
        // --effort. Zero passes ParseNonNegative(), hence the separate test for more than 0.
        int64_t jobs = 0;
        if (value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
            m_nJobs = PARALLEL_AUTO;
        else if (ParseNonNegative(value, PARALLEL_MAX, jobs) && jobs > 0)
            m_nJobs = static_cast<int>(jobs);
        else
            return Fail(QCoreApplication::translate("CCliOptions",
                                                    "--jobs needs 'auto' or a number from 1 to %1")
                            .arg(PARALLEL_MAX));
    } else if (name == QLatin1String("--clip")) {
        // START-END; either side may be left out ("10-", "-1:30").
        const qsizetype dash = value.indexOf(u'-');
        // The split is at the first dash: "10-1:30" gives "10" and "1:30", so 10000 and 90000 ms.
        // A second dash lands in the end part, where ParseClipTime() refuses it.
        const QString start = dash >= 0 ? value.left(dash) : QString();
        const QString end = dash >= 0 ? value.mid(dash + 1) : QString();
        int startMs = 0;
        int endMs = 0;
        // An open side skips its parse and keeps 0, but a lone "-" with both sides open is
        // refused, as is a single time without a dash.
        if (dash < 0 || (start.isEmpty() && end.isEmpty()) ||
            (!start.isEmpty() && !ParseClipTime(start, startMs)) ||
            (!end.isEmpty() && !ParseClipTime(end, endMs)))
            return Fail(QCoreApplication::translate(
                "CCliOptions", "--clip needs START-END, such as 10-1:30 or 0:05.5-"));
        // An open end is exempt because its 0 would fail against any start. A written end must be
        // greater than the start, so "0-0" is refused and a stored end of 0 can only mean that no
        // end was given.
        if (!end.isEmpty() && endMs <= startMs)
            return Fail(QCoreApplication::translate("CCliOptions",
                                                    "--clip: the end must come after the start"));
        m_bClip = true;
        m_nClipStart = startMs;
        m_nClipEnd = endMs;
    } else if (name == QLatin1String("--crop")) {
        // Empty pieces are kept by the split, so "1,,2,3" has four parts and fails on the empty
        // one rather than shifting the margins.
        const QStringList parts = value.split(u',');
        bool valid = parts.size() == 4;
        for (int n = 0; valid && n < 4; ++n) {
            int64_t margin = 0;
            // Spaces around a number are allowed ("10, 20, 0, 0"). The loop stops after the first
            // bad part, with earlier margins already stored; m_bCrop is set only once all four
            // have passed.
            valid = ParseNonNegative(parts[n].trimmed(), 100000, margin);
            m_crop[n] = static_cast<int>(margin);
        }
        if (!valid)
            return Fail(QCoreApplication::translate(
                "CCliOptions", "--crop needs four margins in pixels: LEFT,TOP,RIGHT,BOTTOM"));
        m_bCrop = true;
    } else if (name == QLatin1String("--audio")) {
        if (value.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "--audio needs a file"));
        m_strAudioPath = value;
    } else if (name == QLatin1String("--video-stream") || name == QLatin1String("--audio-stream")) {
        // Numbers start at 0, so 0 is a real choice. Whether an input has such a stream is not
        // tested here; the limit just keeps the number well inside an int.
        int64_t index = 0;
        if (!ParseNonNegative(value, 100000, index))
            return Fail(
                QCoreApplication::translate(
                    "CCliOptions", "%1 needs a stream number as --probe lists it (0, 1, ...)")
                    .arg(name));
        (name == QLatin1String("--video-stream") ? m_nVideoStream : m_nAudioStream) =
            static_cast<int>(index);
    } else if (name == QLatin1String("--burn-subtitles")) {
        int64_t track = 0;
        if (!ParseNonNegative(value, 1000, track))
            return Fail(QCoreApplication::translate(
                "CCliOptions", "--burn-subtitles needs a subtitle track number (0, 1, ...)"));
        m_nBurnSubtitles = static_cast<int>(track);
    } else if (name == QLatin1String("--deinterlace")) {
        // The position in this list is the stored value: auto is 0, on is 1, off is 2. Reordering
        // the words would change what m_nDeinterlace means to its readers.
        const QStringList choices = {QStringLiteral("auto"), QStringLiteral("on"),
                                     QStringLiteral("off")};
        if (!choices.contains(value))
            return Fail(
                QCoreApplication::translate("CCliOptions", "--deinterlace needs auto, on or off"));
        m_nDeinterlace = static_cast<int>(choices.indexOf(value));
    } else if (name == QLatin1String("--keep-hdr")) {
        if (value != QLatin1String("on") && value != QLatin1String("off"))
            return Fail(QCoreApplication::translate("CCliOptions", "--keep-hdr needs on or off"));
        m_keepHdr = value == QLatin1String("on");
    } else if (name == QLatin1String("--effort")) {
        // "balanced" is stored as 0, while the other two words use the PIF_ constants. The words
        // must be in lower case.
        if (value == QLatin1String("faster"))
            m_effort = PIF_EFFORT_FASTER;
        else if (value == QLatin1String("balanced"))
            m_effort = 0;
        else if (value == QLatin1String("smaller"))
            m_effort = PIF_EFFORT_SMALLER;
        else
            return Fail(QCoreApplication::translate("CCliOptions",
                                                    "--effort needs faster, balanced or smaller"));
    } else if (name == QLatin1String("--size-limit")) {
        int64_t kilobytes = 0;
        // The upper limit, 9007199254740991 KB, is the largest count that can still be multiplied
        // by 1024 without overflowing 64 bits. Zero is refused because it could not hold an
        // output.
        if (!ParseNonNegative(value, INT64_MAX / 1024, kilobytes) || kilobytes == 0)
            return Fail(QCoreApplication::translate(
                "CCliOptions", "--size-limit needs a size in KB greater than 0"));
        m_nSizeLimitKB = kilobytes;
    } else if (name == QLatin1String("--year") || name == QLatin1String("--track")) {
        // The maximum of INT_MAX makes the cast below lossless. Zero is accepted for both options.
        int64_t number = 0;
        if (!ParseNonNegative(value, INT_MAX, number))
            return Fail(QCoreApplication::translate("CCliOptions", "%1 needs a number").arg(name));
        (name == QLatin1String("--year") ? m_year : m_track) = static_cast<int>(number);
    } else if (name == QLatin1String("--title")) {
        // The text tags are taken unchecked, so "--title=" is valid and stores an empty text.
        m_title = value;
    } else if (name == QLatin1String("--author")) {
        m_author = value;
    } else if (name == QLatin1String("--copyright")) {
        m_copyright = value;
    } else if (name == QLatin1String("--comment")) {
        m_comment = value;
    } else if (name == QLatin1String("--album")) {
        m_album = value;
    }
    // The chain has no final else: a name that TakesValue() lists but no branch handles would
    // arrive here as a success, with its value dropped.
    return true;
}

// The list must not contain the program's own name, which would be taken as a path. Options and
// paths may be mixed in any order. Call it on a fresh object, since paths are appended and earlier
// settings are not reset.
bool CCliOptions::Parse(const QStringList& arguments)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a path, not as an option. After "--" everything does, which is how
        // a file name that begins with a dash can be given.
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            m_paths.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name;
        QString value;
        bool hasValue = false;
        SplitInlineValue(argument, name, value, hasValue);
        name = LongName(name);

        if (TakesValue(name)) {
            // The next argument is the value whatever it looks like ("--title -x-").
            if (!hasValue) {
                // The message repeats the argument as typed, so a trailing "-o" is reported as
                // "-o" and not as "--output".
                if (i + 1 >= arguments.size())
                    return Fail(QCoreApplication::translate("CCliOptions", "%1 needs a value")
                                    .arg(argument));
                // Advancing the index here keeps the loop from reading the value again as an
                // option or a path. As a result "--output --hw" names a folder "--hw" and does not
                // switch hardware encoding on.
                value = arguments[++i];
            }
            if (!ParseValueOption(name, value))
                return false;
            continue;
        }

        // Names the flags that must not carry a value. A new flag has to be added here as well as
        // to the chain below, otherwise "--flag=x" would be accepted and the value ignored.
        // "--list-presets" is absent because it may have one.
        const bool isFlag =
            name == QLatin1String("--help") || name == QLatin1String("--list-formats") ||
            name == QLatin1String("--subfolders") || name == QLatin1String("--overwrite") ||
            name == QLatin1String("--skip-existing") || name == QLatin1String("--hw") ||
            name == QLatin1String("--print-ffmpeg") || name == QLatin1String("--replace") ||
            name == QLatin1String("--copy") || name == QLatin1String("--always-convert");
        if (isFlag && hasValue)
            return Fail(QCoreApplication::translate("CCliOptions", "%1 takes no value").arg(name));

        if (name == QLatin1String("--help")) {
            if (!SetCommand(Command::Help, name))
                return false;
        } else if (name == QLatin1String("--list-formats")) {
            if (!SetCommand(Command::ListFormats, name))
                return false;
        } else if (name == QLatin1String("--list-presets")) {
            if (!SetCommand(Command::ListPresets, name))
                return false;
            // The format is optional: an inline value, or the next argument when it is not
            // an option.
            if (!hasValue && i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-')) {
                // "--list-presets clip.mkv" therefore reads clip.mkv as a format name, not as a
                // path.
                value = arguments[++i];
                hasValue = true;
            }
            if (hasValue && value.isEmpty())
                return Fail(
                    QCoreApplication::translate("CCliOptions", "%1 needs a format name").arg(name));
            // Stays empty when no format was given; an empty format that was written out has
            // already been refused above, so the two cannot be confused.
            m_strListFormat = value;
        } else if (name == QLatin1String("--replace")) {
            // Not recorded as a conversion option, because it belongs to --import-presets. The
            // order of the two does not matter, since Validate() checks the pair at the end.
            m_bReplace = true;
        } else if (name == QLatin1String("--hw")) {
            // Flags do not pass through ParseValueOption(), so the conversion flags must record
            // their name themselves. Without this, the flag next to a command such as --probe
            // would be silently ignored.
            if (m_strFirstConvertOption.isEmpty())
                m_strFirstConvertOption = name;
            m_bHardware = true;
        } else if (name == QLatin1String("--copy") || name == QLatin1String("--always-convert")) {
            if (m_strFirstConvertOption.isEmpty())
                m_strFirstConvertOption = name;
            (name == QLatin1String("--copy") ? m_bCopy : m_bAlwaysConvert) = true;
        } else if (name == QLatin1String("--print-ffmpeg")) {
            if (m_strFirstConvertOption.isEmpty())
                m_strFirstConvertOption = name;
            m_bPrintFfmpeg = true;
        } else if (name == QLatin1String("--subfolders") || name == QLatin1String("--overwrite") ||
                   name == QLatin1String("--skip-existing")) {
            if (m_strFirstConvertOption.isEmpty())
                m_strFirstConvertOption = name;
            if (name == QLatin1String("--subfolders")) {
                m_bSubfolders = true;
                // Leaves before the code below, which would otherwise treat --subfolders as
                // --skip-existing.
                continue;
            }
            const Existing existing =
                name == QLatin1String("--overwrite") ? Existing::Overwrite : Existing::Skip;
            // Ask stands for no choice made yet, so repeating the same flag passes and only the
            // opposite one fails.
            if (m_existing != Existing::Ask && m_existing != existing)
                return Fail(QCoreApplication::translate(
                    "CCliOptions", "--overwrite and --skip-existing exclude each other"));
            m_existing = existing;
        } else {
            return Fail(
                QCoreApplication::translate("CCliOptions", "unknown option '%1'").arg(argument));
        }
    }
    // Runs after the whole list has been read, because its rules compare options that may come in
    // any order.
    return Validate();
}

// Settles the command and checks the combinations. The order of the tests decides which message
// the user sees when several apply.
bool CCliOptions::Validate()
{
    // Paths alone mean a conversion. A command chosen by an option is kept, and its paths are then
    // refused below.
    if (m_command == Command::None && !m_paths.isEmpty())
        m_command = Command::Convert;
    if (m_command != Command::Convert) {
        if (!m_paths.isEmpty())
            return Fail(QCoreApplication::translate("CCliOptions", "unexpected argument '%1'")
                            .arg(m_paths.first()));
        // With no command, "--format mp4" alone reports that it needs files; next to
        // --list-formats the same option reports that it only applies to a conversion.
        if (!m_strFirstConvertOption.isEmpty()) {
            return Fail(
                m_command == Command::None
                    ? QCoreApplication::translate("CCliOptions", "%1 needs files to convert")
                          .arg(m_strFirstConvertOption)
                    : QCoreApplication::translate("CCliOptions", "%1 only applies to a conversion")
                          .arg(m_strFirstConvertOption));
        }
    }
    // The two --copy checks matter only for a conversion: --copy is a recorded option, so any
    // other command has already failed above.
    if (m_bCopy && !m_strPreset.isEmpty())
        return Fail(
            QCoreApplication::translate("CCliOptions", "--copy and --preset exclude each other"));
    if (m_bCopy && m_bAlwaysConvert)
        return Fail(QCoreApplication::translate("CCliOptions",
                                                "--copy and --always-convert exclude each other"));
    // Tested before the missing command, so a lone --replace gets this specific message and not
    // "nothing to do".
    if (m_bReplace && m_command != Command::ImportPresets)
        return Fail(QCoreApplication::translate("CCliOptions",
                                                "--replace only applies to --import-presets"));
    // Reached with an empty command line or a lone "--", where neither a path, a command nor an
    // option was given.
    if (m_command == Command::None)
        return Fail(QCoreApplication::translate("CCliOptions", "nothing to do"));
    return true;
}

// Written by hand and not built from the parser, so a new option, default or accepted word has to
// be entered here too. The names it shows must match LongName(), TakesValue() and Parse().
QString CCliOptions::HelpText()
{
    // The adjacent literals join into one source text, which is the key for its translation.
    // Changing any line of it makes existing translations miss, and Qt then falls back to the text
    // here. The columns are aligned with spaces, so they need checking after an edit.
    return QCoreApplication::translate(
        "CCliOptions",
        "Usage: morvane-cli [OPTION]... PATH...\n"
        "  or:  morvane-cli --probe FILE | --list-formats | --list-presets [FORMAT]\n"
        "  or:  morvane-cli --import-presets FILE [--replace]\n"
        "Converts video files with Morvane's formats and presets. PATH is a file, a folder\n"
        "or an .m3u/.pls playlist; files without a video stream are left out.\n"
        "\n"
        "  -f, --format NAME       output format by name or id (see --list-formats);\n"
        "                          default: the catalog's default format\n"
        "  -p, --preset NAME       preset by name or index (see --list-presets);\n"
        "                          default: the format's default preset\n"
        "  -o, --output DIR        output folder, created when missing;\n"
        "                          default: each input's own folder\n"
        "      --name TEMPLATE     name each output by TEMPLATE (then the format's\n"
        "                          extension); fields: {name} {ext} {format} {preset}\n"
        "                          {width} {height} {date} {n} {folder}; default: {name}\n"
        "  -s, --subfolders        walk folders into their subfolders\n"
        "      --filter PATTERNS   which files of a folder to take, patterns separated by\n"
        "                          ';' and matched against the full path (\"*.flv;*.mp4\");\n"
        "                          default: every file with a video stream (the others\n"
        "                          are counted in the summary)\n"
        "  -j, --jobs N|auto       convert up to N files at once; auto (the default)\n"
        "                          chooses from the number of processors\n"
        "      --overwrite         replace existing outputs without asking\n"
        "      --skip-existing     keep existing outputs without asking\n"
        "                          (default: ask on a terminal, keep them otherwise;\n"
        "                          answers: y = yes, n = no, a = all, N = none,\n"
        "                          c = cancel, which keeps this and later outputs)\n"
        "      --clip START-END    convert only this part, times as [[h:]m:]s[.ms];\n"
        "                          either side may be left out\n"
        "      --crop L,T,R,B      pixels to cut from the left, top, right and bottom\n"
        "      --audio FILE        take the audio from FILE\n"
        "      --video-stream N    convert the video stream #N (as --probe lists it)\n"
        "      --audio-stream N    convert the audio stream #N of the input, or of\n"
        "                          FILE with --audio (default: the first of each)\n"
        "      --burn-subtitles N  draw subtitle track N of each input (0 is its first\n"
        "                          subtitle track) into the picture\n"
        "      --deinterlace auto|on|off\n"
        "                          deinterlace the video: as each file says, else as\n"
        "                          its first pictures show (auto, the default); or\n"
        "                          always (on) or never (off)\n"
        "      --keep-hdr on|off   HDR video stays HDR where the output can hold it\n"
        "                          (on), or is converted to standard dynamic range\n"
        "                          (off); default: as the preset says\n"
        "      --effort faster|balanced|smaller\n"
        "                          the H.264, H.265, AV1 and VP9 encoders' speed against\n"
        "                          file size: faster encoding, or smaller files at the\n"
        "                          same quality; default: as the preset says\n"
        "      --copy              copy the streams as they are, without re-encoding\n"
        "                          (the format's \"Same as source (no re-encoding)\"\n"
        "                          preset)\n"
        "      --always-convert    convert every stream, also those that would come\n"
        "                          out the same and are otherwise copied\n"
        "      --hw                use a hardware (VAAPI) video encoder where the\n"
        "                          machine has one, else the software encoder; the\n"
        "                          result line names the encoder used\n"
        "      --size-limit KB     fit each whole output into this size (the video\n"
        "                          rate is chosen for it; refused when too small)\n"
        "      --print-ffmpeg      convert nothing; print for each file the command\n"
        "                          of the ffmpeg program that gives the same output\n"
        "      --title TEXT, --author TEXT, --copyright TEXT, --comment TEXT,\n"
        "      --album TEXT, --year N, --track N\n"
        "                          write metadata (other tags are kept from the input)\n"
        "      --probe FILE        print the information of a media file, one\n"
        "                          \"name<TAB>value\" line per row\n"
        "      --list-formats      list the output formats, one per line:\n"
        "                          group, name, id, extension, engine format, carries\n"
        "      --list-presets [FORMAT]\n"
        "                          list the presets of every format, or of the format\n"
        "                          named by its name or id, one per line: group, format,\n"
        "                          index, name, favorite (1/0), default (1/0), summary\n"
        "      --import-presets FILE [--replace]\n"
        "                          add the presets of an exported preset file to the\n"
        "                          user's store; a preset with the name of one there is\n"
        "                          skipped and named, or replaces it with --replace\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "Fields are separated by tabs. The presets are read from the user's store, which\n"
        "morvane-cli changes only with --import-presets. Ctrl+C cancels the files being\n"
        "converted (no partial output is left) and the files after them. Ctrl+Z pauses\n"
        "the run until it is continued (fg).\n"
        "\n"
        "Exit status: 0 when every file was converted, 1 when any failed or was skipped,\n"
        "2 when the command line is not understood, 130 when cancelled with Ctrl+C.\n");
}
