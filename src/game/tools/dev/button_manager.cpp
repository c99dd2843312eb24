/*
 * Answers the buttons by asking for the other test scene by its fixed name in single mode, and
 * notes pause and resume in the log.
 */
#include "game/tools/dev/button_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

void ButtonManager::OnNextScene() { engine::Scenes::Load("SecondScene", engine::LoadMode::Single); }

void ButtonManager::OnBackScene() { engine::Scenes::Load("FirstScene", engine::LoadMode::Single); }

void ButtonManager::OnApplicationPause(bool paused) {
    engine::Log::Info("{}", paused ? "ButtonManager: application paused" : "ButtonManager: application resumed");
}

MABREL_COMPONENT(ButtonManager)
