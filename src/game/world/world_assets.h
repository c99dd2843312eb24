#pragma once
// Where the town's object templates come from. The content's resource loader answers by
// name first; a name it does not know is built here from the town's art: a sprite of the
// town atlas with that name becomes a sprite visual, "Normal_Character1".."5" become sprite
// characters with their frame clips, "WorldPlayer" the holder of a walking character. The
// pictures of the places that sound (ponds, the harbour water, the mills) carry their ambient
// sound.
// The bundles' templates come first, through the content's resource loader (in the town's links).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/atlas.h"

class WorldAssets {
public:
    // A template of the content bundles by name, or null; a name they lack is asked for once
    // per load of the content.
    static const engine::Node* LoadBundleTemplate(const std::string& name);
    // An effect template of the content bundles by path, or null (the town art's own), the same way.
    static const engine::Node* LoadEffectTemplate(const std::string& path);

    // A sheet of the town art, with the name the widgets know it by.
    struct Sheet {
        std::string name;
        engine::AtlasPtr atlas;
    };
    // The town art: its first sheet (what every town draws: the sky, paths, trees, props,
    // characters, balloons), the pages of what one town alone draws (its island, its hill, its
    // buildings) and the second season's sheet. Each picture is decoded when first drawn, so
    // a town holds the first sheet and the pages of the towns in view.
    static void SetSheets(std::vector<Sheet> sheets);
    // Lets the sheets go and has `read` give the next ones when the town art is first asked
    // for: a load of the masters comes before the bundles' own reading of their sheets is
    // registered, and the town takes its sheets from that reading when it can.
    static void SetSheetsLater(std::function<std::vector<Sheet>()> read);
    // The first sheet, or null.
    static const engine::AtlasPtr& Atlas();
    // The sheet that holds a picture: the first that has it, else the first.
    static const engine::AtlasPtr& AtlasOf(std::string_view frame);
    // Every sheet of the town art that is in, the first first.
    static std::vector<engine::AtlasPtr> Sheets();
    static bool HasSprite(const std::string& name);
    // Starts decoding the pictures of the pages that the town's shown sprites draw
    // (engine::Texture::DecodeAhead), for a town just built whose first frame is still to
    // come: they are then read while the frames before it run, not in it.
    static void DecodeShownPagesAhead();

    // A template by name, or null when neither the loader nor the town art has one. The
    // templates made here live until Clear.
    static const engine::Node* LoadTemplate(const std::string& name);
    // A new instance of a template under `parent` (the active scene's root without one).
    static engine::Node* Instantiate(const std::string& name, engine::Node* parent);
    static void Clear();

    // Sorting order that draws a sprite in front of another of the same object.
    static constexpr int kSpriteStep = 1;

private:
    static std::unique_ptr<engine::Node> Build(const std::string& name);
};
