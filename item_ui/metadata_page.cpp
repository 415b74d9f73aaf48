/*
 * Moves tags between an item and the boxes. Load copies the item into the member fields and from
 * there into the boxes; ReadBoxes checks the boxes and takes them back into the fields; OnApply
 * passes the fields on, to the item for one row or to the shared record's changes for several. In
 * the latter case the boxes' modified flags decide what counts as changed, so Load has to leave
 * them clear and OnReset has to set them. Both pointers given to SetItem are borrowed and must
 * stay valid while the page uses them.
 */
#include "item_ui/metadata_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>

#include "core/convert_item.h"
#include "item_ui/shared_settings.h"

CInputPage5::CInputPage5() : CPropertyPage(tr("&Metadata"))
{
    setObjectName(QStringLiteral("metadataPage"));
    SetTemplateSize(QSize(440, 330));
}

void CInputPage5::SetItem(CConvertItem* item, CMultiEdit* multi)
{
    m_pItem = item;
    m_pMulti = multi;
    // Before the controls exist only the pointers are kept; OnInitDialog does the loading later.
    if (IsCreated())
        Load();
}

int CInputPage5::OnCreate()
{
    m_pWriteCheck = new QCheckBox(tr("&Write metadata to output file"), this);
    m_pWriteCheck->setObjectName(QStringLiteral("writeOn"));
    const auto makeBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        // Line boxes enforce the limit while typing. The comment box has no such setting, so
        // ReadBoxes checks its length.
        box->setMaxLength(kMaxTagLength);
        return box;
    };
    m_pTitle = makeBox("title");
    m_pAuthor = makeBox("author");
    m_pCopyright = makeBox("copyright");
    m_pAlbum = makeBox("album");
    m_pComment = new QPlainTextEdit(this);
    m_pComment->setObjectName(QStringLiteral("comment"));
    // Tab moves on to the album box instead of putting a tab character into the comment.
    m_pComment->setTabChangesFocus(true);
    m_pYear = makeBox("year");
    m_pTrack = makeBox("track");
    // numbers only; empty means none
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    // Nine digits at most, so the largest entry, 999999999, still fits an int and toInt cannot
    // overflow on typed input.
    m_pYear->setValidator(digits);
    m_pTrack->setValidator(digits);
    const int numberWidth =
        m_pYear->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16;
    m_pYear->setFixedWidth(numberWidth);
    m_pTrack->setFixedWidth(numberWidth);
    m_pReset = new QPushButton(tr("R&eset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    // As an auto-default button in a dialog, Reset could be pressed by Enter in one of the boxes.
    m_pReset->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pWriteCheck, 0, 0, 1, 2);
    int row = 1;
    // Captures row by reference, so each call advances it: the five calls fill rows 1 to 5 and
    // leave 6 for the year and track line.
    const auto addRow = [&](const QString& text, QWidget* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        layout->addWidget(label, row, 0, box == m_pComment ? Qt::AlignTop : Qt::Alignment());
        layout->addWidget(box, row, 1);
        ++row;
    };
    addRow(tr("&Title:"), m_pTitle);
    addRow(tr("Aut&hor:"), m_pAuthor);
    addRow(tr("Co&pyright:"), m_pCopyright);
    addRow(tr("Comme&nt:"), m_pComment);
    addRow(tr("Al&bum:"), m_pAlbum);
    auto* numbers = new QHBoxLayout;
    auto* yearLabel = new QLabel(tr("&Year:"), this);
    yearLabel->setBuddy(m_pYear);
    auto* trackLabel = new QLabel(tr("T&rack:"), this);
    trackLabel->setBuddy(m_pTrack);
    layout->addWidget(yearLabel, row, 0);
    numbers->addWidget(m_pYear);
    numbers->addSpacing(16);
    numbers->addWidget(trackLabel);
    numbers->addWidget(m_pTrack);
    numbers->addStretch(1);
    numbers->addWidget(m_pReset);
    layout->addLayout(numbers, row, 1);
    layout->setColumnStretch(1, 1);
    // Row 4 is the comment, the one box that gains from extra height; this number has to follow if
    // the addRow calls are reordered.
    layout->setRowStretch(4, 1);

    setTabOrder(m_pWriteCheck, m_pTitle);
    setTabOrder(m_pTitle, m_pAuthor);
    setTabOrder(m_pAuthor, m_pCopyright);
    setTabOrder(m_pCopyright, m_pComment);
    setTabOrder(m_pComment, m_pAlbum);
    setTabOrder(m_pAlbum, m_pYear);
    setTabOrder(m_pYear, m_pTrack);
    setTabOrder(m_pTrack, m_pReset);

    // A partly checked box also counts as checked for this signal, so it fires just when the box
    // enters or leaves Unchecked, the only difference UpdateEnables looks at.
    connect(m_pWriteCheck, &QCheckBox::toggled, this, &CInputPage5::UpdateEnables);
    connect(m_pReset, &QPushButton::clicked, this, &CInputPage5::OnReset);
    return 0;
}

bool CInputPage5::OnInitDialog()
{
    Load();
    return true;
}

void CInputPage5::Load()
{
    if (!m_pItem)
        return;
    m_bWrite = m_pItem->flags & ITEM_METADATA;
    m_strTitle = m_pItem->title;
    m_strAuthor = m_pItem->author;
    m_strCopyright = m_pItem->copyright;
    m_strComment = m_pItem->comment;
    m_strAlbum = m_pItem->album;
    m_nYear = m_pItem->year;
    m_nTrack = m_pItem->track;
    m_pWriteCheck->setChecked(m_bWrite);
    m_pTitle->setText(m_strTitle);
    m_pAuthor->setText(m_strAuthor);
    m_pCopyright->setText(m_strCopyright);
    m_pComment->setPlainText(m_strComment);
    m_pAlbum->setText(m_strAlbum);
    // no year (0) and no track (-1) show as empty boxes
    m_pYear->setText(m_nYear > 0 ? QString::number(m_nYear) : QString());
    m_pTrack->setText(m_nTrack >= 0 ? QString::number(m_nTrack) : QString());
    // setText clears a line box's modified flag by itself; the comment's flag belongs to its
    // document and is cleared here.
    m_pComment->document()->setModified(false);
    // Runs after the plain fill because the item carries one row's own tags: a box whose shared
    // value is missing must lose that text again.
    if (m_pMulti) {
        const CSharedSettings& shown = m_pMulti->shown;
        ShowSharedCheck(m_pWriteCheck, shown.metadataOn);
        ShowSeveral(m_pTitle, !shown.title);
        ShowSeveral(m_pAuthor, !shown.author);
        ShowSeveral(m_pCopyright, !shown.copyright);
        ShowSeveral(m_pAlbum, !shown.album);
        ShowSeveral(m_pYear, !shown.year);
        ShowSeveral(m_pTrack, !shown.track);
        if (!shown.comment)
            m_pComment->clear();
        // Set in both cases, so that a hint from an earlier load disappears once the rows agree.
        m_pComment->setPlaceholderText(!shown.comment ? SeveralValuesText() : QString());
        m_pComment->document()->setModified(false);
    }
    // Called directly because setChecked emits toggled only when the state changes.
    UpdateEnables();
}

void CInputPage5::UpdateEnables()
{
    // A partly checked box, where the rows differ, keeps the tags editable.
    const bool on = m_pWriteCheck->checkState() != Qt::Unchecked;
    for (QWidget* box : std::initializer_list<QWidget*>{
             m_pTitle, m_pAuthor, m_pCopyright, m_pComment, m_pAlbum, m_pYear, m_pTrack, m_pReset})
        box->setEnabled(on);
}

void CInputPage5::OnReset()
{
    // Only the boxes are emptied; the item keeps its tags until OnApply. Over several rows the
    // modified flags set below turn each empty box into a real change: an empty text, year 0 or
    // track -1.
    for (QLineEdit* box : {m_pTitle, m_pAuthor, m_pCopyright, m_pAlbum, m_pYear, m_pTrack})
        box->clear();
    m_pComment->clear();
    // emptied for every file, not left as each file has it
    for (QLineEdit* box : {m_pTitle, m_pAuthor, m_pCopyright, m_pAlbum, m_pYear, m_pTrack})
        box->setModified(true);
    m_pComment->document()->setModified(true);
}

bool CInputPage5::ReadBoxes()
{
    // Returns false itself, so a failed check can report, move the focus and leave ReadBoxes in
    // one statement.
    const auto refuse = [this](QWidget* box, const QString& message) {
        QMessageBox::warning(this, window()->windowTitle(), message);
        box->setFocus();
        return false;
    };
    if (m_pComment->toPlainText().size() > kMaxTagLength)
        return refuse(m_pComment,
                      tr("Please enter no more than %1 characters.").arg(kMaxTagLength));
    // Stays true for an empty box, where toInt is not called: no year is stored as 0 and no track
    // as -1, the same values Load shows as empty. A typed year "0" thus comes back empty, while
    // track "0" stays.
    bool number = true;
    const QString year = m_pYear->text().trimmed();
    const int yearValue = year.isEmpty() ? 0 : year.toInt(&number);
    if (!number)
        return refuse(m_pYear, tr("Please enter an integer."));
    const QString track = m_pTrack->text().trimmed();
    const int trackValue = track.isEmpty() ? -1 : track.toInt(&number);
    if (!number)
        return refuse(m_pTrack, tr("Please enter an integer."));
    // Fields are assigned only after every check has passed, so a refusal leaves all of them
    // unchanged.
    m_bWrite = m_pWriteCheck->checkState() == Qt::Checked;
    m_strTitle = m_pTitle->text();
    m_strAuthor = m_pAuthor->text();
    m_strCopyright = m_pCopyright->text();
    m_strComment = m_pComment->toPlainText();
    m_strAlbum = m_pAlbum->text();
    m_nYear = yearValue;
    m_nTrack = trackValue;
    return true;
}

bool CInputPage5::OnKillActive()
{
    // Refreshes the fields but not the item, which changes only in OnApply.
    return ReadBoxes();
}

bool CInputPage5::OnApply()
{
    if (!m_pItem)
        return true;
    if (!ReadBoxes())
        return false;
    if (m_pMulti) {
        // only what the user touched; a box still showing "several values" keeps each
        // file's own text
        CSharedSettings& changes = m_pMulti->changes;
        // No value means "leave each file as it is", which differs from a value that is empty: a
        // title box the user cleared yields an empty string, an untouched one yields nullopt.
        const auto typed = [](const QLineEdit* box, const auto& value) {
            return box->isModified() ? std::optional(value) : std::nullopt;
        };
        changes.metadataOn = ReadSharedCheck(m_pWriteCheck, m_pMulti->shown.metadataOn);
        changes.title = typed(m_pTitle, m_strTitle);
        changes.author = typed(m_pAuthor, m_strAuthor);
        changes.copyright = typed(m_pCopyright, m_strCopyright);
        changes.album = typed(m_pAlbum, m_strAlbum);
        changes.year = typed(m_pYear, m_nYear);
        changes.track = typed(m_pTrack, m_nTrack);
        changes.comment =
            m_pComment->document()->isModified() ? std::optional(m_strComment) : std::nullopt;
        return true;
    }
    // Cleared first and set again only when writing is on. When it is off, the item's tags stay as
    // they were and the boxes' text is dropped.
    m_pItem->flags &= ~ITEM_METADATA;
    if (m_bWrite) {
        m_pItem->title = m_strTitle;
        m_pItem->author = m_strAuthor;
        m_pItem->copyright = m_strCopyright;
        m_pItem->comment = m_strComment;
        m_pItem->album = m_strAlbum;
        m_pItem->year = m_nYear;
        m_pItem->track = m_nTrack;
        m_pItem->flags |= ITEM_METADATA;
    }
    return true;
}
