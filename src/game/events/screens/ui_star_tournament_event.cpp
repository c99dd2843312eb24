/*
 * Draws the tournament screen from a single enter answer and runs the three popups around it.
 * RequestEnter sends the request; its answer creates the screen and goes to SetInfo, which copies
 * the lists into members before the scroll list and the podium read them. Ranks, tiers and
 * profiles are joined by the linear searches of StarTournamentBoard, whose results point into
 * those vectors and may be null. The start and welcome popups share a base that runs their
 * countdown. Static initializers at the end hook the openers, the login step and the event row
 * into the rest of the game.
 */
#include "game/events/screens/ui_star_tournament_event.h"

#include <chrono>
#include <utility>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/events/event_period.h"
#include "game/events/screens/event_clips.h"
#include "game/events/star_tournament_screens.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Velmor::Struct::Ranking;
using Velmor::Struct::RewardRange;
using Velmor::Struct::UserProfile;

// Shared by the popup countdown and the event row at the end, so both name the same text for a
// finished period.
constexpr const char* kEndText = "1.1.0_event_common_15";
constexpr const char* kCountFormat = "x#0";
constexpr const char* kPodiumClip = "UIStarTournamentEventPodiumOpen";
constexpr int kOwnGap = 4;
constexpr int kPodiumGap = 2;
constexpr float kTickSeconds = 1;

// The player's key as the platform knows it, else as the connection does.
std::string MyKey() {
    // An empty platform key counts as unknown. The result is compared with the keys in the
    // server's lists to find the player's own entry.
    std::string key = PlatformManager::instance().userKey();
    return key.empty() ? Velmor::NetworkManager::Instance().UserKey() : key;
}

std::string Count(int qty) { return engine::FormatValue(qty, kCountFormat); }

// T has to be named by the caller, since it appears only in the return type. The copy gives the
// screen plain vectors whose elements stay in place, which the pointer-returning searches below
// rely on.
template <class T, class Repeated>
std::vector<T> ListOf(const Repeated& items) {
    return std::vector<T>(items.begin(), items.end());
}

}  // namespace

// ---- what the screen reads --------------------------------------------------------------------

const Ranking* StarTournamentBoard::OwnEntry(const std::vector<Ranking>& board, const std::string& userKey) {
    // The pointer returned refers to an element of the caller's vector and is valid until that
    // vector is changed or destroyed; the same holds for the other searches here.
    for (const Ranking& row : board)
        if (row.userkey() == userKey) return &row;
    return nullptr;
}

const RewardRange* StarTournamentBoard::TierOf(const std::vector<RewardRange>& tiers, int rank) {
    // Both ends are inclusive and list order decides an overlap. With tiers 1-1, 2-3 and 4-10,
    // rank 3 gives the second and rank 11 gives null.
    for (const RewardRange& tier : tiers)
        if (tier.from() <= rank && rank <= tier.to()) return &tier;
    return nullptr;
}

const RewardRange* StarTournamentBoard::FirstTier(const std::vector<RewardRange>& tiers) {
    // Stricter than asking TierOf for rank 1: a tier from 0 to 5 holds rank 1 but is not matched
    // here, because its start must be exactly 1.
    for (const RewardRange& tier : tiers)
        if (tier.from() == 1) return &tier;
    return nullptr;
}

const UserProfile* StarTournamentBoard::ProfileOf(const std::vector<UserProfile>& profiles,
                                                  const std::string& userKey) {
    // A ranked player can be missing from the profiles, so callers treat null as a normal case and
    // draw an empty name, the default picture and no badge.
    for (const UserProfile& profile : profiles)
        if (profile.userkey() == userKey) return &profile;
    return nullptr;
}

const Ranking* StarTournamentBoard::AtRank(const std::vector<Ranking>& board, int ranking) {
    // Matches the rank the server gave, not the position in the list. If two entries share rank 1
    // and none has rank 2, place 1 shows the first of them and place 2 stays empty.
    for (const Ranking& row : board)
        if (row.ranking() == ranking) return &row;
    return nullptr;
}

// ---- the screen -------------------------------------------------------------------------------

void UIStarTournamentEvent::Describe(engine::Type<UIStarTournamentEvent>& type) { type.Base<EventScreen>(); }

// The lookup is dereferenced without a test, so the row must be registered under exactly this
// class name; kRowRegistered at the end of the file does that during static initialization.
const EventRow& UIStarTournamentEvent::Row() const { return *FindEventRow("UIStarTournamentEvent"); }

bool UIStarTournamentEvent::RequestEnter() {
    // This is the one case that returns false. True means the request was handed to the network,
    // not that a screen has opened.
    if (!UIManager::Exists()) return false;
    using Res = ev::StarTournamentEvent_EnterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::StarTournamentEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            // The screen is created only once the answer is here, so it is filled straight away.
            // Without a row, or when the created screen is of another class, the answer is
            // dropped.
            const EventRow* row = FindEventRow("UIStarTournamentEvent");
            if (auto* screen = dynamic_cast<UIStarTournamentEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UIStarTournamentEvent::SetInfo(const ev::StarTournamentEvent_EnterRes& res) {
    // The answer is copied because the callback's reference does not outlive the call, while the
    // help button needs the period later.
    _res = std::make_shared<ev::StarTournamentEvent_EnterRes>(res);
    EventClips::Bind(GetNode());  // the podium's clip
    // These three lists must be filled before the lookups, the list's Init and UpdateTopRankUser
    // below, which all read the members.
    _leaderboard = ListOf<Ranking>(res.leaderboard());
    _tiers = ListOf<RewardRange>(res.rankingrewardsinfo());
    _profiles = ListOf<UserProfile>(res.profiles());
    StartPeriod(res.period());

    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Desc", text("text_star_tournament_popup_4"));
    SetLabelText("Label_Title", text("star_tour_rank"));
    SetLabelText("Label_MyRanking", text("text_event_ranking_1"));
    SetLabelText("Label_MyStar", text("mystar_1"));
    SetLabelText("Label_MyReward", text("1.1.0_endcontent_10"));

    // No entry means no tier either, so an unranked player gets a blank rank with the star and
    // reward groups hidden. A ranked player outside every tier still sees rank and stars, but no
    // reward.
    const Ranking* own = StarTournamentBoard::OwnEntry(_leaderboard, MyKey());
    const RewardRange* ownTier = own ? StarTournamentBoard::TierOf(_tiers, own->ranking()) : nullptr;
    SetActive("MyStar", own != nullptr);
    if (own) {
        SetLabelText("Label_MyRanking_Value", std::to_string(own->ranking()));
        SetLabelText("Label_MyStar_Value", std::to_string(own->score()));
        // Aligned after the values are written, so the group is centred with its new texts rather
        // than the old ones.
        ItemUtil::CenterAlign(GetControl("MyStar"), kOwnGap);
    } else {
        SetLabelText("Label_MyRanking_Value", std::string());
    }
    // A tier may come without a reward message; the protobuf accessor would then return a default
    // one, and the group would show an empty item.
    const bool hasReward = ownTier && ownTier->has_reward();
    SetActive("MyReward", hasReward);
    if (hasReward) {
        SetLabelText("Label_MyRewardCount", Count(ownTier->reward().itemqty()));
        SetSpriteName("Sprite_MyRewardItem", ItemUtil::GetSpriteName(&ownTier->reward()));
        ItemUtil::CenterAlign(GetControl("MyReward"), kOwnGap);
    }

    // The view is looked up once and kept, while Init runs on each SetInfo so that the row count
    // follows the new leaderboard. The callback captures this, so it must not be called after the
    // screen is destroyed.
    if (engine::Node* list = GetControl("ScrollView"); list && !_scrollView)
        _scrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    if (VXUIScrollView* view = _scrollView.Get())
        view->Init(static_cast<int>(_leaderboard.size()),
                   [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
    UpdateTopRankUser();
}

void UIStarTournamentEvent::DrawPicture(engine::Node* root, const UserProfile* profile) {
    engine::Node* picture = YUUtils::FindGameObject(root, "Texture_thumbnail");
    auto* texture = picture ? picture->GetComponent<engine::UITexture>() : nullptr;
    // A template without the thumbnail node or its texture is left as it is.
    if (!texture) return;
    if (profile) {
        ProfilePicture::Show(texture, *profile);
    } else {
        // Drawing the default picture explicitly replaces whatever the texture showed before,
        // which matters for recycled rows and for empty podium places.
        ProfilePicture::Show(texture, 0, UserProfileUtility::PUBLIC_IMAGE_URL());
    }
}

void UIStarTournamentEvent::UpdateListItem(VXUIListItem* item, int index) {
    // The index comes from the scroll view and is checked against the current leaderboard before
    // it is used as a subscript.
    if (!item || index < 0 || index >= static_cast<int>(_leaderboard.size())) return;
    engine::Node* row = item->GetNode();
    const Ranking& entry = _leaderboard[static_cast<size_t>(index)];
    // Tier and profile are found separately, by rank and by key, so either can be missing while
    // the row still shows its rank and score.
    const RewardRange* tier = StarTournamentBoard::TierOf(_tiers, entry.ranking());
    const UserProfile* profile = StarTournamentBoard::ProfileOf(_profiles, entry.userkey());

    SetLabelText(row, "Label_Ranking", std::to_string(entry.ranking()));
    // A recycled row never keeps the name of the player it showed before.
    SocialLook::SetName(row, "Label_Nickname",
                        profile ? UserProfileUtility::ToLimitedName(profile->displayname(), kRowNameLimit) : "");
    SetLabelText(row, "Label_Point_Star", std::to_string(entry.score()));
    DrawPicture(row, profile);
    // Written for every row, both on and off, because a recycled row could otherwise keep the
    // highlight of the player's own entry.
    SetEnable(row, "Sprite_Background_Me", entry.userkey() == MyKey());
    SetEnable(row, "Sprite_Badge", profile != nullptr);
    if (profile)
        SetSprite(row, "Sprite_Badge", SocialLook::BadgeSprite(profile->badgeid(), profile->badgedecoitemuid()));
    const bool hasReward = tier && tier->has_reward();
    // The reward node is switched on or off first; the item is filled in only when there is one,
    // so a hidden node may keep old contents.
    engine::Node* reward = SetEnable(row, "Reward", hasReward);
    if (hasReward) ItemUtil::SetItem(reward, &tier->reward());
}

void UIStarTournamentEvent::UpdateTopRankUser() {
    for (int place = 1; place <= kPodiumPlaces; ++place) {
        engine::Node* podium = GetControl(engine::Format("Ranking ({0})", place));
        // Looked up by place rather than by entry, so the reward of an empty place is still shown.
        const RewardRange* tier = StarTournamentBoard::TierOf(_tiers, place);
        SetLabelText(engine::Format("Label_Reward_Count ({0})", place),
                     tier && tier->has_reward() ? Count(tier->reward().itemqty()) : std::string());
        // The reward label above is found from the screen itself, so it is written even when the
        // podium node is missing; everything below needs the node.
        if (!podium) continue;
        // Puts the podium in the clip's starting pose at once. Without it the podium would stand
        // in its template pose until PlayPodium starts the clip.
        if (auto* clips = podium->GetComponent<engine::ClipPlayer>()) clips->Sample(kPodiumClip, 0);
        StartRoutine(PlayPodium(place));

        const Ranking* entry = StarTournamentBoard::AtRank(_leaderboard, place);
        const UserProfile* profile = entry ? StarTournamentBoard::ProfileOf(_profiles, entry->userkey()) : nullptr;
        SetEnable(podium, "Sprite_IconMe", false);
        SetEnable(podium, "Star_Point", entry != nullptr);
        // Clears each part that the filled case would set, so a place that has become empty keeps
        // nothing from an earlier SetInfo, then skips the alignment of the hidden star group.
        if (!entry) {
            SetLabelText(podium, "Label_Nickname", std::string());
            SetLabelText(podium, "Label_Point_Star", std::string());
            DrawPicture(podium, nullptr);
            SetEnable(podium, "Sprite_Badge", false);
            continue;
        }
        SocialLook::SetName(podium, "Label_Nickname",
                            profile ? UserProfileUtility::ToLimitedName(profile->displayname(), kPodiumNameLimit) : "");
        SetLabelText(podium, "Label_Point_Star", std::to_string(entry->score()));
        DrawPicture(podium, profile);
        SetEnable(podium, "Sprite_Badge", profile != nullptr);
        if (profile)
            SetSprite(podium, "Sprite_Badge", SocialLook::BadgeSprite(profile->badgeid(), profile->badgedecoitemuid()));
        ItemUtil::CenterAlign(YUUtils::FindGameObject(podium, "Star_Point"), kPodiumGap);
    }
}

engine::Routine UIStarTournamentEvent::PlayPodium(int place) {
    // The place doubles as the delay: first place opens after 1 second, second after 2 and third
    // after 3.
    co_await engine::Seconds(static_cast<float>(place));
    // The node is looked up again after the wait instead of being carried across it, since the
    // podium may have changed in the meantime.
    if (engine::Node* podium = GetControl(engine::Format("Ranking ({0})", place)))
        if (auto* clips = podium->GetComponent<engine::ClipPlayer>()) clips->Play(kPodiumClip);
}

void UIStarTournamentEvent::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Help") {
        auto* info = dynamic_cast<UIStarTournamentEventInfoPopup*>(UIManager::instance()->CreateUINow(
            E_UI_LAYER_POPUP, "UI_StarTournamentEventInfoPopup", E_UI_CREATE_MODE_ADDITIVE));
        // The popup's texts come from the stored answer, so without one it stays open with the
        // texts it already has.
        if (!info || !_res) return;
        const RewardRange* first = StarTournamentBoard::FirstTier(_tiers);
        // With no tier starting at 1 the count is 0. A tier without a reward also gives 0, as
        // protobuf returns a default message for an unset field.
        info->SetRewardCount(first ? first->reward().itemqty() : 0);
        info->SetPeriod(_res->period());
    }
}

MABREL_COMPONENT(UIStarTournamentEvent)

// ---- the small popups' period -------------------------------------------------------------------

void UIStarTournamentEventPopupBase::Describe(engine::Type<UIStarTournamentEventPopupBase>& type) {
    type.Base<UIBase>();
}

void UIStarTournamentEventPopupBase::StartPeriod(int64_t remainMillis) {
    // An earlier count has to stop first, or two routines would write different times into the
    // same label.
    if (_periodRoutine) StopRoutine(*_periodRoutine);
    _periodRoutine.reset();
    if (remainMillis < 1) {
        SetLabelText("Label_Period", YUUtils::GetText(kEndText));
        return;
    }
    // The end is fixed as a point in time, so each tick measures what is really left, and late
    // ticks do not add up to a drift.
    const int64_t end = EpochMillis(TimeManager::KrNow()) + remainMillis;
    _periodRoutine = std::make_shared<engine::RoutineHandle>(StartRoutine(CountPeriod(end)));
}

engine::Routine UIStarTournamentEventPopupBase::CountPeriod(int64_t endMillis) {
    // The time left is measured again after each wait. Starting from 2500 ms, the label is drawn
    // with about 2500, 1500 and 500, and the next check is below zero and leaves the loop, so the
    // end text can come up to about a second late.
    for (int64_t left = endMillis - EpochMillis(TimeManager::KrNow()); left > 0;
         left = endMillis - EpochMillis(TimeManager::KrNow())) {
        SetLabelText("Label_Period", EventPeriod::Text(left));
        co_await engine::Seconds(kTickSeconds);
    }
    SetLabelText("Label_Period", YUUtils::GetText(kEndText));
}

void UIStarTournamentEventPopupBase::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // Close and confirm are treated alike: closing the start popup therefore also runs its
    // OnConfirm and moves to the town.
    if (name != "Close_Button" && name != "Confirm_Button") return;
    Sound::Play("sfx_002");
    // Runs before OnCloseUI, so an override still works on an open popup.
    OnConfirm();
    OnCloseUI();
}

MABREL_COMPONENT(UIStarTournamentEventPopupBase)

// ---- the start popup ------------------------------------------------------------------------------

void UIStarTournamentEventStartPopup::Describe(engine::Type<UIStarTournamentEventStartPopup>& type) {
    type.Base<UIStarTournamentEventPopupBase>();
}

UIStarTournamentEventStartPopup* UIStarTournamentEventStartPopup::Open(
    const ev::StarTournamentEvent_RegisterNotiPush& push) {
    if (!UIManager::Exists()) return nullptr;
    auto* popup = dynamic_cast<UIStarTournamentEventStartPopup*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_MAIN, "UI_StarTournamentEventStartPopup", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    // The popup is filled before it is returned, so callers need no SetInfo of their own, unlike
    // with the welcome popup's Open.
    if (popup) popup->SetInfo(push);
    return popup;
}

void UIStarTournamentEventStartPopup::SetInfo(const ev::StarTournamentEvent_RegisterNotiPush& push) {
    StartPeriod(push.period().remainmills());
    SetLabelText("Label_TrophyDesc", YUUtils::GetText("text_star_tournament_popup_2"));
    SetLabelText("Label_Message", YUUtils::GetText("text_star_tournament_popup_4"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("star_tour_start"));
}

void UIStarTournamentEventStartPopup::OnConfirm() {
    // The town's entry opens the tournament's screen for the remembered event.
    EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(Velmor::Enum::STAR_TOURNAMENT));
    // Without an existing VXCommon no scene is loaded, but the event type stays remembered.
    if (VXCommon* common = VXCommon::Existing()) common->MoveScene("VXWorld", engine::LoadMode::Single);
}

MABREL_COMPONENT(UIStarTournamentEventStartPopup)

// ---- the welcome popup -----------------------------------------------------------------------------

void UIStarTournamentEventWelcomePopup::Describe(engine::Type<UIStarTournamentEventWelcomePopup>& type) {
    type.Base<UIStarTournamentEventPopupBase>();
}

UIStarTournamentEventWelcomePopup* UIStarTournamentEventWelcomePopup::Open() {
    if (!UIManager::Exists()) return nullptr;
    // Returned unfilled: the caller must follow with one of the SetInfo overloads, which set the
    // star count, the texts and the countdown. Null also covers a created object of another class.
    return dynamic_cast<UIStarTournamentEventWelcomePopup*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_POPUP, "UI_StarTournamentEventWelcomePopup", E_UI_CREATE_MODE_ADDITIVE, true));
}

void UIStarTournamentEventWelcomePopup::SetInfo(const ev::StarTournamentEvent_NotiPush& push) {
    Fill(push.period(), push.starcnt());
}

void UIStarTournamentEventWelcomePopup::SetInfo(const ev::StarTournamentEvent_PopupNotiPush& push) {
    // This push is shown with no stars, so the label reads "0/3".
    Fill(push.period(), 0);
}

void UIStarTournamentEventWelcomePopup::Fill(const Velmor::Struct::Period& period, int starCnt) {
    // The 3 is fixed text and the count is shown as given: 2 stars read "2/3".
    SetLabelText("Label_StarInfo", engine::Format("{0}/3", starCnt));
    StartPeriod(period.remainmills());
    SetLabelText("Label_TrophyDesc", YUUtils::GetText("text_star_tournament_popup_2"));
    SetLabelText("Label_Message", YUUtils::GetText("text_star_tournament_popup_3"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("star_tour_start"));
}

MABREL_COMPONENT(UIStarTournamentEventWelcomePopup)

// ---- the rules -------------------------------------------------------------------------------------

void UIStarTournamentEventInfoPopup::Describe(engine::Type<UIStarTournamentEventInfoPopup>& type) {
    type.Base<UIBase>();
}

void UIStarTournamentEventInfoPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_star_tournament_desc_1"));
    SetLabelText("Label_Desc (1)", YUUtils::GetText("text_star_tournament_desc_2"));
    SetLabelText("Label_Desc (2)", YUUtils::GetText("text_star_tournament_desc_3"));
    // Blank until SetPeriod supplies the closing date. SetPeriod must come after InitUI, or this
    // line would wipe the date again.
    SetLabelText("Label_Desc (3)", std::string());
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIStarTournamentEventInfoPopup::SetRewardCount(int count) { SetLabelText("Label_Desc (4)", Count(count)); }

std::string UIStarTournamentEventInfoPopup::ClosingText(int64_t closeEpochMillis) {
    // The device's local time, by the engine's time zone (as the heart shop's bonus end).
    using namespace std::chrono;
    const DateTime local = Extension::ToEpochDateTime(closeEpochMillis);
    // Splits the local time into a calendar day and the time since its midnight. 5 March, 18:30
    // gives the day 5 March and a clock of 18 hours and 30 minutes, passed to the text as 3, 5,
    // 18, 30.
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss clock{local - day};
    // Month and day are chrono types and need the cast to become plain numbers. The numbers carry
    // no leading zeros: 9:05 is passed as 9 and 5.
    return YUUtils::GetTextFormat("text_star_tournament_desc_4", static_cast<unsigned>(date.month()),
                                  static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count());
}

void UIStarTournamentEventInfoPopup::SetPeriod(const Velmor::Struct::Period& period) {
    // Uses the absolute closing time, not the remaining milliseconds the countdowns use, so the
    // text stays right however long the popup is open.
    SetLabelText("Label_Desc (3)", ClosingText(period.closeepochmills()));
}

void UIStarTournamentEventInfoPopup::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Close_Button" || obj->Name() == "Confirm_Button") OnCloseUI();
}

MABREL_COMPONENT(UIStarTournamentEventInfoPopup)

// ---- how the screens below open these ----------------------------------------------------------------

namespace {

// The lambda is run for its side effects while statics are initialized; the bool merely gives it
// something to initialize. The StarTournamentScreens pointers are set from here, so code in other
// libraries can open these screens without including their classes.
const bool kOpeners = [] {
    StarTournamentScreens::requestEnter = &UIStarTournamentEvent::RequestEnter;
    StarTournamentScreens::openWelcome = [](const ev::StarTournamentEvent_NotiPush& push) {
        auto* popup = UIStarTournamentEventWelcomePopup::Open();
        if (popup) popup->SetInfo(push);
        // Tells the caller whether the popup really opened, not just that the push was handled.
        return popup != nullptr;
    };
    StarTournamentScreens::openStart = [](const ev::StarTournamentEvent_RegisterNotiPush& push) {
        return UIStarTournamentEventStartPopup::Open(push) != nullptr;
    };
    // The season's welcome at login, with no star counted yet.
    LobbyActions::LoginSteps()["Velmor.Event.StarTournamentEvent_PopupNotiPush"] = []() -> std::string {
        auto push = NetworkControl::GetCachedMessage<ev::StarTournamentEvent_PopupNotiPush>();
        // An empty string means this step opened nothing, either because no push was cached or
        // because the popup could not be created; otherwise the step returns the name of the popup
        // it opened.
        if (!push) return {};
        auto* popup = UIStarTournamentEventWelcomePopup::Open();
        if (!popup) return {};
        popup->SetInfo(*push);
        return "UI_StarTournamentEventWelcomePopup";
    };
    return true;
}();

}  // namespace

namespace {

// The screen's row of the frame. The lobby's gift box opens it; after a stage the town reopens it
// when the start popup has remembered the tournament.
const EventRow kRow{
    .screenClass = "UIStarTournamentEvent",
    .templateName = "UI_StarTournamentEvent",
    .eventType = Velmor::Enum::STAR_TOURNAMENT,
    .lobbyButton = nullptr,
    .requestEnter = &UIStarTournamentEvent::RequestEnter,
    .periodForm = EventRow::PeriodForm::Remaining,
    .periodLabel = "Label_Period",
    .endText = kEndText,
    .minimumStage = false,
    .statusBar = EventRow::StatusBar::Hidden,
    .openAnimation = true,
    .returnBy = EventRow::Return::StartPopup,
    .playStage = EventRow::PlayStage::Current,
    .skipQuest = false,
    .playGate = EventRow::PlayGate::None,
};

// kRow is defined above in the same file, so it is initialized before this runs. The return to the
// screen is registered only if the row itself was accepted, and it sends the same enter request as
// the lobby does.
const bool kRowRegistered =
    RegisterFrameScreen(kRow) &&
    EventStateManager::RegisterReturn(kRow.eventType, {&UIStarTournamentEvent::RequestEnter, ""});

}  // namespace
