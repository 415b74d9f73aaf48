/*
 * Keeps a list of paths in an editable combo box, compares entries as cleaned paths and completes
 * typed text from a file system model. SetPath is the main way in: it finds a matching entry
 * through FindItem and moves it to the top, or inserts the path, or only shows it as text. The
 * model, its icon provider and the completer are set up once and depend on each other, which fixes
 * the order of teardown.
 */
#include "controls/path_combo_box.h"

#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

#include "controls/name_icon_provider.h"
#include "controls/system_image_list.h"

CPathComboBox::CPathComboBox(int autoCompleteMode, QWidget* parent)
    : CIconComboBox(parent), m_nAutoComplete(autoCompleteMode)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(false);
    SetImageList(&CSystemImageList::Small());
    ApplyAutoComplete();
}

CPathComboBox::~CPathComboBox()
{
    // The edit lets go of the completer before its model is deleted. Left to its parent, the model
    // would be deleted only after the members, the icon provider included.
    if (lineEdit())
        lineEdit()->setCompleter(nullptr);
    delete m_pModel;
}

void CPathComboBox::ApplyAutoComplete()
{
    if (m_bAutoCompleteApplied || !lineEdit())
        return;
    m_bAutoCompleteApplied = true;
    // The model lists on its own thread; icons and types come from names only, so
    // completing in /proc or beside a FIFO never opens a file.
    auto* model = new QFileSystemModel(this);
    m_pModel = model;
    m_pIconProvider = std::make_unique<CNameIconProvider>();
    model->setIconProvider(m_pIconProvider.get());
    model->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    model->setOption(QFileSystemModel::DontWatchForChanges);
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
    // Folders are listed in each mode; the last branch takes any other mode value and adds hidden
    // and system entries.
    if (m_nAutoComplete == AUTOCOMPLETE_FILES)
        filters |= QDir::Files;
    else if (m_nAutoComplete != AUTOCOMPLETE_FOLDERS)
        filters |= QDir::Files | QDir::System | QDir::Hidden;
    model->setFilter(filters);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    lineEdit()->setCompleter(completer);
}

bool CPathComboBox::IsSamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    // Both "/home/a/../b/" and "/home//b" become "/home/b" and so match. The file system is not
    // asked, so links are not resolved.
    const QString left = QDir::cleanPath(QDir::fromNativeSeparators(a));
    const QString right = QDir::cleanPath(QDir::fromNativeSeparators(b));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return QString::compare(left, right, Qt::CaseInsensitive) == 0;
#else
    return left == right;
#endif
}

int CPathComboBox::FindItem(int start, const QString& text) const
{
    if (start < 0)
        start = 0;
    for (int index = start; index < count(); ++index) {
        if (IsSamePath(itemText(index), text))
            return index;
    }
    return -1;
}

int CPathComboBox::InsertPath(int index, const QString& path)
{
    const int image = QFileInfo::exists(path) ? GetShellIconIndex(path, SHGFI_SMALLICON) : -1;
    return InsertItem(index, path, image, image);
}

int CPathComboBox::SetPath(const QString& path, bool add)
{
    if (path.isEmpty())
        return -1;
    const int found = FindPath(0, path);
    if (found >= 0) {
        int image = -1;
        int selectedImage = -1;
        // The images are read before the entry is removed and used again, which saves an icon
        // lookup. With "/a" and "/b" listed, SetPath("/b/") leaves "/b/" and "/a".
        GetItemImages(found, image, selectedImage);
        removeItem(found);
        InsertItem(0, path, image, selectedImage);
        setCurrentIndex(0);
        return 0;
    }
    if (add) {
        InsertPath(0, path);
        setCurrentIndex(0);
        return 0;
    }
    // Dropping the current item also clears the edit text, so the path has to be set after it.
    setCurrentIndex(-1);
    setEditText(path);
    return -1;
}
