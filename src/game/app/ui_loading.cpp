#include "game/app/ui_loading.h"

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"

MABREL_COMPONENT(UILoading)

namespace {
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}
}  // namespace

void UILoading::InitUI() {
    UIBase::InitUI();
    dicLoadingData.clear();
    loadingTipMaster = SQLiteDataManager::instance().GetMasterData<LoadingtipMaster>();
    auto* master = loadingTipMaster;
    if (!master) {
        engine::Log::Error("loading tips: the table is not loaded");
        return;
    }
    for (const auto& [id, row] : master->GetDataList())
        if (auto tip = std::dynamic_pointer_cast<const LoadingtipSQLData>(row)) dicLoadingData.emplace(tip->id, tip);
}

void UILoading::OnEnable() {
    UIBase::OnEnable();
    if (!m_IsInitialized) InitUI();
    const int n = RowCount();
    if (n == 0) return;
    ShowTip(engine::Random::Range(1, n + 1));
}

bool UILoading::ShowTip(int id) {
    auto it = dicLoadingData.find(id);
    if (it == dicLoadingData.end()) return false;
    const LoadingtipSQLData& row = *it->second;
    _shown = id;
    if (engine::Node* tip = GetNode()->FindDeep("Label_Tip"))
        if (auto* label = tip->GetComponent<engine::UILabel>()) label->SetText(YUUtils::GetText(row.tip_text));
    SetPicture("Texture_TipImg_1", row.tip1_img, row.tip1_localization == 1, row.tip1_offset_x, row.tip1_offset_y);
    SetPicture("Texture_TipImg_2", row.tip2_img, row.tip2_localization == 1, row.tip2_offset_x, row.tip2_offset_y);
    if (engine::Node* arrow = GetNode()->FindDeep("Sprite_Arrow")) {
        arrow->SetActive(row.show_arrow == 1);
        if (row.show_arrow == 1)
            arrow->SetLocalPosition(engine::Vec3(static_cast<float>(row.arrow_x), static_cast<float>(row.arrow_y), 0));
    }
    return true;
}

void UILoading::SetPicture(const std::string& child, const std::string& image, bool localized, int x, int y) {
    engine::Node* node = GetNode()->FindDeep(child);
    auto* texture = node ? node->GetComponent<engine::UITexture>() : nullptr;
    if (!texture) return;
    texture->SetTexture(nullptr);
    if (image.empty()) return;
    std::string code;
    if (auto* root = VXCommon::Existing(); root && root->GetUserData()) code = root->GetUserData()->GetLocalization();
    std::string name = localized ? image + "_" + Lower(code) : image;
    // The bundles' picture, else the one named for the language as stored.
    std::string path = kPictureFolder + name;
    auto& library = engine::AssetLibrary::Main();
    auto bytes = library.Load(path + ".png");
    if (!bytes) bytes = library.Load(path + "_" + code + ".png");
    if (!bytes) {
        engine::Log::Info("loading tip picture {} is not in the bundles", name);
        return;
    }
    try {
        texture->SetTexture(engine::Texture::FromMemory(*bytes));
        texture->MakePixelPerfect();
        node->SetLocalPosition(engine::Vec3(static_cast<float>(x), static_cast<float>(y), 0));
    } catch (const std::exception& e) {
        engine::Log::Error("loading tip picture {}: {}", name, e.what());
    }
}
