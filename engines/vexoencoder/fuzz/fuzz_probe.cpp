// Any bytes as a media file: opening and probing must never crash or leak.
#include "media_probe.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// The input bytes and a read position that Read and Seek keep within 0 to size, so size - position
// cannot wrap around.
struct Memory
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

int Read(void* opaque, uint8_t* buffer, int size)
{
    auto* memory = static_cast<Memory*>(opaque);
    // With 10 bytes and the position at 8, a request for 4096 copies 2.
    const size_t count = std::min(size_t(size), memory->size - memory->position);
    // libavformat expects the end to be reported as AVERROR_EOF, not as a read of 0 bytes.
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return int(count);
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(opaque);
    // A question about the size, which must not move the position.
    if (whence & AVSEEK_SIZE)
        return int64_t(memory->size);
    // The force flag may be combined with whence and would defeat the comparisons below.
    whence &= ~AVSEEK_FORCE;
    const int64_t base = whence == SEEK_CUR   ? int64_t(memory->position)
                         : whence == SEEK_END ? int64_t(memory->size)
                                              : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(memory->size))
        return AVERROR(EINVAL);
    memory->position = size_t(target);
    return target;
}

int StoreStreamTable(MEDIAPROBE* record, int count)
{
    // Freed first so that a repeated call does not leak the earlier table; the last one is freed
    // after FillProbe.
    delete[] record->streams;
    record->streams = count > 0 ? new STREAMINFO[count]() : nullptr;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

namespace {

// Opens the bytes as a file in memory, with or without stream analysis.
bool OpenMemory(vexo::MediaInput& input, Memory& memory, bool analyze)
{
    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &memory, Read, nullptr, Seek);
    if (!io) {
        av_free(buffer);
        return false;
    }
    std::string error;
    // OpenIo takes over io and its buffer even when it fails, and closing input frees both.
    return input.OpenIo(io, "fuzz", error, analyze) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the probe (message 203)
    {
        // Declared before input and so destroyed after it, because the I/O context inside input
        // points at this object.
        Memory memory = {data, size, 0};
        vexo::MediaInput input;
        if (OpenMemory(input, memory, true)) {
            MEDIAPROBE record = {};
            vexo::FillProbe(input, &record, StoreStreamTable);
            delete[] record.streams;
        }
    }
    // the capability query (message 202)
    {
        // A fresh position, since the first run has moved its own.
        Memory memory = {data, size, 0};
        vexo::MediaInput input;
        if (OpenMemory(input, memory, false))
            vexo::StreamKinds(input);
    }
    return 0;
}
