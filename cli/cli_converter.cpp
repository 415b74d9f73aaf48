/*
 * Runs the command-line conversion, the printing of ffmpeg commands and the probing of one file.
 * Convert loads the engines, chooses and adjusts the preset, collects the inputs, puts the options
 * on each item, checks them, and then hands one job to the run or to PrintFfmpegCommands. While
 * inputs are collected, OnPathRejected is called back and fills m_notAdded and m_withoutVideo,
 * which the summary and the exit code use later. Results go to standard output and problems to
 * standard error, so output can be piped.
 */
#include "cli/cli_converter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "catalog/app_catalog.h"
#include "cli/catalog_listing.h"
#include "cli/cli_console.h"
#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "cli/stop_signals.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/convert_run.h"
#include "core/engine_host.h"
#include "core/ffmpeg_command.h"
#include "core/file_system.h"
#include "core/media_info.h"
#include "core/output_names.h"
#include "core/size_plan.h"
#include "core/sleep_inhibitor.h"

namespace {

// Relative paths are taken from the current folder and cleaned as text: "a/../b.mp4" in /work
// gives "/work/b.mp4". The file need not exist.
QString AbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// --existing as the run's policy: "ask" needs someone at a terminal to answer, else an
// existing file is kept.
int OverwritePolicy(CCliOptions::Existing existing, bool inputIsTerminal)
{
    switch (existing) {
    case CCliOptions::Existing::Overwrite:
        return OVERWRITE_ALL;
    case CCliOptions::Existing::Skip:
        return OVERWRITE_NONE;
    case CCliOptions::Existing::Ask:
        break;
    }
    return inputIsTerminal ? OVERWRITE_ASK : OVERWRITE_NONE;
}

} // namespace

CCliConverter::CCliConverter(const CCliOptions& options, const CCliConsole& console)
    : m_options(options), m_console(console)
{}

// Returns the exit code as well as printing, so a caller can report and set its result in one
// statement.
int CCliConverter::UsageError(const QString& message) const
{
    m_console.Err(
        QCoreApplication::translate(
            "CCliConverter", "morvane-cli: %1\nTry 'morvane-cli --help' for more information.\n")
            .arg(message));
    return CLI_EXIT_USAGE;
}

// Reports a failure itself; callers just return CLI_EXIT_FAILED.
bool CCliConverter::LoadEngines(CEngineHost& host)
{
    // The engines beside this program; GetInstallDir is not used since it may write the
    // settings. The store is opened read-only.
    if (host.LoadEngines(QCoreApplication::applicationDirPath(), CAppCatalog::GetStoreFolder(),
                         true))
        return true;
    QString text =
        QCoreApplication::translate("CCliConverter", "morvane-cli: cannot load the encoder engine");
    // The host's own reason is added when it has one.
    if (!host.GetErrorText().isEmpty())
        text += QStringLiteral(": ") + host.GetErrorText();
    m_console.Err(text + u'\n');
    return false;
}

QString CCliConverter::RejectionText(const QString& path, InputRejection reason)
{
    switch (reason) {
    case InputRejection::NotFound:
        // The path is looked up again to tell a missing file from one that exists but is a folder,
        // pipe or device. Probe uses this too, by passing NotFound for whatever is not a regular
        // file.
        return GetFileKind(path) != EFileKind::Missing
                   ? QCoreApplication::translate("CCliConverter", "not a regular file")
                   : QCoreApplication::translate("CCliConverter", "no such file");
    case InputRejection::EngineUnavailable:
        return QCoreApplication::translate("CCliConverter", "the encoder engine is not available");
    case InputRejection::NoVideo:
        return QCoreApplication::translate("CCliConverter", "no video stream");
    case InputRejection::NotProbed:
        return QCoreApplication::translate("CCliConverter", "not a media file the engine can read");
    case InputRejection::UnreadablePlaylist:
        return QCoreApplication::translate("CCliConverter", "the playlist cannot be read");
    case InputRejection::UnreadableFolder:
        return QCoreApplication::translate("CCliConverter", "the folder cannot be read");
    case InputRejection::NotLocalFile:
        return QCoreApplication::translate("CCliConverter", "not a local file");
    }
    return QString();
}

// Called back by the input list while Convert adds paths. What is recorded in m_notAdded turns the
// exit code into a failure, here and in PrintFfmpegCommands; what is counted in m_withoutVideo
// does not. The choice depends on m_inFolderWalk, which Convert sets before each path: a sound
// file named directly is reported, the same file met inside a folder is only counted.
void CCliConverter::OnPathRejected(const QString& path, InputRejection reason)
{
    const QString text = RejectionText(path, reason);
    // A folder walk meets files that are no videos as a matter of course (the wizard drops
    // them silently); the summary counts them, they are no failures.
    if (m_inFolderWalk &&
        (reason == InputRejection::NoVideo || reason == InputRejection::NotProbed)) {
        ++m_withoutVideo;
        return;
    }
    // Both texts go into one arg call. With two chained calls, a "%2" in a file name would be
    // taken for the second placeholder.
    m_console.Err(QStringLiteral("morvane-cli: '%1': %2\n").arg(path, text));
    m_notAdded.append({path, text});
}

// Returns null with exitCode set on each failing path: the usage code when the user's words match
// nothing, CLI_EXIT_FAILED when the catalog itself has no default format or no preset to give. The
// result points into the host's catalog, so the host must outlive its use.
CPreset* CCliConverter::ChoosePreset(CEngineHost& host, int& exitCode)
{
    const CAppCatalog& catalog = *host.GetCatalog();
    CFileFormat* format = nullptr;
    if (m_options.m_strFormat.isEmpty()) {
        // Without --format the default format of the default group is taken. Either may be null,
        // which the check below the branches catches.
        if (const CFormatGroup* group = catalog.GetDefaultGroup())
            format = group->GetDefaultFormat();
    } else {
        format = FindFormatByUserText(catalog, m_options.m_strFormat);
        if (!format) {
            exitCode = UsageError(QCoreApplication::translate(
                                      "CCliConverter", "unknown format '%1' (see --list-formats)")
                                      .arg(m_options.m_strFormat));
            return nullptr;
        }
    }
    if (!format) {
        m_console.Err(QCoreApplication::translate(
            "CCliConverter", "morvane-cli: the catalog has no default format\n"));
        exitCode = CLI_EXIT_FAILED;
        return nullptr;
    }

    CPreset* preset = nullptr;
    const QString& name = m_options.m_strPreset;
    if (m_options.m_bCopy) {
        // The preset that copies both kinds of stream.
        for (int index = 0; !preset && index < format->GetPresetCount(); ++index) {
            CPreset* candidate = format->GetPreset(index);
            // Generic because it serves both the video and the audio codec pointer. A preset
            // without a codec of that kind does not count as copying.
            const auto copies = [](const auto* codec) {
                return codec && codec->m_strEngineCodec == QLatin1String(kCopyCodecName);
            };
            // A kind of stream the format does not carry is not asked for: in an audio format, a
            // copying audio codec is enough. The first preset that fits is taken.
            if ((!format->HasVideo() || copies(candidate->m_pVideoCodec)) &&
                (!format->HasAudio() || copies(candidate->m_pAudioCodec)))
                preset = candidate;
        }
        if (!preset) {
            exitCode = UsageError(QCoreApplication::translate(
                                      "CCliConverter", "format '%1' has no preset that copies "
                                                       "the streams (--copy)")
                                      .arg(format->m_strName));
            return nullptr;
        }
    } else if (name.isEmpty()) {
        preset = format->GetDefaultPreset();
    } else {
        // By name, exactly, then ignoring letter case; then by the index --list-presets
        // shows.
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            // The !preset condition carries over from the exact pass to the second one: with
            // presets "hd" and "HD", asking for "HD" gives the second, although the first also
            // matches when case is ignored.
            for (int index = 0; !preset && index < format->GetPresetCount(); ++index) {
                if (format->GetPreset(index)->GetName().compare(name, sensitivity) == 0)
                    preset = format->GetPreset(index);
            }
        }
        bool isNumber = false;
        // The number is used only if neither pass found a name, so a preset called "2" wins over
        // the one at index 2.
        const int index = name.toInt(&isNumber);
        if (!preset && isNumber)
            preset = format->GetPreset(index);
        if (!preset) {
            exitCode = UsageError(QCoreApplication::translate("CCliConverter",
                                                              "format '%1' has no preset '%2' (see "
                                                              "--list-presets)")
                                      .arg(format->m_strName, name));
            return nullptr;
        }
    }
    // Only the default preset can still be null here, as the other two branches have returned. The
    // command line was right, hence CLI_EXIT_FAILED and not the usage code.
    if (!preset) {
        m_console.Err(QCoreApplication::translate("CCliConverter",
                                                  "morvane-cli: format '%1' has no presets\n")
                          .arg(format->m_strName));
        exitCode = CLI_EXIT_FAILED;
    }
    return preset;
}

// Copies the options shared by the whole command line onto one input item. Flags are added with
// OR, so those already on the item stay. False means that the replacement audio file could not be
// set.
bool CCliConverter::ApplySettings(CConvertItem& item, CEncoderEngine& engine)
{
    if (m_options.m_bClip) {
        item.flags |= ITEM_CLIP;
        item.clipStart = m_options.m_nClipStart;
        // No end given: to the end of the file.
        item.clipEnd = m_options.m_nClipEnd > 0 ? m_options.m_nClipEnd : 0;
    }
    if (m_options.m_bCrop) {
        item.cropRect = {m_options.m_crop[0], m_options.m_crop[1], m_options.m_crop[2],
                         m_options.m_crop[3]};
        // Four zero margins crop nothing, so the flag stays off.
        item.flags |= item.cropRect.HasMargin() ? ITEM_CROP : 0;
    }
    if (m_options.m_nSizeLimitKB > 0) {
        item.flags |= ITEM_SIZELIMIT;
        // From units of 1024 bytes to bytes: 700 gives 716800.
        item.sizeLimit = m_options.m_nSizeLimitKB * 1024;
    }
    item.videoStream = m_options.m_nVideoStream;
    item.deinterlace = m_options.m_nDeinterlace;
    // The stream number belongs to the replacement file when --audio is given, otherwise to the
    // input itself. Convert checks it against the same file.
    if (m_options.m_strAudioPath.isEmpty())
        item.audioStream = m_options.m_nAudioStream;
    else
        item.audioFileStream = m_options.m_nAudioStream;
    if (!m_options.m_strAudioPath.isEmpty() &&
        !item.SetAudioFile(AbsolutePath(m_options.m_strAudioPath), engine))
        return false;
    if (m_options.HasMetadata()) {
        // Tags not given keep what the input file holds.
        item.flags |= ITEM_METADATA;
        // Only an unset option falls back to the item's value; one that holds an empty text clears
        // the tag.
        item.title = m_options.m_title.value_or(item.title);
        item.author = m_options.m_author.value_or(item.author);
        item.copyright = m_options.m_copyright.value_or(item.copyright);
        item.comment = m_options.m_comment.value_or(item.comment);
        item.album = m_options.m_album.value_or(item.album);
        item.year = m_options.m_year.value_or(item.year);
        item.track = m_options.m_track.value_or(item.track);
    }
    return true;
}

// Each check that can refuse the command returns before PrepareRun, so a mistake in the options is
// reported before any file is converted.
int CCliConverter::Convert()
{
    // Declared first and so destroyed last: the engine reference, the preset, the inputs and the
    // run below all depend on it.
    CEngineHost host;
    if (!LoadEngines(host))
        return CLI_EXIT_FAILED;
    CEncoderEngine& engine = host.GetEncoder();

    int exitCode = CLI_EXIT_FAILED;
    CPreset* preset = ChoosePreset(host, exitCode);
    if (!preset)
        return exitCode;
    // This run's choice; the store is never written from here.
    if (m_options.m_keepHdr)
        preset->m_info.dwFlags = *m_options.m_keepHdr ? preset->m_info.dwFlags & ~PIF_TONEMAP
                                                      : preset->m_info.dwFlags | PIF_TONEMAP;
    // The old effort bits are cleared before the new ones are set; with OR alone the two levels
    // would mix.
    if (m_options.m_effort)
        preset->m_info.dwFlags = (preset->m_info.dwFlags & ~PIF_EFFORT_MASK) | *m_options.m_effort;
    // Can only switch the flag on; without the option the preset's own setting stays.
    if (m_options.m_bAlwaysConvert)
        preset->m_info.dwFlags |= PIF_ALWAYSCONVERT;

    // The replacement audio is checked once, before any file is probed.
    if (!m_options.m_strAudioPath.isEmpty()) {
        const QString audioPath = AbsolutePath(m_options.m_strAudioPath);
        CMediaInfo audioInfo;
        QString problem;
        // The order matters: only a regular file is probed, and audioInfo has something to tell
        // only after a successful probe. A negative stream number means none was chosen and is not
        // checked.
        if (GetFileKind(audioPath) != EFileKind::File)
            problem = QCoreApplication::translate("CCliConverter", "no such file");
        else if (engine.Probe(audioPath, audioInfo) <= 0)
            problem = QCoreApplication::translate("CCliConverter",
                                                  "not a media file the engine can read");
        else if (audioInfo.firstAudio < 0)
            problem = QCoreApplication::translate("CCliConverter", "no audio stream");
        else if (m_options.m_nAudioStream >= 0 &&
                 !audioInfo.audioStreams.contains(m_options.m_nAudioStream))
            problem = QCoreApplication::translate("CCliConverter", "no audio stream #%1")
                          .arg(m_options.m_nAudioStream);
        if (!problem.isEmpty()) {
            m_console.Err(QStringLiteral("morvane-cli: --audio '%1': %2\n")
                              .arg(m_options.m_strAudioPath, problem));
            return CLI_EXIT_FAILED;
        }
    }

    // Without --filter a folder gives every file the engine finds a video stream in; the
    // DefaultFilter setting is for folders dropped on the wizard or handed over by the
    // file manager.
    const QString filter = m_options.m_filter.value_or(QString());
    CInputList inputs(engine);
    // Must be set before AddPaths, or rejected paths would be neither reported nor counted.
    inputs.SetObserver(this);
    // A sound file converts to an audio format; the wizard keeps asking for a video.
    if (preset->m_pFormat && preset->m_pFormat->HasAudio() && !preset->m_pFormat->HasVideo())
        inputs.SetAcceptAudioOnly(true);
    for (const QString& path : m_options.m_paths) {
        // Paths are added one at a time so that this flag describes the very path whose files
        // OnPathRejected hears about.
        m_inFolderWalk = GetFileKind(path) == EFileKind::Folder;
        const int added = inputs.AddPaths({path}, m_options.m_bSubfolders, filter);
        // Files without video in a folder are dropped without a message, so a folder that gave
        // nothing is mentioned here. An unreadable folder is left out because it has a rejection
        // text of its own.
        if (m_inFolderWalk && added == 0 && IsReadableFolder(path)) {
            m_console.Err(
                filter.isEmpty()
                    ? QCoreApplication::translate("CCliConverter",
                                                  "morvane-cli: no video file in '%1'\n")
                          .arg(path)
                    : QCoreApplication::translate(
                          "CCliConverter", "morvane-cli: no video file in '%1' matches '%2'\n")
                          .arg(path, filter));
        }
    }
    m_inFolderWalk = false;

    // Goes through all items before the run starts: a stream number missing in the last file stops
    // the command before the first file is converted.
    for (int row = 0; row < inputs.GetCount(); ++row) {
        CConvertItem& item = *inputs.GetItem(row);
        if (!ApplySettings(item, engine)) {
            m_console.Err(QCoreApplication::translate("CCliConverter",
                                                      "morvane-cli: --audio '%1' cannot be read\n")
                              .arg(m_options.m_strAudioPath));
            return CLI_EXIT_FAILED;
        }
        // A chosen stream the file does not have would silently become another one.
        QString missing;
        // With --audio the audio number is not compared with the input's streams, as it was
        // checked against the replacement file above.
        if (m_options.m_nVideoStream >= 0 &&
            !item.inputInfo.videoStreams.contains(m_options.m_nVideoStream))
            missing = QCoreApplication::translate("CCliConverter", "video stream #%1")
                          .arg(m_options.m_nVideoStream);
        else if (m_options.m_nAudioStream >= 0 && m_options.m_strAudioPath.isEmpty() &&
                 !item.inputInfo.audioStreams.contains(m_options.m_nAudioStream))
            missing = QCoreApplication::translate("CCliConverter", "audio stream #%1")
                          .arg(m_options.m_nAudioStream);
        if (!missing.isEmpty()) {
            m_console.Err(QCoreApplication::translate("CCliConverter",
                                                      "morvane-cli: '%1' has no %2 (see --probe)\n")
                              .arg(QDir::toNativeSeparators(item.inputPath), missing));
            return CLI_EXIT_FAILED;
        }
    }
    // Reached when each path was rejected or gave no files; the reasons have been printed by then.
    if (inputs.GetCount() == 0) {
        m_console.Err(
            QCoreApplication::translate("CCliConverter", "morvane-cli: no files to convert\n"));
        return CLI_EXIT_FAILED;
    }

    const QString outputFolder = m_options.m_strOutputFolder.isEmpty()
                                     ? QString()
                                     : AbsolutePath(m_options.m_strOutputFolder);
    CConvertJob job;
    job.items = inputs.GetItems();
    job.outputFolder = outputFolder;
    // Either outputFolder is set or this is true, never both.
    job.sameAsInput = outputFolder.isEmpty();
    job.overwritePolicy = OverwritePolicy(m_options.m_existing, m_console.IsInputTerminal());
    job.preset = preset;
    job.hardware = m_options.m_bHardware;
    job.burnSubtitles = m_options.m_nBurnSubtitles;
    job.nameTemplate = m_options.m_strNameTemplate;
    // Checked ahead of the branch below, so a bad --name is refused for printed commands as well
    // as for a real run.
    if (const QString error = CheckOutputNames(job); !error.isEmpty()) {
        m_console.Err(QStringLiteral("morvane-cli: --name: %1\n").arg(error));
        return CLI_EXIT_FAILED;
    }

    // Leaves before the expected size is printed, so that standard output holds nothing but the
    // commands.
    if (m_options.m_bPrintFfmpeg)
        return PrintFfmpegCommands(job);
    const QString prediction = FormatPrediction(PredictSizes(job));
    if (!prediction.isEmpty())
        m_console.Out(
            QCoreApplication::translate("CCliConverter", "Expected size: %1\n").arg(prediction));
    job.parallelJobs = m_options.m_nJobs;

    CConvertRun run(engine);
    CCliProgress progress(m_console, run);
    CSleepInhibitor noSleep;
    // The run works with pointers to these two locals, so they have to live until
    // ConvertUntilStopped is back.
    run.SetListener(&progress);
    run.SetSleepInhibitor(&noSleep);
    run.PrepareRun(job);

    // Prepared first: preparing clears a stop request, and a Ctrl+C from now on must count.
    const int stoppedExitCode = ConvertUntilStopped(run);

    // The run knows only the items it was given. Paths rejected earlier never became rows, so
    // their counts come from this object's own members.
    const CONVERTSUMMARY summary = run.GetSummary();
    QString text =
        QCoreApplication::translate("CCliConverter", "Summary: %1 done").arg(summary.done);
    // Cut files are part of the done count, therefore in brackets: "3 done (1 cut at the size
    // limit)" means two whole files and one cut.
    if (summary.cut > 0)
        text += QCoreApplication::translate("CCliConverter", " (%1 cut at the size limit)")
                    .arg(summary.cut);
    text += QCoreApplication::translate("CCliConverter", ", %1 failed, %2 skipped")
                .arg(summary.failed)
                .arg(summary.skipped);
    // A stopped run shows this part even when its count is 0, so that the summary tells it was
    // cancelled.
    if (summary.stopped || summary.notConverted > 0)
        text += QCoreApplication::translate("CCliConverter", ", %1 not converted (cancelled)")
                    .arg(summary.notConverted);
    if (!m_notAdded.isEmpty())
        text +=
            QCoreApplication::translate("CCliConverter", ", %1 not added").arg(m_notAdded.size());
    // The number is passed as the n of translate, which lets a translation choose its plural form.
    if (m_withoutVideo > 0)
        text += QCoreApplication::translate("CCliConverter",
                                            ", %n file(s) without a video stream left out", nullptr,
                                            m_withoutVideo);
    text += u'\n';
    if (summary.failed > 0) {
        text += QCoreApplication::translate("CCliConverter", "Failed:\n");
        // The summary holds counts alone, so the names are gathered by going over the rows again
        // and picking them by state.
        for (int row = 0; row < run.GetRowCount(); ++row) {
            const CConvertItem* item = run.GetItem(row);
            if (item->state != ITEMSTATE_ERROR)
                continue;
            const QString reason = run.GetErrorText(row);
            // One arg call for both texts, as a path may itself contain "%2".
            text += QStringLiteral("  %1: %2\n")
                        .arg(item->inputPath, reason.isEmpty()
                                                  ? QCoreApplication::translate(
                                                        "CCliConverter", "the conversion failed.")
                                                  : reason);
        }
    }
    if (summary.cut > 0) {
        text += QCoreApplication::translate("CCliConverter", "Cut:\n");
        for (int row = 0; row < run.GetRowCount(); ++row) {
            const CConvertItem* item = run.GetItem(row);
            // A cut file has the done state; cutSize above 0 tells it from a whole one.
            if (item->state == ITEMSTATE_DONE && item->cutSize > 0)
                text += QStringLiteral("  %1: %2\n").arg(item->inputPath, run.GetErrorText(row));
        }
    }
    if (summary.notConverted > 0) {
        text += QCoreApplication::translate("CCliConverter", "Not converted:\n");
        for (int row = 0; row < run.GetRowCount(); ++row) {
            // Rows still waiting are those the run never started before it was cancelled.
            if (run.GetItem(row)->state == ITEMSTATE_WAITING)
                text += QStringLiteral("  %1\n").arg(run.GetItem(row)->inputPath);
        }
    }
    if (!m_notAdded.isEmpty()) {
        text += QCoreApplication::translate("CCliConverter", "Not added:\n");
        for (const auto& [path, reason] : m_notAdded)
            text += QStringLiteral("  %1: %2\n").arg(path, reason);
    }
    m_console.Out(text);

    // Goes before the counts: a stopped run returns the code ConvertUntilStopped gave, whatever
    // was finished by then.
    if (summary.stopped)
        return stoppedExitCode;
    // Success needs each row done and no path rejected. With 5 rows, 4 done and 1 skipped, the
    // result is CLI_EXIT_FAILED; a cut file counts as done, and files counted in m_withoutVideo
    // play no part.
    return summary.done == run.GetRowCount() && m_notAdded.isEmpty() ? CLI_EXIT_OK
                                                                     : CLI_EXIT_FAILED;
}

// Takes the same checked job as a run would.
int CCliConverter::PrintFfmpegCommands(const CConvertJob& job) const
{
    // The outputs the run would write, named as it names them: nothing is converted.
    QString text;
    QStringList reasons;
    const bool allMade = MakeJobFfmpegCommands(job, text, reasons);
    // Printed even when allMade is false: the commands that could be made are still shown, and the
    // reasons for the others follow on standard error.
    m_console.Out(text);
    for (const QString& reason : std::as_const(reasons))
        m_console.Err(QStringLiteral("morvane-cli: %1\n").arg(reason));
    return allMade && m_notAdded.isEmpty() ? CLI_EXIT_OK : CLI_EXIT_FAILED;
}

// Prints one file's properties as name, tab and value, then its subtitle tracks. The file is
// checked before the engines are loaded, so a mistyped path fails early.
int CCliConverter::Probe()
{
    const QString path = AbsolutePath(m_options.m_strProbePath);
    // Only regular files reach the engine: a pipe or a device could block it.
    if (GetFileKind(path) != EFileKind::File) {
        // Messages show the path as the user typed it, while the absolute form is used for the
        // lookup and the engine.
        m_console.Err(
            QStringLiteral("morvane-cli: '%1': %2\n")
                .arg(m_options.m_strProbePath, RejectionText(path, InputRejection::NotFound)));
        return CLI_EXIT_FAILED;
    }
    CEngineHost host;
    if (!LoadEngines(host))
        return CLI_EXIT_FAILED;
    CMediaInfo info;
    const int result = host.GetEncoder().Probe(path, info);
    // Three outcomes: above 0 the file was read, 0 means the engine cannot read it, and below 0
    // the engine is not available.
    if (result <= 0) {
        m_console.Err(QStringLiteral("morvane-cli: '%1': %2\n")
                          .arg(m_options.m_strProbePath,
                               RejectionText(path, result < 0 ? InputRejection::EngineUnavailable
                                                              : InputRejection::NotProbed)));
        return CLI_EXIT_FAILED;
    }
    QString text;
    for (const INFOROW& row : info.GetInformationRows())
        text += ToFieldText(row.name) + u'\t' + ToFieldText(row.value) + u'\n';
    // Subtitle tracks numbered as --burn-subtitles counts them.
    int subtitle = 0;
    // The pointer is tested along with the count, so a record without a stream array gives no
    // subtitle lines.
    for (int i = 0; i < info.record.streamCount && info.record.streams; ++i) {
        const STREAMINFO& stream = info.record.streams[i];
        // Other streams do not advance the number: in the order video, subtitle, audio, subtitle
        // the two subtitles are 0 and 1, not 1 and 3.
        if (stream.type != VXE_STREAM_SUBTITLE)
            continue;
        const auto fixedText = [](const char* text, size_t size) {
            // The length is bounded by the array size, since a fixed array that is completely
            // filled has no closing zero to stop at.
            return QString::fromUtf8(text, qsizetype(qstrnlen(text, uint(size))));
        };
        const QString language = fixedText(stream.language, sizeof stream.language);
        // The language follows the codec name after a comma, and the comma is left out when no
        // language is known. The number is filled in first, as it cannot contain a placeholder;
        // the two texts then go in together.
        text +=
            QStringLiteral("Subtitle %1\t%2%3\n")
                .arg(subtitle++)
                .arg(ToFieldText(fixedText(stream.codecName, sizeof stream.codecName)),
                     language.isEmpty() ? QString() : QStringLiteral(", ") + ToFieldText(language));
    }
    m_console.Out(text);
    return CLI_EXIT_OK;
}
