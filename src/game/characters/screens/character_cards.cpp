/*
 * Paints a character record onto a card by addressing the card's child nodes by name. Show is the
 * full pass: it sets the marks, the lock and the portrait, then the grade's look through
 * ShowMyCardInfo and, for anything but a level-up material, the skill icons. FaceOf maps a grade
 * to the sprite names, switches and colours that ShowMyCardInfo applies. ShowEmpty goes through
 * the same path with no grade and then hides the rest. The functions keep no state of their own;
 * what a card showed before is overwritten part by part.
 */
#include "game/characters/screens/character_cards.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/characters/character_types.h"
#include "game/core/character_info.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr float kPortraitScale = 0.8f;
constexpr int kSkillFrames = 3;

// One grade's look. The pointers refer to string literals, so a face can be copied and returned
// freely.
struct CardFace {
    const char* front;
    bool gradeEffectS, cardEffect, gradeSprite;
    const char* emblem;  // none: left as it is
    const char* frame;
    const char* color;
    const char* effectColor;
    const char* material = nullptr;  // the shine of "Texture_CardEffect", A and S cards only
};

// The rows are positional, and one that stops after the colours leaves material null. A grade
// without a case, such as N, takes the plain face.
CardFace FaceOf(int grade) {
    switch (grade) {
        case Velmor::Enum::C:
            return {"img_mycard_front_c",      false,       false,      true, "icon_mycard_emblem_c",
                    "frm_mycardSelect_item_c", "#6F3C12FF", "#D38E4AFF"};
        case Velmor::Enum::B:
            return {"img_mycard_front_b",      false,       false,      true, "icon_mycard_emblem_b",
                    "frm_mycardSelect_item_b", "#4B4741FF", "#CAC4BAFF"};
        case Velmor::Enum::A:
            return {"img_mycard_front_a",
                    false,
                    true,
                    true,
                    "icon_mycard_emblem_a",
                    "frm_mycardSelect_item_a",
                    "#743605FF",
                    "#EFCD56FF",
                    "Prefabs_UI/Materials/MyCharacterCardBlingEffect"};
        case Velmor::Enum::S:
            return {"img_mycard_front_s",
                    true,
                    true,
                    true,
                    "icon_mycard_emblem_s",
                    "frm_mycardSelect_item_s",
                    "#1B5861FF",
                    "#A6E8FBFF",
                    "Prefabs_UI/Materials/MyCharacterCardBlingEffect_S"};
        default:
            return {"img_mycard_front_n",      false,       false,      false, nullptr,
                    "frm_mycardSelect_item_n", "#4F5919FF", "#A0AA63FF"};
    }
}

void Tint(engine::Node* card, const char* name, engine::Color color, engine::Color effect) {
    engine::Node* n = card->FindDeep(name, true);
    // A card without this label is passed over, so one list of names serves cards with and without
    // a ticket cost.
    auto* label = n ? n->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    label->SetColor(color);
    label->SetEffectColor(effect);
}

}  // namespace

void CharacterCards::Show(engine::Node* card, const CharacterCostumeInfo& c) {
    if (!card) return;
    UIBase::SetEnable(card, "Progress_Exp", false);
    UIBase::SetEnable(card, "Texture_GaugeEffect", false);
    UIBase::SetEnable(card, "Sprite_SecretMark", c.isSecretCharacter);
    UIBase::SetEnable(card, "Sprite_New", c.isNew);
    UpdateLocked(card, c);
    // The portrait is the character's own figure, drawn live from its rig.
    // The figure arrives a frame later; a kind without a rig leaves the name empty.
    auto* render = UIBase::SetSpineCharacterRenderTexture(card, "Texture_Char", c.spinePath, kPortraitScale, true);
    // No render component and one with an empty CharName both count as no figure; exactly one of
    // the portrait and its placeholder is on.
    const bool drawn = render && !render->CharName.empty();
    UIBase::SetEnable(card, "Texture_Char", drawn);
    UIBase::SetEnable(card, "Sprite_NoChar", !drawn);
    // Writes both level labels; the type then decides below which of them is seen.
    ShowMyCardInfo(card, c.charLevel, c.charGrade);
    const bool material = c.charType == Velmor::Enum::LV_UP_MATERIAL;
    UIBase::SetEnable(card, "Label_CardLevel", !material);
    UIBase::SetEnable(card, "Label_MaterialLevel", material);
    if (material) {
        // ShowSkills is not called for a material, so the frames of an earlier character are
        // switched off here. Node names count from 1.
        for (int i = 1; i <= kSkillFrames; ++i) UIBase::SetEnable(card, engine::Format("SkillGroup_{0}", i), false);
    } else {
        ShowSkills(card, c);
    }
}

void CharacterCards::ShowMyCardInfo(engine::Node* card, int level, int grade) {
    if (!card) return;
    UIBase::SetLabelText(card, "Label_CardLevel", YUUtils::GetTextFormat("text_main_level_2", level));
    UIBase::SetLabelText(card, "Label_MaterialLevel", YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", level));
    const CardFace face = FaceOf(grade);
    // The front also goes to the card's own button, which is addressed by name from the node above
    // it.
    UIBase::SetButtonSprite(card->Parent() ? card->Parent() : card, card->Name(), face.front);
    UIBase::SetSprite(card, "Sprite_Card", face.front);
    UIBase::SetEnable(card, "Card_GradeEffect_S", face.gradeEffectS);
    UIBase::SetEnable(card, "Texture_CardEffect", face.cardEffect);
    // Grades without a material have the effect node off, so an earlier material left on it is not
    // seen.
    if (face.material) UIBase::SetUITextureMaterial(card, "Texture_CardEffect", face.material, true);
    UIBase::SetEnable(card, "Sprite_CardGrade", face.gradeSprite);
    if (face.emblem) UIBase::SetSprite(card, "Sprite_CardGrade", face.emblem);
    for (int i = 1; i <= kSkillFrames; ++i)
        UIBase::SetSprite(card, engine::Format("Sprite_SkillBG_{0}", i), face.frame);
    // The name is derived: frm_mycardSelect_item_c gives frm_mycardSelect_item_c_hyphen, so a new
    // frame needs a sprite of that name too.
    UIBase::SetSprite(card, "Sprite_Line", std::string(face.frame) + "_hyphen");
    const engine::Color color = UIBase::GetColorFromString(face.color);
    const engine::Color effect = UIBase::GetColorFromString(face.effectColor);
    for (const char* name : {"Label_CardLevel", "Label_MaterialLevel", "Label_MiniTicket_Cost"})
        Tint(card, name, color, effect);
}

void CharacterCards::UpdateLocked(engine::Node* card, const CharacterCostumeInfo& c) {
    if (!card) return;
    if (c.isMiniCharacter) {
        UIBase::SetEnable(card, "Sprite_Lock", c.needToPurchase);
        // Only C, B and A have a padlock picture; with another grade the node keeps its sprite.
        const char* sprite = c.charGrade == Velmor::Enum::C   ? "icon_250_miniKob_lock_c"
                             : c.charGrade == Velmor::Enum::B ? "icon_250_miniKob_lock_b"
                             : c.charGrade == Velmor::Enum::A ? "icon_250_miniKob_lock_a"
                                                              : nullptr;
        if (sprite) UIBase::SetSprite(card, "Sprite_Lock", sprite);
        return;
    }
    UIBase::SetEnable(card, "Sprite_Lock", c.isLocked);
    // Set on each pass, because a reused card may still hold a mini character's padlock.
    UIBase::SetSprite(card, "Sprite_Lock", "icon_180_cha_locked");
}

void CharacterCards::ShowSkills(engine::Node* card, const CharacterCostumeInfo& c) {
    // Main, sub and bonus skills share three frames; a fourth skill has no frame.
    std::vector<int> skills;
    // Empty ids are dropped before the frames are numbered, so the icons close up: main 0, sub 12
    // and one bonus 30 fill frames 1 and 2 and hide frame 3.
    for (int id : {static_cast<int>(c.mainSkill.skillID), static_cast<int>(c.subSkill.skillID)})
        if (id > 0) skills.push_back(id);
    for (const CharacterSkillInfo& bonus : c.lstBonusSkill)
        if (bonus.skillID > 0) skills.push_back(bonus.skillID);
    for (int i = 0; i < kSkillFrames; ++i) {
        const bool shown = i < static_cast<int>(skills.size());
        UIBase::SetEnable(card, engine::Format("SkillGroup_{0}", i + 1), shown);
        if (shown)
            UIBase::SetSprite(card, engine::Format("Sprite_SkillIcon_{0}", i + 1),
                              UIBase::GetSkillTypeSpriteName(skills[static_cast<size_t>(i)]));
    }
}

void CharacterCards::ShowEmpty(engine::Node* card) {
    if (!card) return;
    // Comes first, because it writes a level text into both labels, which the next two lines
    // replace.
    ShowMyCardInfo(card, 0, E_CARD_NONE);
    UIBase::SetLabelText(card, "Label_CardLevel", std::string());
    UIBase::SetLabelText(card, "Label_MaterialLevel", std::string());
    for (const char* part : {"Progress_Exp", "Texture_GaugeEffect", "Sprite_SecretMark", "Sprite_New", "Sprite_Lock",
                             "Sprite_Check", "Anchor_PurchaseGroup", "Anchor_CardPeriod"})
        UIBase::SetEnable(card, part, false);
    for (int i = 1; i <= kSkillFrames; ++i) UIBase::SetEnable(card, engine::Format("SkillGroup_{0}", i), false);
}
