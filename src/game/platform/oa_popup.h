#pragma once
// The messenger's official account and the store review.
//
// Players signed in with the messenger are invited to follow the game's official account:
// `OAManager` keeps their follow status (set at every login, changed after a follow) and
// `UIPopupOASimple` is the invitation, opened from an event icon, after the login and at the
// start of a quest. Guests get the link opened directly. `UIPopupStoreReview` asks for a
// rating in the app store; no flow opens it, it works when opened by its template.

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/singleton.h"
#include "game/ui/ui_base.h"

namespace Velmor::System {
class OAPopupNotiPush;
}

// OAStatusType: NONE_OA 0, UNSPECIFIED_OA 1, FRIEND_OA 2, BLOCKED_OA 3.
class OAManager : public MonoSingleton<OAManager> {
public:
    static void Describe(engine::Type<OAManager>& type) { (void)type; }
    static constexpr int FRIEND_OA = 2;

    void Start() override;
    // Asks the server to record the follow; `next` gets its result flag. `unanswered` runs
    // instead when the request ends without its answer (or there is no network client).
    void OASimpleLogin(std::function<void(bool)> next, std::function<void()> unanswered = {});

    int oaStatus = 0;
};

class UIPopupOASimple : public UIBaseOf<UIPopupOASimple> {
public:
    static void Describe(engine::Type<UIPopupOASimple>& type) { type.Base<UIBase>(); }
    static inline std::string location;

    // From an event icon's JSON ("popupImgUrl", "linkUrl").
    static void RequestEnter(const nlohmann::ordered_json& json);
    // From the server's push.
    static void RequestEnter(const Velmor::System::OAPopupNotiPush& push);
    // The built-in picture of a language ("" keeps the template's own).
    static std::string BuiltinPicture(const std::string& language);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void SetTexture(const std::string& imageUrl, const std::string& link);
    // Whole seconds since the popup was set up, the fraction dropped.
    int SecondsOpen() const;
    // Opened for the lobby's or a quest's push: it goes when the popup closes.
    bool dropNoticeOnClose = false;
    void OnDestroy() override;

private:
    static void Enter(const std::string& imageUrl, const std::string& link, const std::string& where);
    std::string strLinkUrl;
    double startTime = 0;  // the game clock's UTC time, in seconds
};

class UIPopupStoreReview : public UIBase {
public:
    static void Describe(engine::Type<UIPopupStoreReview>& type) { type.Base<UIBase>(); }
    static UIPopupStoreReview* instance();
    // The kit's notice board in its help category (the shell sets it).
    static inline std::function<void()> s_openHelpBoard;
    // The app store's details page of the application.
    static std::string StorePage();

    void Awake() override;
    void OnDestroy() override;
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;

private:
    static inline UIPopupStoreReview* _instance = nullptr;
};
