// The controls' links to the desktop: opening with the desktop's handler and hearing when
// none opened it, the file-type icons with our own for desktops without an icon theme, and
// text boxes that select their text when they get the focus.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "controls/desktop_open.h"
#include "controls/select_on_focus.h"
#include "controls/system_image_list.h"
#include "resources/resource_images.h"
#include "test_env.h"
#include "try_wait.h"

// Counts the opener processes done with: the process deletes itself once it has said what
// it had to say, so its deletion is the last thing an opening does.
class CProcessEnds : public QObject
{
public:
    CProcessEnds() { QCoreApplication::instance()->installEventFilter(this); }
    ~CProcessEnds() override { QCoreApplication::instance()->removeEventFilter(this); }
    int ended = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QProcess*>(watched))
            ++ended;
        return false;
    }
};

class DesktopTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;
    QByteArray m_path;

    // PATH holds only our folder, with an xdg-open that ends with exitCode (none for -1)
    void UseOpener(int exitCode)
    {
        QFile::remove(m_bin.filePath(QStringLiteral("xdg-open")));
        if (exitCode >= 0) {
            QFile opener(m_bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1/opened\"\nexit %2\n")
                             .arg(m_bin.path())
                             .arg(exitCode)
                             .toUtf8());
            opener.close();
            QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", m_bin.path().toLocal8Bit());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        m_path = qgetenv("PATH");
    }
    void cleanup() { qputenv("PATH", m_path); }

    void openSaysWhenNothingOpened_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("failed");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("no tool for the type") << 3 << true;
        QTest::newRow("the handler failed") << 4 << true;
        QTest::newRow("no xdg-open at all") << -1 << true;
    }
    void openSaysWhenNothingOpened()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, failed);
        UseOpener(exitCode);
        QFile::remove(m_bin.filePath(QStringLiteral("opened")));
        const QString folder = m_bin.path() + QStringLiteral("/a folder");
        QVERIFY(QDir().mkpath(folder));

        QObject context;
        int failures = 0;
        CProcessEnds processes;
        desktop_open::Open(QUrl::fromLocalFile(folder), &context, [&] { ++failures; });
        QCOMPARE(failures, 0); // never from inside the call: the caller may not be ready
        if (exitCode >= 0) {
            // the answer comes once the handler has ended
            QTRY_COMPARE_WITH_TIMEOUT(processes.ended, 1, morvane::test::ScaledTimeout(60000));
            // the local path reaches the handler as a path, spaces and all
            QFile opened(m_bin.filePath(QStringLiteral("opened")));
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(), folder);
        } else {
            // without xdg-open the answer is queued at once; a timer queued after it runs
            // after it
            bool later = false;
            QTimer::singleShot(0, &context, [&] { later = true; });
            MORVANE_TRY_VERIFY(later);
        }
        QCOMPARE(failures, failed ? 1 : 0);
    }

    void noAnswerAfterTheAskerIsGone()
    {
        UseOpener(3);
        int failures = 0;
        CProcessEnds processes;
        {
            QObject context;
            desktop_open::Open(QUrl(QStringLiteral("mailto:someone@example.org")), &context,
                               [&] { ++failures; });
        }
        // the handler ended with "no tool", and the process is done with
        QTRY_COMPARE_WITH_TIMEOUT(processes.ended, 1, morvane::test::ScaledTimeout(60000));
        QCOMPARE(failures, 0);
    }

    void mediaFilesGetOurIconsWithoutATheme()
    {
        QTemporaryDir noThemes;
        QIcon::setThemeSearchPaths({noThemes.path()});
        QIcon::setThemeName(QStringLiteral("no-such-theme"));
        const struct
        {
            const char* name;
            const char* resource;
        } cases[] = {
            {"clip.mp4", ":/morvane/mimetypes/video.svg"},
            {"clip.flv", ":/morvane/mimetypes/video.svg"},
            {"song.mp3", ":/morvane/mimetypes/audio.svg"},
            {"list.m3u", ":/morvane/mimetypes/playlist.svg"},
            {"list.pls", ":/morvane/mimetypes/playlist.svg"},
        };
        for (const auto& entry : cases) {
            const int index = CSystemImageList::IndexOf(QString::fromLatin1(entry.name));
            const QImage shown = CSystemImageList::Small().GetIcon(index).pixmap(16, 16).toImage();
            const QImage ours =
                CResourceImages::Render(QString::fromLatin1(entry.resource), QSize(16, 16))
                    .toImage();
            QVERIFY2(!ours.isNull(), entry.resource);
            QVERIFY2(shown.convertToFormat(QImage::Format_ARGB32) ==
                         ours.convertToFormat(QImage::Format_ARGB32),
                     entry.name);
        }
        // other files keep the generic file icon
        static const QMimeDatabase database;
        QVERIFY(CSystemImageList::GetOwnMediaIcon(
                    database.mimeTypeForName(QStringLiteral("text/plain")))
                    .isEmpty());
    }

    void textBoxSelectsItsTextOnFocus()
    {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* box = new QLineEdit(QStringLiteral("*.flv"), &window);
        box->move(0, 40);
        SelectAllOnFocus(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        first->setFocus();
        box->setCursorPosition(2);
        QVERIFY(!box->hasSelectedText());
        box->setFocus(Qt::TabFocusReason);
        MORVANE_TRY_COMPARE(box->selectedText(), QStringLiteral("*.flv"));
        QTest::keyClicks(box, QStringLiteral("*.mp4"));
        QCOMPARE(box->text(), QStringLiteral("*.mp4")); // typing replaces the pattern
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
