/*
 * Fills the bar's gift-box rows from cached event pushes and turns a tap on a row into a reward
 * claim, a tournament screen or an info popup. Awake gives each cached push a row and files it in
 * dic under the push's protobuf type name. The non-template UpdateItem then sets the row's
 * pictures, tap action and countdown in one go. Claims come back through the template UpdateItem,
 * which finds the row by the same name and refills it from a newer push or hides it. Tap actions
 * and countdowns run long after the fill, so they work on captured values and test their
 * references first.
 */
#include "game/lobby/ui_main_status_gift_box.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/extension_protobuf.h"
#include "game/events/star_tournament_screens.h"
#include "game/lobby/ui_gift_box_popups.h"
#include "game/net/network_manager.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/screens.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;

namespace {

constexpr const char* kRowTemplate = "GiftBox (1)";
constexpr engine::Color kReadyColor{1.0f, 0xEE / 255.0f, 0x68 / 255.0f, 1};  // FFEE68
constexpr engine::Color kWaitColor{0xBC / 255.0f, 0xE6 / 255.0f, 1.0f, 1};   // BCE6FF
// Base and span add up to the cap (20 + 62 = 82), so a bar that has just reached its target is
// exactly full. Change the three together.
constexpr int kProgressBase = 20, kProgressSpan = 62, kProgressCap = 82;
// From this many stars on, a tournament row counts as registered: it shows the ranking, and its
// tap enters the tournament instead of the welcome screen.
constexpr int kRegisteredStars = 3;
constexpr float kStarWaitSeconds = 1.0f, kOpenDelaySeconds = 0.5f;
// The row's clips: the openable box's bob, and the stars arriving.
constexpr const char* kOpenClip = "UIMainStatusGiftBoxEventOpen";
constexpr const char* kGetClip = "UIMainStatusGiftBoxEventGet";

// Gives null for a null node as well as for a name that isn't found, so the helpers built on it
// can be used on rows that lack a part.
engine::Node* Child(engine::Node* go, std::string_view name) { return go ? go->FindDeep(name) : nullptr; }

void Show(engine::Node* go, std::string_view name, bool on) {
    if (engine::Node* n = Child(go, name)) n->SetActive(on);
}

void Text(engine::Node* go, std::string_view name, const std::string& text) { UIBase::SetLabelText(go, name, text); }

void Tint(engine::Node* go, std::string_view name, engine::Color c) { UIBase::SetLabelTint(go, name, c); }

// The row's box picture, drawn at the size it was made for.
void SetBox(engine::Node* go, const std::string& sprite) {
    if (engine::UISprite* box = UIBase::SetSprite(go, "Sprite Box", sprite)) box->MakePixelPerfect();
}

// Asked anew at each fill of a star box row, so the same kind of push counts up during a puzzle
// and is simply shown anywhere else.
bool InPuzzle() { return game::puzzle::GameControl::instance != nullptr; }

// The key of dic. Awake, the template UpdateItem and the tournament claim must all build it this
// way, or a row that exists is not found.
template <class T>
std::string TypeName() {
    return std::string(T::descriptor()->full_name());
}

}  // namespace

void UIMainStatus_GiftBoxEvent::Describe(engine::Type<UIMainStatus_GiftBoxEvent>& type) { (void)type; }

// Works in whole seconds and drops the rest; a time already past counts as 0. 93,784,000 ms is
// 93,784 s, which gives 1 day and 26 % 24 = 2 hours; 3,725,000 ms gives 1 hour and 62 % 60 = 2
// minutes; 59,999 ms gives 0 minutes and 59 seconds.
std::string UIMainStatus_GiftBoxEvent::RemainText(int64_t remainMillis) {
    int64_t s = std::max<int64_t>(0, remainMillis / 1000);
    if (s >= 86400) return YUUtils::GetTextFormat("text_post_desc_9", s / 86400, s / 3600 % 24);
    if (s >= 3600) return YUUtils::GetTextFormat("text_post_desc_10", s / 3600, s / 60 % 60);
    return YUUtils::GetTextFormat("text_post_desc_13", s / 60, s % 60);
}

int UIMainStatus_GiftBoxEvent::ProgressWidth(int have, int need, int cap) {
    if (need <= 0) return kProgressBase;  // no target: the empty bar
    // The cast comes before the division, as whole-number division would give 0 for every count
    // below the target. With 7 of 10 the share is 43.4, cut to 43, so the width is 63; 15 of 10
    // would give 113 and is held at a cap of 82.
    int width = kProgressBase + static_cast<int>(static_cast<double>(have) / need * kProgressSpan);
    return cap > 0 ? std::min(width, cap) : width;
}

void UIMainStatus_GiftBoxEvent::Awake() {
    ResultUI::EnsureAssets();  // the rows' clips
    engine::Node* row = GetNode()->FindDeep(kRowTemplate);
    _rowTemplate = engine::Ref<engine::Node>(row);
    if (!row) return;
    engine::Node* parent = row->Parent();
    // The order of these three checks is the order of the rows: tournament, stage box, star box,
    // closed up when one has no push.
    std::vector<std::pair<std::string, std::shared_ptr<google::protobuf::Message>>> pushes;
    if (auto p = NetworkControl::GetCachedMessage<ev::StarTournamentEvent_NotiPush>())
        pushes.emplace_back(TypeName<ev::StarTournamentEvent_NotiPush>(), p);
    if (auto p = NetworkControl::GetCachedMessage<ev::StageGiftBoxEvent_NotiPush>())
        pushes.emplace_back(TypeName<ev::StageGiftBoxEvent_NotiPush>(), p);
    if (auto p = NetworkControl::GetCachedMessage<ev::StarGiftBoxEvent_NotiPush>())
        pushes.emplace_back(TypeName<ev::StarGiftBoxEvent_NotiPush>(), p);
    // Hidden before the loop, so that the template row doesn't show with its placeholder contents
    // when no push is cached. The first pushes take the parent's existing children, this row among
    // them.
    row->SetActive(false);
    for (size_t i = 0; i < pushes.size(); ++i) {
        // Once the children run out, the clone is taken from a template row that an earlier push
        // has already filled. UpdateItem therefore has to switch marks such as the ranking and the
        // progress bar off as well as on for every kind.
        engine::Node* go = i < parent->ChildCount() ? parent->Child(i) : engine::Instantiate(*row, parent);
        go->SetLocalScale(engine::Vec3(1, 1, 1));
        go->SetActive(true);
        dic[pushes[i].first] = engine::Ref<engine::Node>(go);
        UpdateItem(go, *pushes[i].second);
    }
    Reposition();
    // The start popup made the bar (in the puzzle it always does): the bar made afterwards
    // shows the boxes again.
    if (!UIGameStart::instance || !UIGameStart::instance->MadeMainStatus()) {
        // Here the pushes are used up: a bar made later gets a row for an event only if a new push
        // for it has arrived by then.
        NetworkControl::RemoveCachedMessage<ev::StarTournamentEvent_NotiPush>();
        NetworkControl::RemoveCachedMessage<ev::StageGiftBoxEvent_NotiPush>();
        NetworkControl::RemoveCachedMessage<ev::StarGiftBoxEvent_NotiPush>();
    }
}

// The layout component is looked up on the template row's parent, which holds all the rows.
// Without a template or a layout this does nothing. Call it after hiding or showing a row.
void UIMainStatus_GiftBoxEvent::Reposition() {
    if (engine::Node* row = _rowTemplate.Get())
        if (auto* grid = row->Parent()->GetComponent<engine::UILayoutBase>()) grid->Reposition();
}

void UIMainStatus_GiftBoxEvent::SetTap(engine::Node* go, std::function<void()> action) {
    engine::Node* buttonNode = go->FindDeep("Button_GiftBox");
    auto* button = buttonNode ? buttonNode->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    // A row is refilled many times over its life. Without clearing the list, one tap would also
    // run the actions of earlier fills, such as a second claim.
    button->onClick.Clear();
    button->onClick.Add(engine::Callback<>(this, [action] {
        auto run = action;  // the action may refill this row and replace this list
        run();
    }));
}

// Replaces the countdown the row already has, since two of them would write the same label in
// turn. The raw pointer serves only as the map's key; the callbacks hold a reference and test it,
// because the row may be destroyed before they run.
void UIMainStatus_GiftBoxEvent::StartCountdown(engine::Node* go, const Velmor::Struct::Period& period,
                                               std::function<void()> onEnd) {
    if (auto it = _countdowns.find(go); it != _countdowns.end()) StopRoutine(it->second);
    engine::Ref<engine::Node> row(go);
    _countdowns[go] = StartRoutine(ExtensionProtoBuf::UpdateTime(
        period, 1.0f,
        [row](TimeSpan left) {
            if (row) Text(row.Get(), "Label_RamainTime", RemainText(left.count()));
        },
        [row, onEnd] {
            if (row && onEnd) onEnd();
        }));
}

// Expects the caller to handle the progress bar and the texts: this covers only the open mark, the
// effects and the clip.
void UIMainStatus_GiftBoxEvent::SetOpen(engine::Node* go, bool open) {
    Show(go, "Open", open);
    Show(go, "Effects", open);
    auto* clips = go->GetComponent<engine::ClipPlayer>();
    if (open) {
        if (clips) clips->Play(kOpenClip);
        return;
    }
    // A row that cannot open stands still at its rest pose.
    if (clips) clips->Stop();
    // Set after Stop, so that the clip can't write its own scale over this one.
    if (engine::Node* box = Child(go, "Sprite Box")) box->SetLocalScale(engine::Vec3(1, 1, 1));
}

// The kind is decided by the message's real type, and a message of another type only has its star
// picture hidden. Nothing captured below may refer to the message itself: the template UpdateItem
// drops it from the cache as soon as the fill returns.
void UIMainStatus_GiftBoxEvent::UpdateItem(engine::Node* go, const google::protobuf::Message& message) {
    if (!go) return;
    Show(go, "Sprite StarGet", false);
    engine::Ref<UIMainStatus_GiftBoxEvent> self(this);
    if (auto* push = dynamic_cast<const ev::StarTournamentEvent_NotiPush*>(&message)) {
        // Three cases, with a waiting reward ahead of the others. With a previous season's result
        // the tap claims, whatever the star count. Otherwise 3 stars show the ranking and the tap
        // enters the tournament, while 2 stars show the new mark and the tap opens the welcome
        // screen.
        bool rewardable = push->prevseasonresult(), registered = push->starcnt() >= kRegisteredStars;
        SetBox(go, "icon_200_starTournament_main");
        Text(go, "Label_Stage", "");
        SetOpen(go, rewardable);
        Show(go, "Progress", false);
        Show(go, "Sprite New", !rewardable && !registered);
        Show(go, "Sprite Ranking", registered);
        Text(go, "Label_Ranking", YUUtils::GetTextFormat("1.1.0_event_common_07", push->myranking()));
        Tint(go, "Label_RamainTime", rewardable ? kReadyColor : kWaitColor);
        // The welcome screen needs the whole push at tap time, so the action keeps its own copy.
        // Sharing it by pointer spares copying the message each time the action itself is copied,
        // as SetTap does on every tap.
        auto copy = std::make_shared<ev::StarTournamentEvent_NotiPush>(*push);
        SetTap(go, [self, rewardable, registered, copy] {
            if (!self) return;
            if (rewardable) return self->RequestStarTournamentEventRewardReq();
            if (registered) {
                StarTournamentScreens::RequestEnter();
                return;
            }
            StarTournamentScreens::OpenWelcome(*copy);
        });
        if (rewardable) {
            // A countdown of the row's earlier fill would write the time over the waiting reward.
            if (auto it = _countdowns.find(go); it != _countdowns.end()) {
                StopRoutine(it->second);
                // The entry goes too, so that a later StartCountdown doesn't find the handle of a
                // routine that was stopped here.
                _countdowns.erase(it);
            }
            Text(go, "Label_RamainTime", YUUtils::GetText("text_tornament_renew_1"));
        } else {
            engine::Ref<engine::Node> row(go);
            // When the period runs out, a registered player's row turns into a claim on the spot,
            // without waiting for a new push. The registered value is that of this fill; a refill
            // replaces the countdown along with it.
            StartCountdown(go, push->period(), [self, row, registered] {
                if (!self || !row) return;
                if (registered) {
                    Text(row.Get(), "Label_RamainTime", YUUtils::GetText("text_tornament_renew_1"));
                    Tint(row.Get(), "Label_RamainTime", kReadyColor);
                    self->EnableStarTournamentEvent(row.Get());
                } else {
                    row->SetActive(false);
                    self->Reposition();  // the rows left close up
                }
            });
        }
        return;
    }
    if (auto* push = dynamic_cast<const ev::StageGiftBoxEvent_NotiPush*>(&message)) {
        bool open = push->isableopen();
        SetBox(go, "icon_140_giftBox_small_stage");
        Text(go, "Label_Stage", "STAGE [ffeb33]" + std::to_string(push->stageno()));
        SetOpen(go, open);
        Show(go, "Progress", false);
        Show(go, "Sprite New", false);
        Show(go, "Sprite Ranking", false);
        Tint(go, "Label_RamainTime", open ? kReadyColor : kWaitColor);
        int stage = push->stageno();
        // The open flag is fixed at the fill. A box that becomes openable later changes its tap
        // only when a new push refills the row.
        SetTap(go, [self, open, stage] {
            if (!self) return;
            if (open)
                self->RequestStageGiftBoxEventRewardReq();
            else
                self->CreatePurchaseStageBoxPopup(stage);
        });
        engine::Ref<engine::Node> row(go);
        StartCountdown(go, push->period(), [self, row, open] {
            if (!row) return;
            // An openable box outlives its period: the row stays, only its time text changes, and
            // its tap still claims. A box that never opened disappears.
            if (open) {
                Text(row.Get(), "Label_RamainTime", YUUtils::GetText("text_chest_4"));
            } else {
                row->SetActive(false);
                if (self) self->Reposition();  // the rows left close up
            }
        });
        return;
    }
    if (auto* push = dynamic_cast<const ev::StarGiftBoxEvent_NotiPush*>(&message)) {
        bool open = push->isableopen();
        SetBox(go, "icon_140_giftBox_small_star");
        Text(go, "Label_Stage", "");
        Show(go, "Sprite New", false);
        Show(go, "Sprite Ranking", false);
        // Both the count and the bar start from the number before the latest stars;
        // PlayStarIncreaseAnimation moves them on to the new number.
        Text(go, "Label_Count", engine::Format("{0}/{1}", push->prestarcnt(), push->targetstarcnt()));
        if (engine::Node* bar = Child(go, "Sprite Progress"))
            if (auto* sprite = bar->GetComponent<engine::UISprite>())
                sprite->SetSize(engine::Vec2(
                    static_cast<float>(ProgressWidth(push->prestarcnt(), push->targetstarcnt(), kProgressCap)),
                    sprite->Size().y));
        Tint(go, "Label_RamainTime", open ? kReadyColor : kWaitColor);
        auto copy = std::make_shared<ev::StarGiftBoxEvent_NotiPush>(*push);
        // Shown in either case first, because the count-up needs a visible bar. The routine opens
        // the box itself at its end, so SetOpen is left to the other branch; calling it here would
        // reveal the box before the stars have arrived.
        Show(go, "Progress", true);
        if (InPuzzle() && push->prestarcnt() < push->starcnt()) {
            StartRoutine(PlayStarIncreaseAnimation(engine::Ref<engine::Node>(go), copy));
        } else {
            Show(go, "Progress", !open);
            SetOpen(go, open);
        }
        int target = push->targetstarcnt();
        SetTap(go, [self, open, target] {
            if (!self) return;
            if (open)
                self->RequestStarGiftBoxEventRewardReq();
            else
                self->CreatePurchaseStarBoxPopup(target);
        });
        engine::Ref<engine::Node> row(go);
        StartCountdown(go, push->period(), [self, row, open] {
            if (!row) return;
            if (open) {
                Text(row.Get(), "Label_RamainTime", YUUtils::GetText("text_chest_4"));
            } else {
                row->SetActive(false);
                if (self) self->Reposition();  // the rows left close up
            }
        });
    }
}

template <class T>
void UIMainStatus_GiftBoxEvent::UpdateItem(bool reposition) {
    auto it = dic.find(TypeName<T>());
    engine::Node* go = it == dic.end() ? nullptr : it->second.Get();
    if (!go) return;
    if (auto push = NetworkControl::GetCachedMessage<T>()) {
        go->SetActive(true);
        UpdateItem(go, *push);
        NetworkControl::RemoveCachedMessage<T>();
    } else {
        go->SetActive(false);
    }
    if (reposition) Reposition();
}

// Used when the period ends under a registered player. The old tap would still enter the
// tournament, so it is replaced by the claim; the countdown's end callback has already set the
// text and colour.
void UIMainStatus_GiftBoxEvent::EnableStarTournamentEvent(engine::Node* go) {
    Show(go, "Sprite New", false);
    Show(go, "Progress", false);
    Show(go, "Sprite Ranking", true);
    SetOpen(go, true);
    engine::Ref<UIMainStatus_GiftBoxEvent> self(this);
    SetTap(go, [self] {
        if (self) self->RequestStarTournamentEventRewardReq();
    });
}

// The row is left alone until the answer arrives, so a claim that fails leaves it as it was and it
// can be tapped again. On the answer the row is refreshed first and the popup opened after, so the
// column is already up to date behind it.
void UIMainStatus_GiftBoxEvent::RequestStageGiftBoxEventRewardReq() {
    Velmor::NetworkManager::Instance().Request<ev::StageGiftBoxEvent_RewardRes>(
        ev::StageGiftBoxEvent_RewardReq{}, {this, [this](const ev::StageGiftBoxEvent_RewardRes& res) {
                                                UpdateItem<ev::StageGiftBoxEvent_NotiPush>(true);
                                                CreateResultPopup(UIGiftBoxEventResultPopup::StageBox,
                                                                  {res.reward().begin(), res.reward().end()});
                                            }});
}

void UIMainStatus_GiftBoxEvent::RequestStarGiftBoxEventRewardReq() {
    Velmor::NetworkManager::Instance().Request<ev::StarGiftBoxEvent_RewardRes>(
        ev::StarGiftBoxEvent_RewardReq{}, {this, [this](const ev::StarGiftBoxEvent_RewardRes& res) {
                                               UpdateItem<ev::StarGiftBoxEvent_NotiPush>(true);
                                               CreateResultPopup(UIGiftBoxEventResultPopup::StarBox,
                                                                 {res.reward().begin(), res.reward().end()});
                                           }});
}

void UIMainStatus_GiftBoxEvent::RequestStarTournamentEventRewardReq() {
    // The row takes the newest notice before the claim goes, or goes away without one, so that
    // it takes no second tap; a claim that ends unanswered brings a hidden row back, the reward
    // still waiting.
    auto it = dic.find(TypeName<ev::StarTournamentEvent_NotiPush>());
    // Taken before the update, and as a reference, because the unanswered handler runs later and
    // must test whether the row still exists.
    engine::Ref<engine::Node> row(it == dic.end() ? nullptr : it->second.Get());
    UpdateItem<ev::StarTournamentEvent_NotiPush>(true);
    Velmor::NetworkManager::Instance().Request<ev::StarTournamentEvent_RewardRes>(
        ev::StarTournamentEvent_RewardReq{},
        {this,
         [this](const ev::StarTournamentEvent_RewardRes& res) {
             // Runs a second time because the first call used up the cached notice. A newer one
             // fills the row again; without one the row is hidden, its reward now claimed.
             UpdateItem<ev::StarTournamentEvent_NotiPush>(true);
             CreateResultPopup(UIGiftBoxEventResultPopup::StarTournament, {res.reward()}, res.myranking());
         }},
        Velmor::OnUnanswered(this, [this, row](Velmor::RequestEnd) {
            // A notice that arrived during the wait is newer than what the hidden row shows, so it
            // wins over simply bringing the row back.
            if (NetworkControl::IsCachedMessage<ev::StarTournamentEvent_NotiPush>())
                return UpdateItem<ev::StarTournamentEvent_NotiPush>(true);
            // A row that is still visible was refilled before the request was sent and needs no
            // repair.
            if (engine::Node* go = row.Get(); go && !go->ActiveSelf()) {
                go->SetActive(true);
                Reposition();
            }
        }));
}

// The button's callback captures nothing, so it doesn't depend on this bar still being there when
// the popup is answered.
void UIMainStatus_GiftBoxEvent::CreatePurchaseStageBoxPopup(int stage) {
    UIGiftBoxPopups::OpenBoxInfo("icon_140_giftBox_stage_big", YUUtils::GetText("text_chest_popup_title_1"),
                                 YUUtils::GetTextFormat("text_chest_popup_1", stage),
                                 [] { UI_GiftBoxRewardInfoPopup::RequestEnterStageBoxPopup(); });
}

void UIMainStatus_GiftBoxEvent::CreatePurchaseStarBoxPopup(int star) {
    UIGiftBoxPopups::OpenBoxInfo("icon_140_giftBox_star_big", YUUtils::GetText("text_chest_popup_title_2"),
                                 YUUtils::GetTextFormat("text_chest_popup_2", star),
                                 [] { UI_GiftBoxRewardInfoPopup::RequestEnterStarBoxPopup(); });
}

// Static, so that a result can be shown while no bar exists. The ranking is passed on only for the
// tournament; other box types ignore it.
void UIMainStatus_GiftBoxEvent::CreateResultPopup(int boxType, const std::vector<Velmor::Struct::Reward>& rewards,
                                                  int ranking, bool popupAni) {
    UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxEventResultPopup",
                                                    E_UI_CREATE_MODE_ADDITIVE, popupAni, false);
    auto* popup = dynamic_cast<UIGiftBoxEventResultPopup*>(ui);
    if (!popup) return;
    // Type, ranking and rewards must all be in place before PlayAnimation is called.
    popup->SetBoxType(static_cast<UIGiftBoxEventResultPopup::BoxType>(boxType));
    if (boxType == UIGiftBoxEventResultPopup::StarTournament) popup->SetRanking(ranking);
    popup->rewards = rewards;
    popup->PlayAnimation();
    popup->onClose = [] {};
}

namespace {
// The result popup of a box opened elsewhere (the medal shop's lucky box): the request's item is
// the box type, its rewards what the box gave. It pops up as a popup of its own, where the bar's
// boxes open theirs in place.
const bool kBoxResultScreen = [] {
    // Registered while the program's static objects are set up; the constant exists only to run
    // this once. A request without rewards, or one made while there is no UIManager, opens
    // nothing.
    Screens::Register("UI_GiftBoxEventResultPopup", [](const Screens::Request& request) {
        if (UIManager::Exists() && request.rewards)
            UIMainStatus_GiftBoxEvent::CreateResultPopup(request.item, *request.rewards, 0, true);
    });
    return true;
}();
}  // namespace

// Counts a star box up and opens it at the end if it can open. Going from 7 to 9 of 10 stars, it
// shows the picture for 2 stars, then changes the label from 7/10 to 9/10 and the bar from 63 to
// 75. Both parameters are taken by value because the routine outlives its caller's push, and the
// row is tested after each wait because it may have been destroyed meanwhile.
engine::Routine UIMainStatus_GiftBoxEvent::PlayStarIncreaseAnimation(
    engine::Ref<engine::Node> go, std::shared_ptr<Velmor::Event::StarGiftBoxEvent_NotiPush> push) {
    auto button = [go]() -> engine::UIButton* {
        engine::Node* b = go ? go->FindDeep("Button_GiftBox") : nullptr;
        return b ? b->GetComponent<engine::UIButton>() : nullptr;
    };
    // No tap gets through while the stars arrive: the row's action may already be a claim, and a
    // refill in the middle would clash with the steps below.
    if (auto* b = button()) b->SetIsEnabled(false);
    Show(go.Get(), "Open", false);
    Show(go.Get(), "Effects", false);
    co_await engine::Seconds(kStarWaitSeconds);
    if (!go) co_return;
    Show(go.Get(), "Sprite StarGet", true);
    UIBase::SetSprite(go.Get(), "Sprite StarGet",
                      engine::Format("img_giftBox_starGet_{0}", push->starcnt() - push->prestarcnt()));
    float clipLength = 0;
    if (auto* clips = go->GetComponent<engine::ClipPlayer>()) {
        clips->Play(kGetClip);
        clipLength = clips->Length(kGetClip);
    }
    // The count changes 60 percent into the clip, and the wait further down covers the rest: for a
    // 2 second clip, 1.2 and 0.8 seconds. Without a clip player both waits are 0 and the count
    // changes straight away.
    co_await engine::Seconds(0.6f * clipLength);
    if (!go) co_return;
    Text(go.Get(), "Label_Count", engine::Format("{0}/{1}", push->starcnt(), push->targetstarcnt()));
    // The bar stays within its track, as it does when filled: a box left unopened while the
    // stars went on counting would otherwise draw it far past the row and off the screen.
    if (engine::Node* bar = Child(go.Get(), "Sprite Progress"))
        if (auto* sprite = bar->GetComponent<engine::UISprite>())
            sprite->SetSize(
                engine::Vec2(static_cast<float>(ProgressWidth(push->starcnt(), push->targetstarcnt(), kProgressCap)),
                             sprite->Size().y));
    co_await engine::Seconds(0.4f * clipLength);
    if (!go) co_return;
    if (auto* b = button()) b->SetIsEnabled(true);
    // A box still short of opening ends here, with its progress bar left in view.
    if (!push->isableopen()) co_return;
    co_await engine::Seconds(kOpenDelaySeconds);
    if (!go) co_return;
    Show(go.Get(), "Progress", false);
    SetOpen(go.Get(), true);
}

MABREL_COMPONENT(UIMainStatus_GiftBoxEvent)
