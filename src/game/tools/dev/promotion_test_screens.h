#pragma once
// Two screens for trying the promotion service by hand; no game screen opens them, they run in
// the tool scenes "PromotionTestScene" and "PromotionBehaviourScene" or wherever a template
// binds them.
//
// `GameGontroller` is a form: the app id, user key and placement (each picked through the
// debug value popup), a language and a phase, buttons that start the kit, open a placement
// and ask its status, a view of every log line and of the last status answer. Its choices
// are kept in the preference store. `PromotionBehaviour` is the smallest screen: four text
// fields and two buttons, with the last ten callbacks shown.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/platform/promotion_service.h"

namespace engine {
class Node;
class UIButton;
class UIInput;
class UILabel;
class UIPopupList;
}  // namespace engine

class GameGontroller : public engine::Component {
public:
    static void Describe(engine::Type<GameGontroller>& type);

    static constexpr const char* APPID_DATA_KEY = "AppId";
    static constexpr const char* USERKEY_DATA_KEY = "UserKey";
    static constexpr const char* TRIGGER_DATA_KEY = "Trigger";
    static constexpr const char* SELECTED_APPID_DATA_KEY = "SelectedAppId";
    static constexpr const char* SELECTED_USERKEY_DATA_KEY = "SelectedUserKey";
    static constexpr const char* SELECTED_TRIGGER_DATA_KEY = "SelectedTrigger";
    static constexpr const char* SELECTED_LANGUAGE_DATA_KEY = "SelectedLanguage";
    static constexpr const char* SELECTED_PHASE_DATA_KEY = "SelectedPhase";

    // The debug value popup's showPopup(title, store key, pick); the shell sets it.
    static inline std::function<void(engine::Node* popup, const std::string& title, const std::string& storeKey,
                                     std::function<void(std::string)> pick)>
        s_showValuePopup;

    // "Alpha", "Sandbox", "Staging", "Release"; anything else is STAGING.
    static OvvoCorp::Fenwa::Promotion::Phase PhaseOf(const std::string& option);

    class PromotionInitializeCallbackClass : public OvvoCorp::Fenwa::Promotion::InitializeCallback {
    public:
        void onInitializeSuccess() override;
        void onInitializeError(int32_t errorCode, const std::string& errorMessage) override;
    };
    class TriggerChannelCallbackClass : public OvvoCorp::Fenwa::Promotion::TriggerCallback {
    public:
        void onTriggerMessage(int32_t code, const std::string& message) override;
        void onTriggerError(int32_t errorCode, const std::string& errorMessage) override;
    };
    class PromotionStatusCallbackClass : public OvvoCorp::Fenwa::Promotion::PromotionStatusCallback {
    public:
        explicit PromotionStatusCallbackClass(engine::Ref<engine::UILabel> view) : textView(std::move(view)) {}
        void onSuccess(const OvvoCorp::Fenwa::Promotion::PromotionStatus& promotionStatus) override;
        void onError(int32_t errorCode, const std::string& errorMessage) override;
        // "updated: <time>" and the answer as JSON indented by 3.
        static std::string Describe(const OvvoCorp::Fenwa::Promotion::PromotionStatus& status, const std::string& time);
        engine::Ref<engine::UILabel> textView;
    };

    void Start() override;
    void Update() override;  // moves the queued log lines into the view
    void OnDestroy() override;

    void OnInitialize();
    void OnTrigger();
    void OnStatus();
    void OnAppId() { PickValue(appIdButton, APPID_DATA_KEY, SELECTED_APPID_DATA_KEY); }
    void OnUserKey() { PickValue(userKeyButton, USERKEY_DATA_KEY, SELECTED_USERKEY_DATA_KEY); }
    void OnTrigger_Value() { PickValue(triggerButton, TRIGGER_DATA_KEY, SELECTED_TRIGGER_DATA_KEY); }
    void OnLanguageChanged();
    void OnPhaseChanged();
    // A log line as the view shows it: "[date time][type] text\n".
    static std::string LogLine(const std::string& time, const std::string& type, const std::string& text);

    engine::Ref<engine::UIButton> appIdButton, userKeyButton, triggerButton;
    engine::Ref<engine::UIPopupList> languageInput, phaseInput;
    engine::Ref<engine::UIButton> promotionSdkInitialize, executeWebView, getPromotionStatusButton;
    engine::Ref<engine::UILabel> logView, resultOfGetPromotionStatus;
    engine::Ref<engine::Node> valueInputPopup;  // the debug value popup's object

private:
    struct LogQueue {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    static engine::UIInput* InputOf(const engine::Ref<engine::UIButton>& button);
    void PickValue(engine::Ref<engine::UIButton> button, const char* storeKey, const char* selectedKey);
    void logging(const std::string& logString, const std::string& stackTrace, const std::string& type);

    std::shared_ptr<PromotionInitializeCallbackClass> promotionInitializeCallbackClass;
    std::shared_ptr<TriggerChannelCallbackClass> triggerChannelCallbackClass;
    std::shared_ptr<LogQueue> _logQueue = std::make_shared<LogQueue>();
    int _logSink = -1;
};

class PromotionBehaviour : public engine::Component,
                           public OvvoCorp::Fenwa::Promotion::InitializeCallback,
                           public OvvoCorp::Fenwa::Promotion::TriggerCallback {
public:
    static void Describe(engine::Type<PromotionBehaviour>& type);
    static constexpr size_t kShownLogs = 10;

    void Start() override;
    void Update() override;  // the text fields write back into the fields

    void OnInit();
    void OnTriggerButton();
    void onInitializeSuccess() override;
    void onInitializeError(int32_t errorCode, const std::string& errorMessage) override;
    void onTriggerMessage(int32_t code, const std::string& message) override;
    void onTriggerError(int32_t errorCode, const std::string& errorMessage) override;

    std::string appId = "QZTEST";
    std::string userKey = "UserKey";
    std::string trigger = "trigger";
    std::string language = "en";
    std::vector<std::string> logs;
    std::string message;

private:
    static constexpr float kMargin = 10;
    static constexpr float kColumnHeight = 1180 + kMargin;  // the message area's foot, and a margin
    void Layout();
    void Append(std::string entry);
    float _laidWidth = -1;
    struct Forwarder;
    // What the kit holds for this screen: it forwards while the screen lives.
    std::shared_ptr<Forwarder> _forwarder;

public:
    // The text fields and the message area of the screen's template.
    engine::Ref<engine::UIInput> appIdField, userKeyField, triggerField, languageField;
    engine::Ref<engine::UILabel> messageArea;
};

namespace promotion_test {
// Registers the tool scenes "PromotionTestScene" (the form) and "PromotionBehaviourScene" (the
// smallest screen).
void InstallScene();
}  // namespace promotion_test
