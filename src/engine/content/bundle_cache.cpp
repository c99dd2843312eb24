/*
 * Keeps bundles on disk, one file per name and hash, and hands one back only once its SHA-256 is
 * held to equal the hash asked for. Folder and File build a version's path and give nothing for a
 * malformed name or hash. Store checks the bytes and writes them; Load takes what ReadAhead
 * prepared on another thread, or goes through SumOf, which may answer from the note beside the
 * file. ReadAhead and Load share _ahead, which has no lock, so they must not run at once on
 * different threads.
 */
#include "engine/content/bundle_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/content/manifest.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".bundle";
// The note vouching for a summed file, beside it.
constexpr std::string_view kNoteSuffix = ".sum";
// A file is vouched for only once its last change is older than this.
constexpr std::chrono::seconds kQuietBeforeNote{1};

fs::path NoteOf(const fs::path& file) {
    fs::path note = file;
    note += std::string(kNoteSuffix);
    return note;
}

// What identifies a file as it stands: its size, its modification and change times (in
// nanoseconds), its inode and its device. Empty when the file cannot be read.
std::optional<std::string> IdentityOf(const fs::path& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds become one number, so 5 s and 7 ns give 5000000007 and two changes
    // within one second still differ.
    auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    char text[160];
    // Five numbers of at most 20 characters, four spaces and the end mark need 105 characters, so
    // the text is never cut.
    std::snprintf(text, sizeof text, "%lld %lld %lld %llu %llu", static_cast<long long>(st.st_size), ns(st.st_mtim),
                  ns(st.st_ctim), static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_dev));
    return std::string(text);
}

// Whether the file's last change is old enough for a note to tell any later one apart.
bool QuietFor(const fs::path& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return false;
    const auto changed =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec)));
    // A change time ahead of the clock gives a negative age, which counts as not quiet: no note is
    // written then.
    return std::chrono::system_clock::now() - changed > kQuietBeforeNote;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

BundleCache::BundleCache(fs::path root) : _root(std::move(root)) {}

std::optional<fs::path> BundleCache::Folder(std::string_view bundle) const {
    if (!IsSafeContentName(bundle)) return std::nullopt;
    return _root / std::string(bundle);
}

// The one place that joins folder, hash and extension: callers test the result before they use it,
// so a refused name never becomes a path.
std::optional<fs::path> BundleCache::File(std::string_view bundle, std::string_view hash) const {
    auto folder = Folder(bundle);
    if (!folder || !IsSha256Hex(hash)) return std::nullopt;
    return *folder / (std::string(hash) + std::string(kExtension));
}

// Tells only that the file is there, not that its contents still match; Read and Load find that
// out.
bool BundleCache::Has(std::string_view bundle, std::string_view hash) const {
    auto file = File(bundle, hash);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

std::vector<std::string> BundleCache::Versions(std::string_view bundle) const {
    std::vector<std::string> versions;
    auto folder = Folder(bundle);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return versions;
    for (const auto& item : fs::directory_iterator(*folder, ec)) {
        std::string name = item.path().filename().string();
        // The length must be exactly 64 + 7 = 71 characters, so "<hash>.bundle" passes while its
        // note, four characters longer, and temporary files do not. Clearing and reading ahead
        // build on this list and so leave other files alone.
        if (name.size() == 64 + kExtension.size() && name.ends_with(kExtension) && IsSha256Hex(name.substr(0, 64)))
            versions.push_back(name.substr(0, 64));
    }
    // A directory is listed in no particular order.
    std::sort(versions.begin(), versions.end());
    return versions;
}

bool BundleCache::Store(std::string_view bundle, std::string_view hash, const Bytes& bytes, std::string* error,
                        WriteFault* fault) {
    // Set first, so that every refusal before the disk is touched reports Other without saying so
    // itself.
    if (fault) *fault = WriteFault::Other;
    auto file = File(bundle, hash);
    if (!file) {
        SetError(error, "refused bundle name or hash: \"" + std::string(bundle) + "\"");
        return false;
    }
    if (Sha256Hex(bytes) != hash) {
        SetError(error, "bundle " + std::string(bundle) + " does not match its hash (cut or altered)");
        return false;
    }
    // Only an archive whose every entry reads through is kept: a load then trusts the entries
    // of a file that still matches its hash.
    if (std::string why; !Bundle::ReadsThrough(bytes, &why)) {
        SetError(error, "bundle " + std::string(bundle) + " is not sound: " + why);
        return false;
    }
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    // Starts with the folder's own fault: when the folder could not be made, the write below is
    // skipped and this cause is what gets reported. Otherwise the write fills it in. A folder that
    // already exists is no error.
    WriteFault why = ec ? WriteFaultOf(ec.value()) : WriteFault::None;
    if (ec || !WriteFileAtomically(*file, bytes, &why)) {
        SetError(error, "cannot store bundle " + std::string(bundle) +
                            (why == WriteFault::DiskFull      ? ": no room left"
                             : why == WriteFault::NotWritable ? ": the folder cannot be written"
                                                              : ""));
        if (fault) *fault = why;
        return false;
    }
    if (fault) *fault = WriteFault::None;
    return true;
}

// Sums the bytes it has just read and takes neither a note nor a read-ahead result in place of
// that, so what is returned is exactly what was checked.
std::optional<Bytes> BundleCache::Read(std::string_view bundle, std::string_view hash, std::string* error) {
    auto file = File(bundle, hash);
    if (!file) {
        SetError(error, "refused bundle name or hash: \"" + std::string(bundle) + "\"");
        return std::nullopt;
    }
    auto bytes = ReadFileBytes(*file);
    if (!bytes) {
        SetError(error, "bundle " + std::string(bundle) + " is not cached");
        return std::nullopt;
    }
    if (Sha256Hex(*bytes) != hash) {
        Log::Warning("cached bundle {} no longer matches its hash; removed", bundle);
        std::error_code ec;
        fs::remove(*file, ec);
        // The note goes with its file; left behind, it would stay until Sweep.
        fs::remove(NoteOf(*file), ec);
        SetError(error, "cached bundle " + std::string(bundle) + " does not match its hash");
        return std::nullopt;
    }
    return bytes;
}

std::shared_ptr<const Bundle> BundleCache::Load(std::string_view bundle, std::string_view hash, std::string* error) {
    auto file = File(bundle, hash);
    if (!file) {
        SetError(error, "refused bundle name or hash: \"" + std::string(bundle) + "\"");
        return nullptr;
    }
    // Asked first, because a result read ahead spares the sum. Nothing comes back when there was
    // none or the file has changed since, and the file is then summed here.
    auto ahead = TakeAhead(*file);
    const auto actual = ahead ? ahead->sum.hex : SumOf(*file, hash).hex;
    // An empty sum means that the file could not be read, which is reported as not cached and
    // removes nothing. Only a sum that differs leads to removal.
    if (!actual) {
        SetError(error, "bundle " + std::string(bundle) + " is not cached");
        return nullptr;
    }
    if (*actual != hash) {
        Log::Warning("cached bundle {} no longer matches its hash; removed", bundle);
        std::error_code ec;
        fs::remove(*file, ec);
        fs::remove(NoteOf(*file), ec);
        SetError(error, "cached bundle " + std::string(bundle) + " does not match its hash");
        return nullptr;
    }
    if (ahead) {
        // The hash matched here, so a missing bundle means that opening it failed on the other
        // thread. Its error is passed on and the file stays.
        if (!ahead->bundle) SetError(error, ahead->error);
        return ahead->bundle;
    }
    // The file is the stored archive byte for byte, and that one read through when it was
    // stored: its entries are read (and their checksums compared) only when asked for.
    return Bundle::FromFile(std::string(bundle), *file, error, false);
}

BundleCache::Sum BundleCache::SumOf(const fs::path& file, std::string_view hash) {
    Sum sum;
    std::error_code ec;
    // Size and time are taken before the contents are read: if the file changes during the sum,
    // TakeAhead sees values other than these and drops the result. An early return leaves hex
    // empty.
    sum.size = fs::file_size(file, ec);
    if (ec) return sum;
    sum.time = fs::last_write_time(file, ec);
    if (ec) return sum;
    const auto identity = IdentityOf(file);
    const fs::path note = NoteOf(file);
    if (identity) {
        if (auto noted = ReadFileBytes(note)) {
            const std::string expected = std::string(hash) + " " + *identity + "\n";
            // The whole note must match to the byte, hash included. One that is cut short, or
            // written for another hash or an earlier state of the file, simply fails here and the
            // file is summed.
            if (noted->size() == expected.size() && std::equal(noted->begin(), noted->end(), expected.begin())) {
                sum.hex = std::string(hash);
                return sum;
            }
        }
    }
    sum.hex = Sha256HexOfFile(file);
    // Noted as it was before it was summed: a change while it was read leaves another identity.
    if (identity && sum.hex == hash && QuietFor(file) && IdentityOf(file) == identity)
        WriteFileAtomically(note, std::string(hash) + " " + *identity + "\n");
    return sum;
}

void BundleCache::ReadAhead(const std::vector<std::pair<std::string, std::string>>& versions) {
    for (const auto& [bundle, hash] : versions) {
        auto file = File(bundle, hash);
        // A version listed twice starts one task, and a version that is not stored starts none.
        if (!file || _ahead.contains(*file) || !Has(bundle, hash)) continue;
        try {
            // The task holds copies of all it uses and touches no member of the cache, so it needs
            // no lock and does not depend on the caller's list staying alive.
            _ahead.emplace(*file, std::async(std::launch::async, [name = bundle, hash, file = *file,
                                                                  inflate = _inflatedAhead, work = _workAhead] {
                Ahead ahead;
                ahead.sum = SumOf(file, hash);
                // An empty sum equals no hash, so an unreadable file is not opened either.
                if (ahead.sum.hex == hash) ahead.bundle = Bundle::FromFile(name, file, &ahead.error, false);
                if (ahead.bundle) {
                    // Done before the bundle is handed to the work below.
                    for (const std::string& asset : inflate) ahead.bundle->Keep(asset);
                    // On a thread of its own, so that the load does not wait for it: only a head
                    // start, and what fails of it is done again when it is wanted.
                    auto run = [work, name](const std::shared_ptr<const Bundle>& opened) {
                        try {
                            work(opened);
                        } catch (const std::exception& e) {
                            Log::Warning("bundle {}: the work ahead failed: {}", name, e.what());
                        }
                    };
                    if (work) try {
                            ahead.work = std::async(std::launch::async, run, ahead.bundle);
                        } catch (const std::system_error&) {
                            run(ahead.bundle);  // no thread: done here, before the load takes it
                        }
                }
                return ahead;
            }));
        } catch (const std::system_error&) {
            return;  // the rest are checked and opened by their Load
        }
    }
}

void BundleCache::ReadAllAhead() {
    std::vector<std::pair<std::string, std::string>> versions;
    std::error_code ec;
    // With no root folder the loop does not run and nothing is read ahead. A plain file in the
    // root yields no versions.
    for (const auto& item : fs::directory_iterator(_root, ec)) {
        const std::string bundle = item.path().filename().string();
        if (!IsSafeContentName(bundle)) continue;
        for (std::string& hash : Versions(bundle)) versions.emplace_back(bundle, std::move(hash));
    }
    ReadAhead(versions);
}

std::optional<BundleCache::Ahead> BundleCache::TakeAhead(const fs::path& file) {
    auto found = _ahead.find(file);
    if (found == _ahead.end()) return std::nullopt;
    // Waits until the task is done, so a Load that comes early blocks here rather than summing the
    // same file a second time.
    Ahead ahead = found->second.get();
    // Removed before the checks below, so a result serves one Load at most, even when it turns out
    // stale.
    _ahead.erase(found);
    // The future of an async task waits in its destructor. Left in the local result, it would hold
    // Load up until the work had finished; here it waits when the cache is destroyed.
    if (ahead.work.valid()) _working.push_back(std::move(ahead.work));
    std::error_code sizeError, timeError;
    const auto size = fs::file_size(file, sizeError);
    const auto time = fs::last_write_time(file, timeError);
    // A version cleared after it was read ahead fails at the size, and Load then reports it as not
    // cached.
    if (!ahead.sum.hex || sizeError || timeError || size != ahead.sum.size || time != ahead.sum.time)
        return std::nullopt;
    return ahead;
}

void BundleCache::Clear(std::string_view bundle) { ClearAllBut(bundle, {}); }

// Works from the list of versions, so temporary files stay, as does the folder itself.
void BundleCache::ClearAllBut(std::string_view bundle, std::string_view keep) {
    auto folder = Folder(bundle);
    if (!folder) return;
    for (const std::string& version : Versions(bundle)) {
        if (version == keep) continue;
        std::error_code ec;
        const fs::path file = *folder / (version + std::string(kExtension));
        fs::remove(file, ec);
        fs::remove(NoteOf(file), ec);
    }
}

// Call it while no Store is under way: it removes every ".tmp" file below the root, and a store
// whose temporary file is gone fails at its rename.
void BundleCache::Sweep() {
    std::error_code ec;
    if (!fs::is_directory(_root, ec)) return;
    for (const auto& item :
         fs::recursive_directory_iterator(_root, fs::directory_options::skip_permission_denied, ec)) {
        if (!item.is_regular_file(ec)) continue;
        const std::string name = item.path().filename().string();
        // A note whose file is gone vouches for nothing.
        const bool strayNote =
            name.ends_with(kNoteSuffix) &&
            !fs::exists(item.path().parent_path() / name.substr(0, name.size() - kNoteSuffix.size()), ec);
        if (name.ends_with(kTempSuffix) || strayNote) fs::remove(item.path(), ec);
    }
}

}  // namespace engine
