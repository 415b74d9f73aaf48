/*
 * Builds and runs the page on which a replacement audio file and one of its streams are chosen for
 * a conversion item. Load copies the item's state into the widgets, and runs again after
 * TakeAudioFile accepts a file, so that the widgets follow the item. A chosen file goes into the
 * item at once, while the check box and the stream choice are stored only by OnApply. When several
 * rows are edited, OnApply fills the shared change record instead, and the item serves as the
 * working copy. Without an engine no file is taken and nothing is applied.
 */
#include "item_ui/audio_page.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/icon_combo_box.h"
#include "core/convert_item.h"
#include "core/dialog_folders.h"
#include "core/encoder_engine.h"
#include "item_ui/info_list.h"
#include "item_ui/shared_settings.h"

namespace {

// Two paths of one file: the same text, letter case ignored, once made absolute and clean.
bool IsSamePath(const QString& first, const QString& second)
{
    // An empty path names no file, so two empty ones match and an empty one never matches a real
    // path.
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() && second.isEmpty();
    // Only the text is compared, links are not followed: "/m/./a.mp3" and "/M/A.mp3" count as one
    // file.
    return QDir::cleanPath(QFileInfo(first).absoluteFilePath())
               .compare(QDir::cleanPath(QFileInfo(second).absoluteFilePath()),
                        Qt::CaseInsensitive) == 0;
}

} // namespace

CInputPage4::CInputPage4() : CPropertyPage(tr("&Audio"))
{
    setObjectName(QStringLiteral("audioPage"));
    SetTemplateSize(QSize(440, 330));
}

// Keeps both pointers without copying what they point to, so the objects must live as long as the
// page uses them. The widgets are filled here only if they exist already; otherwise OnInitDialog
// does it.
void CInputPage4::SetItem(CConvertItem* item, CMultiEdit* multi)
{
    m_pItem = item;
    m_pMulti = multi;
    m_bFileChosen = false;
    m_bCheckShown = false;
    if (IsCreated())
        Load();
}

int CInputPage4::OnCreate()
{
    m_pReplaceCheck = new QCheckBox(tr("&Replace audio with external file"), this);
    m_pReplaceCheck->setObjectName(QStringLiteral("replaceOn"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("audioFile"));
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(tr("&Browse..."), this);
    m_pBrowse->setObjectName(QStringLiteral("browse"));
    // Keeps Enter for the dialog's default button.
    m_pBrowse->setAutoDefault(false);
    auto* infoLabel = new QLabel(tr("&Information:"), this);
    m_pInfoList = new QTreeWidget(this);
    m_pInfoList->setObjectName(QStringLiteral("informationList"));
    infoLabel->setBuddy(m_pInfoList);
    auto* streamLabel = new QLabel(tr("Audio S&tream:"), this);
    m_pAudioStream = new CIconComboBox(this);
    m_pAudioStream->setObjectName(QStringLiteral("audioStream"));
    streamLabel->setBuddy(m_pAudioStream);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pReplaceCheck, 0, 0, 1, 3);
    layout->addWidget(m_pPath, 1, 0, 1, 2);
    layout->addWidget(m_pBrowse, 1, 2);
    layout->addWidget(infoLabel, 2, 0, 1, 3);
    layout->addWidget(m_pInfoList, 3, 0, 1, 3);
    layout->setRowStretch(3, 1);
    layout->addWidget(streamLabel, 4, 0);
    layout->addWidget(m_pAudioStream, 4, 1);
    layout->setColumnStretch(1, 1);

    // toggled stays silent between partly checked and checked, which is enough here because
    // UpdateEnables treats both as on.
    connect(m_pReplaceCheck, &QCheckBox::toggled, this, &CInputPage4::UpdateEnables);
    connect(m_pBrowse, &QPushButton::clicked, this, &CInputPage4::OnBrowse);
    return 0;
}

bool CInputPage4::OnInitDialog()
{
    SetUpInfoList(m_pInfoList);
    Load();
    // Load ends with the same call, but returns early when there is no item, and the widgets need
    // their enabled state then too.
    UpdateEnables();
    return true;
}

// Empties the list and the chooser first, so nothing of an earlier file remains; without an item
// they stay empty.
void CInputPage4::Load()
{
    m_pInfoList->clear();
    m_pAudioStream->ResetContent();
    if (!m_pItem)
        return;
    m_bReplace = m_pItem->flags & ITEM_AUDIO;
    m_strPath = m_pItem->audioPath;
    // over several rows the working copy holds the shared file, or the one chosen here
    if (m_bReplace || (m_pMulti && !m_strPath.isEmpty())) {
        FillInfoList(m_pInfoList, m_pItem->audioInfo, false);
        FillStreamChooser(m_pAudioStream, m_pItem->audioInfo, false, m_pItem->GetAudioFileStream());
    }
    m_nEntry = m_pAudioStream->GetCurSel();
    m_pReplaceCheck->setChecked(m_bReplace);
    m_pPath->setText(QDir::toNativeSeparators(m_strPath));
    if (m_pMulti) {
        // The shared state goes into the box only on the first load after SetItem. A later load,
        // as after a file is taken, leaves the box as the item's flag set it just above.
        if (!m_bCheckShown) {
            ShowSharedCheck(m_pReplaceCheck, m_pMulti->shown.replaceAudio);
            m_bCheckShown = true;
        }
        // Qt shows a placeholder only while the box is empty.
        m_pPath->setPlaceholderText(m_pMulti->shown.audioPath ? QString() : SeveralValuesText());
    }
    UpdateEnables();
}

void CInputPage4::UpdateEnables()
{
    const bool on = m_pReplaceCheck->checkState() != Qt::Unchecked;
    m_pPath->setEnabled(on);
    m_pBrowse->setEnabled(on && m_pEngine);
    m_pInfoList->setEnabled(on);
    // With a single stream there is nothing to choose.
    m_pAudioStream->setEnabled(on && m_pAudioStream->GetCount() > 1);
}

void CInputPage4::OnBrowse()
{
    if (!m_pItem)
        return;
    // the chosen file's folder, else where the last replacement audio came from
    const QString start = m_pItem->audioPath.isEmpty()
                              ? dialog_folders::Get(dialog_folders::kReplacementAudio,
                                                    QFileInfo(m_pItem->inputPath).absolutePath())
                              : QFileInfo(m_pItem->audioPath).absolutePath();
    QFileDialog dialog(this, tr("Open"), start, tr("All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!m_pItem->audioPath.isEmpty())
        dialog.selectFile(m_pItem->audioPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Remembered before the file is examined, so the folder is kept even if TakeAudioFile refuses
    // the file.
    dialog_folders::Remember(dialog_folders::kReplacementAudio, dialog.directory().absolutePath());
    TakeAudioFile(dialog.selectedFiles().first());
}

bool CInputPage4::TakeAudioFile(const QString& path)
{
    if (!m_pItem || !m_pEngine)
        return false;
    const int caps = m_pEngine->GetFileCaps(path);
    // The test for -1 has to come first: -1 has every bit set and would pass the audio bit test.
    if (caps == -1 || !(caps & VXE_CAPS_AUDIO) || IsSamePath(path, m_pItem->audioPath))
        return false;
    // SetAudioFile works on the item itself, so a failed attempt is undone below from these two
    // values.
    const QString previous = m_pItem->audioPath;
    const int previousStream = m_pItem->audioFileStream;
    if (m_pItem->SetAudioFile(path, *m_pEngine)) {
        m_pItem->audioFileStream = -1; // the streams of another file
        m_bFileChosen = true;
        Load();
        return true;
    }
    // The stream is put back after the file, so the earlier choice holds whatever the call does to
    // it.
    m_pItem->SetAudioFile(previous, *m_pEngine);
    m_pItem->audioFileStream = previousStream;
    return false;
}

// Returns true on every path, even if the file cannot be set again.
bool CInputPage4::OnApply()
{
    if (!m_pItem || !m_pEngine)
        return true;
    if (m_pMulti) {
        CSharedSettings& changes = m_pMulti->changes;
        changes.replaceAudio = ReadSharedCheck(m_pReplaceCheck, m_pMulti->shown.replaceAudio);
        const int chosen = GetChosenStream(m_pAudioStream);
        const bool streamChanged =
            m_pMulti->shown.audioPath && chosen >= 0 && chosen != m_pItem->GetAudioFileStream();
        // Drops a path left by an earlier apply, so the field is filled only when this one finds a
        // new file or stream.
        changes.audioPath.reset();
        if (m_bFileChosen || streamChanged) {
            // the one file for every row, probed once
            changes.audioPath = m_pItem->audioPath;
            changes.audioInfo = m_pItem->audioInfo;
            changes.audioFileStream = streamChanged ? chosen : m_pItem->audioFileStream;
        }
        return true;
    }
    m_bReplace = m_pReplaceCheck->isChecked();
    m_nEntry = m_pAudioStream->GetCurSel();
    const int chosen = GetChosenStream(m_pAudioStream);
    // The flag goes off first, so a cleared box leaves it off while the item keeps its path for
    // later.
    m_pItem->flags &= ~ITEM_AUDIO;
    if (m_bReplace && m_pItem->SetAudioFile(m_pItem->audioPath, *m_pEngine)) {
        // A choice equal to the stream in effect is not stored, so a stored value of -1 is not
        // replaced by a fixed number.
        if (chosen >= 0 && chosen != m_pItem->GetAudioFileStream())
            m_pItem->audioFileStream = chosen;
    }
    return true;
}
