#pragma once
// The local bundle cache: versions of bundles kept by name and hash in one folder of the
// game's data folder. Layout: <root>/<bundle name>/<sha-256>.bundle, its note
// "<sha-256>.bundle.sum" (below), plus temporary files "<sha-256>.bundle.tmp" while a store is
// under way.
//
// The cache trusts nothing it is given: bundle names must be safe content names (a name
// from the manifest is never used as a raw path), a bundle is stored only when its bytes
// hash to the expected value, every store is atomic, and every load hashes the file again
// (or takes the sum taken of it just before, while it keeps its size and time, or the sum its
// note vouches for while the file stands as noted), so a cut,
// altered or half-written bundle is refused and removed, never loaded. Whatever
// fails, nothing is written outside the root.
//
// A file that matched its hash and had not been written for a while is vouched for by a
// note beside it ("<sha-256>.bundle.sum": the hash, and the file's size, times, inode and
// device as it was summed), and a later load that finds the file as the note describes it
// takes its hash from the note instead of summing its megabytes again: any write to the file
// since, a rename or a copy over it, changes its change time or inode, which cannot be
// set back, so the note then no longer holds and the file is summed (and refused when it no
// longer matches). A file is vouched for only once its last change is more than a second old,
// so that a write in the same tick of the file system's clock cannot leave its times as they
// were noted. The entries of a vouched file still compare their own checksums when read.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/bundle.h"
#include "engine/content/file_util.h"

namespace engine {

class BundleCache {
public:
    explicit BundleCache(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    // Whether a version of `bundle` with this hash is stored.
    bool Has(std::string_view bundle, std::string_view hash) const;
    // Hashes of the stored versions of `bundle`, sorted.
    std::vector<std::string> Versions(std::string_view bundle) const;

    // Stores downloaded bytes as version `hash`. Refused (false, with `error`) when the name
    // or hash is malformed, the bytes do not hash to `hash` or they are not an archive whose
    // every entry reads through: an interrupted or corrupt download is never kept. A store the disk refuses gives its
    // cause in `fault` (Other for a refused download).
    bool Store(std::string_view bundle, std::string_view hash, const Bytes& bytes, std::string* error = nullptr,
               WriteFault* fault = nullptr);
    // The stored bytes of a version, checked against its hash again. A file that no longer
    // matches is removed and nothing is returned.
    std::optional<Bytes> Read(std::string_view bundle, std::string_view hash, std::string* error = nullptr);
    // The stored version checked as Read() checks it, opened as a bundle that reads its
    // assets from the file: the archive is not held in memory, and its entries, which read
    // through when it was stored, are read only when asked for.
    std::shared_ptr<const Bundle> Load(std::string_view bundle, std::string_view hash, std::string* error = nullptr);
    // Checks the stored files of these versions (name, hash) against their hashes and opens
    // them, side by side on threads of their own, for the Load() of each that follows: a start
    // loads every cached bundle, and their sums and opening one after another were most of
    // that. A file is opened only once it matched its hash. What was read ahead serves one
    // Load of its file, and only while the file keeps the size and time it had when summed;
    // a version already being read ahead is not read again.
    void ReadAhead(const std::vector<std::pair<std::string, std::string>>& versions);
    // Assets that a bundle read ahead inflates, and keeps (Bundle::Keep), as soon as it is
    // open, on its own thread: big ones a start asks for at once.
    void InflateAhead(std::vector<std::string> assets) { _inflatedAhead = std::move(assets); }
    // Work that a bundle read ahead gets on a thread of its own once it is open, beside its Load:
    // a start reads what it will want of the bundles as they open. Set before ReadAhead; the
    // cache waits for it as it is destroyed.
    void WorkAhead(std::function<void(const std::shared_ptr<const Bundle>&)> work) { _workAhead = std::move(work); }
    // ReadAhead of every version stored, before anything asks for them (a start, before the
    // manifest names the versions it wants).
    void ReadAllAhead();

    // Removes every version of `bundle`.
    void Clear(std::string_view bundle);
    // Removes every version of `bundle` but `keep`.
    void ClearAllBut(std::string_view bundle, std::string_view keep);
    // Removes leftover temporary files (a store cut short by a kill).
    void Sweep();

private:
    std::optional<std::filesystem::path> Folder(std::string_view bundle) const;
    std::optional<std::filesystem::path> File(std::string_view bundle, std::string_view hash) const;

    // The sum of a stored file, with the size and time it had when summed.
    struct Sum {
        std::optional<std::string> hex;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
    };
    // Takes the sum from the file's note when the note holds for `hash`; otherwise sums the
    // file, and notes it when it matched `hash` and has not changed for a while.
    static Sum SumOf(const std::filesystem::path& file, std::string_view hash);
    // A file read ahead: its sum, and the bundle opened from it when the sum was its hash.
    struct Ahead {
        Sum sum;
        std::shared_ptr<const Bundle> bundle;
        std::string error;
        std::future<void> work;  // the work ahead on the bundle
    };
    // What was read ahead of `file`, while it still has the size and time it had then.
    std::optional<Ahead> TakeAhead(const std::filesystem::path& file);

    std::filesystem::path _root;
    std::map<std::filesystem::path, std::future<Ahead>> _ahead;
    std::vector<std::future<void>> _working;  // the work ahead on the bundles loaded
    std::vector<std::string> _inflatedAhead;
    std::function<void(const std::shared_ptr<const Bundle>&)> _workAhead;
};

}  // namespace engine
