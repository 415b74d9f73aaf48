/*
 * Edits the codec, rates, size and flags of one preset as a set of lists and check boxes, without
 * writing to the preset itself. Load copies the preset's values and fills the controls from the
 * format's codecs; choosing another codec refills the lists that depend on it. The user's changes
 * end in the signal ValueChanged, and the owner then calls CollectInto to get the values. List
 * rows store indexes into the codec's vectors, so m_pVideoCodec and m_pAudioCodec must be the
 * codecs the lists were filled from. Free values, flags and effort are held in members beside the
 * controls.
 */
#include "presets_ui/preset_params_panel.h"

#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "catalog/file_format.h"
#include "catalog/value_text.h"
#include "controls/number_limit_validator.h"
#include "controls/size_combo_box.h"
#include "controls/tool_tip_ctrl_ex.h"

namespace {

const char* const kNumberFormat = "%.3f";
// Used both to show sizes and, in Collect, to read the typed text back, so the two directions
// share one pattern.
const char* const kSizeFormat = "%d x %d";

QComboBox* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // The width follows the minimum length set below and not the longest entry, so the layout does
    // not jump when a codec change refills the list.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(10);
    return list;
}

QComboBox* MakeEditable(QWidget* parent, const char* name)
{
    QComboBox* combo = MakeList(parent, name);
    combo->setEditable(true);
    // Without NoInsert the Enter key would add the typed text as a new row. Such a row has no item
    // data, and ListValue would read it as index 0, the first value. The completer is removed so
    // that typing is not completed to a list entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    return combo;
}

// Index of the value in the list, else of the default, else 0.
template <typename T>
int ListSelection(const std::vector<T>& values, const T& requested, const T& fallback)
{
    // Two passes let a requested value win over a default that stands earlier. With 128, 192 and
    // 256 and the default 192, a request for 256 gives 2 and a request for 200 gives 1. An empty
    // list gives 0, which SetSelection turns into no selection.
    for (size_t index = 0; index < values.size(); ++index) {
        if (values[index] == requested)
            return int(index);
    }
    for (size_t index = 0; index < values.size(); ++index) {
        if (values[index] == fallback)
            return int(index);
    }
    return 0;
}

// The value at the list's current entry (item data is the index into the codec's list).
template <typename T> T ListValue(const QComboBox* list, const std::vector<T>& values)
{
    // With no current row the result is T{}, that is 0 or a pair of zeros, and so it is for an
    // index outside the vector.
    const int index = list->currentIndex() < 0 ? -1 : list->currentData().toInt();
    if (index < 0 || index >= int(values.size()))
        return T{};
    return values[size_t(index)];
}

void SetSelection(QComboBox* list, int index)
{
    // An index past the end clears the selection, which also covers an empty list with index 0.
    list->setCurrentIndex(index < list->count() ? index : -1);
}

// Typed frame rate: fps times 1000 over 1000; nothing positive is Auto.
FRAMERATE ParseFrameRate(const QString& text)
{
    double fps = 0;
    // Written as a negated comparison so that a value that is not a number fails too.
    if (!CNumberLimitValidator::LeadingNumber(text, fps) || !(fps > 0))
        return {};
    // The cap comes before the cast, because converting a double beyond the range of int is
    // undefined.
    const double scaled = std::min(fps * 1000.0, double(std::numeric_limits<int>::max()));
    const int numerator = int(scaled);
    // 12.5 gives 12500/1000. A tiny value such as 0.0004 is cut to 0 and becomes Auto, so a result
    // is either 0/0 or has a positive numerator over 1000.
    return numerator > 0 ? FRAMERATE{numerator, 1000} : FRAMERATE{};
}

// Typed bit rate: whole kbps times 1000; nothing positive is Auto.
int ParseBitRate(const QString& text)
{
    double kbps = 0;
    // The limit is 1 and not 0 because fractions are dropped: 0.9 kbps would be cut to 0 anyway.
    if (!CNumberLimitValidator::LeadingNumber(text, kbps) || !(kbps >= 1))
        return 0;
    // 1500.7 gives 1500000. The largest rate that fits an int is 2147483 kbps; anything above it
    // gives 0, where a frame rate would be capped.
    const double scaled = std::trunc(kbps) * 1000.0;
    return scaled > double(std::numeric_limits<int>::max()) ? 0 : int(scaled);
}

} // namespace

// Creates the controls once for every codec. Frame rate, video bit rate and size exist twice, as a
// fixed list and as an editable box, and FillVideoLists shows the one that suits the codec. The
// flag dialogLabels only changes the captions of the two codec lists.
CPresetParamsPanel::CPresetParamsPanel(bool dialogLabels, QWidget* parent) : QWidget(parent)
{
    m_pVideoGroup = new QGroupBox(tr("Video"), this);
    m_pVideoGroup->setObjectName(QStringLiteral("videoGroup"));
    m_pAudioGroup = new QGroupBox(tr("Audio"), this);
    m_pAudioGroup->setObjectName(QStringLiteral("audioGroup"));

    m_pVideoCodecs = MakeList(m_pVideoGroup, "videoCodec");
    m_pFrameRates = MakeList(m_pVideoGroup, "frameRateList");
    m_pFrameRateEdit = MakeEditable(m_pVideoGroup, "frameRateEdit");
    m_pVideoBitRates = MakeList(m_pVideoGroup, "videoBitRateList");
    m_pVideoBitRateEdit = MakeEditable(m_pVideoGroup, "videoBitRateEdit");
    m_pSizes = MakeList(m_pVideoGroup, "sizeList");
    m_pSizeCombo = new CSizeComboBox(m_pVideoGroup);
    m_pSizeCombo->setObjectName(QStringLiteral("sizeCombo"));
    m_pEffort = MakeList(m_pVideoGroup, "effort");
    // The item data are the flag bits themselves, with 0 for the middle choice, so Load can find
    // the row by the preset's bits and Collect can add them unchanged.
    m_pEffort->addItem(tr("Faster"), PIF_EFFORT_FASTER);
    m_pEffort->addItem(tr("Balanced"), 0U);
    m_pEffort->addItem(tr("Smaller files"), PIF_EFFORT_SMALLER);
    m_pDisableVideo = new QCheckBox(tr("Disable Video"), m_pVideoGroup);
    m_pDisableVideo->setObjectName(QStringLiteral("disableVideo"));
    m_pKeepHdr = new QCheckBox(tr("Keep HDR"), m_pVideoGroup);
    m_pKeepHdr->setObjectName(QStringLiteral("keepHdr"));

    m_pAudioCodecs = MakeList(m_pAudioGroup, "audioCodec");
    m_pSampleRates = MakeList(m_pAudioGroup, "sampleRate");
    m_pAudioBitRates = MakeList(m_pAudioGroup, "audioBitRate");
    m_pChannels = MakeList(m_pAudioGroup, "channels");
    m_pDisableAudio = new QCheckBox(tr("Disable Audio"), m_pAudioGroup);
    m_pDisableAudio->setObjectName(QStringLiteral("disableAudio"));
    m_pAlwaysConvert = new QCheckBox(tr("Always convert"), m_pAudioGroup);
    m_pAlwaysConvert->setObjectName(QStringLiteral("alwaysConvert"));

    // The limits are in the units the user types, fps and kbps, not in the scaled values that are
    // stored.
    CNumberLimitValidator::Install(m_pFrameRateEdit->lineEdit(), kMaxFrameRate,
                                   tr("The frame rate can be at most %1 fps.").arg(kMaxFrameRate));
    CNumberLimitValidator::Install(m_pVideoBitRateEdit->lineEdit(), kMaxBitRate,
                                   tr("The bit rate can be at most %1 kbps.").arg(kMaxBitRate));
    m_pSizeCombo->SetLimit(
        kMaxFrameSide, tr("The width and the height can be at most %1 pixels.").arg(kMaxFrameSide));

    auto addRow = [](QGridLayout* grid, QList<QLabel*>& labels, const QString& text, QWidget* first,
                     QWidget* second = nullptr) {
        // An empty QGridLayout already reports one row, so the first entry lands in row 1 and each
        // later call takes the next free row.
        const int row = grid->rowCount();
        auto* label = new QLabel(text, first->parentWidget());
        label->setBuddy(first);
        labels.append(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(first, row, 1);
        // Both variants sit in the same cell, so only one of them may be visible at a time.
        if (second)
            grid->addWidget(second, row, 1);
    };
    auto* videoGrid = new QGridLayout(m_pVideoGroup);
    videoGrid->setColumnStretch(1, 1);
    addRow(videoGrid, m_videoLabels, dialogLabels ? tr("Video Format:") : tr("Format/Codec:"),
           m_pVideoCodecs);
    addRow(videoGrid, m_videoLabels, tr("Frame Rate:"), m_pFrameRates, m_pFrameRateEdit);
    addRow(videoGrid, m_videoLabels, tr("Bit Rate(kbps):"), m_pVideoBitRates, m_pVideoBitRateEdit);
    addRow(videoGrid, m_videoLabels, tr("Size(WxH):"), m_pSizes, m_pSizeCombo);
    addRow(videoGrid, m_videoLabels, tr("Effort:"), m_pEffort);
    // Kept apart because this label is hidden together with its list. It has to be taken right
    // after the Effort row was added, while that label is still the last one.
    m_pEffortLabel = m_videoLabels.last();
    videoGrid->addWidget(m_pDisableVideo, videoGrid->rowCount(), 0, 1, 2);
    videoGrid->addWidget(m_pKeepHdr, videoGrid->rowCount(), 0, 1, 2);

    auto* audioGrid = new QGridLayout(m_pAudioGroup);
    audioGrid->setColumnStretch(1, 1);
    addRow(audioGrid, m_audioLabels, dialogLabels ? tr("Audio Format:") : tr("Format/Codec:"),
           m_pAudioCodecs);
    addRow(audioGrid, m_audioLabels, tr("Sample Rate:"), m_pSampleRates);
    addRow(audioGrid, m_audioLabels, tr("Bit Rate(kbps):"), m_pAudioBitRates);
    addRow(audioGrid, m_audioLabels, tr("Channels:"), m_pChannels);
    audioGrid->addWidget(m_pDisableAudio, audioGrid->rowCount(), 0, 1, 2);
    audioGrid->addWidget(m_pAlwaysConvert, audioGrid->rowCount(), 0, 1, 2);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pVideoGroup, 1);
    layout->addWidget(m_pAudioGroup, 1);

    // Hidden until Load has chosen a codec, so the fixed lists show first.
    m_pFrameRateEdit->hide();
    m_pVideoBitRateEdit->hide();
    m_pSizeCombo->hide();

    // the keyboard goes video first, then audio, each group top to bottom: the order in
    // which the controls were made above

    connect(m_pVideoCodecs, &QComboBox::activated, this, [this] { OnVideoCodecChange(); });
    connect(m_pAudioCodecs, &QComboBox::activated, this, [this] { OnAudioCodecChange(); });
    // the fixed lists are read when values are collected; a change only asks for a match
    for (QComboBox* list :
         {m_pFrameRates, m_pVideoBitRates, m_pSizes, m_pSampleRates, m_pAudioBitRates, m_pChannels})
        connect(list, &QComboBox::activated, this, [this] { emit ValueChanged(); });
    // the editable variants: a list entry or typed text becomes the free value
    connect(m_pFrameRateEdit, &QComboBox::activated, this, [this](int index) {
        // Only the variant in use may change the free value, and without a codec there is no
        // vector to look it up in.
        if (!m_bFreeFrameRate || !m_pVideoCodec)
            return;
        // Taken from the codec's vector and not parsed from the text, so a fraction such as
        // 30000/1001 stays exact.
        m_freeFrameRate = ListValue(m_pFrameRateEdit, m_pVideoCodec->m_arrFrameRates);
        (void)index;
        emit ValueChanged();
    });
    // QLineEdit sends textEdited for typing but not for text set from code, so loading a preset
    // does not come back here as an edit.
    connect(m_pFrameRateEdit->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { OnFrameRateTyped(text); });
    connect(m_pVideoBitRateEdit, &QComboBox::activated, this, [this] {
        if (!m_bFreeBitRate || !m_pVideoCodec)
            return;
        m_nFreeBitRate = ListValue(m_pVideoBitRateEdit, m_pVideoCodec->m_arrBitRates);
        emit ValueChanged();
    });
    connect(m_pVideoBitRateEdit->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { OnBitRateTyped(text); });
    connect(m_pSizeCombo, &QComboBox::activated, this, [this] { OnSizeTyped(); });
    connect(m_pSizeCombo, &CSizeComboBox::EditChange, this, [this] { OnSizeTyped(); });
    // A box sends clicked for the user's click and not for setChecked. Load can therefore set the
    // boxes without a ValueChanged that would collect half-loaded values.
    connect(m_pDisableVideo, &QCheckBox::clicked, this, [this] { OnDisableBox(); });
    connect(m_pKeepHdr, &QCheckBox::clicked, this, [this](bool checked) {
        m_bKeepHdr = checked;
        emit ValueChanged();
    });
    connect(m_pEffort, &QComboBox::activated, this, [this] {
        // The member is what Collect reads, so it has to follow the list with each choice.
        m_nEffort = m_pEffort->currentData().toUInt();
        emit ValueChanged();
    });
    connect(m_pDisableAudio, &QCheckBox::clicked, this, [this] { OnDisableBox(); });
    connect(m_pAlwaysConvert, &QCheckBox::clicked, this, [this](bool checked) {
        m_bAlwaysConvert = checked;
        emit ValueChanged();
    });
}

// Registers the tips with the owner's tool tip control. Both variants of a parameter get the same
// text, since either may be the one that shows.
void CPresetParamsPanel::RegisterToolTips(CToolTipCtrlEx& toolTip)
{
    const QString videoBitRate =
        tr("Set Video Bit Rate (kbps)\n- Higher bitrate = Higher quality && larger file\n"
           "- Lower bit rate = Lower quality && smaller file");
    toolTip.AddTool(m_pVideoCodecs, tr("Select Video Format or Codec"));
    toolTip.AddTool(m_pFrameRates, tr("Set Video Frame Rate (fps)"));
    toolTip.AddTool(m_pFrameRateEdit, tr("Set Video Frame Rate (fps)"));
    toolTip.AddTool(m_pVideoBitRates, videoBitRate);
    toolTip.AddTool(m_pVideoBitRateEdit, videoBitRate);
    toolTip.AddTool(m_pSizes, tr("Set Video Scale Size (Width x Height)"));
    toolTip.AddTool(m_pSizeCombo, tr("Set Video Scale Size (Width x Height)"));
    toolTip.AddTool(m_pDisableVideo, tr("When checked, the output file will not contain video"));
    toolTip.AddTool(m_pKeepHdr, tr("When checked, HDR video stays HDR; when not, it is converted "
                                   "to standard dynamic range for any screen"));
    toolTip.AddTool(m_pEffort, tr("Faster: shorter conversions, larger files at the same quality\n"
                                  "Smaller files: smaller files at the same quality, conversions "
                                  "take several times longer"));
    toolTip.AddTool(m_pAudioCodecs, tr("Select Audio Format or Codec"));
    toolTip.AddTool(m_pSampleRates, tr("Set Audio Sample Rate (Hz)"));
    toolTip.AddTool(m_pAudioBitRates,
                    tr("Set Audio Bit Rate (kbps)\n- Higher bit rate = Higher quality && larger "
                       "file\n- Lower bit rate = Lower quality && smaller file"));
    toolTip.AddTool(m_pChannels, tr("Set Audio Channels"));
    toolTip.AddTool(m_pDisableAudio, tr("When checked, the output file will not contain audio"));
    toolTip.AddTool(m_pAlwaysConvert,
                    tr("When checked, every stream is converted; when not, a video or audio "
                       "stream that would come out the same is copied as it is, much faster "
                       "and without loss"));
}

// Takes over a format and the values of one of its presets. The values are copied, and the preset
// itself is not remembered. The steps depend on each other: codecs first, then their lists, then
// the flags, and UpdateStates last because it reads all of them. A null format leaves the codec
// lists empty.
void CPresetParamsPanel::Load(CFileFormat* format, const CPreset& preset)
{
    m_pFormat = format;
    m_requested = preset.m_info;
    m_pRequestedVideo = preset.m_pVideoCodec;
    m_pRequestedAudio = preset.m_pAudioCodec;
    m_pVideoCodec = nullptr;
    m_pAudioCodec = nullptr;

    // m_pVideoCodec is still null here, so this lists the format's own audio codecs.
    // FillVideoLists calls it again if the chosen video codec brings a list of its own.
    FillAudioCodecs();

    m_pVideoCodecs->clear();
    // The default stands unless the loop finds the preset's codec. Codecs are compared by address,
    // so a codec that belongs to another format does not match.
    int videoSelection = format ? format->m_nDefaultVideoCodec : 0;
    if (format) {
        for (size_t index = 0; index < format->m_pVideoCodecs.size(); ++index) {
            const CVideoCodec* codec = format->m_pVideoCodecs[index].get();
            m_pVideoCodecs->addItem(codec->m_strName, int(index));
            if (codec == m_pRequestedVideo)
                videoSelection = int(index);
        }
    }
    SetSelection(m_pVideoCodecs, videoSelection);
    m_nVideoCodecIndex = m_pVideoCodecs->currentIndex();
    // A row of 0 or more implies a format, since without one the list has no rows. Rows were added
    // in vector order, so the row is also the codec's index.
    m_pVideoCodec = m_nVideoCodecIndex >= 0
                        ? format->m_pVideoCodecs[size_t(m_nVideoCodecIndex)].get()
                        : nullptr;
    FillVideoLists();

    m_bDisableVideo = (preset.m_info.dwFlags & PIF_NOVIDEO) != 0;
    m_bDisableAudio = (preset.m_info.dwFlags & PIF_NOAUDIO) != 0;
    m_pDisableVideo->setChecked(m_bDisableVideo);
    m_pDisableAudio->setChecked(m_bDisableAudio);
    // The stored flag has the opposite sense: PIF_TONEMAP set means that the box is clear.
    m_bKeepHdr = (preset.m_info.dwFlags & PIF_TONEMAP) == 0;
    m_pKeepHdr->setChecked(m_bKeepHdr);
    m_nEffort = preset.m_info.dwFlags & PIF_EFFORT_MASK;
    // Bits that fit no entry leave the list without a selection, but m_nEffort keeps them and
    // Collect writes them back until the user picks an entry.
    m_pEffort->setCurrentIndex(m_pEffort->findData(m_nEffort));
    m_bAlwaysConvert = (preset.m_info.dwFlags & PIF_ALWAYSCONVERT) != 0;
    m_pAlwaysConvert->setChecked(m_bAlwaysConvert);
    UpdateStates();
}

// Lists the audio codecs that go with the current video codec, selects the preset's one or else
// the default, and fills the lists below it. The codec and row are reset first, so an early return
// leaves no pointer from the previous list.
void CPresetParamsPanel::FillAudioCodecs()
{
    m_pAudioCodecs->clear();
    m_pAudioCodec = nullptr;
    m_nAudioCodecIndex = -1;
    if (!m_pFormat)
        return;
    // a video codec with its own audio codecs offers those instead of the format's
    const CAudioCodecList& codecs = m_pVideoCodec && !m_pVideoCodec->m_pAudioCodecs.empty()
                                        ? m_pVideoCodec->m_pAudioCodecs
                                        : m_pFormat->m_pAudioCodecs;
    if (codecs.empty())
        return;
    int selection = m_pFormat->m_nDefaultAudioCodec;
    for (size_t index = 0; index < codecs.size(); ++index) {
        m_pAudioCodecs->addItem(codecs[index]->m_strName, int(index));
        if (codecs[index].get() == m_pRequestedAudio)
            selection = int(index);
    }
    // A default beyond the end of the list selects nothing, and m_pAudioCodec then stays null.
    SetSelection(m_pAudioCodecs, selection);
    m_nAudioCodecIndex = m_pAudioCodecs->currentIndex();
    if (m_nAudioCodecIndex >= 0)
        m_pAudioCodec = codecs[size_t(m_nAudioCodecIndex)].get();
    FillAudioLists();
}

// Fits the video controls to m_pVideoCodec: shows one variant of each parameter, refills it and
// selects the preset's value. It runs on Load and again when the user changes the codec. The
// values in m_requested are still those of the loaded preset then, so a new codec starts from them
// where it offers them and from its own defaults elsewhere.
void CPresetParamsPanel::FillVideoLists()
{
    const CVideoCodec* codec = m_pVideoCodec;
    m_bFreeFrameRate = codec && (codec->m_nFlags & VCF_ANYFRAMERATE);
    m_bFreeBitRate = codec && (codec->m_nFlags & VCF_ANYBITRATE);
    m_bFreeSize = codec && (codec->m_nFlags & VCF_ANYSIZE);
    m_pFrameRates->setVisible(!m_bFreeFrameRate);
    m_pFrameRateEdit->setVisible(m_bFreeFrameRate);
    m_pVideoBitRates->setVisible(!m_bFreeBitRate);
    m_pVideoBitRateEdit->setVisible(m_bFreeBitRate);
    m_pSizes->setVisible(!m_bFreeSize);
    m_pSizeCombo->setVisible(m_bFreeSize);
    m_pKeepHdr->setVisible(CanKeepHdr());
    m_pEffort->setVisible(CanChooseEffort());
    m_pEffortLabel->setVisible(CanChooseEffort());

    // From here on the code works on the visible variant, so the filling below is written once for
    // both.
    QComboBox* frameRates = m_bFreeFrameRate ? m_pFrameRateEdit : m_pFrameRates;
    QComboBox* bitRates = m_bFreeBitRate ? m_pVideoBitRateEdit : m_pVideoBitRates;
    QComboBox* sizes = m_bFreeSize ? static_cast<QComboBox*>(m_pSizeCombo) : m_pSizes;
    // All six are emptied, the hidden ones too, so that no row keeps an index into the vectors of
    // the previous codec.
    for (QComboBox* list : {m_pFrameRates, m_pFrameRateEdit, m_pVideoBitRates, m_pVideoBitRateEdit,
                            m_pSizes, static_cast<QComboBox*>(m_pSizeCombo)})
        list->clear();
    if (!codec) {
        m_freeFrameRate = {};
        m_nFreeBitRate = 0;
        m_freeSize = {};
        return;
    }

    // Rows carry the index and not the value, because the text is formatted for reading and could
    // not be turned back exactly.
    for (size_t index = 0; index < codec->m_arrFrameRates.size(); ++index) {
        const FRAMERATE& rate = codec->m_arrFrameRates[index];
        frameRates->addItem(FormatFrameRate(rate.num, rate.den, kNumberFormat, false, true),
                            int(index));
    }
    for (size_t index = 0; index < codec->m_arrBitRates.size(); ++index)
        bitRates->addItem(FormatBitRate(codec->m_arrBitRates[index], kNumberFormat, false, true),
                          int(index));
    for (size_t index = 0; index < codec->m_arrSizes.size(); ++index) {
        const FRAMESIZE& size = codec->m_arrSizes[index];
        sizes->addItem(FormatSize(size.width, size.height, kSizeFormat, true), int(index));
    }

    const FRAMERATE requestedRate{m_requested.nFrameRateNum, m_requested.nFrameRateDen};
    const FRAMESIZE requestedSize{m_requested.nWidth, m_requested.nHeight};
    // For an editable box this also writes the selected row's text into the field. The free values
    // below must therefore come after it, or the field would show the codec's default instead of
    // the preset's value.
    SetSelection(frameRates,
                 ListSelection(codec->m_arrFrameRates, requestedRate, codec->m_frDefault));
    SetSelection(bitRates, ListSelection(codec->m_arrBitRates, int(m_requested.nVideoBitRate),
                                         codec->m_nDefaultBitRate));
    SetSelection(sizes, ListSelection(codec->m_arrSizes, requestedSize, codec->m_sizeDefault));

    // a codec that accepts any value shows the preset's own value
    if (m_bFreeFrameRate) {
        // The member keeps the preset's numerator and denominator, while the field gets rounded
        // text. An untouched preset thus still compares with its exact rate.
        m_freeFrameRate = requestedRate;
        m_pFrameRateEdit->setEditText(
            FormatFrameRate(requestedRate.num, requestedRate.den, kNumberFormat, false, true));
    }
    if (m_bFreeBitRate) {
        m_nFreeBitRate = m_requested.nVideoBitRate;
        m_pVideoBitRateEdit->setEditText(FormatBitRate(m_nFreeBitRate, kNumberFormat, false, true));
    }
    if (m_bFreeSize) {
        m_freeSize = requestedSize;
        m_pSizeCombo->ExchangeSize(false, m_freeSize.width, m_freeSize.height);
    }

    if (!codec->m_pAudioCodecs.empty())
        FillAudioCodecs();
}

// Refills sample rate, bit rate and channels for m_pAudioCodec. The clearing comes before the null
// check, so without a codec the three lists end up empty.
void CPresetParamsPanel::FillAudioLists()
{
    for (QComboBox* list : {m_pSampleRates, m_pAudioBitRates, m_pChannels})
        list->clear();
    const CAudioCodec* codec = m_pAudioCodec;
    if (!codec)
        return;
    for (size_t index = 0; index < codec->m_arrSampleRates.size(); ++index)
        m_pSampleRates->addItem(FormatSampleRate(codec->m_arrSampleRates[index], "%d", false, true),
                                int(index));
    for (size_t index = 0; index < codec->m_arrBitRates.size(); ++index)
        m_pAudioBitRates->addItem(
            FormatBitRate(codec->m_arrBitRates[index], kNumberFormat, false, true), int(index));
    for (size_t index = 0; index < codec->m_arrChannels.size(); ++index)
        m_pChannels->addItem(FormatChannels(codec->m_arrChannels[index], true), int(index));
    // As with video, a value of the loaded preset wins if this codec offers it. A preset at 44100
    // on a codec with only 48000 and a default of 48000 shows 48000.
    SetSelection(m_pSampleRates,
                 ListSelection(codec->m_arrSampleRates, int(m_requested.nSampleRate),
                               codec->m_nDefaultSampleRate));
    SetSelection(m_pAudioBitRates,
                 ListSelection(codec->m_arrBitRates, int(m_requested.nAudioBitRate),
                               codec->m_nDefaultBitRate));
    SetSelection(m_pChannels, ListSelection(codec->m_arrChannels, int(m_requested.nChannels),
                                            codec->m_nDefaultChannels));
}

void CPresetParamsPanel::OnVideoCodecChange()
{
    const int index = m_pVideoCodecs->currentIndex();
    // Picking the same codec again changes nothing, since a refill would put the preset's values
    // back over the user's choices.
    if (index == m_nVideoCodecIndex || !m_pFormat || index < 0)
        return;
    m_nVideoCodecIndex = index;
    m_pVideoCodec =
        m_pFormat->m_pVideoCodecs[size_t(m_pVideoCodecs->itemData(index).toInt())].get();
    // The order matters: the lists may bring in other audio codecs, UpdateStates counts those, and
    // the signal goes last because a listener collects the values at once.
    FillVideoLists();
    UpdateStates();
    emit ValueChanged();
}

void CPresetParamsPanel::OnAudioCodecChange()
{
    const int index = m_pAudioCodecs->currentIndex();
    if (index == m_nAudioCodecIndex || !m_pFormat || index < 0)
        return;
    const CAudioCodecList& codecs = m_pVideoCodec && !m_pVideoCodec->m_pAudioCodecs.empty()
                                        ? m_pVideoCodec->m_pAudioCodecs
                                        : m_pFormat->m_pAudioCodecs;
    m_nAudioCodecIndex = index;
    m_pAudioCodec = codecs[size_t(m_pAudioCodecs->itemData(index).toInt())].get();
    // Refilled before the signal goes out, so that the listener does not read rows of the former
    // codec.
    FillAudioLists();
    UpdateStates();
    emit ValueChanged();
}

// Only the two flags change. The lists keep their selections, so clearing the box brings the
// former codec and values back.
void CPresetParamsPanel::OnDisableBox()
{
    m_bDisableVideo = m_pDisableVideo->isChecked();
    m_bDisableAudio = m_pDisableAudio->isChecked();
    // both groups follow, so the screen shows what loading the same preset shows
    UpdateStates();
    emit ValueChanged();
}

void CPresetParamsPanel::OnFrameRateTyped(const QString& text)
{
    if (!m_bFreeFrameRate)
        return;
    // Runs with every keystroke, so typing 25 first reports 2 and then 25. The field itself is not
    // rewritten, which would disturb the cursor.
    m_freeFrameRate = ParseFrameRate(text);
    emit ValueChanged();
}

void CPresetParamsPanel::OnBitRateTyped(const QString& text)
{
    if (!m_bFreeBitRate)
        return;
    m_nFreeBitRate = ParseBitRate(text);
    emit ValueChanged();
}

void CPresetParamsPanel::OnSizeTyped()
{
    if (!m_bFreeSize)
        return;
    // Reads both sides into m_freeSize, which Collect uses as long as the text is not to be read
    // again.
    m_pSizeCombo->GetSize(m_freeSize.width, m_freeSize.height);
    emit ValueChanged();
}

// Tells apart a format that has no video to offer from one where the user switched it off.
// UpdateStates and Collect treat the two differently.
CPresetParamsPanel::GroupState CPresetParamsPanel::GetVideoState() const
{
    if (!m_pFormat || !m_pFormat->HasVideo() || m_pFormat->m_pVideoCodecs.empty())
        return GROUP_UNAVAILABLE;
    return m_bDisableVideo ? GROUP_DISABLED : GROUP_ENABLED;
}

CPresetParamsPanel::GroupState CPresetParamsPanel::GetAudioState() const
{
    // Counts the rows on screen and not the format's codecs, because the list may come from the
    // video codec.
    if (!m_pFormat || !m_pFormat->HasAudio() || m_pAudioCodecs->count() == 0)
        return GROUP_UNAVAILABLE;
    return m_bDisableAudio ? GROUP_DISABLED : GROUP_ENABLED;
}

// Enables the controls to match the format and the two flags. Once video is disabled, the box for
// disabling audio is greyed, and the other way round. For a format with only one kind both boxes
// are greyed.
void CPresetParamsPanel::UpdateStates()
{
    const bool both = m_pFormat && m_pFormat->HasVideo() && m_pFormat->HasAudio();
    // neither box may take away the last kind the output still has
    m_pDisableAudio->setEnabled(both && !m_bDisableVideo);
    m_pDisableVideo->setEnabled(both && !m_bDisableAudio);

    auto apply = [](QGroupBox* group, const QList<QLabel*>& labels, const QList<QWidget*>& lists,
                    GroupState state) {
        // A disabled kind keeps its group enabled and greys just labels and lists, because
        // disabling the group would take its check box along and the user could not switch the
        // kind on again.
        group->setEnabled(state != GROUP_UNAVAILABLE);
        for (QLabel* label : labels)
            label->setEnabled(state == GROUP_ENABLED);
        for (QWidget* list : lists)
            list->setEnabled(state == GROUP_ENABLED);
    };
    apply(m_pVideoGroup, m_videoLabels,
          {m_pVideoCodecs, m_pFrameRates, m_pFrameRateEdit, m_pVideoBitRates, m_pVideoBitRateEdit,
           m_pSizes, m_pSizeCombo, m_pKeepHdr, m_pEffort},
          GetVideoState());
    // "Always convert" is not in this list, so it stays usable while audio is disabled; it applies
    // to video streams as well.
    apply(m_pAudioGroup, m_audioLabels,
          {m_pAudioCodecs, m_pSampleRates, m_pAudioBitRates, m_pChannels}, GetAudioState());
}

// Writes the current choices into the caller's variables. Only dwFlags is reset; for a kind that
// is disabled, unavailable or without a codec, the codec pointer and values stay as the caller
// passed them. With exchange the free values are parsed from the text in the fields, without it
// they come from the members.
void CPresetParamsPanel::Collect(PRESETINFO& info, CVideoCodec*& videoCodec,
                                 CAudioCodec*& audioCodec, bool exchange) const
{
    info.dwFlags = 0;
    if (m_pFormat && m_pFormat->HasVideo() && GetVideoState() != GROUP_UNAVAILABLE) {
        if (m_bDisableVideo) {
            // A plain assignment is enough, as no other flag has been set yet. The audio part has
            // to add its flag, or it would wipe the video flags.
            info.dwFlags = PIF_NOVIDEO;
        } else if (const CVideoCodec* codec = m_pVideoCodec) {
            videoCodec = m_pVideoCodec;
            SetPresetText(info.szVideoCodec, codec->m_strId);
            // Read from the fixed lists first. For a free parameter that list is hidden and empty,
            // so this gives zeros and the free value below replaces them.
            FRAMERATE rate = ListValue(m_pFrameRates, codec->m_arrFrameRates);
            int bitRate = ListValue(m_pVideoBitRates, codec->m_arrBitRates);
            FRAMESIZE size = ListValue(m_pSizes, codec->m_arrSizes);
            if (m_bFreeFrameRate) {
                rate = m_freeFrameRate;
                if (exchange) {
                    // Parsing gives a denominator of 1000, so a loaded 30000/1001 does not keep
                    // its fraction this way. Without exchange it does, which is why matching
                    // against presets uses that mode.
                    rate = ParseFrameRate(m_pFrameRateEdit->currentText());
                    // under 0.01 fps is no frame rate anyone means
                    if (rate.num <= 9)
                        rate = {};
                }
            }
            if (m_bFreeBitRate)
                bitRate =
                    exchange ? ParseBitRate(m_pVideoBitRateEdit->currentText()) : m_nFreeBitRate;
            if (m_bFreeSize) {
                // Starts from the size held in the member, and the text is scanned over it only
                // with exchange.
                size = m_freeSize;
                if (exchange)
                    ScanPair(m_pSizeCombo->currentText(), kSizeFormat, size.width, size.height);
            }
            info.nFrameRateNum = rate.num;
            info.nFrameRateDen = rate.den;
            info.nVideoBitRate = bitRate;
            info.nWidth = size.width;
            info.nHeight = size.height;
            // Written only where the box is offered. The member outlives a codec change, so a
            // choice made for one encoder would otherwise mark presets of an encoder that has no
            // such box.
            if (CanKeepHdr() && !m_bKeepHdr)
                info.dwFlags |= PIF_TONEMAP;
            // The same holds for the effort bits, which were masked in Load and so cannot carry
            // other flags in.
            if (CanChooseEffort())
                info.dwFlags |= m_nEffort;
        }
    }
    if (m_pFormat && m_pFormat->HasAudio() && GetAudioState() != GROUP_UNAVAILABLE) {
        if (m_bDisableAudio) {
            info.dwFlags |= PIF_NOAUDIO;
        } else if (const CAudioCodec* codec = m_pAudioCodec) {
            audioCodec = m_pAudioCodec;
            SetPresetText(info.szAudioCodec, codec->m_strId);
            info.nSampleRate = ListValue(m_pSampleRates, codec->m_arrSampleRates);
            info.nAudioBitRate = ListValue(m_pAudioBitRates, codec->m_arrBitRates);
            info.nChannels = ListValue(m_pChannels, codec->m_arrChannels);
        }
    }
    // Stands outside both blocks because it concerns every stream, whichever kinds are on.
    if (m_bAlwaysConvert)
        info.dwFlags |= PIF_ALWAYSCONVERT;
}

// Decides both whether the box shows and whether Collect writes its flag, so the two cannot
// disagree. The test is on the engine's codec name, must match exactly, and is false without a
// codec.
bool CPresetParamsPanel::CanKeepHdr() const
{
    // The encoders that write 10-bit pictures and their HDR description.
    static const QStringList encoders = {QStringLiteral("libx265"), QStringLiteral("libsvtav1"),
                                         QStringLiteral("libaom-av1"),
                                         QStringLiteral("libvpx-vp9")};
    return m_pVideoCodec && encoders.contains(m_pVideoCodec->m_strEngineCodec);
}

// Serves the effort list in the same double role. The two sets differ: libx264 has effort levels
// but no HDR box, and libaom-av1 is the other way round.
bool CPresetParamsPanel::CanChooseEffort() const
{
    // The encoders with effort levels (engines/common/encoder_options.cpp).
    static const QStringList encoders = {QStringLiteral("libx264"), QStringLiteral("libx265"),
                                         QStringLiteral("libsvtav1"), QStringLiteral("libvpx-vp9")};
    return m_pVideoCodec && encoders.contains(m_pVideoCodec->m_strEngineCodec);
}

// Hands the preset's own members to Collect by reference, so whatever Collect skips keeps its old
// value in the preset. A caller that reuses a preset and wants those parts blank has to clear them
// first.
void CPresetParamsPanel::CollectInto(CPreset& preset, bool exchange) const
{
    Collect(preset.m_info, preset.m_pVideoCodec, preset.m_pAudioCodec, exchange);
}
