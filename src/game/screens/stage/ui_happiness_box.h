#pragma once
// A copy of the stage's happiness counter that the pause and out-of-moves popups show over
// their dimming: the count with its plate, the star gauge with the stars reached (a plain
// counter in the event modes that have no stars) and the puzzle character with its skill
// gauge. The popup creates it from "UI_HappinessBox" at the counter's place and clears it
// when it closes.

#include <functional>

#include "engine/core/math.h"
#include "game/ui/ui_base.h"

class UIHappinessBox : public UIBase {
public:
    static constexpr const char* kTemplate = "UI_HappinessBox";
    // The template's file, which also names the copy on the screen.
    static constexpr const char* kPrefab = "UI_HappinessBox.prefab";
    static void Describe(engine::Type<UIHappinessBox>& type);

    // Creates the box under `parent` at `local` (none in successive-victories stages or
    // without a template); the box fills itself.
    static UIHappinessBox* Create(engine::Node* parent, engine::Vec3 local);
    // Creates the box under `parent` over the stage HUD's own counter, wherever the window's
    // shape has put that counter.
    static UIHappinessBox* CreateOverCounter(engine::Node* parent);
    // Where the stage HUD's counter stands in the world (set by the HUD).
    static inline std::function<engine::Vec3()> counterPosition;

    void InitUI() override;
    // A copy over the counter keeps to it while its popup's opening moves the popup.
    void LateUpdate() override;
    void UpdateProgress();
    void InitCharacter();
    void ClearUI();

private:
    void PlaceOverCounter();

    bool _overCounter = false;
    std::vector<engine::Ref<engine::Node>> _objStars;
    engine::Ref<engine::Node> _progress;
};
