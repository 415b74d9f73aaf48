#pragma once
// CPropertySheet: a dialog that shows one of its pages at a time. It keeps the page order,
// creates each page the first time it is shown and runs the page handlers on every change
// (OnKillActive of the old page, OnSetActive of the new one), on OK (OnApply of every
// created page) and on cancel (OnQueryCancel of the active page, OnCancel of every created
// page). Subclasses decide how pages are chosen (tabs, or wizard buttons) and where they go.
// While it is open the sheet takes part in the idle command update.
#include <QDialog>
#include <QString>
#include <vector>

#include "frame/command_target.h"

class QPushButton;
class CPropertyPage;

class CPropertySheet : public QDialog, public CCommandTarget
{
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr);
    ~CPropertySheet() override;

    // Adds a page at the end. The page becomes a child of the sheet; a page that is a
    // member of a subclass removes itself when it is destroyed.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActivePage); }
    int GetActiveIndex() const { return m_nActivePage; }

    // Shows the page: the active page may refuse to be left, a page that cannot be created
    // is not shown. True when the page is active afterwards.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page);
    // The page shown first (0 by default).
    void SetStartPage(int index) { m_nStartPage = index; }

    void SetTitle(const QString& title);

    // Runs the sheet modally: IDOK, IDCANCEL, ID_WIZFINISH or what EndDialog gave; -1 when
    // the sheet could not be created.
    int DoModal();
    // Also before DoModal or during OnInitDialog (or a box that it opens): DoModal then
    // returns result without showing the sheet.
    void EndDialog(int result);

    // The sheet's buttons by their ids (IDOK, IDCANCEL, ID_WIZBACK, ...); null when absent.
    QPushButton* GetButton(int id) const;

    void OnPageTitleChanged(CPropertyPage* page);

public slots:
    void accept() override;
    void reject() override;

protected:
    // Runs once, before the sheet is first shown; creates and activates the start page.
    virtual bool OnInitDialog();
    // Idle: the created pages get the command-update request.
    virtual void OnKickIdle();

    // Where subclasses put the pages and show the active one.
    virtual void InsertPageWidget(CPropertyPage* page, int index) = 0;
    virtual void ShowPageWidget(CPropertyPage* page, int index) = 0;
    virtual void UpdatePageTitle(CPropertyPage*, int) {}
    // The place of a page in its parent widget once the sheet is laid out.
    virtual QRect GetPageArea() const = 0;
    // After the active page changed.
    virtual void OnActivePageChanged() {}

    void RegisterButton(int id, QPushButton* button);
    // Sizes the sheet and lays it out; OnInitDialog does it before it builds the first page.
    void LayOutBeforePages();
    // OK: the active page is left, then every created page applies.
    bool ApplyPages();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;

private:
    bool EnsureInitialized();
    // Builds the page at its final size, so its OnInitDialog sees its controls' places.
    bool CreatePage(CPropertyPage* page);

    std::vector<CPropertyPage*> m_pages;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    int m_nActivePage = -1;
    int m_nStartPage = 0;
    bool m_bInitialized = false;
    bool m_bInitFailed = false;
    bool m_bEnded = false; // EndDialog ran and DoModal has not returned since
};
