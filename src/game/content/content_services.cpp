#include "game/content/content_services.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "game/core/master_source.h"

AssetBundleManager& AssetBundleManager::instance() {
    static AssetBundleManager manager;
    return manager;
}

engine::Routine AssetBundleManager::InitDownload() {
    if (onUpdate) onUpdate(0.2f);
    co_await engine::NextFrame();
    if (onUpdate) onUpdate(1.0f);
    if (onUserConfrim) onUserConfrim(0);
}

engine::Routine AssetBundleManager::StartDownload() {
    auto& library = engine::AssetLibrary::Main();
    library.UnloadBundles();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!contentFolder.empty())
        for (auto& entry : std::filesystem::recursive_directory_iterator(contentFolder, ec))
            if (entry.is_regular_file() && entry.path().filename() != "AOS") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size(); ++i) {
        if (auto bytes = engine::ReadFileBytes(files[i]))
            if (auto bundle = engine::Bundle::FromBytes(files[i].filename().string(), *bytes))
                library.AddBundle(bundle);
        if (onUpdate) onUpdate(static_cast<float>(i + 1) / static_cast<float>(files.size()));
        co_await engine::NextFrame();
    }
    if (onUpdate) onUpdate(1.0f);
}

ResourceManager& ResourceManager::instance() {
    static ResourceManager manager;
    return manager;
}

std::shared_ptr<const std::vector<uint8_t>> ResourceManager::LoadBytes(std::string_view path) const {
    return engine::AssetLibrary::Main().Load(path);
}

SQLiteDataManager& SQLiteDataManager::instance() {
    static SQLiteDataManager manager;
    return manager;
}

namespace {
// Reads the text table of a master image into rows.
void ReadTexts(const std::vector<uint8_t>& image, MasterTable<TextRow>& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return;
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    std::copy(image.begin(), image.end(), copy);
    if (sqlite3_deserialize(db, "main", copy, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select * from text_data", -1, &stmt, nullptr) == SQLITE_OK) {
        out.loaded = true;
        int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto row = std::make_shared<TextRow>();
            for (int c = 0; c < columns; ++c) {
                std::string name = sqlite3_column_name(stmt, c);
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                std::string value = text ? text : "";
                if (name == "key" || name == "keyname")
                    row->keyname = value;
                else if (name == "kr")
                    row->kr = value;
                else if (name == "en")
                    row->en = value;
                else if (name == "jp")
                    row->jp = value;
                else if (name == "tw")
                    row->tw = value;
            }
            out.rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

class TextOnlySource : public ListMasterSource {
public:
    void Init() override { SQLiteDataManager::instance().Init(); }
};
}  // namespace

void SQLiteDataManager::Init() {
    if (_initialised) return;
    auto& library = engine::AssetLibrary::Main();
    auto image = library.Load("doveziv.bytes");
    if (!image) image = library.BuiltIn("sql/doveziv");
    if (!image) return;
    _initialised = true;
    auto source = std::make_shared<TextOnlySource>();
    ReadTexts(*image, source->texts);
    MasterSource::Install(source);
}

void SQLiteDataManager::Reset() {
    _initialised = false;
    MasterSource::Install(std::make_shared<TextOnlySource>());
}
