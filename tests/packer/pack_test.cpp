// The whole pack, end to end over the project's own assets/, as the game then reads it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/asset_library.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/manifest.h"
#include "engine/core/block_code.h"
#include "engine/render/texture.h"
#include "packer/core/pack.h"
#include "packer/core/steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path FreshRoot() {
    std::random_device device;
    return fs::temp_directory_path() / ("mabrel-pack-test-" + std::to_string(device()));
}

class PackTest : public ::testing::Test {
protected:
    // One whole pack from nothing for the suite; each test starts from a copy of its output
    // and cache, as a developer's second pack does, instead of drawing every sheet again.
    static void SetUpTestSuite() {
        s_packed = FreshRoot();
        fs::create_directories(s_packed);
        fs::copy(MABREL_ASSETS_DIR, s_packed / "assets", fs::copy_options::recursive);
        packer::Pack({s_packed / "assets", s_packed / "out"});
    }
    static void TearDownTestSuite() { fs::remove_all(s_packed); }

    void SetUp() override {
        _root = FreshRoot();
        assets = _root / "assets";
        out = _root / "out";
        fs::create_directories(_root);
        fs::copy(MABREL_ASSETS_DIR, assets, fs::copy_options::recursive);
        fs::copy(s_packed / "out", out, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(_root); }

    packer::PackReport Run() { return packer::Pack({assets, out}); }
    fs::path Cdn() const { return out / "cdn" / "1.0" / "AOS"; }

    Manifest ReadManifest() {
        auto bundle = Bundle::FromBytes("AOS", *ReadFileBytes(Cdn() / "AOS"));
        EXPECT_TRUE(bundle);
        auto text = bundle->Asset(Manifest::kAssetName);
        EXPECT_TRUE(text);
        auto manifest = Manifest::Parse(std::string(text->begin(), text->end()));
        EXPECT_TRUE(manifest);
        return *manifest;
    }

    void Write(const fs::path& path, std::string_view text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path assets, out;

private:
    static inline fs::path s_packed;
    fs::path _root;
};

}  // namespace

TEST(PackCompressionTest, ASoundIsDeflatedOnlyWhereThatPays) {
    // A tone that repeats, and one that does not: the noise of a fixed generator.
    engine::Bytes tone(64 * 1024), noise(64 * 1024);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<uint8_t>(i % 32 < 16 ? 40 : 200);
    std::mt19937 random(7);
    for (uint8_t& sample : noise) sample = static_cast<uint8_t>(random());
    const engine::Bytes text = {'{', '"', 'a', '"', ':', '1', '}'}, empty;
    struct Case {
        const char* name;
        const engine::Bytes& bytes;
        bool deflated;
    };
    const Case cases[] = {
        {"town.txt", text, true},        {"ui_main.prefab", noise, true}, {"bgm_tone.wav", tone, true},
        {"bgm_noise.wav", noise, false}, {"sheet.png", tone, false},      {"clip.ogv", tone, false},
        {"empty.wav", empty, true},
    };
    for (const Case& c : cases) EXPECT_EQ(packer::Compressible(c.name, c.bytes), c.deflated) << c.name;
}

TEST_F(PackTest, PackedBundlesGoThroughTheCacheAndLoad) {
    Run();
    Manifest manifest = ReadManifest();
    EXPECT_EQ(manifest.version, "1.0.0");
    ASSERT_FALSE(manifest.bundles.empty());

    BundleCache cache(out / "client-cache");
    AssetLibrary library;
    for (const ManifestEntry& entry : manifest.bundles) {
        auto bytes = ReadFileBytes(Cdn() / entry.name);
        ASSERT_TRUE(bytes) << entry.name;
        EXPECT_EQ(bytes->size(), entry.size);
        std::string error;
        ASSERT_TRUE(cache.Store(entry.name, entry.hash, *bytes, &error)) << error;
        auto bundle = cache.Load(entry.name, entry.hash, &error);
        ASSERT_TRUE(bundle) << error;
        EXPECT_EQ(bundle->AssetNames(), entry.assets);
        library.AddBundle(bundle);
    }
    EXPECT_TRUE(library.Load("Assets/AssetBundles/UI_Prefabs/UI_GamePause.prefab"));
    EXPECT_TRUE(library.Load("Assets/AssetBundles/Game_Data/mapfile_normal_1.txt"));
    EXPECT_TRUE(library.Load("blocks.png"));
    EXPECT_TRUE(library.Load("coin.wav"));

    // The master image is an SQLite database whose columns keep their declared classes.
    auto image = library.Load("doveziv.bytes");
    ASSERT_TRUE(image);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image->size()));
    std::memcpy(copy, image->data(), image->size());
    ASSERT_EQ(sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(image->size()),
                                  static_cast<sqlite3_int64>(image->size()),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select \"check\", keyname, en from text_data where keyname = 'cm_bt_ok'", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_type(statement, 1), SQLITE_TEXT);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)), "OK");
    sqlite3_finalize(statement);
    sqlite3_close(db);

    // Built-in resources: what the game needs before any download.
    ASSERT_TRUE(library.LoadBuiltIn(out / kBuiltInFileName));
    EXPECT_EQ(*library.BuiltIn("sql/doveziv"), *image);
    auto version = library.BuiltIn("version");
    ASSERT_TRUE(version);
    EXPECT_EQ(std::string(version->begin(), version->end()),
              "{\"version\":\"1.0.0\",\"android\":{\"majorVersion\":1,\"minorVersion\":0,\"subVersion\":0,"
              "\"revision\":\"1\"}}\n");
    EXPECT_TRUE(library.BuiltIn("Prefabs_UI/InputBlocker"));
}

TEST_F(PackTest, OneChangedTemplateRepacksOnlyItsBundle) {
    Run();
    Manifest before = ReadManifest();
    Write(assets / "templates" / "ui_gamepause.xml",
          "<popup name=\"ui_gamepause\" size=\"400 380\"><button name=\"Button_Continue\"/></popup>\n");

    auto start = std::chrono::steady_clock::now();
    packer::PackReport report = Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("repack_seconds", std::to_string(seconds));
    // The time is reported, not bounded: under the sanitizers on a loaded machine it says
    // nothing of the packer.
    std::printf("repack after one template change: %.3f s\n", seconds);
    EXPECT_EQ(report.unitsBuilt, 1);
    EXPECT_EQ(report.bundlesWritten, (std::vector<std::string>{"ui_prefabs", "AOS"}));

    Manifest after = ReadManifest();
    ASSERT_EQ(before.bundles.size(), after.bundles.size());
    for (std::size_t i = 0; i < before.bundles.size(); ++i)
        EXPECT_EQ(before.bundles[i].hash == after.bundles[i].hash, before.bundles[i].name != "ui_prefabs")
            << before.bundles[i].name;
}

// The two town sheets draw their islands from one drawing in the first sheet's folder: a
// change to it draws both sheets again, and only them.
TEST_F(PackTest, ADrawingTwoSheetsShareRepacksBoth) {
    Run();
    const fs::path island = assets / "art" / "townkit" / "town_island.svg";
    std::string text(reinterpret_cast<const char*>(ReadFileBytes(island)->data()), ReadFileBytes(island)->size());
    Write(island, text + "<!-- touched -->\n");
    packer::PackReport report = Run();
    EXPECT_EQ(report.unitsBuilt, 2);
    auto bundle = Bundle::FromBytes("board_atlas", *ReadFileBytes(Cdn() / "board_atlas"));
    ASSERT_TRUE(bundle);
    // The first town's island is on its page of the first sheet, the second season's first
    // town's on the second sheet itself and its last town's on that town's page.
    for (const auto& [sheet, island] :
         {std::pair{"townkit_1.atlas.json", "island_meadow"}, std::pair{"townkit2.atlas.json", "island_frostmoss"},
          std::pair{"townkit2_18.atlas.json", "island_aurora"}}) {
        auto json = bundle->Asset(sheet);
        ASSERT_TRUE(json) << sheet;
        const auto atlas = nlohmann::json::parse(json->begin(), json->end());
        EXPECT_TRUE(atlas.at("frames").contains(island)) << sheet;
    }
}

TEST_F(PackTest, RefusesAFileNameUsedTwiceAndKeepsTheServedContent) {
    Run();
    auto served = ReadFileBytes(Cdn() / "ui_prefabs");
    Write(assets / "templates" / "popups" / "UI_GamePause.xml", "<popup name=\"UI_GamePause\"/>\n");
    Write(assets / "tables" / "item_data.csv", "id:INTEGER KEY,price:INTEGER\n1,ten\n");
    try {
        Run();
        FAIL() << "accepted";
    } catch (const packer::PackFailure& failure) {
        std::string all;
        for (const auto& d : failure.Diagnostics()) all += d.Text() + "\n";
        EXPECT_NE(all.find("assets/templates/ui_gamepause.xml: error: file name already used"), std::string::npos)
            << all;
        EXPECT_NE(all.find("assets/tables/item_data.csv:2: error:"), std::string::npos) << all;
    }
    EXPECT_EQ(*ReadFileBytes(Cdn() / "ui_prefabs"), *served);
}

TEST_F(PackTest, ContactSheetsShowEverySpriteAndTheBlocksInGrey) {
    fs::path sheets = out / "sheets";
    packer::Pack({assets, out, sheets});
    for (const char* name :
         {"blocks.png", "blocks_grey.png", "gimmicks_grey.png", "gadget.png", "townkit.png", "townkit2.png"})
        EXPECT_TRUE(fs::exists(sheets / name)) << name;

    auto atlas = ReadFileBytes(sheets / "blocks_grey.png");
    ASSERT_TRUE(atlas);
    Image image = Image::Decode(*atlas);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.width, 8 * 150);  // more sprites than one row holds
    bool grey = true, shaded = false;
    for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
        grey = grey && image.rgba[at] == image.rgba[at + 1] && image.rgba[at + 1] == image.rgba[at + 2];
        shaded = shaded || image.rgba[at] < 100;
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(shaded);  // the pictures are there, not only the background
}

// The packer hides only the states a drawing lists, so a state group that the picture draws
// and the sheet leaves out shows in every state at once (a gift's colour icon wore every
// face of the block it was drawn from). On the board's sheets each group is an alternative.
TEST(ArtSheets, BoardDrawingsListEveryStateTheirPicturesDraw) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    const std::regex stateClass(R"re(class="state-([A-Za-z0-9_]+)")re");
    for (const char* sheet : {"blocks.art", "gimmicks.art", "effects.art", "fx.art"}) {
        std::ifstream in(art / sheet);
        const auto json = nlohmann::json::parse(in);
        for (const auto& [name, drawing] : json.at("drawings").items()) {
            const std::string file = drawing.value("svg", "");
            if (file.empty()) continue;
            const auto listed = drawing.value("states", std::vector<std::string>{});
            std::ifstream svg(art / file);
            const std::string text{std::istreambuf_iterator<char>(svg), {}};
            for (std::sregex_iterator it(text.begin(), text.end(), stateClass), end; it != end; ++it)
                EXPECT_NE(std::find(listed.begin(), listed.end(), (*it)[1].str()), listed.end())
                    << sheet << ": " << name << " draws state \"" << (*it)[1] << "\" and does not list it";
        }
    }
}

// A drawing made in several palettes has to carry a palette's slot (or a part of a palette):
// without one every palette draws the same picture (the sunrise race's own picture ring and
// the others' came out alike, so the player could not find the own picture).
TEST(ArtSheets, ADrawingMadeInSeveralPalettesColoursSomethingInEach) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(art)) {
        if (entry.path().extension() != ".art") continue;
        std::ifstream in(entry.path());
        const auto json = nlohmann::json::parse(in);
        if (!json.contains("drawings") || !json.contains("sprites")) continue;
        std::map<std::string, std::set<std::string>> palettesOf;
        for (const auto& sprite : json.at("sprites"))
            for (const auto& palette : sprite.value("palettes", std::vector<std::string>{}))
                palettesOf[sprite.at("drawing").get<std::string>()].insert(palette);
        for (const auto& [drawing, palettes] : palettesOf) {
            if (palettes.size() < 2 || !json.at("drawings").contains(drawing)) continue;
            const std::string file = json.at("drawings").at(drawing).value("svg", "");
            if (file.empty()) continue;
            std::ifstream svg(art / file);
            const std::string text{std::istreambuf_iterator<char>(svg), {}};
            bool coloured = text.find("class=\"palette-") != std::string::npos;
            for (const std::string& palette : palettes) {
                const nlohmann::json slots = json.at("palettes").value(palette, nlohmann::json::object());
                for (const auto& [slot, colour] : slots.items())
                    coloured = coloured || std::regex_search(text, std::regex("class=\"([^\"]* )?" + slot + "[ \"]"));
            }
            EXPECT_TRUE(coloured) << entry.path().filename() << ": " << drawing << " is made in " << palettes.size()
                                  << " palettes and colours nothing by them";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The board's banners that carry words are drawn once per language, each with its own words,
// and each language's words share a page: a language that fell back to another's picture
// showed English words over a Korean board.
TEST(ArtSheets, TheBoardsBannerWordsAreDrawnInEveryLanguage) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    std::ifstream in(art / "effects.art");
    const auto sheet = nlohmann::json::parse(in);
    std::map<std::string, std::string> drawingOf;
    for (const auto& sprite : sheet.at("sprites")) drawingOf[sprite.at("name")] = sprite.at("drawing");
    const std::regex words(R"re(<text[^>]*>([^<]+)</text>)re");
    for (const char* word : {"imgTxt_ingame_noMatching", "imgTxt_ingame_stageclear", "imgTxt_ingame_stagefail",
                             "imgTxt_ingame_popcorntime"}) {
        std::set<std::string> texts;
        for (const char* language : {"en", "jp", "tw", "kr"}) {
            const std::string name = std::string(word) + "_" + language;
            ASSERT_TRUE(drawingOf.count(name)) << name;
            const std::string file = sheet.at("drawings").at(drawingOf[name]).at("svg");
            std::ifstream svg(art / file);
            const std::string text{std::istreambuf_iterator<char>(svg), {}};
            std::smatch m;
            ASSERT_TRUE(std::regex_search(text, m, words)) << file;
            texts.insert(m[1].str());
            const auto page = sheet.at("pages").at(std::string("effects_words_") + language);
            EXPECT_NE(std::find(page.begin(), page.end(), name), page.end()) << name;
        }
        EXPECT_EQ(texts.size(), 4u) << word << ": two languages share their words";
    }
}

// Every skill of the character skill table has its icon and the dimmed one the character
// slots and the lobby's mini button show beneath it (N and N + "_dim"); the mini skills,
// named "_small", also have the board's big pair ("_big", "_big_dim").
TEST(ArtSheets, EverySkillIconHasItsDimmedForms) {
    const fs::path assets = MABREL_ASSETS_DIR;
    std::ifstream art(assets / "art" / "icons.art");
    const auto sheet = nlohmann::json::parse(art);
    std::set<std::string> sprites;
    for (const auto& sprite : sheet.at("sprites")) {
        const std::string name = sprite.at("name");
        const size_t at = name.find("{palette}");
        if (at == std::string::npos) sprites.insert(name);
        for (const auto& palette : sprite.value("palettes", std::vector<std::string>{}))
            if (at != std::string::npos) sprites.insert(std::string(name).replace(at, 9, palette));
    }
    for (const auto& [alias, target] : sheet.at("names").items()) sprites.insert(alias);
    std::ifstream table(assets / "tables" / "character_skill_data.csv");
    std::string line;
    std::getline(table, line);  // the header; the sprite is the fourth column
    int rows = 0;
    while (std::getline(table, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u) << line;
        const std::string& name = cells[3];
        std::vector<std::string> needed{name, name + "_dim"};
        if (const size_t small = name.rfind("_small"); name.starts_with("icon_skill_") && small != std::string::npos)
            for (const char* form : {"_big", "_big_dim"}) needed.push_back(std::string(name).replace(small, 6, form));
        for (const std::string& sprite : needed) EXPECT_TRUE(sprites.contains(sprite)) << cells[0] << ": " << sprite;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// A palette colours the inside of a filled element of its class and the line of an outline
// of that class (fill="none"): a ring once came out as a solid disc of the palette's colour.
// The status bar shows its heart-time picture while a heart-time coupon or an unlimited-heart
// event runs: a picture of its own on the lobby's page, not a second name for the plain heart,
// or the player could not tell the timed hearts from the counted ones.
TEST(ArtSheets, TheHeartTimeMarkIsDrawnApartFromThePlainHeart) {
    const fs::path assets = MABREL_ASSETS_DIR;
    std::ifstream art(assets / "art" / "icons.art");
    const auto sheet = nlohmann::json::parse(art);
    EXPECT_FALSE(sheet.at("names").contains("icon_heartTime_small"));
    std::map<std::string, std::string> drawingOf;
    for (const auto& sprite : sheet.at("sprites"))
        drawingOf[sprite.at("name").get<std::string>()] = sprite.value("drawing", std::string());
    ASSERT_TRUE(drawingOf.contains("icon_heartTime_small"));
    ASSERT_TRUE(drawingOf.contains("icon_heart_small"));
    const std::string& drawing = drawingOf["icon_heartTime_small"];
    EXPECT_NE(drawing, drawingOf["icon_heart_small"]);
    ASSERT_TRUE(sheet.at("drawings").contains(drawing));
    EXPECT_TRUE(fs::exists(assets / "art" / sheet.at("drawings").at(drawing).at("svg").get<std::string>()));
    const auto& lobby = sheet.at("pages").at("icons_lobby");
    EXPECT_NE(std::find(lobby.begin(), lobby.end(), "icon_heartTime_small"), lobby.end());
}

// What the idle town's first frame draws stands on the pages that frame decodes ahead: one
// picture elsewhere has the start decode and upload its whole sheet in that frame. The lobby's
// copy of a picture is the same drawing as the screen's own, so that both look alike.
TEST(ArtSheets, TheFirstTownFramesPicturesAreOnItsPages) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    auto read = [&](const char* name) { return nlohmann::json::parse(std::ifstream(art / name)); };
    const auto icons = read("icons.art"), townkit = read("townkit.art"), store = read("store.art");
    const struct {
        const nlohmann::json& sheet;
        const char* page;
        const char* sprite;
    } cases[] = {
        {icons, "icons_lobby", "lobby_store_advert"},    // the video gift button
        {townkit, "townkit_street", "hearttree_arrow"},  // the door's arrow
        {townkit, "townkit_street", "WorldDoor"},
    };
    for (const auto& c : cases) {
        const auto& page = c.sheet.at("pages").at(c.page);
        EXPECT_NE(std::find(page.begin(), page.end(), c.sprite), page.end()) << c.sprite;
    }
    auto svgOf = [](const nlohmann::json& sheet, const std::string& sprite) {
        for (const auto& s : sheet.at("sprites"))
            if (s.at("name") == sprite) return sheet.at("drawings").at(s.at("drawing").get<std::string>()).dump();
        return std::string();
    };
    EXPECT_EQ(svgOf(icons, "lobby_store_advert"), svgOf(store, "icon_store_advert"));
    EXPECT_NE(svgOf(store, "icon_store_advert"), "");
}

TEST(ArtSheets, APaletteKeepsAnOutlineHollow) {
    packer::Source sheet{"art/ring.art", R"({"drawings": {"ring": {"svg": "ring/ring.svg", "size": [40, 40]}},
        "palettes": {"red": {"line": "#ff0000"}},
        "sprites": [{"name": "ring_{palette}", "drawing": "ring", "palettes": ["red"]}]})"};
    std::map<std::string, packer::Source> drawings{
        {"art/ring/ring.svg",
         {"art/ring/ring.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40" width="40" height="40">)"
                               R"(<circle cx="20" cy="20" r="15" fill="none" class="line" stroke="#00ff00")"
                               R"( stroke-width="4"/></svg>)"}}};
    const packer::Outputs out = packer::PackAtlas(sheet, drawings);
    const Image image = Image::Decode(out.at("ring.png"));
    ASSERT_FALSE(image.Empty());
    const std::string json(out.at("ring.atlas.json").begin(), out.at("ring.atlas.json").end());
    const auto rect = nlohmann::json::parse(json).at("frames").at("ring_red").at("rect");
    const int x = rect[0].get<int>(), y = rect[1].get<int>();
    const uint8_t* centre = image.PixelBytes(x + 20, y + 20);
    EXPECT_EQ(centre[3], 0);  // hollow
    const uint8_t* line = image.PixelBytes(x + 35, y + 20);
    EXPECT_GT(line[0], 200);  // the palette's red, not the drawing's green
    EXPECT_LT(line[1], 60);
    EXPECT_GT(line[3], 200);
}

// A part of one palette (a shop's own wares) is drawn in that palette's sprite only.
TEST(ArtSheets, APalettesPartShowsInItsOwnSpriteOnly) {
    packer::Source sheet{"art/shop.art", R"({"drawings": {"shop": {"svg": "shop/shop.svg", "size": [40, 40]}},
        "palettes": {"bakery": {"wall": "#ffffff"}, "florist": {"wall": "#ffffff"}},
        "sprites": [{"name": "shop_{palette}", "drawing": "shop", "palettes": ["bakery", "florist"]}]})"};
    std::map<std::string, packer::Source> drawings{
        {"art/shop/shop.svg",
         {"art/shop/shop.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40" width="40" height="40">)"
                               R"(<rect class="palette-bakery" x="0" y="0" width="20" height="40" fill="#ff0000"/>)"
                               R"(<rect class="palette-florist" x="20" y="0" width="20" height="40" fill="#00ff00"/>)"
                               R"(</svg>)"}}};
    const packer::Outputs out = packer::PackAtlas(sheet, drawings);
    const Image image = Image::Decode(out.at("shop.png"));
    ASSERT_FALSE(image.Empty());
    const std::string json(out.at("shop.atlas.json").begin(), out.at("shop.atlas.json").end());
    const auto frames = nlohmann::json::parse(json).at("frames");
    for (const auto& [name, ownLeft] : {std::pair{"shop_bakery", true}, std::pair{"shop_florist", false}}) {
        const auto rect = frames.at(name).at("rect");
        const int x = rect[0].get<int>(), y = rect[1].get<int>();
        EXPECT_EQ(image.PixelBytes(x + 10, y + 20)[3] > 200, ownLeft) << name;
        EXPECT_EQ(image.PixelBytes(x + 30, y + 20)[3] > 200, !ownLeft) << name;
    }
}

// A secret tool still to find shows the silhouette of its drawing without the medallion the
// found picture sits on: once every such silhouette was the same disc. Drawn from the quest
// sheet's own tools: each found picture keeps its medallion, each bare shape is the tool's
// own, smaller than the medallion and unlike every other tool's.
TEST(ArtSheets, EverySecretToolHasABareShapeOfItsOwn) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    std::ifstream in(art / "quest.art");
    auto json = nlohmann::json::parse(in);
    nlohmann::json tools = {{"palettes", json.at("palettes")}, {"drawings", nlohmann::json::object()}};
    std::map<std::string, packer::Source> drawings;
    std::vector<std::string> names;
    for (const auto& sprite : json.at("sprites")) {
        const std::string name = sprite.at("name"), drawing = sprite.at("drawing");
        if (!name.starts_with("tool_")) continue;
        tools["sprites"].push_back(sprite);
        tools["drawings"][drawing] = json.at("drawings").at(drawing);
        const std::string svg = "art/" + json.at("drawings").at(drawing).at("svg").get<std::string>();
        std::ifstream file(fs::path(MABREL_ASSETS_DIR) / svg);
        drawings[svg] = {svg, std::string(std::istreambuf_iterator<char>(file), {})};
        if (!name.ends_with("_shape")) names.push_back(name);
    }
    ASSERT_GE(names.size(), 37u);
    const packer::Outputs out = packer::PackAtlas({"art/tools.art", tools.dump()}, drawings);
    const Image image = Image::Decode(out.at("tools.png"));
    ASSERT_FALSE(image.Empty());
    const std::string atlas(out.at("tools.atlas.json").begin(), out.at("tools.atlas.json").end());
    const auto frames = nlohmann::json::parse(atlas).at("frames");
    // The opaque pixels of a sprite, row by row.
    auto mask = [&](const std::string& name) {
        const auto rect = frames.at(name).at("rect");
        const int x0 = rect[0], y0 = rect[1], w = rect[2], h = rect[3];
        std::vector<bool> opaque;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) opaque.push_back(image.PixelBytes(x0 + x, y0 + y)[3] > 128);
        return std::pair{opaque, w};
    };
    std::set<std::vector<bool>> shapes;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto [found, w] = mask(name);
        const auto [shape, shapeWidth] = mask(name + "_shape");
        ASSERT_EQ(shapeWidth, w);
        // The medallion (radius 36 of 96 around (48, 46)) is whole at its four sides when found.
        const float unit = w / 96.f;
        for (auto [dx, dy] : {std::pair{0, -34}, {0, 34}, {-34, 0}, {34, 0}})
            EXPECT_TRUE(found[static_cast<int>((46 + dy) * unit) * w + static_cast<int>((48 + dx) * unit)]);
        const auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
        EXPECT_GT(count(shape), count(found) / 10);
        EXPECT_LT(count(shape), count(found) * 3 / 4);
        EXPECT_TRUE(shapes.insert(shape).second) << "the same shape as another tool";
    }
}

// A sheet's pages: the sprites a page lists are packed and drawn on an atlas of their own,
// with the names that point at them, and the sheet's own atlas names its pages; a page that
// lists no sprite of the sheet, or a sprite on two pages, stops the pack. A sprite of one
// opaque colour says so (the sky that a camera's clearing draws).
TEST(ArtSheets, PagesHoldTheirOwnSpritesAndAFlatSpriteSaysItsColour) {
    auto sheetWith = [](const std::string& pages) {
        return packer::Source{"art/kit.art", R"({"drawings": {"tile": {"svg": "kit/tile.svg", "size": [16, 16]}},
            "palettes": {"sky": {"ground": "#b7def4"}, "sea": {"ground": "#2060a0"}, "dot": {"ground": "#ff0000"}},
            "sprites": [{"name": "tile_{palette}", "drawing": "tile", "palettes": ["sky", "sea", "dot"]}],
            "pages": )" + pages + R"(, "names": {"far_sky": "tile_sky", "deep": "tile_sea"}})"};
    };
    std::map<std::string, packer::Source> drawings{
        {"art/kit/tile.svg",
         {"art/kit/tile.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)"
                              R"(<rect class="ground" width="16" height="16" fill="#000"/>)"
                              R"(<circle class="palette-dot" cx="8" cy="8" r="4" fill="#fff"/></svg>)"}}};
    const packer::Outputs out = packer::PackAtlas(sheetWith(R"({"kit_sea": ["tile_sea"]})"), drawings);
    auto json = [&](const std::string& atlas) {
        const auto& bytes = out.at(atlas + ".atlas.json");
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    };
    ASSERT_TRUE(out.contains("kit.png") && out.contains("kit_sea.png"));
    const auto kit = json("kit"), sea = json("kit_sea");
    EXPECT_EQ(kit.at("pages"), nlohmann::json::array({"kit_sea"}));
    EXPECT_FALSE(sea.contains("pages"));
    EXPECT_TRUE(kit.at("frames").contains("tile_sky") && kit.at("frames").contains("tile_dot"));
    EXPECT_FALSE(kit.at("frames").contains("tile_sea"));
    EXPECT_EQ(sea.at("frames").size(), 1u);
    EXPECT_EQ(kit.at("names"), nlohmann::json({{"far_sky", "tile_sky"}}));
    EXPECT_EQ(sea.at("names"), nlohmann::json({{"deep", "tile_sea"}}));
    EXPECT_EQ(kit.at("frames").at("tile_sky").at("flat"), nlohmann::json::array({0xb7, 0xde, 0xf4}));
    EXPECT_EQ(sea.at("frames").at("tile_sea").at("flat"), nlohmann::json::array({0x20, 0x60, 0xa0}));
    EXPECT_FALSE(kit.at("frames").at("tile_dot").contains("flat"));
    const Image page = Image::Decode(out.at("kit_sea.png"));
    ASSERT_FALSE(page.Empty());
    EXPECT_LE(page.width * page.height, 24 * 24);  // one tile and its padding

    // A sheet whose every sprite is on a page of its own writes those pictures alone, each read
    // whole by its name (the dialog's portraits).
    const packer::Outputs paged = packer::PackAtlas(
        sheetWith(R"({"tile_sky": ["tile_sky"], "tile_sea": ["tile_sea"], "tile_dot": ["tile_dot"]})"), drawings);
    EXPECT_FALSE(paged.contains("kit.png") || paged.contains("kit.atlas.json"));
    for (const char* page : {"tile_sky", "tile_sea", "tile_dot"})
        EXPECT_TRUE(paged.contains(std::string(page) + ".png")) << page;

    for (const char* bad : {R"({"kit_sea": ["tile_none"]})", R"({"kit_sea": ["tile_sea"], "kit_b": ["tile_sea"]})",
                            R"({"kit": ["tile_sea"]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(packer::PackAtlas(sheetWith(bad), drawings), packer::PackError);
    }
}

// A sheet's coding goes into its atlas and each of its pages', so that the game keeps them all
// so coded; a sheet that names none says nothing, and one the game does not know stops the pack.
TEST(ArtSheets, ASheetsCodingGoesWithEachOfItsPages) {
    auto sheetWith = [](const std::string& coding) {
        return packer::Source{"art/kit.art", R"({)" + coding + R"("drawings": {"tile": {"svg": "kit/tile.svg",
            "size": [16, 16]}}, "palettes": {"sky": {"ground": "#b7def4"}, "sea": {"ground": "#2060a0"}},
            "sprites": [{"name": "tile_{palette}", "drawing": "tile", "palettes": ["sky", "sea"]}],
            "pages": {"kit_sea": ["tile_sea"]}})"};
    };
    std::map<std::string, packer::Source> drawings{
        {"art/kit/tile.svg",
         {"art/kit/tile.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)"
                              R"(<rect class="ground" width="16" height="16" fill="#000"/></svg>)"}}};
    // A sheet coded in blocks carries each page's blocks beside its picture, coded from the
    // picture as the game reads it, so that the game takes them as they are.
    auto codings = [&](const std::string& coding) {
        const packer::Outputs out = packer::PackAtlas(sheetWith(coding), drawings);
        std::vector<std::string> found;
        for (const std::string atlas : {"kit", "kit_sea"}) {
            const Bytes& text = out.at(atlas + ".atlas.json");
            const auto json = nlohmann::json::parse(text.begin(), text.end());
            found.push_back(json.value("coding", "none"));
            if (json.value("coding", "") != "blocks") {
                EXPECT_FALSE(json.contains("coded")) << atlas;
                EXPECT_FALSE(out.contains(atlas + ".blocks")) << atlas;
                continue;
            }
            EXPECT_EQ(json.value("coded", ""), atlas + ".blocks");
            const Image picture = Image::Decode(out.at(atlas + ".png"));
            if (picture.Empty()) {
                ADD_FAILURE() << atlas << ": its picture cannot be read";
                continue;
            }
            std::vector<uint8_t> coded(block_code::CodedSize(picture.width, picture.height));
            block_code::Code(picture.rgba.data(), picture.width, picture.height, static_cast<size_t>(picture.width) * 4,
                             coded.data());
            EXPECT_EQ(out.at(atlas + ".blocks"), coded) << atlas;
        }
        return found;
    };
    EXPECT_EQ(codings(R"("coding": "blocks", )"), (std::vector<std::string>{"blocks", "blocks"}));
    EXPECT_EQ(codings(R"("coding": "opaque16", )"), (std::vector<std::string>{"opaque16", "opaque16"}));
    EXPECT_EQ(codings(""), (std::vector<std::string>{"none", "none"}));
    EXPECT_THROW(packer::PackAtlas(sheetWith(R"("coding": "small", )"), drawings), packer::PackError);
}

// A clip is made again only when what it is made from changes: its rig (here a clip of it)
// or a sheet it draws from; another change leaves the movies bundle as it was.
TEST_F(PackTest, AClipIsRemadeOnlyWhenItsRigOrSheetsChange) {
    Run();
    Write(assets / "templates" / "ui_gamepause.xml",
          "<popup name=\"ui_gamepause\" size=\"400 380\"><button name=\"Button_Continue\"/></popup>\n");
    packer::PackReport report = Run();
    EXPECT_EQ(report.unitsBuilt, 1);
    EXPECT_EQ(std::count(report.bundlesWritten.begin(), report.bundlesWritten.end(), "movies"), 0);

    const fs::path rig = assets / "rigs" / "chara_bear.json";
    const auto text = ReadFileBytes(rig);
    ASSERT_TRUE(text);
    nlohmann::json bear = nlohmann::json::parse(text->begin(), text->end());
    bear["animations"]["WALK"]["duration"] = bear["animations"]["WALK"].value("duration", 1.0) * 0.5;
    Write(rig, bear.dump(1));
    report = Run();
    EXPECT_EQ(report.unitsBuilt, 2);  // the rig and the bear's clip
    EXPECT_EQ(std::count(report.bundlesWritten.begin(), report.bundlesWritten.end(), "movies"), 1);

    const auto manifest = ReadManifest();
    const auto* movies = manifest.Find("movies");
    ASSERT_TRUE(movies);
    for (const char* friendName : {"kobble", "harlo", "wenna", "quenby", "borvik"})
        EXPECT_NE(std::find(movies->assets.begin(), movies->assets.end(), std::string("friend_") + friendName + ".ogv"),
                  movies->assets.end())
            << friendName;
}

// The foot block's pictures, by the state the board draws them in (Egg_lv_1 tied, 2 covered,
// 3 a footprint found, 4 found empty): the footprint goal's block once was an egg whose
// states showed a chick and cracks, never the footprint that the goal and its lesson speak of.
// The found state draws prints in the goal icon's ink; the empty one and the covers do not
// show them open.
TEST(ArtSheets, TheFootBlockShowsTheFootprintItsGoalCounts) {
    const fs::path art = fs::path(MABREL_ASSETS_DIR) / "art";
    std::ifstream in(art / "blocks.art");
    const auto json = nlohmann::json::parse(in);
    nlohmann::json sheet = {{"drawings", {{"egg", json.at("drawings").at("egg")}}},
                            {"sprites", nlohmann::json::array()}};
    for (const auto& sprite : json.at("sprites"))
        if (sprite.at("drawing") == "egg") sheet["sprites"].push_back(sprite);
    const std::string svg = "art/" + json.at("drawings").at("egg").at("svg").get<std::string>();
    std::ifstream file(fs::path(MABREL_ASSETS_DIR) / svg);
    const packer::Outputs out = packer::PackAtlas(
        {"art/feet.art", sheet.dump()}, {{svg, {svg, std::string(std::istreambuf_iterator<char>(file), {})}}});
    const Image image = Image::Decode(out.at("feet.png"));
    ASSERT_FALSE(image.Empty());
    const auto frames =
        nlohmann::json::parse(out.at("feet.atlas.json").begin(), out.at("feet.atlas.json").end()).at("frames");
    // The share of the sprite's pixels in the goal icon's footprint ink (#7a3e1e).
    auto ink = [&](const std::string& name) {
        const auto rect = frames.at(name).at("rect");
        const int x0 = rect[0], y0 = rect[1], w = rect[2], h = rect[3];
        int near = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = image.PixelBytes(x0 + x, y0 + y);
                near += p[3] > 200 && std::abs(p[0] - 0x7a) < 14 && std::abs(p[1] - 0x3e) < 14 &&
                        std::abs(p[2] - 0x1e) < 14;
            }
        return static_cast<double>(near) / (w * h);
    };
    const double found = ink("blk_egg_lv_3");
    EXPECT_GT(found, 0.05);
    EXPECT_LT(ink("blk_egg_lv_4"), 0.005);
    for (const char* covered : {"blk_egg_lv_1", "blk_egg_lv_2"}) EXPECT_LT(ink(covered), found / 2) << covered;
}
