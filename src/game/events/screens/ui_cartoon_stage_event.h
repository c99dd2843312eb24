#pragma once
// The cartoon event's screen: its stages on a strip whose entries go up and down, each played
// until it has three stars; a cleared stage may open its cartoon page; once every stage has
// three stars the series' bonus is claimed. The stages start on the own-stage road
// (EventScreen::RequestSeriesReady), and the town reopens the screen after one of them.
//
// The hub of the cartoon and the continuous-clear events (UICartoonStageNStageContinuousClearEvent)
// may stand beneath it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class UICartoonStageEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::CartoonStageEvent_EnterRes;
    using StageInfo = EnterRes::StageInfo;

    static void Describe(engine::Type<UICartoonStageEvent>& type);
    const EventRow& Row() const override;

    // Sends the enter request; the answer opens the screen.
    static bool RequestEnter();

    void InitUI() override;
    void OnDestroy() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // The sprite of "Sprite_Event_String" follows the lobby's dessert package icon.
    void UpdateEventButton();

    // ---- rules of the strip, apart from the drawing ----------------------------------------------
    static constexpr int kNoLimit = 9999;
    static constexpr int kFullStars = 3;
    // The stage of the first record (in answer order) without a star, or kNoLimit.
    static int PlayLimit(const EnterRes& res);
    // Where the strip's scroll bar goes for that first record (none: -1).
    static float ScrollValueOf(int firstUnstarredStage, int stageCount);
    static bool IsPlayable(const StageInfo& info, bool periodRunning, int playLimit);

    bool isRewarded = false;
    bool isAllCompleted = false;
    int finalRewardCharacterID = 0;  // from the template; 0: none
    std::vector<std::string> lstCartoonUrl;

private:
    void UpdateStageItem(engine::Node* go, const StageInfo* info, bool isPlayable);
    void RequestGameStartPopup(int stageNo);
    void RequestGetReward();
    void UpdateGetButton();
    engine::Routine FadeInStrip(float value);

    std::map<int, StageInfo> _stageInfoes;
    std::vector<engine::Ref<engine::Node>> _entries;  // the entries of the last fill
};
