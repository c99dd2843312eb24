/*
 * Feeds clip files to engine::AnimationLibrary, using one process-wide set of paths to decide what
 * still needs reading.
 */
#include "game/content/clip_files.h"

#include <set>

#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "game/content/resource_manager.h"

bool ClipFiles::LoadOnce(const std::string& assetPath) {
    static std::set<std::string> read;
    if (read.contains(assetPath)) return true;
    auto text = ResourceManager::LoadText(assetPath);
    if (!text) return false;
    // Recorded before parsing, so a file that throws also counts as read.
    read.insert(assetPath);
    try {
        engine::AnimationLibrary::LoadClipFile(*text);
    } catch (const std::exception& e) {
        engine::Log::Error("{}: {}", assetPath, e.what());
    }
    return true;
}
