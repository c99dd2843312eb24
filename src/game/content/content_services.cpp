// The master data behind the core's lookups: texts, characters, secret inventory, episode
// quests and clear episodes, the board pool's rows and the pools' template loader.

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/content/atlas_pool.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/content/vx_download.h"
#include "game/core/core_hooks.h"
#include "game/core/master_source.h"
#include "game/core/pools.h"

namespace {

template <class Row, class Master, class Convert>
void Fill(MasterTable<Row>& table, Convert convert) {
    table.rows.clear();
    Master* master = SQLiteDataManager::instance().GetMasterData<Master>();
    table.loaded = master != nullptr;
    if (!master) return;
    for (const auto& [id, row] : master->GetDataList())
        if (auto typed = std::dynamic_pointer_cast<typename Master::Row>(row))
            table.rows.push_back(std::make_shared<const Row>(convert(*typed)));
}

TextRow ToText(const TextdataSQLData& row) { return TextRow{row.keyname, row.kr, row.en, row.jp, row.tw}; }

class SQLiteMasterSource : public MasterSource {
public:
    void Init() override { SQLiteDataManager::instance().Init(); }

    const MasterTable<TextRow>* Texts() const override { return _texts.loaded ? &_texts : nullptr; }
    const MasterTable<CharacterRow>* Characters() const override { return _characters.loaded ? &_characters : nullptr; }
    const MasterTable<SecretInventoryRow>* SecretInventory() const override {
        return _secret.loaded ? &_secret : nullptr;
    }
    const MasterTable<EpisodeQuestRow>* EpisodeQuests() const override {
        return _episodes.loaded ? &_episodes : nullptr;
    }

    std::shared_ptr<const TextRow> Text(std::string_view lowerKey) const override {
        if (auto it = _textByKey.find(lowerKey); it != _textByKey.end()) return it->second;
        // A miss asks the database, as the master does; a row found there is kept.
        auto* master = SQLiteDataManager::instance().GetMasterData<TextdataMaster>();
        if (!master) return nullptr;
        auto row = master->Find(lowerKey);
        if (!row) return nullptr;
        auto text = std::make_shared<const TextRow>(ToText(*row));
        _textByKey.emplace(std::string(lowerKey), text);
        return text;
    }
    std::shared_ptr<const CharacterRow> Character(int id) const override {
        auto it = _characterById.find(id);
        return it == _characterById.end() ? nullptr : it->second;
    }
    std::shared_ptr<const EpisodeQuestRow> EpisodeQuest(int id) const override {
        for (const auto& row : _episodes.rows)
            if (row->id == id) return row;
        return nullptr;
    }

    void Reload() {
        // Made once for each load of the masters: a login that keeps them keeps these too.
        auto& manager = SQLiteDataManager::instance();
        const int load = manager.IsInit() ? manager.Loads() : -1;
        if (load >= 0 && load == _madeOfLoad) return;
        _madeOfLoad = load;
        // Made on the loading thread from the masters loaded ahead: the load that takes those
        // masters keeps them.
        if (std::exchange(_madeAhead, false) && load >= 0 && manager.AheadLoad() == load) return;
        Make();
    }

    // The views made from the masters loaded ahead, on their thread, before anything else
    // touches them (SQLiteDataManager::s_onLoadedAhead).
    static std::shared_ptr<SQLiteMasterSource> MadeAhead() {
        auto source = std::make_shared<SQLiteMasterSource>();
        source->Make();
        source->_madeAhead = true;
        return source;
    }

private:
    void Make() {
        // The views are the texts' one copy, four languages of every text: the master lets its
        // rows go once they are made (a text asked of it later is read from the database), and
        // reads them again should the views be made again from the same load.
        auto* textMaster = SQLiteDataManager::instance().GetMasterData<TextdataMaster>();
        if (textMaster && textMaster->IsInitialized() && textMaster->GetDataList().Empty())
            textMaster->GetDataAllFromLDB();
        Fill<TextRow, TextdataMaster>(_texts, ToText);
        if (textMaster) textMaster->LetRowsGo();
        _textByKey.clear();
        for (const auto& row : _texts.rows) _textByKey.emplace(row->keyname, row);
        Fill<CharacterRow, CharacterdataMaster>(_characters, [](const CharacterdataSQLData& row) {
            CharacterRow out;
            out.id = row.id;
            out.keyname = row.keyname;
            out.desc = row.desc;
            out.spinepath = row.spinepath;
            out.char_type = row.char_type;
            out.rarity = row.rarity;
            out.lvup_material = row.lvup_material;
            out.special_type = row.special_type;
            out.upgrade_id = row.upgrade_id;
            out.main_skill = row.main_skill;
            out.sub_skill = row.sub_skill;
            out.bonus_skill_1 = row.bonus_skill_1;
            out.bonus_skill_2 = row.bonus_skill_2;
            return out;
        });
        _characterById.clear();
        for (const auto& row : _characters.rows) _characterById.emplace(row->id, row);
        Fill<SecretInventoryRow, SecretinventorydataMaster>(_secret, [](const SecretinventorydataSQLData& row) {
            return SecretInventoryRow{row.id, row.tool_type, row.tool_id};
        });
        Fill<EpisodeQuestRow, EpisodequestdataMaster>(_episodes, [](const EpisodequestdataSQLData& row) {
            return EpisodeQuestRow{row.id,         row.friend_id,  row.episode,    row.prequest_id,
                                   row.quest_id_1, row.quest_id_2, row.quest_id_3, row.quest_id_4};
        });
        Fill<ClearEpisodeRow, ClearepisodedataMaster>(_clearEpisodes, [](const ClearepisodedataSQLData& row) {
            return ClearEpisodeRow{row.id, row.friendnum, row.episodenum};
        });
    }

    int _madeOfLoad = -1;     // SQLiteDataManager::Loads of the masters these are made from
    bool _madeAhead = false;  // from the masters loaded ahead, before their load
    MasterTable<TextRow> _texts;
    mutable std::unordered_map<std::string, std::shared_ptr<const TextRow>, MasterDataInterface::StringHash,
                               std::equal_to<>>
        _textByKey;
    MasterTable<CharacterRow> _characters;
    std::unordered_map<int, std::shared_ptr<const CharacterRow>> _characterById;
    MasterTable<SecretInventoryRow> _secret;
    MasterTable<EpisodeQuestRow> _episodes;
    MasterTable<ClearEpisodeRow> _clearEpisodes;
};

// The views made while the window opens, for the first load; null once taken.
std::shared_ptr<SQLiteMasterSource>& SourceAhead() {
    static std::shared_ptr<SQLiteMasterSource> source;
    return source;
}

[[maybe_unused]] const bool kMadeAhead = [] {
    SQLiteDataManager::s_onLoadedAhead.push_back([] { SourceAhead() = SQLiteMasterSource::MadeAhead(); });
    return true;
}();

}  // namespace

void InstallContentServices() {
    // The image downloader comes up with every start and keeps itself across scene changes.
    if (!engine::Scenes::FindObjectOfType<VXDownload>())
        engine::Scenes::Persistent().CreateRoot("VXDownload")->AddComponent<VXDownload>();
    static std::shared_ptr<SQLiteMasterSource> source;
    if (source) {
        MasterSource::Install(source);  // a later start in the same process finds the same views
        return;
    }
    source = std::exchange(SourceAhead(), nullptr);
    if (!source) {
        source = std::make_shared<SQLiteMasterSource>();
        source->Reload();
    }
    SQLiteDataManager::s_onReload.push_back([] { source->Reload(); });
    MasterSource::Install(source);

    GamePool::s_rows = [] {
        std::vector<GamePoolRow> rows;
        if (auto* master = SQLiteDataManager::instance().GetMasterData<GamepooldataMaster>())
            for (const auto& [id, row] : master->GetDataList())
                if (auto typed = std::dynamic_pointer_cast<GamepooldataSQLData>(row))
                    rows.push_back(GamePoolRow{typed->keyname, typed->path, typed->default_count});
        return rows;
    };
    FlyTemplateObj::s_loader = [](const std::string& path) { return ResourceManager::LoadTemplate(path + ".prefab"); };
    CoreHooks::Get().itemName = [](int itemType) {
        return ItemUtil::GetItemName(static_cast<Velmor::Enum::ItemType>(itemType), 0);
    };

    // The toolkit's language and the shared texture registry come up once, with the
    // process, and keep themselves across scene changes.
    if (!engine::Scenes::FindObjectOfType<VXLocalization>())
        engine::Scenes::Persistent().CreateRoot("VXLocalization")->AddComponent<VXLocalization>();
    if (!engine::Scenes::FindObjectOfType<TextureManager>())
        engine::Scenes::Persistent().CreateRoot("TextureManager")->AddComponent<TextureManager>();
}
