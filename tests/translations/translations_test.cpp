/*
 * Checks that the translation catalogs are complete and that installing them yields the expected
 * texts. The completeness tests run lupdate on a temporary copy of a catalog, parse the result
 * into Message records and report the unfinished ones, so a text marked in the sources but never
 * translated fails. The other tests create an application object, install the translations for a
 * locale and compare what translate returns, plurals included.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include "test_env.h"
#include "translations/app_translations.h"

namespace {

struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    bool finished = true;
};

// The committed catalog brought up to date with the sources, the way the
// update_translations target does it, in a copy: new texts come out unfinished.
QList<Message> UpdatedCatalog(const QString& name, const QStringList& extraOptions)
{
    const QString copy =
        QString::fromStdString((morvane::test::MakeTempFolder("ts") / name.toStdString()).string());
    // QFile::copy does not overwrite, so a copy left by an earlier call would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(QStringLiteral(MORVANE_TRANSLATIONS_DIR "/") + name, copy))
        ADD_FAILURE() << "cannot copy " << name.toStdString();
    QProcess lupdate;
    // Errors lupdate prints then appear in the failure message below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(MORVANE_LUPDATE),
                  QStringList{QStringLiteral("-I"), QStringLiteral(MORVANE_SOURCE_DIR),
                              QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                              QStringLiteral("none")}
                      << extraOptions
                      << QStringList{QStringLiteral("@" MORVANE_TRANSLATED_SOURCES),
                                     QStringLiteral("-ts"), copy});
    const bool ran = lupdate.waitForFinished(100'000);
    const QByteArray output = lupdate.readAll();
    EXPECT_TRUE(ran && lupdate.exitCode() == 0) << output.toStdString();

    QList<Message> messages;
    QFile file(copy);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    // The parser relies on the order of elements in a .ts file: a context's name comes before its
    // messages, and a message's source before its translation. The translation element therefore
    // completes the record and appends it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto tag = xml.name();
        if (tag == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (tag == QLatin1String("message")) {
            // A fresh record for each message keeps the flags of the previous one from carrying
            // over.
            message = Message{
                context, QString(),
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes"), true};
        } else if (tag == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (tag == QLatin1String("translation")) {
            // The attribute is read first because readElementText moves the reader to the end of
            // the element. A finished text has no type; lupdate gives new ones type="unfinished".
            const auto type = xml.attributes().value(QLatin1String("type"));
            message.finished = type.isEmpty();
            // a plural's forms each need a text
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (text.trimmed().isEmpty())
                message.finished = false;
            messages.append(message);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// Each entry names its context and source text, for example CShutdownDlg: "%n second(s)", so it
// can be found in the catalog.
QStringList Unfinished(const QList<Message>& messages)
{
    QStringList names;
    for (const Message& message : messages) {
        if (!message.finished)
            names << message.context + QStringLiteral(": \"") + message.source + u'"';
    }
    return names;
}

TEST(Catalogs, EveryMarkedTextHasItsGermanTranslation)
{
    const QList<Message> messages = UpdatedCatalog(QStringLiteral("morvane_de.ts"), {});
    // A catalog that came out empty has nothing unfinished and would pass the next check, so a
    // plausible size is required first.
    EXPECT_GT(messages.size(), 100);
    const QStringList missing = Unfinished(messages);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " untranslated (run the "
                                   << "update_translations target and translate them):\n"
                                   << missing.join(u'\n').toStdString();
}

TEST(Catalogs, EveryEnglishPluralHasItsForms)
{
    const QList<Message> messages =
        UpdatedCatalog(QStringLiteral("morvane_en.ts"), {QStringLiteral("-pluralonly")});
    EXPECT_FALSE(messages.isEmpty());
    // With -pluralonly just the plural messages should be left; any other would need an English
    // translation that merely repeats its source.
    for (const Message& message : messages)
        EXPECT_TRUE(message.numerus) << message.source.toStdString();
    const QStringList missing = Unfinished(messages);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// QCoreApplication keeps references to argc and argv, so they are members declared before app:
// built earlier and destroyed later. Only one application object may exist at a time, so each test
// holds its own as a local.
struct Application
{
    int argc = 1;
    char name[8] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// Context and source text must match the catalog entry exactly. The number picks the plural form
// and replaces %n, so 5 gives "5 Sekunden" in German.
QString Seconds(int n)
{
    return QCoreApplication::translate("CShutdownDlg", "%n second(s)", nullptr, n);
}

TEST(Catalogs, AGermanSystemGetsGermanTextsAndQtsOwn)
{
    Application application;
    ASSERT_TRUE(InstallTranslations(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(QCoreApplication::translate("CPropertySheetEx2", "&Next >"), "&Weiter >");
    EXPECT_EQ(Seconds(1), "1 Sekunde");
    EXPECT_EQ(Seconds(5), "5 Sekunden");
    // the standard buttons of message boxes (qt6-translations-l10n)
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

TEST(Catalogs, OtherLanguagesGetEnglishWithItsPluralForms)
{
    Application application;
    // The three locales share one application object, so each installation follows the one before.
    for (const QLocale& locale :
         {QLocale(QLocale::English), QLocale(QLocale::C), QLocale(QLocale::Swahili)}) {
        // The result tells whether the locale's own language was found: C and Swahili return
        // false, yet still get the English texts.
        EXPECT_EQ(InstallTranslations(locale), locale.language() == QLocale::English)
            << locale.name().toStdString();
        // Without the English catalog the source text would show through as "1 second(s)", so this
        // also proves that the fallback was installed.
        EXPECT_EQ(Seconds(1), "1 second");
        EXPECT_EQ(Seconds(2), "2 seconds");
    }
}

} // namespace
