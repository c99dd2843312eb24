/*
 * Shows the player's squad, the play button with the current streak, and the reward steps, and
 * sends the claim for a step. The enter answer goes to SetInfo, which writes the streaks and the
 * squad to the class-wide Victories state, keeps the steps on the screen, and then calls the
 * update methods that draw from both. Slots and reward rows are cloned from hidden templates when
 * first needed and refilled on later draws. Start hooks the screen to squad changes and OnDestroy
 * unhooks it; layout work that must wait for a frame runs in short routines.
 */
#include "game/events/screens/ui_challenge_successive_victories_event.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/core/player_prefs_secure.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_popup_challenge_successive_victories_change.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = ev::ChallengeSuccessiveVictoriesEvent_EnterRes;
using Victories = EventStageState::Victories;

constexpr float kCharacterScale = 0.7f, kBorvikScale = 0.67f, kCharacterDrop = -10;
// Used both for the first placing of the skill mark and for its ceiling in PlaceSkillMarks; the
// two must agree, or the mark would be capped at a different height from the one it was lifted to.
constexpr float kSkillLift = 20;
constexpr float kSkillIconSize = 33;
// Where the skill mark sits when the slot's texture has no character to measure.
constexpr float kDefaultSkillHeight = 149;

// The looks of a reward step.
struct StepLook {
    const char* background;
    // Drives the claim button's collider; the other fields only change how the step looks.
    bool button;
    const char* buttonSprite;
    bool rewarded, effect;
    const char* numberColour;
    const char* countColour;
    const char* countEdge;
    const char* receiveColour;
    // Handed to YUUtils::SetReward as a string, while the other colours are parsed and applied by
    // UpdateReward itself.
    const char* quantityColour;
};
// Claimable breaks out of the switch to the final return, so a value outside the enum would get
// that look too. Claimed and Locked share the dim button and differ only in background, rewarded
// mark and quantity colour.
StepLook LookOf(UIChallengeSuccessiveVictoriesEvent::StepState state) {
    using S = UIChallengeSuccessiveVictoriesEvent::StepState;
    switch (state) {
        case S::Claimed:
            return {"frm_240_chaSkill_event_complete",
                    false,
                    "btn_240_chaSkill_event_dim",
                    true,
                    false,
                    "893D1BFF",
                    "FFFFFFFF",
                    "BB4416FF",
                    "B0A196",
                    "DDDDDD"};
        case S::Locked:
            return {"frm_240_chaSkill_event_normal",
                    false,
                    "btn_240_chaSkill_event_dim",
                    false,
                    false,
                    "893D1BFF",
                    "FFFFFFFF",
                    "BB4416FF",
                    "B0A196",
                    "FFFFFFFF"};
        case S::Claimable: break;
    }
    return {"frm_240_chaSkill_event_reward",
            true,
            "btn_240_chaSkill_event_on",
            false,
            true,
            "893D1B",
            "D83F28FF",
            "FFFFFFFF",
            "A34B1E",
            "FFFFFFFF"};
}

// Registers the screen under its class name; Row and RequestEnter look it up by the same string,
// so all three must change together.
const bool kRegistered = RegisterSeriesScreen(
    "UIChallengeSuccessiveVictoriesEvent", &UIChallengeSuccessiveVictoriesEvent::RequestEnter, "1.1.0_event_common_05");

}  // namespace

void UIChallengeSuccessiveVictoriesEvent::Describe(engine::Type<UIChallengeSuccessiveVictoriesEvent>& type) {
    type.Base<EventScreen>();
}
MABREL_COMPONENT(UIChallengeSuccessiveVictoriesEvent)

const EventRow& UIChallengeSuccessiveVictoriesEvent::Row() const {
    return *FindEventRow("UIChallengeSuccessiveVictoriesEvent");
}

// The claimed flag is tested first, so a claimed step stays claimed whatever the streak is.
// Reaching the count is enough: a step of 5 wins is Locked at a best of 4 and Claimable at 5.
UIChallengeSuccessiveVictoriesEvent::StepState UIChallengeSuccessiveVictoriesEvent::StateOf(const RewardInfo& step,
                                                                                            int best) {
    if (step.rewarded()) return StepState::Claimed;
    return best < step.victoriescnt() ? StepState::Locked : StepState::Claimable;
}

// The end is exclusive: a best streak one short of kBestEnd still allows play, and reaching it
// closes play.
bool UIChallengeSuccessiveVictoriesEvent::PlayOpen(int best) { return best < Victories::kBestEnd; }

// ---- opening ---------------------------------------------------------------------------------

bool UIChallengeSuccessiveVictoriesEvent::RequestEnter() {
    // Without a UIManager nothing is sent and the caller gets false; true says only that the
    // request went out.
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::ChallengeSuccessiveVictoriesEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIChallengeSuccessiveVictoriesEvent");
            // A missing row or a screen of another class leaves the pointer null, and the answer
            // is then ignored.
            if (auto* screen =
                    dynamic_cast<UIChallengeSuccessiveVictoriesEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UIChallengeSuccessiveVictoriesEvent::InitUI() {
    EventScreen::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_straight_challenge_title"));
    SetLabelText("Label_Title_Shadow", YUUtils::GetText("text_straight_challenge_title"));
    SetLabelText("LabeL_Info", YUUtils::GetText("text_straight_challenge_desc_2"));
    SetLabelText("Label_Subject_A", YUUtils::GetText("text_straight_challenge_desc_1"));
    SetLabelText("Label_Subject_B", YUUtils::GetText("text_straight_challenge_desc_8"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_straight_challenge_desc_3"));
    SetLabelText("LabeL_BestRecord_Title", YUUtils::GetText("text_straight_challenge_desc_4"));
    SetLabelText("Label_Play", YUUtils::GetText("text_game_play"));
    SetLabelText("Label_Change", YUUtils::GetText("text_straight_challenge_squad_title"));
    // These two nodes are templates. They stay hidden, and the clones made in
    // UpdateEquippedFriends and UpdateReward are switched on one by one.
    SetActive("Character_Ori", false);
    SetActive("Reward_Ori", false);
}

void UIChallengeSuccessiveVictoriesEvent::Start() {
    EventScreen::Start();
    // The squad popup changes the squad through the class-wide state: redraw on each change.
    engine::Ref<UIChallengeSuccessiveVictoriesEvent> self(this);
    // The handler belongs to the class-wide state and not to the screen, so it holds a reference
    // and tests it before drawing.
    Victories::onSquadChanged = [self] {
        if (self) self->UpdateEquippedFriends();
    };
}

void UIChallengeSuccessiveVictoriesEvent::OnDestroy() {
    // Cleared before the base teardown, so that a squad change from here on no longer calls into
    // this screen.
    Victories::onSquadChanged = nullptr;
    EventScreen::OnDestroy();
}

// The order counts: the streaks must be in Victories before UpdatePlayButton and UpdateReward read
// them, and the steps must be sorted before rows are drawn by index.
void UIChallengeSuccessiveVictoriesEvent::SetInfo(const Res& res) {
    // The answer is copied because res is only a reference; OnClicked later reads the period from
    // the copy.
    _res = std::make_shared<Res>(res);
    Victories::MySuccessiveVictories = res.nowsuccessivevictories();
    Victories::MyBestSuccessiveVictories = res.mybestsuccessivevictories();
    StartPeriod(res.period());
    SetLabelText("LabeL_BestRecord_Record",
                 YUUtils::GetTextFormat("text_straight_challenge_desc_5", res.mybestsuccessivevictories()));
    Victories::SetCharacterInfo(res.equippedcharacters());
    // Called directly, so the squad is drawn even if Start has not yet set the change handler.
    UpdateEquippedFriends();
    lstReward.assign(res.rewards().begin(), res.rewards().end());
    // Ascending by wins. A step's place in this order is also its row number, its button's slot
    // number and the index given to RequestGetReward.
    std::sort(lstReward.begin(), lstReward.end(),
              [](const RewardInfo& a, const RewardInfo& b) { return a.victoriescnt() < b.victoriescnt(); });
    UpdatePlayButton();
    UpdateReward();
    // The stored flag reads 0 until it is first written, and it is set before the message is
    // shown, so later answers with a finished streak skip the message.
    if (!PlayOpen(res.mybestsuccessivevictories()) && PlayerPrefsSecure::GetInt(kEndShownKey, 0) == 0) {
        PlayerPrefsSecure::SetInt(kEndShownKey, 1);
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_straight_challenge_desc_19"));
    }
    StartRoutine(DrawRewardsLater());
}

// A second pass one frame after the first. The rows exist by then, so UpdateReward refills them
// and lays out the grid again without cloning.
engine::Routine UIChallengeSuccessiveVictoriesEvent::DrawRewardsLater() {
    co_await engine::NextFrame();
    UpdateReward();
}

// ---- the squad ---------------------------------------------------------------------------------

void UIChallengeSuccessiveVictoriesEvent::SetEquip(int slot, CharacterRef info) {
    Victories::SetEquip(slot, std::move(info));  // redraws through onSquadChanged
    // Draws the squad also when no change handler is set. If the handler has already drawn it, the
    // same slots are simply refilled.
    UpdateEquippedFriends();
}

// Each position gets a slot whether or not a character stands there, so the grid keeps its full
// width. A slot is cloned on the first draw and reused afterwards, which is why both branches
// below must set every element they care about.
void UIChallengeSuccessiveVictoriesEvent::UpdateEquippedFriends() {
    engine::Node* original = GetControl("Character_Ori");
    engine::Node* grid = GetControl("CharacterGrid");
    if (!original || !grid) return;
    // Drawn from a copy: the push handler may replace the squad while the slots draw.
    const std::map<int, CharacterRef> squad = Victories::GetCharacterInfo();
    for (int n = 1; n <= kPositions; ++n) {
        // The contains test keeps operator[] from adding an entry. A null from a missing entry or
        // an empty reference leads to a new clone.
        engine::Node* slot = dicEquippedFriendsObj.contains(n) ? dicEquippedFriendsObj[n].Get() : nullptr;
        if (!slot) {
            slot = engine::Instantiate(*original, grid);
            slot->SetLocalScale(engine::Vec3(1));
            slot->SetActive(true);
            slot->SetName(engine::Format("EquippedFriends_{0}", n));
            BindRowButton(slot, n);
            dicEquippedFriendsObj[n] = engine::Ref<engine::Node>(slot);
        }
        auto it = squad.find(n);
        // A position missing from the map and one holding a null character are both treated as
        // empty.
        const CharacterRef character = it == squad.end() ? nullptr : it->second;
        if (!character) {
            // The slot may have shown a character on the last draw, so its portrait, grade and
            // skill mark are switched off; the lower shelf stays on with its empty picture.
            SetEnable(slot, "Texture_Char", false);
            SetEnable(slot, "Sprite_GradeLow", true);
            SetSprite(slot, "Sprite_GradeLow", "img_cardSelect_shelf_no");
            SetEnable(slot, "Sprite_Grade", false);
            SetEnable(slot, "Anchor_Skill", false);
            continue;
        }
        // Only an active skill gets a mark; for other skill types the anchor is hidden and its
        // icon is left alone.
        const bool active = character->mainSkill.skillType == Velmor::Enum::ACTIVE_SKILL;
        SetEnable(slot, "Anchor_Skill", active);
        if (active) {
            if (engine::UISprite* icon =
                    SetSprite(slot, "Sprite_SkillIcon", UIGameStart::SkillTypeSprite(character->mainSkill.skillID)))
                icon->SetSize(engine::Vec2(kSkillIconSize, kSkillIconSize));
            // Lifted from the template's place, so that a redraw of the squad never lifts it again.
            engine::Node* anchor = YUUtils::FindGameObject(slot, "Anchor_Skill");
            engine::Node* home = YUUtils::FindGameObject(original, "Anchor_Skill");
            if (anchor && home) {
                // With a template height of 100 the mark goes to 120 on each redraw; adding to the
                // slot's own position would give 120, then 140.
                const engine::Vec3 at = home->LocalPosition();
                anchor->SetLocalPosition(engine::Vec3(at.x, at.y + kSkillLift, at.z));
            }
        }
        SetEnable(slot, "Sprite_GradeLow", true);
        SetSprite(slot, "Sprite_GradeLow", "img_cardSelect_shelf_on");
        SetEnable(slot, "Sprite_Grade", true);
        SetFriendsGradeSprite(slot, "Sprite_Grade", character->charGrade);
        SetEnable(slot, "Texture_Char", true);
        const float scale = character->charType == Velmor::Enum::BORVIK_CHARACTER ? kBorvikScale : kCharacterScale;
        auto* portrait = SetSpineCharacterRenderTexture(slot, "Texture_Char", character->spinePath, scale, true,
                                                        engine::Vec3(0), engine::Vec3(0, kCharacterDrop, 0));
        // Without a loaded character the texture is hidden again, and PlaceSkillMarks falls back
        // to the default height.
        if (!portrait || !portrait->Player()) SetEnable(slot, "Texture_Char", false);
    }
    // Laid out after the loop, once any newly cloned slots are in the grid.
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
    StartRoutine(PlaceSkillMarks());
}

engine::Routine UIChallengeSuccessiveVictoriesEvent::PlaceSkillMarks() {
    // The portraits measure their characters once they have drawn a frame.
    co_await engine::NextFrame();
    engine::Node* original = GetControl("Character_Ori");
    engine::Node* home = original ? YUUtils::FindGameObject(original, "Anchor_Skill") : nullptr;
    // The template's anchor gives the ceiling, so without it the marks stay where the draw put
    // them.
    if (!home) co_return;
    // Over the character's head, but never above the lifted place, the top of the shelf.
    const float top = home->LocalPosition().y + kSkillLift;
    for (auto& [n, ref] : dicEquippedFriendsObj) {
        engine::Node* slot = ref.Get();
        engine::Node* anchor = slot ? YUUtils::FindGameObject(slot, "Anchor_Skill") : nullptr;
        if (!anchor) continue;
        engine::Node* figure = YUUtils::FindGameObject(slot, "Texture_Char");
        auto* render = figure ? figure->GetComponent<UICharacterRenderTexture>() : nullptr;
        // An empty slot or a portrait without a player has no character to measure, so the default
        // is used in its place.
        const float height = render && render->Player() ? render->GetSize().y : kDefaultSkillHeight;
        const engine::Vec3 at = anchor->LocalPosition();
        // Only the height changes. With a template height of 140 the ceiling is 160: a figure of
        // 149 puts the mark at 149, and one of 200 is held at 160.
        anchor->SetLocalPosition(engine::Vec3(at.x, std::min(height, top), at.z));
    }
}

// ---- the play button and the steps ----------------------------------------------------------------

void UIChallengeSuccessiveVictoriesEvent::UpdatePlayButton() {
    // Read from the shared state, so the button follows the same best streak as the reward steps.
    const bool open = PlayOpen(Victories::MyBestSuccessiveVictories);
    SetColliderEnabled("Button_Play", open);
    SetSpriteName("Sprite_Play", open ? "btn_yellow_small" : "btn_dim_small");
    SetLabelTint(GetNode(), "Label_Play", open ? ColorHex::brownText() : ColorHex::grayText());
    // The current streak is shown from the first win on, and only while play is open; reaching the
    // end hides it as well.
    const bool streak = open && Victories::MySuccessiveVictories >= 1;
    SetActive("Sprite_Success", streak);
    if (streak)
        SetLabelText("Label_Success",
                     YUUtils::GetTextFormat("text_straight_challenge_desc_6", Victories::MySuccessiveVictories));
}

// Rows are matched to steps by index. Row i is refilled from lstReward[i] on each draw, so a
// change to a step shows up only after this method has run again.
void UIChallengeSuccessiveVictoriesEvent::UpdateReward() {
    engine::Node* original = GetControl("Reward_Ori");
    engine::Node* grid = GetControl("RewardGrid");
    if (!original || !grid) return;
    for (int i = 0; i < static_cast<int>(lstReward.size()); ++i) {
        engine::Node* row = dicRewardObj.contains(i) ? dicRewardObj[i].Get() : nullptr;
        if (!row) {
            row = engine::Instantiate(*original, grid);
            row->SetLocalScale(engine::Vec3(1));
            row->SetActive(true);
            row->SetName(engine::Format("Reward_{0}", i));
            // Bound once, when the row is cloned. The number stays right because row i keeps
            // showing the step at index i.
            BindRowButton(YUUtils::FindGameObject(row, "Button_Reward"), i);
            dicRewardObj[i] = engine::Ref<engine::Node>(row);
        }
        const RewardInfo& step = lstReward[static_cast<size_t>(i)];
        // The look is worked out afresh from the claimed flag and the best streak; no state is
        // kept in the row.
        const StepLook look = LookOf(StateOf(step, Victories::MyBestSuccessiveVictories));
        SetLabelText(row, "Label_Reward_No",
                     YUUtils::GetTextFormat("text_straight_challenge_desc_5", step.victoriescnt()));
        SetLabelText(row, "Label_Reward", YUUtils::GetText("text_receive"));
        SetSprite(row, "Sprite_Reward_BG", look.background);
        SetEnableCollider(row, "Button_Reward", look.button);
        SetButtonSprite(row, "Button_Reward", look.buttonSprite);
        SetEnable(row, "Sprite_Reward_Rewarded", look.rewarded);
        SetEnable(row, "Anchor_Effect", look.effect);
        SetLabelTint(row, "Label_Reward_No", GetColorFromString(look.numberColour));
        // SetLabelTint hands back the label it found, or null, so the edge colour is set only when
        // the label exists.
        if (engine::UILabel* count = SetLabelTint(row, "Label_Reward_Count", GetColorFromString(look.countColour)))
            count->SetEffectColor(GetColorFromString(look.countEdge));
        SetLabelTint(row, "Label_Reward", GetColorFromString(look.receiveColour));
        YUUtils::SetReward(row, step.reward(), "Texture_Char", "Sprite_Reward", "Label_Reward_Count", false, "x#0",
                           look.quantityColour);
    }
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
}

// ---- clicks ------------------------------------------------------------------------------------

void UIChallengeSuccessiveVictoriesEvent::OnClicked(engine::Node* obj, int SlotNum) {
    // The node is tested before its name is read, and clicks are dropped while the screen is not
    // clickable.
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Change") {
        // The popup starts from the current squad; its changes come back through
        // Victories::onSquadChanged and not as a result of this call.
        UIPopupChallengeSuccessiveVictoriesChange::RequestEnter(Victories::GetCharacterInfo());
    } else if (name == "Button_Play") {
        // With no answer stored, or one whose period had no time left, the player gets the ended
        // message and no start request is sent.
        if (_res && _res->period().remainmills() > 0)
            OnClickGameStart();
        else
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_event_common_15"));
    } else if (name == "Button_Reward") {
        // For a reward button the slot number is the step's index in the sorted list.
        RequestGetReward(SlotNum);
    }
}

void UIChallengeSuccessiveVictoriesEvent::OnClickGameStart() {
    // One character is enough to start; an empty squad stops here with a message, before any
    // request.
    if (Victories::dicCharacter.empty()) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_straight_challenge_desc_10"));
        return;
    }
    // The server picks the stage: the ready request names none.
    RequestSeriesReady(0, std::nullopt);
}

void UIChallengeSuccessiveVictoriesEvent::RequestGetReward(int index) {
    // An index outside the list is dropped silently, which also covers a list that is still empty.
    if (index < 0 || index >= static_cast<int>(lstReward.size())) return;
    // The win count, not the index, names the step in the request and again in the callback, so
    // the right step is found even if the list was refilled in between.
    const int wins = lstReward[static_cast<size_t>(index)].victoriescnt();
    ev::ChallengeSuccessiveVictoriesEvent_RewardReq req;
    req.set_victoriescnt(wins);
    // Clicks come back at any end of the request. The step turns claimed once the reward popup
    // has closed; while it stands, its veil keeps a second tap from the step.
    Lock();
    Velmor::NetworkManager::Instance().Request<ev::ChallengeSuccessiveVictoriesEvent_RewardRes>(
        req,
        Velmor::Response<ev::ChallengeSuccessiveVictoriesEvent_RewardRes>::Dispatch(
            this,
            [this, wins](const ev::ChallengeSuccessiveVictoriesEvent_RewardRes& res) {
                Unlock();
                ShowReward(&res.reward(), [this, wins] {
                    // Marks the step in the local list, without a new enter request. StateOf tests
                    // this flag first, so the redraw below turns the row to its claimed look and
                    // switches its button off.
                    for (RewardInfo& step : lstReward)
                        if (step.victoriescnt() == wins) step.set_rewarded(true);
                    UpdateReward();
                    UpdatePlayButton();
                });
            }),
        UnlockOnUnanswered());
}
