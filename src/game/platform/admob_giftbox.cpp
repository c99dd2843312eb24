// The lobby's advert gift box and its reward popup.
#include <algorithm>

#include "content/System.pb.h"
#include "engine/core/log.h"
#include "game/content/item_util.h"
#include "game/core/extension_protobuf.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Asks the server for the state of the gift box, shows either a countdown or a watch button, and
// after a watched advert claims the gift and shows it in a second popup. RequestEnter opens the
// first popup from the server's answer, and a click on its confirm button hands AdmobManager a
// callback that runs once the reward is earned. Both answers also carry the wait until the next
// gift, which is passed on to the lobby's button. Callbacks that may outlive the first popup hold
// it through an engine::Ref and test that before use.
MABREL_COMPONENT(UIAdGiftBoxPopup)
MABREL_COMPONENT(UIAdGiftBoxRewardPopup)

namespace {

// The hook is empty until the lobby sets it, and calling an empty std::function throws, hence the
// test.
void UpdateLobbyButton(int64_t remainMillis) {
    if (auto& update = AdmobManager::s_updateAdvertisementTime) update(remainMillis);
}

}  // namespace

void UIAdGiftBoxPopup::RequestEnter() {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    net->Request<Velmor::System::AdGiftBoxEnterRes>(
        Velmor::System::AdGiftBoxEnterReq(), [](const Velmor::System::AdGiftBoxEnterRes& res) {
            // Created only once the answer is here, so the popup never stands open without its
            // data.
            auto* ui =
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AdGiftBoxPopup", E_UI_CREATE_MODE_ADDITIVE);
            if (auto* popup = dynamic_cast<UIAdGiftBoxPopup*>(ui)) popup->SetInfo(res);
        });
}

void UIAdGiftBoxPopup::SetInfo(const Velmor::System::AdGiftBoxEnterRes& res) {
    // A negative wait counts as 0, so exactly one of the two buttons is active: 0 enables the
    // confirm button, 5000 shows the disabled one and starts the countdown.
    int64_t remain = std::max<int64_t>(0, res.remainmills());
    SetActive("Button_Disable", remain > 0);
    SetActive("Button_Confirm", remain == 0);
    SetActive("Effects", true);
    SetLabelText("Label_Title (1)", YUUtils::GetText("text_ad_gift_main_3"));
    SetLabelText("Label_Title (2)", YUUtils::GetText("text_ad_gift_main_4"));
    SetLabelText("Label_Desc",
                 YUUtils::GetText("text_ad_gift_main_6") + "\n" + YUUtils::GetText("text_ad_gift_main_7"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("text_ad_gift_main_5"));
    SetLabelText("Button_Label_Disable", res.step() < kFinalStep
                                             ? YUUtils::GetTextFormat("text_ad_gift_main_8", res.step())
                                             : YUUtils::GetText("text_ad_gift_main_9"));
    if (remain > 0) {
        // SetInfo may run again on an open popup; an earlier countdown would go on writing to the
        // same label.
        StopAllRoutines();
        engine::Ref<UIAdGiftBoxPopup> self(this);
        StartRoutine(ExtensionProtoBuf::UpdateTime(
            static_cast<double>(remain), 1.0f,
            [self](TimeSpan left) {
                if (self) self->SetLabelText("Button_Label_AdTime", AdTimeText(left.count()));
            },
            [self] {
                // The end of the countdown swaps the buttons locally, without asking the server
                // again.
                if (!self) return;
                self->SetActive("Button_Disable", false);
                self->SetActive("Button_Confirm", true);
            }));
    }
    UpdateLobbyButton(remain);
}

void UIAdGiftBoxPopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Confirm") {
        engine::Log::Info("OnClickedAdvertisement");
        engine::Ref<UIAdGiftBoxPopup> self(this);
        AdmobManager::instance()->Show(AdmobType::MainLobby, [self] {
            // Looked up anew, because the advert ran since the click; without a manager no claim
            // is sent.
            auto* net = Velmor::NetworkManager::Find();
            if (!net) return;
            net->Request<Velmor::System::AdGiftBoxRewardRes>(
                Velmor::System::AdGiftBoxRewardReq(), [self](const Velmor::System::AdGiftBoxRewardRes& res) {
                    auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AdGiftBoxRewardPopup",
                                                                  E_UI_CREATE_MODE_ADDITIVE);
                    // The gift and the lobby's wait are shown even if the first popup has gone
                    // meanwhile; only closing it needs self.
                    if (auto* popup = dynamic_cast<UIAdGiftBoxRewardPopup*>(ui)) popup->SetInfo(res);
                    UpdateLobbyButton(std::max<int64_t>(0, res.remainmills()));
                    if (self) self->OnCloseUI();
                });
        });
    }
}

void UIAdGiftBoxRewardPopup::SetInfo(const Velmor::System::AdGiftBoxRewardRes& res) {
    SetLabelText("Label_Desc", YUUtils::GetText("text_event_collect_croquette_19"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("text_ad_gift_popup_1"));
    const auto& reward = res.reward();
    SetLabelText("Label_RewardCount", "x" + std::to_string(reward.itemqty()));
    // The template has two picture widgets, and just one is shown: the texture for a character
    // item, the sprite for the rest.
    bool character = reward.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    SetActive("Sprite_Reward", !character);
    SetActive("Texture_Char", character);
    if (character)
        // Not pixel-perfect: the costume fills the frame the template gives it. One the bundles
        // hold no picture of (the level-up bottles) shows its big icon instead.
        SetCostumePicture(GetNode(), "Texture_Char", "Sprite_Reward",
                          ItemUtil::GetSpriteName(reward.itemtype(), reward.itemsid()), false,
                          ItemUtil::GetBigSpriteName(&reward));
    else
        SetSpriteName("Sprite_Reward", ItemUtil::GetBigSpriteName(&reward));
}

void UIAdGiftBoxRewardPopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}
