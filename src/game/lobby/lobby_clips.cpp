/*
 * Loads the lobby's clip file, then wakes the clip players and gives the animators their states;
 * the file comes first because the states are looked up in the animation library.
 */
#include "game/lobby/lobby_clips.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/core/node.h"
#include "game/content/clip_files.h"

namespace {
constexpr const char* kClipFile = "Assets/AssetBundles/Board_Atlas/lobby.clips.json";
}  // namespace

void LobbyClips::Bind(engine::Node* root) {
    if (!root) return;
    ClipFiles::LoadOnce(kClipFile);
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
    for (auto* animator : root->GetComponentsInChildren<engine::Animator>(true))
        for (const std::string& pair : animator->stateClips) {
            // "open=menu_open" gives state open with clip menu_open; plain "open" has no '=', so
            // it names both.
            const auto eq = pair.find('=');
            const std::string state = pair.substr(0, eq);
            const std::string clip = eq == std::string::npos ? state : pair.substr(eq + 1);
            if (auto data = engine::AnimationLibrary::FindClip(clip))
                animator->AddState({state, data, 1, data->wrap == engine::WrapMode::Loop, {}});
        }
}
