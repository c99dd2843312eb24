#pragma once
// UI input: which widget the pointer is over and the events it gets.
//
// A UICamera component on a UI camera's node makes that camera take part in UI input; it
// is the per-camera input switch (disable it and its widgets get no events, drawing goes
// on). Each frame, after the Input stage, the pointer is tested against the colliders on
// the layers the cameras see, cameras of greater depth first. Colliders decide hits, not
// pixels: a widget of alpha 1/255 with a collider still blocks. Among hits of one camera
// the one drawn on top wins (panel sorting order, panel depth, widget depth), and a hit
// outside its panels' clip regions does not count.
//
// Events go to every enabled component of the hit node that implements UIEventHandler:
// hover, press and release, click (release over the pressed object without having dragged
// past the threshold), drag start, drag, drag end, scroll (the wheel) and select (the
// pressed object gains focus). UIEventListener exposes them as callback lists.

#include <functional>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class C>
class Type;
class Camera;
class Node;

class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    virtual void OnHover(bool over) {}
    virtual void OnPress(bool pressed) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    // Movement in screen pixels since the last frame.
    virtual void OnDrag(Vec2 screenDelta) {}
    virtual void OnDragEnd() {}
    virtual void OnScroll(float steps) {}
    virtual void OnSelect(bool selected) {}
};

class UICamera : public Component {
public:
    static void Describe(Type<UICamera>& type);
    ~UICamera() override;

    // Layers whose colliders this camera's input sees (intersected with the camera's mask).
    uint32_t EventMask() const { return _eventMask; }
    Camera* GetCamera() const;

    // ---- state of the pointer ------------------------------------------------------------
    static Node* PressedObject();
    static Node* SelectedObject();
    static void SetSelectedObject(Node* node);
    // The camera that saw the current event's object.
    static UICamera* Current();
    // Whether the pointer (or a screen point) is over a widget of an enabled UI camera.
    static bool IsOverUI();
    static Node* Raycast(Vec2 screen);
    // World units per screen pixel of the current event's camera.
    static float UnitsPerPixel();
    // Pixels the pointer must travel before a press becomes a drag (and no click).
    static float DragThreshold();
    static void SetDragThreshold(float pixels);
    // Sends an event to the handlers of a node, as the dispatcher does.
    static void Notify(Node* node, const std::function<void(UIEventHandler&)>& event);

    // Runs one frame of UI input (the Input stage calls it).
    static void ProcessInput();
    // Forgets hovered, pressed and selected objects (tests).
    static void Reset();

    void OnEnable() override;
    void OnDisable() override;

private:
    uint32_t _eventMask = 0xffffffffu;
};

// Callback lists for a node's UI events, for code that wants them without a component of its own.
class UIEventListener : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIEventListener>& type);
    // The listener of a node, added when missing.
    static UIEventListener* Get(Node* node);

    CallbackList<Node*> onClick;
    CallbackList<Node*, bool> onPress;
    CallbackList<Node*, bool> onHover;
    CallbackList<Node*, Vec2> onDrag;
    CallbackList<Node*> onDragStart;
    CallbackList<Node*> onDragEnd;
    CallbackList<Node*, float> onScroll;
    CallbackList<Node*, bool> onSelect;

    void OnHover(bool over) override { onHover(GetNode(), over); }
    void OnPress(bool pressed) override { onPress(GetNode(), pressed); }
    void OnClick() override { onClick(GetNode()); }
    void OnDragStart() override { onDragStart(GetNode()); }
    void OnDrag(Vec2 delta) override { onDrag(GetNode(), delta); }
    void OnDragEnd() override { onDragEnd(GetNode()); }
    void OnScroll(float steps) override { onScroll(GetNode(), steps); }
    void OnSelect(bool selected) override { onSelect(GetNode(), selected); }
};

}  // namespace engine
