/*
 * Shows a three-page introduction, one picture and two texts at a time, from the fixed table
 * `kPages`. InitUI fills `list` and shows page 0; the arrow buttons then go through UpdatePage,
 * which clamps the index, switches the buttons and draws the page. Skip and start close the screen
 * and then run the shared `_onCompleted`, while ShowMiniGame works apart from the screen and runs
 * its own callback straight away.
 */
#include "game/app/ui_mini_game.h"

#include <algorithm>

#include "engine/ui/sprite.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
struct Page {
    const char* sprite;
    const char* desc1;
    const char* desc2;
};
constexpr Page kPages[UIMiniGame::kPageCount] = {
    {"img_miniGame_cartoon_01", "text_object_name_secret_n_112_c", "text_secret_tool_secret_n_112_c"},
    {"img_miniGame_cartoon_02", "text_object_name_secret_n_210", "text_secret_tool_secret_n_210"},
    {"img_miniGame_cartoon_03", "text_object_name_secret_n_408_1c", "text_secret_tool_secret_n_408_1c"},
};
// No flow of the game opens the introduction (the login's entry goes on at once); it opens by
// its template name.
const bool kMiniGameOpener = [] {
    Screens::Register("UI_MiniGame", [](const Screens::Request&) {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_MiniGame", E_UI_CREATE_MODE_ADDITIVE);
    });
    return true;
}();
}  // namespace

void UIMiniGame::ShowMiniGame(std::function<void()> onCompleted) {
    if (onCompleted) onCompleted();
}

void UIMiniGame::InitUI() {
    UIBase::InitUI();
    // A second InitUI starts from an empty list, so the page count taken from its size stays 3.
    list.clear();
    for (const auto& page : kPages) list.push_back({"", "", "", page.sprite});
    UpdatePage(0);
}

void UIMiniGame::UpdatePage(int index) {
    // With the 3 entries that InitUI adds, the range is 0 to 2: index 3 becomes 2 and -1 becomes
    // 0. The list has to be filled before this runs, since the upper bound comes from its size.
    currentIndex = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    SetActive("Button_Left", currentIndex != 0);
    SetActive("Button_Right", currentIndex != kPageCount - 1);
    SetActive("Button_Skip", currentIndex != kPageCount - 1);
    SetActive("Button_Start", currentIndex == kPageCount - 1);
    const Page& page = kPages[currentIndex];
    if (engine::Node* node = GetControl("Sprite_Cartoon"))
        if (auto* sprite = node->GetComponent<engine::UISprite>()) {
            sprite->SetSpriteName(page.sprite);
            sprite->MakePixelPerfect();
        }
    SetLabelText("Label_Title", YUUtils::GetText("text_iosdl_title"));
    SetLabelText("Label_Desc (1)", YUUtils::GetText(page.desc1));
    SetLabelText("Label_Desc (2)", YUUtils::GetText(page.desc2));
}

void UIMiniGame::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Left") {
        UpdatePage(currentIndex - 1);
    } else if (name == "Button_Right") {
        UpdatePage(currentIndex + 1);
    } else if (name == "Button_Skip" || name == "Button_Start") {
        OnCloseUI();
        // The callback is static, so it can still be read after the close.
        if (_onCompleted) _onCompleted();
    }
}

MABREL_COMPONENT(UIMiniGame)
