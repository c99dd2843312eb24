#pragma once
// What the clear screens of event stages that award no stars of the main map share: the medal
// group, the flight of what was won (the medals, and the room-deco silver bells) to the status
// bar, and the way out, to the town or, where the event has a next stage, to the start popup
// over the board. Each screen is left once, however often its buttons are tapped. The screens:
// the event-stage clear (ui_result_clear_event_stage.h), the birthday event's reward list
// (ui_result_clear_reward_list.h) and the continuous-clear ladder (ui_result_clear_continuous.h).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace engine {
class SkeletonAnimation;
class SpriteAnimator;
}  // namespace engine

class UIResultClearEventBase : public UIBase {
public:
    static void Describe(engine::Type<UIResultClearEventBase>& type);
    void OnCloseUI() override;
    // A screen that goes while it holds the request lock of its way on gives it back.
    void OnDestroy() override;
    void GotoLobby();
    // The card's opening (its clip's events call these): the four cheering rigs, a shown copy
    // of the confetti under the screen.
    void ShowSpineEff();
    void OnMakeParticlePrefab();
    // The flight of what was won, then `complete`, the screen staying.
    void ShowMoneyProcess(std::function<void()> complete);
    bool completeMoneyEff = false;
    int stageNo = 0;
    int rewardPankoro = 0;
    int rewardBonusPankoro = 0;

protected:
    // The set-up the event clear screens share: texts, status bar, sounds, the particle group
    // and the rigs (under `leftHolder` and `rightHolder`, the garlands under their own).
    void InitCommon(const char* leftHolder, const char* rightHolder);
    // "Reward2": the medals and their character-skill bonus.
    void ShowMedalGroup();
    // Flies what was won, then `complete`, or (none) leaves for the town.
    engine::Routine MoveMoneyProcess(std::function<void()> complete, bool silverBells, int silverCount);
    // `hideWide` hides the wide home button too while the screen leaves for the town.
    void Leave(bool next, bool hideWide = true);
    virtual void PlayNextLevel() {}
    // The first step of every ready answer (and of a next stage that has none to ask for).
    void HideNextAndHome();
    // The request lock of the way on to the next stage: taken when the player chooses it, given
    // back by the ready answer, or by the screen's end when that answer never reaches it.
    void ReleasePacketLock();
    // The silver bells that fly with the medals on a room-deco clear (the event-stage screen's).
    virtual int SilverBellCount() const { return 0; }
    // A row of reward icons that the card shows at their drawing's own size.
    void SetIconPixelPerfect(std::string_view name, const std::string& sprite);
    // The cards' opening clip: its events bring the cheer and the confetti.
    static constexpr const char* kOpeningClip = "UIResultClearEvent_Open";
    // Half the gap between the medal group's two halves.
    static constexpr float kGroupHalfGap = 83;
    bool _leaving = false;
    bool _packetLock = false;
    engine::Ref<engine::Node> objParticle;
    engine::Ref<engine::Node> objClear;
    engine::Ref<engine::SkeletonAnimation> _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight;
};
