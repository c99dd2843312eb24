#pragma once
// The picture of a town object on a screen: screens put it on a picture widget with the
// object's or variation's sprite name, and it shows that drawing of the town sheet when it
// first becomes active (a sprite widget takes the frame, a texture widget the sheet cut to
// it). With a building id it also lights that building up in the town.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

class WorldObjectPicLoader : public engine::Component {
public:
    static void Describe(engine::Type<WorldObjectPicLoader>& type);

    // Puts (or refreshes) the loader on `node` and shows the picture when the node is active.
    static WorldObjectPicLoader* Attach(engine::Node* node, const std::string& spriteName, engine::Vec2 initSize,
                                        int selectedBuildingId = -1);

    int m_nSelectedBuildingID = -1;      // the placed object to light up; -1: none
    engine::Vec2 vecInitSize{127, 127};  // the widget's size as the screen set it; nothing reads it
    std::string spriteName;

    void OnEnable() override;

private:
    void Load();
    bool _loaded = false;
};
