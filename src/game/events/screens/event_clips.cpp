/*
 * Loads the events' clip file before waking the clip players under a screen's root; a null root
 * leaves the file unread.
 */
#include "game/events/screens/event_clips.h"

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "game/content/clip_files.h"

namespace {
constexpr const char* kClipFile = "Assets/AssetBundles/Board_Atlas/events.clips.json";
}  // namespace

void EventClips::Bind(engine::Node* root) {
    if (!root) return;
    ClipFiles::LoadOnce(kClipFile);
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
}
