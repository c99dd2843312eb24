#pragma once
// Reading a file's bytes at a place, without moving a position anyone shares.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace engine {

// Reads `count` bytes from `offset` of the open file `fd` into `out` with pread, however many
// calls that takes; false when the file ends first or a read fails.
inline bool ReadAt(int fd, uint64_t offset, void* out, size_t count) {
    auto* to = static_cast<uint8_t*>(out);
    while (count > 0) {
        const ssize_t got = pread(fd, to, count, static_cast<off_t>(offset));
        if (got <= 0) return false;
        to += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace engine
