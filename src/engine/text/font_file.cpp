/*
 * Serves a file through SDL's stream callbacks out of eight cached blocks of 8 KiB, dropping the
 * least recently used block when another is needed. Open fills the callback table with lambdas
 * that find their object again through data1 and forward to it. Seek and Read share one position
 * under one mutex, and BlockAt relies on Read already holding it.
 */
#include "engine/text/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine {

namespace {

class FontFile {
public:
    static SDL_RWops* Open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            SDL_SetError("cannot open %s", path.c_str());
            return nullptr;
        }
        struct stat st{};
        // Both failures share one exit, where the descriptor must be closed by hand because no
        // FontFile owns it yet.
        SDL_RWops* rw = fstat(fd, &st) == 0 ? SDL_AllocRW() : nullptr;
        if (!rw) {
            ::close(fd);
            SDL_SetError("cannot read %s", path.c_str());
            return nullptr;
        }
        rw->type = SDL_RWOPS_UNKNOWN;
        // From here the destructor closes the descriptor. The size is taken once, so bytes
        // appended later are not seen.
        rw->hidden.unknown.data1 = new FontFile(fd, st.st_size);
        rw->size = [](SDL_RWops* self) { return Of(self).Size(); };
        rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) { return Of(self).Seek(offset, whence); };
        rw->read = [](SDL_RWops* self, void* out, size_t size, size_t count) {
            return Of(self).Read(out, size, count);
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        rw->close = [](SDL_RWops* self) {
            delete &Of(self);
            SDL_FreeRW(self);
            return 0;
        };
        return rw;
    }

private:
    static constexpr Sint64 kBlock = 8 * 1024;
    static constexpr size_t kBlocks = 8;
    struct Block {
        // Block starts are multiples of kBlock from 0 up, so -1 matches no request.
        Sint64 start = -1;
        Sint64 length = 0;
        uint64_t used = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    FontFile(int fd, Sint64 size) : _fd(fd), _size(size) {}
    ~FontFile() { ::close(_fd); }
    static FontFile& Of(SDL_RWops* self) { return *static_cast<FontFile*>(self->hidden.unknown.data1); }

    Sint64 Size() const { return _size; }

    Sint64 Seek(Sint64 offset, int whence) {
        std::lock_guard lock(_lock);
        const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? _at : _size;
        if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("bad seek");
        if (from + offset < 0) return SDL_SetError("seek before the start");
        // A place past the end is accepted; Read then returns 0 there.
        _at = from + offset;
        return _at;
    }

    // Whole objects of `size` bytes, as the C library's stream reads them.
    size_t Read(void* out, size_t size, size_t count) {
        if (size == 0 || count == 0) return 0;
        std::lock_guard lock(_lock);
        const Sint64 wanted = static_cast<Sint64>(std::min(count, SIZE_MAX / 2 / size) * size);
        uint8_t* to = static_cast<uint8_t*>(out);
        Sint64 done = 0;
        while (done < wanted && _at < _size) {
            // With _at at 20000 the block starts at 16384, inBlock is 3616, and at most 4576 bytes
            // come from it before the next round.
            const Block* block = BlockAt(_at - _at % kBlock);
            if (!block) break;
            const Sint64 inBlock = _at - block->start;
            const Sint64 n = std::min(wanted - done, block->length - inBlock);
            // A short read can leave a block without bytes at this place; going on would loop
            // forever.
            if (n <= 0) break;
            std::memcpy(to + done, block->bytes.get() + inBlock, static_cast<size_t>(n));
            done += n;
            _at += n;
        }
        // A partial last object is copied and moves the place but is not counted: 10 bytes left
        // with size 4 give 2.
        return static_cast<size_t>(done) / size;
    }

    // The block that starts at `start`, read when it is not kept; null when it cannot be read.
    const Block* BlockAt(Sint64 start) {
        ++_clock;
        Block* oldest = &_blocks[0];
        for (Block& block : _blocks) {
            if (block.start == start) {
                block.used = _clock;
                return &block;
            }
            // Blocks not yet filled have used at 0, below any clock value handed out, so they are
            // taken before a filled one is replaced.
            if (block.used < oldest->used) oldest = &block;
        }
        if (!oldest->bytes) oldest->bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
        const ssize_t got =
            pread(_fd, oldest->bytes.get(), static_cast<size_t>(std::min(kBlock, _size - start)), start);
        if (got <= 0) {
            // The failed read may have overwritten the buffer, so the block must stop answering
            // for its former start.
            oldest->start = -1;
            SDL_SetError("cannot read the font file");
            return nullptr;
        }
        oldest->start = start;
        oldest->length = got;
        oldest->used = _clock;
        return oldest;
    }

    const int _fd;
    const Sint64 _size;
    std::mutex _lock;
    Sint64 _at = 0;
    uint64_t _clock = 0;
    std::array<Block, kBlocks> _blocks;
};

}  // namespace

SDL_RWops* OpenFontFile(const std::string& path) { return FontFile::Open(path); }

}  // namespace engine
