#pragma once
// The components of the lobby's top bar (currency counters with their badges and the heart
// timer) and bottom bar (mail count, gacha badges, new-content marks), placed on the bar
// templates "UI_TopMenu" and "UI_BottomMenu" and driven by their buttons and clips. Each
// counter of the top bar is a displayer component on its own object, so a template points
// the bar at them ("TopMenu._gemDisplayer=@Gem").

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ui/popup_types.h"

namespace engine {
class ClipPlayer;
class UILabel;
class UISprite;
}  // namespace engine
class VXUISpritePlayer;

// What every counter of the top bar shares: its count label and its sparkle.
class TopMenuDisplayer : public engine::Component {
public:
    static void Describe(engine::Type<TopMenuDisplayer>& type);
    engine::Ref<engine::UILabel> countLabel;
    engine::Ref<VXUISpritePlayer> spriteAnimation;

    void SetSpriteAnimationAtlas(const std::string& atlasName);
    void PlaySpriteAnimation();   // from the first frame
    void PauseSpriteAnimation();  // back to the first frame
    bool IsPlayingSpriteAnimation() const;
};

class TopMenuGemDisplayer : public TopMenuDisplayer {
public:
    static void Describe(engine::Type<TopMenuGemDisplayer>& type);
    engine::Ref<engine::ClipPlayer> bonusTag;
    engine::Ref<engine::UISprite> bonusTagLabel;
    engine::Ref<engine::ClipPlayer> heartTimeBonusTag;
    engine::Ref<engine::ClipPlayer> presentEventTag;
    int _count = 0;
    bool _bonusGemEvent = false, _bonusTimeHeartEvent = false, _bonusItemEvent = false, _bonusPresentEvent = false;

    bool bonusGemEvent() const { return _bonusGemEvent; }
    bool bonusTimeHeartEvent() const { return _bonusTimeHeartEvent; }
    bool bonusItemEvent() const { return _bonusItemEvent; }
    bool bonusPresentEvent() const { return _bonusPresentEvent; }
    // Shows the one badge the flags call for (the present badge when two or more are set).
    void RefreshTag();
    void HideTags();
};

class TopMenuVixDisplayer : public TopMenuDisplayer {
public:
    static void Describe(engine::Type<TopMenuVixDisplayer>& type);
};

class TopMenuHeartDisplayer : public TopMenuDisplayer {
public:
    static void Describe(engine::Type<TopMenuHeartDisplayer>& type);
    engine::Ref<engine::UILabel> remainTime;
    engine::Ref<engine::Node> goUnlimited, goHeartEvent, goHeartTime, goHeartFull;
    int _lastNowSecond = -1;
    int64_t _timeLeftMs = 0;

    // "{0}H{1:00}M" from one hour up, else "{0:00} : {1:00}" (minutes, seconds).
    void SetTimeLeft(int64_t timeleftMs);
    int64_t GetTimeLeft() const { return _timeLeftMs; }
    void Update() override;
};

class TopMenu : public engine::Component {
public:
    static void Describe(engine::Type<TopMenu>& type);
    using GemDisplayer = TopMenuGemDisplayer;
    using VixDisplayer = TopMenuVixDisplayer;
    using HeartDisplayer = TopMenuHeartDisplayer;

    static TopMenu* instance() { return _instance.Get(); }

    void Start() override;
    void OnDestroy() override;

    void SetEnable(bool bEnable);
    void OnOpenTopMenu();
    void OnCloseTopMenu();
    void SetGemCount(int count);
    void SetVixCount(int count);
    void SetGemBonusEvent(bool isOpenGemPlusEvent, bool isOpenTimeHeartBonusEvent);
    void SetItemBonusEvent(bool isOpenItemBonus);
    void SetPresentEvent(bool isOpenPresentEvent);
    void InitBonusEvent();
    bool IsOpenItemEvent() const;
    bool IsOpenPresentEvent() const;
    std::string GetHeartTimeLeft() const;
    // True off the puzzle scene, or while the stage-start or result popup is open.
    bool ShoudOpenTopMenuPopup() const;

    void OnVixStoreButtonClicked();
    void OnHeartStoreButtonClicked() {}
    void OnGemStoreButtonClicked() {}
    void OnComboItemButtonClicked() {}
    void OnSetupButtonClicked() {}

    engine::Ref<GemDisplayer> _gemDisplayer;
    engine::Ref<VixDisplayer> _vixDisplayer;
    engine::Ref<HeartDisplayer> _heartDisplayer;
    engine::Ref<engine::ClipPlayer> _openMenuAnimation;
    std::string _gnbAtlas;

private:
    static constexpr float kSparkleMin = 5, kSparkleMax = 10;
    void Animate(const char* rewind, const char* play);
    engine::Routine PlayEffect(engine::Ref<TopMenuDisplayer> displayer);
    // The idle sparkle of each counter.
    engine::Routine PlayEffect_Heart() { return PlayEffect(engine::Ref<TopMenuDisplayer>(_heartDisplayer.Get())); }
    engine::Routine PlayEffect_Gem() { return PlayEffect(engine::Ref<TopMenuDisplayer>(_gemDisplayer.Get())); }
    engine::Routine PlayEffect_Vix() { return PlayEffect(engine::Ref<TopMenuDisplayer>(_vixDisplayer.Get())); }
    static inline engine::Ref<TopMenu> _instance;
};

class BottomMenu : public engine::Component {
public:
    static void Describe(engine::Type<BottomMenu>& type);
    static BottomMenu* instance() { return _instance.Get(); }

    // The notification dot of a bar button.
    struct NewGiftNotification {
        engine::Ref<engine::Node> NotificationSprite;
        void SetEnable(bool b);
    };
    // Marks of new content, each seen once its preference (the popup type's name) exists.
    struct NewContentMarkManager {
        engine::Ref<engine::Node> _achievementNewSprite;
        std::vector<PopupType> _popupNameList;
        std::map<PopupType, engine::Ref<engine::Node>> _dicNewContentMarks;
        void Init() {}
        bool HasKey(PopupType popupType) const;
        void DisableNewMark(PopupType popupType);
        void RefreshNewContentMark();
    };

    void Start() override;
    void OnDestroy() override;

    void SetMailCount(int count, bool isNew = false);
    void SetGachaSaleEvent(bool b) { _isSetGachaSaleEvent = b, RefreshGachaMark(); }
    void SetGachaProbabilityUpEvent(bool b) { _isSetGachaProbabilityUpEvent = b, RefreshGachaMark(); }
    void SetGachaStampEvent(bool b) { _isSetGachaStampEvent = b, RefreshGachaMark(); }
    void SetGachaFixEvent(bool b) { _isSetGachaFixEvent = b, RefreshGachaMark(); }
    void SetGachaDoubleEvent(bool b) { _isSetGachaDoubleEvent = b, RefreshGachaMark(); }
    bool isSetGachaSaleEvent() const { return _isSetGachaSaleEvent; }
    bool isSetGachaProbabilityUpEvent() const { return _isSetGachaProbabilityUpEvent; }
    bool isSetGachaStampEvent() const { return _isSetGachaStampEvent; }
    bool isSetGachaFixEvent() const { return _isSetGachaFixEvent; }
    bool isSetGachaDoubleEvent() const { return _isSetGachaDoubleEvent; }
    void RefreshGachaMark();
    void SetEnable(bool bEnable);
    void OnOpenGameStartPopup();
    void OnCloseGameStartPopup();
    void OnNoticeButtonClicked();

    // The bar's remaining buttons and setters have nothing to do.
    void SetServerTypeString(const std::string&) {}
    void SetInvitationEvent(bool) {}
    void SetLeaderCharacter(int) {}
    void OnAchievementButtonClicked() {}
    void OnRankingButtonClicked() {}
    void OnMailButtonClicked() {}
    void OnNavigationButtonClicked() {}
    void OnInviteFriendButtonClicked() {}
    void ShowInvitePopup(std::function<void()>) {}
    void CheckTutorial(std::function<void()>) {}
    void OnCharacterGachaButtonClicked() {}
    void OnCharacterCollectionButtonClicked() {}
    void RefreshEnableAchievementRewardMark() {}
    void RefreshNewContentMark() {}

    engine::Ref<engine::ClipPlayer> _selectLevelAnimation;
    engine::Ref<engine::Node> _mailCountBG;
    engine::Ref<engine::UILabel> _mailCount;
    engine::Ref<engine::Node> _gachaSaleMark, _gachaEventMark, _gachaEventMark_Fix, _gachaEventMark_Double;
    engine::Ref<engine::UILabel> _serverTypeLabel;
    NewGiftNotification _harvestProductNotification, _achievementRewardNotification;
    NewContentMarkManager _newContentMarkManager;
    bool _isSetGachaSaleEvent = false, _isSetGachaProbabilityUpEvent = false, _isSetGachaStampEvent = false,
         _isSetGachaFixEvent = false, _isSetGachaDoubleEvent = false;

private:
    void Animate(const char* rewind, const char* play);
    static inline engine::Ref<BottomMenu> _instance;
};
