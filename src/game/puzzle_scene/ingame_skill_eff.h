#pragma once
// The skill-appearance effect: the character's portrait ("Texture_Char") and its skeleton,
// which plays "APPEAR" for one character's skill or "APPEAR_ALL" for a squad's. The bottom
// board keeps one, hidden, with the portrait of the stage's puzzle character.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class UITexture;
class SkeletonAnimation;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle_scene {

class IngameSkillEff : public engine::Component {
public:
    static constexpr const char* kCostumeFolder = "Assets/AssetBundles/Character_Costume/";
    static void Describe(engine::Type<IngameSkillEff>& type);
    void Awake() override;
    void OnDestroy() override;

    // -1 hides the portrait; a costume id shows its icon (nothing for an unknown id).
    void SetCharacterInfo(int charuid);
    // "<path>.png" from the content, else "<path>_<language>.png"; none clears it.
    void SetUITexture(const std::string& strTexturePath);
    // Plays the appearance once ("APPEAR" for one, "APPEAR_ALL" for all) and ends with it.
    engine::Routine PlayIngameSkill(bool onlyOne);

private:
    engine::Ref<engine::UITexture> _texChar;
    engine::Ref<engine::SkeletonAnimation> _skeletonAni;
};

}  // namespace game::puzzle_scene
