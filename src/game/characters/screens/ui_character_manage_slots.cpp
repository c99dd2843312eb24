// The collection screen's slots: the five town slots with their production countdowns and
// harvest, the puzzle and mini panels, the equip effects, the mini-character tab with its
// shop entries, and the golden-ticket buff.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/progress.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_cards.h"
#include "game/characters/screens/lasting_owner.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/world_character.h"
#include "game/content/clip_files.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/core/widget_ports.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

// Picks apply to the whole slot picture. The type tested is the worn friend's charType, or the
// slot's own number while it is empty, so a type 5 friend is drawn at 0.76 in whichever slot it
// stands.
constexpr float kSlotScale = 0.8f;
constexpr float kSlotScaleType5 = 0.76f;
// Used only when the slot's picture node carries no render component. A component that reports no
// height yet keeps the group's present height instead; see FitSkillGroup.
constexpr float kDefaultSkillHeight = 149;
// How far above a town slot's shelf its skill marks may reach: clear of the title ribbon and
// of the top panel's edge.
constexpr float kSkillRoom = 152;
constexpr int kFifthType = 5;
// The mini slot's picture when it has no mini, or one whose figure cannot be drawn.
constexpr const char* kNoMini = "icon_250_miniKob_none";
// A town slot's picture reaches higher than its cell's square, so that tall ears show whole;
// the camera looks up by half of what the picture gained, so the friend stands where it did.
constexpr float kSlotPictureGain = 40;
// With a gain of 40 the y offset is -10 + 20 = 10. Change the gain alone and the friend keeps its
// place, because the offset is derived from it.
const engine::Vec3 kSlotCameraOffset(0, -10 + kSlotPictureGain / 2, 0);

// The slot countdown drives its label and bar through the core's ports.
class SlotLabelPort : public engine::Component, public TextPort {
public:
    static void Describe(engine::Type<SlotLabelPort>& type) { (void)type; }
    void SetText(std::string_view text) override {
        // The label is looked up on each call, not cached, so the port holds no pointer that could
        // go stale. On a node without a label the text is dropped.
        if (auto* label = GetNode()->GetComponent<engine::UILabel>()) label->SetText(std::string(text));
    }
    std::string Text() const override {
        auto* label = GetNode()->GetComponent<engine::UILabel>();
        return label ? label->Text() : std::string();
    }
};

class SlotBarPort : public engine::Component, public ProgressPort {
public:
    static void Describe(engine::Type<SlotBarPort>& type) { (void)type; }
    void SetValue(float value) override {
        // As with the label port, the bar is fetched from the port's own node each time. The port
        // must therefore sit on the same node as the bar it drives.
        if (auto* bar = GetNode()->GetComponent<engine::UIProgressBar>()) bar->SetValue(value);
    }
    float Value() const override {
        auto* bar = GetNode()->GetComponent<engine::UIProgressBar>();
        return bar ? bar->Value() : 0;
    }
};

// Returns the node's T, adding one only when it has none. Slots are refreshed many times over the
// same nodes, and a plain AddComponent would pile up timers and ports on them. A null node gives
// null, so callers test the result or pass it on as an absent port.
template <class T>
T* Ensure(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* c = node->GetComponent<T>()) return c;
    return node->AddComponent<T>();
}

// Takes milliseconds and drops the part of a second; negative input reads as zero. Hours are
// neither padded nor wrapped at a day: 3,725,900 ms is 3725 s and gives 1:02:05.
std::string ClockText(int64_t millis) {
    int64_t s = std::max<int64_t>(0, millis) / 1000;
    return engine::Format("{0}:{1:00}:{2:00}", s / 3600, s / 60 % 60, s % 60);
}

// Chooses which currency flies to the status bar after a harvest. Any skill other than the two
// productions gives E_PRICE_TYPE_NONE.
E_PRICE_TYPE PriceOfSkill(int skillId) {
    if (skillId == Velmor::Enum::HP_PRODUCTION) return E_PRICE_TYPE_HEART;
    if (skillId == Velmor::Enum::GEM_PRODUCTION) return E_PRICE_TYPE_GEM;
    return E_PRICE_TYPE_NONE;
}

// Slot numbers double as E_FRIENDS_INDEX values. A null result stands for an empty slot and also
// for absent user data, and callers treat the two alike.
CharacterRef SlotCharacter(int slot) {
    auto* user = UserDataManager::instance();
    return user ? user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(slot)) : nullptr;
}

}  // namespace

MABREL_COMPONENT(SlotLabelPort)
MABREL_COMPONENT(SlotBarPort)

// An empty slot, or one whose friend cannot be drawn, shows the slot's plain town character,
// who walks in the town while no friend is placed there.
UICharacterRenderTexture* UICharacterManage::ShowSlotStandIn(engine::Node* slot, int type, float scale) {
    // The path is chosen by slot type, not by the friend that failed to draw. Without a path the
    // picture is left as it was and null is returned.
    const std::string plain = GetDefaultSpineTexturePath(type);
    if (plain.empty()) return nullptr;
    return UIBase::SetSpineCharacterRenderTexture(slot, "Texture_Char", plain, scale, true, kSlotCameraOffset);
}

// ---- town slots ---------------------------------------------------------------------------------

void UICharacterManage::RefreshEquippedFriends() {
    RefreshEquippedPuzzleCharacter();
    RefreshEquippedMiniCharacter();
    for (int i = 1; i <= kTownSlots; ++i) SetTownSlot(i);
    // Laid out after the loop, since SetTownSlot may just have added new children to this grid.
    if (characterGrid) characterGrid->Reposition();
    // SetTownSlot already fits the skill marks once, but possibly before the figures have a size;
    // this routine fits them again a frame later.
    StartRoutine(RefreshCharacterHeights());
}

// Builds the slot's node on first use and afterwards redraws that same node. Whatever one state
// switches on, the other must switch off, because marks from the previous friend would otherwise
// stay visible.
void UICharacterManage::SetTownSlot(int i) {
    engine::Node* slot = m_dicEquippedFriendsObj.contains(i) ? m_dicEquippedFriendsObj[i].Get() : nullptr;
    engine::Node* grid = characterGrid ? characterGrid->GetNode() : nullptr;
    // Building needs both the template and the grid. If either is absent, slot stays null and the
    // method leaves below without touching anything.
    if (!slot && objEquipCharacterOri && grid) {
        slot = engine::Instantiate(*objEquipCharacterOri, grid, false);
        slot->SetLocalScale(engine::Vec3(1, 1, 1));
        slot->SetActive(true);
        slot->SetName(engine::Format("EquippedFriends_{0}", i));
        UIBase::SetEnable(slot, "ReceivedText", false);
        UIBase::SetLabelText(slot, "Label_SkillBonusReceive", GetText("text_receive"));
        // The copy reports itself and its receive button with the slot number.
        RegisterChildren(slot);
        WireButton(slot, i);
        WireButton(slot->FindDeep("Button_Receive", true), i);
        // Stored under the slot number, the key by which the refresh, timer, click and harvest
        // methods find the node again.
        m_dicEquippedFriendsObj[i] = engine::Ref<engine::Node>(slot);
    }
    if (!slot) return;
    CharacterRef c = SlotCharacter(i);
    // An empty slot 5 takes the smaller scale too, because the slot number then stands in for the
    // type.
    const float scale = (c ? c->charType : i) == kFifthType ? kSlotScaleType5 : kSlotScale;
    if (c) {
        // Must come before the skill refresh: a friend with NONE_SKILL_TYPE has the group hidden
        // there, and enabling it afterwards would bring empty marks back.
        UIBase::SetEnable(slot, "MainSkillGroup", true);
        RefreshProductionSkillInfo(i);
        UIBase::SetLabelText(slot, "Label_HeartReceive", GetText("TEXT_CHARACTER_MANAGE_1"));
        UIBase::SetEnable(slot, "Sprite_Grade", true);
        UIBase::SetEnable(slot, "Sprite_GradeLow", false);
        UIBase::SetFriendsGradeSprite(slot, "Sprite_Grade", c->charGrade);
        UIBase::SetEnable(slot, "Sprite_SecretMark", c->isSecretCharacter);
        auto* render =
            UIBase::SetSpineCharacterRenderTexture(slot, "Texture_Char", c->spinePath, scale, true, kSlotCameraOffset);
        if (!render || render->CharName.empty()) ShowSlotStandIn(slot, i, scale);
    } else {
        ShowSlotStandIn(slot, i, scale);
        UIBase::SetEnable(slot, "Sprite_GradeLow", true);
        UIBase::SetEnable(slot, "Sprite_Grade", false);
        UIBase::SetEnable(slot, "Sprite_SecretMark", false);
        UIBase::SetEnable(slot, "MainSkillGroup", false);
    }
}

// Redraws the skill marks from the friend's skill type: a puzzle skill shows its icon alone, a
// production skill shows either a countdown or the receive balloon, and no skill hides the group.
// Does nothing for an empty slot. It runs when a slot is set and again after a harvest.
void UICharacterManage::RefreshProductionSkillInfo(int i) {
    engine::Node* slot = m_dicEquippedFriendsObj.contains(i) ? m_dicEquippedFriendsObj[i].Get() : nullptr;
    CharacterRef c = SlotCharacter(i);
    if (!slot || !c) return;
    engine::Node* icon = slot->FindDeep("Sprite_SkillIcon", true);
    const int skill = c->mainSkill.skillID;
    switch (c->mainSkill.skillType) {
        case Velmor::Enum::PUZZLE_SKILL:
            UIBase::SetSprite(slot, "Sprite_SkillIcon", GetSkillTypeSpriteName(skill));
            if (icon) icon->SetLocalPosition(engine::Vec3(0, 20, 0));
            UIBase::SetEnable(slot, "BalloonGroup", false);
            UIBase::SetEnable(slot, "TimerGroup", false);
            break;
        case Velmor::Enum::PRODUCTION_SKILL: {
            UIBase::SetSprite(slot, "Sprite_SkillIcon", GetSkillTypeSpriteName(skill));
            if (icon) {
                icon->SetLocalPosition(engine::Vec3(0, 50, 0));
                // Undoes the 0.8 scale OnFinishTimer gives the icon, so a harvested slot going
                // back to its countdown shows it at full size.
                icon->SetLocalScale(engine::Vec3(1, 1, 1));
            }
            UIBase::SetEnable(slot, "BalloonGroup", false);
            UIBase::SetEnable(slot, "TimerGroup", true);
            auto* user = UserDataManager::instance();
            // Without user data the iterator is a default one that must not be compared or read;
            // the check of user that comes first in the next condition keeps it untouched.
            auto equip = user ? user->m_CharacterEquippedDic.find(static_cast<E_FRIENDS_INDEX>(i))
                              : decltype(user->m_CharacterEquippedDic)::iterator{};
            // A slot with no entry in the equipped dictionary falls back to the minimum date. That
            // leaves nothing to wait for, so it takes the ready branch instead of starting a
            // countdown.
            DateTime ready =
                user && equip != user->m_CharacterEquippedDic.end() ? equip->second.rewardReceivedTime : kDateTimeMin;
            // The ready instant is on the device's UTC clock.
            // Any part of a second left still counts down: the server takes no harvest early.
            const int64_t left = (ready - DeviceUtcNow()).count();
            if (left <= 0) {
                // Swaps the timer just enabled for the balloon. The break still leads to
                // FitSkillGroup, as in the other branches.
                OnFinishTimer(static_cast<E_FRIENDS_INDEX>(i));
                break;
            }
            engine::Node* labelNode = slot->FindDeep("Label_Time", true);
            engine::Node* barNode = slot->FindDeep("Progress_Time", true);
            // Whole seconds for the first text, rounded down: 7,384,500 ms left gives 7384 s and
            // shows 02:03:04. The expiry handed to the timer below is rounded the other way.
            const int64_t s = left / 1000;
            UIBase::SetLabelText(slot, "Label_Time",
                                 engine::Format("{0:D2}:{1:D2}:{2:D2}", s / 3600, s / 60 % 60, s % 60));
            // The timer lives on the label's node and is reused by later countdowns. If the
            // template has no such node there is nothing to drive, and the text above was the last
            // step.
            auto* timer = Ensure<TimerUtil>(labelNode);
            if (!timer) break;
            // The production skill's skillValue is taken as the length of the countdown in
            // seconds.
            timer->m_nMaxSeconds = static_cast<int>(c->mainSkill.skillValue);
            // Each port is put on the node that holds its widget, because it looks for the label
            // or bar on its own node.
            timer->RemainTimeDisplayLabel = Ensure<SlotLabelPort>(labelNode);
            timer->progressBar = Ensure<SlotBarPort>(barNode);
            // A reused timer still carries the state of the last countdown, so the bar and both
            // counters are cleared before the new expiry is set.
            if (timer->progressBar) timer->progressBar->SetValue(0);
            timer->m_fCurTimeElapsed = 0;
            timer->m_nLastSeconds = 0;
            // The timer reads its instant to the second: the part of a second left rounds up, or a
            // product still counting down would read as ready.
            timer->SetExpireDate(static_cast<E_FRIENDS_INDEX>(i),
                                 FormatDateTime(DateTime(std::chrono::ceil<std::chrono::seconds>(ready))));
            break;
        }
        case Velmor::Enum::NONE_SKILL_TYPE: UIBase::SetEnable(slot, "MainSkillGroup", false); break;
        default: break;
    }
    // Run after every skill type, since each shows a different set of marks and so reaches to a
    // different height.
    FitSkillGroup(slot);
}

// Puts a production slot into its ready state: balloon shown, timer hidden. The friend is read
// afresh, and an emptied slot or a friend with another kind of skill is left alone.
void UICharacterManage::OnFinishTimer(E_FRIENDS_INDEX eIdx) {
    const int i = static_cast<int>(eIdx);
    engine::Node* slot = m_dicEquippedFriendsObj.contains(i) ? m_dicEquippedFriendsObj[i].Get() : nullptr;
    CharacterRef c = SlotCharacter(i);
    if (!slot || !c || c->mainSkill.skillType != Velmor::Enum::PRODUCTION_SKILL) return;
    UIBase::SetEnable(slot, "MainSkillGroup", true);
    UIBase::SetSprite(slot, "Sprite_SkillIcon", GetSkillTypeSpriteName(c->mainSkill.skillID));
    if (engine::Node* icon = slot->FindDeep("Sprite_SkillIcon", true)) {
        // The icon is shrunk and lowered for the ready state. RefreshProductionSkillInfo restores
        // its place and size when a new countdown begins.
        icon->SetLocalPosition(engine::Vec3(0, 45, 0));
        icon->SetLocalScale(engine::Vec3(0.8f, 0.8f, 1));
    }
    UIBase::SetEnable(slot, "BalloonGroup", true);
    // OnReceive turns this collider off at the tap and a successful harvest leaves it off. Without
    // this line the next product's balloon could not be tapped.
    UIBase::SetEnableCollider(slot, "Button_Receive", true);
    UIBase::SetEnable(slot, "TimerGroup", false);
    FitSkillGroup(slot);
}

engine::Routine UICharacterManage::RefreshCharacterHeights() {
    // Waits one frame so that figures set up in this one can report a size. Slots that were not
    // built are passed over.
    co_await engine::NextFrame();
    for (int i = 1; i <= kTownSlots; ++i)
        if (m_dicEquippedFriendsObj.contains(i)) FitSkillGroup(m_dicEquippedFriendsObj[i].Get());
}

// Sets the group's y to the smaller of the figure's height and kSkillRoom less the marks' reach.
// With marks reaching 30 above the group's origin the limit is 122: a figure 170 high puts the
// group at 122, one 100 high at 100. Only y changes.
void UICharacterManage::FitSkillGroup(engine::Node* slot) {
    engine::Node* group = slot ? slot->FindDeep("MainSkillGroup", true) : nullptr;
    if (!group) return;
    engine::Node* figure = slot->FindDeep("Texture_Char", true);
    auto* render = figure ? figure->GetComponent<UICharacterRenderTexture>() : nullptr;
    engine::Vec3 p = group->LocalPosition();
    // The group stands at the figure's height (kept while the figure is not drawn yet), lowered
    // as far as its shown marks would reach past the room above the shelf.
    float height = render ? render->GetSize().y : kDefaultSkillHeight;
    if (height <= 0) height = p.y;
    // Measured relative to the group itself, so its present position does not enter the result and
    // fitting the same slot again moves nothing further.
    const float reach = engine::RelativeWidgetBounds(*group, *group).Max().y;
    group->SetLocalPosition(engine::Vec3(p.x, std::min(height, kSkillRoom - reach), p.z));
}

// The figure's happy pose comes before the check for a friend, so it does not depend on the slot
// being filled. The sound and the info popup need a friend.
void UICharacterManage::OnTownSlotClicked(int i) {
    engine::Node* slot = m_dicEquippedFriendsObj.contains(i) ? m_dicEquippedFriendsObj[i].Get() : nullptr;
    if (slot)
        if (engine::Node* player = slot->FindDeep("Player", true))
            if (auto* figure = player->GetComponentInChildren<WorldCharacter>())
                figure->SetPlayerState(E_WORLDPLAYER_STATE_HAPPY, true);
    CharacterRef c = SlotCharacter(i);
    if (!c) return;
    PlayCharacterSound(*c);
    UICharacterInfoPopup::RequestEnter(c, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
}

// ---- harvest --------------------------------------------------------------------------------------

void UICharacterManage::OnReceive(engine::Node* obj, int i) {
    CharacterRef c = SlotCharacter(i);
    auto* user = UserDataManager::instance();
    if (!c || !user) return;
    // Held as a Ref because the button may be gone by the time the server answers; the lambda
    // tests it before touching the collider.
    engine::Ref<engine::Node> receive(obj);
    auto collider = [receive](bool on) {
        if (receive)
            if (auto* col = receive->GetComponent<engine::Collider>()) col->SetEnabled(on);
    };
    // Blocks a second tap while the request is on its way. Every exit that leaves the product
    // unharvested has to turn it on again.
    collider(false);
    // Hearts are not harvested while the player is at the maximum or already has unlimited hearts
    // from a coupon or event. No request is sent, so the product stays in the slot. Other products
    // skip this test.
    if (c->mainSkill.skillID == Velmor::Enum::HP_PRODUCTION &&
        (user->GetHeartCount() >= VXCommon::MAX_HEART_COUNT || user->GetUsingHeartTimeCoupon() ||
         user->GetUnlimitedHeartEvent())) {
        // When several reasons hold at once, the coupon is named first, then the event, then the
        // full count.
        const char* key = user->GetUsingHeartTimeCoupon()  ? "TEXT_POST_POP_3"
                          : user->GetUnlimitedHeartEvent() ? "text_event_heart_3"
                                                           : "TEXT_POST_POP_2";
        if (MessagePopupManager::Exists()) MessagePopupManager::instance()->MessageBox(GetText(key), {}, {});
        collider(true);
        return;
    }
    // Freezes the status bar so the new count does not appear before the product has flown there.
    // Each ending without a flight must thaw it: a refused request, a closed screen, and the early
    // returns of ShowReceivedText.
    user->SetGNBDisplayUpdate(false);
    Velmor::Character::HarvestCharacterSkillProductReq req;
    req.set_charitemuuid(c->charUUID);
    // Copied out so the answer names the friend that was harvested, even if the slot's friend
    // changes while the request is pending.
    const int64_t uuid = c->charUUID;
    using Res = Velmor::Character::HarvestCharacterSkillProductRes;
    // The answer outlives the screen: a screen closed meanwhile must not leave the status bar frozen.
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {Lasting(this),
         [self = engine::Ref<UICharacterManage>(this), i, uuid](const Res&) {
             // The user data is updated first, because ShowReceivedText reads the slot's friend
             // and ready time back from it.
             auto* u = UserDataManager::instance();
             if (u) u->SetEquippedCharacgter(static_cast<E_FRIENDS_INDEX>(i), uuid);
             // With the screen still there, thawing is left to ShowReceivedText and the line below
             // is not reached. With the screen gone, the bar is thawed here.
             if (self) return self->ShowReceivedText(static_cast<E_FRIENDS_INDEX>(i));
             if (u) u->SetGNBDisplayUpdate(true);
         }},
        // A refused harvest thaws the status bar and lets the balloon be tapped again.
        {Lasting(this), [collider](Velmor::RequestEnd) {
             if (auto* u = UserDataManager::instance()) u->SetGNBDisplayUpdate(true);
             collider(true);
         }});
}

void UICharacterManage::ShowReceivedText(E_FRIENDS_INDEX eIdx) {
    const int i = static_cast<int>(eIdx);
    engine::Node* slot = m_dicEquippedFriendsObj.contains(i) ? m_dicEquippedFriendsObj[i].Get() : nullptr;
    CharacterRef c = SlotCharacter(i);
    auto* user = UserDataManager::instance();
    // Without a product to fly, the harvest's frozen status bar shows its counts at once.
    if (!slot || !slot->FindDeep("ReceivedText", true) || !c ||
        c->mainSkill.skillType != Velmor::Enum::PRODUCTION_SKILL) {
        if (user) user->SetGNBDisplayUpdate(true);
        return;
    }
    // Redraws the marks from the ready time now on record before the effect starts, so the slot
    // does not wait for the flight to finish.
    RefreshProductionSkillInfo(i);
    if (!UIManager::Exists()) {
        if (user) user->SetGNBDisplayUpdate(true);
        return;
    }
    UIManager* ui = UIManager::instance();
    const E_PRICE_TYPE price = PriceOfSkill(c->mainSkill.skillID);
    engine::Node* from = slot->FindDeep("Button_Receive", true);
    // World positions, since the effect crosses from the slot to the status bar. A slot without a
    // receive button starts the flight from its own position.
    const engine::Vec3 start = from ? from->Position() : slot->Position();
    // Started on the UI manager and not on this screen, so the flight is not one of this screen's
    // routines.
    ui->StartRoutine(ui->MoveMoneyEffect(price, start, ui->GetPricePos(price), engine::Vec2(44, 44),
                                         engine::Vec2(42, 42), 0, 0.35f, {}, {}, {}, true));
}

// ---- puzzle and mini slots ------------------------------------------------------------------------

void UICharacterManage::RefreshEquippedPuzzleCharacter() {
    engine::Node* panel = objPuzzleCharacterInfo.Get();
    if (!panel) return;
    auto* user = UserDataManager::instance();
    CharacterRef c = user ? user->GetEquippedPuzzleCostumeInfo(false) : nullptr;
    // With no puzzle friend both parts are hidden and the method stops; their old contents stay on
    // the nodes until the next friend overwrites them.
    UIBase::SetEnable(panel, "CardGroup", static_cast<bool>(c));
    UIBase::SetEnable(panel, "Sprite_Char_Skill", static_cast<bool>(c));
    if (!c) return;
    std::string skill = GetSkillTypeSpriteName(c->mainSkill.skillID);
    // The 6 is the length of "_small" and must change with it: a name ending in "_small" becomes
    // the same name ending in "_big". A name without that part is used as it is.
    if (auto at = skill.find("_small"); at != std::string::npos) skill.replace(at, 6, "_big");
    UIBase::SetSprite(panel, "Sprite_Char_Skill", skill);
    if (engine::Node* card = panel->FindDeep("PuzzleCharacterCard", true)) CharacterCards::Show(card, *c);
}

void UICharacterManage::RefreshEquippedMiniCharacter() {
    // Stopped before anything else, even the panel check. A countdown left running would go on
    // writing its time and gauge over the newly equipped mini, or over the empty slot.
    if (coRemainSkillTime) StopRoutine(coRemainSkillTime);
    coRemainSkillTime = {};
    engine::Node* panel = objMiniCharacterInfo.Get();
    if (!panel) return;
    auto* user = UserDataManager::instance();
    CharacterRef c = user ? user->GetEquippedMiniCostumeInfo() : nullptr;
    engine::Node* card = panel->FindDeep("MiniCharacterCard", true);
    if (!c) {
        UIBase::SetEnable(panel, "EquipEff", false);
        UIBase::SetEnable(panel, "MainSkillGroup", false);
        UIBase::SetLabelText(panel, "Label_MyMiniCharacter", std::string());
        // The empty mini slot's picture is the minis' own stand-in, on a plain card: nothing
        // of a mini taken off stays on it, nor the template's sample skills.
        CharacterCards::ShowEmpty(card);
        UIBase::SetEnable(card, "Texture_Char", false);
        UIBase::SetEnable(card, "Sprite_NoChar", true);
        UIBase::SetSprite(card, "Sprite_NoChar", kNoMini);
        // The emblem stands as the grey "none" one, as on the stage-start popup's empty mini.
        UIBase::SetEnable(card, "Sprite_CardGrade", true);
        UIBase::SetSprite(card, "Sprite_CardGrade", "icon_card_emblem_none");
        UIBase::SetEnable(panel, "Sprite_GradeLight", false);
        return;
    }
    UIBase::SetEnable(panel, "EquipEff", true);
    UIBase::SetLabelText(panel, "Label_MyMiniCharacter", GetText(c->charName));
    // Skill ids below 1 count as no skill, and the whole skill group is hidden for them.
    const bool hasSkill = c->mainSkill.skillID >= 1;
    UIBase::SetEnable(panel, "MainSkillGroup", hasSkill);
    if (hasSkill) {
        const std::string n = GetSkillTypeSpriteName(c->mainSkill.skillID);
        UIBase::SetSprite(panel, "Sprite_SkillIcon_Disable", n + "_dim");
        // This is the sprite whose fill amount serves as the gauge; the "_dim" one set above keeps
        // its fill.
        UIBase::SetSprite(panel, "Sprite_SkillIcon", n);
        if (Timers::remainTimeActivateSkill() > 0) {
            coRemainSkillTime = StartRoutine(CountMiniSkill());
        } else {
            // Ready: a full gauge, whatever a countdown stopped halfway left on it.
            UIBase::SetLabelText(panel, "Label_RemainTime", std::string());
            UIBase::SetSpriteFillAmount(panel, "Sprite_SkillIcon", 1);
        }
    }
    if (card) {
        CharacterCards::Show(card, *c);
        // A mini whose figure cannot be drawn shows the minis' own stand-in.
        UIBase::SetSprite(card, "Sprite_NoChar", kNoMini);
        // Grades other than S and A have no light. The null is used below to switch off one that
        // an earlier mini may have left on.
        const char* light = c->charGrade == Velmor::Enum::S   ? "effect_levleup_select_02"
                            : c->charGrade == Velmor::Enum::A ? "effect_levleup_select_03"
                                                              : nullptr;
        // The grade's light frames the card from behind, in the panel.
        UIBase::SetEnable(panel, "Sprite_GradeLight", light != nullptr);
        if (light) UIBase::SetSprite(panel, "Sprite_GradeLight", light);
    }
}

// The share of the skill's time already passed: 15,000 left of 60,000 gives 0.75. A zero, negative
// or NaN total gives a full gauge instead of a division, and the clamp holds the gauge at 0 if
// more is left than the total.
float UICharacterManage::MiniSkillFill(double left, double total) {
    if (!(total > 0)) return 1;
    return std::clamp(static_cast<float>((total - left) / total), 0.0f, 1.0f);
}

engine::Routine UICharacterManage::CountMiniSkill() {
    // The routine keeps its own Ref across the waits, so the loop ends if the panel is destroyed
    // between ticks.
    engine::Ref<engine::Node> panel = objMiniCharacterInfo;
    // Every tick reads what is left from the skill's end on the game clock.
    for (double left = Timers::remainTimeActivateSkill(); left > 0 && panel; left = Timers::remainTimeActivateSkill()) {
        UIBase::SetSpriteFillAmount(panel.Get(), "Sprite_SkillIcon", MiniSkillFill(left, Timers::totalTimeActiveSkill));
        UIBase::SetLabelText(panel.Get(), "Label_RemainTime", ClockText(static_cast<int64_t>(left)));
        // Only the redraw waits a second. A late tick does not shift the countdown, as the time
        // left is read anew after it.
        co_await engine::Seconds(1);
    }
    if (panel) {
        UIBase::SetLabelText(panel.Get(), "Label_RemainTime", std::string());
        UIBase::SetSpriteFillAmount(panel.Get(), "Sprite_SkillIcon", 1);
    }
    // Clears the handle so the next refresh does not try to stop a routine that has already ended.
    coRemainSkillTime = {};
}

// ---- equip effects ---------------------------------------------------------------------------------

void UICharacterManage::ShowEquipEff(int charType, bool bEquippedActiveSlot, bool bEquippedMiniSlot) {
    // The mini flag wins over the puzzle flag, and only without either is charType used, as the
    // number of the town slot. If the chosen effect or slot is absent, eff stays null and nothing
    // plays.
    engine::Node* eff = nullptr;
    const char* clip = "UICharacterPuzzleEquipEff";
    if (bEquippedMiniSlot) {
        eff = objMiniEquipEff.Get();
    } else if (bEquippedActiveSlot) {
        eff = objPuzzleEquipEff.Get();
    } else if (m_dicEquippedFriendsObj.contains(charType) && m_dicEquippedFriendsObj[charType]) {
        eff = objEquipEff.Get();
        clip = "UICharacterEquipEff";
        if (eff) {
            // The town slots share one effect node, which is moved under the slot being equipped.
            // Keeping its local transform and then setting the position places it alike in each
            // slot.
            eff->SetParent(m_dicEquippedFriendsObj[charType].Get(), false);
            eff->SetLocalPosition(engine::Vec3(0, 43, 0));
        }
    }
    if (!eff) return;
    StartRoutine(PlayEffect(engine::Ref<engine::Node>(eff), clip));
}

// Both arguments are taken by value on purpose: the routine goes on after its caller has returned,
// when references to the caller's temporaries would dangle.
engine::Routine UICharacterManage::PlayEffect(engine::Ref<engine::Node> eff, std::string clip) {
    eff->SetActive(true);
    auto* anim = eff->GetComponent<engine::Animator>();
    if (!anim) {  // an effect without its animation has nothing to show
        eff->SetActive(false);
        co_return;
    }
    // The clips come with the content, read at the first effect: the state is bound again.
    ClipFiles::LoadOnce(kGrowthClips);
    if (auto data = engine::AnimationLibrary::FindClip(clip)) anim->AddState({clip, data, 1, false, {}});
    anim->Play(clip);
    co_await engine::Seconds(anim->CurrentClipLength());
    // Tested again because the effect may have been destroyed during the wait for the clip.
    if (eff) eff->SetActive(false);
}

// ---- the mini-character tab -------------------------------------------------------------------------

void UICharacterManage::RequestEnterMiniCharacterShop(bool bResetCards) {
    if (!bResetCards) {
        // The shown entries are redrawn as they stand; nothing is asked.
        for (int key : m_CharacterCardList.GetKeyList())
            if (UIListBaseInfo* info = m_CharacterCardList.GetInfo(key)) info->isDirty = true;
        m_CharacterCardList.UpdateInfo();
        return;
    }
    // The list is filled in two steps: the owned minis here, the offered ones when the answer
    // arrives. Clearing both lists first keeps a second visit from showing entries twice.
    listFriendsCardInfo.clear();
    m_CharacterCardList.Clear();
    if (auto* user = UserDataManager::instance())
        for (const CharacterRef& c : user->GetFriendsCostumeInfoList(false))
            if (c && c->charUUID >= 1 && c->charType == Velmor::Enum::MINI_CHARACTER) listFriendsCardInfo.push_back(c);
    using Res = Velmor::Character::EnterMiniCharacterShopRes;
    // Unlike the harvest, this answer is tied to the screen itself, and the handler uses a raw
    // this. It must not be given an owner that outlives the screen.
    Velmor::NetworkManager::Instance().Request<Res>(Velmor::Character::EnterMiniCharacterShopReq(),
                                                    {this, [this](const Res& res) { ShowMiniCharacterTab(res); }});
    // The ticket count and the buff come from data already at hand, so they are shown without
    // waiting for the answer.
    UpdateMiniKobTicketCount();
    UpdateMiniKobGoldenTicket();
}

void UICharacterManage::ShowMiniCharacterTab(const Velmor::Character::EnterMiniCharacterShopRes& res) {
    // The golden ticket's price holds whatever tab the answer finds open.
    Timers::ticketBuffCost(res.minicharactergoldenticketcostgem());
    // The sale's notice rides on this answer and is used up by it, also when the player has
    // left the tab meanwhile: kept, it would list a sale that has ended at the next visit.
    std::vector<int> onSale;
    TimeSpan salePeriod{0};
    bool sale = false;
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush>()) {
        // The ids are copied out before the cached notice is removed a few lines below.
        onSale.assign(push->charitemuids().begin(), push->charitemuids().end());
        // A notice without a period puts no end date on the cards it lists.
        sale = push->has_period();
        if (sale) salePeriod = TimeSpan(push->period().remainmills());
        NetworkControl::RemoveCachedMessage<Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush>();
    }
    // The player may have changed tab or mode while the answer was under way; filling the list now
    // would overwrite what is shown. The price and the notice have been dealt with by this point.
    if (m_nCurSortFriend != kFilterMini || m_eMode != E_CHARACTERMANAGE_MODE_NORMAL) return;
    auto* user = UserDataManager::instance();
    for (const auto& product : res.minicharacterproducts()) {
        const bool listed = std::find(onSale.begin(), onSale.end(), product.charitemuid()) != onSale.end();
        // A closed product is still offered when the sale lists it. One that is neither open nor
        // listed is left out.
        if (!product.isopen() && !listed) continue;
        CharacterRef entry = user ? user->GetTabelCostumeInfo(product.charitemuid()) : nullptr;
        if (!entry) continue;
        entry->needToPurchase = true;
        entry->costMiniCharacterTicket = product.costminicharacterticket();
        entry->isClose = !product.isopen();
        entry->storeId = res.storeid();
        // The notice gives time remaining, not an end date: 3,600,000 ms received at 10:00 UTC
        // expires at 11:00 UTC. Open products get no date even when listed.
        if (sale && !product.isopen()) entry->expireDate = TimeManager::UtcNow() + salePeriod;
        listFriendsCardInfo.push_back(entry);
    }
    // Owned and offered cards together, in the material order (the owned list keeps its own).
    SortCards(listFriendsCardInfo, m_eLevelUpSortMode, false);
    m_CharacterCardList.Clear();
    // Rows are numbered after sorting, so a row's key, its index and its place in
    // listFriendsCardInfo agree.
    for (size_t n = 0; n < listFriendsCardInfo.size(); ++n) {
        auto row = std::make_shared<CharacterCardInfo>();
        row->index = static_cast<int>(n);
        row->cardInfo = listFriendsCardInfo[n];
        m_CharacterCardList.AddInfo(static_cast<int>(n), row);
    }
    m_CharacterCardList.Refresh(true);
    RefreshScrollView();
}

void UICharacterManage::UpdateMiniKobTicketCount() {
    auto* user = UserDataManager::instance();
    // Without user data the label shows 0.
    UIBase::SetLabelText(objMiniCharacterTicketInfo.Get(), "Label_Ticket",
                         std::to_string(user ? user->GetMiniKobTicketCount() : 0));
}

void UICharacterManage::UpdateMiniKobGoldenTicket() {
    const double left = Timers::remainTimeGoldTicket();
    // A fraction under one millisecond passes this test but becomes 0 in the cast, which
    // SetMiniKobGoldenTicket treats as run out. Both paths then show the purchase button.
    if (left > 0) return SetMiniKobGoldenTicket(static_cast<int64_t>(left));
    SetActive("Anchor_TicketBuffTime", false);
    SetActive("Anchor_TicketBuff_Purchase", true);
}

// The argument only decides between countdown and purchase button; the routine reads the time
// itself from Timers. An earlier countdown is stopped first so that two do not write the same
// label.
void UICharacterManage::SetMiniKobGoldenTicket(int64_t remainMills) {
    if (coRemainBuffTime) StopRoutine(coRemainBuffTime);
    coRemainBuffTime = {};
    if (remainMills < 1) {
        SetLabelText("Label_TicketBuffTime", std::string());
        SetActive("Anchor_TicketBuffTime", false);
        SetActive("Anchor_TicketBuff_Purchase", true);
        return;
    }
    SetActive("Anchor_TicketBuffTime", true);
    SetActive("Anchor_TicketBuff_Purchase", false);
    coRemainBuffTime = StartRoutine(CountGoldenTicket());
}

engine::Routine UICharacterManage::CountGoldenTicket() {
    for (double left = Timers::remainTimeGoldTicket(); left > 0; left = Timers::remainTimeGoldTicket()) {
        SetLabelText("Label_TicketBuffTime", ClockText(static_cast<int64_t>(left)));
        co_await engine::Seconds(1);
    }
    // Ends in the same state SetMiniKobGoldenTicket shows for no time left, so the purchase button
    // returns without another refresh.
    SetLabelText("Label_TicketBuffTime", std::string());
    SetActive("Anchor_TicketBuffTime", false);
    SetActive("Anchor_TicketBuff_Purchase", true);
    coRemainBuffTime = {};
}

void UICharacterManage::RequestBuyMiniCharacterGoldenTicket() {
    auto* user = UserDataManager::instance();
    if (!user || !MessagePopupManager::Exists()) return;
    MessagePopupManager* popups = MessagePopupManager::instance();
    // Compares with the price last stored by ShowMiniCharacterTab. Exactly enough gems passes;
    // with fewer, the message's button leads to the jewel shop and no purchase is sent.
    if (user->GetGemCount() < Timers::ticketBuffCost()) {
        popups->MessageBox(GetText("TEXT_HEARTSHOP_9"),
                           {Lasting(nullptr),
                            [] {
                                // Checked when the button is pressed, not when the message is
                                // built, as the manager may have gone in between.
                                if (UIManager::Exists()) UIManager::instance()->OnPopupJewelShop();
                            }},
                           {});
        return;
    }
    popups->PushMessage(
        GetText("text_minikob_golden_4"),
        {Lasting(nullptr),
         [] {
             using Res = Velmor::Character::BuyMiniCharacterGoldenTicketRes;
             // Sent only from the popup's confirmation. The callbacks capture nothing and have no
             // screen as owner, so the purchase completes even if the collection screen is closed
             // meanwhile.
             Velmor::NetworkManager::Instance().Request<Res>(
                 Velmor::Character::BuyMiniCharacterGoldenTicketReq(),
                 {Lasting(nullptr), [](const Res&) {
                      if (MessagePopupManager::Exists())
                          MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_minikob_golden_5"));
                      // The result is announced through the shared change signal instead of a call
                      // to this screen, which may no longer exist.
                      PlayerChanges::Get().goldenTicketChanged();
                  }});
         }},
        {});
}
