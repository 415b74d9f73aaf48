/*
 * Keeps two number fields and the combo's hidden edit text in step. Typing rebuilds the text from
 * both fields and posts EditChange, while a list choice scans the item's text into the fields.
 * ExchangeSize loads a pair into the text and the fields but saves from the text alone, so the
 * text has to be current before a save. SetSize fills just the fields and leaves the text as it
 * was. An event filter on the fields handles Tab, both between them and out of the control.
 */
#include "controls/size_combo_box.h"

#include <limits>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>

#include "catalog/value_text.h"
#include "controls/number_limit_validator.h"

namespace {

constexpr int kSeparatorWidth = 12;
const char* const kPairFormat = "%d x %d";

QString FieldText(int value)
{
    return value == 0 ? QCoreApplication::translate("ValueText", "Auto") : QString::number(value);
}

int FieldValue(const QLineEdit* field)
{
    bool ok = false;
    const uint value = field->text().trimmed().toUInt(&ok, 10);
    // An empty field fails the conversion. 3000000000 fits an unsigned int but exceeds 2147483647,
    // so it also reads 0 rather than turning negative.
    return ok && value <= uint(std::numeric_limits<int>::max()) ? int(value) : 0;
}

// Qt does not count a widget as its own ancestor, hence the separate equality test. The container
// must not be null.
bool IsInside(const QWidget* widget, const QWidget* container)
{
    return widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

CSizeComboBox::CSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    // Has to come first: a combo that is not editable has no line edit, and the hide() below would
    // go through a null pointer.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->hide();

    auto makeField = [this](const QString& name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setFont(font());
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, &CSizeComboBox::OnFieldEdited);
        return field;
    };
    m_widthField = makeField(QStringLiteral("widthField"));
    m_separator = new QLabel(QStringLiteral("x"), this);
    m_separator->setAlignment(Qt::AlignCenter);
    m_separator->setFont(font());
    m_heightField = makeField(QStringLiteral("heightField"));
    setTabOrder(m_widthField, m_heightField);

    // Qt emits activated for the user's choices only, so selecting an entry from code does not
    // refill the number fields.
    connect(this, qOverload<int>(&QComboBox::activated), this, &CSizeComboBox::OnListChoice);
    LayoutFields();
}

void CSizeComboBox::LayoutFields()
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The height field takes the odd pixel: in an edit area 101 wide, the width field gets (101 -
    // 12) / 2 = 44, the separator 12 and the height field the remaining 45.
    const int half = (field.width() - kSeparatorWidth) / 2;
    m_widthField->setGeometry(field.x(), field.y(), half, field.height());
    m_separator->setGeometry(field.x() + half, field.y() - 1, kSeparatorWidth, field.height() + 2);
    m_heightField->setGeometry(field.x() + half + kSeparatorWidth, field.y(),
                               field.width() - half - kSeparatorWidth, field.height());
}

void CSizeComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    lineEdit()->hide();
    if (width() > 0 && height() > 0)
        LayoutFields();
}

void CSizeComboBox::SetSize(int width, int height)
{
    m_settingSize = true;
    m_widthField->setText(FieldText(width));
    m_heightField->setText(FieldText(height));
    m_settingSize = false;
}

void CSizeComboBox::GetSize(int& width, int& height) const
{
    width = FieldValue(m_widthField);
    height = FieldValue(m_heightField);
}

void CSizeComboBox::ExchangeSize(bool saveAndValidate, int& width, int& height)
{
    if (saveAndValidate) {
        ScanPair(currentText(), kPairFormat, width, height);
        return;
    }
    setEditText(FormatPair(width, height, kPairFormat));
    // The pair is read back from the text instead of being passed on directly, so the fields show
    // what a later save would scan.
    int scannedWidth = 0;
    int scannedHeight = 0;
    ScanPair(currentText(), kPairFormat, scannedWidth, scannedHeight);
    SetSize(scannedWidth, scannedHeight);
}

void CSizeComboBox::SetLimit(int maxSide, const QString& message)
{
    CNumberLimitValidator::Install(m_widthField, maxSide, message);
    CNumberLimitValidator::Install(m_heightField, maxSide, message);
}

void CSizeComboBox::OnFieldEdited()
{
    if (m_settingSize)
        return;
    int width = 0;
    int height = 0;
    // A field that is empty for the moment counts as 0: clearing the width of 640 x 480 passes 0
    // and 480 on to the text.
    GetSize(width, height);
    setEditText(FormatPair(width, height, kPairFormat));
    // Queued, so listeners run from the event loop, after the field has finished its own key
    // handling and the text above is up to date.
    QMetaObject::invokeMethod(this, &CSizeComboBox::EditChange, Qt::QueuedConnection);
}

void CSizeComboBox::OnListChoice(int index)
{
    if (index < 0)
        return;
    int width = 0;
    int height = 0;
    ScanPair(itemText(index), kPairFormat, width, height);
    SetSize(width, height);
    // A number field that already has the focus keeps it; otherwise the width field takes it, so
    // the user can type right after choosing.
    QWidget* focus = QApplication::focusWidget();
    if (focus != m_widthField && focus != m_heightField)
        m_widthField->setFocus(Qt::OtherFocusReason);
}

void CSizeComboBox::focusInEvent(QFocusEvent* event)
{
    // the combo itself takes no input: the number fields do
    if (event->reason() == Qt::BacktabFocusReason)
        m_heightField->setFocus(Qt::BacktabFocusReason);
    else
        m_widthField->setFocus(event->reason());
}

// Returning true for a handled Tab key stops Qt's own focus handling, which would otherwise move
// the focus a second time.
bool CSizeComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_widthField && watched != m_heightField))
        return QComboBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both mean backward.
    const bool backward = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    const bool forward = key->key() == Qt::Key_Tab && !backward;
    if (forward && watched == m_widthField) {
        m_heightField->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (backward && watched == m_heightField) {
        m_widthField->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (forward || backward) {
        // leave the control in the dialog's order, skipping its own parts
        QWidget* next = backward ? previousInFocusChain() : m_heightField->nextInFocusChain();
        // The focus chain is a ring, so the walk ends back at this combo when no other widget
        // qualifies. The focus then stays where it is, though the key is still consumed.
        while (next && next != this &&
               (IsInside(next, this) || !next->isVisible() || !next->isEnabled() ||
                !(next->focusPolicy() & Qt::TabFocus))) {
            next = backward ? next->previousInFocusChain() : next->nextInFocusChain();
        }
        if (next && next != this)
            next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
