#pragma once
// The master image the client loads, as the server reads it: the database image inside the
// served game_data bundle, opened read-only in memory for the handlers' rule tables. A
// content folder without the bundle or the image leaves it closed, and every query empty.

#include <sqlite3.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace local {

class MasterImage {
public:
    explicit MasterImage(const std::filesystem::path& contentDir) {
        std::string image = ReadImage(contentDir);
        if (image.empty()) return;
        sqlite3_open(":memory:", &_db);
        auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
        std::memcpy(bytes, image.data(), image.size());
        // The bytes belong to the database from here on, freed by it on failure as well.
        if (sqlite3_deserialize(_db, "main", bytes, image.size(), image.size(),
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            sqlite3_close(_db);
            _db = nullptr;
            return;
        }
        // Pages are read in place from the image, not copied into a page cache beside it.
        sqlite3_exec(_db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    }
    ~MasterImage() {
        if (_db) sqlite3_close(_db);
    }
    MasterImage(const MasterImage&) = delete;
    MasterImage& operator=(const MasterImage&) = delete;

    bool IsOpen() const { return _db != nullptr; }

    // Runs `sql` and hands each row's statement to `row`; nothing while closed.
    template <class Row>
    void Select(const char* sql, Row row) const {
        if (!_db) return;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
    }

    // A text column, empty for NULL.
    static std::string Text(sqlite3_stmt* s, int column) {
        const unsigned char* text = sqlite3_column_text(s, column);
        return text ? reinterpret_cast<const char*>(text) : std::string();
    }

    // The whole numbers of a ";"-separated list, in order; pieces that are not numbers are left out.
    static std::vector<int> Numbers(const std::string& text) {
        std::vector<int> out;
        size_t at = 0;
        while (at <= text.size()) {
            size_t cut = text.find(';', at);
            std::string piece = text.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
            char* end = nullptr;
            long value = std::strtol(piece.c_str(), &end, 10);
            if (!piece.empty() && end && *end == '\0') out.push_back(static_cast<int>(value));
            if (cut == std::string::npos) break;
            at = cut + 1;
        }
        return out;
    }

private:
    static std::string ReadImage(const std::filesystem::path& contentDir) {
        std::filesystem::path bundle = contentDir / "1.0" / "AOS" / "game_data";
        int error = 0;
        zip_t* archive = zip_open(bundle.c_str(), ZIP_RDONLY, &error);
        if (!archive) return {};
        zip_stat_t stat;
        std::string image;
        if (zip_stat(archive, "doveziv.bytes", 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            if (zip_file_t* file = zip_fopen(archive, "doveziv.bytes", 0)) {
                image.resize(stat.size);
                if (zip_fread(file, image.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) image.clear();
                zip_fclose(file);
            }
        zip_close(archive);
        return image;
    }

    sqlite3* _db = nullptr;
};

// One open master image per content folder, shared by every rule table's first read: opening
// it inflates the image out of a bundle of thousands of entries, which each table would
// otherwise do again (the first town entry reads several). Once the warm-up has read every
// registered table the image is let go (ReleaseSharedMasterImage): the tables keep what they
// read, and a table read for the first time after that opens an image of its own for the read.
// The database library is built serialized, so readers on several threads share it.
inline std::shared_ptr<const MasterImage> SharedMasterImage(const std::filesystem::path& contentDir,
                                                            bool release = false) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const MasterImage>> images;
    std::lock_guard lock(mutex);
    auto [it, fresh] = images.try_emplace(contentDir.string());
    if (release) {
        it->second = nullptr;  // kept as let go: later reads open their own
        return nullptr;
    }
    if (fresh) it->second = std::make_shared<const MasterImage>(contentDir);
    return it->second ? it->second : std::make_shared<const MasterImage>(contentDir);
}

inline void ReleaseSharedMasterImage(const std::filesystem::path& contentDir) { SharedMasterImage(contentDir, true); }

// The rules `read` draws from a content folder's master image into a `T`, read once per
// folder and kept for the life of the process (one cache for each caller); an empty folder
// keeps `T` as it is made.
template <class T, class Read>
const T& ReadOncePerContent(const std::filesystem::path& contentDir, Read read) {
    static std::mutex mutex;
    static std::map<std::string, T> cache;
    std::lock_guard lock(mutex);
    auto [it, fresh] = cache.try_emplace(contentDir.string());
    if (!fresh || contentDir.empty()) return it->second;
    if (sqlite3_threadsafe() == 1)
        read(*SharedMasterImage(contentDir), it->second);
    else
        read(MasterImage(contentDir), it->second);
    return it->second;
}

// The rule tables of the server's requests are made as the server starts, on its warm-up
// thread beside the game's own start, not while a request waits, and the image is let go
// after them. Each table's file registers the read of its table here (at static
// initialisation); the warm-up thread makes them all, in the order they registered.
using TableWarmUp = void (*)(const std::filesystem::path& contentDir);

inline std::vector<TableWarmUp>& TableWarmUps() {
    static std::vector<TableWarmUp> warmUps;
    return warmUps;
}

inline bool AddTableWarmUp(TableWarmUp warmUp) {
    TableWarmUps().push_back(warmUp);
    return true;
}

// Reads every registered table, then lets the image go: what the handlers read of it is in
// their tables from here on.
inline void WarmUpTables(const std::filesystem::path& contentDir) {
    for (TableWarmUp warmUp : TableWarmUps()) warmUp(contentDir);
    ReleaseSharedMasterImage(contentDir);
}

}  // namespace local
