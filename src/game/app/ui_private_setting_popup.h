#pragma once
// Profile privacy: the popup that shows the player how others now see the profile, and the
// switch component that profile screens carry to change it. Both the settings screen and
// the switch send SetProfilePublicOptionReq and open the popup with the answer; guests
// cannot change the option.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class UISprite;
}

class UIPrivateSettingPopup : public UIBaseOf<UIPrivateSettingPopup> {
public:
    static void Describe(engine::Type<UIPrivateSettingPopup>& type) { type.Base<UIBase>(); }
    // Set by the opener to the opposite of the server's isProfilePublic.
    static inline bool isPrivate = false;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // The thumbnail's sprites: the shell's stand-ins for the private and public pictures.
    static constexpr const char* kPrivateIcon = "icon_lock";
    static constexpr const char* kPublicIcon = "icon_friends";
    static constexpr int kNameLength = 10;
};

class UIProfilePrivateSetting : public engine::Component {
public:
    static void Describe(engine::Type<UIProfilePrivateSetting>& type);

    void Start() override;
    void OnClicked(engine::Node* go, int index);

    bool isEnable() const { return _isEnable; }
    void setEnable(bool value);

private:
    engine::Ref<engine::UISprite> _enableSprite;
    bool _isEnable = false;
};
