/*
 * Lets the user set crop margins and deinterlacing for one video or for several rows at once. Load
 * copies the item's values into the widgets; for several rows LoadShared then replaces them with
 * what the files share, a box value of -1 standing for margins that differ. Widget signals keep
 * the cropped size and the enabled state current, while OnPreview and OnDetect fill the boxes from
 * a dialog or a search for black bars. The item or the change set is written only in OnApply,
 * after CheckMargins has accepted the margins.
 */
#include "item_ui/crop_page.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "core/convert_item.h"
#include "core/shared_functions.h"
#include "frame/command_ids.h"
#include "item_ui/shared_settings.h"
#include "player/crop_dlg.h"
#include "player/crop_margin_boxes.h"

CInputPage3::CInputPage3() : CPropertyPage(tr("&Video"))
{
    setObjectName(QStringLiteral("cropPage"));
    SetTemplateSize(QSize(440, 330));
}

void CInputPage3::SetItem(CConvertItem* item, CMultiEdit* multi)
{
    // Load works on the widgets, so before the page is created only the pointers are kept and
    // OnInitDialog loads them later. Both pointers are borrowed and must stay valid while the page
    // is in use.
    m_pItem = item;
    m_pMulti = multi;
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
    // Any number other than 0, 1 or 2 gives the bottom box, so the result is never a missing case.
    default:
        return m_pBottom;
    }
}

int CInputPage3::OnCreate()
{
    m_pCropCheck = new QCheckBox(tr("C&rop video"), this);
    m_pCropCheck->setObjectName(QStringLiteral("cropOn"));
    // This helper is gone when OnCreate returns, so the page copies out the widget pointers it
    // needs later.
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
    // In a Qt dialog an auto-default button can take the Enter key; switching that off on these
    // buttons keeps Enter in a margin box from opening the preview or clearing the margins.
    m_pPreview->setAutoDefault(false);
    m_pReset = new QPushButton(tr("R&eset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    m_pReset->setAutoDefault(false);
    m_pDetect = new QPushButton(tr("Detect in each &file"), this);
    m_pDetect->setObjectName(QStringLiteral("detect"));
    m_pDetect->setAutoDefault(false);
    m_pDetect->setToolTip(tr("Find the black bars around the picture of each file"));
    // Hidden until Load knows whether several rows are edited; it then shows either this button or
    // the preview.
    m_pDetect->hide();
    m_pDeinterlace = new QComboBox(this);
    m_pDeinterlace->setObjectName(QStringLiteral("deinterlace"));
    // The index of the chosen entry is stored as the deinterlace value itself, so reordering these
    // texts would change the meaning of what OnApply writes.
    m_pDeinterlace->addItems(
        {tr("Automatic (as the file says or its pictures show)"), tr("Always"), tr("Never")});
    auto* deinterlaceLabel = new QLabel(tr("&Deinterlace:"), this);
    deinterlaceLabel->setBuddy(m_pDeinterlace);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pCropCheck, 0, 0, 1, 4);
    // Puts a label and its box side by side in the grid. The buddy link is what makes the label's
    // Alt key move the focus to the box.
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
    // Row 7 holds nothing and takes all spare height, which keeps the buttons at the bottom edge
    // when the page grows.
    layout->setRowStretch(7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pPreview);
    buttons->addWidget(m_pDetect);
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
    connect(m_pDetect, &QPushButton::clicked, this, &CInputPage3::OnDetect);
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
    // The stream may be absent, as in a file with sound only. Size and margins then become 0, crop
    // counts as off, and the controls end up disabled instead of showing stale numbers.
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
    // The ranges must be set before the values, because a spin box clamps setValue to its current
    // range: a margin of 200 would be cut to 99 while the default maximum of 99 still held.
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
    // Needed although the boxes are connected to it: valueChanged fires only when a number
    // changes, so a new file with the same margins but another picture size would keep the old
    // text.
    UpdateCroppedSize();
    m_pCropCheck->setEnabled(m_bHasVideo);
    m_pReset->setEnabled(m_bHasVideo);
    const int deinterlace = m_pItem->deinterlace;
    // A stored number outside the known range falls back to automatic, so the chooser always
    // starts from a real entry here.
    m_pDeinterlace->setCurrentIndex(
        deinterlace >= DEINTERLACE_AUTO && deinterlace <= DEINTERLACE_OFF ? deinterlace
                                                                          : DEINTERLACE_AUTO);
    m_pDeinterlace->setEnabled(m_bHasVideo);
    m_pDetect->setVisible(m_pMulti != nullptr);
    m_pPreview->setVisible(m_pMulti == nullptr); // one file's frame
    // Comes after the single item's values because it overwrites most of them, and before
    // UpdateEnables because it changes m_bHasVideo and the crop check.
    if (m_pMulti)
        LoadShared();
    UpdateEnables();
}

void CInputPage3::ShowMargin(QSpinBox* box, std::optional<int> value)
{
    // With signals blocked, four calls in a row do not recompute the cropped size four times from
    // half-set boxes. The caller must therefore run UpdateCroppedSize itself afterwards.
    const QSignalBlocker blocker(box);
    // one below the smallest margin stands for "several values"
    box->setMinimum(value ? 0 : -1);
    // Qt shows the special text when a box stands at its minimum. With a known margin the text is
    // emptied, so that 0 appears as a number; without one the minimum of -1 is shown as the text.
    box->setSpecialValueText(value ? QString() : SeveralValuesText());
    box->setValue(value.value_or(-1));
}

std::optional<int> CInputPage3::ReadMargin(const QSpinBox* box)
{
    if (box->value() < 0)
        return std::nullopt;
    return box->value();
}

void CInputPage3::LoadShared()
{
    const CSharedSettings& shown = m_pMulti->shown;
    // One empty slot for each row, which also drops bars found for a previous set of files.
    // OnDetect and OnApply rely on the slot index being the row index.
    m_detected.assign(m_pMulti->items.size(), std::nullopt);
    // the boxes reach the largest picture; each file's own size is checked on OK
    m_bHasVideo = false;
    int width = 0;
    int height = 0;
    bool sameSize = true;
    for (const CConvertItem* item : m_pMulti->items) {
        const STREAMINFO* video = item->inputInfo.GetStream(item->GetVideoStream());
        if (!video)
            continue;
        // m_bHasVideo doubles as "a video was already seen", so the first one is not compared.
        // Each later one is compared with the video before it, and a single difference is enough
        // to settle the answer.
        if (m_bHasVideo && (video->video.width != m_nWidth || video->video.height != m_nHeight))
            sameSize = false;
        m_bHasVideo = true;
        m_nWidth = video->video.width;
        m_nHeight = video->video.height;
        width = std::max(width, m_nWidth);
        height = std::max(height, m_nHeight);
    }
    // A size of 0 x 0 marks differing pictures for UpdateCroppedSize. With 1920 x 1080 and 1280 x
    // 720 the boxes still reach 1920 and 1080, but no single cropped size is computed.
    if (!sameSize)
        m_nWidth = m_nHeight = 0;
    for (QSpinBox* box : {m_pLeft, m_pRight})
        box->setMaximum(width);
    for (QSpinBox* box : {m_pTop, m_pBottom})
        box->setMaximum(height);
    // The maximums above have to be in place first, or a shared margin could be clamped to the
    // limit of a smaller picture.
    ShowSharedCheck(m_pCropCheck, shown.cropOn);
    ShowMargin(m_pLeft, shown.cropLeft);
    ShowMargin(m_pTop, shown.cropTop);
    ShowMargin(m_pRight, shown.cropRight);
    ShowMargin(m_pBottom, shown.cropBottom);
    m_pSourceSize->setText(!m_bHasVideo ? QString()
                           : sameSize   ? QStringLiteral("%1 x %2").arg(m_nWidth).arg(m_nHeight)
                                        : SeveralValuesText());
    UpdateCroppedSize();
    m_pCropCheck->setEnabled(m_bHasVideo);
    m_pReset->setEnabled(m_bHasVideo);
    m_pDeinterlace->setEnabled(m_bHasVideo);
    m_pDeinterlace->setPlaceholderText(SeveralValuesText());
    // Index -1 selects no entry, which makes the placeholder text appear. When the files agree,
    // the entry Load has chosen stays.
    if (!shown.deinterlace)
        m_pDeinterlace->setCurrentIndex(-1);
}

void CInputPage3::UpdateEnables()
{
    // A partly checked box, possible when the files differ, counts as on, so margins can still be
    // typed for them.
    const bool on = m_bHasVideo && m_pCropCheck->checkState() != Qt::Unchecked;
    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        box->setEnabled(on);
    // Both buttons need an engine to read pictures. SetEngine does not refresh them, so the engine
    // should be set before the page loads.
    m_pPreview->setEnabled(m_bHasVideo && m_pEngine);
    m_pDetect->setEnabled(m_bHasVideo && m_pEngine);
}

void CInputPage3::UpdateCroppedSize()
{
    if (!m_bHasVideo) {
        m_pCroppedSize->clear();
        return;
    }
    // One unknown margin or differing picture sizes are enough to leave no common result. The test
    // must come before the calculation, which would otherwise count -1 as a real margin.
    if (m_pMulti && (m_nWidth == 0 || !ReadMargin(m_pLeft) || !ReadMargin(m_pTop) ||
                     !ReadMargin(m_pRight) || !ReadMargin(m_pBottom))) {
        m_pCroppedSize->setText(SeveralValuesText());
        return;
    }
    m_pCroppedSize->setText(CroppedSizeText(m_nWidth, m_nHeight, m_pLeft->value(), m_pTop->value(),
                                            m_pRight->value(), m_pBottom->value()));
}

void CInputPage3::ReadMargins()
{
    // Meant for a single item only: the boxes are read as they are, without turning -1 into "no
    // value" as ReadMargin does.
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
    // The dialog starts from what is typed now, not from what the item holds. After a cancel the
    // members still equal the boxes, so writing them back below changes nothing.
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
            // Accepting the dialog without margins switches crop off but keeps the earlier numbers
            // in the boxes, ready for when crop is checked again.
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
    // Over several rows this turns "several values" into a true 0 for all files, since the value
    // moves from -1 to 0. The crop check and the deinterlace choice are left as they are.
    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        box->setValue(0);
    // Detected bars must go too, or OnApply would still hand them over next to the zero margins.
    std::fill(m_detected.begin(), m_detected.end(), std::nullopt);
}

void CInputPage3::OnDetect()
{
    if (!m_pMulti || !m_pEngine)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList none;
    const std::vector<const CConvertItem*>& items = m_pMulti->items;
    for (size_t row = 0; row < items.size(); ++row) {
        // An earlier result is dropped first, so a row without video, or without bars this time,
        // ends up empty. Only files that have video are named in the message as having no bars.
        m_detected[row].reset();
        if (!items[row]->inputInfo.GetStream(items[row]->GetVideoStream()))
            continue;
        const CROPRECT bars = FindVideoBlackBars(*m_pEngine, items[row]->inputPath);
        if (bars.HasMargin())
            m_detected[row] = bars;
        else
            none << GetFileNamePart(items[row]->inputPath);
    }
    // The override cursor covers the whole application, so it is taken back before a message box
    // can open.
    QApplication::restoreOverrideCursor();
    // a margin shows where every file with bars has the same; the boxes of the others
    // show "several values", which leaves each file what was found in it
    std::optional<CROPRECT> common;
    for (const std::optional<CROPRECT>& bars : m_detected) {
        if (bars && !common)
            common = bars;
    }
    // When no file has bars, the boxes and the crop check keep what they showed and only the
    // message appears.
    if (common) {
        // Taking the side as a member pointer lets one function serve all four edges. If two files
        // have bars with left 0 and 0 but top 140 and 132, the left box shows 0 and the top box
        // shows "several values".
        const auto edge = [&](int CROPRECT::*side) {
            for (const std::optional<CROPRECT>& bars : m_detected) {
                if (!bars || (*bars).*side != (*common).*side)
                    return std::optional<int>();
            }
            return none.isEmpty() ? std::optional<int>((*common).*side) : std::nullopt;
        };
        ShowMargin(m_pLeft, edge(&CROPRECT::left));
        ShowMargin(m_pTop, edge(&CROPRECT::top));
        ShowMargin(m_pRight, edge(&CROPRECT::right));
        ShowMargin(m_pBottom, edge(&CROPRECT::bottom));
        ShowSharedCheck(m_pCropCheck, none.isEmpty() ? std::optional(true) : std::nullopt);
        UpdateCroppedSize();
        UpdateEnables();
    }
    if (!none.isEmpty()) {
        QMessageBox::information(this, window()->windowTitle(),
                                 tr("No black bars were found around the picture of: %1")
                                     .arg(none.join(QStringLiteral(", "))));
    }
}

bool CInputPage3::CheckMargins()
{
    if (!m_bHasVideo || m_pCropCheck->checkState() == Qt::Unchecked)
        return true;
    if (m_pMulti)
        return CheckSharedMargins();
    // In a picture 640 wide, margins of 320 and 304 leave exactly 16 and pass, while 320 and 310
    // leave 10 and are refused. Margins wider than the picture give a negative size, which fails
    // the same test.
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

bool CInputPage3::CheckSharedMargins()
{
    // each file with its own margins where a box shows "several values"
    QStringList tooSmall;
    for (size_t row = 0; row < m_pMulti->items.size(); ++row) {
        const CConvertItem* item = m_pMulti->items[row];
        const STREAMINFO* video = item->inputInfo.GetStream(item->GetVideoStream());
        if (!video)
            continue;
        // Bars found by OnDetect take the place of the stored margins, and a number in a box
        // outranks both. For a picture 1280 wide with its own left margin of 8, a typed right
        // margin of 1270 leaves 2, so the file is listed.
        const CROPRECT own =
            row < m_detected.size() && m_detected[row] ? *m_detected[row] : item->cropRect;
        const int width = video->video.width - ReadMargin(m_pLeft).value_or(own.left) -
                          ReadMargin(m_pRight).value_or(own.right);
        const int height = video->video.height - ReadMargin(m_pTop).value_or(own.top) -
                           ReadMargin(m_pBottom).value_or(own.bottom);
        if (width < kMinCroppedSize || height < kMinCroppedSize)
            tooSmall << GetFileNamePart(item->inputPath);
    }
    if (tooSmall.isEmpty())
        return true;
    QMessageBox::warning(this, window()->windowTitle(),
                         tr("The crop margins leave less than %1 x %1 pixels of the picture of: "
                            "%2\nMake them smaller.")
                             .arg(kMinCroppedSize)
                             .arg(tooSmall.join(QStringLiteral(", "))));
    m_pLeft->setFocus();
    return false;
}

bool CInputPage3::OnKillActive()
{
    // The same test runs again in OnApply, because that can be called without this one having
    // refused anything.
    return CheckMargins();
}

bool CInputPage3::OnApply()
{
    if (!m_pItem)
        return true;
    if (!CheckMargins())
        return false;
    if (m_pMulti) {
        CSharedSettings& changes = m_pMulti->changes;
        const CSharedSettings& shown = m_pMulti->shown;
        // a margin counts when it was changed from what the files share, or typed over
        // "several values"
        const auto changed = [](const QSpinBox* box, const std::optional<int>& before) {
            const std::optional<int> now = ReadMargin(box);
            // With 8 shared before, 8 now gives nothing and 10 gives 10. Where the files differed,
            // a typed 0 still counts, since 0 is not the same as no value.
            return now != before ? now : std::nullopt;
        };
        changes.cropOn = ReadSharedCheck(m_pCropCheck, m_pMulti->shown.cropOn);
        changes.cropLeft = changed(m_pLeft, shown.cropLeft);
        changes.cropTop = changed(m_pTop, shown.cropTop);
        changes.cropRight = changed(m_pRight, shown.cropRight);
        changes.cropBottom = changed(m_pBottom, shown.cropBottom);
        changes.detectedCrop.clear();
        // Handed over whole, with its empty slots, so that positions still match the rows; the
        // list stays empty when nothing was detected.
        if (std::any_of(m_detected.begin(), m_detected.end(),
                        [](const std::optional<CROPRECT>& bars) { return bars.has_value(); }))
            changes.detectedCrop = m_detected;
        const int deinterlace = m_pDeinterlace->currentIndex();
        // No entry chosen (-1) and an entry equal to the shared one both mean no change, so each
        // file keeps its own setting.
        changes.deinterlace = deinterlace >= 0 && std::optional(deinterlace) != shown.deinterlace
                                  ? std::optional(deinterlace)
                                  : std::nullopt;
        return true;
    }
    ReadMargins();
    // The flag is cleared first and set again only for an active crop. Switching crop off
    // therefore leaves the stored margins in the item, and Load shows them again.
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
