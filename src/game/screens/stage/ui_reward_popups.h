#pragma once
// Two small notices: the reward popup, which every event screen, the login sequence and the
// start popup's care push open for a reward just granted (a title, a message and the item),
// and the boost made free after repeated failures. Both close on their confirm button (or the
// back key). The reward popup tells its opener when it is gone, however it went.

#include <functional>
#include <string>

#include "consts/Enum.pb.h"
#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class ItemPack;
class Reward;
}  // namespace Velmor::Struct

class UIRewardPopup : public UIBase {
public:
    static void Describe(engine::Type<UIRewardPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;

    // The reward in "Reward Item" and "Reward Count" (the big icon and its count) or in
    // "Texture_Character" (a costume or a bonus decoration's picture); null leaves the popup as
    // it is. The two forms differ for bonus decorations and badges, which only the reward form
    // draws as pictures of their own.
    void SetReward(const Velmor::Struct::Reward* reward);
    void SetReward(const Velmor::Struct::ItemPack* itemPack);
    void SetMessage(const std::string& title, const std::string& message);
    // Runs once when the popup is gone: closed by its buttons or torn down with its scene.
    void SetOnClose(std::function<void()> onClose) { _onClose = std::move(onClose); }

    // How one item is drawn: as its icon with a count, a picture without one, or a badge
    // alone in the middle.
    enum class Look { Icon, Picture, Badge };
    static Look LookOf(int itemType, bool rewardForm);

private:
    void Show(int itemType, int itemSId, int itemQty, bool rewardForm);

    std::function<void()> _onClose;
};

class UIConsecutiveFailuresCareNotiPopup : public UIBase {
public:
    static void Describe(engine::Type<UIConsecutiveFailuresCareNotiPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The boost now free: its big icon and its name in the message.
    void SetInfo(Velmor::Enum::StageBuffItemSId itemSId);
};
