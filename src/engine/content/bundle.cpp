#include "engine/content/bundle.h"

#include <zip.h>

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

std::shared_ptr<const Bundle> Bundle::FromBytes(std::string name, const Bytes& bytes, std::string* error,
                                                bool folders) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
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

    auto bundle = std::make_shared<Bundle>();
    bundle->_name = std::move(name);
    std::string failure;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && failure.empty(); ++i) {
        const char* entryName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        std::string entry = entryName ? entryName : "";
        if (folders ? !IsSafeContentPath(entry) : !IsSafeContentName(entry)) {
            failure = "unsafe asset name in bundle: \"" + entry + "\"";
            break;
        }
        if (bundle->_assets.contains(entry)) {
            failure = "asset listed twice in bundle: " + entry;
            break;
        }
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
            failure = "cannot read entry " + entry;
            break;
        }
        auto data = std::make_shared<Bytes>(stat.size);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            failure = "cannot open entry " + entry;
            break;
        }
        zip_int64_t got = zip_fread(file, data->data(), data->size());
        // A read past the end makes libzip compare the CRC: a damaged entry fails here.
        char extra;
        zip_int64_t tail = zip_fread(file, &extra, 1);
        zip_fclose(file);
        if (got != static_cast<zip_int64_t>(data->size()) || tail != 0) {
            failure = "damaged entry " + entry;
            break;
        }
        bundle->_order.push_back(entry);
        bundle->_assets.emplace(entry, std::move(data));
    }
    zip_discard(archive);
    if (!failure.empty()) {
        SetError(error, failure);
        return nullptr;
    }
    return bundle;
}

bool Bundle::Contains(std::string_view asset) const { return _assets.contains(ToLower(asset)); }

std::shared_ptr<const Bytes> Bundle::Asset(std::string_view asset) const {
    auto found = _assets.find(ToLower(asset));
    return found == _assets.end() ? nullptr : found->second;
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
