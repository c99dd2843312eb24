#pragma once
// Owns the master tables: finds the database image (the bundles' "doveziv.bytes", else the
// built-in "sql/doveziv"), opens it in memory and registers and loads the login set of 59
// masters in their fixed order. Features reach a master by its class and test it for null
// (18 master classes are never registered, and their callers expect null).
//
// The login reloads every master from the image of the current bundles (Reload: Reset, then
// Init). A junk image is refused with a logged error and leaves the manager uninitialised;
// the next Init tries again.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/file_util.h"
#include "game/content/master_data.h"

class SQLiteDataManager {
public:
    static SQLiteDataManager& instance();

    void Init();
    // False when the bytes are not a database (logged); true once the masters are loaded.
    bool Init(const engine::Bytes& bytes);
    void Reset();
    // Reset, then Init from the image the bundles give now. When that image is, byte for byte,
    // the one the masters were loaded from and no rows were dropped since, the masters are
    // those a new load would make: they stay, and only the views of the tables are told
    // (the bundles may hold what they read besides the masters). False when no masters are
    // loaded after it.
    bool Reload();
    // Loads the masters from `image` on a thread of its own, before anything else touches
    // the masters or the database (the process's start, while its window opens): the next
    // Init whose image is these bytes takes them and tells the views; any other drops them.
    // False (nothing kept) when the bytes are not a database.
    bool LoadAhead(std::shared_ptr<const engine::Bytes> image);
    void UnInit();
    bool IsInit() const { return m_bInit; }
    // Counts the loads of the masters: views made from them stand while the count does
    // (a login that keeps the masters keeps it).
    int Loads() const { return _loads; }
    // The count of the load that took the masters loaded ahead (Loads), or -1 when none did:
    // while the two are equal, views made from the masters on LoadAhead's thread are current.
    int AheadLoad() const { return _aheadLoad; }

    template <class T>
    T* GetMasterData() const {
        auto it = _index.find(std::type_index(typeid(T)));
        return it == _index.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T* RegistMasterData() {
        auto master = std::make_unique<T>();
        T* raw = master.get();
        if (!_index.emplace(std::type_index(typeid(T)), raw).second) throw std::logic_error("master registered twice");
        masterDataList.push_back(std::move(master));
        return raw;
    }
    // Masters in registration order.
    const std::vector<std::unique_ptr<MasterDataInterface>>& Masters() const { return masterDataList; }

    // Drops the rows of towns not open yet from four masters.
    void UpdateServerSync();
    template <class M, class D>
    void RemoveTable(const std::function<bool(const D&)>& removeFunc) {
        M* master = GetMasterData<M>();
        if (!master) return;
        std::vector<int> ids;
        for (const auto& [id, row] : master->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<D>(row); typed && removeFunc(*typed)) ids.push_back(id);
        for (int id : ids) master->GetDataList().Erase(id);
        if (!ids.empty()) {
            _rowsDropped = true;
            ++_loads;  // the views no longer show these masters
        }
    }

    // The opened town of the cached world push (3 when none); the shell points it at the
    // network control's push cache.
    static inline std::function<int()> s_openTown;
    // The active scene's name; the shell points it at the scene manager.
    static inline std::function<std::string()> s_activeScene;
    // Called after every successful load and every reset, so that views of the tables refresh.
    static inline std::vector<std::function<void()>> s_onReload;
    // Called on LoadAhead's thread once its masters are in, while nothing else touches them:
    // a view that the first load's s_onReload hooks would make from them may be made there,
    // and taken by its hook when AheadLoad is the current load. Registered before main.
    static inline std::vector<std::function<void()>> s_onLoadedAhead;

private:
    // Init from an image the database may read where it is, with no copy of its own.
    bool InitFrom(std::shared_ptr<const engine::Bytes> image);
    // Has the open database read `image`, the same bytes as it reads now kept elsewhere (by
    // the bundle that gave them), so that they are held once. Its masters stay as they are.
    void ReadFrom(const std::shared_ptr<const engine::Bytes>& image);
    SQLiteDataManager() = default;
    // The process-wide manager; UnInit drops it and the next `instance` makes a new one.
    static inline std::unique_ptr<SQLiteDataManager> s_Instance;
    void RegisterLoginSet();
    // The database image the masters are to be read from: the bundles' or the built-in one.
    static std::shared_ptr<const engine::Bytes> FindImage();
    std::vector<std::unique_ptr<MasterDataInterface>> masterDataList;
    std::map<std::type_index, MasterDataInterface*> _index;
    bool m_bInit = false;
    bool _rowsDropped = false;  // RemoveTable took rows out since the load
    int _loads = 0;
    int _aheadLoad = -1;
    std::shared_ptr<const engine::Bytes> _loadedAhead;  // the image of masters loaded ahead
    void DropAhead();
    std::shared_ptr<const engine::Bytes> txtAsset;
};

// Installs the master data behind the core's text and row lookups, the board pool's rows
// and the template loader of the object pools. Safe to call more than once.
void InstallContentServices();
