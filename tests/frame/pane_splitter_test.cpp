// The splitter between a list and a side panel, dragged with the real mouse events: its
// limits, the side panel hidden when the bar is dropped at the right edge, the tracker, and
// a drag that ends when the window loses the mouse.
#include <QFrame>
#include <QListWidget>
#include <QTest>

#include "frame/property_sheet_ex2.h"
#include "frame/split_property_page_ex.h"

namespace {

// A list on the left and a panel on the right, as the input and output steps have them:
// the bar starts 280 pixels from the right edge, the list keeps at least 50 pixels, and
// dropping the bar at the right edge hides the panel.
class CSplitTestPage : public CSplitPropertyPageEx
{
public:
    CSplitTestPage() : CSplitPropertyPageEx("Split", "") {}

    int OnCreate() override
    {
        m_list = new QListWidget(this);
        m_panel = new QFrame(this);
        m_panel->setFrameShape(QFrame::Box);
        return 0;
    }
    bool OnInitDialog() override
    {
        m_list->setGeometry(10, 10, 500, 300);
        const QRect panel(520, 10, 320, 300);
        GetSplitter().Init(this, PaneRect::FromQRect(m_list->geometry()), -1, 50,
                           PaneRect::FromQRect(panel), 280, 0);
        return true;
    }
    void OnLayout() override
    {
        CSplitPropertyPageEx::OnLayout();
        const CPaneSplitter& splitter = GetSplitter();
        PaneRect list = splitter.GetLeftPane();
        if (!m_panelShown)
            list.right = splitter.GetRightPane().right;
        m_list->setGeometry(list.ToQRect());
        m_panel->setGeometry(splitter.GetRightPane().ToQRect());
        m_panel->setVisible(m_panelShown);
    }
    void OnRightPaneMinimum() override
    {
        ++m_rightMinimumCalls;
        m_panelShown = false;
    }

    QListWidget* m_list = nullptr;
    QFrame* m_panel = nullptr;
    bool m_panelShown = true;
    int m_rightMinimumCalls = 0;
};

} // namespace

class PaneSplitterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void barStartsAtTheInitialRightWidth();
    void dragStopsFiftyPixelsFromTheListsLeftEdge();
    void dropAtTheRightEdgeHidesThePanel();
    void panesChangeOnlyOnRelease();
    void lostMouseEndsTheDragWithoutChange();

private:
    void Drag(const QPoint& from, const QPoint& to);

    CPropertySheetEx2* m_sheet = nullptr;
    CSplitTestPage* m_page = nullptr;
};

void PaneSplitterTest::init()
{
    m_sheet = new CPropertySheetEx2;
    m_page = new CSplitTestPage;
    m_sheet->AddPage(m_page);
    m_sheet->resize(900, 500);
    m_sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet));
}

void PaneSplitterTest::cleanup()
{
    delete m_sheet;
    m_sheet = nullptr;
}

void PaneSplitterTest::Drag(const QPoint& from, const QPoint& to)
{
    QTest::mousePress(m_page, Qt::LeftButton, {}, from);
    QTest::mouseMove(m_page, to);
    QTest::mouseRelease(m_page, Qt::LeftButton, {}, to);
}

void PaneSplitterTest::barStartsAtTheInitialRightWidth()
{
    const CPaneSplitter& splitter = m_page->GetSplitter();
    // right pane's right edge 840, minus 280, minus the bar
    QCOMPARE(splitter.GetBar(), (PaneRect{555, 10, 560, 310}));
    QCOMPARE(m_page->m_list->geometry(), QRect(10, 10, 545, 300));
    QCOMPARE(m_page->m_panel->geometry(), QRect(560, 10, 280, 300));
    // the pointer shows the split cursor over the bar only
    QTest::mouseMove(m_page, QPoint(557, 100));
    QVERIFY(m_page->testAttribute(Qt::WA_SetCursor));
    QTest::mouseMove(m_page, QPoint(700, 330)); // the page itself, below the panes
    QVERIFY(!m_page->testAttribute(Qt::WA_SetCursor));
}

void PaneSplitterTest::dragStopsFiftyPixelsFromTheListsLeftEdge()
{
    Drag(QPoint(557, 150), QPoint(-200, 150));
    const CPaneSplitter& splitter = m_page->GetSplitter();
    QCOMPARE(splitter.GetBar().left, 10 + 50);
    QCOMPARE(m_page->m_list->geometry().width(), 50);
    QCOMPARE(m_page->m_panel->geometry().left(), 65);
    QVERIFY(m_page->m_panel->isVisible());
    QCOMPARE(m_page->m_rightMinimumCalls, 0);
}

void PaneSplitterTest::dropAtTheRightEdgeHidesThePanel()
{
    // stopping short of the edge leaves the panel
    Drag(QPoint(557, 150), QPoint(700, 150));
    QCOMPARE(m_page->m_rightMinimumCalls, 0);
    QVERIFY(m_page->m_panel->isVisible());

    Drag(QPoint(702, 150), QPoint(5000, 150));
    const CPaneSplitter& splitter = m_page->GetSplitter();
    QCOMPARE(splitter.GetBar().left, 840 - CPaneSplitter::kBarWidth);
    QCOMPARE(m_page->m_rightMinimumCalls, 1);
    QVERIFY(!m_page->m_panel->isVisible());
    QCOMPARE(m_page->m_list->geometry().right() + 1, 840); // the list takes the width
}

void PaneSplitterTest::panesChangeOnlyOnRelease()
{
    const CPaneSplitter& splitter = m_page->GetSplitter();
    QTest::mousePress(m_page, Qt::LeftButton, {}, QPoint(557, 150));
    QVERIFY(splitter.IsDragging());
    QVERIFY(splitter.IsTrackerVisible());
    QTest::mouseMove(m_page, QPoint(300, 150));
    QCOMPARE(splitter.GetBar().left, 300);
    QCOMPARE(m_page->m_list->width(), 545); // nothing moved yet
    QWidget* tracker = m_page->findChild<QWidget*>("splitterTracker");
    QVERIFY(tracker && tracker->isVisible());
    QCOMPARE(tracker->geometry(), QRect(300, 10, 5, 300));

    QTest::mouseRelease(m_page, Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(!splitter.IsDragging());
    QVERIFY(!tracker->isVisible());
    QCOMPARE(m_page->m_list->width(), 290);

    // a press beside the bar starts nothing
    QTest::mousePress(m_page, Qt::LeftButton, {}, QPoint(700, 150));
    QVERIFY(!splitter.IsDragging());
    QTest::mouseRelease(m_page, Qt::LeftButton, {}, QPoint(700, 150));
}

void PaneSplitterTest::lostMouseEndsTheDragWithoutChange()
{
    const CPaneSplitter& splitter = m_page->GetSplitter();
    QTest::mousePress(m_page, Qt::LeftButton, {}, QPoint(557, 150));
    QTest::mouseMove(m_page, QPoint(300, 150));
    QVERIFY(splitter.IsTrackerVisible());

    // another window takes the mouse: the drag ends without moving the panes
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.grabMouse();
    QMouseEvent move(QEvent::MouseMove, QPointF(320, 150), m_page->mapToGlobal(QPointF(320, 150)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_page, &move);
    other.releaseMouse();
    QVERIFY(!splitter.IsDragging());
    QVERIFY(!splitter.IsTrackerVisible());
    QCOMPARE(m_page->m_list->width(), 545);
    QCOMPARE(splitter.GetBar().left, 555);
    QCOMPARE(m_page->m_rightMinimumCalls, 0);

    // the wizard losing the focus ends a drag the same way
    QTest::mousePress(m_page, Qt::LeftButton, {}, QPoint(557, 150));
    QTest::mouseMove(m_page, QPoint(400, 150));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(m_page, &deactivate);
    QVERIFY(!splitter.IsDragging());
    QCOMPARE(m_page->m_list->width(), 545);
    QTest::mouseRelease(m_page, Qt::LeftButton, {}, QPoint(400, 150));
    QCOMPARE(m_page->m_list->width(), 545);
}

QTEST_MAIN(PaneSplitterTest)
#include "pane_splitter_test.moc"
