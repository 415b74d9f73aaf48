// Shows the format settings sheet (a format page and the Favorites page), the preset dialog
// and the preset manager on the factory catalog and saves a picture of each into the folder
// given on the command line. scripts/screenshot-presets.sh runs it under Xvfb.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "catalog/app_catalog.h"
#include "controls/item_list_ctrl.h"
#include "frame/ui_resources.h"
#include "presets_ui/format_page.h"
#include "presets_ui/format_sheet.h"
#include "presets_ui/preset_dlg.h"
#include "presets_ui/presets_page.h"
#include "presets_ui/presets_sheet.h"

namespace {

bool Save(QWidget& window, const QString& path)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(300);
    return window.grab().save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    output.mkpath(QStringLiteral("."));
    CUiResources resources;
    CAppCatalog catalog;
    catalog.Init(QString());
    CFileFormat* flv = catalog.FindFormat(QStringLiteral("FLV"));
    bool ok = true;

    {
        // the Flash page with FLV's "DV Large" preset
        catalog.m_nCurrentGroup = 2;
        catalog.GetGroup(1)->m_nCurrentFormat = 0;
        flv->m_nCurrentPreset = 5;
        CFormatSheet sheet(&catalog);
        ok = Save(sheet, output.filePath(QStringLiteral("format-sheet-page.png"))) && ok;
        sheet.SetActivePage(0);
        ok = Save(sheet, output.filePath(QStringLiteral("format-sheet-favorites.png"))) && ok;
    }
    {
        // the Videos page with H.265 in MP4, whose presets can keep HDR
        const auto& videos = catalog.GetGroup(2)->m_pFormats;
        for (size_t i = 0; i < videos.size(); ++i) {
            if (videos[i]->m_strName == QLatin1String("MP4 - H.265"))
                catalog.GetGroup(2)->m_nCurrentFormat = int(i);
        }
        catalog.m_nCurrentGroup = 3;
        CFormatSheet sheet(&catalog);
        ok = Save(sheet, output.filePath(QStringLiteral("format-sheet-hdr.png"))) && ok;
    }
    {
        CPreset preset(flv);
        preset.SetFromInfo(flv->GetPreset(5)->m_info);
        CPresetDlg dialog(&preset);
        ok = Save(dialog, output.filePath(QStringLiteral("preset-dialog.png"))) && ok;
    }
    {
        CPresetsSheet sheet(&catalog);
        sheet.SetStartPage(1);
        sheet.show();
        CPresetsPage* page = sheet.GetPresetsPage(1);
        page->SelectFormat(0);
        page->GetPresetList()->SelectItem(3, true, true);
        page->UpdateButtons();
        ok = Save(sheet, output.filePath(QStringLiteral("preset-manager.png"))) && ok;
    }
    return ok ? 0 : 1;
}
