/*
 * Shows the ranking race as a winding road of sections, ten places each, and lets the player play
 * on or claim a rank reward. SetInfo indexes the leaderboard by rank, finds the player's own
 * entry, fills the reward groups and chooses the buttons by whether the period still runs.
 * UpdateRanking then fills the sections and starts ShowRoad, which scrolls to the own place while
 * the road is hidden and fades it in. dicRanking is shared by the drawing, which finds a place's
 * entry by rank, and by profile taps, which carry the rank back. A claim is guarded by _claiming
 * until its request ends.
 */
#include "game/events/screens/ui_racing_event.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/content/item_util.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Velmor::Struct::Ranking;
using Velmor::Struct::Reward;
using EnterRes = UIRacingEvent::EnterRes;
using RankingRewardPush = ev::StageGroupRankMatchEvent_RankingRewardPush;

constexpr const char* kScreen = "UIRacingEvent";
constexpr const char* kSectionTemplate = "RacingRankingListItem";
constexpr const char* kPlaceTemplate = "RankingItem_Ori";
constexpr int kNameLimit = 11;
constexpr int kTopRanks = 3;
// Car pictures are numbered 01 to 05. FillPlace writes the zero itself, so the count has to stay
// below ten.
constexpr int kCars = 5;
// The road is drawn hidden, scrolled to the own place, then faded in.
constexpr float kHiddenAlpha = 0.01f;
constexpr float kScrollDelay = 0.3f, kFadeSeconds = 0.2f;

const engine::Color kTitleColor = UIBase::GetColorFromString("FFEB79");
const engine::Color kOwnStage = UIBase::GetColorFromString("c9ff6e");
const engine::Color kOtherStage = UIBase::GetColorFromString("ffd8a3");
const engine::Color kOwnName = UIBase::GetColorFromString("548501");
const engine::Color kOtherName = UIBase::GetColorFromString("714e1b");

// Where a place stands in its section: the road comes in at the top left, runs right along the
// upper row (places 0 to 4, the worse half), turns and runs back left along the lower row
// (places 5 to 9), and leaves at the bottom left towards the section below.
constexpr float kPlaceStepX = 122, kPlaceRowY = 64;
// Columns run 0 to 4 and then back from 4 to 0, centred on column 2. Place 0 is at (-244, 64),
// place 4 at (244, 64), place 5 right below it at (244, -64), and place 9 at (-244, -64).
engine::Vec3 PlacePosition(int place) {
    const int column = place < 5 ? place : 9 - place;
    return {(column - 2) * kPlaceStepX, place < 5 ? kPlaceRowY : -kPlaceRowY, 0};
}

// The platform's key comes first, the network manager's when that is empty. Own entries are
// recognised by comparing leaderboard keys with this one.
std::string MyKey() {
    std::string key = PlatformManager::instance().userKey();
    return key.empty() ? Velmor::NetworkManager::Instance().UserKey() : key;
}

void Reposition(engine::Node* grid) {
    if (auto* layout = grid ? grid->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
}

// The first grid under the screen, in hierarchy order.
engine::Node* FirstGrid(engine::Node* root) {
    if (!root) return nullptr;
    if (root->GetComponent<engine::UIGrid>()) return root;
    for (const auto& child : root->Children())
        if (engine::Node* found = FirstGrid(child.get())) return found;
    return nullptr;
}

}  // namespace

void UIRacingEvent::Describe(engine::Type<UIRacingEvent>& type) { type.Base<EventScreen>(); }

const EventRow& UIRacingEvent::Row() const { return *FindEventRow(kScreen); }

// Gives the scroll bar value for a rank, 0 at the start and 1 at the finish. With 50 entries there
// are 5 sections; rank 23 gives 5 - 2 = 3 and so 0.6, rank 1 gives 1, and rank 50 gives 0.
float UIRacingEvent::ScrollValueOf(int entries, int rank) {
    // Whole sections of ten, as the road counts them.
    const int maxPos = entries / kPlacesPerSection;
    const int myPos = maxPos - rank / kPlacesPerSection;
    // Fewer than ten entries make no whole section; returning here also keeps the division below
    // from dividing by zero.
    if (myPos < 1 || maxPos < 1) return 0;
    return std::clamp(static_cast<float>(myPos) / static_cast<float>(maxPos), 0.0f, 1.0f);
}

// Tiers without a group on the screen are skipped, so the reward claimed to be the player's is one
// that is drawn. Returns nothing when no visible tier holds the rank.
std::optional<Reward> UIRacingEvent::RewardOf(const EnterRes& res, int rank, const std::vector<bool>& onScreen) {
    std::optional<Reward> reward;
    for (int i = 0; i < res.rankingrewards_size() && i < static_cast<int>(onScreen.size()); ++i) {
        if (!onScreen[static_cast<size_t>(i)]) continue;
        const auto& tier = res.rankingrewards(i);
        // A later tier that holds the rank replaces an earlier one.
        if (tier.from() <= rank && rank <= tier.to()) reward = tier.reward();
    }
    return reward;
}

std::string UIRacingEvent::MedalOf(const Velmor::Struct::RewardRange& tier) {
    // Only the podium's places have a medal; a single place below them shows its words alone.
    if (tier.from() != tier.to() || tier.to() < 1 || tier.to() > kTopRanks) return {};
    return engine::Format("icon_160_racing_reward_{0}", tier.to());
}

bool UIRacingEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    // The handler belongs to the UIManager because the race screen is created inside it; false
    // from this method means that nothing was sent.
    Velmor::NetworkManager::Instance().Request<EnterRes>(
        ev::StageGroupRankMatchEvent_EnterReq{},
        Velmor::Response<EnterRes>::Dispatch(UIManager::instance(), [](const EnterRes& res) {
            const EventRow* row = FindEventRow(kScreen);
            if (auto* screen = dynamic_cast<UIRacingEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UIRacingEvent::Awake() {
    // Set before the base class wakes, so that code run from there already finds the screen.
    instance = this;
    EventScreen::Awake();
}

void UIRacingEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("racing_title"));
    SetLabelText("Label_TitleShadow", text("racing_title"));
    SetLabelTint(GetNode(), "Label_Title", kTitleColor);
    SetLabelText("Label_Desc", text("racing_text_1"));
    SetLabelText("Label_ButtonReward", text("1.1.0_event_common_06"));
    SetLabelText("Label_NoReward", text("text_event_reward_3"));
    SetLabelText("LabeL_Info", text("racing_add_text"));
    SetLabelText("Label_Play", text("text_game_play"));
    // The bar follows the road and moves it; 0 is the start at the top, 1 the finish.
    engine::Node* list = GetControl("ScrollView");
    engine::Node* bar = GetControl("ScrollBar");
    auto* view = list ? list->GetComponent<engine::UIScrollView>() : nullptr;
    auto* progress = bar ? bar->GetComponent<engine::UIProgressBar>() : nullptr;
    if (progress) progress->SetFillSide(engine::UIFillSide::TopToBottom);
    // From here on the two are tied together, which is what lets ShowRoad scroll the road by
    // setting the bar's value.
    if (view && progress) view->SetScrollBars(nullptr, progress);
}

void UIRacingEvent::OnDestroy() {
    // The frame gives back the road's UI lock if the fade had not ended.
    EventScreen::OnDestroy();
    // Cleared only if it still points here, as a newer race screen may have taken it over.
    if (instance == this) instance = nullptr;
}

void UIRacingEvent::SetInfo(const EnterRes& res) {
    // A copy is kept because drawing places, profile lookups and the claim test read it after this
    // call has returned.
    _res = std::make_shared<EnterRes>(res);
    dicRanking.clear();
    // Cleared first, so that ranks from an earlier answer do not stay on the road.
    for (const Ranking& entry : res.leaderboard()) dicRanking.emplace(entry.ranking(), entry);

    // The own entry: the first with the player's key.
    const std::string me = MyKey();
    // Points into the answer passed in and is used within this call; what must last goes into
    // myRank and _registered.
    const Ranking* own = nullptr;
    for (const Ranking& entry : res.leaderboard())
        if (entry.userkey() == me) {
            own = &entry;
            break;
        }
    // Rank 0 stands for not being on the board. Both values are reset because the player may have
    // been on an earlier one.
    myRank = 0;
    _registered = false;
    // Time left decides the play button, the wording for an unregistered player and whether a
    // claim can be offered.
    const bool running = res.period().remainmills() > 0;
    if (own) {
        myRank = own->ranking();
        // The score is the stage reached, and registration needs at least rewardstageno. With 21
        // there, a score of 21 registers and 20 does not; the text for the unregistered player
        // then names 20.
        _registered = own->score() >= res.rewardstageno();
        SetActive("Label_RegistRanking", !_registered);
        SetActive("Label_MyRanking", _registered);
        if (_registered)
            SetLabelText("Label_MyRanking", YUUtils::GetTextFormat("text_event_ranking_2", myRank));
        else
            SetLabelText("Label_RegistRanking", running
                                                    ? YUUtils::GetTextFormat("racing_text_3", res.rewardstageno() - 1)
                                                    : YUUtils::GetText("text_svr_err_expired_event"));
    }
    auto* user = UserDataManager::instance();
    SetLabelText("Label_PlayStage", std::to_string(user ? user->m_nCurStage : 0));

    // Each tier the screen has a group for is drawn in it; the own reward is the last of those
    // tiers holding the rank.
    std::vector<bool> onScreen(static_cast<size_t>(res.rankingrewards_size()), false);
    const std::string rankWord = YUUtils::GetText("common_ranking_rank");
    for (int i = 0; i < res.rankingrewards_size(); ++i) {
        // Groups are numbered from 1, tiers from 0, so tier 0 is drawn in RewardGroup_1.
        engine::Node* group = GetControl(engine::Format("RewardGroup_{0}", i + 1));
        if (!group) continue;
        // Records that the tier is visible; RewardOf ignores tiers whose flag stays false.
        onScreen[static_cast<size_t>(i)] = true;
        group->SetActive(true);
        const auto& tier = res.rankingrewards(i);
        // A single rank reads as its number and the rank word; a tier from 4 to 10 reads as "4~10"
        // and the word.
        const bool single = tier.from() == tier.to();
        const std::string medal = MedalOf(tier);
        SetEnable(group, "Sprite_RewrdRank", !medal.empty());
        if (!medal.empty()) SetSprite(group, "Sprite_RewrdRank", medal);
        if (single) {
            SetLabelText(group, "Label_RewardRank", engine::Format("{0}{1}", tier.to(), rankWord));
        } else {
            SetLabelText(group, "Label_RewardRank", engine::Format("{0}~{1}{2}", tier.from(), tier.to(), rankWord));
        }
        SetSprite(group, "Sprite_Reward", ItemUtil::GetSpriteName(&tier.reward()));
        SetLabelText(group, "Label_Reward_Count", engine::Format("x{0}", tier.reward().itemqty()));
    }
    // A group left without a tier shows nothing rather than the template's pictures.
    for (int n = res.rankingrewards_size() + 1;; ++n) {
        // Starts just past the last tier, at RewardGroup_5 for four tiers, and stops at the first
        // number with no group, so the groups must be numbered without a gap.
        engine::Node* group = GetControl(engine::Format("RewardGroup_{0}", n));
        if (!group) break;
        group->SetActive(false);
    }
    // Needs the flags complete, so it comes after the loop that draws the tiers.
    _myReward = RewardOf(res, myRank, onScreen);

    StartPeriod(res.period());
    SetActive("Button_Play", running);
    // Both are switched off first and the branch below turns on at most one, so a second answer
    // leaves nothing over from the first.
    SetActive("Button_Reward", false);
    SetActive("ReceivedReward", false);
    // After the end there are three outcomes: already rewarded shows the received text, a
    // registered player with a visible tier gets the claim button, and everyone else sees the
    // no-reward text. While the race runs, neither button nor text is shown.
    if (!running) {
        if (res.isrewarded()) {
            ShowReceived("text_rank_page_13");
        } else if (_registered && _myReward) {
            SetActive("Button_Reward", true);
            SetSpriteName("Sprite_ButtonRewardImg", ItemUtil::GetSpriteName(&*_myReward));
            SetLabelText("Label_ButtonRewardCount", engine::Format("x{0}", _myReward->itemqty()));
        } else {
            ShowReceived("text_event_reward_3");
        }
    }

    // Reads dicRanking, myRank and _res, so those have to be set by now.
    UpdateRanking();

    // A rank reward the server handed over, shown once.
    if (auto push = NetworkControl::GetCachedMessage<RankingRewardPush>()) {
        // Taken out of the cache before it is shown, so that the next opening does not find it
        // again.
        NetworkControl::RemoveCachedMessage<RankingRewardPush>();
        ShowReward(&push->reward(), {});
    }
}

// Serves both endings, the reward already received and no reward at all; the key picks the
// wording.
void UIRacingEvent::ShowReceived(const char* key) {
    SetActive("ReceivedReward", true);
    SetLabelText("Label_ReceivedReward", YUUtils::GetText(key));
}

void UIRacingEvent::UpdateRanking() {
    const int entries = static_cast<int>(dicRanking.size());
    engine::Node* sectionOrg = GetControl(kSectionTemplate);
    engine::Node* grid = GetControl("RewardGrid");
    if (!grid) return;
    // Sections are copied once. Afterwards the grid has at least kSections children, so a later
    // answer refills the same nodes instead of adding more.
    if (sectionOrg && grid->ChildCount() <= static_cast<size_t>(kSections - 1)) {
        for (int i = 0; i < kSections; ++i) {
            engine::Node* copy = engine::Instantiate(*sectionOrg, grid);
            copy->SetName(engine::Format("{0}_{1}", kSectionTemplate, i));
            copy->SetActive(true);
        }
    }
    if (sectionOrg) sectionOrg->SetActive(false);
    // The child at position i is filled as section i, and section 0 holds ranks 1 to 10, the end
    // nearest the finish.
    for (int i = kSections - 1; i >= 0; --i)
        if (static_cast<size_t>(i) < grid->ChildCount())
            UpdateListItem(grid->Children()[static_cast<size_t>(i)].get(), i, kSections);
    // The layout runs after the sections are made and filled, so that it places the finished set.
    Reposition(FirstGrid(GetNode()));

    // An earlier showing is stopped first; two at once would both write the panel's alpha and the
    // bar.
    if (_roadRoutine) StopRoutine(*_roadRoutine);
    _roadRoutine = std::make_shared<engine::RoutineHandle>(StartRoutine(ShowRoad(ScrollValueOf(entries, myRank))));
}

engine::Routine UIRacingEvent::ShowRoad(float scrollValue) {
    engine::Node* list = GetControl("ScrollView");
    auto* panel = list ? list->GetComponent<engine::UIPanel>() : nullptr;
    if (panel) panel->SetAlpha(kHiddenAlpha);
    // The lock is in the frame's ledger: a screen gone before the fade ends gives it back.
    HoldInput(InputLock::UI);
    co_await engine::Seconds(kScrollDelay);
    // Setting the bar moves the road with it, through the link made in InitUI. This happens while
    // the road is still almost invisible, so the jump is not seen.
    if (engine::Node* bar = GetControl("ScrollBar"))
        if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) progress->SetValue(scrollValue);
    for (float t = 0; t < kFadeSeconds; t += engine::Time::Delta()) {
        // Sine in and out.
        const float eased = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / kFadeSeconds);
        if (panel) panel->SetAlpha(kHiddenAlpha + (1 - kHiddenAlpha) * eased);
        co_await engine::NextFrame();
    }
    // The loop ends once t reaches the fade time, without drawing that last step, so full opacity
    // is set here.
    if (panel) panel->SetAlpha(1);
    ReleaseInput(InputLock::UI);
}

void UIRacingEvent::UpdateListItem(engine::Node* section, int index, int itemCount) {
    if (!section) return;
    // The highest index is the start of the road and index 0 its finish. Of five sections, 4 shows
    // the start and the left-bottom join, 0 shows the end and the left-top join, and those between
    // show both joins.
    SetEnable(section, "Sprite_Road_Start", index == itemCount - 1);
    SetEnable(section, "Sprite_Road_End", index == 0);
    SetEnable(section, "Sprite_Road_LeftBottom", index > 0);
    SetEnable(section, "Sprite_Road_LeftTop", index < itemCount - 1);

    engine::Node* group = section->FindDeep("RankingGroup", true);
    if (!group) return;
    for (int place = kPlacesPerSection - 1; place >= 0; --place) {
        const std::string name = engine::Format("RankingItem_{0}", place);
        // Places made on an earlier pass are found by name and reused; a missing one is made
        // below.
        engine::Node* item = group->FindDeep(name, true);
        if (!item) {
            // Place 9 is the template itself, made first; the others are its copies.
            engine::Node* org = group->FindDeep(kPlaceTemplate, true);
            // Once place 9 has been made, the template goes by the name RankingItem_9, so the
            // copies for places 8 down to 0 are taken from it under that name. This is why the
            // loop counts down.
            if (!org) org = group->FindDeep(engine::Format("RankingItem_{0}", kPlacesPerSection - 1), true);
            if (!org) return;
            item = place == kPlacesPerSection - 1 ? org : engine::Instantiate(*org, group);
            item->SetName(name);
        }
        item->SetLocalPosition(PlacePosition(place));
        // Ranks fall as places rise: in section 0, place 9 is rank 1 and place 0 is rank 10; in
        // section 2, place 4 is 20 + 10 - 4 = 26.
        const int rank = index * kPlacesPerSection + kPlacesPerSection - place;
        auto found = dicRanking.find(rank);
        // A rank with no entry leaves an empty stretch of road. The switch goes both ways because
        // a place hidden earlier may have an entry now.
        item->SetActive(found != dicRanking.end());
        if (found != dicRanking.end()) FillPlace(item, place, found->second);
    }
}

void UIRacingEvent::FillPlace(engine::Node* item, int place, const Ranking& entry) {
    const int rank = entry.ranking();
    const int entryStage = _res ? _res->rewardstageno() : 0;
    // The same test as for the own entry in SetInfo. An entry below the stage keeps its place on
    // the road but shows dashes for stage and rank.
    const bool registered = entry.score() >= entryStage;
    // The board's own short form, the same in every language.
    SetLabelText(item, "Label_Stage", registered ? engine::Format("Stage.{0}", entry.score()) : std::string("Stage.-"));

    if (engine::Node* car = item->FindDeep("Sprite_Car", true)) {
        // Cars repeat every five ranks: rank 1 gets 02, rank 4 gets 05, rank 5 gets 01 and rank 6
        // gets 02 again.
        SetSprite(item, "Sprite_Car", engine::Format("img_160_racing_car_0{0}", rank % kCars + 1));
        // The lower row drives left as drawn; the upper row drives right, mirrored.
        const bool lower = place >= 5;
        car->SetLocalScale(engine::Vec3(lower ? 1.0f : -1.0f, 1, 1));
        car->SetLocalPosition(lower ? engine::Vec3(-10, -11.4f, 0) : engine::Vec3(6.6f, -11.4f, 0));
    }

    // Null when neither the answer nor the player's own data has this key; the name is then
    // written empty, and no picture or badge is set.
    const Velmor::Struct::UserProfile* profile = GetUserProfile(entry.userkey());
    engine::Node* picture = YUUtils::FindGameObject(item, "Texture_Thumbnail");
    auto* texture = picture ? picture->GetComponent<engine::UITexture>() : nullptr;
    if (profile && texture) ProfilePicture::Show(texture, *profile);
    SocialLook::SetName(
        item, "Label_UserName",
        profile ? UserProfileUtility::ToLimitedName(profile->displayname(), kNameLimit) : std::string());
    if (profile)
        SetSprite(item, "Sprite_Badge", SocialLook::BadgeSprite(profile->badgeid(), profile->badgedecoitemuid()));

    engine::Node* button = item->FindDeep("Profile", true);
    // The slot number is the rank, which RequestUserProfilePopup looks up in dicRanking.
    BindRowButton(button, rank);

    // A podium frame needs registration as well as the rank, so an unregistered entry at rank 2
    // gets the normal frame with a dash.
    const bool top = rank >= 1 && rank <= kTopRanks && registered;
    SetEnable(item, "Sprite_Rank_Top", top);
    SetEnable(item, "Sprite_Rank_Normal", !top);
    if (top)
        SetSprite(item, "Sprite_Rank_Top", engine::Format("frm_160_racing_ranking_{0}", rank));
    else
        SetLabelText(item, "Label_Rank", registered ? std::to_string(rank) : std::string("-"));

    // The marker and both tints are set for own and other entries alike, because a reused place
    // may have shown someone else before.
    const bool mine = entry.userkey() == MyKey();
    SetEnable(item, "Sprite_Me", mine);
    SetLabelTint(item, "Label_Stage", mine ? kOwnStage : kOtherStage);
    SetLabelTint(item, "Label_UserName", mine ? kOwnName : kOtherName);
}

// The answer's profiles come first; the player's own stored profile stands in when the answer has
// none for that key. A pointer from the answer is good until SetInfo replaces _res, so copy the
// profile to keep it longer.
const Velmor::Struct::UserProfile* UIRacingEvent::GetUserProfile(const std::string& userKey) const {
    if (_res)
        for (const auto& profile : _res->profiles())
            if (profile.userkey() == userKey) return &profile;
    if (userKey == MyKey())
        if (auto* mine = UserProfileManager::instance().GetMyProfile()) return mine;
    return nullptr;
}

void UIRacingEvent::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        // Cleared as on the back key, so that closing the race also keeps the next return to the
        // town from reopening it.
        EventStateManager::instance().SetEventType(Velmor::Enum::NONE);
        OnCloseUI();
    } else if (name == "Button_Play") {
        // Set before the stage is asked for, as this value is what brings the race back after it.
        EventStateManager::instance().SetEventType(Velmor::Enum::STAGE_GROUP_RANK_MATCH);
        auto* user = UserDataManager::instance();
        if (user) RequestGameStartPopup(user->m_nCurStage);
    } else if (name == "Button_Reward") {
        // A claim needs an answer on hand, a reward not yet marked as given, and no claim under
        // way.
        if (_res && !_res->isrewarded() && !_claiming) RequestGetReward();
    } else if (name == "Profile") {
        RequestUserProfilePopup(SlotNum);
    }
}

void UIRacingEvent::OnBackButtonClicked() {
    // Left by the key, the race is not reopened by the next return to the town.
    EventStateManager::instance().SetEventType(Velmor::Enum::NONE);
    EventScreen::OnBackButtonClicked();
}

void UIRacingEvent::RequestGameStartPopup(int stageNo) {
    // The frame's row: no quest skipped, no start popup closed, every refusal dropped.
    PlayMainStage({}, stageNo);
}

void UIRacingEvent::RequestGetReward() {
    using Res = ev::StageGroupRankMatchEvent_RewardRes;
    // The button is off from the sending to any end of the request: a second tap sends nothing.
    _claiming = true;
    SetColliderEnabled("Button_Reward", false);
    // The release below is shared by both ends of the request and tests this reference, so it does
    // nothing if the screen has gone.
    engine::Ref<UIRacingEvent> self(this);
    auto release = [self] {
        if (!self) return;
        self->_claiming = false;
        self->SetColliderEnabled("Button_Reward", true);
    };
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::StageGroupRankMatchEvent_RewardReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [this, release](const Res& res) {
                                            // This also turns the button's collider on again, so
                                            // hiding the button just below is what prevents
                                            // another claim.
                                            release();
                                            SetActive("Button_Play", false);
                                            SetActive("Button_Reward", false);
                                            ShowReceived("text_rank_page_13");
                                            // Drops a pushed reward message still in the cache, so
                                            // that the next SetInfo does not show a reward a
                                            // second time.
                                            NetworkControl::RemoveCachedMessage<RankingRewardPush>();
                                            ShowReward(&res.reward(), {});
                                        }),
        Velmor::OnUnanswered(this, [release](Velmor::RequestEnd) { release(); }));
}

void UIRacingEvent::RequestUserProfilePopup(int rank) {
    auto found = dicRanking.find(rank);
    // A tap on a rank that is no longer in the current board opens nothing.
    if (found == dicRanking.end()) return;
    UIPopupUserProfile::OpenArgs args;
    args.userKey = found->second.userkey();
    // The card gets a profile only when one is known here; the user key is passed either way.
    if (const auto* profile = GetUserProfile(args.userKey)) args.profile = *profile;
    args.giftFromReply = true;  // a heart-tree gift only where the answer says one waits
    // The card locks input while it asks, and gives it back on every end of the request.
    UIPopupUserProfile::Open(args);
}

MABREL_COMPONENT(UIRacingEvent)
