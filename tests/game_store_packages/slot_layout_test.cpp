// The packs' item slots as their templates lay them out: an item's name, and every line under
// it (a character card's skill caption and skill), stands on the slot's face, clear of the rim
// the slot picture draws round it; and the purchase-terms pills stand inside the popup's own rim.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/store/packages/ui_slot_package.h"

namespace {

// The slot picture's rim, drawn inside its box, in pixels of the design size.
constexpr float kSlotRim = 12;

// Calls `check` with every package template loaded, the templates cleared after.
void ForEachPackageTemplate(const std::function<void(engine::Node*)>& check) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    for (const auto& entry : std::filesystem::directory_iterator(MABREL_ASSETS "/templates")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".xml" || name.find("Package") == std::string::npos) continue;
        SCOPED_TRACE(name);
        engine::Node* screen = engine::Templates::Load(name);
        EXPECT_TRUE(screen);
        if (screen) check(screen);
    }
    engine::Templates::Clear();
}

TEST(PackSlots, ItemNamesStandOnTheSlotsFaceClearOfItsRim) {
    int slots = 0;
    ForEachPackageTemplate([&](engine::Node* screen) {
        for (engine::UISprite* slot : screen->GetComponentsInChildren<engine::UISprite>(true)) {
            if (slot->GetNode()->Name() != "Sprite_Slot") continue;
            engine::Node* item = slot->GetNode()->Parent();
            if (!item || !item->Find("Label_Name")) continue;
            SCOPED_TRACE(item->Name());
            const float slotBottom = slot->GetNode()->LocalPosition().y - slot->Size().y / 2;
            for (engine::UILabel* label : item->GetComponentsInChildren<engine::UILabel>(true)) {
                if (label->GetNode()->Parent() != item) continue;
                const float bottom = label->GetNode()->LocalPosition().y - label->Size().y / 2;
                EXPECT_GT(bottom, slotBottom + kSlotRim) << label->GetNode()->Name();
            }
            ++slots;
        }
    });
    EXPECT_GT(slots, 40);
}

// The coupon packs place each offer's row at its fixed height; the row's slot, its buy button
// and the line under the rows keep clear of each other there, and the line of the terms' pills.
TEST(PackSlots, CouponRowsAtTheirHeightKeepClearOfTheLinesBelow) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    for (const char* name : {"UI_HPTimePassPackage", "UI_GachaTicketPackagePopup"}) {
        SCOPED_TRACE(name);
        engine::Node* screen = engine::Templates::Load(name);
        ASSERT_TRUE(screen);
        engine::Node* row = screen->FindDeep("Package_Item", true);
        engine::Node* line = screen->FindDeep("Label_Desc_03", true);
        engine::Node* pill = screen->FindDeep("Label_Caution_01", true);
        ASSERT_TRUE(row && line && pill);
        auto* slot = row->Find("Sprite_Slot")->GetComponent<engine::UISprite>();
        auto* lineLabel = line->GetComponent<engine::UILabel>();
        ASSERT_TRUE(slot && lineLabel);
        const float slotBottom = UISlotPackage::kRowY + slot->GetNode()->LocalPosition().y - slot->Size().y / 2;
        const float lineTop = line->LocalPosition().y + lineLabel->Size().y / 2;
        const float lineBottom = line->LocalPosition().y - lineLabel->Size().y / 2;
        // The pill (30 high) stands level with its name; its height on the screen sums the name's parents'.
        float pillY = 0;
        for (engine::Node* n = pill->Parent(); n && n != screen; n = n->Parent()) pillY += n->LocalPosition().y;
        const float pillTop = pillY + 15;
        EXPECT_GT(slotBottom, lineTop);
        EXPECT_GT(lineBottom, pillTop);
    }
    engine::Templates::Clear();
}

// Each coupon offer's picture is drawn, at its own height on its row, from the top of its
// canvas: the three stand level, and each stands clear above the offer's name beneath it (the
// two-hour ticket's tag once ran into its name, the three tickets at three heights).
TEST(PackSlots, CouponPicturesStandLevelClearAboveTheirNames) {
    const std::string assets = MABREL_ASSETS;
    const auto art = nlohmann::json::parse(std::ifstream(assets + "/art/icons.art"));
    auto drawingOf = [&](std::string sprite) {
        if (art.at("names").contains(sprite)) sprite = art.at("names").at(sprite).get<std::string>();
        for (const auto& s : art.at("sprites"))
            if (s.at("name") == sprite) return art.at("drawings").at(s.at("drawing").get<std::string>());
        return nlohmann::json();
    };
    const struct {
        const char* screen;
        const char* picture;
        const char* name;
    } cases[] = {
        {"UI_HPTimePassPackage", "icon_110_shop_heartPackage_product_0", "Label_HPTimePassName"},
        {"UI_GachaTicketPackagePopup", "icon_110_shop_gachaPackage_product_0", "Label_GachaTicketName"},
    };
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        engine::Node* screen = engine::Templates::Load(c.screen);
        ASSERT_TRUE(screen);
        engine::Node* name = screen->FindDeep(c.name, true);
        ASSERT_TRUE(name && name->GetComponent<engine::UILabel>());
        const float nameTop = name->LocalPosition().y + name->GetComponent<engine::UILabel>()->Size().y / 2;
        std::vector<float> tops;
        for (size_t k = 0; k < std::size(UISlotPackage::kPictureY); ++k) {
            const auto drawing = drawingOf(c.picture + std::to_string(k + 1));
            ASSERT_TRUE(drawing.contains("size")) << k;
            const float width = drawing.at("size")[0], height = drawing.at("size")[1];
            if (height != width) {
                // A canvas taller than its square picture must hold the picture at its top.
                std::ifstream svg(assets + "/art/" + drawing.at("svg").get<std::string>());
                const std::string text{std::istreambuf_iterator<char>(svg), {}};
                EXPECT_NE(text.find("preserveAspectRatio=\"xMidYMin"), std::string::npos) << k;
            }
            const float top = UISlotPackage::kPictureY[k] + height / 2;
            tops.push_back(top);
            EXPECT_GT(top - width, nameTop) << k;
        }
        EXPECT_EQ(tops[0], tops[1]);
        EXPECT_EQ(tops[1], tops[2]);
    }
    engine::Templates::Clear();
}

}  // namespace

namespace {

// The popup picture's rim, its outer line and the light band inside it, in design pixels.
constexpr float kPopupRim = 14;

struct Box {
    float left, right, bottom, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

Box BoxOf(engine::Node* node, engine::Node* screen, engine::Vec2 size) {
    float x = 0, y = 0;
    for (engine::Node* n = node; n && n != screen; n = n->Parent()) {
        x += n->LocalPosition().x;
        y += n->LocalPosition().y;
    }
    return {x - size.x / 2, x + size.x / 2, y - size.y / 2, y + size.y / 2};
}

// Every pack that shows the purchase-terms pills keeps both pills on the popup's face, above the
// rim it draws round its edge, and clear of the popup's own buttons (the price, the odds, close).
TEST(PackSlots, ThePurchaseTermsPillsStandInsideThePopupsRimClearOfItsButtons) {
    int pills = 0;
    ForEachPackageTemplate([&](engine::Node* screen) {
        engine::Node* background = screen->Find("Background");
        auto* frame = background ? background->GetComponent<engine::UISprite>() : nullptr;
        if (!frame) return;
        const Box face{-frame->Size().x / 2 + kPopupRim, frame->Size().x / 2 - kPopupRim,
                       -frame->Size().y / 2 + kPopupRim, frame->Size().y / 2 - kPopupRim};
        for (const char* caption : {"Label_Caution_01", "Label_Caution_02"}) {
            engine::Node* label = screen->FindDeep(caption, true);
            if (!label || !label->Parent()) continue;
            // The pill is the button beside its document's name, where the name stands.
            engine::Node* pill = nullptr;
            for (const auto& sibling : label->Parent()->Children())
                if (sibling.get() != label && sibling->GetComponent<engine::UISprite>() &&
                    sibling->LocalPosition().x == label->LocalPosition().x)
                    pill = sibling.get();
            ASSERT_TRUE(pill) << caption;
            auto* pillSprite = pill->GetComponent<engine::UISprite>();
            const Box box = BoxOf(pill, screen, pillSprite->Size());
            EXPECT_GE(box.bottom, face.bottom) << caption;
            EXPECT_GE(box.left, face.left) << caption;
            EXPECT_LE(box.right, face.right) << caption;
            for (const auto& owned : screen->Children()) {
                engine::Node* child = owned.get();
                if (child == pill || child->Name().rfind("Button_", 0) != 0) continue;
                auto* sprite = child->GetComponent<engine::UISprite>();
                if (!sprite || !child->ActiveSelf()) continue;
                EXPECT_FALSE(box.Overlaps(BoxOf(child, screen, sprite->Size())))
                    << caption << " over " << child->Name();
            }
            ++pills;
        }
    });
    EXPECT_GT(pills, 30);
}

}  // namespace
