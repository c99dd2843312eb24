#pragma once
// The rows of the master tables that the core reads, and the source that serves them.
//
// The master data (loaded from the content's database image) implements MasterSource and
// installs it; until then, and between logins, the core sees no tables. Rows are shared
// so that records holding them outlive a reload.
// The content services install a source over SQLiteDataManager's tables at start, and
// reload it with them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TextRow {
    std::string keyname;  // lower case
    std::string kr, en, jp, tw;
};

struct CharacterRow {
    int id = 0;
    std::string keyname, desc, spinepath;
    int char_type = 0;
    int rarity = 0;
    int lvup_material = 0;
    int special_type = 0;  // 1 special, 2 mini
    int upgrade_id = 0;
    int main_skill = 0, sub_skill = 0, bonus_skill_1 = 0, bonus_skill_2 = 0;
};

struct SecretInventoryRow {
    int id = 0;
    int tool_type = 0;  // 0 secret character, 1 secret tool
    int tool_id = 0;
};

struct EpisodeQuestRow {
    int id = 0;
    int friend_id = 0;  // town number
    int episode = 0;
    int prequest_id = 0;
    int quest_id_1 = 0, quest_id_2 = 0, quest_id_3 = 0, quest_id_4 = 0;
};

struct ClearEpisodeRow {
    int id = 0;
    int friendnum = 0;
    int episodenum = 0;
};

// Rows of a table in table order; `loaded` false when the table is absent.
template <class Row>
struct MasterTable {
    bool loaded = false;
    std::vector<std::shared_ptr<const Row>> rows;
};

class MasterSource {
public:
    virtual ~MasterSource() = default;
    // Loads the master image when not yet loaded; nothing on later calls.
    virtual void Init() {}
    virtual const MasterTable<TextRow>* Texts() const { return nullptr; }
    virtual const MasterTable<CharacterRow>* Characters() const { return nullptr; }
    virtual const MasterTable<SecretInventoryRow>* SecretInventory() const { return nullptr; }
    virtual const MasterTable<EpisodeQuestRow>* EpisodeQuests() const { return nullptr; }
    // Keyed lookups; the default walks the table.
    virtual std::shared_ptr<const TextRow> Text(std::string_view lowerKey) const;
    virtual std::shared_ptr<const CharacterRow> Character(int id) const;
    virtual std::shared_ptr<const EpisodeQuestRow> EpisodeQuest(int id) const;

    static void Install(std::shared_ptr<MasterSource> source);
    // The installed source (an empty one when none is installed).
    static MasterSource& Get();
};

// A source filled by hand: tests, and the built-in text table shown before any download.
class ListMasterSource : public MasterSource {
public:
    const MasterTable<TextRow>* Texts() const override { return texts.loaded ? &texts : nullptr; }
    const MasterTable<CharacterRow>* Characters() const override { return characters.loaded ? &characters : nullptr; }
    const MasterTable<SecretInventoryRow>* SecretInventory() const override {
        return secretInventory.loaded ? &secretInventory : nullptr;
    }
    const MasterTable<EpisodeQuestRow>* EpisodeQuests() const override {
        return episodeQuests.loaded ? &episodeQuests : nullptr;
    }

    MasterTable<TextRow> texts;
    MasterTable<CharacterRow> characters;
    MasterTable<SecretInventoryRow> secretInventory;
    MasterTable<EpisodeQuestRow> episodeQuests;
    MasterTable<ClearEpisodeRow> clearEpisodes;
};
