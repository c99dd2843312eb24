// The promotion service's two test screens and their tool scene.
#include "game/tools/dev/promotion_test_screens.h"

#include <algorithm>
#include <ctime>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/core/tutorial_hooks.h"
#include "game/tools/dev/dev_value_tools.h"
#include "game/ui/screens.h"

MABREL_COMPONENT(GameGontroller)
MABREL_COMPONENT(PromotionBehaviour)

namespace Promo = OvvoCorp::Fenwa::Promotion;

namespace {

// localtime_r fills a struct of the caller's own, which matters because the log sink calls this
// from whichever thread logs. The buffer takes 63 characters and the end mark; the longer of the
// two formats in use needs 19, so check the length before adding a long one.
std::string LocalTime(const char* format) {
    std::time_t now = static_cast<std::time_t>(engine::Time::WallMillisUtc() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// "MMM dd HH:mm:ss" then the letters GMT and the offset as +hh:mm.
std::string StatusTime() {
    int zone = engine::Time::TimeZoneMinutes();
    // The sign is taken from the whole offset and both parts from its absolute value, so the
    // minutes never carry a sign of their own: -210 gives GMT-03:30 and 540 gives GMT+09:00.
    return LocalTime("%b %d %H:%M:%S") +
           engine::Format(" GMT{0}{1:D2}:{2:D2}", zone < 0 ? "-" : "+", std::abs(zone) / 60, std::abs(zone) % 60);
}

// Debug and Info share the name Log, so the form's log does not tell them apart. The return after
// the switch covers a value outside the listed levels.
const char* LevelName(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Debug: return "Log";
        case engine::LogLevel::Info: return "Log";
        case engine::LogLevel::Warning: return "Warning";
        case engine::LogLevel::Error: return "Error";
        case engine::LogLevel::Exception: return "Exception";
    }
    return "Log";
}

}  // namespace

// ---- the form ------------------------------------------------------------------------------------------

void GameGontroller::Describe(engine::Type<GameGontroller>& type) {
    type.Field("appIdButton", &GameGontroller::appIdButton)
        .Field("userKeyButton", &GameGontroller::userKeyButton)
        .Field("triggerButton", &GameGontroller::triggerButton)
        .Field("languageInput", &GameGontroller::languageInput)
        .Field("phaseInput", &GameGontroller::phaseInput)
        .Field("promotionSdkInitialize", &GameGontroller::promotionSdkInitialize)
        .Field("executeWebView", &GameGontroller::executeWebView)
        .Field("getPromotionStatusButton", &GameGontroller::getPromotionStatusButton)
        .Field("logView", &GameGontroller::logView)
        .Field("resultOfGetPromotionStatus", &GameGontroller::resultOfGetPromotionStatus)
        .Field("valueInputPopup", &GameGontroller::valueInputPopup)
        .Method("OnInitialize", &GameGontroller::OnInitialize)
        .Method("OnTrigger", &GameGontroller::OnTrigger)
        .Method("OnStatus", &GameGontroller::OnStatus)
        .Method("OnAppId", &GameGontroller::OnAppId)
        .Method("OnUserKey", &GameGontroller::OnUserKey)
        .Method("OnTrigger_Value", &GameGontroller::OnTrigger_Value)
        .Method("OnLanguageChanged", &GameGontroller::OnLanguageChanged)
        .Method("OnPhaseChanged", &GameGontroller::OnPhaseChanged);
}

// The comparison is exact, capitals included. Empty or unknown text, and so a form without a phase
// list, gives STAGING.
Promo::Phase GameGontroller::PhaseOf(const std::string& option) {
    if (option == "Alpha") return Promo::Phase::ALPHA;
    if (option == "Sandbox") return Promo::Phase::SANDBOX;
    if (option == "Staging") return Promo::Phase::STAGING;
    if (option == "Release") return Promo::Phase::RELEASE;
    return Promo::Phase::STAGING;
}

// The line break belongs to the line, because logging joins lines to the shown text without adding
// anything between them.
std::string GameGontroller::LogLine(const std::string& time, const std::string& type, const std::string& text) {
    return engine::Format("[{0}][{1}] {2}\n", time, type, text);
}

// Finds the input that goes with a button: the one on the button's own node first, then the first
// found among its direct children. Deeper nodes are not searched, and the result is null when
// there is none, so callers have to test it.
engine::UIInput* GameGontroller::InputOf(const engine::Ref<engine::UIButton>& button) {
    if (!button) return nullptr;
    engine::Node* node = button->GetNode();
    if (auto* own = node->GetComponent<engine::UIInput>()) return own;
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (auto* input = node->Child(i)->GetComponent<engine::UIInput>()) return input;
    return nullptr;
}

void GameGontroller::Start() {
    // Every log line of the app; lines from other threads wait for the next frame.
    std::weak_ptr<LogQueue> queue = _logQueue;
    // The sink can be called from any thread, so it holds a weak pointer to the queue instead of
    // the form. Once the queue is gone, lock gives null and the line is dropped; while it exists,
    // held keeps it alive until the line is in.
    _logSink = engine::Log::AddSink([queue](engine::LogLevel level, std::string_view text) {
        auto held = queue.lock();
        if (!held) return;
        // Guards the lines against Update, which takes them on its own thread. The time is put on
        // here, when the line is logged, and not when it is drawn.
        std::lock_guard lock(held->mutex);
        held->lines.push_back(LogLine(LocalTime("%Y-%m-%d %H:%M:%S"), LevelName(level), std::string(text)));
    });
    struct Restore {
        engine::Ref<engine::UIButton> button;
        const char* key;
    };
    // Puts back the last chosen texts. A key with nothing stored leaves the field as the template
    // made it, and a button without an input is passed over.
    for (const Restore& r :
         {Restore{appIdButton, SELECTED_APPID_DATA_KEY}, Restore{userKeyButton, SELECTED_USERKEY_DATA_KEY},
          Restore{triggerButton, SELECTED_TRIGGER_DATA_KEY}})
        if (std::string stored = Preferences::GetString(r.key); !stored.empty())
            if (auto* input = InputOf(r.button)) input->SetValue(stored, false);
    // A drop-down takes the stored text only when it is one of its options.
    for (auto [list, key] :
         {std::pair{languageInput, SELECTED_LANGUAGE_DATA_KEY}, std::pair{phaseInput, SELECTED_PHASE_DATA_KEY}}) {
        std::string stored = Preferences::GetString(key);
        if (!list || stored.empty()) continue;
        const auto& items = list->Items();
        // Stored text that is no longer among the options is ignored: the list keeps its own
        // choice, and the preference stays as it was until the tester picks another option.
        if (std::find(items.begin(), items.end(), stored) != items.end()) list->SetValue(stored, false);
    }
    // The handlers are attached after the stored choices are back in place, so restoring a
    // drop-down cannot run its change handler and write the same text again.
    if (appIdButton) appIdButton->onClick.Add(engine::Callback<>(this, &GameGontroller::OnAppId));
    if (userKeyButton) userKeyButton->onClick.Add(engine::Callback<>(this, &GameGontroller::OnUserKey));
    if (triggerButton) triggerButton->onClick.Add(engine::Callback<>(this, &GameGontroller::OnTrigger_Value));
    if (languageInput) languageInput->onChange.Add(engine::Callback<>(this, &GameGontroller::OnLanguageChanged));
    if (phaseInput) phaseInput->onChange.Add(engine::Callback<>(this, &GameGontroller::OnPhaseChanged));
    if (promotionSdkInitialize)
        promotionSdkInitialize->onClick.Add(engine::Callback<>(this, &GameGontroller::OnInitialize));
    if (executeWebView) executeWebView->onClick.Add(engine::Callback<>(this, &GameGontroller::OnTrigger));
    if (getPromotionStatusButton)
        getPromotionStatusButton->onClick.Add(engine::Callback<>(this, &GameGontroller::OnStatus));
    // A popup bound in the template is used as it is; only when none is bound is one made, as a
    // child of this form.
    if (!valueInputPopup)
        valueInputPopup = engine::Ref<engine::Node>(engine::Templates::Instantiate("ValueInputPopup", GetNode()));
    if (valueInputPopup) valueInputPopup->SetActive(false);  // it shows itself when asked
    // These two callback objects carry no data for a single request, so one of each is made here
    // and passed to every call. The status callback needs the text view and is made anew for each
    // request.
    promotionInitializeCallbackClass = std::make_shared<PromotionInitializeCallbackClass>();
    triggerChannelCallbackClass = std::make_shared<TriggerChannelCallbackClass>();
}

void GameGontroller::Update() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(_logQueue->mutex);
        // The swap takes all waiting lines and leaves an empty list, so the lock is held only
        // briefly. The label work follows outside it, and threads that log meanwhile do not wait
        // for that.
        lines.swap(_logQueue->lines);
    }
    for (const auto& line : lines) logging(line, "", "");
}

void GameGontroller::OnDestroy() {
    // Start may not have run, in which case there can be no sink to remove; setting -1 afterwards
    // keeps a second call from removing the same one twice.
    if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
    _logSink = -1;
}

void GameGontroller::logging(const std::string& logString, const std::string& stackTrace, const std::string& type) {
    (void)stackTrace;  // not shown
    (void)type;        // already in the line
    if (logView) logView->SetText(logView->Text() + logString);
}

// Two keys play different parts: storeKey names the list of values on offer, while selectedKey is
// the preference that receives the one picked. Nothing is written until a value is picked.
void GameGontroller::PickValue(engine::Ref<engine::UIButton> button, const char* storeKey, const char* selectedKey) {
    if (!s_showValuePopup || !valueInputPopup) return;  // no popup bound: the text stays editable
    engine::Ref<GameGontroller> self(this);
    // Copied into a string because the callback runs later, when the tester picks a row, and must
    // not depend on the pointer passed in.
    std::string selected = selectedKey;
    s_showValuePopup(valueInputPopup.Get(), storeKey, storeKey, [self, button, selected](std::string value) {
        // The popup may call back after the form has gone, so the Ref is tested before anything is
        // changed or stored.
        if (!self) return;
        if (auto* input = InputOf(button)) input->SetValue(value, false);
        // The pick is stored even when the button has no input to show it in.
        Preferences::SetString(selected, value);
        Preferences::Save();
    });
}

// Each change is written at once, so the choice survives leaving the scene without any closing
// step. The phase handler does the same with its own key.
void GameGontroller::OnLanguageChanged() {
    if (!languageInput) return;
    Preferences::SetString(SELECTED_LANGUAGE_DATA_KEY, languageInput->Value());
    Preferences::Save();
}

void GameGontroller::OnPhaseChanged() {
    if (!phaseInput) return;
    Preferences::SetString(SELECTED_PHASE_DATA_KEY, phaseInput->Value());
    Preferences::Save();
}

void GameGontroller::OnInitialize() {
    auto* appId = InputOf(appIdButton);
    auto* userKey = InputOf(userKeyButton);
    // A missing field counts as empty text and the call still goes out, so the service's own
    // answer to empty input can be seen in the log.
    std::string app = appId ? appId->Value() : std::string(), user = userKey ? userKey->Value() : std::string();
    Promo::Phase phase = PhaseOf(phaseInput ? phaseInput->Value() : std::string());
    // The finished text is passed as an argument to a plain pattern. Used as the pattern itself,
    // braces typed into a field would be read as placeholders.
    engine::Log::Info("{}", engine::Format("\n-------CallPromotionSdkInitialize\nAppId:{0}\nUserKey:{1}\nPhase:{2}",
                                           app, user, Promo::PhaseName(phase)));
    Promo::PromotionManager::initialize(app, "1.0.0", user, phase, promotionInitializeCallbackClass);
}

// Placement and language are read at the click, so edits made since the last call count without a
// separate step.
void GameGontroller::OnTrigger() {
    auto* trigger = InputOf(triggerButton);
    std::string placement = trigger ? trigger->Value() : std::string();
    std::string language = languageInput ? languageInput->Value() : std::string();
    engine::Log::Info("{}",
                      engine::Format("\n-------CallTriggerChannel\nPlacement:{0}\nLanguage:{1}", placement, language));
    Promo::PromotionManager::triggerChannel(placement, language, triggerChannelCallbackClass);
}

void GameGontroller::OnStatus() {
    auto* trigger = InputOf(triggerButton);
    std::string placement = trigger ? trigger->Value() : std::string();
    std::string language = languageInput ? languageInput->Value() : std::string();
    engine::Log::Info(
        "{}", engine::Format("\n-------CallGetPromotionStatus\nPlacement:{0}\nLanguage:{1}", placement, language));
    // Each request gets its own callback object holding the text view. The shared pointer keeps
    // that object alive until the answer comes, and the view is tested then, as the form may have
    // closed in between.
    Promo::PromotionManager::getPromotionStatus(
        placement, language, std::make_shared<PromotionStatusCallbackClass>(resultOfGetPromotionStatus));
}

// The initialize and trigger callbacks only log. Their text reaches the screen through the sink
// added in Start and the next Update, so they touch no label, whichever thread they are called on.
void GameGontroller::PromotionInitializeCallbackClass::onInitializeSuccess() {
    engine::Log::Info("initialize success");
}
void GameGontroller::PromotionInitializeCallbackClass::onInitializeError(int32_t errorCode,
                                                                         const std::string& errorMessage) {
    engine::Log::Info("{}", engine::Format("errorCode:{0}, errorMessage:{1}", errorCode, errorMessage));
}
void GameGontroller::TriggerChannelCallbackClass::onTriggerMessage(int32_t code, const std::string& message) {
    engine::Log::Info("{}", engine::Format("trigger success. code:{0}, message:{1}", code, message));
}
void GameGontroller::TriggerChannelCallbackClass::onTriggerError(int32_t errorCode, const std::string& errorMessage) {
    engine::Log::Info("{}", engine::Format("errorCode:{0}, errorMessage:{1}", errorCode, errorMessage));
}

std::string GameGontroller::PromotionStatusCallbackClass::Describe(const Promo::PromotionStatus& status,
                                                                   const std::string& time) {
    Promo::Json news = Promo::Json::array();
    // A status without a news index still gives an empty array, so the output keeps the same shape
    // with or without news.
    if (status.newsIndex)
        for (const auto& n : *status.newsIndex)
            news.push_back({{"templateId", n.templateId},
                            {"name", n.name},
                            {"contentCountOfTotal", n.contentCountOfTotal},
                            {"contentCountOfNew", n.contentCountOfNew},
                            {"contentCountOfUnreadNew", n.contentCountOfUnreadNew}});
    // The doubled braces make a list of one name and value pair, which the JSON type reads as an
    // object. With single braces the result would be an array of two elements.
    Promo::Json answer = {{"newsIndex", news}};
    // The argument 3 is the indent, which also puts each member on a line of its own.
    return "updated: " + time + "\n" + answer.dump(3);
}

// The answer goes to two places: a short note to the log and the full listing to the text view,
// where it replaces the previous one.
void GameGontroller::PromotionStatusCallbackClass::onSuccess(const Promo::PromotionStatus& promotionStatus) {
    engine::Log::Info("getPromotionStatus success");
    if (textView) textView->SetText(Describe(promotionStatus, StatusTime()));
}

void GameGontroller::PromotionStatusCallbackClass::onError(int32_t errorCode, const std::string& errorMessage) {
    engine::Log::Info("{}", engine::Format("errorCode:{0}, errorMessage:{1}", errorCode, errorMessage));
    // The failure overwrites the view as well, so an earlier answer does not stay there looking
    // current; the code and message are found in the log only.
    if (textView) textView->SetText("updated: " + StatusTime() + "\nfailed");
}

// ---- the smallest screen -----------------------------------------------------------------------------------

struct PromotionBehaviour::Forwarder : Promo::InitializeCallback, Promo::TriggerCallback {
    // The service shares ownership of the forwarder, not of the screen. An answer that arrives
    // after the screen has gone finds this Ref empty and is dropped, so each method has to test it
    // before passing the call on.
    engine::Ref<PromotionBehaviour> screen;
    void onInitializeSuccess() override {
        if (screen) screen->onInitializeSuccess();
    }
    void onInitializeError(int32_t c, const std::string& m) override {
        if (screen) screen->onInitializeError(c, m);
    }
    void onTriggerMessage(int32_t c, const std::string& m) override {
        if (screen) screen->onTriggerMessage(c, m);
    }
    void onTriggerError(int32_t c, const std::string& m) override {
        if (screen) screen->onTriggerError(c, m);
    }
    std::string ToString() const override { return "PromotionBehaviour"; }
};

void PromotionBehaviour::Describe(engine::Type<PromotionBehaviour>& type) {
    type.Field("appId", &PromotionBehaviour::appId)
        .Field("userKey", &PromotionBehaviour::userKey)
        .Field("trigger", &PromotionBehaviour::trigger)
        .Field("language", &PromotionBehaviour::language)
        .Field("appIdField", &PromotionBehaviour::appIdField)
        .Field("userKeyField", &PromotionBehaviour::userKeyField)
        .Field("triggerField", &PromotionBehaviour::triggerField)
        .Field("languageField", &PromotionBehaviour::languageField)
        .Field("messageArea", &PromotionBehaviour::messageArea)
        .Method("OnInit", &PromotionBehaviour::OnInit)
        .Method("OnTriggerButton", &PromotionBehaviour::OnTriggerButton);
}

void PromotionBehaviour::Start() {
    // Made before either button passes it to the service; both calls then share this one object.
    _forwarder = std::make_shared<Forwarder>();
    _forwarder->screen = engine::Ref<PromotionBehaviour>(this);
    // The pairs hold pointers to the members, not copies, so the loop works on the screen's own
    // fields and strings. Update uses the same pairs in the other direction, so a new field has to
    // be added in both places.
    const std::pair<engine::Ref<engine::UIInput>*, std::string*> fields[] = {
        {&appIdField, &appId}, {&userKeyField, &userKey}, {&triggerField, &trigger}, {&languageField, &language}};
    // The preset strings go into the fields once, here. From then on Update copies the other way,
    // and without this step its first pass would replace the presets with whatever the fields
    // held.
    for (const auto& [field, value] : fields)
        if (*field) (*field)->SetValue(*value, false);
}

void PromotionBehaviour::Layout() {
    // The controls are laid out in the screen's own units, 10 in from the left and as wide as the
    // screen less 20, whatever its shape. A screen lower than the column of controls (1180 from
    // the top, and the margin under it) shows them all, scaled down together.
    engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    const engine::Vec2 screen = root ? engine::Vec2(root->ActiveWidth(), root->ActiveHeight())
                                     : engine::Vec2(engine::UIRoot::kDesignWidth, engine::UIRoot::kDesignHeight);
    // Never above 1, so a tall screen does not enlarge the controls. A screen half as high as the
    // column gives 0.5.
    const float scale = std::min(1.0f, screen.y / kColumnHeight);
    // Divided by the scale because the column is shrunk afterwards. With a screen 720 wide, a
    // scale of 0.5 and the margin of 10, the width is 1440 less 20, or 1420, and is drawn 710
    // wide.
    const float width = screen.x / scale - 2 * kMargin;
    // This runs on every Update; an unchanged width ends it here, before any node is looked up or
    // resized.
    if (width == _laidWidth) return;
    _laidWidth = width;
    // The scale goes on the common parent, so controls, gaps and text shrink together and keep
    // their proportions.
    if (engine::Node* column = GetNode()->Find("Top")) column->SetLocalScale(engine::Vec3(scale, scale, 1));
    // Changes the width and keeps the height. It accepts null, so a template without one of the
    // named controls still gets the others laid out.
    auto span = [width](engine::Node* control) {
        if (!control) return;
        if (auto* widget = control->GetComponent<engine::UIWidget>())
            widget->SetSize(engine::Vec2(width, widget->Size().y));
        // A field's typed line spans it too, inside its frame.
        if (engine::Node* line = control->Find("Label"))
            if (auto* label = line->GetComponent<engine::UILabel>())
                label->SetSize(engine::Vec2(std::max(kMargin, width - 2 * kMargin), label->Size().y));
    };
    for (auto* field : {&appIdField, &userKeyField, &triggerField, &languageField})
        if (*field) span((*field)->GetNode());
    span(GetNode()->FindDeep("Button_Init", true));
    span(GetNode()->FindDeep("Button_TriggerChannel", true));
    // The text area's box spans like the others; its lines stand inside it, clear of its rim.
    constexpr float kTextInset = 20;
    span(GetNode()->FindDeep("Box_Message", true));
    // A width of 700 leaves 660 for the text. The lower bound keeps the size positive when the
    // screen is narrower than the insets.
    if (messageArea)
        messageArea->SetSize(engine::Vec2(std::max(kMargin, width - 2 * kTextInset), messageArea->Size().y));
}

void PromotionBehaviour::Update() {
    // Checked each frame, so turning the device or resizing the window is picked up without an
    // event.
    Layout();
    // The fields are drawn and read every pass.
    const std::pair<engine::Ref<engine::UIInput>*, std::string*> fields[] = {
        {&appIdField, &appId}, {&userKeyField, &userKey}, {&triggerField, &trigger}, {&languageField, &language}};
    for (const auto& [field, value] : fields)
        if (*field) *value = (*field)->Value();
    // The callbacks change only the message; the label is set here, and only when the two differ,
    // so an unchanged text is not set again every frame.
    if (messageArea && messageArea->Text() != message) messageArea->SetText(message);
}

void PromotionBehaviour::OnInit() {
    engine::Log::Info("Call Promotion initialize {}, userKey: {}", appId, userKey);
    // The phase is fixed to STAGING, as this screen has no control for it; the values are those
    // Update read last.
    Promo::PromotionManager::initialize(appId, "1.0.0", userKey, Promo::Phase::STAGING, _forwarder);
}

void PromotionBehaviour::OnTriggerButton() {
    engine::Log::Info("Call Promotion triggerChannel {}, language: {}", trigger, language);
    Promo::PromotionManager::triggerChannel(trigger, language, _forwarder);
}

void PromotionBehaviour::Append(std::string entry) {
    logs.push_back(std::move(entry));
    message.clear();
    // All entries stay in logs, but only the last kShownLogs go into the message. With two more
    // than that the loop starts at index 2, and with fewer it starts at 0, which also avoids a
    // wrapped unsigned subtraction.
    size_t from = logs.size() > kShownLogs ? logs.size() - kShownLogs : 0;
    for (size_t i = from; i < logs.size(); ++i) message += logs[i] + "\n";
}

// This and the three callbacks after it are reached through the forwarder. Each writes a log line
// and appends an entry, which the next Update puts on screen.
void PromotionBehaviour::onInitializeSuccess() {
    engine::Log::Info("callback PromotionBehaviour onInitializeSuccess");
    Append("onInitializeSuccess");
}
void PromotionBehaviour::onInitializeError(int32_t errorCode, const std::string& errorMessage) {
    engine::Log::Info("callback PromotionBehaviour onInitializeError errorCode : {} msg : {}", errorCode, errorMessage);
    Append("onInitializeError errorCode: " + std::to_string(errorCode) + ", errorMessage: " + errorMessage);
}
void PromotionBehaviour::onTriggerMessage(int32_t code, const std::string& msg) {
    engine::Log::Info("callback PromotionBehaviour onTriggerMessage code : {} msg : {}", code, msg);
    Append("onTriggerMessage code: " + std::to_string(code) + ", message: " + msg);
}
void PromotionBehaviour::onTriggerError(int32_t errorCode, const std::string& errorMessage) {
    engine::Log::Info("callback PromotionBehaviour onTriggerError errorCode : {} msg : {}", errorCode, errorMessage);
    Append("onTriggerError errorCode: " + std::to_string(errorCode) + ", errorMessage: " + errorMessage);
}

// ---- the tool scene ------------------------------------------------------------------------------------------

namespace promotion_test {

namespace {
// The frame time, on a root of its own that outlives the scenes: made once.
void ShowFrameTime(engine::Scene& scene) {
    static engine::Ref<FPSDisplay> s_display;
    // Both tool scenes call this, so the second one entered finds the display of the first and
    // adds no other.
    if (s_display) return;
    // FPSDisplay::Awake keeps the whole root of its node alive. On the test screen's root it would
    // carry that screen along into the next scene.
    engine::Node* fpsRoot = scene.CreateRoot("FPSDisplay");
    fpsRoot->AddComponent<engine::UIRoot>();
    fpsRoot->AddComponent<engine::UIPanel>()->SetSortingOrder(1000);  // over every screen
    engine::Node* fps = fpsRoot->AddChild("Label_FPS");
    auto* display = fps->AddComponent<FPSDisplay>();
    // The label comes after the display; FPSDisplay::Update returns early as long as none is set,
    // so the order does no harm.
    display->label = engine::Ref<engine::UILabel>(fps->AddComponent<engine::UILabel>());
    display->label->SetDepth(1000);
    s_display = engine::Ref<FPSDisplay>(display);
}

// A tool scene showing one of the two screens, reached by its name (the testers' menu and the
// playtest driver's "open").
void AddScene(const char* scene, const char* screen) {
    // A second registration under the same name ends here, so installing twice leaves the first
    // one in place.
    if (engine::Scenes::IsRegistered(scene)) return;
    // Like every scene change, through the common root: the screens of the scene left go, and
    // so does the town.
    Screens::Register(scene, [scene](const Screens::Request&) {
        // Without a common root there is nothing to carry out the change, so the scene is loaded
        // directly.
        if (VXCommon* root = VXCommon::instance())
            root->MoveScene(scene);
        else
            engine::Scenes::Load(scene);
    });
    // The lambda keeps the name as a bare pointer and runs when the scene is built, long after
    // this call. Names passed to AddScene must therefore last as long as the program, as string
    // literals do.
    engine::Scenes::Register(scene, [screen](engine::Scene& made) {
        // A lesson belongs to the town and the board: one under way ends here, storing
        // nothing, so that a new player's first guide does not stand over the form.
        if (const auto& stopLessons = TutorialHooks::Get().unregisterAll) stopLessons();
        engine::Node* root = made.CreateRoot("PromotionTest");
        // Added before the screen is made beneath it, so that the screen's layout finds a UI root
        // to take its size from and does not fall back on the design size.
        root->AddComponent<engine::UIRoot>();
        engine::Templates::Instantiate(screen, root);
        ShowFrameTime(made);
    });
}
}  // namespace

// Only registers the two scenes; a screen is built when its scene is opened. Each pair is a scene
// name and the template shown in it, so a further test screen needs just one more line here.
void InstallScene() {
    AddScene("PromotionTestScene", "PromotionTestForm");
    AddScene("PromotionBehaviourScene", "PromotionBehaviourScreen");
}

}  // namespace promotion_test
