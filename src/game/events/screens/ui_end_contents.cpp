/*
 * Holds the three screens of a ranking event: the leaderboard, a help popup with two reward
 * tables, and a popup for the collected reward. The leaderboard is created by the server's reply
 * and filled in SetInfo, which keeps a copy that the list rows and clicks read later. Its profile
 * switch works beside that, with its own requests for the player's options. The help popup fetches
 * its tables when it starts. Collecting marks the kept copy as rewarded and opens the reward
 * popup, without asking for a new state.
 */
#include "game/events/screens/ui_end_contents.h"

#include <string>

#include "common/Struct.pb.h"
#include "content/System.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/profile_picture.h"
#include "game/app/ui_private_setting_popup.h"
#include "game/app/ui_setting.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
namespace sys = Velmor::System;
using Res = UIEndContents::EnterRes;

constexpr const char* kScreen = "UIEndContents";
constexpr int kNameLimit = 9;
// The first trophy row's item stands a little left of the others, under its open range.
constexpr float kFirstTrophyItemShift = -3;
// The result popup's item pictures, against their own size.
constexpr float kResultItemScale = 0.64f;

const bool registered = RegisterSeriesScreen(kScreen, &UIEndContents::RequestEnter, "1.1.0_endcontent_19");

// A reward whose item type is the enum's zero value counts as no reward. The reward blocks,
// CollectState and the result popup share this test, so they agree on what "nothing" is.
bool None(const Velmor::Struct::Reward& reward) { return reward.itemtype() == Velmor::Enum::ItemType{}; }

// A missing root, node or component all come back as null, so callers have one pointer to test.
engine::UITexture* TextureOf(engine::Node* root, std::string_view name) {
    engine::Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr;
    return node ? node->GetComponent<engine::UITexture>() : nullptr;
}

// A reward block of the screen or of the result popup: the item, or the "nothing" text.
void FillRewardBlock(engine::Node* block, const Velmor::Struct::Reward& reward, const char* nothing, const char* item) {
    if (!block) return;
    const bool none = None(reward);
    // The text is emptied rather than hidden when there is a reward, and the item is switched the
    // other way. A refill can therefore go from one to the other without leaving both on screen.
    UIBase::SetLabelText(block, nothing, none ? YUUtils::GetText("1.1.0_endcontent_22") : std::string());
    engine::Node* shown = UIBase::SetEnable(block, item, !none);
    if (!none && shown) {
        ItemUtil::SetItem(shown, &reward);
        ItemUtil::CenterAlign(shown, 2);
    }
}

}  // namespace

// ---- the event screen ----------------------------------------------------------------------------

void UIEndContents::Describe(engine::Type<UIEndContents>& type) { type.Base<EventScreen>(); }

const EventRow& UIEndContents::Row() const { return *FindEventRow(kScreen); }

// Returns whether the request was sent; the screen itself is made when the reply arrives.
bool UIEndContents::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::BattleForCloudKingdomCrownEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            if (auto* screen = dynamic_cast<UIEndContents*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

const Velmor::Struct::UserProfile* UIEndContents::GetUserProfile(const EnterRes& res, const std::string& userKey) {
    // The result points into the message that was passed in, so it must not be kept longer than
    // that message. A key without a profile gives null, which the row drawing accepts.
    for (const auto& profile : res.profiles())
        if (profile.userkey() == userKey) return &profile;
    return nullptr;
}

std::string UIEndContents::RowName(const Velmor::Struct::UserProfile* profile) {
    if (!profile) return {};
    // The name is shortened from a copy, so the call cannot alter the profile in the kept message.
    Velmor::Struct::UserProfile copy = *profile;
    // No profile and no usable name both end as an empty string.
    return UserProfileUtility::ToLimitedName(&copy, kNameLimit).value_or(std::string());
}

UIEndContents::Collect UIEndContents::CollectState(const EnterRes& res) {
    // Comes before the rewarded flag: a player with neither reward gets Nothing even if that flag
    // is set. One reward of the two is enough to go on.
    if (None(res.myrankingreward()) && None(res.mytrophyreward())) return Collect::Nothing;
    return res.rewarded() ? Collect::Collected : Collect::Request;
}

void UIEndContents::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Desc (1)", text("1.1.0_endcontent_1"));
    SetLabelText("Label_RewardTitle", text("1.1.0_endcontent_2"));
    SetLabelText("Label_Help", text("1.1.0_event_common_10"));
    SetLabelText("Label_ProfilePublic", text("1.1.0_endcontent_21"));
    SetLabelText("Label_Play", text("text_game_play"));
    SetLabelText("Label_Reward", text("1.1.0_event_common_06"));
    // The list is looked up once and kept; if the template has none, SetInfo skips the leaderboard
    // rows.
    if (engine::Node* list = GetControl("ScrollView"))
        _scrollView = engine::Ref<VXUIScrollView>(list->GetComponent<VXUIScrollView>());
    // The profile switch has a request of its own and does not wait for SetInfo.
    RequestProfilePublicInfo();
}

void UIEndContents::SetInfo(const EnterRes& res) {
    // Must be stored before the list is initialised, because UpdateListItem reads its rows from
    // _res and not from the parameter.
    _res = std::make_shared<EnterRes>(res);
    if (VXUIScrollView* view = _scrollView.Get()) {
        // Puts the list back to its unscrolled place before the rows are laid out again.
        if (auto* panel = view->GetNode()->GetComponent<engine::UIPanel>()) panel->SetClipOffset(engine::Vec2(0, 0));
        view->RefreshTransform();
        view->Init(res.leaderboard_size(), [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
    }
    // The two buttons exclude each other: playing while time remains, collecting once the period
    // is over.
    const bool running = res.period().remainmills() > 0;
    SetActive("Button_Play", running);
    SetActive("Button_Reward", !running);
    StartPeriod(res.period());
    SetLabelText("Label_Desc (2)", YUUtils::GetTextFormat("1.1.0_endcontent_4", res.targetstageno()));
    SetLabelText("Label_Desc (3)", YUUtils::GetText("1.1.0_endcontent_3"));
    SetRewardButton(res.rewarded());

    engine::Node* ranking = GetControl("Ranking Reward");
    engine::Node* playing = GetControl("Playing Reward");
    FillRewardBlock(ranking, res.myrankingreward(), "Label_Nothing", "Reward");
    FillRewardBlock(playing, res.mytrophyreward(), "Label_Nothing", "Reward");
    if (ranking) SetLabelText(ranking, "Label_Reward", YUUtils::GetText("1.1.0_endcontent_10"));
    if (playing) SetLabelText(playing, "Label_Reward", YUUtils::GetText("1.1.0_endcontent_11"));

    if (engine::Node* mine = GetControl("MyListItem")) {
        UpdateRankingList(mine, res.myranking(), GetUserProfile(res, res.myranking().userkey()));
        // UpdateRankingList switches this mark off for every row it draws, so the player's own row
        // gets it back afterwards.
        SetEnable(mine, "Sprite_Me", true);
    }
}

void UIEndContents::SetRewardButton(bool rewarded) {
    // Only the look changes here. The collider is left alone, so a press after collecting still
    // reaches OnClicked and is answered with a message.
    SetSpriteName("Sprite_Reward", rewarded ? "btn_dim_big" : "btn_yellow_big");
    SetLabelTint(GetNode(), "Label_Reward", GetColorFromString(rewarded ? "acacac" : "a0471d"));
}

void UIEndContents::UpdateListItem(VXUIListItem* item, int index) {
    // The index is checked against the kept reply, which is the one the row is drawn from.
    if (!item || !_res || index < 0 || index >= _res->leaderboard_size()) return;
    const auto& ranking = _res->leaderboard(index);
    UpdateRankingList(item->GetNode(), ranking, GetUserProfile(*_res, ranking.userkey()));
    // The row's index returns as SlotNum, and OnClicked uses it on the same leaderboard.
    BindRowButton(item->GetNode()->FindDeep("Button_Profile", true), index);
}

void UIEndContents::UpdateRankingList(engine::Node* item, const Velmor::Struct::Ranking& ranking,
                                      const Velmor::Struct::UserProfile* profile) {
    if (!item) return;
    // Taken from the rank in the data, not from the row's position, so the player's own row turns
    // gold too when it holds rank 1. Rows are reused, so every choice below sets both the
    // first-place look and the ordinary one.
    const bool first = ranking.ranking() == 1;
    SetEnable(item, "Sprite_No1", first);
    SetEnable(item, "Sprite_Me", false);
    SetSprite(item, "Sprite_Background", first ? "frm_ranking_gold" : "frm_cell_gray");
    SetSprite(item, "Sprite_thumbnail_Cover", first ? "frm_ranking_gold_pic_top" : "frm_ranking_pic");
    // A row without a profile keeps the default badge and picture and shows no name.
    SetSprite(item, "Sprite_Badge",
              profile ? SocialLook::BadgeSprite(profile->badgeid(), profile->badgedecoitemuid())
                      : SocialLook::BadgeSetSprite(0));
    engine::UITexture* picture = TextureOf(item, "Texture_thumbnail");
    // A reused row may still carry the picture of the player it showed before, so a row without a
    // profile goes to Cancel and is not simply left alone.
    if (profile && picture)
        ProfilePicture::Show(picture, *profile);
    else if (picture)
        ProfilePicture::Cancel(picture);
    // Rank 1 is shown by "Sprite_No1", so its number is left empty.
    SetLabelText(item, "Label_Ranking", first ? std::string() : std::to_string(ranking.ranking()));
    SocialLook::SetName(item, "Label_RankingName", RowName(profile));
    SetLabelText(item, "Label_RankingPoint", std::to_string(ranking.score()));
    SetLabelTint(item, "Label_RankingName", GetColorFromString(first ? "d67000" : "0466bc"));
    SetLabelTint(item, "Label_RankingPoint", GetColorFromString(first ? "a44500" : "47a1ef"));
}

// ---- the profile switch --------------------------------------------------------------------------

void UIEndContents::SetProfilePublic(bool isPublic) {
    SetSpriteName("Sprite_ProfilePublicOn", isPublic ? "btn_setting_on" : "btn_setting_off");
}

void UIEndContents::RequestProfilePublicInfo() {
    // The local value is drawn at once, so the switch shows a state while the server is asked; the
    // answer then corrects both. If no answer comes, the local value stays.
    SetProfilePublic(UISetting::isProfilePublic());
    engine::Ref<UIEndContents> self(this);
    Velmor::NetworkManager::Instance().Request<sys::GetAllOptionRes>(
        sys::GetAllOptionReq(),
        Velmor::Response<sys::GetAllOptionRes>::Dispatch(this, [self](const sys::GetAllOptionRes& res) {
            // The switch's next press asks for the opposite of the local copy: keep it current.
            UISetting::setProfilePublic(res.isprofilepublic());
            self->SetProfilePublic(res.isprofilepublic());
        }));
}

void UIEndContents::RequestSetProfilePublic(bool isPublic) {
    sys::SetProfilePublicOptionReq req;
    req.set_isprofilepublic(isPublic);
    engine::Ref<UIEndContents> self(this);
    // The switch is not redrawn before the answer, so it shows the state the server confirmed and
    // not the one asked for. The handler at the end of the request lifts the lock if no answer
    // comes.
    Lock();
    Velmor::NetworkManager::Instance().Request<sys::SetProfilePublicOptionRes>(
        req,
        Velmor::Response<sys::SetProfilePublicOptionRes>::Dispatch(
            this,
            [self](const sys::SetProfilePublicOptionRes& res) {
                self->Unlock();
                self->SetProfilePublic(res.isprofilepublic());
                UISetting::setProfilePublic(res.isprofilepublic());
                // This flag is the opposite of the option: a public profile sets it to false. It
                // is written before the popup is created, so the new value is there from the
                // popup's start.
                UIPrivateSettingPopup::isPrivate = !res.isprofilepublic();
                UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_PrivateSettingPopup", E_UI_CREATE_MODE_ADDITIVE);
            }),
        UnlockOnUnanswered());
}

// ---- clicks --------------------------------------------------------------------------------------

void UIEndContents::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Help") {
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_EndContentsDetails", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_Play") {
        RequestGameStartPopup();
    } else if (name == "Button_Reward") {
        // Before the first reply there is nothing to decide from, and the press is ignored.
        if (!_res) return;
        // Only Request sends something to the server; the other two states are answered on the
        // spot from the kept reply.
        switch (CollectState(*_res)) {
            case Collect::Nothing:
                return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_endcontent_23"));
            case Collect::Collected:
                return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_endcontent_24"));
            case Collect::Request: return RequestGetReward();
        }
    } else if (name == "Button_ProfilePublic") {
        // With a guest login the press ends here and the option stays as it is.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        RequestSetProfilePublic(!UISetting::isProfilePublic());
    } else if (name == "Button_Profile") {
        // A row opens the player's profile card.
        if (!_res || SlotNum < 0 || SlotNum >= _res->leaderboard_size()) return;
        const std::string& key = _res->leaderboard(SlotNum).userkey();
        // The key alone is enough to open the card. The profile is added only if the reply
        // contained one for this player.
        UIPopupUserProfile::OpenArgs args{.userKey = key};
        if (const auto* profile = GetUserProfile(*_res, key)) args.profile = *profile;
        UIPopupUserProfile::Open(args);
    }
}

// There is one play button and no stage to pick, so 0 is passed as the stage number, and no free
// flag.
void UIEndContents::RequestGameStartPopup() { RequestSeriesReady(0, std::nullopt); }

void UIEndContents::RequestGetReward() {
    using RewardRes = ev::BattleForCloudKingdomCrownEvent_RewardRes;
    engine::Ref<UIEndContents> self(this);
    Lock();
    Velmor::NetworkManager::Instance().Request<RewardRes>(
        ev::BattleForCloudKingdomCrownEvent_RewardReq{},
        Velmor::Response<RewardRes>::Dispatch(
            this,
            [self](const RewardRes& res) {
                self->Unlock();
                // The kept copy is marked so that the next press reads as Collected, since no
                // fresh state is requested. _res is set at this point because OnClicked, the only
                // caller, checks it first.
                self->_res->set_rewarded(true);
                self->SetRewardButton(true);
                // The popup is needed at once, because the rewards from this answer are handed to
                // it directly.
                auto* popup = dynamic_cast<UIEndContentsRewardPopup*>(UIManager::instance()->CreateUINow(
                    E_UI_LAYER_POPUP, "UI_EndContentsRewardPopup", E_UI_CREATE_MODE_ADDITIVE, true));
                if (popup) popup->SetReward(res.rankingreward(), res.trophyreward());
            }),
        UnlockOnUnanswered());
}

// ---- the help popup ------------------------------------------------------------------------------

void UIEndContentsDetails::Describe(engine::Type<UIEndContentsDetails>& type) { type.Base<UIBase>(); }

void UIEndContentsDetails::InitUI() {
    // Both tab buttons have a caption child of the same name, so the buttons are kept as nodes and
    // each caption is written through its own button.
    _rewardRankingTap = engine::Ref<engine::Node>(GetControl("Button_Sort (1)"));
    _rewardPlayedTap = engine::Ref<engine::Node>(GetControl("Button_Sort (2)"));
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Message", text("1.1.0_endcontent_5"));
    SetLabelText("Label_EventPlayTitle", text("1.1.0_event_common_11"));
    SetLabelText("Label_EventPlayDesc", text("1.1.0_endcontent_6"));
    SetLabelText("Label_Help (1)", text("1.1.0_endcontent_7"));
    SetLabelText("Label_Help (2)", text("1.1.0_endcontent_8"));
    SetLabelText("Label_Help (3)", text("1.1.0_endcontent_9"));
    SetLabelText("Label_EventRewardInfoes", text("1.1.0_event_common_05"));
    if (_rewardRankingTap) SetLabelText(_rewardRankingTap.Get(), "Label_SortWay", text("1.1.0_endcontent_10"));
    if (_rewardPlayedTap) SetLabelText(_rewardPlayedTap.Get(), "Label_SortWay", text("1.1.0_endcontent_11"));
}

void UIEndContentsDetails::Start() {
    // The tables are requested here, after InitUI has set the fixed texts. The rows and the first
    // tab wait for the answer.
    UIBase::Start();
    using Infos = InfosRes;
    engine::Ref<UIEndContentsDetails> self(this);
    Velmor::NetworkManager::Instance().Request<Infos>(
        ev::BattleForCloudKingdomCrownEvent_GetRewardInfosReq{},
        Velmor::Response<Infos>::Dispatch(this, [self](const Infos& res) {
            // Stored before either list is initialised, since the row callbacks read the tables
            // from _res.
            self->_res = std::make_shared<Infos>(res);
            auto list = [&](const char* name) -> VXUIScrollView* {
                engine::Node* node = self->GetControl(name);
                return node ? node->GetComponent<VXUIScrollView>() : nullptr;
            };
            // Both lists are built once; the tabs only show one and hide the other.
            self->SetActive("ScrollViewRanking", true);
            // Both lists are switched on for the time they are built, although only one will stay
            // visible.
            self->SetActive("ScrollViewPlayed", true);
            if (VXUIScrollView* ranking = list("ScrollViewRanking"))
                ranking->Init(res.rankingrewardsinfo_size(), [s = self.Get()](VXUIListItem* item, int index) {
                    s->UpdateRankingListItem(item, index);
                });
            if (VXUIScrollView* played = list("ScrollViewPlayed"))
                played->Init(res.trophyrewardsinfo_size(), [s = self.Get()](VXUIListItem* item, int index) {
                    s->UpdatePlayingListItem(item, index);
                });
            // Comes last: it hides the played list again and opens the popup on the ranking tab.
            self->setTapIndex(0);
        }));
}

namespace {

// The open tab's button is switched off, which the tab shows as its lit face in full colour
// (the template draws a disabled tab lit, not greyed); its caption is blue, the other's grey.
void ShowTab(engine::Node* tab, bool chosen) {
    if (!tab) return;
    if (auto* button = tab->GetComponent<engine::UIButton>()) button->SetIsEnabled(!chosen);
    // Button and collider change together, so the open tab cannot be pressed again while the other
    // one can.
    if (auto* collider = tab->GetComponent<engine::Collider>()) collider->SetEnabled(!chosen);
    UIBase::SetLabelTint(tab, "Label_SortWay", UIBase::GetColorFromString(chosen ? "3192d3" : "858585"));
}

}  // namespace

// 0 is the ranking tab and any other value the played one, so one list is visible at a time.
void UIEndContentsDetails::setTapIndex(int value) {
    _tapIndex = value;
    ShowTab(_rewardRankingTap.Get(), value == 0);
    ShowTab(_rewardPlayedTap.Get(), value != 0);
    SetActive("ScrollViewRanking", value == 0);
    SetActive("ScrollViewPlayed", value != 0);
}

// Gems and the event's medals climb in tiers down the table (the best row the biggest heap or
// the gold medal); any other reward shows its own item's icon at the gems' drawn size.
std::string UIEndContentsDetails::GetSpriteName(int itemType, int index, int itemSid) {
    // The row's index picks the picture: 0 gives lv_05, 1 gives lv_04, and 2 or more gives lv_03,
    // so the fourth row looks like the third. The medals below step down in the same way, from 03
    // to 01.
    if (itemType == Velmor::Enum::GEM_ITEM)
        return index == 0 ? "icon_gem_lv_05" : index == 1 ? "icon_gem_lv_04" : "icon_gem_lv_03";
    if (itemType == Velmor::Enum::PANKORO_MEDAL_ITEM)
        return index == 0   ? "img_110_Event_endContents_medal_icon03"
               : index == 1 ? "img_110_Event_endContents_medal_icon02"
                            : "img_110_Event_endContents_medal_icon01";
    return ItemUtil::GetSpriteName(static_cast<Velmor::Enum::ItemType>(itemType), itemSid);
}

// Only gem pictures are reduced; every other type keeps its own pixel size.
float UIEndContentsDetails::GetSpriteScale(int itemType) { return itemType == Velmor::Enum::GEM_ITEM ? 0.6f : 1.0f; }

engine::UISprite* UIEndContentsDetails::FillItem(engine::Node* row, const Velmor::Struct::Reward& reward, int index) {
    SetLabelText(row, "Label_ItemName", ItemUtil::GetItemName(&reward));
    SetLabelText(row, "Label_ItemCount", engine::Format("x{0}", reward.itemqty()));
    engine::UISprite* sprite = SetSprite(row, "Sprite_Item", GetSpriteName(reward.itemtype(), index, reward.itemsid()));
    if (sprite) {
        // The node takes the size of the new picture first and is scaled after that. The scale is
        // written even when it is 1, because a reused row may have held a gem before.
        sprite->MakePixelPerfect();
        const float scale = GetSpriteScale(reward.itemtype());
        sprite->GetNode()->SetLocalScale(engine::Vec3(scale, scale, 1));
    }
    // Returned so that the played list can shift the picture; null if the row has no such sprite.
    return sprite;
}

void UIEndContentsDetails::UpdateRankingListItem(VXUIListItem* item, int index) {
    if (!item || !_res || index < 0 || index >= _res->rankingrewardsinfo_size()) return;
    engine::Node* row = item->GetNode();
    const auto& range = _res->rankingrewardsinfo(index);
    // Judged by the end of the range alone. A range ending at 2 shows rank picture 02 without
    // text, while 4 to 10 shows both ranks as text on two lines, joined by "~".
    const bool medal = range.to() >= 1 && range.to() <= 3;
    SetEnable(row, "Sprite_Ranking", medal);
    if (medal)
        if (auto* rank =
                SetSprite(row, "Sprite_Ranking", engine::Format("img_110_Event_endContents_rank_0{0}", range.to())))
            rank->MakePixelPerfect();
    SetLabelText(row, "Label_Ranking",
                 medal ? std::string()
                       : YUUtils::GetTextFormat("1.1.0_event_common_07", range.from()) + "~\n" +
                             YUUtils::GetTextFormat("1.1.0_event_common_07", range.to()));
    // The tier of the picture follows the row's index in the table, not the rank.
    FillItem(row, range.reward(), index);
}

void UIEndContentsDetails::UpdatePlayingListItem(VXUIListItem* item, int index) {
    if (!item || !_res || index < 0 || index >= _res->trophyrewardsinfo_size()) return;
    engine::Node* row = item->GetNode();
    const auto& range = _res->trophyrewardsinfo(index);
    // The first row has no upper end: a start of 100 gives "100~". A later row from 50 to 99 gives
    // "50~", a line break and "99".
    SetLabelText(
        row, "Label_TrophyCount",
        index == 0 ? engine::Format("{0}~", range.from()) : engine::Format("{0}~\n{1}", range.from(), range.to()));
    engine::UISprite* sprite = FillItem(row, range.reward(), index);
    if (!sprite) return;
    // Rows are reused for any index: every row starts from the template's place.
    engine::Node* node = sprite->GetNode();
    // Read once, from the first picture drawn and before any shift, then used for all rows. Adding
    // the shift to the current place instead would move a reused row 3 further left each time.
    if (!_trophyItemX) _trophyItemX = node->LocalPosition().x;
    const engine::Vec3 at = node->LocalPosition();
    // If the template's x is 40, row 0 stands at 37 and the others at 40; y and z are kept.
    node->SetLocalPosition(engine::Vec3(*_trophyItemX + (index == 0 ? kFirstTrophyItemShift : 0), at.y, at.z));
}

void UIEndContentsDetails::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Sort (1)") {
        // The button names count from 1 and the tab index from 0.
        setTapIndex(0);
    } else if (name == "Button_Sort (2)") {
        setTapIndex(1);
    }
}

// ---- the result popup ----------------------------------------------------------------------------

void UIEndContentsRewardPopup::Describe(engine::Type<UIEndContentsRewardPopup>& type) { type.Base<UIBase>(); }

// Only the fixed texts are written here; the opener passes the rewards in through SetReward once
// the popup exists.
void UIEndContentsRewardPopup::InitUI() {
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("1.1.0_endcontent_19"));
    SetLabelText("Label_Message", YUUtils::GetText("1.1.0_event_common_14"));
}

void UIEndContentsRewardPopup::SetReward(const Velmor::Struct::Reward& rankingReward,
                                         const Velmor::Struct::Reward& playingReward) {
    // Fills one of the two blocks. They have the same child names, so each label is looked up
    // under its own block; a missing block is skipped and the other is still filled.
    auto fill = [this](const char* blockName, const Velmor::Struct::Reward& reward, const char* title) {
        engine::Node* block = GetControl(blockName);
        if (!block) return;
        const bool none = None(reward);
        SetLabelText(block, "Reward Title", YUUtils::GetText(title));
        SetEnable(block, "Reward Item", !none);
        SetEnable(block, "Reward Count", !none);
        SetLabelText(block, "Reward Count", engine::Format("x{0}", reward.itemqty()));
        SetLabelText(block, "Reward Nothing", none ? YUUtils::GetText("1.1.0_endcontent_22") : std::string());
        // Without an item the picture node is already off, so choosing a sprite for it is left
        // out.
        if (none) return;
        std::string sprite = ItemUtil::GetSpriteName(&reward);
        // The first "small" in the name becomes "big", so a name ending in "_small" then ends in
        // "_big"; 5 is the length of "small".
        if (auto at = sprite.find("small"); at != std::string::npos) sprite.replace(at, 5, "big");
        if (auto* item = SetSprite(block, "Reward Item", sprite)) {
            // The scale works on the picture's own size, which is why that is set first: a picture
            // 100 wide is drawn 64 wide.
            item->MakePixelPerfect();
            item->GetNode()->SetLocalScale(engine::Vec3(kResultItemScale, kResultItemScale, 1));
        }
    };
    fill("Reward (1)", rankingReward, "1.1.0_endcontent_10");
    fill("Reward (2)", playingReward, "1.1.0_endcontent_11");
}

void UIEndContentsRewardPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button") OnCloseUI();
}

MABREL_COMPONENT(UIEndContents)
MABREL_COMPONENT(UIEndContentsDetails)
MABREL_COMPONENT(UIEndContentsRewardPopup)
