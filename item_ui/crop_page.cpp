#include "item_ui/crop_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "core/convert_item.h"
#include "frame/command_ids.h"
#include "player/crop_dlg.h"
#include "player/crop_margin_boxes.h"

CInputPage3::CInputPage3() : CPropertyPage(tr("&Video"))
{
    setObjectName(QStringLiteral("cropPage"));
    SetTemplateSize(QSize(440, 330));
}

void CInputPage3::SetItem(CConvertItem* item)
{
    m_pItem = item;
    if (IsCreated())
        Load();
}

QSpinBox* CInputPage3::GetMarginBox(int edge) const
{
    switch (edge) {
    case 0:
        return m_pLeft;
    case 1:
        return m_pTop;
    case 2:
        return m_pRight;
    default:
        return m_pBottom;
    }
}

int CInputPage3::OnCreate()
{
    m_pCropCheck = new QCheckBox(tr("C&rop video"), this);
    m_pCropCheck->setObjectName(QStringLiteral("cropOn"));
    const CCropMarginBoxes boxes(this);
    m_pLeft = boxes.left;
    m_pRight = boxes.right;
    m_pTop = boxes.top;
    m_pBottom = boxes.bottom;
    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        connect(box, &QSpinBox::valueChanged, this, &CInputPage3::UpdateCroppedSize);
    m_pCroppedSize = boxes.croppedSize;
    m_pSourceSize = boxes.sourceSize;
    m_pPreview = new QPushButton(tr("&Preview..."), this);
    m_pPreview->setObjectName(QStringLiteral("preview"));
    m_pPreview->setAutoDefault(false);
    m_pReset = new QPushButton(tr("R&eset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    m_pReset->setAutoDefault(false);
    m_pDeinterlace = new QComboBox(this);
    m_pDeinterlace->setObjectName(QStringLiteral("deinterlace"));
    m_pDeinterlace->addItems(
        {tr("Automatic (as the file says or its pictures show)"), tr("Always"), tr("Never")});
    auto* deinterlaceLabel = new QLabel(tr("&Deinterlace:"), this);
    deinterlaceLabel->setBuddy(m_pDeinterlace);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pCropCheck, 0, 0, 1, 4);
    const auto addBox = [&](const QString& text, QSpinBox* box, int row, int column) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        layout->addWidget(label, row, column);
        layout->addWidget(box, row, column + 1);
    };
    addBox(tr("&Left:"), m_pLeft, 1, 0);
    addBox(tr("Ri&ght:"), m_pRight, 1, 2);
    addBox(tr("&Top:"), m_pTop, 2, 0);
    addBox(tr("&Bottom:"), m_pBottom, 2, 2);
    layout->setRowMinimumHeight(3, 12);
    auto* croppedLabel = new QLabel(tr("Cropped Size:"), this);
    auto* sourceLabel = new QLabel(tr("Source Size:"), this);
    layout->addWidget(croppedLabel, 4, 0);
    layout->addWidget(m_pCroppedSize, 4, 1);
    layout->addWidget(sourceLabel, 4, 2);
    layout->addWidget(m_pSourceSize, 4, 3);
    layout->setRowMinimumHeight(5, 12);
    layout->addWidget(deinterlaceLabel, 6, 0);
    layout->addWidget(m_pDeinterlace, 6, 1, 1, 3);
    layout->setRowStretch(7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pPreview);
    buttons->addStretch(1);
    buttons->addWidget(m_pReset);
    layout->addLayout(buttons, 8, 0, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    setTabOrder(m_pCropCheck, m_pLeft);
    setTabOrder(m_pLeft, m_pRight);
    setTabOrder(m_pRight, m_pTop);
    setTabOrder(m_pTop, m_pBottom);
    setTabOrder(m_pBottom, m_pDeinterlace);
    setTabOrder(m_pDeinterlace, m_pPreview);
    setTabOrder(m_pPreview, m_pReset);

    connect(m_pCropCheck, &QCheckBox::toggled, this, &CInputPage3::UpdateEnables);
    connect(m_pPreview, &QPushButton::clicked, this, &CInputPage3::OnPreview);
    connect(m_pReset, &QPushButton::clicked, this, &CInputPage3::OnReset);
    return 0;
}

bool CInputPage3::OnInitDialog()
{
    Load();
    return true;
}

void CInputPage3::Load()
{
    if (!m_pItem)
        return;
    const STREAMINFO* video = m_pItem->inputInfo.GetStream(m_pItem->GetVideoStream());
    m_bHasVideo = video != nullptr;
    m_nWidth = video ? video->video.width : 0;
    m_nHeight = video ? video->video.height : 0;
    if (!m_bHasVideo) {
        m_nLeft = m_nTop = m_nRight = m_nBottom = 0;
        m_bCrop = false;
    } else {
        m_bCrop = m_pItem->flags & ITEM_CROP;
        m_nLeft = m_pItem->cropRect.left;
        m_nTop = m_pItem->cropRect.top;
        m_nRight = m_pItem->cropRect.right;
        m_nBottom = m_pItem->cropRect.bottom;
    }
    for (QSpinBox* box : {m_pLeft, m_pRight})
        box->setRange(0, std::max(m_nWidth, 0));
    for (QSpinBox* box : {m_pTop, m_pBottom})
        box->setRange(0, std::max(m_nHeight, 0));
    m_pCropCheck->setChecked(m_bCrop);
    m_pLeft->setValue(m_nLeft);
    m_pTop->setValue(m_nTop);
    m_pRight->setValue(m_nRight);
    m_pBottom->setValue(m_nBottom);
    m_pSourceSize->setText(m_bHasVideo ? QStringLiteral("%1 x %2").arg(m_nWidth).arg(m_nHeight)
                                       : QString());
    UpdateCroppedSize();
    m_pCropCheck->setEnabled(m_bHasVideo);
    m_pReset->setEnabled(m_bHasVideo);
    const int deinterlace = m_pItem->deinterlace;
    m_pDeinterlace->setCurrentIndex(
        deinterlace >= DEINTERLACE_AUTO && deinterlace <= DEINTERLACE_OFF ? deinterlace
                                                                          : DEINTERLACE_AUTO);
    m_pDeinterlace->setEnabled(m_bHasVideo);
    UpdateEnables();
}

void CInputPage3::UpdateEnables()
{
    const bool on = m_bHasVideo && m_pCropCheck->isChecked();
    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        box->setEnabled(on);
    m_pPreview->setEnabled(m_bHasVideo && m_pEngine);
}

void CInputPage3::UpdateCroppedSize()
{
    if (!m_bHasVideo) {
        m_pCroppedSize->clear();
        return;
    }
    m_pCroppedSize->setText(CroppedSizeText(m_nWidth, m_nHeight, m_pLeft->value(), m_pTop->value(),
                                            m_pRight->value(), m_pBottom->value()));
}

void CInputPage3::ReadMargins()
{
    m_nLeft = m_pLeft->value();
    m_nTop = m_pTop->value();
    m_nRight = m_pRight->value();
    m_nBottom = m_pBottom->value();
    m_bCrop = m_pCropCheck->isChecked();
}

void CInputPage3::OnPreview()
{
    if (!m_pItem)
        return;
    ReadMargins();
    CCropDlg dialog(m_pEngine, m_pItem->inputPath, m_nLeft, m_nTop, m_nRight, m_nBottom, this);
    if (dialog.DoModal() == IDOK) {
        const CROPRECT margins = dialog.GetMargins();
        if (margins.HasMargin()) {
            m_nLeft = margins.left;
            m_nTop = margins.top;
            m_nRight = margins.right;
            m_nBottom = margins.bottom;
            m_pCropCheck->setChecked(true);
        } else {
            m_pCropCheck->setChecked(false);
        }
    }
    m_pLeft->setValue(m_nLeft);
    m_pTop->setValue(m_nTop);
    m_pRight->setValue(m_nRight);
    m_pBottom->setValue(m_nBottom);
    UpdateEnables();
}

void CInputPage3::OnReset()
{
    m_nLeft = m_nTop = m_nRight = m_nBottom = 0;
    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        box->setValue(0);
}

bool CInputPage3::CheckMargins()
{
    if (!m_bHasVideo || !m_pCropCheck->isChecked())
        return true;
    const int width = m_nWidth - m_pLeft->value() - m_pRight->value();
    const int height = m_nHeight - m_pTop->value() - m_pBottom->value();
    if (width >= kMinCroppedSize && height >= kMinCroppedSize)
        return true;
    QMessageBox::warning(this, window()->windowTitle(),
                         tr("The crop margins leave %1 x %2 pixels of the %3 x %4 picture.\n"
                            "Make them smaller: at least %5 x %5 pixels must remain.")
                             .arg(width)
                             .arg(height)
                             .arg(m_nWidth)
                             .arg(m_nHeight)
                             .arg(kMinCroppedSize));
    m_pLeft->setFocus();
    return false;
}

bool CInputPage3::OnKillActive()
{
    return CheckMargins();
}

bool CInputPage3::OnApply()
{
    if (!m_pItem)
        return true;
    if (!CheckMargins())
        return false;
    ReadMargins();
    m_pItem->flags &= ~ITEM_CROP;
    if (m_bCrop && m_bHasVideo) {
        m_pItem->cropRect = CROPRECT{m_nLeft, m_nTop, m_nRight, m_nBottom};
        m_pItem->flags |= ITEM_CROP;
    }
    if (m_bHasVideo)
        m_pItem->deinterlace = m_pDeinterlace->currentIndex();
    return true;
}

void CInputPage3::OnCancel()
{
    OnReset();
}
