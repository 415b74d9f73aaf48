/*
 * Reads and writes the program's settings through QSettings. The overloads without arguments open
 * the program's own store and pass it to the ones that do the work, which can run on a different
 * store as well. Load takes each field's present value as the fallback, so the defaults in the
 * class are the defaults of the settings; on an object already in use, a missing key keeps what
 * the field holds. A new setting needs a line in both Load and Save, under the same key.
 */
#include "core/app_settings.h"

#include "catalog/durable_save.h"
#include "core/convert_job.h"

namespace {

const QString kSettings = QStringLiteral("Settings/");
const QString kRecent = QStringLiteral("Recent/");
const QString kRecentFilters = QStringLiteral("Recent/Filters");
// Not to be confused with the key "Recent/Folder", which holds a single value.
const QString kRecentFolders = QStringLiteral("Recent/Folders");

// Booleans are stored as 0 or 1; "true"/"false" written by other tools read as well.
bool ReadBool(const QSettings& settings, const QString& key, bool fallback)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // "2" reads as true and "0" as false; "yes" or an empty text is no number and gives the
    // fallback.
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number != 0 : fallback;
}

int ReadInt(const QSettings& settings, const QString& key, int fallback)
{
    bool ok = false;
    // A missing key turns into an empty string, which fails to convert just as "12px" or a number
    // too large for an int does.
    const int number = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? number : fallback;
}

QString ReadString(const QSettings& settings, const QString& key, const QString& fallback)
{
    const QVariant value = settings.value(key);
    // A stored empty string counts as a value and is returned; only a missing key gives the
    // fallback.
    return value.isValid() ? value.toString() : fallback;
}

} // namespace

QString GetSettingsOrganization()
{
    // This name and the application name together select the store, and GetInstallDir opens the
    // same one. Under other names the settings already stored would not be found.
    return QStringLiteral("Zembrin");
}

QString GetSettingsApplication()
{
    return QStringLiteral("Morvane");
}

CAppSettings::CAppSettings() = default;

void CAppSettings::Load()
{
    QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    Load(settings);
}

void CAppSettings::Save() const
{
    QSettings settings(GetSettingsOrganization(), GetSettingsApplication());
    Save(settings);
    // The file has to be written before its folder is handed to SyncFolderOf.
    settings.sync();
    SyncFolderOf(settings.fileName());
}

void CAppSettings::Load(QSettings& settings)
{
    KeepOnTop = ReadBool(settings, kSettings + "KeepOnTop", KeepOnTop);
    WindowGeometry = settings.value(kSettings + "WindowGeometry", WindowGeometry).toByteArray();
    RecentFolder = ReadString(settings, kRecent + "Folder", RecentFolder);
    IncludeSubfolders = ReadBool(settings, kSettings + "IncludeSubfolders", IncludeSubfolders);
    // Earlier versions stored their factory filter, *.flv, at every exit, chosen or not:
    // that one is the user's only when this version stored it.
    const QString filter = ReadString(settings, kSettings + "DefaultFilter", DefaultFilter);
    // A stored "*.flv" without the mark leaves DefaultFilter as it was; "*.avi" is taken with or
    // without it.
    if (filter != QLatin1String("*.flv") ||
        ReadBool(settings, kSettings + "DefaultFilterChosen", false))
        DefaultFilter = filter;
    RecentFilters.Load(settings, kRecentFilters);
    FilterIndex = ReadInt(settings, kRecent + "FilterIndex", FilterIndex);
    SameAsInput = ReadBool(settings, kSettings + "SameAsInput", SameAsInput);
    RecentFolders.Load(settings, kRecentFolders);
    NameTemplate = ReadString(settings, kSettings + "NameTemplate", NameTemplate);
    Group = ReadInt(settings, kRecent + "Group", Group);
    Format = ReadInt(settings, kRecent + "Format", Format);
    Preset = ReadInt(settings, kRecent + "Preset", Preset);
    AutoClose = ReadBool(settings, kSettings + "AutoClose", AutoClose);
    AutoShutdown = ReadBool(settings, kSettings + "AutoShutdown", AutoShutdown);
    Volume = ReadInt(settings, kSettings + "Volume", Volume);
    Mute = ReadBool(settings, kSettings + "Mute", Mute);
    DisableScreenSaver = ReadBool(settings, kSettings + "DisableScreenSaver", DisableScreenSaver);
    UseHardwareEncoding =
        ReadBool(settings, kSettings + "UseHardwareEncoding", UseHardwareEncoding);
    ParallelJobs = ReadInt(settings, kSettings + "ParallelJobs", ParallelJobs);
    UnreadPresetsTold = ReadString(settings, kSettings + "UnreadPresetsTold", UnreadPresetsTold);
    // a count outside the choices offered is Automatic
    if (ParallelJobs < PARALLEL_AUTO || ParallelJobs > PARALLEL_MAX)
        ParallelJobs = PARALLEL_AUTO;
}

void CAppSettings::Save(QSettings& settings) const
{
    // The cast makes QSettings store 0 or 1; a bool would be stored as true or false.
    settings.setValue(kSettings + "KeepOnTop", int(KeepOnTop));
    // An empty geometry is left out, so one stored earlier survives.
    if (!WindowGeometry.isEmpty())
        settings.setValue(kSettings + "WindowGeometry", WindowGeometry);
    settings.setValue(kRecent + "Folder", RecentFolder);
    settings.setValue(kSettings + "IncludeSubfolders", int(IncludeSubfolders));
    settings.setValue(kSettings + "DefaultFilter", DefaultFilter);
    // Set at every save, so from then on a stored "*.flv" is taken by Load.
    settings.setValue(kSettings + "DefaultFilterChosen", 1);
    settings.setValue(kRecent + "FilterIndex", FilterIndex);
    settings.setValue(kSettings + "SameAsInput", int(SameAsInput));
    // an older version stored it: no later start may find it ticked
    settings.remove(kSettings + "Overwrite");
    settings.setValue(kSettings + "NameTemplate", NameTemplate);
    settings.setValue(kRecent + "Group", Group);
    settings.setValue(kRecent + "Format", Format);
    settings.setValue(kRecent + "Preset", Preset);
    settings.setValue(kSettings + "AutoClose", int(AutoClose));
    settings.setValue(kSettings + "AutoShutdown", int(AutoShutdown));
    settings.setValue(kSettings + "Volume", Volume);
    settings.setValue(kSettings + "Mute", int(Mute));
    settings.setValue(kSettings + "DisableScreenSaver", int(DisableScreenSaver));
    settings.setValue(kSettings + "UseHardwareEncoding", int(UseHardwareEncoding));
    settings.setValue(kSettings + "ParallelJobs", ParallelJobs);
    // With nothing to remember the key goes away, and a fresh object's Load then keeps its empty
    // default.
    if (UnreadPresetsTold.isEmpty())
        settings.remove(kSettings + "UnreadPresetsTold");
    else
        settings.setValue(kSettings + "UnreadPresetsTold", UnreadPresetsTold);
    RecentFilters.Save(settings, kRecentFilters);
    RecentFolders.Save(settings, kRecentFolders);
}
