// The character detail's portrait as its template lays it out: the placed mark's word stands on
// the portrait frame's face, inside the rim the frame picture draws round it, and clear of the
// level gauge under the frame.

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"

namespace {

// The frame picture's rim, drawn inside its box, in pixels of the design size.
constexpr float kFrameRim = 8;

struct Box {
    float left, right, bottom, top;
};

// A node's box of the given size, placed by the positions of its parents up to the screen.
Box BoxOf(engine::Node* node, engine::Node* screen, engine::Vec2 size) {
    float x = 0, y = 0;
    for (engine::Node* n = node; n && n != screen; n = n->Parent()) {
        x += n->LocalPosition().x;
        y += n->LocalPosition().y;
    }
    return {x - size.x / 2, x + size.x / 2, y - size.y / 2, y + size.y / 2};
}

TEST(InfoPopupLayout, ThePlacedWordStandsOnThePortraitsFaceAboveTheGauge) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* screen = engine::Templates::Load("UI_CharacterInfoPopup");
    ASSERT_TRUE(screen);
    engine::Node* frameNode = screen->FindDeep("Sprite_CharBG", true);
    engine::Node* wordNode = screen->FindDeep("Label_Equipped", true);
    engine::Node* gaugeNode = screen->FindDeep("Progress_Exp", true);
    ASSERT_TRUE(frameNode && wordNode && gaugeNode);
    auto* frameSprite = frameNode->GetComponent<engine::UISprite>();
    auto* wordLabel = wordNode->GetComponent<engine::UILabel>();
    auto* gaugeSprite = gaugeNode->GetComponent<engine::UISprite>();
    ASSERT_TRUE(frameSprite && wordLabel && gaugeSprite);

    const Box frame = BoxOf(frameNode, screen, frameSprite->Size());
    // The word, three full-width characters at the middle of its wider line.
    const Box word = BoxOf(wordNode, screen, {wordLabel->FontSize() * 3.0f, wordLabel->Size().y});
    const Box gauge = BoxOf(gaugeNode, screen, gaugeSprite->Size());
    EXPECT_GT(word.bottom, frame.bottom + kFrameRim);
    EXPECT_LT(word.right, frame.right - kFrameRim);
    EXPECT_GT(word.bottom, gauge.top);
    engine::Templates::Clear();
}

}  // namespace
