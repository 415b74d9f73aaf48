#pragma once
// The file-type icons of the desktop, as one process-wide table that the small and the
// large system image list share (the same index in both). Icons are chosen by the file
// name only (and the folder attribute), so a file is never opened and missing files get
// icons too.
#include <QHash>
#include <QMimeType>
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

    // Index of the icon for the path in both lists; -1 for an empty path. The icon theme's
    // icon for the file's type, else our own video, audio or playlist icon.
    static int IndexOf(const QString& path);
    // The resource of our own icon for a type: video, audio or playlist; empty for others.
    static QString GetOwnMediaIcon(const QMimeType& type);

private:
    explicit CSystemImageList(QSize size);
};

// Index of the system icon for the path (a folder icon for a folder, otherwise the file
// type's icon by its name); -1 when there is none.
int GetShellIconIndex(const QString& path, unsigned flags = SHGFI_SMALLICON);
