// Shows the wizard in a real window with its settings, for screenshots and manual checks.
//   wizard_harness [--step N] [--about] [--quit-after MILLISECONDS]
// Prints "geometry X Y WIDTH HEIGHT" once the window is on the screen.
#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "core/app_settings.h"
#include "frame/command_ids.h"
#include "frame/ui_resources.h"
#include "wizard/convert_wizard.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption stepOption("step", "Wizard step to show (0 to 3).", "index", "0");
    const QCommandLineOption quitOption("quit-after", "Close after this many milliseconds.",
                                        "milliseconds");
    const QCommandLineOption aboutOption("about", "Open the About box as well.");
    parser.addOption(stepOption);
    parser.addOption(aboutOption);
    parser.addOption(quitOption);
    parser.addHelpOption();
    parser.process(app);

    CUiResources resources;
    CAppSettings settings;
    settings.Load();

    CConvertWizard wizard(&settings, nullptr);
    wizard.move(0, 0);
    wizard.SetActivePage(parser.value(stepOption).toInt());
    QTimer::singleShot(500, &wizard, [&wizard] {
        const QRect frame = wizard.frameGeometry();
        std::printf("geometry %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stdout);
    });
    if (parser.isSet(aboutOption))
        QTimer::singleShot(100, &wizard, [&wizard] { wizard.ExecuteCommand(ID_WIZARD_ABOUT); });
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QApplication::quit);
    wizard.DoModal();
    return 0;
}
