#pragma once
// CCliConverter: morvane-cli's conversion and probe commands. A conversion takes its
// inputs the way the wizard's Step 1 does (CInputList), gives every item the per-file
// settings of the command line and runs the same conversion run as the wizard's Step 3,
// on a worker thread, with CCliProgress as its listener. Ctrl+C stops the run. The
// preset store is read, never written; the settings are not used.
#include <QList>
#include <QPair>
#include <QString>

#include "core/input_list.h"

class CCliConsole;
class CCliOptions;
class CConvertItem;
struct CConvertJob;
class CEncoderEngine;
class CEngineHost;
class CPreset;

// Exit codes.
constexpr int CLI_EXIT_OK = 0;
constexpr int CLI_EXIT_FAILED = 1;
constexpr int CLI_EXIT_USAGE = 2;

class CCliConverter : public CInputListObserver
{
public:
    CCliConverter(const CCliOptions& options, const CCliConsole& console);

    // Both return the program's exit code.
    int Convert();
    int Probe();

    void OnPathRejected(const QString& path, InputRejection reason) override;

    // Why a path added nothing, as the summary says it.
    static QString RejectionText(const QString& path, InputRejection reason);

private:
    bool LoadEngines(CEngineHost& host);
    int UsageError(const QString& message) const;
    // The preset named on the command line (or the default one); null after a message.
    CPreset* ChoosePreset(CEngineHost& host, int& exitCode);
    bool ApplySettings(CConvertItem& item, CEncoderEngine& engine);
    // --print-ffmpeg: the command of every item of the job on standard output.
    int PrintFfmpegCommands(const CConvertJob& job) const;

    const CCliOptions& m_options;
    const CCliConsole& m_console;
    bool m_inFolderWalk = false;
    QList<QPair<QString, QString>> m_notAdded; // path, reason
    int m_withoutVideo = 0; // files of folders left out for having no video stream
};
