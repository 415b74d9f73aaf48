/* Stands in for the program in the extension's tests: records the arguments it was
 * started with (each followed by a NUL character) in $KELVARO_TEST_RECORD and what it
 * read on its standard input in $KELVARO_TEST_RECORD.input, the input first, so the
 * arguments file appearing means both are complete. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int
write_file (const char *path, const char *data, size_t length)
{
  FILE *file = fopen (path, "wb");
  if (!file)
    return 0;
  size_t written = fwrite (data, 1, length, file);
  return fclose (file) == 0 && written == length;
}

int
main (int argc, char **argv)
{
  const char *record = getenv ("KELVARO_TEST_RECORD");
  if (!record)
    return 2;
  size_t record_length = strlen (record);
  char *input_path = malloc (record_length + 16);
  char *partial_path = malloc (record_length + 16);
  snprintf (input_path, record_length + 16, "%s.input", record);
  snprintf (partial_path, record_length + 16, "%s.partial", record);

  size_t capacity = 1 << 16, length = 0, got;
  char *input = malloc (capacity);
  while ((got = fread (input + length, 1, capacity - length, stdin)) > 0)
    {
      length += got;
      if (length == capacity)
        input = realloc (input, capacity *= 2);
    }
  if (!write_file (input_path, input, length))
    return 3;

  size_t size = 0;
  for (int i = 1; i < argc; i++)
    size += strlen (argv[i]) + 1;
  char *arguments = malloc (size + 1), *end = arguments;
  for (int i = 1; i < argc; i++)
    {
      size_t n = strlen (argv[i]) + 1;
      memcpy (end, argv[i], n);
      end += n;
    }
  if (!write_file (partial_path, arguments, size) || rename (partial_path, record) != 0)
    return 4;
  return 0;
}
