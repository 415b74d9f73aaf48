#define _GNU_SOURCE /* RTLD_DEFAULT */ // NOLINT(bugprone-reserved-identifier)
#include "kelvaro_launch.h"

#include <dlfcn.h>
#include <errno.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <string.h>
#include <unistd.h>

extern char **environ;

#define KELVARO_PROGRAM_NAME "morvane"
#define KELVARO_SHIFT_MASK (1u << 0) /* the toolkit's Shift bit */
/* room the kernel wants beside the strings and pointers it counts */
#define KELVARO_ARGUMENT_HEADROOM 4096

/* The settings file is written by the program's settings class: a value holding ';', ','
 * or '=' or blanks at either end is enclosed in double quotes, '\' and '"' are escaped
 * with '\', control characters are written as C escapes, and a text starting with '@' gets
 * a second '@'. This undoes that for one value. */
static char *
unescape_settings_value (const char *raw)
{
  GString *text = g_string_new (NULL);
  gboolean quoted = FALSE;
  gsize kept = 0; /* what a closing quote protects from the trimming at the end */
  const char *p = raw;

  while (*p == ' ' || *p == '\t')
    p++;
  for (; *p != '\0'; p++)
    {
      if (*p == '"')
        {
          quoted = !quoted;
          kept = text->len;
          continue;
        }
      if (*p != '\\' || p[1] == '\0')
        {
          g_string_append_c (text, *p);
          continue;
        }
      p++;
      switch (*p)
        {
        case 'a': g_string_append_c (text, '\a'); break;
        case 'b': g_string_append_c (text, '\b'); break;
        case 'f': g_string_append_c (text, '\f'); break;
        case 'n': g_string_append_c (text, '\n'); break;
        case 'r': g_string_append_c (text, '\r'); break;
        case 't': g_string_append_c (text, '\t'); break;
        case 'v': g_string_append_c (text, '\v'); break;
        case 'x':
          {
            gunichar code = 0;
            while (g_ascii_isxdigit (p[1]))
              code = code * 16 + (gunichar) g_ascii_xdigit_value (*++p);
            g_string_append_unichar (text, code);
            break;
          }
        default:
          if (*p >= '0' && *p <= '7')
            {
              gunichar code = (gunichar) (*p - '0');
              while (p[1] >= '0' && p[1] <= '7')
                code = code * 8 + (gunichar) (*++p - '0');
              g_string_append_unichar (text, code);
            }
          else
            {
              g_string_append_c (text, *p); /* \\, \", \', \? */
            }
          break;
        }
      kept = text->len; /* an escaped blank stays */
    }
  /* blanks at the end of an unquoted value are not part of it */
  while (text->len > kept && (text->str[text->len - 1] == ' ' || text->str[text->len - 1] == '\t'))
    g_string_truncate (text, text->len - 1);
  if (g_str_has_prefix (text->str, "@@"))
    g_string_erase (text, 0, 1);
  else if (text->str[0] == '@')
    g_string_truncate (text, 0); /* a value of another type: no folder */
  return g_string_free (text, FALSE);
}

char *
kelvaro_read_install_dir (void)
{
  g_autofree char *path = g_build_filename (g_get_user_config_dir (), "Zembrin", "Morvane.conf", NULL);
  g_autoptr (GKeyFile) settings = g_key_file_new ();
  g_autofree char *raw = NULL;
  char *folder;

  if (!g_key_file_load_from_file (settings, path, G_KEY_FILE_NONE, NULL))
    return NULL;
  /* the raw text: the file is in the program's escaping, not the key file's */
  raw = g_key_file_get_value (settings, "General", "InstallDir", NULL);
  if (raw == NULL)
    return NULL;
  folder = unescape_settings_value (raw);
  if (folder[0] == '\0')
    {
      g_free (folder);
      return NULL;
    }
  return folder;
}

gboolean
kelvaro_has_handler_record (gboolean for_folders)
{
  g_autofree char *path = g_build_filename (g_get_user_data_dir (), "Zembrin", "Morvane",
                                            "ContextMenuHandlers",
                                            for_folders ? "folders.handler" : "files.handler",
                                            NULL);
  return g_file_test (path, G_FILE_TEST_IS_REGULAR);
}

gboolean
kelvaro_shift_held (void)
{
  /* Extensions get no toolkit: the file manager's own toolkit is looked up in the process,
   * so the module links no toolkit and loads anywhere. */
  typedef void *(*GetDefault) (void);
  typedef void *(*GetFrom) (void *);
  typedef unsigned int (*GetModifiers) (void *);
  GetDefault get_display = (GetDefault) dlsym (RTLD_DEFAULT, "gdk_display_get_default");
  GetFrom get_seat = (GetFrom) dlsym (RTLD_DEFAULT, "gdk_display_get_default_seat");
  GetFrom get_keyboard = (GetFrom) dlsym (RTLD_DEFAULT, "gdk_seat_get_keyboard");
  GetModifiers get_modifiers = (GetModifiers) dlsym (RTLD_DEFAULT, "gdk_device_get_modifier_state");
  void *display, *seat, *keyboard;

  if (!get_display || !get_seat || !get_keyboard || !get_modifiers)
    return FALSE;
  display = get_display ();
  seat = display ? get_seat (display) : NULL;
  keyboard = seat ? get_keyboard (seat) : NULL;
  return keyboard && (get_modifiers (keyboard) & KELVARO_SHIFT_MASK) != 0;
}

static gsize
string_block_size (char *const *strings)
{
  gsize size = sizeof (char *); /* the closing NULL */
  for (; strings && *strings; strings++)
    size += strlen (*strings) + 1 + sizeof (char *);
  return size;
}

/* Whether the kernel takes this command line together with the environment. */
static gboolean
fits_one_command_line (char *const *argv)
{
  long limit = sysconf (_SC_ARG_MAX);
  if (limit <= 0)
    limit = 131072; /* the smallest limit this system ever had */
  return string_block_size (argv) + string_block_size (environ) + KELVARO_ARGUMENT_HEADROOM
         <= (gsize) limit;
}

static gboolean
write_all (int fd, const char *data, gsize length)
{
  while (length > 0)
    {
      ssize_t written = write (fd, data, length);
      if (written < 0 && errno == EINTR)
        continue;
      if (written <= 0)
        return FALSE;
      data += written;
      length -= (gsize) written;
    }
  return TRUE;
}

/* An anonymous file holding every path followed by a NUL character, read from its start:
 * the program reads it as its standard input. -1 with error set when it cannot be made. */
static int
open_path_list (const char *const *paths, GError **error)
{
  g_autofree char *name = NULL;
  int fd = g_file_open_tmp ("morvane-paths-XXXXXX", &name, error);
  if (fd < 0)
    return -1;
  g_unlink (name); /* nothing is left behind, whatever happens to the program */
  for (; *paths; paths++)
    if (!write_all (fd, *paths, strlen (*paths) + 1))
      break;
  if (*paths != NULL || lseek (fd, 0, SEEK_SET) != 0)
    {
      int saved = errno;
      close (fd);
      g_set_error (error, G_FILE_ERROR, g_file_error_from_errno (saved),
                   "The list of paths could not be written: %s", g_strerror (saved));
      return -1;
    }
  return fd;
}

static gboolean
start_with_path_list (const char        *program,
                      const char *const *paths,
                      gboolean           include_subfolders,
                      GError           **error)
{
  const char *argv[4];
  int n = 0;
  int list;
  gboolean started;

  argv[n++] = program;
  if (include_subfolders)
    argv[n++] = "/s";
  argv[n++] = "/stdin";
  argv[n] = NULL;
  list = open_path_list (paths, error);
  if (list < 0)
    return FALSE;
  started = g_spawn_async_with_fds (NULL, (char **) argv, NULL, G_SPAWN_DEFAULT, NULL, NULL, NULL,
                                    list, -1, -1, error);
  close (list);
  return started;
}

gboolean
kelvaro_start_program (const char        *install_dir,
                       const char *const *paths,
                       gboolean           include_subfolders,
                       GError           **error)
{
  g_autofree char *program = NULL;
  g_autoptr (GPtrArray) argv = NULL;
  g_autoptr (GError) spawn_error = NULL;

  if (!g_path_is_absolute (install_dir))
    {
      g_set_error (error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                   "The program's folder in its settings is not a full path: \"%s\".", install_dir);
      return FALSE;
    }
  program = g_build_filename (install_dir, KELVARO_PROGRAM_NAME, NULL);
  argv = g_ptr_array_new ();

  g_ptr_array_add (argv, program);
  if (include_subfolders)
    g_ptr_array_add (argv, (gpointer) "/s");
  /* every later argument is a path, even one that looks like a switch */
  g_ptr_array_add (argv, (gpointer) "--");
  for (const char *const *path = paths; *path; path++)
    g_ptr_array_add (argv, (gpointer) *path);
  g_ptr_array_add (argv, NULL);

  if (!fits_one_command_line ((char *const *) argv->pdata))
    return start_with_path_list (program, paths, include_subfolders, error);
  if (g_spawn_async (NULL, (char **) argv->pdata, NULL, G_SPAWN_DEFAULT, NULL, NULL, NULL,
                     &spawn_error))
    return TRUE;
  if (g_error_matches (spawn_error, G_SPAWN_ERROR, G_SPAWN_ERROR_TOO_BIG))
    return start_with_path_list (program, paths, include_subfolders, error);
  g_propagate_error (error, g_steal_pointer (&spawn_error));
  return FALSE;
}

void
kelvaro_tell_user (const char *title, const char *body)
{
  GApplication *application = g_application_get_default ();
  g_autofree char *notify_send = NULL;

  if (application != NULL && g_application_get_is_registered (application))
    {
      g_autoptr (GNotification) notification = g_notification_new (title);
      g_notification_set_body (notification, body);
      g_application_send_notification (application, "kelvaro-start", notification);
      return;
    }
  notify_send = g_find_program_in_path ("notify-send");
  if (notify_send != NULL)
    {
      const char *argv[] = {notify_send, "--app-name=Morvane", "--icon=morvane", "--",
                            title,       body,                 NULL};
      if (g_spawn_async (NULL, (char **) argv, NULL, G_SPAWN_STDIN_FROM_DEV_NULL, NULL, NULL, NULL,
                         NULL))
        return;
    }
  g_warning ("%s: %s", title, body);
}
