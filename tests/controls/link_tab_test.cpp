// Link button, tab controls and the several-line tooltip.
#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/flat_tab_ctrl.h"
#include "controls/hyperlink_button.h"
#include "controls/tool_tip_ctrl_ex.h"

class LinkTabTest : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices finds this by the name given to setUrlHandler, so it must stay a slot
    // taking one QUrl. While it is registered for a scheme, links of that scheme land in m_opened
    // and no browser or mail program starts.
    void handleUrl(const QUrl& url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;

private slots:
    // Qt Test runs this before each test function, so the counts of opened links start at zero.
    void init() { m_opened.clear(); }

    void linkWithoutTargetIsAnOrdinaryButton()
    {
        CHyperlinkButton link("Options");
        link.resize(80, 20);
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        QTest::mouseClick(&link, Qt::LeftButton);
        QTest::keyClick(&link, Qt::Key_Space);
        // One click from the mouse and one from Space: without a target both arrive as the normal
        // clicked signal.
        QCOMPARE(clicked.count(), 2);
    }

    void linkWithTargetOpensItAndKeepsTheClick()
    {
        QDesktopServices::setUrlHandler("https", this, "handleUrl");
        QDesktopServices::setUrlHandler("mailto", this, "handleUrl");
        CHyperlinkButton link;
        link.SetLink("https://example.invalid/morvane", "Web Site");
        QCOMPARE(link.text(), QString("Web Site"));
        link.SetLink("mailto:support@example.invalid?subject=Morvane"); // caption kept
        QCOMPARE(link.text(), QString("Web Site"));
        link.resize(80, 20);
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        QSignalSpy opened(&link, &CHyperlinkButton::LinkOpened);
        QTest::mouseClick(&link, Qt::LeftButton);
        QTest::keyClick(&link, Qt::Key_Space);
        // With a target set, activation is reported by LinkOpened instead of clicked, for the
        // mouse and for Space alike.
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(m_opened.size(), 2);
        // The second SetLink replaced the https target, so the first recorded opening is already
        // the mailto one.
        QCOMPARE(m_opened.front().scheme(), QString("mailto"));
        // URL handlers belong to the whole application, not to this test, so they are taken out
        // again for the tests that follow.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("mailto");
    }

    void enterActivatesTheFocusedLinkNotTheDefaultButton()
    {
        QDesktopServices::setUrlHandler("https", this, "handleUrl");
        QDialog dialog;
        auto* ok = new QPushButton("OK", &dialog);
        // The default button accepts the dialog, so an Enter key that slips past a focused link
        // would show up in the accepted count and close the dialog.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto* site = new CHyperlinkButton("Web Site", &dialog);
        site->SetLink("https://example.invalid/morvane");
        auto* options = new CHyperlinkButton("Options", &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* widget : {static_cast<QWidget*>(ok), static_cast<QWidget*>(site),
                                static_cast<QWidget*>(options)})
            layout->addWidget(widget);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy optionsClicked(options, &QAbstractButton::clicked);
        dialog.show();
        // Keyboard focus takes effect only in the active window, which the setFocus calls below
        // depend on.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        site->setFocus();
        QTest::keyClick(site, Qt::Key_Return);
        QCOMPARE(m_opened.size(), 1);
        options->setFocus();
        // Qt has separate codes for the main Return key and the keypad's Enter; the first link is
        // tried with one and this link with the other. Having no target, this link answers with
        // clicked.
        QTest::keyClick(options, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(optionsClicked.count(), 1);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(dialog.isVisible());
        // elsewhere Enter is still the default button's
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QDesktopServices::unsetUrlHandler("https");
    }

    void tabItems()
    {
        CTabCtrlEx tabs;
        QSignalSpy changes(&tabs, &CTabCtrlEx::SelChange);
        tabs.InsertItem(0, "Favorites");
        tabs.InsertItem(1, "Devices", 0x1234);
        QCOMPARE(tabs.GetItemData(1), quintptr(0x1234));
        QCOMPARE(tabs.GetItemData(0), quintptr(0));
        QCOMPARE(tabs.GetItemText(7), QString());
        QCOMPARE(tabs.GetItemData(-1), quintptr(0));
        // Two tabs have indexes 0 and 1, so 2 is just past the end and is refused.
        QVERIFY(!tabs.SetItemData(2, 1));
        tabs.SetCurSel(1); // the program's own choice is not reported
        QCOMPARE(tabs.GetCurSel(), 1);
        QCOMPARE(changes.count(), 0);
        tabs.resize(300, 30);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // Tab 1 is current, so clicking tab 0 is a real change; the signal carries the new index.
        QTest::mouseClick(&tabs, Qt::LeftButton, Qt::NoModifier, tabs.tabRect(0).center());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.front().front().toInt(), 0);
    }

    void flatTabEdges()
    {
        CFlatTabCtrl tabs;
        for (const char* name : {"Favorites", "Devices", "Flash", "Videos", "Audios"})
            tabs.InsertItem(tabs.count(), name);
        // A tab in the middle has neighbours on both sides, so both of its edges can be checked
        // against them.
        tabs.SetCurSel(2);
        tabs.resize(500, tabs.sizeHint().height());
        QImage image = tabs.grab().toImage();
        const QRgb line = tabs.palette().color(QPalette::Dark).rgb();
        const QRgb face = tabs.palette().color(QPalette::Window).rgb();
        const QRect selected = tabs.GetTabRect(2);
        const int middle = selected.y() + selected.height() / 2;
        // Computed by hand because QRect::right() is one pixel less: with x = 100 and width = 60
        // this is 160, while right() gives 159. The edges are then expected at 98 and 161, and
        // plain background at 100 and 160.
        const int right = selected.x() + selected.width(); // the next tab's left edge
        // the selected tab's own edges, one pixel outside its item rectangle on the right
        QCOMPARE(image.pixel(selected.x() - 2, middle), line);
        QCOMPARE(image.pixel(right + 1, middle), line);
        // the tabs beside it draw no edge of their own next to it
        QCOMPARE(image.pixel(right, middle), face);
        QCOMPARE(image.pixel(selected.x(), middle), face);
        // the base line runs left and right of the selected tab and stays open under it
        const int base = selected.y() + selected.height();
        QCOMPARE(image.pixel(2, base), line);
        QCOMPARE(image.pixel(tabs.width() - 2, base), line);
        QCOMPARE(image.pixel(selected.x() + selected.width() / 2, base), face);
    }

    void tooltipTexts()
    {
        CToolTipCtrlEx tips;
        // The text ends up in markup, so its own &, < and > must be escaped to appear literally,
        // and the pre style keeps the line break.
        const QString shown = tips.TipText("Bit Rate & Size\n<b>second</b> line");
        QVERIFY(shown.contains("Bit Rate &amp; Size\n&lt;b&gt;second&lt;/b&gt; line"));
        QVERIFY(shown.contains("white-space:pre"));
        QWidget widget;
        tips.AddTool(&widget, "one");
        // The text comes first here and the widget second, the reverse of AddTool.
        tips.UpdateTipText("two\nlines", &widget);
        QCOMPARE(tips.GetText(&widget), QString("two\nlines"));
        tips.DelTool(&widget);
        QCOMPARE(tips.GetText(&widget), QString());
    }
};

QTEST_MAIN(LinkTabTest)
#include "link_tab_test.moc"
