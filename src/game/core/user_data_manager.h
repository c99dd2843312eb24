/*
 * Declares the component that holds the player's state as plain public fields, with methods that
 * store, convert or derive from them. Awake publishes the object through s_instance and OnDestroy
 * withdraws it, so instance() is usable only between the two. Some setters also raise
 * m_bNeedUpdate, which is read and lowered through GetNeedUpdate and SetNeedUpdate. Currencies and
 * hearts keep a separate real count beside the ordinary one, and currencies a display count as
 * well, so what is shown can lag behind what is owned. Master rows and the title master are
 * fetched through CoreHooks when first asked for.
 */
#pragma once
// The client's single copy of the player's state. The server owns every value; pushes
// (through the network glue) and responses write it, screens read it and, while a reward
// animation runs, move display counts. Nothing of it is saved locally except a few
// preference keys. It is a component the common root adds first of its services, so it
// lives for the whole process; Reset returns it to a fresh player at every restart to login.
//
// Sources by topic: user_data_manager.cpp (life cycle, stages, language),
// user_data_money.cpp, user_data_hearts.cpp, user_data_characters.cpp,
// user_data_events.cpp, user_data_quests.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/values/ordered_map.h"
#include "game/core/character_info.h"
#include "game/core/date_time.h"
#include "game/core/user_types.h"

namespace Velmor::Struct {
// Names alone are enough here, because this header uses the messages only as references or inside
// shared_ptr. A source that reads or creates one must include its generated header.
class Character;
class EventIcon;
}  // namespace Velmor::Struct
namespace Velmor::Character {
class CharacterInventorySyncPush;
class CharacterIncreasePush;
class CharacterDecreasePush;
class CharacterChangePush;
class CharacterSkillValueSyncPush;
class BuyMiniCharacterRes;
}  // namespace Velmor::Character
namespace Velmor::Event {
class EventIconSyncPush;
class EventIconRefreshPush;
}  // namespace Velmor::Event
namespace Velmor::Mission {
class QuestSyncPush;
class QuestComplatePush;
}  // namespace Velmor::Mission
namespace Velmor::World {
class WorldChangePush;
}  // namespace Velmor::World

// The platform kit's language values.
enum OrvaneLanguage { OrvaneEnglish = 0, OrvaneJapanese = 2, OrvaneKorean = 3, OrvaneChineseTraditional = 6 };

// Master rows of the profile decorations (the master data's row types; the content fills
// them through CoreHooks).
struct BadgedecodataSQLData;
struct ProfilephotodataSQLData;
// Held as a plain pointer: this class neither creates nor deletes it.
class TitledataMaster;

// One item's cut and the instant it ends. The lobby and game maps key it by string, the continue
// map by int.
struct ItemDiscountInfo {
    int discountRate = 0;
    int64_t endEpochMills = 0;
};
// One gacha's sale: the event it belongs to, the offer, what it is paid in and the cut.
struct FriendsGachaDiscountInfo {
    int32_t evtSeq = 0;
    std::string gachaId;
    E_PRICE_TYPE ePriceType = E_PRICE_TYPE_NONE;
    int32_t idValue = 0;
    int32_t dcRate = 0;
    int64_t quantity = 0;
};

// The fields are open to direct writes, but several setters do more than store: they clamp, log,
// save a preference or raise the update flag. Writing the field instead skips all of that, so use
// the setter wherever one exists.
class UserDataManager : public engine::Component {
public:
    // Upper bound of both heart counts and the point at which GetHeartFullChargeTime returns zero.
    // The initial values of the heart fields below repeat this number and must change with it.
    static constexpr int MAX_HEART_COUNT = 5;
    // Time for each heart after the one now charging; that one's remaining time comes from
    // m_HeartChargeTime.
    static constexpr int kHeartChargeMinutes = 30;

    // The common root's userDataManager; set when the component is created.
    static UserDataManager* instance() { return s_instance.Get(); }

    UserDataManager();
    // Points s_instance at this object, replacing whichever was there.
    void Awake() override;
    // Withdraws s_instance only if it still refers to this object, so destroying an older
    // component cannot take away a newer one.
    void OnDestroy() override;

    // ---- life cycle, stages, level, language (user_data_manager.cpp) -------------------
    void SetCurStage(int nStage);
    void SetLastStage(int nStage);
    void SetSelectStage(int nStage);
    int GetCurStage() const { return m_nCurStage; }
    int GetLastStage() const { return m_nLastStage; }
    int GetSelectStage() const { return m_nSelectStage; }
    // Compares the selected stage with the current one, so it needs both set; m_nLastStage plays
    // no part.
    bool IsCurStage() const { return m_nCurStage == m_nSelectStage; }
    // Not const, because it rereads the preference and overwrites m_strLocalization with it. With
    // nothing saved the field becomes empty, which the language getters treat as Japanese.
    std::string GetLocalization();
    // Saves the preference at once, then updates the field and the font; "TW" gets a font of its
    // own and other values share one.
    void SetLocalization(const std::string& strLocal);
    // Works from the field, not the preference. "EN" gives "en", "TW" gives "zh" and any other
    // value, "KR" included, gives "ja".
    std::string GetLanguageCode() const;
    // Differs from GetLanguageCode for "KR", which has its own value here.
    OrvaneLanguage GetOrvaneLanguage() const;
    void SetMaterialValueMode(E_MATERIAL_VALUE_MODE eMode);
    E_MATERIAL_VALUE_MODE GetMaterialValueMode() const { return m_eMaterialValueMode; }
    // Stores TimeManager's KrNow, so compare the result with that clock and not with the UTC times
    // used for hearts and passes.
    void SetGameStartTime();
    DateTime GetGameStartTime() const { return m_GameStartTime; }
    void SetDailyQuestCompleted(bool bCompleted);
    bool GetNeedUpdate() const { return m_bNeedUpdate; }
    // Reading the flag does not lower it; whoever has handled the update passes false here.
    void SetNeedUpdate(bool bNeedUpdate) { m_bNeedUpdate = bNeedUpdate; }
    int64_t GetCurEXP() const { return m_nCurEXP; }
    void SetCurEXP(int64_t exp) { m_nCurEXP = exp; }
    int64_t GetMaxEXP() const { return m_nMaxEXP; }
    void SetMaxEXP(int64_t exp) { m_nMaxEXP = exp; }
    int64_t GetRealCurExp() const { return m_nRealCurExp; }
    void SetRealCurExp(int64_t exp) { m_nRealCurExp = exp; }
    // Current over maximum as a float, 15 / 35 or about 0.43 for a fresh player. m_nMaxEXP must
    // not be zero. The result is not limited to 1, so it exceeds that when the current value is
    // above the maximum.
    float GetCurEXPRate() const;
    // Depends on m_nCurStage, so set the stage first. A mark is put back to 0 only if it is 1 and
    // the stage is not above its limit. At stage 5 the marks limited to 1 and 4 are left alone,
    // while those for 10, 15 and 20 are checked.
    void ResetTutorialData();
    // Deletes all secure preferences before writing STAGE_CLEARED; the other way round that value
    // would be lost too. Special decorations go through ClearSpecialDeco so that the count behind
    // the hook is reset as well. A new field belonging to one account needs its own line there,
    // since nothing is cleared automatically.
    void Reset();

    // ---- currencies (user_data_money.cpp) ----------------------------------------------
    void SetGemInfo(int nGemCount, int nPaidGemCount, int nFreeGemCount);
    void SetPankoroMedalCount(int count);
    void SetBellCount(int nBellCount);
    void SetDecoBellCount(int nDecoBellCount);
    void SetSilverBellCount(int nSilverBellCount);
    void SetGemCount(int nGemCount);
    void SetMiniKobTicketCount(int count);
    int GetGemCount() const { return m_nGemCount; }
    int GetPaidGemCount() const { return m_nPaidGemCount; }
    int GetFreeGemCount() const { return m_nFreeGemCount; }
    int GetPankoroMedalCount() const { return m_nPankoroMedalCount; }
    int GetBellCount() const { return m_nBellCount; }
    int GetDecoBellCount() const { return m_nDecoBellCount; }
    int GetSilverBellCount() const { return m_nSilverBellCount; }
    // Reads m_nMiniTicketCount; the method and the field go by different names.
    int GetMiniKobTicketCount() const { return m_nMiniTicketCount; }
    int GetGemDisplayCount() const { return m_nGemDisplayCount; }
    int GetPankoroMedalDisplayCount() const { return m_nPankoroMedalDisplayCount; }
    int GetBellDisplayCount() const { return m_nBellDisplayCount; }
    int GetDecoBellDisplayCount() const { return m_nDecoBellDisplayCount; }
    int GetSilverBellDisplayCount() const { return m_nSilverBellDisplayCount; }
    // Moves only the number on display; the count owned stays as it is.
    void SetDisplayPankoroMedalCount(int count) { m_nPankoroMedalDisplayCount = count; }
    void SetDisplayBellCount(int count) { m_nBellDisplayCount = count; }
    void SetDisplayDecoBellCount(int count) { m_nDecoBellDisplayCount = count; }
    bool GetGNBDisplayUpdate() const { return m_bUpdateGNBDisplay; }
    void SetGNBDisplayUpdate(bool update);
    void MoneySync();
    // The bar shows the counts owned less the rewards an open clear screen has still to count up.
    void IgnoreResultRewardInfo(int pankoro, int bonusPankoro, int bell);
    int64_t GetMoney(Velmor::Enum::ItemType eType) const;
    // The two overloads differ only in the enum type. A plain int converts to neither, so a caller
    // has to hold a properly typed value.
    int64_t GetMoney(E_PRICE_TYPE eType) const;
    void AddMoney(E_PRICE_TYPE eType, int nAddValue);
    void AddRealMoney(E_PRICE_TYPE eType, int nAddValue);
    // These setters only store: no clamping, no logging and no update flag.
    void SetRealGemCount(int v) { m_nRealGemCount = v; }
    void SetRealCoinCount(int v) { m_nRealCoinCount = v; }
    void SetRealMaterialCount(int v) { m_nRealMaterialCount = v; }
    // Stored as m_nRealConBlockCount, so search for that name when following the value.
    void SetRealPankoroCount(int v) { m_nRealConBlockCount = v; }
    void SetRealDecoMarbleCount(int v) { m_nRealDecoMarbleCount = v; }
    void SetRealSilverMarbleCount(int v) { m_nRealSilverMarbleCount = v; }

    // ---- hearts, stage items, time passes (user_data_hearts.cpp) ------------------------
    void SetHeartInfo(int hpQty, bool isTimeHP, int64_t remainMills, bool isUnlimitedEvent);
    int GetHeartCount() const { return m_nHeartCount; }
    bool GetUsingHeartTimeCoupon() const { return m_bUsingHeartTimeCoupon; }
    bool GetUnlimitedHeartEvent() const { return m_bUnlimitedHeartEvent; }
    void SetHeartCount(int nHeartCount);
    // Changes nothing on display until HeartSync copies it to the ordinary count.
    void SetRealHeartCount(int nHeartCount);
    void HeartSync();
    // Takes an instant on the device's UTC clock, not a duration; SetHeartInfo is the one that
    // accepts remaining milliseconds.
    void SetHeartChargeTime(DateTime heartChargeTime);
    TimeSpan GetHeartChargeTime() const;
    // Can be negative when a single heart is missing and its instant has passed, so callers must
    // be ready for that.
    TimeSpan GetHeartFullChargeTime() const;
    int GetStageGameItemCount(Velmor::Enum::StageGameItemSId item_id) const;
    int GetStageBuffItemCount(Velmor::Enum::StageBuffItemSId item_id) const;
    bool IsExistItemCount(Velmor::Enum::StageGameItemSId item_id) const;
    void SetStageGameItemCount(Velmor::Enum::StageGameItemSId item_id, int count);
    void SetStageBuffItemCount(Velmor::Enum::StageBuffItemSId item_id, int count);
    // Parallel lists; a short list or a repeated id throws at that entry, keeping the earlier ones.
    void SetStageBuffTimePassItemInfo(const std::vector<Velmor::Enum::StageBuffItemSId>& lstStageBuffItem,
                                      const std::vector<int64_t>& lstRemainTime);
    TimeSpan GetStageBuffRemainTime(Velmor::Enum::StageBuffItemSId itemId) const;
    // True only while time is left; at exactly zero the pass no longer counts.
    bool GetUsingStageBuffTimePass(Velmor::Enum::StageBuffItemSId itemId) const;
    void ClearLobbyItemDiscountInfo();
    void ClearGameItemDiscountInfo();
    void ClearContinueItemDiscountInfo();

    // ---- characters (user_data_characters.cpp) ------------------------------------------
    void UpdateCardDeck(const Velmor::Character::CharacterInventorySyncPush& res);
    void IncreaseCharacter(const Velmor::Character::CharacterIncreasePush& res);
    void IncreaseCharacter(const Velmor::Character::BuyMiniCharacterRes& res);
    void DecreaseCharacter(const Velmor::Character::CharacterDecreasePush& res);
    void UpdateChangeCharacter(const Velmor::Character::CharacterChangePush& res);
    void UpdateChangeCharacter(const Velmor::Struct::Character& characterInfo);
    void UpdateEquippedCharacterSkillValue(const Velmor::Character::CharacterSkillValueSyncPush& res);
    void AddCharacterInventory(const Velmor::Struct::Character& character, bool isNew);

    CharacterRef GetCharacterCostumeInfoByUUID(int64_t uniqueIdx) const;
    CharacterRef GetCostumeInfo(int64_t UUID, int costumeID) const;
    CharacterRef GetTabelCostumeInfo(int costumeID) const;
    CharacterRef GetTabelCostumeInfo(const CharacterRow& row) const;
    CharacterRef GetCharacterCostumeInfo(const Velmor::Struct::Character& character) const;
    static CharacterRef GetCopyCostumeInfo(const CharacterCostumeInfo& characterInfo);
    // Counts the stored character records.
    int GetMyCharacterCount() const { return static_cast<int>(m_CharacterCostumeDic.Size()); }
    std::vector<CharacterRef> GetFriendsCostumeInfoList(
        bool bCollection, const engine::OrderedMap<int64_t, CharacterRef>* costumeDic = nullptr) const;
    bool IsExistCard(Velmor::Enum::CharacterType type) const;
    bool IsExistCard(int costumeID) const;
    const CharacterEquipInfo* GetEquipInfo(E_FRIENDS_INDEX idx) const;
    int64_t GetEquippedFriendsUUID(E_FRIENDS_INDEX idx) const;
    CharacterRef GetEquippedCostumeInfo(E_FRIENDS_INDEX idx) const;
    // Ids below 1 mean that nothing is equipped and come out as -1: a field of 0 gives -1, a field
    // of 7 gives 7. Compare the result with -1, but the field itself with values below 1.
    int64_t GetEquippedPuzzleCharacterUUID() const { return puzzleCharUUID < 1 ? -1 : puzzleCharUUID; }
    int64_t GetEquippedMiniCharacterUUID() const { return miniCharUUID < 1 ? -1 : miniCharUUID; }
    // The puzzle character chosen on the board, which successive-victory stages use; the
    // puzzle scene fills it.
    static inline std::function<CharacterRef()> s_ingameSelectedCostume;
    CharacterRef GetEquippedPuzzleCostumeInfo(bool bCheckMode) const;
    CharacterRef GetEquippedMiniCostumeInfo() const;
    bool IsSecretCharacter(int characterId) const;
    bool IsSecretTool(int toolId) const;
    void SetEquippedCharacgter(E_FRIENDS_INDEX idx, int64_t equipFriendsUniqueIdx);
    void SetEquipInfo(E_FRIENDS_INDEX idx, CharacterEquipInfo equipInfo);
    void ClearNewCardValue();
    std::shared_ptr<FriendsCostumeInfo> GetFriendsCostumeInfo(int64_t uniqueIdx, bool bIsTypeID) const;
    std::shared_ptr<FriendsCostumeInfo> GetEquippedFriendsInfo(E_FRIENDS_INDEX idx) const;
    int GetFriendsLevel(E_FRIENDS_INDEX idx) const;
    void SetFriendsCostume(int64_t uniqueIdx, std::shared_ptr<FriendsCostumeInfo> costumeInfo);

    // ---- event icons, decorations (user_data_events.cpp) -------------------------------
    // A repeated event type throws at the second icon, keeping the earlier ones; a refresh
    // without its icon throws and changes nothing.
    void SetEventIcons(const Velmor::Event::EventIconSyncPush& msg);
    void UpdateEventIcons(const Velmor::Event::EventIconRefreshPush& msg);
    bool HasEventIcon(Velmor::Enum::EventType eventType) const;
    // Refers to the live map, which the next icon push changes. Copy the shared_ptr of an icon
    // that has to be kept longer. Expired icons are included; HasEventIcon filters them.
    const engine::OrderedMap<Velmor::Enum::EventType, std::shared_ptr<Velmor::Struct::EventIcon>>& GetEventIcons()
        const {
        return m_EventIcons;
    }
    // The last argument has no effect in the definition. Calls add up, so use UpdateSpecialDeco to
    // rebuild from a full set.
    void AddSpecialDeco(int objectId, int variationId, bool doNotRefresh = false);
    void ClearSpecialDeco();
    void UpdateSpecialDeco(const std::map<int, int>* objects);
    int GetSpecialDecoCount(E_FRIENDS_TOWN_TYPE eTownType) const;
    // Changes memory only. SaveFirstSpecialDecoBuildingID writes whatever is held at that moment,
    // so set the id before saving.
    void SetFirstSpecialDecoBuildingID(int nBuildingID) { m_nFirstSpecialDecoBuildingID = nBuildingID; }
    int GetFirstSpecialDecoBuildingID() const { return m_nFirstSpecialDecoBuildingID; }
    void SaveFirstSpecialDecoBuildingID();

    // ---- profile decorations (filled from the master data on first use) ---------------------
    const std::vector<int>& GetBadgeList();
    // Not const, since the first call may fill the map. The reference is to the member itself, so
    // it stays valid as long as the component does.
    const std::map<int, std::shared_ptr<const BadgedecodataSQLData>>& GetBadgeDecoList();
    const std::map<int, std::shared_ptr<const ProfilephotodataSQLData>>& GetProfileDecoList();
    std::shared_ptr<const BadgedecodataSQLData> GetBadgeDecoInfo(int badgeDecoId);
    std::shared_ptr<const ProfilephotodataSQLData> GetProfileDecoInfo(int profileDecoId);
    // May return null. Do not keep the pointer across Reset, which drops it because the master
    // data is reloaded.
    TitledataMaster* GetTitledataMaster();
    int LoadFirstSpecialDecoBuildingID() const;

    // ---- quests, clouds, towns (user_data_quests.cpp) ----------------------------------
    void OnQuestSync(const Velmor::Mission::QuestSyncPush& push);
    void UpdateQuestSync();
    void OnQuestComplatePush(const Velmor::Mission::QuestComplatePush& msg);
    void OnWorldChangePush(const Velmor::World::WorldChangePush& msg);
    // Adds the quest or overwrites its state, whatever the earlier one was; no update flag is
    // raised.
    void SetQuestState(int questID, E_QUEST_LIST_TYPE eState) { m_dicQuestCompleted[questID] = eState; }
    void SetEPQuestState(int epQuestID, E_QUEST_LIST_TYPE eState) { m_dicEPQuestCompleted[epQuestID] = eState; }
    E_QUEST_LIST_TYPE GetQuestState(int questID, E_QUEST_LIST_TYPE eDefaultState, int currWorldType = 0) const;
    E_QUEST_LIST_TYPE GetEPQuestState(int epQuestID, E_QUEST_LIST_TYPE eDefaultState, int currWorldType = 0) const;
    void SetOpenCloud(E_FRIENDS_TOWN_TYPE town, bool open) { _cloudInfoes[town] = open; }
    bool IsOpenCloud(E_FRIENDS_TOWN_TYPE town) const;
    void SetClearedHouse(E_FRIENDS_TOWN_TYPE eIndex);
    bool GetClearedHouse(E_FRIENDS_TOWN_TYPE eIndex) const;
    // Empties the list only; m_eLastClearedHouse keeps its value.
    void ResetClearedHouse() { m_clearedHouseList.clear(); }
    bool IsClearTown(E_FRIENDS_TOWN_TYPE type, int currWorldType = 0) const;
    // The episode is static, so it can be read without an instance, and Reset leaves it unchanged.
    static void SetCurrentEpisode(int episodeNum) { m_nEpisodeNum = episodeNum; }
    static int GetCurrentEpisode() { return m_nEpisodeNum; }
    void ResetShowPrequestInfo() { m_ExcutedFirstPrequest.clear(); }

    // ---- fields (read directly by screens) ---------------------------------------------
    int m_nCurStage = 0;
    int m_nLastStage = 0;
    int m_nSelectStage = 0;
    // -1 stands until a level is set, and Reset returns to it.
    int m_nUserLevel = -1;
    // The event the stage being played counts for (the start popup sets it; triple victories).
    Velmor::Enum::EventType eventType = Velmor::Enum::NONE;
    // The starting experience, 15 of 35, is written again in Reset; change both places together.
    int64_t m_nCurEXP = 15;
    int64_t m_nMaxEXP = 35;
    int64_t m_nRealCurExp = -1;
    // Matches none of the codes the language getters compare, so until a language is set or loaded
    // they answer Japanese.
    std::string m_strLocalization = "jp";
    E_MATERIAL_VALUE_MODE m_eMaterialValueMode = E_MATERIAL_VALUE_MODE_MATERIAL;
    DateTime m_GameStartTime = kDateTimeMin;
    bool m_bDailyQuestCompleted = false;
    bool m_bNeedUpdate = false;
    bool m_bReserveNextSync = true;

    int m_nGemCount = 0, m_nPaidGemCount = 0, m_nFreeGemCount = 0;
    int m_nPankoroMedalCount = 0, m_nBellCount = 0, m_nDecoBellCount = 0, m_nSilverBellCount = 0;
    int m_nMiniTicketCount = 0;
    bool m_bUpdateGNBDisplay = true;
    int m_nGemDisplayCount = 0, m_nPankoroMedalDisplayCount = 0, m_nBellDisplayCount = 0;
    int m_nDecoBellDisplayCount = 0, m_nSilverBellDisplayCount = 0;
    int m_nRealGemCount = 0, m_nRealCoinCount = 0, m_nRealMaterialCount = 0, m_nRealConBlockCount = 0;
    int m_nRealDecoMarbleCount = 0, m_nRealSilverMarbleCount = 0;

    int m_nHeartCount = 5;
    int m_nRealHeartCount = 5;
    bool m_bUsingHeartTimeCoupon = false;
    bool m_bUnlimitedHeartEvent = false;
    DateTime m_HeartChargeTime = kDateTimeMin;
    // Items without an entry read as 0 through the getters. Using operator[] to read would create
    // the entry and make IsExistItemCount true.
    std::map<Velmor::Enum::StageGameItemSId, int> m_stageGameItemDataDic;
    std::map<Velmor::Enum::StageBuffItemSId, int> m_stageBuffItemDataDic;
    // End instants on TimeManager's UTC clock, not remaining times.
    std::map<Velmor::Enum::StageBuffItemSId, DateTime> m_StageBuffTimePassItem;
    std::map<std::string, ItemDiscountInfo> m_LobbyItemDiscountInfo, m_GameItemDiscountInfo;
    std::map<int, ItemDiscountInfo> m_ContinueItemDiscountInfo;
    std::map<std::string, FriendsGachaDiscountInfo> m_FriendsGachaDiscountInfo;
    // The first three go back to 0 together with their discount maps in the Clear methods above.
    int m_nLobbyItemEventSeq = 0, m_nGameItemEventSeq = 0, m_nContinueItemEventSeq = 0, m_nFriendsGachaEventSeq = 0;

    engine::OrderedMap<int64_t, CharacterRef> m_CharacterCostumeDic;
    std::map<E_FRIENDS_INDEX, CharacterEquipInfo> m_CharacterEquippedDic;
    // 0 means none equipped; the getters turn it into -1.
    int64_t puzzleCharUUID = 0;
    int64_t miniCharUUID = 0;
    std::vector<double> m_CharacterSkillValues;
    // mutable lets const methods fill the set, so even a const call can write to this object.
    mutable std::set<int> m_SecretCharaterIds;  // filled on first use
    mutable std::set<int> m_SecretToolIds;
    std::map<int64_t, std::shared_ptr<FriendsCostumeInfo>> m_FriendsCostumeDic;
    // The simpler model's slots; the character records above are the ones in use.
    std::map<E_FRIENDS_INDEX, FriendsEquipInfo> m_FriendsEquippedCostumeDic;

    // Add throws on a type already present, while Set replaces it; the full sync uses the first
    // and the refresh the second.
    engine::OrderedMap<Velmor::Enum::EventType, std::shared_ptr<Velmor::Struct::EventIcon>> m_EventIcons;
    Velmor::Enum::HeartTreeGiftType heartTreeGiftType = Velmor::Enum::NONE_GIFT;
    // Variation ids by town index. Repeats are kept, and reward variations are not listed here.
    std::map<int, std::vector<int>> m_dicSpecialDecoByTownID;
    // This and the two maps below are caches: empty means not loaded yet, and once filled they are
    // not fetched again.
    std::vector<int> m_lstBadge;
    std::map<int, std::shared_ptr<const BadgedecodataSQLData>> m_dicBadgeDeco;
    std::map<int, std::shared_ptr<const ProfilephotodataSQLData>> m_dicProfileDeco;
    TitledataMaster* titleDataMaster = nullptr;
    // Friends' profiles by player id; nothing in the client fills it yet.
    static inline std::map<std::string, PlayerFriendsInfo> m_dicCachedPlayerFriendsInfo;
    // -1 means no building, the same value LoadFirstSpecialDecoBuildingID falls back to.
    int m_nFirstSpecialDecoBuildingID = -1;

    std::map<int, E_QUEST_LIST_TYPE> m_dicQuestCompleted;
    std::map<int, E_QUEST_LIST_TYPE> m_dicEPQuestCompleted;
    // Belongs to the account, so Reset empties it.
    std::map<E_FRIENDS_TOWN_TYPE, bool> _cloudInfoes;
    std::vector<E_FRIENDS_TOWN_TYPE> m_clearedHouseList;
    E_FRIENDS_TOWN_TYPE m_eLastClearedHouse = E_FRIENDS_TOWN_TYPE_NONE;
    E_FRIENDS_TOWN_TYPE m_eCurMyHouse = E_FRIENDS_TOWN_TYPE_NONE;
    static inline int m_nEpisodeNum = 1;
    bool m_bIsFirstPreQuest = true;
    std::vector<int> m_ExcutedFirstPrequest;

private:
    void StoreDisplayCounts();
    int CurrentWorld(int currWorldType) const;
    bool AllCleared(int currWorldType) const;
    // static inline defines it here once for all sources that include this header. It is set in
    // Awake and not in the constructor, so an object that has merely been built is not yet
    // reachable through instance().
    static inline engine::Ref<UserDataManager> s_instance;
};
