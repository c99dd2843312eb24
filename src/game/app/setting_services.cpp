/*
 * Routes the settings screens' requests either to the platform kit or to the device itself. The
 * four push calls ask KitAvailable each time and hand their callback to PlatformManager when it
 * holds; otherwise they go through Status and SetStatus, which work on Preferences and run the
 * callback before the call returns. The guest check, boards, local notifications and clipboard do
 * not consult KitAvailable. The class has only static state, so an override set in one place
 * affects every caller.
 */
#include "game/app/setting_services.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "game/core/preferences.h"
#include "game/platform/kit_library.h"
#include "game/platform/notification_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {

// Without the kit the device keeps the two push settings itself, under keys of its own: the
// game's push options are not the kit's record.
struct PushSetting {
    const char* key;
    // Used while nothing is stored under the key: 1 makes push start on, 0 makes night push start
    // off.
    int fallback;
};
constexpr PushSetting kPush{"DevicePushStatus", 1};
constexpr PushSetting kNightPush{"DeviceNightPushStatus", 0};

// Only a stored 1 counts as on; any other number reads as off.
bool Status(const PushSetting& setting) { return Preferences::GetInt(setting.key, setting.fallback) == 1; }

void SetStatus(const PushSetting& setting, bool enable, const std::function<void(bool)>& done) {
    if (!SettingServices::s_forcedPushError.empty()) {
        // Set before the callback runs, so that done(false) can already read the message; the
        // stored preference stays as it was.
        PlatformExtension::errorMessage = SettingServices::s_forcedPushError;
        if (done) done(false);
        return;
    }
    Preferences::SetInt(setting.key, enable ? 1 : 0);
    Preferences::Save();
    if (done) done(true);
}
}  // namespace

// With s_useKit false the kit library is not even queried.
bool SettingServices::KitAvailable() { return s_useKit && Orvane::KitLibrary::Available(); }

void SettingServices::GetPushStatus(std::function<void(bool)> answer) {
    if (KitAvailable()) return PlatformManager::instance().GetPushStatus(std::move(answer));
    if (answer) answer(Status(kPush));
}

void SettingServices::GetNightPushStatus(std::function<void(bool)> answer) {
    if (KitAvailable()) return PlatformManager::instance().GetNightPushStatus(std::move(answer));
    if (answer) answer(Status(kNightPush));
}

void SettingServices::SetPushStatus(bool enable, std::function<void(bool)> done) {
    if (KitAvailable()) return PlatformManager::instance().SetPushStatus(enable, std::move(done));
    SetStatus(kPush, enable, done);
}

void SettingServices::SetNightPushStatus(bool enable, std::function<void(bool)> done) {
    if (KitAvailable()) return PlatformManager::instance().SetNightPushStatus(enable, std::move(done));
    SetStatus(kNightPush, enable, done);
}

bool SettingServices::IsGuestLogin(bool offerLink) {
    // An engaged s_guest decides the answer alone, even when it holds false; the link message
    // needs a guest, offerLink and an existing popup manager.
    if (s_guest) {
        if (*s_guest && offerLink && MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_setting_guest_link"));
        return *s_guest;
    }
    // The kit offers the guest to link the account.
    return PlatformManager::instance().IsGuestLogin(offerLink);
}

void SettingServices::ShowBoardWindow(MZNoticeBoardCategory category, const std::string& docId,
                                      const std::string& title) {
    engine::Log::Info("board window {}", static_cast<int>(category));
    // The cast carries the number over unchanged, so both enums must keep the same numbering.
    PlatformManager::instance().ShowBoardWindow(
        static_cast<Orvane::MZNoticeService::MZNoticeServiceBoardCategory>(category), docId, title);
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetText(category == MZNoticeBoardHelp    ? "text_setting_help_offline"
                             : category == MZNoticeBoardTerms ? "text_setting_terms_offline"
                                                              : "text_setting_notice_offline"));
}

bool SettingServices::NotificationEnabled() { return NotificationManager::instance().enalbe(); }

void SettingServices::SetNotificationEnabled(bool enable) {
    NotificationManager::instance().set_enalbe(enable);
    Preferences::Save();
}

void SettingServices::CancelAllNotification() { NotificationManager::instance().CancelAllNotification(); }

void SettingServices::CopyToClipboard(const std::string& text) {
    // Recorded first, so LastCopied answers even when SDL video is not running and the system
    // clipboard is skipped.
    s_lastCopied = text;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}
