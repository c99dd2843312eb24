/*
 * Builds the scene content when the component awakes: loads the template, makes a copy under this
 * node and resets its local position and scale; if the template does not load, it logs an error
 * and adds nothing.
 */
#include "game/app/game_root.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/content/resource_manager.h"

void GameRoot::Describe(engine::Type<GameRoot>&) {}

void GameRoot::Awake() {
    const engine::Node* content = ResourceManager::LoadTemplate(kTemplatePath);
    if (!content) {
        engine::Log::Error("GameRoot: no template {}", kTemplatePath);
        return;
    }
    engine::Node* made = engine::Instantiate(*content, GetNode(), false);
    made->SetLocalPosition(engine::Vec3(0, 0, 0));
    made->SetLocalScale(1.0f);
}

MABREL_COMPONENT(GameRoot)
