// The board's clean-up of assets it no longer needs.
#include "engine/ui/panel.h"
#include "game/content/vx_download.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/popup_anchor.h"

namespace game::puzzle {

void GameControl::ClearUnusedAsset() {
    // TODO(game/tools): skip all of this while the stage editor's list screen is open, once the
    // editor exists; no scene of this build carries it.
    if (VXDownload* download = VXDownload::Existing()) download->RemoveAll();
    if (PopupAnchor::Exists()) PopupAnchor::instance()->RemoveAllPopup();
    if (PopupFactory::Exists()) PopupFactory::instance()->RemoveAllPopup();
    if (VXDownload::s_unloadUnusedAssets) VXDownload::s_unloadUnusedAssets();
}

}  // namespace game::puzzle
