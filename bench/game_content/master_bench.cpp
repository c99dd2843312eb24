// Loading every master table from the packed image, and text lookups.

#include <benchmark/benchmark.h>

#include "engine/content/asset_library.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/content/sqlite_handler.h"
#include "game/core/core_utils.h"
#include "game/core/master_source.h"

namespace {

// The static is filled on the first call only, so the bundle is read and the services installed
// once, and each benchmark calls this ahead of its loop. The built-in bundle must be loaded before
// BuiltIn can be asked for the image. If it is not found, the result is empty bytes.
const engine::Bytes& Image() {
    static engine::Bytes image = [] {
        engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT_DIR) + "/builtin.bundle");
        InstallContentServices();
        auto bytes = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
        return bytes ? *bytes : engine::Bytes();
    }();
    return image;
}

void LoadAllMasters(benchmark::State& state) {
    const engine::Bytes& image = Image();
    for (auto _ : state) {
        // Resetting inside the loop makes each Init start over instead of meeting the tables of
        // the previous pass. Its cost is part of the measured time.
        SQLiteDataManager::instance().Reset();
        if (!SQLiteDataManager::instance().Init(image)) state.SkipWithError("image refused");
    }
    state.counters["masters"] = static_cast<double>(SQLiteDataManager::instance().Masters().size());
}
BENCHMARK(LoadAllMasters)->Unit(benchmark::kMillisecond);

// Every master class of the image, the ones the login never registers too.
void LoadEveryMasterClass(benchmark::State& state) {
    const engine::Bytes& image = Image();
    SQLiteDataManager::instance().Reset();
    // The handler gets the image directly, without SQLiteDataManager::Init, because the loop makes
    // the masters itself from the catalog.
    YUSQLiteHandler::instance().Init(image);
    size_t rows = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counter gives the rows of one load and not a sum over the
        // iterations.
        rows = 0;
        for (const MasterInfo& info : MasterCatalog()) {
            auto master = info.make();
            master->Init();
            rows += master->GetDataList().Size();
        }
    }
    state.counters["masters"] = static_cast<double>(MasterCatalog().size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(LoadEveryMasterClass)->Unit(benchmark::kMillisecond);

void TextLookup(benchmark::State& state) {
    SQLiteDataManager::instance().Reset();
    SQLiteDataManager::instance().Init(Image());
    CoreUtils::s_languageSource = [] { return std::string("EN"); };
    const char* keys[] = {"cm_bt_ok", "ERR_NOTCONNTECTED", "text_item_name_hammer", "text_loading_tip_2"};
    size_t i = 0;
    // The mask walks the four keys in turn: i = 5 picks key 1. It works as a remainder only while
    // the number of keys is a power of two and matches the mask.
    for (auto _ : state) benchmark::DoNotOptimize(CoreUtils::GetText(keys[i++ & 3]));
}
BENCHMARK(TextLookup);

void TextRowLookup(benchmark::State& state) {
    SQLiteDataManager::instance().Reset();
    SQLiteDataManager::instance().Init(Image());
    const char* keys[] = {"cm_bt_ok", "err_notconntected", "text_item_name_hammer", "text_loading_tip_2"};
    size_t i = 0;
    // Asks the master source directly, where TextLookup goes through CoreUtils::GetText, so the
    // two times can be set side by side.
    for (auto _ : state) benchmark::DoNotOptimize(MasterSource::Get().Text(keys[i++ & 3]));
}
BENCHMARK(TextRowLookup);

}  // namespace
