// The game-start popup's side of the events riding on normal play: the basket and flower
// buttons while it is built, the strips and popups of the cached notices on its first frame,
// the info balloon, and the in-puzzle flags of the events when the stage starts.

#include <algorithm>
#include <ctime>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/preferences.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/ui_333_event_info.h"
#include "game/events/ui_popup_flower_event.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/store/shops/ui_comeback_box_info_popup.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;

namespace {

// Highest step with a picture of its own; PlayBasketEff clamps to it, so a step of 6 is drawn with
// the picture of step 4.
constexpr int kBasketTopStep = 4;
// Upper bound of FlowerGrade, and so the highest grade that is stored and drawn.
constexpr int kFlowerTopGrade = 3;
// Delay between starting the grow clip and showing the grown flower. It is a fixed time, not read
// from the clip, so the two have to be kept in step by hand.
constexpr float kFlowerGrowSeconds = 1.2f;
// How long the sparkle has been running when the new basket replaces the old one underneath it.
constexpr float kBasketSwapSeconds = 0.1f;
// The step fills the two-digit field, so step 3 ends in "_03". SetBasketTexture uses only the part
// after the last slash.
constexpr const char* kBasketStepTexture =
    "Assets/AssetBundles/Event_Textures/BasketEvent/icon_190_treasureBasket_ready_{0:00}";
constexpr const char* kBasketFlashTexture =
    "Assets/AssetBundles/Event_Textures/BasketEvent/eff_190_treasureBasket_ready_{0:00}";
constexpr const char* kBasketStepClip = "BasketStepEff";
constexpr const char* kBasketSparkleClip = "BasketStepSparkle";
constexpr const char* kInfoOpenClip = "UIRazorivInfoPopupOpen";
constexpr const char* kInfoCloseClip = "UIRazorivInfoPopupClose";
constexpr int kStampRewardGap = 4;
constexpr float kTripleBadgeScale = 0.6f;
constexpr const char* kFlowerGrowClip = "UIGameStartFlowerEventGrow";
// Key under which the last shown grade is kept between sessions. Renaming it makes the stored
// grade read as the default 1, and the growth would then play again for a flower that had already
// grown.
constexpr const char* kFlowerGradeKey = "StageClearNGrowUpEvent_LastGrade";

// Gate shared by the points strip in UpdateEventInfo and the in-puzzle flags in SetEventInfo:
// other stage modes get neither.
bool NormalOrStar() {
    auto mode = StageFlow::SelectMode();
    return mode == ZELT_StageType::NORMAL_STAGE || mode == ZELT_StageType::STAR_STAGE;
}

void Play(const char* sound) { Sound::Play(sound); }

// A null result means that no such notice is waiting. The shared pointer keeps the message alive
// for its holder, so callers may remove it from the cache and go on reading it.
template <class T>
std::shared_ptr<T> Cached() {
    return NetworkControl::GetCachedMessage<T>();
}
template <class T>
void Remove() {
    NetworkControl::RemoveCachedMessage<T>();
}

// A strip's object template, or none.

// A popup of another feature, loaded over the next frames; one the content lacks opens nothing.
void OpenPopupIfPresent(const std::string& name) {
    if (!UITemplates::Lookup(name)) {
        engine::Log::Missing("template", name);
        return;
    }
    UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE, true);
}

struct LocalDate {
    int month, day;
};
// Shifts the time by the zone offset first and then splits it as UTC, which yields local calendar
// fields. With an offset of 540 minutes, 20:00 UTC on the 14th becomes 05:00 on the 15th. The
// offset is widened to 64 bits before it is multiplied.
LocalDate ToLocal(int64_t epochMillis) {
    std::time_t t = static_cast<std::time_t>(epochMillis / 1000 + int64_t{engine::Time::TimeZoneMinutes()} * 60);
    std::tm parts{};
    gmtime_r(&t, &parts);
    // tm_mon counts from 0, the texts count months from 1.
    return {parts.tm_mon + 1, parts.tm_mday};
}

}  // namespace

// Picks the two largest useful units. 90061000 ms is 90061 s and gives 1 day and 1 hour; 3725000
// ms gives 1 hour and 2 minutes; 125000 ms gives 2 minutes and 5 seconds. Negative times count as
// zero, so a countdown that runs past its end stays at 0 and 0.
std::string UIGameStart::RemainTimeText(int64_t remainMillis) {
    int64_t seconds = std::max<int64_t>(0, remainMillis / 1000);
    int64_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60;
    if (days >= 1) return YUUtils::GetTextFormat("text_post_desc_14", days, hours);
    if (seconds >= 3600) return YUUtils::GetTextFormat("text_post_desc_16", hours, minutes);
    return YUUtils::GetTextFormat("text_post_desc_17", minutes, seconds % 60);
}

// Adds a copy of a template under the popup and returns it, or null when the template is not
// found, which callers must test before filling the strip. The position is relative to the popup's
// own node. A null name leaves the copy's name as it is.
engine::Node* UIGameStart::PlaceStrip(const std::string& templateName, engine::Vec3 localPos, const char* name) {
    auto proto = UITemplates::Lookup(templateName);
    if (!proto) return nullptr;
    engine::Node* strip = engine::Instantiate(*proto, GetNode());
    if (name) strip->SetName(name);
    strip->SetLocalScale(engine::Vec3(1, 1, 1));
    strip->SetLocalPosition(localPos);
    // Registered here so that the strip's buttons report to this popup like its built-in ones; a
    // strip instantiated without this step would lack that link.
    RegisterChildren(strip);
    return strip;
}

// ---- treasure basket -------------------------------------------------------------------------------

void UIGameStart::UpdateBasketEvent() {
    if (auto push = Cached<ev::TreasureBasketEvent_ReadyPush>()) {
        SetLabelText("Label_Basket_Title",
                     YUUtils::GetTextFormat("text_treasure_basket_icon_1", push->lessthanstageno()) + "\n" +
                         YUUtils::GetText("text_treasure_basket_lobby_1"));
        UIBasketEvent::SetReadyInfo(push);
        Remove<ev::TreasureBasketEvent_ReadyPush>();
    } else {
        SetLabelText("Label_Basket_Title", YUUtils::GetText("text_treasure_basket_lobby_1"));
        // Without a notice the info is set to null instead of being left as it was, so the isOpen
        // call below does not go by an earlier notice.
        UIBasketEvent::SetReadyInfo(nullptr);
    }
    bool open = UIBasketEvent::isOpen(EpochMillis(TimeManager::UtcNow()));
    SetActive("Button_Basket", open);
    if (!open) return;
    StartRoutine(UpdateBasketTime());
    PlayBasketEff();
}

// Works the remaining time out anew from the end time on each pass, so waits that run a little
// long do not add up. At exactly 0 ms left the label is still written; the group is hidden and the
// routine ends on the first pass after the end.
engine::Routine UIGameStart::UpdateBasketTime() {
    for (;;) {
        int64_t left = UIBasketEvent::dtEndDateTime - EpochMillis(TimeManager::UtcNow());
        if (left < 0) {
            SetActive("Basket_Group", false);
            co_return;
        }
        SetLabelText("Label_Basket_RemainTime", RemainTimeText(left));
        co_await engine::Seconds(1.0f);
    }
}

// Shows the basket for the current step and animates only a rise of exactly one. From 2 to 3 the
// flash plays; from 1 to 3, from 3 to 3, or with a negative previous step, the current picture is
// set directly.
void UIGameStart::PlayBasketEff() {
    int prev = UIBasketEvent::nPrevStep, step = UIBasketEvent::nStep;
    // Only the picture number is clamped. The comparison of steps below uses the raw values.
    auto picture = [](const char* format, int s) { return engine::Format(format, std::clamp(s, 0, kBasketTopStep)); };
    std::string current = picture(kBasketStepTexture, step);
    SetActive("Sprite_Basket_Eff", false);
    if (prev < 0 || step - prev != 1) {
        SetBasketTexture("Texture_Basket_Step", current);
    } else {
        // One step up: the previous basket flashes white, then the new one shows.
        std::string previous = picture(kBasketStepTexture, prev);
        SetBasketTexture("Texture_Basket_Step", previous);
        SetBasketTexture("Texture_Basket_Step_Eff", previous);
        SetBasketTexture("Texture_Basket_Step_White", picture(kBasketFlashTexture, prev));
        SetActive("Texture_Basket_Step_Eff", true);
        SetActive("Texture_Basket_Step_White", true);
        engine::Node* stepNode = GetControl("Texture_Basket_Step");
        auto* clip = stepNode ? stepNode->GetComponent<engine::ClipPlayer>() : nullptr;
        // A missing clip player gives a length of 0, so the routine moves on to the sparkle
        // without holding the old picture.
        float length = clip ? clip->Length(kBasketStepClip) : 0.0f;
        if (clip) clip->Play(kBasketStepClip);
        // The lambda captures nothing and takes all it needs as parameters by value. Parameters
        // are copied into the coroutine's frame, while captures would live in the lambda object,
        // which is gone by the time the routine resumes. The popup may close during a wait, so
        // self is tested after each one before it is used.
        StartRoutine([](engine::Ref<UIGameStart> self, float wait, std::string next) -> engine::Routine {
            co_await engine::Seconds(wait);
            if (!self) co_return;
            self->SetActive("Texture_Basket_Step_Eff", false);
            self->SetActive("Texture_Basket_Step_White", false);
            self->SetActive("Sprite_Basket_Eff", true);
            // The sparkle runs once from its first frame; its length is frames over rate.
            float sparkle = 0;
            // Without an animator or without the clip, sparkle stays 0 and the effect is hidden as
            // soon as the new basket has been set.
            if (engine::Node* eff = self->GetControl("Sprite_Basket_Eff"))
                if (auto* frames = eff->GetComponent<engine::SpriteAnimator>()) {
                    frames->PlayFromFrame(kBasketSparkleClip, 0);
                    if (const engine::FrameClip* run = frames->FindClip(kBasketSparkleClip)) sparkle = run->Length();
                }
            co_await engine::Seconds(kBasketSwapSeconds);
            if (!self) co_return;
            self->SetBasketTexture("Texture_Basket_Step", next);
            // Waits out the rest of the sparkle. A sparkle of 0.8 s has 0.7 s left after the 0.1 s
            // swap delay; one shorter than the delay would give a negative wait, hence the floor
            // of 0.
            co_await engine::Seconds(std::max(0.0f, sparkle - kBasketSwapSeconds));
            if (self) self->SetActive("Sprite_Basket_Eff", false);
        }(engine::Ref<UIGameStart>(this), length, current));
    }
    // Marks the step as shown at once, while the routine may still be waiting. A later call with
    // the same step therefore sets the picture without the flash; the running routine is not
    // affected, as it carries its own copy of the target name.
    UIBasketEvent::nPrevStep = UIBasketEvent::nStep;
}

// The basket pictures are kept as sprites named after the picture's file.
void UIGameStart::SetBasketTexture(const char* widget, const std::string& path) {
    // "a/b/icon_03" becomes "icon_03". A path without a slash is used whole, since npos + 1 wraps
    // to 0.
    SetSpriteName(widget, path.substr(path.find_last_of('/') + 1));
    // Follows the name change, so the size is fitted to the new picture and not to the one it
    // replaces.
    if (engine::Node* node = GetControl(widget))
        if (auto* sprite = node->GetComponent<engine::UISprite>()) sprite->MakePixelPerfect();
}

// ---- flower ------------------------------------------------------------------------------------------

int UIGameStart::FlowerGrade(const std::vector<int>& goals, int cleared) {
    int reached =
        static_cast<int>(std::count_if(goals.begin(), goals.end(), [cleared](int g) { return g <= cleared; }));
    return std::clamp(1 + reached, 1, kFlowerTopGrade);
}

// Consumes the growth notice and fills the flower button from it. The picture starts at the grade
// stored last time, so that a rise since then can be seen as growth.
void UIGameStart::UpdateFlowerEvent() {
    auto push = Cached<ev::StageClearNGrowUpEvent_NotiPush>();
    if (!push) {
        SetActive("Button_Flower", false);
        return;
    }
    Remove<ev::StageClearNGrowUpEvent_NotiPush>();
    std::vector<int> goals;
    for (const auto& info : push->rewardinfos()) goals.push_back(info.clearcnt());
    int cleared = push->curclearcnt();
    int grade = FlowerGrade(goals, cleared);
    // The old grade has to be read before the new one is stored, or no rise would ever be found.
    // Storing at once, before the clip runs, means that closing the popup halfway does not replay
    // the growth next time.
    int last = Preferences::GetInt(kFlowerGradeKey, 1);
    Preferences::SetInt(kFlowerGradeKey, grade);
    Preferences::Save();
    auto flower = [](int g) { return engine::Format("img_220_flowerEvent_ready_{0:00}", g); };
    SetSpriteName("Sprite_Flower_Main", flower(last));
    if (last < grade) {
        SetActive("Sprite_Flower_Tool_effect", true);
        UIBase::PlayAnimation(GetControl("Sprite_Button_Flower"), kFlowerGrowClip);
        StartRoutine([](engine::Ref<UIGameStart> self, std::string grown) -> engine::Routine {
            co_await engine::Seconds(kFlowerGrowSeconds);
            if (self) self->SetSpriteName("Sprite_Flower_Main", grown);
        }(engine::Ref<UIGameStart>(this), flower(grade)));
    } else {
        SetActive("Sprite_Flower_Tool_effect", false);
    }
    // The next goal, or the last one once all are reached.
    int goal = goals.empty() ? 0 : goals.back();
    // Takes the first goal above the count, which is the nearest one only if the message lists its
    // goals in ascending order. With goals 5, 10 and 20, 7 clears read "7/10" and 25 clears read
    // "25/20". An empty list gives a goal of 0.
    for (int g : goals)
        if (g > cleared) {
            goal = g;
            break;
        }
    SetLabelText("Label_Flower_Title", engine::Format("{0}/{1}", cleared, goal));
    // Ticks once a second for as long as the popup exists. It does not stop at the end of the
    // event: RemainTimeText then keeps showing zero.
    StartRoutine([](engine::Ref<UIGameStart> self, int64_t end) -> engine::Routine {
        while (self) {
            self->SetLabelText("Label_Flower_RemainTime", RemainTimeText(end - EpochMillis(TimeManager::UtcNow())));
            co_await engine::Seconds(1.0f);
        }
    }(engine::Ref<UIGameStart>(this), push->period().endepochmills()));
    if (engine::Node* button = GetControl("Button_Flower"))
        if (auto* relay = button->GetComponent<UIButtonBase>())
            relay->onClicked = [push](engine::Node*, int) { UIPopupFlowerEvent::Open(push); };
    SetActive("Button_Flower", true);
}

// ---- notices on the first frame ----------------------------------------------------------------------

void UIGameStart::UpdateEventInfo() {
    bool shown = false;
    if (auto push = Cached<ev::TripleVictoriesEvent_VitoriesNotiPush>()) {
        // The badge, smaller, sits on the card's top-left corner, clear of the title and of the
        // other events' strips.
        if (engine::Node* strip =
                PlaceStrip("Assets/AssetBundles/UI_Prefabs/333Event.prefab", engine::Vec3(-364, 206, 0), "333Event")) {
            strip->SetLocalScale(engine::Vec3(kTripleBadgeScale, kTripleBadgeScale, 1));
            if (auto* info = strip->GetComponent<UI333EventInfo>())
                info->SetInfo(push->curvictories(), false, false, false);
        }
        // The badge does not set shown, because it shares no space with the strips below.
        Remove<ev::TripleVictoriesEvent_VitoriesNotiPush>();
    }
    if (Cached<Velmor::Store::NeverGiveUpComboPackageEvent_NotiPush>()) {
        OpenPopupIfPresent("UI_ConsecutiveFailuresUserPackage");
        Remove<Velmor::Store::NeverGiveUpComboPackageEvent_NotiPush>();
    }
    if (auto push = Cached<ev::ComebackRewardEvent_BoxNotiPush>()) {
        // A full gauge places no strip: 3 of 5 plays shows it, 5 of 5 does not. If the strip's
        // template is missing, shown stays false and the next notice may use the place.
        if (push->myplaycnt() < push->maxplaycnt()) shown = PlaceComebackStrip(*push);
        Remove<ev::ComebackRewardEvent_BoxNotiPush>();
    }
    // In other modes this notice is neither shown nor removed, so it is still cached for
    // SetEventInfo to take.
    if (NormalOrStar()) {
        if (auto push = Cached<ev::StageClearPointNRoyalPassRewardEvent_NotiPush>()) {
            // Kept even when the strip is held back, as the points themselves do not depend on
            // what is displayed.
            StageClearPointPass::RewardPoint = push->rewardpoint();
            if (!shown)
                if (engine::Node* strip = PlaceStrip("UI_GameStart_StageClearPointNRoyalPassRewardEvent.prefab",
                                                     engine::Vec3(-180, -210, 0))) {
                    UIBase::SetLabelText(strip, "Label_Desc", YUUtils::GetText("text_friend_point_main_10"));
                    UIBase::SetLabelText(strip, "Label_Reward_Count", engine::Format("+{0}", push->rewardpoint()));
                }
            Remove<ev::StageClearPointNRoyalPassRewardEvent_NotiPush>();
            // Set whether or not the strip could be created, so a cached points notice always
            // holds back the stamp and Razoriv strips.
            shown = true;
        } else if (UIManager* ui = UIManager::instance()) {
            // The event is over: the lobby's points badge goes with it.
            if (engine::Node* lobby = ui->GetUIObject(E_UI_LAYER_MAIN, "ui_mainmenu"))
                if (engine::Node* badge = lobby->FindDeep("UI_MainMenu_StageClearPointNRoyalPassRewardEvent"))
                    engine::Destroy(badge);
        }
    }
    if (auto push = Cached<ev::MainStageClearStampEvent_StagePush>()) {
        if (!shown)
            if (engine::Node* strip =
                    PlaceStrip("UI_GameStart_MainStageClearStampEvent.prefab", engine::Vec3(180, -210, 0))) {
                UIBase::SetLabelText(strip, "Label_Desc",
                                     YUUtils::GetTextFormat("event_stage_clear_stamp_3", push->stageno()));
                if (engine::Node* reward = strip->FindDeep("Reward")) {
                    ItemUtil::SetItem(reward, &push->reward());
                    // Comes after SetItem, so that the alignment works on the reward's final
                    // contents.
                    ItemUtil::CenterAlign(reward, kStampRewardGap);
                }
            }
        Remove<ev::MainStageClearStampEvent_StagePush>();
        shown = true;
    }
    // Last in the order, so it reads shown but has no need to set it.
    if (auto push = Cached<ev::RazorivEvent_StageRewardNotiPush>()) {
        if (!shown)
            if (engine::Node* strip =
                    PlaceStrip("UI_GameStart_MainStageClearRazorivEvent.prefab", engine::Vec3(180, -210, 0)))
                UIBase::SetLabelText(strip, "Label_Desc",
                                     YUUtils::GetTextFormat("event_stage_clear_stamp_3", push->stageno()));
        Remove<ev::RazorivEvent_StageRewardNotiPush>();
    }
    // Nothing is drawn for these two notices; they are only cleared from the cache.
    Remove<ev::LimitedStageGameItemSaleEvent_NotiPush>();
    Remove<ev::ItemStampEvent_NotiPush>();
    if (auto care = Cached<Velmor::Game::ClearManyStageCareNotiPush>()) {
        // The cast gives null if the created object is not a reward popup. The notice is then
        // dropped without being shown.
        if (auto* popup = dynamic_cast<UIRewardPopup*>(UIManager::instance()->CreateUINow(
                E_UI_LAYER_POPUP, "UI_RewardPopup", E_UI_CREATE_MODE_ADDITIVE, true))) {
            popup->SetReward(&care->reward());
            popup->SetMessage(YUUtils::GetText("text_st27_kob30_1"), YUUtils::GetText("text_st27_kob30_2"));
        }
        Remove<Velmor::Game::ClearManyStageCareNotiPush>();
    }
}

// Fills the strip for a returning player and reports whether it was placed. A false result leaves
// the popup untouched, including its normal play button.
bool UIGameStart::PlaceComebackStrip(const ev::ComebackRewardEvent_BoxNotiPush& push) {
    engine::Node* strip = PlaceStrip("UI_GameStart_Comeback.prefab", engine::Vec3(0, 0, 0));
    if (!strip) return false;
    nBoxGauge = push.myplaycnt();
    // Must stay after the null test above: hiding this button without a strip would leave no
    // button to start the stage.
    SetActive("Button_Play", false);  // the strip's gauge button starts the stage
    LocalDate start = ToLocal(push.startepochmills()), end = ToLocal(push.endepochmills());
    // The end date goes into statics that the box info popup reads later, as it does not receive
    // this message itself.
    UIComebackBoxInfoPopup::month = end.month;
    UIComebackBoxInfoPopup::day = end.day;
    SetLabelText("LabeL_Info", YUUtils::GetTextFormat("text_comeback_box_popup_1", end.month, end.day));
    UIBase::SetLabelText(strip, "Button_Label_Comeback_Desc", YUUtils::GetText("text_comeback_box_2"));
    UIBase::SetLabelText(strip, "Button_Label_Comeback_Period",
                         YUUtils::GetTextFormat("text_event_date", start.month, start.day, end.month, end.day));
    // A maximum below 1 counts as a full gauge, which avoids dividing by zero. Otherwise 2 of 5
    // plays fill 0.4 of it.
    float fill =
        push.maxplaycnt() < 1 ? 1.0f : static_cast<float>(push.myplaycnt()) / static_cast<float>(push.maxplaycnt());
    UIBase::SetSpriteFillAmount(strip, "Button_Sprite_Play_Gauge_Front", fill);
    UIBase::SetLabelText(strip, "Button_Label_Play_Gauge",
                         ResultUI::ComebackGaugeText(push.myplaycnt(), push.maxplaycnt()));
    // Both buttons report to the popup (RegisterChildren gave them their relays).
    return true;
}

void UIGameStart::PlayAnimateInfoPopup(bool open) {
    isInfoPopupOpen = open;
    if (engine::Node* info = GetControl("Popup_Info")) {
        // Switched on before either clip, closing included, since the clip is played on this node.
        info->SetActive(true);
        auto* clip = info->GetComponent<engine::ClipPlayer>();
        // Without a playable clip the end state is set directly. When the closing clip does play,
        // the node stays active here and the clip alone takes it off the screen.
        if (!clip || !clip->Play(open ? kInfoOpenClip : kInfoCloseClip)) info->SetActive(open);
    }
    // The full-screen touch button is active only while the balloon is open, so it does not catch
    // taps meant for the popup afterwards.
    SetActive("Button_FullTouch", open);
    Play(open ? "sfx_001" : "sfx_002");
}

// ---- in-puzzle flags ---------------------------------------------------------------------------------

void UIGameStart::SetEventInfo() {
    bool play = NormalOrStar();
    using EventType = Velmor::Enum::EventType;
    bool pass = Cached<ev::EventBlockCollectNRoyalPassRewardEvent_NotiPush>() != nullptr;
    UIEventBlockCollectNRoyalPassRewardIngameInfo::isOpenEvent = pass && play;
    // Depends on the notice and the open screen but not on the stage mode, unlike the flag above.
    if (pass && UIEventBlockCollectNRoyalPassRewardIngameInfo::IsEventScreenOpen())
        EventStateManager::instance().SetEventType(static_cast<EventType>(2003000));
    UIChristmasIngameInfo::isOpenChrismasEvent = Cached<ev::XMasGiftCollectEvent_NotiPush>() != nullptr && play;
    if (auto battle = Cached<ev::SpecialBlockBattleEvent_NotiPush>()) {
        if (UISpecialBlockBattleIngameInfo::IsEventPopupOpen())
            EventStateManager::instance().SetEventType(static_cast<EventType>(2001100));
        // The target stage is stored in any mode; only the flag below depends on play. The other
        // branch resets both, so no old target remains.
        UISpecialBlockBattleIngameInfo::fromTargetStageNo = battle->fromtargetstageno();
        UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent = play;
    } else {
        UISpecialBlockBattleIngameInfo::fromTargetStageNo = 0;
        UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent = false;
    }
    bool clover = Cached<ev::EventBlockCollectNExchangeEvent_NotiPush>() != nullptr;
    auto* user = UserDataManager::instance();
    UICloverEventIngameInfo::isOpenEvent = clover && play;
    // The bonus also needs the user's current stage. Missing user data means no bonus, not a
    // failed call.
    UICloverEventIngameInfo::hasBonus = clover && user && user->IsCurStage();
    UIStampEventIngameInfo::isOpenEvent = Cached<ev::MainStageClearStampEvent_StagePush>() != nullptr && play;
    UIRazorivEventIngameInfo::isOpenEvent = Cached<ev::RazorivEvent_StageRewardNotiPush>() != nullptr && play;
    UIEventBlockCollectIngameInfo::isOpenEvent =
        Cached<ev::EventBlockCollectAccumulateEvent_NotiPush>() != nullptr && play;
    if (StageClearPointPass::IsScreenOpen())
        EventStateManager::instance().SetEventType(static_cast<EventType>(2002800));
    if (Cached<ev::StageClearPointNRoyalPassRewardEvent_NotiPush>()) {
        StageClearPointPass::isOpenEvent = play;
        // The only notice this method takes out of the cache; the others it reads stay there for
        // later readers.
        Remove<ev::StageClearPointNRoyalPassRewardEvent_NotiPush>();
    } else {
        StageClearPointPass::isOpenEvent = false;
    }
    UICakeCollectIngameInfo::isOpenEvent = Cached<ev::PointBlockCollectNExchangeEvent_NotiPush>() != nullptr && play;
}
