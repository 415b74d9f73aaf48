#include "item_ui/clip_page.h"

#include <climits>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "controls/range_slider_ctrl.h"
#include "core/convert_item.h"
#include "item_ui/mask_edit.h"

namespace {
constexpr int kSliderId = 1029;
constexpr int kThumbLength = 32;
} // namespace

CInputPage2::CInputPage2() : CPropertyPage(tr("Clip"))
{
    setObjectName(QStringLiteral("clipPage"));
    SetTemplateSize(QSize(440, 330));
}

void CInputPage2::SetItem(CConvertItem* item)
{
    m_pItem = item;
    if (IsCreated())
        Load();
}

int CInputPage2::OnCreate()
{
    m_pClipCheck = new QCheckBox(tr("Convert only selected part "), this);
    m_pClipCheck->setObjectName(QStringLiteral("clipOn"));
    auto* startLabel = new QLabel(tr("Starting point:"), this);
    m_pStart = new CTimeEdit(this);
    m_pStart->setObjectName(QStringLiteral("startTime"));
    startLabel->setBuddy(m_pStart);
    auto* endLabel = new QLabel(tr("Ending point:"), this);
    m_pEnd = new CTimeEdit(this);
    m_pEnd->setObjectName(QStringLiteral("endTime"));
    endLabel->setBuddy(m_pEnd);
    auto* durationLabel = new QLabel(tr("Duration:"), this);
    m_pDuration = new CTimeEdit(this);
    m_pDuration->setObjectName(QStringLiteral("duration"));
    m_pDuration->setReadOnly(true);
    m_pDuration->setFocusPolicy(Qt::NoFocus);
    durationLabel->setBuddy(m_pDuration);
    m_pSlider = new CRangeSliderCtrl(this);
    m_pSlider->setObjectName(QStringLiteral("clipSlider"));
    m_pSlider->SetCtrlId(kSliderId);
    m_pLimitCheck = new QCheckBox(tr("Limit output file size"), this);
    m_pLimitCheck->setObjectName(QStringLiteral("limitOn"));
    auto* sizeLabel = new QLabel(tr("Max file size:"), this);
    m_pMaxSize = new QLineEdit(this);
    m_pMaxSize->setObjectName(QStringLiteral("maxSize"));
    m_pMaxSize->setAlignment(Qt::AlignRight);
    sizeLabel->setBuddy(m_pMaxSize);
    auto* unitLabel = new QLabel(tr("KB"), this);
    m_pReset = new QPushButton(tr("Reset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    m_pReset->setAutoDefault(false);

    const int timeWidth =
        m_pStart->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 16;
    for (CTimeEdit* box : {m_pStart, m_pEnd, m_pDuration})
        box->setFixedWidth(timeWidth);
    m_pMaxSize->setFixedWidth(timeWidth);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pClipCheck, 0, 0, 1, 4);
    layout->addWidget(startLabel, 1, 0);
    layout->addWidget(m_pStart, 1, 1);
    layout->addWidget(endLabel, 1, 2, Qt::AlignRight);
    layout->addWidget(m_pEnd, 1, 3);
    layout->addWidget(m_pSlider, 2, 0, 1, 4);
    layout->addWidget(durationLabel, 3, 0);
    layout->addWidget(m_pDuration, 3, 1);
    layout->setRowMinimumHeight(4, 12);
    layout->addWidget(m_pLimitCheck, 5, 0, 1, 4);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_pMaxSize);
    sizeRow->addWidget(unitLabel);
    sizeRow->addStretch(1);
    layout->addWidget(sizeLabel, 6, 0);
    layout->addLayout(sizeRow, 6, 1, 1, 3);
    layout->setRowStretch(7, 1);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(m_pReset);
    layout->addLayout(resetRow, 8, 0, 1, 4);
    layout->setColumnStretch(2, 1);

    setTabOrder(m_pClipCheck, m_pStart);
    setTabOrder(m_pStart, m_pEnd);
    setTabOrder(m_pEnd, m_pSlider);
    setTabOrder(m_pSlider, m_pLimitCheck);
    setTabOrder(m_pLimitCheck, m_pMaxSize);
    setTabOrder(m_pMaxSize, m_pReset);

    connect(m_pClipCheck, &QCheckBox::toggled, this, &CInputPage2::UpdateEnables);
    connect(m_pLimitCheck, &QCheckBox::toggled, this, &CInputPage2::UpdateEnables);
    connect(m_pStart, &QLineEdit::textChanged, this, &CInputPage2::OnStartChanged);
    connect(m_pEnd, &QLineEdit::textChanged, this, &CInputPage2::OnEndChanged);
    connect(m_pSlider, &CClickSliderCtrl::SliderNotify, this, &CInputPage2::OnSliderNotify);
    connect(m_pReset, &QPushButton::clicked, this, &CInputPage2::OnReset);
    return 0;
}

bool CInputPage2::OnInitDialog()
{
    m_pSlider->SetSliderStyle(m_pSlider->GetSliderStyle() | CClickSliderCtrl::StyleNoThumb |
                              CClickSliderCtrl::StyleEnableSelRange);
    m_pSlider->EnableMarks(true);
    m_pSlider->SetThumbLength(kThumbLength);
    m_pSlider->SetBackColor(palette().color(QPalette::Button));
    Load();
    UpdateEnables();
    return true;
}

void CInputPage2::ShowTime(CTimeEdit* box, int milliseconds)
{
    const QSignalBlocker blocker(box);
    box->SetTime(milliseconds);
}

void CInputPage2::Load()
{
    if (!m_pItem)
        return;
    m_bClip = m_pItem->flags & ITEM_CLIP;
    m_nLength = m_pItem->inputInfo.GetDurationMs();
    m_nStart = m_pItem->clipStart;
    m_nEnd = m_pItem->clipEnd > m_pItem->clipStart ? m_pItem->clipEnd : m_nLength;
    m_pSlider->SetRange(0, m_nLength);
    // a tenth of a second per arrow key, a tenth of the file per page
    m_pSlider->SetLineSize(100);
    m_pSlider->SetPageSize(std::max(100, m_nLength / 10));
    m_pSlider->SetSelection(m_nStart, m_nEnd, true);
    m_bLimit = m_pItem->flags & ITEM_SIZELIMIT;
    const int64_t kilobytes = (m_pItem->sizeLimit + 1023) / 1024;
    m_nMaxSize = kilobytes > 0 && kilobytes <= INT_MAX ? int(kilobytes) : kDefaultMaxSizeKB;

    {
        const QSignalBlocker clipBlocker(m_pClipCheck);
        const QSignalBlocker limitBlocker(m_pLimitCheck);
        m_pClipCheck->setChecked(m_bClip);
        m_pLimitCheck->setChecked(m_bLimit);
    }
    ShowTime(m_pStart, m_nStart);
    ShowTime(m_pEnd, m_nEnd);
    ShowTime(m_pDuration, m_nEnd - m_nStart);
    m_pMaxSize->setText(QString::number(m_nMaxSize));
    UpdateEnables();
}

void CInputPage2::UpdateEnables()
{
    const bool clip = m_pClipCheck->isChecked();
    m_pStart->setEnabled(clip);
    m_pEnd->setEnabled(clip);
    m_pSlider->setEnabled(clip);
    m_pMaxSize->setEnabled(m_pLimitCheck->isChecked());
}

void CInputPage2::OnStartChanged()
{
    const int typed = m_pStart->GetTime();
    if (typed == m_nStart)
        return;
    int start = 0;
    int end = 0;
    m_pSlider->GetSelection(start, end);
    if (typed >= end) {
        // at or after the end: the old start stays, in the box and on the slider
        const int position = m_pStart->cursorPosition();
        ShowTime(m_pStart, m_nStart);
        m_pStart->setCursorPosition(position);
        if (start != m_nStart)
            m_pSlider->SetSelStart(m_nStart, true);
        return;
    }
    if (start != typed)
        m_pSlider->SetSelStart(typed, true);
    ShowTime(m_pDuration, end - typed);
    m_nStart = typed;
}

void CInputPage2::OnEndChanged()
{
    int typed = m_pEnd->GetTime();
    if (typed == m_nEnd)
        return;
    int start = 0;
    int end = 0;
    m_pSlider->GetSelection(start, end);
    const int position = m_pEnd->cursorPosition();
    if (typed > m_pSlider->GetRangeMax()) {
        typed = m_pSlider->GetRangeMax();
        ShowTime(m_pEnd, typed);
        m_pEnd->setCursorPosition(position);
    }
    if (typed > start) {
        if (end != typed)
            m_pSlider->SetSelEnd(typed, true);
        ShowTime(m_pDuration, typed - start);
        m_nEnd = typed;
        return;
    }
    ShowTime(m_pEnd, m_nEnd);
    m_pEnd->setCursorPosition(position);
    if (end != m_nEnd)
        m_pSlider->SetSelEnd(m_nEnd, true);
}

void CInputPage2::OnSliderNotify(const NMSLIDERINFO& info)
{
    switch (info.hdr.code) {
    case SLN_STARTTRACK:
    case SLN_STARTDROP:
        m_pStart->SetTime(info.selStart);
        break;
    case SLN_ENDTRACK:
    case SLN_ENDDROP:
        m_pEnd->SetTime(info.selEnd);
        break;
    default:
        break;
    }
}

void CInputPage2::OnReset()
{
    m_nStart = 0;
    m_nEnd = m_nLength;
    ShowTime(m_pStart, m_nStart);
    ShowTime(m_pEnd, m_nEnd);
    ShowTime(m_pDuration, m_nLength);
    m_pSlider->SetSelection(0, m_nLength, true);
}

bool CInputPage2::ReadMaxSize()
{
    bool number = false;
    const int kilobytes = m_pMaxSize->text().trimmed().toInt(&number);
    if (!number) {
        QMessageBox::warning(this, window()->windowTitle(), tr("Please enter an integer."));
        m_pMaxSize->setFocus();
        m_pMaxSize->selectAll();
        return false;
    }
    m_nMaxSize = kilobytes;
    return true;
}

bool CInputPage2::OnKillActive()
{
    return ReadMaxSize();
}

bool CInputPage2::OnApply()
{
    if (!m_pItem || !ReadMaxSize())
        return !m_pItem;
    m_bClip = m_pClipCheck->isChecked();
    m_bLimit = m_pLimitCheck->isChecked();
    if (m_bLimit && m_nMaxSize <= 0) {
        // a limit of nothing would be dropped silently when converting
        QMessageBox::warning(this, window()->windowTitle(),
                             tr("Please enter a file size greater than 0 KB."));
        m_pMaxSize->setFocus();
        m_pMaxSize->selectAll();
        return false;
    }
    m_pItem->flags &= ~ITEM_CLIP;
    if (m_bClip) {
        m_pItem->clipStart = m_nStart;
        m_pItem->clipEnd = m_nEnd;
        m_pItem->flags |= ITEM_CLIP;
    }
    m_pItem->flags &= ~ITEM_SIZELIMIT;
    if (m_bLimit) {
        m_pItem->sizeLimit = int64_t(m_nMaxSize) * 1024;
        m_pItem->flags |= ITEM_SIZELIMIT;
    }
    return true;
}

void CInputPage2::OnCancel()
{
    OnReset();
}
