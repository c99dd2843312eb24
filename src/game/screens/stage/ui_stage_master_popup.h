#pragma once
// Two small screens of the stage road: the skill-info balloon of a successive-victories stage,
// beside the puzzle's balloon anchor, and the stage-master popup that congratulates the player
// who cleared the last main stage (the clear screen opens it from the server's notice).

#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class UserProfile;
}

class UISkillInfo : public UIBase {
public:
    static void Describe(engine::Type<UISkillInfo>& type);
    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

class UIStageMasterPopup : public UIBase {
public:
    static void Describe(engine::Type<UIStageMasterPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetInfo(int stageNo);
    // The display name is cut to this many characters, "..." after a cut.
    static constexpr int kNameLength = 15;

private:
    // The chosen decoration's thumbnail, or the downloaded photo.
    void SetPortrait(const Velmor::Struct::UserProfile& profile);
};
