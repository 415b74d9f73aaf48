/*
 * Fills a combo box with the catalog's favorite presets and mirrors the selected one into two
 * groups of read-only fields. OnCreate builds the controls, and OnInitDialog then fills them
 * through FillList. Both a refill and a choice by the user end in OnSelectionChange, which sets
 * m_pCurrentPreset, the field texts, the enabled states and the catalog's m_nCurrentFavorite. That
 * index is the shared state that carries the selection from one fill to the next. The catalog may
 * be null, which leaves the list empty.
 */
#include "presets_ui/favorite_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/media_catalog.h"
#include "catalog/value_text.h"
#include "controls/tabbed_combo_box.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "frame/property_sheet.h"

CFavoritePage::CFavoritePage(CMediaCatalog* catalog)
    : CPropertyPage(tr("Favorites")), m_pCatalog(catalog)
{
    setObjectName(QStringLiteral("favoritePage"));
    // the sheet opens at its largest page's size before any page is built
    SetTemplateSize(QSize(620, 290));
}

int CFavoritePage::OnCreate()
{
    m_pToolTip = new CToolTipCtrlEx(this);
    auto* formatLabel = new QLabel(tr("Format:"), this);
    m_pFavorites = new CTabbedComboBox(this);
    m_pFavorites->setObjectName(QStringLiteral("favoritesCombo"));
    formatLabel->setBuddy(m_pFavorites);

    // Builds one group with a row for each label. Labels and edits are paired by index, so both
    // lists must have the same length and order. Each label and edit is also added to parts, which
    // OnSelectionChange uses to enable or disable them.
    auto makeGroup = [this](const QString& title, const QStringList& labels,
                            QList<QLineEdit*> edits, QList<QWidget*>& parts) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        grid->setColumnStretch(1, 1);
        for (int row = 0; row < labels.size(); ++row) {
            auto* label = new QLabel(labels[row], group);
            edits[row]->setParent(group);
            edits[row]->setReadOnly(true);
            label->setBuddy(edits[row]);
            grid->addWidget(label, row, 0);
            grid->addWidget(edits[row], row, 1);
            parts << label << edits[row];
        }
        // The empty row below the last one takes the spare height and keeps the fields at the top.
        grid->setRowStretch(labels.size(), 1);
        return group;
    };
    // The edits are made without a parent; makeGroup hands each to its group box, which then owns
    // it. A new edit has to be passed there too.
    m_pVideoCodec = new QLineEdit;
    m_pVideoCodec->setObjectName(QStringLiteral("videoCodecText"));
    m_pFrameRate = new QLineEdit;
    m_pVideoBitRate = new QLineEdit;
    m_pSize = new QLineEdit;
    m_pSize->setObjectName(QStringLiteral("sizeText"));
    m_pAudioCodec = new QLineEdit;
    m_pAudioCodec->setObjectName(QStringLiteral("audioCodecText"));
    m_pSampleRate = new QLineEdit;
    m_pAudioBitRate = new QLineEdit;
    m_pChannels = new QLineEdit;
    m_pVideoGroup =
        makeGroup(tr("Video"),
                  {tr("Format/Codec:"), tr("Frame Rate:"), tr("Bit Rate(kbps):"), tr("Size(WxH):")},
                  {m_pVideoCodec, m_pFrameRate, m_pVideoBitRate, m_pSize}, m_videoParts);
    m_pAudioGroup =
        makeGroup(tr("Audio"),
                  {tr("Format/Codec:"), tr("Sample Rate:"), tr("Bit Rate(kbps):"), tr("Channels:")},
                  {m_pAudioCodec, m_pSampleRate, m_pAudioBitRate, m_pChannels}, m_audioParts);

    m_pRemove = new QPushButton(tr("Remove from Favorites"), this);
    m_pRemove->setObjectName(QStringLiteral("removeFavorite"));

    auto* layout = new QVBoxLayout(this);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(m_pFavorites, 1);
    layout->addLayout(formatRow);
    auto* groups = new QHBoxLayout;
    groups->addWidget(m_pVideoGroup, 1);
    groups->addWidget(m_pAudioGroup, 1);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pRemove);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Qt sends activated only for a choice by the user, so FillList has to call OnSelectionChange
    // itself after selecting an entry.
    connect(m_pFavorites, &QComboBox::activated, this, [this] { OnSelectionChange(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    return 0;
}

bool CFavoritePage::OnInitDialog()
{
    m_pToolTip->AddTool(m_pRemove, tr("Remove this preset from Favorites"));
    m_pFavorites->m_nSecondColumn = 184;
    m_pFavorites->m_bGreySecondColumn = false;
    FillList();
    return true;
}

// Rebuilds the list from the catalog. The selection is the catalog's remembered index unless keep
// is found, which is matched by address and not by content. Does nothing before OnCreate has made
// the combo box.
void CFavoritePage::FillList(const CPreset* keep)
{
    if (!m_pFavorites)
        return;
    m_pFavorites->ResetContent();
    int selection = m_pCatalog ? m_pCatalog->m_nCurrentFavorite : -1;
    if (m_pCatalog) {
        // Each entry carries the address of its preset as item data, which OnSelectionChange casts
        // back. The presets must therefore outlive the entries, and every favorite needs a format,
        // as its name and extension begin the text.
        for (CPreset* preset : m_pCatalog->GetFavorites()) {
            const CFileFormat* format = preset->m_pFormat;
            const int index = m_pFavorites->AddString(
                QStringLiteral("%1 (%2)\t%3")
                    .arg(format->m_strName, format->m_strExt, preset->GetListText(false)),
                reinterpret_cast<quintptr>(preset));
            if (keep && preset == keep)
                selection = index;
        }
    }
    if (m_pFavorites->GetCount() > 0)
        m_pFavorites->SetCurSel(selection);
    OnSelectionChange();
}

// Brings everything that depends on the selection up to date. With no entry selected the preset is
// null: all fields are cleared, both groups are disabled and the negative index is stored in the
// catalog.
void CFavoritePage::OnSelectionChange()
{
    const int index = m_pFavorites->GetCurSel();
    m_pCurrentPreset =
        index >= 0 ? reinterpret_cast<CPreset*>(m_pFavorites->GetItemData(index)) : nullptr;
    const CPreset* preset = m_pCurrentPreset;
    const PRESETINFO* info = preset ? &preset->m_info : nullptr;
    // A preset without a video codec gets blank video fields, so nothing of the entry shown before
    // remains. The audio half below works the same way.
    if (preset && preset->m_pVideoCodec) {
        m_pVideoCodec->setText(preset->m_pVideoCodec->m_strName);
        m_pSize->setText(FormatSize(info->nWidth, info->nHeight, "%d x %d", true));
        m_pFrameRate->setText(
            FormatFrameRate(info->nFrameRateNum, info->nFrameRateDen, "%.3f", false, true));
        m_pVideoBitRate->setText(FormatBitRate(info->nVideoBitRate, "%.3f", false, true));
    } else {
        for (QLineEdit* edit : {m_pVideoCodec, m_pSize, m_pFrameRate, m_pVideoBitRate})
            edit->clear();
    }
    if (preset && preset->m_pAudioCodec) {
        m_pAudioCodec->setText(preset->m_pAudioCodec->m_strName);
        m_pChannels->setText(FormatChannels(info->nChannels, true));
        m_pSampleRate->setText(FormatSampleRate(info->nSampleRate, "%d", false, true));
        m_pAudioBitRate->setText(FormatBitRate(info->nAudioBitRate, "%.3f", false, true));
    } else {
        for (QLineEdit* edit : {m_pAudioCodec, m_pChannels, m_pSampleRate, m_pAudioBitRate})
            edit->clear();
    }
    // Remembered so that the next FillList selects the same row.
    if (m_pCatalog)
        m_pCatalog->m_nCurrentFavorite = index;

    const CFileFormat* format = preset ? preset->m_pFormat : nullptr;
    // Two levels: a format that can't hold the stream disables the whole group, while a preset
    // that merely leaves the stream out disables the parts and keeps the group itself enabled. The
    // parts are set one by one because re-enabling a group doesn't enable children that were
    // disabled themselves.
    auto apply = [](QGroupBox* group, const QList<QWidget*>& parts, bool available, bool enabled) {
        group->setEnabled(available);
        for (QWidget* part : parts)
            part->setEnabled(available && enabled);
    };
    apply(m_pVideoGroup, m_videoParts, format && format->HasVideo(),
          info && !(info->dwFlags & PIF_NOVIDEO));
    apply(m_pAudioGroup, m_audioParts, format && format->HasAudio(),
          info && !(info->dwFlags & PIF_NOAUDIO));
    UpdateRemoveButton();
}

// Takes the selected preset out of the favorites and lists the rest again. It relies on
// GetFavorites leaving out a preset once SetFavorite(false) has run, as the count is taken
// afterwards.
void CFavoritePage::OnRemove()
{
    if (!m_pCurrentPreset)
        return;
    if (m_pCurrentPreset->IsFavorite())
        m_pCurrentPreset->SetFavorite(false);
    // the removed preset is no longer listed: the selection falls to m_nCurrentFavorite,
    // or to the new last entry when the removed one was last
    const int count = int(m_pCatalog ? m_pCatalog->GetFavorites().size() : 0);
    // With five favorites and index 4 removed, the count is 4 and the index falls to 3. Removing
    // index 1 keeps 1, which is now the entry that followed. Removing the only one gives -1.
    if (m_pCatalog && m_pCatalog->m_nCurrentFavorite >= count)
        m_pCatalog->m_nCurrentFavorite = count - 1;
    // Also replaces m_pCurrentPreset through OnSelectionChange, so a second click acts on the
    // newly selected preset.
    FillList();
    m_bChanged = true;
}

void CFavoritePage::UpdateRemoveButton()
{
    // OnCreate makes the combo box before this button, so testing the button covers both.
    if (m_pRemove)
        m_pRemove->setEnabled(m_pFavorites->GetCurSel() >= 0);
}

// Repeats the check at idle time, whatever the argument, so the button follows the combo box even
// when its selection changed without OnSelectionChange.
void CFavoritePage::OnIdleUpdateCmdUI(bool)
{
    UpdateRemoveButton();
}

bool CFavoritePage::OnSetActive()
{
    // Recorded as the page comes up; OnApply writes it again if this page is still the active one.
    if (m_pCatalog)
        m_pCatalog->m_nCurrentGroup = 0;
    return CPropertyPage::OnSetActive();
}

bool CFavoritePage::OnApply()
{
    // only the page that shows acts
    if (GetSheet() && GetSheet()->GetActivePage() == this && m_pCatalog)
        m_pCatalog->m_nCurrentGroup = 0;
    return CPropertyPage::OnApply();
}
