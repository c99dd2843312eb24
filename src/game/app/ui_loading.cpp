/*
 * Draws a loading tip from rows copied out of the master table and lays it out on the screen's
 * nodes. Enabling the screen fills the row map if needed and picks a random id; ShowTip then sets
 * the text, both pictures and the arrow, and places the text last, since that depends on whether a
 * picture was found. ReloadTips fills the map again and redraws. The nodes are reused from tip to
 * tip, so each showing must also undo what the last one left.
 */
#include "game/app/ui_loading.h"

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UILoading)

namespace {
// Lowers ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}
}  // namespace

void UILoading::InitUI() {
    UIBase::InitUI();
    // Cleared before the table is looked up, so a missing table leaves no rows and OnEnable then
    // draws nothing.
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
    // The draw counts on ids running from 1 to the row count without gaps; an id with no row
    // leaves the screen as it was.
    ShowTip(engine::Random::Range(1, n + 1));
}

void UILoading::ReloadTips() {
    InitUI();
    // One tip for each showing: the one on screen stays, drawn again from the new rows.
    if (_shown != 0 && ShowTip(_shown)) return;
    // Reached when no tip was shown yet or when the shown id is gone from the new rows.
    if (const int n = RowCount(); n > 0) ShowTip(engine::Random::Range(1, n + 1));
}

bool UILoading::ShowTip(int id) {
    auto it = dicLoadingData.find(id);
    if (it == dicLoadingData.end()) return false;
    const LoadingtipSQLData& row = *it->second;
    _shown = id;
    if (engine::Node* tip = GetNode()->FindDeep("Label_Tip")) UIBase::SetLabelText(tip, YUUtils::GetText(row.tip_text));
    SetPicture("Texture_TipImg_1", row.tip1_img, row.tip1_localization == 1, row.tip1_offset_x, row.tip1_offset_y);
    SetPicture("Texture_TipImg_2", row.tip2_img, row.tip2_localization == 1, row.tip2_offset_x, row.tip2_offset_y);
    if (engine::Node* arrow = GetNode()->FindDeep("Sprite_Arrow")) {
        auto* sprite = arrow->GetComponent<engine::UISprite>();
        // The sprite is exchanged only when it is not the arrow already; without an atlas for it,
        // the old sprite and size stay.
        if (row.show_arrow == 1 && sprite && sprite->SpriteName() != kArrowSprite)
            if (auto atlas = engine::UIResources::AtlasOfSprite(kArrowSprite)) {
                sprite->SetAtlas(atlas);
                sprite->SetSpriteName(kArrowSprite);
                sprite->SetSize(engine::Vec2(kArrowSize, kArrowSize));
            }
        arrow->SetActive(row.show_arrow == 1);
        if (row.show_arrow == 1)
            arrow->SetLocalPosition(engine::Vec3(static_cast<float>(row.arrow_x), static_cast<float>(row.arrow_y), 0));
    }
    // The text stands beside the pictures, or alone in the middle when none could be shown.
    if (engine::Node* tip = GetNode()->FindDeep("Label_Tip")) {
        engine::Node* picture = GetNode()->FindDeep("Texture_TipImg_1");
        auto* texture = picture ? picture->GetComponent<engine::UITexture>() : nullptr;
        // Asks for the texture really held, not the name in the row, so a picture that failed to
        // load counts as none. Only the first picture decides.
        const bool beside = texture && texture->GetTexture();
        tip->SetLocalPosition(engine::Vec3(beside ? kTextBesideX : 0, tip->LocalPosition().y, 0));
        if (auto* label = tip->GetComponent<engine::UILabel>())
            label->SetSize(engine::Vec2(beside ? kTextBesideWidth : kTextAloneWidth, label->Size().y));
    }
    return true;
}

// For a localized image "Tip_1" and code "EN" the name is "Tip_1_en": the bundle path keeps the
// image's own case, while the built-in path is all lower case, "ui_loading/tip_1_en".
void UILoading::SetPicture(const std::string& child, const std::string& image, bool localized, int x, int y) {
    engine::Node* node = GetNode()->FindDeep(child);
    if (!node || !node->GetComponent<engine::UITexture>()) return;
    if (image.empty()) {
        UIBase::SetUITexture(GetNode(), child, std::string());
        return;
    }
    node->SetLocalPosition(engine::Vec3(static_cast<float>(x), static_cast<float>(y), 0));
    std::string code;
    if (auto* root = VXCommon::Existing(); root && root->GetUserData()) code = root->GetUserData()->GetLocalization();
    std::string name = localized ? image + "_" + Lower(code) : image;
    // The screens' picture setter: the bundles' picture, else the one named for the language
    // as stored.
    engine::UITexture* texture = UIBase::SetUITexture(GetNode(), child, kPictureFolder + name);
    // The built-in copy is tried only when the setter left the texture empty.
    if (!texture || texture->GetTexture()) return;
    // The first start shows its tips before any download: the program carries their pictures.
    auto bytes = engine::AssetLibrary::Main().BuiltIn(std::string(kBuiltInFolder) + Lower(name));
    if (!bytes) {
        engine::Log::Info("loading tip picture {} is not in the bundles", name);
        return;
    }
    // Bytes that cannot be turned into a texture are logged here, so the rest of the tip is still
    // laid out.
    try {
        texture->SetTexture(engine::Texture::FromMemory(*bytes));
        texture->MakePixelPerfect();
    } catch (const std::exception& e) {
        engine::Log::Error("loading tip picture {}: {}", name, e.what());
    }
}
