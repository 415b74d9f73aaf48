#pragma once
// Output names within one conversion run: no two rows write the same file and no row writes
// over a file the run reads. A later row whose output would collide gets a free name
// "name (2).ext" beside it; files that existed before the run are left to the overwrite policy.
#include <functional>

#include <QList>
#include <QString>

class CConvertItem;

// "folder/name (N).ext" for the smallest N >= 2 that isTaken refuses.
QString FreeOutputName(const QString& path, const std::function<bool(const QString&)>& isTaken);

// Renames the outputs of items (already set) in row order: an output equal to an earlier
// row's output or to any input of the run gets a free name that is also no existing file.
// Returns the rows renamed.
QList<int> AssignFreeOutputNames(const QList<CConvertItem*>& items);
