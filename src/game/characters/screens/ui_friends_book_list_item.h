#pragma once
// One card of the collection book, a row object of the book's recycling list: the kind's
// icon on its grade's card face, its name and skill icons, the owned and lock marks, the
// shine of the A and S cards. A kind the viewed player has never had shows its icon shaded
// in its grade's colour. The book binds a row to a card whenever the row takes a new index;
// a tap on the card opens the kind's detail popup.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/character_info.h"
#include "game/ui/vx_scroll_view.h"

namespace engine {
class Node;
class UIButton;
class UILabel;
class UISprite;
}  // namespace engine
struct FriendsBookInfo;

class UIFriendsBookListItem : public VXUIListItem {
public:
    static void Describe(engine::Type<UIFriendsBookListItem>& type);

    // ---- parts, set in the row template -------------------------------------------------------
    engine::Ref<engine::Node> _objAlreadyHave;          // the owned mark
    engine::Ref<engine::UISprite> _textureChar;         // the kind's icon
    std::vector<engine::Ref<engine::Node>> _objSkills;  // the skill area
    std::vector<engine::Ref<engine::UISprite>> _spriteSkills;
    std::vector<engine::Ref<engine::UISprite>> _spriteSkillBG;
    engine::Ref<engine::UILabel> _labelName;
    engine::Ref<engine::UIButton> _buttonCard;
    engine::Ref<engine::Node> _objGradeSEff;           // the S card's stars
    engine::Ref<engine::UISprite> _textureCardEffect;  // the A and S cards' shine
    engine::Ref<engine::UISprite> _spriteCard;
    engine::Ref<engine::UISprite> _spriteGrade;
    engine::Ref<engine::UISprite> _spriteDefaultChar;  // stands in for a missing icon
    engine::Ref<engine::Node> _objLock;

    void Awake() override;

    // Binds the row to a card: name, grade look, skills, icon, marks and shading.
    void SetCardInfo(const FriendsBookInfo& card);
    // The card face, name colours, skill frames, shine and grade mark of a grade.
    void ShowCardInfo(int grade);
    void SetSkillTypeIconSprite(const CharacterSkillInfo& mainSkill, const CharacterSkillInfo& subSkill,
                                const std::vector<CharacterSkillInfo>& lstBonusSkill);
    // Skill 0 shows the empty icon; an unknown skill leaves the sprite as it was.
    static void SetSkillTypeSprite(engine::UISprite* sprite, int skillId);
    // A named material on a widget; an unknown name leaves it unchanged.
    static void SetUITextureMaterial(engine::UISprite* texture, std::string_view materialPath, bool newCopy);
    // The card button's own handler: the detail popup of this row's card.
    void OnClickedCard();

    // The shade of a never-met kind of a grade, "" for a grade without one.
    static std::string_view SilhouetteColor(int grade);

private:
    static constexpr float kSkillIconScale = 0.7f;
};
