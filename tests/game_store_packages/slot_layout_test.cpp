// The packs' item slots as their templates lay them out: an item's name and the other lines on
// the slot's face stand clear of the rim the slot picture draws round it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/store/packages/ui_slot_package.h"

namespace {

// The slot picture's rim, drawn inside its box, in pixels of the design size.
constexpr float kSlotRim = 12;

TEST(PackSlots, ItemNamesStandOnTheSlotsFaceClearOfItsRim) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    int slots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(MABREL_ASSETS "/templates")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".xml" || name.find("Package") == std::string::npos) continue;
        SCOPED_TRACE(name);
        engine::Node* screen = engine::Templates::Load(name);
        ASSERT_TRUE(screen);
        for (engine::UISprite* slot : screen->GetComponentsInChildren<engine::UISprite>(true)) {
            if (slot->GetNode()->Name() != "Sprite_Slot") continue;
            engine::Node* item = slot->GetNode()->Parent();
            engine::Node* nameNode = item ? item->Find("Label_Name") : nullptr;
            auto* label = nameNode ? nameNode->GetComponent<engine::UILabel>() : nullptr;
            if (!label) continue;
            SCOPED_TRACE(item->Name());
            const float slotBottom = slot->GetNode()->LocalPosition().y - slot->Size().y / 2;
            const float slotTop = slot->GetNode()->LocalPosition().y + slot->Size().y / 2;
            const float nameBottom = nameNode->LocalPosition().y - label->Size().y / 2;
            EXPECT_GT(nameBottom, slotBottom + kSlotRim);
            // So does every other line written on the face, a character card's skill at its foot.
            for (size_t i = 0; i < item->ChildCount(); ++i) {
                engine::Node* line = item->Child(i);
                auto* text = line->GetComponent<engine::UILabel>();
                const float y = line->LocalPosition().y;
                if (!text || !line->ActiveSelf() || y < slotBottom || y > slotTop) continue;
                EXPECT_GT(y - text->Size().y / 2, slotBottom + kSlotRim) << line->Name();
            }
            ++slots;
        }
    }
    EXPECT_GT(slots, 40);
    engine::Templates::Clear();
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
        // The pill is the label's button (30 high); its height on the screen sums its parents'.
        float pillY = 0;
        for (engine::Node* n = pill->Parent(); n && n != screen; n = n->Parent()) pillY += n->LocalPosition().y;
        const float pillTop = pillY + 15;
        EXPECT_GT(slotBottom, lineTop);
        EXPECT_GT(lineBottom, pillTop);
    }
    engine::Templates::Clear();
}

}  // namespace
