#include "game/lobby/ui_main_menu.h"
#include "game/core/player_changes.h"
#include "game/events/event_timer.h"

#include "game/core/tutorial_hooks.h"
#include "game/events/ui_333_event_popup.h"
#include "game/lobby/lobby_clips.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_button_base.h"

#include "game/app/setting_services.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/ui_character_manage.h"

#include "game/core/extension.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_quest.h"

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "content/World.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/property.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/sequential_action.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_navigation.h"
#include "game/lobby/ui_main_status.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/screen_shot.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/routine_guard.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_seasons.h"

namespace {
// What a button says when its screen is not built yet.
constexpr const char* kScreenSoon = "text_lobby_screen_soon";
using engine::Vec2;

constexpr float kClickLockSeconds = 0.3f;
constexpr float kGameStartPressOffset = 0.5f;  // the press clip starts this far in
constexpr Vec2 kBottomHidden{0, -500};
constexpr Vec2 kLeftHidden{-500, 0};
constexpr Vec2 kRightHidden{1500, 0};
constexpr float kMyTownSnapY = 1500;  // where SHOW from any state but MYTOWN puts the navigation

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The anchor-offset tween's own anchor, set at once.
void SetAnchorOffset(engine::TweenAnchorOffset* tween, Vec2 offset) {
    if (auto* anchor = tween->GetNode()->GetComponent<engine::UIAnchor>()) anchor->pixelOffset = offset;
}
void Restart(engine::TweenAnchorOffset* tween) {
    tween->SetEnabled(true);
    tween->ResetToBeginning();
    tween->PlayForward();
}

// What a button of the quest board opens on: quests, the secret inventory, special decorations.
int QuestMenuOf(const std::string& name) {
    if (name == "Button_SecretTool") return 1;
    if (name == "Button_SpecialDeco") return 2;
    return 0;
}
}  // namespace

void UIMainMenu::Describe(engine::Type<UIMainMenu>& type) {
    type.Base<UIBase>()
        .Field("_objPankoroGacha", &UIMainMenu::_objPankoroGacha)
        .Field("_objFriendsGacha", &UIMainMenu::_objFriendsGacha)
        .Field("_expandAnimation", &UIMainMenu::_expandAnimation);
}

UIMainNavigation* UIMainMenu::Navigation() const { return navigation.Get(); }

void UIMainMenu::InitUI() {
    UIBase::InitUI();
    InitEventButtons();
    // The navigation bar is a screen of its own, made under its anchor once the menu's own
    // buttons are wired, so that its buttons report to the bar alone.
    if (engine::Node* anchor = GetControl("Anchor_MyTown")) {
        auto* bar = anchor->GetComponentInChildren<UIMainNavigation>(true);
        if (!bar)
            if (auto proto = UITemplates::Lookup("UI_MainNavigation"))
                bar = engine::Instantiate(*proto, anchor)->GetComponent<UIMainNavigation>();
        navigation = engine::Ref<UIMainNavigation>(bar);
    }
    LobbyClips::Bind(GetNode());
    for (const char* hidden :
         {"Progress_ModifyGauge", "ExpandGrid", "Sprite_QuestBG_Deco", "Sprite_GameStart_Deco", "Animation_Deco"})
        SetActive(hidden, false);
    _tweenAnchorOffsets.clear();
    for (auto* tween : GetNode()->GetComponentsInChildren<engine::TweenAnchorOffset>(true))
        _tweenAnchorOffsets.emplace_back(tween);
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Level", std::to_string(user ? user->GetCurStage() : 0));
    SetLabelText("Label_GameStart", YUUtils::GetText("text_lobby_play"));
    SetLabelText("Label_StarMap", YUUtils::GetText("text_lobby_starmap"));
    SetLabelText("Label_OpenStage", YUUtils::GetText("text_stageopen_ui"));
    SetLabelText("Label_RoomDeco", YUUtils::GetText("text_kobroom_name"));
    SetSpriteName("Sprite_FriendsGacha", "btn_main_character_gacha");
    SetSpriteName("Sprite_MyFriends", "btn_main_character");
    SetSpriteName("Sprite_PankoroGacha", "btn_main_kobshop_locked");
    UpdateMailCount();
    UpdateFriendsState();
    UpdateSpecialDeco();
    UpdateEventIcons();
    UpdateEventButtons();
    UpdateShareReward();
    UpdateEventEffect();
    UpdateRoomDeco();
    UpdateNewWorld();
    UpdateAdvertisement();
    SetState(E_MAIN_UI_STATE_IDLE);
    // The screen manager's lobby states (hidden for building settings and visits, the town
    // view, shown again) slide the menu's groups.
    UIManager::s_onMainUIState.Add(
        engine::Callback<int>(this, [this](int state) { SetState(static_cast<E_MAIN_UI_STATE>(state)); }));
    UIManager::s_onDelayedCommonUIState.Add(
        engine::Callback<int>(this, [this](int state) { StartRoutine(WaitAndChangeCommonUIState(state)); }));
    // The common root's town entry shows the HUD once the status bar is there.
    auto& changes = PlayerChanges::Get();
    changes.townEntered.Add({this, [this] { StartRoutine(ShowAfterIdle()); }});
    // A finished purchase takes the first-purchase offers and a bought package's button away.
    changes.firstPurchaseMade.Add({this, [this] { RemoveFirstPurchaseIcon(); }});
    changes.packageSoldOut.Add({this, [this](int eventType) { RemoveEventIcon(eventType); }});
    // The player state's icon refreshes rebuild the bar and take an ended event's widget away.
    changes.eventIconsChanged.Add({this, [this] { UpdateEventButtons(); }});
    changes.eventEnded.Add({this, [this](int type) { RemoveCustomEventIcon(type); }});
    // The event icons' countdowns tell the menu when they reach zero.
    EventTimer::onFinishTimer = [](Velmor::Enum::EventType type, engine::Node* button) {
        if (UIMainMenu::instance) UIMainMenu::instance->OnFinishTimer(type, button);
    };
}

namespace {
// The common root's town entry shows the HUD once the status bar is there.
// The groups' slide tweens drive their anchors' pixel offsets.
const bool kPressRegistered = [] {
    LobbyActions::PressButton() = [](const std::string& button) {
        if (UIMainMenu* menu = UIMainMenu::instance) menu->PressWhenFree(button);
    };
    return true;
}();
const bool kAnchorOffsetRegistered = [] {
    engine::Properties::Register<engine::UIAnchor>(
        "anchorOffset", [](engine::UIAnchor& a) { return engine::Vec4(a.pixelOffset, 0, 0); },
        [](engine::UIAnchor& a, engine::Vec4 v) { a.pixelOffset = engine::Vec2(v); });
    return true;
}();
}  // namespace

void UIMainMenu::Start() {
    UIBase::Start();
    // The advert slots load in the background from the lobby's first start on.
    AdmobManager::s_updateAdvertisementTime = [](int64_t remainMillis) {
        if (UIMainMenu::instance) UIMainMenu::instance->UpdateAdvertisementTime(remainMillis);
    };
    if (auto* adverts = AdmobManager::instance(); !adverts->isInitialized()) adverts->Init();
    // Then the push observers, the lobby's first queued step (the parameter check, run once
    // the lobby has opened) and the post-login sequence.
    AddObservers(true);
    if (!GetNode()->GetComponent<ParamChecker>()) GetNode()->AddComponent<ParamChecker>();
    StartRoutine(LoginProcess());
    // The photo screens switch the town's touch and hand back the sharing reward's mark.
    auto& photo = PhotoHooks::Get();
    photo.setTownTouch = [](bool on) {
        if (auto* input = WorldInputControl::instance()) input->isTouchEnabled = on;
    };
    photo.storeSharingStatus = [](const Velmor::Mission::TownPhotoSharingRewardStatusPush& push) {
        if (auto* control = NetworkControl::instance()) control->SetCache(push);
    };
}

void UIMainMenu::OnDestroy() {
    AddObservers(false);
    UIBaseOf<UIMainMenu>::OnDestroy();
}

// ---- HUD state -----------------------------------------------------------------------------

Vec2 UIMainMenu::HiddenOffset(const std::string& name, float screenHeight) {
    if (Contains(name, "MyTown")) return {0, screenHeight};
    if (Contains(name, "Bottom")) return kBottomHidden;
    if (Contains(name, "Left")) return kLeftHidden;
    return kRightHidden;
}

void UIMainMenu::SetState(E_MAIN_UI_STATE state) {
    if (state == _uiState) return;
    E_MAIN_UI_STATE old = _uiState;
    _uiState = state;
    // Anchor offsets are UI pixels: the root's height hides the bar at any window shape.
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    const float h = root ? root->ActiveHeight() : engine::UIRoot::ScreenSize().y;
    const Vec2 shown{0, 0};
    for (auto& ref : _tweenAnchorOffsets) {
        engine::TweenAnchorOffset* tween = ref.Get();
        if (!tween) continue;
        const std::string& name = tween->GetNode()->Name();
        const bool myTown = Contains(name, "MyTown");
        const Vec2 hidden = HiddenOffset(name, h);
        switch (state) {
            case E_MAIN_UI_STATE_IDLE:
                // Set-up asks "Bottom" before "MyTown": a bottom group is a bottom group here.
                tween->SetEnabled(false);
                SetAnchorOffset(tween, Contains(name, "Bottom") ? kBottomHidden : hidden);
                break;
            case E_MAIN_UI_STATE_HIDE:
                if (myTown) {
                    SetAnchorOffset(tween, hidden);
                } else {
                    tween->from = shown, tween->to = hidden;
                    Restart(tween);
                }
                break;
            case E_MAIN_UI_STATE_SHOW:
                if (myTown && old == E_MAIN_UI_STATE_MYTOWN) {
                    tween->from = shown, tween->to = hidden;
                    Restart(tween);
                } else if (myTown) {
                    SetAnchorOffset(tween, {0, kMyTownSnapY});
                } else {
                    tween->from = hidden, tween->to = shown;
                    Restart(tween);
                }
                break;
            case E_MAIN_UI_STATE_MYTOWN:
                if (myTown)
                    tween->from = hidden, tween->to = shown;
                else
                    tween->from = shown, tween->to = hidden;
                Restart(tween);
                break;
            default: Restart(tween); break;
        }
    }
    // The screen manager's town-view switch asks for the same sounds in the same moment: each
    // is asked not to repeat, so the one change of view is heard once.
    if (old == E_MAIN_UI_STATE_MYTOWN && state == E_MAIN_UI_STATE_SHOW) Sound::Play("sfx_010", true);
    if (state == E_MAIN_UI_STATE_MYTOWN) Sound::Play("sfx_011", true);
}

engine::Routine UIMainMenu::ShowAfterIdle() {
    // The post-login sequence puts the HUD idle first; the town entry's show comes after it.
    while (!_idleSet) co_await engine::NextFrame();
    co_await WaitAndChangeAllState(E_MAIN_UI_STATE_SHOW, E_COMMONUI_STATE_SHOW);
}

engine::Routine UIMainMenu::WaitAndChangeAllState(E_MAIN_UI_STATE state, int commonState) {
    co_await WaitAndChangeCommonUIState(commonState);
    SetState(state);
}

engine::Routine UIMainMenu::WaitAndChangeCommonUIState(int commonState) {
    while (!UIManager::instance()->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus")) co_await engine::NextFrame();
    if (auto* ui = UIManager::instance()) ui->ChangeCommonUIState(commonState);
    if (auto* user = UserDataManager::instance()) user->m_bNeedUpdate = true;
}

// ---- side menu -------------------------------------------------------------------------------

void UIMainMenu::set_isOpenMenu(bool open) {
    if (open == _isOpenMenu) return;
    _isOpenMenu = open;
    // The expand clip: forwards from its start to open, backwards from its end to close.
    if (engine::ClipPlayer* expand = _expandAnimation.Get()) {
        constexpr const char* kExpandClip = "UIMainMenuExpand";
        expand->GetNode()->SetActive(true);
        // Folded away, the panel goes: its buttons take no taps.
        expand->onFinished.Clear();
        expand->onFinished.Add(engine::Callback<const std::string&>(this, [this](const std::string&) {
            if (!_isOpenMenu && _expandAnimation) _expandAnimation->GetNode()->SetActive(false);
        }));
        expand->Play(kExpandClip, open ? 1.0f : -1.0f);
    }
    SetActive("Button_CloseExpand", open);
    SetActive("Button_Expand", !open);
}

void UIMainMenu::CloseOpendMenu(float delay) {
    if (instance) instance->StartRoutine(instance->CloseMenuLater(delay));
}

engine::Routine UIMainMenu::CloseMenuLater(float delay) {
    co_await engine::Seconds(delay);
    if (_isOpenMenu) RequestConfirmNewWorld();
    set_isOpenMenu(false);
}

void UIMainMenu::RequestConfirmNewWorld() {
    if (!NetworkControl::IsCachedMessage<Velmor::World::NewWorldNotiPush>()) return;
    // Removed before sending, so that a second close sends nothing.
    NetworkControl::RemoveCachedMessage<Velmor::World::NewWorldNotiPush>();
    Velmor::NetworkManager::Instance().Request<Velmor::World::ConfirmNewWorldRes>(
        Velmor::World::ConfirmNewWorldReq(),
        {this, [this](const Velmor::World::ConfirmNewWorldRes&) { UpdateNewWorld(); }});
}

// ---- clicks ------------------------------------------------------------------------------------------

void UIMainMenu::ClickByName(const std::string& name) {
    engine::Node probe(name);
    OnClicked(&probe, 0);
}

UIBase* UIMainMenu::OpenPopupNow(const std::string& name, E_UI_CREATE_MODE mode, bool popupAni) {
    // The event screens open through their own login steps and lobby actions; what comes here
    // is a screen of the lobby's own, and one the content lacks opens nothing.
    if (!UITemplates::Lookup(name)) {
        engine::Log::Missing("template", name);
        return nullptr;
    }
    return UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, name, mode, popupAni);
}

UIBase* UIMainMenu::OpenFromButton(const std::string& name, E_UI_CREATE_MODE mode, bool popupAni) {
    return ScreenMissing(name, kScreenSoon) ? nullptr : OpenPopupNow(name, mode, popupAni);
}

void UIMainMenu::OnClicked(engine::Node* obj, int SlotNum) {
    // A lesson holding input leads to one button and presses it itself; the others stay shut
    // under its dimming, or a tap on Play would leave the lesson under way into the stage
    // (its pause refused) with the led button still hidden under the lesson's copy.
    if (const auto& locked = TutorialHooks::Get().inputLocked; locked && locked() && !UIButtonBase::Forced()) return;
    if (auto* root = VXCommon::Existing()) root->SetInputDiable(kClickLockSeconds);
    UIBase::OnClicked(obj, SlotNum);
    const auto& onProgress = TutorialHooks::Get().isTutorialOnProgress;
    const bool tutorial = onProgress && onProgress();
    if (_uiState == E_MAIN_UI_STATE_HIDE || (_isLoginProcess && !tutorial) ||
        UIManager::instance()->IsQuestScreenOpen())
        return;
    const std::string name = obj->Name();
    if (name.starts_with("NaviTownDeck_")) {
        Sound::Play("sfx_003-01");
        if (SlotNum != 0) GoToTown(SlotNum);
        return;
    }
    if (name == "Button_Expand" || name == "Button_CloseExpand") {
        UpdateIntroduceCartoonEvent();
        set_isOpenMenu(!_isOpenMenu);
        if (!_isOpenMenu) RequestConfirmNewWorld();
        Sound::Play(_isOpenMenu ? "sfx_005(in)" : "sfx_005(out)");
        return;
    }
    CloseOpendMenu(1);

    if (name == "Button_GameStart") {
        if (engine::Node* button = GetControl("Button_GameStart"))
            if (auto* animator = button->GetComponent<engine::Animator>())
                animator->PlayInFixedTime("main_start_btn_go", kGameStartPressOffset);
        Sound::Play("kob_34");
        Sound::Play("sfx_003");
        OnClickedGameStart();
    } else if (name == "Button_StarMap") {
        OnClickedStarMap();
    } else if (name == "Button_Quest" || name == "Button_SecretTool" || name == "Button_SpecialDeco") {
        if (!UIManager::instance()->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest") &&
            !UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_Quest")) {
            StartRoutine(OpenQuestBoard(QuestMenuOf(name)));
            // The town's quest scripts give way to the board at once, not when it shows.
            if (QuestUtils* quests = QuestUtils::instance()) quests->OnSkipQuestAll();
        }
    } else if (name == "Button_IntroduceCartoon") {
        LobbyActions::RunEventButton("Button_IntroduceCartoonEvent");
    } else if (name == "Button_Post") {
        OpenFromButton("UI_Post");
    } else if (name == "Button_Setting") {
        OpenPopupNow("UI_Setting");
    } else if (name == "Button_Invite") {
        // A guest has no friends to invite: the account-linking offer comes instead.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        OpenFromButton(IsInviteEvent() ? "UI_FriendsInviteEvent" : "UI_FriendsInvite");
    } else if (name == "Button_Ranking" || name == "Button_RankingBadge" || name == "Button_RankingDeco") {
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        UIRankingList::m_eFriendsListTab = name == "Button_RankingBadge"  ? E_FRIENDSLIST_TAB_BADGE
                                           : name == "Button_RankingDeco" ? E_FRIENDSLIST_TAB_DECO_POINT
                                                                          : E_FRIENDSLIST_TAB_STAGE;
        OpenFromButton("UI_RankingList");
    } else if (name == "Button_MyFriends") {
        OpenCharacterRoom();
    } else if (name == "Button_FriendsGacha") {
        OpenCharacterGacha();
    } else if (name == "Button_MedalShop") {
        OpenMedalShop();
    } else if (name == "Button_Ad") {
        OnClickedAdvertisement();
    } else if (name == "Button_MoveWorld") {
        if (ToolPresence::EditorRuns()) return;
        auto& seasons = WorldSeasonControl::instance();
        int current = seasons.currentWorld();
        int target = current == 1 ? 2 : current == 2 ? 1 : current;
        if (!seasons.CheckChangeWorld(target)) return;
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetText("TEXT_WORLD_MOVE_POP_" + std::to_string(target)), UIAction([target] {
                WorldSeasonControl::instance().ChangeWorld(target, "", false, {});
                if (UIManager::Exists()) UIManager::instance()->UpdateMoveTownIcon(false);
            }),
            UIAction(), YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false,
            E_MSG_POPUP_STATE_OKCANCEL);
    } else if (name == "Button_GameOpeningPackage") {
        StartRoutine(OpenPackage("UI_OpeningCeremonyPackage", Velmor::Enum::GAME_OPENING_PACKAGE));
    } else if (name == "Button_BeginnerPackage") {
        StartRoutine(OpenPackage("UI_BeginnerPackage", Velmor::Enum::BEGINNER_PACKAGE));
    } else if (name == "Button_RoomDeco") {
        // UIRoomDeco.RequestEnter, registered by the town screens.
        LobbyActions::RunEventButton(name);
    } else if (name == "Button_Camera") {
        // The town photo is shared with friends: a guest is offered to link an account instead.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        Sound::Play("sfx_003-01");
        OpenCamera();
    } else if (name == "Button_OvvoPrizePromotion") {
        FenwaPromotion::instance()->ShowPromotionWebview();
    } else if (name == "Button_Notice") {
        SettingServices::ShowBoardWindow(MZNoticeBoardNotice, "", "");
    } else if (name == "Button_TripleVictories") {
        OpenTripleVictories();
    }
}

engine::Routine UIMainMenu::OpenPackage(std::string name, Velmor::Enum::EventType icon) {
    auto* ui = UIManager::instance();
    if (!ui || ScreenMissing(name, kScreenSoon)) co_return;
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE, true, true);
    // The package counts down to its event icon's end.
    auto* user = UserDataManager::instance();
    const auto* found = user ? user->m_EventIcons.Find(icon) : nullptr;
    UIBase* screen = (ui = UIManager::instance()) ? ui->GetUIBase(E_UI_LAYER_POPUP, name) : nullptr;
    auto& periods = LobbyActions::PackagePeriods();
    if (auto it = periods.find(name); screen && found && *found && it != periods.end() && it->second)
        it->second(screen, **found);
}

void UIMainMenu::OpenTripleVictories() {
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(false);
    using Res = Velmor::Event::TripleVictoriesEvent_EnterRes;
    engine::Ref<UIMainMenu> self(this);
    // Both ends belong to the common root: a lobby gone before the answer still gives input back.
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Event::TripleVictoriesEvent_EnterReq(),
        {LastingOwner(),
         [self](const Res& res) {
             if (self)
                 self->StartRoutine(self->OpenTripleVictoriesPopup(std::make_shared<Res>(res)));
             else if (auto* root = VXCommon::Existing())
                 root->SetInputEnable(true);
         }},
        // A refused entry opens nothing; the error's message has already unlocked input.
        {LastingOwner(), [](Velmor::RequestEnd) {
             if (auto* root = VXCommon::Existing()) root->SetInputEnable(true);
         }});
}

engine::Routine UIMainMenu::OpenTripleVictoriesPopup(
    std::shared_ptr<Velmor::Event::TripleVictoriesEvent_EnterRes> res) {
    // Input comes back however the wait ends: the popup made, or the lobby gone meanwhile
    // (which ends this routine and drops the guard).
    struct GiveInputBack {
        ~GiveInputBack() {
            if (auto* root = VXCommon::Existing()) root->SetInputEnable(true);
        }
    };
    {
        GiveInputBack guard;
        auto* ui = UIManager::instance();
        if (ui) co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_333EventPopup", E_UI_CREATE_MODE_ADDITIVE, false);
    }
    auto* ui = UIManager::instance();
    auto* popup = ui ? dynamic_cast<UI333EventPopup*>(ui->GetUIBase(E_UI_LAYER_COMMON, "UI_333EventPopup")) : nullptr;
    if (!popup) co_return;
    popup->SetPeriodInfo(res->period().remainmills());
    popup->SetRewardInfo(res->currewardcnt(), res->maxrewardcnt());
    popup->SetMaxStageNo(res->maxstageno());
}

// ---- the play button and the town -------------------------------------------------------------------

void UIMainMenu::OnClickedGameStart() {
    if (_readyInFlight) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
    // A script playing in the town gives way to the stage; an idle one is left as it stands.
    if (WorldControl::instance() && WorldControl::instance()->isQuestProcessing())
        if (QuestUtils* quests = QuestUtils::instance()) quests->OnSkipQuestAll();
    if (UIGameStart::instance) UIGameStart::instance->OnCloseUI();
    _readyInFlight = true;
    // The start popup of a ready stage carries the Christmas strip while its notice is cached.
    StageFlow::RequestReadyMain(user->GetCurStage(), Velmor::Game::ReadyMainStageReq::WORLD,
                                {this, [this](int result) {
                                     _readyInFlight = false;
                                     if (result == Velmor::Game::ReadyMainStageRes::OK)
                                         StageFlow::AddChristmasVariant();
                                 }});
}

void UIMainMenu::OpenMedalShop() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
    if (!UIManager::Exists()) return;
    SetColliderEnabled("Button_MedalShop", false);
    // The button takes taps again once the store stands on its medal tab, or once a store
    // that never opened has been given up.
    engine::Ref<UIMainMenu> self(this);
    auto enable = UIAction([self] {
        if (self) self->SetColliderEnabled("Button_MedalShop", true);
    });
    UIManager::instance()->OpenIntegratedStore(UIManager::E_STORE_TAB_PANKORO, enable, enable);
}

namespace {
void SetInput(bool on) {
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(on);
}

}  // namespace

bool UIMainMenu::ScreenMissing(const std::string& name, const char* soonKey) {
    if (UITemplates::Lookup(name)) return false;
    engine::Log::Info("lobby: no screen \"{}\" yet", name);
    if (MessagePopupManager::Exists()) MessagePopupManager::instance()->MessageBox(YUUtils::GetText(soonKey));
    return true;
}

engine::Object* UIMainMenu::LastingOwner() {
    // The answer unlocks input even when the town has been left in between.
    if (VXCommon* root = VXCommon::Existing()) return root;
    return this;
}

void UIMainMenu::OpenCharacterRoom() {
    SetInput(false);
    using Res = Velmor::Character::EnterCharacterRoomRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {LastingOwner(),
         [](const Res& res) {
             // A build without the collection's template says so and gives input back.
             if (ScreenMissing("UI_CharacterManage", "text_lobby_character_room_soon")) return SetInput(true);
             VXCommon* root = VXCommon::Existing();
             if (!root) return SetInput(true);
             const int capacity = res.charactermaxinventory();
             // The room is set up under the covering fade, a step a frame, and shown at its end.
             // It takes no taps until then: shut before it is set up, since the first-draw
             // lesson, which opens them at its own step, may see the room standing already.
             UICharacterManage::m_bClickable = false;
             if (UIManager::Exists()) UIManager::instance()->PrepareUI("UI_CharacterManage");
             root->ExecuteCircleSceneChangeEffect_FadeIn([capacity] {
                 VXCommon* common = VXCommon::Existing();
                 if (!UIManager::Exists() || !common) {
                     UICharacterManage::m_bClickable = true;
                     return SetInput(true);
                 }
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_CharacterManage",
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 UICharacterManage::SetInfo(capacity);
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] {
                     // The first-draw lesson starts here until it is done; the room takes taps
                     // at once when it does not start, and from the lesson's own step when it does.
                     auto ready = [](bool started) {
                         if (!started) UICharacterManage::m_bClickable = true;
                     };
                     if (const auto& lesson = TutorialHooks::Get().startGachaLesson)
                         lesson(ready);
                     else
                         ready(false);
                     SetInput(true);
                 });
             });
         }},
        // A refused room opens nothing; input comes back with the error's message too.
        {LastingOwner(), [](Velmor::RequestEnd) {
             SetInput(true);
             TutorialHooks::NoteRefused("UI_CharacterManage");
         }});
}

void UIMainMenu::OpenCharacterGacha() {
    SetInput(false);
    // The gacha's own notices come again with the store's answer.
    NetworkControl::RemoveCachedMessage<Velmor::Event::CharacterGachaDiscount_NotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::CharacterGachaRatioUpEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::CharacterGachaEvent_BannerPush>();
    using Res = Velmor::Store::EnterCharacterGachaStoreRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Store::EnterCharacterGachaStoreReq(),
        {LastingOwner(),
         [](const Res& res) {
             // A build without the gacha's template says so, and input comes back here.
             if (ScreenMissing("UI_Gacha", "text_lobby_character_gacha_soon")) return SetInput(true);
             VXCommon* root = VXCommon::Existing();
             if (!root) return SetInput(true);
             auto kept = std::make_shared<Res>(res);
             root->ExecuteCircleSceneChangeEffect_FadeIn([kept] {
                 VXCommon* common = VXCommon::Existing();
                 if (!UIManager::Exists() || !common) return SetInput(true);
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Gacha", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                                    false);
                 if (UIGacha::instance) UIGacha::instance->SetGachaInfo(*kept);
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetInput(true); });
             });
         }},
        {LastingOwner(), [](Velmor::RequestEnd) { SetInput(true); }});
}

void UIMainMenu::OpenCamera() {
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(false);
    // The photo needs both storage permissions; input opens again after the last answer.
    auto unlock = [] {
        if (auto* root = VXCommon::Existing()) root->SetInputEnable(true);
    };
    YUUtils::CheckPermission("android.permission.WRITE_EXTERNAL_STORAGE", [unlock](bool write) {
        if (!write) return unlock();
        YUUtils::CheckPermission("android.permission.READ_EXTERNAL_STORAGE", [unlock](bool read) {
            if (read) UIScreenShot::Open();
            unlock();
        });
    });
}

engine::Routine UIMainMenu::OpenQuestBoard(int menu) {
    auto* ui = UIManager::instance();
    if (!ui) co_return;
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
    // The board opens on the first town of the current season, when the season has one.
    const int firstTown = Extension::ToFriendsIndex(WorldControl::worldType(), 1);
    if (firstTown == 0 || !(ui = UIManager::instance())) co_return;
    if (auto* board = dynamic_cast<UIQuest*>(ui->GetUIBase(E_UI_LAYER_POPUP, "UI_Quest"))) {
        board->set_selectedMenu(static_cast<E_QUEST_MENU_TYPE>(menu));
        board->set_selectedTown(firstTown);
    }
}

void UIMainMenu::OnClickedStarMap() {
    if (UIStarMapPopup::instance) return;
    StartRoutine(OpenStarMap());
}

engine::Routine UIMainMenu::OpenStarMap() {
    // Input stays shut until the map is there, so a second tap cannot open a second one.
    // It comes back however the wait ends: the map made, or the lobby gone meanwhile.
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(false);
    RoutineGuard unlock([] {
        if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
    });
    Sound::Play("sfx_001");
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_POPUP, "UI_StarMapPopup",
                                                  E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
}

void UIMainMenu::GoToTown(int town) {
    engine::Log::Error("GoToTown {}", town);
    auto* world = WorldControl::instance();
    if (!world) return;
    world->set_isInputEnabled(false);
    if (auto* root = VXCommon::Existing()) root->SetUIInputEnable(false);
    if (UIManager::Exists()) UIManager::instance()->UpdateMoveTownIcon(false);
    StartRoutine([](engine::Ref<UIMainMenu> self, int town) -> engine::Routine {
        // The town and the screens take input again however the move ends: arrived, or the
        // lobby gone on the way (a restart to the title), which ends this routine.
        RoutineGuard unlock([] {
            if (auto* w = WorldControl::instance()) w->set_isInputEnabled(true);
            if (auto* root = VXCommon::Existing()) root->SetUIInputEnable(true);
        });
        if (auto* w = WorldControl::instance()) co_await w->GotoTownAsync(town, 0, true, false);
        (void)self;
    }(engine::Ref<UIMainMenu>(this), town));
}

void UIMainMenu::UpdateNavigation() {
    if (navigation) navigation->UpdateNavigationButtons();
}
void UIMainMenu::UpdateAllRewards() {
    if (navigation) navigation->UpdateAllRewards();
}

MABREL_COMPONENT(UIMainMenu)
