#pragma once
/* What the file manager gives an extension module, made for the tests: the module loader
 * (the file manager's GTypeModule: load the file, initialize, list the types), file-info
 * objects (the file manager's own come from its file objects), and the toolkit's keyboard
 * state that the module asks for Shift. */
#include <nautilus-extension.h>

G_BEGIN_DECLS

/* Loads the module file as the file manager does; NULL when it cannot. The types it lists
 * are returned in types (owned by the module). */
GTypeModule *stand_in_load_module (const char *path, const GType **types, int *type_count);

/* A file-info object for a local path or, with "://" in it, a location URI. */
NautilusFileInfo *stand_in_file_info_new (const char *path_or_uri, gboolean is_directory);

/* Whether the toolkit reports Shift held down. */
void stand_in_set_shift_held (gboolean held);

G_END_DECLS
