// The collection screen's level-up and grade-up modes: the material choice with its preview
// walk and medal price, the grade-up preview with its gem price, the requests and their
// effects, and the way to the result screen.
#include <algorithm>

#include "content/Character.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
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
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/character_cards.h"
#include "game/characters/screens/lasting_owner.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_level_up.h"
#include "game/content/clip_files.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_custom_popup_list.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr const char* kNotEnoughPopup = "UI_PopupNotEnoughVix";
constexpr float kFigureScale = 0.7f;
constexpr float kSkillIconScale = 0.8f;
constexpr int kFirstVictimSortingOrder = 31;
// How long an effect stands when its clip did not load.
constexpr float kEffectFallbackSeconds = 1.0f;
// A level-up material stands in its deck as its flat picture, a little larger than the
// figure's frame and raised; a character as its live figure where the deck's template lays
// the frame out.
constexpr const char* kCostumePictures = "Assets/AssetBundles/Character_Costume/";
constexpr const char* kMissingPicture = "Prefabs_UI/Texture/icon_version_error";
constexpr engine::Vec2 kDeckFigureSize{110, 110}, kDeckPictureSize{96, 96};
constexpr engine::Vec3 kDeckFigurePos{0, 10, 0}, kDeckPicturePos{2, 14, 0};

// Does nothing while no VXCommon exists, so callers may use it at any time, also from a reply that
// arrives after the screen is gone.
void SetPacketInput(bool on) {
    if (auto* root = VXCommon::Existing()) root->SetPacketInputEnable(on);
}

// Whole percent of a share, cut towards zero, in integers; 0 without a total.
int Percent(int part, int total) { return total > 0 ? std::max(0, part * 100 / total) : 0; }

// Grades run from 0 to 4, so 3 gives "A"; a number outside that range falls back to "N" instead of
// reading past the table.
const char* GradeName(int grade) {
    static constexpr const char* kNames[] = {"N", "C", "B", "A", "S"};
    return grade >= 0 && grade <= 4 ? kNames[grade] : "N";
}

CharacterSkillInfo SkillOf(const Velmor::Struct::CharacterSkill& s) { return CharacterSkillInfo(s); }

// The skill set of the rows: main, sub when it has a value, each bonus skill.
std::vector<CharacterSkillInfo> RowSkills(const CharacterSkillInfo& main, const CharacterSkillInfo& sub,
                                          const std::vector<CharacterSkillInfo>& bonus) {
    // The place in this list decides the slot, and a skill left out leaves no gap. With a main
    // skill, a sub skill of value 0 and two bonus skills, the list holds three entries and the
    // first bonus skill takes slot 2.
    std::vector<CharacterSkillInfo> out;
    if (main.skillID) out.push_back(main);
    if (sub.skillID && sub.skillValue > 0) out.push_back(sub);
    for (const CharacterSkillInfo& b : bonus)
        if (b.skillID) out.push_back(b);
    return out;
}

// Fills the numbered skill slots under root from the front of the list. Slots with no skill get
// the placeholder text and icon, so a shorter list overwrites what an earlier call wrote; skills
// beyond the last slot are not shown.
void ShowSkillRows(engine::Node* root, const std::vector<CharacterSkillInfo>& skills) {
    if (!root) return;
    for (int n = 1; n <= UICharacterManage::SKILL_SLOT_COUNT; ++n) {
        engine::Node* group = root->FindDeep(engine::Format("Skill{0}_Group", n), true);
        if (!group) continue;
        group->SetActive(true);
        UIBase::SetLabelText(group, engine::Format("Label_Skill_{0}_Name", n),
                             YUUtils::GetTextFormat("skill_text", ""));
        const std::string desc = engine::Format("Label_Skill_{0}_Desc", n);
        const std::string sprite = engine::Format("Sprite_Skill_{0}", n);
        // Slots count from 1 and the list from 0. With two skills, n = 2 still reads skills[1],
        // while n = 3 is past the list and takes the placeholder.
        if (n > static_cast<int>(skills.size())) {
            UIBase::SetLabelText(group, desc, YUUtils::GetText("text_char_skill_3"));
            UIBase::SetSprite(group, sprite, "icon_cardSelect_item_n");
            continue;
        }
        const CharacterSkillInfo& s = skills[static_cast<size_t>(n - 1)];
        // The icon at its own size, a little smaller, as on the result screen.
        if (engine::UISprite* icon = UIBase::SetSkillTypeSprite(group, sprite, s.skillID))
            icon->node().SetLocalScale(engine::Vec3(kSkillIconScale, kSkillIconScale, 1));
        UIBase::SetSkillTypeDesc(group, desc, s.skillID, s.skillValue, true);
    }
}

// The chosen material in its deck: a level-up material's picture with the live figure off, or
// the character's live figure with no plain picture under it.
void ShowDeckFigure(engine::Node* deck, const CharacterCostumeInfo& m) {
    engine::Node* node = deck ? YUUtils::FindGameObject(deck, "Texture_Char") : nullptr;
    auto* texture = node ? node->GetComponent<engine::UITexture>() : nullptr;
    if (!texture) return;
    auto* render = node->GetComponent<UICharacterRenderTexture>();
    if (m.charType == Velmor::Enum::LV_UP_MATERIAL) {
        // The same widget serves both looks, so the live figure is switched off before the flat
        // picture is set on it.
        if (render) {
            render->Load("");
            render->SetEnabled(false);
        }
        UIBase::SetUITexture(deck, "Texture_Char", kCostumePictures + m.spinePath + "_icon", false, kMissingPicture);
        node->SetLocalPosition(kDeckPicturePos);
        texture->SetSize(kDeckPictureSize);
        return;
    }
    // This deck may have shown a flat picture before, so everything the branch above changed is
    // set back here: the figure's component, the position and the size.
    if (render) render->SetEnabled(true);
    node->SetLocalPosition(kDeckFigurePos);
    texture->SetSize(kDeckFigureSize);
    UICharacterRenderTexture* figure = UIBase::SetSpineCharacterRenderTexture(
        deck, "Texture_Char", m.spinePath, kFigureScale, true, engine::Vec3(0, -10, 0));
    // A picture a material left goes: the widget shows the figure's own target again.
    texture->SetRenderTexture(figure ? figure->Target() : nullptr);
}

constexpr const char* kGaugeFront = "gauge_card_front";
constexpr const char* kGaugeEdge = "#98440081";

// Changes the picture of the bar's filled part. Nothing happens when the bar is not found, has no
// progress component, or its foreground is not a sprite.
void SetBarFill(engine::Node* root, const char* bar, const char* sprite) {
    engine::Node* node = root ? YUUtils::FindGameObject(root, bar) : nullptr;
    auto* progress = node ? node->GetComponent<engine::UIProgressBar>() : nullptr;
    if (auto* fill = progress ? dynamic_cast<engine::UISprite*>(progress->Foreground()) : nullptr)
        fill->SetSpriteName(sprite);
}

// Draws a large experience gauge in one of two looks. Both set the fill sprite, the text and the
// tint, because the preview moves the same gauge back and forth as materials are chosen and
// removed.
void ShowGauge(engine::Node* root, const char* bar, const char* label, bool top, int exp, int need) {
    if (!root) return;
    if (top) {
        UIBase::SetProgressBarValue(root, bar, 1.0f);
        SetBarFill(root, bar, "gauge_card_max");
        UIBase::SetLabelText(root, label, YUUtils::GetText("TEXT_CHARACTER_MANAGE_13"));
        UIBase::SetLabelTint(root, label, "#FFE554FF", "#D23A0BFF");
        return;
    }
    // Without a need the bar is empty and the text is "0%", which avoids a division by zero. With
    // 45 of 200 the bar stands at 0.225 and the text reads "22%", since Percent cuts the fraction.
    UIBase::SetProgressBarValue(root, bar, need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f);
    SetBarFill(root, bar, kGaugeFront);
    UIBase::SetLabelText(root, label, engine::Format("{0}%", Percent(exp, need)));
    UIBase::SetLabelTint(root, label, "#FFFFFFFF", kGaugeEdge);
}

// A small card's experience: the full look at the top level, else the bar and its percent.
void ShowCardGauge(engine::Node* card, const CharacterCostumeInfo& c, bool top) {
    // The two looks exclude each other: exactly one of the progress bar and the full-gauge effect
    // is switched on, so a card reused for another record drops the look it had.
    UIBase::SetEnable(card, "Progress_Exp", !top);
    UIBase::SetEnable(card, "Texture_GaugeEffect", top);
    if (top) {
        UIBase::SetLabelText(card, "Label_GaugeMax", YUUtils::GetText("TEXT_CHARACTER_MANAGE_13"));
        return;
    }
    UIBase::SetProgressBarValue(card, "Progress_Exp",
                                c.charTotalExp > 0 ? static_cast<float>(c.charExp) / c.charTotalExp : 0.0f);
    SetBarFill(card, "Progress_Exp", kGaugeFront);
    UIBase::SetLabelText(card, "Label_ProgressVal", engine::Format("{0}%", Percent(c.charExp, c.charTotalExp)));
    UIBase::SetLabelTint(card, "Label_ProgressVal", "#FFFFFFFF", kGaugeEdge);
}

}  // namespace

// ---- growth data ----------------------------------------------------------------------------------

void UICharacterManage::SetLevelUpInfo(const Velmor::Character::EnterCharacterLevelUpRes& res) {
    // The holder is made at the first reply and filled again by later ones. Until then GainOf and
    // PriceOf give 0 and WalkLevels gives an empty walk.
    if (!levelupInfo) levelupInfo = std::make_unique<LevelUpInfo>();
    levelupInfo->Set(res);
}

void UICharacterManage::SetGradeUpInfo(const Velmor::Character::EnterCharacterGradeUpRes& res) {
    // As with the level-up data, one holder is kept for all replies. ShowGradeUpView still works
    // without it and then shows default growth values and a price of 0.
    if (!gradeInfo) gradeInfo = std::make_unique<GradeUpInfo>();
    gradeInfo->Set(res);
}

bool UICharacterManage::IsMaxLevel(const CharacterCostumeInfo& record) const {
    // Mini characters have a fixed top level of 10 whatever their grade; for the others the top
    // depends on the grade, and the result screen's rule decides it.
    if (record.isMiniCharacter) return record.charLevel == 10;
    return UIFriendsLevelUp::IsMaxLevel(static_cast<E_CARD_RARITY>(record.charGrade), record.charLevel, false);
}

// Experience one material gives, looked up by its own grade and then its level, both counted from
// 1. A material of grade 2 and level 5 reads table[1], entry 4. Anything outside the tables gives
// 0.
int UICharacterManage::GainOf(const CharacterCostumeInfo& m) const {
    // Guarded look-ups: the server's tables may be shorter than a record's grade or level.
    if (!levelupInfo || m.charGrade < 1 || m.charLevel < 1) return 0;
    const auto& table = levelupInfo->lstRewardExp;
    if (static_cast<size_t>(m.charGrade - 1) >= table.size()) return 0;
    const auto& row = table[static_cast<size_t>(m.charGrade - 1)];
    return m.charLevel - 1 < row.expsbylv_size() ? row.expsbylv(m.charLevel - 1) : 0;
}

// Medals one material costs. Unlike GainOf, the row comes from the target's grade and only the
// column from the material's level: a target of grade 3 with a material of level 2 reads table[2],
// entry 1.
int UICharacterManage::PriceOf(const CharacterCostumeInfo& m) const {
    if (!levelupInfo || !targetCostumeInfo || targetCostumeInfo->charGrade < 1 || m.charLevel < 1) return 0;
    const auto& table = levelupInfo->lstCostCoin;
    if (static_cast<size_t>(targetCostumeInfo->charGrade - 1) >= table.size()) return 0;
    const auto& row = table[static_cast<size_t>(targetCostumeInfo->charGrade - 1)];
    return m.charLevel - 1 < row.costpankoromedalbylv_size() ? row.costpankoromedalbylv(m.charLevel - 1) : 0;
}

// Works out where the target would stand after gaining this much experience, without changing the
// record. The preview and the check for further materials both rely on it, so they agree on when
// the top is reached.
UICharacterManage::Walk UICharacterManage::WalkLevels(int gained) const {
    Walk w;
    if (!targetCostumeInfo || !levelupInfo) return w;
    const auto& growth = levelupInfo->lstGrowthInfo;
    // Row 0 of the growth table belongs to level 1, so the number of rows is also the highest
    // level the walk can reach.
    const int top = static_cast<int>(growth.size());
    // Experience needed to leave a level; 0 for a level outside the table.
    auto need = [&growth](int level) {
        return level >= 1 && level <= static_cast<int>(growth.size())
                   ? growth[static_cast<size_t>(level - 1)].totalexp()
                   : 0;
    };
    w.level = targetCostumeInfo->charLevel;
    // The gain is added to the experience already held in the current level. At level 3 with 40
    // held, a gain of 150 and needs of 100 and then 120, 190 pays the first 100 and the walk ends
    // at level 4 with 90 of 120.
    w.exp = targetCostumeInfo->charExp + gained;
    w.need = need(w.level);
    // With no experience at all the walk is skipped; otherwise a level whose need is 0 would be
    // passed for nothing, because 0 >= 0 holds.
    if (w.exp != 0)
        while (w.exp >= w.need && w.level < top) {
            // The need of the level being left is paid before the level rises, and the next need
            // is read after it. The level grows on each turn and is bounded by top, so the loop
            // ends; experience left over at the top stays in exp.
            w.exp -= w.need;
            w.level += 1;
            w.need = need(w.level);
        }
    // An empty table has no top level, so missing growth data does not count as having reached it.
    w.top = top > 0 && w.level >= top;
    return w;
}

// Tells whether the materials chosen so far already bring the target to the top level; the one
// about to be added is not counted. A target that stands at the top with nothing chosen gives true
// as well.
bool UICharacterManage::IsNextLevelMax() const {
    if (!targetCostumeInfo) return false;
    int gained = 0;
    for (size_t i = 0; i < listSelectedVictim.size() && i < kMaxMaterials; ++i)
        if (listSelectedVictim[i]) gained += GainOf(*listSelectedVictim[i]);
    return WalkLevels(gained).top;
}

// ---- the level-up view -----------------------------------------------------------------------------

void UICharacterManage::ShowLevelUpView() {
    // The order matters: the target is drawn with its present level, gauge and skills first, then
    // RefreshSelectedVictims writes the preview over the same labels. The other way round, the
    // preview would be lost.
    ShowLevelUpTarget();
    RefreshSelectedVictims();
    SortLevelUpCardAndRefresh(m_eLevelUpSortMode, true);
}

// Brings the order list's shown entry in line with the current sort mode. Entry 0 stands for the
// order by level and entry 1 for any other mode, so a list with fewer than two entries is left
// alone.
void UICharacterManage::ShowLevelUpOrder() {
    UICustomPopupList* list = _levelUpPopupList.Get();
    if (!list || list->ItemList.size() < 2) return;
    const std::string& entry = list->ItemList[m_eLevelUpSortMode == E_CARD_SORT_MODE_LEVEL ? 0 : 1];
    // Nothing is redrawn when the right entry is already shown.
    if (list->selectedItem == entry) return;
    list->selectedItem = entry;
    if (engine::UILabel* label = list->SelectedLabel.Get())
        UIBase::SetLabelText(label->GetNode(), list->isTextKey ? GetText(entry) : entry);
    list->Refresh();
}

// Draws the target as it is now: level, gauge, skills, card, grade light and live figure. Chosen
// materials play no part here; RefreshSelectedVictims adds their effect.
void UICharacterManage::ShowLevelUpTarget() {
    engine::Node* card = objLevelUpChar.Get();
    CharacterRef t = targetCostumeInfo;
    if (!card || !t) return;
    engine::Node* info = objLevelUpInfo.Get();
    UIBase::SetLabelText(info, "Label_LevelUpInfo_Level", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", t->charLevel));
    ShowGauge(info, "Progress_LevelUp_Exp", "Label_Progress_LevelUp_Exp", IsMaxLevel(*t), t->charExp, t->charTotalExp);
    ShowSkillRows(info, RowSkills(t->mainSkill, t->subSkill, t->lstBonusSkill));
    UIBase::SetEnable(card, "Sprite_SecretMark", t->isSecretCharacter);
    // The target's card wears its grade as every card does: its face, its emblem, its level and
    // the marks of its own skills.
    CharacterCards::ShowMyCardInfo(card, t->charLevel, t->charGrade);
    CharacterCards::ShowSkills(card, *t);
    // The grade's light stands over the card, beside it in the view.
    engine::Node* extras = GetControl("Card_LvUp_Extras");
    // Only grades S and A have a light. For the others the null name hides the sprite, which also
    // clears the light of a target shown before.
    const char* light = t->charGrade == Velmor::Enum::S   ? "effect_levleup_select_02"
                        : t->charGrade == Velmor::Enum::A ? "effect_levleup_select_03"
                                                          : nullptr;
    UIBase::SetEnable(extras, "Sprite_GradeLight", light != nullptr);
    if (light) UIBase::SetSprite(extras, "Sprite_GradeLight", light);
    UIBase::SetSpineCharacterRenderTexture(card, "Texture_Char", t->spinePath, kFigureScale, true,
                                           engine::Vec3(0, -10, 0));
}

// Redraws the decks, the button and the preview from listSelectedVictim and adds up the price
// anew. OnLevelUpConfirm compares the medals with that sum, so a change to the choice has to be
// followed by this call before the player can confirm.
void UICharacterManage::RefreshSelectedVictims() {
    m_nLevelUpPrice = 0;
    engine::Node* group = objCardLevelUpListGroup.Get();
    // The button depends only on whether something is chosen. Whether the medals suffice is
    // checked at the press, so the player can still reach the shortage notice.
    const bool any = !listSelectedVictim.empty();
    if (group) {
        UIBase::SetEnableCollider(group, "Button_LevelUp", any);
        UIBase::SetButtonSprite(group, "Button_LevelUp", any ? "btn_blue_big" : "btn_dim_big");
        UIBase::SetLabelTint(group, "Label_LevelUp", GetColorFromString(any ? "#055AA5FF" : "#ACACACFF"));
        // The price keeps its white; its outline is dimmed with the button.
        UIBase::SetLabelTint(group, "Label_LevelUpPrice", "#FFFFFFFF", any ? "#258EC0FF" : "#ACACACFF");
        UIBase::SetSpriteTint(group, "Sprite_LevelUpPriceType", GetColorFromString(any ? "#FFFFFFFF" : "#FFFFFF74"));
    }
    int gained = 0;
    for (size_t d = 0; d < objLevelUpDecks.size(); ++d) {
        engine::Node* deck = objLevelUpDecks[d].Get();
        // A deck past the end of the choice gets a null record and so its empty look. Materials
        // fill the decks from the front, and removing one moves the later ones up.
        CharacterRef m = d < listSelectedVictim.size() ? listSelectedVictim[d] : nullptr;
        // Gain and price are added before the check for the deck's node, so a material counts even
        // when its deck is not in the view.
        if (m) {
            gained += GainOf(*m);
            m_nLevelUpPrice += PriceOf(*m);
        }
        if (!deck) continue;
        UIBase::SetEnable(deck, "CharGroup", static_cast<bool>(m));
        UIBase::SetEnable(deck, "Texture_Char", static_cast<bool>(m));
        UIBase::SetEnable(deck, "Button_Remove", static_cast<bool>(m));
        UIBase::SetEnable(deck, "Sprite_SelectMaterial", !m);
        UIBase::SetEnable(deck, "Sprite_Grade", static_cast<bool>(m));
        UIBase::SetEnable(deck, "Sprite_GradeLow", static_cast<bool>(m));
        // An empty deck is finished here; the lines below read the record.
        if (!m) continue;
        UIBase::SetEnable(deck, "Sprite_GradeEffect", m->charGrade == Velmor::Enum::S);
        UIBase::SetFriendsGradeSprite(deck, "Sprite_Grade", m->charGrade);
        ShowDeckFigure(deck, *m);
    }
    if (levelUpCardGrid) levelUpCardGrid->Reposition();
    // Without a target there is nothing to preview, but the decks and the button above are already
    // up to date.
    if (!targetCostumeInfo) return;
    const Walk w = WalkLevels(gained);
    engine::Node* info = objLevelUpInfo.Get();
    // From here on the labels show the level the target would reach, not the one it has. With
    // nothing chosen the gain is 0.
    UIBase::SetLabelText(info, "Label_LevelUpInfo_Level", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", w.level));
    ShowGauge(info, "Progress_LevelUp_Exp", "Label_Progress_LevelUp_Exp", w.top, w.exp, w.need);
    if (group) UIBase::SetLabelText(group, "Label_LevelUpPrice", engine::Format("{0:n0}", m_nLevelUpPrice));
    // The two choices have no common storage, so the result is a temporary copy of the table; the
    // const reference keeps it alive until the function ends.
    const auto& growth = levelupInfo ? levelupInfo->lstGrowthInfo : std::vector<Velmor::Struct::CharacterGrowthInfo>{};
    // The skills come from the growth row of the previewed level, so the player sees their values
    // after the level-up. A level with no row leaves the skills as they were drawn before.
    if (w.level >= 1 && w.level <= static_cast<int>(growth.size())) {
        const auto& g = growth[static_cast<size_t>(w.level - 1)];
        std::vector<CharacterSkillInfo> bonus;
        for (const auto& b : g.bonusskills()) bonus.push_back(SkillOf(b));
        ShowSkillRows(info, RowSkills(SkillOf(g.mainskill()), SkillOf(g.subskill()), bonus));
    }
    // The table is laid out again after the price text is set, since the label's width changes
    // with the number.
    RefreshUITable(group, "PriceGroup");
}

// Decides which records the material list offers. Grade N, locked, mini and unmarked records are
// out, and so is whatever is in use. Records already chosen still pass, because they stay in the
// list with a check mark.
bool UICharacterManage::FitsAsMaterial(const CharacterCostumeInfo& c) const {
    const CharacterRef& t = targetCostumeInfo;
    auto* user = UserDataManager::instance();
    if (!t || !user || c.charGrade == Velmor::Enum::N || c.charUUID < 1 || c.isLocked || !c.isLevelUpMaterial ||
        c.isMiniCharacter)
        return false;
    const bool material = c.charType == Velmor::Enum::LV_UP_MATERIAL;
    // A level-up material fits a target of any type. A character must be neither the target itself
    // nor the one equipped for the puzzle, and it must match the target's kind.
    if (!material) {
        if (c.charUUID == t->charUUID || user->GetEquippedPuzzleCharacterUUID() == c.charUUID) return false;
        // Special characters go only with special ones, and ordinary ones only with the same type.
        // An ordinary character of the target's type is therefore refused when the target is
        // special.
        const bool bothSpecial = c.isSpecialCharacter && t->isSpecialCharacter;
        const bool sameType = !c.isSpecialCharacter && !t->isSpecialCharacter && c.charType == t->charType;
        if (!bothSpecial && !sameType) return false;
    }
    // This check and the next hold for level-up materials as well: a record equipped as a friend
    // for its type, or in use in the event stage, is not offered.
    if (user->GetEquippedFriendsUUID(static_cast<E_FRIENDS_INDEX>(c.charType)) == c.charUUID) return false;
    return !EventStageState::Victories::IsEquiped(c.charUUID);
}

// Gathers the fitting records again and then either rebuilds the rows or only redraws them. Use
// reset when the order or the target changes; without it the rows and the scroll position stay,
// which suits a change of check marks.
void UICharacterManage::SortLevelUpCardAndRefresh(E_CARD_SORT_MODE order, bool reset) {
    m_eLevelUpSortMode = order;
    listLevelUpCardInfo.clear();
    if (auto* user = UserDataManager::instance())
        for (const CharacterRef& c : user->GetFriendsCostumeInfoList(false))
            if (c && FitsAsMaterial(*c)) listLevelUpCardInfo.push_back(c);
    if (reset) {
        // Sorted before the rows are made, because each row takes its index and its record from
        // the place in this list.
        SortCards(listLevelUpCardInfo, order, false);
        m_LevelUpCardList.Clear();
        for (size_t i = 0; i < listLevelUpCardInfo.size(); ++i) {
            auto row = std::make_shared<CharacterCardInfo>();
            row->index = static_cast<int>(i);
            row->cardInfo = listLevelUpCardInfo[i];
            m_LevelUpCardList.AddInfo(static_cast<int>(i), row);
        }
        m_LevelUpCardList.Refresh(true);
        if (auto* scroll = m_LevelUpCardList.GetScrollView()) scroll->ResetPosition();
    } else {
        // Here the gathered list is not sorted, so its order can differ from the rows on screen.
        // The rows keep their own records, which is why a tap is resolved through
        // m_LevelUpCardList and not by an index into listLevelUpCardInfo.
        for (int key : m_LevelUpCardList.GetKeyList())
            if (UIListBaseInfo* info = m_LevelUpCardList.GetInfo(key)) info->isDirty = true;
        m_LevelUpCardList.UpdateInfo();
    }
    UIBase::SetEnable(objCardLevelUpListGroup.Get(), "Label_LevelUpNoCard", listLevelUpCardInfo.empty());
}

// Compares by UUID and not by pointer, so two record objects of the same character count as one.
bool UICharacterManage::IsChosen(const CharacterCostumeInfo& c) const {
    return std::any_of(listSelectedVictim.begin(), listSelectedVictim.end(),
                       [&c](const CharacterRef& v) { return v && v->charUUID == c.charUUID; });
}

void UICharacterManage::SetLevelUpCardInfo(engine::Node* row, UIListBaseInfo& info) {
    auto* card = dynamic_cast<CharacterCardInfo*>(&info);
    if (!card || !card->cardInfo || !row) return;
    const CharacterCostumeInfo& c = *card->cardInfo;
    // Show draws the common parts of the card first; the lines after it then set the groups, the
    // check mark and the gauge for this list.
    CharacterCards::Show(row, c);
    UIBase::SetEnable(row, "Anchor_SkillGroup", true);
    UIBase::SetEnable(row, "Anchor_PurchaseGroup", false);
    UIBase::SetEnable(row, "Anchor_CardPeriod", false);
    UIBase::SetEnable(row, "Sprite_Check", IsChosen(c));
    ShowCardGauge(row, c, IsMaxLevel(c));
}

// Draws a card of the level-up effect; PlayGrowthEffect uses it for the target as well as for the
// copies of the material cards.
void UICharacterManage::SetLevelUpVictimCardInfo(engine::Node* card, const CharacterCostumeInfo& record) {
    if (!card) return;
    CharacterCards::Show(card, record);
    ShowCardGauge(card, record, IsMaxLevel(record));
}

// A tap on a list card adds its record to the choice or takes it out again. The checks run in a
// fixed order: removal comes before the tests for a full choice and for the top level, so a chosen
// card can be dropped in both of those cases.
void UICharacterManage::ToggleVictim(const CharacterRef& record) {
    if (!record) return;
    // A choice already over the limit is left untouched: the tap only brings the message.
    if (listSelectedVictim.size() > kMaxMaterials) {
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(GetText("TEXT_CHARACTER_MANAGE_33"));
        return;
    }
    auto at = std::find_if(listSelectedVictim.begin(), listSelectedVictim.end(),
                           [&record](const CharacterRef& v) { return v && v->charUUID == record->charUUID; });
    if (at != listSelectedVictim.end()) {
        listSelectedVictim.erase(at);
    } else if (listSelectedVictim.size() == kMaxMaterials) {
        // The limit itself is allowed: the material that reaches it is still taken, and the next
        // new one gets this message.
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(GetText("TEXT_CHARACTER_MANAGE_33"));
    } else if (IsNextLevelMax()) {
        // The materials already chosen reach the top level, so a further one would be spent for
        // nothing.
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(GetText("TEXT_CHARACTER_MANAGE_32"), {}, {});
        return;
    } else {
        listSelectedVictim.push_back(record);
    }
    // Price, decks and preview first, then the list without a reset, so the check marks change
    // while the player keeps the scroll position.
    RefreshSelectedVictims();
    SortLevelUpCardAndRefresh(m_eLevelUpSortMode, false);
}

void UICharacterManage::BackToList() {
    // Both lists are emptied before the mode changes, so the switch starts with no material
    // chosen.
    listFriendsCardInfo.clear();
    listSelectedVictim.clear();
    SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
    UpdateCharacterCount();
}

// Handles the clicks of both growth modes and returns true for a name it knows, even when there
// was nothing to do. The slot is a deck's index for the chosen materials but a list key for the
// cards below.
bool UICharacterManage::OnLevelUpClick(engine::Node* obj, const std::string& name, int slot) {
    (void)obj;
    if (name == "Button_Back") {
        BackToList();
        return true;
    }
    if (name == "Button_Remove") {
        // A slot with no material behind it is taken as handled and changes nothing.
        if (slot < 0 || slot >= static_cast<int>(listSelectedVictim.size())) return true;
        // The material goes back to the row of the list that holds it; one no row holds stays chosen.
        const CharacterRef& chosen = listSelectedVictim[static_cast<size_t>(slot)];
        const bool listed =
            chosen && std::any_of(listLevelUpCardInfo.begin(), listLevelUpCardInfo.end(),
                                  [&chosen](const CharacterRef& c) { return c && c->charUUID == chosen->charUUID; });
        // The name chosen refers to the element itself, so it must not be read once the erase has
        // run.
        if (listed) listSelectedVictim.erase(listSelectedVictim.begin() + slot);
        RefreshSelectedVictims();
        SortLevelUpCardAndRefresh(m_eLevelUpSortMode, false);
        return true;
    }
    if (name == "Card_LvUp") {
        if (targetCostumeInfo)
            UICharacterInfoPopup::RequestEnter(targetCostumeInfo, E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM, true, true,
                                               nullptr);
        return true;
    }
    // Matched by part of the name, so that each deck's own name can lead here; the slot tells
    // which one was tapped.
    if (name.find("SelectedVictims") != std::string::npos) {
        if (slot >= 0 && slot < static_cast<int>(listSelectedVictim.size()))
            UICharacterInfoPopup::RequestEnter(listSelectedVictim[static_cast<size_t>(slot)],
                                               E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM, true, true, nullptr);
        return true;
    }
    if (name == "Button_LevelUp") {
        OnLevelUpConfirm();
        return true;
    }
    if (name == "Button_GradeUp") {
        OnGradeUpConfirm();
        return true;
    }
    if (name.find("LevelUpCardDeck") != std::string::npos) {
        // The key is resolved through the list's rows, and a key with no card row is ignored.
        if (auto* card = dynamic_cast<CharacterCardInfo*>(m_LevelUpCardList.GetInfo(slot)))
            ToggleVictim(card->cardInfo);
        return true;
    }
    return false;
}

// ---- level-up ------------------------------------------------------------------------------------------

void UICharacterManage::OnLevelUpConfirm() {
    // Checks the choice and the medals and asks the player; the request goes out only from the
    // confirmed message.
    if (listSelectedVictim.empty() || !targetCostumeInfo) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    // Holding exactly the price is enough: 500 medals pay for a price of 500, and 499 open the
    // shortage notice.
    if (user->GetPankoroMedalCount() < m_nLevelUpPrice) {
        // Too few medals: the store's shortage popup says so; nothing is sent.
        // Without the store's notice, the same text in a message.
        if (!Screens::Open(kNotEnoughPopup) && MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(GetText("TEXT_GACHA_6"));
        return;
    }
    if (!MessagePopupManager::Exists()) return;
    MessagePopupManager::instance()->MessageBox(GetText("TEXT_CHARACTER_MANAGE_31"), {this, [this] { SendLevelUp(); }},
                                                {this, [this] {
                                                     // Declining gives back both clicks and packet input.
                                                     SetClickable(true);
                                                     SetPacketInput(true);
                                                 }});
}

// Locks the screen, keeps the before picture and sends the choice. The lock has three ways out: no
// record found after the reply, a refused request, or the end of the effect. A new exit must
// release it too.
void UICharacterManage::SendLevelUp() {
    if (!targetCostumeInfo) return;
    SetClickable(false);
    HoldGrowthInput(true);
    // The copy has to be taken before the request, because the result screen sets it against the
    // record found after the reply.
    UIFriendsLevelUp::beforeCostumeInfo = UserDataManager::GetCopyCostumeInfo(*targetCostumeInfo);
    Velmor::Character::LevelUpCharacterReq req;
    req.set_charitemuuid(targetCostumeInfo->charUUID);
    for (const CharacterRef& m : listSelectedVictim)
        if (m) req.add_selectedcharitemuuids(m->charUUID);
    using Res = Velmor::Character::LevelUpCharacterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {this,
         [this](const Res& res) {
             auto* user = UserDataManager::instance();
             // The reply supplies only the UUID here; the record itself is looked up in the user
             // data.
             CharacterRef after = user ? user->GetCharacterCostumeInfoByUUID(res.aftercharacter().itemuuid()) : nullptr;
             if (!after) {
                 // No record to show: give the screen back, open no result.
                 SetClickable(true);
                 HoldGrowthInput(false);
                 return;
             }
             UIFriendsLevelUp::afterCostumeInfo = after;
             // The target is replaced before the effect starts, so the effect's card shows the new
             // level. The chosen materials stay in their list, since the effect still draws its
             // cards from it.
             targetCostumeInfo = after;
             StartRoutine(PlayGrowthEffect(false));
         }},
        // A refused level-up gives the screen and the input back.
        {Lasting(this), [self = engine::Ref<UICharacterManage>(this)](Velmor::RequestEnd) {
             // Packet input comes back first, whether or not the screen still exists. Only the
             // lines after the check touch the screen, hence the reference in place of a plain
             // this.
             SetPacketInput(true);
             if (!self) return;
             self->_growthHoldsInput = false;
             self->SetClickable(true);
         }});
}

// ---- grade-up ------------------------------------------------------------------------------------------

namespace {
// The grade-up view's parts in their group (the template's places for the one row), and what
// the stacked layout of a taller screen needs: the title's foot and the guide's board top from
// the screen's top and bottom, the group's anchor (its offset and share of the height), the
// cards' and the panel's heights and the air between them.
struct GradeUpPart {
    const char* name;
    engine::Vec2 row, stacked;  // stacked: x, and 1 for the cards' line or 0 for the panel's
};
constexpr GradeUpPart kGradeUpParts[] = {
    {"TargetCard", {-260, 60}, {-190, 1}},   {"Sprite_Arrow", {-100, 60}, {0, 1}},
    {"GradeUpCard", {80, 60}, {190, 1}},     {"GradeUpEffectGroup", {80, 60}, {190, 1}},
    {"GradeUpInfoGroup", {360, 90}, {0, 0}},
};
constexpr float kTitleFoot = 60, kBoardTop = 269, kGroupOffset = -170, kGroupShare = -0.25f;
constexpr float kCardsHeight = 220, kPanelHeight = 200, kStackGap = 24, kStackMargin = 24;
}  // namespace

// Places the grade-up parts in one row, or on a tall screen with the cards above the panel. The
// height decides, and the positions are set in both cases, so the function can run again after a
// change.
void UICharacterManage::FitGradeUpToHeight() {
    engine::Node* group = objCardGradeUpGroup.Get();
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    if (!group || !root) return;
    const float h = root->ActiveHeight();
    // Heights count from the screen's middle, upwards positive. At a height of 1000 the free band
    // runs from 440 down to -231.
    const float top = h / 2 - kTitleFoot, bottom = -h / 2 + kBoardTop;
    const float block = kCardsHeight + kStackGap + kPanelHeight;
    // The block is 220 + 24 + 200 = 444 high and needs 24 of air on both sides, 492 in all. The
    // band is the height less 329, so the stacked layout starts at a height of 821.
    const bool stacked = top - bottom >= block + 2 * kStackMargin;
    // The block's middle is the free band's; the group itself stands where its anchor puts it.
    const float groupY = h / 2 + kGroupOffset + kGroupShare * h;
    // Taking off groupY turns the screen position into one inside the group. At 1000 the band's
    // middle is 104.5 and groupY is 80, which leaves 24.5; the cards then stand at 136.5 and the
    // panel at -97.5, with the gap of 24 between their edges.
    const float middle = (top + bottom) / 2 - groupY;
    const float cardsY = middle + block / 2 - kCardsHeight / 2, panelY = middle - block / 2 + kPanelHeight / 2;
    for (const GradeUpPart& part : kGradeUpParts)
        if (engine::Node* node = group->FindDeep(part.name, true)) {
            const engine::Vec2 at =
                stacked ? engine::Vec2(part.stacked.x, part.stacked.y > 0 ? cardsY : panelY) : part.row;
            // Only x and y move; the depth stays as the template set it.
            node->SetLocalPosition(engine::Vec3(at, node->LocalPosition().z));
        }
}

// Draws the target beside what it would become. It runs when the view is shown and again from
// PlayGrowthEffect, where the target is already the upgraded record.
void UICharacterManage::ShowGradeUpView() {
    CharacterRef t = targetCostumeInfo;
    engine::Node* group = objCardGradeUpGroup.Get();
    if (!t || !group) return;
    FitGradeUpToHeight();
    auto* user = UserDataManager::instance();
    const auto& next = gradeInfo ? gradeInfo->nextGrowthInfo : Velmor::Struct::CharacterGrowthInfo::default_instance();
    if (engine::Node* card = objTargetChar.Get()) {
        UIBase::SetFriendsGradeSprite(card, "Sprite_Grade", t->charGrade);
        UIBase::SetSpineCharacterRenderTexture(card, "Texture_Char", t->spinePath, kFigureScale, true,
                                               engine::Vec3(0, -10, 0));
    }
    if (engine::Node* card = objGradeUpChar.Get()) {
        UIBase::SetFriendsGradeSprite(card, "Sprite_Grade", next.grade());
        // The next grade's figure comes from the general record for its item id, because the
        // player does not own that character yet. If there is none, the card keeps the figure it
        // had.
        CharacterRef kind = user ? user->GetTabelCostumeInfo(next.charitemuid()) : nullptr;
        if (kind)
            UIBase::SetSpineCharacterRenderTexture(card, "Texture_Char", kind->spinePath, kFigureScale, true,
                                                   engine::Vec3(0, -10, 0));
    }
    const bool s = next.grade() == Velmor::Enum::S, a = next.grade() == Velmor::Enum::A;
    UIBase::SetEnable(group, "GradeUpEffectGroup", s || a);
    UIBase::SetEnable(group, "Sprite_Light_S", s);
    // This light serves both grades, while the one above belongs to S alone; with any other next
    // grade both are off.
    UIBase::SetEnable(group, "Sprite_Light_A", s || a);
    if (engine::Node* stars = group->FindDeep("Stars", true))
        for (const auto& star : stars->Children())
            if (auto* sprite = star->GetComponent<engine::UISprite>())
                sprite->SetSpriteName(s ? "effect_levelUp_04" : "effect_gacha_09");
    UIBase::SetSprite(group, "Sprite_Arrow", s ? "img_upgrade_arrow_normal" : "img_upgrade_arrow");
    UIBase::SetLabelText(group, "Label_GradeUpInfo_Level", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", next.lv()));
    // A need of 0 makes ShowGauge draw an empty bar with "0%": the preview shows the new grade
    // without experience.
    ShowGauge(group, "Progress_GradeUp_Exp", "Label_Progress_GradeUp_Exp", false, 0, 0);
    UIBase::SetEnable(group, "Sprite_SecretMark", t->isSecretCharacter);
    std::vector<CharacterSkillInfo> bonus;
    for (const auto& b : next.bonusskills()) bonus.push_back(SkillOf(b));
    ShowSkillRows(group, RowSkills(SkillOf(next.mainskill()), SkillOf(next.subskill()), bonus));
    UIBase::SetLabelText(group, "Label_GradeUpPrice", std::to_string(gradeInfo ? gradeInfo->costGem : 0));
    RefreshUITable(group, "PriceGroup");
}

// Checks the gems and asks before anything is sent. With too few, the message's callback opens the
// jewel shop. The price is compared only when the grade-up data has arrived.
void UICharacterManage::OnGradeUpConfirm() {
    auto* user = UserDataManager::instance();
    if (!targetCostumeInfo || !user || !MessagePopupManager::Exists()) return;
    if (gradeInfo && user->GetGemCount() < gradeInfo->costGem) {
        MessagePopupManager::instance()->PushMessage(GetText("TEXT_HEARTSHOP_9"),
                                                     {Lasting(this), [] {
                                                          if (UIManager::Exists())
                                                              UIManager::instance()->OnPopupJewelShop();
                                                      }});
        return;
    }
    // The question names the present grade, not the next one: a target of grade 2 is asked about
    // as "B".
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_character_manage_35", GradeName(targetCostumeInfo->charGrade)),
        {this, [this] { SendGradeUp(); }}, {this, [] { SetPacketInput(true); }});
}

void UICharacterManage::SendGradeUp() {
    if (!targetCostumeInfo) return;
    // Only packet input is held here; SendLevelUp also switches the screen's own clicks off, so
    // only the level-up path has to switch them on again.
    HoldGrowthInput(true);
    // The grade-up changes the held record in place: the before picture is a copy taken now.
    UIFriendsLevelUp::beforeCostumeInfo = UserDataManager::GetCopyCostumeInfo(*targetCostumeInfo);
    Velmor::Character::GradeUpCharacterReq req;
    req.set_charitemuuid(targetCostumeInfo->charUUID);
    using Res = Velmor::Character::GradeUpCharacterRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {this,
         [this](const Res& res) {
             auto* user = UserDataManager::instance();
             CharacterRef after = user ? user->GetCharacterCostumeInfoByUUID(res.aftercharacter().itemuuid()) : nullptr;
             // Without a record there is nothing to show: the input is released and no effect or
             // result follows.
             if (!after) return HoldGrowthInput(false);
             UIFriendsLevelUp::afterCostumeInfo = after;
             // Whether the character is new to the collection is known only after a grade-up; the
             // level-up reply handler leaves this flag alone.
             UIFriendsLevelUp::IsNew = res.isnewcollection();
             targetCostumeInfo = after;
             StartRoutine(PlayGrowthEffect(true));
         }},
        {Lasting(this), [self = engine::Ref<UICharacterManage>(this)](Velmor::RequestEnd) {
             // Written out instead of calling HoldGrowthInput, because the input has to come back
             // even when the screen is gone and only the flag belongs to it.
             SetPacketInput(true);
             if (self) self->_growthHoldsInput = false;
         }});
}

// Keeps the flag and the input switch together: the flag is true exactly while this screen holds
// the input back. Each hold needs its release, or packet input stays off.
void UICharacterManage::HoldGrowthInput(bool hold) {
    _growthHoldsInput = hold;
    SetPacketInput(!hold);
}

// ---- the effect and the result -----------------------------------------------------------------------

namespace {

// The growth effects' clips come with the content, read at the first effect; the player the
// template made before they were there resolves its names again.
void BindGrowthClips(engine::ClipPlayer& player) {
    ClipFiles::LoadOnce(UICharacterManage::kGrowthClips);
    // One clip stands for the whole set: if the player does not know it yet, its names are
    // resolved again, which helps only after the load above.
    if (!player.HasClip("UI_FriendsLevelUpEffect")) player.Awake();
}

}  // namespace

// Hosted on the screen itself: the mode switch hides the effect object, which would end a
// routine hosted there with the lock still held.
engine::Routine UICharacterManage::PlayGrowthEffect(bool gradeUp) {
    // Held as a reference because the routine sleeps below and the object may be gone when it
    // wakes; it is tested again before it is hidden.
    engine::Ref<engine::Node> eff = objFriendsLevelUpEffect;
    if (eff && !gradeUp) {
        if (engine::Node* target = eff->FindDeep("LevelUpTargetCard", true); target && targetCostumeInfo)
            SetLevelUpVictimCardInfo(target, *targetCostumeInfo);
        if (engine::Node* group = eff->FindDeep("VictimsGroup", true)) {
            // Removes the cards left by an earlier run but spares the original, from which the new
            // copies are made.
            for (const auto& child : group->Children())
                if (child.get() != objLelvelUpVictimsCardOri.Get()) engine::Destroy(child.get());
            // Each card's panel gets its own sorting order, 31, 32, 33 and so on, so later cards
            // lie above earlier ones.
            int order = kFirstVictimSortingOrder;
            if (objLelvelUpVictimsCardOri)
                for (const CharacterRef& m : listSelectedVictim) {
                    if (!m) continue;
                    engine::Node* card = engine::Instantiate(*objLelvelUpVictimsCardOri, group, false);
                    if (auto* panel = card->GetComponent<engine::UIPanel>()) panel->SetSortingOrder(order);
                    ++order;
                    SetLevelUpVictimCardInfo(card, *m);
                    card->SetActive(true);
                }
            // The grid is arranged once, after the last card has been added.
            if (auto* grid = group->GetComponent<engine::UIGrid>()) grid->Reposition();
        }
    }
    const char* clip = gradeUp ? "UI_FriendsGradeUpEffect" : "UI_FriendsLevelUpEffect";
    // This length stands when there is no effect object, no player, or no clip of that name with a
    // length above 0. The result screen therefore still opens, after one second.
    float length = kEffectFallbackSeconds;
    if (eff) {
        // The grade-up's effect stands over the grade-up view: the level-up's cards stay out of it.
        for (const char* part : {"LevelUpTargetCard", "VictimsGroup"})
            if (engine::Node* n = eff->FindDeep(part, true)) n->SetActive(!gradeUp);
        // The parts are switched on or off before the object is shown, and the object is active
        // before its clip is played.
        eff->SetActive(true);
        if (auto* player = eff->GetComponent<engine::ClipPlayer>()) {
            BindGrowthClips(*player);
            if (const float clipLength = player->Length(clip); clipLength > 0) {
                player->Play(clip);
                length = clipLength;
            }
        }
    }
    Sound::Play("sfx_040");
    // By now the target is the upgraded record, so the view under the effect changes as the effect
    // begins.
    if (gradeUp) ShowGradeUpView();
    // The input stays held during the wait; everything below runs when the clip's time is over.
    co_await engine::Seconds(length);
    if (!gradeUp) {
        // Cleared only now, since the material cards were built from this list. The spent
        // materials must be gone from it before the player can choose again.
        listSelectedVictim.clear();
        SetClickable(true);
    }
    // Released before the result screen opens, so that screen does not start with packet input
    // held back.
    HoldGrowthInput(false);
    if (eff) eff->SetActive(false);
    OpenLevelUpResult();
}

void UICharacterManage::OpenLevelUpResult() {
    // Any mode other than the card level-up counts as a grade-up. The mode is set before the
    // result screen is created, as the before and after records already are.
    UIFriendsLevelUp::m_eFriendsLevelUpMode = m_eMode == E_CHARACTERMANAGE_MODE_CARD_LEVELUP
                                                  ? E_FRIENDS_LEVELUP_MODE_LEVEL_UP
                                                  : E_FRIENDS_LEVELUP_MODE_GRADE_UP;
    if (UIManager::Exists())
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsLevelUp::kTemplate, E_UI_CREATE_MODE_ADDITIVE,
                                           true);
}
