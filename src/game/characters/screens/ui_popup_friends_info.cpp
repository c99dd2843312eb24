/*
 * Shows one character record in a popup: the player's own with equip, level-up and grade-up, or
 * another record just to look at. Open puts the record, the mode and two flags into class-wide
 * state, then refreshes the standing popup or creates one; SetButtons and RefreshInfo work from
 * that state, in this order, and RefreshInfo overrides some of the buttons. OnClicked leads to
 * three server requests: an equip updates the local player state, refreshes and closes, while
 * level-up and grade-up hand their answer to the collection screen. The mode is reset on close and
 * on destroy because it outlives the popup.
 */
#include "game/characters/screens/ui_popup_friends_info.h"

#include <algorithm>

#include "content/Character.pb.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_grade_rules.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UIPopupFriendsInfo::Describe(engine::Type<UIPopupFriendsInfo>& type) {
    type.Base<UIBase>()
        .Field("commonDepth", &UIPopupFriendsInfo::commonDepth)
        .Field("commonSortOrder", &UIPopupFriendsInfo::commonSortOrder)
        .Method("OnPopupJewelShop", &UIPopupFriendsInfo::OnPopupJewelShop);
}
MABREL_COMPONENT(UIPopupFriendsInfo)

namespace {

using grade_rules::CostOfGrade;
using grade_rules::ExpOfGrade;
using grade_rules::GradeUpCostKey;
using grade_rules::SilhouetteColour;

// Mini characters have this fixed top level; for the others IsMaxLevel asks the level table.
constexpr int kMiniTopLevel = 10;
constexpr int kCharacterManageLesson = 12;  // E_TUTORIAL_INDEX_CHARACTER_MANAGE
constexpr int kMedalItemType = 110;         // the snack medals that pay for a level-up
// The name sits 15 higher in the owner's look and above the already-have mark than it does when
// that mark is absent.
constexpr float kNameHeightOwner = 155, kNameHeightMissing = 140;
// From grade C on the equip button shares its row with the level-up button and moves left; alone
// it stands in the middle. The height is the same.
const engine::Vec3 kEquipBesideLevelUp{-97.3f, -126.6f, 0};
const engine::Vec3 kEquipAlone{0, -126.6f, 0};
const engine::Vec3 kSkillIconScale{0.8f, 0.8f, 1};

// A uuid below 1 marks a record that is not a character in the player's possession, such as a
// kind's table record. Equip, level-up and grade-up all depend on this test, as they send the
// uuid.
bool Owned(const CharacterCostumeInfo& c) { return c.charUUID >= 1; }

template <class M>
M* Master() {
    // The table is loaded on first use, so callers can go through its list straight away. Null
    // means there is no such master, and callers have to test for it.
    M* master = SQLiteDataManager::instance().GetMasterData<M>();
    if (master && master->GetDataList().Size() == 0) master->GetDataAllFromLDB();
    return master;
}

void SetPictureColour(engine::Node* root, const char* name, engine::Color colour) {
    if (engine::Node* node = YUUtils::FindGameObject(root, name))
        if (auto* texture = node->GetComponent<engine::UITexture>()) texture->SetColor(colour);
}

// A profile card's shelf shows another player's characters: tapping one shows its kind.
const bool shelfTaps = [] {
    // The initialiser of this constant runs at program start, so the profile popup has its tap
    // handler before a popup of this class is opened.
    UIPopupUserProfile::onCharacterTapped = [](int costumeId) {
        auto* user = UserDataManager::instance();
        // An unknown costume id gives no record and opens nothing. Both flags are passed as true,
        // so the picture appears in full colour and not as a silhouette.
        if (CharacterRef kind = user ? user->GetTabelCostumeInfo(costumeId) : nullptr)
            UIPopupFriendsInfo::Open(kind, E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS, true, true);
    };
    return true;
}();

}  // namespace

// ---- ways in ----------------------------------------------------------------------------------

void UIPopupFriendsInfo::Open(CharacterRef info, E_FRIENDSINFO_POPUP_MODE mode, bool bAlreadyExist, bool bCollected) {
    // A null record changes nothing: a popup that is already open keeps its record and mode.
    if (!info) return;
    // The state is written before the popup is looked for or created, because InitUI, SetButtons
    // and RefreshInfo all read it.
    m_ePopupMode = mode;
    cardInfo = std::move(info);
    m_bAlreadyExist = bAlreadyExist;
    m_bCollected = bCollected;
    // A standing popup does not go through InitUI again, so its buttons and its display are both
    // brought up to date here. The false leaves the collection screen alone.
    if (instance) {
        instance->SetButtons();
        instance->RefreshInfo(false);
        return;
    }
    if (UIManager::Exists())
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true);
}

// ---- set-up ---------------------------------------------------------------------------------------

void UIPopupFriendsInfo::InitUI() {
    UIBase::InitUI();
    objAnimRoot = engine::Ref<engine::Node>(GetControl("AnimRoot"));
    // This has to follow the "AnimRoot" lookup, since SetButtons returns at once without that
    // node. It also finds the equip button that RefreshInfo may disable.
    SetButtons();
    // The rows are kept by level for the price lookup in RefreshInfo. If two rows name the same
    // level, the later one wins.
    if (auto* levels = Master<CharacterleveldataMaster>())
        for (const auto& [key, row] : levels->GetDataList())
            if (auto level = std::dynamic_pointer_cast<const CharacterleveldataSQLData>(row))
                m_dicCardLevelData[level->level] = level;
    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"Label_Equip", "text_skill_btn_005"},         {"Label_OK", "cm_bt_ok"},
        {"Label_LevelUp", "text_skill_btn_004"},       {"Label_GradeUp", "text_skill_btn_008"},
        {"Label_Equipped", "text_character_manage_7"}, {"Label_AlreadyHave", "text_character_manage_6"},
    };
    // These are the starting texts. RefreshInfo comes after them and replaces the equip and
    // level-up labels to fit the character.
    for (const auto& [label, key] : kTexts) SetLabelText(label, GetText(key));
    RefreshInfo(false);
}

// The buttons by mode and character; positions are those of "Button_Equip".
void UIPopupFriendsInfo::SetButtons() {
    if (!objAnimRoot) return;
    auto buttonOf = [this](const char* name) {
        engine::Node* node = GetControl(name);
        return engine::Ref<engine::UIButton>(node ? node->GetComponent<engine::UIButton>() : nullptr);
    };
    buttonEquip = buttonOf("Button_Equip");
    buttonLevelUp = buttonOf("Button_LevelUp");
    buttonGradeUp = buttonOf("Button_GradeUp");
    struct Shown {
        bool close, equip, levelUp, gradeUp, ok;
    };
    // This needs a record: Open has set cardInfo before it creates or refreshes the popup.
    const CharacterCostumeInfo& c = *cardInfo;
    // The preset, a lone OK button, serves the modes the switch does not name, for example another
    // player's character.
    Shown shown{false, false, false, false, true};
    switch (m_ePopupMode) {
        case E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS:
            // A character the player does not have can only be closed. An owned one can be
            // equipped, and from grade C on also levelled up.
            if (!Owned(c))
                shown = {true, false, false, false, true};
            else if (c.charGrade >= Velmor::Enum::C)
                shown = {true, true, true, false, false};
            else
                shown = {true, true, false, false, false};
            break;
        case E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM: shown = {false, false, false, false, false}; break;
        case E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS: shown = {false, true, true, false, false}; break;
        default: break;
    }
    SetActive("Button_Close", shown.close);
    SetActive("Button_Equip", shown.equip);
    SetActive("Button_LevelUp", shown.levelUp);
    // No case above turns the grade-up on. RefreshInfo does that once the character is at its top
    // level and has an upgradeID; it also switches equip, level-up and grade-up off in every mode
    // but the player's own.
    SetActive("Button_GradeUp", shown.gradeUp);
    SetActive("Button_OK", shown.ok);
    if (m_ePopupMode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS && Owned(c))
        if (engine::Node* equip = GetControl("Button_Equip"))
            equip->SetLocalPosition(c.charGrade >= Velmor::Enum::C ? kEquipBesideLevelUp : kEquipAlone);
}

// ---- the display ----------------------------------------------------------------------------------

bool UIPopupFriendsInfo::IsMaxLevel(const CharacterCostumeInfo& info) {
    // The table decides by grade: if the row for level 30 has 0 experience for one grade, 30 is
    // the top there, while a grade with a value in that row goes on. A level without a row is not
    // a top level.
    if (info.isMiniCharacter) return info.charLevel == kMiniTopLevel;
    auto* levels = Master<CharacterleveldataMaster>();
    if (!levels) return false;
    for (const auto& [key, row] : levels->GetDataList())
        if (auto level = std::dynamic_pointer_cast<const CharacterleveldataSQLData>(row);
            level && level->level == info.charLevel)
            return ExpOfGrade(*level, info.charGrade) == 0;
    return false;
}

void UIPopupFriendsInfo::RefreshInfo(bool bRefreshCharacterManagePage) {
    // Without a record the display is left as it is, and only the collection part at the end can
    // run.
    if (cardInfo) {
        const CharacterCostumeInfo& c = *cardInfo;
        engine::Node* root = GetNode();
        const E_FRIENDSINFO_POPUP_MODE mode = m_ePopupMode;
        const bool owned = Owned(c);
        // The owner's look has level, gauge and secret mark. The other modes show the already-have
        // mark instead and leave those out.
        const bool ownerLook =
            mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS || mode == E_FRIENDSINFO_POPUP_MODE_VISITOR_FRIENDS;
        SetLabelText("Label_FriendsName", GetText(c.charName, false));
        auto nameAt = [this](float y) {
            if (engine::Node* name = GetControl("Label_FriendsName")) {
                engine::Vec3 p = name->LocalPosition();
                name->SetLocalPosition({p.x, y, p.z});
            }
        };
        bool gradeEffect = c.charGrade == Velmor::Enum::S;
        if (!ownerLook) {
            nameAt(m_bAlreadyExist ? kNameHeightOwner : kNameHeightMissing);
            SetActive("Sprite_AlreadyHave", m_bAlreadyExist);
            SetActive("Sprite_SecretMark", false);
            // The label is emptied because a reused popup could still show the level of the record
            // before.
            SetLabelText("Label_FriendsLevel", std::string());
            SetActive("Progress_Exp", false);
            SetActive("Texture_GaugeEffect", false);
        } else {
            nameAt(kNameHeightOwner);
            // A record that is not owned has no level to show and gets a dash in its place.
            SetLabelText("Label_FriendsLevel", owned ? YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", c.charLevel)
                                                     : YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", "-"));
            SetActive("Sprite_AlreadyHave", false);
            SetActive("Sprite_SecretMark", c.isSecretCharacter);
            auto frontAndEdge = [this] {
                if (engine::Node* bar = GetControl("Progress_Exp")) SetSprite(bar, "Foreground", "gauge_card_front");
                if (engine::UILabel* value = GetLabel("Label_ProgressVal"))
                    value->SetEffectColor(GetColorFromString("#985206FF"));
            };
            // The order of these cases matters. A mini character comes first and gets a fixed
            // empty gauge whatever its grade or level; then grade N, which has no gauge; then a
            // character with levels to go; what remains is at its top.
            if (c.isMiniCharacter) {
                SetActive("Progress_Exp", true);
                SetProgressBarValue(root, "Progress_Exp", 0);
                SetActive("Texture_GaugeEffect", false);
                SetLabelText("Label_ProgressVal", "0%");
                frontAndEdge();
            } else if (c.charGrade == Velmor::Enum::N) {
                SetActive("Progress_Exp", false);
                SetActive("Texture_GaugeEffect", false);
                gradeEffect = false;
            } else if (!IsMaxLevel(c)) {
                // The cast makes this a real division: 50 of 200 fills the bar to 0.25, and the
                // label below reads 25%. A total of 0 gives 0 for both and avoids dividing by
                // zero.
                const float fraction = c.charTotalExp > 0 ? static_cast<float>(c.charExp) / c.charTotalExp : 0.0f;
                SetActive("Progress_Exp", true);
                SetProgressBarValue(root, "Progress_Exp", fraction);
                SetActive("Texture_GaugeEffect", false);
                // Whole percent, cut towards zero, in integers.
                const int percent = c.charTotalExp > 0 ? std::max(0, c.charExp * 100 / c.charTotalExp) : 0;
                SetLabelText("Label_ProgressVal", engine::Format("{0}%", percent));
                frontAndEdge();
            } else {
                SetActive("Progress_Exp", false);
                // At the top level the gauge effect and its own label take the place of the bar
                // and the percentage.
                SetActive("Texture_GaugeEffect", true);
                SetLabelText("Label_GaugeMax", GetText("TEXT_CHARACTER_MANAGE_13"));
            }
        }
        SetActive("Sprite_GradeEffect", gradeEffect);
        SetGachaGradeSpr(root, c.charGrade, false, false);

        // The picture: the kind's icon; neither owned nor collected, its grade's silhouette.
        engine::UITexture* picture =
            SetLargeUITexture(root, "Texture_Char", c.spinePath + "_icon", "Prefabs_UI/Texture/icon_version_error");
        // A kind whose icon is drawn in the sprite sheets shows that drawing instead.
        const bool drawn = !picture || !picture->GetTexture();
        // Switched both ways, so a popup reused for a character with its own texture does not keep
        // the drawing of the one before.
        SetActive("Sprite_Char", drawn);
        if (drawn) {
            SetSprite(root, "Sprite_Char", c.spinePath + "_icon");
            const bool shadow = !m_bAlreadyExist && !m_bCollected;
            const char* colour = SilhouetteColour(c.charGrade);
            // White is set explicitly when no silhouette is wanted, which clears the tint a
            // previous record may have left.
            SetSpriteTint(root, "Sprite_Char",
                          shadow && colour ? GetColorFromString(colour) : engine::Color(1, 1, 1, 1));
        }
        if (picture) {
            const bool silhouette = !m_bAlreadyExist && !m_bCollected;
            // The shader is chosen anew on every refresh, so the picture returns to the normal one
            // after a silhouette.
            engine::ShaderMode shader = engine::ShaderMode::Normal;
            if (silhouette) engine::FindShader("Unlit/TransparentCharColor 1", shader);
            picture->SetShader(shader);
            // A silhouette whose grade has no colour keeps the picture's present colour; a
            // character shown openly is set to white.
            if (const char* colour = SilhouetteColour(c.charGrade); silhouette && colour)
                picture->SetColor(GetColorFromString(colour));
            else if (!silhouette)
                picture->SetColor(engine::Color(1, 1, 1, 1));
        }
        SetLabelText("Label_FriendsDesc", GetText(c.charDesc));

        auto* user = UserDataManager::instance();
        // The character's type doubles as the index of its equip slot. The uuids are compared only
        // for an owned character, so an unowned record is not taken for the equipped one.
        m_bEquipped = mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS && owned && user &&
                      user->GetEquippedFriendsUUID(static_cast<E_FRIENDS_INDEX>(c.charType)) == c.charUUID;
        SetActive("Sprite_Check", m_bEquipped);
        SetLabelText("Label_Equip", GetText("TEXT_SKILL_BTN_005"));
        // Level 0 belongs to a record without a level of its own, which cannot be equipped. The
        // equipped character gets the same greyed button, as there is nothing to change.
        if (!m_bEquipped && c.charLevel != 0) {
            SetButtonEnable(root, "Button_Equip", true);
        } else {
            if (buttonEquip) buttonEquip->SetState(engine::UIButtonState::Disabled);
            SetLabelTint(root, "Label_Equip", GetColorFromString("#ACACACFF"));
        }

        if (mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS) {
            // The price comes from the rows collected in InitUI. A level without a row, or a
            // negative cost for the grade, leaves the price label as it was.
            if (auto it = m_dicCardLevelData.find(c.charLevel); it != m_dicCardLevelData.end() && it->second) {
                SetPriceTypeSpriteOfItem(root, "Sprite_Price", kMedalItemType);
                if (int cost = CostOfGrade(*it->second, c.charGrade); cost >= 0)
                    SetLabelText("Label_Price", engine::Format("{0:n0}", cost));
            }
            // Three outcomes follow: below the top the level-up is offered; at the top with an
            // upgradeID the grade-up takes its place; at the top without one the level-up stays
            // visible but disabled.
            const bool top = IsMaxLevel(c);
            if (!top) {
                SetLabelText("Label_LevelUp", GetText("TEXT_SKILL_BTN_004"));
                SetLabelTint(root, "Label_LevelUp", GetColorFromString("#055AA5FF"));
                SetButtonEnable(root, "Button_LevelUp", true);
                SetActive("Button_GradeUp", false);
            } else if (c.upgradeID != 0) {
                SetActive("Button_LevelUp", false);
                SetActive("Button_GradeUp", true);
                SetPriceTypeSprite(root, "Sprite_GradeUpPrice", E_PRICE_TYPE_GEM);
                // The price is a named constant chosen by grade. A grade without such a key leaves
                // the label unchanged.
                if (const char* key = GradeUpCostKey(c.charGrade))
                    SetLabelText("Label_GradeUpPrice", GetConstantValue(key));
            } else {
                SetLabelText("Label_LevelUp", GetText("TEXT_SKILL_BTN_003"));
                SetLabelTint(root, "Label_LevelUp", GetColorFromString("#ACACACFF"));
                SetButtonEnable(root, "Button_LevelUp", false);
                SetActive("Button_GradeUp", false);
            }
            // A grade N character has no level-up, whatever its level row says.
            if (!owned || c.charGrade < Velmor::Enum::C) SetActive("Button_LevelUp", false);
        }

        // Skills: the main one, then each bonus skill, then empty slots; never the sub skill.
        // A kind's table record (a shelf tap, no level) carries no skill values: its skills read
        // as what they do, as in the book, not as a value sentence with the value left out.
        const bool represent = mode == E_FRIENDSINFO_POPUP_MODE_COLLECTION || c.charLevel < 1;
        // Slots are filled without gaps: with no main skill the first bonus skill moves into slot
        // 0. Bonus skills beyond SKILL_SLOT_COUNT are left out.
        int slot = 0;
        if (c.mainSkill.skillID != 0) SetSkillDesc(slot++, c.mainSkill.skillID, c.mainSkill.skillValue, represent);
        for (const CharacterSkillInfo& bonus : c.lstBonusSkill)
            if (bonus.skillID != 0 && slot < UICharacterManage::SKILL_SLOT_COUNT)
                SetSkillDesc(slot++, bonus.skillID, bonus.skillValue, represent);
        // The remaining slots are written too, or a reused popup would still show skills of the
        // previous character.
        for (; slot < UICharacterManage::SKILL_SLOT_COUNT; ++slot) SetSkillDesc(slot, 0, 0, represent);

        if (mode != E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS) {
            SetLabelText("Label_Gacha", GetText("cm_bt_ok"));
            // This comes after the button logic above on purpose: it has the last word, so only
            // the player's own mode keeps these three buttons.
            for (const char* b : {"Button_Equip", "Button_LevelUp", "Button_GradeUp"}) SetActive(b, false);
        } else if (owned) {
            // This runs after the picture was coloured and wins over it: an owned character is
            // shown in full colour even if both flags are false.
            SetPictureColour(root, "Texture_Char", GetColorFromString("#FFFFFFFF"));
            SetActive("Button_Gacha", false);
        }
    }
    // Only an equip asks for this part, as it changes what the collection and the book show.
    // Opening the popup passes false.
    if (!bRefreshCharacterManagePage) return;
    if (UICharacterManage* manage = UICharacterManage::instance) {
        manage->RefreshCards();
        manage->RefreshEquippedFriends();
        if (cardInfo) manage->ShowEquipEff(cardInfo->charType, false, false);
    }
    if (UIFriendsBook* book = UIFriendsBook::instance) book->RefreshCards();
}

void UIPopupFriendsInfo::SetSkillDesc(int index, int skillId, double skillValue, bool represent) {
    engine::Node* root = GetNode();
    // The index counts from 0 and the template's nodes from 1: index 0 writes "Sprite_Skill_1" and
    // "Label_Skill_1_Desc".
    const int n = index + 1;
    const std::string nameObj = engine::Format("Sprite_Skill_{0}_Name", n);
    SetEnableSpr(root, nameObj, true);
    SetLabelText(root, nameObj, YUUtils::GetTextFormat("skill_text", std::string()));
    const std::string desc = engine::Format("Label_Skill_{0}_Desc", n);
    const std::string icon = engine::Format("Sprite_Skill_{0}", n);
    // An id below 1 is an empty slot: it gets the placeholder text and icon, and no table is
    // asked.
    if (skillId < 1) {
        SetLabelText(root, desc, GetText("text_char_skill_3"));
        SetSprite(root, icon, "icon_cardSelect_item_n");
        return;
    }
    // The icon is shrunk only when a sprite came back for the skill.
    if (engine::UISprite* sprite = SetSkillTypeSprite(root, icon, skillId))
        sprite->node().SetLocalScale(kSkillIconScale);
    if (!represent) {
        SetSkillTypeDesc(root, desc, skillId, skillValue, false);
        return;
    }
    auto* skills = Master<CharacterskilldataMaster>();
    // Without a row for the skill the description keeps its present text.
    auto row = skills ? skills->Get<CharacterskilldataSQLData>(skillId) : nullptr;
    if (row) SetLabelText(root, desc, GetText(row->represent_text));
}

// ---- clicks ----------------------------------------------------------------------------------------

void UIPopupFriendsInfo::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    // Closing is handled before the ownership test, so it also works for a record the player does
    // not own.
    if (name == "Button_Close" || name == "Button_Gacha") return OnCloseUI();
    // Everything below sends the record's uuid to the server, so it needs an owned character. The
    // request methods rely on this test and do not repeat it.
    if (!cardInfo || !Owned(*cardInfo)) return;
    if (name == "Button_LevelUp") return LevelupProcess();
    if (name == "Button_GradeUp") return GradeupProcess();
    if (name != "Button_Equip") return;

    auto* user = UserDataManager::instance();
    if (!user) return;
    const auto slot = static_cast<E_FRIENDS_INDEX>(cardInfo->charType);
    // A tap for the character already in the slot ends here and sends nothing.
    if (user->GetEquippedFriendsUUID(slot) == cardInfo->charUUID) return;
    CharacterRef current = user->GetEquippedCostumeInfo(slot);
    // The hook may be unset, and calling an empty one would fail, so it is tested first.
    const bool lesson = TutorialHooks::Get().isTutorialOnProgressIndex &&
                        TutorialHooks::Get().isTutorialOnProgressIndex(kCharacterManageLesson);
    // The limit on producers is checked before the question below, so the player is not asked
    // about an equip that would then be refused.
    if (GetCharacterProductionSkillCount() > UICharacterInfoPopup::kMaxProducers) {
        TutorialHooks::NoteRefused("text_character_manage_36");
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(GetText("text_character_manage_36"));
        return;
    }
    // The question comes up only when a character above the plain grade N would leave the slot. An
    // empty slot, a grade N character or the running lesson goes straight to the equip.
    if (current && current->charGrade != Velmor::Enum::N && !lesson) {
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(
                GetText("TEXT_CHARACTER_MANAGE_10"), {this, &UIPopupFriendsInfo::OnEquip}, {}, GetText("cm_bt_cancel"),
                GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
        // From here the equip waits for the OK callback. The cancel callback is empty and leaves
        // everything as it was.
        return;
    }
    OnEquip();
}

// The town's producers with the shown character in its kind's slot, its holder counting
// there too.
int UIPopupFriendsInfo::GetCharacterProductionSkillCount() const {
    return cardInfo ? UICharacterInfoPopup::ProductionSkillCountWith(*cardInfo) : 0;
}

// Sends the equip with the button's collider off; the collider comes back when the request
// ends unanswered, so a refused equip leaves the button working.
void UIPopupFriendsInfo::OnEquip() {
    if (!cardInfo) return;
    // Slot and uuid are copied before the request goes out. cardInfo is class-wide and may point
    // to another character by the time the answer arrives.
    const auto slot = static_cast<E_FRIENDS_INDEX>(cardInfo->charType);
    const int64_t uuid = cardInfo->charUUID;
    SetEnableCollider(GetNode(), "Button_Equip", false);
    Velmor::Character::EquipCharacterNormalSlotReq req;
    req.set_charitemuuid(uuid);
    using Res = Velmor::Character::EquipCharacterNormalSlotRes;
    Velmor::NetworkManager::Instance().Request<Res>(req,
                                                    {this,
                                                     [this, slot, uuid](const Res&) {
                                                         // The player state is updated first because
                                                         // RefreshInfo reads the equipped uuid from it, and
                                                         // the collection is redrawn with it. The popup
                                                         // closes last.
                                                         if (auto* user = UserDataManager::instance())
                                                             user->SetEquippedCharacgter(slot, uuid);
                                                         RefreshInfo(true);
                                                         OnCloseUI();
                                                     }},
                                                    {this, [this](Velmor::RequestEnd) {
                                                         SetEnableCollider(GetNode(), "Button_Equip", true);
                                                         TutorialHooks::NoteRefused("Button_Equip");
                                                     }});
}

// ---- the level-up and grade-up views ----------------------------------------------------------------

void UIPopupFriendsInfo::HandToCollection(bool levelUp, const std::function<void(UICharacterManage&)>& fill) {
    // The popup closes only when the collection screen takes the character over; otherwise it
    // stays open. The callers' fill functions hold a reference to the server's answer, so they
    // have to run inside this call and must not be stored.
    if (UICharacterManage::TakeTarget(cardInfo, levelUp, commonDepth, commonSortOrder, commonPanel, fill))
        OnCloseUINow();
}

void UIPopupFriendsInfo::LevelupProcess() {
    Velmor::Character::EnterCharacterLevelUpReq req;
    // This relies on OnClicked having tested the record; the grade-up request does the same.
    req.set_charitemuuid(cardInfo->charUUID);
    using Res = Velmor::Character::EnterCharacterLevelUpRes;
    Velmor::NetworkManager::Instance().Request<Res>(req, {this, [this](const Res& res) {
                                                              HandToCollection(true, [&res](UICharacterManage& m) {
                                                                  // The answer's data goes in before the mode is
                                                                  // switched, so the level-up view has it when it
                                                                  // opens.
                                                                  m.SetLevelUpInfo(res);
                                                                  m.SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
                                                              });
                                                          }});
}

void UIPopupFriendsInfo::GradeupProcess() {
    Velmor::Character::EnterCharacterGradeUpReq req;
    req.set_charitemuuid(cardInfo->charUUID);
    using Res = Velmor::Character::EnterCharacterGradeUpRes;
    Velmor::NetworkManager::Instance().Request<Res>(req, {this, [this](const Res& res) {
                                                              // The grade-up takes the same path with its own
                                                              // answer and mode; the false tells the collection
                                                              // screen that this is not a level-up.
                                                              HandToCollection(false, [&res](UICharacterManage& m) {
                                                                  m.SetGradeUpInfo(res);
                                                                  m.SetMode(E_CHARACTERMANAGE_MODE_CARD_GRADEUP);
                                                              });
                                                          }});
}

// The game's gem shop is the store on its gem tab, opened as a popup over this one: no
// template of its own stands under another name.
void UIPopupFriendsInfo::OnPopupJewelShop() {
    if (UIManager::Exists()) UIManager::instance()->OnPopupJewelShop();
}

void UIPopupFriendsInfo::OnCloseUI() {
    UIBase::OnCloseUI();
    SetActive("Texture_Char", false);
    m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
}

// However the popup goes (its close, the hand-over to the collection, a scene change), the
// next opener starts from the player's own characters.
void UIPopupFriendsInfo::OnDestroy() {
    m_ePopupMode = E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS;
    UIBaseOf<UIPopupFriendsInfo>::OnDestroy();
}
