// The preset store: round trip, every fallback of a damaged or partly bad store, and a
// write that never loses what the user had.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "catalog/preset_store.h"
#include "catalog_fixture.h"
#include "test_env.h"

using morvane::test::Format;
using morvane::test::MakeFactoryCatalog;
using morvane::test::MakeTempFolder;

namespace {

// The counter gives each call its own name, such as "damaged-1" and then "damaged-2", so cases run
// in a loop do not see each other's store or backup.
QString NewFolder(const std::string& name)
{
    static int counter = 0;
    return QString::fromStdString(MakeTempFolder(name + "-" + std::to_string(++counter)).string());
}

// Tests put a store here before Init(folder) and look here after closing, so the name has to be
// the one the catalog uses for its store.
QString StorePath(const QString& folder)
{
    return QDir(folder).filePath("Presets.xml");
}

// Binary mode keeps the bytes exactly as given, which the comparisons with the backup need. An
// existing file is replaced, and the stream is closed when the statement ends.
void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Reads the whole file unchanged, zero bytes included. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Builds the text of a store around ready-made group elements. The defaults give a valid store, so
// a test overrides just the part it wants wrong. presetsAttributes is joined directly to
// "<Presets" and therefore has to start with a space.
std::string Store(const std::string& groups, const std::string& signature = "Zembrin Morvane",
                  const std::string& factoryDefault = "0",
                  const std::string& presetsAttributes = " Version=\"1.0.0\"")
{
    return "<?xml version=\"1.0\"?>\n<Presets" + presetsAttributes + ">\n<Factory Name=\"" +
           signature + "\" Default=\"" + factoryDefault + "\">\n" + groups +
           "</Factory>\n</Presets>\n";
}

// Nothing is escaped here or in the other builders, so names must already be valid as XML
// attribute text. The default is a string so that tests can pass values that are not numbers.
std::string Group(const std::string& name, const std::string& formats,
                  const std::string& groupDefault = "0")
{
    return "<Group Name=\"" + name + "\" Default=\"" + groupDefault + "\">" + formats + "</Group>";
}

// Passing an empty string for the presets gives a format that is named but has none, which is a
// different case from a format the store leaves out.
std::string FormatElement(const std::string& name, const std::string& presets,
                          const std::string& formatDefault = "0")
{
    return "<Format Name=\"" + name + "\" Default=\"" + formatDefault + "\">" + presets +
           "</Format>";
}

// This and kVideo are a pair the FLV format accepts. Cases that expect a preset to be dropped swap
// one of them, so the swapped part is the reason for the drop.
const std::string kAudio =
    R"(<Audio Format="flv.mp3" Channels="2" SampleRate="44100" BitRate="128000" Disable="0"/>)";
const std::string kVideo =
    R"(<Video Format="flv" Size="320x240" FrameRate="25/1" BitRate="500000" Disable="0"/>)";

// The attributes are passed as one piece so that a test can leave out Name or Favorite; an empty
// audio or video string leaves that element out altogether.
std::string FlvPreset(const std::string& attributes = R"(Name="Mine" Favorite="1")",
                      const std::string& audio = kAudio, const std::string& video = kVideo)
{
    return "<Preset " + attributes + ">" + audio + video + "</Preset>";
}

// A catalog initialised on a folder holding the given store; read-only, so the test reads
// without writing back.
std::unique_ptr<CAppCatalog> CatalogWithStore(const std::string& bytes, bool readOnly = true)
{
    const QString folder = NewFolder("store");
    // The store has to be on disk before Init, which reads it.
    WriteBytes(StorePath(folder), bytes);
    auto catalog = std::make_unique<CAppCatalog>();
    // With readOnly false the catalog writes its store again when it is closed. The tests that
    // look at the rewritten text depend on that.
    catalog->SetReadOnly(readOnly);
    catalog->Init(folder);
    return catalog;
}

// Counts over all formats of all groups, so a preset that lands in the wrong format still shows up
// in the total.
int TotalPresets(const CMediaCatalog& catalog)
{
    int total = 0;
    for (const auto& group : catalog.m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            total += format->GetPresetCount();
        }
    }
    return total;
}

// Reads a store file into a catalog with empty preset lists.
CPresetStore::ReadResult ReadStore(const QString& path, int* presetCount = nullptr)
{
    auto catalog = MakeFactoryCatalog();
    // The factory lists are emptied first, so what is counted after Read can only have come from
    // the file.
    for (const auto& group : catalog->m_pGroups) {
        for (const auto& format : group->m_pFormats) {
            format->ClearPresets(false);
        }
    }
    catalog->m_strStorePath = path;
    const CPresetStore::ReadResult result = CPresetStore::Read(*catalog);
    if (presetCount) {
        *presetCount = TotalPresets(*catalog);
    }
    return result;
}

// The factory presets of the whole catalog, and of one format.
constexpr int kFactoryPresets = 110;
// Counted in a fresh factory catalog instead of written down, so the expected values follow the
// factory presets of the format. The temporary catalog lives until the end of the statement, long
// enough for the reference taken from it.
int FactoryPresets(const std::string& format)
{
    return Format(*MakeFactoryCatalog(), format.c_str()).GetPresetCount();
}

// These fixed numbers describe the factory catalog as a whole: 110 presets, 15 favorites, FLV's
// default at index 2 and the first group as default. They have to be changed along with the
// factory presets.
void ExpectFactoryPresets(const CMediaCatalog& catalog)
{
    EXPECT_EQ(TotalPresets(catalog), kFactoryPresets);
    EXPECT_EQ(catalog.GetFavorites().size(), 15u);
    EXPECT_EQ(Format(catalog, "FLV").m_nDefaultPreset, 2);
    EXPECT_EQ(catalog.m_nDefaultGroup, 0);
}

// Walks both catalogs by index, so order counts as well as content. The ASSERT on a count stops
// this function before an index runs past the shorter list, but it does not end the test that
// called it.
void ExpectSameCatalog(const CMediaCatalog& expected, const CMediaCatalog& actual)
{
    EXPECT_EQ(actual.m_nDefaultGroup, expected.m_nDefaultGroup);
    ASSERT_EQ(actual.GetGroupCount(), expected.GetGroupCount());
    for (int g = 0; g < expected.GetGroupCount(); ++g) {
        const CFormatGroup& e = *expected.GetGroup(g);
        const CFormatGroup& a = *actual.GetGroup(g);
        EXPECT_EQ(a.m_nDefaultFormat, e.m_nDefaultFormat) << e.m_strName.toStdString();
        for (int f = 0; f < e.GetFormatCount(); ++f) {
            const CFileFormat& ef = *e.GetFormat(f);
            const CFileFormat& af = *a.GetFormat(f);
            SCOPED_TRACE(ef.m_strName.toStdString());
            EXPECT_EQ(af.m_nDefaultPreset, ef.m_nDefaultPreset);
            ASSERT_EQ(af.GetPresetCount(), ef.GetPresetCount());
            for (int p = 0; p < ef.GetPresetCount(); ++p) {
                const CPreset& ep = *ef.GetPreset(p);
                const CPreset& ap = *af.GetPreset(p);
                // Compares the whole structure byte by byte, including what follows the end of
                // each text, so reading has to leave the unused bytes as the factory does.
                EXPECT_EQ(std::memcmp(&ep.m_info, &ap.m_info, sizeof(PRESETINFO)), 0)
                    << ep.GetName().toStdString();
                // Only whether a link is set is compared, not which codec it leads to.
                EXPECT_EQ(ap.m_pVideoCodec != nullptr, ep.m_pVideoCodec != nullptr);
                EXPECT_EQ(ap.m_pAudioCodec != nullptr, ep.m_pAudioCodec != nullptr);
            }
        }
    }
}

TEST(PresetStore, RoundTripKeepsPresetsFavoritesAndDefaults)
{
    const QString folder = NewFolder("roundtrip");
    // The same changes are made to the catalog that gets stored and to a fresh factory catalog,
    // which then serves as the expected result. Taking the base class CMediaCatalog lets it work
    // on both.
    auto change = [](CMediaCatalog& catalog) {
        // The defaults set here are 2, 3 and 4 and not 0, because 0 is what an unreadable default
        // falls back to and would hide a loss.
        catalog.m_nDefaultGroup = 2;
        catalog.GetGroup(2)->m_nDefaultFormat = 3;
        CFileFormat& flv = Format(catalog, "FLV");
        flv.m_nDefaultPreset = 4;
        // One mark is set and another cleared, so both values of Favorite have to come through.
        flv.GetPreset(0)->SetFavorite(true);
        flv.GetPreset(2)->SetFavorite(false);
        CFileFormat& mp3 = Format(catalog, "MP3");
        auto mine = std::make_unique<CPreset>(*mp3.GetPreset(3));
        // Besides the reserved characters the name holds a tab. An XML reader turns a raw tab in
        // an attribute into a space, so the name survives only if the tab is written as a
        // character reference.
        mine->SetName(QString::fromUtf8("Mein Preset \xE2\x9C\x93 <&\"'>\t end"));
        mine->m_info.nSampleRate = 48000;
        mine->m_info.dwFlags |= PIF_NOAUDIO;
        mp3.m_pPresets.push_back(std::move(mine));
        // A list the user emptied must stay empty on reading and not be filled with factory
        // presets again.
        Format(catalog, "WMA").m_pPresets.clear();
    };
    {
        CAppCatalog catalog;
        catalog.Init(folder);
        change(catalog);
        // A preset without an audio link is written without Audio and dropped on reading.
        CFileFormat& flv = Format(catalog, "FLV");
        auto unlinked = std::make_unique<CPreset>(*flv.GetPreset(1));
        // Done to the stored catalog alone and not inside `change`, so the expected catalog lacks
        // this preset and the comparison passes only if reading drops it.
        unlinked->m_pAudioCodec = nullptr;
        // Added at the end so that the indexes of the other presets, and FLV's default of 4, stay
        // as they are.
        flv.m_pPresets.push_back(std::move(unlinked));
    } // the destructor writes the store

    const std::string text = ReadBytes(StorePath(folder));
    // rfind with position 0 can match only at the very start, so this checks what the text begins
    // with.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>", 0), 0u);
    EXPECT_NE(text.find(R"(<Presets Version="1.0.0">)"), std::string::npos);
    EXPECT_NE(text.find(R"(<Factory Name="Zembrin Morvane" Default="2">)"), std::string::npos);
    EXPECT_NE(text.find(R"(<Format Name="FLV" Default="4">)"), std::string::npos);
    EXPECT_NE(text.find(R"(<Preset Name="Modem Quality" Favorite="1">)"), std::string::npos);
    EXPECT_NE(
        text.find(
            R"(<Audio Format="flv.mp3" Channels="1" SampleRate="0" BitRate="16000" Disable="0"/>)"),
        std::string::npos);
    EXPECT_NE(
        text.find(
            R"(<Video Format="flv" Size="0x0" FrameRate="0/0" BitRate="40000" Disable="0"/>)"),
        std::string::npos);
    // An emptied format is still written by name. That is how the reader tells it from a format
    // the store does not know, which would get its factory presets.
    EXPECT_NE(text.find(R"(<Format Name="WMA" Default="0"/>)"), std::string::npos);
    EXPECT_EQ(text.find("Custom"), std::string::npos);

    auto expected = MakeFactoryCatalog();
    change(*expected);
    CAppCatalog reread;
    // Read-only, so closing this catalog does not write over the store being examined.
    reread.SetReadOnly(true);
    reread.Init(folder);
    ExpectSameCatalog(*expected, reread);
    // The 3G2 "without Audio" row survives a round trip.
    EXPECT_EQ(Format(reread, "Mobile Phone - 3G2").GetPreset(5)->GetName(),
              "Smallest Size without Audio");
    // Nothing but the store is left in its folder (no temporary file).
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Presets.xml"});
}

TEST(PresetStore, DamagedStoresFallBackToFactoryPresetsAndAreKept)
{
    const std::string valid = Store(Group("Flash", FormatElement("FLV", FlvPreset())));
    // The fixed seed gives the same junk in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string junk(10 * 1024 * 1024, '\0');
    for (char& c : junk) {
        c = static_cast<char>(random());
    }
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each case makes the store unusable as a whole. The signature has to match exactly: a
    // lower-case first letter or a trailing space is enough to refuse it. The non-XML case gives
    // its length of 16 because the bytes contain zeros, at which a plain string literal would end.
    // The two cases with junk differ in whether reading fails at once or after a good start.
    const Case cases[] = {
        {"signature in other case", Store("", "zembrin Morvane")},
        {"other signature", Store(Group("Flash", ""), "Zembrin Morvane ")},
        {"no signature", "<?xml version=\"1.0\"?><Presets><Factory Default=\"0\"/></Presets>"},
        {"no Factory", "<?xml version=\"1.0\"?><Presets Version=\"1.0.0\"/>"},
        {"no Presets root", "<?xml version=\"1.0\"?><Factory Name=\"Zembrin Morvane\"/>"},
        {"empty file", ""},
        {"truncated file", valid.substr(0, valid.size() / 2)},
        {"non-XML bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"10 MB of junk", junk},
        {"junk after a good start", "<Presets><Factory Name=\"Zembrin Morvane\">" + junk},
        {"deep nesting",
         [] {
             std::string text;
             // 100000 elements are opened and none closed, 300000 bytes in all. A reader that
             // calls itself for each level could run out of stack here, so the case also checks
             // that deep input ends in an ordinary refusal.
             for (int i = 0; i < 100000; ++i) {
                 text += "<a>";
             }
             return text;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = NewFolder("damaged");
        WriteBytes(StorePath(folder), c.bytes);
        {
            // The inner scope matters: the destructor writes the store, so the checks after the
            // brace see the file as closing left it.
            CAppCatalog catalog;
            catalog.Init(folder);
            ExpectFactoryPresets(catalog);
        }
        // Closing replaced the store with a readable one and kept the old bytes beside it.
        int presets = 0;
        // ReadStore starts from empty lists, so the count of 110 shows that the factory presets
        // were really written to the file.
        EXPECT_EQ(ReadStore(StorePath(folder), &presets), CPresetStore::ReadResult::Usable);
        EXPECT_EQ(presets, kFactoryPresets);
        // Compared inside EXPECT_TRUE so that a failure does not print both strings, which can be
        // 10 MB long.
        EXPECT_TRUE(ReadBytes(StorePath(folder) + ".bak") == c.bytes);
    }
}

TEST(PresetStore, VersionIsNotLookedAt)
{
    // Once without a Version and once with an unfamiliar one. A count of 1 shows that the store
    // was used, since FLV has more factory presets than that.
    for (const std::string& attributes : {std::string(), std::string(" Version=\"7.3\"")}) {
        auto catalog = CatalogWithStore(Store(Group("Flash", FormatElement("FLV", FlvPreset())),
                                              "Zembrin Morvane", "0", attributes));
        EXPECT_EQ(Format(*catalog, "FLV").GetPresetCount(), 1) << attributes;
    }
}

TEST(PresetStore, BadPresetsAreDroppedOneByOne)
{
    // One preset and what should become of it. The preset is put into a store of its own under
    // `group` and `format`, which must be names the catalog has. `check` looks at the values of a
    // kept preset and may be null.
    struct Case
    {
        const char* what;
        std::string format; // display name
        std::string group;
        std::string preset;
        bool kept;
        std::function<void(const CPreset&)> check;
    };
    // Valid parts for the 3GP format, so that a case built from them has just the one peculiarity
    // its name gives.
    const std::string video3gp =
        R"(<Video Format="3gp.h263" Size="176x144" FrameRate="15/1" BitRate="128000" Disable="0"/>)";
    const std::string audio3gp =
        R"(<Audio Format="amr_nb" Channels="1" SampleRate="8000" BitRate="12200" Disable="0"/>)";
    const std::string mp3Audio =
        R"(<Audio Format="mp3" Channels="0" SampleRate="0" BitRate="128000" Disable="0"/>)";
    // Some results are easy to get wrong. A Size without numbers ("big") is read as 0x0 and the
    // preset kept, but a number that is read and is negative drops it. Codec ids are matched with
    // their case and only among those of the format. Disable counts as set for 2 as well as for 1.
    // The long name has 70 letters and one two-byte character, 71 characters in all, and is cut to
    // the first 63.
    const Case cases[] = {
        {"valid", "FLV", "Flash", FlvPreset(), true,
         [](const CPreset& p) {
             EXPECT_EQ(p.GetName(), "Mine");
             // Tests the whole flag word, so Disable="0" in both elements must add no flag beside
             // the favorite mark.
             EXPECT_EQ(p.m_info.dwFlags, PIF_FAVORITE);
             EXPECT_EQ(p.m_info.nWidth, 320);
             EXPECT_EQ(p.m_info.nFrameRateNum, 25);
             EXPECT_EQ(p.m_info.nVideoBitRate, 500000);
             EXPECT_EQ(p.m_info.nSampleRate, 44100);
             EXPECT_EQ(p.m_pVideoCodec->m_strId, "flv");
         }},
        {"no Name", "FLV", "Flash", FlvPreset(R"(Favorite="0")"), false, nullptr},
        {"no Favorite", "FLV", "Flash", FlvPreset(R"(Name="Mine")"), false, nullptr},
        {"Favorite not a number", "FLV", "Flash", FlvPreset(R"(Name="Mine" Favorite="yes")"), false,
         nullptr},
        {"no Audio element", "FLV", "Flash", FlvPreset(R"(Name="Mine" Favorite="0")", ""), false,
         nullptr},
        {"no Video element", "FLV", "Flash", FlvPreset(R"(Name="Mine" Favorite="0")", kAudio, ""),
         false, nullptr},
        {"Audio without Channels", "FLV", "Flash",
         FlvPreset(R"(Name="Mine" Favorite="0")",
                   R"(<Audio Format="flv.mp3" SampleRate="0" BitRate="16000" Disable="0"/>)"),
         false, nullptr},
        {"Size without numbers", "FLV", "Flash",
         FlvPreset(R"(Name="Mine" Favorite="0")", kAudio,
                   R"(<Video Format="flv" Size="big" FrameRate="0/0" BitRate="0" Disable="0"/>)"),
         true,
         [](const CPreset& p) {
             // Without numbers both sides become 0, the same values that Size="0x0" gives.
             EXPECT_EQ(p.m_info.nWidth, 0);
             EXPECT_EQ(p.m_info.nHeight, 0);
         }},
        {"Size of -1", "FLV", "Flash",
         FlvPreset(
             R"(Name="Mine" Favorite="0")", kAudio,
             R"(<Video Format="flv" Size="-1x240" FrameRate="0/0" BitRate="0" Disable="0"/>)"),
         false, nullptr},
        {"FrameRate of -1", "FLV", "Flash",
         FlvPreset(R"(Name="Mine" Favorite="0")", kAudio,
                   R"(<Video Format="flv" Size="0x0" FrameRate="25/-1" BitRate="0" Disable="0"/>)"),
         false, nullptr},
        {"no FrameRate", "FLV", "Flash",
         FlvPreset(R"(Name="Mine" Favorite="0")", kAudio,
                   R"(<Video Format="flv" Size="0x0" BitRate="0" Disable="0"/>)"),
         false, nullptr},
        {"video id in other case", "FLV", "Flash",
         FlvPreset(R"(Name="Mine" Favorite="0")", kAudio,
                   R"(<Video Format="FLV" Size="0x0" FrameRate="0/0" BitRate="0" Disable="0"/>)"),
         false, nullptr},
        {"audio id of another format", "FLV", "Flash",
         FlvPreset(
             R"(Name="Mine" Favorite="0")",
             R"(<Audio Format="mp3" Channels="2" SampleRate="0" BitRate="16000" Disable="0"/>)"),
         false, nullptr},
        {"general id where the format has its own", "Mobile Phone - 3GP", "Devices",
         "<Preset Name=\"x\" Favorite=\"0\">" + audio3gp +
             R"(<Video Format="h264" Size="176x144" FrameRate="15/1" BitRate="1" Disable="0"/>)" +
             "</Preset>",
         false, nullptr},
        {"Disable flags", "Mobile Phone - 3GP", "Devices",
         "<Preset Name=\"x\" Favorite=\"0\">" +
             std::string(
                 R"(<Audio Format="amr_nb" Channels="1" SampleRate="8000" BitRate="12200" Disable="1"/>)") +
             R"(<Video Format="3gp.h263" Size="176x144" FrameRate="15/1" BitRate="1" Disable="2"/>)" +
             "</Preset>",
         true, [](const CPreset& p) { EXPECT_EQ(p.m_info.dwFlags, PIF_NOAUDIO | PIF_NOVIDEO); }},
        {"long name cut to 63 characters", "Mobile Phone - 3GP", "Devices",
         "<Preset Name=\"" + std::string(70, 'n') + "\xC3\xA9\" Favorite=\"0\">" + audio3gp +
             video3gp + "</Preset>",
         true, [](const CPreset& p) { EXPECT_EQ(p.GetName(), QString(63, u'n')); }},
        {"audio format needs no Video", "MP3", "Audios",
         "<Preset Name=\"a\" Favorite=\"1\">" + mp3Audio + "</Preset>", true, nullptr},
        {"video format ignores Audio", "GIF", "Videos",
         "<Preset Name=\"g\" Favorite=\"0\"><Audio Format=\"junk\"/>" +
             std::string(
                 R"(<Video Format="gif" Size="0x0" FrameRate="25/1" BitRate="0" Disable="0"/>)") +
             "</Preset>",
         true, [](const CPreset& p) { EXPECT_FALSE(p.m_pAudioCodec); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto catalog = CatalogWithStore(Store(Group(c.group, FormatElement(c.format, c.preset))));
        const CFileFormat& format = Format(*catalog, c.format.c_str());
        // An ASSERT, because GetPreset(0) below needs the preset to be there.
        ASSERT_EQ(format.GetPresetCount(), c.kept ? 1 : 0);
        // No factory fallback for a format the store names; the others get theirs.
        EXPECT_EQ(TotalPresets(*catalog) - format.GetPresetCount(),
                  kFactoryPresets - FactoryPresets(c.format));
        // A std::function made from nullptr is empty and would throw when called, so cases without
        // a check are skipped.
        if (c.kept && c.check) {
            c.check(*format.GetPreset(0));
        }
    }
}

TEST(PresetStore, DefaultsOutOfRangeBecomeZero)
{
    // With two presets, 1 is the highest valid default and 2 the first one out of range.
    const std::string twoPresets = FlvPreset() + FlvPreset(R"(Name="Two" Favorite="0")");
    struct Case
    {
        const char* what;
        std::string factoryDefault;
        std::string groupDefault;
        std::string formatDefault;
        // The defaults expected after reading, as indexes into the catalog, the group and the
        // format.
        int group, format, preset;
    };
    // The first two cases lie on either side of each limit. There are four groups, so "3" is kept
    // and "4" becomes 0; Flash has two formats and FLV two presets here, so "1" is kept and "2"
    // becomes 0. Negative numbers, an empty string and words give 0 as well.
    const Case cases[] = {
        {"all valid", "3", "1", "1", 3, 1, 1},
        {"at the counts", "4", "2", "2", 0, 0, 0},
        {"negative", "-1", "-5", "-2", 0, 0, 0},
        {"not numbers", "x", "", "one", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto catalog = CatalogWithStore(
            Store(Group("Flash", FormatElement("FLV", twoPresets, c.formatDefault), c.groupDefault),
                  "Zembrin Morvane", c.factoryDefault));
        EXPECT_EQ(catalog->m_nDefaultGroup, c.group);
        // Group 1 is Flash, the group whose Default the case sets.
        EXPECT_EQ(catalog->GetGroup(1)->m_nDefaultFormat, c.format);
        EXPECT_EQ(Format(*catalog, "FLV").m_nDefaultPreset, c.preset);
    }
}

TEST(PresetStore, UnknownAndMissingGroupsAndFormats)
{
    // Names are looked up level by level. The FLV format inside the unknown group "Extras" is not
    // taken for the real one, and elements without a Name are passed over without ending the
    // reading of what follows them.
    auto catalog = CatalogWithStore(
        Store(Group("Extras", FormatElement("FLV", FlvPreset())) + "<Group Default=\"1\"/>" +
              Group("Flash", FormatElement("Betamax", FlvPreset()) + "<Format Default=\"0\"/>" +
                                 FormatElement("FLV", FlvPreset()))));
    // Only FLV is read; the formats the store does not name get their factory presets.
    EXPECT_EQ(Format(*catalog, "FLV").GetPresetCount(), 1);
    EXPECT_EQ(Format(*catalog, "SWF").GetPresetCount(), FactoryPresets("SWF"));
    // One preset from the store, plus the factory presets of the other formats: the full 110 less
    // those of FLV.
    EXPECT_EQ(TotalPresets(*catalog), 1 + kFactoryPresets - FactoryPresets("FLV"));
}

// What this version cannot use (an unknown codec, a missing value, a format or group it does
// not have) is named, and written back where it stood, however the user's list changes.
TEST(PresetStore, UnusablePresetsAreKeptWhereTheyStoodAndNamed)
{
    // Valid except for its codec id, so the id alone makes it unusable.
    const std::string gone = FlvPreset(
        R"(Name="Gone" Favorite="0")", kAudio,
        R"(<Video Format="flv.gone" Size="0x0" FrameRate="0/0" BitRate="0" Disable="0"/>)");
    // The FLV elements are Gone, Mine, Half and Two, and Default="3" counts all of them from 0,
    // which means Two. Once Gone and Half are set aside Two is at index 1, so the reader has to
    // convert the stored default and cannot use it as an index into the list.
    const std::string store = Store(
        Group("Flash", FormatElement("FLV",
                                     gone + FlvPreset() + FlvPreset(R"(Name="Half")") +
                                         FlvPreset(R"(Name="Two" Favorite="0")"),
                                     "3") +
                           FormatElement("Betamax", FlvPreset(R"(Name="Tape" Favorite="0")"))) +
        Group("Extras", FormatElement("FLV", FlvPreset(R"(Name="Extra" Favorite="0")"))));
    const QStringList unread = {"FLV: Gone", "FLV: Half", "Betamax: Tape", "FLV: Extra"};
    // Turns the kept elements into "group/format" strings. A part is empty when the element was
    // not inside a known group or format.
    const auto places = [](const CMediaCatalog& catalog) {
        QStringList list;
        for (const auto& kept : catalog.m_keptElements)
            list << kept.group + "/" + kept.format;
        return list;
    };
    const QString folder = NewFolder("kept");
    WriteBytes(StorePath(folder), store);
    QStringList placesRead;
    {
        CAppCatalog catalog;
        catalog.Init(folder);
        EXPECT_EQ(catalog.m_unreadPresets, unread);
        placesRead = places(catalog);
        // Gone and Half stood inside Flash/FLV. Betamax is kept under Flash with no format, and
        // Extras with neither, as they are unknown at those levels.
        EXPECT_EQ(placesRead, (QStringList{"Flash/FLV", "Flash/FLV", "Flash/", "/"}));
        CFileFormat& flv = Format(catalog, "FLV");
        ASSERT_EQ(flv.GetPresetCount(), 2);
        EXPECT_EQ(flv.GetDefaultPreset()->GetName(), "Two"); // the fourth element
        // Removes Mine, which leaves Two at index 0. Erasing from the list does not move
        // m_nDefaultPreset, so the next line sets it to match.
        flv.m_pPresets.erase(flv.m_pPresets.begin());
        flv.m_nDefaultPreset = 0;
    } // written here
    // Unusable presets do not make a store unreadable, so no backup is made. The kept elements are
    // what preserves them.
    EXPECT_FALSE(QFileInfo::exists(StorePath(folder) + ".bak"));
    const std::string written = ReadBytes(StorePath(folder));
    for (const char* name : {"Gone", "Half", "Tape", "Extra"})
        EXPECT_NE(written.find("Name=\"" + std::string(name) + "\""), std::string::npos) << name;
    EXPECT_NE(written.find(R"(Format="flv.gone")"), std::string::npos);

    // Reads the rewritten store once more: the same names and places must come out, so repeated
    // saving neither loses nor moves the kept elements.
    auto again = CatalogWithStore(written);
    EXPECT_EQ(again->m_unreadPresets, unread);
    EXPECT_EQ(places(*again), placesRead);
    const CFileFormat& flv = Format(*again, "FLV");
    ASSERT_EQ(flv.GetPresetCount(), 1);
    // The default was written while Gone and Half stood in the list again, so its stored index has
    // to count them for Two to be found here.
    EXPECT_EQ(flv.GetDefaultPreset()->GetName(), "Two");
}

TEST(PresetStore, StoreWrittenBeforeTheCurrentFormatsGetsTheirFactoryPresets)
{
    // The store of a user of the 29 original formats: an own FLV preset as the default,
    // Videos' default format moved to AVI.
    auto user = MakeFactoryCatalog();
    CFileFormat& flv = Format(*user, "FLV");
    // A copy of the settings, so renaming it leaves the factory preset as it is.
    PRESETINFO mine = flv.GetPreset(0)->m_info;
    SetPresetText(mine.szName, "Mine");
    auto preset = std::make_unique<CPreset>(&flv);
    ASSERT_TRUE(preset->SetFromInfo(mine));
    flv.m_pPresets.push_back(std::move(preset));
    // Set after the push, so that the index is that of the new last preset.
    flv.m_nDefaultPreset = flv.GetPresetCount() - 1;
    user->GetGroup(2)->m_nDefaultFormat = 1;
    const QString written = StorePath(NewFolder("old-store"));
    // Write takes the path directly, so a catalog that was never initialised on a folder can be
    // stored too.
    ASSERT_TRUE(CPresetStore::Write(*user, written));
    // Before the current formats existed, the store named none of them.
    QString text = QString::fromStdString(ReadBytes(written));
    // These must be the exact names in the catalog, because the elements are cut out of the text
    // by name.
    const QStringList current = {"Phone / Tablet - H.264 1080p", "Phone / Tablet - H.265 1080p",
                                 "TV - H.264 1080p", "TV - H.265 2160p", "MKV", "WebM",
                                 "MP4 - H.265", "MP4 - AV1", "FLAC", "Opus"};
    for (const QString& name : current) {
        // The name is escaped because some contain a dot. The dot has to match line breaks, since
        // an element runs over several lines, and `.*?` stops at the first closing tag so that the
        // formats after it stay in the text.
        const QRegularExpression element(R"(<Format Name=")" + QRegularExpression::escape(name) +
                                             R"(".*?</Format>\s*)",
                                         QRegularExpression::DotMatchesEverythingOption);
        // Without this check a name that no longer matched would leave its element in place, and
        // the test would pass without testing that format.
        ASSERT_TRUE(text.contains(element)) << name.toStdString();
        text.remove(element);
    }

    // Writable, because the end of the test needs Close to write the store.
    auto catalog = CatalogWithStore(text.toStdString(), false);
    for (const QString& name : current) {
        const CFileFormat& format = Format(*catalog, name.toUtf8().constData());
        EXPECT_EQ(format.GetPresetCount(), FactoryPresets(name.toStdString()))
            << name.toStdString();
        // The default index must lead to the preset the format reports as its default.
        EXPECT_EQ(format.GetDefaultPreset(), format.GetPreset(format.m_nDefaultPreset));
    }
    // Every preset and default the user had is kept.
    EXPECT_EQ(TotalPresets(*catalog), kFactoryPresets + 1);
    EXPECT_EQ(Format(*catalog, "FLV").GetDefaultPreset()->GetName(), "Mine");
    EXPECT_EQ(catalog->GetGroup(2)->m_nDefaultFormat, 1);

    // A format the store names with no preset left stays empty, as before.
    const std::string emptyMkv = Store(Group("Videos", FormatElement("MKV", "")));
    EXPECT_EQ(Format(*CatalogWithStore(emptyMkv), "MKV").GetPresetCount(), 0);

    // The next store names the current formats with their presets.
    const QString folder = QFileInfo(catalog->m_strStorePath).absolutePath();
    // Close empties the catalog, so the folder was taken from it beforehand.
    catalog->Close();
    const std::string rewritten = ReadBytes(StorePath(folder));
    EXPECT_NE(rewritten.find("<Format Name=\"TV - H.265 2160p\" Default=\"0\">"),
              std::string::npos);
}

TEST(PresetStore, ReadOnlyUninitialisedAndClosedCatalogsNeverWrite)
{
    const QString folder = NewFolder("readonly");
    {
        CAppCatalog catalog;
        catalog.SetReadOnly(true);
        catalog.Init(folder);
    }
    // Init filled the catalog with factory presets, but a read-only catalog does not create the
    // store when it goes.
    EXPECT_FALSE(QFile::exists(StorePath(folder)));

    const std::string original = Store(Group("Flash", FormatElement("FLV", FlvPreset())));
    auto readOnly = CatalogWithStore(original);
    // Copied now, because the catalog is destroyed two lines further on.
    const QString path = readOnly->m_strStorePath;
    // Changes the catalog so that a write on closing would differ from the original bytes and be
    // noticed.
    Format(*readOnly, "FLV").m_pPresets.clear();
    readOnly.reset();
    EXPECT_EQ(ReadBytes(path), original);

    // Never initialised: no store path of its own, so nothing is written anywhere.
    const QString current = QDir::currentPath();
    // An empty store path could end up as a file in the current folder. The test therefore moves
    // to a new, empty one, where such a file would be seen.
    ASSERT_TRUE(QDir::setCurrent(NewFolder("cwd")));
    {
        CAppCatalog catalog;
    }
    EXPECT_TRUE(QDir::current().entryList(QDir::Files).isEmpty());
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(current);

    // Closed twice: the second close must not replace the store with an empty one.
    const QString twice = NewFolder("twice");
    CAppCatalog catalog;
    catalog.Init(twice);
    catalog.Close();
    EXPECT_EQ(catalog.GetGroupCount(), 0);
    // With the file removed, a write by the second Close would show up as the file existing again.
    QFile::remove(StorePath(twice));
    catalog.Close();
    EXPECT_FALSE(QFile::exists(StorePath(twice)));
}

TEST(PresetStore, FirstRunCreatesTheStoreAndItsFolder)
{
    // The test environment has to set XDG_DATA_HOME, so that the default store folder lies under
    // it.
    EXPECT_EQ(CAppCatalog::GetStoreFolder(),
              QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Zembrin/Morvane");
    // Neither of the two subfolders exists yet, so opening and closing the catalog has to create
    // both.
    const QString folder = NewFolder("first") + "/Zembrin/Morvane";
    {
        CAppCatalog catalog;
        catalog.Init(folder);
        ExpectFactoryPresets(catalog);
    }
    int presets = 0;
    EXPECT_EQ(ReadStore(StorePath(folder), &presets), CPresetStore::ReadResult::Usable);
    EXPECT_EQ(presets, kFactoryPresets);
    EXPECT_FALSE(QFile::exists(StorePath(folder) + ".bak")); // nothing was unreadable
}

TEST(PresetStore, WriteFailureIsReportedAndHarmless)
{
    const QString folder = NewFolder("blocked");
    // An ordinary file takes the place of the folder. Creating "file/Presets.xml" then fails
    // whatever rights the user has, which a write-protected folder would not ensure for root.
    WriteBytes(QDir(folder).filePath("file"), "not a folder");
    auto catalog = MakeFactoryCatalog();
    EXPECT_FALSE(CPresetStore::Write(*catalog, QDir(folder).filePath("file/Presets.xml")));
    // An empty path is refused as well and not taken as relative to the current folder.
    EXPECT_FALSE(CPresetStore::Write(*catalog, QString()));
}

// "Always convert" is off unless the store says it is on, and is written only when on.
TEST(PresetStore, AlwaysConvertIsStoredOnlyWhenOn)
{
    // These two hide the constants of the same names above, because MP4 - H.265 does not take the
    // FLV codecs.
    const std::string kAudio =
        R"(<Audio Format="hd.aac" Channels="2" SampleRate="48000" BitRate="160000" Disable="0"/>)";
    const std::string kVideo =
        R"(<Video Format="hevc" Size="0x0" FrameRate="0/0" BitRate="0" Disable="0"/>)";
    const std::string stored = Store(
        Group("Videos",
              FormatElement("MP4 - H.265",
                            R"(<Preset Name="Old" Favorite="0">)" + kAudio + kVideo +
                                R"(</Preset><Preset Name="On" Favorite="0" AlwaysConvert="1">)" +
                                kAudio + kVideo + "</Preset>")));
    auto catalog = CatalogWithStore(stored, false);
    CFileFormat& mp4 = Format(*catalog, "MP4 - H.265");
    ASSERT_EQ(mp4.GetPresetCount(), 2);
    EXPECT_FALSE(mp4.GetPreset(0)->m_info.dwFlags & PIF_ALWAYSCONVERT);
    EXPECT_TRUE(mp4.GetPreset(1)->m_info.dwFlags & PIF_ALWAYSCONVERT);
    COutputParams output;
    // Both presets are applied to the same `output`, the one without the choice first, so the
    // second call has to turn the value on.
    ASSERT_TRUE(mp4.ApplyToOutput(output, *mp4.GetPreset(0), nullptr, nullptr));
    EXPECT_FALSE(output.alwaysConvert);
    ASSERT_TRUE(mp4.ApplyToOutput(output, *mp4.GetPreset(1), nullptr, nullptr));
    EXPECT_TRUE(output.alwaysConvert);

    const QString folder = QFileInfo(catalog->m_strStorePath).absolutePath();
    catalog->Close();
    const std::string rewritten = ReadBytes(StorePath(folder));
    const size_t first = rewritten.find("AlwaysConvert");
    ASSERT_NE(first, std::string::npos);
    // The search goes on one character after the first match and must find nothing: "Old" is
    // written without the attribute instead of with a 0.
    EXPECT_EQ(rewritten.find("AlwaysConvert", first + 1), std::string::npos);
    EXPECT_NE(rewritten.find(R"(Name="On" Favorite="0" AlwaysConvert="1")"), std::string::npos);
}

// The factory's copying presets copy both streams and set nothing else.
TEST(PresetStore, SameAsSourcePresetsCopyEveryStream)
{
    auto catalog = MakeFactoryCatalog();
    // The source has a value other than 0 in each field, so a copying preset that took over one of
    // them would fail the checks for 0 below.
    const VIDEOVALUES video{30, 1, 4000000, 1920, 1080};
    const AUDIOVALUES audio{44100, 128000, 2};
    for (const char* name : {"MKV", "MP4", "MOV", "MP3", "AAC", "FLAC", "Opus"}) {
        SCOPED_TRACE(name);
        CFileFormat& format = Format(*catalog, name);
        const CPreset* copying = nullptr;
        for (int i = 0; i < format.GetPresetCount(); ++i) {
            // Found by name, because the copying preset need not have the same index in each
            // format.
            if (format.GetPreset(i)->GetName() == QStringLiteral("Same as source (no re-encoding)"))
                copying = format.GetPreset(i);
        }
        ASSERT_TRUE(copying);
        COutputParams output;
        ASSERT_TRUE(format.ApplyToOutput(output, *copying, &video, &audio));
        // An audio format has no video stream to copy, so its video codec stays empty.
        EXPECT_EQ(output.videoCodec, format.HasVideo() ? QStringLiteral("copy") : QString());
        EXPECT_EQ(output.audioCodec, QStringLiteral("copy"));
        // One check for four values: with none of them negative, the sum is 0 only if each of them
        // is.
        EXPECT_EQ(output.width + output.height + output.frameRateNum + output.videoBitRate, 0);
        EXPECT_EQ(output.sampleRate + output.channels + output.audioBitRate, 0);
        EXPECT_TRUE(output.videoProfile.isEmpty());
        QString formatText, videoText, audioText;
        copying->GetDescription(formatText, videoText, audioText);
        EXPECT_EQ(videoText,
                  format.HasVideo() ? QStringLiteral("copied (no re-encoding)") : QString());
        EXPECT_EQ(audioText, QStringLiteral("copied (no re-encoding)"));
    }
}

// The video choices stored as attributes that only a non-default value writes: "Keep HDR"
// is on and the effort Balanced unless the store says otherwise, so stores written before
// the choices read as they did; what a preset has survives a save and a reload.
TEST(PresetStore, VideoChoicesDefaultForOldStoresAndSurviveReload)
{
    // One preset of the store and the flags it should have after reading, both from the test's
    // text and from the store the catalog writes.
    struct Case
    {
        const char* name;
        const char* attributes; // added to the preset's Video element
        uint32_t flags;         // PIF_TONEMAP and PIF_EFFORT_* read
    };
    const std::vector<Case> cases = {
        {"Old", "", 0},
        {"HdrOff", R"( KeepHdr="0")", PIF_TONEMAP},
        {"Fast", R"( Effort="faster")", PIF_EFFORT_FASTER},
        {"Small", R"( Effort="smaller")", PIF_EFFORT_SMALLER},
        {"Said", R"( Effort="balanced")", 0},
        // a value of a later version is Balanced, and the preset is kept
        {"Later", R"( Effort="fastest")", 0},
        {"Both", R"( KeepHdr="0" Effort="smaller")", PIF_TONEMAP | PIF_EFFORT_SMALLER},
    };
    // Sound that is the same for all cases, so the presets differ only in name and in the
    // attributes of the Video element.
    const std::string kAudioHd =
        R"(<Audio Format="hd.aac" Channels="2" SampleRate="48000" BitRate="160000" Disable="0"/>)";
    std::string presets;
    // The presets are written in the order of the cases, and expectFlags relies on that when it
    // compares them by index.
    for (const Case& c : cases)
        presets += std::string(R"(<Preset Name=")") + c.name + R"(" Favorite="0">)" + kAudioHd +
                   R"(<Video Format="hevc" Size="0x0" FrameRate="0/0" BitRate="0" Disable="0")" +
                   c.attributes + "/></Preset>";
    auto catalog =
        CatalogWithStore(Store(Group("Videos", FormatElement("MP4 - H.265", presets))), false);
    // Used on the catalog as first read and again after the reload, with `when` telling in a
    // failure which of them it was.
    const auto expectFlags = [&](const CMediaCatalog& read, const char* when) {
        CFileFormat& mp4 = Format(read, "MP4 - H.265");
        ASSERT_EQ(mp4.GetPresetCount(), int(cases.size())) << when;
        for (size_t i = 0; i < cases.size(); ++i) {
            const CPreset& preset = *mp4.GetPreset(int(i));
            // The mask limits the comparison to the flags under test, so others in the same word
            // do not matter.
            EXPECT_EQ(preset.m_info.dwFlags & (PIF_TONEMAP | PIF_EFFORT_MASK), cases[i].flags)
                << when << " " << cases[i].name;
            COutputParams output;
            ASSERT_TRUE(mp4.ApplyToOutput(output, preset, nullptr, nullptr));
            EXPECT_EQ(output.toneMapHdr, (cases[i].flags & PIF_TONEMAP) != 0) << cases[i].name;
            // COutputParams holds the effort as the same flag bits that the preset has, so the
            // masked value can be compared directly.
            EXPECT_EQ(output.effort, cases[i].flags & PIF_EFFORT_MASK) << cases[i].name;
        }
    };
    expectFlags(*catalog, "read");

    // Written back: only the presets with a choice off its default say so.
    const QString folder = QFileInfo(catalog->m_strStorePath).absolutePath();
    catalog->Close();
    const std::string rewritten = ReadBytes(StorePath(folder));
    // Counts the places where the text occurs, moving on one character after each match.
    const auto count = [&](const std::string& text) {
        size_t found = 0;
        for (size_t at = rewritten.find(text); at != std::string::npos;
             at = rewritten.find(text, at + 1))
            ++found;
        return found;
    };
    // KeepHdr comes from "HdrOff" and "Both". Effort comes from "Fast", "Small" and "Both": "Said"
    // names the default and "Later" was read as the default, so neither writes the attribute
    // again.
    EXPECT_EQ(count("KeepHdr"), 2u);
    EXPECT_EQ(count("Effort="), 3u);
    EXPECT_EQ(count(R"(Effort="faster")"), 1u);
    // The case with both choices fixes the order of the attributes: after Disable, KeepHdr before
    // Effort.
    EXPECT_NE(rewritten.find(R"(Disable="0" KeepHdr="0" Effort="smaller"/>)"), std::string::npos);

    CAppCatalog reloaded;
    reloaded.SetReadOnly(true);
    reloaded.Init(folder);
    // The same flags must come out of the rewritten store, although "Said" and "Later" no longer
    // carry an attribute there.
    expectFlags(reloaded, "reloaded");
}

} // namespace
