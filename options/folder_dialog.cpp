/*
 * Fills the dialog from its public fields at the first show, lets the user change tree, filter and
 * check box, and writes the results back in accept(). The caller must therefore set the fields
 * between construction and showing, and read them after the dialog was accepted. Selecting the
 * start folder may go on after the dialog has opened; the tree's SelectPathDone signal reports its
 * end. Child widgets are placed by hand in Layout(), which runs after the filling and at every
 * resize.
 */
#include "options/folder_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>

#include "controls/icon_combo_box.h"
#include "controls/select_on_focus.h"
#include "controls/tool_tip_ctrl_ex.h"
#include "options/folder_tree_ctrl.h"

namespace {

constexpr int kMargin = 9; // from the dialog's edges
constexpr int kGap = 6;    // between neighbouring controls
constexpr int kFirstPresetCommand = 40000;
constexpr QSize kInitialSize{400, 460};

} // namespace

CFolderDialog::CFolderDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_strFilter(QStringLiteral("*")), m_pPrompt(new QLabel(this)),
      m_pTree(new CFolderTreeCtrl(this)), m_pIncludeLabel(new QLabel(tr("&Include:"), this)),
      m_pInclude(new CIconComboBox(this)), m_pPresets(new QPushButton(tr("..."), this)),
      m_pSubfolders(new QCheckBox(tr("Include &subfolders"), this)),
      m_pOk(new QPushButton(tr("OK"), this)), m_pCancel(new QPushButton(tr("Cancel"), this)),
      m_pSizeGrip(new QSizeGrip(this)), m_pToolTip(new CToolTipCtrlEx(this))
{
    setObjectName(QStringLiteral("folderDialog"));
    setWindowTitle(tr("Select a Folder"));
    setSizeGripEnabled(false); // the dialog places its own grip
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);

    m_pPrompt->setObjectName(QStringLiteral("prompt"));
    m_pTree->setObjectName(QStringLiteral("folderTree"));
    m_pInclude->setObjectName(QStringLiteral("include"));
    m_pInclude->setEditable(true);
    // Enter in the box must not add the typed text as an entry: entry numbers are matched with the
    // preset pairs in OnIncludeSelChange.
    m_pInclude->setInsertPolicy(QComboBox::NoInsert);
    SelectAllOnFocus(m_pInclude->lineEdit());
    m_pIncludeLabel->setBuddy(m_pInclude);
    m_pPresets->setObjectName(QStringLiteral("presetFilters"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter from
    // OK while they have the focus.
    m_pPresets->setAutoDefault(false);
    m_pSubfolders->setObjectName(QStringLiteral("includeSubfolders"));
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setDefault(true);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    m_pCancel->setAutoDefault(false);

    // the order a user tabs through
    setTabOrder(m_pTree, m_pInclude);
    setTabOrder(m_pInclude, m_pPresets);
    setTabOrder(m_pPresets, m_pSubfolders);
    setTabOrder(m_pSubfolders, m_pOk);
    setTabOrder(m_pOk, m_pCancel);

    m_pToolTip->AddTool(m_pPresets, tr("Preset including filters"));

    connect(m_pInclude, &QComboBox::activated, this, &CFolderDialog::OnIncludeSelChange);
    connect(m_pPresets, &QPushButton::clicked, this, &CFolderDialog::OnPresetButton);
    connect(m_pOk, &QPushButton::clicked, this, &CFolderDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &CFolderDialog::reject);
    connect(m_pTree, &CFolderTreeCtrl::SelectPathDone, this, [this](bool selected) {
        // Set before the signal goes out, so that a slot asking IsStartFolderDone() gets true.
        m_bStartDone = true;
        emit StartFolderDone(selected);
    });
}

CFolderDialog::~CFolderDialog() = default;

void CFolderDialog::showEvent(QShowEvent* event)
{
    // The filling waits for the first show because the caller sets the fields after construction.
    // Showing the dialog again keeps what the user entered.
    if (!m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CFolderDialog::OnInitDialog()
{
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    m_pPrompt->setText(m_strPrompt);

    m_pTree->FillRoot();

    // The first empty entry ends the list: "*.avi||*.mp4" gives one entry. An empty list splits
    // into one empty string and so gives none.
    for (const QString& entry : m_strFilterList.split(QLatin1Char('|'))) {
        if (entry.isEmpty())
            break;
        m_pInclude->InsertItem(-1, entry, -1);
    }
    // The incoming m_strFilter is shown only when there are no entries; otherwise the first entry
    // takes its place.
    if (m_pInclude->GetCount() > 0) {
        m_pInclude->SetCurSel(0);
    } else {
        m_pInclude->setEditText(m_strFilter);
    }
    if (m_nFilterIndex != -1 && m_nFilterIndex < m_pInclude->GetCount()) {
        m_pInclude->SetCurSel(m_nFilterIndex);
        // Called by hand because QComboBox emits activated only for a choice made by the user.
        OnIncludeSelChange(m_nFilterIndex);
    }
    m_pSubfolders->setChecked(m_bSubfolders);
    // Must be settled before Layout(), which gives the include box the button's room when the
    // button is hidden.
    m_pPresets->setVisible(!PresetEntries().isEmpty());

    const QFileInfo start(m_strStartFolder);
    bool selecting = false;
    if (!m_strStartFolder.isEmpty() && start.exists()) {
        m_strStartFolder = QDir::cleanPath(start.absoluteFilePath());
        // True means the selection was started; it may have ended already or may end later, and
        // either way the signal handler sets m_bStartDone.
        selecting = m_pTree->SelectPath(m_strStartFolder);
    }
    // No start folder, one that does not exist, or one the tree refused: no signal follows for it,
    // so the flag is set here.
    if (!selecting) {
        m_bStartDone = true;
        // a first-time user starts in the home folder
        if (QTreeWidgetItem* home = m_pTree->topLevelItem(0))
            home->setExpanded(true);
    }
    m_pTree->setFocus();
    Layout();
}

QStringList CFolderDialog::PresetEntries() const
{
    // Splitting an empty string would give one empty entry, and the preset button would then be
    // shown for nothing.
    if (m_strPresetFilters.isEmpty())
        return {};
    return m_strPresetFilters.split(QLatin1Char('|'));
}

// Replaces the chosen entry's text with the pattern of the same number. Presets are name and
// pattern in turn, so with "All|*|Video|*.mp4" index 1 gives position 3, "*.mp4". Without a
// pattern at that position the entry's own text stays.
void CFolderDialog::OnIncludeSelChange(int index)
{
    const QStringList presets = PresetEntries();
    const int pattern = 2 * index + 1;
    if (index >= 0 && pattern < presets.size())
        m_pInclude->setEditText(presets[pattern]);
}

void CFolderDialog::OnPresetButton()
{
    const QStringList presets = PresetEntries();
    QMenu menu(this);
    for (int name = 0; name < presets.size(); name += 2) {
        QAction* action = menu.addAction(presets[name]);
        // The action carries the pair's number, not its position: the name at position 2 gets
        // 40001, which leads back to pattern 2 * 1 + 1 = 3 below.
        action->setData(kFirstPresetCommand + name / 2);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    const int pattern = 2 * (chosen->data().toInt() - kFirstPresetCommand) + 1;
    // A last name without a pattern is still listed, but choosing it changes nothing.
    if (pattern < presets.size())
        m_pInclude->setEditText(presets[pattern]);
}

void CFolderDialog::accept()
{
    m_strFolder = m_pTree->GetSelectedPath();
    // The text is taken as it stands in the box, typed or picked; an empty one becomes "*". The
    // fields are written before QDialog::accept() so that they are ready when exec() returns.
    // Cancelling leaves them alone.
    m_strFilter = m_pInclude->GetText();
    if (m_strFilter.isEmpty())
        m_strFilter = QStringLiteral("*");
    m_bSubfolders = m_pSubfolders->isChecked();
    QDialog::accept();
}

void CFolderDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Layout();
}

// Works from the bottom edge upwards and gives the tree what is left. With a height of 460 and
// button and combo both 24 high, the buttons start at 424, the combo at 391 (ending 9 above them)
// and the tree ends at 385, 6 above the combo. The 21 and 27 below hold these distances, so they
// must change together with the 12 under the buttons.
void CFolderDialog::Layout()
{
    const int width = this->width();
    const int height = this->height();

    const int promptHeight = m_pPrompt->sizeHint().height();
    m_pPrompt->setGeometry(kMargin, kMargin, width - 2 * kMargin, promptHeight);

    const QSize button(std::max({75, m_pOk->sizeHint().width(), m_pCancel->sizeHint().width()}),
                       std::max(m_pOk->sizeHint().height(), m_pCancel->sizeHint().height()));
    const int buttonTop = height - 12 - button.height();
    m_pCancel->setGeometry(width - kMargin - button.width(), buttonTop, button.width(),
                           button.height());
    m_pOk->setGeometry(m_pCancel->x() - kGap - button.width(), buttonTop, button.width(),
                       button.height());

    const QSize check = m_pSubfolders->sizeHint();
    m_pSubfolders->setGeometry(kMargin, buttonTop + (button.height() - check.height()) / 2,
                               check.width(), check.height());

    const int comboHeight = m_pInclude->sizeHint().height();
    const int comboTop = height - button.height() - comboHeight - 21;
    const QSize label = m_pIncludeLabel->sizeHint();
    m_pIncludeLabel->setGeometry(kMargin, comboTop + (comboHeight - label.height()) / 2,
                                 label.width(), label.height());
    const int comboLeft = kMargin + label.width() + kGap;
    int comboRight = width - kMargin;
    // isHidden() and not isVisible(): during the first layout the dialog is not shown yet, and
    // isVisible() would be false for every child.
    if (!m_pPresets->isHidden()) {
        // At least square, and wider when the text with 12 pixels of room needs it.
        const int presetWidth = std::max(
            comboHeight, m_pPresets->fontMetrics().horizontalAdvance(m_pPresets->text()) + 12);
        comboRight -= presetWidth + kGap;
        m_pPresets->setGeometry(comboRight + kGap, comboTop, presetWidth, comboHeight);
    }
    m_pInclude->setGeometry(comboLeft, comboTop, comboRight - comboLeft, comboHeight);

    const int treeTop = kMargin + promptHeight + kGap;
    const int treeBottom = height - button.height() - comboHeight - 27;
    m_pTree->setGeometry(kMargin, treeTop, width - 2 * kMargin, treeBottom - treeTop);

    const QSize grip = m_pSizeGrip->sizeHint();
    m_pSizeGrip->setGeometry(width - grip.width(), height - grip.height(), grip.width(),
                             grip.height());
    // Kept on top, so that a neighbour reaching into the corner does not cover it.
    m_pSizeGrip->raise();
}
