#pragma once
// A content bundle: a zip archive of named assets, flat (no folders). Asset names are
// lower-case file names with their extension ("ui_gamepause.prefab", "doveziv.bytes");
// a name with a path in it is refused, so no entry can point outside wherever a bundle is
// unpacked or cached. The packer writes bundles with BundleWriter; the game reads them
// from the cache's files with Bundle::FromFile once the cache has checked their hash. The
// cache keeps only archives whose every entry read through (Bundle::ReadsThrough), so a
// file that matches its hash again needs no second read of its entries.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/file_util.h"

struct zip;  // the archive reader's handle
struct zip_source;
struct zip_error;

namespace engine {

// True for a name usable as an asset or bundle name: 1-128 characters of a-z, 0-9, '_',
// '-' and '.', not starting with '.', so never "..", never a path and never hidden.
bool IsSafeContentName(std::string_view name);
// A '/'-separated path of safe content names.
bool IsSafeContentPath(std::string_view path);

class Bundle {
public:
    ~Bundle();

    // Reads the archive. Returns null (with `error` set) when the bytes are not a zip
    // archive, an entry is damaged, or an entry name is not a safe content name.
    // With `folders`, entry names may be relative paths whose every part is a safe content
    // name ("sql/doveziv"): the built-in resources use that, as they are never unpacked.
    static std::shared_ptr<const Bundle> FromBytes(std::string name, const Bytes& bytes, std::string* error = nullptr,
                                                   bool folders = false);

    // Reads the archive from a file, checked as FromBytes checks: its entries are read from
    // the file when asked for, and the archive itself is never held in memory. Without
    // `readEntries` only the names and the directory are checked, not each entry's own header
    // against it: for a file whose bytes are known to be an archive that read through (the
    // cache's, after its hash), each entry's checksum is still compared when it is asked for. `folders` takes relative
    // paths as FromBytes does.
    static std::shared_ptr<const Bundle> FromFile(std::string name, const std::filesystem::path& file,
                                                  std::string* error = nullptr, bool readEntries = true,
                                                  bool folders = false);

    // Whether `bytes` are an archive that FromBytes would take: safe names, and every entry
    // read through to its checksum. Holds nothing of them.
    static bool ReadsThrough(const Bytes& bytes, std::string* error = nullptr);

    const std::string& Name() const { return _name; }
    // Asset names in archive order.
    const std::vector<std::string>& AssetNames() const { return _order; }
    bool Contains(std::string_view asset) const;
    // The bytes of one asset by its name (any letter case), or null; null too for an entry
    // whose bytes no longer match the archive's checksum.
    std::shared_ptr<const Bytes> Asset(std::string_view asset) const;
    // Inflates an asset now, if it is not held already, and keeps its bytes with the bundle as a
    // small asset's are kept: for a big one that is wanted soon and would otherwise be inflated
    // by the thread that asks for it. False when the bundle has no such asset or it is damaged.
    bool Keep(std::string_view asset) const;
    // The first `count` bytes of an asset (fewer when it is shorter) and its whole size, read
    // without the rest: a picture's header tells its size. Null when the bundle has no such
    // asset or it cannot be read; the bytes are checked against the archive's checksum only
    // when the whole asset is read.
    std::shared_ptr<const Bytes> Head(std::string_view asset, size_t count, uint64_t* size = nullptr) const;
    // Bytes of the archive itself held in memory: none for one read from its file.
    size_t ArchiveBytesHeld() const { return _archiveBytes.size(); }

    // Where a stored (not deflated) asset of an archive read from its file lies in that file:
    // a descriptor of its own for the file the bundle has open (the caller closes it), the
    // place its bytes begin at and their count, so that it can be read as it is needed and
    // never held whole. The bytes are read through once here and compared with the entry's
    // checksum, as Asset compares them. Nothing for a deflated asset, an archive in memory, an
    // asset not found or damaged, or an archive of 64-bit sizes and places.
    struct Span {
        int fd = -1;
        uint64_t offset = 0, size = 0;
    };
    std::optional<Span> Stored(std::string_view asset) const;

private:
    // An asset is inflated when asked for, not when the bundle is read: the archive stays in
    // its file (or in memory once, for one given as bytes), and a picture that the GPU now
    // holds lets its bytes go. Small assets (texts, templates, tables) are kept once
    // inflated, as they are asked for again and again. Pictures and sounds are not, however
    // small: what is made of them keeps its own copy (the context a picture's pixels, a clip
    // its sound), and a picture is read only when it is measured and when it is decoded.
    struct Entry {
        uint64_t index = 0;
        uint64_t size = 0;
        bool media = false;   // a picture (or its coded blocks) or a sound
        bool stored = false;  // kept as it is in the archive, not deflated
        mutable std::shared_ptr<const Bytes> kept;
        mutable std::weak_ptr<const Bytes> live;
    };
    static constexpr uint64_t kKeptSize = 64 * 1024;

    std::shared_ptr<const Bytes> Inflate(const Entry& entry) const;
    static std::shared_ptr<const Bundle> Open(std::shared_ptr<Bundle> bundle, std::string name, zip_source* source,
                                              zip_error& zerr, std::string* error, bool folders,
                                              bool readEntries = true);

    std::string _name;
    std::vector<std::string> _order;
    std::map<std::string, Entry, std::less<>> _assets;
    Bytes _archiveBytes;  // empty for an archive read from its file
    ::zip* _archive = nullptr;
    int _fd = -1;               // the archive's file, open with the archive; -1 for one in memory
    mutable std::mutex _mutex;  // the archive reader is not safe to share between threads
};

// Builds a bundle archive in memory. The output depends only on the entries and their
// order (fixed time stamps), so an unchanged bundle keeps its hash and is not downloaded
// again.
class BundleWriter {
public:
    // Adds an asset; `compress` deflates it (text), otherwise it is stored (PNG, images
    // already compressed). Returns false for an unsafe or repeated name.
    bool Add(std::string_view name, Bytes bytes, bool compress = true, bool folders = false);
    // The archive, or nothing when libzip failed.
    std::optional<Bytes> Finish(std::string* error = nullptr) const;

private:
    struct Entry {
        std::string name;
        Bytes bytes;
        bool compress;
    };
    std::vector<Entry> _entries;
};

}  // namespace engine
