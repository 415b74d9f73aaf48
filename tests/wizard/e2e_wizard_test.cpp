// The whole program as a person uses it: started with files on its command line in a real
// X server (Xvfb), it is driven with the keyboard (xdotool) through the four steps: Next,
// type the output folder, Convert, and Close on the converted files. The outputs must then
// be valid files in the typed folder, and the folder is remembered.
#include <cmath>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "process.h"
#include "steps_test_support.h"

namespace {

// The drivers run inside the X server: $1 program, $2 output folder, $3 log, $4 the seconds
// one wait may take, then the input files. Every step waits for the program's debug line
// (player and wizard) that says what the window shows, as a person watching it would; the
// keys in between are delivered in order and need no wait of their own. A wait's timeout is
// only the bound of a wait that failed.
const char kDriverStart[] = R"(set -u
program=$1 output=$2 log=$3 limit=$4
shift 4
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='morvane.player.debug=true;morvane.wizard.debug=true' "$program" "$@" > "$log" 2>&1 &
pid=$!
tenths=$((limit * 10))
fail() { echo "$1" >&2; kill $pid 2>/dev/null; exit 4; }
# until the log has a line matching the extended expression $1
wait_for() {
    for i in $(seq 1 $tenths); do
        grep -Eq "$1" "$log" && return 0
        kill -0 $pid 2>/dev/null || fail "the program ended while waiting for: $1"
        sleep 0.1
    done
    fail "nothing matched $1 within $limit s"
}
window=
for i in $(seq 1 $tenths); do
    window=$(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 $pid 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.1
done
[ -n "$window" ] || fail "no window"
)";

// After the walk: the program must end by itself.
const char kDriverEnd[] = R"(for i in $(seq 1 $tenths); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "still running" >&2
    kill $pid
    exit 3
fi
wait $pid
)";

// Two files on the command line, the first start's format: Next (Alt+N), the output folder
// through its label's mnemonic (Alt+F), Convert (Alt+C), and Escape, the Close button's key,
// on the converted files.
const char kFourStepsWalk[] = R"(wait_for 'step 1'
xdotool windowfocus --sync "$window"
xdotool key alt+n                                  # Step 1: Next
wait_for 'step 2'
xdotool key alt+f                                  # the output folder box
xdotool key ctrl+a
xdotool type --delay 5 "$output"
xdotool key alt+c                                  # Step 2: Convert
wait_for 'step 4'
xdotool key Escape                                 # Close: converted, so no question
)";

// Keys only, as a person without a mouse: the list has the focus at the start; Home selects
// the file, Space plays it, I and O set the clip marks while it plays, S stops; Alt+N, the
// output folder through its label's mnemonic (Alt+F), Alt+C converts, Escape closes.
// A key pressed before the playback has started or moved would set no mark, and a loaded
// machine may take seconds to start it.
const char kClipWalk[] = R"(# until the player shows a position of at least $1 ms
wait_position() {
    for i in $(seq 1 $tenths); do
        shown=$(grep -Eo 'position [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
        [ -n "$shown" ] && [ "$shown" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "the playback did not reach $1 ms"
}
xdotool windowfocus --sync "$window"
xdotool key Home                                   # the list's first file
wait_for 'item ".*clip\.flv"'
xdotool key space                                  # play
wait_for 'started ".*clip\.flv"'
wait_position 1000
xdotool key i                                      # the clip starts here
wait_for 'clip start [1-9][0-9]* end'
start=$(grep -Eo 'clip start [0-9]+' "$log" | tail -n 1 | cut -d' ' -f3)
wait_position $((start + 1500))
xdotool key o                                      # and ends here
wait_for 'clip start [1-9][0-9]* end [1-9]'
xdotool key s                                      # stop
wait_for 'stopped'
xdotool key alt+n                                  # Step 2
wait_for 'step 2'
xdotool key alt+f                                  # the output folder box
xdotool key ctrl+a
xdotool type --delay 5 "$output"
xdotool key alt+c                                  # Convert
wait_for 'step 4'
xdotool key Escape                                 # converted: closes without a question
)";

// Writes the driver of a walk to folder; its path.
QString WriteDriver(const QString& folder, const char* walk)
{
    const QString path = folder + "/drive.sh";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(kDriverStart);
    file.write(walk);
    file.write(kDriverEnd);
    return path;
}

// The seconds one step of a walk may wait.
std::string WaitLimit()
{
    return std::to_string(morvane::test::ScaledTimeout(60));
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void fourStepsWithTheKeyboard();
    void filesToConvertedFilesWithAClipByKeysOnly();
};

void EndToEndTest::fourStepsWithTheKeyboard()
{
    const QString program = QString::fromStdString((morvane::test::BinDir() / "morvane").string());
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    for (const char* tool : {"xvfb-run", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("xvfb-run and xdotool are needed (scripts/install-deps.sh)");
    }

    const QString media = TempFolder("e2e-media");
    const QString first = MakeClip(media, "first clip.flv", 1.0);
    const QString second = MakeClip(media, "second.flv", 1.5);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QString output = TempFolder("e2e") + "/My Videos/converted";
    const QString driver = WriteDriver(TempFolder("e2e-driver"), kFourStepsWalk);
    const QString log = TempFolder("e2e-driver") + "/program.log";
    QVERIFY(!driver.isEmpty());

    const morvane::test::ProcessResult result = morvane::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash", driver.toStdString(),
         program.toStdString(), output.toStdString(), log.toStdString(), WaitLimit(),
         first.toStdString(), second.toStdString()});
    QFile programLog(log);
    programLog.open(QIODevice::ReadOnly);
    QVERIFY2(result.exitCode == 0,
             (result.errors + "\n" + programLog.readAll().toStdString()).c_str());

    // the first start's format: MPEG-4 video in ".mp4", checked with ffprobe
    for (const char* name : {"first clip.mp4", "second.mp4"}) {
        const std::string path = (output + "/" + name).toStdString();
        QCOMPARE(morvane::test::FfprobeValue(path, "stream=codec_name", "v:0"),
                 std::string("mpeg4"));
        QCOMPARE(morvane::test::FfprobeValue(path, "stream=codec_name", "a:0"), std::string("aac"));
    }
    // written at exit: the folder heads the recent output folders
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, GetSettingsOrganization(),
                       GetSettingsApplication());
    settings.beginGroup("Recent/Folders");
    QCOMPARE(settings.value("1").toString(), output);
}

void EndToEndTest::filesToConvertedFilesWithAClipByKeysOnly()
{
    const QString program = QString::fromStdString((morvane::test::BinDir() / "morvane").string());
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    for (const char* tool : {"xvfb-run", "xdotool"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("xvfb-run and xdotool are needed (scripts/install-deps.sh)");
    }
    const QString media = TempFolder("e2e-keys-media");
    const QString clip = MakeClip(media, "clip.flv", 8.0);
    QVERIFY(!clip.isEmpty());
    const QString output = TempFolder("e2e-keys") + "/out";
    const QString driver = WriteDriver(TempFolder("e2e-keys-driver"), kClipWalk);
    const QString log = TempFolder("e2e-keys-driver") + "/program.log";
    QVERIFY(!driver.isEmpty());
    const morvane::test::ProcessResult result = morvane::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash", driver.toStdString(),
         program.toStdString(), output.toStdString(), log.toStdString(), WaitLimit(),
         clip.toStdString()});
    QFile programLog(log);
    programLog.open(QIODevice::ReadOnly);
    QVERIFY2(result.exitCode == 0,
             (result.errors + "\n" + programLog.readAll().toStdString()).c_str());
    programLog.seek(0);

    // the part between the marks the player reported last, not the whole eight seconds
    const QString logText = QString::fromUtf8(programLog.readAll());
    const QRegularExpression marks(QStringLiteral("clip start (\\d+) end (\\d+)"));
    QRegularExpressionMatch last;
    for (auto it = marks.globalMatch(logText); it.hasNext();)
        last = it.next();
    QVERIFY2(last.hasMatch(), qPrintable(logText));
    const double marked = (last.captured(2).toInt() - last.captured(1).toInt()) / 1000.0;
    QVERIFY2(marked >= 1.5 && marked < 6.0, qPrintable(QString::number(marked)));
    const std::string path = (output + "/clip.mp4").toStdString();
    const double duration = std::stod(morvane::test::FfprobeValue(path, "format=duration"));
    QVERIFY2(
        std::abs(duration - marked) < 0.5,
        qPrintable(QStringLiteral("%1 s converted for %2 s marked").arg(duration).arg(marked)));
}

QTEST_MAIN(EndToEndTest)
#include "e2e_wizard_test.moc"
