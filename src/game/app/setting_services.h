#pragma once
// What the settings screens ask of the platform kit and the device: the kit's two push
// settings, guest checks, the notice and help boards, local notifications and the
// clipboard.
//
// The push settings and the guest check go to the kit's facade; without the kit library the
// push settings are the device's own preferences (push on, night push off at first) and
// answer at once.
// The boards open through PlatformManager.ShowBoardWindow (with a short message while the
// device is offline), and the local-notification switch is NotificationManager's.

#include <functional>
#include <optional>
#include <string>

// The kit's board categories: the notices, the help centre and the legal documents.
enum MZNoticeBoardCategory { MZNoticeBoardNotice = 0, MZNoticeBoardHelp = 1, MZNoticeBoardTerms = 2 };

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

    // The device's local notifications (the preference "LocalNotificationEnabled", default on).
    static bool NotificationEnabled();
    static void SetNotificationEnabled(bool enable);
    static void CancelAllNotification();

    static bool KitAvailable();
    static void CopyToClipboard(const std::string& text);
    static const std::string& LastCopied() { return s_lastCopied; }

    // Tests make the kit refuse a push change with this text, answer the guest check
    // without asking the kit, or keep the kit out.
    static inline std::string s_forcedPushError;
    static inline std::optional<bool> s_guest;
    static inline bool s_useKit = true;

private:
    static inline std::string s_lastCopied;
};
