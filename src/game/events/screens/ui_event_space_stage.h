#pragma once
// The space event's screen: a path of ten planets played in order, the current one lit and
// marked free while it costs no heart, rewards on the planets ahead and the final reward on
// the tenth. It plays its own music and, while the path is not finished, a looping twinkle.
// The stages start on the own-stage road (EventScreen::RequestSeriesReady); the town reopens
// the screen after one of them.

#include "content/Event.pb.h"
#include "engine/core/math.h"
#include "game/events/screens/event_screen.h"

class UIEventSpaceStage : public EventScreen {
public:
    using EnterRes = Velmor::Event::UniverseStageEvent_EnterRes;

    static void Describe(engine::Type<UIEventSpaceStage>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void OnDestroy() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static constexpr int kStageCount = 10;
    static constexpr int kFinalStage = 10;
    // The planet's place inside "Stages"; stage 1 for a number outside the path.
    static engine::Vec3 GetStagePosition(int stage);

    int _currentStage = 1;
    int _freeStage = 0;

private:
    void UpdateStageItem(engine::Node* go, int stage, const Velmor::Struct::Reward* reward);
    void RequestGameStartPopup(int stage);
    void StopEffectSound();

    bool _effectSound = false;  // the looping twinkle runs
};
