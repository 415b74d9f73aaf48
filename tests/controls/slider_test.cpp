// Sliders: click mapping, hit tests, mark dragging and keys with their notifications.
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "controls/range_slider_ctrl.h"
#include "controls/seek_slider_ctrl.h"
#include "controls/volume_slider_ctrl.h"

namespace {

// Delivers a mouse event to the widget directly and synchronously: sendEvent returns only after
// the handler has run, so a test can check the slider on the next line without an event loop. The
// point is in the widget's own coordinates; the global position Qt also wants is derived from it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
{
    // In Qt a move is caused by no button, so button is NoButton, while buttons still tells which
    // ones are held. A drag step is therefore NoButton with LeftButton held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget* w, QPoint p)
{
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
}
void Move(QWidget* w, QPoint p)
{
    SendMouse(w, QEvent::MouseMove, p, Qt::LeftButton);
}
// Qt gives the buttons still held after the event, so a release of the only button passes NoButton
// here, where Press and Move pass LeftButton.
void Release(QWidget* w, QPoint p)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

// Collects the notifications a slider sends.
struct Recorder
{
    // The connection keeps this pointer for as long as the slider lives. A Recorder must therefore
    // stay where it was built, and the slider must send nothing once it is gone.
    explicit Recorder(CClickSliderCtrl* slider)
    {
        QObject::connect(slider, &CClickSliderCtrl::SliderNotify,
                         [this](const NMSLIDERINFO& info) { records.push_back(info); });
    }
    // Reduces the records to their codes in order of arrival, so that one comparison checks the
    // number, the kind and the order of notifications.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const NMSLIDERINFO& info : records)
            codes.push_back(info.hdr.code);
        return codes;
    }
    // Copies taken at the moment of each notification, so later changes to the slider don't alter
    // them. Tests clear the list between steps to look at one gesture alone.
    std::vector<NMSLIDERINFO> records;
};

// Differs from QRect::center() for even sizes: with x 0 and width 10 this gives 5, where center()
// gives 4.
QPoint Centre(const QRect& rect)
{
    return QPoint(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

} // namespace

// Qt Test runs each private slot as a test and feeds clickMapping once per row of
// clickMapping_data. Every test builds its own slider, so their order does not matter.
class SliderTest : public QObject
{
    Q_OBJECT

private:
    // Sizes the slider so that the thumb's travel (the channel less half a thumb on each
    // side) is 101 pixels wide; returns its first pixel.
    static int MakeChannel101(CClickSliderCtrl& slider)
    {
        // Measures the travel at a width of 200, then corrects the width by the difference. A
        // travel of 180 gives 200 + 101 - 180 = 121, and the 79 pixels taken off leave 101. This
        // needs a channel that grows pixel for pixel with the slider and a thumb whose width stays
        // the same.
        slider.resize(200, 30);
        const int travel0 =
            slider.GetChannelRect().width() - 2 * (slider.GetThumbRect().width() / 2);
        slider.resize(200 + 101 - travel0, 30);
        // Read after the second resize. With 101 pixels for the range 0 to 100, each pixel is one
        // position, so the offset from here equals the expected position.
        return slider.GetChannelRect().x() + slider.GetThumbRect().width() / 2;
    }

private slots:
    // Offsets count from the first pixel of the travel. The last two rows lie outside it and must
    // be held to the nearest end: -6 gives 0 and 120 gives 100.
    void clickMapping_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        QTest::newRow("first pixel") << 0 << 0;
        QTest::newRow("last pixel") << 100 << 100;
        QTest::newRow("middle") << 50 << 50;
        QTest::newRow("left of the channel") << -6 << 0;
        QTest::newRow("right of the channel") << 120 << 100;
    }

    void clickMapping()
    {
        QFETCH(int, offset);
        QFETCH(int, expected);
        CSeekSliderCtrl slider;
        slider.SetRange(0, 100);
        const int left = MakeChannel101(slider);
        QCOMPARE(slider.PosFromPoint(left + offset), expected);
        // and a real click on the player's position slider puts the thumb there
        slider.SetPos(expected == 0 ? 40 : 0);
        // Connected after SetPos, so only the click is recorded. The thumb starts away from the
        // target (at 40 when 0 is expected, otherwise at 0), so the position checked below can
        // only come from the click.
        Recorder recorder(&slider);
        slider.show();
        slider.UpdateLayout();
        const int y = slider.GetChannelRectPainted().y() + 2;
        Press(&slider, QPoint(left + offset, y));
        Release(&slider, QPoint(left + offset, y));
        QCOMPARE(slider.GetPos(), expected);
        // A click without movement gives a single drop and no tracking, although it is made of two
        // events.
        QCOMPARE(recorder.Codes(), std::vector<int>{SLN_THUMBDROP});
        QCOMPARE(recorder.records.front().pos, expected);
    }

    // Covers the two cases where a proportional mapping would have nothing to divide by: a range
    // of length zero, and a slider too narrow to have a channel. Both directions must then answer
    // 0, even for position 50 of a valid range.
    void emptyRangeMapsToZero()
    {
        CClickSliderCtrl slider;
        slider.resize(120, 20);
        slider.SetRange(0, 0);
        QCOMPARE(slider.PosFromPoint(60), 0);
        QCOMPARE(slider.PointFromPos(0), 0);
        slider.SetRange(0, 100);
        slider.resize(4, 20); // no channel left
        QCOMPARE(slider.PosFromPoint(2), 0);
        QCOMPARE(slider.PointFromPos(50), 0);
    }

    void pointFromPosIsTheInverse()
    {
        CClickSliderCtrl slider;
        slider.SetRange(0, 1000);
        slider.resize(300, 24);
        for (int position : {0, 1, 333, 999, 1000}) {
            const int x = slider.PointFromPos(position);
            // At most 300 pixels share 1000 positions, so one pixel covers more than three of them
            // and the way back cannot be exact. The tolerance allows for that step.
            QVERIFY(qAbs(slider.PosFromPoint(x) - position) <= 4);
        }
    }

    void hitTest()
    {
        CRangeSliderCtrl slider;
        slider.resize(220, 30);
        slider.SetRange(0, 100);
        // The marks at 20 and 80 and the thumb at 50 lie far enough apart for each centre to hit
        // one part only. That leaves 30 as bare selection and 10 as channel outside the selection.
        slider.SetSelection(20, 80);
        slider.SetPos(50);
        slider.EnableMarks(true);
        slider.UpdateLayout();
        const int y = slider.GetChannelRectPainted().y() + 2;
        QCOMPARE(slider.HitTest(Centre(slider.GetThumbRectPainted())), int(SLHT_THUMB));
        QCOMPARE(slider.HitTest(Centre(slider.GetStartMarkRect())), int(SLHT_START));
        QCOMPARE(slider.HitTest(Centre(slider.GetEndMarkRect())), int(SLHT_END));
        QCOMPARE(slider.HitTest(QPoint(slider.PointFromPos(30), y)), int(SLHT_SELECTION));
        QCOMPARE(slider.HitTest(QPoint(slider.PointFromPos(10), y)), int(SLHT_CHANNEL));
        // Row 29 is the last of the 30 pixel high slider, below the channel. The x is the one that
        // hit the selection above, so only the height makes the difference.
        QCOMPARE(slider.HitTest(QPoint(slider.PointFromPos(30), 29)), int(SLHT_NOWHERE));

        // without a thumb the thumb's place is selection; without marks mode no marks
        slider.SetSliderStyle(CClickSliderCtrl::StyleEnableSelRange |
                              CClickSliderCtrl::StyleNoThumb);
        slider.UpdateLayout();
        QCOMPARE(slider.HitTest(QPoint(slider.PointFromPos(50), y)), int(SLHT_SELECTION));
        // Taken while the marks are still on, because the same point is probed again after they
        // are switched off.
        const QPoint startMark = Centre(slider.GetStartMarkRect());
        slider.EnableMarks(false);
        slider.UpdateLayout();
        QVERIFY(slider.HitTest(startMark) != SLHT_START);
    }

    void markDragging()
    {
        CRangeSliderCtrl slider;
        slider.resize(220, 30);
        slider.SetRange(0, 100);
        slider.SetSelection(20, 80);
        slider.SetSliderStyle(CClickSliderCtrl::StyleEnableSelRange |
                              CClickSliderCtrl::StyleNoThumb);
        slider.EnableMarks(true);
        // An arbitrary id, expected back in hdr.idFrom so that an owner of several sliders can
        // tell them apart.
        slider.SetCtrlId(1121);
        slider.UpdateLayout();
        Recorder recorder(&slider);

        // the start mark dragged past the end mark: allowed, reported while moving and on drop
        const QPoint start = Centre(slider.GetStartMarkRect());
        Press(&slider, start);
        // Pressing a mark captures the mouse, and the release must end the capture, as checked
        // after the drop.
        QVERIFY(slider.IsCaptured());
        Move(&slider, QPoint(slider.PointFromPos(10), start.y()));
        Move(&slider, QPoint(slider.PointFromPos(90), start.y()));
        Release(&slider, QPoint(slider.PointFromPos(90), start.y()));
        // The press itself reports nothing: the two moves give the two tracks and the release
        // gives the drop.
        QCOMPARE(recorder.Codes(),
                 (std::vector<int>{SLN_STARTTRACK, SLN_STARTTRACK, SLN_STARTDROP}));
        QCOMPARE(recorder.records[0].selStart, 10);
        QCOMPARE(recorder.records[2].selStart, 90);
        // The start is now 90 and the end still 80. The marks are neither swapped nor pushed
        // along, so a receiver has to cope with a start greater than the end.
        QCOMPARE(recorder.records[2].selEnd, 80);
        QCOMPARE(recorder.records[2].hdr.idFrom, 1121);
        QCOMPARE(recorder.records[2].hdr.hwndFrom, static_cast<QWidget*>(&slider));
        QVERIFY(!slider.IsCaptured());

        // pressing and releasing the end mark without moving still reports its drop
        recorder.records.clear();
        // Puts the marks back in order after the crossed drag. The layout is updated before the
        // end mark's rectangle is read, as its place depends on the selection.
        slider.SetSelection(20, 80);
        slider.UpdateLayout();
        const QPoint end = Centre(slider.GetEndMarkRect());
        Press(&slider, end);
        Release(&slider, end);
        QCOMPARE(recorder.Codes(), std::vector<int>{SLN_ENDDROP});
        QCOMPARE(recorder.records[0].selEnd, 80);

        // a click on the channel moves the hidden thumb, never a mark
        recorder.records.clear();
        slider.UpdateLayout();
        // Position 60 lies between the marks, so the press lands on the selection. That part moves
        // the thumb just as the bare channel does, even with the thumb hidden by its style.
        const QPoint channel(slider.PointFromPos(60), slider.GetChannelRectPainted().y() + 2);
        Press(&slider, channel);
        Release(&slider, channel);
        QCOMPARE(recorder.Codes(), std::vector<int>{SLN_THUMBDROP});
        QCOMPARE(recorder.records[0].pos, 60);
        QCOMPARE(slider.GetSelStart(), 20);
        QCOMPARE(slider.GetSelEnd(), 80);
    }

    void thumbDragging()
    {
        CSeekSliderCtrl slider;
        slider.resize(220, 19);
        slider.SetThumbLength(32);
        slider.SetRange(0, 100);
        slider.SetPos(50);
        slider.UpdateLayout();
        Recorder recorder(&slider);
        const QPoint thumb = Centre(slider.GetThumbRectPainted());
        Press(&slider, thumb);
        QVERIFY(slider.IsThumbDragging());
        // The thumb was gripped at its centre, so moving the pointer to the point of position 70
        // must give exactly 70, with no grip offset left over.
        Move(&slider, QPoint(slider.PointFromPos(70), thumb.y()));
        Release(&slider, QPoint(slider.PointFromPos(70), thumb.y()));
        QVERIFY(!slider.IsThumbDragging());
        QCOMPARE(slider.GetPos(), 70);
        QCOMPARE(recorder.Codes(), (std::vector<int>{SLN_THUMBTRACK, SLN_THUMBDROP}));
        QCOMPARE(recorder.records.back().pos, 70);

        // disabled while the thumb is held (the playback ended): the release never comes,
        // and the drag must not outlive it, or the next playback's positions are ignored
        slider.UpdateLayout();
        Press(&slider, Centre(slider.GetThumbRectPainted()));
        QVERIFY(slider.IsThumbDragging());
        slider.setEnabled(false);
        slider.setEnabled(true);
        QVERIFY(!slider.IsThumbDragging());
        QVERIFY(!slider.IsCaptured());
        const int position = slider.GetPos();
        // This move still claims that the left button is held, as a real one would after the
        // slider was disabled mid-drag. Without a new press it must not move the thumb.
        Move(&slider, QPoint(slider.PointFromPos(10), thumb.y()));
        QCOMPARE(slider.GetPos(), position);
    }

    void markKeys()
    {
        CRangeSliderCtrl slider;
        slider.resize(220, 30);
        slider.SetRange(0, 1000);
        // Line, page and range have different sizes, so each value reported below shows which step
        // a key took.
        slider.SetLineSize(10);
        slider.SetPageSize(100);
        slider.SetSelection(200, 800);
        slider.SetPos(500);
        slider.EnableMarks(true);
        Recorder recorder(&slider);

        // no part chosen yet: keys do nothing
        QTest::keyClick(&slider, Qt::Key_Right);
        QVERIFY(recorder.records.empty());

        QTest::keyClick(&slider, Qt::Key_L);
        QCOMPARE(slider.GetFocusPart(), int(SLP_START));
        QTest::keyClick(&slider, Qt::Key_Right);
        QTest::keyClick(&slider, Qt::Key_PageDown);
        QTest::keyClick(&slider, Qt::Key_Home);
        QTest::keyClick(&slider, Qt::Key_Home); // already there: no report
        // From 200, Right adds a line (210), PageDown adds a page (310) and Home goes to 0. Keys
        // report drops only, never tracking, and the second Home adds no fourth record.
        QCOMPARE(recorder.Codes(), (std::vector<int>{SLN_STARTDROP, SLN_STARTDROP, SLN_STARTDROP}));
        QCOMPARE(recorder.records[0].selStart, 210);
        QCOMPARE(recorder.records[1].selStart, 310);
        QCOMPARE(recorder.records[2].selStart, 0);

        recorder.records.clear();
        QTest::keyClick(&slider, Qt::Key_R);
        QTest::keyClick(&slider, Qt::Key_End);
        QTest::keyClick(&slider, Qt::Key_PageUp);
        // End takes the end mark from 800 to 1000 and PageUp brings it back a page to 900. The
        // thumb stays at 500 throughout, since only the chosen part moves.
        QCOMPARE(recorder.Codes(), (std::vector<int>{SLN_ENDDROP, SLN_ENDDROP}));
        QCOMPARE(recorder.records[0].selEnd, 1000);
        QCOMPARE(recorder.records[1].selEnd, 900);
        QCOMPARE(slider.GetPos(), 500);

        // the thumb moves by the system keys and reports its drop
        recorder.records.clear();
        QTest::keyClick(&slider, Qt::Key_T);
        QTest::keyClick(&slider, Qt::Key_Left);
        QCOMPARE(recorder.Codes(), std::vector<int>{SLN_THUMBDROP});
        QCOMPARE(recorder.records[0].pos, 490);

        // Up runs thumb, end mark, start mark, thumb; Down the other way
        const std::vector<std::pair<int, int>> cycle = {
            {Qt::Key_Up, SLP_END},     {Qt::Key_Up, SLP_START}, {Qt::Key_Up, SLP_THUMB},
            {Qt::Key_Down, SLP_START}, {Qt::Key_Down, SLP_END}, {Qt::Key_Down, SLP_THUMB}};
        // The cycle starts from the thumb, chosen by the T key above. Each step depends on the one
        // before, so the order of the pairs matters.
        for (const auto& [key, part] : cycle) {
            QTest::keyClick(&slider, Qt::Key(key));
            QCOMPARE(slider.GetFocusPart(), part);
        }
    }

    void positionSliderIgnoresMarkKeys()
    {
        CSeekSliderCtrl slider; // marks mode off
        slider.resize(220, 19);
        slider.SetRange(0, 100);
        slider.SetSelection(20, 80);
        slider.SetPos(50);
        Recorder recorder(&slider);
        QTest::keyClick(&slider, Qt::Key_T);
        for (Qt::Key key : {Qt::Key_L, Qt::Key_R, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(&slider, key);
        QCOMPARE(slider.GetFocusPart(), int(SLP_THUMB));
        QVERIFY(recorder.records.empty());
        // Shows that the slider does react to keys, so the empty record list above means that the
        // mark keys were ignored and not that no key arrived.
        QTest::keyClick(&slider, Qt::Key_Right);
        QCOMPARE(recorder.Codes(), std::vector<int>{SLN_THUMBDROP});
        QCOMPARE(slider.GetSelStart(), 20);
        QCOMPARE(slider.GetSelEnd(), 80);
    }

    void seekSeconds()
    {
        CSeekSliderCtrl slider;
        // Seconds become whole milliseconds by cutting off, not rounding: 12.3456 gives 12345 and,
        // below, 4.0009 gives 4000, where rounding would give 12346 and 4001.
        slider.SetRangeSeconds(12.3456);
        QCOMPARE(slider.GetRangeMax(), 12345);
        slider.SetPosSeconds(4.0009);
        QCOMPARE(slider.GetPos(), 4000);
        // This is 1e15 milliseconds, far beyond the 2,147,483,647 of a 32-bit int. The check asks
        // only that the maximum does not turn zero or negative.
        slider.SetRangeSeconds(1e12); // bogus lengths stay within the range type
        QVERIFY(slider.GetRangeMax() > 0);
    }

    void volumeSlider()
    {
        CVolumeSliderCtrl slider;
        slider.resize(52, 25);
        QCOMPARE(slider.GetRangeMax(), 100);
        slider.SetPos(0);
        Recorder recorder(&slider);
        const QRect channel = slider.GetChannelRect();
        const QPoint target(channel.x() + channel.width() / 2, channel.y() + 1);
        Press(&slider, target);
        // The bounds are loose because the thumb and margins take a large share of a 52 pixel
        // slider. The drop is already there before any release.
        QVERIFY(slider.GetPos() > 30 && slider.GetPos() < 70);
        QVERIFY(recorder.records.size() == 1 && recorder.records[0].hdr.code == SLN_THUMBDROP);
        // every move while held reports tracking, moved or not
        Move(&slider, target);
        Move(&slider, target);
        Move(&slider, QPoint(channel.x() + channel.width(), target.y()));
        Release(&slider, QPoint(channel.x() + channel.width(), target.y()));
        // The drop belongs to the press and the three tracks to the moves; the release adds
        // nothing. The last move ends just past the channel and is held to 100.
        QCOMPARE(recorder.Codes(),
                 (std::vector<int>{SLN_THUMBDROP, SLN_THUMBTRACK, SLN_THUMBTRACK, SLN_THUMBTRACK}));
        QCOMPARE(recorder.records.back().pos, 100);
        QCOMPARE(slider.GetPos(), 100);
    }

    // The wheel moves the thumb as a key does, and the owner hears of it (the player's
    // volume and position follow the thumb); a turn that moves nothing says nothing.
    void wheelReportsThumbDrop()
    {
        CVolumeSliderCtrl volume;
        CSeekSliderCtrl seek;
        seek.SetRange(0, 20000);
        seek.SetLineSize(1000);
        for (CClickSliderCtrl* slider :
             {static_cast<CClickSliderCtrl*>(&volume), static_cast<CClickSliderCtrl*>(&seek)}) {
            slider->resize(120, 25);
            const int middle = slider->GetRangeMax() / 2;
            slider->SetPos(middle);
            Recorder recorder(slider);
            const QPoint point = slider->rect().center();
            // One notch of the wheel: Qt counts in eighths of a degree, and 120 is the usual 15
            // degree step.
            const auto turn = [&] {
                QWheelEvent wheel(QPointF(point), QPointF(slider->mapToGlobal(point)), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(slider, &wheel);
            };
            turn();
            // Only a change is asked for, not its direction; the direction seen here picks the end
            // used for the second turn.
            QVERIFY(slider->GetPos() != middle);
            QCOMPARE(recorder.Codes(), std::vector<int>{SLN_THUMBDROP});
            QCOMPARE(recorder.records.back().pos, slider->GetPos());
            // at the end it turns towards, the thumb stays and nothing is reported
            slider->SetPos(slider->GetPos() > middle ? slider->GetRangeMax() : 0);
            turn();
            // The count stays at the one record of the first turn, which also shows that SetPos
            // sends no notification.
            QCOMPARE(recorder.records.size(), size_t(1));
        }
    }

    // With an empty range the thumb sits where position 0 of a real range would, not half
    // outside the slider.
    void emptyRangeThumbAtStart()
    {
        CSeekSliderCtrl slider;
        slider.resize(200, 30);
        slider.SetRange(0, 100);
        slider.SetPos(0);
        const QRect atStart = slider.GetThumbRect();
        slider.SetRange(0, 0);
        QCOMPARE(slider.GetThumbRect(), atStart);
        // Comparing the two rectangles alone would pass if both lay outside the slider, so the
        // left edge is checked as well.
        QVERIFY(atStart.x() >= 0);
    }
};

QTEST_MAIN(SliderTest)
#include "slider_test.moc"
