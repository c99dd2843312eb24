#pragma once
// Profile privacy: the popup that shows the player how others now see the profile, and the
// switch component that profile screens carry to change it. Both the settings screen and
// the switch send SetProfilePublicOptionReq and open the popup with the answer; guests
// cannot change the option.

#include <string>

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

    static constexpr int kNameLength = 10;

private:
    // The player's picture as others now see it: the photo decoration's thumbnail, else the
    // picture at the address (the built-in public or private one included).
    void ShowThumbnail(int profilePhotoDecoId, const std::string& url);
};

class UIProfilePrivateSetting : public engine::Component {
public:
    static void Describe(engine::Type<UIProfilePrivateSetting>& type);

    void Start() override;
    void OnClicked(engine::Node* go, int index);

    bool isEnable() const { return _isEnable; }
    void setEnable(bool value);

private:
    void ShowSwitch(bool isPublic);

    engine::Ref<engine::UISprite> _enableSprite;
    bool _isEnable = false;
};
