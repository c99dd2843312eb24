#pragma once
// The sheet that darkens the whole window under a screen that opens without the screen
// manager's dim (a result card, the continue offer): the templates put it on their
// curtain's panel. While one shows, the board leaves its own curtain undrawn (it still
// counts it), so the window is dimmed once and evenly, and the board is not darkened twice.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
template <class C>
class Type;
}

class UIWindowCurtain : public engine::Component {
public:
    static void Describe(engine::Type<UIWindowCurtain>& type);
    // Whether a live sheet is shown now (its node active, the component enabled).
    static bool AnyShown();

    void Awake() override;
    void OnDestroy() override;

private:
    static std::vector<engine::Ref<UIWindowCurtain>>& All();
};
