#pragma once
// What the settings screens ask of the platform kit and the device: the kit's two push
// settings, guest checks, the notice and help boards, local notifications and the
// clipboard.
//
// TODO(game/platform): PlatformManager.GetPushStatus / SetPushStatus / GetNightPushStatus /
// SetNightPushStatus / IsGuestLogin / ShowBoardWindow and NotificationManager.enalbe belong
// to the kit's facade. Until it has them, the push settings are the options "MabrelPush" and
// "NightPush" and answer at once, and the boards show a short message.

#include <functional>
#include <string>

enum MZNoticeBoardCategory { MZNoticeBoardNotice = 0, MZNoticeBoardHelp = 1 };

class SettingServices {
public:
    static void GetPushStatus(std::function<void(bool)> answer);
    static void GetNightPushStatus(std::function<void(bool)> answer);
    // `done(true)` once the kit stored the new state, `done(false)` with
    // PlatformExtension::errorMessage set when it refused.
    static void SetPushStatus(bool enable, std::function<void(bool)> done);
    static void SetNightPushStatus(bool enable, std::function<void(bool)> done);
    // True for a guest account; with `offerLink` the player is told to link an account.
    static bool IsGuestLogin(bool offerLink);
    static void ShowBoardWindow(MZNoticeBoardCategory category, const std::string& docId, const std::string& title);

    // The device's local notifications (the preference "LocalNotification", default on).
    static bool NotificationEnabled();
    static void SetNotificationEnabled(bool enable);
    static void CancelAllNotification();

    static void CopyToClipboard(const std::string& text);
    static const std::string& LastCopied() { return s_lastCopied; }

    // Tests make the kit refuse a push change with this text.
    static inline std::string s_forcedPushError;

private:
    static inline std::string s_lastCopied;
};
