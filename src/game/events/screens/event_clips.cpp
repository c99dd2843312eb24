#include "game/events/screens/event_clips.h"

#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/content/resource_manager.h"

namespace {
constexpr const char* kClipFile = "Assets/AssetBundles/Board_Atlas/events.clips.json";

void LoadOnce() {
    static bool loaded = false;
    if (loaded) return;
    auto text = ResourceManager::LoadText(kClipFile);
    if (!text) return;  // asked again by the next screen
    try {
        engine::AnimationLibrary::LoadClipFile(*text);
    } catch (const std::exception& e) {
        engine::Log::Error("events.clips.json: {}", e.what());
    }
    loaded = true;
}
}  // namespace

void EventClips::Bind(engine::Node* root) {
    if (!root) return;
    LoadOnce();
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
}
