// Output name templates: each field, {n}'s padding, templates that could leave the output
// folder or give two rows one name, and the default naming exactly as before.
#include <gtest/gtest.h>

#include <QDir>

#include "catalog/file_format.h"
#include "core/convert_item.h"
#include "core/convert_job.h"
#include "core/name_template.h"
#include "core/output_names.h"
#include "factory_catalog.h"

namespace {

NAMEFIELDS Fields()
{
    NAMEFIELDS fields;
    fields.name = "talk.part1";
    fields.ext = "mkv";
    fields.format = "Phone / Tablet - H.264";
    fields.preset = "Small\tone";
    fields.width = 640;
    fields.height = 360;
    fields.date = "2024-05-01T10:20:30.000000Z";
    fields.row = 7;
    fields.rows = 12;
    fields.folder = "Holiday";
    return fields;
}

TEST(NameTemplate, ExpandsEveryField)
{
    const struct
    {
        const char* nameTemplate;
        const char* expected;
    } cases[] = {
        {"{name}", "talk.part1"},
        {"{name}.{ext}", "talk.part1.mkv"},
        // names from the catalog are made safe: no separator, no control character
        {"{format}", "Phone _ Tablet - H.264"},
        {"{preset}", "Small_one"},
        {"{width}x{height}", "640x360"},
        {"{date}", "2024-05-01"},
        {"{n}", "07"},
        {"{folder}-{n} {name}", "Holiday-07 talk.part1"},
        {"plain text, {braces} aside", nullptr}, // unknown field
        {"..", nullptr},
        {"{ext}", nullptr}, // see below: an empty extension leaves nothing
    };
    for (const auto& c : cases) {
        NAMEFIELDS fields = Fields();
        if (QString(c.nameTemplate) == "{ext}")
            fields.ext.clear();
        EXPECT_EQ(ExpandNameTemplate(c.nameTemplate, fields), c.expected ? c.expected : "")
            << c.nameTemplate;
    }

    // {n} is padded to the digits of the number of rows
    const struct
    {
        int row, rows;
        const char* expected;
    } numbers[] = {{1, 9, "1"}, {1, 12, "01"}, {12, 12, "12"}, {5, 100, "005"}, {1, 1, "1"}};
    for (const auto& n : numbers) {
        NAMEFIELDS fields = Fields();
        fields.row = n.row;
        fields.rows = n.rows;
        EXPECT_EQ(ExpandNameTemplate("{n}", fields), n.expected) << n.row << "/" << n.rows;
    }
}

TEST(NameTemplate, RefusesTemplatesThatLeaveTheFolderOrNameNothing)
{
    for (const QString& bad :
         {QString("../{name}"), QString("{name}/x"), QString("/tmp/{name}"), QString("{nmae}"),
          QString("{name"), QString(""), QString("  "), QString("a") + QChar(0) + "b"}) {
        EXPECT_FALSE(CheckNameTemplate(bad).isEmpty()) << bad.toStdString();
        EXPECT_TRUE(ExpandNameTemplate(bad, Fields()).isEmpty()) << bad.toStdString();
    }
    EXPECT_TRUE(CheckNameTemplate("{name} (copy) }").isEmpty());
    // a date tag is used only when it is a real date, never pasted as it is
    for (const char* tag :
         {"2024-02-30", "2024-05-01/../../etc", "yesterday", "2024-5-1", "20240501", "2024-05-01x"})
        EXPECT_EQ(DateFromTag(tag), "") << tag;
    EXPECT_EQ(DateFromTag("2024-02-29 23:59"), "2024-02-29");
    EXPECT_EQ(DateFromTag("2024-02-29"), "2024-02-29");
}

class OutputNamesByTemplate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        catalog = morvane::test::MakeFactoryCatalog();
        CFileFormat* avi = catalog->FindFormat("AVI");
        ASSERT_NE(avi, nullptr);
        job.preset = avi->GetDefaultPreset();
        job.outputFolder = "/out";
        for (const char* path : {"/in/x/a.flv", "/in/y/a.mp4", "/in/x/b.flv"}) {
            items.push_back(std::make_unique<CConvertItem>());
            items.back()->inputPath = path;
            job.items.append(items.back().get());
        }
    }

    QStringList Names(const QString& nameTemplate)
    {
        job.nameTemplate = nameTemplate;
        QStringList names;
        for (const OUTPUTNAME& name : NameOutputs(job))
            names << name.path;
        return names;
    }

    std::unique_ptr<CAppCatalog> catalog;
    std::vector<std::unique_ptr<CConvertItem>> items;
    CConvertJob job;
};

TEST_F(OutputNamesByTemplate, DefaultNamesAsBeforeAndTemplatesNameEachRow)
{
    // the default: input base names, a free name for the second "a"
    EXPECT_TRUE(CheckOutputNames(job).isEmpty());
    EXPECT_EQ(Names("{name}"), (QStringList{"/out/a.avi", "/out/a (2).avi", "/out/b.avi"}));
    EXPECT_EQ(Names("{n}-{folder}-{name}.{ext}"),
              (QStringList{"/out/1-x-a.flv.avi", "/out/2-y-a.mp4.avi", "/out/3-x-b.flv.avi"}));
    EXPECT_TRUE(CheckOutputNames(job).isEmpty());
    // inputs that share a base name share it under a template too: free names as before
    EXPECT_EQ(Names("{name} {format}"),
              (QStringList{"/out/a AVI.avi", "/out/a AVI (2).avi", "/out/b AVI.avi"}));
    EXPECT_TRUE(CheckOutputNames(job).isEmpty());
    // each output beside its input
    job.sameAsInput = true;
    EXPECT_EQ(Names("{n}"), (QStringList{"/in/x/1.avi", "/in/y/2.avi", "/in/x/3.avi"}));
}

TEST_F(OutputNamesByTemplate, TemplatesThatCannotNameTheRowsAreRefused)
{
    // a and b become one file
    job.nameTemplate = "{folder}";
    EXPECT_NE(CheckOutputNames(job).indexOf("x.avi"), -1) << CheckOutputNames(job).toStdString();
    job.nameTemplate = "{preset}";
    EXPECT_FALSE(CheckOutputNames(job).isEmpty());
    // in their own folders x and y they do not meet
    job.sameAsInput = true;
    job.nameTemplate = "{n}";
    EXPECT_TRUE(CheckOutputNames(job).isEmpty());
    job.sameAsInput = false;
    for (const char* bad : {"{bogus}", "../{name}", "..", "{ext}{ext}x/"}) {
        job.nameTemplate = bad;
        EXPECT_FALSE(CheckOutputNames(job).isEmpty()) << bad;
    }
    // an input without an extension: "{ext}" names nothing for it
    items[0]->inputPath = "/in/x/a";
    job.nameTemplate = "{ext}";
    EXPECT_NE(CheckOutputNames(job).indexOf("\"a\""), -1) << CheckOutputNames(job).toStdString();
}

} // namespace
