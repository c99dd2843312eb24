// The notice service as the desktop offers it: the settings' notices (their titles and texts
// in the kit's UI language) and banners, read marks written to the kit's folder, the whitelist
// and the notice board window.
#include "local/kit/native_services.h"

using namespace kit;

extern "C" {

void* Orvane_MZNoticeService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_MZNoticeService_type(void*) { return kServiceBQN; }
char* Orvane_MZNoticeService_moduleVersion(void*) { return MakeText(Mod::Core, std::string("2.1.0-desktop")); }
void Orvane_MZNoticeService_markNotificationRead__SWIG_0(void*, int64_t id, int32_t later) {
    AppendLine("notices.log", "read " + std::to_string(id) + (later ? " later" : ""));
}
void Orvane_MZNoticeService_markNotificationRead__SWIG_1(void* self, int64_t id) {
    Orvane_MZNoticeService_markNotificationRead__SWIG_0(self, id, 0);
}
int32_t Orvane_MZNoticeService_isWhiteListUser(void*) {
    std::lock_guard lock(K().mutex);
    return K().settings.value("whitelist", false) ? 1 : 0;
}
void Orvane_MZNoticeService_showBoard(void*, int32_t category, const char* documentId, const char* title) {
    Guard<void>(Mod::Core, [&] {
        AppendLine("notices.log", "board " + std::to_string(category) + " " + Str(documentId) + " " + Str(title));
    });
}
void Orvane_MZNoticeService_setDebugLevel(void*, int32_t) {}
void Orvane_MZNoticeService_addValidUserHosts(void*, void* hosts) {
    Guard<void>(Mod::Core, [&] { Obj<StringList>(hosts, "hostList"); });
}
namespace {
void AnswerNotices(OrvaneNoticeCallback done, intptr_t context, std::vector<int32_t> types) {
    Later([done, context, types] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("getNotice")) {
            lock.unlock();
            Error error{forced, std::string("notice service failed")};
            if (done) done(0, nullptr, &error, context);
            return;
        }
        NotificationPayload payload;
        const int language = K().language;
        for (const auto& n : K().settings.value("notices", Json::array())) {
            NotificationInfo info;
            info.f_NoticeId = n.value("noticeId", int64_t{0});
            info.f_Revision = n.value("revision", int64_t{0});
            info.f_Type = n.value("type", 0);
            info.f_Status = n.value("status", 0);
            info.f_Title = InLanguage(n.value("title", Json()), language);
            info.f_Content = InLanguage(n.value("content", Json()), language);
            info.f_Link = n.value("link", "");
            info.f_BtnType = n.value("btnType", 0);
            if (!types.empty() && std::find(types.begin(), types.end(), info.f_Type) == types.end()) continue;
            payload.f_NotificationInfoList.items.push_back(info);
        }
        payload.f_AddedNoticesCount = static_cast<int32_t>(payload.f_NotificationInfoList.items.size());
        payload.f_AppInfo.f_Version = std::string("1.0.0");
        payload.f_AppInfo.f_MarketAppLink = std::string("market://details?id=com.mabrel.game");
        payload.f_AppInfo.f_MarketBrowserLink = K().settings.value("marketBrowserLink", "https://mabrel.invalid/store");
        payload.f_IsMaintenance = K().settings.value("maintenance", false);
        payload.f_IsForceUpdate = K().settings.value("forceUpdate", false);
        if (K().settings.value("whitelist", false)) payload.f_AppInfo.f_Extras.items["whitelist"] = "1";
        lock.unlock();
        if (done) done(1, &payload, nullptr, context);
    });
}
}  // namespace
void Orvane_MZNoticeService__getNotice__SWIG_0(void*, int32_t, void* types, OrvaneNoticeCallback done,
                                               intptr_t context) {
    Guard<void>(Mod::Core, [&] { AnswerNotices(done, context, Obj<IntList>(types, "noticeTypeList")->items); });
}
void Orvane_MZNoticeService__getNotice__SWIG_1(void*, int32_t, OrvaneNoticeCallback done, intptr_t context) {
    AnswerNotices(done, context, {});
}
void Orvane_MZNoticeService__getBanners(void*, const char* viewId, OrvaneBannersCallback done, intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        if (!viewId) throw Raised{Kind::ArgumentNull, "viewId is null", "viewId"};
        std::string view = viewId;
        Later([done, context, view] {
            // "banners": [{"viewId", "title", "description", "buttons": [{"text", "url"}]}]
            NotificationBannerInfoList list;
            {
                std::lock_guard lock(K().mutex);
                for (const auto& b : K().settings.value("banners", Json::array())) {
                    if (!b.is_object() || b.value("viewId", "") != view) continue;
                    NotificationBannerInfo banner;
                    banner.f_ViewId = view;
                    banner.f_Type = 5;  // a banner
                    banner.f_TitleText = b.value("title", "");
                    banner.f_DescriptionText = b.value("description", "");
                    banner.f_BackgroundColor = {255, 255, 255, 255};
                    Json buttons = b.value("buttons", Json::array());
                    banner.f_BannerType = static_cast<int32_t>(std::min<size_t>(buttons.size(), 2));
                    NotificationBannerButtonInfo* slots[] = {&banner.f_ButtonInfo1, &banner.f_ButtonInfo2};
                    for (size_t i = 0; i < buttons.size() && i < 2; ++i) {
                        slots[i]->f_ButtonText = buttons[i].value("text", "");
                        slots[i]->f_ButtonUrl = buttons[i].value("url", "");
                    }
                    list.items.push_back(std::move(banner));
                }
            }
            if (done) done(1, &list, nullptr, context);
        });
    });
}

}  // extern "C"
