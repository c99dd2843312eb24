#include "game/content/sqlite_data_manager.h"

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_handler.h"

SQLiteDataManager& SQLiteDataManager::instance() {
    if (!s_Instance) s_Instance.reset(new SQLiteDataManager());
    return *s_Instance;
}

void SQLiteDataManager::Init() {
    if (m_bInit) return;
    engine::Log::Info("SqliteDataManager.Init()");
    // The database takes a copy of its own: the image read here goes when it is open.
    auto image = ResourceManager::Load("doveziv.bytes");
    if (!image) {
        engine::Log::Info("SqliteDataManager.Init() : trying to load sql from Resources!");
        image = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
    }
    if (!image) {
        engine::Log::Error("SqliteDataManager.Init() : txtAsset is null");
        return;
    }
    Init(*image);
}

bool SQLiteDataManager::Init(const engine::Bytes& bytes) {
    if (m_bInit) return true;
    try {
        YUSQLiteHandler::instance().Init(bytes);
    } catch (const SQLiteOpenError& error) {
        engine::Log::Error("SqliteDataManager.Init() : {}", error.what());
        return false;
    }
    RegisterLoginSet();
    engine::Log::Info("SQLite Load Complete!!");
    m_bInit = true;
    for (const auto& hook : s_onReload) hook();
    return true;
}

void SQLiteDataManager::RegisterLoginSet() {
    // The list is in login order; unregistered masters (login 0) come last and are skipped.
#define MABREL_REGISTER(Master, Row, COLUMNS, table, login) \
    if constexpr (login > 0) RegistMasterData<Master>()->Init();
    MABREL_MASTER_LIST(MABREL_REGISTER)
#undef MABREL_REGISTER
}

void SQLiteDataManager::Reset() {
    masterDataList.clear();
    _index.clear();
    m_bInit = false;
    YUSQLiteHandler::instance().DBClose();
    for (const auto& hook : s_onReload) hook();
}

void SQLiteDataManager::UnInit() {
    masterDataList.clear();
    _index.clear();
    m_bInit = false;
    for (const auto& hook : s_onReload) hook();
    // The database stays open. This manager goes last: nothing of it is touched after.
    s_Instance.reset();
}

void SQLiteDataManager::UpdateServerSync() {
    if (s_activeScene && s_activeScene() == "VXWorldTool") return;
    const int openTown = s_openTown ? s_openTown() : 3;
    RemoveTable<EpisodequestdataMaster, EpisodequestdataSQLData>(
        [openTown](const EpisodequestdataSQLData& row) { return row.friend_id > openTown; });
    RemoveTable<ClearhousedataMaster, ClearhousedataSQLData>(
        [openTown](const ClearhousedataSQLData& row) { return row.id > openTown; });
    RemoveTable<ClearepisodedataMaster, ClearepisodedataSQLData>(
        [openTown](const ClearepisodedataSQLData& row) { return row.friendnum > openTown; });
    constexpr int kCloudObject = 7;  // clouds stay in every town
    RemoveTable<WorldtowndataMaster, WorldtowndataSQLData>([openTown](const WorldtowndataSQLData& row) {
        return row.towntype > openTown && row.objecttype != kCloudObject;
    });
}
