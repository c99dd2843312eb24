#pragma once
// The loading screen: each time it shows, one tip drawn at random from the "loading_tip"
// table, with its text, up to two pictures and an optional arrow. The login screen shows
// it (over its own backdrop and the pipeline's bar) while the login runs.

#include <map>
#include <memory>
#include <string>

#include "game/ui/ui_base.h"

struct LoadingtipSQLData;
class LoadingtipMaster;

class UILoading : public UIBase {
public:
    static void Describe(engine::Type<UILoading>& type) { type.Base<UIBase>(); }

    void InitUI() override;
    void OnEnable() override;
    // Shows the tip of row `id`; false (nothing changed) when no row has it.
    bool ShowTip(int id);
    int RowCount() const { return static_cast<int>(dicLoadingData.size()); }
    // The id of the tip on screen; 0 before the first.
    int ShownTip() const { return _shown; }
    // Takes the table again: the login screen is up before the master data is loaded, and
    // calls this once the pipeline has loaded it. The tip on screen stays (its row read
    // again); a tip is drawn only when none is shown.
    void ReloadTips();

    // Where the tip pictures live in the content bundles.
    static constexpr const char* kPictureFolder = "Assets/AssetBundles/UI_Loading/";
    // The same pictures among the program's own resources, for the tips before the download.
    static constexpr const char* kBuiltInFolder = "ui_loading/";
    // The arrow between two pictures, from the program's own sheet: the first start shows it
    // before anything is downloaded.
    static constexpr const char* kArrowSprite = "gadget_arrow";
    static constexpr float kArrowSize = 44;
    // The tip's text: beside the pictures (to their right), or alone across the card.
    static constexpr float kTextBesideX = 135;
    static constexpr float kTextBesideWidth = 480;
    static constexpr float kTextAloneWidth = 700;

private:
    void SetPicture(const std::string& child, const std::string& image, bool localized, int x, int y);

    LoadingtipMaster* loadingTipMaster = nullptr;
    std::map<int, std::shared_ptr<const LoadingtipSQLData>> dicLoadingData;
    int _shown = 0;
};
