#pragma once
// The character collection screen ("UI_CharacterManage", popup layer): the player's owned
// characters as a paged list of cards with filter tabs and a sort drop-down, the owned
// count against the server's limit, the five town slots with their production countdowns,
// the puzzle and mini slots, and the ways to the gacha, the book and every character's
// detail popup. Its level-up and grade-up modes grow one target character.
//
// At most one lives (`instance`). Callers outside open it with RequestEnterCharacterManage
// or create the template themselves and then call SetInfo with their room answer's limit;
// the player state, the detail popup and the level-up result redraw it through the
// refreshes below. The server decides every change; the screen sends and shows.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/characters/character_timers.h"
#include "game/characters/character_types.h"
#include "game/core/character_growth.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

class UICharacterRenderTexture;
class UICustomPopupList;
class UIRadioButton;
struct CharacterleveldataSQLData;
namespace engine {
class UIGrid;
class UIPanel;
}  // namespace engine

class UICharacterManage : public UIBaseOf<UICharacterManage> {
public:
    static void Describe(engine::Type<UICharacterManage>& type);

    static constexpr const char* kTemplate = "UI_CharacterManage";
    // Main, sub and up to two bonus skills share the card's three skill frames.
    static constexpr int SKILL_SLOT_COUNT = 3;
    static constexpr int kTownSlots = 5;
    static constexpr int kMaxMaterials = 3;

    // Filter values of the owned list (m_nCurSortFriend).
    static constexpr int kFilterAll = 0;
    static constexpr int kFilterPuzzle = 6;    // active-skill characters, special ones too
    static constexpr int kFilterMini = 7;      // owned mini characters and shop entries
    static constexpr int kFilterMaterial = 9;  // level-up materials and special characters

    // ---- ways in -------------------------------------------------------------------------------
    // Creates the screen at once and asks the room's limit; also the return action of the
    // gacha and the book, which open over the back list.
    static void RequestEnterCharacterManage();
    // The owned-character limit of a room answer; redraws the count of the open screen.
    static void SetInfo(int characterMaxInventory);
    // The screen takes taps once the way in has finished its fade and lesson check.
    static inline bool m_bClickable = true;
    // A detail popup's hand-over to the level-up or grade-up view of `target`: creates the
    // screen when none is open (with `stepAsideGacha`, a gacha under the popup then steps
    // aside and comes back through its request when this screen closes), sets the target and
    // lets `fill` give it the answer and the mode. The status bar then stays over this screen
    // and takes taps, its panel (kept in `statusPanel`) at `statusDepth` and `statusOrder`.
    // False, and nothing handed over, when no screen could be made.
    static bool TakeTarget(CharacterRef target, bool stepAsideGacha, int statusDepth, int statusOrder,
                           engine::Ref<engine::UIPanel>& statusPanel,
                           const std::function<void(UICharacterManage&)>& fill);

    // ---- the timers (kept in the shell library, read by the stage-start popup too) ------------
    using Timers = CharacterManageTimers;

    // ---- screen hooks --------------------------------------------------------------------------
    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The back key does nothing here: the screen closes only by its own button.
    void OnBackButtonClicked() override {}

    // ---- modes and lists -------------------------------------------------------------------------
    void SetMode(E_CHARACTERMANAGE_MODE eMode);
    E_CHARACTERMANAGE_MODE Mode() const { return m_eMode; }
    // From the level-up or grade-up view back to the owned list, as its back button does.
    void BackToList();
    void UpdateCharacterCount();
    void RefreshCards();
    void RefreshScrollView();
    void JustRefreshData();
    void SortCardAndRefresh(E_CARD_SORT_MODE eSortMode);
    const std::vector<CharacterRef>& Cards() const { return listFriendsCardInfo; }
    const std::vector<CharacterRef>& Materials() const { return listLevelUpCardInfo; }
    // The bound card list: its rows are named "CharCardDeck_" + data index.
    const UIListBase& CardList() const { return m_CharacterCardList; }
    // Scrolls the owned list so that the card of a data index stands in the middle of its
    // view (or as near as the list's ends allow).
    void ShowCard(int index);

    // The owned list's order: new first (when `withNew`), then by the order's keys; a stable
    // sort keeps ties in owned order. Null records are filtered out before sorting.
    static bool CardBefore(const CharacterCostumeInfo& a, const CharacterCostumeInfo& b, E_CARD_SORT_MODE mode,
                           bool withNew);
    // Sorts records by CardBefore, ties in their present order.
    static void SortCards(std::vector<CharacterRef>& records, E_CARD_SORT_MODE mode, bool withNew);
    // Whether an owned record passes a filter value of the owned list (not the mini tab).
    static bool PassesFilter(const CharacterCostumeInfo& record, int filter);
    // Tab button number to filter value: 0 is the puzzle filter, 6 the material filter.
    static int FilterOfTab(int tabNumber);

    // ---- slots and production (town, puzzle, mini) -------------------------------------------------
    void RefreshEquippedFriends();
    void RefreshEquippedPuzzleCharacter();
    void RefreshEquippedMiniCharacter();
    // The equip effect over the mini slot, the puzzle slot or the town slot of `charType`.
    void ShowEquipEff(int charType, bool bEquippedActiveSlot, bool bEquippedMiniSlot);
    // The slot's product is ready: the balloon with its receive button.
    void OnFinishTimer(E_FRIENDS_INDEX eIdx);
    // After a harvest: the slot's timer again, and the product flies to the status bar.
    void ShowReceivedText(E_FRIENDS_INDEX eIdx);
    // One town slot's skill group and countdown.
    void RefreshProductionSkillInfo(int index);
    void UpdateMiniKobTicketCount();
    void UpdateMiniKobGoldenTicket();
    void SetMiniKobGoldenTicket(int64_t remainMills);
    // The mini skill icon's fill: the share of the skill that has run, full without a length.
    static float MiniSkillFill(double leftMillis, double totalMillis);
    // The clips of the growth and equip effects, read with the content at the first effect.
    static constexpr const char* kGrowthClips = "Assets/AssetBundles/Board_Atlas/character_growth.clips.json";
    // Opens or closes the mini characters' explanation; while it is open the status bar takes no taps.
    void PlayAnimateInfoPopup(bool isOpen);

    // ---- level-up and grade-up input (set by the detail popup) -------------------------------------
    CharacterRef targetCostumeInfo;
    void SetLevelUpInfo(const Velmor::Character::EnterCharacterLevelUpRes& res);
    void SetGradeUpInfo(const Velmor::Character::EnterCharacterGradeUpRes& res);
    const std::vector<CharacterRef>& SelectedVictims() const { return listSelectedVictim; }
    int LevelUpPrice() const { return m_nLevelUpPrice; }
    // A mini character tops out at level 10, any other where the level master's row ends its grade.
    bool IsMaxLevel(const CharacterCostumeInfo& record) const;

    // Voice of a main character when it is equipped; none for special or mini characters.
    static void PlayEquipCharacterSound(const CharacterCostumeInfo& record);
    void OnConfirm();

private:
    // ---- set-up and layout
    void FindObjects();
    void SetStatusBarClickable(bool on);
    // Gives a button the screen's click relay with a slot number (template copies have none).
    void WireButton(engine::Node* node, int slot);
    void SetUpLists();
    void ApplyWidthLayout();
    void ShowMiniLayout(bool mini);
    // On a screen taller than the design's the owned and the material lists grow with the
    // extra height, and the rest of it parts the views' other parts evenly.
    void FitToHeight();
    // The board behind the owned list reaches round the grown list; the grade-up view, whose
    // guide it holds, keeps the design's board.
    void FitListBoard(bool grown);

    // ---- rows
    void SetCharacterCardInfo(engine::Node* row, UIListBaseInfo& info);
    engine::Routine CountSaleTime(engine::Ref<engine::Node> row, DateTime end);
    // The opening's first fill: the rows come in over the next frames, a few each, as they
    // fade in one after another; later fills are made at once.
    engine::Routine FillCardsOverFrames(std::vector<std::shared_ptr<CharacterCardInfo>> rows);
    engine::RoutineHandle coFillCards;
    bool _filledOnce = false;

    // ---- clicks by topic
    void OnTab(const std::string& name);
    void OnSortEntry(const std::string& name);
    void OnCardClicked(int slot);
    void OnTownSlotClicked(int slot);
    void OnReceive(engine::Node* obj, int slot);
    static bool Absent(const char* templateName, const char* soonKey);
    void OnGacha();
    void OnFriendsBook();
    void OnClose();
    bool OnLevelUpClick(engine::Node* obj, const std::string& name, int slot);

    // ---- slots
    void SetTownSlot(int slot);
    // The slot's plain town character, for an empty slot or a friend that cannot be drawn.
    UICharacterRenderTexture* ShowSlotStandIn(engine::Node* slot, int type, float scale);
    engine::Routine RefreshCharacterHeights();
    // Puts a town slot's skill group above its figure, within the room above the shelf.
    void FitSkillGroup(engine::Node* slot);
    engine::Routine PlayEffect(engine::Ref<engine::Node> eff, std::string clip);
    engine::Routine CountMiniSkill();
    engine::Routine CountGoldenTicket();

    // ---- the mini-character tab
    // Fills the mini tab from the shop's answer; without `bResetCards` only redraws its rows.
    void RequestEnterMiniCharacterShop(bool bResetCards);
    void ShowMiniCharacterTab(const Velmor::Character::EnterMiniCharacterShopRes& res);
    static void RequestBuyMiniCharacterGoldenTicket();

    // ---- level-up and grade-up views
    // Where the preview walk ends: level, experience in it, the level's need, at the top.
    struct Walk {
        int level = 0, exp = 0, need = 0;
        bool top = false;
    };
    Walk WalkLevels(int gained) const;
    int GainOf(const CharacterCostumeInfo& material) const;
    int PriceOf(const CharacterCostumeInfo& material) const;
    bool IsNextLevelMax() const;
    bool FitsAsMaterial(const CharacterCostumeInfo& record) const;
    bool IsChosen(const CharacterCostumeInfo& record) const;
    void ShowLevelUpView();
    // The materials' drop-down shows the order the material list is in.
    void ShowLevelUpOrder();
    void ShowLevelUpTarget();
    // The chosen materials, the preview level, gauge, skills and price.
    void RefreshSelectedVictims();
    // The material list in an order; `reset` rebuilds the rows, else they are redrawn.
    void SortLevelUpCardAndRefresh(E_CARD_SORT_MODE order, bool reset);
    // A material's card in the growth effect: card, gauge and skills.
    void SetLevelUpVictimCardInfo(engine::Node* card, const CharacterCostumeInfo& record);
    void SetLevelUpCardInfo(engine::Node* row, UIListBaseInfo& info);
    void ToggleVictim(const CharacterRef& record);
    void ShowGradeUpView();
    // On a screen tall enough the grade's panel stands under the two cards instead of beside
    // them, the pair centred, so that the view fills the height between the title and the
    // guide's board; otherwise the template's single row.
    void FitGradeUpToHeight();
    void OnLevelUpConfirm();
    void OnGradeUpConfirm();
    void SendLevelUp();
    void SendGradeUp();
    engine::Routine PlayGrowthEffect(bool gradeUp);
    // A level-up or grade-up holds the request input from its send to the end of its effect;
    // the screen gives it back when it goes first.
    void HoldGrowthInput(bool hold);
    bool _growthHoldsInput = false;
    void OpenLevelUpResult();

    E_CHARACTERMANAGE_MODE m_eMode = E_CHARACTERMANAGE_MODE_NORMAL;
    engine::Ref<engine::Node> objCharacterListGroup;
    engine::Ref<engine::Node> objEquipCharacterOri;
    UIListBase m_CharacterCardList;
    engine::Ref<engine::UIGrid> mainGrid;
    engine::Ref<engine::UIPanel> mainPanel;
    engine::Ref<engine::UIGrid> characterGrid;
    engine::Ref<engine::Node> objCharacterCardListRoot;
    std::vector<CharacterRef> listFriendsCardInfo;
    E_CARD_SORT_MODE m_eSortMode = E_CARD_SORT_MODE_RARITY;
    std::map<int, engine::Ref<engine::Node>> m_dicEquippedFriendsObj;
    std::map<int, int64_t> m_dicOriginalEquippedChar;
    engine::Ref<UICustomPopupList> _popupButtonList;
    // The level-up view's own drop-down, which orders the material list.
    engine::Ref<UICustomPopupList> _levelUpPopupList;
    engine::Ref<engine::Node> objEquipEff;
    engine::Ref<engine::Node> objPuzzleEquipEff;
    engine::Ref<engine::Node> objMiniEquipEff;
    engine::Ref<engine::Node> objCardLevelUpListGroup;
    std::vector<engine::Ref<engine::Node>> objLevelUpDecks;
    UIListBase m_LevelUpCardList;
    engine::Ref<engine::UIGrid> levelUpCardGrid;
    engine::Ref<engine::Node> objLevelUpCardListRoot;
    std::vector<CharacterRef> listLevelUpCardInfo;
    std::vector<CharacterRef> listSelectedVictim;
    // The material order: of the level-up material list and of the mini tab.
    E_CARD_SORT_MODE m_eLevelUpSortMode = E_CARD_SORT_MODE_RARITY;
    engine::Ref<engine::Node> objLevelUpChar;
    engine::Ref<engine::Node> objLevelUpEffectGroup;
    engine::Ref<engine::Node> objFriendsLevelUpEffect;
    engine::Ref<engine::Node> objLevelUpInfo;
    std::unique_ptr<LevelUpInfo> levelupInfo;
    engine::Ref<engine::Node> objLelvelUpVictimsCardOri;
    engine::Ref<engine::Node> objCardGradeUpGroup;
    engine::Ref<engine::Node> objTargetChar;
    engine::Ref<engine::Node> objGradeUpChar;
    std::unique_ptr<GradeUpInfo> gradeInfo;
    engine::Ref<engine::Node> objPuzzleCharacterInfo;
    engine::Ref<engine::Node> objMiniCharacterInfo;
    engine::Ref<engine::Node> objMiniCharacterTicketInfo;
    engine::RoutineHandle coRemainSkillTime;
    engine::RoutineHandle coRemainBuffTime;
    bool isInfoPopupOpen = false;
    float m_fWidthSize = 1136;
    // The tab row's x in the template (at the design's width), taken when first laid out.
    std::optional<float> m_fTabRowX;
    // The card lists' scale on a taller screen (FitToHeight), and the owned list's growth.
    float m_fListScale = 1;
    float m_fListRise = 0;
    int m_nCurSortFriend = kFilterAll;
    int m_nLevelUpPrice = 0;
    int m_nCharacterMaxInventory = 0;
    engine::Ref<UIRadioButton> charFilterRadioBtn;
    std::map<int, std::shared_ptr<const CharacterleveldataSQLData>> m_dicCardLevelData;
};
