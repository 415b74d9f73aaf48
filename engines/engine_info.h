/*
 * The record both engine libraries fill on message 101 (VXE_MSG_INIT, VXP_MSG_INIT).
 *
 *     101  argument 1: ENGINEINFO* with `size` = sizeof(ENGINEINFO) (48) and the rest zero,
 *          argument 2: ENGINEINFO_REVISION, the revision of this record the caller fills.
 *
 * The engine fills `interfaceVersion` with its header's interface version
 * (VXE_INTERFACE_VERSION, VXP_INTERFACE_VERSION); a caller refuses an engine whose
 * interface it was not built for.
 */
#ifndef ENGINE_INFO_H
#define ENGINE_INFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ENGINEINFO_REVISION 1

typedef struct ENGINEINFO
{
    int32_t size;             /* 48 */
    int32_t interfaceVersion; /* the engine's interface version */
    int32_t engineVersion;    /* major << 16 | minor << 8 | patch */
    int32_t reserved;
    char name[32]; /* zero-terminated */
} ENGINEINFO;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The record crosses the library boundary: keep its layout fixed. */
#if defined(__cplusplus)
#define ENGINEINFO_STATIC_ASSERT static_assert
#else
#define ENGINEINFO_STATIC_ASSERT _Static_assert
#endif
ENGINEINFO_STATIC_ASSERT(sizeof(ENGINEINFO) == 48, "ENGINEINFO is 48 bytes");
ENGINEINFO_STATIC_ASSERT(offsetof(ENGINEINFO, interfaceVersion) == 4, "ENGINEINFO layout");
ENGINEINFO_STATIC_ASSERT(offsetof(ENGINEINFO, engineVersion) == 8, "ENGINEINFO layout");
ENGINEINFO_STATIC_ASSERT(offsetof(ENGINEINFO, name) == 16, "ENGINEINFO layout");
#undef ENGINEINFO_STATIC_ASSERT

#endif /* ENGINE_INFO_H */
