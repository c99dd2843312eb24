#pragma once
// The settings popup opened from the lobby: seven on/off toggles (music, effect sounds,
// messenger messages, local notifications, push notices, night push notices, public
// profile), the version and the player's user key with a copy button, and the notice and
// help boards, the purchase information, the language popup and the messenger sign-out.
//
// Music, effects and local notifications change at once; the messenger and profile options
// are the server's and change when it answers; the two push settings are the kit's and
// change when it confirms. Every toggle also keeps its last shown state in the preference
// named after it ("Toggle (N)"), so the screen opens with it before any answer.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class UISprite;
}

class UISetting : public UIBaseOf<UISetting> {
public:
    static void Describe(engine::Type<UISetting>& type);

    // One switch of the screen: its object "Toggle (N)", the sprite that shows its state and
    // the two sprite names.
    struct Toggle {
        engine::Ref<engine::Node> root;
        engine::Ref<engine::UISprite> sprite;
        std::string spriteNameOn;
        std::string spriteNameOff;

        bool enable() const;
        // Stores 1 or 0 under the root's name and shows the matching sprite.
        void setEnable(bool value);
        void Init();
    };

    // Opens the settings popup (the lobby's settings button).
    static void Open();
    // The local copy of the public-profile choice ("Toggle (7)").
    static bool isProfilePublic();
    static void setProfilePublic(bool value);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    const std::vector<Toggle>& Toggles() const { return toggles; }
    bool IsWaitingForOptions() const { return _waitingForOptions; }

    // The town's environment sounds take the new music volume (WorldSoundControl.UpdatePosition);
    // the town sets it.
    static inline std::function<void()> s_onMusicVolumeChanged;

    static constexpr int kToggleCount = 7;
    static constexpr float kCopyButtonGap = 12;
    // Taps on the version that open the developer menu.
    static constexpr int kDevMenuTaps = 5;

private:
    int _versionTaps = 0;
    engine::Routine RequestInfo();
    // "text_setting_24" (now on) or "text_setting_25" (now off) naming the option's own text.
    static void ShowChangeMessage(const std::string& optionKey, bool nowOn);
    void FlipPush();
    void FlipNightPush();
    void RequestOvvoMessage();
    void RequestProfilePublic();

    std::vector<Toggle> toggles;
    Toggle* toggleBGM = nullptr;
    Toggle* toggleEFM = nullptr;
    Toggle* toggleOvvoMessage = nullptr;
    Toggle* toggleLocalNotification = nullptr;
    Toggle* togglePushNotification = nullptr;
    Toggle* togglePushNightNitification = nullptr;
    Toggle* toggleProfile = nullptr;
    bool _waitingForOptions = false;
};
