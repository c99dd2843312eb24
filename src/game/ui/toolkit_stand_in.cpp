/*
 * Describes the fields of plain panel, sprite, label, button and toggle components to the engine,
 * and turns a mouse release into a button click. The input stage added by ScreenPointer::Install
 * asks HitAt for the front node under the mouse, ranked by the panel and sprite depths, and clicks
 * the button on that node.
 */
#include "game/ui/toolkit_stand_in.h"

#include <tuple>

#include "engine/anim/property.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"

using namespace engine;

void ScreenPanel::Describe(Type<ScreenPanel>& type) {
    type.Field("depth", &ScreenPanel::depth)
        .Field("sortingOrder", &ScreenPanel::sortingOrder)
        .Field("alpha", &ScreenPanel::alpha);
    // Only alpha is stored: reading gives white with that alpha, and writing (0.2, 0.4, 0.6, 0.5)
    // sets alpha to 0.5 and drops the rest.
    Properties::Register<ScreenPanel>(
        "color", [](ScreenPanel& p) { return Vec4(1, 1, 1, p.alpha); }, [](ScreenPanel& p, Vec4 v) { p.alpha = v.a; });
}

ScreenPanel* ScreenPanel::Of(const Node* node) { return node ? node->GetComponentInParent<ScreenPanel>() : nullptr; }

void ScreenSprite::Describe(Type<ScreenSprite>& type) {
    type.Field("atlas", &ScreenSprite::atlas)
        .Field("spriteName", &ScreenSprite::spriteName)
        .Field("size", &ScreenSprite::size)
        .Field("color", &ScreenSprite::color)
        .Field("depth", &ScreenSprite::depth);
}

void ScreenLabel::Describe(Type<ScreenLabel>& type) {
    type.Field("text", &ScreenLabel::text_)
        .Field("color", &ScreenLabel::color)
        .Field("fontSize", &ScreenLabel::fontSize)
        .Field("depth", &ScreenLabel::depth);
}

void ScreenButton::Describe(Type<ScreenButton>& type) { type.Field("isEnabled", &ScreenButton::isEnabled); }

void ScreenToggle::Describe(Type<ScreenToggle>& type) { type.Field("value", &ScreenToggle::value); }

void ScreenToggle::Set(bool on, bool notify) {
    if (value == on) return;
    value = on;
    if (!notify) return;
    // Handlers can read `current` to learn which toggle changed. The old value is put back
    // afterwards, so a handler that sets another toggle still finds its own there when that call
    // returns.
    ScreenToggle* previous = current;
    current = this;
    onChange.Invoke();
    current = previous;
}

MABREL_COMPONENT(ScreenPanel)
MABREL_COMPONENT(ScreenSprite)
MABREL_COMPONENT(ScreenLabel)
MABREL_COMPONENT(ScreenButton)
MABREL_COMPONENT(ScreenToggle)

namespace {
// Larger is nearer the viewer.
std::tuple<int, int, int> StackKey(const Node& node) {
    // Tuples compare from the left, so {1, 0, 0} beats {0, 9, 9}: sorting order first, then panel
    // depth, then sprite depth. A node without a sprite counts as 0 in the last place.
    const ScreenPanel* panel = ScreenPanel::Of(&node);
    int widgetDepth = 0;
    if (auto* sprite = node.GetComponent<ScreenSprite>()) widgetDepth = sprite->depth;
    return {panel ? panel->sortingOrder : 0, panel ? panel->depth : 0, widgetDepth};
}
}  // namespace

Node* ScreenPointer::HitAt(Vec2 screen) {
    std::vector<Camera*> cameras = Camera::All();
    // The camera drawn last sees the nearest widgets.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Node* best = nullptr;
        std::tuple<int, int, int> bestKey;
        for (Collider* collider : Physics2D::RaycastAll(**it, screen)) {
            Node& node = collider->node();
            auto key = StackKey(node);
            // The null test lets the first hit in even when its key is below the initial zeros, as
            // with a negative depth. On equal keys the earlier hit stays.
            if (!best || key > bestKey) {
                best = &node;
                bestKey = key;
            }
        }
        // A hit under this camera ends the search, so cameras drawn earlier are not asked.
        if (best) return best;
    }
    return nullptr;
}

void ScreenPointer::Install() {
    static bool installed = false;
    // A second stage would click the button twice for one release.
    if (installed) return;
    installed = true;
    Input::Install();
    Engine::AddStage(FrameStage::Input, [] {
        if (!Input::GetMouseButtonUp(0)) return;
        Node* hit = HitAt(Input::MousePosition());
        if (!hit) return;
        // The front node takes the click even when it has no button; nothing behind it is tried.
        if (auto* button = hit->GetComponent<ScreenButton>()) button->Click();
    });
}
