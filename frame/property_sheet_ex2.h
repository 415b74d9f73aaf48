#pragma once
// CPropertySheetEx2: the base of the wizard sheet. It paints its own compact header band
// (48 pixels, white, a shadow line at the bottom, the active page's header title in bold
// and its subtitle below it), shows the pages below the band and the wizard buttons
// Back / Next / Finish / Cancel at the bottom, and runs the page contract:
//  - a page's OnSetActive calls SetWizardButtons and SetNextText;
//  - Next asks the page's OnWizardNext (0 goes to the next page, -1 stays), Back likewise;
//  - a page may call SetActivePage or EndDialog(ID_WIZFINISH) at any time.
#include "frame/property_sheet.h"

class QHBoxLayout;
class QStackedWidget;
class CPropertyPageEx2;

class CPropertySheetEx2 : public CPropertySheet
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 48;

    explicit CPropertySheetEx2(const QString& caption = QString(), QWidget* parent = nullptr);

    // PSWIZB_* flags: which of Back, Next and Finish are enabled.
    void SetWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_nWizardButtons; }
    void SetNextText(const QString& text);

    // The header band: the whole width, kHeaderHeight pixels from the top.
    QRect GetHeaderRect() const;

protected:
    bool OnInitDialog() override;
    // Fixes the header band's height.
    virtual void ShrinkHeader();
    // Where the header title must end (controls a subclass puts in the band start there).
    virtual int GetHeaderTitleRight() const { return width() - 12; }

    void InsertPageWidget(CPropertyPage* page, int index) override;
    void ShowPageWidget(CPropertyPage* page, int index) override;
    void OnActivePageChanged() override;
    QRect GetPageArea() const override;

    // The row of the buttons, for controls a subclass puts at its left end.
    QHBoxLayout* GetButtonRow() const { return m_pButtonRow; }

    void paintEvent(QPaintEvent* event) override;

private:
    void OnBack();
    void OnNext();
    void OnFinish();

    QStackedWidget* m_pPages;
    QHBoxLayout* m_pButtonRow;
    unsigned m_nWizardButtons = 0;
    int m_nHeaderHeight = kHeaderHeight;
};
