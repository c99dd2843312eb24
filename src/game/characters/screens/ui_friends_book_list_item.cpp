/*
 * Draws one card of the collection book and hands its tap back to the book. SetCardInfo is the
 * entry point: it writes the name, lets ShowCardInfo dress the card from a table indexed by grade,
 * fills the skill icons, then settles the picture, the marks and the shading. The same row object
 * is bound to one card after another, so a part that one card changes has to be put back for the
 * next. Parts the template leaves unset are skipped.
 */
#include "game/characters/screens/ui_friends_book_list_item.h"

#include "content/Character.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_utils.h"
#include "game/core/sound.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"

// The strings tie the row template to these members, and Awake looks the tap handler up by its
// registered name, so a rename has to be made in both places.
void UIFriendsBookListItem::Describe(engine::Type<UIFriendsBookListItem>& type) {
    type.Base<VXUIListItem>()
        .Field("_objAlreadyHave", &UIFriendsBookListItem::_objAlreadyHave)
        .Field("_textureChar", &UIFriendsBookListItem::_textureChar)
        .Field("_objSkills", &UIFriendsBookListItem::_objSkills)
        .Field("_spriteSkills", &UIFriendsBookListItem::_spriteSkills)
        .Field("_spriteSkillBG", &UIFriendsBookListItem::_spriteSkillBG)
        .Field("_labelName", &UIFriendsBookListItem::_labelName)
        .Field("_buttonCard", &UIFriendsBookListItem::_buttonCard)
        .Field("_objGradeSEff", &UIFriendsBookListItem::_objGradeSEff)
        .Field("_textureCardEffect", &UIFriendsBookListItem::_textureCardEffect)
        .Field("_spriteCard", &UIFriendsBookListItem::_spriteCard)
        .Field("_spriteGrade", &UIFriendsBookListItem::_spriteGrade)
        .Field("_spriteDefaultChar", &UIFriendsBookListItem::_spriteDefaultChar)
        .Field("_objLock", &UIFriendsBookListItem::_objLock)
        .Method("OnClickedCard", &UIFriendsBookListItem::OnClickedCard);
}
MABREL_COMPONENT(UIFriendsBookListItem)

namespace {

constexpr const char* kEmptySkill = "icon_card_item_none";

// The book's own card looks, grade C to S.
struct BookCardLook {
    const char* face;
    // Name colours are RRGGBB hex without a leading #: the letters first, then the label's effect
    // colour in nameEdge.
    const char* nameColor;
    const char* nameEdge;
    const char* skillFrame;
    const char* shine;  // the shine's material; none for C and B
    bool starsOfS;
};
// Kept in grade order without gaps, because LookOf turns a grade straight into an index.
constexpr BookCardLook kLooks[] = {
    {"img_card_front_c", "6f3c12", "d8914c", "frm_cardSelect_item_c", nullptr, false},
    {"img_card_front_b", "4b4741", "d7d2ca", "frm_cardSelect_item_b", nullptr, false},
    {"img_card_front_a", "793a07", "eddb5f", "frm_cardSelect_item_a", "Prefabs_UI/Materials/GachaCardBlingEffect",
     false},
    {"img_card_front_s", "085c83", "cdecff", "frm_cardCollection_item_s", "Prefabs_UI/Materials/GachaCardBlingEffect_S",
     true},
};

// Relies on C to S being consecutive values: C gives entry 0 and S, three higher, entry 3. Any
// other grade gives null, which the caller has to test.
const BookCardLook* LookOf(int grade) {
    return grade >= Velmor::Enum::C && grade <= Velmor::Enum::S ? &kLooks[grade - Velmor::Enum::C] : nullptr;
}

void Show(const engine::Ref<engine::Node>& node, bool on) {
    if (node) node->SetActive(on);
}
// For a widget it is the node carrying it that is switched, so everything below that node goes
// with it.
template <class W>
void Show(const engine::Ref<W>& widget, bool on) {
    if (widget) widget->node().SetActive(on);
}

}  // namespace

void UIFriendsBookListItem::Awake() {
    VXUIListItem::Awake();
    if (_buttonCard) _buttonCard->BindMethod(this, "OnClickedCard");
}

// The empty result means "no shade": SetCardInfo then leaves the icon's shader and colour alone.
std::string_view UIFriendsBookListItem::SilhouetteColor(int grade) {
    switch (grade) {
        case Velmor::Enum::C: return "80440d";
        case Velmor::Enum::B: return "635b42";
        case Velmor::Enum::A: return "9e6211";
        case Velmor::Enum::S: return "9f4aa1";
        default: return "";
    }
}

// A card without a record returns before anything is touched, so the row keeps its earlier look.
// Otherwise the marks and the skill area are switched explicitly on or off, never only on, since
// the row may still carry another card's state.
void UIFriendsBookListItem::SetCardInfo(const FriendsBookInfo& card) {
    if (!card.costumeInfo) return;
    const CharacterCostumeInfo& c = *card.costumeInfo;
    if (_labelName) _labelName->SetText(CoreUtils::GetText(c.charName));
    const bool material = c.charType == Velmor::Enum::LV_UP_MATERIAL;
    for (const auto& part : _objSkills) Show(part, !material);
    ShowCardInfo(c.charGrade);
    SetSkillTypeIconSprite(c.mainSkill, c.subSkill, c.lstBonusSkill);

    // The kind's icon, or the stand-in when its art is missing.
    const std::string icon = c.spinePath + "_icon";
    const bool drawn = !c.spinePath.empty() && engine::UIResources::AtlasOfSprite(icon) != nullptr;
    if (drawn && _textureChar) _textureChar->SetSpriteName(icon);
    Show(_textureChar, drawn);
    Show(_spriteDefaultChar, !drawn);

    // A kind collected once but no longer owned counts as known: it gets full colours without the
    // owned mark. A kind neither owned nor collected shows no lock, whatever its record says.
    const bool known = card.bAlreadyHave || card.bCollected;
    Show(_objAlreadyHave, known && card.bAlreadyHave);
    Show(_objLock, known && c.isLocked);
    if (!_textureChar) return;
    const std::string_view shade = known ? std::string_view() : SilhouetteColor(c.charGrade);
    if (known) {
        // Both are reset because the row may last have shown a never-met kind, whose grey shader
        // and tint would otherwise stay on this icon.
        _textureChar->SetShader(engine::ShaderMode::Normal);
        _textureChar->SetColor(engine::Color(1, 1, 1, 1));
    } else if (!shade.empty()) {
        // The icons stand on a round plate, which a flat silhouette would turn into a disc:
        // the never-met kind shows its picture in its grade's shade instead.
        _textureChar->SetShader(engine::ShaderMode::Grey);
        _textureChar->SetColor(GetColorFromString(shade));
    }
}

void UIFriendsBookListItem::ShowCardInfo(int grade) {
    const BookCardLook* look = LookOf(grade);
    // A grade outside the table only empties the skill frames; the return keeps the null look from
    // being read below.
    if (!look) {
        for (const auto& frame : _spriteSkillBG)
            if (frame) frame->SetSpriteName("");
        return;
    }
    if (_buttonCard) _buttonCard->SetStateSprites(look->face, look->face, look->face, "");
    if (_spriteCard) _spriteCard->SetSpriteName(look->face);
    if (_labelName) {
        _labelName->SetColor(GetColorFromString(look->nameColor));
        _labelName->SetEffectColor(GetColorFromString(look->nameEdge));
    }
    for (const auto& frame : _spriteSkillBG)
        if (frame) frame->SetSpriteName(look->skillFrame);
    // C and B have no material name, so their shine is hidden and no material is set for it.
    Show(_textureCardEffect, look->shine != nullptr);
    if (look->shine) SetUITextureMaterial(_textureCardEffect.Get(), look->shine, true);
    Show(_objGradeSEff, look->starsOfS);
    if (_spriteGrade)
        YUUtils::SetFriendsGradeSprite(_spriteGrade.Get(), static_cast<Velmor::Enum::CharacterGrade>(grade));
}

// Skills close up from the left: one without a type takes no slot. With a main skill, no sub skill
// and one bonus, the icons go to slots 0 and 1, and the slots from 2 up to SKILL_SLOT_COUNT get
// the empty icon.
void UIFriendsBookListItem::SetSkillTypeIconSprite(const CharacterSkillInfo& mainSkill,
                                                   const CharacterSkillInfo& subSkill,
                                                   const std::vector<CharacterSkillInfo>& lstBonusSkill) {
    const size_t count = _spriteSkills.size();
    size_t i = 0;
    auto fill = [&](int skillId) {
        if (i < count && _spriteSkills[i]) {
            SetSkillTypeSprite(_spriteSkills[i].Get(), skillId);
            _spriteSkills[i]->node().SetLocalScale(kSkillIconScale);
        }
        // Counts even when the slot has no sprite. The closing while loop ends on this counter,
        // and bonus skills beyond the last sprite are dropped by the bound above.
        ++i;
    };
    if (mainSkill.skillType != Velmor::Enum::NONE_SKILL_TYPE) fill(mainSkill.skillID);
    if (subSkill.skillType != Velmor::Enum::NONE_SKILL_TYPE) fill(subSkill.skillID);
    for (const CharacterSkillInfo& bonus : lstBonusSkill)
        if (bonus.skillType != Velmor::Enum::NONE_SKILL_TYPE) fill(bonus.skillID);
    while (i < static_cast<size_t>(UICharacterManage::SKILL_SLOT_COUNT)) fill(0);
}

void UIFriendsBookListItem::SetSkillTypeSprite(engine::UISprite* sprite, int skillId) {
    if (!sprite) return;
    if (skillId == 0) {
        sprite->SetSpriteName(kEmptySkill);
    } else if (auto* master = SQLiteDataManager::instance().GetMasterData<CharacterskilldataMaster>();
               auto row = master ? master->Find(skillId) : nullptr) {
        sprite->SetSpriteName(row->sprite_name);
    } else {
        return;
    }
    // Returns the sprite to its picture's own size after the change; the caller applies
    // kSkillIconScale after this call.
    sprite->MakePixelPerfect();
}

void UIFriendsBookListItem::SetUITextureMaterial(engine::UISprite* texture, std::string_view materialPath,
                                                 bool newCopy) {
    // The helper finds its target by parent and name, so a widget without a parent cannot be
    // reached and is left as it is.
    if (!texture || !texture->node().Parent()) return;
    YUUtils::SetUITextureMaterial(texture->node().Parent(), texture->node().Name(), materialPath, newCopy);
}

void UIFriendsBookListItem::OnClickedCard() {
    engine::Log::Info("OnClickedCard");
    Sound::Play("sfx_003-01");
    // The row passes itself rather than an index. With no book open the tap only plays its sound.
    if (UIFriendsBook* book = UIFriendsBook::instance) book->OpenCardOfRow(this);
}
