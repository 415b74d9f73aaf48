// The folder dialog standing alone in a real window, for screenshots under Xvfb and for
// trying it by hand. Prints "geometry X Y WIDTH HEIGHT" once the start folder is selected
// (and, with --loading, once the listing of the slow folder shows "Loading...").
//   folder_dialog_harness --start FOLDER [--loading FOLDER] [--quit-after MS]
#include <chrono>
#include <cstdio>
#include <thread>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "options/folder_dialog.h"
#include "options/folder_tree_ctrl.h"

namespace {

void PrintGeometry(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    std::printf("geometry %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& path)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if (CShellTreeCtrl::GetItemPath(*it) == path)
            return *it;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"start", "Folder selected at start.", "folder"});
    parser.addOption({"loading", "Folder expanded slowly after the start.", "folder"});
    parser.addOption({"quit-after", "Milliseconds until the program ends.", "ms", "20000"});
    parser.process(app);

    CFolderDialog dialog;
    dialog.m_strCaption = QStringLiteral("Add Folder");
    dialog.m_strPrompt = QStringLiteral("Select a folder to convert");
    dialog.m_strStartFolder = parser.value("start");
    dialog.m_strFilterList = QStringLiteral("*.flv;*.mp4|*.*|*.flv");
    dialog.m_bSubfolders = true;

    const QString loading = parser.value("loading");
    QObject::connect(&dialog, &CFolderDialog::StartFolderDone, &dialog, [&](bool) {
        if (loading.isEmpty()) {
            if (QTreeWidgetItem* item = dialog.GetTree()->currentItem())
                item->setExpanded(true);
            QTimer::singleShot(700, &dialog, [&] { PrintGeometry(&dialog); });
            return;
        }
        // each entry of the slow folder takes a while, so "Loading..." stays up
        CFolderListing::SetEntryHook(
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); });
        if (QTreeWidgetItem* item = FindItem(dialog.GetTree(), loading)) {
            dialog.GetTree()->setCurrentItem(item);
            item->setExpanded(true);
        }
        QTimer::singleShot(900, &dialog, [&] { PrintGeometry(&dialog); });
    });
    QTimer::singleShot(parser.value("quit-after").toInt(), &app, &QApplication::quit);
    dialog.show();
    return app.exec();
}
