#pragma once
// Turning the file manager's "Convert Video..." command on and off for this user.
//
// The command is the extension module Kelvaro.so beside the program. It shows its item
// only while the user's handler records exist, one for files and one for folders
// (<data>/Zembrin/Morvane/ContextMenuHandlers/files.handler and folders.handler, <data>
// being $XDG_DATA_HOME or ~/.local/share); it reads them every time it builds a menu.
// Registering also writes the same command for the other common file managers: a Dolphin
// service menu (<data>/kio/servicemenus/morvane-convert.desktop) and a Nemo action
// (<data>/nemo/actions/morvane-convert.nemo_action). Everything is per user: no
// administrator is needed.
#include <QString>

#include "morvane_file_names.h"

// The extension module's file name, looked for in the install folder.
inline constexpr char kExtensionFileName[] = KELVARO_FILE_NAME;
// The name the handler records carry.
inline constexpr char kExtensionHandlerName[] = "Zembrin Morvane";

enum class EHandlerRecord { Files, Folders, Dolphin, Nemo };

QString GetHandlerRecordPath(EHandlerRecord record);

// How many of the two handler records (files, folders) exist: 0, 1 or 2.
int GetExtensionHandlerCount();

// Writes every record, starting the program in installDir. False, changing nothing, when
// the extension module is not in installDir; false as well when a record could not be
// written.
bool RegisterExtension(const QString& installDir);

// Removes every record. True only when both handler records were there and are gone;
// the others are removed as well when they exist, and a failure there counts too.
bool UnregisterExtension();
