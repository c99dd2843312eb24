#pragma once
// Where skeletons, frame clips and particles find the atlas frames they name.
//
// Rigs and clips name parts by sprite name only ("chara_body_fox", "burst_red_2"); the
// content layer adds each atlas it loads here, and the drawing components look a name up
// in the atlases in the order they were added (the first that has it wins). A name that no
// atlas has is reported once as a missing sprite.
#include <string_view>
#include <vector>

#include "engine/render/atlas.h"

namespace engine {

class DrawAtlases {
public:
    struct Found {
        AtlasPtr atlas;
        const AtlasFrame* frame = nullptr;
        explicit operator bool() const { return frame != nullptr; }
    };

    static void Add(AtlasPtr atlas);
    static void Remove(const AtlasPtr& atlas);
    static void Clear();
    static const std::vector<AtlasPtr>& All();

    // The frame in `preferred` when it has it, else in the shared atlases; empty when none
    // has it (and the name is then reported missing, once per name).
    static Found Find(std::string_view name, const AtlasPtr& preferred = nullptr);
};

}  // namespace engine
