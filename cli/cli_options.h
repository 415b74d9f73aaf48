#pragma once
// CCliOptions: what morvane-cli was asked to do, parsed from its arguments. Anything it
// does not understand is a usage error (exit code 2).
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

class CCliOptions
{
public:
    enum class Command { None, Help, ListFormats, ListPresets, Probe, Convert, ImportPresets };
    // What happens to an output that exists already.
    enum class Existing { Ask, Overwrite, Skip };

    // Parses the arguments without the program name; false with m_strError on a usage error.
    bool Parse(const QStringList& arguments);

    static QString HelpText();

    Command m_command = Command::None;
    QString m_strListFormat; // FORMAT of --list-presets; empty for all formats
    QString m_strProbePath;  // FILE of --probe
    QString m_strImportPath; // FILE of --import-presets
    bool m_bReplace = false; // --replace: imported presets replace those of the same name
    QStringList m_paths;     // arguments that are not options: the inputs of a conversion
    QString m_strError;

    // Conversion settings; they apply to every input.
    QString m_strFormat;       // display name or id; empty for the catalog's default format
    QString m_strPreset;       // preset name or index; empty for the format's default preset
    QString m_strOutputFolder; // empty for each input's own folder
    QString m_strNameTemplate = QStringLiteral("{name}"); // --name (core/name_template.h)
    bool m_bSubfolders = false;
    std::optional<QString> m_filter; // none: every file with a video stream
    int m_nJobs = 0;                 // files converted at once; 0 (PARALLEL_AUTO) chooses
    Existing m_existing = Existing::Ask;
    bool m_bClip = false;
    int m_nClipStart = 0; // ms
    int m_nClipEnd = 0;   // ms from the start of the file; 0 for the end
    bool m_bCrop = false;
    int m_crop[4] = {0, 0, 0, 0}; // left, top, right, bottom
    QString m_strAudioPath;
    // Stream table indices (as --probe lists them); -1 for the file's first stream. The
    // audio stream is one of the --audio file when that is given.
    int m_nVideoStream = -1;
    int m_nAudioStream = -1;
    int64_t m_nSizeLimitKB = 0; // 0 for none
    bool m_bPrintFfmpeg = false; // print the ffmpeg commands instead of converting
    std::optional<QString> m_title;
    std::optional<QString> m_author;
    std::optional<QString> m_copyright;
    std::optional<QString> m_comment;
    std::optional<QString> m_album;
    std::optional<int> m_year;
    std::optional<int> m_track;
    bool m_bHardware = false;   // --hw
    bool m_bCopy = false;       // --copy: the format's copying preset
    bool m_bAlwaysConvert = false; // --always-convert
    int m_nBurnSubtitles = -1; // --burn-subtitles N
    int m_nDeinterlace = 0;    // --deinterlace auto|on|off: DEINTERLACE_AUTO, _ON, _OFF
    std::optional<bool> m_keepHdr; // --keep-hdr on|off; none: as the preset says
    // --effort faster|balanced|smaller as the catalog's effort flags (PIF_EFFORT_*, 0 for
    // Balanced); none: as the preset says.
    std::optional<uint32_t> m_effort;

    bool HasMetadata() const
    {
        return m_title || m_author || m_copyright || m_comment || m_album || m_year || m_track;
    }

private:
    bool SetCommand(Command command, const QString& option);
    bool Fail(const QString& message);
    bool ParseValueOption(const QString& name, const QString& value);
    bool Validate();

    QString m_strFirstConvertOption; // the first option that only a conversion takes
};
