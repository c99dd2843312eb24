#pragma once
// "UI_ComebackBoxEff": the welcome back of a returning player. The lobby's post-login
// sequence opens it while the comeback notice is cached; it shows the notice's rewards
// fading in one after the other under two garlands, and its confirmation claims them once
// (the goods arrive as the server's inventory pushes) and closes it.

#include "game/ui/ui_base.h"

namespace engine {
class SkeletonAnimation;
}

// One reward of the comeback box, as its master rows name it; the screens show the box's
// rewards straight from the push's records.
struct ComebackBoxRewardInfo {
    int reward_type = 0, reward_id = 0, reward_value = 0;
};

class UIComebackBoxEff : public UIBaseSingleton<UIComebackBoxEff> {
public:
    static void Describe(engine::Type<UIComebackBoxEff>& type) { type.Base<UIBase>(); }

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;

    // The rows stand this far apart around the middle; each fades in after the one before.
    static constexpr float kRowStep = 100, kRowY = -9;
    static constexpr float kFadeSeconds = 0.3f, kFirstDelay = 0.5f, kDelayStep = 0.2f;

private:
    void ShowSpineEff();
    engine::Routine ShowSpineAnim(engine::Ref<engine::SkeletonAnimation> anim);
    void ReuqestReward();

    engine::Ref<engine::Node> objRewardOri, objGrid;
    engine::Ref<engine::SkeletonAnimation> _effGarlandLeft, _effGarlandRight;
    bool _claimed = false;
};
