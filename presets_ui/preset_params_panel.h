#pragma once
// CPresetParamsPanel: the "Video" and "Audio" groups that the format page and the preset
// dialog share: codec lists, frame rate, bit rates, size, sample rate, channels and the two
// "Disable" boxes. It fills the value lists of the chosen codecs (asking for a preset's
// values), swaps in the editable variants where a codec accepts any value, keeps the two
// groups' states, and collects what the screen shows into a parameter record.
#include <QWidget>

#include "catalog/catalog_types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class CAudioCodec;
class CFileFormat;
class CPreset;
class CSizeComboBox;
class CToolTipCtrlEx;
class CVideoCodec;

class CPresetParamsPanel : public QWidget
{
    Q_OBJECT
public:
    enum GroupState { GROUP_ENABLED, GROUP_DISABLED, GROUP_UNAVAILABLE };

    // Limits of typed values: what the encoder accepts at all.
    static constexpr int kMaxFrameRate = 1000;  // fps
    static constexpr int kMaxBitRate = 1000000; // kbps
    static constexpr int kMaxFrameSide = 16384; // pixels

    // dialogLabels: the preset dialog's "Video Format:" / "Audio Format:" instead of the
    // format page's "Format/Codec:".
    explicit CPresetParamsPanel(bool dialogLabels, QWidget* parent = nullptr);

    void RegisterToolTips(CToolTipCtrlEx& toolTip);

    // Fills the codec lists of the format and puts the preset's values on screen.
    void Load(CFileFormat* format, const CPreset& preset);

    // The values on screen: dwFlags starts at 0; a kind the format does not carry, or that
    // is disabled, writes none of its values (and sets PIF_NOVIDEO / PIF_NOAUDIO when
    // disabled). With exchange, free values are read from the boxes' texts as the data
    // exchange does (a frame rate under 0.01 fps is Auto); otherwise the values as typed.
    void Collect(PRESETINFO& info, CVideoCodec*& videoCodec, CAudioCodec*& audioCodec,
                 bool exchange) const;
    // Collect into a preset of the same format: record and codec links.
    void CollectInto(CPreset& preset, bool exchange) const;

    bool IsVideoDisabled() const { return m_bDisableVideo; }
    bool IsAudioDisabled() const { return m_bDisableAudio; }
    // The video codec can hold an HDR picture: "Keep HDR" is shown.
    bool CanKeepHdr() const;
    // The video encoder has effort levels: "Effort" is shown.
    bool CanChooseEffort() const;
    GroupState GetVideoState() const;
    GroupState GetAudioState() const;
    CVideoCodec* GetVideoCodec() const { return m_pVideoCodec; }
    CAudioCodec* GetAudioCodec() const { return m_pAudioCodec; }
    FRAMERATE GetFreeFrameRate() const { return m_freeFrameRate; }
    int GetFreeBitRate() const { return m_nFreeBitRate; }

    // Controls, for the pages and tests that drive them.
    QComboBox* GetVideoCodecList() const { return m_pVideoCodecs; }
    QComboBox* GetFrameRateList() const { return m_pFrameRates; }
    QComboBox* GetFrameRateEdit() const { return m_pFrameRateEdit; }
    QComboBox* GetVideoBitRateList() const { return m_pVideoBitRates; }
    QComboBox* GetVideoBitRateEdit() const { return m_pVideoBitRateEdit; }
    QComboBox* GetSizeList() const { return m_pSizes; }
    CSizeComboBox* GetSizeCombo() const { return m_pSizeCombo; }
    QCheckBox* GetDisableVideoBox() const { return m_pDisableVideo; }
    QCheckBox* GetKeepHdrBox() const { return m_pKeepHdr; }
    QComboBox* GetEffortList() const { return m_pEffort; }
    QComboBox* GetAudioCodecList() const { return m_pAudioCodecs; }
    QComboBox* GetSampleRateList() const { return m_pSampleRates; }
    QComboBox* GetAudioBitRateList() const { return m_pAudioBitRates; }
    QComboBox* GetChannelsList() const { return m_pChannels; }
    QCheckBox* GetDisableAudioBox() const { return m_pDisableAudio; }
    QCheckBox* GetAlwaysConvertBox() const { return m_pAlwaysConvert; }
    QGroupBox* GetVideoGroup() const { return m_pVideoGroup; }
    QGroupBox* GetAudioGroup() const { return m_pAudioGroup; }

signals:
    // The user changed a value, a codec or a "Disable" box.
    void ValueChanged();

private:
    void FillAudioCodecs();
    void FillVideoLists();
    void FillAudioLists();
    void OnVideoCodecChange();
    void OnAudioCodecChange();
    void OnDisableBox();
    void UpdateStates();
    void OnFrameRateTyped(const QString& text);
    void OnBitRateTyped(const QString& text);
    void OnSizeTyped();

    CFileFormat* m_pFormat = nullptr;
    PRESETINFO m_requested{}; // the values the lists are asked for
    const CVideoCodec* m_pRequestedVideo = nullptr;
    const CAudioCodec* m_pRequestedAudio = nullptr;
    CVideoCodec* m_pVideoCodec = nullptr;
    CAudioCodec* m_pAudioCodec = nullptr;
    bool m_bFreeFrameRate = false;
    bool m_bFreeBitRate = false;
    bool m_bFreeSize = false;
    FRAMERATE m_freeFrameRate;
    int m_nFreeBitRate = 0;
    FRAMESIZE m_freeSize;
    bool m_bDisableVideo = false;
    bool m_bDisableAudio = false;
    bool m_bKeepHdr = true;
    uint32_t m_nEffort = 0; // PIF_EFFORT_FASTER, PIF_EFFORT_SMALLER or 0 (Balanced)
    bool m_bAlwaysConvert = false;
    int m_nVideoCodecIndex = -1;
    int m_nAudioCodecIndex = -1;

    QGroupBox* m_pVideoGroup;
    QGroupBox* m_pAudioGroup;
    QList<QLabel*> m_videoLabels;
    QList<QLabel*> m_audioLabels;
    QComboBox* m_pVideoCodecs;
    QComboBox* m_pFrameRates;
    QComboBox* m_pFrameRateEdit;
    QComboBox* m_pVideoBitRates;
    QComboBox* m_pVideoBitRateEdit;
    QComboBox* m_pSizes;
    CSizeComboBox* m_pSizeCombo;
    QCheckBox* m_pDisableVideo;
    QCheckBox* m_pKeepHdr;
    QComboBox* m_pEffort;
    QLabel* m_pEffortLabel;
    QComboBox* m_pAudioCodecs;
    QComboBox* m_pSampleRates;
    QComboBox* m_pAudioBitRates;
    QComboBox* m_pChannels;
    QCheckBox* m_pDisableAudio;
    QCheckBox* m_pAlwaysConvert;
};
