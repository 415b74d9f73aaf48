#pragma once
// CAppSettings: the settings kept between runs (QSettings "Zembrin"/"Morvane": groups
// "Settings", "Recent", "Recent/Filters", "Recent/Folders"). Read once at start-up and
// written once at exit; in between the pages change the fields in memory.
#include <QByteArray>
#include <QSettings>
#include <QString>

#include "core/file_filter.h"
#include "core/recent_list.h"

class CAppSettings
{
public:
    CAppSettings();

    // Reads every value, each with its default as fallback, and both recent lists.
    void Load();
    void Load(QSettings& settings);
    // Writes every value (booleans as 0 or 1), then the recent lists. OpenFolder and
    // Overwrite are never written.
    void Save() const;
    void Save(QSettings& settings) const;

    bool KeepOnTop = false;
    QByteArray WindowGeometry; // the wizard's size and place (QWidget::saveGeometry)
    QString RecentFolder;
    bool IncludeSubfolders = false;
    // for folders from outside; a stored filter is kept as the user set it
    QString DefaultFilter = GetVideoFileFilter();
    CRecentList RecentFilters{CRecentList::Compare::Exact};
    int FilterIndex = 0;
    bool SameAsInput = false;
    bool Overwrite = false; // kept in memory only: replacing files is decided per batch
    CRecentList RecentFolders{CRecentList::Compare::Folder};
    // How outputs are named (core/name_template.h); a settings file without it names them
    // after their inputs.
    QString NameTemplate = QStringLiteral("{name}");
    int Group = -1;
    int Format = -1;
    int Preset = -1;
    bool AutoClose = false;
    bool AutoShutdown = false;
    bool OpenFolder = false; // kept in memory only
    int Volume = 50;
    bool Mute = false;
    bool DisableScreenSaver = true;
    bool UseHardwareEncoding = false; // a VAAPI video encoder where the machine has one
    // "Convert up to N files at once": 0 = Automatic (PARALLEL_AUTO), else 1..PARALLEL_MAX.
    int ParallelJobs = 0;
    // The presets of the store that could not be read, as last told to the user (one a
    // line): the same list is not told again at every start.
    QString UnreadPresetsTold;
};

// The settings store of the program: QSettings("Zembrin", "Morvane").
QString GetSettingsOrganization();
QString GetSettingsApplication();
