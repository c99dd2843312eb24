#include "game/screens/stage/ui_star_map_popup.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/animator.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_widgets.h"

#include <cmath>

namespace {
constexpr const char* kOpenInk = "#975500FF";
constexpr const char* kOpenGlow = "#FFDE83FF";
constexpr const char* kLockedInk = "#8E8C87FF";
constexpr const char* kLockedGlow = "#FDDDDDFF";
constexpr float kPlayEffSeconds = 1.2f;
constexpr float kPlayEffStep = 0.1f;
}  // namespace

void UIStarMapPopup::Describe(engine::Type<UIStarMapPopup>& type) { type.Base<UIBase>(); }

// ---- the stamp card's mark --------------------------------------------------------------------

void UIStarMapStageEvent::Describe(engine::Type<UIStarMapStageEvent>& type) { (void)type; }

void UIStarMapStageEvent::SetEvent(engine::Node* parent, int stage) {
    if (UIStarMapStageEvent* mark = GetNode(parent)) mark->UpdateOvvoStickerStageStampEvent(stage);
}

UIStarMapStageEvent* UIStarMapStageEvent::GetNode(engine::Node* parent) {
    if (!parent) return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (auto* mark = parent->Child(i)->GetComponent<UIStarMapStageEvent>()) return mark;
    auto proto = StageFlow::LoadObjectTemplate("UI_StarMapStageEvent");
    if (!proto) return nullptr;
    engine::Node* made = engine::Instantiate(*proto, parent);
    made->SetName("Event");
    made->SetLocalScale(engine::Vec3(1, 1, 1));
    made->SetLocalPosition(engine::Vec3(0, 0, 0));
    UIBase::SetLabelText(made, "Label_Goal", YUUtils::GetText("text_ovvostamp_etc_1"));
    return made->GetComponent<UIStarMapStageEvent>();
}

void UIStarMapStageEvent::UpdateOvvoStickerStageStampEvent(int stage) {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::OvvoStickerStageStampEvent_LastStageNotiPush>();
    UIBase::SetEnable(engine::Component::GetNode(), "StampEvent", push && stage == push->lasttargetstageno());
}

// ---- the map -------------------------------------------------------------------------------------

void UIStarMapPopup::InitUI() {
    UIBase::InitUI();
    if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
        ui->SetCommonUIState(UIManager::kCommonHide, false);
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
}

engine::Routine UIStarMapPopup::showPlayStageEff(engine::Ref<engine::Node> objStage) {
    engine::Node* eff = GetControl("PlayStageEff");
    if (eff && objStage) {
        eff->SetParent(objStage.Get(), false);
        eff->SetLocalPosition(engine::Vec3(0, 0, 0));
        eff->SetActive(true);
        if (auto* clip = eff->GetComponent<engine::Animator>()) clip->Play("UIStarMapPlayEff");
        if (auto& play = UIHooks::Get().playEffSound) play("sfx_004");
        // The cheer: a glow that swells and fades over its length.
        for (float t = 0; t < kPlayEffSeconds; t += kPlayEffStep) {
            float s = 1 + 0.25f * std::sin(t / kPlayEffSeconds * 3.14159f);
            eff->SetLocalScale(engine::Vec3(s, s, 1));
            co_await engine::Seconds(kPlayEffStep);
        }
        eff->SetActive(false);
    }
    SetClickable(true);
}

void UIStarMapPopup::ShowPage(int page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    for (int s = 1; s <= kStagesPerPage; ++s) FillSlot(s, _page * kStagesPerPage + s - 1);
    SetLabelText("Label_Page", engine::Format("{0} / {1}", _page + 1, PageCount()));
    SetActive("Button_PrevPage", _page > 0);
    SetActive("Button_NextPage", _page + 1 < PageCount());
    if (engine::Node* connector = GetControl("Connector"))
        connector->SetLocalScale(_page == 0 ? engine::Vec3(0.01f, 0.01f, 1) : engine::Vec3(1, 1, 1));
    for (const char* load : {"Sprite_Load_01", "Sprite_Load_02", "Sprite_Load_03"}) SetActive(load, true);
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
        label->SetColor(GetColorFromString(entry ? kOpenInk : kLockedInk));
        label->SetEffectColor(GetColorFromString(entry ? kOpenGlow : kLockedGlow));
    }
    if (auto* sprite = YUUtils::FindComponent<engine::UISprite>(button, "Sprite_Stage"))
        sprite->SetSpriteName(entry ? "icon_starMap_stage_on" : "icon_starMap_stage_off");
    for (int k = 1; k <= 3; ++k)
        YUUtils::SetEnable(button, "Sprite_Star_0" + std::to_string(k), entry && k <= entry->starQty);
    UIStarMapStageEvent::SetEvent(button, stageNo);
    if (entry && _mapType == StarMapType::All && preStage > 0 && stageNo == preStage) {
        SetClickable(false);
        preStage = 0;
        StartRoutine(showPlayStageEff(engine::Ref<engine::Node>(button)));
    }
    YUUtils::SetEnable(button, "Sprite_CurStage", entry && _mapType == StarMapType::All && stageNo == cur);
}

void UIStarMapPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name.find("Button_Stage_") != std::string::npos) return RequestReadyMainStage(SlotNum);
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_BadgeInfo") {
        // TODO(game/tutorial): the guide book ("UI_GuideBook") shows this page; until it is
        // here the hook is unset and nothing opens.
        if (auto& pages = UIHooks::Get().setGuideBookPages) {
            pages({"Tutorial_BadgeGuide"});
            if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
                ui->CreateUI(E_UI_LAYER_POPUP, "UI_GuideBook", E_UI_CREATE_MODE_ADDITIVE, true);
        }
        return;
    }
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
    if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
        ui->SetCommonUIState(UIManager::kCommonShow, true);
    if (auto& play = UIHooks::Get().playEffSound) play("sfx_002");
    UIBase::OnCloseUI();
}

MABREL_COMPONENT(UIStarMapPopup)
MABREL_COMPONENT(UIStarMapStageEvent)
