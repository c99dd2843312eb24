// Notices at login and before a purchase, and the update popup.
#include "game/platform/bqn_manager.h"

#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/core/preferences.h"
#include "game/platform/device.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Asks the kit's notice service for its notices, turns the answer into JSON and walks that list
// until one notice takes over the screen. Control runs from UpdateNotice through NoticesOf to
// HandleNotices, which either answers the caller's onCompleted at once or hands it to a popup
// button. The service callback and the buttons run later, so the closures hold their own copies of
// the callback and the links. What is kept between runs is a preference key for each optional
// update already offered.
MABREL_COMPONENT(UIBqnUpdatePopup)

namespace {

using Notice = Orvane::NotificationInfo;

void RestartToLogin() {
    // The hook is looked up when the button is pressed, not when the popup is built; with no hook
    // set, nothing happens.
    if (auto& restart = PlatformHooks::Get().restartToLogin) restart();
}

// Gives null when the window cannot be created or its node lacks the component. An empty `no` is
// passed on as it is: SetEventCallback takes it as the sign of a forced update.
UIBqnUpdatePopup* OpenUpdatePopup(const std::string& message, std::function<void()> yes, std::function<void()> no) {
    auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_BqnUpdatePopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* popup = ui ? ui->GetNode()->GetComponent<UIBqnUpdatePopup>() : nullptr;
    if (!popup) return nullptr;
    popup->SetMessage(message, "bqn_btn_update");
    popup->SetEventCallback(std::move(yes), std::move(no));
    return popup;
}

Orvane::Json ExtrasOf(const Orvane::Ptr<Orvane::StringStringMap>& extras) {
    Orvane::Json out = Orvane::Json::object();
    // A notice or app info without extras gives an empty object, so the log shows {} for it.
    if (extras)
        for (const auto& key : extras->Keys()) out[key] = Orvane::OrEmpty(extras->getitem(key));
    return out;
}

// The notice answer as the walk below reads it, every field of it (the log shows them all).
Orvane::Json NoticesOf(Orvane::NotificationPayload& payload, bool whitelist) {
    // The keys written here are the ones HandleNotices and IsAvailableNotice read back, each with
    // a default. A key renamed on one side alone raises no error: a lost "status" would read as 0
    // and a lost "content" as an empty message. Change both sides together.
    Orvane::Json notices = Orvane::Json::array();
    for (const auto& info : payload.getNotificationInfoList()->ToVector())
        notices.push_back({{"noticeId", info->getNoticeId()},
                           {"revision", info->getRevision()},
                           {"status", info->getStatus()},
                           {"type", info->getType()},
                           {"title", Orvane::OrEmpty(info->getTitle())},
                           {"content", Orvane::OrEmpty(info->getContent())},
                           {"contentUrl", Orvane::OrEmpty(info->getContentUrl())},
                           {"format", info->getFormat()},
                           {"immediately", info->getImmediately()},
                           {"startupOnly", info->getStartupOnly()},
                           {"repeat", info->getRepeat()},
                           {"interval", info->getInterval()},
                           {"btnType", info->getBtnType()},
                           {"marketAppLink", Orvane::OrEmpty(info->getMarketAppLink())},
                           {"open", info->getOpen()},
                           {"close", info->getClose()},
                           {"link", Orvane::OrEmpty(info->getLink())},
                           {"extras", ExtrasOf(info->getExtras())}});
    auto app = payload.getAppInfo();
    return {{"addedNoticesCount", payload.getAddedNoticesCount()},
            {"isWhiteList", whitelist},
            {"appInfo",
             {{"version", Orvane::OrEmpty(app->getVersion())},
              {"marketAppLink", Orvane::OrEmpty(app->getMarketAppLink())},
              {"marketBrowserLink", Orvane::OrEmpty(app->getMarketBrowserLink())},
              {"extras", ExtrasOf(app->getExtras())}}},
            {"notices", notices}};
}

}  // namespace

void BQNManager::UpdateNotice(std::function<void(bool)> onCompleted) {
    auto service = Orvane::KitLibrary::Service<Orvane::MZNoticeService>();
    // From here on a failure is reported as false through onCompleted: no service, a request that
    // did not start, or an answer without a payload.
    if (!service) return onCompleted(false);
    bool started = Orvane::KitLibrary::Try([&] {
        service->getNotice(true, [onCompleted](bool isSuccess, Orvane::Ptr<Orvane::NotificationPayload> payload,
                                               Orvane::Ptr<Orvane::Error> error) {
            engine::Log::Info("MZNoticeService - GetNotice callback: isSuccess: {}", isSuccess);
            engine::Log::Info("MZNoticeService - userKey: {}", PlatformManager::instance().userKey());
            // A whitelisted device may go on past a maintenance notice.
            bool whitelist = false;
            // The whitelist question has a Try of its own and starts from false, so if it fails
            // the device counts as an ordinary one and the notices are still handled.
            if (auto notices = Orvane::KitLibrary::Service<Orvane::MZNoticeService>())
                Orvane::KitLibrary::Try([&] { whitelist = notices->isWhiteListUser(); });
            engine::Log::Info("MZNoticeService - isWhiteList: {}", whitelist);
            if (!isSuccess || !payload) {
                if (error) engine::Log::Error("Error[{}]: {}", error->getCode(), Orvane::OrEmpty(error->getMessage()));
                PlatformExtension::Log(error);
                return onCompleted(false);
            }
            HandleNotices(NoticesOf(*payload, whitelist), onCompleted);
        });
    });
    if (!started) onCompleted(false);
}

void BQNManager::OpenWebLink(const std::string& link) {
    // rfind with position 0 matches at the start of the text alone, so this is a prefix test, and
    // it is case-sensitive. An empty link, such as the store link of a payload without app info,
    // is refused here too.
    if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) {
        engine::Log::Warning("link refused: not a web address");
        return;
    }
    if (auto& activity = device::Get().activity) activity->OpenURL(link);
}

// Asking is also marking: the key is written on the first call, so call this just when the notice
// is about to be shown. Notice 12 in revision 3 is kept as "BQN_IS_SHOW_12_3"; revision 4 has a
// new key and counts as fresh again.
bool BQNManager::IsAvailableNotice(const Orvane::Json& notice) {
    std::string key = "BQN_IS_SHOW_" + std::to_string(notice.value("noticeId", int64_t{0})) + "_" +
                      std::to_string(notice.value("revision", int64_t{0}));
    bool fresh = !Preferences::HasKey(key);
    Preferences::SetInt(key, 1);
    return fresh;
}

void BQNManager::HandleNotices(const Orvane::Json& payload, std::function<void(bool)> onCompleted) {
    engine::Log::Info("new notices count: {}", payload.value("addedNoticesCount", 0));
    engine::Log::Debug("app info: {}", payload.value("appInfo", Orvane::Json::object()).dump());
    for (const auto& notice : payload.value("notices", Orvane::Json::array()))
        engine::Log::Debug("notice: {}", notice.dump());
    bool whitelist = payload.value("isWhiteList", false);
    // The store page comes from the app info and serves both update popups; a notice's own
    // marketAppLink is not used. The key is tested first because operator[] on a const Json needs
    // it to exist.
    std::string storeLink = payload.contains("appInfo") ? payload["appInfo"].value("marketBrowserLink", "") : "";
    auto* popups = MessagePopupManager::instance();
    // The service's order decides: the first notice that opens a popup ends the walk, and later
    // ones wait for another check. Notices that are closed, of an unknown kind or already offered
    // are passed over.
    for (const auto& notice : payload.value("notices", Orvane::Json::array())) {
        int type = notice.value("type", int{Notice::TypeUnknown});
        // Only the four kinds the game knows; any other number, below them too, is passed over.
        if (notice.value("status", 0) != Notice::StatusOpened || type < Notice::TypeForceupdate ||
            type > Notice::TypeSystem)
            continue;
        std::string content = notice.value("content", "");
        // The null second callback makes the update forced: the popup loses its "later" button,
        // and onCompleted is left uncalled so the game stays where it is.
        if (type == Notice::TypeForceupdate) {
            OpenUpdatePopup(content, [storeLink] { BQNManager::OpenWebLink(storeLink); }, nullptr);
            return;
        }
        if (type == Notice::TypeMaintenance) {
            std::string link = notice.value("link", "");
            // The link becomes part of the message text as url markup, with the localized label as
            // its visible words; without a link the content stays as it came.
            if (!link.empty())
                content += engine::Format("\n\n[url={0}][u]{1}[/u][/url]", link, YUUtils::GetText("bqn_btn_link"));
            // Exit on the left (the back key too), the way in on the right. An ordinary message:
            // a high-priority one would be dropped under another and leave the login waiting.
            if (whitelist)
                popups->PushMessage(content, UIAction([onCompleted] { onCompleted(true); }),
                                    UIAction([] { RestartToLogin(); }), YUUtils::GetText("bqn_btn_exit"),
                                    YUUtils::GetText("bqn_btn_whitelist"), false, E_MSG_POPUP_STATE_OKCANCEL,
                                    MessageTone::Warning);
            else  // one OK, which the back key answers too
                popups->AlertBox(content, MessageTone::Warning, UIAction([] { RestartToLogin(); }));
            return;
        }
        if (type == Notice::TypeUpdate) {
            // Optional updates are the one kind remembered between runs. One offered before is
            // skipped and the walk goes on, so a system message behind it can still appear.
            if (!IsAvailableNotice(notice)) continue;
            OpenUpdatePopup(
                content, [storeLink] { BQNManager::OpenWebLink(storeLink); }, [onCompleted] { onCompleted(true); });
            return;
        }
        // A system message: one OK, which the back key answers too, lets the game go on.
        popups->MessageBox(content, UIAction([onCompleted] { onCompleted(true); }));
        return;
    }
    // Reached with an empty list or when no notice applied: nothing holds the player back.
    onCompleted(true);
}

// `message` is finished text and is shown as it is, while `yesKey` is a text key that is looked up
// here.
void UIBqnUpdatePopup::SetMessage(const std::string& message, const std::string& yesKey) {
    SetLabelText("Label_Message", message);
    SetLabelText("Label_NoButton", YUUtils::GetText("bqn_btn_later"));
    SetLabelText("Label_YesButton", YUUtils::GetText(yesKey));
}

void UIBqnUpdatePopup::SetEventCallback(std::function<void()> onYes, std::function<void()> onNo) {
    _yesAction = std::move(onYes);
    _noAction = std::move(onNo);
    // With a single choice the remaining button moves to (0, -67) and the other is hidden. Nothing
    // here undoes that, so a popup set up as forced keeps this layout even if a later call brings
    // an onNo.
    if (!_noAction) {
        if (auto* yes = GetControl("Yes_Button")) yes->SetLocalPosition(engine::Vec2(0, -67));
        SetActive("No_Button", false);
    }
}

void UIBqnUpdatePopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Yes_Button") {
        // The popup stays open after "yes": a player who comes back from the store page without
        // updating still faces the same choice.
        if (_yesAction) _yesAction();
    } else if (obj->Name() == "No_Button") {
        // "Later" answers first, then the popup goes.
        auto no = std::move(_noAction);
        if (no) no();
        OnCloseUINow();
    }
}
