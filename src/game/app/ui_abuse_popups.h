#pragma once
// The two notices of an account marked for abusing the game, shown by the login's sanction
// check right after the game-server login. A warning lets the player play on once they have
// typed "ok" and the server has lifted it; a sanction keeps them out, showing their number,
// the reason and the time left, with only quitting and the help board to choose.

#include <cstdint>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class UIInput;
}

class UIAbusingPopup : public UIBaseOf<UIAbusingPopup> {
public:
    static void Describe(engine::Type<UIAbusingPopup>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The warning stays until it is acknowledged.
    void OnBackButtonClicked() override {}

    // "ok" in any case sends the acknowledgement; anything else empties the field.
    void OnClickedEnter();
    // Called once when the popup closes.
    void SetCompleteAction(engine::Callback<> complete) { _complete = std::move(complete); }

private:
    engine::Ref<engine::UIInput> _textInput;
    engine::Callback<> _complete;
    bool _sending = false;
};

class UIAbuserSanctionPopup : public UIBaseOf<UIAbuserSanctionPopup> {
public:
    static void Describe(engine::Type<UIAbuserSanctionPopup>& type) { type.Base<UIBase>(); }

    // Filled by the sanction check before it opens the popup.
    static inline std::string abuserReason;
    static inline int64_t abuserRemainTime = 0;  // milliseconds; negative: no end

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override {}  // it never closes
    void OnBackButtonClicked() override {}

    void SetAbuseInfo();
    // The remaining-time text for a span of milliseconds, or none for a span that is over.
    static std::string RemainText(int64_t remainMills, bool* shown);

    // Quitting the application; replaceable in tests.
    static inline std::function<void()> s_quit;
};
