// The game's vocabulary on screens: reward, price and item icons against the real master
// tables, card shelves, town names, clear voices and the permission question.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/character_info.h"
#include "game/core/player_place.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"

namespace {

using namespace Velmor::Enum;
using engine::Node;
using engine::UILabel;
using engine::UISprite;
using engine::UITexture;

// Turns item kinds, prices, ids and grades into sprite names, texts, colours and sounds, and
// checks each result against the real master tables or a small scene. The built-in bundle and the
// tables are loaded once for the suite, while each test gets its own scene with a reward slot of
// three widgets. A test calls a YUUtils or UIBase helper on that slot or on a card it builds, then
// reads the widgets back by node name. Answers from outside the helpers, such as permissions,
// focus and a visited player's costumes, come through static hooks that a test sets and TearDown
// clears.
class DisplayHelpersTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The asset library comes first, and a failed
    // load leaves the function at the ASSERT, so the tables are not read after it. Reset precedes
    // Init because the table manager is reached through a static instance that an earlier suite in
    // the same process may have used.
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT_DIR) + "/builtin.bundle"));
        InstallContentServices();
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
        // The expected texts below, such as "Gems" and "Bloomlane", are the English ones, so the
        // language is fixed here instead of being taken from the machine.
        YUUtils::s_languageSource = [] { return std::string("EN"); };
    }
    // The language source is static and would otherwise keep answering EN for suites that run
    // later in the same process.
    static void TearDownTestSuite() { YUUtils::s_languageSource = nullptr; }
    void SetUp() override {
        engine::Scenes::Register("Helpers", [](engine::Scene&) {});
        // The scene has to be loaded before the slot is built, as the slot's root is created in
        // it. The fixture keeps plain pointers to both and never deletes them.
        scene = &engine::Scenes::LoadNow("Helpers");
        // A reward slot as the result and mail screens have it.
        slot = scene->CreateRoot("Slot");
        slot->AddChild("Texture")->AddComponent<UITexture>();
        slot->AddChild("Sprite")->AddComponent<UISprite>();
        slot->AddChild("Label")->AddComponent<UILabel>();
    }
    // The hooks are static and outlive the test. The permission test installs lambdas that hold
    // references to its own locals, so a hook left in place could be called after those locals are
    // gone. State kept elsewhere, such as the visiting flag and the stored language, is not reset
    // here: a test that changes it has to put it back.
    void TearDown() override {
        engine::Engine::Shutdown();
        UIHooks::Get() = {};
        YUUtils::s_hasPermission = nullptr;
        YUUtils::s_requestPermission = nullptr;
        YUUtils::s_hasFocus = nullptr;
    }
    // The name must belong to a node under the slot that carries a UISprite, as both lookups are
    // dereferenced without a check. A mistyped name therefore ends in a crash and not in a failed
    // expectation.
    std::string SpriteOf(std::string_view name) {
        return YUUtils::FindGameObject(slot, name)->GetComponent<UISprite>()->SpriteName();
    }
    std::string LabelOf() { return YUUtils::FindGameObject(slot, "Label")->GetComponent<UILabel>()->Text(); }
    bool Shown(std::string_view name) { return YUUtils::FindGameObject(slot, name)->ActiveSelf(); }

    engine::Scene* scene = nullptr;
    Node* slot = nullptr;
    SoundLog soundLog;
    // Binds to the log declared just above. Members are initialised in the order of declaration,
    // so soundLog has to stay before this line. GoogleTest builds a new fixture object for each
    // test, so the list of sounds starts afresh each time.
    std::vector<std::string>& sounds = soundLog.played;
};

TEST_F(DisplayHelpersTest, PriceIconNames) {
    struct Case {
        E_PRICE_TYPE type;
        bool small;
        int id;
        const char* name;
    };
    // The id means something different per type: minutes for a heart coupon, a friend, ticket or
    // item id elsewhere. A coupon of 30 has a picture of its own, while 45 has none and falls back
    // to the general heartFree icon. An unknown friend (12345) or item (7), or a type without an
    // icon, gives an empty name.
    const Case cases[] = {
        {E_PRICE_TYPE_GEM, true, 0, "icon_gem_small"},
        {E_PRICE_TYPE_EXP, false, 0, "icon_mid_userLevel"},
        {E_PRICE_TYPE_EXP, true, 0, "icon_small_userLevel"},
        {E_PRICE_TYPE_HEART_COUPON, false, 30, "icon_mid_heartTicket_30min"},
        {E_PRICE_TYPE_HEART_COUPON, true, 30, "icon_small_heartTicket_30min"},
        {E_PRICE_TYPE_HEART_COUPON, false, 45, "icon_mid_heartFree"},
        {E_PRICE_TYPE_FRIENDS, false, 90000411, "icon_mid_gachaCard_C"},
        {E_PRICE_TYPE_FRIENDS, true, 90000411, "icon_small_gachaCard_C"},
        {E_PRICE_TYPE_FRIENDS, false, 12345, ""},
        {E_PRICE_TYPE_GACHA_TICKET, false, 20004, "icon_gachaTicket_bc_quenby_mid"},
        {E_PRICE_TYPE_GACHA_TICKET, true, 20004, "icon_gachaTicket_bc_quenby_small"},
        {E_PRICE_TYPE_INGAME_ITEM, false, 31000102, "icon_rainbowBlock_big"},
        {E_PRICE_TYPE_INGAME_ITEM, true, 31000102, "icon_rainbowBlock_small"},
        {E_PRICE_TYPE_INGAME_ITEM, true, 7, ""},
        {E_PRICE_TYPE_BUILDING, false, 0, ""},
    };
    // Each name is also drawn on the icon sheet (by its own name or an alias): a price the
    // sheet lacks shows an empty box.
    std::ifstream art(std::string(MABREL_ASSETS_DIR) + "/art/icons.art");
    // If the art file can't be opened, the parser meets empty input and throws, so the test fails
    // here and does not go on with an empty set of names.
    const auto sheet = nlohmann::json::parse(art);
    std::set<std::string> sprites;
    for (const auto& sprite : sheet.at("sprites")) sprites.insert(sprite.at("name").get<std::string>());
    // Only the alias itself is collected. Its target isn't looked up, so an alias pointing at a
    // name the sheet lacks would still count as drawn.
    for (const auto& [alias, target] : sheet.at("names").items()) sprites.insert(alias);
    for (const Case& c : cases) {
        const std::string name = YUUtils::GetPriceTypeSpriteName(c.type, c.small, c.id);
        EXPECT_EQ(name, c.name) << c.type << "/" << c.id;
        // An empty name is let through because the line above has already compared it with the
        // row, so it can only pass where the row expects no icon.
        EXPECT_TRUE(name.empty() || sprites.contains(name)) << name;
    }
    // For these types no exact name is fixed, only that the sheet draws whatever name comes back,
    // so an icon can be renamed in the helper and the sheet together without touching this list.
    // Unlike the rows above, an empty name isn't excused here.
    for (E_PRICE_TYPE type : {E_PRICE_TYPE_HEART, E_PRICE_TYPE_PANKOROMEDAL, E_PRICE_TYPE_MATERIAL,
                              E_PRICE_TYPE_DECO_MARBLE, E_PRICE_TYPE_PANKOROBLOCK, E_PRICE_TYPE_SILVER_MARBLE})
        for (bool small : {false, true}) EXPECT_TRUE(sprites.contains(YUUtils::GetPriceTypeSpriteName(type, small)));
    for (int ticket : {10001, 10002, 20001, 20005})
        for (bool small : {false, true})
            EXPECT_TRUE(sprites.contains(YUUtils::GetPriceTypeSpriteName(E_PRICE_TYPE_GACHA_TICKET, small, ticket)))
                << ticket << (small ? " small" : " mid");
    // The string literal is indexed by rarity less one: rarity 1 gives C, 2 gives B, 3 gives A and
    // 4 gives S. The loop must start at 1, as 0 would read before the literal.
    for (int rarity = 1; rarity <= 4; ++rarity)
        for (const char* size : {"icon_mid_gachaCard_", "icon_small_gachaCard_"})
            EXPECT_TRUE(sprites.contains(std::string(size) + "CBAS"[rarity - 1]));
}

TEST_F(DisplayHelpersTest, ItemIconsOnADescendant) {
    // The kind's enum picks the overload, and the last flag reads the other way round from
    // GetPriceTypeSpriteName: for an item kind true asks for the big icon, and leaving it out
    // gives the small one. The id of a heart pass is its minutes, so 60 becomes the "1h" picture.
    YUUtils::SetPriceTypeSprite(slot, "Sprite", HP_TIME_PASS_ITEM, 60, true);
    EXPECT_EQ(SpriteOf("Sprite"), "icon_heart_ticket_big_1h");
    YUUtils::SetPriceTypeSprite(slot, "Sprite", CHARACTER_GACHA_TICKET_ITEM, 10002);
    EXPECT_EQ(SpriteOf("Sprite"), "icon_character_randomcard_small_gem");
    YUUtils::SetPriceTypeSprite(slot, "Sprite", STAGE_GAME_ITEM, 31000101, true);
    EXPECT_EQ(SpriteOf("Sprite"), "icon_move3_big");
    // A heart coupon by price type always shows the free ticket; a narrow bell slot the small icon.
    YUUtils::SetPriceTypeSprite(slot, "Sprite", E_PRICE_TYPE_HEART_COUPON, 120);
    EXPECT_EQ(SpriteOf("Sprite"), "icon_mid_heartFree");
    // The size must be set before the call, since the helper picks the bell icon by the widget's
    // size at that moment. A later resize would not change the sprite name by itself.
    YUUtils::FindGameObject(slot, "Sprite")->GetComponent<UISprite>()->SetSize({40, 40});
    EXPECT_NE(YUUtils::SetPriceTypeSprite(slot, "Sprite", E_PRICE_TYPE_MATERIAL), nullptr);
    EXPECT_EQ(SpriteOf("Sprite"), "icon_bell_small");
    // Null has two causes: no node of that name under the slot, or, on the next line, a widget
    // that exists but an id (7) that has no icon.
    EXPECT_EQ(YUUtils::SetPriceTypeSprite(slot, "Nowhere", E_PRICE_TYPE_GEM), nullptr);
    EXPECT_EQ(YUUtils::SetPriceTypeSprite(slot, "Sprite", E_PRICE_TYPE_INGAME_ITEM, 7), nullptr);
}

TEST_F(DisplayHelpersTest, RewardsChooseTheirWidgetAndLabel) {
    // The last argument is a number format in which "#0" stands for the count, so 3 becomes "x3".
    // Without a format, as in the gem call below, the bare number is written, and a count of 0
    // shows as "0" and not as an empty label.
    YUUtils::SetReward(slot, STAGE_BUFF_ITEM, 201, 3, "Texture", "Sprite", "Label", true, "x#0");
    EXPECT_EQ(SpriteOf("Sprite"), "icon_hammer_big");
    EXPECT_EQ(LabelOf(), "x3");
    EXPECT_TRUE(Shown("Sprite"));
    EXPECT_FALSE(Shown("Texture"));
    YUUtils::SetReward(slot, GEM_ITEM, 0, 0, "Texture", "Sprite", "Label");
    EXPECT_EQ(LabelOf(), "0");
    // A character shows no count, unless it is a level-up bottle; one the bundles hold no
    // picture of shows its icon.
    YUUtils::SetReward(slot, CHARACTER_ITEM, 11, 5, "Texture", "Sprite", "Label", false, "x#0");
    EXPECT_EQ(LabelOf(), "");
    EXPECT_FALSE(Shown("Texture"));
    EXPECT_TRUE(Shown("Sprite"));
    EXPECT_EQ(SpriteOf("Sprite"), "icon_question_ch_big");
    YUUtils::SetReward(slot, CHARACTER_ITEM, 93, 5, "Texture", "Sprite", "Label", false, "x#0");
    EXPECT_EQ(LabelOf(), "x5");
    // A badge writes its kind into the label in place of the count of 1.
    YUUtils::SetReward(slot, BADGE_DECO_ITEM, 1, 1, "Texture", "Sprite", "Label");
    EXPECT_EQ(LabelOf(), "Badge");
    // A slot used again never keeps the picture of the reward before when the new one has none;
    // a character without a picture shows its icon rather than the empty frame.
    auto* texture = YUUtils::FindGameObject(slot, "Texture")->GetComponent<UITexture>();
    for (ItemType kind : {CHARACTER_ITEM, HEART_TREE_DECO_ITEM}) {
        // White stands for the picture of an earlier reward. If SetReward merely skipped a missing
        // picture, this texture would still be there and the null check below would fail.
        texture->SetTexture(engine::Texture::White());
        YUUtils::SetReward(slot, kind, 99999, 1, "Texture", "Sprite", "Label");
        EXPECT_EQ(texture->GetTexture(), nullptr) << kind;
        // The two kinds part here: the character swaps to the sprite widget, while the heart tree
        // decoration has no such icon and keeps its now empty texture widget active.
        EXPECT_EQ(Shown("Texture"), kind == HEART_TREE_DECO_ITEM) << kind;
        EXPECT_EQ(Shown("Sprite"), kind == CHARACTER_ITEM) << kind;
    }
}

// A reward whose costume picture the bundles lack, the level-up bottles above all (their
// pictures live in the icon atlas), shows its icon in the slot's sprite instead of an empty
// frame, through the screens' helper and the reward helper alike; one with a picture shows it.
TEST_F(DisplayHelpersTest, ARewardWithoutACostumePictureShowsItsIcon) {
    // The content holds the rabbit's costume picture and no other.
    engine::Image dot;
    // Four by four pixels at four bytes each, so the buffer holds 64 bytes. Width, height and
    // buffer length have to agree before the image is encoded.
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    auto* content = scene->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    // The content lists the file with its extension, while the callers below ask for
    // "chara_rabbit_icon" without one.
    content->lstObject().emplace_back("chara_rabbit_icon.png", std::make_shared<const engine::Bytes>(dot.EncodePng()));
    auto* texture = YUUtils::FindGameObject(slot, "Texture")->GetComponent<UITexture>();
    struct Case {
        std::string picture, icon, sprite;
        bool drawn;
    };
    // With no icon given, the picture's own name is tried as the sprite name, which is how the
    // second row finds its bottle. A given icon wins over it: the third row asks for the small
    // picture and shows the big icon. With both empty, the sprite name is emptied too.
    const Case cases[] = {
        {"chara_rabbit_icon", "", "", true},
        {"icon_180_chaLevelup_bottle_c_big", "", "icon_180_chaLevelup_bottle_c_big", false},
        {"icon_180_chaLevelup_bottle_s_small", "icon_180_chaLevelup_bottle_s_big", "icon_180_chaLevelup_bottle_s_big",
         false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        texture->SetTexture(engine::Texture::White());
        // Both widgets start with leftovers, so a row passes only if the helper really replaces
        // the sprite name, including the last row where the new name is empty.
        YUUtils::FindGameObject(slot, "Sprite")->GetComponent<UISprite>()->SetSpriteName("stale");
        // The result tells the caller which way it went: the texture widget when the costume
        // picture was drawn, null when the icon took its place. Exactly one of the two widgets is
        // left active.
        UITexture* drawn = UIBase::SetCostumePicture(slot, "Texture", "Sprite", c.picture, false, c.icon);
        EXPECT_EQ(drawn != nullptr, c.drawn) << c.picture;
        EXPECT_EQ(Shown("Texture"), c.drawn) << c.picture;
        EXPECT_EQ(Shown("Sprite"), !c.drawn) << c.picture;
        if (c.drawn)
            EXPECT_NE(texture->GetTexture(), nullptr) << c.picture;
        else
            EXPECT_EQ(SpriteOf("Sprite"), c.sprite) << c.picture;
    }
    // The reward helper: a bottle shows its icon with its count, a costume its picture alone.
    YUUtils::SetReward(slot, CHARACTER_ITEM, 94, 2, "Texture", "Sprite", "Label", true, "x#0");
    EXPECT_TRUE(Shown("Sprite"));
    EXPECT_FALSE(Shown("Texture"));
    EXPECT_EQ(SpriteOf("Sprite"), "icon_180_chaLevelup_bottle_s_big");
    EXPECT_EQ(LabelOf(), "x2");
}

// A picture from the content: its own file first; when that is missing, the language's copy,
// or, for a caller that names a built-in default, that default and never the language's copy.
// Each set names the widget in the log, the missing ones too.
TEST_F(DisplayHelpersTest, AContentPictureFallsBackInItsOrder) {
    engine::Image dot;
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    auto png = std::make_shared<const engine::Bytes>(dot.EncodePng());
    // The pictures are told apart by width alone: 4 for the file's own, 8 for the language's copy.
    // The buffer grows with the width, to 8 * 4 * 4 = 128 bytes.
    engine::Image wide = dot;
    wide.width = 8;
    wide.rgba.assign(8 * 4 * 4, 90);
    auto widePng = std::make_shared<const engine::Bytes>(wide.EncodePng());
    auto* content = scene->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("own.png", png);
    content->lstObject().emplace_back("told_kr.png", widePng);
    engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
    const std::string language = Preferences::GetString("Localization", "");
    // The stored language becomes the suffix of the copy that is looked for, so "told" finds
    // told_kr.png. The old value is read first so that the end of the test can put it back.
    Preferences::SetString("Localization", "kr");
    const auto fallback = engine::AssetLibrary::Main().BuiltIn("Prefabs_UI/Texture/icon_version_error");
    ASSERT_NE(fallback, nullptr);
    // The default's width is measured from the built-in picture itself, so replacing that picture
    // does not call for a new number here.
    const int fallbackWidth =
        engine::Texture::FromMemory(std::span<const uint8_t>(fallback->data(), fallback->size()))->Width();
    struct Case {
        std::string path, defaultPath;
        int width;  // 0: cleared
    };
    // "own" is found directly, so its default plays no part. "told" has no file of its own:
    // without a default it takes the copy of width 8, with one it takes the default although the
    // copy exists. An empty path clears the widget even when a default is named, so the default
    // only stands in for a named picture that is missing.
    const Case cases[] = {
        {"own", "", 4},    {"own", "Prefabs_UI/Texture/icon_version_error", 4},
        {"told", "", 8},   {"told", "Prefabs_UI/Texture/icon_version_error", fallbackWidth},
        {"absent", "", 0}, {"", "Prefabs_UI/Texture/icon_version_error", 0},
    };
    auto* texture = YUUtils::FindGameObject(slot, "Texture")->GetComponent<UITexture>();
    for (const Case& c : cases) {
        texture->SetTexture(engine::Texture::White());
        std::vector<std::string> errors;
        // The sink holds a reference to this round's list, so it has to be removed before the list
        // goes out of scope. Removing it right after the call, ahead of the ASSERT that may leave
        // the test, sees to that and keeps other errors out of the count.
        const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        // Unlike SetCostumePicture, the widget is returned even when its picture ended up cleared.
        // Null means only that there was no widget, as the two calls after the loop show.
        EXPECT_EQ(UIBase::SetUITexture(slot, "Texture", c.path, false, c.defaultPath), texture) << c.path;
        engine::Log::RemoveSink(sink);
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_NE(errors[0].find("*************** SetUITexture Texture"), std::string::npos) << errors[0];
        if (c.width == 0) {
            EXPECT_EQ(texture->GetTexture(), nullptr) << c.path;
            continue;
        }
        ASSERT_NE(texture->GetTexture(), nullptr) << c.path;
        EXPECT_EQ(texture->GetTexture()->Width(), c.width) << c.path << " / " << c.defaultPath;
    }
    // No widget: nothing to set and nothing logged.
    slot->AddChild("Bare");
    int logged = 0;
    const int sink = engine::Log::AddSink(
        [&](engine::LogLevel level, std::string_view) { logged += level == engine::LogLevel::Error; });
    EXPECT_EQ(UIBase::SetUITexture(slot, "Bare", "own"), nullptr);
    EXPECT_EQ(UIBase::SetUITexture(slot, "Nowhere", "own"), nullptr);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(logged, 0);
    Preferences::SetString("Localization", language);
}

TEST_F(DisplayHelpersTest, CardShelvesAndGradeGlow) {
    Node* card = scene->CreateRoot("Card");
    card->AddChild("Sprite_GradeLow")->AddComponent<UISprite>();
    auto* glow = card->AddChild("Sprite_Grade")->AddComponent<UITexture>();
    // The node is looked up anew on each call, and it is still found after the helper has switched
    // it off, so the lookup reaches inactive nodes as well.
    auto low = [card] { return YUUtils::FindGameObject(card, "Sprite_GradeLow"); };
    YUUtils::SetGachaGradeSpr(card, 2);
    EXPECT_EQ(low()->GetComponent<UISprite>()->SpriteName(), "img_cardSelect_shelf_b");
    EXPECT_TRUE(low()->ActiveSelf());
    EXPECT_FALSE(glow->node().ActiveSelf());
    // From grade 3 the glowing texture takes the place of the low shelf. The low sprite still gets
    // its new name while hidden, so the name alone doesn't tell which of the two is on show.
    YUUtils::SetGachaGradeSpr(card, 3);
    EXPECT_EQ(low()->GetComponent<UISprite>()->SpriteName(), "img_cardSelect_shelf_a");
    EXPECT_FALSE(low()->ActiveSelf());
    EXPECT_TRUE(glow->node().ActiveSelf());
    EXPECT_EQ(glow->Shader(), engine::ShaderMode::DoubledTint);
    YUUtils::SetGachaGradeSpr(card, 0, false, true);
    EXPECT_EQ(low()->GetComponent<UISprite>()->SpriteName(), "icon_250_miniKob_shelf_none");
    auto* emblem = low()->GetComponent<UISprite>();
    YUUtils::SetFriendsGradeSprite(emblem, S);
    EXPECT_EQ(emblem->SpriteName(), "icon_card_emblem_s");
    YUUtils::SetFriendsGradeSprite(emblem, N);  // no emblem for N: unchanged
    EXPECT_EQ(emblem->SpriteName(), "icon_card_emblem_s");
}

TEST_F(DisplayHelpersTest, TownsEpisodesPiecesAndVoices) {
    // Towns are numbered from 1. Both ends of the range are read, then one step beyond each, where
    // the name is empty and nothing fails.
    EXPECT_EQ(YUUtils::GetTownName(1), "Bloomlane");
    EXPECT_EQ(YUUtils::GetTownName(18), "Dawn Isle");
    EXPECT_EQ(YUUtils::GetTownName(0), "");
    EXPECT_EQ(YUUtils::GetTownName(19), "");
    auto episode = YUUtils::GetEpisodeData(1, 2);
    ASSERT_NE(episode, nullptr);
    EXPECT_EQ(episode->id, 2);
    EXPECT_EQ(YUUtils::GetEpisodeData(1, 99), nullptr);

    // The first argument counts parts from 0, and the separator is a semicolon unless another is
    // passed. A part that isn't there gives -1, one that can't be read as a number gives 0, so a
    // caller can't tell a bad part from a real 0. Only the part asked for is parsed: "4,x" still
    // yields 4.
    EXPECT_EQ(YUUtils::GetIndexFromString(1, "4;17"), 17);
    EXPECT_EQ(YUUtils::GetIndexFromString(2, "4;17"), -1);
    EXPECT_EQ(YUUtils::GetIndexFromString(0, "4,x", ','), 4);
    EXPECT_EQ(YUUtils::GetIndexFromString(1, "4,12abc", ','), 0);  // logged
    EXPECT_EQ(YUUtils::GetIndexFromString(1, "4; 17 "), 17);
    EXPECT_EQ(YUUtils::GetIndexFromString(0, "+8;-3"), 8);
    EXPECT_EQ(YUUtils::GetIndexFromString(1, "+8;-3"), -3);
    EXPECT_EQ(YUUtils::GetIndexFromString(0, " ;2"), 0);  // logged

    CharacterCostumeInfo info;
    info.charType = WENNA_CHARACTER;
    YUUtils::PlayResultCharacterSound(info);
    info.isMiniCharacter = true;
    YUUtils::PlayResultCharacterSound(info);
    info.isMiniCharacter = false;
    info.charType = MINI_CHARACTER;
    YUUtils::PlayResultCharacterSound(info);
    // Three calls, one sound: the mini flag silences a character that otherwise has a voice, and
    // so does the mini character type without the flag.
    EXPECT_EQ(sounds, std::vector<std::string>{"wenna_17"});

    // Equip slots without an equipped costume show the plain characters.
    EXPECT_EQ(YUUtils::GetEquipFriendsPrefab(3), "Normal_Character3");
    EXPECT_EQ(YUUtils::GetEquipFriendsPrefab(6), "");
    // While visiting, the path comes from the hook and not from the player's own equipment. The
    // flag is not part of what TearDown resets, so it is switched off again at the end of the
    // test.
    PlayerPlace::SetVisiting(true);
    UIHooks::Get().visitedEquippedSpinePath = [](int slot) { return "Spine/Friend" + std::to_string(slot); };
    EXPECT_EQ(YUUtils::GetEquipFriendsPrefab(2), "Spine/Friend2");
    PlayerPlace::SetVisiting(false);
}

TEST_F(DisplayHelpersTest, PermissionAnswersWithThePlayersChoice) {
    // Allow and refuse go through the same steps. The fake request records the name and sets the
    // answer at once, yet the callback must wait until focus returns, as a system dialog takes the
    // focus while it is open.
    for (bool allow : {true, false}) {
        bool granted = false;
        std::vector<std::string> asked;
        bool focused = false;
        YUUtils::s_hasPermission = [&](const std::string&) { return granted; };
        YUUtils::s_requestPermission = [&](const std::string& p) {
            asked.push_back(p);
            granted = allow;
        };
        YUUtils::s_hasFocus = [&] { return focused; };
        std::optional<bool> answer;
        YUUtils::CheckPermission("android.permission.WRITE_EXTERNAL_STORAGE", [&](bool ok) { answer = ok; });
        // Sixty ticks of a sixtieth make one second of game time, long enough to show that the
        // wait has no short time limit. Half a second after the focus is back must be enough for
        // the answer.
        for (int i = 0; i < 60; ++i) engine::Engine::Tick(1.0f / 60);
        EXPECT_FALSE(answer) << "waits for the focus to come back";
        focused = true;
        for (int i = 0; i < 30; ++i) engine::Engine::Tick(1.0f / 60);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, allow);
        // Comparing the whole list also proves that the question was put just once, however many
        // frames the wait took.
        EXPECT_EQ(asked, std::vector<std::string>{"android.permission.WRITE_EXTERNAL_STORAGE"});
    }
    // Already granted: no question, the answer at the end of the frame.
    std::optional<bool> answer;
    YUUtils::s_hasPermission = [](const std::string&) { return true; };
    // FAIL returns from the function it stands in, which works here because the hook returns
    // nothing. It marks the test as failed if the question is asked at all.
    YUUtils::s_requestPermission = [](const std::string&) { FAIL(); };
    YUUtils::CheckPermission("android.permission.READ_EXTERNAL_STORAGE", [&](bool ok) { answer = ok; });
    engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(answer, std::optional<bool>(true));
}

}  // namespace

#include "engine/ui/button.h"
#include "game/ui/ui_base.h"

namespace {

// An unnamed namespace opened again in the same source file is the same namespace, so this test
// and the next use the fixture above and belong to the same suite, sharing its one-time set-up.
TEST_F(DisplayHelpersTest, ScreenBaseNamesPricesAndColours) {
    struct Case {
        int type;
        int id;
        const char* text;
    };
    // The pass is given in minutes and split into hours: 90 reads "1 h 30 min", while 30 leaves
    // the hour part out. An unknown item id, or a kind without a text, gives an empty string and
    // not a key or a placeholder.
    const Case cases[] = {
        {GEM_ITEM, 0, "Gems"},
        {HP_TIME_PASS_ITEM, 90, "Unlimited hearts 1 h 30 min"},
        {HP_TIME_PASS_ITEM, 30, "Unlimited hearts 30 min"},
        {STAGE_GAME_ITEM, 32000201, "Hammer"},
        {STAGE_GAME_ITEM, 5, ""},
        {CHARACTER_GACHA_TICKET_ITEM, 20004, "Quenby draw ticket"},
        {MINI_CHARACTER_GOLDEN_TICKET, 0, "Golden mini friend ticket"},
        {TITLE_TAG_ITEM, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UIBase::GetPriceText(c.type, c.id), c.text) << c.type << "/" << c.id;

    EXPECT_EQ(UIBase::GetColorFromString("FFEB79"), UIBase::GetColorFromString("#FFEB79"));
    // Eight digits carry the alpha last: 80 in hex is 128, so the colour is black at 128/255,
    // about half opaque.
    EXPECT_EQ(UIBase::GetColorFromString("#00000080"), engine::Color(0, 0, 0, 128 / 255.0f));
    EXPECT_EQ(UIBase::GetColorFromString("red"), engine::Color(1, 0, 0, 1));
    // The HTML names, whichever parser a caller reaches.
    EXPECT_EQ(UIBase::GetColorFromString("Green"), UIBase::GetColorFromString("#008000"));
    EXPECT_EQ(UIBase::GetColorFromString("yellow"), engine::Color(1, 1, 0, 1));
    // Without the class name this calls the free function, a second parser that has to agree on
    // the names. HTML green is #008000, half as bright as full green. Text that neither can read,
    // like "88ff" here or "#12" below, gives opaque white.
    EXPECT_EQ(GetColorFromString("green"), UIBase::GetColorFromString("#008000"));
    EXPECT_EQ(GetColorFromString("88ff"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(UIBase::GetColorFromString("#12"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(UIBase::GetFriendsRaritySpriteName(90000411), "img_cardSelect_shelf_c");
    EXPECT_EQ(UIBase::GetFriendsRaritySpriteName(1), "");
    EXPECT_EQ(UIBase::GetFriendsCostumeIconPath(90000411), "chara_bear");
}

TEST_F(DisplayHelpersTest, CardsAndSkillSlots) {
    // The card helpers find their widgets by node name, so the names below must match the ones
    // they look for. The nodes are direct children of a bare root and only the names and widgets
    // matter, not the layout.
    Node* card = scene->CreateRoot("Card");
    for (const char* name : {"Label_CardName", "Label_CardLevel"}) card->AddChild(name)->AddComponent<UILabel>();
    for (const char* name :
         {"Sprite_Card", "Sprite_CardGrade", "Sprite_SkillBG_1", "Sprite_SkillBG_2", "Sprite_SkillBG_3",
          "Sprite_Skill_1", "Sprite_Skill_2", "Sprite_Skill_3", "Sprite_Skill_4"})
        card->AddChild(name)->AddComponent<UISprite>();
    card->AddChild("Card_GradeEffect_S");
    card->AddChild("Texture_CardEffect")->AddComponent<UITexture>();
    auto sprite = [card](const char* name) { return YUUtils::FindGameObject(card, name)->GetComponent<UISprite>(); };
    auto label = [card](const char* name) { return YUUtils::FindGameObject(card, name)->GetComponent<UILabel>(); };
    auto shown = [card](const char* name) { return YUUtils::FindGameObject(card, name)->ActiveSelf(); };

    // Grade 4 picks the "s" pictures, and the last argument asks for the effects. The second call,
    // with grade 0 and that argument left out, must also switch off what this one switched on, as
    // a card is used again for another friend.
    UIBase::ShowCardInfo(card, "Kobble", 7, 4, true);
    EXPECT_EQ(label("Label_CardName")->Text(), "Kobble");
    EXPECT_EQ(label("Label_CardLevel")->Text(), "Lv.7");
    EXPECT_EQ(sprite("Sprite_Card")->SpriteName(), "img_card_front_s");
    EXPECT_EQ(sprite("Sprite_CardGrade")->SpriteName(), "icon_card_emblem_s");
    EXPECT_EQ(sprite("Sprite_SkillBG_2")->SpriteName(), "frm_cardCollection_item_s");  // the friends book's frame
    EXPECT_EQ(label("Label_CardName")->GetColor(), UIBase::GetColorFromString("#085C83FF"));
    EXPECT_TRUE(shown("Card_GradeEffect_S"));
    EXPECT_TRUE(shown("Texture_CardEffect"));
    UIBase::ShowCardInfo(card, "Wenna", 1, 0);
    EXPECT_EQ(sprite("Sprite_Card")->SpriteName(), "img_card_front_n");
    EXPECT_FALSE(shown("Sprite_CardGrade"));
    EXPECT_FALSE(shown("Card_GradeEffect_S"));
    EXPECT_FALSE(shown("Texture_CardEffect"));
    EXPECT_EQ(label("Label_CardLevel")->GetColor(), UIBase::GetColorFromString("#4F5919FF"));

    // Skills without a master row show the empty icon; at least three slots are filled.
    CharacterSkillInfo none, one = CharacterSkillInfo::FromId(10101);
    // One skill, one empty skill and a list of two more are passed. Neither the id 10101 nor the
    // default skill resolves to an icon here, so the first three slots show the empty icon, drawn
    // at 0.7 of its size.
    UIBase::SetSkillTypeIconSprite(card, one, none, {one, one});
    for (const char* slot : {"Sprite_Skill_1", "Sprite_Skill_2", "Sprite_Skill_3"}) {
        EXPECT_EQ(sprite(slot)->SpriteName(), "icon_card_item_none") << slot;
        EXPECT_FLOAT_EQ(sprite(slot)->node().LocalScale().x, 0.7f) << slot;
    }
    EXPECT_EQ(UIBase::GetSkillTypeSpriteName(0), "icon_card_item_none");

    // A percent skill shows its share as a player reads it, whether the value came from a
    // 32-bit table column or from the server's double.
    Node* desc = card->AddChild("Label_Desc");
    desc->AddComponent<UILabel>();
    // Most of these shares have no exact binary form, and a float widened to double carries its
    // larger rounding error along. Cutting off digits after multiplying by 100 could turn 0.145
    // into 14.4, and printing them all would show the error of the float 0.155. A whole share
    // stays without decimals: 0.12 reads 12%, not 12.0%.
    const struct {
        double value;
        const char* shown;
    } percents[] = {{0.125, "12.5% more snack medals"},
                    {0.12, "12% more snack medals"},
                    {0.145, "14.5% more snack medals"},
                    {static_cast<float>(0.155), "15.5% more snack medals"},
                    {static_cast<float>(0.265), "26.5% more snack medals"}};
    for (const auto& c : percents) {
        ASSERT_NE(UIBase::SetSkillTypeDesc(card, "Label_Desc", 30001, c.value), nullptr);
        EXPECT_EQ(label("Label_Desc")->Text(), c.shown) << c.value;
    }

    CharacterCostumeInfo info;
    info.charType = QUENBY_CHARACTER;
    UIBase::PlayCharacterSound(info);
    info.isSpecialCharacter = true;
    UIBase::PlayCharacterSound(info);
    // Only the first call is heard: the same character marked as special plays nothing through
    // this helper.
    EXPECT_EQ(sounds, std::vector<std::string>{"quenby_4a"});
}

}  // namespace
