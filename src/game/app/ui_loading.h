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
    int ShownTip() const { return _shown; }

    // Where the tip pictures live in the content bundles.
    static constexpr const char* kPictureFolder = "Assets/AssetBundles/UI_Loading/";

private:
    void SetPicture(const std::string& child, const std::string& image, bool localized, int x, int y);

    LoadingtipMaster* loadingTipMaster = nullptr;
    std::map<int, std::shared_ptr<const LoadingtipSQLData>> dicLoadingData;
    int _shown = 0;
};
