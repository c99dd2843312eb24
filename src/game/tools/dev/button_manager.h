#pragma once
// The two test scenes "FirstScene" and "SecondScene": each holds this component, whose
// methods its buttons call to switch to the other, and which says in the log when the
// application pauses or resumes. Nothing of the game reaches them; they check scene loads
// and the pause path on a device by hand.

#include "engine/core/component.h"
#include "engine/core/reflect.h"

class ButtonManager : public engine::Component {
public:
    static void Describe(engine::Type<ButtonManager>& type) {
        type.Method("OnNextScene", &ButtonManager::OnNextScene).Method("OnBackScene", &ButtonManager::OnBackScene);
    }
    void OnNextScene();
    void OnBackScene();
    void OnApplicationPause(bool paused) override;
};
