// The board's clean-up of assets it no longer needs.
#include "engine/ui/panel.h"
#include "game/content/vx_download.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/popup_anchor.h"

namespace game::puzzle {

void GameControl::ClearUnusedAsset() {
    // The stage editor keeps its list screen and the assets it shows between play tests.
    if (GameUIControl* b = GameUIControl::instance; b && b->stageEditorList) return;
    if (VXDownload* download = VXDownload::Existing()) download->RemoveAll();
    if (PopupAnchor::Exists()) PopupAnchor::instance()->RemoveAllPopup();
    if (PopupFactory::Exists()) PopupFactory::instance()->RemoveAllPopup();
}

}  // namespace game::puzzle
