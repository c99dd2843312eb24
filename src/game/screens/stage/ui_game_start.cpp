#include "game/screens/stage/ui_game_start.h"

#include "game/app/vx_common.h"

#include <string>

#include "content/Game.pb.h"
#include "game/core/game_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

void UIGameStart::Describe(engine::Type<UIGameStart>& type) { type.Base<UIBase>(); }

void UIGameStart::InitUI() {
    UIBase::InitUI();
    if (VXCommon* root = VXCommon::Existing()) root->CheckFirstFreeHeart();
    SetLabelText("Label_Basket_Title", YUUtils::GetText("text_treasure_basket_lobby_1"));
    SetActive("Popup_Info", false);
    SetActive("Button_FullTouch", false);
    Refresh();
    UpdateBasketEvent();
    UpdateFlowerEvent();
}

void UIGameStart::Start() {
    UIBase::Start();
    UpdateEventInfo();
}

void UIGameStart::Refresh() {
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    SetLabelText("Label_Level", YUUtils::GetTextFormat("text_gamestart_stage", stage));
    SetLabelText("Label_Play", YUUtils::GetText("text_gamestart_play"));
    for (int slot = 0; slot < 4; ++slot) {
        int owned = user ? user->GetStageBuffItemCount(kBoosts[slot]) : 0;
        std::string n = std::to_string(slot + 1);
        SetLabelText("Label_ItemCount_" + n, owned > 99 ? std::string("99+") : std::to_string(owned));
        SetActive("Sprite_ItemOn_" + n, _boostOn[slot]);
    }
}

void UIGameStart::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Play" || name == "Button_Play_Gauge") return OnClickedPlay();
    if (name == "Button_Close") return Leave();
    if (name == "Button_Comeback") return PlayAnimateInfoPopup(true);
    if (name == "Button_FullTouch") {
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
        return;
    }
    if (name == "Button_Basket") {
        // TODO(game/events): the basket screen ("UI_BasketEvent") opens here.
        return;
    }
    if (name.rfind("Button_Item_", 0) == 0) {
        int slot = std::stoi(name.substr(12)) - 1;
        if (slot < 0 || slot >= 4 || _requesting) return;
        auto* user = UserDataManager::instance();
        // A boost the player has none of stays off.
        // TODO(store): offer the stage-item purchase instead.
        if (!_boostOn[slot] && (!user || user->GetStageBuffItemCount(kBoosts[slot]) < 1)) return;
        _boostOn[slot] = !_boostOn[slot];
        Refresh();
    }
}

void UIGameStart::OnBackButtonClicked() {
    if (_requesting) return;  // the start reply decides where the player goes
    Leave();
}

void UIGameStart::Leave() {
    if (_requesting || _leaving) return;
    if (StageFlow::InPuzzle()) {
        _leaving = true;
        OnCloseUINow();
        StageFlow::GotoLobby();
        return;
    }
    OnCloseUI();
}

void UIGameStart::OnClickedPlay() {
    if (_requesting || _leaving) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    if (user->GetHeartCount() <= 0 && !user->GetUsingHeartTimeCoupon() && !user->GetUnlimitedHeartEvent()) {
        OnPopupHeartShop();
        return;
    }
    _requesting = true;
    if (auto& sound = UIHooks::Get().playEffSound) sound("sfx_028-01");
    StageFlow::Data().SetGameFailedCount(1);
    Velmor::Game::StartMainStageReq req;
    req.set_stageno(user->GetSelectStage());
    for (int slot = 0; slot < 4; ++slot)
        if (_boostOn[slot]) req.add_equipstagebuffitemsids(kBoosts[slot]);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::StartMainStageRes>(
        req, {this, [this](const Velmor::Game::StartMainStageRes& res) { OnStart(res); }},
        {this, [this](Velmor::RequestEnd) { _requesting = false; }});
}

void UIGameStart::OnStart(const Velmor::Game::StartMainStageRes& res) {
    _requesting = false;
    StageFlow::Data().ApplyStart(res, GameDataManager::Stars::Replace);
    StartGame();
}

std::vector<Velmor::Enum::StageBuffItemSId> UIGameStart::GetItemList() const {
    std::vector<Velmor::Enum::StageBuffItemSId> items;
    for (int slot = 0; slot < 4; ++slot)
        if (_boostOn[slot]) items.push_back(kBoosts[slot]);
    return items;
}

void UIGameStart::OnPopupHeartShop() {
    // TODO(store): the heart shop (EnterHPStoreReq) opens here.
    SetActive("Sprite_NoHeart", true);
}

void UIGameStart::PlayAnimationGameStart() {
    // The popup stays on screen while the puzzle loads: the play button reads as pressed.
    SetActive("Sprite_NoHeart", false);
    SetColliderEnabled("Button_Play", false);
}

void UIGameStart::StartGame() {
    StageFlow::SetPacketInputEnable(true);
    SetEventInfo();
    _leaving = true;
    OnCloseUINow();
    StageFlow::StartGame();
}

MABREL_COMPONENT(UIGameStart)
