#include "game/screens/stage/ui_star_map_popup.h"

#include <algorithm>

#include "content/Game.pb.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

namespace {
constexpr engine::Color kOpenInk{0x97 / 255.f, 0x55 / 255.f, 0, 1};
constexpr engine::Color kLockedInk{0x8E / 255.f, 0x8C / 255.f, 0x87 / 255.f, 1};
}  // namespace

void UIStarMapPopup::Describe(engine::Type<UIStarMapPopup>& type) { type.Base<UIBase>(); }

void UIStarMapPopup::InitUI() {
    UIBase::InitUI();
    // TODO(game/lobby): the common UI hides while the map is up (SetCommonUIState).
    SetLabelText("Label_Title", YUUtils::GetText("text_starmap_1"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_starmap_2"));
    SetLabelText("Label_Map_Uncomp", YUUtils::GetText("text_starmap_5"));
    SetLabelText("Label_Map_All", YUUtils::GetText("text_starmap_4"));
    auto* user = UserDataManager::instance();
    lastStage = user ? user->GetLastStage() : 0;
    for (int s = 1; s <= kStagesPerPage; ++s) SetActive("Button_Stage_" + std::to_string(s), false);
    RequetEnterMainStageStarMapReq();
}

void UIStarMapPopup::RequetEnterMainStageStarMapReq() {
    StageFlow::SetPacketInputEnable(false);
    Velmor::Game::EnterMainStageStarMapReq req;
    req.set_offset(0);
    req.set_size(0);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::EnterMainStageStarMapRes>(
        req,
        {this,
         [this](const Velmor::Game::EnterMainStageStarMapRes& res) {
             SetStarMapInfo(res);
             StageFlow::SetPacketInputEnable(true);
         }},
        Velmor::OnUnanswered([](Velmor::RequestEnd) { StageFlow::SetPacketInputEnable(true); }));
}

void UIStarMapPopup::SetStarMapInfo(const Velmor::Game::EnterMainStageStarMapRes& res) {
    badgeId = res.badgeid();
    starQty = res.starqty();
    lstStageInfo.clear();
    lstUnComStageInfo.clear();
    for (const auto& stage : res.mainstages()) lstStageInfo.push_back({stage.stageno(), stage.starqty()});
    for (const auto& stage : lstStageInfo)
        if (stage.starQty < 3) lstUnComStageInfo.push_back(stage);
    // The current stage is open with no stars, and never counts as incomplete.
    auto* user = UserDataManager::instance();
    int cur = user ? user->GetCurStage() : 0;
    if (cur <= lastStage) lstStageInfo.push_back({cur, 0});
    RefreshAndSortMapList();
    ShowStarInfo();
}

void UIStarMapPopup::ShowStarInfo() {
    SetSpriteName("Sprite_MyBadgeIcon", engine::Format("badge_set_{0}", badgeId));
    SetLabelText("Label_MyStarCount", engine::Format("{0:N0}", starQty));
}

int UIStarMapPopup::PageCount() const {
    int pages = 0;
    if (_mapType == StarMapType::All)
        pages = (lastStage + kStagesPerPage - 1) / kStagesPerPage;
    else
        pages = (std::max(static_cast<int>(lstUnComStageInfo.size()), kUncompMinSlots) + kStagesPerPage - 1) /
                kStagesPerPage;
    return std::max(pages, 1);
}

void UIStarMapPopup::SetMapType(StarMapType type) {
    _mapType = type;
    RefreshAndSortMapList();
}

void UIStarMapPopup::RefreshAndSortMapList() {
    auto* user = UserDataManager::instance();
    int cur = user ? user->GetCurStage() : 0;
    int focus = _mapType == StarMapType::All ? std::min(lastStage, preStage > 0 ? preStage : cur)
                                             : static_cast<int>(lstUnComStageInfo.size());
    if (engine::Node* bar = GetControl("Progress"))
        if (auto* w = bar->GetComponent<engine::UIWidget>()) {
            int width = _mapType == StarMapType::All && lastStage >= 1
                            ? std::min(cur * kProgressWidth / lastStage, kProgressWidth)
                            : kProgressWidth;
            w->SetSize({static_cast<float>(width), 12});
        }
    SetActive("Button_Map_All", _mapType == StarMapType::All);
    SetActive("Button_Map_Uncomp", _mapType == StarMapType::UNCOMP);
    // The page holding the focus stage (stages run from 1; the page of stage n is (n-1)/8).
    ShowPage(focus > 0 ? (focus - 1) / kStagesPerPage : 0);
    if (preStage > 0) preStage = 0;
}

void UIStarMapPopup::ShowPage(int page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    for (int s = 1; s <= kStagesPerPage; ++s) FillSlot(s, _page * kStagesPerPage + s - 1);
    SetLabelText("Label_Page", engine::Format("{0} / {1}", _page + 1, PageCount()));
    SetActive("Button_PrevPage", _page > 0);
    SetActive("Button_NextPage", _page + 1 < PageCount());
}

void UIStarMapPopup::FillSlot(int slot, int p) {
    std::string n = std::to_string(slot);
    engine::Node* button = GetControl("Button_Stage_" + n);
    if (!button) return;
    auto* user = UserDataManager::instance();
    int cur = user ? user->GetCurStage() : 0;
    const Stage* entry = nullptr;
    int stageNo = p + 1;
    if (_mapType == StarMapType::UNCOMP) {
        if (p >= static_cast<int>(lstUnComStageInfo.size())) {
            button->SetActive(false);
            return;
        }
        entry = &lstUnComStageInfo[p];
        stageNo = entry->stageNo;
    } else {
        if (p >= lastStage) {
            button->SetActive(false);
            return;
        }
        if (p < static_cast<int>(lstStageInfo.size())) entry = &lstStageInfo[p];
    }
    button->SetActive(true);
    if (auto* b = button->GetComponent<UIButtonBase>()) b->SlotNumber = stageNo;
    if (auto* b = button->GetComponent<engine::UIButton>()) b->SetIsEnabled(entry != nullptr);
    SetColliderEnabled("Button_Stage_" + n, entry != nullptr);
    if (auto* label = YUUtils::FindComponent<engine::UILabel>(button, "Label_StageNum")) {
        label->SetText(std::to_string(stageNo));
        label->SetColor(entry ? kOpenInk : kLockedInk);
    }
    if (auto* sprite = YUUtils::FindComponent<engine::UISprite>(button, "Sprite_Stage"))
        sprite->SetSpriteName(entry ? "kit_slot_price" : "kit_slot_plain");
    for (int k = 1; k <= 3; ++k)
        YUUtils::SetEnable(button, "Sprite_Star_0" + std::to_string(k), entry && k <= entry->starQty);
    YUUtils::SetEnable(button, "Sprite_CurStage", entry && _mapType == StarMapType::All && stageNo == cur);
}

void UIStarMapPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name.find("Button_Stage_") != std::string::npos) return RequestReadyMainStage(SlotNum);
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_Map_All_Disable") return SetMapType(StarMapType::All);
    if (name == "Button_Map_Uncomp_Disable") return SetMapType(StarMapType::UNCOMP);
    if (name == "Button_PrevPage") return ShowPage(_page - 1);
    if (name == "Button_NextPage") return ShowPage(_page + 1);
}

void UIStarMapPopup::RequestReadyMainStage(int stageNo) {
    if (_readyInFlight || stageNo <= 0) return;
    _readyInFlight = true;
    StageFlow::SetSelectMode(ZELT_StageType::STAR_STAGE);
    StageFlow::RequestReadyMain(stageNo, Velmor::Game::ReadyMainStageReq::STAR_MAP,
                                {this, [this](int) { _readyInFlight = false; }});
}

void UIStarMapPopup::OnCloseUI() {
    if (auto& play = UIHooks::Get().playEffSound) play("sfx_002");
    UIBase::OnCloseUI();
}

MABREL_COMPONENT(UIStarMapPopup)
