// Kelvaro loaded the way the file manager loads it (module initialize, list the types,
// create the provider), given selections of files and folders, activated with and without
// Shift: a stand-in program, found through "InstallDir" of the program's settings file,
// records the arguments it gets, and every path must arrive whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QSettings>

#include "file_manager_stand_in.h"
#include "options/extension_registration.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct Entry
{
    std::string path;
    bool isDirectory = false;
};

class KelvaroTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // no desktop file services in a test: other places than local ones have no path
        setenv("GIO_USE_VFS", "local", 1);
        const GType* types = nullptr;
        int typeCount = 0;
        s_module = stand_in_load_module(KELVARO_MODULE_PATH, &types, &typeCount);
        ASSERT_NE(s_module, nullptr);
        ASSERT_EQ(typeCount, 1);
        s_providerType = types[0];
    }

    void SetUp() override
    {
        ASSERT_TRUE(g_type_is_a(s_providerType, NAUTILUS_TYPE_MENU_PROVIDER));
        m_provider = NAUTILUS_MENU_PROVIDER(g_object_new(s_providerType, nullptr));
        ASSERT_TRUE(NAUTILUS_IS_MENU_PROVIDER(m_provider));

        const fs::path root = morvane::test::TestRoot();
        // an install folder whose name every quoting and escaping must survive
        m_installDir = root / "Install dir \xc3\xbc \"q\"; x,y=z \\ 'a' $HOME";
        fs::create_directories(m_installDir);
        fs::copy_file(PROGRAM_STAND_IN_PATH, m_installDir / "morvane",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(KELVARO_MODULE_PATH, m_installDir / kExtensionFileName,
                      fs::copy_options::overwrite_existing);
        m_record = root / "arguments";
        setenv("KELVARO_TEST_RECORD", m_record.c_str(), 1);
        RemoveRecord();
        WriteInstallDir(QString::fromStdString(m_installDir.string()));
        ASSERT_TRUE(RegisterExtension(QString::fromStdString(m_installDir.string())));
        stand_in_set_shift_held(false);
    }

    void TearDown() override
    {
        g_object_unref(m_provider);
        UnregisterExtension();
    }

    // The program stores its settings with its settings class; the extension reads them.
    static void WriteInstallDir(const QString& folder)
    {
        QSettings settings("Zembrin", "Morvane");
        settings.clear();
        settings.setValue("Settings/DefaultFilter", "*.flv");
        settings.setValue("Recent/Filters/1", "*.avi, *.flv");
        if (!folder.isNull())
            settings.setValue("InstallDir", folder);
        settings.sync();
    }

    void RemoveRecord()
    {
        fs::remove(m_record);
        fs::remove(m_record.string() + ".input");
    }

    // The menu items for the entries; the list is freed, the items are the caller's.
    std::vector<NautilusMenuItem*> FileItems(const std::vector<Entry>& entries)
    {
        GList* files = nullptr;
        for (const Entry& entry : entries)
            files =
                g_list_append(files, stand_in_file_info_new(entry.path.c_str(), entry.isDirectory));
        GList* items = nautilus_menu_provider_get_file_items(m_provider, files);
        nautilus_file_info_list_free(files);
        std::vector<NautilusMenuItem*> result;
        for (GList* node = items; node; node = node->next)
            result.push_back(NAUTILUS_MENU_ITEM(node->data));
        g_list_free(items);
        return result;
    }

    // Activates the one item the entries get; false when there is not exactly one.
    bool Activate(const std::vector<Entry>& entries, bool shift)
    {
        std::vector<NautilusMenuItem*> items = FileItems(entries);
        if (items.size() != 1) {
            for (NautilusMenuItem* item : items)
                g_object_unref(item);
            return false;
        }
        stand_in_set_shift_held(shift);
        nautilus_menu_item_activate(items[0]);
        g_object_unref(items[0]);
        return true;
    }

    // The arguments the stand-in program got; empty with started false when it did not
    // start within the time.
    Strings WaitForArguments(bool& started,
                             std::chrono::milliseconds wait = std::chrono::seconds(20))
    {
        const auto end = std::chrono::steady_clock::now() + morvane::test::ScaledTimeout(wait);
        while (!fs::exists(m_record) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        started = fs::exists(m_record);
        return started ? SplitAtNul(ReadFile(m_record)) : Strings();
    }

    std::string ReadInput() const { return ReadFile(m_record.string() + ".input"); }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    static Strings SplitAtNul(const std::string& text)
    {
        Strings parts;
        std::string::size_type start = 0, end;
        while ((end = text.find('\0', start)) != std::string::npos) {
            parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    static GTypeModule* s_module;
    static GType s_providerType;
    NautilusMenuProvider* m_provider = nullptr;
    fs::path m_installDir;
    fs::path m_record;
};

GTypeModule* KelvaroTest::s_module = nullptr;
GType KelvaroTest::s_providerType = G_TYPE_INVALID;

const std::string kOddName =
    "/clips/my \"best\" 'clip' \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.flv";

TEST_F(KelvaroTest, OneItemWithItsTipForFilesAndFolders)
{
    std::vector<NautilusMenuItem*> items = FileItems({{"/clips/a.flv"}, {"/clips/b", true}});
    ASSERT_EQ(items.size(), 1u);
    gchar *label = nullptr, *tip = nullptr, *icon = nullptr;
    g_object_get(items[0], "label", &label, "tip", &tip, "icon", &icon, nullptr);
    EXPECT_STREQ(label, "Convert Video...");
    EXPECT_STREQ(tip, "Convert the selected items using Morvane");
    EXPECT_STREQ(icon, "morvane");
    g_free(label);
    g_free(tip);
    g_free(icon);
    g_object_unref(items[0]);
}

TEST_F(KelvaroTest, PathsArriveWholeAndShiftAddsTheSwitch)
{
    const std::vector<Entry> selection = {
        {"/clips/a.flv"}, {kOddName}, {"/clips/folder with blanks", true}, {"/-s"}, {"/s"}};
    for (const bool shift : {false, true}) {
        RemoveRecord();
        ASSERT_TRUE(Activate(selection, shift));
        bool started = false;
        const Strings arguments = WaitForArguments(started);
        ASSERT_TRUE(started) << (shift ? "with Shift" : "without Shift");
        Strings expected;
        if (shift)
            expected.push_back("/s");
        // paths that look like switches stay paths
        expected.push_back("--");
        for (const Entry& entry : selection)
            expected.push_back(entry.path);
        EXPECT_EQ(arguments, expected);
        EXPECT_EQ(ReadInput(), "");
    }
}

TEST_F(KelvaroTest, BackgroundMenuGetsNothing)
{
    NautilusFileInfo* folder = stand_in_file_info_new("/clips", TRUE);
    EXPECT_EQ(nautilus_menu_provider_get_background_items(m_provider, folder), nullptr);
    g_object_unref(folder);
}

// Whether the activation just made started a process. The extension starts the program
// before the activation returns, detached from its parent; with this process as the
// subreaper, a detached program becomes its child, so no child at all means nothing
// started. Waits for (and reaps) a child that did start.
bool StartedAProcess()
{
    int status = 0;
    pid_t child = waitpid(-1, &status, WNOHANG);
    if (child < 0 && errno == ECHILD)
        return false;
    while (waitpid(-1, &status, 0) > 0) {
    }
    return true;
}

TEST_F(KelvaroTest, WithoutInstallDirNothingStarts)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_FALSE(StartedAProcess()); // none from before
    for (const QString& folder : {QString(), QString("")}) {
        WriteInstallDir(folder);
        ASSERT_TRUE(Activate({{"/clips/a.flv"}}, false));
        EXPECT_FALSE(StartedAProcess());
    }
    // no settings file at all
    fs::remove(morvane::test::TestRoot() / "config" / "Zembrin" / "Morvane.conf");
    ASSERT_TRUE(Activate({{"/clips/a.flv"}}, false));
    EXPECT_FALSE(StartedAProcess());

    // with the folder back, the same activation starts the program, seen the same way
    WriteInstallDir(QString::fromStdString(m_installDir.string()));
    RemoveRecord();
    ASSERT_TRUE(Activate({{"/clips/a.flv"}}, false));
    EXPECT_TRUE(StartedAProcess());
    bool started = false;
    EXPECT_EQ(WaitForArguments(started), Strings({"--", "/clips/a.flv"}));
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
}

// A relative InstallDir would be taken from the file manager's current folder: it is
// refused. Whenever the program cannot be started the user is told, here through a
// stand-in notify-send (the stand-in file manager has no application of its own).
TEST_F(KelvaroTest, ProgramThatCannotBeStartedIsTold)
{
    const fs::path root = morvane::test::TestRoot();
    const fs::path bin = root / "notify-bin";
    fs::create_directories(bin);
    fs::copy_file(PROGRAM_STAND_IN_PATH, bin / "notify-send", fs::copy_options::overwrite_existing);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    // a relative folder that does hold the program, from where the file manager stands
    const fs::path oldFolder = fs::current_path();
    fs::current_path(root);
    fs::create_directories("relative");
    fs::copy_file(PROGRAM_STAND_IN_PATH, "relative/morvane", fs::copy_options::overwrite_existing);

    struct Case
    {
        const char* what;
        QString installDir;
        std::string told; // in the notification's text
    };
    const Case cases[] = {
        {"relative", "relative", "not a full path: \"relative\""},
        {"no program there", QString::fromStdString((root / "notify-bin" / "none").string()),
         "none/morvane"},
        {"no InstallDir", QString(), "Start Morvane once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteInstallDir(c.installDir);
        RemoveRecord();
        ASSERT_TRUE(Activate({{"/clips/a.flv"}}, false));
        bool started = false;
        const Strings arguments = WaitForArguments(started);
        ASSERT_TRUE(started);
        ASSERT_EQ(arguments.size(), 5u);
        EXPECT_EQ(arguments[0], "--app-name=Morvane"); // notify-send, not the program
        EXPECT_EQ(arguments[3], "Morvane could not be started");
        EXPECT_NE(arguments[4].find(c.told), std::string::npos) << arguments[4];
    }
    fs::current_path(oldFolder);
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(KelvaroTest, HandlerRecordsDecideWhereTheItemShows)
{
    const std::vector<Entry> file = {{"/clips/a.flv"}};
    const std::vector<Entry> folder = {{"/clips", true}};
    const std::vector<Entry> both = {{"/clips/a.flv"}, {"/clips", true}};
    auto count = [this](const std::vector<Entry>& entries) {
        std::vector<NautilusMenuItem*> items = FileItems(entries);
        for (NautilusMenuItem* item : items)
            g_object_unref(item);
        return items.size();
    };
    // read every time a menu is built
    fs::remove(GetHandlerRecordPath(EHandlerRecord::Files).toStdString());
    EXPECT_EQ(count(file), 0u);
    EXPECT_EQ(count(folder), 1u);
    EXPECT_EQ(count(both), 0u);
    ASSERT_TRUE(RegisterExtension(QString::fromStdString(m_installDir.string())));
    fs::remove(GetHandlerRecordPath(EHandlerRecord::Folders).toStdString());
    EXPECT_EQ(count(file), 1u);
    EXPECT_EQ(count(folder), 0u);
    UnregisterExtension();
    EXPECT_EQ(count(both), 0u);
}

TEST_F(KelvaroTest, PlacesWithoutALocalPathAreLeftOut)
{
    EXPECT_TRUE(FileItems({{"sftp://host/clips/a.flv"}}).empty());
    ASSERT_TRUE(Activate({{"sftp://host/clips/a.flv"}, {"/clips/b.flv"}}, false));
    bool started = false;
    EXPECT_EQ(WaitForArguments(started), Strings({"--", "/clips/b.flv"}));
}

TEST_F(KelvaroTest, SelectionTooLargeForOneCommandLineArrivesWhole)
{
    // more path text than the system takes on one command line
    const long limit = sysconf(_SC_ARG_MAX);
    ASSERT_GT(limit, 0);
    std::vector<Entry> selection;
    std::string expectedInput;
    const std::string folder = "/clips/" + std::string(200, 'f') + kOddName;
    for (long size = 0, i = 0; size <= limit; ++i) {
        Entry entry{folder + "/" + std::string(3000, 'x') + std::to_string(i) + ".flv"};
        size += static_cast<long>(entry.path.size()) + 1;
        expectedInput += entry.path + '\0';
        selection.push_back(entry);
    }
    for (const bool shift : {false, true}) {
        RemoveRecord();
        ASSERT_TRUE(Activate(selection, shift));
        bool started = false;
        const Strings arguments = WaitForArguments(started);
        ASSERT_TRUE(started);
        EXPECT_EQ(arguments, shift ? Strings({"/s", "/stdin"}) : Strings({"/stdin"}));
        EXPECT_TRUE(ReadInput() == expectedInput) << "the list of " << selection.size() << " paths";
    }
}

} // namespace
