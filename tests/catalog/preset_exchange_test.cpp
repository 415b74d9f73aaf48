// Presets as files: an export read back into another catalog, merging by name, and files
// that cannot be used.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <tuple>

#include <QDir>

#include "catalog/file_format.h"
#include "catalog/preset_import.h"
#include "catalog/preset_store.h"
#include "catalog_fixture.h"
#include "test_env.h"

using morvane::test::Format;
using morvane::test::MakeFactoryCatalog;
using morvane::test::MakeTempFolder;

namespace {

// Only the folder is made here; export.xml does not exist until a test writes it, so a test can
// also ask for a path with no file behind it.
QString TempFile(const std::string& name)
{
    return QDir(QString::fromStdString(MakeTempFolder("preset-exchange-" + name).string()))
        .filePath(QStringLiteral("export.xml"));
}

// MergePresetFile calls this to reach the list it merges into. It hands out the address of the
// format's own list, so the merge changes the catalog itself and the tests can look at the catalog
// afterwards.
CPresetList* ListOf(CFileFormat* format)
{
    return &format->m_pPresets;
}

TEST(PresetExchange, ExportThenImportIntoAFreshCatalogGivesTheSamePresets)
{
    auto source = MakeFactoryCatalog();
    CFileFormat& flv = Format(*source, "FLV");
    CFileFormat& mp3 = Format(*source, "MP3");
    auto mine = std::make_unique<CPreset>(*mp3.GetPreset(1));
    // The name holds a character outside ASCII and the five characters XML reserves, so it comes
    // back equal only if writing escapes them and reading undoes it.
    mine->SetName(QString::fromUtf8("Mine \xE2\x9C\x93 <&\"'>"));
    mine->m_info.nSampleRate = 22050;
    mine->SetFavorite(true);
    // After the move `mine` is null, which is why the preset is reached through m_pPresets.back()
    // from here on.
    mp3.m_pPresets.push_back(std::move(mine));
    // The MP3 preset stands between two FLV presets, and those are in reverse order. This tells
    // the two ordering rules apart: FLV must end up with 2, then 0, whatever stands between them.
    const std::vector<const CPreset*> exported = {flv.GetPreset(2), mp3.m_pPresets.back().get(),
                                                  flv.GetPreset(0)};
    const QString path = TempFile("roundtrip");
    ASSERT_TRUE(CPresetStore::Export(*source, exported, path));

    // A catalog whose lists are empty takes exactly the exported presets: formats in catalog
    // order, each format's presets in the order given.
    auto target = MakeFactoryCatalog();
    // With the factory presets still in place the exported factory names would clash and the merge
    // would ask about them.
    Format(*target, "FLV").m_pPresets.clear();
    Format(*target, "MP3").m_pPresets.clear();
    PRESETFILE file;
    ASSERT_EQ(CPresetStore::ReadFile(*target, path, file), CPresetStore::ReadResult::Usable);
    EXPECT_TRUE(file.unusable.isEmpty());
    // No name can clash in the empty lists, so the question must not be asked. If it were, the
    // Cancel answer would leave the lists empty and the counts below would fail.
    const PRESETIMPORT result =
        MergePresetFile(file, ListOf, [](const CPreset&) { return EImportAnswer::Cancel; });
    EXPECT_EQ(result.added.size(), 3);
    const CFileFormat& flvAfter = Format(*target, "FLV");
    const CFileFormat& mp3After = Format(*target, "MP3");
    ASSERT_EQ(flvAfter.GetPresetCount(), 2);
    ASSERT_EQ(mp3After.GetPresetCount(), 1);
    const std::pair<const CPreset*, const CPreset*> pairs[] = {
        {flv.GetPreset(2), flvAfter.GetPreset(0)},
        {flv.GetPreset(0), flvAfter.GetPreset(1)},
        {mp3.m_pPresets.back().get(), mp3After.GetPreset(0)}};
    for (const auto& [before, after] : pairs) {
        EXPECT_EQ(after->GetName(), before->GetName());
        const PRESETINFO& x = before->m_info;
        const PRESETINFO& y = after->m_info;
        EXPECT_EQ(x.dwFlags, y.dwFlags); // the favorite mark too
        EXPECT_STREQ(x.szAudioCodec, y.szAudioCodec);
        EXPECT_STREQ(x.szVideoCodec, y.szVideoCodec);
        EXPECT_EQ(std::tie(x.nChannels, x.nSampleRate, x.nAudioBitRate, x.nWidth, x.nHeight,
                           x.nFrameRateNum, x.nFrameRateDen, x.nVideoBitRate),
                  std::tie(y.nChannels, y.nSampleRate, y.nAudioBitRate, y.nWidth, y.nHeight,
                           y.nFrameRateNum, y.nFrameRateDen, y.nVideoBitRate))
            << before->GetName().toStdString();
        // An imported preset has to belong to the format of the target catalog. A pointer still
        // leading to the source's format would dangle once that catalog is gone.
        EXPECT_EQ(after->m_pFormat, &(after == mp3After.GetPreset(0) ? mp3After : flvAfter));
    }
}

TEST(PresetExchange, SameNamesAskAndCancelChangesNothing)
{
    auto source = MakeFactoryCatalog();
    CFileFormat& flv = Format(*source, "FLV");
    // two presets with factory names but other settings, one new
    std::vector<std::unique_ptr<CPreset>> changed;
    // These copies keep their factory names, so they clash on import, while the bit rate of 123000
    // shows later whether a preset came from the file or from the catalog.
    for (int index : {0, 1}) {
        changed.push_back(std::make_unique<CPreset>(*flv.GetPreset(index)));
        changed.back()->m_info.nVideoBitRate = 123000;
    }
    changed.push_back(std::make_unique<CPreset>(*flv.GetPreset(2)));
    changed.back()->SetName(QStringLiteral("Brand New"));
    const QString path = TempFile("names");
    ASSERT_TRUE(CPresetStore::Export(*source,
                                     {changed[0].get(), changed[1].get(), changed[2].get()}, path));
    PRESETFILE file;
    // The file is read against the catalog it was exported from, so the first two names are
    // already there and only "Brand New" is not.
    ASSERT_EQ(CPresetStore::ReadFile(*source, path, file), CPresetStore::ReadResult::Usable);

    const int count = flv.GetPresetCount();
    // Taken by value, because the comparison after the merge needs the settings as they were
    // before it.
    const PRESETINFO first = flv.GetPreset(0)->m_info;
    QStringList asked;
    // the second question is cancelled: the first answer is not carried out either
    PRESETIMPORT result = MergePresetFile(file, ListOf, [&asked](const CPreset& existing) {
        asked << existing.GetName();
        // The name is appended before the size is looked at, so size 1 means the first question
        // (Replace) and size 2 the second (Cancel).
        return asked.size() == 1 ? EImportAnswer::Replace : EImportAnswer::Cancel;
    });
    EXPECT_TRUE(result.cancelled);
    // Two questions for three presets: "Brand New" has no namesake in the list and is not asked
    // about.
    EXPECT_EQ(asked, (QStringList{flv.GetPreset(0)->GetName(), flv.GetPreset(1)->GetName()}));
    EXPECT_EQ(flv.GetPresetCount(), count);
    EXPECT_EQ(std::memcmp(&flv.GetPreset(0)->m_info, &first, sizeof first), 0);

    // replace the first, keep the second; the new one goes at the end
    result = MergePresetFile(file, ListOf, [&flv](const CPreset& existing) {
        // Comparing addresses works because the callback is given the catalog's own preset and not
        // a copy of it.
        return &existing == flv.GetPreset(0) ? EImportAnswer::Replace : EImportAnswer::Keep;
    });
    EXPECT_EQ(result.replaced.size(), 1);
    EXPECT_EQ(result.kept.size(), 1);
    // Entries of the result carry the format's name before the preset's, as "FLV: Brand New".
    EXPECT_EQ(result.added, QStringList{QStringLiteral("FLV: Brand New")});
    EXPECT_EQ(flv.GetPresetCount(), count + 1);
    EXPECT_EQ(flv.GetPreset(0)->m_info.nVideoBitRate, 123000);
    EXPECT_NE(flv.GetPreset(1)->m_info.nVideoBitRate, 123000);
    EXPECT_EQ(flv.m_pPresets.back()->GetName(), "Brand New");
}

TEST(PresetExchange, UnusableFilesGiveNothingAndUnusablePresetsAreNamed)
{
    auto catalog = MakeFactoryCatalog();
    const QString path = TempFile("damaged");
    // Three ways to be unreadable: XML cut off before its closing tags, well-formed XML with a
    // different Factory name, and text that is no XML.
    const char* const damaged[] = {
        "<?xml version=\"1.0\"?><Presets><Factory Name=\"Zembrin Morvane\"><Group Name=\"Flash\">",
        "<?xml version=\"1.0\"?><Presets><Factory Name=\"Someone Else\"><Group Name=\"Flash\">"
        "<Format Name=\"FLV\"/></Group></Factory></Presets>",
        "not xml at all",
    };
    for (const char* text : damaged) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before ReadFile opens it. Truncating keeps the tail of a longer earlier text out of
        // the file.
        std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << text;
        PRESETFILE file;
        // A leftover entry shows that ReadFile empties its output even when it fails, so callers
        // may reuse one PRESETFILE.
        file.unusable << QStringLiteral("stale");
        EXPECT_EQ(CPresetStore::ReadFile(*catalog, path, file),
                  CPresetStore::ReadResult::Unreadable)
            << text;
        EXPECT_TRUE(file.presets.empty());
        EXPECT_TRUE(file.unusable.isEmpty());
    }
    PRESETFILE file;
    // A path with no file gives Missing, which callers can tell from Unreadable.
    EXPECT_EQ(CPresetStore::ReadFile(*catalog, path + QStringLiteral(".none"), file),
              CPresetStore::ReadResult::Missing);

    // another version's file: an unknown codec and an unknown format are named, the rest read
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?><Presets Version=\"9\"><Factory Name=\"Zembrin Morvane\">"
           "<Group Name=\"Audios\"><Format Name=\"MP3\">"
           "<Preset Name=\"Good\" Favorite=\"0\"><Audio Format=\"mp3\" Channels=\"2\" "
           "SampleRate=\"44100\" BitRate=\"128000\" Disable=\"0\"/></Preset>"
           "<Preset Name=\"Future\" Favorite=\"0\"><Audio Format=\"mp9\" Channels=\"2\" "
           "SampleRate=\"44100\" BitRate=\"128000\" Disable=\"0\"/></Preset>"
           "</Format><Format Name=\"Hologram\"><Preset Name=\"3D\" Favorite=\"0\"/></Format>"
           "</Group></Factory></Presets>";
    // One bad codec or format must not cost the whole file: it stays Usable, and what could not be
    // read is listed in file order, "MP3: Future" before "Hologram: 3D".
    ASSERT_EQ(CPresetStore::ReadFile(*catalog, path, file), CPresetStore::ReadResult::Usable);
    ASSERT_EQ(file.presets.size(), 1u);
    EXPECT_STREQ(file.presets[0].info.szName, "Good");
    EXPECT_EQ(file.unusable, (QStringList{"MP3: Future", "Hologram: 3D"}));
}

} // namespace
