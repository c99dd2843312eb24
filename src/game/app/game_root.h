#pragma once
// The root of the puzzle scene "VXGame". On creation it builds the scene's content from the
// template "Assets/AssetBundles/Game/Game" of the content bundles, as its own child placed
// at its origin. The puzzle's controllers find the pieces by name.

#include "engine/core/reflect.h"
#include "game/core/singleton.h"

class GameRoot : public MonoSingleton<GameRoot> {
public:
    static void Describe(engine::Type<GameRoot>& type);

    static constexpr const char* kTemplatePath = "Assets/AssetBundles/Game/Game.prefab";

    void Awake() override;
};
