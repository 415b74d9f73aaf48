#pragma once
// The wizard's input list kept between runs of the program: every row's input file with the
// settings the user gave it, and whether a run converted it (with its output). It is written
// beside the settings, through a temporary file renamed over the old one, each time the
// list changes, so a crash leaves the last list whole. The window offers it back at the next
// start; morvane-cli keeps no list.
#include <vector>

#include <QList>
#include <QString>

#include "core/convert_item.h"

class CEncoderEngine;

// One row as it is written: the item's settings (never its media information, which is
// probed afresh), and for a row a run converted, the output it wrote.
struct SAVEDROW
{
    const CConvertItem* item = nullptr; // not owned
    bool done = false;
    QString outputPath; // of a done row
};

// How reading the saved list went.
enum class SavedListRead {
    Missing,    // no file: nothing was saved
    Read,       // the rows were read (there may be none)
    Unreadable, // a damaged file, or one of a newer version: its rows are not used
};

// The file beside the settings ("Morvane-list.json" in the settings' folder).
QString GetSavedListPath();

// Writes the rows durably over path (a new file first, renamed over the old one). False
// when it could not be written; the old file is then as it was.
bool SaveInputList(const QString& path, const QList<SAVEDROW>& rows);

// Reads the rows of path into rows: each with the saved settings, its input path, and for
// a done row state ITEMSTATE_DONE with the output in outputPath (else ITEMSTATE_ERROR). A
// row that makes no sense is left out. Unreadable leaves rows empty and says why in error.
SavedListRead LoadInputList(const QString& path, std::vector<CConvertItem>& rows, QString& error);

// Gives target, an item just loaded for saved's input file, the user's settings of saved;
// its replacement audio is probed again. False when the replacement audio cannot be probed
// (the row then keeps its own audio).
bool ApplySavedSettings(CConvertItem& target, const CConvertItem& saved, CEncoderEngine& engine);
