#pragma once
// After a cleared episode, asks the player to review the game in the app store or to write to
// the help desk. Offered by the quest completion while the plain preference "StoreReview" is
// 0; once the player has chosen either, it is 1 and the popup is never offered again.

#include "game/ui/ui_base.h"

class UIReviewEvent : public UIBaseOf<UIReviewEvent> {
public:
    static void Describe(engine::Type<UIReviewEvent>& type) { type.Base<UIBase>(); }
    static constexpr const char* kPreference = "StoreReview";

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void OnApplicationPause(bool paused) override;

private:
    bool m_bWaitForUnPause = false;
};
