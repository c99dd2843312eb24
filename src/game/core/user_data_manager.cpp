// The player state's life cycle, stage progress, level and language.
#include "game/core/user_data_manager.h"

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/core/core_hooks.h"
#include "game/core/core_utils.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/time_manager.h"

MABREL_COMPONENT(UserDataManager)

namespace {

// Early tutorials whose stored marks are cleared while the current stage is low enough.
// The keys are the tutorial values' names.
struct TutorialMark {
    int maxStage;
    const char* key;
};
constexpr TutorialMark kTutorialMarks[] = {
    {1, "E_TUTORIAL_INDEX_BUILD_A_BUILDING"},     {4, "E_TUTORIAL_INDEX_CHANGE_TOWN_OBJECT"},
    {10, "E_TUTORIAL_INDEX_START_GACHA"},         {10, "E_TUTORIAL_INDEX_CHARACTER_MANAGE"},
    {10, "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"},   {15, "E_TUTORIALUI_INDEX_FRIEND_LIST"},
    {20, "E_TUTORIAL_INDEX_WORLDMAP_DOUBLE_TAP"},
};

}  // namespace

UserDataManager::UserDataManager() = default;

void UserDataManager::Awake() { s_instance = this; }

void UserDataManager::OnDestroy() {
    if (s_instance.SameAs(this)) s_instance.Reset();
}

void UserDataManager::SetCurStage(int nStage) {
    engine::Log::Info("SetCurStage = {}", nStage);
    m_nCurStage = nStage;
}
void UserDataManager::SetLastStage(int nStage) {
    engine::Log::Info("SetLastStage = {}", nStage);
    m_nLastStage = nStage;
}
void UserDataManager::SetSelectStage(int nStage) {
    engine::Log::Info("SetSelectStage = {}", nStage);
    m_nSelectStage = nStage;
}

std::string UserDataManager::GetLocalization() {
    m_strLocalization = Preferences::GetString("Localization", "");
    return m_strLocalization;
}

void UserDataManager::SetLocalization(const std::string& strLocal) {
    engine::Log::Info("SetLocalization");
    Preferences::SetString("Localization", strLocal);
    Preferences::Save();
    m_strLocalization = strLocal;
    CoreUtils::SetFont(strLocal == "TW" ? "NotoSansCJKtc-Bold" : "TBRGDE_0PH_MIX");
}

std::string UserDataManager::GetLanguageCode() const {
    if (m_strLocalization == "EN") return "en";
    if (m_strLocalization == "TW") return "zh";
    return "ja";
}

OrvaneLanguage UserDataManager::GetOrvaneLanguage() const {
    if (m_strLocalization == "EN") return OrvaneEnglish;
    if (m_strLocalization == "TW") return OrvaneChineseTraditional;
    // A Korean player's kit speaks Korean: its notices and boards come in the game's language.
    if (m_strLocalization == "KR") return OrvaneKorean;
    return OrvaneJapanese;
}

void UserDataManager::SetMaterialValueMode(E_MATERIAL_VALUE_MODE eMode) {
    m_eMaterialValueMode = eMode;
    m_bNeedUpdate = true;
}

void UserDataManager::SetGameStartTime() { m_GameStartTime = TimeManager::KrNow(); }

void UserDataManager::SetDailyQuestCompleted(bool bCompleted) {
    m_bDailyQuestCompleted = bCompleted;
    m_bNeedUpdate = true;
}

float UserDataManager::GetCurEXPRate() const { return static_cast<float>(m_nCurEXP) / static_cast<float>(m_nMaxEXP); }

void UserDataManager::ResetTutorialData() {
    for (const TutorialMark& mark : kTutorialMarks) {
        if (m_nCurStage > mark.maxStage) continue;
        if (PlayerPrefsSecure::GetInt(mark.key, 0) != 1) continue;
        engine::Log::Error("Reset : {}", mark.key);
        PlayerPrefsSecure::SetInt(mark.key, 0, true);
    }
}

void UserDataManager::Reset() {
    m_nUserLevel = -1;
    m_nCurStage = 1;
    m_nCurEXP = 15;
    m_nMaxEXP = 35;

    puzzleCharUUID = 0;
    miniCharUUID = 0;
    m_CharacterCostumeDic.Clear();
    m_CharacterEquippedDic.clear();

    m_bNeedUpdate = false;
    m_nGemCount = 0;
    m_nBellCount = 0;
    m_nMiniTicketCount = 0;
    m_nPankoroMedalCount = 0;
    // Deco bells, silver bells, hearts and the display counts stand until the next world
    // entry's pushes, which carry every one of them.

    PlayerPrefsSecure::DeleteAll();
    PlayerPrefsSecure::SetInt("STAGE_CLEARED", 1, true);

    m_clearedHouseList.clear();
    m_dicEPQuestCompleted.clear();
    m_dicQuestCompleted.clear();
    // Open clouds belong to the account too: the next player must not see them open.
    _cloudInfoes.clear();
    ClearSpecialDeco();
    // The title master belongs to the master data that the next login reloads.
    titleDataMaster = nullptr;

    m_bReserveNextSync = true;
    m_bIsFirstPreQuest = true;
    m_ExcutedFirstPrequest.clear();
}
