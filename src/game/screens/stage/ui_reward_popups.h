#pragma once
// Two small notices the start popup opens from the server's care pushes: the reward granted
// for clearing many stages (a title, a message and the reward), and the boost made free
// after repeated failures. Both close on their confirm or close button and hold no state
// beyond what they show.

#include <string>

#include "consts/Enum.pb.h"
#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class Reward;
}

class UIRewardPopup : public UIBase {
public:
    static void Describe(engine::Type<UIRewardPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The reward's icon and count in "Reward".
    void SetReward(const Velmor::Struct::Reward& reward);
    void SetMessage(const std::string& title, const std::string& message);
};

class UIConsecutiveFailuresCareNotiPopup : public UIBase {
public:
    static void Describe(engine::Type<UIConsecutiveFailuresCareNotiPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The boost now free: its big icon and its name in the message.
    void SetInfo(Velmor::Enum::StageBuffItemSId itemSId);
};
