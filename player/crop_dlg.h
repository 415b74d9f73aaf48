#pragma once
// CCropDlg: "Crop Video", the four crop margins of a video set on a still frame of it. The
// encoder engine writes the frame at one second into a temporary file, which is shown in
// a crop view with a tracker over the part that remains; the boxes and the tracker follow
// each other. "Detect" looks for black bars on frames from all over the video and puts
// what it found into the boxes. The temporary files are this user's only, in the user's
// runtime folder, and deleted whatever closes the dialog (the next start removes those a
// crash left). On OK the caller reads the margins back.
#include <QDialog>
#include <QImage>
#include <QString>

#include "core/crop_rect.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class CCropView;
class CEncoderEngine;

// One frame of the video at ms, read back from a temporary file that is gone afterwards;
// a null image when there is none. It may run on any thread (the engine serialises).
QImage GrabImage(CEncoderEngine& engine, const QString& path, int ms);

// The black bars around the picture of the video at path, found on frames from all over
// it (and on shown, a frame the caller has already); no margins when there are none.
CROPRECT FindVideoBlackBars(CEncoderEngine& engine, const QString& path,
                            const QImage& shown = QImage());

class CCropDlg : public QDialog
{
    Q_OBJECT
public:
    // engine may be null (no frame is shown then).
    CCropDlg(CEncoderEngine* engine, const QString& path, int left, int top, int right,
             int bottom, QWidget* parent = nullptr);
    ~CCropDlg() override;

    // IDOK (1) or IDCANCEL (2).
    int DoModal();

    int GetLeft() const { return m_nLeft; }
    int GetTop() const { return m_nTop; }
    int GetRight() const { return m_nRight; }
    int GetBottom() const { return m_nBottom; }
    CROPRECT GetMargins() const { return CROPRECT{m_nLeft, m_nTop, m_nRight, m_nBottom}; }

    CCropView* GetView() const { return m_pView; }
    QString GetFramePath() const { return m_strFramePath; }
    QSpinBox* GetMarginBox(int edge) const; // 0 left, 1 top, 2 right, 3 bottom
    QLineEdit* GetCroppedSizeBox() const { return m_pCroppedSize; }
    QLineEdit* GetSourceSizeBox() const { return m_pSourceSize; }
    QPushButton* GetResetButton() const { return m_pReset; }
    QPushButton* GetDetectButton() const { return m_pDetect; }

    // Finds black bars on frames grabbed at several points of the video and puts them into
    // the four boxes; false (with a message) when there are none.
    bool DetectBlackBars();

    static constexpr int kFrameTimeMs = 1000;

protected:
    void done(int result) override;

private:
    void OnInitDialog();
    void FitToFrame();
    void SetUpControls();
    void OnMarginChanged();
    void OnTrackerChanged(int left, int top, int right, int bottom);
    void OnReset();
    void UpdateCroppedSize();
    void DeleteFrameFile();

    CCropView* m_pView = nullptr;
    QString m_strPath;
    QString m_strFramePath;
    int m_nBottom;
    int m_nLeft;
    int m_nRight;
    int m_nTop;

    CEncoderEngine* m_pEngine;
    QSpinBox* m_pLeft = nullptr;
    QSpinBox* m_pRight = nullptr;
    QSpinBox* m_pTop = nullptr;
    QSpinBox* m_pBottom = nullptr;
    QLineEdit* m_pCroppedSize = nullptr;
    QLineEdit* m_pSourceSize = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pDetect = nullptr;
};
