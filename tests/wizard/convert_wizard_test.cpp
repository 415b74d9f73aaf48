// The wizard as the user meets it: the header band and its texts, the steps' buttons,
// "Keep this dialog on top" across runs, the main menu and the header links, the About box,
// and the paths of the command line handed to the first step.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "controls/hyperlink_button.h"
#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/convert_run.h"
#include "core/encoder_engine.h"
#include "core/wizard_command_line.h"
#include "frame/command_ids.h"
#include "frame/property_page_ex2.h"
#include "frame/ui_resources.h"
#include "gui_test_util.h"
#include "options/options_sheet.h"
#include "try_wait.h"
#include "wizard/about_dlg.h"
#include "wizard/convert_wizard.h"
#include "wizard/placeholder_page.h"

namespace {

// Collects the addresses the program hands to the desktop.
class CUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The handlers are process-wide and call the slot by its name, so Open has to stay a slot that
    // takes one QUrl, and the string here has to match it. Addresses of these three schemes then
    // reach Open instead of a real browser or mail program.
    CUrlCatcher()
    {
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Gives the schemes back, so tests that run later don't depend on this object.
    ~CUrlCatcher() override
    {
        for (const char* scheme : {"mailto", "https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Kept in order of arrival; the test reads them by position.
    QList<QUrl> m_urls;

public slots:
    void Open(const QUrl& url) { m_urls << url; }
};

// The header band as it should look: white, a shadow row at the bottom, the title in bold
// from (16, 6) and the subtitle in the normal font from (16, 24).
QImage ExpectedHeader(int width, const QString& title, const QString& subtitle,
                      const QColor& shadow, const QColor& text)
{
    // QImage equality also compares the format, so this has to be the format the grabs are
    // converted to. The height of 48 matches the grabbed rectangle.
    QImage image(width, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Rows run from 0 to 47, so y = 47 is the last row of the band.
    painter.fillRect(QRect(0, 47, width, 1), shadow);
    painter.setPen(text);
    painter.setFont(CUiResources::Get().GetBoldFont());
    // The rectangle leaves 16 pixels on the left and 12 on the right: for a width of 400 it is 372
    // wide and covers x 16 to 387. Title and subtitle rectangles both end at row 41 (6 + 36 and 24
    // + 18 are both 42).
    painter.drawText(QRect(16, 6, width - 28, 36),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    painter.setFont(CUiResources::Get().GetNormalFont());
    painter.drawText(QRect(16, 24, width - 28, 18),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, subtitle);
    return image;
}

// Turns a menu into a list that one comparison can check for texts, order and grouping; a
// separator becomes "-". The menu must not be null.
QStringList ItemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

// A first step with a list of items and a drop-down, as the real one has.
class CListStep : public CPlaceholderPage
{
public:
    explicit CListStep(CWizardSession& session)
        : CPlaceholderPage(CPlaceholderPage::WizardStep(0)), m_session(session)
    {
        // The session gets a function, not a list: each call copies the items as they are then, so
        // a test can change them at any time and the next count sees it. The function holds this
        // page's address, which is why the destructor replaces it with an empty one.
        m_session.SetInputSource([this] { return items; });
    }
    ~CListStep() override { m_session.SetInputSource({}); }
    int OnCreate() override
    {
        // The base class creates its part first and its result is passed on unchanged. The
        // drop-down exists only after this call; until then combo is null.
        const int result = CPlaceholderPage::OnCreate();
        combo = new QComboBox(this);
        combo->addItems({"one", "two"});
        combo->move(10, 60);
        return result;
    }
    // Not owned: the test keeps the items alive for as long as they are listed here.
    QList<CConvertItem*> items;
    QComboBox* combo = nullptr;

private:
    // Used again in the destructor, so the session has to outlive the page.
    CWizardSession& m_session;
};

} // namespace

// Qt Test runs the private slots one after the other in the order declared here. Each builds its
// own wizard, so no step or page state carries over between them.
class ConvertWizardTest : public QObject
{
    Q_OBJECT

private slots:
    void headerShowsTheActivePagesTexts();
    void stepsSetTheirButtonsAndTexts();
    void keepOnTopIsRememberedAndKeepsTheWizardOpen();
    void mainMenuOpensAtThePointerOrTheCorner();
    void menuAndLinksReachTheWizardsCommands();
    void sheetsNotBuiltYetSaySo();
    void optionsOpenTheOptionsSheet();
    void sheetsClosedWithOkRefreshTheSecondStep();
    void aboutBoxShowsTheProduct();
    void commandLinePathsGoToTheFirstStep();
    void closingAsksBeforeAnUnconvertedListIsLost();
    void resizableWithItsSizeRemembered();
};

void ConvertWizardTest::headerShowsTheActivePagesTexts()
{
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    // the left part of the band: the links sit at its right end
    const int width = 400;
    // Shadow and text colours come from the wizard's own palette, so the expected picture follows
    // the style the test runs under; only the white background is fixed.
    const QColor shadow = wizard.palette().color(QPalette::Dark);
    const QColor text = wizard.palette().color(QPalette::Text);
    const struct
    {
        const char* title;
        const char* subtitle;
    } steps[] = {
        {"Input Settings", "Add files you want to convert and set conversion options"},
        {"Output Settings", "Select output folder and set output format"},
        {"Converting", "Converting files, please wait..."},
        {"Converted", "You may rename output files"},
    };
    for (int step = 0; step < 4; ++step) {
        QVERIFY(wizard.SetActivePage(step));
        // The comparison is pixel by pixel, so font, position and colour all have to match
        // exactly.
        const QImage shown = wizard.grab(QRect(0, 0, width, 48))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown,
                 ExpectedHeader(width, steps[step].title, steps[step].subtitle, shadow, text));
    }

    // the texts of the page active at the moment of painting
    wizard.GetActivePage()->m_strHeaderTitle = "Changed";
    // No repaint is requested after the title changes: grab() renders the widget afresh, so the
    // new title shows up only if painting reads the page's field. Step 3 is still active from the
    // loop, hence its subtitle.
    const QImage shown = wizard.grab(QRect(0, 0, width, 48))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, ExpectedHeader(width, "Changed", steps[3].subtitle, shadow, text));
}

void ConvertWizardTest::stepsSetTheirButtonsAndTexts()
{
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();
    QPushButton* back = wizard.GetButton(ID_WIZBACK);
    QPushButton* next = wizard.GetButton(ID_WIZNEXT);
    QCOMPARE(back->text(), QString("< &Back"));
    QCOMPARE(wizard.GetButton(IDCANCEL)->text(), QString("Close"));
    QVERIFY(next->font().bold());
    QCOMPARE(wizard.windowTitle(), QString("Morvane"));

    struct Expected
    {
        int page;
        QString nextText;
        bool backEnabled;
    };
    // A failed QCOMPARE in here returns from the lambda only: the failure is recorded and the test
    // goes on with the next click.
    auto check = [&](const Expected& expected) {
        QCOMPARE(wizard.GetActiveIndex(), expected.page);
        QCOMPARE(next->text(), expected.nextText);
        QVERIFY(next->isEnabled());
        QCOMPARE(back->isEnabled(), expected.backEnabled);
    };
    check({0, "&Next >", false});
    QTest::mouseClick(next, Qt::LeftButton);
    check({1, "&Convert", true});
    QTest::mouseClick(back, Qt::LeftButton);
    check({0, "&Next >", false});
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    check({2, "&Stop", false});
    // Pressing Stop on the converting step leads to the last step, not back to the output step.
    QTest::mouseClick(next, Qt::LeftButton);
    check({3, "&Restart", true});
    // Back on the last step shows the output step, not the converting one
    QTest::mouseClick(back, Qt::LeftButton);
    check({1, "&Convert", true});
    // Jumps straight to the last step; going there with Next would pass through the converting
    // step again.
    wizard.SetActivePage(3);
    // Restart leads from step 3 to step 0, and the wizard stays visible instead of finishing.
    QTest::mouseClick(next, Qt::LeftButton);
    check({0, "&Next >", false});
    QVERIFY(wizard.isVisible());
}

void ConvertWizardTest::keepOnTopIsRememberedAndKeepsTheWizardOpen()
{
    // Empties the stored settings first, so that Load gives the default and not what an earlier
    // run left behind.
    QSettings(GetSettingsOrganization(), GetSettingsApplication()).clear();
    CAppSettings settings;
    settings.Load();
    QVERIFY(!settings.KeepOnTop);
    {
        CConvertWizard wizard(&settings, nullptr);
        bool stillOpen = false;
        // DoModal does not return until the wizard closes, so the checks run from a timer inside
        // its event loop.
        QTimer::singleShot(50, &wizard, [&] {
            QVERIFY(!wizard.GetKeepOnTopBox()->isChecked());
            wizard.GetKeepOnTopBox()->click();
            // it takes effect at once, and the modal wizard stays open
            QVERIFY(wizard.windowFlags() & Qt::WindowStaysOnTopHint);
            // The flag is checked twice, on the widget and on its native window, because only the
            // second shows that the change reached the window already on screen.
            QVERIFY(wizard.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
            // Changing window flags can hide a widget in Qt, and hiding a modal dialog ends its
            // loop. Letting events run for a moment would bring such a close to light before
            // visibility is read.
            RunEventLoop(30);
            stillOpen = wizard.isVisible();
            // Ends DoModal, which then returns IDCANCEL.
            wizard.reject();
        });
        QCOMPARE(wizard.DoModal(), int(IDCANCEL));
        QVERIFY(stillOpen);
    }
    QVERIFY(settings.KeepOnTop);
    // The wizard has changed only the settings object; writing it to the store is done here.
    settings.Save();

    // the next start
    CAppSettings nextStart;
    nextStart.Load();
    QVERIFY(nextStart.KeepOnTop);
    {
        CConvertWizard wizard(&nextStart, nullptr);
        wizard.show();
        QVERIFY(wizard.GetKeepOnTopBox()->isChecked());
        QVERIFY(wizard.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        // The opposite direction: a wizard that started on top is switched back, without a restart
        // and without closing.
        wizard.GetKeepOnTopBox()->click();
        QVERIFY(!(wizard.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(wizard.isVisible());
    }
    QVERIFY(!nextStart.KeepOnTop);
}

void ConvertWizardTest::mainMenuOpensAtThePointerOrTheCorner()
{
    CConvertWizard wizard(nullptr, nullptr);
    wizard.move(0, 0);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));

    struct Case
    {
        QContextMenuEvent::Reason reason;
        QPoint globalPoint;
        QPoint expected;
    };
    // The keyboard case passes (300, 300) but expects the point (5, 5) inside the wizard: the
    // event's position has to be ignored. The mouse case expects exactly the point it passed.
    const Case cases[] = {
        {QContextMenuEvent::Keyboard, QPoint(300, 300), wizard.mapToGlobal(QPoint(5, 5))},
        {QContextMenuEvent::Mouse, QPoint(120, 90), QPoint(120, 90)},
    };
    for (const Case& test : cases) {
        QPoint shownAt;
        QStringList items;
        QList<bool> enabled;
        // Has to be set up before the event is sent, since the open menu holds up sendEvent until
        // this callback closes it. What is needed is copied out, because the menu is not available
        // afterwards.
        WhenModalOpens([&](QWidget* popup) {
            shownAt = popup->pos();
            items = ItemTexts(qobject_cast<QMenu*>(popup));
            for (const QAction* action : popup->actions())
                enabled << action->isEnabled();
            popup->close();
        });
        QContextMenuEvent event(test.reason, wizard.mapFromGlobal(test.globalPoint),
                                test.globalPoint);
        QCoreApplication::sendEvent(&wizard, &event);
        QCOMPARE(shownAt, test.expected);
        QCOMPARE(items, QStringList({"&Options...", "Presets...", "-", "Support", "Web Site", "-",
                                     "&About..."}));
        QVERIFY(!enabled.contains(false));
    }

    // a right-click on a page that has no menu of its own opens the same menu
    bool opened = false;
    WhenModalOpens([&](QWidget* popup) {
        opened = ItemTexts(qobject_cast<QMenu*>(popup)).contains("Web Site");
        popup->close();
    });
    QWidget* page = wizard.GetActivePage();
    // Sent to the page itself. Qt offers a context menu event that a widget ignores to its parent,
    // which is how it can get from the page to the wizard.
    QContextMenuEvent onPage(QContextMenuEvent::Mouse, QPoint(20, 20),
                             page->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(page, &onPage);
    QVERIFY(opened);
}

void ConvertWizardTest::menuAndLinksReachTheWizardsCommands()
{
    // In place before the first click, so no address goes to the real desktop.
    CUrlCatcher catcher;
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();

    // "Web Site" chosen from the menu
    WhenModalOpens([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        // Separators count as actions: Options 0, Presets 1, separator 2, Support 3, Web Site 4. A
        // new entry above this one shifts the index.
        menu->setActiveAction(menu->actions().at(4));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            wizard.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&wizard, &event);
    MORVANE_TRY_COMPARE(catcher.m_urls.size(), 1);
    QCOMPARE(catcher.m_urls.at(0).scheme(), QString("https"));

    // the "Support" link: a mail to the support address about the product
    CHyperlinkButton* support = wizard.GetLink(IDC_LINK_SUPPORT);
    QCOMPARE(support->toolTip(), QString("Submit Your Questions"));
    QCOMPARE(wizard.GetLink(IDC_LINK_PRESETS)->toolTip(), QString("Custom Presets"));
    QTest::mouseClick(support, Qt::LeftButton);
    MORVANE_TRY_COMPARE(catcher.m_urls.size(), 2);
    // Position 0 holds the web site from the menu, so the mail is at 1.
    const QUrl mail = catcher.m_urls.at(1);
    QCOMPARE(mail.scheme(), QString("mailto"));
    QVERIFY(mail.path().contains('@'));
    // Decoded fully, so the comparison doesn't depend on how the space in the subject is encoded.
    QCOMPARE(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded),
             QString("About Morvane"));

    // the links sit at the band's right end, in order, none clipping its text
    int left = 0;
    for (int id : {IDC_LINK_OPTIONS, IDC_LINK_PRESETS, IDC_LINK_SUPPORT}) {
        CHyperlinkButton* link = wizard.GetLink(id);
        QVERIFY(link->geometry().left() > left);
        QCOMPARE(link->geometry().top(), 1);
        QVERIFY(link->width() >= QFontMetrics(link->font()).horizontalAdvance(link->text()));
        left = link->geometry().right();
    }
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1 after the margin of
    // 8: in a wizard 880 wide the last link ends at 871.
    QCOMPARE(left, wizard.width() - 8 - 1);
}

void ConvertWizardTest::sheetsNotBuiltYetSaySo()
{
    // Built without components, so there is no runPresetsSheet and the command has to answer with
    // a message.
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();
    QString message;
    WhenModalOpens([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    QTest::mouseClick(wizard.GetLink(IDC_LINK_PRESETS), Qt::LeftButton);
    QVERIFY2(message.contains("not available yet"), qPrintable(message));
}

void ConvertWizardTest::optionsOpenTheOptionsSheet()
{
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();
    // The link and the command are two ways to the same sheet. The caption is fresh in each round
    // and stays empty if nothing opens, so the comparison at the end fails in that case.
    for (const bool fromLink : {true, false}) {
        QString caption;
        WhenModalOpens([&](QWidget* sheet) {
            caption = sheet->windowTitle();
            QVERIFY(qobject_cast<COptionsSheet*>(sheet));
            qobject_cast<QDialog*>(sheet)->reject();
        });
        if (fromLink)
            QTest::mouseClick(wizard.GetLink(IDC_LINK_OPTIONS), Qt::LeftButton);
        else
            wizard.ExecuteCommand(ID_WIZARD_OPTIONS);
        QCOMPARE(caption, QString("Options"));
    }
}

void ConvertWizardTest::sheetsClosedWithOkRefreshTheSecondStep()
{
    int result = IDOK;
    int runs = 0;
    CWizardComponents components;
    // Stands in for the sheet and returns the current value of result, which the test changes
    // between calls. Without a parent it returns -1, which is not IDOK, so the refresh expected
    // further down would not come.
    components.runPresetsSheet = [&](QWidget* parent) {
        ++runs;
        return parent ? result : -1;
    };
    CConvertWizard wizard(nullptr, nullptr, components);
    QSignalSpy refreshed(&wizard, &CConvertWizard::presetsChanged);
    wizard.show();

    // step 2 has not been shown: nothing to refresh
    QTest::mouseClick(wizard.GetLink(IDC_LINK_PRESETS), Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(refreshed.count(), 0);

    // Step 2 is shown once and left again. Having been shown is enough for a refresh; it need not
    // be the active step.
    wizard.SetActivePage(1);
    wizard.SetActivePage(0);
    wizard.ExecuteCommand(ID_WIZARD_PRESETS);
    QCOMPARE(refreshed.count(), 1);
    // The sheet still runs but reports Cancel, so the count has to stay at 1.
    result = IDCANCEL;
    wizard.ExecuteCommand(ID_WIZARD_PRESETS);
    QCOMPARE(refreshed.count(), 1);
}

void ConvertWizardTest::aboutBoxShowsTheProduct()
{
    CConvertWizard wizard(nullptr, nullptr);
    wizard.show();
    QString caption, name;
    QFont nameFont;
    QStringList links;
    // The texts and the font are copied while the box is open; the comparisons follow after it has
    // closed.
    WhenModalOpens([&](QWidget* box) {
        caption = box->windowTitle();
        auto* product = box->findChild<QLabel*>("productName");
        name = product->text();
        nameFont = product->font();
        for (const char* link : {"webLink", "emailLink"})
            links << box->findChild<CHyperlinkButton*>(link)->GetLink();
        box->close();
    });
    wizard.ExecuteCommand(ID_WIZARD_ABOUT);
    QCOMPARE(caption, QString("About Morvane"));
    QCOMPARE(name, QString("Morvane"));
    QVERIFY(nameFont.bold());
    // QFontInfo gives the size actually used, in pixels. QFont::pixelSize() would be -1 for a font
    // set in points.
    QVERIFY(QFontInfo(nameFont).pixelSize() >
            QFontInfo(CUiResources::Get().GetNormalFont()).pixelSize());
    QVERIFY(links.at(0).startsWith("https://"));
    QCOMPARE(links.at(1), CAboutDlg::GetSupportMailLink());
}

void ConvertWizardTest::commandLinePathsGoToTheFirstStep()
{
    CWizardCommandLine commandLine;
    // The switch sits between two paths: "/s" has to turn into the subfolder flag, while "/clips"
    // starts with a slash too and has to remain a path.
    commandLine.Parse({"a.flv", "/s", "/clips"});
    QStringList received;
    bool subfolders = false;
    CPropertyPageEx2* receivedBy = nullptr;
    CWizardComponents components;
    components.addPaths = [&](CPropertyPageEx2& step, const QStringList& paths, bool include) {
        receivedBy = &step;
        received = paths;
        subfolders = include;
    };
    CConvertWizard wizard(nullptr, &commandLine, components);
    wizard.show();
    // By the time show() returns, the paths have been handed over, and to step 0 itself.
    QCOMPARE(receivedBy, wizard.GetStep(0));
    QCOMPARE(received, QStringList({"a.flv", "/clips"}));
    QVERIFY(subfolders);
    // The paths are taken out of the command line when handed over, so they can't be added a
    // second time.
    QVERIFY(commandLine.files.isEmpty());
}

void ConvertWizardTest::closingAsksBeforeAnUnconvertedListIsLost()
{
    // Declared before the wizard so that they outlive it; the step and the session only hold
    // pointers to them.
    CConvertItem first;
    CConvertItem second;
    CListStep* step = nullptr;
    CWizardComponents components;
    // Supplies the first step only and returns null for the other indexes. The raw pointer kept in
    // step is for looking at the page; ownership leaves with the returned unique_ptr, so the
    // pointer is good only while the wizard keeps the page.
    components.createStep = [&](int index,
                                CWizardSession& session) -> std::unique_ptr<CPropertyPageEx2> {
        if (index != 0)
            return nullptr;
        auto page = std::make_unique<CListStep>(session);
        step = page.get();
        return page;
    };
    CConvertWizard wizard(nullptr, nullptr, components);
    wizard.show();
    // Setting the focus and sending keys to it need an active window, not merely a visible one.
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    QVERIFY(step && step->combo);
    step->items = {&first, &second};
    QCOMPARE(wizard.GetUnconvertedListSize(), 2);

    // an Escape meant for a drop-down that was already closed does nothing
    step->combo->setFocus();
    // A dialog normally closes on Escape, so both outcomes are excluded below: the wizard closing
    // and the question opening.
    QTest::keyClick(step->combo, Qt::Key_Escape);
    RunEventLoop(20);
    QVERIFY(wizard.isVisible());
    QVERIFY(!QApplication::activeModalWidget());

    // Escape elsewhere, and Close, ask; No keeps the wizard and its list
    QString question;
    // Call it before the action that asks, because the question blocks that action until it is
    // answered. The button is captured by value, as the callback runs after this lambda has
    // returned. A modal that is not a message box is closed and leaves the question empty.
    const auto answer = [&](QMessageBox::StandardButton button) {
        WhenModalOpens([&question, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = box ? box->text() : QString();
            if (box)
                box->button(button)->click();
            else
                modal->close();
        });
    };
    answer(QMessageBox::No);
    wizard.GetButton(IDCANCEL)->setFocus();
    QTest::keyClick(wizard.GetButton(IDCANCEL), Qt::Key_Escape);
    QCOMPARE(question, QString("Close Morvane? The list of 2 files will be lost."));
    QVERIFY(wizard.isVisible());
    answer(QMessageBox::No);
    // Cleared so that a text found afterwards can only come from the second question.
    question.clear();
    wizard.GetButton(IDCANCEL)->click();
    QVERIFY(!question.isEmpty());
    QVERIFY(wizard.isVisible());
    answer(QMessageBox::Yes);
    wizard.GetButton(IDCANCEL)->click();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(IDCANCEL));

    // while a run converts them they count as converted (the run asks its own question); a
    // run that converted none of them (no engine) leaves the whole list to lose
    {
        CEncoderEngine noEngine;
        CConvertRun run(noEngine);
        const CConvertJob job{.items = {&first, &second}, .outputFolder = "/out"};
        run.PrepareRun(job);
        // Both items in the list belong to the job, so 2 - 2 = 0 are left to ask about while it
        // runs.
        wizard.GetSession().BeginRun(job);
        QCOMPARE(wizard.GetUnconvertedListSize(), 0);
        // Ending the run counts the items again by their outcome; neither was converted, so both
        // return to the list. It is called while the run object still exists.
        wizard.GetSession().EndRun(run);
    }
    QCOMPARE(wizard.GetUnconvertedListSize(), 2);
    // with an empty list it closes at once
    step->items = {};
    QCOMPARE(wizard.GetUnconvertedListSize(), 0);
    // Closing only hid the wizard, so the same object can be shown again for the last case.
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.GetButton(IDCANCEL)->click();
    QVERIFY(!wizard.isVisible());
}

void ConvertWizardTest::resizableWithItsSizeRemembered()
{
    // Not loaded from the store, so there is no remembered size and the wizard opens at its
    // minimum.
    CAppSettings settings;
    QSize grown;
    {
        CConvertWizard wizard(&settings, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QCOMPARE(wizard.minimumSize(), QSize(880, 600));
        QCOMPARE(wizard.size(), QSize(880, 600));
        QVERIFY(wizard.maximumWidth() > 2000 && wizard.maximumHeight() > 2000);
        QVERIFY(wizard.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const QSize pageBefore = wizard.GetActivePage()->size();
        wizard.resize(1100, 760);
        RunEventLoop(20);
        grown = wizard.size();
        QCOMPARE(grown, QSize(1100, 760));
        // The page takes up all the growth: 1100 - 880 = 220 across and 760 - 600 = 160 down.
        QCOMPARE(wizard.GetActivePage()->size(), pageBefore + QSize(220, 160));
        // the header links stay at the right end
        QVERIFY(wizard.GetLink(IDC_LINK_SUPPORT)->geometry().right() > 1050);
        // smaller than the minimum is refused
        wizard.resize(500, 300);
        QCOMPARE(wizard.size(), QSize(880, 600));
        // Back to the larger size before the wizard is destroyed; otherwise the size remembered
        // would be the minimum, which is also the default and would prove nothing.
        wizard.resize(grown);
    }
    // Read after the inner block, when the wizard is gone and has left its geometry in the
    // settings.
    QVERIFY(!settings.WindowGeometry.isEmpty());
    CConvertWizard again(&settings, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), grown);

    // the geometry survives the settings store
    const QString file = QDir::temp().filePath("morvane-geometry-test.conf");
    // Removes what an earlier run may have left, so the values read back can only come from this
    // one.
    QFile::remove(file);
    {
        // The block matters: QSettings writes pending changes to the file when it is destroyed,
        // and the second store below reads that file.
        QSettings store(file, QSettings::IniFormat);
        settings.Save(store);
    }
    QSettings store(file, QSettings::IniFormat);
    CAppSettings loaded;
    loaded.Load(store);
    QCOMPARE(loaded.WindowGeometry, settings.WindowGeometry);
}

// Supplies main() with an application object and runs the class above. The .moc include after it
// is needed because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(ConvertWizardTest)
#include "convert_wizard_test.moc"
