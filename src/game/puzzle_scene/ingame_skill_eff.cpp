/*
 * Puts a costume's icon on the portrait and runs the appearance clip on the skeleton. Awake looks
 * both parts up once and the other methods work from those two references, so before it has run,
 * or where a part is absent, they return without effect. The portrait and the clip are
 * independent: neither call waits for or changes the other.
 */
#include "game/puzzle_scene/ingame_skill_eff.h"

#include "engine/anim/skeleton.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_base.h"

namespace game::puzzle_scene {

void IngameSkillEff::Describe(engine::Type<IngameSkillEff>& type) {
    type.Method("SetCharacterInfo", &IngameSkillEff::SetCharacterInfo);
}

void IngameSkillEff::Awake() {
    engine::Node* tex = node().Find("Texture_Char");
    _texChar = engine::Ref<engine::UITexture>(tex ? tex->GetComponent<engine::UITexture>() : nullptr);
    _skeletonAni =
        engine::Ref<engine::SkeletonAnimation>(node().GetComponentInChildren<engine::SkeletonAnimation>(true));
}

void IngameSkillEff::OnDestroy() {
    _texChar = {};
    _skeletonAni = {};
}

void IngameSkillEff::SetCharacterInfo(int charuid) {
    if (!_texChar) return;
    if (charuid == -1) {
        _texChar->GetNode()->SetActive(false);
        return;
    }
    // Shown before the lookup, so an unknown id after -1 brings the previous picture back.
    _texChar->GetNode()->SetActive(true);
    // The table costume of that id; an unknown id leaves the texture as it is.
    auto* user = UserDataManager::instance();
    CharacterRef costume = user ? user->GetTabelCostumeInfo(charuid) : nullptr;
    if (!costume) return;
    // A spinePath of "abc" gives "Assets/AssetBundles/Character_Costume/abc_icon"; the extension
    // is not added here.
    SetUITexture(std::string(kCostumeFolder) + costume->spinePath + "_icon");
}

void IngameSkillEff::SetUITexture(const std::string& strTexturePath) {
    if (!_texChar) return;
    UIBase::SetUITexture(_texChar->GetNode()->Parent(), _texChar->GetNode()->Name(), strTexturePath, false);
}

engine::Routine IngameSkillEff::PlayIngameSkill(bool onlyOne) {
    // The routine reads no member after this line, so OnDestroy emptying _skeletonAni does not
    // disturb the wait below.
    engine::Ref<engine::SkeletonAnimation> skeleton = _skeletonAni;
    if (!skeleton) co_return;
    skeleton->ClearState();
    auto entry = skeleton->SetAnimation(0, onlyOne ? "APPEAR" : "APPEAR_ALL", false);
    while (skeleton && entry && !entry->IsComplete()) co_await engine::NextFrame();
}

MABREL_COMPONENT(IngameSkillEff)

}  // namespace game::puzzle_scene
