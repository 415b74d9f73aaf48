#pragma once
// Messages 202 and 203: what a file holds, without converting it. The results are libav
// error codes (engine_result.h).
#include "media_input.h"
#include "vexoencoder.h"

namespace vexo {

// 202: sets VXE_CAPS_AUDIO / VXE_CAPS_VIDEO for the file.
int QueryFileCaps(const char* path, int* caps);

// The kinds of stream (VXE_CAPS_* bits) of a file opened without analysis; reads the
// first packets of containers that announce their streams only with them.
int StreamKinds(MediaInput& input);

// 203: fills the record and its stream table.
int ProbeFile(const char* path, const PROBEREQUEST* request);

// 204: the container's long name for people.
int DescribeFormat(const char* path, FORMATNAMEREQUEST* request);

// Fills the record from an opened input (shared by 203 and the fuzz target).
int FillProbe(const MediaInput& input, MEDIAPROBE* record, STREAMTABLEPROC setStreamTable);

// Copies a UTF-8 text into a fixed field, cut at a character boundary, zero-terminated.
void CopyText(char* field, size_t fieldSize, const char* text);

} // namespace vexo
