#pragma once
// The file-type icons of the desktop, as one process-wide table that the small and the
// large system image list share (the same index in both). Icons are chosen by the file
// name only (and the folder attribute), so a file is never opened and missing files get
// icons too.
#include <QHash>
#include <QString>

#include "controls/image_list.h"

// Flags of GetShellIconIndex.
enum ShellIconFlags : unsigned {
    SHGFI_LARGEICON = 0x0,
    SHGFI_SMALLICON = 0x1,
};

class CSystemImageList : public CImageList
{
public:
    static CSystemImageList& Small(); // 16 x 16
    static CSystemImageList& Large(); // 32 x 32

    int GetImageCount() const override;
    QIcon GetIcon(int index) const override;

    // Index of the icon for the path in both lists; -1 for an empty path.
    static int IndexOf(const QString& path);

private:
    explicit CSystemImageList(QSize size);
};

// Index of the system icon for the path (a folder icon for a folder, otherwise the file
// type's icon by its name); -1 when there is none.
int GetShellIconIndex(const QString& path, unsigned flags = SHGFI_SMALLICON);
