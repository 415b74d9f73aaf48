/*
 * Shows an input file with its media information and lets the user pick the video and audio stream
 * to convert. SetItem may come before the controls exist; it then just keeps the pointers, and
 * OnInitDialog does the loading later. Load fills the page from one item and, when several rows
 * are edited, adjusts it to what they share. OnApply writes stream indexes into the item, or
 * stream keys into the shared change record, where an index from one file would not fit the
 * others.
 */
#include "item_ui/source_page.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "controls/icon_combo_box.h"
#include "core/convert_item.h"
#include "item_ui/info_list.h"
#include "item_ui/shared_settings.h"

CInputPage1::CInputPage1() : CPropertyPage(tr("&Source"))
{
    setObjectName(QStringLiteral("sourcePage"));
    SetTemplateSize(QSize(440, 330));
}

void CInputPage1::SetItem(CConvertItem* item, CMultiEdit* multi)
{
    m_pItem = item;
    m_pMulti = multi;
    if (IsCreated())
        Load();
}

int CInputPage1::OnCreate()
{
    auto* sourceLabel = new QLabel(tr("Source &File:"), this);
    m_pSource = new QLineEdit(this);
    m_pSource->setObjectName(QStringLiteral("sourceFile"));
    m_pSource->setReadOnly(true);
    // The buddy receives the focus when the label's mnemonic is pressed, which a label cannot take
    // itself.
    sourceLabel->setBuddy(m_pSource);
    auto* infoLabel = new QLabel(tr("&Information:"), this);
    m_pInfoList = new QTreeWidget(this);
    m_pInfoList->setObjectName(QStringLiteral("informationList"));
    infoLabel->setBuddy(m_pInfoList);
    auto* videoLabel = new QLabel(tr("Video S&tream:"), this);
    m_pVideoStream = new CIconComboBox(this);
    m_pVideoStream->setObjectName(QStringLiteral("videoStream"));
    videoLabel->setBuddy(m_pVideoStream);
    auto* audioLabel = new QLabel(tr("Audio St&ream:"), this);
    m_pAudioStream = new CIconComboBox(this);
    m_pAudioStream->setObjectName(QStringLiteral("audioStream"));
    audioLabel->setBuddy(m_pAudioStream);

    // wide enough for "Stream #10 Video", and for the longest audio stream's description
    for (CIconComboBox* chooser : {m_pVideoStream, m_pAudioStream}) {
        chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        chooser->setMinimumContentsLength(17);
    }

    auto* layout = new QGridLayout(this);
    // The empty third column takes the spare width, so the choosers keep the size of their
    // contents while the source box and the list span the whole page.
    layout->setColumnStretch(2, 1);
    layout->addWidget(sourceLabel, 0, 0);
    layout->addWidget(m_pSource, 0, 1, 1, 2);
    layout->addWidget(infoLabel, 1, 0, 1, 3);
    layout->addWidget(m_pInfoList, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);
    layout->addWidget(videoLabel, 3, 0);
    layout->addWidget(m_pVideoStream, 3, 1);
    layout->addWidget(audioLabel, 4, 0);
    layout->addWidget(m_pAudioStream, 4, 1);
    return 0;
}

bool CInputPage1::OnInitDialog()
{
    // The list is set up once here, before Load fills it; later reloads through SetItem only
    // replace the contents.
    SetUpInfoList(m_pInfoList);
    Load();
    return true;
}

void CInputPage1::Load()
{
    m_strSourcePath = m_pItem ? m_pItem->inputPath : QString();
    m_pSource->setText(QDir::toNativeSeparators(m_strSourcePath));
    if (!m_pItem) {
        m_pInfoList->clear();
        m_pVideoStream->ResetContent();
        m_pAudioStream->ResetContent();
        return;
    }
    FillInfoList(m_pInfoList, m_pItem->inputInfo, true);
    FillStreamChooser(m_pVideoStream, m_pItem->inputInfo, true, m_pItem->GetVideoStream());
    FillStreamChooser(m_pAudioStream, m_pItem->inputInfo, false, m_pItem->GetAudioStream());
    m_nVideoEntry = m_pVideoStream->GetCurSel();
    m_nAudioEntry = m_pAudioStream->GetCurSel();
    // With a single entry there is nothing to choose, so the box is disabled.
    m_pVideoStream->setEnabled(m_pVideoStream->GetCount() > 1);
    m_pAudioStream->setEnabled(m_pAudioStream->GetCount() > 1);
    if (m_pMulti) {
        // the first file's streams stand for the same streams of the others
        QStringList names;
        for (const CConvertItem* item : m_pMulti->items)
            names << QDir::toNativeSeparators(item->inputPath);
        m_pSource->setText(names.join(QStringLiteral("; ")));
        // The joined paths can be longer than the box, and setText leaves the cursor at the end;
        // moving it back shows the first path.
        m_pSource->setCursorPosition(0);
        m_pVideoStream->setPlaceholderText(SeveralValuesText());
        m_pAudioStream->setPlaceholderText(SeveralValuesText());
        // Index -1 selects no entry, so the placeholder appears. The box is enabled even with a
        // single entry, because picking that one is a real change while the files differ.
        if (!m_pMulti->shown.videoStream) {
            m_pVideoStream->setCurrentIndex(-1);
            m_pVideoStream->setEnabled(m_pVideoStream->GetCount() > 0);
        }
        if (!m_pMulti->shown.audioStream) {
            m_pAudioStream->setCurrentIndex(-1);
            m_pAudioStream->setEnabled(m_pAudioStream->GetCount() > 0);
        }
    }
}

bool CInputPage1::OnApply()
{
    // Without an item there is nothing to store, and true lets the sheet go on closing.
    if (!m_pItem)
        return true;
    if (m_pMulti) {
        // by what the stream is, so files with their streams in another order get theirs
        const auto changed = [this](CIconComboBox* chooser,
                                    const std::optional<CStreamKey>& before) {
            // A chooser left without a selection gives a negative index and so no change. An empty
            // before differs from every key, so once the files differ any pick counts; if they
            // share a key, picking that same stream again gives nothing.
            const int index = GetChosenStream(chooser);
            if (index < 0)
                return std::optional<CStreamKey>();
            const CStreamKey key = StreamKeyOf(m_pItem->inputInfo, index);
            return std::optional(key) != before ? std::optional(key) : std::nullopt;
        };
        // Both fields are assigned even when nothing changed, so a pick taken back after an
        // earlier apply is also removed from the changes.
        m_pMulti->changes.videoStream = changed(m_pVideoStream, m_pMulti->shown.videoStream);
        m_pMulti->changes.audioStream = changed(m_pAudioStream, m_pMulti->shown.audioStream);
        return true;
    }
    m_nVideoEntry = m_pVideoStream->GetCurSel();
    m_nAudioEntry = m_pAudioStream->GetCurSel();
    // a stream the user did not change stays "the first one"
    const int video = GetChosenStream(m_pVideoStream);
    // A negative index, from a chooser with no selection, must not replace the item's stored
    // stream.
    if (video >= 0 && video != m_pItem->GetVideoStream())
        m_pItem->videoStream = video;
    const int audio = GetChosenStream(m_pAudioStream);
    if (audio >= 0 && audio != m_pItem->GetAudioStream())
        m_pItem->audioStream = audio;
    return true;
}
