// Combo boxes: two-column texts, icon items, path and folder selection rules, the size combo.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "controls/folder_combo_box.h"
#include "controls/image_list.h"
#include "controls/name_icon_provider.h"
#include "controls/size_combo_box.h"
#include "controls/tabbed_combo_box.h"
#include "test_env.h"
#include "try_wait.h"

namespace {

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

} // namespace

class ComboTest : public QObject
{
    Q_OBJECT

private slots:
    void twoColumnSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("two columns") << "FLV\tflv"
                                     << "FLV"
                                     << "flv";
        QTest::newRow("no tab") << "Custom"
                                << "Custom"
                                << "";
        QTest::newRow("first tab only") << "a\tb\tc"
                                        << "a"
                                        << "b\tc";
        QTest::newRow("empty left") << "\t320 x 240"
                                    << ""
                                    << "320 x 240";
    }

    void twoColumnSplit()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QString gotLeft = "x";
        QString gotRight = "x";
        CTabbedComboBox::SplitColumns(text, gotLeft, gotRight);
        QCOMPARE(gotLeft, left);
        QCOMPARE(gotRight, right);
    }

    void tabbedComboItems()
    {
        CTabbedComboBox combo;
        QCOMPARE(combo.m_nSecondColumn, 80);
        QVERIFY(combo.m_bGreySecondColumn);
        QCOMPARE(combo.AddString("Flash Video\tflv", 7), 0);
        QCOMPARE(combo.AddString("Custom", 9), 1);
        QCOMPARE(combo.GetItemData(1), quintptr(9));
        QSignalSpy chosen(&combo, &QComboBox::activated);
        combo.SetCurSel(1);
        QCOMPARE(combo.GetCurSel(), 1);
        QCOMPARE(chosen.count(), 0); // only the user's choice is a selection change
        combo.resize(240, combo.sizeHint().height());
        QVERIFY(!combo.grab().isNull()); // paints both columns without trouble
    }

    void iconItems()
    {
        CIconComboBox combo;
        CImageList images;
        images.Add(QPixmap(16, 16));
        images.Add(QPixmap(16, 16));
        combo.SetImageList(&images);
        QCOMPARE(combo.InsertItem(-1, "Video Stream 1", 0), 0);
        QCOMPARE(combo.InsertItem(0, "Audio", 1, 0, 1), 0);
        QCOMPARE(combo.GetCurSel(), -1); // inserting selects nothing
        int image = -2;
        int selected = -2;
        QVERIFY(combo.GetItemImages(1, image, selected));
        QCOMPARE(image, 0);
        QCOMPARE(selected, 0); // -1 meant the same as the image
        combo.SetItemImage(1, 1);
        QVERIFY(combo.GetItemImages(1, image, selected));
        QCOMPARE(image, 1);
        QCOMPARE(selected, 0); // -1 leaves the selected image alone
        QVERIFY(!combo.GetItemImages(5, image, selected));
        QCOMPARE(combo.GetItemText(5), QString());
        QCOMPARE(combo.FindItem(0, "VIDEO stream 1"), 1);
        QCOMPARE(combo.FindItem(2, "Audio"), -1);
        QCOMPARE(combo.FindItem(0, "Video"), -1);
    }

    void droppedWidthRoomForScrollBar()
    {
        CIconComboBox combo;
        combo.setMaxVisibleItems(4);
        for (int i = 0; i < 4; ++i)
            combo.InsertItem(-1, QString("Item %1").arg(i), -1);
        combo.AdjustDroppedWidth();
        const int fitting = combo.GetDroppedWidth();
        combo.InsertItem(-1, "Item 4", -1);
        combo.AdjustDroppedWidth();
        QCOMPARE(combo.GetDroppedWidth(),
                 fitting + combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo));
    }

    void folderComboRules()
    {
        const QString root =
            QString::fromStdString(morvane::test::MakeTempFolder("folders").string());
        QStringList recent;
        for (const char* name : {"one", "two", "three"}) {
            QDir(root).mkpath(name);
            recent << root + "/" + name;
        }
        recent << QString() << root + "/after-the-gap";

        CFolderComboBox combo(CPathComboBox::AUTOCOMPLETE_FILES);
        combo.AttachRecentList(&recent);
        QCOMPARE(Items(combo), recent.mid(0, 3)); // stops at the first empty entry
        QVERIFY(combo.itemIcon(0).isNull() == false);

        // a path already listed (written another way) moves to the top with the new text
        QCOMPARE(combo.SetPath(root + "/two/", false), 0);
        QCOMPARE(Items(combo), (QStringList{root + "/two/", recent[0], recent[2]}));
        QCOMPARE(combo.GetText(), root + "/two/");

        // a new path without add only becomes the edit text
        QCOMPARE(combo.SetPath(root + "/elsewhere", false), -1);
        QCOMPARE(Items(combo), recent.mid(0, 3));
        QCOMPARE(combo.GetText(), root + "/elsewhere");
        // letter case names another folder here
        QCOMPARE(combo.SetPath(root + "/ONE", false), -1);
        QCOMPARE(combo.SetPath(QString(), true), -1);
        QCOMPARE(combo.GetText(), root + "/ONE");

        // with add it goes to the top and is chosen; a missing folder has no icon
        QCOMPARE(combo.SetPath(root + "/missing", true), 0);
        QCOMPARE(combo.itemText(0), root + "/missing");
        QVERIFY(combo.itemIcon(0).isNull());

        // dropping down shows the recent list's own order again and keeps the edit text
        combo.setEditText(root + "/typed");
        combo.showPopup();
        combo.hidePopup();
        QCOMPARE(Items(combo), recent.mid(0, 3));
        QCOMPARE(combo.GetText(), root + "/typed");
        QVERIFY(combo.GetDroppedWidth() > 0);
    }

    // Completing beside a FIFO lists it without opening it: a reader would block for good.
    void completionOpensNoFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("whole file system") << int(CPathComboBox::AUTOCOMPLETE_ALL);
        QTest::newRow("files") << int(CPathComboBox::AUTOCOMPLETE_FILES);
        QTest::newRow("folders") << int(CPathComboBox::AUTOCOMPLETE_FOLDERS);
    }

    void completionOpensNoFile()
    {
        QFETCH(int, mode);
        const QString root =
            QString::fromStdString(morvane::test::MakeTempFolder("complete").string());
        QDir(root).mkpath("pfolder");
        QFile file(root + "/play.mp4");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray fifo = QFile::encodeName(root + "/pipe.mp4");
        ::unlink(fifo.constData());
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

        CPathComboBox combo(mode);
        combo.resize(400, 24);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QVERIFY(combo.lineEdit()->completer());
        auto* model = qobject_cast<QFileSystemModel*>(combo.lineEdit()->completer()->model());
        QVERIFY(model);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        const auto loadedFolder = [&](const QString& folder) {
            for (const QList<QVariant>& arguments : std::as_const(loaded)) {
                if (QDir::cleanPath(arguments.first().toString()) == folder)
                    return true;
            }
            return false;
        };
        combo.lineEdit()->setFocus();
        QTest::keyClicks(combo.lineEdit(), root + "/p");
        // The model lists on its own thread, FIFO included. Typing asks for the folders of
        // the text one level at a time, each once the one above has arrived; the folder
        // holding the FIFO is asked for here as the completer asks for it.
        model->fetchMore(model->index(root));
        QTRY_VERIFY_WITH_TIMEOUT(loadedFolder(root), morvane::test::ScaledTimeout(30000));
        // what the popup shows asks for icons and types on this thread
        QCompleter* completer = combo.lineEdit()->completer();
        completer->setCompletionPrefix(root + "/p");
        QTRY_VERIFY_WITH_TIMEOUT(completer->completionCount() > 0,
                                 morvane::test::ScaledTimeout(30000));
        for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
            completer->completionModel()->index(row, 0).data(Qt::DecorationRole);
        for (const QString& name : {QString("pipe.mp4"), QString("play.mp4"), QString("pfolder")})
            model->index(root + "/" + name, 2).data();
        // icons and types come from the name-only provider, asked here directly as the
        // model's thread asks it
        CNameIconProvider provider;
        const QFileInfo pipe(QFile::decodeName(fifo));
        QVERIFY(!provider.icon(pipe).isNull());
        QCOMPARE(
            provider.type(pipe),
            QMimeDatabase().mimeTypeForFile("pipe.mp4", QMimeDatabase::MatchExtension).comment());
        QCOMPARE(provider.type(QFileInfo(root + "/pfolder")), QString("Folder"));
        // a folder asked for after all that: once the model's thread has listed it, it has
        // handled everything asked of it before
        model->fetchMore(model->index(root + "/pfolder"));
        QTRY_VERIFY_WITH_TIMEOUT(loadedFolder(root + "/pfolder"),
                                 morvane::test::ScaledTimeout(30000));
        // a writer opening without blocking finds a reader only if something opened the FIFO
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        const int reason = errno;
        if (writer >= 0)
            ::close(writer);
        QVERIFY2(writer < 0 && reason == ENXIO, "the FIFO was opened while completing");
    }

    void sizeCombo()
    {
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* before = new QLineEdit(&dialog);
        auto* combo = new CSizeComboBox(&dialog);
        auto* after = new QLineEdit(&dialog);
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
        combo->addItem("Auto");
        combo->addItem("640 x 480");
        dialog.resize(240, 120);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        QSignalSpy edits(combo, &CSizeComboBox::EditChange);
        emit combo->activated(1);
        QCOMPARE(combo->GetWidthField()->text(), QString("640"));
        QCOMPARE(combo->GetHeightField()->text(), QString("480"));
        QCOMPARE(QApplication::focusWidget(), combo->GetWidthField());
        emit combo->activated(0);
        QCOMPARE(combo->GetWidthField()->text(), QString("Auto"));
        QCOMPARE(combo->GetHeightField()->text(), QString("Auto"));
        int width = -1;
        int height = -1;
        combo->GetSize(width, height);
        QCOMPARE(width, 0);
        QCOMPARE(height, 0);
        QCOMPARE(edits.count(), 0); // the program's own writing is not reported

        combo->GetWidthField()->clear();
        QTest::keyClicks(combo->GetWidthField(), "320");
        // Tab moves from the width to the height field, the next Tab leaves the control
        QTest::keyClick(combo->GetWidthField(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), combo->GetHeightField());
        combo->GetHeightField()->clear();
        QTest::keyClicks(combo->GetHeightField(), "240");
        QCOMPARE(combo->currentText(), QString("320 x 240"));
        MORVANE_TRY_VERIFY(edits.count() > 0);
        QTest::keyClick(combo->GetHeightField(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), combo->GetWidthField());
        QTest::keyClick(combo->GetWidthField(), Qt::Key_Tab);
        QTest::keyClick(combo->GetHeightField(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);

        // data exchange both ways
        int w = 0;
        int h = 0;
        combo->ExchangeSize(true, w, h);
        QCOMPARE(w, 320);
        QCOMPARE(h, 240);
        w = 176;
        h = 0;
        combo->ExchangeSize(false, w, h);
        QCOMPARE(combo->currentText(), QString("176 x 0"));
        QCOMPARE(combo->GetHeightField()->text(), QString("Auto"));
        combo->GetWidthField()->setText("12abc");
        combo->GetSize(w, h);
        QCOMPARE(w, 0);
    }
};

QTEST_MAIN(ComboTest)
#include "combo_test.moc"
