/*
 * VexoPlayer2: Morvane's player engine, a shared library with one exported entry point.
 *
 *     int VexoPlayer(int code, void* a, intptr_t b);
 *
 * b is pointer-wide so that 301 can pass the address of its result on 64-bit platforms.
 *
 * The program loads VexoPlayer2 (VexoPlayer2.so here, VexoPlayer2.dll on Windows: the build
 * writes the name as VXP_LIBRARY_NAME into morvane_file_names.h), looks up "VexoPlayer" and
 * sends it the message codes below. Every code returns VXP_OK (0) for success or a
 * negative VXP_E_* value (vxp_result_text gives its text). All texts are UTF-8. The engine
 * plays with libmpv (decoding, audio output and drawing) and knows nothing of Qt or the
 * program.
 *
 * Messages
 *   101 VXP_MSG_INIT      a: ENGINEINFO* (engine_info.h; size 48, rest zero),
 *                         b: ENGINEINFO_REVISION. Fills the record; `interfaceVersion`
 *                         becomes VXP_INTERFACE_VERSION.
 *   102 VXP_MSG_START     a: int32_t* slot, b: 0. Writes VXP_VERSION into the slot.
 *   103 VXP_MSG_RELEASE   0, 0. Sent before every unload. Stops a playback that is still
 *                         running and waits for its 201 to return (unless sent from inside
 *                         a notification, where it only asks it to stop), then forgets the
 *                         volume and mute set while idle.
 *   201 VXP_MSG_PLAY      a: PLAYREQUEST*, b: 0. Plays the file of the command line and
 *                         returns only when playback has ended (end of file, 204, or an
 *                         error). Notifications arrive through PLAYREQUEST.notify.
 *                         Results: VXP_OK after a playback that started (also when it was
 *                         stopped), VXP_E_INVALID for a bad command line, VXP_E_NOFILE when
 *                         the path is not an existing regular file, VXP_E_MEDIA when the
 *                         file cannot be played (not media, a playlist or other list of
 *                         references, no audio or video), VXP_E_LOCALE when LC_NUMERIC is
 *                         not "C", VXP_E_BUSY while another 201 is running. Whenever 201
 *                         fails, no notification was sent.
 *   202 VXP_MSG_SEEK      a: SEEKREQUEST*, b: the mode, always VXP_SEEK_FROM_START (2):
 *                         seconds from the start of the file. Only while playing or paused
 *                         (VXP_E_STATE otherwise). The new position follows as 103.
 *   203 VXP_MSG_PAUSE     a: 1 pause, 0 resume (cast to void*), b: 0. Only while playing or
 *                         paused. The new state follows as notification 104.
 *   204 VXP_MSG_STOP      0, 0. Makes a running 201 return within 300 ms. VXP_OK when it
 *                         reached a playback (also one that is still starting), VXP_E_STATE
 *                         when no 201 is in progress; a program that has only just started
 *                         its playback thread may send 204 again while it waits for it.
 *   205 VXP_MSG_REDRAW    0, 0. Renders the current frame again for the video target, for
 *                         example after the video area was resized while paused.
 *   301 VXP_MSG_GETPROPERTY  a: property id (cast to void*), b: address of the result
 *                         (cast to intptr_t). The result is zeroed first. Length, size and
 *                         aspect are known only while a 201 is running (VXP_E_STATE
 *                         otherwise); volume and mute read back the last value set.
 *   302 VXP_MSG_SETPROPERTY  a: property id (cast to void*), b: the value. Volume and mute
 *                         set while idle are applied when the next 201 starts.
 *
 * Properties (301 result types)
 *   1001 VXP_PROP_LENGTH     double, seconds; 0 when unknown.
 *   3002 VXP_PROP_VIDEOSIZE  VIDEOSIZE: the decoded width and height of the video before
 *                            cropping; 0 x 0 without video.
 *   3003 VXP_PROP_ASPECT     float, the display aspect ratio; 0 (0.01 or less means none)
 *                            until the first frame was decoded, or without video.
 *   3004 VXP_PROP_SOUND      int32_t, where the sound of the playback goes, known from 101 on:
 *                            VXP_SOUND_NONE (0) none is played (the file has no sound, or its
 *                            replacement is missing), VXP_SOUND_PLAYING (1) it reaches an audio
 *                            output, VXP_SOUND_NO_OUTPUT (2) the file has sound but no audio
 *                            output could be opened (no device, no sound server), so it plays
 *                            silently.
 *   2001 VXP_PROP_VOLUME     int32_t, 0 to 100 (values outside are clamped).
 *   2002 VXP_PROP_MUTE       int32_t, nonzero muted. Independent of the volume: 302 with
 *                            0 unmutes, and setting the volume does not unmute.
 *
 * Notifications: int notify(int code, void* data, void* context), called during 201 on the
 * thread that called 201, never while the engine holds a lock, so a notification may call
 * VexoPlayer (301, 302, 202, 203, 204) itself. Return 1 for codes not handled.
 *   101 VXP_NOTIFY_STARTED   the first frames are ready; length, size and aspect can be read.
 *   102 VXP_NOTIFY_ENDED     playback has ended (end of file, stopped, or a later error);
 *                            sent exactly once after 101, as the last notification.
 *   103 VXP_NOTIFY_POSITION  data: const double*, the position in seconds (valid during
 *                            the call). Only between 101 and 102.
 *   104 VXP_NOTIFY_PAUSED    data itself is the flag: (intptr_t)data nonzero = paused.
 *
 * Command line of 201
 *   Tokens are separated by blanks (spaces, tabs and line breaks). Double quotes group:
 *   blanks inside them belong to the token, and the quotes themselves are removed ("" is
 *   an empty token).
 *   Inside double quotes a backslash before `"` or `\` escapes it: `\"` is a quote and `\\`
 *   a backslash. A backslash before any other character, and every backslash outside
 *   quotes, is an ordinary character. So a file named  a" -wid "1.mp4  is written
 *   "a\" -wid \"1.mp4" and reaches the engine as one path. An unterminated quote is an error.
 *   This is the same rule as the encoder's command text.
 *
 *     player "PATH" -wid TARGET [-vf crop=W:H:X:Y] [-audiofile "PATH"] [-colorkey VALUE]
 *
 *   "player" comes first and PATH second; the options follow in any order, each at most
 *   once. Any other token is an error (VXP_E_INVALID).
 *   -wid TARGET    the video target: the address of a VIDEOTARGET record in decimal (for
 *                  example from (uintptr_t)&target), or 0 for no video output (the video is
 *                  still decoded, so its size is known). The record must stay valid until
 *                  201 returns.
 *   -vf crop=W:H:X:Y  show only the W x H rectangle at (X, Y) of the decoded picture
 *                  (decimal, W and H above 0, X and Y not below 0).
 *   -audiofile PATH   play the audio of this file instead of the file's own. When it is
 *                  missing or has no audio, the preview plays without sound.
 *   -colorkey VALUE   accepted and ignored: the engine draws into memory, so it needs no
 *                  colour key (decimal or 0x hexadecimal).
 *   -ao null|auto|DRIVER/DEVICE  engine extension: "null" discards the sound with real
 *                  timing (tests and machines without audio); DRIVER/DEVICE plays through one
 *                  device of one audio output driver, named as libmpv lists them (for example
 *                  alsa/default), with no fallback to others. The program sends it only when
 *                  the MORVANE_AUDIO_OUTPUT environment variable is set.
 *   The engine opens PATH (and the -audiofile) and nothing else, whatever the file holds:
 *   no other file, folder or network address. A file that only refers to media elsewhere
 *   (a playlist, an mpv EDL or cue file, an HLS or DASH manifest, a concat list, a session
 *   description, an archive) fails quickly with VXP_E_MEDIA, whatever its name; a file that
 *   is also media of its own (a reference list in front of a real clip) plays as that media.
 *   A folder, like any path that is not a regular file, fails with VXP_E_NOFILE.
 *
 * Video target
 *   The engine renders each frame with libmpv's software renderer into memory and hands it
 *   to the program, which paints it in its video area. This works the same on X11, on
 *   Wayland, under Xvfb and offscreen, where embedding by X11 window id would work only on
 *   X11 and not at all headless.
 *   VIDEOTARGET.frameReady is called on an engine render thread for every new frame (and
 *   after 205) with pixels in VIDEOTARGET.pixelFormat, valid only during the call: copy
 *   them and schedule a repaint. VIDEOTARGET.targetSize, when set, is asked on that thread
 *   for the size to render at (the video area's inner rectangle); frames are scaled to it
 *   keeping the aspect ratio. Without it, or when it gives 0 x 0, frames come at the
 *   video's display size after cropping. Sizes are clamped to 1..8192.
 *   VIDEOTARGET.message is called with VXP_VIDEO_SIZE_KNOWN (3001) on the 201 thread
 *   whenever the video's size or aspect becomes known or changes, which may be just before
 *   101; the program then reads 3002 and 3003 again and lays out its video area. For large videos
 * give targetSize: software scaling costs CPU time in proportion to the rendered area. None of the
 * three may wait for the thread that calls VexoPlayer (post to it instead): the engine waits for
 * its render thread before 201 returns. They return quickly (the render thread keeps pace with the
 * video) and never unload the library.
 *
 * Threading and state
 *   201 blocks its thread (the program's playback thread). 202, 203, 204, 205, 301 and 302
 *   may be sent from any thread at the same time. One playback at a time per loaded
 *   library. The engine keeps no state beyond the loaded library: everything a playback
 *   uses is created by its 201 and freed before 201 returns, so 103, dlclose and dlopen
 *   leave nothing behind.
 *   libmpv requires LC_NUMERIC to be "C" in the whole process: the program calls
 *   setlocale(LC_NUMERIC, "C") after its application object exists (Qt resets the locale
 *   when it starts). Otherwise 201 fails with VXP_E_LOCALE.
 */
#ifndef VEXOPLAYER_H
#define VEXOPLAYER_H

#include <stddef.h>
#include <stdint.h>

/* ENGINEINFO is the record both engines fill on 101. */
#include "../engine_info.h"

#if defined(_WIN32)
#define VXP_EXPORT __declspec(dllexport)
#else
#define VXP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Entry point. */
#define VXP_ENTRY_NAME "VexoPlayer"

/* ENGINEINFO.interfaceVersion after 101, and the engine version reported by 102. */
#define VXP_INTERFACE_VERSION 2
#define VXP_VERSION 0x020000

/* Message codes. */
#define VXP_MSG_INIT 101
#define VXP_MSG_START 102
#define VXP_MSG_RELEASE 103
#define VXP_MSG_PLAY 201
#define VXP_MSG_SEEK 202
#define VXP_MSG_PAUSE 203
#define VXP_MSG_STOP 204
#define VXP_MSG_REDRAW 205
#define VXP_MSG_GETPROPERTY 301
#define VXP_MSG_SETPROPERTY 302

/* Results (0 is success; -1 is not used). */
#define VXP_OK 0
#define VXP_E_INVALID (-2)  /* unknown code, bad argument or bad command line */
#define VXP_E_STATE (-3)    /* no playback in progress */
#define VXP_E_BUSY (-4)     /* a playback is already running */
#define VXP_E_LOCALE (-5)   /* LC_NUMERIC is not "C" */
#define VXP_E_NOFILE (-6)   /* the path is not an existing regular file */
#define VXP_E_MEDIA (-7)    /* the file cannot be played */
#define VXP_E_FAILED (-8)   /* libmpv could not be set up, or another failure */

/* Properties. */
#define VXP_PROP_LENGTH 1001
#define VXP_PROP_VOLUME 2001
#define VXP_PROP_MUTE 2002
#define VXP_PROP_VIDEOSIZE 3002
#define VXP_PROP_ASPECT 3003
#define VXP_PROP_SOUND 3004

/* Values of VXP_PROP_SOUND. */
#define VXP_SOUND_NONE 0
#define VXP_SOUND_PLAYING 1
#define VXP_SOUND_NO_OUTPUT 2

/* Notification codes of 201. */
#define VXP_NOTIFY_STARTED 101
#define VXP_NOTIFY_ENDED 102
#define VXP_NOTIFY_POSITION 103
#define VXP_NOTIFY_PAUSED 104

/* The video target's message: the video size became known or changed. */
#define VXP_VIDEO_SIZE_KNOWN 3001

/* Seek mode of 202. */
#define VXP_SEEK_FROM_START 2

/* Pixel formats of VIDEOTARGET, named by byte order in memory; the fourth byte is 255. */
#define VXP_PIXEL_BGRX 1 /* B, G, R, 255: QImage::Format_RGB32 on little-endian hosts */
#define VXP_PIXEL_RGBX 2 /* R, G, B, 255: QImage::Format_RGBX8888 */

/* Notification callback of 201; see "Notifications" above. */
typedef int (*PLAYERNOTIFYPROC)(int code, void* data, void* context);

/* Argument a of 201. */
typedef struct PLAYREQUEST
{
    const char* commandLine; /* see "Command line of 201" */
    PLAYERNOTIFYPROC notify; /* may be null */
    void* context;           /* handed back to every notification */
} PLAYREQUEST;

/* Argument a of 202. */
typedef struct SEEKREQUEST
{
    double seconds;
    int32_t mode; /* VXP_SEEK_FROM_START */
} SEEKREQUEST;

/* Result of property 3002. */
typedef struct VIDEOSIZE
{
    int32_t width;
    int32_t height;
} VIDEOSIZE;

/* Video target callbacks; see "Video target" above. */
typedef void (*VIDEOMESSAGEPROC)(void* context, int message);
typedef void (*FRAMEREADYPROC)(void* context, const void* pixels, int width, int height,
                               int stride);
typedef void (*TARGETSIZEPROC)(void* context, int* width, int* height);

/* The record "-wid" names. Set `size` to sizeof(VIDEOTARGET). */
typedef struct VIDEOTARGET
{
    int32_t size;
    int32_t pixelFormat; /* VXP_PIXEL_BGRX or VXP_PIXEL_RGBX */
    void* context;       /* handed back to every callback */
    VIDEOMESSAGEPROC message;
    FRAMEREADYPROC frameReady;
    TARGETSIZEPROC targetSize; /* may be null */
} VIDEOTARGET;

/* The entry point and its pointer type for dlsym. */
typedef int (*VEXOPLAYERPROC)(int code, void* a, intptr_t b);
VXP_EXPORT int VexoPlayer(int code, void* a, intptr_t b);

/*
 * The text of a result, for logs and messages ("unknown result" for any other value).
 * Inline rather than exported, so the library keeps its one entry point and a program
 * has the texts without loading it.
 */
static inline const char* vxp_result_text(int result)
{
    switch (result) {
    case VXP_OK:
        return "success";
    case VXP_E_INVALID:
        return "unknown message, bad argument or bad command line";
    case VXP_E_STATE:
        return "no playback in progress";
    case VXP_E_BUSY:
        return "a playback is already running";
    case VXP_E_LOCALE:
        return "the numeric locale is not \"C\"";
    case VXP_E_NOFILE:
        return "not an existing regular file";
    case VXP_E_MEDIA:
        return "the file cannot be played";
    case VXP_E_FAILED:
        return "the player could not be set up";
    default:
        return "unknown result";
    }
}

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The records cross the library boundary: keep their layout fixed (LP64). */
#if defined(__cplusplus)
#define VXP_STATIC_ASSERT static_assert
#else
#define VXP_STATIC_ASSERT _Static_assert
#endif
VXP_STATIC_ASSERT(sizeof(PLAYREQUEST) == 24, "PLAYREQUEST is 24 bytes");
VXP_STATIC_ASSERT(offsetof(PLAYREQUEST, notify) == 8, "PLAYREQUEST layout");
VXP_STATIC_ASSERT(offsetof(PLAYREQUEST, context) == 16, "PLAYREQUEST layout");
VXP_STATIC_ASSERT(sizeof(SEEKREQUEST) == 16, "SEEKREQUEST is 16 bytes");
VXP_STATIC_ASSERT(offsetof(SEEKREQUEST, mode) == 8, "SEEKREQUEST layout");
VXP_STATIC_ASSERT(sizeof(VIDEOSIZE) == 8, "VIDEOSIZE is 8 bytes");
VXP_STATIC_ASSERT(offsetof(VIDEOSIZE, height) == 4, "VIDEOSIZE layout");
VXP_STATIC_ASSERT(sizeof(VIDEOTARGET) == 40, "VIDEOTARGET is 40 bytes");
VXP_STATIC_ASSERT(offsetof(VIDEOTARGET, pixelFormat) == 4, "VIDEOTARGET layout");
VXP_STATIC_ASSERT(offsetof(VIDEOTARGET, context) == 8, "VIDEOTARGET layout");
VXP_STATIC_ASSERT(offsetof(VIDEOTARGET, message) == 16, "VIDEOTARGET layout");
VXP_STATIC_ASSERT(offsetof(VIDEOTARGET, frameReady) == 24, "VIDEOTARGET layout");
VXP_STATIC_ASSERT(offsetof(VIDEOTARGET, targetSize) == 32, "VIDEOTARGET layout");
#undef VXP_STATIC_ASSERT

#endif /* VEXOPLAYER_H */
