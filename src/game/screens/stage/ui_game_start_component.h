#pragma once
// The event variants of the game-start popup. The screen that received an event's ready
// reply opens "ui_gamestart", adds one variant to the popup's root object and calls its
// SetInfo: the variant places the event's strip over the popup, relabels the popup and takes
// over its play button, so that play sends the event's own start request. The start reply
// fills the play's data and hands over to the popup's own start of the puzzle.
//
// The variants differ only in a row of values (stage type, event marker, whether a free stage
// needs no heart, the star list) and in their messages; the start itself is told once, on the
// base, over the family's message types.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/core/game_data_manager.h"

class UIGameStart;
namespace engine {
class Node;
}
namespace Velmor::Event {
class TilviStageEvent_ReadyStageRes;
class ChallengeSuccessiveVictoriesEvent_ReadyStageRes;
class BattleForCloudKingdomCrownEvent_ReadyStageRes;
class StageContinuousClearEvent_ReadyStageRes;
}  // namespace Velmor::Event

class UIGameStartComponent : public engine::Component {
public:
    static void Describe(engine::Type<UIGameStartComponent>& type);

    // Keeps the host popup, places the strip and lays its panels above the popup's.
    virtual void Init(const std::string& templateName);
    void CreateStrip(const std::string& templateName);
    void UpdatePanel();

    engine::Node* Strip() const { return _stripObject.Get(); }
    UIGameStart* Host() const;

    // What sets the members apart, read by the one start routine.
    using StarList = GameDataManager::Stars;
    struct Row {
        int stageType;  // ZELT_StageType the caller set
        int eventType;  // EventStateManager.eventType on the reply; 0 leaves it
        bool reseed;    // reseeds the engine's random source with the frame count
        StarList stars;
    };

protected:
    void OnDestroy() override;
    // "Label_Level" of the popup: the event stage text, one blank and the number (none when 0).
    void SetLevelLabel(int stage, bool withNumber = true);
    // The play button's click list becomes this member's own.
    void TakeOverPlayButton();
    // Hearts, a heart-time coupon, the unlimited-heart event, or a free stage let play start;
    // otherwise the heart shop opens and the button is usable again. Locks input when it starts.
    bool BeginPlay(const Row& row, bool free);
    virtual void OnPlayButtonClicked(engine::Node* button, int slotNum);
    // Sets the label found under the popup (the popup's own, then the strip's).
    void SetPopupLabel(const char* name, const std::string& text);
    void SetPopupActive(const char* name, bool active);
    void SetStripLabel(const char* name, const std::string& text);

    // Whether the popup's destruction hides the status bar.
    virtual bool HidesStatusOnClose() const { return true; }

    engine::Ref<engine::Node> _stripObject;
    engine::Ref<UIGameStart> _uiGameStart;
    int _stage = 0;
};

// ---- members -----------------------------------------------------------------------------------

class UIGameStartBirthdayStageEvent : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartBirthdayStageEvent>& type);
    void SetInfo(int stage, bool free);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
    bool _free = false;
};

class UIGameStartCartoonStage : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartCartoonStage>& type);
    void SetInfo(int stage, bool isFree);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
    bool _isFree = false;
};

class UIGameStartConceptStage : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartConceptStage>& type);
    void SetInfo(int stage, bool isFree);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
    bool _isFree = false;
};

class UIGameStartEventSpace : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartEventSpace>& type);
    void SetInfo(int stage, bool isFree);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
    bool _isFree = false;
};

class UIGameStartEventBingo : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartEventBingo>& type);
    void SetInfo(int stage);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartGroupStageClear : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartGroupStageClear>& type);
    void Init(const std::string& templateName) override;
    void SetInfo(int stage);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartDessert : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartDessert>& type);
    void SetInfo(int stage);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartFindSecretTool : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartFindSecretTool>& type);
    void SetInfo(int stage);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartTilviEvent : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartTilviEvent>& type);
    void SetInfo(const Velmor::Event::TilviStageEvent_ReadyStageRes& res);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartChallengeSuccessiveVictoriesEvent : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartChallengeSuccessiveVictoriesEvent>& type);
    void SetInfo(const Velmor::Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes& res);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;

protected:
    bool HidesStatusOnClose() const override { return false; }
};

class UIGameStartPankoroTower : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartPankoroTower>& type);
    void SetInfo();
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

class UIGameStartEndContents : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartEndContents>& type);
    void SetInfo(const Velmor::Event::BattleForCloudKingdomCrownEvent_ReadyStageRes& res);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
};

// A stage of the room-decoration event: its silver-bell reward on the strip; the status bar
// counts silver bells while it is open.
class UIGameStartRoomDeco : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartRoomDeco>& type);
    // Opens the start popup over the room-decoration screen for its ready reply's stage.
    static void Open(int stage);
    void SetInfo(int stage);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;

    // What the room-decoration screen holds (its room theme and the silver bells a clear
    // pays), and the status bar's switch to silver bells; each filled by its owner.
    static inline std::function<int()> themeNo;
    static inline std::function<int()> silverNo;
    static inline std::function<void()> showSilverBells;

protected:
    bool HidesStatusOnClose() const override { return false; }
};

// Decorates a main stage while the Christmas gift-collect event runs; keeps the main start.
class UIGameStartEventChristmas : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartEventChristmas>& type);
    void SetInfo();
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;

protected:
    // Hides the status bar only over the gift-collect screen, which keeps it hidden; over the
    // town or a result screen the bar stays as it is.
    bool HidesStatusOnClose() const override;
};

// Only marks a main stage started from the block-collect event screens.
class UIGameStartEventBlockCollect : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartEventBlockCollect>& type);
};

// The continuous-clear event's start screen: the whole ladder on the start popup, with its own
// play and close buttons.
class UIGameStartStageContinuousClearEvent : public UIGameStartComponent {
public:
    static void Describe(engine::Type<UIGameStartStageContinuousClearEvent>& type);
    ~UIGameStartStageContinuousClearEvent() override;

    // The event bar's entry: asks for the ladder and opens the start screen on it.
    static void RequestEnter();
    // Opens the start popup with this member for a ready reply (`popupAni` off for the entry),
    // greeted by `sound` (none when empty: the clear screen's next stage and the fail's retry).
    static void Open(const Velmor::Event::StageContinuousClearEvent_ReadyStageRes& res, bool popupAni,
                     const std::string& sound = "sfx_004");
    void SetInfo(const Velmor::Event::StageContinuousClearEvent_ReadyStageRes& res);
    void OnPlayButtonClicked(engine::Node* button, int slotNum) override;
    void OnAlertButtonClicked(engine::Node* button, int slotNum);
    void OnFullTouchClicked(engine::Node* button, int slotNum);
    void OnCloseClicked(engine::Node* button, int slotNum);
    void PlayAnimateInfoPopup(bool isOpen);

    // The stage being prepared or played is a bonus stage (played from stage file n + 4).
    static inline bool bBonusStage = false;
    static constexpr int kBonusFileOffset = 4;
    bool isInfoPopupOpen = false;
    int stageNo = 0;
    int bonusStageNo = 0;

protected:
    // The ladder is opened from the town's event bar too: closing it leaves the bar as it was.
    bool HidesStatusOnClose() const override { return false; }

private:
    void Bind(const char* name, void (UIGameStartStageContinuousClearEvent::*handler)(engine::Node*, int));
    void EndOfPeriod();
    void PlaceRewardedMark(engine::Node* strip);
    std::unique_ptr<Velmor::Event::StageContinuousClearEvent_ReadyStageRes> _res;
};
