// Every bonus decoration of the master tables has its picture in the packed art, under the
// name the reward display asks for, so no board, gift or bingo cell shows an empty slot.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian(const engine::Bytes& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(BonusDecoThumbnails, EveryDecorationOfTheTablesHasASquarePicture) {
    auto& library = engine::AssetLibrary::Main();
    ASSERT_TRUE(library.LoadBuiltIn(std::filesystem::path(MABREL_CONTENT) / "builtin.bundle"));
    const std::string art = Read(std::filesystem::path(MABREL_CONTENT) / "cdn/1.0/AOS/board_atlas");
    auto bundle = engine::Bundle::FromBytes("board_atlas", engine::Bytes(art.begin(), art.end()));
    ASSERT_NE(bundle, nullptr);
    library.AddBundle(bundle);
    InstallContentServices();
    SQLiteDataManager::instance().Reset();
    SQLiteDataManager::instance().Init();

    auto* master = SQLiteDataManager::instance().GetMasterData<BonusdecodataMaster>();
    ASSERT_NE(master, nullptr);
    int decorations = 0;
    for (const auto& [id, row] : master->GetDataList()) {
        auto deco = std::dynamic_pointer_cast<BonusdecodataSQLData>(row);
        ASSERT_NE(deco, nullptr);
        ++decorations;
        const std::string name =
            ItemUtil::GetSpriteName(Velmor::Enum::HEART_TREE_DECO_ITEM, static_cast<int>(deco->itemsid));
        ASSERT_FALSE(name.empty()) << id;
        auto png = library.Load("Assets/AssetBundles/BonusDeco_Thumbnail/" + name + ".png");
        ASSERT_NE(png, nullptr) << name;
        // The PNG header's width and height: the slots are laid out for a 100-unit picture.
        ASSERT_GE(png->size(), 24u) << name;
        EXPECT_EQ(BigEndian(*png, 16), 100u) << name;
        EXPECT_EQ(BigEndian(*png, 20), 100u) << name;
    }
    EXPECT_GE(decorations, 4);
    library.UnloadBundles();
    SQLiteDataManager::instance().Reset();
}

}  // namespace
