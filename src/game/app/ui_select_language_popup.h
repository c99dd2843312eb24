#pragma once
// The choice of the game's language among Japanese, English, Traditional Chinese and Korean. It
// opens from the first start's language check (which waits until it closes) and from the
// settings screen. At login the choice is stored and every label redraws in it at once;
// during the game it is stored and the game restarts to the login scene, which applies it.
// Only the confirm button stores: the back key closes it with nothing stored.

#include <string>

#include "game/ui/ui_base.h"

class UISelectLanguagePopup : public UIBaseOf<UISelectLanguagePopup> {
public:
    static void Describe(engine::Type<UISelectLanguagePopup>& type) { type.Base<UIBase>(); }

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // Shows `languageCode` as chosen; a code the popup does not offer changes nothing.
    void SelectLanguage();
    const std::string& LanguageCode() const { return languageCode; }

private:
    void Confirm();
    std::string languageCode = "JP";
    bool _confirmed = false;
};
