/*
 * Plays the file manager's side for a menu extension inside a test program. Loading goes through
 * GTypeModule: taking the module into use opens the library, finds its entry points and
 * initializes it, and only then are its types listed. The file-info objects answer the module's
 * questions about a selection from a GFile and a directory flag, without looking at the disk. The
 * keyboard functions carry GDK's names and share one static modifier value, which a test sets
 * before it activates a menu item.
 */
#include "file_manager_stand_in.h"

#include <gmodule.h>

/* The module loader: a GTypeModule that opens the file and calls the module's entry
 * points, as the file manager's loader does. */

#define STAND_IN_TYPE_MODULE (stand_in_module_get_type ())
G_DECLARE_FINAL_TYPE (StandInModule, stand_in_module, STAND_IN, MODULE, GTypeModule)

struct _StandInModule
{
  GTypeModule parent_instance;
  char *path;
  GModule *library;
  /* These three point into the opened library, so they may be called only between a successful
     load and the unload. */
  void (*initialize) (GTypeModule *module);
  void (*shutdown) (void);
  void (*list_types) (const GType **types, int *num_types);
};

G_DEFINE_TYPE (StandInModule, stand_in_module, G_TYPE_TYPE_MODULE)

static gboolean
stand_in_module_load (GTypeModule *type_module)
{
  StandInModule *self = STAND_IN_MODULE (type_module);
  /* Local binding keeps the module's symbols out of the global namespace, so its entry points are
     looked up through this handle. */
  self->library = g_module_open (self->path, G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL);
  if (self->library == NULL)
    {
      g_printerr ("%s\n", g_module_error ());
      return FALSE;
    }
  /* All three entry points are required. If one is missing the library is closed again, and the
     FALSE returned here makes g_type_module_use fail. */
  if (!g_module_symbol (self->library, "nautilus_module_initialize", (gpointer *) &self->initialize)
      || !g_module_symbol (self->library, "nautilus_module_shutdown", (gpointer *) &self->shutdown)
      || !g_module_symbol (self->library, "nautilus_module_list_types", (gpointer *) &self->list_types))
    {
      g_module_close (self->library);
      self->library = NULL;
      return FALSE;
    }
  /* The module gets the GTypeModule itself because its dynamic types have to be registered against
     it. */
  self->initialize (type_module);
  return TRUE;
}

static void
stand_in_module_unload (GTypeModule *type_module)
{
  StandInModule *self = STAND_IN_MODULE (type_module);
  /* The shutdown code lives in the library, so it has to run before the library is closed. */
  self->shutdown ();
  g_module_close (self->library);
  self->library = NULL;
}

static void
stand_in_module_init (StandInModule *self)
{
  (void) self;
}

static void
stand_in_module_class_init (StandInModuleClass *klass)
{
  G_TYPE_MODULE_CLASS (klass)->load = stand_in_module_load;
  G_TYPE_MODULE_CLASS (klass)->unload = stand_in_module_unload;
}

GTypeModule *
stand_in_load_module (const char *path, const GType **types, int *type_count)
{
  StandInModule *module = g_object_new (STAND_IN_TYPE_MODULE, NULL);
  module->path = g_strdup (path);
  /* The first use raises the count from 0 to 1 and so runs the load function, which reads the
     path; the path must be set before this call. */
  if (!g_type_module_use (G_TYPE_MODULE (module)))
    return NULL;
  module->list_types (types, type_count);
  /* the file manager keeps its modules for the life of the process */
  return G_TYPE_MODULE (module);
}

/* File-info objects. */

#define STAND_IN_TYPE_FILE_INFO (stand_in_file_info_get_type ())
G_DECLARE_FINAL_TYPE (StandInFileInfo, stand_in_file_info, STAND_IN, FILE_INFO, GObject)

struct _StandInFileInfo
{
  GObject parent_instance;
  GFile *location;
  gboolean is_directory;
};

static void stand_in_file_info_iface_init (NautilusFileInfoInterface *iface);

G_DEFINE_TYPE_WITH_CODE (StandInFileInfo, stand_in_file_info, G_TYPE_OBJECT,
                         G_IMPLEMENT_INTERFACE (NAUTILUS_TYPE_FILE_INFO, stand_in_file_info_iface_init))

static gboolean
file_info_is_gone (NautilusFileInfo *info)
{
  (void) info;
  return FALSE;
}

static char *
file_info_get_name (NautilusFileInfo *info)
{
  return g_file_get_basename (STAND_IN_FILE_INFO (info)->location);
}

static char *
file_info_get_uri (NautilusFileInfo *info)
{
  return g_file_get_uri (STAND_IN_FILE_INFO (info)->location);
}

static char *
file_info_get_uri_scheme (NautilusFileInfo *info)
{
  return g_file_get_uri_scheme (STAND_IN_FILE_INFO (info)->location);
}

static gboolean
file_info_is_directory (NautilusFileInfo *info)
{
  return STAND_IN_FILE_INFO (info)->is_directory;
}

static GFileType
file_info_get_file_type (NautilusFileInfo *info)
{
  return STAND_IN_FILE_INFO (info)->is_directory ? G_FILE_TYPE_DIRECTORY : G_FILE_TYPE_REGULAR;
}

static GFile *
file_info_get_location (NautilusFileInfo *info)
{
  /* The caller gets a reference of its own and releases it; the object keeps the one it holds
     until it is finalized. */
  return g_object_ref (STAND_IN_FILE_INFO (info)->location);
}

static char *
file_info_get_mime_type (NautilusFileInfo *info)
{
  /* The type does not depend on the name: "/-s" without the directory flag is reported as
     video/x-flv too. */
  return g_strdup (STAND_IN_FILE_INFO (info)->is_directory ? "inode/directory" : "video/x-flv");
}

static void
stand_in_file_info_iface_init (NautilusFileInfoInterface *iface)
{
  /* A module that calls another function of this interface needs an entry for it here first. */
  iface->is_gone = file_info_is_gone;
  iface->get_name = file_info_get_name;
  iface->get_uri = file_info_get_uri;
  iface->get_uri_scheme = file_info_get_uri_scheme;
  iface->get_mime_type = file_info_get_mime_type;
  iface->is_directory = file_info_is_directory;
  iface->get_file_type = file_info_get_file_type;
  iface->get_location = file_info_get_location;
}

static void
stand_in_file_info_finalize (GObject *object)
{
  g_clear_object (&STAND_IN_FILE_INFO (object)->location);
  G_OBJECT_CLASS (stand_in_file_info_parent_class)->finalize (object);
}

static void
stand_in_file_info_init (StandInFileInfo *self)
{
  (void) self;
}

static void
stand_in_file_info_class_init (StandInFileInfoClass *klass)
{
  G_OBJECT_CLASS (klass)->finalize = stand_in_file_info_finalize;
}

NautilusFileInfo *
stand_in_file_info_new (const char *path_or_uri, gboolean is_directory)
{
  StandInFileInfo *info = g_object_new (STAND_IN_TYPE_FILE_INFO, NULL);
  info->location = strstr (path_or_uri, "://") ? g_file_new_for_uri (path_or_uri)
                                               : g_file_new_for_path (path_or_uri);
  info->is_directory = is_directory;
  return NAUTILUS_FILE_INFO (info);
}

/* The toolkit's keyboard state: the module looks these up in the process, where the file
 * manager's toolkit would be. */

#define STAND_IN_EXPORT __attribute__ ((visibility ("default")))

static unsigned int stand_in_modifiers;
/* Only the addresses of these matter: they serve as opaque handles, and their values are never
   read. */
static int stand_in_display, stand_in_seat, stand_in_keyboard;

void
stand_in_set_shift_held (gboolean held)
{
  /* The lowest bit is GDK's Shift mask. */
  stand_in_modifiers = held ? 1u : 0u;
}

/* Default visibility lets a lookup by name in the process find these. Handles are plain void
   pointers, so no GDK header is needed. */
STAND_IN_EXPORT void *gdk_display_get_default (void);
STAND_IN_EXPORT void *gdk_display_get_default_seat (void *display);
STAND_IN_EXPORT void *gdk_seat_get_keyboard (void *seat);
STAND_IN_EXPORT unsigned int gdk_device_get_modifier_state (void *device);

void *
gdk_display_get_default (void)
{
  return &stand_in_display;
}

void *
gdk_display_get_default_seat (void *display)
{
  return display == &stand_in_display ? &stand_in_seat : NULL;
}

void *
gdk_seat_get_keyboard (void *seat)
{
  return seat == &stand_in_seat ? &stand_in_keyboard : NULL;
}

unsigned int
gdk_device_get_modifier_state (void *device)
{
  /* Shift shows only when the caller came by way of display, seat and keyboard; a wrong handle on
     the way gives NULL, and NULL here gives 0. */
  return device == &stand_in_keyboard ? stand_in_modifiers : 0u;
}
