#pragma once
// Rewarded adverts at the game's five places, and the lobby's advert gift box.
//
// Each place keeps one advert slot (AdmobObject) loading in the background over the
// device's rewarded-advert service. AdmobManager::Show(place, onSuccess) shows the slot's
// advert, waiting behind "UI_AdMessagePopup" while it still loads, and runs onSuccess once
// the player watched it to the end; every other outcome ends in a message popup. The
// caller claims its reward from the game server itself. Each slot reports its events to
// the server with ADStatusReq (not for the development place Test).
//
// The manager survives scene changes; the lobby's main menu initialises it when it starts.
// Everything runs on the main thread: the device service delivers its events there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "game/core/application_phase.h"
#include "game/core/singleton.h"
#include "game/ui/ui_base.h"

namespace device {
class RewardedAd;
}
namespace Velmor::System {
class AdGiftBoxEnterRes;
class AdGiftBoxRewardRes;
}  // namespace Velmor::System

enum class AdmobType : int32_t {
    None = 0,
    PostBox = 1,
    HeartShop = 2,
    Quest = 3,
    EventStageRetry = 4,
    MainLobby = 5,
    Test = 6,
    Max = 7,
};
std::string AdmobTypeName(AdmobType type);

enum class AdmobState : int32_t {
    None = 0,
    Loading = 1,
    Loaded = 2,
    FailedToLoad = 3,
    Opening = 4,
    FailedToShow = 5,
    Rewarded = 6,
    Cancel = 7,
};
std::string AdmobStateName(AdmobState state);

// The ad unit of a place (1..6); "" for any other.
std::string AdUnitId(AdmobType type);

// One place's advert: loads, shows and reports. Owned by the manager through a shared
// pointer so that the service's events, which hold it weakly, never outlive it.
class AdmobObject : public std::enable_shared_from_this<AdmobObject> {
public:
    using Completed = std::function<void(AdmobState, const std::string& error)>;
    // Load failures retried at once, over the slot's whole life.
    static constexpr int kMaxRetry = 3;

    ~AdmobObject();
    void Init(AdmobType place, std::string adUnitId);
    void Show(Completed onCompleted);

    AdmobType admobType() const { return _admobType; }
    AdmobState state() const { return _state; }
    const std::string& error() const { return _error; }
    int retryCount() const { return _retryCount; }

private:
    void RequestAndLoadRewardedAd();
    void RequestBI(int status);
    void Report(AdmobState state);
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnOpening();
    void OnFailedToShow(const std::string& message);
    void OnUserEarnedReward(const std::string& type, double amount);
    void OnClosed();

    AdmobType _admobType = AdmobType::None;
    std::string _adUnitId;
    std::unique_ptr<device::RewardedAd> _rewardedAd;
    AdmobState _state = AdmobState::None;
    std::string _error;
    int _retryCount = 0;
    Completed _onCompleted;
};

class AdmobManager : public MonoSingleton<AdmobManager> {
public:
    static void Describe(engine::Type<AdmobManager>& type) { (void)type; }

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void Show(AdmobType place, std::function<void()> onSuccess);
    bool isInitialized() const { return _isInitialized; }
    AdmobObject* Slot(AdmobType place) const;

    // The lobby's advert button shows the same wait as the gift box (set by the lobby).
    static inline std::function<void(int64_t remainMillis)> s_updateAdvertisementTime;
    // In the development build every show uses the Test place.
    static inline bool s_developmentPhase = kApplicationPhase == ApplicationPhase::DEV;

private:
    void CreateSlots();
    void OnCompleted(AdmobState state, const std::string& message);
    engine::Routine ShowWhenLoaded(AdmobType place, std::shared_ptr<bool> cancelled);
    static void Popup(const char* key);

    std::map<AdmobType, std::shared_ptr<AdmobObject>> _dic;
    bool _isInitialized = false;
    bool _initializing = false;
    std::function<void()> _onSuccess;
};

// "UI_AdMessagePopup": waits while the advert still loads; cancelling drops the show.
class UIAdMessagePopup : public UIBaseSingleton<UIAdMessagePopup> {
public:
    static void Describe(engine::Type<UIAdMessagePopup>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void OnBackButtonClicked() override { Cancel(); }
    void SetCancel(std::function<void()> action) { cancelAction = std::move(action); }

    std::function<void()> cancelAction;

private:
    void Cancel();
};

// "UI_AdGiftBoxPopup": the lobby's gift box, its wait and its watch button.
class UIAdGiftBoxPopup : public UIBase {
public:
    static void Describe(engine::Type<UIAdGiftBoxPopup>& type) { type.Base<UIBase>(); }
    void SetInfo(const Velmor::System::AdGiftBoxEnterRes& res);
    void OnClicked(engine::Node* obj, int slot) override;
    // Sends AdGiftBoxEnterReq and opens the popup with its answer (the lobby's button).
    static void RequestEnter();

    static constexpr int kFinalStep = 8;
};

// "UI_AdGiftBoxRewardPopup": the gift taken.
class UIAdGiftBoxRewardPopup : public UIBase {
public:
    static void Describe(engine::Type<UIAdGiftBoxRewardPopup>& type) { type.Base<UIBase>(); }
    void SetInfo(const Velmor::System::AdGiftBoxRewardRes& res);
    void OnClicked(engine::Node* obj, int slot) override;
};

// "hh:mm:ss" of a remaining time; whole days are not shown.
std::string AdTimeText(int64_t remainMillis);
