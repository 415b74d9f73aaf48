#pragma once
// CInputPage3: the "Video" page of the input settings: the crop margins, typed or set on
// a frame of the video in the crop dialog ("Preview..."), with the picture's size before
// and after, and whether the video is deinterlaced. Margins that leave less than 16 x 16
// pixels are refused.
#include <optional>
#include <vector>

#include "core/crop_rect.h"
#include "frame/property_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class CConvertItem;
struct CMultiEdit;
class CEncoderEngine;

class CInputPage3 : public CPropertyPage
{
    Q_OBJECT
public:
    // The smallest picture a crop may leave, in pixels each way.
    static constexpr int kMinCroppedSize = 16;

    CInputPage3();

    // multi (not owned) when the sheet edits several rows: the page shows what they share
    // and writes what the user changed into multi->changes instead of the item.
    void SetItem(CConvertItem* item, CMultiEdit* multi = nullptr);
    void SetEngine(CEncoderEngine* engine) { m_pEngine = engine; }

    QCheckBox* GetCropCheck() const { return m_pCropCheck; }
    QSpinBox* GetMarginBox(int edge) const; // 0 left, 1 top, 2 right, 3 bottom
    QLineEdit* GetCroppedSizeBox() const { return m_pCroppedSize; }
    QLineEdit* GetSourceSizeBox() const { return m_pSourceSize; }
    QPushButton* GetPreviewButton() const { return m_pPreview; }
    QPushButton* GetResetButton() const { return m_pReset; }
    // Over several rows only: finds each file's black bars.
    QPushButton* GetDetectButton() const { return m_pDetect; }
    // Entries in the order of DEINTERLACE_AUTO, _ON and _OFF.
    QComboBox* GetDeinterlaceChooser() const { return m_pDeinterlace; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    void OnCancel() override;

    void OnReset();
    void OnPreview();
    // Over several rows: each file's own black bars, kept for OK; the boxes show the
    // margins where all files have the same.
    void OnDetect();

private:
    void Load();
    void UpdateEnables();
    void UpdateCroppedSize();
    void ReadMargins();
    // False (with a message) when crop is on and the margins do not leave a picture.
    bool CheckMargins();
    bool CheckSharedMargins();
    // Over several rows: the shared values shown, the others left at "several values".
    void LoadShared();
    static void ShowMargin(QSpinBox* box, std::optional<int> value);
    // A margin box's value, nothing while it shows "several values".
    static std::optional<int> ReadMargin(const QSpinBox* box);

    int m_nBottom = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    bool m_bCrop = false;

    CConvertItem* m_pItem = nullptr;
    CMultiEdit* m_pMulti = nullptr;
    CEncoderEngine* m_pEngine = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasVideo = false;
    QCheckBox* m_pCropCheck = nullptr;
    QSpinBox* m_pLeft = nullptr;
    QSpinBox* m_pRight = nullptr;
    QSpinBox* m_pTop = nullptr;
    QSpinBox* m_pBottom = nullptr;
    QLineEdit* m_pCroppedSize = nullptr;
    QLineEdit* m_pSourceSize = nullptr;
    QPushButton* m_pPreview = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pDetect = nullptr;
    QComboBox* m_pDeinterlace = nullptr;
    std::vector<std::optional<CROPRECT>> m_detected; // per row, over several rows
};
