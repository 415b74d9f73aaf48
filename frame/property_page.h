#pragma once
// CPropertyPage: one page of a sheet. The page object exists with its sheet, but its
// controls are built the first time the sheet shows it (OnCreate, then OnInitDialog), so a
// sheet with many pages opens quickly and a page that was never shown has nothing to save.
// The sheet calls the activation, apply and wizard handlers below.
#include <QString>
#include <QWidget>

class QToolBar;

#include "frame/command_table.h"
#include "frame/command_target.h"

class CPropertySheet;

class CPropertyPage : public QWidget, public CCommandTarget
{
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& title = QString());
    ~CPropertyPage() override;

    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);
    CPropertySheet* GetSheet() const { return m_pSheet; }

    // The size the page's controls were laid out for. Before the page is built it is the
    // page's size hint, so a sheet opens large enough for its largest page.
    void SetTemplateSize(const QSize& size) { m_templateSize = size; }
    QSize sizeHint() const override;

    // Whether the page's controls exist (it has been shown once).
    bool IsCreated() const { return m_bCreated; }
    // Builds the controls when not built yet; false when the page cannot be created.
    bool Create();

    // 0 to continue, -1 to fail creation (the page is then not shown).
    virtual int OnCreate() { return 0; }
    virtual bool OnInitDialog() { return true; }
    // The page becomes the active one; the result is informational.
    virtual bool OnSetActive() { return true; }
    // The page is about to be left; false keeps it active.
    virtual bool OnKillActive() { return true; }
    // OK was pressed: every created page applies, in page order; false keeps the sheet open.
    virtual bool OnApply();
    virtual void OnOK() {}
    // The sheet was cancelled: every created page is told.
    virtual void OnCancel() {}
    // The active page may refuse a cancel.
    virtual bool OnQueryCancel() { return true; }
    // Wizard navigation: 0 lets the sheet go to the next (previous) page, -1 stays.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    // Finish: true closes the wizard.
    virtual bool OnWizardFinish() { return true; }

    // The texts a wizard sheet paints in its header while the page is active.
    QString m_strHeaderTitle;
    QString m_strHeaderSubTitle;

protected:
    bool event(QEvent* event) override;
    // Idle command update; pages with toolbars or command-driven controls update them here
    // and pass the request on to their children.
    virtual void OnIdleUpdateCmdUI(bool disableIfNoHandler);
    CCommandTarget* GetNextCommandTarget() const override;
    // A flat toolbar of the resource's commands (0 is a separator), each button a command
    // action of this page with the command table's icon and text (as on place) as text and
    // tooltip. Null when the resource has no commands.
    QToolBar* CreateCommandToolBar(int toolbarId, CommandPlace place = CommandPlace::Input);

private:
    friend class CPropertySheet;
    QString m_strTitle;
    QSize m_templateSize;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bCreated = false;
};
