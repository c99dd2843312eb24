#include "engine/content/bundle.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/core/read_at.h"

namespace engine {

namespace {

// 2000-01-01 00:00:00 UTC: every entry gets this time, so archives are reproducible.
constexpr time_t kFixedTime = 946684800;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

bool IsSafeContentName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool IsSafeContentPath(std::string_view path) {
    while (true) {
        auto slash = path.find('/');
        if (!IsSafeContentName(path.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

namespace {

// Reads one entry through to its end, so that libzip compares its checksum; false when the
// entry is damaged. With `out`, the bytes are kept there.
bool ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, Bytes* out) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return false;
    Bytes scratch;
    Bytes& data = out ? *out : scratch;
    zip_uint64_t total = 0;
    bool ok = true;
    if (out) {
        data.resize(size);
        zip_int64_t got = size ? zip_fread(file, data.data(), size) : 0;
        ok = got == static_cast<zip_int64_t>(size);
        total = ok ? size : 0;
    } else {
        data.resize(std::min<zip_uint64_t>(size, 256 * 1024) + 1);
        while (total <= size) {
            zip_int64_t got = zip_fread(file, data.data(), data.size());
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            total += static_cast<zip_uint64_t>(got);
        }
    }
    // A read past the end makes libzip compare the CRC: a damaged entry fails here.
    if (ok && out) {
        char extra;
        ok = zip_fread(file, &extra, 1) == 0;
    }
    zip_fclose(file);
    return ok && total == size;
}

}  // namespace

std::shared_ptr<const Bundle> Bundle::FromBytes(std::string name, const Bytes& bytes, std::string* error,
                                                bool folders) {
    auto bundle = std::make_shared<Bundle>();
    bundle->_archiveBytes = bytes;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source =
        zip_source_buffer_create(bundle->_archiveBytes.data(), bundle->_archiveBytes.size(), 0, &zerr);
    return Open(std::move(bundle), std::move(name), source, zerr, error, folders);
}

bool Bundle::ReadsThrough(const Bytes& bytes, std::string* error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The reader works on the caller's bytes in place; the bundle and its reader end here.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    return Open(std::make_shared<Bundle>(), "", source, zerr, error, false) != nullptr;
}

std::shared_ptr<const Bundle> Bundle::FromFile(std::string name, const std::filesystem::path& file, std::string* error,
                                               bool readEntries, bool folders) {
    // The stream stays open with the archive, so the bundle reads on even if its file is
    // removed or replaced meanwhile (a newer version stored beside it).
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        SetError(error, "cannot open " + file.filename().string());
        return nullptr;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_filep_create(stream, 0, -1, &zerr);
    if (!source) std::fclose(stream);
    auto bundle = std::make_shared<Bundle>();
    if (source) bundle->_fd = fileno(stream);  // the stream is closed with the archive
    return Open(std::move(bundle), std::move(name), source, zerr, error, folders, readEntries);
}

std::shared_ptr<const Bundle> Bundle::Open(std::shared_ptr<Bundle> bundle, std::string name, zip_source* source,
                                           zip_error_t& zerr, std::string* error, bool folders, bool readEntries) {
    bundle->_name = std::move(name);
    if (!source) {
        SetError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    // The stricter check compares every entry's local header with the directory, a seek and a
    // read for each: thousands at a start for the cache's files. Those are the archives that
    // passed it, and read through, when they were stored, byte for byte (their hash), and an
    // entry read later is still compared with its checksum.
    zip_t* archive = zip_open_from_source(source, readEntries ? ZIP_RDONLY | ZIP_CHECKCONS : ZIP_RDONLY, &zerr);
    if (!archive) {
        SetError(error, std::string("not a bundle archive: ") + zip_error_strerror(&zerr));
        zip_source_free(source);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_error_fini(&zerr);
    bundle->_archive = archive;  // closed with the bundle, on every path

    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* entryName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        std::string entry = entryName ? entryName : "";
        std::string failure;
        zip_stat_t stat;
        if (folders ? !IsSafeContentPath(entry) : !IsSafeContentName(entry))
            failure = "unsafe asset name in bundle: \"" + entry + "\"";
        else if (bundle->_assets.contains(entry))
            failure = "asset listed twice in bundle: " + entry;
        else if (zip_stat_index(archive, index, 0, &stat) != 0)
            failure = "cannot read entry " + entry;
        // Every entry is read through once, so a damaged bundle is refused whole, now.
        else if (readEntries && !ReadEntry(archive, index, stat.size, nullptr))
            failure = "damaged entry " + entry;
        if (!failure.empty()) {
            SetError(error, failure);
            return nullptr;
        }
        bundle->_order.push_back(entry);
        const bool media = entry.ends_with(".png") || entry.ends_with(".jpg") || entry.ends_with(".blocks") ||
                           entry.ends_with(".wav") || entry.ends_with(".mp3") || entry.ends_with(".ogg");
        const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
        bundle->_assets.emplace(entry, Entry{index, stat.size, media, stored, {}, {}});
    }
    return bundle;
}

Bundle::~Bundle() {
    if (_archive) zip_discard(_archive);
}

bool Bundle::Contains(std::string_view asset) const { return _assets.contains(ToLower(asset)); }

std::shared_ptr<const Bytes> Bundle::Inflate(const Entry& entry) const {
    auto bytes = std::make_shared<Bytes>();
    if (!ReadEntry(_archive, entry.index, entry.size, bytes.get())) return nullptr;
    return bytes;
}

std::shared_ptr<const Bytes> Bundle::Asset(std::string_view asset) const {
    auto found = _assets.find(ToLower(asset));
    if (found == _assets.end()) return nullptr;
    const Entry& entry = found->second;
    std::lock_guard lock(_mutex);
    if (entry.kept) return entry.kept;
    if (auto live = entry.live.lock()) return live;
    auto bytes = Inflate(entry);
    if (!bytes) return nullptr;
    if (entry.size <= kKeptSize && !entry.media)
        entry.kept = bytes;
    else
        entry.live = bytes;
    return bytes;
}

bool Bundle::Keep(std::string_view asset) const {
    auto found = _assets.find(ToLower(asset));
    if (found == _assets.end()) return false;
    const Entry& entry = found->second;
    std::lock_guard lock(_mutex);
    if (entry.kept) return true;
    auto bytes = entry.live.lock();
    if (!bytes) bytes = Inflate(entry);
    if (!bytes) return false;
    entry.kept = std::move(bytes);
    return true;
}

std::shared_ptr<const Bytes> Bundle::Head(std::string_view asset, size_t count, uint64_t* size) const {
    auto found = _assets.find(ToLower(asset));
    if (found == _assets.end()) return nullptr;
    const Entry& entry = found->second;
    if (size) *size = entry.size;
    const auto want = static_cast<size_t>(std::min<uint64_t>(count, entry.size));
    std::lock_guard lock(_mutex);
    auto whole = entry.kept ? entry.kept : entry.live.lock();
    if (whole) return std::make_shared<Bytes>(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(want));
    zip_file_t* file = zip_fopen_index(_archive, entry.index, 0);
    if (!file) return nullptr;
    auto bytes = std::make_shared<Bytes>(want);
    const zip_int64_t got = want ? zip_fread(file, bytes->data(), want) : 0;
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(want)) return nullptr;
    return bytes;
}

namespace {

uint16_t Le16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t Le32(const uint8_t* at) { return static_cast<uint32_t>(Le16(at)) | static_cast<uint32_t>(Le16(at + 2)) << 16; }

// The place in an archive's file where the bytes of its stored entry `name` of `size` bytes
// begin: the central directory names the entry's local header, whose own name and extra field
// come before the bytes. Nothing where the directory or the header disagree with the entry, or
// where a size or place needs the 64-bit records.
std::optional<uint64_t> StoredDataOffset(int fd, std::string_view name, uint64_t size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 22) return std::nullopt;
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    // The end record is the last 22 bytes but for a comment of up to 65535.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 22 + 65535);
    std::vector<uint8_t> tail(tailSize);
    if (!ReadAt(fd, fileSize - tailSize, tail.data(), tail.size())) return std::nullopt;
    size_t end = tail.size() - 22 + 1;
    do {
        --end;
        if (std::memcmp(&tail[end], "PK\5\6", 4) == 0) break;
    } while (end > 0);
    if (std::memcmp(&tail[end], "PK\5\6", 4) != 0) return std::nullopt;
    const uint32_t dirSize = Le32(&tail[end + 12]), dirOffset = Le32(&tail[end + 16]);
    if (dirOffset == 0xffffffffu || uint64_t{dirOffset} + dirSize > fileSize) return std::nullopt;
    std::vector<uint8_t> dir(dirSize);
    if (!ReadAt(fd, dirOffset, dir.data(), dir.size())) return std::nullopt;
    for (size_t at = 0; at + 46 <= dir.size();) {
        if (std::memcmp(&dir[at], "PK\1\2", 4) != 0) return std::nullopt;
        const uint16_t nameLength = Le16(&dir[at + 28]), extra = Le16(&dir[at + 30]), comment = Le16(&dir[at + 32]);
        if (at + 46 + nameLength > dir.size()) return std::nullopt;
        const std::string_view entry(reinterpret_cast<const char*>(&dir[at + 46]), nameLength);
        if (entry == name) {
            const uint16_t method = Le16(&dir[at + 10]);
            const uint32_t packed = Le32(&dir[at + 20]), unpacked = Le32(&dir[at + 24]);
            const uint32_t header = Le32(&dir[at + 42]);
            if (method != 0 || packed != size || unpacked != size || header == 0xffffffffu) return std::nullopt;
            uint8_t local[30];
            if (!ReadAt(fd, header, local, sizeof local) || std::memcmp(local, "PK\3\4", 4) != 0) return std::nullopt;
            const uint64_t data = uint64_t{header} + 30 + Le16(&local[26]) + Le16(&local[28]);
            if (data + size > fileSize) return std::nullopt;
            return data;
        }
        at += 46 + nameLength + extra + comment;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Bundle::Span> Bundle::Stored(std::string_view asset) const {
    if (_fd < 0) return std::nullopt;
    auto found = _assets.find(ToLower(asset));
    if (found == _assets.end() || !found->second.stored) return std::nullopt;
    const Entry& entry = found->second;
    std::lock_guard lock(_mutex);
    // Read through once, so that the entry's checksum is compared as a read of it would.
    if (!ReadEntry(_archive, entry.index, entry.size, nullptr)) return std::nullopt;
    const std::optional<uint64_t> offset = StoredDataOffset(_fd, found->first, entry.size);
    if (!offset) return std::nullopt;
    const int fd = fcntl(_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    return Span{fd, *offset, entry.size};
}

bool BundleWriter::Add(std::string_view name, Bytes bytes, bool compress, bool folders) {
    if (folders ? !IsSafeContentPath(name) : !IsSafeContentName(name)) return false;
    for (const Entry& entry : _entries)
        if (entry.name == name) return false;
    _entries.push_back({std::string(name), std::move(bytes), compress});
    return true;
}

std::optional<Bytes> BundleWriter::Finish(std::string* error) const {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!archive) {
        SetError(error, zip_error_strerror(&zerr));
        if (target) zip_source_free(target);
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    zip_source_keep(target);
    bool ok = true;
    for (const Entry& entry : _entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            ok = false;
            break;
        }
        auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
        zip_file_set_mtime(archive, at, kFixedTime, 0);
    }
    if (ok && zip_close(archive) != 0) ok = false;
    if (!ok) {
        SetError(error, std::string("cannot write bundle: ") + zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(target);
        return std::nullopt;
    }
    Bytes out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        out.resize(static_cast<std::size_t>(size));
        zip_source_read(target, out.data(), out.size());
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

}  // namespace engine
