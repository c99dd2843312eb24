#pragma once
// Where widgets find their atlases, textures and texts by name.
//
// The game installs loaders (bundles, built-in resources, the text table); the toolkit
// only asks. Sprites named without an atlas are looked up in every registered atlas, in
// the order they were added, so a template can say sprite="btn_green" and the name map
// decides which atlas holds it. Text keys of labels go through the text source; with no
// source a key is its own text.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/render/atlas.h"
#include "engine/render/texture.h"

namespace engine {

class UIResources {
public:
    static void AddAtlas(std::string name, AtlasPtr atlas);
    static AtlasPtr FindAtlas(std::string_view name);
    // The atlas holding a sprite name, searching every registered atlas; null if none.
    static AtlasPtr AtlasOfSprite(std::string_view sprite);
    // Atlases still being read elsewhere (on other threads): `add` registers them, and runs
    // once, before the registered atlases are next looked through for a name or sprite they
    // do not hold yet (or one added since), or at FinishPendingAtlases, so that every lookup
    // sees them in the order they would have been added in; an atlas added meanwhile follows
    // them. A new one finishes the one before.
    static void SetPendingAtlases(std::function<void()> add);
    static void FinishPendingAtlases();

    static void AddTexture(std::string name, TexturePtr texture);
    static TexturePtr FindTexture(std::string_view name);

    static void SetTextSource(std::function<std::string(std::string_view key)> source);
    static std::string Text(std::string_view key);

    // Forgets everything (tests).
    static void Clear();
};

template <>
struct FieldText<TexturePtr> {
    static bool Parse(std::string_view s, TexturePtr& v);
};
template <>
struct FieldText<AtlasPtr> {
    static bool Parse(std::string_view s, AtlasPtr& v);
};

}  // namespace engine
