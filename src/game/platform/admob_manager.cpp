// Rewarded advert slots, the show flow and the status reports.
#include "game/platform/admob_manager.h"

#include <deque>

#include "content/System.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/values/format.h"
#include "game/net/network_manager.h"
#include "game/platform/device.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Keeps a rewarded advert loading for each place and carries a show from the button to its result.
// AdmobManager creates the slots once the advert service is ready; the service's events then move
// each AdmobObject from state to state, and a closed advert is followed by the next load. Show
// waits in a routine while the slot is loading, and the result comes back through OnCompleted,
// which runs the caller's success callback or opens a message popup. On the side, the slots pass
// their events to StatusReports, which sends them to the server one at a time.
MABREL_COMPONENT(AdmobManager)
MABREL_COMPONENT(UIAdMessagePopup)

namespace {

// RequestBI casts these straight to the message's Ad_Status, so the numbers must agree with the
// server's enum.
constexpr int kStatusOpening = 1, kStatusFailedToShow = 2, kStatusClosed = 3, kStatusEarned = 4;
// Places 1 to 6 get a slot, but only 1 to 5 are reported.
constexpr int kFirstPlace = 1, kLastReportedPlace = 5, kLastPlace = 6;

// Ad units in the service's own form: prefix, 16-digit publisher, slash, 10-digit unit.
// The Test place, used by every show of the development build, has a unit of its own.
constexpr const char* kAdUnitIds[] = {
    "ca-app-pub-4702951836024417/3186402751", "ca-app-pub-4702951836024417/5820193364",
    "ca-app-pub-4702951836024417/7491038225", "ca-app-pub-4702951836024417/1057362948",
    "ca-app-pub-4702951836024417/8630274519", "ca-app-pub-4702951836024417/6402917583",
};
constexpr const char* kTestDevice = "SIMULATOR";
constexpr const char* kTestDeviceId = "5feb491e91312b29be206db3dcccad1f";

// The reports go out one after another. An advert's events come close together (it closes in
// the frame it earned its reward), and the request queue drops a request of the code queued
// last while it is busy, the guard against a double tap: each report waits until the one
// before it has left the queue, so none is lost.
class StatusReports {
public:
    // Sends at once when nothing is on its way, otherwise queues. With "earned" and "closed" in
    // one frame, "earned" goes out and "closed" waits for its end.
    static void Send(Velmor::System::ADStatusReq req) {
        // A manager that ended with a report on its way (the end of a run) leaves nothing to send.
        if (Waiting() && !SentOn()) {
            // If left true with no answer to reset it, the flag would make Next return at once for
            // every later report.
            Waiting() = false;
            Pending().clear();
        }
        Pending().push_back(std::move(req));
        Next();
    }

private:
    static std::deque<Velmor::System::ADStatusReq>& Pending() {
        static std::deque<Velmor::System::ADStatusReq> pending;
        return pending;
    }
    // The manager the report on its way was sent on.
    static engine::Ref<Velmor::NetworkManager>& SentOn() {
        static engine::Ref<Velmor::NetworkManager> sentOn;
        return sentOn;
    }
    // True from the moment a report is sent until the frame after its answer or its failure.
    static bool& Waiting() {
        static bool waiting = false;
        return waiting;
    }
    static void Next() {
        if (Waiting() || Pending().empty()) return;
        auto* net = Velmor::NetworkManager::Find();
        // Without a manager the waiting reports are dropped, not kept for a later one.
        if (!net) {
            Pending().clear();
            return;
        }
        // Taken off the queue before it is sent, so a report that ends unanswered is not repeated.
        Velmor::System::ADStatusReq req = std::move(Pending().front());
        Pending().pop_front();
        SentOn() = engine::Ref<Velmor::NetworkManager>(net);
        Waiting() = true;
        // The answer comes while its request still heads the queue: the next one goes a frame on.
        auto done = [] {
            engine::Engine::Post([] {
                SentOn().Reset();
                Waiting() = false;
                Next();
            });
        };
        // Both endings lead to done, so one unanswered report does not hold up those behind it.
        net->Request<Velmor::System::ADStatusRes>(
            req, [done](const Velmor::System::ADStatusRes&) { done(); },
            Velmor::OnUnanswered([done](Velmor::RequestEnd why) {
                // The restart to the login drops what waits too.
                if (why == Velmor::RequestEnd::Cleared) Pending().clear();
                done();
            }));
    }
};

}  // namespace

// A value outside the table is given as its number, so a log line stays readable: 9 gives "9".
std::string AdmobTypeName(AdmobType type) {
    static const char* names[] = {"None",      "PostBox", "HeartShop", "Quest", "EventStageRetry",
                                  "MainLobby", "Test",    "Max"};
    auto i = static_cast<int>(type);
    return i >= 0 && i < 8 ? names[i] : std::to_string(i);
}

std::string AdmobStateName(AdmobState state) {
    static const char* names[] = {"None",    "Loading",      "Loaded",   "FailedToLoad",
                                  "Opening", "FailedToShow", "Rewarded", "Cancel"};
    auto i = static_cast<int>(state);
    return i >= 0 && i < 8 ? names[i] : std::to_string(i);
}

// The table starts at index 0 and the places at 1, so place 1 reads entry 0 and place 6 entry 5.
std::string AdUnitId(AdmobType type) {
    auto i = static_cast<int>(type);
    return i >= kFirstPlace && i <= kLastPlace ? kAdUnitIds[i - 1] : "";
}

std::string AdTimeText(int64_t remainMillis) {
    // The clock's whole seconds: 3.5 s left read "00:00:03".
    int64_t s = std::max<int64_t>(0, remainMillis / 1000);
    // 90,061,000 ms are 90,061 s: 25 hours, cut to 1 by the 24, then 1 minute and 1 second, so
    // "01:01:01".
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                          static_cast<int>(s % 60));
}

// ---- the slot ---------------------------------------------------------------------------------

AdmobObject::~AdmobObject() = default;

// The object must already belong to a shared_ptr: the load takes weak_from_this, and with no owner
// that pointer is empty and every event would be dropped.
void AdmobObject::Init(AdmobType place, std::string adUnitId) {
    _admobType = place;
    _adUnitId = std::move(adUnitId);
    _retryCount = 0;
    RequestAndLoadRewardedAd();
}

void AdmobObject::RequestAndLoadRewardedAd() {
    engine::Log::Info("Admob RequestAndLoadRewardedAd : {}", AdmobTypeName(_admobType));
    // Set before Load, so that an event delivered during that call is not overwritten here.
    _state = AdmobState::Loading;
    _error.clear();
    auto& adverts = device::Get().adverts;
    if (!adverts) {
        OnFailedToLoad("no advert service");
        return;
    }
    // The old advert may be the one whose event runs now: let it go on a later frame.
    if (_rewardedAd) {
        // The posted lambda ends up holding the last reference, so the advert lives until the
        // lambda is released; a shared_ptr keeps the lambda copyable, which a unique_ptr would
        // not.
        std::shared_ptr<device::RewardedAd> retired(std::move(_rewardedAd));
        engine::Engine::Post([retired] {});
    }
    _rewardedAd = adverts->NewRewardedAd();
    std::weak_ptr<AdmobObject> weak = weak_from_this();
    // Wraps a method as an event handler. The lock keeps the slot alive for the length of the
    // call, and an event that comes after the slot has gone does nothing.
    auto bind = [weak](auto method) {
        return [weak, method](auto&&... args) {
            if (auto self = weak.lock()) ((*self).*method)(std::forward<decltype(args)>(args)...);
        };
    };
    device::AdEvents events;
    events.loaded = bind(&AdmobObject::OnLoaded);
    events.failedToLoad = bind(&AdmobObject::OnFailedToLoad);
    events.opening = bind(&AdmobObject::OnOpening);
    events.failedToShow = bind(&AdmobObject::OnFailedToShow);
    events.closed = bind(&AdmobObject::OnClosed);
    events.earned = bind(&AdmobObject::OnUserEarnedReward);
    // The request itself adds the test device "SIMULATOR" and is not child-directed.
    _rewardedAd->SetRequest({{kTestDevice}, 0});
    _rewardedAd->Load(_adUnitId, std::move(events));
}

void AdmobObject::Show(Completed onCompleted) {
    _onCompleted = std::move(onCompleted);
    switch (_state) {
        case AdmobState::Loaded: _rewardedAd->Show(); return;
        case AdmobState::FailedToLoad:
            RequestAndLoadRewardedAd();
            // Reports the state the new load has reached, normally Loading with an empty error,
            // and OnCompleted answers it with a message popup. The advert now loading serves a
            // later show.
            Report(_state);
            return;
        default: Report(_state);
    }
}

void AdmobObject::Report(AdmobState state) {
    // A copy, because the callback may start another Show, which would replace _onCompleted while
    // it is running.
    auto done = _onCompleted;
    if (done) done(state, _error);
}

void AdmobObject::RequestBI(int status) {
    auto place = static_cast<int>(_admobType);
    if (place < kFirstPlace || place > kLastReportedPlace) return;
    Velmor::System::ADStatusReq req;
    req.set_status(static_cast<Velmor::System::Ad_Status>(status));
    req.set_place(static_cast<Velmor::System::Ad_Place>(place));
    if (_rewardedAd) req.set_adnetwork(_rewardedAd->AdapterName());
    StatusReports::Send(std::move(req));
}

void AdmobObject::OnLoaded() {
    engine::Log::Info("Admob OnAdLoaded : {}", AdmobTypeName(_admobType));
    _state = AdmobState::Loaded;
}

void AdmobObject::OnFailedToLoad(const std::string& message) {
    engine::Log::Error("Admob OnAdFailedToLoad : {}, {}", AdmobTypeName(_admobType), message);
    // The count is compared before it is raised: failures 1 to 3 see 0, 1 and 2 and load again,
    // the fourth sees 3 and ends in FailedToLoad. Only Init resets it, so once it is used up a
    // later failure ends at once. During the retries the state stays Loading, and a waiting show
    // keeps waiting.
    if (_retryCount++ < kMaxRetry && device::Get().adverts) {
        RequestAndLoadRewardedAd();
        return;
    }
    _state = AdmobState::FailedToLoad;
    _error = message;
}

void AdmobObject::OnOpening() {
    engine::Log::Info("Admob OnAdOpening : {}", AdmobTypeName(_admobType));
    _state = AdmobState::Opening;
    RequestBI(kStatusOpening);
}

void AdmobObject::OnFailedToShow(const std::string& message) {
    engine::Log::Error("Admob OnAdFailedToShow : {}, {}", AdmobTypeName(_admobType), message);
    _state = AdmobState::FailedToShow;
    _error = message;
    Report(AdmobState::FailedToShow);
    RequestBI(kStatusFailedToShow);
}

void AdmobObject::OnUserEarnedReward(const std::string& type, double amount) {
    engine::Log::Info("Admob OnUserEarnedReward : {}, {}, {}", AdmobTypeName(_admobType), type, amount);
    // Set before the close arrives, so that OnClosed does not take the watched advert for a
    // cancelled one. The success callback runs from here, without waiting for the close.
    _state = AdmobState::Rewarded;
    Report(AdmobState::Rewarded);
    RequestBI(kStatusEarned);
}

void AdmobObject::OnClosed() {
    engine::Log::Info("Admob OnAdClosed : {}", AdmobTypeName(_admobType));
    if (_state != AdmobState::Rewarded) {
        _state = AdmobState::Cancel;
        Report(AdmobState::Cancel);
    }
    // Must come before the reload, which replaces the advert whose adapter name the report reads.
    RequestBI(kStatusClosed);
    RequestAndLoadRewardedAd();
}

// ---- the manager ------------------------------------------------------------------------------

void AdmobManager::Awake() { engine::Scenes::KeepAlive(GetNode()); }

void AdmobManager::OnDestroy() {
    // Releases the slots; events still to come find their weak pointers expired.
    _dic.clear();
    MonoSingleton<AdmobManager>::OnDestroy();
}

void AdmobManager::Init() {
    // The second flag covers the time between Initialize and CreateSlots, when a repeated call
    // would configure the service again.
    if (_isInitialized || _initializing) return;
    auto& adverts = device::Get().adverts;
    // Leaves before a flag is set, so a later Init can try again.
    if (!adverts) return;
    _initializing = true;
    adverts->SetApplicationPauseWhileShowing(true);  // effective on one phone system only
    adverts->Configure({{kTestDevice, kTestDeviceId}, -1});
    engine::Ref<AdmobManager> self(this);
    adverts->Initialize([self] {
        // The service's own executor brings the completion to a later frame of the main thread.
        engine::Engine::Post([self] {
            if (self) self->CreateSlots();
        });
    });
}

void AdmobManager::CreateSlots() {
    engine::Log::Info("Admob Initialization completed");
    for (int i = kFirstPlace; i <= kLastPlace; ++i) {
        auto place = static_cast<AdmobType>(i);
        auto slot = std::make_shared<AdmobObject>();
        // The map's shared_ptr is the owner that the slot's Init relies on.
        _dic[place] = slot;
        slot->Init(place, AdUnitId(place));
    }
    _initializing = false;
    _isInitialized = true;
}

// The pointer is borrowed from the map and ends with the manager's slots; a place without a slot
// gives null.
AdmobObject* AdmobManager::Slot(AdmobType place) const {
    auto it = _dic.find(place);
    return it == _dic.end() ? nullptr : it->second.get();
}

void AdmobManager::Popup(const char* key) {
    if (auto* popups = MessagePopupManager::instance()) popups->PushMessage(YUUtils::GetText(key));
}

void AdmobManager::Show(AdmobType place, std::function<void()> onSuccess) {
    engine::Log::Info("Admob Show : {}", AdmobTypeName(place));
    // There is one callback for the whole manager, so a new show replaces that of the show before
    // it.
    _onSuccess = std::move(onSuccess);
    if (!_isInitialized) return Popup("text_ad_common_popup_2");
    if (s_developmentPhase) place = AdmobType::Test;
    StartRoutine(ShowWhenLoaded(place, std::make_shared<bool>(false)));
}

// A coroutine: both parameters are taken by value so that they live in its frame across the waits.
// The flag is shared with the popup's cancel callback.
engine::Routine AdmobManager::ShowWhenLoaded(AdmobType place, std::shared_ptr<bool> cancelled) {
    auto it = _dic.find(place);
    if (it == _dic.end()) {
        Popup("text_ad_common_popup_2");
        co_return;
    }
    // Keeps the slot alive while the routine waits, even if OnDestroy empties the map.
    std::shared_ptr<AdmobObject> slot = it->second;
    engine::Ref<AdmobManager> self(this);
    auto completion = [self](AdmobState state, const std::string& message) {
        if (self) self->OnCompleted(state, message);
    };
    if (slot->state() != AdmobState::Loading) {
        slot->Show(completion);
        co_return;
    }
    // Stays empty when the popup cannot be created; the wait then runs without one.
    engine::Ref<UIBase> waiting;
    if (auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AdMessagePopup", E_UI_CREATE_MODE_ADDITIVE))
        if (auto* popup = ui->GetNode()->GetComponent<UIAdMessagePopup>()) {
            popup->SetCancel([cancelled] { *cancelled = true; });
            waiting = engine::Ref<UIBase>(popup);
        }
    while (true) {
        // Tested before the state, so a cancel still counts when the advert finishes loading in
        // the same frame. The popup has closed itself by then.
        if (*cancelled) co_return;
        // A failed load ends the wait too; the slot's Show then deals with it.
        if (slot->state() != AdmobState::Loading) break;
        co_await engine::NextFrame();
    }
    if (waiting) {
        if (auto* popup = dynamic_cast<UIAdMessagePopup*>(waiting.Get())) popup->cancelAction = nullptr;
        waiting->OnCloseUINow();
    }
    slot->Show(completion);
}

void AdmobManager::OnCompleted(AdmobState state, const std::string& message) {
    engine::Log::Info("Admob callback : {}\n{}", AdmobStateName(state), message);
    if (state == AdmobState::Rewarded) {
        // Copied for the same reason as in Report: the callback may call Show and replace
        // _onSuccess.
        if (auto success = _onSuccess) success();
    } else if (state == AdmobState::Cancel) {
        Popup("text_ad_common_popup_5");
    } else {
        // Failures to load or show, and a slot that was not ready, share one message.
        Popup("text_ad_common_popup_2");
    }
}

// ---- the waiting popup ----------------------------------------------------------------------

void UIAdMessagePopup::InitUI() {
    SetLabelText("Label_Message", YUUtils::GetText("text_ad_common_popup_6"));
    SetLabelText("Label_Cancel", YUUtils::GetText("cm_bt_cancel"));
}

void UIAdMessagePopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Cancel_Button") Cancel();
}

void UIAdMessagePopup::Cancel() {
    // Moved out first, so the action is run at most once. A moved-from std::function has no
    // specified content, hence the explicit null after it.
    if (auto action = std::move(cancelAction)) action();
    cancelAction = nullptr;
    OnCloseUI();
}
