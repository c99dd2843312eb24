/*
 * Puts a named atlas frame on its node's widget and can highlight a placed building. Attach stores
 * the request and loads at once on an active node; otherwise OnEnable loads later. Both paths
 * share _loaded, which keeps later enables from repeating the work.
 */
#include "game/world/world_pic_loader.h"

#include "engine/core/node.h"
#include "engine/render/atlas.h"
#include "engine/ui/sprite.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"

using namespace engine;

void WorldObjectPicLoader::Describe(Type<WorldObjectPicLoader>& type) {
    type.Field("m_nSelectedBuildingID", &WorldObjectPicLoader::m_nSelectedBuildingID)
        .Field("vecInitSize", &WorldObjectPicLoader::vecInitSize)
        .Field("spriteName", &WorldObjectPicLoader::spriteName);
}
MABREL_COMPONENT(WorldObjectPicLoader)

WorldObjectPicLoader* WorldObjectPicLoader::Attach(Node* node, const std::string& spriteName, Vec2 initSize,
                                                   int selectedBuildingId) {
    if (!node) return nullptr;
    auto* loader = node->GetComponent<WorldObjectPicLoader>();
    if (!loader) loader = node->AddComponent<WorldObjectPicLoader>();
    loader->spriteName = spriteName;
    loader->vecInitSize = initSize;
    loader->m_nSelectedBuildingID = selectedBuildingId;
    // Reusing a loader needs this reset, or OnEnable would skip the new sprite name.
    loader->_loaded = false;
    loader->SetEnabled(true);
    if (node->ActiveInHierarchy()) loader->Load();
    return loader;
}

void WorldObjectPicLoader::OnEnable() {
    if (!_loaded) Load();
}

void WorldObjectPicLoader::Load() {
    // Set before the empty-name return, so an empty name also counts as loaded and skips the
    // building step.
    _loaded = true;
    if (spriteName.empty()) return;
    const AtlasPtr& sheet = WorldAssets::AtlasOf(spriteName);
    if (auto* sprite = node().GetComponent<UISprite>()) {
        sprite->SetAtlas(sheet);
        sprite->SetSpriteName(spriteName);
    } else if (auto* texture = node().GetComponent<UITexture>()) {
        // Without a sheet or matching frame, the texture widget keeps its current picture.
        if (const AtlasFrame* frame = sheet ? sheet->Find(spriteName) : nullptr) {
            texture->SetTexture(sheet->GetTexture());
            // uv holds two corners, while Rect takes a size: (0.25, 0.5, 0.75, 1) becomes origin
            // (0.25, 0.5), size (0.5, 0.5).
            texture->SetUvRect(Rect(frame->uv.x, frame->uv.y, frame->uv.z - frame->uv.x, frame->uv.w - frame->uv.y));
        }
    }
    if (m_nSelectedBuildingID == -1) return;
    WorldControl* root = WorldControl::instance();
    if (!root) return;
    Ref<WorldObjectPicLoader> self(this);
    root->GetWorldNormalObject(m_nSelectedBuildingID, [self](WorldObject* visual) {
        if (visual) visual->SetSpritePikaCustom(true);
        // _loaded stays true, so enabling again does not reload.
        if (self) self->SetEnabled(false);
    });
}
