#pragma once
// The group rank match, shown as a car race: the server puts the player into a group whose
// players race over the main stages, each scored by the main stage reached. A player below
// the event's registration stage races without a place. The screen draws the server's board
// on a road of up to fifty places in five sections of ten, opens a player's profile card,
// starts the player's current main stage (after which the town reopens it) and, once the
// period is over, claims the one reward of the final place.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class UIRacingEvent : public EventScreen {
public:
    static void Describe(engine::Type<UIRacingEvent>& type);
    const EventRow& Row() const override;

    using EnterRes = Velmor::Event::StageGroupRankMatchEvent_EnterRes;

    // The open screen, from its first enable until it is destroyed.
    static inline UIRacingEvent* instance = nullptr;

    static constexpr int kSections = 5;
    static constexpr int kPlacesPerSection = 10;

    // The road's scroll position for the own rank on a board of `entries`: 0 when the own
    // section or the board's last is below the first, else own over last, at most 1.
    static float ScrollValueOf(int entries, int myRank);
    // The reward the own rank earns: the last tier holding it among the tiers the screen has a
    // group for (`onScreen[i]` for tier i); none for rank 0.
    static std::optional<Velmor::Struct::Reward> RewardOf(const EnterRes& res, int myRank,
                                                          const std::vector<bool>& onScreen);

    // The medal picture of a reward row: a single place on the podium has one; any other row
    // none (empty).
    static std::string MedalOf(const Velmor::Struct::RewardRange& tier);

    // Sends the enter request and opens the screen on its answer; false when nothing was sent.
    static bool RequestEnter();

    void Awake() override;
    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The device's back key leaves the race as its close button does.
    void OnBackButtonClicked() override;

    void SetInfo(const EnterRes& res);
    void UpdateRanking();
    void UpdateListItem(engine::Node* section, int index, int itemCount = kSections);
    // The profile of `userKey` in the answer; the player's own server profile for the own key;
    // else none.
    const Velmor::Struct::UserProfile* GetUserProfile(const std::string& userKey) const;

    void RequestGameStartPopup(int stageNo);
    void RequestGetReward();
    void RequestUserProfilePopup(int rank);

    int MyRank() const { return myRank; }
    bool Registered() const { return _registered; }

private:
    engine::Routine ShowRoad(float scrollValue);
    void ShowReceived(const char* key);
    void FillPlace(engine::Node* place, int placeNo, const Velmor::Struct::Ranking& entry);

    std::shared_ptr<EnterRes> _res;
    std::map<int, Velmor::Struct::Ranking> dicRanking;
    int myRank = 0;
    bool _registered = false;
    std::optional<Velmor::Struct::Reward> _myReward;
    bool _claiming = false;
    std::shared_ptr<engine::RoutineHandle> _roadRoutine;
};
