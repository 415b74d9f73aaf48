#pragma once
// CInputPage2: the "Clip" page of the input settings: the part of the file to convert
// (start and end in time boxes and as marks on a slider, with the duration between them)
// and a size limit for the output.
#include "controls/slider_notify.h"
#include "frame/property_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CConvertItem;
struct CMultiEdit;
class CRangeSliderCtrl;
class CTimeEdit;

class CInputPage2 : public CPropertyPage
{
    Q_OBJECT
public:
    // What "Max file size:" shows when no limit was set, in kilobytes.
    static constexpr int kDefaultMaxSizeKB = 100000;

    CInputPage2();

    // multi (not owned) when the sheet edits several rows: the page shows what they share
    // and writes what the user changed into multi->changes instead of the item.
    void SetItem(CConvertItem* item, CMultiEdit* multi = nullptr);

    CTimeEdit* GetEndBox() const { return m_pEnd; }
    CRangeSliderCtrl* GetSlider() const { return m_pSlider; }
    CTimeEdit* GetStartBox() const { return m_pStart; }
    CTimeEdit* GetDurationBox() const { return m_pDuration; }
    QCheckBox* GetClipCheck() const { return m_pClipCheck; }
    QCheckBox* GetLimitCheck() const { return m_pLimitCheck; }
    QLineEdit* GetMaxSizeBox() const { return m_pMaxSize; }
    QPushButton* GetResetButton() const { return m_pReset; }
    // Why a typed time was put back; hidden while there is nothing to say.
    QLabel* GetNote() const { return m_pNote; }
    int GetStart() const { return m_nStart; }
    int GetEnd() const { return m_nEnd; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    void OnCancel() override;

    // "Reset": the whole file again.
    void OnReset();

private:
    void Load();
    // A typed start or end is checked as a whole when its box is left, Enter is pressed,
    // a mark is moved or OK is pressed: not while it is typed, when "7" may be the first
    // digit of "7.5" or of "00:00:07.500". False when the old value was put back.
    bool TakeStart();
    bool TakeEnd();
    // The old value back in the box, and the reason beneath it.
    void PutBack(CTimeEdit* box, int milliseconds, const QString& reason);
    void OnTimeTyped();
    void OnSliderNotify(const NMSLIDERINFO& info);
    void UpdateEnables();
    // Reads "Max file size:"; false (with a message) when it is not an integer.
    bool ReadMaxSize();
    // A box's text without running its change rule.
    static void ShowTime(CTimeEdit* box, int milliseconds);
    // Over several rows: the shared values shown, the others left empty.
    void LoadShared();
    bool ApplyShared();
    // An empty time box over several rows: each file keeps its own time.
    bool IsLeftEmpty(const CTimeEdit* box) const;

    CTimeEdit* m_pEnd = nullptr;
    CRangeSliderCtrl* m_pSlider = nullptr;
    CTimeEdit* m_pStart = nullptr;
    CTimeEdit* m_pDuration = nullptr;
    int m_nStart = 0;
    bool m_bLimit = false;
    int m_nMaxSize = kDefaultMaxSizeKB;
    bool m_bClip = false;
    int m_nEnd = 0;

    CConvertItem* m_pItem = nullptr;
    CMultiEdit* m_pMulti = nullptr;
    int m_nLength = 0; // the input's duration, ms
    QCheckBox* m_pClipCheck = nullptr;
    QCheckBox* m_pLimitCheck = nullptr;
    QLineEdit* m_pMaxSize = nullptr;
    QPushButton* m_pReset = nullptr;
    QLabel* m_pNote = nullptr;
    // A value put back that the user has not yet had the chance to read about: set when the
    // box was left towards OK (or with Enter), so that OK keeps the page open once.
    CTimeEdit* m_pPutBack = nullptr;
    // over several rows: the times as loaded, and "Reset" asking for each file's end
    int m_nLoadedStart = 0;
    int m_nLoadedEnd = 0;
    bool m_bEndOfEachFile = false;
    bool m_bSameLength = true;
};
