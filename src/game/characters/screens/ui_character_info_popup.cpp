/*
 * Shows one character in detail and runs what the player can do with it: lock, equip, level up,
 * grade up, buy. RequestEnter keeps the record and mode in statics, then refreshes the live popup
 * or creates one; for some mini characters it first asks the server for the ticket cost.
 * SetButtons picks the buttons by mode and ownership, RefreshInfo fills the display and narrows
 * the buttons by level, and BuildLevelTable lists the skill values level by level. After a change
 * the record is looked up again by its id, and RefreshInfo(true) carries the change to the
 * collection screens.
 */
#include "game/characters/screens/ui_character_info_popup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/Character.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_cards.h"
#include "game/characters/screens/character_grade_rules.h"
#include "game/characters/screens/lasting_owner.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_player.h"

void UICharacterInfoPopup::Describe(engine::Type<UICharacterInfoPopup>& type) {
    type.Base<UIBase>()
        .Field("commonDepth", &UICharacterInfoPopup::commonDepth)
        .Field("commonSortOrder", &UICharacterInfoPopup::commonSortOrder)
        .Method("OnPopupJewelShop", &UICharacterInfoPopup::OnPopupJewelShop);
}
MABREL_COMPONENT(UICharacterInfoPopup)

namespace {

using grade_rules::CostOfGrade;
using grade_rules::ExpOfGrade;
using grade_rules::GradeUpCostKey;

constexpr int kMiniTopLevel = 10;
constexpr int kCharacterManageLesson = 12;  // E_TUTORIAL_INDEX_CHARACTER_MANAGE
constexpr int kMedalItemType = 110;
constexpr float kPortraitScale = 1.1f;
constexpr const char* kMissingPortrait = "Prefabs_UI/Texture/icon_version_error";
// The table keeps values in single precision: 0.105 reads 0.10499999; four places are exact.
constexpr double kValueSteps = 10000;
constexpr const char* kNoPuzzleSkill = "frm_card_info_skill";
constexpr float kPuzzleIconScale = 0.8f;
// The contents fade in as the popup opens; taps wait until they stand.
constexpr float kContentsFadeSeconds = 0.3f;
constexpr float kContentsFadeFrom = 0.01f;

// The range of the main skill's id decides the equip button in SetButtons: 50012 gets the puzzle
// button, 70003 neither the puzzle nor the village one, and an id outside both ranges the village
// one.
bool IsActiveSkillId(int id) { return id >= 50000 && id <= 59999; }
bool IsMiniSkillId(int id) { return id >= 70000 && id <= 79999; }
// A record with a uuid below 1 is a kind or a shop entry without a copy. PlacementOf stops early
// for it, so its id is not compared with what the slots return.
bool Owned(const CharacterCostumeInfo& c) { return c.charUUID >= 1; }

// A visited town's walkers open their owner's characters here.
const bool visitorTaps = [] {
    // Filled by a static initialiser, so the world code can open this popup without naming it. The
    // last flag passes the kind as collected, which keeps the portrait from being drawn as a
    // silhouette.
    WorldPlayerObject::onVisitorCharacterClicked = [](CharacterRef info) {
        UICharacterInfoPopup::RequestEnter(std::move(info), E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS, false, true,
                                           nullptr);
    };
    return true;
}();

// A small popup: its OK runs `confirm`, its close button `cancel`.
void Say(const std::string& text, UIAction confirm = {}, UIAction cancel = {}) {
    // Without a popup manager nothing is shown and neither callback runs; Ask behaves the same
    // way.
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->PushMessage(text, std::move(confirm), std::move(cancel));
}
// An OK/cancel popup.
void Ask(const std::string& text, UIAction confirm, UIAction cancel = {}) {
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->MessageBox(text, std::move(confirm), std::move(cancel));
}

std::string NameOf(const CharacterCostumeInfo& c) { return YUUtils::GetText(c.charName); }

template <class M>
M* Master() {
    M* master = SQLiteDataManager::instance().GetMasterData<M>();
    // Loads the table on first use: an empty list is taken as not loaded yet. A null return means
    // there is no such master, and the callers test for it.
    if (master && master->GetDataList().Size() == 0) master->GetDataAllFromLDB();
    return master;
}

std::shared_ptr<const CharacterleveldataSQLData> LevelRow(int level) {
    auto* levels = Master<CharacterleveldataMaster>();
    // Null both when the table is absent and when it has no row for this level, so callers need to
    // test only the row.
    return levels ? levels->Get<CharacterleveldataSQLData>(level) : nullptr;
}

// Which slot the record sits in, if any.
struct Placement {
    bool town = false, puzzle = false, mini = false;
    bool any() const { return town || puzzle || mini; }
};
Placement PlacementOf(const CharacterCostumeInfo& c) {
    Placement p;
    auto* user = UserDataManager::instance();
    if (!user || !Owned(c)) return p;
    // charType doubles as the index of the town slot, so a character can be found only in the slot
    // of its own type.
    p.town = user->GetEquippedFriendsUUID(static_cast<E_FRIENDS_INDEX>(c.charType)) == c.charUUID;
    p.puzzle = user->GetEquippedPuzzleCharacterUUID() == c.charUUID;
    p.mini = user->GetEquippedMiniCharacterUUID() == c.charUUID;
    return p;
}

}  // namespace

// ---- ways in ---------------------------------------------------------------------------------

void UICharacterInfoPopup::RequestEnter(CharacterRef info, E_FRIENDSINFO_POPUP_MODE mode, bool bAlreadyExist,
                                        bool bCollected, std::function<void()> actionChange) {
    if (!info) return;
    auto open = [info, mode, bAlreadyExist, bCollected, actionChange] {
        // The statics are written when the popup really opens, not when it is asked for: a mini
        // character may wait for a server answer first, and until then an open popup keeps its old
        // record and mode.
        m_ePopupMode = mode;
        cardInfo = info;
        m_bAlreadyExist = bAlreadyExist;
        m_bCollected = bCollected;
        changeAction = actionChange;
        // A live popup is reused. SetButtons goes first because RefreshInfo corrects some of its
        // choices; true makes the refresh rebuild the level table, which a new popup does in
        // Start.
        if (instance) {
            instance->SetButtons();
            instance->RefreshInfo(true);
            return;
        }
        if (UIManager::Exists())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true);
    };
    const bool playerMode =
        mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS || mode == E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS;
    // Only a mini character in these two modes needs a ticket cost, so everything else opens at
    // once.
    if (!info->isMiniCharacter || !playerMode) return open();
    // A shop entry brings its own price, so no request is needed. An owned copy asks for the cost
    // of its next step: at level 7 the level-up cost, at level 10 and grade B the grade-up cost,
    // at level 10 and grade S none.
    if (info->needToPurchase) {
        CostMiniCharacterTicket(info->costMiniCharacterTicket);
        return open();
    }
    if (info->charLevel < kMiniTopLevel) return RequestEnterMiniCharacterLevelUp(info, open);
    if (info->charGrade < Velmor::Enum::S) return RequestEnterMiniCharacterGradeUp(info, open);
    open();
}

void UICharacterInfoPopup::RequestEnterMiniCharacterLevelUp(CharacterRef info, std::function<void()> next) {
    Velmor::Character::EnterMiniCharacterLevelUpReq req;
    req.set_charitemuuid(info->charUUID);
    using Res = Velmor::Character::EnterMiniCharacterLevelUpRes;
    // The common root owns the answer while it stands: on a first opening instance is still null,
    // and an open popup may close before the answer comes. The cost is stored before next runs, so
    // the popup that next opens reads the new number in SetMiniLabel.
    Velmor::NetworkManager::Instance().Request<Res>(req, {Lasting(instance), [next](const Res& res) {
                                                              CostMiniCharacterTicket(res.costminicharacterticket());
                                                              if (next) next();
                                                          }});
}

void UICharacterInfoPopup::RequestEnterMiniCharacterGradeUp(CharacterRef info, std::function<void()> next) {
    Velmor::Character::EnterMiniCharacterGradeUpReq req;
    req.set_charitemuuid(info->charUUID);
    using Res = Velmor::Character::EnterMiniCharacterGradeUpRes;
    // The same order as for the level-up cost. If no answer comes, next does not run: a closed
    // popup stays closed and an open one stays on its earlier record.
    Velmor::NetworkManager::Instance().Request<Res>(req, {Lasting(instance), [next](const Res& res) {
                                                              CostMiniCharacterTicket(res.costminicharacterticket());
                                                              if (next) next();
                                                          }});
}

void UICharacterInfoPopup::CostMiniCharacterTicket(int tickets) {
    // Static, so that the cost can arrive before a popup exists. A live popup is relabelled at
    // once; a later one reads the number when it is set up.
    _costMiniCharacterTicket = tickets;
    if (!instance) return;
    instance->SetLabelText("Label_Mini_Cost", std::to_string(tickets));
    RefreshUITable(instance->GetNode(), "MiniCustomTable");
}

void UICharacterInfoPopup::DoEquipAction() {
    // Moved out and cleared before it runs, so it runs once and may itself store a new action
    // without losing it.
    auto action = std::move(equipAction);
    equipAction = nullptr;
    if (action) action();
}

// ---- set-up ---------------------------------------------------------------------------------------

void UICharacterInfoPopup::InitUI() {
    UIBase::InitUI();
    m_cardLevelData = Master<CharacterleveldataMaster>();
    m_cardSkillData = Master<CharacterskillvalueMaster>();
    // The cast leaves out rows of another type, so the map holds only level rows and no null
    // pointers.
    if (auto* levels = m_cardLevelData)
        for (const auto& [key, row] : levels->GetDataList())
            if (auto level = std::dynamic_pointer_cast<const CharacterleveldataSQLData>(row))
                m_dicCardLevelData[key] = level;
    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"Label_LockLevelUpMateria", "text_character_lock_ui_1"},
        {"Label_UnlockLevelUpMaterial", "text_character_lock_ui_2"},
        {"Label_EquipPuzzle", "newcharac_puzzle_equip"},
        {"Label_EquipMini", "newcharac_mini_equip"},
        {"Label_RemoveMini", "newcharac_mini_remove"},
        {"Label_EquipSuccessVictory", "newcharac_puzzle_equip"},
        {"Label_EquipVillage", "newcharac_town_equip"},
        {"Label_Confirm", "cm_bt_ok"},
        {"Label_LevelUp", "text_skill_btn_004"},
        {"Label_GradeUp", "text_skill_btn_008"},
        {"Label_Equipped", "text_character_manage_7"},
        {"Label_AlreadyHave", "text_character_manage_6"},
    };
    for (const auto& [label, key] : kTexts) SetLabelText(label, GetText(key));
    SetMiniLabel();
    // Has to come before SetButtons: ShowButton skips a reference that is still empty, and the
    // buttons would keep the template's state.
    FindButtons();
    SetButtons();
    // Without this table scrollView stays empty, and ShowLevelRow returns without moving anything.
    if (engine::Node* table = GetControl("LevelTable"))
        scrollView = engine::Ref<engine::UIScrollView>(table->GetComponent<engine::UIScrollView>());
}

void UICharacterInfoPopup::FindButtons() {
    auto find = [this](const char* name) { return engine::Ref<engine::Node>(GetControl(name)); };
    buttonEquipPuzzle = find("Button_EquipPuzzle");
    buttonEquipMini = find("Button_EquipMini");
    buttonRemoveMini = find("Button_RemoveMini");
    buttonEquipVillage = find("Button_EquipVillage");
    buttonLevelUp = find("Button_LevelUp");
    buttonGradeUp = find("Button_GradeUp");
}

void UICharacterInfoPopup::ShowButton(const engine::Ref<engine::Node>& button, bool shown) {
    if (button) button->SetActive(shown);
}

void UICharacterInfoPopup::Start() {
    UIBase::Start();
    // False, because opening the popup has changed no record: the collection screens need no
    // redraw, and the level table is built by the next call.
    RefreshInfo(false);
    BuildLevelTable();
    FadeInContents();
}

void UICharacterInfoPopup::FadeInContents() {
    engine::Node* contents = GetControl("Anchor_Contents");
    if (!contents) return;
    // Taps go off only after the contents node has been found; the early return above leaves them
    // untouched.
    SetClickable(false);
    engine::TweenAlpha* fade = engine::TweenAlpha::Begin(contents, kContentsFadeSeconds, 1.0f);
    fade->from = kContentsFadeFrom;
    // The popup's own wait, not the tween's end: taps come back even if the tween is cut short.
    StartRoutine([](engine::Ref<UICharacterInfoPopup> self) -> engine::Routine {
        // The popup's reference is a parameter and not a capture: captures live in the lambda
        // object, a temporary that is gone once the routine has suspended, while parameters are
        // copied into the coroutine's own frame. The popup may close during the wait, hence the
        // test after it.
        co_await engine::Seconds(kContentsFadeSeconds);
        if (self) self->SetClickable(true);
    }(engine::Ref<UICharacterInfoPopup>(this)));
}

void UICharacterInfoPopup::OnDestroy() {
    SetActive("Texture_Char", false);
    // Statics outlive the popup, so the mode returns to its default and the opener's callback is
    // released with whatever it captured. cardInfo stays and is overwritten by the next
    // RequestEnter.
    m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
    changeAction = nullptr;
    UIBaseOf<UICharacterInfoPopup>::OnDestroy();
}

// ---- buttons by mode -------------------------------------------------------------------------------

void UICharacterInfoPopup::SetButtons() {
    // Four cases: an owned copy in the two player-like modes, a mini shop entry there, any other
    // record without a copy there, and all remaining modes. RefreshInfo must follow, because the
    // level decides between level-up, grade-up and the mini button, and this method does not look
    // at the level.
    if (!cardInfo) return;
    const CharacterCostumeInfo& c = *cardInfo;
    const bool owned = Owned(c);
    // A record whose type is LV_UP_MATERIAL is left out even when its flag is set, so its lock
    // group stays hidden.
    const bool lockGroup = c.isLevelUpMaterial && c.charType != Velmor::Enum::LV_UP_MATERIAL;
    auto showLock = [this, &c](bool shown) {
        SetActive("LockInfo", shown);
        // Both halves are set even while the group is hidden, so they are right as soon as it
        // shows.
        SetActive("Unlock", !c.isLocked);
        SetActive("Lock", c.isLocked);
    };
    // Only an owned copy can be locked or unlocked: a shop entry's "Lock" is a mark, not a button.
    for (const char* b : {"Button_Unlock", "Button_Lock"}) SetColliderEnabled(b, owned);
    static constexpr const char* kEquips[] = {"Button_EquipSuccessVictory", "Button_EquipPuzzle", "Button_EquipMini",
                                              "Button_RemoveMini", "Button_EquipVillage"};
    auto hideEquips = [this] {
        // A reused popup may still show the buttons of another record or mode, so each branch
        // turns all five off before it turns any on.
        for (const char* b : kEquips) SetActive(b, false);
    };
    const E_FRIENDSINFO_POPUP_MODE mode = m_ePopupMode;
    const bool playerLike =
        mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS || mode == E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS;
    // The player's own modes set the lock group by the rule and offer the close button,
    // whatever the record.
    if (playerLike) {
        showLock(lockGroup);
        SetActive("Button_Close", true);
    }
    if (playerLike && owned) {
        hideEquips();
        if (mode == E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS) {
            SetActive("Button_EquipSuccessVictory", true);
        } else {
            const int main = c.mainSkill.skillID;
            const Placement at = PlacementOf(c);
            // The puzzle and village buttons exclude each other through the id ranges. The two
            // mini buttons depend on the character instead, and swap according to whether it
            // already sits in the mini slot.
            ShowButton(buttonEquipPuzzle, IsActiveSkillId(main));
            ShowButton(buttonEquipMini, c.isMiniCharacter && !at.mini);
            ShowButton(buttonRemoveMini, c.isMiniCharacter && at.mini);
            ShowButton(buttonEquipVillage, !IsActiveSkillId(main) && !IsMiniSkillId(main));
        }
        // Starts hidden; RefreshInfo turns it on once the copy is at its top level and has a
        // further grade.
        ShowButton(buttonGradeUp, false);
        SetActive("Button_Confirm", false);
        // Only whether the character can gain levels at all is decided here; RefreshInfo hides or
        // disables the button again when the level is at its top.
        ShowButton(buttonLevelUp,
                   !c.isMiniCharacter && c.charGrade > Velmor::Enum::N && c.charType != Velmor::Enum::LV_UP_MATERIAL);
    } else if (playerLike && c.isMiniCharacter && c.needToPurchase) {
        hideEquips();
        // Unlock goes off and Lock on whatever isLocked says: an entry not yet bought wears the
        // lock as a mark, and its collider was switched off above.
        for (const char* b : {"Button_LevelUp", "Button_GradeUp", "Button_Confirm", "Unlock"}) SetActive(b, false);
        SetActive("Lock", true);
    } else if (playerLike) {
        // Without a copy and without an offer there is nothing to act on, so only confirm and
        // close remain.
        SetActive("Button_Confirm", true);
        hideEquips();
        for (const char* b : {"Button_LevelUp", "Button_GradeUp", "LockInfo"}) SetActive(b, false);
    } else {
        // The puzzle mode belongs here and not to the player-like modes: it keeps the lock group
        // for an owned copy, but shows Confirm in place of Close and of the equip buttons.
        const bool keepsLock =
            owned && (mode == E_FRIENDSINFO_POPUP_MODE_COLLECTION || mode == E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS);
        if (keepsLock)
            showLock(lockGroup);
        else
            SetActive("LockInfo", false);
        SetActive("Button_Close", false);
        hideEquips();
        SetActive("Button_LevelUp", false);
        SetActive("Button_GradeUp", false);
        SetActive("Button_Confirm", true);
    }
    // Last, so that the layout works with the final set of visible buttons.
    RefreshUITable(GetNode(), "Buttons");
}

// ---- the display ----------------------------------------------------------------------------------

// The mini button's text and price: adopt for a shop entry, then level-up below level 10, then
// grade-up while a further grade exists.
void UICharacterInfoPopup::SetMiniLabel() {
    if (!cardInfo) return;
    const CharacterCostumeInfo& c = *cardInfo;
    // The branches follow the order of OnMiniKob, so the text names what a tap will do. At level
    // 10 without an upgradeID none applies and the old text stays; RefreshInfo hides the button
    // then.
    if (c.needToPurchase)
        SetLabelText("Label_MiniKob", GetText("newcharac_mini_buy"));
    else if (c.charLevel < kMiniTopLevel)
        SetLabelText("Label_MiniKob", GetText("text_skill_btn_004"));
    else if (c.upgradeID != 0)
        SetLabelText("Label_MiniKob", GetText("text_skill_btn_008"));
    SetLabelText("Label_Mini_Cost", std::to_string(_costMiniCharacterTicket));
    RefreshUITable(GetNode(), "MiniCustomTable");
}

bool UICharacterInfoPopup::IsMaxLevel(const CharacterCostumeInfo& info) {
    // Any other character is at its top when the row of its level asks its grade for 0 experience.
    // A missing row and a grade without a column, which gives -1, both count as not at the top.
    if (info.isMiniCharacter) return info.charLevel == kMiniTopLevel;
    auto row = LevelRow(info.charLevel);
    return row && ExpOfGrade(*row, info.charGrade) == 0;
}

void UICharacterInfoPopup::RefreshInfo(bool bRefreshCharacterManagePage) {
    if (!cardInfo) return;
    const CharacterCostumeInfo& c = *cardInfo;
    const bool owned = Owned(c);
    const E_FRIENDSINFO_POPUP_MODE mode = m_ePopupMode;
    SetLabelText("Label_FriendsName", NameOf(c));
    // These modes show level and experience. The remaining ones blank the level, hide the gauge
    // and show the already-have mark when the opener set it.
    const bool ownModes =
        mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS || mode == E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS ||
        mode == E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS || mode == E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS;
    engine::Node* root = GetNode();
    if (ownModes) {
        SetLabelText("Label_FriendsLevel", owned ? YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", c.charLevel)
                                                 : YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", "-"));
        SetActive("Sprite_AlreadyHave", false);
        SetActive("Sprite_SecretMark", c.isSecretCharacter);
        // The order matters: N has no gauge at all, a mini character grows by tickets and shows an
        // empty bar at 0%, and a top-level character shows the full-gauge effect. Only what is
        // left has a percentage to work out.
        if (c.charGrade == Velmor::Enum::N) {
            SetActive("Progress_Exp", false);
            SetActive("Texture_GaugeEffect", false);
        } else if (c.isMiniCharacter) {
            SetActive("Progress_Exp", true);
            SetProgressBarValue(root, "Progress_Exp", 0);
            SetActive("Texture_GaugeEffect", false);
            SetLabelText("Label_ProgressVal", "0%");
        } else if (IsMaxLevel(c)) {
            SetActive("Progress_Exp", false);
            SetActive("Texture_GaugeEffect", true);
            SetLabelText("Label_GaugeMax", GetText("TEXT_CHARACTER_MANAGE_13"));
        } else {
            // Whole percent, cut towards zero, in integers; a zero total shows 0.
            const int percent = c.charTotalExp > 0 ? std::max(0, c.charExp * 100 / c.charTotalExp) : 0;
            // The bar takes the exact fraction and the label the cut percentage: 2 of 3 fills
            // about 0.667 of the bar and reads 66%.
            SetActive("Progress_Exp", true);
            SetProgressBarValue(root, "Progress_Exp",
                                c.charTotalExp > 0 ? static_cast<float>(c.charExp) / c.charTotalExp : 0.0f);
            SetActive("Texture_GaugeEffect", false);
            SetLabelText("Label_ProgressVal", engine::Format("{0}%", percent));
        }
        SetActive("Sprite_GradeEffect", c.charGrade == Velmor::Enum::S);
    } else {
        SetActive("Sprite_AlreadyHave", m_bAlreadyExist);
        SetActive("Sprite_SecretMark", c.isSecretCharacter);
        SetLabelText("Label_FriendsLevel", std::string());
        SetActive("Progress_Exp", false);
        SetActive("Texture_GaugeEffect", false);
        SetActive("Sprite_GradeEffect", c.charGrade == Velmor::Enum::S);
    }
    SetFriendsGradeSprite(root, "Sprite_Grade", c.charGrade);
    // The portrait: the character's own figure. A kind neither owned nor collected is its
    // silhouette, the figure's picture drawn flat in its grade's colour (grade N keeps its colours).
    auto* render = SetSpineCharacterRenderTexture(root, "Texture_Char", c.spinePath, kPortraitScale, true);
    if (render && render->Player())
        render->SetColor(engine::Color(1, 1, 1, 1));
    else  // no figure to draw: the kind's icon (or the missing picture), not the last figure shown
        SetLargeUITexture(root, "Texture_Char", c.spinePath + "_icon", kMissingPortrait);
    const char* shade =
        !m_bAlreadyExist && !m_bCollected && !owned ? grade_rules::SilhouetteColour(c.charGrade) : nullptr;
    if (engine::Node* portrait = root->FindDeep("Texture_Char", true))
        if (auto* picture = portrait->GetComponent<engine::UITexture>()) {
            // Set in both directions because the popup is reused: without the return to Normal and
            // white, an owned character shown after an uncollected one would stay a silhouette.
            picture->SetShader(shade ? engine::ShaderMode::Silhouette : engine::ShaderMode::Normal);
            picture->SetColor(shade ? GetColorFromString(shade) : engine::Color(1, 1, 1, 1));
        }
    SetLabelText("Label_FriendsDesc", GetText(c.charDesc));

    const bool slotModes = mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS ||
                           mode == E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS ||
                           mode == E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS;
    // What follows concerns the player's own slots and prices; the other modes only hide the mini
    // button and the check mark.
    if (slotModes) {
        const Placement at = PlacementOf(c);
        SetActive("Sprite_Check", at.any());
        if (auto row = LevelRow(c.charLevel)) {
            SetPriceTypeSpriteOfItem(root, "Sprite_Price", kMedalItemType);
            // The cost is that of the current level's row. A grade without a price column gives
            // -1, and the label is then left alone instead of showing it.
            if (int cost = CostOfGrade(*row, c.charGrade); cost >= 0)
                SetLabelText("Label_Price", engine::Format("{0:n0}", cost));
        }
        const bool top = IsMaxLevel(c);
        // Three states: at the top level with a further grade, at the top level for good, and
        // still growing. An upgradeID of 0 means there is no further grade.
        if (top && c.upgradeID != 0) {
            SetActive("Button_LevelUp", false);
            // A mini character does all its growing through this one button, so the usual level-up
            // and grade-up buttons stay off for it in each state.
            SetActive("Button_MiniKob", c.isMiniCharacter);
            SetActive("Button_GradeUp", !c.isMiniCharacter && owned);
            // The gem price applies only to ordinary characters; a mini character's price is the
            // ticket cost that SetMiniLabel writes. Grade S has no key and leaves the label alone.
            if (const char* key = GradeUpCostKey(c.charGrade); key && !c.isMiniCharacter) {
                SetPriceTypeSprite(root, "Sprite_GradeUpPrice", E_PRICE_TYPE_GEM);
                SetLabelText("Label_GradeUpPrice", GetConstantValue(key));
            }
        } else if (top) {
            SetLabelText("Label_LevelUp", GetText("TEXT_SKILL_BTN_003"));
            SetActive("Button_GradeUp", false);
            SetActive("Button_MiniKob", false);
            if (c.isMiniCharacter) {
                SetActive("Button_LevelUp", false);
            } else if (engine::Node* b = buttonLevelUp.Get()) {
                // Disabled and grey but not hidden, beside a text that differs from the one for a
                // growing character. The branch below undoes both, because the popup may go on to
                // a record that can still grow.
                SetButtonEnable(root, "Button_LevelUp", false);
                SetLabelTint(b, "Label_LevelUp", "#ACACACFF", "#FFFFFF00");
            }
        } else {
            SetLabelText("Label_LevelUp", GetText("TEXT_SKILL_BTN_004"));
            SetActive("Button_GradeUp", false);
            // Needs something to act on: a copy to grow or an offer to buy.
            SetActive("Button_MiniKob", c.isMiniCharacter && (owned || c.needToPurchase));
            if (c.isMiniCharacter) {
                SetActive("Button_LevelUp", false);
            } else if (engine::Node* b = buttonLevelUp.Get()) {
                SetButtonEnable(root, "Button_LevelUp", true);
                SetLabelTint(b, "Label_LevelUp", "#FFFFFFFF", "#258EC0FF");
            }
        }
        // Has the last word over the states above, which did not ask about ownership, material or
        // grade N for this button.
        if (!owned || c.charType == Velmor::Enum::LV_UP_MATERIAL || c.charGrade == Velmor::Enum::N)
            SetActive("Button_LevelUp", false);
        SetMiniLabel();
        // The button of the slot it fills is off; a template or material has no town slot.
        for (const char* b : {"Button_EquipVillage", "Button_EquipPuzzle", "Button_EquipMini"})
            SetButtonEnable(root, b, true);
        // All three were enabled first to clear the state of an earlier record; the first match
        // here wins, so at most one goes off.
        const char* off = at.town     ? "Button_EquipVillage"
                          : at.puzzle ? "Button_EquipPuzzle"
                          : at.mini   ? "Button_EquipMini"
                                      : nullptr;
        if (!off && (c.charLevel == 0 || c.charType == Velmor::Enum::LV_UP_MATERIAL)) off = "Button_EquipVillage";
        if (off) SetButtonEnable(root, off, false);
    } else {
        SetActive("Button_MiniKob", false);
        SetActive("Sprite_Check", false);
    }
    RefreshUITable(root, "Buttons");

    if (bRefreshCharacterManagePage) {
        // A new level moves the highlighted row, and a new grade changes both the values and the
        // last level, so the table is built again.
        BuildLevelTable();
        if (UICharacterManage* manage = UICharacterManage::instance) {
            manage->RefreshCards();
            manage->RefreshEquippedFriends();
            // The equip answers set these flags just before they ask for this refresh. Each counts
            // only for its own sort of character: a mini character does not pass on the active
            // slot's flag, nor any other the mini slot's.
            manage->ShowEquipEff(c.charType, !c.isMiniCharacter && m_bEquippedActiveSlot,
                                 c.isMiniCharacter && m_bEquippedMiniSlot);
        }
        if (UIFriendsBook* book = UIFriendsBook::instance) book->RefreshCards();
    }
}

// ---- the level table -----------------------------------------------------------------------------

void UICharacterInfoPopup::BuildLevelTable() {
    m_dicSkillValueData.clear();
    if (!cardInfo) return;
    const CharacterCostumeInfo& c = *cardInfo;
    std::vector<int> ids;
    for (int id : {static_cast<int>(c.mainSkill.skillID), static_cast<int>(c.subSkill.skillID)})
        if (id) ids.push_back(id);
    for (const CharacterSkillInfo& b : c.lstBonusSkill)
        if (b.skillID) ids.push_back(b.skillID);
    if (auto* values = m_cardSkillData ? m_cardSkillData : Master<CharacterskillvalueMaster>())
        for (const auto& [key, row] : values->GetDataList()) {
            auto v = std::dynamic_pointer_cast<const CharacterskillvalueSQLData>(row);
            // Only rows of the character's own grade are kept, grouped by skill, so valueAt has to
            // compare nothing but the level.
            if (v && v->rarity == c.charGrade && std::find(ids.begin(), ids.end(), v->skillid) != ids.end())
                m_dicSkillValueData[v->skillid].push_back(v);
        }
    engine::Node* grid = GetControl("LevelGrid");
    engine::Node* ori = GetControl("LevelItemOri");
    if (!grid || !ori) return;
    // The template row is hidden, and each copy of it is switched on by itself.
    ori->SetActive(false);
    // Clears the rows of the previous build. LevelItemOri has to sit outside the grid, or the
    // template would be destroyed with them.
    for (const auto& child : grid->Children()) engine::Destroy(child.get());
    auto valueAt = [this](int skill, int level) -> double {
        auto it = m_dicSkillValueData.find(skill);
        if (it == m_dicSkillValueData.end()) return 0;
        // A stored 0.10499999 times 10000 is 1049.9999, rounds to 1050 and divides back to 0.105.
        // A skill or level without a row gives 0.
        for (const auto& v : it->second)
            if (v->level == level) return std::round(v->value * kValueSteps) / kValueSteps;
        return 0;
    };
    std::string puzzleIcon = kNoPuzzleSkill;
    if (c.mainSkill.skillType == Velmor::Enum::ACTIVE_SKILL ||
        c.mainSkill.skillType == Velmor::Enum::COOL_TIME_ACTIVE_SKILL) {
        // The large picture's name is made from the small one's by replacing the six characters of
        // "_small" with "_big"; a name without that part is used as it is.
        puzzleIcon = GetSkillTypeSpriteName(c.mainSkill.skillID);
        if (const size_t at = puzzleIcon.find("_small"); at != std::string::npos) puzzleIcon.replace(at, 6, "_big");
    }
    // A character grows no further than its top level: a mini character's last level, or the
    // first level whose row asks its grade for no more experience (a grade without a column, N,
    // has none). The rows past it are levels it can never have at its grade, where it would gain
    // nothing, so its table ends there.
    int lastLevel = c.isMiniCharacter ? kMiniTopLevel : std::numeric_limits<int>::max();
    if (!c.isMiniCharacter)
        for (const auto& [level, row] : m_dicCardLevelData)
            if (row && ExpOfGrade(*row, c.charGrade) == 0) {
                // The first match is taken, so the map has to run in ascending level order. With
                // no match lastLevel stays at the largest int and no row is cut off.
                lastLevel = level;
                break;
            }
    int rows = 0;
    for (const auto& [level, row] : m_dicCardLevelData) {
        // The top level keeps its own row: with lastLevel 10, level 10 is still built and level 11
        // ends the loop.
        if (level > lastLevel) break;
        ++rows;
        if (!row) continue;
        engine::Node* item = engine::Instantiate(*ori, grid, false);
        item->SetActive(true);
        item->SetName(engine::Format("LevelItem_{0}", level));
        const bool current = level == c.charLevel;
        const std::string background = current ? "frm_card_info_skill_txt_02" : "frm_card_info_skill_txt_01";
        SetSprite(item, "Sprite_BG", background);
        SetEnable(item, "Sprite_CurLevel", current);
        SetSprite(item, "Sprite_Arrow", background + "_tail");
        SetLabelText(item, "Label_Level", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", row->level));
        // A board skill shows its large picture beside the level; any other an empty frame.
        if (engine::UISprite* icon = SetSprite(item, "Sprite_PuzzleSkillIcon", puzzleIcon)) {
            if (puzzleIcon != kNoPuzzleSkill) {
                // The sprite first takes its picture's own size and is then scaled, so a picture
                // 100 wide shows 80 wide.
                icon->MakePixelPerfect();
                icon->node().SetLocalScale(kPuzzleIconScale);
            }
        }
        // Main and bonus skills are listed even with a value of 0, a sub skill only from the level
        // where it has one. Slots fill without gaps: while the sub skill is at 0, the first bonus
        // skill stands in slot 2 and moves to slot 3 later.
        std::vector<std::pair<int, double>> skills;
        if (c.mainSkill.skillID) skills.emplace_back(c.mainSkill.skillID, valueAt(c.mainSkill.skillID, row->level));
        if (c.subSkill.skillID && valueAt(c.subSkill.skillID, row->level) > 0)
            skills.emplace_back(c.subSkill.skillID, valueAt(c.subSkill.skillID, row->level));
        for (const CharacterSkillInfo& b : c.lstBonusSkill)
            if (b.skillID) skills.emplace_back(b.skillID, valueAt(b.skillID, row->level));
        for (int slot = 0; slot < UICharacterManage::SKILL_SLOT_COUNT; ++slot) {
            const std::string sprite = engine::Format("Sprite_Skill_{0}", slot + 1);
            const std::string desc = engine::Format("Label_Skill_{0}_Desc", slot + 1);
            SetLabelText(item, engine::Format("Label_Skill_{0}_Name", slot + 1),
                         YUUtils::GetTextFormat("skill_text", ""));
            // Slots past the last skill are written too, so they do not keep the contents copied
            // from the template.
            if (slot >= static_cast<int>(skills.size())) {
                SetSprite(item, sprite, "icon_cardSelect_item_n");
                SetLabelText(item, desc, GetText("text_char_skill_3"));
                continue;
            }
            const auto [id, value] = skills[static_cast<size_t>(slot)];
            SetSprite(item, sprite, GetSkillTypeSpriteName(id));
            // The collection describes the skill with its represent_text instead of this level's
            // value; without a data row the text stays blank.
            if (m_ePopupMode == E_FRIENDSINFO_POPUP_MODE_COLLECTION) {
                auto* skills = Master<CharacterskilldataMaster>();
                auto data = skills ? skills->Get<CharacterskilldataSQLData>(id) : nullptr;
                SetLabelText(item, desc, data ? GetText(data->represent_text) : std::string());
            } else {
                SetSkillTypeDesc(item, desc, id, value, false);
            }
        }
    }
    auto* layout = grid->GetComponent<engine::UIGrid>();
    // The rows are laid out before the table is scrolled to one of them. Without a grid component
    // the cell height passed on is 0, and ShowLevelRow then does nothing.
    if (layout) layout->Reposition();
    // Level 1 is row 0, which holds as long as the level table starts at 1 and has no gaps. Level
    // 0 gives -1, which is raised to the first row.
    ShowLevelRow(c.charLevel - 1, rows, layout ? layout->cellHeight : 0);
}

// The table opens with the character's own level at its top, as far as the table reaches.
void UICharacterInfoPopup::ShowLevelRow(int index, int rows, float cellHeight) {
    engine::UIScrollView* view = scrollView.Get();
    engine::UIPanel* panel = view ? view->Panel() : nullptr;
    if (!panel || cellHeight <= 0) return;
    // A spring or momentum left from the player's last drag would go on moving the view after it
    // has been placed.
    view->DisableSpring();
    view->SetMomentum(engine::Vec2(0, 0));
    // Back to the first row: the clip offset at zero and the view where the template put it.
    view->MoveRelative(panel->ClipOffset());
    // With 20 rows of 60 and a visible height of 300 the furthest shift is 1200 - 300 = 900: level
    // 8 shifts by 420, while level 20 would need 1140 and is held at 900. A table shorter than the
    // view gives 0 and stays at its first row.
    const float most = std::max(0.0f, cellHeight * static_cast<float>(rows) - panel->FinalClipRegion().height);
    view->MoveRelative(engine::Vec2(0, std::clamp(cellHeight * static_cast<float>(std::max(0, index)), 0.0f, most)));
}

// ---- actions --------------------------------------------------------------------------------------

void UICharacterInfoPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // The handlers below use cardInfo without testing it, so this test is their guard.
    if (!obj || !cardInfo) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close" || name == "Button_Confirm") return OnCloseUI();
    // The button says which way: the one shown while unlocked locks, the other unlocks.
    if (name == "Button_Unlock" || name == "Button_Lock") {
        if (Owned(*cardInfo)) OnLock(name == "Button_Unlock");
        return;
    }
    if (name == "Button_EquipVillage") return OnEquipVillage();
    if (name == "Button_EquipPuzzle") return OnEquipPuzzle();
    if (name == "Button_EquipMini") return OnEquipMini();
    if (name == "Button_RemoveMini") return OnRemoveMini();
    if (name == "Button_EquipSuccessVictory") {
        // In this mode the step to take is whatever was stored in equipAction; the popup sends no
        // equip request of its own.
        DoEquipAction();
        return OnCloseUI();
    }
    if (name == "Button_LevelUp") return OnLevelUp();
    if (name == "Button_GradeUp") return OnGradeUp();
    if (name == "Button_MiniKob") return OnMiniKob();
}

void UICharacterInfoPopup::OnLock(bool lock) {
    CharacterRef c = cardInfo;
    const std::string text =
        YUUtils::GetTextFormat(lock ? "text_character_lock_popup_1" : "text_character_lock_popup_2", NameOf(*c));
    // Taken now and not when the player confirms: a reused popup may show another character by
    // then, and the request must name the one in the question.
    const int64_t uuid = c->charUUID;
    Say(text, {this, [this, uuid, lock] {
                   Velmor::Character::LockCharacterReq req;
                   req.set_charitemuuid(uuid);
                   req.set_lock(lock);
                   using Res = Velmor::Character::LockCharacterRes;
                   Velmor::NetworkManager::Instance().Request<Res>(
                       req, {this, [this, uuid, lock](const Res&) { OnLockAnswered(uuid, lock); }});
               }});
}

void UICharacterInfoPopup::OnLockAnswered(int64_t uuid, bool locked) {
    // The push of the same reply replaced the record: find it again by its id.
    auto* user = UserDataManager::instance();
    // If the id is not found the old record stays, so the popup is not left without one.
    if (CharacterRef fresh = user ? user->GetCharacterCostumeInfoByUUID(uuid) : nullptr) cardInfo = fresh;
    if (UICharacterManage* manage = UICharacterManage::instance) {
        manage->RefreshCards();
        if (user && user->GetEquippedPuzzleCharacterUUID() == uuid)
            manage->RefreshEquippedPuzzleCharacter();
        else if (user && user->GetEquippedMiniCharacterUUID() == uuid)
            manage->RefreshEquippedMiniCharacter();
    }
    // Runs after the record and the collection are up to date, so the opener's callback finds the
    // new state.
    if (changeAction) changeAction();
    // The popup shows what was asked for; the card list shows what the push said.
    SetActive("Unlock", !locked);
    SetActive("Lock", locked);
}

int UICharacterInfoPopup::GetCharacterProductionSkillCount() const {
    return cardInfo ? ProductionSkillCountWith(*cardInfo) : 0;
}

int UICharacterInfoPopup::ProductionSkillCountWith(const CharacterCostumeInfo& shown) {
    auto* user = UserDataManager::instance();
    if (!user) return 0;
    int count = 0;
    // Each slot counts its holder's production skill; the slot of the shown character's kind
    // counts the shown one's when its holder (or nobody) brings none.
    for (int i = 1; i <= UICharacterManage::kTownSlots; ++i) {
        CharacterRef in = user->GetEquippedCostumeInfo(static_cast<E_FRIENDS_INDEX>(i));
        const bool holderProduces = in && in->mainSkill.skillType == Velmor::Enum::PRODUCTION_SKILL;
        // One slot counts once, however many reasons it has. If three slots produce and the shown
        // producer's slot has a holder that does not, the result is 4; if that holder is one of
        // the three, it stays 3.
        const bool shownProduces = i == shown.charType && shown.mainSkill.skillType == Velmor::Enum::PRODUCTION_SKILL;
        if (holderProduces || shownProduces) ++count;
    }
    return count;
}

void UICharacterInfoPopup::ConfirmReplace(CharacterRef current, std::function<void()> send) {
    // The hook may be unset, so it is tested before it is called.
    const bool lesson = TutorialHooks::Get().isTutorialOnProgressIndex &&
                        TutorialHooks::Get().isTutorialOnProgressIndex(kCharacterManageLesson);
    // Only a holder above grade N is worth a question; an empty slot, an N holder or the running
    // lesson sends at once. Declining runs nothing, and the slot keeps its holder.
    if (current && current->charGrade != Velmor::Enum::N && !lesson) {
        Ask(GetText("TEXT_CHARACTER_MANAGE_10"), {this, [send] { send(); }});
        return;
    }
    // No question to answer: the request goes at once, with the click that sends it.
    Sound::Play("sfx_003-01");
    send();
}

// Sends an equip request with the button's collider off; the collider comes back when the
// request ends without an answer, so a refused equip leaves the button working.
template <class Req, class Res>
void UICharacterInfoPopup::SendEquip(const char* button, Req req, std::function<void()> answered) {
    // Held by a Ref, because the popup and its button may be gone when the request ends.
    engine::Ref<engine::Node> b(GetControl(button));
    auto collider = [b](bool on) {
        if (b)
            if (auto* col = b->GetComponent<engine::Collider>()) col->SetEnabled(on);
    };
    // Stays off while the request runs, so a second tap cannot send a second one. An answer does
    // not switch it back on, since each of the four callers closes the popup then.
    collider(false);
    // Copied, because the refusal callback runs long after this call has returned.
    const std::string name(button);
    Velmor::NetworkManager::Instance().Request<Res>(req, {this, [answered](const Res&) { answered(); }},
                                                    {this, [collider, name](Velmor::RequestEnd) {
                                                         collider(true);
                                                         TutorialHooks::NoteRefused(name);
                                                     }});
}

void UICharacterInfoPopup::OnEquipVillage() {
    auto* user = UserDataManager::instance();
    CharacterRef c = cardInfo;
    const auto slot = static_cast<E_FRIENDS_INDEX>(c->charType);
    if (!user || user->GetEquippedFriendsUUID(slot) == c->charUUID) return;
    // Counts the line-up as if this character were already in it, and does so before any question
    // about replacing. Reaching kMaxProducers exactly is still allowed.
    if (GetCharacterProductionSkillCount() > kMaxProducers) {
        TutorialHooks::NoteRefused("text_character_manage_36");
        return Say(GetText("text_character_manage_36"));
    }
    const int64_t uuid = c->charUUID;
    ConfirmReplace(user->GetEquippedCostumeInfo(slot), [this, slot, uuid] {
        Velmor::Character::EquipCharacterNormalSlotReq req;
        req.set_charitemuuid(uuid);
        SendEquip<Velmor::Character::EquipCharacterNormalSlotReq, Velmor::Character::EquipCharacterNormalSlotRes>(
            "Button_EquipVillage", req, [this, slot, uuid] {
                // The local slot takes the new id first, because RefreshInfo reads the slots for
                // the check mark and has the collection redraw its equipped friends. Closing comes
                // last, after the refresh has used the popup's nodes.
                if (auto* u = UserDataManager::instance()) u->SetEquippedCharacgter(slot, uuid);
                m_bEquippedNormalSlot = true;
                RefetchCard();
                RefreshInfo(true);
                OnCloseUI();
            });
    });
}

void UICharacterInfoPopup::OnEquipPuzzle() {
    auto* user = UserDataManager::instance();
    CharacterRef c = cardInfo;
    if (!user || user->GetEquippedPuzzleCharacterUUID() == c->charUUID) return;
    const int64_t uuid = c->charUUID;
    ConfirmReplace(user->GetEquippedPuzzleCostumeInfo(false), [this, uuid] {
        Velmor::Character::EquipCharacterActiveSlotReq req;
        req.set_charitemuuid(uuid);
        SendEquip<Velmor::Character::EquipCharacterActiveSlotReq, Velmor::Character::EquipCharacterActiveSlotRes>(
            "Button_EquipPuzzle", req, [this] {
                // Set before the refresh, which passes it on to the collection through
                // ShowEquipEff.
                m_bEquippedActiveSlot = true;
                RefetchCard();
                RefreshInfo(true);
                OnCloseUI();
            });
    });
}

void UICharacterInfoPopup::OnEquipMini() {
    auto* user = UserDataManager::instance();
    CharacterRef c = cardInfo;
    if (!user || user->GetEquippedMiniCharacterUUID() == c->charUUID) return;
    const int64_t uuid = c->charUUID;
    // Up to two questions follow each other: this one, then the one of ConfirmReplace. The present
    // holder is looked up only after the first is confirmed, so the second judges the slot as it
    // is at that moment.
    Say(YUUtils::GetTextFormat("text_minikob_popup_4", NameOf(*c)),
        {this, [this, uuid] {
             auto* u = UserDataManager::instance();
             ConfirmReplace(u ? u->GetEquippedMiniCostumeInfo() : nullptr, [this, uuid] {
                 Velmor::Character::EquipMiniCharacterSlotReq req;
                 req.set_charitemuuid(uuid);
                 SendEquip<Velmor::Character::EquipMiniCharacterSlotReq, Velmor::Character::EquipMiniCharacterSlotRes>(
                     "Button_EquipMini", req, [this] {
                         m_bEquippedMiniSlot = true;
                         RefetchCard();
                         RefreshInfo(true);
                         OnCloseUI();
                     });
             });
         }});
}

void UICharacterInfoPopup::OnRemoveMini() {
    auto* user = UserDataManager::instance();
    CharacterRef c = cardInfo;
    // The opposite guard to OnEquipMini: only the character that sits in the mini slot can be
    // taken out. The request therefore carries no id.
    if (!user || user->GetEquippedMiniCharacterUUID() != c->charUUID) return;
    Ask(YUUtils::GetTextFormat("text_minikob_popup_8", NameOf(*c)),
        {this, [this] {
             SendEquip<Velmor::Character::UnequipMiniCharacterSlotReq, Velmor::Character::UnequipMiniCharacterSlotRes>(
                 "Button_RemoveMini", Velmor::Character::UnequipMiniCharacterSlotReq(), [this] {
                     // Cleared before the refresh, so that ShowEquipEff is not told of a mini slot
                     // that has just been emptied.
                     m_bEquippedMiniSlot = false;
                     RefetchCard();
                     RefreshInfo(true);
                     OnCloseUI();
                 });
         }});
}

void UICharacterInfoPopup::RefetchCard() {
    auto* user = UserDataManager::instance();
    if (!user || !cardInfo) return;
    // User data may hold a new record under the same id, while cardInfo would still point to the
    // old one.
    if (CharacterRef fresh = user->GetCharacterCostumeInfoByUUID(cardInfo->charUUID)) cardInfo = fresh;
}

// The game's gem shop is the store on its gem tab, opened as a popup over this one.
void UICharacterInfoPopup::OnPopupJewelShop() {
    if (UIManager::Exists()) UIManager::instance()->OnPopupJewelShop();
}

// ---- the level-up and grade-up views --------------------------------------------------------------

// The collection screen takes over: opened when needed, given the target and the tables.
void UICharacterInfoPopup::HandToCollection(bool levelUp, const std::function<void(UICharacterManage&)>& fill) {
    // The popup closes only when the collection has accepted the target; otherwise it stays open.
    // fill holds the server's answer by reference, so TakeTarget has to run it before it returns
    // and must not keep it.
    if (UICharacterManage::TakeTarget(cardInfo, levelUp, commonDepth, commonSortOrder, commonPanel, fill))
        OnCloseUINow();
}

// The level-up view needs the status bar; one already shown is left as it stands (showing it
// again would replay its slide and reset its bell).
void UICharacterInfoPopup::ShowStatusBarIfHidden() {
    if (!UIManager::Exists() || !UIManager::instance()->StatusBarObject()) return;
    if (StatusBarState::current != UIManager::kCommonShow)
        UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
}

void UICharacterInfoPopup::OnLevelUp() {
    Velmor::Character::EnterCharacterLevelUpReq req;
    req.set_charitemuuid(cardInfo->charUUID);
    using Res = Velmor::Character::EnterCharacterLevelUpRes;
    Velmor::NetworkManager::Instance().Request<Res>(req, {this, [this](const Res& res) {
                                                              // Comes before the hand-over, which may close this
                                                              // popup and is therefore the last step.
                                                              ShowStatusBarIfHidden();
                                                              HandToCollection(true, [&res](UICharacterManage& m) {
                                                                  m.SetLevelUpInfo(res);
                                                                  m.SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
                                                              });
                                                          }});
}

void UICharacterInfoPopup::OnGradeUp() {
    Velmor::Character::EnterCharacterGradeUpReq req;
    req.set_charitemuuid(cardInfo->charUUID);
    using Res = Velmor::Character::EnterCharacterGradeUpRes;
    Velmor::NetworkManager::Instance().Request<Res>(req, {this, [this](const Res& res) {
                                                              HandToCollection(false, [&res](UICharacterManage& m) {
                                                                  m.SetGradeUpInfo(res);
                                                                  m.SetMode(E_CHARACTERMANAGE_MODE_CARD_GRADEUP);
                                                              });
                                                          }});
}

// ---- mini characters --------------------------------------------------------------------------------

void UICharacterInfoPopup::OnMiniKob() {
    CharacterRef c = cardInfo;
    auto* user = UserDataManager::instance();
    if (!user) return;
    // One button with three meanings, in the order of SetMiniLabel: an owned copy gains levels up
    // to 10, then a grade while upgradeID is set, and an offer is bought. A record that is neither
    // is ignored.
    if (Owned(*c)) {
        if (c->charLevel < kMiniTopLevel) return MiniGrow(false);
        if (c->upgradeID != 0) return MiniGrow(true);
        return;
    }
    if (!c->needToPurchase) return;
    // Exactly the price is enough: at a price of 30 a player with 30 tickets goes on and one with
    // 29 gets the message.
    if (user->GetMiniKobTicketCount() < c->costMiniCharacterTicket) return Say(GetText("text_minikob_popup_3"));
    // Taps on the popup are off while the question stands; its OK and its close button each switch
    // them on again.
    SetClickable(false);
    Say(YUUtils::GetTextFormat("text_minikob_popup_1", c->costMiniCharacterTicket, NameOf(*c)),
        {this,
         [this, c] {
             SetClickable(true);
             Velmor::Character::BuyMiniCharacterReq req;
             // Read from the captured record, so the purchase is of the offer named in the
             // question even if the popup has moved on to another one.
             req.set_storeid(c->storeId);
             req.set_charitemuid(c->costumeID);
             using Res = Velmor::Character::BuyMiniCharacterRes;
             // The bought copy is the player's whatever became of the popup: the answer is taken by
             // an owner that outlives it, and only the popup's own steps wait for the popup.
             Velmor::NetworkManager::Instance().Request<Res>(
                 req, {Lasting(this), [self = engine::Ref<UICharacterInfoPopup>(this)](const Res& res) {
                           auto* u = UserDataManager::instance();
                           // The copy is added before OnBought runs, because OnBought looks it up
                           // by its id.
                           if (u && res.result() == Velmor::Character::BuyMiniCharacterRes::OK)
                               u->IncreaseCharacter(res);
                           if (self) return self->OnBought(res);
                           if (UICharacterManage::instance) UICharacterManage::instance->RefreshCards();
                       }});
         }},
        {this, [this] { SetClickable(true); }});
}

void UICharacterInfoPopup::OnBought(const Velmor::Character::BuyMiniCharacterRes& res) {
    auto* user = UserDataManager::instance();
    if (res.result() != Velmor::Character::BuyMiniCharacterRes::OK || !user) {
        // Any result but OK ends here, as does missing user data. The message may outlast the
        // popup, so its callback has a lasting owner and goes through the static instance instead
        // of this.
        Say(GetText("text_minikob_infochange"), {Lasting(this), [] {
                                                     if (UICharacterManage::instance)
                                                         UICharacterManage::instance->RefreshCards();
                                                     if (instance) instance->OnCloseUI();
                                                 }});
        return;
    }
    CharacterRef bought = user->GetCharacterCostumeInfoByUUID(res.character().itemuuid());
    if (!bought) return;
    Say(YUUtils::GetTextFormat("text_minikob_popup_2", NameOf(*bought)));
    // The record is now a copy and no longer an offer, so it takes the way in again, where the
    // cost of its next step is requested if the mode calls for it. The opener's callback is not
    // carried over.
    RequestEnter(bought, m_ePopupMode, m_bAlreadyExist, m_bCollected, nullptr);
}

void UICharacterInfoPopup::MiniGrow(bool gradeUp) {
    auto* user = UserDataManager::instance();
    // Taken now, so that the request names the character the question was about.
    const int64_t uuid = cardInfo->charUUID;
    // A small popup: its OK grows the character, its close button leaves it as it is.
    Say(YUUtils::GetTextFormat(gradeUp ? "text_minikob_popup_9" : "text_minikob_popup_5", _costMiniCharacterTicket,
                               user ? user->GetMiniKobTicketCount() : 0),
        {this, [this, gradeUp, uuid] {
             // The balance meets the cost stored when the player confirms: an answer of the cost
             // request may have come in while the question stood.
             auto* u = UserDataManager::instance();
             if (!u || u->GetMiniKobTicketCount() < _costMiniCharacterTicket)
                 return Say(GetText("TEXT_SVR_ERR_NOT_ENOUGH_MINI_CHARACTER_TICKET"));
             // The changed copy is the player's whatever became of the popup; the popup, when it is
             // still open, shows it again.
             auto after = [gradeUp,
                           self = engine::Ref<UICharacterInfoPopup>(this)](const Velmor::Struct::Character& character) {
                 auto* uu = UserDataManager::instance();
                 if (!uu) return;
                 // User data changes before anything is drawn; the card refresh and the lookup
                 // below both depend on it.
                 uu->UpdateChangeCharacter(character);
                 if (!self) {
                     if (UICharacterManage::instance) UICharacterManage::instance->RefreshCards();
                     return;
                 }
                 // Goes through RequestEnter and not RefreshInfo because the price has changed
                 // with the growth: a step from level 9 to 10 moves from the level-up cost to the
                 // grade-up cost, and each comes from its own request.
                 if (CharacterRef fresh = uu->GetCharacterCostumeInfoByUUID(character.itemuuid()))
                     RequestEnter(fresh, m_ePopupMode, m_bAlreadyExist, m_bCollected, changeAction);
                 Say(GetText(gradeUp ? "text_minikob_popup_7" : "text_minikob_popup_6"));
             };
             // The branches differ only in their message types; both answers carry the changed
             // character, so one handler serves both.
             if (gradeUp) {
                 Velmor::Character::GradeUpMiniCharacterReq req;
                 req.set_charitemuuid(uuid);
                 using Res = Velmor::Character::GradeUpMiniCharacterRes;
                 Velmor::NetworkManager::Instance().Request<Res>(
                     req, {Lasting(this), [after](const Res& res) { after(res.aftercharacter()); }});
             } else {
                 Velmor::Character::LevelUpMiniCharacterReq req;
                 req.set_charitemuuid(uuid);
                 using Res = Velmor::Character::LevelUpMiniCharacterRes;
                 Velmor::NetworkManager::Instance().Request<Res>(
                     req, {Lasting(this), [after](const Res& res) { after(res.aftercharacter()); }});
             }
         }});
}
