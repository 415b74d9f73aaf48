// The input settings sheet and the crop dialog on a real clip, for screenshots under
// Xvfb (scripts/screenshot-input-sheet.sh): each of the five pages, then the crop dialog
// on the clip's frame with the margins "Detect" finds, and the player pane with the
// clip's first frame, each saved as a PNG. With --more (scripts/screenshot-input-sheet-
// several.sh), the sheet over the clip and the further files at once instead.
//   input_sheet_harness --clip PATH --audio PATH --out FOLDER [--more PATH]...
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <QSpinBox>
#include <QStringList>

#include "controls/icon_combo_box.h"
#include "core/convert_item.h"
#include "core/encoder_engine.h"
#include "core/engine_host.h"
#include "item_ui/input_sheet.h"
#include "item_ui/mask_edit.h"
#include "player/crop_dlg.h"
#include "player/player_wnd.h"
#include "test_env.h"

namespace {

// Handling one event can post others, such as a layout request followed by a paint, so a single
// pass may not be enough. The fixed number of rounds keeps a window that goes on posting events
// from holding the program here.
void Settle()
{
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
}

// Settles first, so that the picture shows the finished layout. grab renders the widget itself,
// without the window manager's frame. The result is returned for the caller to collect as well as
// printed.
bool Save(QWidget* window, const QString& path)
{
    Settle();
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// The sheet over the clip and the further files, which share its album and crop but not
// its title: the Metadata, Clip and Video pages.
bool SaveSeveral(CEncoderEngine& engine, const CConvertItem& first, const QStringList& paths,
                 const QDir& out)
{
    std::vector<CConvertItem> items = {first};
    const char* titles[] = {"Harbour at noon", "Harbour at dusk", "Harbour at night"};
    for (const QString& path : paths) {
        CConvertItem item;
        if (!item.Load(path, engine)) {
            std::fprintf(stderr, "cannot probe %s\n", qPrintable(path));
            return false;
        }
        item.flags = first.flags;
        item.clipStart = first.clipStart;
        // The common clip end may lie beyond a shorter file, so it is cut to the duration: with an
        // end of 7250, a file of 5000 ms gets 5000.
        item.clipEnd = std::min(first.clipEnd, item.inputInfo.GetDurationMs());
        item.sizeLimit = first.sizeLimit;
        item.cropRect = first.cropRect;
        item.author = first.author;
        item.comment = first.comment;
        item.album = first.album;
        item.year = first.year;
        item.track = first.track;
        // The first item is already in the vector, so the first further file sees size 1 and takes
        // titles[0]. The fourth sees size 4 and starts over with titles[0].
        item.title = QString::fromUtf8(titles[(items.size() - 1) % 3]);
        items.push_back(item);
    }
    // The sheet gets pointers into the vector, so items must not grow from here on; a reallocation
    // would leave them dangling. Rows outside the vector give null.
    CInputSheet sheet(
        0,
        [&items](int row) {
            return row >= 0 && row < int(items.size()) ? &items[size_t(row)] : nullptr;
        },
        &engine);
    QList<int> rows;
    for (int row = 0; row < int(items.size()); ++row)
        rows << row;
    sheet.SetRows(rows);
    sheet.show();
    bool saved = true;
    // The numbers are page indexes in the order of the names array in main, where 4 is metadata.
    const std::pair<int, const char*> pages[] = {{4, "metadata"}, {1, "clip"}, {2, "video"}};
    for (const auto& [page, name] : pages) {
        sheet.SetActivePage(page);
        // &= always evaluates its right side, so one failed picture does not stop the remaining
        // ones from being saved.
        saved &= Save(
            &sheet,
            out.filePath(QStringLiteral("input-sheet-several-%1.png").arg(QLatin1String(name))));
    }
    sheet.reject();
    return saved;
}

} // namespace

// Exit code 2 means wrong arguments, 1 that the engine, a probe or a picture failed, and 0
// success.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Has to follow the QApplication constructor, which on Unix takes the locale from the
    // environment. With "C", the C library's number functions use a decimal point whatever the
    // user's language.
    std::setlocale(LC_NUMERIC, "C");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("clip"), QStringLiteral("Video file."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("audio"), QStringLiteral("Replacement audio file."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("more"),
                      QStringLiteral("A further video for the sheet over several files."),
                      QStringLiteral("path")});
    parser.process(application);
    const QString clip = parser.value(QStringLiteral("clip"));
    const QDir out(parser.value(QStringLiteral("out")));
    if (clip.isEmpty() || !out.exists()) {
        std::fprintf(stderr, "--clip and an existing --out folder are required\n");
        return 2;
    }

    // Declared before the windows that are given its address, so it is destroyed after them.
    CEncoderEngine engine;
    const QString bin = QString::fromStdString(morvane::test::BinDir().string());
    if (!engine.Attach(QDir(bin).filePath(GetEncoderLibraryName()))) {
        std::fprintf(stderr, "no encoder engine in %s\n", qPrintable(bin));
        return 1;
    }
    CConvertItem item;
    if (!item.Load(clip, engine)) {
        std::fprintf(stderr, "cannot probe %s\n", qPrintable(clip));
        return 1;
    }
    item.flags = ITEM_CLIP | ITEM_CROP | ITEM_SIZELIMIT | ITEM_METADATA;
    // Times are in milliseconds, so the clip runs from 2.5 s to 7.25 s.
    item.clipStart = 2500;
    item.clipEnd = 7250;
    item.sizeLimit = 20 * 1024 * 1024;
    item.cropRect = CROPRECT{48, 32, 48, 32};
    item.title = QStringLiteral("Harbour at dawn");
    item.author = QStringLiteral("A. Nobody");
    item.comment = QStringLiteral("Shot from the east pier.\nSecond take.");
    item.album = QStringLiteral("Coast");
    item.year = 2026;
    item.track = 3;
    const QString audio = parser.value(QStringLiteral("audio"));
    if (!audio.isEmpty())
        item.SetAudioFile(audio, engine);

    // Further files replace the normal run: only the sheet over several files is saved, without
    // crop dialog or player.
    const QStringList more = parser.values(QStringLiteral("more"));
    if (!more.isEmpty())
        return SaveSeveral(engine, item, more, out) ? 0 : 1;

    // A single item serves as row 0; other rows give null.
    CInputSheet sheet(
        0, [&item](int row) { return row == 0 ? &item : nullptr; }, &engine);
    sheet.show();
    // Must stay in the order of the sheet's pages, because the loop index selects both. File names
    // count from 1, so page 0 becomes input-sheet-1-source.png.
    const char* names[] = {"source", "clip", "video", "audio", "metadata"};
    bool saved = true;
    for (int page = 0; page < 5; ++page) {
        sheet.SetActivePage(page);
        if (page == 0)
            sheet.GetSourcePage().GetAudioStreamChooser()->setCurrentIndex(1);
        saved &= Save(&sheet, out.filePath(QStringLiteral("input-sheet-%1-%2.png")
                                                .arg(page + 1)
                                                .arg(QLatin1String(names[page]))));
    }
    sheet.reject();

    // Starts with all four margins at 0, so the margins in the first picture come from the
    // detection.
    CCropDlg crop(&engine, clip, 0, 0, 0, 0);
    crop.show();
    Settle();
    crop.DetectBlackBars();
    saved &= Save(&crop, out.filePath(QStringLiteral("crop-dialog-detected.png")));
    crop.GetMarginBox(0)->setValue(121); // odd: the size shown is the output's
    crop.GetMarginBox(3)->setValue(90);
    saved &= Save(&crop, out.filePath(QStringLiteral("crop-dialog-tracker.png")));
    crop.reject();

    // the player pane of Step 1 with the selected file's first frame, before any playback
    CPlayerWnd player(nullptr, nullptr);
    if (player.Create(CPlayerWnd::MODE_INPUT, nullptr)) {
        player.resize(420, 320);
        player.SetStillEngine(&engine);
        player.SetItem(&item);
        QDeadlineTimer deadline(30000);
        // The first frame arrives while events are processed, so the loop has to pump them instead
        // of sleeping. After 30 seconds it gives up, and the pane is saved as it looks then.
        while (player.IsGrabbingStill() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        saved &= Save(&player, out.filePath(QStringLiteral("player-still.png")));
    }
    return saved ? 0 : 1;
}
