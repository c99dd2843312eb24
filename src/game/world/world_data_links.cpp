// The town's object master and visit record as the foundation and the screen helpers see
// them, installed when this library loads: a variation's kind and sprite, an object's town,
// the special-decoration count, building pictures on screens, the pick highlight of a town
// object, the characters of a visited town, and the sounds of the walking characters.
// Without a town the hooks answer as if none were placed.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "game/characters/world_character.h"
#include "game/content/masters.h"
#include "game/core/core_hooks.h"
#include "game/ui/ui_hooks.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_object_data.h"
#include "game/world/world_pic_loader.h"
#include "game/world/world_visit_info.h"

namespace {

void Install() {
    auto& core = CoreHooks::Get();
    core.variationData = [](int variationId, VariationInfo& out) {
        WorldObjectDataManager* data = WorldObjectDataManager::instance();
        auto variation = data ? data->GetVariationData(variationId) : nullptr;
        if (!variation) return false;
        out.variType = static_cast<int>(variation->variType());
        return true;
    };
    core.townTypeOfObject = [](int objectId) {
        WorldObjectDataManager* data = WorldObjectDataManager::instance();
        return data ? static_cast<int>(data->GetTownType(objectId)) : 0;
    };
    core.addSpecialDecoCount = [](int delta) { WorldControl::m_nSpecialDecoCount += delta; };
    core.resetSpecialDecoCount = [] { WorldControl::m_nSpecialDecoCount = 0; };

    // The town's characters roam and cheer while a town is up.
    WorldCharacterHooks::Get().isRoamingFriendsEnabled = [] {
        return WorldControl::instance() && WorldControl::instance()->isRoamingFriendsEnabled();
    };
    WorldCharacterHooks::Get().isQuestProcessing = [] {
        return WorldControl::instance() && WorldControl::instance()->isQuestProcessing();
    };

    auto& ui = UIHooks::Get();
    ui.variationSpriteName = [](int variationId) {
        WorldObjectDataManager* data = WorldObjectDataManager::instance();
        return data ? data->GetSpriteNameByVariationId(variationId) : std::string();
    };
    ui.setBuildingPicture = [](engine::UITexture* texture, float width, float height, const std::string& sprite) {
        if (texture) WorldObjectPicLoader::Attach(texture->GetNode(), sprite, {width, height});
    };
    ui.setTownObjectPika = [](engine::Node* picked) {
        WorldObject* object = picked ? picked->GetComponent<WorldObject>() : nullptr;
        if (!object) return false;
        object->SetSpritePikaCustom(true);
        return true;
    };
    ui.visitedEquippedSpinePath = [](int friendsType) {
        auto row = WorldVisitInfo::instance().GetEquippedCharacterTable(friendsType);
        return row ? row->spinepath : std::string();
    };
}

[[maybe_unused]] const bool kInstalled = [] {
    Install();
    return true;
}();

}  // namespace
