/*
 * Lays out an event's stages as a strip of entries with stars, rewards and cartoon buttons, and
 * offers a bonus once every star is earned. RequestEnter fetches the answer, creates the screen
 * and passes the answer to SetInfo, which rebuilds the tables that clicks read later: the stages
 * by number and the cartoon links in order. Button numbers are bound during the same fill, so
 * tables and buttons must change together. Each fill ends by scrolling to the first stage without
 * stars behind a short fade, and a claimed bonus leads back into SetInfo.
 */
#include "game/events/screens/ui_cartoon_stage_event.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/values/format.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/content/item_util.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/web_view.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UICartoonStageEvent::EnterRes;

// One name serves both the event row's lookup and the series registration, so the two cannot drift
// apart.
constexpr const char* kScreen = "UICartoonStageEvent";
// The entries alternate: the even ones' bubble above the strip's line, the odd ones' below.
constexpr float kUpY = 81, kDownY = -90;
// Only the strip's first two cartoons open.
constexpr int kOpenCartoons = 2;
// The strip fades in once its scroll bar is placed.
constexpr float kScrollDelay = 0.3f, kFadeSeconds = 0.3f, kHiddenAlpha = 0.01f;
constexpr int kDessertPackageIcon = 5000900;
constexpr const char* kDessertPackageScreen = "UI_DessertEventPackage";

const engine::Color kPlayOn = UIBase::GetColorFromString("A7521E");
const engine::Color kWhite = UIBase::GetColorFromString("ffffff");
const engine::Color kCartoonOn = UIBase::GetColorFromString("FFFD58");

// Runs during static initialisation and ties the screen's name to RequestEnter; the constant
// exists only for that side effect.
const bool registered = RegisterSeriesScreen(kScreen, &UICartoonStageEvent::RequestEnter, "eventstage_museum_title");

}  // namespace

void UICartoonStageEvent::Describe(engine::Type<UICartoonStageEvent>& type) {
    // The character button uses this id to find the costume it shows; exposing it as a field makes
    // it known to the engine's reflection.
    type.Base<EventScreen>().Field("finalRewardCharacterID", &UICartoonStageEvent::finalRewardCharacterID);
}

const EventRow& UICartoonStageEvent::Row() const { return *FindEventRow(kScreen); }

// Returns true once the request is sent. The screen itself is created in the answer's handler, and
// nothing opens if the row or the screen cannot be had.
bool UICartoonStageEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::CartoonStageEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            if (auto* screen = dynamic_cast<UICartoonStageEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UICartoonStageEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    // Four labels share the title's text, the shadow being a separate label that must match it.
    for (const char* label :
         {"Label_Title", "Label_Title_Shadow", "Label_Cartoon_Image_Title_A", "Label_Cartoon_Image_Title_B"})
        SetLabelText(label, text("text_comicevent_comic_title"));
    SetLabelText("Label_Subject", text("text_cartoon_subtitle"));
    SetLabelText("Label_Cartoon_Image_Desc", text("text_comicevent_comic_desc"));
    SetLabelText("Label_Desc", text("eventstage_museum_subtext"));
    SetLabelText("Label_SpecialReward", text("event_winter_sports_4"));
    SetLabelText("Label_Get", text("text_post_005"));
    UpdateEventButton();
    // The bar follows the strip and moves it.
    engine::Node* list = GetControl("StageList");
    engine::Node* bar = GetControl("ScrollBar");
    auto* view = list ? list->GetComponent<engine::UIScrollView>() : nullptr;
    auto* progress = bar ? bar->GetComponent<engine::UIProgressBar>() : nullptr;
    // Either part may be absent from the template; the two are linked only when both exist.
    if (view && progress) view->SetScrollBars(progress, nullptr);
}

void UICartoonStageEvent::OnDestroy() {
    // The base class cleans up first. The manager is tested before use because it may already be
    // gone when the screen is destroyed.
    EventScreen::OnDestroy();
    // The hub beneath keeps the status bar hidden.
    if (UIManager::Exists() && UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, StageSeriesHub::kTemplateName))
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
}

// Called when the screen opens and again when the dessert package's screen is done, so an offer
// that has ended disappears without a new answer.
void UICartoonStageEvent::UpdateEventButton() {
    auto* user = UserDataManager::instance();
    const bool offered = user && user->HasEventIcon(static_cast<Velmor::Enum::EventType>(kDessertPackageIcon));
    SetActive("Sprite_Event_String", offered);
    // The way to the dessert package goes with its offer (a build without its screen hides it).
    SetActive("Button_Event", offered && Screens::IsRegistered(kDessertPackageScreen));
}

// ---- the rules -----------------------------------------------------------------------------------

int UICartoonStageEvent::PlayLimit(const EnterRes& res) {
    // The first stage without a star, in the answer's order, is the furthest one open. With stars
    // 3, 1, 0, 0 on stages 1 to 4 the limit is 3, so stage 4 stays shut. This relies on the stages
    // being listed by rising number.
    for (const StageInfo& info : res.stageinfos())
        if (info.starcnt() == 0) return info.stageno();
    // Every stage has a star. The value must not be below any stage number, or IsPlayable would
    // shut stages that still lack stars.
    return kNoLimit;
}

// Places the first stage without stars in view, where 0 is the strip's start and 1 its end. With
// 10 stages, stage 2 gives 0, stage 6 gives 3 / 5 = 0.6, and stage 9 gives 1; -1, meaning none is
// left, gives 1 too.
float UICartoonStageEvent::ScrollValueOf(int firstUnstarredStage, int stageCount) {
    if (firstUnstarredStage < 0) return 1;
    if (firstUnstarredStage < 3) return 0;
    if (firstUnstarredStage > stageCount - 2) return 1;
    // The divisor is kept at one or more, as a strip of five stages would otherwise divide by
    // zero.
    return static_cast<float>(std::max(firstUnstarredStage - 3, 0)) / static_cast<float>(std::max(stageCount - 5, 1));
}

// A stage with full stars cannot be played again, while one cleared with fewer stars can, as long
// as the period runs.
bool UICartoonStageEvent::IsPlayable(const StageInfo& info, bool periodRunning, int playLimit) {
    return periodRunning && info.starcnt() < kFullStars && playLimit >= info.stageno();
}

// ---- the fill ------------------------------------------------------------------------------------

void UICartoonStageEvent::SetInfo(const EnterRes& res) {
    StartPeriod(res.period());
    SetLabelText("Label_Reward", YUUtils::GetText("text_common_reward_name"));
    // Taken from the answer at the time of the fill; the play buttons keep this state until the
    // next fill.
    const bool running = res.period().remainmills() >= 1;

    SetActive("Stages", true);
    engine::Node* origin = GetControl("StageOrigin");
    engine::Node* lastOrigin = GetControl("StageLastOrigin");
    engine::Node* grid = GetControl("StageGrid");
    if (origin) origin->SetActive(false);
    if (lastOrigin) lastOrigin->SetActive(false);

    const int limit = PlayLimit(res);
    // Both tables start empty on each fill. Links left from an earlier one would shift the numbers
    // bound to the cartoon buttons.
    lstCartoonUrl.clear();
    _stageInfoes.clear();
    std::vector<bool> cartoonCleared;
    int stars = 0, maxStars = 0;
    const int count = res.stageinfos_size();
    // A refill reuses the entries of the last fill in place: a destroyed one would linger under
    // its name until the frame ends.
    while (static_cast<int>(_entries.size()) > count) {
        // Surplus entries go from the back, so the remaining ones keep their index and can be
        // refilled in place.
        if (_entries.back()) engine::Destroy(_entries.back().Get());
        _entries.pop_back();
    }
    for (int i = 0; i < count && grid; ++i) {
        const StageInfo& info = res.stageinfos(i);
        // The last stage has a template of its own, which also shows its reward as a large
        // picture.
        const bool last = i == count - 1;
        engine::Node* source = last ? lastOrigin : origin;
        if (!source) continue;
        engine::Node* go = i < static_cast<int>(_entries.size()) ? _entries[static_cast<size_t>(i)].Get() : nullptr;
        // An entry turned from the last into an inner one (a longer list) is made again.
        if (go && (go->Name() == "StageLast") != last) {
            // The test works both ways. Growing from 5 to 6 stages remakes the old StageLast as
            // Stage_5; shrinking from 6 to 5 remakes Stage_5 as StageLast.
            engine::Destroy(go);
            go = nullptr;
        }
        if (!go) {
            go = engine::Instantiate(*source, grid);
            go->SetName(last ? "StageLast" : engine::Format("Stage_{0}", i + 1));
            if (i < static_cast<int>(_entries.size()))
                _entries[static_cast<size_t>(i)] = engine::Ref<engine::Node>(go);
            else
                _entries.emplace_back(go);
        }
        go->SetActive(true);
        go->SetLocalPosition(engine::Vec3(0, 0, 0));
        go->SetLocalScale(engine::Vec3(1));
        // The play button carries only the stage number, and RequestGameStartPopup finds the rest
        // here.
        _stageInfoes[info.stageno()] = info;

        if (last)
            YUUtils::SetReward(go, info.reward(), "Texture_Char", "Sprite_Reward_Icon", "Label_Reward_Count", true);
        // Counted from the zero-based index, so the first entry is even and has its bubble above
        // the line.
        const bool even = i % 2 == 0;
        if (engine::Node* bg = go->FindDeep("Sprige_StageBG", true))
            bg->SetLocalPosition(engine::Vec3(0, even ? kUpY : kDownY, 0));
        // A negative height scale mirrors the connecting line for the entries that hang below.
        if (engine::Node* line = go->FindDeep("Sprige_Stage_Line", true))
            line->SetLocalScale(engine::Vec3(1, even ? 1.0f : -1.0f, 1));

        // Both pictures are hidden first, because a reused entry may have shown a cartoon in the
        // last fill.
        SetEnable(go, "Sprite_Cartoon_1", false);
        SetEnable(go, "Sprite_Cartoon_2", false);
        if (!info.cartoonurl().empty()) {
            cartoonCleared.push_back(info.clear());
            lstCartoonUrl.push_back(info.cartoonurl());
            if (engine::Node* cartoon = SetEnable(go, even ? "Sprite_Cartoon_1" : "Sprite_Cartoon_2", true)) {
                SetLabelText(cartoon, "Label_Button_Cartoon", YUUtils::GetText("eventstage_museum_subtitle_2"));
                // The cartoon opens only when its stage is cleared and does not lie beyond the
                // first stage without stars.
                const bool open = limit >= info.stageno() && info.clear();
                SetSprite(cartoon, "Button_Cartoon", open ? "btn_260_cartoon_view" : "btn_260_cartoon_view_dim");
                SetEnableCollider(cartoon, "Button_Cartoon", open);
                SetLabelTint(cartoon, "Label_Button_Cartoon", open ? kCartoonOn : kWhite);
                // The link was just appended, so the list's size is its number counted from one.
                // If stages 2 and 5 have cartoons, their buttons carry 1 and 2, not the stage
                // numbers.
                BindRowButton(cartoon->FindDeep("Button_Cartoon", true), static_cast<int>(lstCartoonUrl.size()));
            }
        }
        UpdateStageItem(go, &info, IsPlayable(info, running, limit));
        stars += info.starcnt();
        maxStars += kFullStars;
    }
    // Entries were all set to the origin above; the layout spreads them once the whole list is
    // filled.
    if (auto* layout = grid ? grid->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();

    // These names count from zero, unlike the numbers bound to the strip's cartoon buttons: the
    // first cartoon belongs to Button_Cartoon_0.
    for (size_t k = 0; k < cartoonCleared.size(); ++k)
        SetActive(engine::Format("Button_Cartoon_{0}", k), static_cast<bool>(cartoonCleared[k]));

    if (engine::Node* bonus = GetControl("BonusReward")) {
        SetSprite(bonus, "Sprite_Reward", ItemUtil::GetSpriteName(&res.bonusreward()));
        SetLabelText(bonus, "Label_RewardCount", engine::FormatValue(res.bonusreward().itemqty(), "x#0"));
    }
    SetLabelText("Label_SpecialRewardCount",
                 engine::Format("[c][ffe771]{0}[-][/c][ffffff]/{1}[-][/c]", stars, maxStars));

    // Both flags have to be set before UpdateGetButton, which derives the button's look and its
    // collider from them.
    isRewarded = res.isrewardedbonus();
    isAllCompleted = stars == maxStars;
    UpdateGetButton();

    engine::Node* bar = GetControl("ScrollBar");
    engine::Node* list = GetControl("StageList");
    if (!bar || !list) return;
    // The same search as in PlayLimit, but with -1 for none, which is the form ScrollValueOf
    // expects.
    int firstUnstarred = -1;
    for (const StageInfo& info : res.stageinfos())
        if (info.starcnt() == 0) {
            firstUnstarred = info.stageno();
            break;
        }
    StartRoutine(FadeInStrip(ScrollValueOf(firstUnstarred, count)));
}

// Collider, sprite and text colour follow one condition, so the button cannot look active while it
// refuses taps.
void UICartoonStageEvent::UpdateGetButton() {
    const bool on = !isRewarded && isAllCompleted;
    SetColliderEnabled("Button_Get", on);
    SetSpriteName("Button_Sprite_Get", on ? "btn_260_cartoon_play_on" : "btn_260_cartoon_play_dim");
    SetLabelTint(GetNode(), "Label_Get", on ? kPlayOn : kWhite);
}

// Input is held from here to the end, so the player cannot drag the strip while it is being
// placed.
engine::Routine UICartoonStageEvent::FadeInStrip(float value) {
    engine::Node* list = GetControl("StageList");
    auto* panel = list ? list->GetComponent<engine::UIPanel>() : nullptr;
    if (panel) panel->SetAlpha(kHiddenAlpha);
    // The UI lock is in the ledger: a screen gone before the fade ends gives it back.
    HoldInput(InputLock::UI);
    co_await engine::Seconds(kScrollDelay);
    // The bar jumps while the strip is still almost invisible, which hides the movement. The
    // control is looked up only after the wait.
    if (engine::Node* bar = GetControl("ScrollBar"))
        if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) progress->SetValue(value);
    for (float t = 0; t < kFadeSeconds; t += engine::Time::Delta()) {
        // Rises linearly from the hidden alpha: halfway, at 0.15 seconds, it is 0.01 + 0.99 * 0.5
        // = 0.505.
        if (panel) panel->SetAlpha(kHiddenAlpha + (1 - kHiddenAlpha) * t / kFadeSeconds);
        co_await engine::NextFrame();
    }
    // The loop stops once the time is used up, usually short of full alpha, so the final value is
    // set explicitly.
    if (panel) panel->SetAlpha(1);
    ReleaseInput(InputLock::UI);
}

void UICartoonStageEvent::UpdateStageItem(engine::Node* go, const StageInfo* info, bool isPlayable) {
    if (!go || !info) return;
    SetLabelText(go, "Label_StageNum", engine::Format("STAGE\n{0}", info->stageno()));
    for (int k = 1; k <= kFullStars; ++k)
        SetSprite(go, engine::Format("Sprite_Star ({0})", k),
                  k <= info->starcnt() ? "icon_170_cartoon_star_on" : "icon_170_cartoon_star_off");
    // The stamp's word is the player's language's, not the template's English.
    if (engine::Node* stamp = SetEnable(go, "Sprige_StageClear", info->clear()); stamp && info->clear())
        SetLabelText(stamp, "Label_Stamp", YUUtils::GetText("text_stage_card_clear"));
    // The reward is offered only until the stage is cleared, and an item type of zero means the
    // stage has none.
    const bool reward = !info->clear() && info->reward().itemtype() != 0;
    if (engine::Node* node = SetEnable(go, "Reward", reward); node && reward)
        YUUtils::SetReward(node, info->reward(), "Texture_Reward", "Sprite_Reward", "Label_RewardCount", false, "x#0");
    SetEnable(go, "Free_Stage", info->starcnt() < kFullStars && info->free());
    SetSprite(go, "Button_Sprite_Play", isPlayable ? "btn_260_cartoon_play_on" : "btn_260_cartoon_play_dim");
    SetEnableCollider(go, "Button_Play", isPlayable);
    SetLabelTint(go, "Label_Play", isPlayable ? kPlayOn : kWhite);
    SetLabelText(go, "Label_Play", YUUtils::GetText("text_game_play"));
    // The stage number comes back as SlotNum in OnClicked and is the key into _stageInfoes.
    BindRowButton(go->FindDeep("Button_Play", true), info->stageno());
}

// ---- clicks --------------------------------------------------------------------------------------

void UICartoonStageEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        RequestGameStartPopup(SlotNum);
    } else if (name == "Button_Get") {
        // The condition is checked again at the tap, although the collider is already off when the
        // bonus cannot be claimed.
        if (!isRewarded && isAllCompleted) RequestGetReward();
    } else if (name == "Button_Character") {
        auto* user = UserDataManager::instance();
        if (CharacterRef costume = user ? user->GetTabelCostumeInfo(finalRewardCharacterID) : nullptr)
            UICharacterInfoPopup::RequestEnter(costume, E_FRIENDSINFO_POPUP_MODE_COLLECTION, false, true, {});
    } else if (name == "Button_Cartoon") {
        // Cartoon numbers start at one, so the valid range is 1 to 2 and the link lies at SlotNum
        // - 1.
        if (SlotNum < 1 || SlotNum > kOpenCartoons) return;
        const std::string url = static_cast<size_t>(SlotNum) <= lstCartoonUrl.size()
                                    ? lstCartoonUrl[static_cast<size_t>(SlotNum - 1)]
                                    : std::string();
        // Title and address are static members of the web view, so they are set before it is
        // created.
        UIWebView::title = YUUtils::GetText("event_webview_museum");
        UIWebView::url = url;
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_WebView", E_UI_CREATE_MODE_ADDITIVE, false);
    } else if (name == "Button_Event") {
        // The package screen may finish after this one has closed, so the callback holds a
        // reference that it tests first.
        engine::Ref<UICartoonStageEvent> self(this);
        Screens::Open(kDessertPackageScreen, {.onDone = [self] {
                          if (self) self->UpdateEventButton();
                      }});
    }
}

void UICartoonStageEvent::RequestGameStartPopup(int stageNo) {
    auto it = _stageInfoes.find(stageNo);
    // A number that the last fill did not list starts nothing.
    if (it == _stageInfoes.end()) return;
    RequestSeriesReady(it->second.stageno(), it->second.free());
}

void UICartoonStageEvent::RequestGetReward() {
    engine::Ref<UICartoonStageEvent> self(this);
    // Two callbacks split the work: the first marks the bonus as claimed, the second refills the
    // screen from the enter answer that follows.
    ClaimSeriesBonus<ev::CartoonStageEvent_BonusRewardReq, ev::CartoonStageEvent_BonusRewardRes,
                     ev::CartoonStageEvent_EnterReq, Res>(
        [self] {
            // Claimed: the button is off at once, not only after the refill.
            self->isRewarded = true;
            self->UpdateGetButton();
        },
        [self](const Res& res) { self->SetInfo(res); });
}

MABREL_COMPONENT(UICartoonStageEvent)
