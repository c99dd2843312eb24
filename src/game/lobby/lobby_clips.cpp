#include "game/lobby/lobby_clips.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/content/resource_manager.h"

namespace {
constexpr const char* kClipFile = "Assets/AssetBundles/Board_Atlas/lobby.clips.json";

void LoadOnce() {
    static bool loaded = false;
    if (loaded) return;
    auto text = ResourceManager::LoadText(kClipFile);
    if (!text) return;  // asked again by the next screen
    try {
        engine::AnimationLibrary::LoadClipFile(*text);
    } catch (const std::exception& e) {
        engine::Log::Error("lobby.clips.json: {}", e.what());
    }
    loaded = true;
}
}  // namespace

void LobbyClips::Bind(engine::Node* root) {
    if (!root) return;
    LoadOnce();
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
    for (auto* animator : root->GetComponentsInChildren<engine::Animator>(true))
        for (const std::string& pair : animator->stateClips) {
            const auto eq = pair.find('=');
            const std::string state = pair.substr(0, eq);
            const std::string clip = eq == std::string::npos ? state : pair.substr(eq + 1);
            if (auto data = engine::AnimationLibrary::FindClip(clip))
                animator->AddState({state, data, 1, data->wrap == engine::WrapMode::Loop, {}});
        }
}
