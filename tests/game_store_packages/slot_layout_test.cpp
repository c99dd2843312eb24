// The packs' item slots as their templates lay them out: an item's name stands on the slot's
// face, clear of the rim the slot picture draws round it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"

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
            const float nameBottom = nameNode->LocalPosition().y - label->Size().y / 2;
            EXPECT_GT(nameBottom, slotBottom + kSlotRim);
            ++slots;
        }
    }
    EXPECT_GT(slots, 40);
    engine::Templates::Clear();
}

}  // namespace
