// Shows the options sheet in a real window, for screenshots and manual checks.
//   options_harness [--install-dir FOLDER] [--quit-after MILLISECONDS]
// The sheet reads the settings and the file manager command's records of the user the
// harness runs as (point HOME and the XDG folders elsewhere to keep yours out of it).
// Prints "geometry X Y WIDTH HEIGHT" once the window is on the screen.
#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "core/app_settings.h"
#include "frame/ui_resources.h"
#include "options/options_sheet.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption installOption("install-dir", "Folder of the program and Kelvaro.so.",
                                           "folder");
    const QCommandLineOption quitOption("quit-after", "Close after this many milliseconds.",
                                        "milliseconds");
    parser.addOption(installOption);
    parser.addOption(quitOption);
    parser.addHelpOption();
    parser.process(app);

    CUiResources resources;
    CAppSettings settings;
    settings.Load();

    COptionsSheet sheet(&settings, parser.value(installOption));
    sheet.move(0, 0);
    QTimer::singleShot(500, &sheet, [&sheet] {
        const QRect frame = sheet.frameGeometry();
        std::printf("geometry %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stdout);
    });
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QApplication::quit);
    sheet.DoModal();
    return 0;
}
