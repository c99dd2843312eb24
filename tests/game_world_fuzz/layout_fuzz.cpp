// Feeds any bytes to the town layout reader the way the town reads a layout file: parse,
// take "Data", build the layer records with the real hierarchy and catalogue, write them
// back and read the result again. Only WorldFormatError may come out, and a read layout
// reads back the same after one pass through the writer.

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
            // A missing "Depth" reads as 0 unclamped, and 0 written reads back clamped: one
            // pass through the writer normalises, after that reading and writing is exact.
            setup.layer->Init(section);
            WorldJson first = setup.layer->GetData();
            setup.layer->Init(&first);
            WorldJson second = setup.layer->GetData();
            setup.layer->Init(&second);
            if (setup.layer->GetData() != second) __builtin_trap();
        }
    } catch (const WorldFormatError&) {
    }
    setup.layer->RemoveAll();
    return 0;
}
