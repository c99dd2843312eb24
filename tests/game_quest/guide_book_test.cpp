// The guide book opened as its openers open it: the page buttons and number follow the page
// shown, a book of one page has only its confirm button, and a book with no page closes.
#include <gtest/gtest.h>

#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/template.h"
#include "engine/ui/widget.h"
#include "engine/values/text.h"
#include "game/content/resource_manager.h"
#include "game/quest/ui_guide_book.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "quest_screen_fixture.h"

namespace {

// Adds to the quest screen fixture what these tests share: running frames, opening the book
// through the screen registry, and reading a control's visibility or a label's text by name.
class GuideBookTest : public QuestScreenTest {
protected:
    // Runs n ticks of a sixtieth of a second each, so Frames(30) covers half a second of engine
    // time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
    // Goes through Screens::Open, lets two frames run, then reads the book back from its static
    // instance. That may be null, so a caller that uses the book asserts on it first. The check
    // inside is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    UIGuideBook* Open(const std::vector<std::string>& pages) {
        // The openers open the book by name with their pages; the library registers it.
        Screens::Request request;
        request.pages = pages;
        EXPECT_TRUE(Screens::Open("UI_GuideBook", request));
        Frames(2);
        return UIGuideBook::instance();
    }
    // A missing control counts as not shown, so false alone does not tell an absent control from a
    // hidden one.
    static bool Shown(UIGuideBook* book, const char* name) {
        engine::Node* node = book->GetControl(name);
        return node && node->ActiveSelf();
    }
    // A missing label reads as an empty string, so a comparison with the expected wording fails
    // instead of dereferencing null.
    static std::string Text(UIGuideBook* book, const char* name) {
        engine::UILabel* label = book->GetLabel(name);
        return label ? label->Text() : std::string();
    }
};

TEST_F(GuideBookTest, ThePageButtonsAndNumberFollowThePage) {
    UIGuideBook* book = Open({"Tutorial_FriendsGuide_1", "Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3"});
    ASSERT_NE(book, nullptr);
    struct Step {
        const char* number;
        bool prev, next;
    };
    // CurrentPage counts from 0 and the label from 1: at i = 1 the page is 1, the label reads
    // "(2/3)" and both page buttons show.
    const Step steps[] = {{"(1/3)", false, true}, {"(2/3)", true, true}, {"(3/3)", true, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(book->CurrentPage(), static_cast<int>(i));
        EXPECT_EQ(Text(book, "Label_PageNum"), steps[i].number);
        EXPECT_EQ(Shown(book, "Button_Prev"), steps[i].prev) << i;
        EXPECT_EQ(Shown(book, "Button_Next"), steps[i].next) << i;
        // With several pages the confirm button stays hidden throughout, the last page included.
        EXPECT_FALSE(Shown(book, "Button_Confirm"));
        // Two clicks cover three pages. No frame runs between a click and the next checks, so the
        // click itself must update page, label and buttons.
        if (i < 2) book->OnClicked(book->GetControl("Button_Next"), 0);
    }
    book->OnClicked(book->GetControl("Button_Prev"), 0);
    EXPECT_EQ(Text(book, "Label_PageNum"), "(2/3)");
}

TEST_F(GuideBookTest, APagesPictureAndTextStandClearOfThePageButtons) {
    // A middle page shows both page buttons beside the page's picture slot and its text. The
    // pages come from the content, here the templates as they stand in the assets.
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates/tutorial");
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    for (const char* page : {"Tutorial_FriendsGuide_1", "Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3"}) {
        auto bytes = engine::ReadFileBytes(std::string(MABREL_ASSETS "/templates/tutorial/") + page + ".xml");
        ASSERT_TRUE(bytes) << page;
        // Entries go by lower-case name plus extension: "Tutorial_FriendsGuide_1" is stored as
        // "tutorial_friendsguide_1.prefab". The bytes are moved out, so they must not be read
        // after this.
        content->lstObject().emplace_back(engine::ToLower(page) + ".prefab",
                                          std::make_shared<const engine::Bytes>(std::move(*bytes)));
    }
    UIGuideBook* book = Open({"Tutorial_FriendsGuide_1", "Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3"});
    ASSERT_NE(book, nullptr);
    book->OnClicked(book->GetControl("Button_Next"), 0);
    Frames(2);
    engine::Node* root = book->GetNode();
    // Measures every node against the book's root, so the rectangles share one coordinate space
    // and their edges can be compared. A missing node records a failure and yields a default Rect,
    // letting the remaining checks run.
    auto bounds = [root](const char* name) {
        engine::Node* node = root->FindDeep(name, true);
        EXPECT_NE(node, nullptr) << name;
        return node ? engine::RelativeWidgetBounds(*root, *node) : engine::Rect{};
    };
    const engine::Rect prev = bounds("Button_Prev"), next = bounds("Button_Next");
    for (const char* name : {"Sprite_PageSlot", "Tutorial_Title", "Tutorial_Label"}) {
        const engine::Rect r = bounds(name);
        // Both comparisons are strict, so edges that merely touch a button already fail.
        EXPECT_GT(r.x, prev.Max().x) << name << " runs under the previous-page button";
        EXPECT_LT(r.Max().x, next.x) << name << " runs under the next-page button";
    }
    EXPECT_LT(bounds("Sprite_PageSlot").Max().x, bounds("Tutorial_Label").x) << "the picture's slot reaches the text";
}

TEST_F(GuideBookTest, APagesPictureAndItsSlotDrawOverTheBooksCard) {
    // A page template counts its depths from its own start; made under the book, its slot
    // and picture stood level with the card and could be drawn under it.
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates/tutorial");
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    auto bytes = engine::ReadFileBytes(MABREL_ASSETS "/templates/tutorial/Tutorial_BadgeGuide.xml");
    ASSERT_TRUE(bytes);
    content->lstObject().emplace_back("tutorial_badgeguide.prefab",
                                      std::make_shared<const engine::Bytes>(std::move(*bytes)));
    UIGuideBook* book = Open({"Tutorial_BadgeGuide"});
    ASSERT_NE(book, nullptr);
    engine::Node* back = book->GetNode()->FindDeep("Background", true);
    // Null if either the node or its widget is missing, so the one assertion below covers both.
    auto* card = back ? back->GetComponent<engine::UIWidget>() : nullptr;
    ASSERT_NE(card, nullptr);
    for (const char* name : {"Sprite_PageSlot", "Sprite_PagePicture"}) {
        engine::Node* node = book->GetNode()->FindDeep(name, true);
        ASSERT_NE(node, nullptr) << name;
        // An equal depth fails as well.
        EXPECT_GT(node->GetComponent<engine::UIWidget>()->Depth(), card->Depth()) << name;
    }
    const int slot = book->GetNode()->FindDeep("Sprite_PageSlot")->GetComponent<engine::UIWidget>()->Depth();
    const int picture = book->GetNode()->FindDeep("Sprite_PagePicture")->GetComponent<engine::UIWidget>()->Depth();
    // Together with the loop this fixes the whole order: card below slot, slot below picture.
    EXPECT_LT(slot, picture) << "the picture stands on its slot";
}

TEST_F(GuideBookTest, ABookOfOnePageHasOnlyItsConfirmButton) {
    UIGuideBook* book = Open({"Tutorial_BadgeGuide"});
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(Shown(book, "Button_Confirm"));
    EXPECT_FALSE(Shown(book, "Label_PageNum"));
    EXPECT_FALSE(Shown(book, "Button_Prev"));
    EXPECT_FALSE(Shown(book, "Button_Next"));
    // Compared with the text lookup rather than a literal, so rewording the text does not break
    // the test.
    EXPECT_EQ(Text(book, "Button_Label_Confirm"), UIBase::GetText("TEXT_TUTO_BUTTON_02"));
}

TEST_F(GuideBookTest, ABookWithNoPageClosesAtOnce) {
    // The returned pointer is ignored because no book is expected to remain.
    Open({});
    Frames(30);
    EXPECT_EQ(UIGuideBook::instance(), nullptr);
    // Checks the popup layer too, since a cleared instance alone would not show that the manager
    // dropped the window.
    EXPECT_EQ(UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_GuideBook"), nullptr);
}

}  // namespace
