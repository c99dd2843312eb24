#pragma once
// The game-start popup: the stage number and its goals, the boost slots, the equipped
// characters and the play button. Play spends a heart on the server and starts the puzzle;
// the popup sends one start request at a time however often the button is tapped, and lets
// the player try again when it fails. Event stages reuse it with a variant component.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Game {
class StartMainStageRes;
}
namespace Velmor::Event {
class ComebackRewardEvent_BoxNotiPush;
}
namespace engine {
class Animator;
}
enum class MissionString;

class UIGameStart : public UIBaseOf<UIGameStart> {
public:
    // Whether this popup opened the status bar itself (and closes it again with itself).
    bool MadeMainStatus() const { return bMadeMainStatus; }
    static void Describe(engine::Type<UIGameStart>& type);

    void InitUI() override;
    void UninitUI() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The status bar stays tappable over the popup: hearts bought there let the play begin.
    bool KeepsCommonUIOnTop() const override { return true; }
    // In the puzzle scene the back key leaves for the town, as the close button does; a
    // finished or abandoned board has nothing to go back to.
    void OnBackButtonClicked() override;

    // A start request is out, or the popup is on its way out: the play button does nothing.
    bool IsRequesting() const { return _requesting || _leaving; }

    // ---- stage and goals -------------------------------------------------------------------------
    // Rebuilds the stage number and goal panel from the selected stage.
    void SetInfo();
    // The goal guide's pages of the stage's goal type ("Button_Info").
    void ShowMissionGuide();
    // The guide pages of a goal type, in order; none for a type without a guide.
    static std::vector<std::string> MissionGuidePages(MissionString type);
    // x of each goal item and their scale, for 1..4 goals; empty for any other count.
    struct GoalLayout {
        std::vector<float> x;
        float scale = 1;
    };
    static GoalLayout MissionLayout(int count);

    // ---- boosts (ui_game_start_items.cpp) --------------------------------------------------------
    // The boosts of the chosen slots, in slot order, as every start request lists them.
    std::vector<Velmor::Enum::StageBuffItemSId> GetItemList() const;
    // After the item purchase popup bought `itemKey`: the new count, and the slot chosen.
    void Purchased(int itemKey);
    // The sale tags of the discount event's icon.
    void UpdateEventIcons();
    bool IsItemSelected(int slot) const;
    const std::vector<int>& ItemList() const { return ingameItemList; }
    // "99+" from 100 on.
    static std::string CountText(int count);
    // "{0:00}:{1:00}:{2:00}" from an hour on, else "{0:00}:{1:00}".
    static std::string PassTimeText(int64_t remainMillis);

    // ---- characters (ui_game_start_characters.cpp) -----------------------------------------------
    void UpdatePuzzleCharacterInfo();
    void UpdateMiniCharacterInfo();
    void UpdateMiniKobGoldenTicket();
    void SetMiniKobGoldenTicket(int64_t remainMills);
    void PlayAnimateMiniInfoPopup(bool open);
    // The small picture of a skill's type ("_big" and "_dim" forms beside it).
    static std::string SkillTypeSprite(int skillID);
    // The mini skill's fill: the share of the skill's time gone, 1 without a total.
    static float MiniSkillFill(int64_t remainMillis, int64_t totalMillis);

    // ---- for the event variants (ui_game_start_component.h) ---------------------------------
    // The main stage's play (the Christmas variant keeps it).
    void OnPlayButtonClicked();
    // Not enough hearts: the heart shop.
    void OnPopupHeartShop();
    void PlayAnimationGameStart();
    // After a start reply: releases the request lock and moves into the puzzle.
    void StartGame();
    // A start request is out (the variants' own requests too): one at a time.
    void BeginStartRequest() { _requesting = true; }
    // The start request ended without its reply (an error, a refusal, a time-out, a
    // duplicate, a cleared queue): the locks go and the play button takes taps again.
    void EndStartUnanswered();

    // ---- events riding on normal play (ui_game_start_events.cpp) ------------------------------
    void UpdateBasketEvent();
    void UpdateFlowerEvent();
    // The cached notices' strips and popups, on the first frame; at most one bottom strip.
    void UpdateEventInfo();
    // The in-puzzle flags of the events, from the pushes cached when the stage starts.
    void SetEventInfo();
    void PlayAnimateInfoPopup(bool open);
    bool IsInfoPopupOpen() const { return isInfoPopupOpen; }
    // "text_post_desc_14" (days, hours), "_16" (hours, minutes) or "_17" (minutes, seconds).
    static std::string RemainTimeText(int64_t remainMillis);
    // 1 + the goals reached, at most 3.
    static int FlowerGrade(const std::vector<int>& goals, int cleared);
    // The comeback box's plays, shown by its strip.
    static inline int nBoxGauge = 0;

private:
    void OnStart(const Velmor::Game::StartMainStageRes& res);
    void OnCloseClicked();
    engine::Routine AnimClose();
    // Removes the popup, and the status bar it opened.
    void CloseUI(bool now = false);
    engine::Routine UpdateBasketTime();
    void PlayBasketEff();
    void SetBasketTexture(const char* widget, const std::string& path);
    bool PlaceComebackStrip(const Velmor::Event::ComebackRewardEvent_BoxNotiPush& push);
    // An object template under the popup, its names registered; none when it is missing.
    engine::Node* PlaceStrip(const std::string& templateName, engine::Vec3 localPos, const char* name = nullptr);

    // boost slots
    void BuildItemSlots();
    void SelectItem(int slot);
    void SelectFreeItem(int slot);
    void BuyItem(int slot);
    void ShowItemPurchase(int item);
    void UpdateTimePassItem(engine::Node* slot, int item, int64_t remainMillis);
    void ResetItemInfo(engine::Node* slot, int item);
    void ShowConsecutiveFailuresCare();
    engine::Node* SlotOf(int slot) const;
    // countdowns
    engine::Routine CountMiniSkill(int64_t remainMillis, int64_t totalMillis);
    engine::Routine CountGoldenTicket(int64_t remainMillis);
    void OpenCharacterRoom();

    engine::Ref<engine::Animator> anim;
    bool bMadeMainStatus = false;
    std::vector<int> ingameItemList;
    std::map<int, engine::Ref<engine::Node>> m_dicItemObject;
    std::map<int, bool> m_dicItemSelected;
    std::map<int, int> m_dicItemCount;
    std::map<int, bool> m_dicUsingTimePassItem;
    float m_fUpdateTime = 0;
    bool isInfoPopupOpen = false;
    bool isMiniInfoPopupOpen = false;
    MissionString m_MissionType{};
    engine::RoutineHandle coRemainTime;
    engine::RoutineHandle coGoldenTicket;

    bool _requesting = false;
    bool _leaving = false;
};
