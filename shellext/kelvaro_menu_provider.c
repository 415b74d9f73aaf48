/* Kelvaro: the file manager's "Convert Video..." command. It adds one item to the menu of
 * selected files and folders (never to the folder background) and starts the program with
 * the selection. Whether the item shows is decided by the per-user handler records that
 * the program's options sheet writes. */
#include <nautilus-extension.h>

#include "kelvaro_launch.h"

#define KELVARO_TYPE_MENU_PROVIDER (kelvaro_menu_provider_get_type ())
G_DECLARE_FINAL_TYPE (KelvaroMenuProvider, kelvaro_menu_provider, KELVARO, MENU_PROVIDER, GObject)

struct _KelvaroMenuProvider
{
  GObject parent_instance;
};

static void kelvaro_menu_provider_iface_init (NautilusMenuProviderInterface *iface);

G_DEFINE_DYNAMIC_TYPE_EXTENDED (KelvaroMenuProvider, kelvaro_menu_provider, G_TYPE_OBJECT, G_TYPE_FLAG_FINAL,
                                G_IMPLEMENT_INTERFACE_DYNAMIC (NAUTILUS_TYPE_MENU_PROVIDER,
                                                               kelvaro_menu_provider_iface_init))

#define KELVARO_PATHS_KEY "kelvaro-paths"

static void
on_convert_activated (NautilusMenuItem *item, gpointer user_data)
{
  const char *const *paths = g_object_get_data (G_OBJECT (item), KELVARO_PATHS_KEY);
  g_autofree char *install_dir = NULL;
  g_autoptr (GError) error = NULL;
  (void) user_data;

  /* read at the moment of choosing: Shift asks for the folders' subfolders too */
  gboolean include_subfolders = kelvaro_shift_held ();
  if (paths == NULL)
    return;
  /* the program records its folder at every start */
  install_dir = kelvaro_read_install_dir ();
  if (install_dir == NULL)
    g_set_error_literal (&error, G_FILE_ERROR, G_FILE_ERROR_NOENT,
                         "Its folder is not in its settings. Start Morvane once, then try again.");
  if (error != NULL || !kelvaro_start_program (install_dir, paths, include_subfolders, &error))
    kelvaro_tell_user ("Morvane could not be started", error->message);
}

/* The selected items' local paths, in the selection's order; NULL when an item is of a
 * kind (file or folder) whose handler record is missing, or when no item has a local path.
 * Items in places without one (a phone, a share the desktop has not mounted) are left
 * out. */
static char **
collect_paths (GList *files)
{
  const gboolean files_on = kelvaro_has_handler_record (FALSE);
  const gboolean folders_on = kelvaro_has_handler_record (TRUE);
  g_autoptr (GPtrArray) paths = g_ptr_array_new_with_free_func (g_free);

  if (!files_on && !folders_on)
    return NULL;
  for (GList *node = files; node != NULL; node = node->next)
    {
      NautilusFileInfo *info = NAUTILUS_FILE_INFO (node->data);
      g_autoptr (GFile) location = NULL;
      char *path;

      if (!(nautilus_file_info_is_directory (info) ? folders_on : files_on))
        return NULL;
      location = nautilus_file_info_get_location (info);
      path = location ? g_file_get_path (location) : NULL;
      if (path != NULL)
        g_ptr_array_add (paths, path);
    }
  if (paths->len == 0)
    return NULL;
  g_ptr_array_add (paths, NULL);
  return (char **) g_ptr_array_free (g_steal_pointer (&paths), FALSE);
}

static GList *
kelvaro_get_file_items (NautilusMenuProvider *provider, GList *files)
{
  NautilusMenuItem *item;
  char **paths;
  (void) provider;

  paths = collect_paths (files);
  if (paths == NULL)
    return NULL;
  item = nautilus_menu_item_new ("Kelvaro::ConvertVideo", "Convert Video...",
                                 "Convert the selected items using Morvane", "morvane");
  g_object_set_data_full (G_OBJECT (item), KELVARO_PATHS_KEY, paths, (GDestroyNotify) g_strfreev);
  g_signal_connect (item, "activate", G_CALLBACK (on_convert_activated), NULL);
  return g_list_append (NULL, item);
}

static GList *
kelvaro_get_background_items (NautilusMenuProvider *provider, NautilusFileInfo *current_folder)
{
  /* the command converts a selection; a click beside the items selects nothing */
  (void) provider;
  (void) current_folder;
  return NULL;
}

static void
kelvaro_menu_provider_iface_init (NautilusMenuProviderInterface *iface)
{
  iface->get_file_items = kelvaro_get_file_items;
  iface->get_background_items = kelvaro_get_background_items;
}

static void
kelvaro_menu_provider_init (KelvaroMenuProvider *self)
{
  (void) self;
}

static void
kelvaro_menu_provider_class_init (KelvaroMenuProviderClass *klass)
{
  (void) klass;
}

static void
kelvaro_menu_provider_class_finalize (KelvaroMenuProviderClass *klass)
{
  (void) klass;
}

/* The module's entry points, called by the file manager when it loads extensions. */

static GType kelvaro_types[1];

G_MODULE_EXPORT void
nautilus_module_initialize (GTypeModule *module)
{
  kelvaro_menu_provider_register_type (module);
  kelvaro_types[0] = KELVARO_TYPE_MENU_PROVIDER;
}

G_MODULE_EXPORT void
nautilus_module_shutdown (void)
{
}

G_MODULE_EXPORT void
nautilus_module_list_types (const GType **types, int *num_types)
{
  *types = kelvaro_types;
  *num_types = G_N_ELEMENTS (kelvaro_types);
}
