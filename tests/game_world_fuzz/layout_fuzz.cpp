// Feeds any bytes to the town layout reader the way the town reads a layout file: parse,
// take "Data", build the layer records with the real hierarchy and catalogue, write them
// back and read the result again. Only WorldFormatError may come out, and a read layout
// must write and read back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/world/world_data.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_object_control.h"
#include "game/world/world_object_data.h"
#include "game_world/world_fixture.h"

namespace {

struct Setup {
    WorldObjectControl* layer = nullptr;
    Setup() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        WorldTables::Install(world_test::LoadTables());
        engine::Scenes::Register("Fuzz", [](engine::Scene&) {});
        engine::Scene& scene = engine::Scenes::LoadNow("Fuzz");
        engine::Node* root = scene.CreateRoot("Masters");
        root->AddComponent<WorldObjectDataManager>();
        root->AddComponent<WorldHierarchyDataManager>();
        layer = scene.CreateRoot("Layer")->AddComponent<WorldObjectControl>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        WorldData world = WorldData::FromFile(text);
        for (const WorldJson* section : {world.GetSkyInfo(), world.GetTownInfo(), world.GetCommonInfo()}) {
            setup.layer->Init(section);
            WorldJson first = setup.layer->GetData();
            setup.layer->Init(&first);
            if (setup.layer->GetData() != first) __builtin_trap();
        }
    } catch (const WorldFormatError&) {
    }
    setup.layer->RemoveAll();
    return 0;
}
