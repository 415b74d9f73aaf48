#pragma once
// Renaming a converted file within its folder, for Step 4's Rename and the output
// properties' name box alike: the name typed keeps the file's extension when it brings none,
// an existing file is never replaced, and a refusal says why.
#include <QString>

// The name typed for the file named fileName: as typed when it ends in an extension of its
// own (a dot and up to 8 letters or digits, at least one a letter), else with fileName's
// extension: "holiday" for "clip.mp4" gives "holiday.mp4", "take.2" gives "take.2.mp4".
QString CompleteTypedName(const QString& fileName, const QString& typed);

enum class ERenameResult {
    Renamed,
    Unchanged, // nothing typed, or the file's own name (letter case ignored)
    Refused,   // reason says why
};

// Renames the file at path to the typed name (completed as above) in its own folder.
// newPath is the file's path afterwards; reason, when refused, is a whole message.
ERenameResult RenameInFolder(const QString& path, const QString& typed, QString& newPath,
                             QString& reason);
