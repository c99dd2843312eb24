// Every rig of the game reads, names only parts its art sheets make, and has every clip
// the character display asks for.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/anim/skeleton.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sprite names an art sheet makes: its name patterns over palettes and states.
std::set<std::string> SheetSprites(const std::filesystem::path& sheet) {
    auto json = nlohmann::json::parse(Read(sheet));
    std::set<std::string> names;
    for (const auto& sprite : json["sprites"]) {
        auto palettes = sprite.value("palettes", std::vector<std::string>{""});
        auto states = sprite.value("states", std::vector<std::string>{""});
        for (const auto& palette : palettes)
            for (const auto& state : states) {
                std::string name = sprite["name"];
                for (auto [key, value] : {std::pair{"{palette}", palette}, std::pair{"{state}", state}})
                    if (auto at = name.find(key); at != std::string::npos)
                        name.replace(at, std::string(key).size(), value);
                names.insert(name);
            }
    }
    return names;
}

TEST(GameRigs, ReadAndShowOnlyPartsThatExist) {
    const std::filesystem::path assets = MABREL_ASSETS;
    std::set<std::string> sprites;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "art"))
        if (entry.path().extension() == ".art") sprites.merge(SheetSprites(entry.path()));
    const char* kClips[] = {"IDLE_1", "IDLE_2", "IDLE_3", "WALK",      "TALK", "WAIT",   "SMILE",
                            "HAPPY",  "CLAP",   "ANGRY",  "SURPRISED", "SAD",  "APPEAR", "EXIT"};
    int rigs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "rigs")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::shared_ptr<const engine::SkeletonData> data;
        ASSERT_NO_THROW(data = engine::SkeletonData::Parse(Read(entry.path())));
        for (const auto& skin : data->skins)
            for (const auto& [key, part] : skin.attachments)
                EXPECT_TRUE(sprites.contains(part.image)) << skin.name << ": " << part.image;
        // Characters carry every mood and both costumes; effect rigs (garlands, cheering
        // cut-outs) only their own clips.
        if (!data->FindClip("IDLE_1")) continue;
        for (const char* clip : kClips) EXPECT_NE(data->FindClip(clip), nullptr) << clip;
        EXPECT_NE(data->FindSkin("shadow"), nullptr);
        engine::Skeleton pose(data);
        pose.UpdateWorldTransform();
        engine::Bounds bounds = pose.ComputeBounds();
        EXPECT_GT(bounds.Size().y, 100);  // a standing character, feet near the origin
        EXPECT_LT(std::abs(bounds.min.y), 20);
        ++rigs;
    }
    EXPECT_GE(rigs, 7);
}

}  // namespace
