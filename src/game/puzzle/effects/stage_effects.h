#pragma once
// The effects that play over the whole board: the stage-clear banner with its five stars,
// the stage-fail banner, the combo banner, the combo burst, the bonus-time trail and light,
// the popcorn-time banner and the back light. They are objects of the puzzle scene (not
// pooled), built once by `BuildStageEffects` and held by the board controller; the flows that
// start them wait for their completion actions, which run once and are then cleared.

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class ClipPlayer;
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

class BoardTile;
class GameUIControl;

// Sorting order of the stage effects: over the board, its curtain and the head-up display.
constexpr int kStageEffectSortingOrder = 80;

class GameClearEff : public engine::Component {
public:
    static void Describe(engine::Type<GameClearEff>& type);
    void Awake() override;
    void OnDestroy() override;
    void ShowMissionClearEff(std::function<void()> complete);
    void ShowClearEff();
    void ShowStarEffectA() { ShowStar(0); }
    void ShowStarEffectB() { ShowStar(1); }
    void ShowStarEffectC() { ShowStar(2); }
    void ShowStarEffectD() { ShowStar(3); }
    void ShowStarEffectE() { ShowStar(4); }

private:
    engine::Routine _showClearEff();
    void ShowStar(int index);
    engine::Ref<engine::ClipPlayer> _TextAni;
    std::array<engine::Ref<engine::ClipPlayer>, 5> _starEff;
    std::function<void()> _complete;
    engine::RoutineHandle _showClearEffHandle;
};

class GameFailEff : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void ShowMissionFailEff(std::function<void()> complete);
    void ClosePopup();

private:
    engine::Routine _show();
    engine::Ref<engine::ClipPlayer> _popupAni;
    std::function<void()> _complete;
};

class GameComboEffect : public engine::Component {
public:
    enum class ComboType { GOOD, NICE, WOW, GREAT, BRAVO, MAX, RANDOM };
    static constexpr const char* kClip = "Play_Combo";
    void Awake() override;
    void OnDestroy() override;
    ComboType type() const { return _type; }
    void SetType(ComboType value);
    void ShowComboEff(ComboType comboType);
    bool IsPlaying() const;
    const std::string& spriteName() const;
    static const char* SpriteOf(ComboType type);
    static const char* VoiceOf(ComboType type);

private:
    engine::SpriteRenderer* _sprite = nullptr;
    engine::Ref<engine::ClipPlayer> _animCombo;
    ComboType _type = ComboType::BRAVO;
};

class ComboEff : public engine::Component {
public:
    static constexpr const char* kClip = "combo_eff";
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ShowComboEff();

private:
    engine::Routine _showComboEff();
    engine::Ref<engine::ClipPlayer> _animation, _starAni;
    engine::Ref<engine::Node> _particle;
    engine::RoutineHandle _routine;
};

class BonusTimeEff : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void ShowBonusTimeEff(engine::Node* transStart, BoardTile* parent, std::function<void()> arrived,
                          std::function<void()> completed);

private:
    engine::Routine _showBonusTimeEff();
    engine::Ref<engine::Node> _goTrail, _goLight;
    engine::Ref<engine::ClipPlayer> _animTrail, _animLight;
    std::function<void()> _actArrived, _actCompleted;
};

class PopcornTimeEff : public engine::Component {
public:
    static constexpr const char* kClip = "PopcornTimeEff";
    void Awake() override;
    void OnDestroy() override;
    void ShowPopcornTimeEff();
    void HidePopcornTimeEff();
    float Length() const;
    bool IsPlaying() const;

private:
    engine::SpriteRenderer* _popcornTimeText = nullptr;
    engine::Ref<engine::ClipPlayer> _popcornTimeAni;
};

class BackLightEff : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override { _ani = {}; }
    void ShowBackLightAni();
    void HideBackLightAni();

private:
    engine::Routine _hide();
    engine::Ref<engine::ClipPlayer> _ani;
    engine::RoutineHandle _hideRoutine;
};

// Builds the stage effects under `root` (at the board's centre) and hands them to `board`.
void BuildStageEffects(engine::Node& root, GameUIControl& board);
// Gives the effects their pictures once the board's art is loaded.
void ShowStageEffectArt(engine::Node& root);

}  // namespace game::puzzle
