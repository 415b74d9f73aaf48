#pragma once
/* How Kelvaro finds and starts the program. Kelvaro shares no code with the program: what
 * both must agree on (the settings file, the handler records, the command line) is written
 * down here and in the program's options sheet. */
#include <glib.h>

G_BEGIN_DECLS

/* The program's folder: the "InstallDir" value of the program's settings file
 * ($XDG_CONFIG_HOME/Zembrin/Morvane.conf, an INI file in the program's settings format,
 * where the value sits in the [General] group). NULL when the file, the value or its text
 * is missing or empty. */
char *kelvaro_read_install_dir (void);

/* Whether the handler record for files or for folders exists
 * ($XDG_DATA_HOME/Zembrin/Morvane/ContextMenuHandlers/files.handler, folders.handler).
 * The records are looked at each time a menu is built, so the options sheet's switch
 * takes effect at once. */
gboolean kelvaro_has_handler_record (gboolean for_folders);

/* Whether Shift is held down right now, as the file manager's toolkit sees it. */
gboolean kelvaro_shift_held (void);

/* Starts the program in install_dir with the paths, each one argument, after "/s" when
 * include_subfolders is set. Never through a shell. A selection too large for one command
 * line goes to the program's standard input instead (the "/stdin" switch: every path
 * followed by a NUL character). FALSE with error set when the program could not be
 * started; an install_dir that is no full path is refused, as it would name a folder
 * relative to wherever the file manager happens to be. */
gboolean kelvaro_start_program (const char        *install_dir,
                                const char *const *paths,
                                gboolean           include_subfolders,
                                GError           **error);

/* Tells the user what went wrong: a desktop notification through the file manager's own
 * application when it has a registered one, else through notify-send when it is
 * installed, else a warning in the file manager's log. */
void kelvaro_tell_user (const char *title, const char *body);

G_END_DECLS
