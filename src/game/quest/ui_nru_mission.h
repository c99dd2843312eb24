#pragma once
// The mission board of new and returning players ("UI_NRUMission", popup layer): up to four
// steps, each a list of small missions with a reward each and a bonus for finishing the step,
// and the time until the next missions open. The server decides everything; the board shows
// the reply that opened it, claims rewards and offers from each unfinished mission a shortcut
// to the place in the game where it is done.
//
// It opens from the lobby's event bar ("Button_NRUMission") and, after login, from the cached
// NRUMission_NotiPush; both are registered with the lobby's actions when this library loads.

#include <functional>
#include <string>
#include <vector>

#include "content/Mission.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

class VXUIListItem;
class VXUIScrollView;

class UINRUMission : public UIBase {
public:
    static void Describe(engine::Type<UINRUMission>& type);

    static constexpr int kSteps = 4;
    static constexpr int64_t kDayMillis = 86'400'000;

    // What a mission's shortcut leads to.
    enum class Shortcut { None, NextStage, LobbyButton, QuestSpecial, QuestSecret, Undefined };
    struct ShortcutTarget {
        Shortcut kind = Shortcut::Undefined;
        const char* button = nullptr;  // the lobby button of a LobbyButton shortcut
    };
    static ShortcutTarget ShortcutOf(Velmor::Enum::MissionType type);

    // The missions of a step in display order: claimable, in progress, locked, claimed, each by
    // id; the step's bonus type is never listed.
    static std::vector<Velmor::Mission::NRUMission_Mission> Ordered(const Velmor::Mission::NRUMission_Step& step);
    // The bonus is claimable only when its progress equals its goal, and not yet claimed.
    static bool BonusClaimable(const Velmor::Mission::NRUMission_Mission& bonus) {
        return bonus.curpoint() == bonus.goalpoint() && !bonus.rewarded();
    }
    // A row's description: the list text with its progress in colour.
    static std::string MissionDesc(const Velmor::Mission::NRUMission_Mission& mission);
    // The bottom box's text of a reply, or empty when it counts down (less than a day left).
    static std::string BottomBoxText(const Velmor::Mission::NRUMission_EnterRes& res);
    // The countdown's text for the time left.
    static std::string CountdownText(int64_t remainMillis);

    static void RequestEnter();
    static void RequestEnter(std::function<void()> onCompleted);

    void SetInfo(const Velmor::Mission::NRUMission_EnterRes& res);
    void OnClickToggle(engine::Node* go, bool enable);
    void UpdateScrollview();
    void UpdateInfoArea();
    void OnUpdateScrollviewItem(VXUIListItem* item, int index);
    void OnClickShortcut(const Velmor::Mission::NRUMission_Mission& mission);
    void OnClickReward(const Velmor::Mission::NRUMission_Mission& mission);
    void RefreshRequestEnter() {}

    int CurrentTap() const { return currentTap; }
    const std::vector<Velmor::Mission::NRUMission_Mission>& List() const { return _list; }
    const Velmor::Mission::NRUMission_EnterRes& Res() const { return _res; }

    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;

private:
    void DrawToggles();
    engine::Routine Countdown(int64_t remainMillis);
    void OnRewarded(int missionId);
    Velmor::Mission::NRUMission_Mission* Held(int missionId);
    const Velmor::Mission::NRUMission_Step* ShownStep() const;

    Velmor::Mission::NRUMission_EnterRes _res;
    int currentTap = 0;
    std::vector<Velmor::Mission::NRUMission_Mission> _list;
    bool _claiming = false;
};
