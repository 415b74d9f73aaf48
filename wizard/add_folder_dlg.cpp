/*
 * Asks for a folder, a file filter and whether to include subfolders. The folder text is the one
 * source of truth: SetFolder and OnBrowse only write it, and GetFolder turns it into a clean
 * absolute path whenever it is needed. Each change of that text runs UpdateOkButton, so OK follows
 * the same path the caller will get.
 */
#include "wizard/add_folder_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "~" and "~/..." name the home folder, as in a terminal.
QString ExpandHome(const QString& text)
{
    if (text == QLatin1String("~"))
        return QDir::homePath();
    // With the home folder /home/u, "~/a" gives "/home/u" plus "/a". A form such as "~x/a" matches
    // neither test and stays as typed.
    if (text.startsWith(QLatin1String("~/")))
        return QDir::homePath() + text.mid(1);
    return text;
}

} // namespace

CAddFolderDlg::CAddFolderDlg(QWidget* parent)
    : QDialog(parent), m_pFolder(new QLineEdit(this)),
      m_pBrowse(new QPushButton(tr("&Browse..."), this)), m_pFilter(new QComboBox(this)),
      m_pSubfolders(new QCheckBox(tr("Include &subfolders"), this)),
      m_pButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("addFolderDialog"));
    setWindowTitle(tr("Add Folder"));

    auto* prompt = new QLabel(tr("Select a folder to convert"), this);
    m_pFolder->setObjectName(QStringLiteral("folder"));
    m_pFolder->setMinimumWidth(320);
    m_pFolder->setClearButtonEnabled(true);
    auto* folders = new QFileSystemModel(this);
    // Folders only, hidden ones included, so the completer does not offer files.
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    folders->setRootPath(QString());
    auto* completer = new QCompleter(folders, this);
    m_pFolder->setCompleter(completer);

    m_pBrowse->setObjectName(QStringLiteral("browse"));
    m_pFilter->setObjectName(QStringLiteral("include"));
    m_pFilter->setEditable(true);
    // A filter typed by hand is returned by GetFilterText but does not become a new entry of the
    // box.
    m_pFilter->setInsertPolicy(QComboBox::NoInsert);
    m_pSubfolders->setObjectName(QStringLiteral("includeSubfolders"));

    auto* folderLabel = new QLabel(tr("&Folder:"), this);
    folderLabel->setBuddy(m_pFolder);
    auto* filterLabel = new QLabel(tr("&Include:"), this);
    filterLabel->setBuddy(m_pFilter);

    auto* grid = new QGridLayout;
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(m_pFolder, 0, 1);
    grid->addWidget(m_pBrowse, 0, 2);
    grid->addWidget(filterLabel, 1, 0);
    grid->addWidget(m_pFilter, 1, 1, 1, 2);
    grid->addWidget(m_pSubfolders, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(m_pButtons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pBrowse, &QPushButton::clicked, this, &CAddFolderDlg::OnBrowse);
    connect(m_pFolder, &QLineEdit::textChanged, this, &CAddFolderDlg::UpdateOkButton);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The field starts empty and has sent no textChanged yet, so OK has to be disabled by this
    // first call.
    UpdateOkButton();
}

QPushButton* CAddFolderDlg::GetOkButton() const
{
    return m_pButtons->button(QDialogButtonBox::Ok);
}

void CAddFolderDlg::SetFolder(const QString& folder)
{
    // Changing the text fires textChanged, which also refreshes the OK button.
    m_pFolder->setText(QDir::toNativeSeparators(folder));
}

void CAddFolderDlg::SetFilterChoices(const QStringList& choices)
{
    m_pFilter->clear();
    m_pFilter->addItems(choices);
    // Without choices, index -1 leaves the "Include:" text empty.
    m_pFilter->setCurrentIndex(choices.isEmpty() ? -1 : 0);
}

void CAddFolderDlg::SetIncludeSubfolders(bool include)
{
    m_pSubfolders->setChecked(include);
}

// Blanks around the text go first, then "~" is expanded, then a relative path is resolved against
// the process's current folder. With the home folder /home/u, " ~/a/../b/ " becomes "/home/u/b".
// An empty field gives an empty string, which OnBrowse and UpdateOkButton test for.
QString CAddFolderDlg::GetFolder() const
{
    const QString text = ExpandHome(m_pFolder->text().trimmed());
    if (text.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(text)).absoluteFilePath());
}

QString CAddFolderDlg::GetFilterText() const
{
    return m_pFilter->currentText();
}

bool CAddFolderDlg::GetIncludeSubfolders() const
{
    return m_pSubfolders->isChecked();
}

void CAddFolderDlg::OnBrowse()
{
    const QString start = GetFolder();
    // The chooser opens at the typed folder if it exists, otherwise at the home folder. Cancelling
    // returns an empty string, and the typed text then stays as it was.
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Select a folder to convert"),
        !start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath());
    if (!chosen.isEmpty())
        SetFolder(chosen);
}

void CAddFolderDlg::UpdateOkButton()
{
    const QString folder = GetFolder();
    GetOkButton()->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
}
