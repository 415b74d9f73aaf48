/*
 * Covers what the program keeps or finds out around its windows: recent lists, stored settings,
 * the install folder, temporary files and the start arguments. Settings tests mostly write raw
 * values to an INI file of their own, load them into a fresh CAppSettings and compare, or save
 * first and inspect the keys. The path and file tests create real files, because the code under
 * test decides by what exists on disk. The command line tests need no files: they compare the
 * parsed paths and the subfolder switch.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "core/app_paths.h"
#include "core/app_settings.h"
#include "core/convert_job.h"
#include "core/file_filter.h"
#include "core/recent_list.h"
#include "core/wizard_command_line.h"
#include "test_env.h"

namespace {

QString TempFolder(const char* name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

TEST(RecentList, MostRecentFirstAndTwentyEntries)
{
    CRecentList list(CRecentList::Compare::Exact);
    // 25 filters go into a list that holds 20, newest first, so f25 leads and the five oldest, f1
    // to f5, have dropped off the end.
    for (int i = 1; i <= 25; ++i)
        list.Add(QString("*.f%1").arg(i));
    ASSERT_EQ(list.GetEntries().size(), 20);
    EXPECT_EQ(list.GetEntries().first(), "*.f25");
    EXPECT_EQ(list.GetEntries().last(), "*.f6");

    // An entry that is already there moves to the front instead of being added twice, so the size
    // stays at 20 and the former first one, f25, becomes second.
    list.Add("*.f10");
    EXPECT_EQ(list.GetEntries().size(), 20);
    EXPECT_EQ(list.GetEntries()[0], "*.f10");
    EXPECT_EQ(list.GetEntries()[1], "*.f25");
    EXPECT_EQ(list.GetEntries().count("*.f10"), 1);

    // Filters compare exactly.
    list.Add("*.F10");
    EXPECT_EQ(list.GetEntries()[0], "*.F10");
    EXPECT_EQ(list.GetEntries()[1], "*.f10");
    // An empty text is ignored and does not push the newest entry down.
    list.Add("");
    EXPECT_EQ(list.GetEntries()[0], "*.F10");
}

TEST(RecentList, FoldersCompareAsAbsolutePathsIgnoringCase)
{
    CRecentList list(CRecentList::Compare::Folder);
    list.Add("/Out/Videos");
    list.Add("/music");
    // The list is now music, Videos. The new text differs only in case and a trailing slash, so
    // the old entry moves to the front and keeps its first spelling, "/Out/Videos".
    list.Add("/out/videos/");
    ASSERT_EQ(list.GetEntries(), QStringList({"/Out/Videos", "/music"}));
    // Dots are resolved before comparing: the path becomes "/OUT/VIDEOS", which matches the first
    // entry.
    list.Add("/music/../OUT/./VIDEOS");
    EXPECT_EQ(list.GetEntries(), QStringList({"/Out/Videos", "/music"}));
    // A relative folder is compared as the absolute path it names.
    list.Add(QDir::currentPath().toUpper());
    // "." names the current folder, which the line before added in capitals, so the count is 3 and
    // not 4.
    list.Add(".");
    EXPECT_EQ(list.GetEntries().size(), 3);
}

TEST(AppSettings, FirstStartGivesTheDefaults)
{
    CAppSettings settings;
    settings.Load(); // nothing stored yet in the test's own configuration folder
    EXPECT_FALSE(settings.KeepOnTop);
    EXPECT_EQ(settings.RecentFolder, "");
    EXPECT_FALSE(settings.IncludeSubfolders);
    // every video the engine reads; a filter the user stored is read as stored (below)
    EXPECT_EQ(settings.DefaultFilter, GetVideoFileFilter());
    EXPECT_TRUE(settings.RecentFilters.GetEntries().isEmpty());
    EXPECT_EQ(settings.FilterIndex, 0);
    EXPECT_FALSE(settings.SameAsInput);
    EXPECT_FALSE(settings.Overwrite);
    EXPECT_TRUE(settings.RecentFolders.GetEntries().isEmpty());
    // Group, Format and Preset start at -1 and not at 0, so a stored index of 0 stays different
    // from nothing stored.
    EXPECT_EQ(settings.Group, -1);
    EXPECT_EQ(settings.Format, -1);
    EXPECT_EQ(settings.Preset, -1);
    EXPECT_FALSE(settings.AutoClose);
    EXPECT_FALSE(settings.AutoShutdown);
    EXPECT_FALSE(settings.OpenFolder);
    EXPECT_EQ(settings.Volume, 50);
    EXPECT_FALSE(settings.Mute);
    EXPECT_TRUE(settings.DisableScreenSaver);
    // outputs are named after their inputs until a template is chosen
    EXPECT_EQ(settings.NameTemplate, "{name}");
}

TEST(AppSettings, RoundTripInTheDocumentedGroups)
{
    const QString file = TempFolder("settings") + "/roundtrip.conf";
    CAppSettings written;
    written.KeepOnTop = true;
    written.RecentFolder = "/clips";
    written.DefaultFilter = "*.flv;*.mp4";
    // Added in this order, "*.flv" is the newer one and is stored under number 1; the numbers of a
    // stored list start at 1, not 0.
    written.RecentFilters.Add("*.avi");
    written.RecentFilters.Add("*.flv");
    written.RecentFolders.Add("/out/one");
    written.FilterIndex = 2;
    written.SameAsInput = true;
    written.Group = 3;
    written.Format = 4;
    written.Preset = 5;
    written.Volume = 80;
    written.DisableScreenSaver = false;
    written.OpenFolder = true;
    written.ParallelJobs = 3;
    written.NameTemplate = "{n} {name}";
    {
        // The block ends the writer's life before the file is opened again, since the destructor
        // of QSettings sees to it that pending changes are written.
        QSettings store(file, QSettings::IniFormat);
        written.Save(store);
    }

    QSettings store(file, QSettings::IniFormat);
    // Switches are stored as "1" and "0". A bool handed to QSettings directly would read back here
    // as "true" or "false".
    EXPECT_EQ(store.value("Settings/KeepOnTop").toString(), "1");
    EXPECT_EQ(store.value("Settings/DisableScreenSaver").toString(), "0");
    EXPECT_EQ(store.value("Recent/Folder").toString(), "/clips");
    EXPECT_EQ(store.value("Recent/Filters/1").toString(), "*.flv");
    EXPECT_EQ(store.value("Recent/Filters/2").toString(), "*.avi");
    EXPECT_EQ(store.value("Recent/Folders/1").toString(), "/out/one");
    // OpenFolder was set to true above but is not stored, so the loaded object below has it at
    // false again.
    EXPECT_FALSE(store.contains("Settings/OpenFolder"));

    CAppSettings read;
    read.Load(store);
    EXPECT_TRUE(read.KeepOnTop);
    EXPECT_EQ(read.RecentFolder, "/clips");
    EXPECT_EQ(read.DefaultFilter, "*.flv;*.mp4");
    // The order has to survive loading. Adding entry 1 and then entry 2 to a list that puts the
    // newest first would turn it round.
    EXPECT_EQ(read.RecentFilters.GetEntries(), QStringList({"*.flv", "*.avi"}));
    EXPECT_EQ(read.RecentFolders.GetEntries(), QStringList({"/out/one"}));
    EXPECT_EQ(read.NameTemplate, "{n} {name}");
    EXPECT_EQ(read.FilterIndex, 2);
    EXPECT_TRUE(read.SameAsInput);
    EXPECT_EQ(read.Group, 3);
    EXPECT_EQ(read.Format, 4);
    EXPECT_EQ(read.Preset, 5);
    EXPECT_EQ(read.Volume, 80);
    EXPECT_FALSE(read.DisableScreenSaver);
    EXPECT_FALSE(read.OpenFolder);
    EXPECT_EQ(read.ParallelJobs, 3);
    // a count no choice offers reads as Automatic
    for (const char* stored : {"-1", "999", "many"}) {
        // The three texts are a negative number, one that is too large and one that is no number.
        // Each must give 0, while the 3 saved above was accepted.
        store.setValue("Settings/ParallelJobs", stored);
        CAppSettings odd;
        odd.Load(store);
        EXPECT_EQ(odd.ParallelJobs, 0) << stored;
    }

    // A recent list is rewritten whole: entries that fell off do not linger.
    read.RecentFilters.Clear();
    read.RecentFilters.Add("*.mov");
    // The store still holds two filters from the first save, and the list now has one, so Save has
    // to delete the old numbers and not just overwrite the first.
    read.Save(store);
    store.sync();
    EXPECT_EQ(store.value("Recent/Filters/1").toString(), "*.mov");
    EXPECT_FALSE(store.contains("Recent/Filters/2"));
}

// Earlier versions stored their factory filter at every exit: that *.flv is not a choice
// the user made, and folders then add every video. A filter this version stored is kept.
TEST(AppSettings, TheOldFactoryFilterGivesWayToEveryVideo)
{
    const QString file = TempFolder("settings") + "/filters.conf";
    // The first two rows store the same text and differ only in whether Save wrote it. The third
    // shows that a longer old filter is kept even without that.
    const struct
    {
        const char* stored;
        bool storedByThisVersion;
        QString read;
    } cases[] = {{"*.flv", false, GetVideoFileFilter()},
                 {"*.flv", true, "*.flv"},
                 {"*.flv;*.mp4", false, "*.flv;*.mp4"}};
    for (const auto& c : cases) {
        QSettings store(file, QSettings::IniFormat);
        // All cases share one file. Without clearing it, what Save left behind in the second case
        // would still be there in the third.
        store.clear();
        store.setValue("Settings/DefaultFilter", c.stored);
        if (c.storedByThisVersion) {
            // The filter text is the same as the raw value set above, so Load can tell the two
            // apart only by something else that Save puts into the store.
            CAppSettings chosen;
            chosen.DefaultFilter = c.stored;
            chosen.Save(store);
        }
        CAppSettings settings;
        settings.Load(store);
        EXPECT_EQ(settings.DefaultFilter, c.read) << c.stored;
    }
}

TEST(AppSettings, DamagedValuesFallBackToDefaults)
{
    const QString file = TempFolder("settings") + "/damaged.conf";
    {
        QSettings store(file, QSettings::IniFormat);
        store.setValue("Settings/Volume", "loud");
        store.setValue("Settings/KeepOnTop", "true");
        // QVariant::toBool takes a text like this for true, because it is neither empty, "0" nor
        // "false". The expected false therefore needs a stricter reading of switches.
        store.setValue("Settings/Mute", "maybe");
        // An empty text converts to the number 0, which would be a valid-looking index. It has to
        // count as not stored and give -1.
        store.setValue("Recent/Group", "");
    }
    QSettings store(file, QSettings::IniFormat);
    CAppSettings settings;
    settings.Load(store);
    EXPECT_EQ(settings.Volume, 50);
    EXPECT_TRUE(settings.KeepOnTop);
    EXPECT_FALSE(settings.Mute);
    EXPECT_EQ(settings.Group, -1);
}

// "Overwrite existing files" is a choice of one batch: a later start never finds it ticked,
// not even from a store an older version wrote.
TEST(AppSettings, OverwriteIsNeverRestored)
{
    const QString file = TempFolder("settings") + "/overwrite.conf";
    QSettings store(file, QSettings::IniFormat);
    store.setValue("Settings/Overwrite", "1");
    CAppSettings settings;
    settings.Load(store);
    EXPECT_FALSE(settings.Overwrite);
    settings.Overwrite = true;
    // The key was planted in the store above, so leaving it out when writing is not enough: Save
    // has to remove it.
    settings.Save(store);
    store.sync();
    EXPECT_FALSE(store.contains("Settings/Overwrite"));
    CAppSettings next;
    next.Load(store);
    EXPECT_FALSE(next.Overwrite);
}

// The end of a run keeps its output folder among the recent ones only when it is a folder
// the run could write into; a folder that failed leaves the list, also when it was there.
TEST(AppSettings, OnlyAWritableOutputFolderIsRemembered)
{
    const QString root = TempFolder("recent-output");
    // A plain file in the path makes creating the folder fail for every user, root included, which
    // permission bits would not do.
    QFile blocker(root + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString failed = root + "/file/out"; // never a folder: a file is in the way
    CAppSettings settings;
    settings.RecentFolders.Add(failed);
    settings.RecentFolders.Add("/elsewhere");
    CConvertJob job;
    job.outputFolder = failed;
    // The failed folder was in the list before the run, so it is not enough to skip adding it: it
    // has to be taken out, while the other entry stays.
    job.StoreOutputSettings(settings);
    EXPECT_EQ(settings.RecentFolders.GetEntries(), QStringList({"/elsewhere"}));

    job.outputFolder = root;
    // The same job now points at a folder that exists and can be written to, so it goes to the
    // front of the list.
    job.StoreOutputSettings(settings);
    EXPECT_EQ(settings.RecentFolders.GetEntries(), QStringList({root, "/elsewhere"}));
}

TEST(InstallDir, WrittenOnFirstStartAndRewrittenWhenStale)
{
    const QString folder = TempFolder("install");
    const QString program = folder + "/morvane";
    // An empty file is enough: the check for a stale folder asks whether the program is there, not
    // whether it would run.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString settingsFile = TempFolder("install-settings") + "/install.conf";

    QSettings store(settingsFile, QSettings::IniFormat);
    // Nothing is stored yet, so the folder comes from the program's path, and the call also writes
    // it to the store. Calling it is therefore not a mere read.
    EXPECT_EQ(GetInstallDir(store, program), folder);
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value("InstallDir").toString(), folder);

    // A stored folder that still holds the program is kept as written.
    store.setValue("InstallDir", folder + "/");
    // The value comes back with its trailing slash, so callers must not rely on one exact spelling
    // of the folder.
    EXPECT_EQ(GetInstallDir(store, program), folder + "/");

    // A stale folder (another installation, or one that is gone) would load the wrong
    // engines: it is rewritten to the running program's folder.
    for (const QString& stale : {QString("/nonexistent/morvane"), TempFolder("other-install")}) {
        // The first stale folder does not exist; the second does but lacks the program. A test for
        // existence alone would accept the second one.
        store.setValue("InstallDir", stale);
        EXPECT_EQ(GetInstallDir(store, program), folder);
        EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value("InstallDir").toString(),
                  folder);
    }
}

TEST(EnginePath, InstallFolderOrBareName)
{
    const QString folder = TempFolder("engines");
    QFile file(folder + "/VexoEncoder1.so");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file found in the install folder gives its full path. One that is not there gives the bare
    // name back, not an error, which leaves the search to whatever loads it.
    EXPECT_EQ(GetEnginePath(folder, "VexoEncoder1.so"), folder + "/VexoEncoder1.so");
    EXPECT_EQ(GetEnginePath(folder, "VexoPlayer2.so"), "VexoPlayer2.so");
}

TEST(TempFileName, PrivateFreshFilesWithTheExtension)
{
    // Two names with the same extension are needed to show that calls do not repeat a name; the
    // call without an argument falls back to ".tmp".
    const QString first = MakeTempFileName(".tmp");
    const QString second = MakeTempFileName(".tmp");
    const QString png = MakeTempFileName(".png");
    const QString plain = MakeTempFileName();
    for (const QString& name : {first, second, png, plain}) {
        ASSERT_FALSE(name.isEmpty());
        const QFileInfo info(name);
        EXPECT_TRUE(info.fileName().startsWith("~KT")) << name.toStdString();
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The file already exists when the name is returned. That holds the name against other
        // programs, and it means the caller has to delete the file, as the loop at the end does.
        EXPECT_TRUE(info.isFile());
        // Masking with the three bits must leave an empty set: neither the group nor others may
        // read the file, and others may not write to it.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(".tmp"));
    EXPECT_TRUE(png.endsWith(".png"));
    EXPECT_TRUE(plain.endsWith(".tmp"));
    for (const QString& name : {first, second, png, plain})
        QFile::remove(name);
}

TEST(FrameFileName, PrivateAndLeftOnesRemovedAtTheNextStart)
{
    const QString frame = MakeFrameFileName();
    ASSERT_FALSE(frame.isEmpty());
    const QFileInfo info(frame);
    EXPECT_EQ(info.absolutePath(), QFileInfo(GetFrameFolder()).absoluteFilePath());
    // The test needs XDG_RUNTIME_DIR to be set, as frames are expected in the folder it names and
    // not in the general temporary folder.
    EXPECT_EQ(info.absolutePath(),
              QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).absoluteFilePath());
    // The process number in the name is what lets a later start tell a file in use from one left
    // behind.
    EXPECT_TRUE(info.fileName().startsWith(
        QStringLiteral("morvane-frame-%1-").arg(QCoreApplication::applicationPid())))
        << frame.toStdString();
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    // One a crashed program left: its process is gone.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // The child leaves through _exit, which skips exit handlers and does not flush the output
    // buffers copied from the parent, so test output is not printed twice.
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child stays as a zombie and its number still looks alive.
    // Without this call the file below might not count as left behind.
    waitpid(gone, nullptr, 0);
    const QString left =
        GetFrameFolder() + QStringLiteral("/morvane-frame-%1-abcdef.tmp").arg(gone);
    // Lacks the program's prefix. The folder is shared with other programs, so the clean-up must
    // go by the name before it looks at a process number.
    const QString unrelated = GetFrameFolder() + "/other-1-abcdef.tmp";
    for (const QString& path : {left, unrelated}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    RemoveStaleFrameFiles();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(frame)); // this program's own is in use
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    QFile::remove(frame);
    QFile::remove(unrelated);
}

TEST(WizardCommandLine, PathsAndSwitches)
{
    struct Case
    {
        QStringList arguments;
        QStringList files;
        bool includeSubfolders;
    };
    // A leading slash may start a switch or an absolute path, so only known words are taken as
    // switches, in any case: "/S" is one, "/sx" and "/" are paths. With a dash, unknown words are
    // dropped. After "--" everything is a path, even "-s". Empty arguments vanish, and the order
    // of paths is kept.
    const Case cases[] = {
        {{"a.flv", "/S", "/clips"}, {"a.flv", "/clips"}, true},
        {{"/home/u/a.flv", "/s"}, {"/home/u/a.flv"}, true},
        {{"-s", "b.flv"}, {"b.flv"}, true},
        {{"/p", "/pt", "/dde", "/Unregister", "/unregserver", "/Embedding", "/AUTOMATION", "x"},
         {"x"},
         false},
        {{"-whatever", "/sx", "/"}, {"/sx", "/"}, false},
        {{"--", "-s", "/s"}, {"-s", "/s"}, false},
        {{"my clip.flv", "", "/tmp/a \"b\".flv"}, {"my clip.flv", "/tmp/a \"b\".flv"}, false},
    };
    for (const Case& c : cases) {
        CWizardCommandLine commandLine;
        commandLine.Parse(c.arguments);
        EXPECT_EQ(commandLine.files, c.files) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(commandLine.includeSubfolders, c.includeSubfolders)
            << c.arguments.join(' ').toStdString();
    }
}

// A selection too large for one command line comes as a NUL-separated list: every path
// whole, blanks, quotes, new lines and non-ASCII letters included, after the command line's.
TEST(WizardCommandLine, PathListKeepsEveryPathWhole)
{
    const QStringList paths = {"/a b/\"q\" 'x'.flv", "/clips\nnext line",
                               QString::fromUtf8("/ü/日本.mp4")};
    QByteArray list;
    for (const QString& path : paths)
        list += QFile::encodeName(path) + '\0';
    // The last path has no NUL after it, so the end of the input has to close an entry too.
    list += "/last without end";
    QBuffer input(&list);
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));

    CWizardCommandLine commandLine;
    commandLine.Parse({"/s", "first.flv"});
    // Has to add to the files that Parse found and leave the subfolder switch alone; both are
    // checked below.
    commandLine.ReadPathList(input);
    EXPECT_TRUE(commandLine.includeSubfolders);
    EXPECT_EQ(commandLine.files,
              QStringList({"first.flv"}) + paths + QStringList({"/last without end"}));
}

} // namespace
