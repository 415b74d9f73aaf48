#pragma once
// The listing commands of morvane-cli: stable, tab-separated lines, one record per line,
// in catalog order, so scripts can use them.
#include <QStringList>

class CMediaCatalog;
class CFileFormat;

// The text with tabs and line breaks made blanks, so a field never holds the separators and
// every record stays one line of fixed columns (preset names come from the user's store and
// may hold anything).
QString ToFieldText(QString text);

// One line per format: group, display name, id, extension, engine format, carries.
QStringList ListFormats(const CMediaCatalog& catalog);
// One line per preset of every format, or of onlyFormat when given: group, format display
// name, preset index, preset name, favorite (1/0), default (1/0), summary.
QStringList ListPresets(const CMediaCatalog& catalog, const CFileFormat* onlyFormat);
// The format a user named by display name or id: an exact match first, then one that
// ignores letter case; null when there is none.
CFileFormat* FindFormatByUserText(const CMediaCatalog& catalog, const QString& text);
