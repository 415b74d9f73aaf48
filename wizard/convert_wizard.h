#pragma once
// CConvertWizard: Morvane's main window, a four-step wizard (input files, output format,
// converting, converted files). Around the pages it adds the header links "Options",
// "Presets" and "Support", the main menu on a right-click, the "Keep this dialog on top"
// box (remembered in the settings), the options sheet and the About box. The application
// plugs the steps and the presets sheet in through CWizardComponents; what is missing shows
// as "not available yet". The wizard owns the session its steps share.
#include <array>
#include <functional>
#include <memory>
#include <QStringList>
#include <vector>

#include "core/wizard_session.h"
#include "frame/property_sheet_ex2.h"

class QAbstractButton;
class QCheckBox;
class QTimer;
class CAppSettings;
class CHyperlinkButton;
class CPropertyPageEx2;
class CWizardCommandLine;

struct CWizardComponents
{
    // Builds step 0 to 3 on the wizard's session; a step it does not give (or a null
    // result) is a placeholder page.
    std::function<std::unique_ptr<CPropertyPageEx2>(int index, CWizardSession& session)> createStep;
    // Hands the command line's paths to step 0 once, when the wizard opens.
    std::function<void(CPropertyPageEx2& firstStep, const QStringList& paths,
                       bool includeSubfolders)>
        addPaths;
    // Hands the rows of the saved list to step 0 once, before the command line's paths.
    std::function<void(CPropertyPageEx2& firstStep, const std::vector<CConvertItem>& rows)>
        restoreRows;
    // Runs the presets sheet modally; IDOK or IDCANCEL. Never while files convert.
    std::function<int(QWidget* parent)> runPresetsSheet;
};

class CConvertWizard : public CPropertySheetEx2
{
    Q_OBJECT
public:
    static constexpr int kStepCount = 4;

    // settings and commandLine are not owned and may be null.
    CConvertWizard(CAppSettings* settings, CWizardCommandLine* commandLine,
                   CWizardComponents components = {}, QWidget* parent = nullptr);
    ~CConvertWizard() override;

    CPropertyPageEx2* GetStep(int index) const;
    CWizardSession& GetSession() { return m_session; }
    bool IsKeepOnTop() const { return m_bKeepOnTop; }
    CHyperlinkButton* GetLink(int id) const;
    QCheckBox* GetKeepOnTopBox() const { return m_pKeepOnTop; }
    // Where the main menu opens for a right-click at globalPoint, or for the keyboard.
    QPoint GetMenuPoint(bool fromKeyboard, const QPoint& globalPoint) const;
    // The files of the first step's list when one of them has not been converted
    // (closing would lose them); 0 otherwise.
    int GetUnconvertedListSize() const;
    // Close, Escape and the window's close button: asks before an unconverted list is lost.
    void reject() override;
    // Keeps the input list in the file at path from now on: offers its rows back when the
    // window opens, then writes it whenever the list changes and when the window closes.
    // Off by default (the command-line tool and tests keep no list).
    void KeepList(const QString& path);
    // Writes the list now (a change waits a moment for others).
    void SaveList();

signals:
    // The options or presets sheet closed with OK while step 2 exists: it shows the
    // favorites and presets anew.
    void presetsChanged();

protected:
    bool OnInitDialog() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    int GetHeaderTitleRight() const override;
    void OnActivePageChanged() override;

private:
    void OnOptions();
    void OnPresets();
    void OnSupport();
    void OnWebSite();
    void OnAbout();
    void OnKeepOnTop();
    void ApplyKeepOnTop();
    void RunSheet(const std::function<int(QWidget*)>& runSheet);
    void LayoutHeaderLinks();
    void OpenMainMenu(bool fromKeyboard, const QPoint& globalPoint);
    // Offers the saved list's rows back; the file stays until the question is answered.
    void OfferSavedList();

    // before the steps, which keep a reference to it
    CWizardSession m_session;
    std::array<CHyperlinkButton*, 3> m_links{}; // Options, Presets, Support
    QCheckBox* m_pKeepOnTop;
    bool m_bKeepOnTop = false;
    std::array<std::unique_ptr<CPropertyPageEx2>, kStepCount> m_steps;
    CAppSettings* m_pSettings;
    CWizardCommandLine* m_pCommandLine;
    CWizardComponents m_components;
    QString m_strListPath;       // empty: no list is kept
    bool m_bListOffered = false; // nothing is written before the saved list was offered
    QTimer* m_pSaveTimer = nullptr;
};
