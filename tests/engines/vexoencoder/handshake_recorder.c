/*
 * A stand-in engine library for the wrappers' handshake: it answers both entry points,
 * reports the interface version named by MORVANE_HANDSHAKE_INTERFACE and appends every
 * message code it receives to the file named by MORVANE_HANDSHAKE_LOG.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "../../../engines/engine_info.h"

#define EXPORT __attribute__((visibility("default")))

static int Receive(int code, void* argument)
{
    const char* log = getenv("MORVANE_HANDSHAKE_LOG");
    FILE* file = log ? fopen(log, "a") : NULL;
    if (file) {
        fprintf(file, "%d ", code);
        fclose(file);
    }
    if (code == 101 && argument) {
        const char* version = getenv("MORVANE_HANDSHAKE_INTERFACE");
        ((ENGINEINFO*)argument)->interfaceVersion = version ? atoi(version) : 0;
    }
    return 0;
}

EXPORT int VexoEncoder(int code, intptr_t argument1, intptr_t argument2)
{
    (void)argument2;
    return Receive(code, (void*)argument1);
}

EXPORT int VexoPlayer(int code, void* argument1, intptr_t argument2)
{
    (void)argument2;
    return Receive(code, argument1);
}
