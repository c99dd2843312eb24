/*
 * Draws the star map popup, where players look over the stars of their main stages and replay
 * them. The server's reply fills two lists, the open stages and those short of three stars;
 * RefreshAndSortMapList then rebuilds the scroll strip, whose callback fills pages of eight
 * buttons through FillSlot. Buttons carry their stage number as slot number, so a tap reaches
 * OnClicked ready to become a replay request. The static preStage triggers a one-time celebration
 * on the stage just played, and a small component puts the stamp-card mark on the buttons.
 */
#include "game/screens/stage/ui_star_map_popup.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tween_component.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/quest/quest_utils.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

#include <cmath>

namespace {
constexpr const char* kOpenInk = "#975500FF";
constexpr const char* kOpenGlow = "#FFDE83FFF";
constexpr const char* kLockedInk = "#8E8C87FF";
constexpr const char* kLockedGlow = "#FDDDDDDFF";
// The effect is polled at this step, so its end is noticed up to about a tenth of a second late,
// and taps come back with it.
constexpr float kPlayEffStep = 0.1f;
constexpr float kFixedScrollBar = 0.03f;
constexpr float kFadeFrom = 0.01f;
constexpr float kFadeSeconds = 0.3f;
}  // namespace

void UIStarMapPopup::Describe(engine::Type<UIStarMapPopup>& type) { type.Base<UIBase>(); }
void UIStarMapListItem::Describe(engine::Type<UIStarMapListItem>& type) { type.Base<VXUIListItem>(); }

// ---- the stamp card's mark --------------------------------------------------------------------

void UIStarMapStageEvent::Describe(engine::Type<UIStarMapStageEvent>& type) { (void)type; }

// Runs on every button fill, so a button that now shows another stage has its mark worked out
// again. Without a parent or a prefab there is no mark to update and the button goes without one.
void UIStarMapStageEvent::SetEvent(engine::Node* parent, int stage) {
    if (UIStarMapStageEvent* mark = GetNode(parent)) mark->UpdateOvvoStickerStageStampEvent(stage);
}

// Looks through the parent's direct children and makes a mark when there is none, so filling the
// same button again reuses the mark instead of stacking a second one.
UIStarMapStageEvent* UIStarMapStageEvent::GetNode(engine::Node* parent) {
    if (!parent) return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (auto* mark = parent->Child(i)->GetComponent<UIStarMapStageEvent>()) return mark;
    auto proto = UITemplates::Lookup("UI_StarMapStageEvent.prefab");
    if (!proto) return nullptr;
    engine::Node* made = engine::Instantiate(*proto, parent);
    made->SetName("Event");
    made->SetLocalScale(engine::Vec3(1, 1, 1));
    made->SetLocalPosition(engine::Vec3(0, 0, 0));
    UIBase::SetLabelText(made, "Label_Goal", YUUtils::GetText("text_ovvostamp_etc_1"));
    return made->GetComponent<UIStarMapStageEvent>();
}

// Hides the mark as well as showing it, also when no push is cached. If the push names stage 40,
// the button of stage 40 shows the mark and the button of stage 41 loses it.
void UIStarMapStageEvent::UpdateOvvoStickerStageStampEvent(int stage) {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::OvvoStickerStageStampEvent_LastStageNotiPush>();
    // The base is named outright because this class's own GetNode, which takes a parent, hides the
    // inherited one.
    UIBase::SetEnable(engine::Component::GetNode(), "StampEvent", push && stage == push->lasttargetstageno());
}

// ---- the map -------------------------------------------------------------------------------------

void UIStarMapPopup::InitUI() {
    UIBase::InitUI();
    // Paired with OnCloseUI, which shows the common UI again.
    if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
        ui->SetCommonUIState(UIManager::kCommonHide, false);
    SetLabelText("Label_Title", YUUtils::GetText("text_starmap_1"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_starmap_2"));
    SetLabelText("Label_Map_Uncomp", YUUtils::GetText("text_starmap_5"));
    SetLabelText("Label_BG_Uncomp", YUUtils::GetText("text_starmap_5"));
    SetLabelText("Label_Map_All", YUUtils::GetText("text_starmap_4"));
    SetLabelText("Label_BG_All", YUUtils::GetText("text_starmap_4"));
    SetLabelText("Label_Uncomp_None", YUUtils::GetText("text_starmap_none_missing"));
    if (engine::Node* list = GetControl("MapList"))
        m_mapScrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    if (m_mapScrollView) {
        m_mapScrollView->RemoveAll();
        m_mapScrollView->GetNode()->SetLocalPosition(engine::Vec3(0, 0, 0));
        m_mapScrollView->SetFixedScrollBar(kFixedScrollBar);
    }
    auto* user = UserDataManager::instance();
    // Needed before the reply arrives: SetStarMapInfo compares the current stage with it, and
    // PageCount and FillSlot take it as the length of the whole map. Without user data it is 0,
    // which leaves one page with its slots hidden.
    lastStage = user ? user->GetLastStage() : 0;
    RequetEnterMainStageStarMapReq();
}

// Input is off from here until the reply has been drawn or the request ends unanswered. Both ways
// out have to turn it on again.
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

// FillSlot reads lstStageInfo by position and derives the stage number from that position, so the
// stages must run from 1 upward without gaps, the current one last. With stages 1 to 12 in the
// reply and 13 current, position 12 is stage 13, open and without stars.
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
    // A current stage beyond lastStage has no place on the map and is not added.
    if (cur <= lastStage) lstStageInfo.push_back({cur, 0});
    RefreshAndSortMapList();
    ShowStarInfo();
}

void UIStarMapPopup::ShowStarInfo() {
    SetSpriteName("Sprite_MyBadgeIcon", engine::Format("badge_set_{0}", badgeId));
    SetLabelText("Label_MyStarCount", engine::Format("{0:N0}", starQty));
    RefreshCustomTableNow(GetNode(), "MyStar");
}

// Rounds up to whole pages: 100 stages give (100 + 7) / 8 = 13. The incomplete filter counts at
// least kUncompMinSlots slots, so 5 missing stages still make (20 + 7) / 8 = 3 pages, whose spare
// slots FillSlot hides. An empty map still has one page.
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

// Rebuilds the strip for the current filter, from its pages to its scroll position. It runs after
// a reply and on a change of filter, and reads both stage lists and lastStage, which must be set
// by then.
void UIStarMapPopup::RefreshAndSortMapList() {
    auto* user = UserDataManager::instance();
    int cur = user ? user->GetCurStage() : 0;
    if (m_mapScrollView) {
        // The node's position and the panel's clip offset go back to zero together, so that the
        // scroll of the previous strip does not carry over to the new one.
        m_mapScrollView->GetNode()->SetLocalPosition(engine::Vec3(0, 0, 0));
        if (auto* panel = m_mapScrollView->Panel()) panel->SetClipOffset(engine::Vec2(0, 0));
    }
    const int pages = PageCount();
    // Worked out before Init because filling a page can clear preStage. The whole map aims at the
    // stage just played, or else the current one. The incomplete filter aims at its end: 30
    // entries make 4 pages and target page 30 / 8 - 1 = 2, which PlaceList clamps to the end of
    // the strip.
    int focus = _mapType == StarMapType::All ? std::min(lastStage, preStage > 0 ? preStage : cur)
                                             : static_cast<int>(lstUnComStageInfo.size());
    if (m_mapScrollView) {
        m_mapScrollView->RemoveAll();
        m_mapScrollView->Init(pages, [this](VXUIListItem* item, int index) { SetMapInfo(item, index); });
    }
    if (engine::Node* bar = GetControl("Progress"))
        if (auto* w = bar->GetComponent<engine::UIWidget>()) {
            // Multiplied before dividing, since whole numbers would lose the fraction: stage 50 of
            // 200 gives 50 * 620 / 200 = 155. The cap keeps the bar at full width when the current
            // stage lies past the last one, and the lastStage test prevents a division by zero.
            int width = _mapType == StarMapType::All && lastStage >= 1
                            ? std::min(cur * kProgressWidth / lastStage, kProgressWidth)
                            : kProgressWidth;
            w->SetSize({static_cast<float>(width), 12});
        }
    // The bar measures the whole map, which a new player's stage barely fills: its title says
    // the stage and the map's length in words.
    SetLabelText("Label_Progress", YUUtils::GetTextFormat("text_starmap_progress_count", std::min(cur, lastStage),
                                                          std::max(lastStage, 0)));
    // The bar stays under both filters (full under the missing stars); the words name the
    // player's stage, which only the whole map has.
    SetActive("Label_Progress", _mapType == StarMapType::All);
    SetActive("Button_Map_All", _mapType == StarMapType::All);
    SetActive("Button_Map_Uncomp", _mapType == StarMapType::UNCOMP);
    SetActive("Label_Uncomp_None", _mapType == StarMapType::UNCOMP && lstUnComStageInfo.empty());
    // The page before the focus stage's, so that the focus stands inside the view (integer
    // division: stages 1 to 7 give -1, the strip's start).
    _targetPage = focus / kStagesPerPage - 1;
    if (m_mapScrollView) {
        engine::Node* list = m_mapScrollView->GetNode();
        auto* fade = list->GetComponent<engine::TweenAlpha>();
        // The tween is added once and rewound on later rebuilds, so the fade plays again at each
        // change of filter.
        if (!fade) fade = list->AddComponent<engine::TweenAlpha>();
        fade->from = kFadeFrom;
        fade->to = 1;
        fade->duration = kFadeSeconds;
        fade->ResetToBeginning();
        fade->PlayForward();
    }
    PlaceList();
}

void UIStarMapPopup::PlaceList() {
    if (!m_mapScrollView) return;
    const int pages = PageCount();
    // The scroll range and the items are brought up to date for the new pages before the position
    // is set, because the position is a share of that range.
    m_mapScrollView->UpdateScrollbars();
    m_mapScrollView->UpdateItem();
    m_mapScrollView->CheckBoundary();
    // The scroll bar's value target / (pages - 2.5) is this page at the view's left edge.
    const float span = static_cast<float>(pages) - kPagesPerScreen;
    if (auto* bar = m_mapScrollView->HorizontalScrollBar()) {
        // With 13 pages the span is 10.5, so target page 4 gives 4 / 10.5, about 0.38. Target -1
        // is clamped to 0, and a strip of one or two pages has a negative span and stays at its
        // start.
        bar->SetValue(span > 0 ? std::clamp(static_cast<float>(_targetPage) / span, 0.0f, 1.0f) : 0.0f);
    } else if (span > 0) {
        // Without a bar the same target is given in pages rather than as a share, clamped to the
        // same span.
        m_mapScrollView->MoveToRatioItemImmediately(std::clamp(static_cast<float>(_targetPage), 0.0f, span));
    }
}

// Counterpart of the SetClickable(false) in FillSlot. Taps are given back at the end even when
// there was no effect node to play, so a missing effect does not leave the map locked.
engine::Routine UIStarMapPopup::showPlayStageEff(engine::Ref<engine::Node> objStage) {
    engine::Node* eff = GetControl("PlayStageEff");
    if (eff && objStage) {
        eff->SetParent(objStage.Get(), false);
        eff->SetLocalPosition(engine::Vec3(0, 0, 0));
        eff->SetActive(true);
        ResultUI::BindAnimations(eff);
        auto* player = eff->GetComponent<engine::ClipPlayer>();
        if (player) player->Play("UIStarMapPlayEff");
        engine::Ref<engine::ClipPlayer> playing(player);
        while (playing && playing->IsPlaying()) co_await engine::Seconds(kPlayEffStep);
        eff->SetActive(false);
    }
    SetClickable(true);
}

void UIStarMapPopup::SetMapInfo(VXUIListItem* item, int index) {
    if (!dynamic_cast<UIStarMapListItem*>(item)) return;
    UpdateMapListIem(item, index);
}

// Turns a page index into stage positions: button 3 on page 2 takes position 2 * 8 + 3 - 1 = 18,
// which is stage 19 on the whole map. A page can be filled again for another index, so whatever is
// set here has to be set for both the shown and the hidden case.
void UIStarMapPopup::UpdateMapListIem(VXUIListItem* item, int index) {
    engine::Node* page = item->GetNode();
    // A page made now takes the screen's click relays once.
    if (engine::Node* first = page->Find("Button_Stage_1"); first && !first->GetComponent<UIButtonBase>())
        RegisterChildren(page);
    for (int s = 1; s <= kStagesPerPage; ++s)
        FillSlot(page->Find(engine::Format("Button_Stage_{0}", s)), index * kStagesPerPage + s - 1);
    // The path from the page before: every page has one but the first.
    if (engine::Node* connector = page->Find("Connector"))
        connector->SetLocalScale(index > 0 ? engine::Vec3(1, 1, 1) : engine::Vec3(0.01f, 0.01f, 1));
    for (const char* load : {"Sprite_Load_01", "Sprite_Load_02", "Sprite_Load_03"})
        if (engine::Node* n = page->FindDeep(load)) n->SetActive(true);
}

// Ties the tap to the stage: the relay's SlotNumber is what OnClicked receives and passes on as
// the stage number, so it is renewed on every fill.
void UIStarMapPopup::BindStageButton(engine::Node* button, int stageNo) {
    if (auto* relay = button->GetComponent<UIButtonBase>()) {
        relay->Manager = engine::Ref<engine::Node>(GetNode());
        relay->SlotNumber = stageNo;
    }
    UIStarMapStageEvent::SetEvent(button, stageNo);
}

// Draws one button for position p, counted from 0. The whole map shows stage p + 1, open if
// lstStageInfo has an entry there and locked if not. The incomplete filter takes the stage number
// from its list and has no locked buttons. Positions past the end hide the button.
void UIStarMapPopup::FillSlot(engine::Node* button, int p) {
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
    // An earlier fill may have hidden this button, so it is switched on again here.
    button->SetActive(true);
    // A locked stage takes no tap through its collider alone: it keeps its own grey ink and
    // pale outline rather than the switched-off buttons' dark grey.
    if (auto* b = button->GetComponent<engine::UIButton>()) b->SetIsEnabled(true);
    if (auto* collider = button->GetComponent<engine::BoxCollider>()) collider->SetEnabled(entry != nullptr);
    if (auto* label = YUUtils::FindComponent<engine::UILabel>(button, "Label_StageNum")) {
        label->SetText(std::to_string(stageNo));
        label->SetColor(GetColorFromString(entry ? kOpenInk : kLockedInk));
        label->SetEffectColor(GetColorFromString(entry ? kOpenGlow : kLockedGlow));
    }
    if (auto* sprite = YUUtils::FindComponent<engine::UISprite>(button, "Sprite_Stage"))
        sprite->SetSpriteName(entry ? "icon_starMap_stage_on" : "icon_starMap_stage_off");
    for (int k = 1; k <= 3; ++k) {
        YUUtils::SetEnable(button, engine::Format("Sprite_Star_0{0}", k), entry && k <= entry->starQty);
        // A locked stage has no stars to win yet: its empty places are not drawn either.
        YUUtils::SetEnable(button, engine::Format("StarSlot_0{0}", k), entry != nullptr);
    }
    YUUtils::SetEnable(button, "Sprite_CurStage", entry && _mapType == StarMapType::All && stageNo == cur);
    BindStageButton(button, stageNo);
    // preStage is cleared before the routine starts, so that a later fill of the same stage does
    // not start a second celebration. Taps stay off until showPlayStageEff ends. A fill under the
    // incomplete filter leaves preStage waiting for the whole map.
    if (entry && _mapType == StarMapType::All && preStage > 0 && stageNo == preStage) {
        SetClickable(false);
        preStage = 0;
        StartRoutine(showPlayStageEff(engine::Ref<engine::Node>(button)));
    }
}

void UIStarMapPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // SlotNum is the stage number here, not the button's place on its page.
    if (name.find("Button_Stage_") != std::string::npos) return RequestReadyMainStage(SlotNum);
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_BadgeInfo") {
        Screens::Request guide;
        guide.pages = {"Tutorial_BadgeGuide"};
        Screens::Open("UI_GuideBook", guide);
        return;
    }
    if (name == "Button_Map_All_Disable") return SetMapType(StarMapType::All);
    if (name == "Button_Map_Uncomp_Disable") return SetMapType(StarMapType::UNCOMP);
}

// Further taps are dropped until the result callback clears the flag, which it does whatever the
// result. Stage numbers of 0 or less are refused before the flag is set.
void UIStarMapPopup::RequestReadyMainStage(int stageNo) {
    if (_readyInFlight || stageNo <= 0) return;
    _readyInFlight = true;
    // Set ahead of the request, so the star-stage mode is already in place when the answer comes.
    StageFlow::SetSelectMode(ZELT_StageType::STAR_STAGE);
    if (WorldControl::instance() && WorldControl::instance()->isQuestProcessing())
        if (QuestUtils* quests = QuestUtils::instance()) quests->OnSkipQuestAll();
    StageFlow::RequestReadyMain(stageNo, Velmor::Game::ReadyMainStageReq::STAR_MAP,
                                {this, [this](int result) {
                                     _readyInFlight = false;
                                     if (result == 0) StageFlow::AddChristmasVariant();
                                 }});
}

// Brings back the common UI that InitUI hid. A way of closing the popup that skipped this would
// leave it hidden.
void UIStarMapPopup::OnCloseUI() {
    if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
        ui->SetCommonUIState(UIManager::kCommonShow, true);
    Sound::Play("sfx_002");
    UIBase::OnCloseUI();
}

MABREL_COMPONENT(UIStarMapPopup)
MABREL_COMPONENT(UIStarMapStageEvent)
MABREL_COMPONENT(UIStarMapListItem)
