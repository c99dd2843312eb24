/*
 * Draws a stage race as a row of steps ending in a goal, with the group's players pictured on the
 * step each has reached, next to a list of rank rewards. An answer to the enter request creates
 * the screen and goes to SetInfo, which derives the run, turns leaderboard scores into stage
 * positions and rebuilds the steps. UpdateStage then paints each step and binds its buttons to the
 * step's stage, so that OnClicked can find the step again. Clicks work through one shared index,
 * the open step, which must be set before a fan of pictures plays or a profile card is asked for.
 * The touch layer over the screen follows from that index and the info popup, so it is refreshed
 * whenever either changes.
 */
#include "game/events/screens/ui_razoriv_event.h"

#include <algorithm>
#include <utility>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/profile_picture.h"
#include "game/content/item_util.h"
#include "game/core/extension_protobuf.h"
#include "game/events/screens/event_clips.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Velmor::Struct::Ranking;
using Velmor::Struct::RewardRange;
using Velmor::Struct::UserProfile;

// The node name SetInfo looks up to find the step it copies. The steps are renamed afterwards, so
// this name cannot be counted on once they have been built.
constexpr const char* kStepTemplate = "Stage (1)";
// Only the start of a clip name: PlayAnimateProfiles appends the number of pictures and then
// "Open" or "Close".
constexpr const char* kProfilesClip = "UI_RazorivEventProfiles";

// The step's colours by its place against the current stage.
struct StepLook {
    // Colours are hex strings without a leading mark, parsed by GetColorFromString when a step is
    // drawn. The clear flag switches the step's Sprite_Clear.
    const char* label;
    const char* effect;
    const char* background;
    bool clear;
};
constexpr StepLook kCurrentLook{"ffae00", "ffffff", "frm_120_event_razoriv_stage_on", false};
constexpr StepLook kPassedLook{"814e2b", "daa681", "frm_120_event_razoriv_stage_off", true};
constexpr StepLook kAheadLook{"3c6a00", "a2dc3c", "frm_120_event_razoriv_stage_on", false};

// The platform's key wins and the network manager's is the fallback when that one is empty.
// Leaderboard entries and profiles are compared with this key to find the player's own.
std::string MyKey() {
    std::string key = PlatformManager::instance().userKey();
    return key.empty() ? Velmor::NetworkManager::Instance().UserKey() : key;
}

// Passes a null root through as null, so lookups can be chained with one check at the end.
engine::Node* Child(engine::Node* root, std::string_view name) {
    return root ? YUUtils::FindGameObject(root, name) : nullptr;
}

}  // namespace

void UIRazorivEvent::Describe(engine::Type<UIRazorivEvent>& type) { type.Base<EventScreen>(); }

// Dereferences the lookup without a check, so it relies on the row registered at the end of this
// file under exactly this class name.
const EventRow& UIRazorivEvent::Row() const { return *FindEventRow("UIRazorivEvent"); }

// Takes the stage list to be in ascending order: the first and last entries give the range, and
// the first uncleared one is the current stage. With stages 11 to 20 and 11 and 12 cleared, the
// current stage is 13. With all ten cleared it stays at 21, one past the last, which is the number
// of the goal step.
UIRazorivEvent::Run UIRazorivEvent::RunOf(const ev::RazorivEvent_EnterRes& res) {
    Run run;
    if (res.stageinfos_size() == 0) {
        run.currentStageNo = 1;
        return run;
    }
    run.fromStageNo = res.stageinfos(0).stageno();
    run.toStageNo = res.stageinfos(res.stageinfos_size() - 1).stageno();
    run.currentStageNo = run.toStageNo + 1;
    for (const auto& stage : res.stageinfos())
        if (!stage.clear()) {
            run.currentStageNo = stage.stageno();
            break;
        }
    return run;
}

// A tier of one rank prints that rank alone. A tier from 4 to 10 prints both ranks, with a tilde
// and a line break between them.
std::string UIRazorivEvent::TierText(const RewardRange& tier) {
    if (tier.from() == tier.to()) return YUUtils::GetTextFormat("1.1.0_event_common_07", tier.to());
    return YUUtils::GetTextFormat("1.1.0_event_common_07", tier.from()) + "~\n" +
           YUUtils::GetTextFormat("1.1.0_event_common_07", tier.to());
}

// False means no UI manager exists and nothing was sent; true says only that the request went out.
// The screen is created when the answer arrives, and if the row is missing or creation yields no
// such screen, the cast gives null and the answer is dropped.
bool UIRazorivEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    using Res = ev::RazorivEvent_EnterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::RazorivEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIRazorivEvent");
            if (auto* screen = dynamic_cast<UIRazorivEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// Clearing the index first makes OpenStep return null for whatever the base class does while
// tearing down.
void UIRazorivEvent::OnDestroy() {
    _opendStageInfo = -1;
    EventScreen::OnDestroy();
}

// The pointer goes into _stageInfoes, so it must not be kept across SetInfo, which rebuilds that
// vector. Null means no step is open.
const UIRazorivEvent::UIRazorivEventStageInfo* UIRazorivEvent::OpenStep() const {
    if (_opendStageInfo < 0 || _opendStageInfo >= static_cast<int>(_stageInfoes.size())) return nullptr;
    return &_stageInfoes[static_cast<size_t>(_opendStageInfo)];
}

// May run again on an open screen: the step nodes are reused, while their data, the leaderboard
// and the tiers are replaced in full.
void UIRazorivEvent::SetInfo(const ev::RazorivEvent_EnterRes& res) {
    _res = std::make_shared<ev::RazorivEvent_EnterRes>(res);
    _run = RunOf(res);
    EventClips::Bind(GetNode());  // the fans' and the sun's clips

    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_event_razoriv_1"));
    SetLabelText("Label_Desc", text("text_event_razoriv_3"));
    SetLabelText("LabeL_Info", YUUtils::GetTextFormat("text_event_razoriv_4", res.usercntpergroup()));
    SetLabelText("Label_MyReward", text("text_event_ranking_1"));
    SetLabelText("Label_Goal", text("text_event_razoriv_5"));
    StartPeriod(res.period());

    _leaderboard.assign(res.leaderboard().begin(), res.leaderboard().end());
    // From here on a score is a position in stage numbers, which is what allows the direct
    // comparisons with info.stage and the goal below. The run must therefore be worked out first,
    // and this conversion must happen just once per answer.
    for (Ranking& entry : _leaderboard) entry.set_score(PositionOf(entry.score(), _run.fromStageNo));
    _tiers.assign(res.rankingrewardsinfo().begin(), res.rankingrewardsinfo().end());

    // The steps: the template and its copies, made once; a second answer redraws them.
    engine::Node* first = GetControl(kStepTemplate);
    // After the first answer the template carries another name, so the lookup can fail; the first
    // stored step then leads to the same parent.
    if (!first && !_stageInfoes.empty()) first = _stageInfoes.front().gameObject.Get();
    engine::Node* parent = first ? first->Parent() : nullptr;
    std::vector<engine::Node*> steps;
    if (parent && _stageInfoes.empty()) {
        steps.push_back(first);
        for (int i = 1; i < kStepCount; ++i) {
            engine::Node* copy = engine::Instantiate(*first, parent);
            copy->SetLocalScale(engine::Vec3(1, 1, 1));
            steps.push_back(copy);
        }
    } else {
        for (auto& info : _stageInfoes) steps.push_back(info.gameObject.Get());
    }
    // The nodes have been collected into steps by now, so the old records can go. The index is
    // reset with them, because it would otherwise point at a step of the previous answer.
    _opendStageInfo = -1;
    _stageInfoes.clear();
    const int goal = _run.toStageNo + 1;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        engine::Node* step = steps[static_cast<size_t>(i)];
        if (!step) continue;
        const int number = StepStage(_run.toStageNo, i);
        step->SetName(engine::Format("Stage ({0})", number));
        UIRazorivEventStageInfo info;
        info.gameObject = engine::Ref<engine::Node>(step);
        // The first and last steps get stage 0, which marks them as fillers: they take no reward
        // or players, UpdateStage hides them and clicks skip them.
        info.stage = (i == 0 || i == kStepCount - 1) ? 0 : number;
        for (const auto& stage : res.stageinfos())
            if (info.stage != 0 && stage.stageno() == info.stage) {
                info.reward = stage.reward();
                break;
            }
        for (const Ranking& entry : _leaderboard) {
            // The goal step gathers everyone at or past it, while other steps need an exact match.
            // With 20 as the last stage the goal is 21, so entries at 21 and 23 both stand there.
            // An entry without a matching profile in the answer adds no picture.
            const bool here = info.stage == goal ? entry.score() >= goal : entry.score() == info.stage;
            if (info.stage == 0 || !here) continue;
            for (const UserProfile& profile : res.profiles())
                if (profile.userkey() == entry.userkey()) {
                    info.profiles.push_back(profile);
                    break;
                }
        }
        _stageInfoes.push_back(std::move(info));
        UpdateStage(step, _stageInfoes.back());
    }
    // Runs after the loop, when every step has been shown or hidden, so that the layout works from
    // the final active states.
    if (parent)
        if (auto* grid = parent->GetComponent<engine::UILayoutBase>()) grid->Reposition();

    // The own result: a rank and its reward once the player has finished.
    const Ranking* own = nullptr;
    for (const Ranking& entry : _leaderboard)
        if (entry.userkey() == MyKey()) {
            own = &entry;
            break;
        }
    const RewardRange* ownTier = nullptr;
    // Tier bounds are inclusive and the first match wins: rank 4 falls into a tier from 4 to 10.
    // An own entry that has not finished leaves ownTier null, which shows the no-reward label
    // instead.
    if (own && Finished(*own))
        for (const RewardRange& tier : _tiers)
            if (tier.from() <= own->ranking() && own->ranking() <= tier.to()) {
                ownTier = &tier;
                break;
            }
    engine::Node* mine = GetControl("MyRewardItem");
    // The rank appears only once the last stage is cleared. With 20 as the last stage, a current
    // stage of 20 gives 19 < 20 and the fixed text; a current stage of 21 gives the rank.
    if (_run.currentStageNo - 1 < _run.toStageNo || !own)
        SetLabelText(mine, "Label_Ranking", YUUtils::GetText("1.1.0_endcontent_22"));
    else
        SetLabelText(mine, "Label_Ranking", YUUtils::GetTextFormat("1.1.0_event_common_07", own->ranking()));
    SetEnable(mine, "Reward", ownTier != nullptr);
    SetActive("Label_NoReward", ownTier == nullptr);
    if (ownTier) {
        SetSprite(mine, "Sprite_Reward", ItemUtil::GetSpriteName(&ownTier->reward()));
        SetLabelText(mine, "Label_Reward_Count", std::to_string(ownTier->reward().itemqty()));
    } else {
        SetLabelText("Label_NoReward", YUUtils::GetText("text_event_reward_3_0"));
    }

    if (engine::Node* list = GetControl("ScrollView"); list && !_scrollView)
        _scrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    if (VXUIScrollView* view = _scrollView.Get())
        view->Init(static_cast<int>(_tiers.size()),
                   [this](VXUIListItem* item, int index) { UpdateRewardListItem(item, index); });
    UpdateFullTouch();
}

// Draws one step from its record and also fills the record's collider references, which
// SetProfileCollider needs later. A filler step returns before any of that.
void UIRazorivEvent::UpdateStage(engine::Node* step, UIRazorivEventStageInfo& info) {
    if (!step) return;
    if (info.stage == 0) {
        step->SetActive(false);
        return;
    }
    step->SetActive(true);
    const bool goal = info.stage == _run.toStageNo + 1;
    SetEnable(step, "Sprite_Stage_Goal", goal);
    if (goal) {
        // The finish line reads the same in every language.
        SetLabelText(step, "Label_Stage_Number", std::string("GOAL"));
        SetLabelColor(step, "Label_Stage_Number", GetColorFromString("ffef39"), GetColorFromString("f13d5d"));
        SetSprite(step, "Sprite_Stage_BG", "frm_120_event_razoriv_stage_goal");
        SetEnable(step, "Sprite_Clear", false);
        SetEnable(step, "Sprite_Stage_Select", false);
    } else {
        const StepLook& look = info.stage == _run.currentStageNo  ? kCurrentLook
                               : info.stage < _run.currentStageNo ? kPassedLook
                                                                  : kAheadLook;
        SetEnable(step, "Sprite_Stage_Select", info.stage == _run.currentStageNo);
        SetLabelText(step, "Label_Stage_Number", std::to_string(info.stage));
        SetLabelColor(step, "Label_Stage_Number", GetColorFromString(look.label), GetColorFromString(look.effect));
        SetSprite(step, "Sprite_Stage_BG", look.background);
        SetEnable(step, "Sprite_Clear", look.clear);
    }
    // Rewards are shown for the current stage and those ahead; a passed stage hides its own. The
    // item type check also hides the reward of a step for which the answer gave no usable item.
    const bool showReward =
        info.stage >= _run.currentStageNo && !ExtensionProtoBuf::IsUnkownItem(static_cast<int>(info.reward.itemtype()));
    if (engine::Node* reward = SetEnable(step, "Reward", showReward); reward && showReward)
        ItemUtil::SetItem(reward, &info.reward);

    // The pictures, centred 10 units apart; each place's collider opens that player's card.
    engine::Node* profiles = Child(step, "Profiles");
    info.rootCollider = engine::Ref<engine::Node>(profiles);
    info.childColliders.clear();
    const int shown = std::min<int>(kProfilePlaces, static_cast<int>(info.profiles.size()));
    if (profiles) {
        SetEnableCollider(step, "Profiles", true);
        for (int k = 0; k < kProfilePlaces; ++k) {
            engine::Node* place = profiles->FindDeep(engine::Format("Profile ({0})", k + 1), true);
            if (!place) continue;
            place->SetLocalPosition(engine::Vec3(ProfileX(shown, k), 0, 0));
            place->SetActive(k < shown);
            // Hidden places are recorded too, so opening and closing treats all found places
            // alike.
            info.childColliders.emplace_back(place);
            if (k >= shown) continue;
            const UserProfile& profile = info.profiles[static_cast<size_t>(k)];
            if (auto* picture = Child(place, "Texture_Thumbnail"))
                if (auto* texture = picture->GetComponent<engine::UITexture>()) ProfilePicture::Show(texture, profile);
            SetSprite(place, "Sprite_Profile_Frame",
                      profile.userkey() == MyKey() ? "frm_120_event_razoriv_stage_picMy"
                                                   : "frm_120_event_razoriv_stage_picOther");
            SetSprite(place, "Sprite_Badge", SocialLook::BadgeSprite(profile.badgeid(), profile.badgedecoitemuid()));
        }
        profiles->SetActive(shown > 0);
    }
    // Every button under the step reports with the step's stage.
    for (auto* button : step->GetComponentsInChildren<engine::UIButton>(false))
        BindRowButton(button->GetNode(), info.stage);
    // A freshly drawn step starts closed, with the flag and the colliders brought into line
    // together.
    info.isAnimationOpen = false;
    SetProfileCollider(false, info);
}

// Exactly one level takes touches: closed, the whole group is a single target that opens the fan;
// open, the group's collider is off so that it cannot cover the single pictures. Set
// isAnimationOpen before calling, since the touch layer is refreshed from it here.
void UIRazorivEvent::SetProfileCollider(bool open, UIRazorivEventStageInfo& info) {
    if (engine::Node* root = info.rootCollider.Get()) SetEnableCollider(root->Parent(), root->Name(), !open);
    for (auto& child : info.childColliders)
        if (engine::Node* place = child.Get()) SetEnableCollider(place->Parent(), place->Name(), open);
    UpdateFullTouch();
}

// Computes the touch layer's state from scratch, so extra calls do no harm. The layer is on while
// a fan or the info popup is open, and a touch on it closes both.
void UIRazorivEvent::UpdateFullTouch() {
    const bool fanOpen = OpenStep() && OpenStep()->isAnimationOpen;
    SetActive("Button_FullTouch", fanOpen || isInfoPopupOpen);
}

// For opening, the caller must already have set _opendStageInfo to this step. A single player
// needs no fan: the card opens at once and the flag stays false, so the same step can be clicked
// again. Closing always ends by clearing the open index.
void UIRazorivEvent::PlayAnimateProfiles(bool open, UIRazorivEventStageInfo* info) {
    if (!info) return;
    const int n = static_cast<int>(info->profiles.size());
    if (n == 1 && open) {
        RequestUserProfilePopup(0);
    } else if (n > 1) {
        // The suffix comes from the state before this call, so the flag may change only after the
        // name is built. Two pictures on a closed step give "UI_RazorivEventProfiles2Open", and
        // the next call gives the "Close" clip. The count is capped because more players can share
        // a step than there are places.
        const std::string clip = engine::Format("{0}{1}{2}", kProfilesClip, std::min(n, kProfilePlaces),
                                                info->isAnimationOpen ? "Close" : "Open");
        if (engine::Node* profiles = info->rootCollider.Get())
            if (auto* clips = profiles->GetComponent<engine::ClipPlayer>()) clips->Play(clip);
        info->isAnimationOpen = open;
        SetProfileCollider(open, *info);
    }
    if (!open) {
        _opendStageInfo = -1;
        UpdateFullTouch();
    }
}

void UIRazorivEvent::CloseFan() {
    if (_opendStageInfo < 0 || _opendStageInfo >= static_cast<int>(_stageInfoes.size())) return;
    PlayAnimateProfiles(false, &_stageInfoes[static_cast<size_t>(_opendStageInfo)]);
}

// The index counts within the open step's profiles, not the leaderboard. Without an open step, or
// with an index out of range, nothing happens.
void UIRazorivEvent::RequestUserProfilePopup(int index) {
    const UIRazorivEventStageInfo* step = OpenStep();
    if (!step || index < 0 || index >= static_cast<int>(step->profiles.size())) return;
    const UserProfile& profile = step->profiles[static_cast<size_t>(index)];
    UIPopupUserProfile::OpenArgs args;
    args.userKey = profile.userkey();
    args.profile = profile;
    args.giftFromReply = true;  // a heart-tree gift only where the answer says one waits
    // The card locks input while it asks and gives it back on every end of the request.
    UIPopupUserProfile::Open(args);
}

void UIRazorivEvent::PlayAnimateKobble(bool appear) {
    engine::Node* kobble = GetControl("Sprite_Kobble");
    auto* clips = kobble ? kobble->GetComponent<engine::ClipPlayer>() : nullptr;
    if (!clips) return;
    if (!appear) {
        clips->Play("UIRazorivKobbleDisappear");
        return;
    }
    // The idle clip is scheduled for when the appearing one has run its length, and only if that
    // one really started.
    if (clips->Play("UIRazorivKobbleAppear")) StartRoutine(KobbleIdleAfter(clips->Length("UIRazorivKobbleAppear")));
}

engine::Routine UIRazorivEvent::KobbleIdleAfter(float seconds) {
    co_await engine::Seconds(seconds);
    // The node is looked up again because the screen's contents may have changed during the wait.
    if (engine::Node* kobble = GetControl("Sprite_Kobble"))
        if (auto* clips = kobble->GetComponent<engine::ClipPlayer>()) clips->Play("UIRazorivKobbleIdle");
}

// Called back by the scroll view for each row it fills; the index is checked against the current
// tiers.
void UIRazorivEvent::UpdateRewardListItem(VXUIListItem* item, int index) {
    if (!item || index < 0 || index >= static_cast<int>(_tiers.size())) return;
    engine::Node* row = item->GetNode();
    const RewardRange& tier = _tiers[static_cast<size_t>(index)];
    SetLabelText(row, "Label_Ranking", TierText(tier));
    SetSprite(row, "Sprite_Reward", ItemUtil::GetSpriteName(&tier.reward()));
    SetLabelText(row, "Label_Reward_Count", std::to_string(tier.reward().itemqty()));
    // The check mark concerns the group, not the player: it means someone has finished at or
    // beyond the tier's last rank. For a tier from 4 to 10, a finisher at rank 7 leaves it off and
    // one at rank 10 turns it on.
    const bool reached = std::ranges::any_of(
        _leaderboard, [&](const Ranking& entry) { return Finished(entry) && entry.ranking() >= tier.to(); });
    SetEnable(row, "Sprite_Check", reached);
}

void UIRazorivEvent::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Info") {
        HandleFrameClick(obj);
        UpdateFullTouch();
    } else if (name == "Button_FullTouch") {
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
        CloseFan();
        UpdateFullTouch();
    } else if (name == "Profiles") {
        for (size_t i = 0; i < _stageInfoes.size(); ++i) {
            UIRazorivEventStageInfo& step = _stageInfoes[i];
            // The stage identifies the step, fillers are passed over, and a fan that is already
            // open is not played again.
            if (step.stage != SlotNum || step.stage == 0 || step.isAnimationOpen) continue;
            // Closing must come before the new index is stored, because CloseFan acts on the old
            // index and then resets it to -1.
            if (static_cast<int>(i) != _opendStageInfo) CloseFan();
            _opendStageInfo = static_cast<int>(i);
            PlayAnimateProfiles(true, &step);
            break;
        }
    } else if (name == "Profile (1)" || name == "Profile (2)" || name == "Profile (3)") {
        // Character 9 is the digit after "Profile (", so "Profile (2)" gives '2' - '1' = 1, the
        // second entry of the open step.
        RequestUserProfilePopup(name[9] - '1');
    }
}

MABREL_COMPONENT(UIRazorivEvent)

namespace {

// The screen's row of the frame: the lobby's event button opens it; the town does not reopen it
// after a stage.
const EventRow kRow{
    .screenClass = "UIRazorivEvent",
    .templateName = "UI_RazorivEvent",
    .eventType = Velmor::Enum::RAZORIV,
    .lobbyButton = "Button_RazorivEvent",
    .requestEnter = &UIRazorivEvent::RequestEnter,
    .periodForm = EventRow::PeriodForm::EndDate,
    .periodLabel = "Label_Period",
    .endText = "text_svr_err_expired_event",
    .minimumStage = false,
    .statusBar = EventRow::StatusBar::Hidden,
    .openAnimation = true,
    .returnBy = EventRow::Return::None,
    .playStage = EventRow::PlayStage::Current,
    .skipQuest = false,
    .playGate = EventRow::PlayGate::None,
};

// The variable exists for its initializer, which registers the row during static initialization.
// FindEventRow depends on this for both Row and RequestEnter.
const bool kRowRegistered = RegisterFrameScreen(kRow);

}  // namespace
