#pragma once
// CPathComboBox: an editable combo box of paths with the desktop's file icons and
// completion of typed paths from the file system. Two entries name the same path when
// they match after the path is cleaned (".", "..", doubled and trailing separators), with
// the file system's letter-case rule (case counts on Linux).
#include <memory>

#include "controls/icon_combo_box.h"

class CNameIconProvider;
class QFileSystemModel;

class CPathComboBox : public CIconComboBox
{
    Q_OBJECT
public:
    // Completion modes: files and folders, folders only, or the whole file system.
    enum AutoCompleteMode : int {
        AUTOCOMPLETE_FILES = 1,
        AUTOCOMPLETE_FOLDERS = 2,
        AUTOCOMPLETE_ALL = 0,
    };

    explicit CPathComboBox(int autoCompleteMode = AUTOCOMPLETE_FILES, QWidget* parent = nullptr);
    ~CPathComboBox() override;

    // As FindItem, with paths compared as paths.
    int FindItem(int start, const QString& text) const override;
    int FindPath(int start, const QString& path) const { return FindItem(start, path); }
    // Inserts the path with its system icon (none when the path does not exist).
    virtual int InsertPath(int index, const QString& path);
    // An existing entry for the path moves to the top with the given text and is selected
    // (result 0). Otherwise with add the path is inserted at the top and selected (0);
    // without add only the edit text becomes the path (-1). An empty path changes nothing
    // (-1).
    virtual int SetPath(const QString& path, bool add);

    static bool IsSamePath(const QString& a, const QString& b);

protected:
    int m_nAutoComplete;
    bool m_bAutoCompleteApplied = false;

private:
    void ApplyAutoComplete();

    // the model is deleted first, in the destructor: its thread asks the provider
    std::unique_ptr<CNameIconProvider> m_pIconProvider;
    QFileSystemModel* m_pModel = nullptr;
};
