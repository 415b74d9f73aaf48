/*
 * Edits which part of a file is converted and how large the output may get. The accepted start and
 * end, in milliseconds, are the state that the time boxes, the slider and the duration all show;
 * typing and dragging both pass through TakeStart and TakeEnd, which accept a time or restore the
 * last good one. Nothing reaches the item before OnApply, which first takes any time still being
 * typed. With several rows, Load continues in LoadShared and OnApply in ApplyShared, where an
 * empty box means that each row keeps its own value.
 */
#include "item_ui/clip_page.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "catalog/value_text.h"
#include "controls/range_slider_ctrl.h"
#include "core/convert_item.h"
#include "item_ui/mask_edit.h"
#include "item_ui/shared_settings.h"

namespace {
constexpr int kSliderId = 1029;
constexpr int kThumbLength = 32;
} // namespace

CInputPage2::CInputPage2() : CPropertyPage(tr("&Clip"))
{
    setObjectName(QStringLiteral("clipPage"));
    SetTemplateSize(QSize(440, 330));
}

// The pointers are kept, not copied, and multi decides from here on whether the page works on one
// item or on shared values. Before the widgets exist, loading is left to OnInitDialog.
void CInputPage2::SetItem(CConvertItem* item, CMultiEdit* multi)
{
    m_pItem = item;
    m_pMulti = multi;
    if (IsCreated())
        Load();
}

int CInputPage2::OnCreate()
{
    m_pClipCheck = new QCheckBox(tr("Convert &only selected part "), this);
    m_pClipCheck->setObjectName(QStringLiteral("clipOn"));
    auto* startLabel = new QLabel(tr("Starting &point:"), this);
    m_pStart = new CTimeEdit(this);
    m_pStart->setObjectName(QStringLiteral("startTime"));
    startLabel->setBuddy(m_pStart);
    auto* endLabel = new QLabel(tr("&Ending point:"), this);
    m_pEnd = new CTimeEdit(this);
    m_pEnd->setObjectName(QStringLiteral("endTime"));
    endLabel->setBuddy(m_pEnd);
    auto* durationLabel = new QLabel(tr("Duration:"), this);
    m_pDuration = new CTimeEdit(this);
    m_pDuration->setObjectName(QStringLiteral("duration"));
    // The duration is only a result of the other two times: it is shown, never read back, and
    // cannot take the focus.
    m_pDuration->setReadOnly(true);
    m_pDuration->setFocusPolicy(Qt::NoFocus);
    durationLabel->setBuddy(m_pDuration);
    m_pSlider = new CRangeSliderCtrl(this);
    m_pSlider->setObjectName(QStringLiteral("clipSlider"));
    m_pSlider->SetCtrlId(kSliderId);
    m_pLimitCheck = new QCheckBox(tr("&Limit output file size"), this);
    m_pLimitCheck->setObjectName(QStringLiteral("limitOn"));
    auto* sizeLabel = new QLabel(tr("Max file si&ze:"), this);
    m_pMaxSize = new QLineEdit(this);
    m_pMaxSize->setObjectName(QStringLiteral("maxSize"));
    m_pMaxSize->setAlignment(Qt::AlignRight);
    sizeLabel->setBuddy(m_pMaxSize);
    auto* unitLabel = new QLabel(tr("KB"), this);
    m_pReset = new QPushButton(tr("&Reset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    m_pReset->setAutoDefault(false);
    m_pNote = new QLabel(this);
    m_pNote->setObjectName(QStringLiteral("clipNote"));
    m_pNote->setWordWrap(true);
    // Stays hidden until PutBack has a reason to show.
    m_pNote->hide();

    // The boxes get one width, that of a sample with one more decimal than the times shown, plus
    // 16 pixels.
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
    layout->addWidget(m_pNote, 4, 0, 1, 4);
    // Keeps a small gap here while the note is hidden.
    layout->setRowMinimumHeight(4, 12);
    layout->addWidget(m_pLimitCheck, 5, 0, 1, 4);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_pMaxSize);
    sizeRow->addWidget(unitLabel);
    sizeRow->addStretch(1);
    layout->addWidget(sizeLabel, 6, 0);
    layout->addLayout(sizeRow, 6, 1, 1, 3);
    // An empty row takes the spare height and so pushes the Reset button to the bottom.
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
    // editingFinished comes on Enter or when the box loses focus, so a half-typed time is not
    // judged. textEdited comes only from the user's typing, so times set by the code do not hide
    // the note.
    connect(m_pStart, &QLineEdit::editingFinished, this, &CInputPage2::TakeStart);
    connect(m_pEnd, &QLineEdit::editingFinished, this, &CInputPage2::TakeEnd);
    connect(m_pStart, &QLineEdit::textEdited, this, &CInputPage2::OnTimeTyped);
    connect(m_pEnd, &QLineEdit::textEdited, this, &CInputPage2::OnTimeTyped);
    // once focus moves on within the page the user has seen why a value went back
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // now is null when the whole application loses the focus, and the OK button lies outside
        // the page; in both cases the mark stays for OnApply to find.
        if (now && isAncestorOf(now))
            m_pPutBack = nullptr;
    });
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
    // Needed for a page without an item, where Load returns before it gets to this call.
    UpdateEnables();
    return true;
}

// Shows a time without letting the box emit signals, so that a value set by the code is not
// handled as input.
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
    // An end that is not after the start stands for the end of the file: with both stored as 0, a
    // file of 60000 ms shows 0 to 60000.
    m_nEnd = m_pItem->clipEnd > m_pItem->clipStart ? m_pItem->clipEnd : m_nLength;
    m_pSlider->SetRange(0, m_nLength);
    // a tenth of a second per arrow key, a tenth of the file per page
    m_pSlider->SetLineSize(100);
    // A file of 95000 ms pages by 9500; one of 600 ms would page by 60 and gets 100 instead.
    m_pSlider->SetPageSize(std::max(100, m_nLength / 10));
    m_pSlider->SetSelection(m_nStart, m_nEnd, true);
    m_bLimit = m_pItem->flags & ITEM_SIZELIMIT;
    // Rounds up to whole kilobytes, so a small limit does not turn into 0: 1500 bytes give 2523 /
    // 1024 = 2 KB. No limit, or one too large for an int, shows the default.
    const int64_t kilobytes = (m_pItem->sizeLimit + 1023) / 1024;
    m_nMaxSize = kilobytes > 0 && kilobytes <= INT_MAX ? int(kilobytes) : kDefaultMaxSizeKB;

    {
        // Blocked so that UpdateEnables runs once at the end, not in between with only one box
        // set.
        const QSignalBlocker clipBlocker(m_pClipCheck);
        const QSignalBlocker limitBlocker(m_pLimitCheck);
        m_pClipCheck->setChecked(m_bClip);
        m_pLimitCheck->setChecked(m_bLimit);
    }
    ShowTime(m_pStart, m_nStart);
    ShowTime(m_pEnd, m_nEnd);
    ShowTime(m_pDuration, m_nEnd - m_nStart);
    // setText also clears the box's modified mark, which ApplyShared uses to tell a typed size
    // from a loaded one.
    m_pMaxSize->setText(QString::number(m_nMaxSize));
    // Comes after the single-item values because it replaces the length, the times and the slider
    // range set from them.
    if (m_pMulti)
        LoadShared();
    UpdateEnables();
}

void CInputPage2::LoadShared()
{
    const CSharedSettings& shown = m_pMulti->shown;
    // the slider spans the longest file; a time the files do not share is none of them
    m_nLength = 0;
    m_bSameLength = true;
    for (const CConvertItem* item : m_pMulti->items) {
        const int length = item->inputInfo.GetDurationMs();
        // While all lengths so far agree, the running maximum is that common length, so comparing
        // with it is enough. The first item has nothing to be compared with. Lengths 60000, 60000
        // and 45000 end with false and a span of 60000.
        m_bSameLength = m_bSameLength && (item == m_pMulti->items.front() || length == m_nLength);
        m_nLength = std::max(m_nLength, length);
    }
    m_nStart = shown.clipStart.value_or(0);
    m_nEnd = shown.clipEnd.value_or(m_nLength);
    // ApplyShared compares with these to see whether a shared time was changed.
    m_nLoadedStart = m_nStart;
    m_nLoadedEnd = m_nEnd;
    m_bEndOfEachFile = false;
    m_pSlider->SetRange(0, m_nLength);
    m_pSlider->SetPageSize(std::max(100, m_nLength / 10));
    m_pSlider->SetSelection(m_nStart, m_nEnd, true);
    ShowSharedCheck(m_pClipCheck, shown.clipOn);
    ShowSharedCheck(m_pLimitCheck, shown.limitOn);
    ShowSeveral(m_pStart, !shown.clipStart);
    ShowSeveral(m_pEnd, !shown.clipEnd);
    // A duration is known only when both of its ends are shared.
    ShowSeveral(m_pDuration, !shown.clipStart || !shown.clipEnd);
    ShowSeveral(m_pMaxSize, !shown.sizeLimit);
}

// True only when several rows are edited. For a single item an empty box is read as a time like
// any other text.
bool CInputPage2::IsLeftEmpty(const CTimeEdit* box) const
{
    return m_pMulti && box->text().isEmpty();
}

void CInputPage2::UpdateEnables()
{
    // A partly checked box counts as on, so its values can still be edited.
    const bool clip = m_pClipCheck->checkState() != Qt::Unchecked;
    m_pStart->setEnabled(clip);
    m_pEnd->setEnabled(clip);
    m_pDuration->setEnabled(clip); // read-only, and greyed with the part it measures
    m_pSlider->setEnabled(clip);
    m_pMaxSize->setEnabled(m_pLimitCheck->checkState() != Qt::Unchecked);
}

void CInputPage2::OnTimeTyped()
{
    // the reason for an earlier refusal no longer applies to what is being typed
    m_pNote->hide();
    m_pPutBack = nullptr;
}

// Shows the last accepted time again, with the reason. The accepted values themselves were not
// touched by the refusal.
void CInputPage2::PutBack(CTimeEdit* box, int milliseconds, const QString& reason)
{
    ShowTime(box, milliseconds);
    m_pNote->setText(reason);
    m_pNote->show();
    // left for OK (or Enter pressed): OK stays on the page once, with the reason showing
    const QWidget* focus = QApplication::focusWidget();
    // If the focus is already on another widget of this page, the user can see the note and no
    // mark is set. Otherwise OnApply finds the mark and refuses once.
    m_pPutBack = focus && isAncestorOf(focus) && focus != box ? nullptr : box;
}

// Takes the start from its box, whether typed or put there by a drag. On success the box, slider
// and duration agree with m_nStart; on refusal m_nStart is unchanged and the result is false.
bool CInputPage2::TakeStart()
{
    if (IsLeftEmpty(m_pStart))
        return true;
    const int typed = m_pStart->GetTime();
    // With an end of 10000, a typed 12000 or 10000 is refused. An unchanged start always passes,
    // so a file of length 0, where both times are 0, does not block OnApply.
    if (typed != m_nStart && typed >= m_nEnd) {
        PutBack(m_pStart, m_nStart,
                tr("The starting point %1 is not before the ending point %2: the starting "
                   "point stays %3.")
                    .arg(FormatTime(typed, false, true, true),
                         FormatTime(m_nEnd, false, true, true),
                         FormatTime(m_nStart, false, true, true)));
        return false;
    }
    m_nStart = typed;
    ShowTime(m_pStart, m_nStart); // "7.5" reads 00:00:07.500
    // A slider that already stands at this time is not set again.
    if (m_pSlider->GetSelStart() != m_nStart)
        m_pSlider->SetSelStart(m_nStart, true);
    // With several rows and no common end there is no single duration to show.
    if (!IsLeftEmpty(m_pEnd))
        ShowTime(m_pDuration, m_nEnd - m_nStart);
    return true;
}

bool CInputPage2::TakeEnd()
{
    if (IsLeftEmpty(m_pEnd))
        return true;
    // past the file's end: its end
    const int typed = std::min(m_pEnd->GetTime(), m_pSlider->GetRangeMax());
    // An end equal to the start is refused as well, since it would leave no part to convert. As in
    // TakeStart, an unchanged time passes.
    if (typed != m_nEnd && typed <= m_nStart) {
        PutBack(m_pEnd, m_nEnd,
                tr("The ending point %1 is not after the starting point %2: the ending point "
                   "stays %3.")
                    .arg(FormatTime(typed, false, true, true),
                         FormatTime(m_nStart, false, true, true),
                         FormatTime(m_nEnd, false, true, true)));
        return false;
    }
    m_nEnd = typed;
    ShowTime(m_pEnd, m_nEnd);
    if (m_pSlider->GetSelEnd() != m_nEnd)
        m_pSlider->SetSelEnd(m_nEnd, true);
    // A real end replaces the "end of each file" chosen by Reset. After Reset has emptied the box,
    // the early return above skips this line, so the choice survives the call from OnApply.
    m_bEndOfEachFile = false;
    if (!IsLeftEmpty(m_pStart))
        ShowTime(m_pDuration, m_nEnd - m_nStart);
    return true;
}

// Puts the dragged time into its box and then takes it from there, so a drag obeys the same rules
// as typing. The box must be filled first because TakeStart and TakeEnd read it.
void CInputPage2::OnSliderNotify(const NMSLIDERINFO& info)
{
    switch (info.hdr.code) {
    case SLN_STARTTRACK:
    case SLN_STARTDROP:
        ShowTime(m_pStart, info.selStart);
        TakeStart();
        break;
    case SLN_ENDTRACK:
    case SLN_ENDDROP:
        ShowTime(m_pEnd, info.selEnd);
        TakeEnd();
        break;
    default:
        break;
    }
}

// Selects the whole length again and forgets any refusal. The check boxes and the size limit are
// left alone, and the item is not written.
void CInputPage2::OnReset()
{
    m_nStart = 0;
    m_nEnd = m_nLength;
    ShowTime(m_pStart, m_nStart);
    ShowTime(m_pEnd, m_nEnd);
    ShowTime(m_pDuration, m_nLength);
    m_pSlider->SetSelection(0, m_nLength, true);
    m_pNote->hide();
    m_pPutBack = nullptr;
    if (m_pMulti && !m_bSameLength) {
        // files of different lengths: each to its own end
        m_bEndOfEachFile = true;
        // The empty box makes IsLeftEmpty true, so TakeEnd does not turn this into one fixed time
        // for all files.
        m_pEnd->clear();
        m_pEnd->setPlaceholderText(tr("the end of each file"));
        m_pDuration->clear();
    }
}

// Reads the size box into m_nMaxSize, which keeps its old value on failure. Zero and negative
// numbers pass here and are refused on applying if the limit is on. A number too large for an int,
// such as 3000000000, fails like text.
bool CInputPage2::ReadMaxSize()
{
    if (m_pMulti && m_pMaxSize->text().trimmed().isEmpty())
        return true; // each file keeps its own limit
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

// Checks the size only; the times are checked by their own handlers and by OnApply.
bool CInputPage2::OnKillActive()
{
    return ReadMaxSize();
}

bool CInputPage2::OnApply()
{
    // Without an item there is nothing to store and the result is true; with one, an unreadable
    // size gives false.
    if (!m_pItem || !ReadMaxSize())
        return !m_pItem;
    // a time typed and not yet taken (OK by its shortcut) is checked now; a time put back
    // just as OK was pressed keeps the page open once, so the reason is read
    if (!TakeStart())
        m_pPutBack = m_pStart;
    if (!TakeEnd())
        m_pPutBack = m_pEnd;
    // Taking the mark also clears it, so a second OK goes through with the restored time unless
    // another is refused. If both times were refused, the end box gets the focus.
    if (CTimeEdit* box = std::exchange(m_pPutBack, nullptr)) {
        box->setFocus();
        box->selectAll();
        return false;
    }
    if (m_pMulti)
        return ApplyShared();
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
    // With the check box off only the flag goes; the stored times stay on the item, and Load shows
    // them again next time.
    m_pItem->flags &= ~ITEM_CLIP;
    if (m_bClip) {
        m_pItem->clipStart = m_nStart;
        m_pItem->clipEnd = m_nEnd;
        m_pItem->flags |= ITEM_CLIP;
    }
    m_pItem->flags &= ~ITEM_SIZELIMIT;
    if (m_bLimit) {
        // Widened before multiplying, because 3000000 KB are 3072000000 bytes, more than an int
        // holds.
        m_pItem->sizeLimit = int64_t(m_nMaxSize) * 1024;
        m_pItem->flags |= ITEM_SIZELIMIT;
    }
    return true;
}

// Runs after OnApply has taken the size and both times. It fills only the change record, and an
// optional left empty there means that the value was not changed.
bool CInputPage2::ApplyShared()
{
    CSharedSettings& changes = m_pMulti->changes;
    // Only a size the user typed counts; one merely loaded is neither checked nor written.
    const bool sizeTyped = m_pMaxSize->isModified() && !m_pMaxSize->text().trimmed().isEmpty();
    if (sizeTyped && m_pLimitCheck->checkState() != Qt::Unchecked && m_nMaxSize <= 0) {
        QMessageBox::warning(this, window()->windowTitle(),
                             tr("Please enter a file size greater than 0 KB."));
        m_pMaxSize->setFocus();
        m_pMaxSize->selectAll();
        return false;
    }
    changes.clipOn = ReadSharedCheck(m_pClipCheck, m_pMulti->shown.clipOn);
    // a time counts as changed when it was typed, dragged or reset to something new
    const bool startChanged =
        !IsLeftEmpty(m_pStart) && (!m_pMulti->shown.clipStart || m_nStart != m_nLoadedStart);
    // If the rows had different ends, any time in the box is a change. If they shared 60000, only
    // another value is, so typing 60000 again changes nothing.
    const bool endChanged =
        !IsLeftEmpty(m_pEnd) && (!m_pMulti->shown.clipEnd || m_nEnd != m_nLoadedEnd);
    changes.clipStart = startChanged ? std::optional(m_nStart) : std::nullopt;
    // 0 is never after a start, and Load reads such an end as the end of the file, so each row
    // gets its own length.
    changes.clipEnd = m_bEndOfEachFile ? std::optional(0)
                      : endChanged     ? std::optional(m_nEnd)
                                       : std::nullopt;
    changes.limitOn = ReadSharedCheck(m_pLimitCheck, m_pMulti->shown.limitOn);
    changes.sizeLimit = sizeTyped ? std::optional(int64_t(m_nMaxSize) * 1024) : std::nullopt;
    return true;
}

// Returns the times on the page to the full length; the item and the change record are not
// touched.
void CInputPage2::OnCancel()
{
    OnReset();
}
