/*
 * Draws two ranking events, the gift collection and the special-block battle, on one shared board,
 * together with the popups that confirm a boost and show a reward. Each event's RequestEnter
 * creates its screen on the answer, and its SetInfo copies the rows, reward ranges, profiles and
 * taken flag into an EventLeaderboard for DrawBoard. DrawBoard keeps that board in _board, finds
 * the player's own row, and has UpdateRankingList fill both the list and the own row; later taps
 * and recycled rows read _board by index. The gift collection claims its reward and buys its boost
 * by request. The battle's reward comes as a cached push instead, shown when its screen starts or
 * by the login step registered at the end.
 */
#include "game/events/screens/ui_event_leaderboard.h"

#include <chrono>
#include <utility>

#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/content/item_util.h"
#include "game/core/extension.h"
#include "game/core/josa.h"
#include "game/core/sound.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_timer.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Velmor::Struct::Ranking;
using Velmor::Struct::Reward;

constexpr int kNameLimit = 9;
constexpr float kDimmedAlpha = 0.4f;

const engine::Color kWhite = UIBase::GetColorFromString("FFFFFF");
// The game's named colours of live and dimmed buttons.
const engine::Color kGrey = ColorHex::grayText();
const engine::Color kGreyEdge = ColorHex::grayStroke();
const engine::Color kBrown = ColorHex::brownText();
const engine::Color kBlueEdge = ColorHex::blueStroke();
const engine::Color kFirstName = UIBase::GetColorFromString("D67000");
const engine::Color kFirstScore = UIBase::GetColorFromString("A44500");
const engine::Color kOtherName = UIBase::GetColorFromString("0466BC");
const engine::Color kOtherScore = UIBase::GetColorFromString("47A1EF");

// The player's key as the platform knows it, else as the connection does.
std::string MyKey() {
    // The own row, its highlight and the fallback profile all compare against this one key, so
    // that they agree on who the player is.
    std::string key = PlatformManager::instance().userKey();
    return key.empty() ? Velmor::NetworkManager::Instance().UserKey() : key;
}

// A missing node or one without a sprite is passed over in silence, so the callers need not test
// for it.
void SetSpriteAlpha(engine::Node* root, std::string_view name, float alpha) {
    if (engine::Node* node = YUUtils::FindGameObject(root, name))
        if (auto* sprite = node->GetComponent<engine::UISprite>()) sprite->SetAlpha(alpha);
}

std::string SmallIcon(const Reward& reward) { return ItemUtil::GetSpriteName(&reward); }

}  // namespace

namespace {

// The battle's rank reward, in the reward popup once it has loaded, with the popup's own title.
engine::Routine ShowHandedReward(Reward reward) {
    // The reward is a parameter by value on purpose: the routine goes on after its caller has
    // returned, and a reference to the push's message could be dead by then.
    constexpr const char* kPopup = "UI_ChristmasEventRewardPopup";
    UIManager* ui = UIManager::instance();
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, kPopup, E_UI_CREATE_MODE_ADDITIVE, true);
    // The manager may have gone during the wait, and ui was fetched before it, so it must not be
    // used until this test has passed.
    if (!UIManager::Exists()) co_return;
    // The popup is looked up by name after loading. If it did not load or is of another class the
    // cast gives null and nothing is shown; the empty title makes SetRewardInfo choose the popup's
    // own.
    if (auto* popup = dynamic_cast<UIChristmasEventRewardPopup*>(ui->GetUIBase(E_UI_LAYER_POPUP, kPopup)))
        popup->SetRewardInfo(reward, std::string());
}

}  // namespace

// ---- what both boards read -----------------------------------------------------------------------

Ranking EventLeaderboard::OwnRow(const std::vector<Ranking>& board, const std::string& userKey) {
    // A player who is not on the board gets a row with just the key: rank 0 and score 0, which
    // reads as "-" and earns no reward. The loop does not stop at a match, so if a key stood there
    // twice the last row would count.
    Ranking own;
    own.set_userkey(userKey);
    for (const Ranking& row : board)
        if (row.userkey() == userKey) own = row;
    return own;
}

// Both ends of a range belong to it, and the first range that fits wins. With ranges 1 to 1 and 2
// to 5, rank 5 gets the second reward and rank 6 none. Rank 0, the unlisted player's, gets none as
// long as the ranges start at 1.
std::optional<Reward> EventLeaderboard::RewardOf(const std::vector<Velmor::Struct::RewardRange>& ranges, int rank) {
    for (const auto& range : ranges)
        if (range.from() <= rank && rank <= range.to()) return range.reward();
    return std::nullopt;
}

// Rank 1 has no text because UpdateRankingList turns on Sprite_No1 for it; 0 means unranked and
// gives "-", and 12 gives "12".
std::string EventLeaderboard::RankText(int ranking) {
    if (ranking == 1) return {};
    return ranking == 0 ? "-" : std::to_string(ranking);
}

// ---- the row -------------------------------------------------------------------------------------

void UIChristmasEventRankingList::Describe(engine::Type<UIChristmasEventRankingList>& type) {
    type.Base<VXUIListItem>().Field("_buttonPortraitGroup", &UIChristmasEventRankingList::_buttonPortraitGroup);
}

void UIChristmasEventRankingList::OnClickedPortraitGroup() {
    // The field is filled when the row is drawn; the search is for a row tapped without it. The
    // tap goes to the screen as a PortraitGroup click with the row's data index, so the screen
    // handles it in its own OnClicked. Without a living screen the tap is dropped.
    engine::Node* portrait = _buttonPortraitGroup.Get();
    if (!portrait) portrait = GetNode()->FindDeep("PortraitGroup", true);
    if (UIBase* owner = screen.Get(); owner && portrait) owner->OnClicked(portrait, Index);
}

MABREL_COMPONENT(UIChristmasEventRankingList)

// ---- the shared screen ---------------------------------------------------------------------------

void UIEventLeaderboardScreen::Describe(engine::Type<UIEventLeaderboardScreen>& type) { type.Base<EventScreen>(); }

void UIEventLeaderboardScreen::Start() {
    EventScreen::Start();
    Sound::Music(Music(), true);
}

void UIEventLeaderboardScreen::OnDestroy() {
    EventScreen::OnDestroy();
    // The town's music comes back however the screen goes; a stage plays its own once it starts.
    PlayLobbyMusic();
}

// Depends on the ranges DrawBoard stored; before the first answer there are none, and no rank has
// a reward.
std::optional<Reward> UIEventLeaderboardScreen::GetRewardInfo(int rank) const {
    return EventLeaderboard::RewardOf(_board.rankingRewardsInfo, rank);
}

// The answer's profiles come first, and the profile kept on the device serves only for the
// player's own key. Null leaves the row blank. A pointer into _board is good only until the next
// DrawBoard replaces it, so it must not be kept.
const Velmor::Struct::UserProfile* UIEventLeaderboardScreen::GetUserProfile(const std::string& userKey) const {
    for (const auto& profile : _board.profiles)
        if (profile.userkey() == userKey) return &profile;
    if (userKey == MyKey())
        if (auto* mine = UserProfileManager::instance().GetMyProfile()) return mine;
    return nullptr;
}

void UIEventLeaderboardScreen::DrawBoard(const Velmor::Struct::Period& period, EventLeaderboard board) {
    // First of all, since the own row, the reward lookup and the list's rows below all read _board
    // and not the argument, which is empty after the move.
    _board = std::move(board);
    _ownRow = EventLeaderboard::OwnRow(_board.leaderboard, MyKey());
    StartPeriod(period);
    // A remaining time of 1 still counts as running, 0 and less as over.
    // UIChristmasEventPopup::SetInfo uses the same limit for the boost, and the two must stay
    // alike.
    const bool over = period.remainmills() < 1;
    ApplyPlayGate(!over);
    if (over) {
        DrawRankReward();
    } else {
        // While the event runs neither the reward nor its absence is shown, as the rank can still
        // change.
        SetActive("Button_Reward", false);
        SetActive("NoReward", false);
    }
    // Looked up on the first draw and kept for the later ones.
    if (engine::Node* list = GetControl("ScrollView"); list && !_scrollView)
        _scrollView = list->GetComponent<VXUIScrollView>();
    if (VXUIScrollView* view = _scrollView.Get()) {
        // A redraw may find the list scrolled down. The clip offset and the transform go back to
        // the start before Init, so that the rows are laid out from the top.
        if (auto* panel = view->GetNode()->GetComponent<engine::UIPanel>()) panel->SetClipOffset(engine::Vec2(0, 0));
        view->RefreshTransform();
        view->Init(static_cast<int>(_board.leaderboard.size()),
                   [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
    }
    if (engine::Node* own = GetControl("MyRankingListItem")) {
        // The own picture opens the own entry of the board; none while the player is unlisted.
        int ownIndex = -1;
        // Keeps the last match just as OwnRow does, so the index and the row shown belong to the
        // same entry. The third entry gives 2 whatever its rank says, and no match leaves -1,
        // which RequestUserProfilePopup turns away.
        for (size_t i = 0; i < _board.leaderboard.size(); ++i)
            if (_board.leaderboard[i].userkey() == _ownRow.userkey()) ownIndex = static_cast<int>(i);
        if (auto* item = own->GetComponent<UIChristmasEventRankingList>()) item->SetIndex(ownIndex);
        UpdateRankingList(own, _ownRow);
    }
}

// Needs _board and _ownRow as DrawBoard has just set them. Exactly one of Button_Reward and
// NoReward is on afterwards; a player at rank 3 with a score of 0 gets NoReward even if a range
// covers rank 3.
void UIEventLeaderboardScreen::DrawRankReward() {
    // The own rank as it stands; a player who collected nothing earns nothing.
    std::optional<Reward> reward = _ownRow.score() == 0 ? std::nullopt : GetRewardInfo(_ownRow.ranking());
    SetActive("Button_Reward", reward.has_value());
    SetActive("NoReward", !reward.has_value());
    if (!reward) return;
    SetLabelText("Label_ButtonRewardCount", engine::Format("x{0}", reward->itemqty()));
    SetSpriteName("Sprite_ButtonRewardImg", SmallIcon(*reward));
    UpdateRewardButton();
}

// Changes the look alone. Whether the button takes taps is set elsewhere, by the claim in the gift
// collection and by SetInfo in the battle. Both faces are written in full, so it can run again
// after a claim.
void UIEventLeaderboardScreen::UpdateRewardButton() {
    const bool taken = _board.isRewarded;
    engine::Node* root = GetNode();
    SetSpriteName("Sprite_ButtonReward", taken ? "btn_dim_big" : "btn_yellow_big");
    SetLabelTint(root, "Label_Reward", taken ? kGrey : kBrown);
    SetLabelColor(root, "Label_ButtonRewardCount", kWhite, taken ? kGreyEdge : kBrown);
    SetSpriteAlpha(root, "Sprite_ButtonRewardImg", taken ? kDimmedAlpha : 1.0f);
    SetActive("Sprite_RewardLight", !taken);
}

// The list calls this with a row object and the data index it now stands for. An index outside the
// board leaves the row untouched.
void UIEventLeaderboardScreen::UpdateListItem(VXUIListItem* item, int index) {
    if (!item || index < 0 || index >= static_cast<int>(_board.leaderboard.size())) return;
    if (auto* row = dynamic_cast<UIChristmasEventRankingList*>(item)) row->screen = engine::Ref<UIBase>(this);
    UpdateRankingList(item->GetNode(), _board.leaderboard[static_cast<size_t>(index)]);
}

// Serves the list's rows and the own row alike. List rows are used again for other players, so
// whatever is set for one player has to be set or cleared for the next.
void UIEventLeaderboardScreen::UpdateRankingList(engine::Node* item, const Ranking& ranking) {
    if (!item) return;
    const Velmor::Struct::UserProfile* profile = GetUserProfile(ranking.userkey());
    // A player the answer gives no profile for is not shown: the row stays blank, and a recycled
    // row never keeps the name or picture of the player it showed before.
    engine::Node* picture = YUUtils::FindGameObject(item, "Texture_thumbnail");
    auto* texture = picture ? picture->GetComponent<engine::UITexture>() : nullptr;
    // Runs before the single sprites are switched below; the other way round it could turn on
    // again what they hide.
    for (const auto& child : item->Children()) child->SetActive(profile != nullptr);
    if (!profile) {
        // A picture still loading for the row's former player must not arrive in a row that is now
        // blank.
        if (texture) ProfilePicture::Cancel(texture);
        return;
    }
    // The picture reports the row's data index, so that tied ranks open the player tapped.
    if (auto* row = item->GetComponent<UIChristmasEventRankingList>()) {
        row->screen = engine::Ref<UIBase>(this);
        if (engine::Node* portrait = item->FindDeep("PortraitGroup", true)) {
            row->_buttonPortraitGroup = engine::Ref<engine::Node>(portrait);
            if (auto* button = portrait->GetComponent<engine::UIButton>()) {
                // Only the row reports the tap, with its data index: not the screen's own relay.
                if (auto* relay = portrait->GetComponent<UIButtonBase>()) button->onClick.RemoveOwner(relay);
                engine::Ref<UIChristmasEventRankingList> target(row);
                // This runs at every redraw of the row. Without taking off the row's earlier
                // callback the callbacks would pile up, and one tap would open the profile several
                // times.
                button->onClick.RemoveOwner(row);
                button->onClick.Add(engine::Callback<>(row, [target] {
                    if (target) target->OnClickedPortraitGroup();
                }));
            }
        }
    }
    // Goes by the rank and not by the position, so players tied at rank 1 all get the first
    // place's look.
    const bool first = ranking.ranking() == 1;
    SetEnable(item, "Sprite_No1", first);
    SetEnable(item, "Sprite_Me", ranking.userkey() == MyKey());
    SetSprite(item, "Sprite_RankingItem_BG", first ? "frm_120_event_xmas_rank_01" : "frm_120_event_xmas_rank_02");
    SetSprite(item, "Sprite_thumbnail_Cover",
              first ? "frm_120_event_xmas_rank_pic_front_yellow" : "frm_120_event_xmas_rank_pic_front_gray");
    SetLabelText(item, "Label_Ranking", EventLeaderboard::RankText(ranking.ranking()));
    SetLabelTint(item, "Label_RankingName", first ? kFirstName : kOtherName);
    SetLabelTint(item, "Label_BizCount", first ? kFirstScore : kOtherScore);
    SetLabelText(item, "Label_BizCount", std::to_string(ranking.score()));
    SetSprite(item, "Sprite_ScoreIcon", ScoreIcon());

    // The name is cut to kNameLimit before it is set, so that a long one keeps to its place in the
    // row.
    SocialLook::SetName(item, "Label_RankingName", SocialLook::CutName(profile->displayname(), kNameLimit));
    if (texture) ProfilePicture::Show(texture, *profile);
    SetEnable(item, "Sprite_Badge", ShowsBadge());
    if (ShowsBadge())
        SetSprite(item, "Sprite_Badge", SocialLook::BadgeSprite(profile->badgeid(), profile->badgedecoitemuid()));

    std::optional<Reward> reward = GetRewardInfo(EventLeaderboard::RewardRank(ranking));
    SetEnable(item, "Sprite_Reward", reward.has_value());
    // The reward's plate goes with it: an unranked row shows no empty slot.
    SetEnable(item, "Sprite_RewardBack", reward.has_value());
    if (reward) {
        SetSprite(item, "Sprite_Reward", SmallIcon(*reward));
        SetLabelText(item, "Label_RewardCount", engine::Format("x{0}", reward->itemqty()));
    } else {
        // Only the icon and its plate are switched off, so the count has to be emptied or a
        // recycled row would go on showing the former player's.
        SetLabelText(item, "Label_RewardCount", std::string());
    }
}

// The strip is added when PlayMainStage calls back, not at the tap. If this screen is gone by
// then, nothing is added.
void UIEventLeaderboardScreen::OnClickedGameStart() {
    engine::Ref<UIEventLeaderboardScreen> self(this);
    PlayMainStage([self] {
        if (self) self->AddStartStrip();
    });
}

void UIEventLeaderboardScreen::RequestUserProfilePopup(int index) {
    // The index arrives from a tapped row: -1 from the own row of an unlisted player, or one past
    // the end if the board has become shorter. Neither opens a card.
    if (index < 0 || index >= static_cast<int>(_board.leaderboard.size())) return;
    const Ranking& row = _board.leaderboard[static_cast<size_t>(index)];
    UIPopupUserProfile::OpenArgs args;
    args.userKey = row.userkey();
    // The profile is optional: without one the card still opens, with nothing but the user's key
    // to go by.
    if (const auto* profile = GetUserProfile(row.userkey())) args.profile = *profile;
    // The card shows a heart-tree gift only where the answer says one waits for the player.
    args.giftFromReply = true;
    // The card locks input while it asks, and gives it back on every end of the request.
    UIPopupUserProfile::Open(args);
}

// True means the tap is used up. A screen calls this first and looks at its own buttons only after
// false, so a name handled here never reaches them. The slot is read for the portrait alone.
bool UIEventLeaderboardScreen::HandleBoardClick(engine::Node* obj, int slot) {
    if (HandleFrameClick(obj)) return true;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        OnClickedGameStart();
    } else if (name == "PortraitGroup") {
        RequestUserProfilePopup(slot);
    } else {
        return false;
    }
    return true;
}

// ---- the gift collection ---------------------------------------------------------------------------

void UIChristmasEventPopup::Describe(engine::Type<UIChristmasEventPopup>& type) {
    type.Base<UIEventLeaderboardScreen>();
}

// The row must be in the table, as the pointer is dereferenced untested. RequestEnter tests the
// same lookup before it creates the screen.
const EventRow& UIChristmasEventPopup::Row() const { return *FindEventRow("UIChristmasEventPopup"); }

// Returns true once the request is out, before it is known whether a screen will open; that
// happens on the answer, and only if the event's row is found.
bool UIChristmasEventPopup::RequestEnter() {
    if (!UIManager::Exists()) return false;
    using Res = ev::XMasGiftCollectEvent_EnterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::XMasGiftCollectEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIChristmasEventPopup");
            if (auto* screen = dynamic_cast<UIChristmasEventPopup*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// Sets the captions that are the same for every answer. What depends on the answer, such as the
// price and the reward's count, is left to SetInfo and the methods it calls.
void UIChristmasEventPopup::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_event_xmas_1_1"));
    SetLabelText("Label_Toggle", text("1.1.0_endcontent_21"));
    SetLabelText("Label_Desc", text("text_event_xmas_2"));
    SetLabelText("Label_Reward", text("1.1.0_event_common_06"));
    SetLabelText("Label_NoReward", text("text_event_reward_3"));
    SetLabelText("Label_Play", text("text_game_play"));
    SetLabelText("Label_ItemDesc", text("text_event_xmas_5"));
    SetLabelText("Label_ItemUsing", text("text_event_xmas_7"));
    SetLabelText("Label_RankingTitle", text("text_common_ranking"));
}

void UIChristmasEventPopup::SetInfo(const ev::XMasGiftCollectEvent_EnterRes& res) {
    // Kept beside _board because a claim and a bought boost are noted in it as well.
    _res = std::make_shared<ev::XMasGiftCollectEvent_EnterRes>(res);
    EventLeaderboard board;
    // Copied out of the event's own message into plain lists, so that the shared screen need not
    // know which event's answer it draws.
    board.leaderboard.assign(res.leaderboard().begin(), res.leaderboard().end());
    board.rankingRewardsInfo.assign(res.rankingrewardsinfo().begin(), res.rankingrewardsinfo().end());
    board.profiles.assign(res.profiles().begin(), res.profiles().end());
    board.isRewarded = res.isrewarded();
    DrawBoard(res.period(), std::move(board));
    UpdateBoostInfo(res.boostremainmillis(), res.period().remainmills() < 1);
    SetLabelText("Label_Price", std::to_string(res.boostcostgem()));
}

// Tells three cases apart. With the event on and 5000 ms left the boost is running and counts
// down; with the event on and 0 left it can be bought; with the event over it is neither, whatever
// time is left, and the buy button stays visible but dimmed and dead.
void UIChristmasEventPopup::UpdateBoostInfo(int64_t boostRemainTime, bool endEvent) {
    engine::Node* root = GetNode();
    const bool running = !endEvent && boostRemainTime >= 1;
    const bool buyable = !endEvent && !running;
    SetActive("ItemUsed", running);
    SetActive("ItemBuy", !running);
    SetSpriteName("Sprite_ItemBuy", buyable ? "btn_blue_small" : "btn_dim_small");
    // A price that cannot be paid now is plain grey text, without its border.
    if (engine::UILabel* price =
            SetLabelColor(root, "Label_Price", buyable ? kWhite : kGrey, buyable ? kBlueEdge : kGreyEdge);
        price && !buyable)
        price->SetEffect(engine::TextEffect::None);
    SetSpriteAlpha(root, "Sprite_Gem", buyable ? 1.0f : kDimmedAlpha);
    SetColliderEnabled("Button_ItemBuy", buyable);
    SetActive("Label_ItemRemainTime", running);
    SetActive("Label_ItemUsing", running);
    if (!running) return;
    engine::Node* label = GetControl("Label_ItemRemainTime");
    if (!label) return;
    // Cleared first, so that an earlier countdown's last text does not stand there until the timer
    // writes.
    SetLabelText("Label_ItemRemainTime", std::string());
    auto* timer = label->GetComponent<EventTimer>();
    // The timer is added once and used again for later boosts; a second one on the same label
    // would write against the first.
    if (!timer) timer = label->AddComponent<EventTimer>();
    timer->RemainTimeDisplayLabel = engine::Ref<engine::UILabel>(label->GetComponent<engine::UILabel>());
    // Enabled at every start, since the component may be one left over from an earlier countdown.
    timer->SetEnabled(true);
    timer->SetExpireDate(Velmor::Enum::NONE, GetNode(), boostRemainTime, true);
}

void UIChristmasEventPopup::OnClicked(engine::Node* obj, int SlotNum) {
    // Nothing is handled while the screen does not take clicks, not even the frame's and the
    // board's buttons.
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    if (HandleBoardClick(obj, SlotNum)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Reward") {
        // The flags are tested besides the button's collider: _claiming stops a second request
        // while one is under way, isRewarded any after the reward was taken.
        if (!_board.isRewarded && !_claiming) RequestGetReward();
    } else if (name == "Button_ItemBuy") {
        // No request goes out from here. The popup asks first, and on its right button finds this
        // screen again and calls RequestEventBoost.
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_ChristmasEventItemPopup", E_UI_CREATE_MODE_ADDITIVE);
    }
}

void UIChristmasEventPopup::AddStartStrip() {
    // Both are needed: the start screen to carry the strip, and a cached notification of the
    // event. Without either the stage starts with no strip.
    if (!UIGameStart::instance || !NetworkControl::IsCachedMessage<ev::XMasGiftCollectEvent_NotiPush>()) return;
    auto* strip = UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventChristmas>();
    strip->SetInfo();
}

void UIChristmasEventPopup::RequestGetReward() {
    using Res = ev::XMasGiftCollectEvent_RewardRes;
    // The button is off from the sending to any end of the request: a second tap sends nothing.
    _claiming = true;
    SetColliderEnabled("Button_Reward", false);
    engine::Ref<UIChristmasEventPopup> self(this);
    // Shared by both ends of the request. It turns the button on again only while the reward is
    // untaken, so a failed claim can be tried anew and a granted one cannot. It holds a Ref, as
    // the screen may have closed meanwhile.
    auto release = [self] {
        if (!self) return;
        self->_claiming = false;
        self->SetColliderEnabled("Button_Reward", !self->_board.isRewarded);
    };
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::XMasGiftCollectEvent_RewardReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [this, release](const Res& res) {
                                            // Has to come before release(), which reads this flag:
                                            // in the other order the button would be switched on
                                            // again for a reward already taken.
                                            _board.isRewarded = true;
                                            if (_res) _res->set_isrewarded(true);
                                            release();
                                            UpdateRewardButton();
                                            UIChristmasEventRewardPopup::Open(res.reward(), std::string());
                                        }),
        Velmor::OnUnanswered(this, [release](Velmor::RequestEnd) { release(); }));
}

// Called by UIChristmasEventItemPopup once the player has agreed. The lock taken here is given
// back on both ways out, the answer and the missing answer; leaving out either would keep the
// screen locked.
void UIChristmasEventPopup::RequestEventBoost() {
    using Res = ev::XMasGiftCollectEvent_BoostRes;
    Lock();
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::XMasGiftCollectEvent_BoostReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [this](const Res& res) {
                                            Unlock();
                                            // The sound and the hiding of the gems wait for the
                                            // player to confirm this message, while the boost's
                                            // countdown below starts at once behind it.
                                            MessagePopupManager::instance()->MessageBox(
                                                YUUtils::GetText("text_event_xmas_9"), UIAction([] {
                                                    Sound::Play("sfx_event_christmas_01");
                                                    if (UIManager::Exists())
                                                        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide,
                                                                                                true);
                                                }));
                                            if (_res) _res->set_boostremainmillis(res.boostremainmillis());
                                            // The answer's own remaining time starts the
                                            // countdown, so no new enter request is needed. The
                                            // false draws it as in a running event, the only state
                                            // in which the boost could be bought.
                                            UpdateBoostInfo(res.boostremainmillis(), false);
                                        }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
            Unlock();
            // No message follows a request without an answer, so the gems shown for the purchase
            // are hidden right here.
            if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
        }));
}

MABREL_COMPONENT(UIChristmasEventPopup)

// ---- the special-block battle --------------------------------------------------------------------

void UISpecialBlockCollectBattleEventPopup::Describe(engine::Type<UISpecialBlockCollectBattleEventPopup>& type) {
    // Inherits the board, the row drawing and the music handling; this class adds its own request,
    // its texts and the cached reward.
    type.Base<UIEventLeaderboardScreen>();
}

const EventRow& UISpecialBlockCollectBattleEventPopup::Row() const {
    return *FindEventRow("UISpecialBlockCollectBattleEventPopup");
}

// Like the gift collection's, it opens the screen only when the answer is there, and false means
// that nothing was sent.
bool UISpecialBlockCollectBattleEventPopup::RequestEnter() {
    if (!UIManager::Exists()) return false;
    using Res = ev::SpecialBlockBattleEvent_EnterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::SpecialBlockBattleEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UISpecialBlockCollectBattleEventPopup");
            if (auto* screen =
                    dynamic_cast<UISpecialBlockCollectBattleEventPopup*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

std::string UISpecialBlockCollectBattleEventPopup::ClosingText(int64_t closeEpochMillis) {
    // The device's local time, by the engine's time zone.
    using namespace std::chrono;
    const DateTime local = Extension::ToEpochDateTime(closeEpochMillis);
    // Rounding down to whole days gives local midnight, and what remains above it is the time of
    // day. A close at 18:07 on 5 March is passed on as 3, 5, 18 and "07": the minutes are padded
    // to two digits, the hour is not.
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss clock{local - day};
    return YUUtils::GetTextFormat("text_event_date_3", static_cast<unsigned>(date.month()),
                                  static_cast<unsigned>(date.day()), clock.hours().count(),
                                  engine::Format("{0:D2}", clock.minutes().count()));
}

void UISpecialBlockCollectBattleEventPopup::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("event_special_block_battle_1"));
    SetLabelText("Label_Reward", text("1.1.0_event_common_06"));
    SetLabelText("Label_NoReward", text("text_event_reward_3"));
    SetLabelText("Label_Play", text("text_game_play"));
    SetLabelText("Label_RankingTitle", text("text_common_ranking"));
}

void UISpecialBlockCollectBattleEventPopup::Start() {
    UIEventLeaderboardScreen::Start();
    // Pairs with OnDestroy, which clears it, so the flag is set for just as long as the screen is
    // up.
    UISpecialBlockBattleIngameInfo::eventPopupOpen = true;
    // A rank reward handed over while the screen was closed is shown once, now: the push leaves
    // the cache at once and the popup loads over the next frames on the manager, which outlives
    // this screen.
    if (auto push = NetworkControl::GetCachedMessage<ev::SpecialBlockBattleEvent_RewardPush>()) {
        NetworkControl::RemoveCachedMessage<ev::SpecialBlockBattleEvent_RewardPush>();
        if (UIManager::Exists()) UIManager::instance()->StartRoutine(ShowHandedReward(push->reward()));
    }
}

void UISpecialBlockCollectBattleEventPopup::OnDestroy() {
    UISpecialBlockBattleIngameInfo::eventPopupOpen = false;
    UIEventLeaderboardScreen::OnDestroy();
}

void UISpecialBlockCollectBattleEventPopup::SetInfo(const ev::SpecialBlockBattleEvent_EnterRes& res) {
    // Replaces the former answer as a whole; the board below gets its own copies of the lists.
    _res = std::make_shared<ev::SpecialBlockBattleEvent_EnterRes>(res);
    SetLabelText("Label_Desc_01", YUUtils::GetTextFormat("event_special_block_battle_2", res.fromtargetstageno(),
                                                         ClosingText(res.period().closeepochmills())));
    EventLeaderboard board;
    board.leaderboard.assign(res.leaderboard().begin(), res.leaderboard().end());
    board.rankingRewardsInfo.assign(res.rankingrewardsinfo().begin(), res.rankingrewardsinfo().end());
    board.profiles.assign(res.profiles().begin(), res.profiles().end());
    board.isRewarded = res.isrewarded();
    DrawBoard(res.period(), std::move(board));
    // The button only shows the reward: the server hands it over.
    SetColliderEnabled("Button_Reward", false);
}

void UISpecialBlockCollectBattleEventPopup::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    // The result is not needed: this screen has no buttons beyond the board's, as its reward
    // button only shows the reward.
    HandleBoardClick(obj, SlotNum);
}

MABREL_COMPONENT(UISpecialBlockCollectBattleEventPopup)

// ---- the boost's confirmation ----------------------------------------------------------------------

void UIChristmasEventItemPopup::Describe(engine::Type<UIChristmasEventItemPopup>& type) { type.Base<UIBase>(); }

void UIChristmasEventItemPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_LeftButton", YUUtils::GetText("cm_bt_cancel"));
    SetLabelText("Label_RightButton", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Message", YUUtils::GetText("text_event_xmas_8"));
    // The gems in sight while the player decides.
    UIManager* ui = UIManager::instance();
    // The status bar may be there already from another screen; it is created only if it is not,
    // and then shown either way.
    if (!ui->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus"))
        ui->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, false);
    ui->SetCommonUIState(UIManager::kCommonShow, false);
}

void UIChristmasEventItemPopup::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // Turning the offer down has to hide the gems that InitUI brought up. After the other button
    // they stay in sight until the purchase has ended, and the event screen hides them.
    if (name == "Lhs" || name == "Button_Close") {
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
        OnCloseUI();
    } else if (name == "Rhs") {
        // The popup closes before the request is sent, and the code below goes through the manager
        // alone and no longer touches the popup.
        OnCloseUI();
        // The price is the server's to check.
        if (engine::Node* open = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_ChristmasEventPopup"))
            if (auto* screen = open->GetComponent<UIChristmasEventPopup>()) screen->RequestEventBoost();
    }
}

MABREL_COMPONENT(UIChristmasEventItemPopup)

// ---- the rank reward received -----------------------------------------------------------------------

void UIChristmasEventRewardPopup::Describe(engine::Type<UIChristmasEventRewardPopup>& type) { type.Base<UIBase>(); }

// Puts up the popup's own title first, so that it has one even before SetRewardInfo runs.
void UIChristmasEventRewardPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_ChristmasEvent", YUUtils::GetText("1.1.0_event_common_05"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIChristmasEventRewardPopup::SetRewardInfo(const Reward& reward, const std::string& title) {
    std::string icon = SmallIcon(reward);
    // Five is the length of "small": "a_small" becomes "a_big", and a name without it is kept.
    if (size_t at = icon.find("small"); at != std::string::npos) icon.replace(at, 5, "big");
    SetSpriteName("Sprite_Reward", icon);
    SetLabelText("Label_RewardCount", engine::Format("x{0}", reward.itemqty()));
    SetLabelText("Label_Post", YUUtils::GetTextFormat("text_event_reward_2", ItemUtil::GetItemName(&reward)));
    // Written in both cases, so a popup filled a second time without a title does not keep the
    // earlier one.
    SetLabelText("Label_ChristmasEvent", title.empty() ? YUUtils::GetText("1.1.0_event_common_05") : title);
}

void UIChristmasEventRewardPopup::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

// Null tells the caller that nothing was opened, because there is no manager or no popup of this
// class came up; the login step relies on that. With overScreen the popup is created in the
// transparent mode, which leaves the screen beneath it visible.
UIChristmasEventRewardPopup* UIChristmasEventRewardPopup::Open(const Reward& reward, const std::string& title,
                                                               bool overScreen) {
    if (!UIManager::Exists()) return nullptr;
    auto* popup = dynamic_cast<UIChristmasEventRewardPopup*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_POPUP, "UI_ChristmasEventRewardPopup",
        overScreen ? E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT : E_UI_CREATE_MODE_ADDITIVE, true));
    if (popup) popup->SetRewardInfo(reward, title);
    return popup;
}

MABREL_COMPONENT(UIChristmasEventRewardPopup)

namespace {

// At login the battle's rank reward, handed over by the server, opens its popup.
const bool kLoginStep = [] {
    // The special package shows its bonus in it too, the first of the request's rewards, over
    // the package, which stays lit beneath it.
    Screens::Register("UI_ChristmasEventRewardPopup", [](const Screens::Request& request) {
        // The request may carry no list or an empty one, and front() needs at least one reward;
        // without it no popup opens.
        if (request.rewards && !request.rewards->empty())
            UIChristmasEventRewardPopup::Open(request.rewards->front(), request.title, true);
    });
    // The key is the push's full message name. The step answers with the name of the popup it
    // opened, or with an empty string when no reward was cached or the popup did not open.
    LobbyActions::LoginSteps()["Velmor.Event.SpecialBlockBattleEvent_RewardPush"] = []() -> std::string {
        auto push = NetworkControl::GetCachedMessage<ev::SpecialBlockBattleEvent_RewardPush>();
        if (!push || !UIChristmasEventRewardPopup::Open(push->reward(), std::string())) return {};
        return "UI_ChristmasEventRewardPopup";
    };
    // The value itself means nothing: initialising the constant is what runs the lambda, so both
    // registrations are made at program start without a call from elsewhere.
    return true;
}();

}  // namespace
