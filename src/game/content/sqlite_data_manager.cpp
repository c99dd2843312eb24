/*
 * Turns one database image into a set of registered masters and replaces that set as a whole. Init
 * and LoadAhead both end in RegisterLoginSet, and m_bInit tells whether the set is in use: masters
 * loaded ahead wait with it false until Init adopts or drops them. The image, the open connection
 * in YUSQLiteHandler and the pair masterDataList and _index have to change together, since the
 * handler ignores a new image while one is loaded. Hooks run last, once the state they read is
 * settled.
 */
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

std::shared_ptr<const engine::Bytes> SQLiteDataManager::FindImage() {
    auto image = ResourceManager::Load("doveziv.bytes");
    if (!image) {
        engine::Log::Info("SqliteDataManager.Init() : trying to load sql from Resources!");
        image = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
    }
    return image;
}

void SQLiteDataManager::Init() {
    if (m_bInit) return;
    engine::Log::Info("SqliteDataManager.Init()");
    txtAsset = FindImage();
    if (!txtAsset) {
        engine::Log::Error("SqliteDataManager.Init() : txtAsset is null");
        DropAhead();
        return;
    }
    // Equal pointers spare the byte comparison; the same bytes held in another buffer count as
    // equal too.
    if (_loadedAhead && (_loadedAhead == txtAsset || *_loadedAhead == *txtAsset)) {
        ReadFrom(txtAsset);
        _loadedAhead = nullptr;
        engine::Log::Info("SQLite Load Complete!!");
        m_bInit = true;
        _rowsDropped = false;
        // Both numbers are set before the hooks, which compare them: a first load gives 1 and 1,
        // and a later full load raises only _loads to 2.
        _aheadLoad = ++_loads;
        for (const auto& hook : s_onReload) hook();
        return;
    }
    DropAhead();
    InitFrom(txtAsset);
}

void SQLiteDataManager::ReadFrom(const std::shared_ptr<const engine::Bytes>& image) {
    auto& handler = YUSQLiteHandler::instance();
    if (!image || !handler.IsLoaded() || handler.Image() == image) return;
    // Holds the old bytes across DBClose, which drops the handler's own reference, so that they
    // can be opened again if the new buffer fails.
    auto reading = handler.Image();
    handler.DBClose();
    try {
        handler.Init(image);
    } catch (const SQLiteOpenError&) {
        handler.Init(reading);  // the bytes it read before, which opened
    }
}

bool SQLiteDataManager::LoadAhead(std::shared_ptr<const engine::Bytes> image) {
    if (m_bInit || _loadedAhead || !image) return false;
    try {
        YUSQLiteHandler::instance().Init(image);
    } catch (const SQLiteOpenError&) {
        return false;  // the Init that follows opens it again and tells why
    }
    RegisterLoginSet();
    // Set only after registration; m_bInit stays false, so Init still runs and decides whether
    // this set is kept.
    _loadedAhead = std::move(image);
    for (const auto& hook : s_onLoadedAhead) hook();
    return true;
}

void SQLiteDataManager::DropAhead() {
    if (!_loadedAhead) return;
    _loadedAhead = nullptr;
    // _index holds raw pointers into masterDataList, so the two are emptied together.
    masterDataList.clear();
    _index.clear();
    YUSQLiteHandler::instance().DBClose();
}

bool SQLiteDataManager::Init(const engine::Bytes& bytes) {
    if (m_bInit) return true;
    return InitFrom(std::make_shared<const engine::Bytes>(bytes));
}

bool SQLiteDataManager::InitFrom(std::shared_ptr<const engine::Bytes> image) {
    if (m_bInit) return true;
    // Registration throws on a master already in _index, so a set loaded ahead must go first.
    DropAhead();
    try {
        YUSQLiteHandler::instance().Init(std::move(image));
    } catch (const SQLiteOpenError& error) {
        engine::Log::Error("SqliteDataManager.Init() : {}", error.what());
        txtAsset = nullptr;
        return false;
    }
    RegisterLoginSet();
    engine::Log::Info("SQLite Load Complete!!");
    m_bInit = true;
    _rowsDropped = false;
    ++_loads;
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
    _loadedAhead = nullptr;
    masterDataList.clear();
    _index.clear();
    txtAsset = nullptr;
    m_bInit = false;
    YUSQLiteHandler::instance().DBClose();
    // Hooks run here with no masters registered, so GetMasterData answers them null; a full Reload
    // that succeeds calls them a second time from Init.
    for (const auto& hook : s_onReload) hook();
}

bool SQLiteDataManager::Reload() {
    // Dropped rows exist only in the image, so getting them back takes a full load even when the
    // bytes are equal.
    if (m_bInit && !_rowsDropped && txtAsset) {
        auto image = FindImage();
        if (image && (image == txtAsset || *image == *txtAsset)) {
            engine::Log::Info("SqliteDataManager.Reload() : the image is unchanged");
            ReadFrom(image);
            txtAsset = std::move(image);
            for (const auto& hook : s_onReload) hook();
            return true;
        }
    }
    Reset();
    Init();
    return m_bInit;
}

void SQLiteDataManager::UnInit() {
    masterDataList.clear();
    _index.clear();
    txtAsset = nullptr;
    m_bInit = false;
    for (const auto& hook : s_onReload) hook();
    // The database stays open. This manager goes last: nothing of it is touched after.
    s_Instance.reset();
}

void SQLiteDataManager::UpdateServerSync() {
    if (s_activeScene && s_activeScene() == "VXWorldTool") return;
    // With town 3 open, a row of town 3 stays and one of town 4 goes.
    const int openTown = s_openTown ? s_openTown() : 3;
    RemoveTable<EpisodequestdataMaster, EpisodequestdataSQLData>(
        [openTown](const EpisodequestdataSQLData& row) { return row.friend_id > openTown; });
    RemoveTable<ClearhousedataMaster, ClearhousedataSQLData>(
        [openTown](const ClearhousedataSQLData& row) { return row.id > openTown; });
    RemoveTable<ClearepisodedataMaster, ClearepisodedataSQLData>(
        [openTown](const ClearepisodedataSQLData& row) { return row.friendnum > openTown; });
    constexpr int kCloudObject = 7;  // clouds stay in every town
    RemoveTable<WorldtowndataMaster, WorldtowndataSQLData>([openTown](const WorldtowndataSQLData& row) {
        // With town 3 open, a town 5 row of objecttype 7 stays, while one of objecttype 2 goes.
        return row.towntype > openTown && row.objecttype != kCloudObject;
    });
}
