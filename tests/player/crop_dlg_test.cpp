// The crop dialog on real frames the encoder engine grabs from generated clips: the sizes
// and the tracker for given margins, the tracker held inside the picture while dragged
// with the boxes following, Reset, the temporary frame file gone whatever closes the
// dialog, and "Detect" finding the black bars of a letterboxed and pillarboxed clip. Also
// the player pane's still of the selected input, grabbed the same way.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "core/app_paths.h"
#include "core/convert_item.h"
#include "core/encoder_engine.h"
#include "core/engine_host.h"
#include "frame/command_ids.h"
#include "gui_test_util.h"
#include "player/black_bars.h"
#include "player/crop_dlg.h"
#include "player/image_view.h"
#include "player/player_wnd.h"
#include "player/video_area.h"
#include "process.h"
#include "test_env.h"

namespace {

int Right(const QRect& rect)
{
    return rect.x() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.y() + rect.height();
}

CROPRECT Boxes(const CCropDlg& dialog)
{
    return CROPRECT{dialog.GetMarginBox(0)->value(), dialog.GetMarginBox(1)->value(),
                    dialog.GetMarginBox(2)->value(), dialog.GetMarginBox(3)->value()};
}

} // namespace

class CropDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizesAndTrackerForTheMargins();
    void trackerStaysInsideThePicture();
    void frameFileIsDeletedWhateverCloses();
    void detectFindsTheBlackBars();
    void noFrameLeavesAnEmptyView();
    void frameLargerThanTheScreenIsScaled();
    void playerPaneShowsTheFirstFrame();

private:
    QString Media(const QString& name) const { return m_media.filePath(name); }

    QDir m_media;
    CEncoderEngine m_engine;
};

void CropDlgTest::initTestCase()
{
    m_media.setPath(QString::fromStdString(morvane::test::MakeTempFolder("media").string()));
    const QString bin = QString::fromStdString(morvane::test::BinDir().string());
    QVERIFY(m_engine.Attach(QDir(bin).filePath(GetEncoderLibraryName())));
    const std::string pattern = "testsrc=rate=25:duration=4:size=";
    QVERIFY(morvane::test::GenerateMedia(Media("large.avi").toStdString(),
                                         {"-f", "lavfi", "-i", "testsrc=rate=5:duration=2:size=2400x1600",
                                          "-c:v", "mpeg4", "-q:v", "8"}));
    QVERIFY(morvane::test::GenerateMedia(Media("vga.avi").toStdString(),
                                         {"-f", "lavfi", "-i", pattern + "640x480", "-c:v",
                                          "mpeg4", "-q:v", "3"}));
    // a 320 x 192 picture in black bars of 48 (left, right) and 32 (top, bottom) pixels
    QVERIFY(morvane::test::GenerateMedia(
        Media("boxed.avi").toStdString(),
        {"-f", "lavfi", "-i", pattern + "320x192", "-vf", "pad=416:256:48:32:black", "-c:v",
         "mpeg4", "-q:v", "2"}));
    QVERIFY(morvane::test::GenerateMedia(Media("plain.avi").toStdString(),
                                         {"-f", "lavfi", "-i", pattern + "320x240", "-c:v",
                                          "mpeg4", "-q:v", "3"}));
}

void CropDlgTest::sizesAndTrackerForTheMargins()
{
    CCropDlg dialog(&m_engine, Media("vga.avi"), 10, 20, 30, 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CCropView* view = dialog.GetView();
    QCOMPARE(view->GetImageWidth(), 640);
    QCOMPARE(view->GetImageHeight(), 480);
    QCOMPARE(dialog.GetSourceSizeBox()->text(), QString("640 x 480"));
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("600 x 420"));
    QVERIFY(view->IsNaturalSize());
    // the frame fits with 6 pixels to spare on each side
    QVERIFY(view->width() >= 640 + 12 && view->height() >= 480 + 12);
    const QRect image = view->GetImageRect();
    QCOMPARE(image.size(), QSize(640, 480));
    const QRect tracker = view->GetTracker().m_rect;
    QCOMPARE(tracker.size(), QSize(600, 420));
    QCOMPARE(tracker.topLeft(), image.topLeft() + QPoint(10, 20));
    QCOMPARE(dialog.GetMarginBox(0)->maximum(), 640);
    QCOMPARE(dialog.GetMarginBox(1)->maximum(), 480);

    // a box moves the tracker
    dialog.GetMarginBox(2)->setValue(100);
    QCOMPARE(view->GetTracker().m_rect.width(), 530);
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("530 x 420"));
    // odd margins: the size the output will have (margins lowered to even, even sides)
    dialog.GetMarginBox(0)->setValue(117);
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("424 x 420"));
    dialog.GetMarginBox(3)->setValue(41);
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("424 x 420"));
    dialog.GetMarginBox(1)->setValue(21);
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("424 x 420"));

    // the cut-away part is darkened, the picture still showing through; the rest is as is
    const QImage shown = view->grab().toImage();
    const QImage& frame = view->GetImage();
    const auto brightness = [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); };
    int compared = 0;
    for (int y = 2; y < 12; y += 3) { // above the tracker's handles
        for (int x = 0; x < 640; x += 7) {
            const int original = brightness(frame.pixel(x, y));
            const int darkened = brightness(shown.pixel(image.topLeft() + QPoint(x, y)));
            if (original < 150)
                continue; // too dark to tell shading from a solid fill
            ++compared;
            QVERIFY2(darkened > 0 && darkened * 10 < original * 6,
                     qPrintable(QString("%1 -> %2").arg(original).arg(darkened)));
            QVERIFY(std::abs(darkened * 10 - original * 4) < 60);
        }
    }
    QVERIFY(compared > 10);
    const QPoint inside = view->GetKeptRect().center();
    QCOMPARE(shown.pixel(inside), frame.pixel(inside - image.topLeft()));
    // Reset: all boxes 0 and the tracker over the whole picture
    QTest::mouseClick(dialog.GetResetButton(), Qt::LeftButton);
    QCOMPARE(Boxes(dialog), CROPRECT());
    QCOMPARE(view->GetTracker().m_rect, image);
    dialog.reject();
}

void CropDlgTest::trackerStaysInsideThePicture()
{
    CCropDlg dialog(&m_engine, Media("vga.avi"), 100, 100, 100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CCropView* view = dialog.GetView();
    const QRect image = view->GetImageRect();
    const QPoint middle = view->GetTracker().m_rect.center();

    // moved far beyond the top-left corner: it stops at the edges, size kept
    QTest::mousePress(view, Qt::LeftButton, {}, middle);
    QTest::mouseMove(view, middle - QPoint(400, 300));
    QTest::mouseRelease(view, Qt::LeftButton, {}, middle - QPoint(400, 300));
    QCOMPARE(view->GetTracker().m_rect, QRect(image.topLeft(), QSize(440, 280)));
    QCOMPARE(Boxes(dialog), (CROPRECT{0, 0, 200, 200}));
    QCOMPARE(dialog.GetCroppedSizeBox()->text(), QString("440 x 280"));

    // the bottom-right handle dragged out of the picture stops at its corner
    const QRect handle =
        view->GetTracker().GetHandleRect(CCropTracker::HitBottomRight);
    QTest::mousePress(view, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(view, handle.center() + QPoint(50, 20));
    QCOMPARE(Boxes(dialog), (CROPRECT{0, 0, 150, 180})); // the boxes follow every move
    QTest::mouseMove(view, QPoint(view->width() - 1, view->height() - 1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 1, view->height() - 1));
    const QRect tracker = view->GetTracker().m_rect;
    QVERIFY(image.contains(tracker));
    QCOMPARE(Right(tracker), Right(image));
    QCOMPARE(Bottom(tracker), Bottom(image));
    QCOMPARE(Boxes(dialog), CROPRECT());

    // Shift+double-click inside the rectangle gives the whole picture back
    dialog.GetMarginBox(1)->setValue(50);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::ShiftModifier, image.center());
    QCOMPARE(Boxes(dialog), CROPRECT());
    dialog.accept();
    QCOMPARE(dialog.GetMargins(), CROPRECT());
}

void CropDlgTest::frameFileIsDeletedWhateverCloses()
{
    for (const int close : {0, 1, 2}) {
        auto dialog = std::make_unique<CCropDlg>(&m_engine, Media("vga.avi"), 2, 4, 6, 8);
        const QString frame = dialog->GetFramePath();
        // written by the engine, still this user's only, in the user's runtime folder
        QVERIFY(QFileInfo(frame).size() > 0);
        QVERIFY(QFileInfo(frame).fileName().startsWith("morvane-frame-"));
        QCOMPARE(QFileInfo(frame).absolutePath(), QFileInfo(GetFrameFolder()).absoluteFilePath());
        QCOMPARE(QFile::permissions(frame) &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadOwner |
                       QFile::WriteOwner | QFile::ExeOwner),
                 QFile::Permissions());
        if (close == 0) {
            WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
            QCOMPARE(dialog->DoModal(), int(IDOK));
            QCOMPARE(dialog->GetMargins(), (CROPRECT{2, 4, 6, 8}));
        } else if (close == 1) {
            WhenModalOpens([](QWidget* modal) {
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            QCOMPARE(dialog->DoModal(), int(IDCANCEL));
        }
        // close 2: destroyed without being shown
        dialog.reset();
        QVERIFY2(!QFileInfo::exists(frame), qPrintable(frame));
    }
}

void CropDlgTest::detectFindsTheBlackBars()
{
    CCropDlg boxed(&m_engine, Media("boxed.avi"), 0, 0, 0, 0);
    QCOMPARE(boxed.GetSourceSizeBox()->text(), QString("416 x 256"));
    QVERIFY(boxed.DetectBlackBars());
    QCOMPARE(Boxes(boxed), (CROPRECT{48, 32, 48, 32}));
    QCOMPARE(boxed.GetCroppedSizeBox()->text(), QString("320 x 192"));
    QCOMPARE(boxed.GetView()->GetMargins(), (CROPRECT{48, 32, 48, 32}));

    CCropDlg plain(&m_engine, Media("plain.avi"), 0, 0, 0, 0);
    QString message;
    WhenModalOpens([&message](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        message = box->text();
        box->accept();
    });
    QVERIFY(!plain.DetectBlackBars());
    QCOMPARE(message, QString("No black bars were found around the picture."));
    QCOMPARE(Boxes(plain), CROPRECT());

    // a dark frame never widens a bar; margins come out even
    QImage dark(100, 80, QImage::Format_RGB32);
    dark.fill(Qt::black);
    QImage bars = dark;
    for (int y = 11; y < 80 - 11; ++y)
        for (int x = 7; x < 100 - 7; ++x)
            bars.setPixel(x, y, qRgb(200, 200, 200));
    QCOMPARE(CombineBlackBars({dark, bars}), (CROPRECT{6, 10, 6, 10}));
    QCOMPARE(CombineBlackBars({dark}), CROPRECT());
}

void CropDlgTest::noFrameLeavesAnEmptyView()
{
    CCropDlg dialog(&m_engine, Media("missing.avi"), 1, 2, 3, 4);
    QCOMPARE(dialog.GetView()->GetImageWidth(), 0);
    QCOMPARE(dialog.GetSourceSizeBox()->text(), QString("0 x 0"));
    // the margins can still be typed and come back on OK
    dialog.GetMarginBox(0)->setValue(500);
    QCOMPARE(dialog.GetLeft(), 500);
    const QString frame = dialog.GetFramePath();
    dialog.accept();
    QVERIFY(!QFileInfo::exists(frame));
}

void CropDlgTest::frameLargerThanTheScreenIsScaled()
{
    CCropDlg dialog(&m_engine, Media("large.avi"), 240, 0, 0, 160);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CCropView* view = dialog.GetView();
    QCOMPARE(dialog.GetSourceSizeBox()->text(), QString("2400 x 1600"));
    QVERIFY(!view->IsNaturalSize());
    QVERIFY(dialog.frameGeometry().width() <= 1600);
    const QRect image = view->GetImageRect();
    QVERIFY(std::abs(image.width() * 2 - image.height() * 3) <= 3); // the shape kept
    // the margins stay in the frame's pixels: a tenth of each way
    const QRect tracker = view->GetTracker().m_rect;
    QVERIFY(std::abs(tracker.x() - image.x() - image.width() / 10) <= 1);
    QVERIFY(std::abs(Bottom(image) - Bottom(tracker) - image.height() / 10) <= 1);
    const CROPRECT back = view->GetTrackerMargins();
    QVERIFY(std::abs(back.left - 240) <= 1 && std::abs(back.bottom - 160) <= 1);
    QCOMPARE(back.top, 0);
    QCOMPARE(back.right, 0);
    dialog.reject();
}

void CropDlgTest::playerPaneShowsTheFirstFrame()
{
    CPlayerWnd player(nullptr, nullptr);
    QVERIFY(player.Create(CPlayerWnd::MODE_INPUT, nullptr));
    player.SetStillEngine(&m_engine);
    CConvertItem vga;
    QVERIFY(vga.Load(Media("vga.avi"), m_engine));
    CConvertItem plain;
    QVERIFY(plain.Load(Media("plain.avi"), m_engine));
    CVideoArea* pane = player.GetVideoArea();

    player.SetItem(&vga);
    QVERIFY(pane->GetStill().isNull()); // grabbed off the user-interface thread
    QTRY_VERIFY_WITH_TIMEOUT(!player.IsGrabbingStill(), 60000);
    QCOMPARE(pane->GetStill().size(), QSize(640, 480));

    // the selection moves on while a grab runs: the pane ends with the latest file's
    player.SetItem(&vga);
    player.SetItem(&plain);
    QTRY_VERIFY_WITH_TIMEOUT(!player.IsGrabbingStill(), 60000);
    QCOMPARE(pane->GetStill().size(), QSize(320, 240));

    // a file that cannot be grabbed leaves the pane black, without a word
    CConvertItem gone = plain;
    gone.inputPath = Media("gone.avi");
    player.SetItem(&gone);
    QTRY_VERIFY_WITH_TIMEOUT(!player.IsGrabbingStill(), 60000);
    QVERIFY(pane->GetStill().isNull());
    QVERIFY(!QApplication::activeModalWidget());
    player.SetItem(nullptr);
    QVERIFY(pane->GetStill().isNull());

    // the results' player shows the output's picture, none for a row without an output
    CPlayerWnd results(nullptr, nullptr);
    QVERIFY(results.Create(CPlayerWnd::MODE_OUTPUT, nullptr));
    results.SetStillEngine(&m_engine);
    CConvertItem converted = gone;
    converted.outputPath = Media("vga.avi");
    QCOMPARE(converted.ProbeOutput(m_engine), 1);
    results.SetItem(&converted);
    QTRY_VERIFY_WITH_TIMEOUT(!results.IsGrabbingStill(), 60000);
    QCOMPARE(results.GetVideoArea()->GetStill().size(), QSize(640, 480));
    CConvertItem failed = gone;
    results.SetItem(&failed);
    QVERIFY(!results.IsGrabbingStill());
    QVERIFY(results.GetVideoArea()->GetStill().isNull());
}

int main(int argc, char* argv[])
{
    // the offscreen platform's screen is 800 x 600: too small for a 640 x 480 frame at its
    // own size beside the boxes, so the test gets a larger one
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const auto config = morvane::test::MakeTempFolder("screen") / "screen.json";
        QFile file(QString::fromStdString(config.string()));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1600, "height": 1200}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
    }
    QApplication application(argc, argv);
    CropDlgTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "crop_dlg_test.moc"
