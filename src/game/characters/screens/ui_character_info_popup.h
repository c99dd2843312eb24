#pragma once
// The character detail popup ("UI_CharacterInfoPopup", popup layer, additive, with the
// popup animation): one character's card, level and experience, skills with their level
// table, and the buttons its opener allows: lock, the town, puzzle and mini slots, level-up
// and grade-up, the mini character's purchase and growth. Many screens open it through
// RequestEnter: the collection, the book, the gacha's result, the level-up result, the
// stage-start popup, a visited town's strollers and the successive-victories squad.
//
// At most one lives (`instance`); its inputs are class-wide so that an opener sets them
// before the popup exists, and a second RequestEnter refreshes the open one in place.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"

class UICharacterManage;
struct CharacterleveldataSQLData;
class CharacterleveldataMaster;
class CharacterskillvalueMaster;
namespace engine {
class UIPanel;
class UIScrollView;
}  // namespace engine
namespace Velmor::Character {
class BuyMiniCharacterRes;
}
struct CharacterskillvalueSQLData;

class UICharacterInfoPopup : public UIBaseOf<UICharacterInfoPopup> {
public:
    static void Describe(engine::Type<UICharacterInfoPopup>& type);

    static constexpr const char* kTemplate = "UI_CharacterInfoPopup";
    // At most this many production-skill characters stand in the town slots at once.
    static constexpr int kMaxProducers = 3;

    // ---- ways in -------------------------------------------------------------------------------
    // Opens (or refreshes) the popup for `info` in `mode`; nothing for a null record. A mini
    // character in the player or puzzle mode first asks its next ticket price.
    // `actionChange` runs after a lock change; it is the caller's, bound to its owner.
    static void RequestEnter(CharacterRef info, E_FRIENDSINFO_POPUP_MODE mode, bool bAlreadyExist, bool bCollected,
                             std::function<void()> actionChange);
    static void RequestEnterMiniCharacterLevelUp(CharacterRef info, std::function<void()> next);
    static void RequestEnterMiniCharacterGradeUp(CharacterRef info, std::function<void()> next);
    // The successive-victories squad's equip step for mode 6; run once by its button.
    static void SetEquipAction(std::function<void()> next) { equipAction = std::move(next); }
    static void DoEquipAction();

    // ---- class-wide inputs ---------------------------------------------------------------------
    static inline E_FRIENDSINFO_POPUP_MODE m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
    static inline CharacterRef cardInfo;
    static inline bool m_bAlreadyExist = false;
    static inline bool m_bCollected = false;
    static inline std::function<void()> changeAction;
    static inline std::function<void()> equipAction;
    // Ticket price of the mini character's next level-up, grade-up or purchase; setting it
    // redraws the open popup's price.
    static int CostMiniCharacterTicket() { return _costMiniCharacterTicket; }
    static void CostMiniCharacterTicket(int tickets);

    // ---- screen hooks --------------------------------------------------------------------------
    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // Redraws the whole record; with true also the level table and the collection screen.
    void RefreshInfo(bool bRefreshCharacterManagePage);
    void SetButtons();
    void SetMiniLabel();
    static bool IsMaxLevel(const CharacterCostumeInfo& info);
    // Production-skill characters in the town slots, the shown one's slot excluded when it
    // would be replaced by it.
    int GetCharacterProductionSkillCount() const;
    // The same count for any character: its kind's slot counts it, every other town slot
    // its present holder. The basic detail popup asks the same question.
    static int ProductionSkillCountWith(const CharacterCostumeInfo& shown);
    // The gem shop over the popup, for a control of the template that calls it by name.
    void OnPopupJewelShop();

    bool m_bEquippedNormalSlot = false;
    bool m_bEquippedActiveSlot = false;
    bool m_bEquippedMiniSlot = false;

private:
    void OnLock(bool lock);
    void OnLockAnswered(int64_t uuid, bool locked);
    void OnEquipVillage();
    void OnEquipPuzzle();
    void OnEquipMini();
    void OnRemoveMini();
    void OnLevelUp();
    void ShowStatusBarIfHidden();
    void OnGradeUp();
    void OnMiniKob();
    void OnBought(const Velmor::Character::BuyMiniCharacterRes& res);
    void MiniGrow(bool gradeUp);
    // The replace question when the slot's current holder is worth asking about.
    void ConfirmReplace(CharacterRef current, std::function<void()> send);
    template <class Req, class Res>
    void SendEquip(const char* button, Req req, std::function<void()> answered);
    // The record again from the player state: pushes replace record objects.
    void RefetchCard();
    void HandToCollection(bool levelUp, const std::function<void(UICharacterManage&)>& fill);
    void BuildLevelTable();
    // Scrolls the level table so that row `index` stands at its top, within the table's end.
    void ShowLevelRow(int index, int rows, float cellHeight);
    // The contents' fade-in, with taps held until it ends.
    void FadeInContents();

    // The buttons found once at creation; the flows switch them by these handles.
    void FindButtons();
    void ShowButton(const engine::Ref<engine::Node>& button, bool shown);

    static inline int _costMiniCharacterTicket = 0;
    // The status bar's panel while the collection screen takes over, and the depth and order
    // it then gets (set in the template).
    engine::Ref<engine::UIPanel> commonPanel;
    int commonDepth = 60;
    int commonSortOrder = 10;
    engine::Ref<engine::Node> buttonEquipPuzzle, buttonEquipMini, buttonRemoveMini, buttonEquipVillage, buttonLevelUp,
        buttonGradeUp;
    // Kept for a purchase button of the template; no flow fills it.
    engine::Ref<engine::Node> buttonPurchase;
    // The level table's scroll view.
    engine::Ref<engine::UIScrollView> scrollView;
    CharacterleveldataMaster* m_cardLevelData = nullptr;
    CharacterskillvalueMaster* m_cardSkillData = nullptr;
    std::map<int, std::shared_ptr<const CharacterleveldataSQLData>> m_dicCardLevelData;
    std::map<int, std::vector<std::shared_ptr<const CharacterskillvalueSQLData>>> m_dicSkillValueData;
};
