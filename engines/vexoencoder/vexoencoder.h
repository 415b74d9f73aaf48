/*
 * VexoEncoder1: Morvane's encoder engine, a shared library with one exported entry point.
 *
 *     int VexoEncoder(int code, intptr_t argument1, intptr_t argument2);
 *
 * The program loads VexoEncoder1 (VexoEncoder1.so here, VexoEncoder1.dll on Windows: the
 * build writes the name as VXE_LIBRARY_NAME into morvane_file_names.h), looks up
 * "VexoEncoder" and sends it the message codes below. Every code returns 0 for success
 * and a nonzero VXE_E_* value for failure. All texts (paths, command text, names, tags,
 * status and error texts) are UTF-8.
 *
 * Messages
 *   101 VXE_MSG_INIT     argument1: ENGINEINFO* (engine_info.h; size = 48, rest zero),
 *                        argument2: ENGINEINFO_REVISION. Fills the record;
 *                        `interfaceVersion` becomes VXE_INTERFACE_VERSION.
 *   102 VXE_MSG_START    argument1: int32_t* slot, argument2: 0. Writes the engine version
 *                        (VXE_VERSION) into the slot.
 *   103 VXE_MSG_RELEASE  0, 0. Sent before every unload; nothing to release, since the
 *                        engine keeps no state between calls.
 *   201 VXE_MSG_CONVERT  argument1: 0, argument2: CONVERTREQUEST*. Runs the command text
 *                        synchronously; progress arrives through the callback, if any.
 *   202 VXE_MSG_FILECAPS argument1: const char* path, argument2: int* caps (zeroed by the
 *                        caller). Sets VXE_CAPS_AUDIO / VXE_CAPS_VIDEO without decoding the
 *                        whole file.
 *   203 VXE_MSG_PROBE    argument1: const char* path, argument2: PROBEREQUEST*. Fills the
 *                        MEDIAPROBE (zeroed by the caller) and, through the stream-table
 *                        callback, its STREAMINFO table.
 *   204 VXE_MSG_FORMATNAME argument1: const char* path, argument2: FORMATNAMEREQUEST*.
 *                        The long name of the container formatName names (a 203 result),
 *                        for people: "MP4 (MPEG-4 Part 14)" for an ".mp4" file that the
 *                        demuxer "mov,mp4,m4a,3gp,3g2,mj2" read. A demuxer of several formats
 *                        is named after the one the path's extension stands for; otherwise
 *                        by its own long name. The file is not opened. VXE_E_INVALID for a
 *                        name no demuxer has.
 *
 * Command text of 201
 *   Tokens are separated by blanks (spaces, tabs and line breaks). Double quotes group:
 *   blanks inside them belong to the token, and the quotes themselves are removed ("" is
 *   an empty token).
 *   Inside double quotes a backslash before `"` or `\` escapes it: `\"` is a quote and `\\`
 *   a backslash. A backslash before any other character, and every backslash outside
 *   quotes, is an ordinary character. So a file named  a" -y "b.flv  is written
 *   "a\" -y \"b.flv" and reaches the engine as one path. An unterminated quote is an error.
 *
 *   The first token is the program name ("encoder") and is ignored. Options:
 *     -i PATH (once or twice)   -itsoffset TIME (before the second -i)   -map F:S (twice)
 *     -ss TIME   -t TIME   -fs BYTES   -cropleft/-croptop/-cropright/-cropbottom N
 *     -title/-author/-copyright/-comment/-album TEXT   -year N   -track N
 *     -f FORMAT   -vn   -pix_fmt NAME   -vcodec NAME   -s WxH   -pad   -r NUM/DEN   -b BITS
 *     -vprofile baseline|main|high   -level N (H.264, 30 = 3.0)   -bf N (most B-frames)
 *     -maxrate BITS   -bufsize BITS (rate buffer)
 *     -an   -acodec NAME   -ac N   -ar HZ   -ab BITS   -threads N   -y
 *     -sn   -burnsubs N   -hw   -hwdevice PATH   -alwaysconvert   OUTPUT-PATH (last)
 *   Copying: a stream whose output would be the same as the input's (same codec, a
 *   profile and level the settings allow, same size, frame rate, pixel format, sample rate
 *   and channels, no clip, crop, size limit, filter or drawn-in subtitles, and no more
 *   than the asked bit rate) is copied packet by packet instead of converted;
 *   -alwaysconvert turns that off. -vcodec copy / -acodec copy copy the stream whatever it
 *   is; a codec the container cannot hold is then an error before anything is written,
 *   and so are a clip, a crop, a size limit and drawn-in subtitles.
 *   -pad (with -s): the picture keeps its shape, fitted inside WxH with black bars around
 *   it and square pixels; without it the picture is scaled to WxH and its pixel shape says
 *   how to show it.
 *   TIME is "hh:mm:ss.mmm" (or plain seconds). -threads gives the codec threads of each
 *   stream (0, the default, lets the codecs choose). Any other token is an error.
 *   Subtitles: text subtitle tracks of the first input are kept where the container holds
 *   them: Matroska as they are, MP4 and MOV as mov_text; other containers leave them out.
 *   -sn keeps none. -burnsubs N draws the first input's subtitle track N (0 is its first
 *   subtitle track; text, DVD or PGS) into the picture, and that track is not kept.
 *   Kept events are cut to the clip (-ss, -t). Every output stream keeps the language of
 *   the input stream it comes from.
 *   Hardware encoding: -hw asks for a VAAPI encoder of the video codec (H.264, H.265, VP9,
 *   AV1) on the render node -hwdevice names, else the first /dev/dri/renderD* node. The
 *   device is probed once per conversion; when it is missing, lacks the codec or fails on
 *   the file, the software encoder converts instead. With -hw a status text (sub-code 1)
 *   names the video encoder before each try: "INPUT-NAME (video encoder: NAME)", with
 *   ", software: REASON" added when the software encoder is used.
 *   -fs is a target: the video rate is chosen so the whole clip fits, and the file is
 *   converted again at a lower rate when it still came out too large. When that rate is
 *   too low for the picture, the picture is scaled down (its shape kept, to 320 pixels
 *   wide at the least), then the audio rate lowered to its encoder's floor; a
 *   VXE_STATUS_NOTE text before the end says so ("scaled to 640x360 to fit 1,000 KB").
 *   A limit too small for the least picture and the audio floor is an error that names
 *   the smallest size that works. Only as a last resort is the output stopped at the
 *   limit; the conversion then succeeds after a VXE_STATUS_CUT text.
 *   The output is written to a temporary file beside the target and renamed over it only
 *   when the conversion succeeded; without -y an existing target is an error. Replacing a
 *   target (-y) keeps its mode and group. Without -y a file that appears under the
 *   target's name during the conversion is never replaced: the output gets the next free
 *   name "NAME (2).EXT" (3, 4, ...) beside it, and a VXE_STATUS_RENAMED text before the
 *   end gives its path.
 *   An input that ends more than a second (or 5 % of its length) before the length its
 *   header gives, while its file shrank, vanished or was replaced during the conversion,
 *   is an error; a file that was already shorter than its header says converts as far as
 *   it goes.
 *
 * Inputs
 *   Every call opens the local file it names (201: the -i files) and nothing else: no
 *   protocol prefix in a name is honoured, image sequence patterns are never expanded, and
 *   a demuxer that asks for any other file or address is refused. Files that only refer
 *   to media elsewhere (HLS and DASH playlists, IMF compositions, concat scripts, session
 *   descriptions, VobSub indexes) and plain text are "not a media file the engine can
 *   read", whatever their name.
 *
 * Threading
 *   The engine keeps no mutable global state: every call starts fresh, and calls made on
 *   different threads at the same time never share anything. Calls block until done.
 *   Callbacks are made synchronously on the calling thread, before the call returns. A
 *   callback must not unload the library.
 */
#ifndef VEXOENCODER_H
#define VEXOENCODER_H

#include <stddef.h>
#include <stdint.h>

/* ENGINEINFO is the record both engines fill on 101. */
#include "../engine_info.h"

#if defined(_WIN32)
#define VXE_EXPORT __declspec(dllexport)
#else
#define VXE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Entry point. */
#define VXE_ENTRY_NAME "VexoEncoder"

/* ENGINEINFO.interfaceVersion after 101: the version of the messages and records of this
 * header. A program refuses an engine that reports another. */
#define VXE_INTERFACE_VERSION 1

/* Engine version reported by 102: major << 16 | minor << 8 | patch. */
#define VXE_VERSION 0x010000

/* Message codes. */
#define VXE_MSG_INIT 101
#define VXE_MSG_START 102
#define VXE_MSG_RELEASE 103
#define VXE_MSG_CONVERT 201
#define VXE_MSG_FILECAPS 202
#define VXE_MSG_PROBE 203
#define VXE_MSG_FORMATNAME 204

/* Results (0 is success). The engine returns no other values; see vxe_result_text. */
#define VXE_OK 0
#define VXE_E_FAILED (-1)    /* the operation failed; 201 gave an error text */
#define VXE_E_INVALID (-2)   /* unknown code or bad argument */
#define VXE_E_CANCELLED (-3) /* 201 stopped because the callback asked for it */
#define VXE_E_NOMEMORY (-4)  /* an allocation failed (also the stream-table callback) */

/* Capability bits of 202. */
#define VXE_CAPS_AUDIO 0x1
#define VXE_CAPS_VIDEO 0x2

/* Progress callback codes and sub-codes (201). */
#define VXE_PROGRESS_BEGIN 101    /* sub-code 0, value 0 */
#define VXE_PROGRESS_END 102      /* sub-code 0, value 0 */
#define VXE_PROGRESS_POSITION 103 /* sub-code 1: total, 2: position; value in ms */
#define VXE_PROGRESS_STATUS 201   /* sub-code: a VXE_STATUS_* below; value const char* */
#define VXE_PROGRESS_CANCEL 202   /* sub-code 0, value 0; a nonzero result stops the run */
#define VXE_PROGRESS_HOLD 203     /* sub-code 0, value 0; the result is ignored (see below) */

#define VXE_POSITION_TOTAL 1
#define VXE_POSITION_CURRENT 2
#define VXE_STATUS_TEXT 1
#define VXE_STATUS_CUT 2 /* the size limit (-fs) stopped the output before its end; says where */
#define VXE_STATUS_ERROR 4
#define VXE_STATUS_RENAMED 8 /* without -y the target appeared meanwhile: the output's own path */
#define VXE_STATUS_NOTE 16   /* how the output differs from the request (a size limit scaled it) */

/* Stream types of STREAMINFO.type; every other value is a stream the program ignores. */
#define VXE_STREAM_OTHER 0
#define VXE_STREAM_AUDIO 1
#define VXE_STREAM_VIDEO 2
#define VXE_STREAM_SUBTITLE 3 /* codecName and language only */

/* One stream of a probed file, in stream-index order (96 bytes). */
typedef struct STREAMINFO
{
    int32_t type;       /* VXE_STREAM_AUDIO, VXE_STREAM_VIDEO or another value */
    char codecName[64]; /* zero-terminated */
    union {
        struct
        {
            int32_t frameRateNum; /* 0 when unknown */
            int32_t frameRateDen;
            int32_t bitRate; /* bit/s, 0 when unknown */
            int32_t width;   /* pixels */
            int32_t height;
        } video;
        struct
        {
            int32_t sampleRate; /* Hz */
            int32_t bitRate;    /* bit/s, 0 when unknown */
            int32_t channels;
            int32_t unused1;
            int32_t unused2;
        } audio;
    };
    char language[8]; /* the stream's language tag ("eng"), zero-terminated; "" unknown */
} STREAMINFO;

/* What 203 reports about a file. The caller zeroes it before the call. */
typedef struct MEDIAPROBE
{
    char formatName[64]; /* container format name, zero-terminated */
    int64_t reserved1;
    int64_t fileSize; /* bytes */
    int64_t reserved2;
    int64_t duration; /* microseconds */
    int32_t bitRate;  /* bit/s */
    int32_t streamCount;
    STREAMINFO* streams; /* set through the stream-table callback */
    char title[512];
    char author[512];
    char copyright[512];
    char comment[512];
    char album[512];
    char extraTag[32]; /* the genre tag */
    int32_t year;      /* 0 when the file has none */
    int32_t track;     /* -1 when the file has none */
    int32_t reserved3;
    int32_t reserved4;
} MEDIAPROBE;

/*
 * Stream-table callback of 203, provided by the program: frees the record's old table,
 * stores a zeroed table of `count` STREAMINFO in record->streams (none when count <= 0)
 * and returns 0, or -1 without memory. The program owns and frees the table. The engine
 * sets record->streamCount itself.
 */
typedef int (*STREAMTABLEPROC)(MEDIAPROBE* record, int count);

/*
 * Progress callback of 201: (code, sub-code, value, context), codes VXE_PROGRESS_*. Text
 * values are const char* valid during the call only. `context` is the request's context.
 * Return 1 for codes the listener does not handle; for VXE_PROGRESS_CANCEL nonzero stops.
 * VXE_PROGRESS_HOLD comes just before every VXE_PROGRESS_CANCEL, between packets, when
 * nothing is being written: a listener that pauses the run blocks in this call until it
 * goes on, and returns once it is resumed or stopped (the cancel poll follows at once).
 * A listener that does not pause simply returns.
 */
typedef int (*PROGRESSPROC)(int code, uint16_t subCode, intptr_t value, void* context);

/* Argument 2 of 201. */
typedef struct CONVERTREQUEST
{
    const char* commandText;
    PROGRESSPROC progress; /* may be null */
    void* context;         /* handed back to every progress call */
} CONVERTREQUEST;

/* Argument 2 of 203. */
typedef struct PROBEREQUEST
{
    MEDIAPROBE* record;
    STREAMTABLEPROC setStreamTable;
} PROBEREQUEST;

/* Argument 2 of 204. */
typedef struct FORMATNAMEREQUEST
{
    const char* formatName; /* MEDIAPROBE.formatName */
    char longName[128];     /* result, zero-terminated */
} FORMATNAMEREQUEST;

/* The entry point and its pointer type for dlsym. */
typedef int (*VEXOENCODERPROC)(int code, intptr_t argument1, intptr_t argument2);
VXE_EXPORT int VexoEncoder(int code, intptr_t argument1, intptr_t argument2);

/*
 * The text of a result, for logs and messages ("unknown result" for any other value).
 * Inline rather than exported, so the library keeps its one entry point and a program
 * has the texts without loading it.
 */
static inline const char* vxe_result_text(int result)
{
    switch (result) {
    case VXE_OK:
        return "success";
    case VXE_E_FAILED:
        return "the operation failed";
    case VXE_E_INVALID:
        return "unknown message or bad argument";
    case VXE_E_CANCELLED:
        return "cancelled";
    case VXE_E_NOMEMORY:
        return "not enough memory";
    default:
        return "unknown result";
    }
}

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The records cross the library boundary: keep their layout fixed (LP64). */
#if defined(__cplusplus)
#define VXE_STATIC_ASSERT static_assert
#else
#define VXE_STATIC_ASSERT _Static_assert
#endif
VXE_STATIC_ASSERT(sizeof(STREAMINFO) == 96, "STREAMINFO is 96 bytes");
VXE_STATIC_ASSERT(offsetof(STREAMINFO, codecName) == 4, "STREAMINFO layout");
VXE_STATIC_ASSERT(offsetof(STREAMINFO, video.frameRateNum) == 68, "STREAMINFO layout");
VXE_STATIC_ASSERT(offsetof(STREAMINFO, audio.channels) == 76, "STREAMINFO layout");
VXE_STATIC_ASSERT(offsetof(STREAMINFO, video.height) == 84, "STREAMINFO layout");
VXE_STATIC_ASSERT(offsetof(STREAMINFO, language) == 88, "STREAMINFO layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, fileSize) == 72, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, duration) == 88, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, bitRate) == 96, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, streamCount) == 100, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, streams) == 104, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, title) == 112, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, extraTag) == 2672, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, year) == 2704, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(offsetof(MEDIAPROBE, track) == 2708, "MEDIAPROBE layout");
VXE_STATIC_ASSERT(sizeof(MEDIAPROBE) == 2720, "MEDIAPROBE is 2720 bytes");
#undef VXE_STATIC_ASSERT

#endif /* VEXOENCODER_H */
