#include "engine/content/bundle.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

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
    return Open(std::make_shared<Bundle>(), std::move(name), source, zerr, error, folders, readEntries);
}

std::shared_ptr<const Bundle> Bundle::Open(std::shared_ptr<Bundle> bundle, std::string name, zip_source* source,
                                           zip_error_t& zerr, std::string* error, bool folders, bool readEntries) {
    bundle->_name = std::move(name);
    if (!source) {
        SetError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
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
        bundle->_assets.emplace(entry, Entry{index, stat.size, media, {}, {}});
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
