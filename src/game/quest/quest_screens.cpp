#include "game/quest/quest_screens.h"

#include "engine/core/log.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"

bool QuestScreens::Exists(const std::string& name) {
    return UITemplates::Find(name) != nullptr || UITemplates::FromLibrary(name) != nullptr;
}

engine::Routine QuestScreens::Open(E_UI_LAYER layer, std::string name, E_UI_CREATE_MODE mode, bool popupAni,
                                   bool* opened) {
    if (opened) *opened = false;
    UIManager* ui = UIManager::instance();
    if (!ui || !Exists(name)) {
        engine::Log::Info("quest flow: no screen {}; going on without it", name);
        co_return;
    }
    co_await ui->CreateUIAsync(layer, name, mode, popupAni);
    if (opened) *opened = IsOpen(layer, name);
}

bool QuestScreens::IsOpen(E_UI_LAYER layer, const std::string& name) {
    UIManager* ui = UIManager::instance();
    return ui && ui->GetUIObject(layer, name) != nullptr;
}

engine::Routine QuestScreens::WaitWhileOpen(E_UI_LAYER layer, std::string name) {
    while (IsOpen(layer, name)) co_await engine::NextFrame();
}
