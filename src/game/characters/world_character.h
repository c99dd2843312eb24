#pragma once
// The display of one character: turns an abstract state (idle, walk, talk, smile, exit ...)
// into a named clip and plays it. Two variants draw it: WorldSkeletonCharacter with a
// cut-out skeleton and WorldSpriteCharacter with frame clips. The town's roaming and quest
// characters, the character beside the puzzle board and the character screens all drive
// it through the operations below, on a character object whose child "Character" carries
// the skeleton (or sprite) and whose optional child "Anchor" scales the drawn height.
//
// Calling order: get the variant, optionally set scale and facing, ClearAnimationState(),
// then SetPlayerState(state, false). No clip starts before the first SetPlayerState.

#include <functional>
#include <string>

#include "engine/anim/frame_clip.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/enum_names.h"

enum E_WORLDPLAYER_STATE {
    E_WORLDPLAYER_STATE_IDLE_1 = 0,
    E_WORLDPLAYER_STATE_IDLE_2,
    E_WORLDPLAYER_STATE_IDLE_3,
    E_WORLDPLAYER_STATE_WALK,
    E_WORLDPLAYER_STATE_TALK,
    E_WORLDPLAYER_STATE_WAIT,
    E_WORLDPLAYER_STATE_SMILE,
    E_WORLDPLAYER_STATE_HAPPY,
    E_WORLDPLAYER_STATE_CLAP,
    E_WORLDPLAYER_STATE_ANGRY,
    E_WORLDPLAYER_STATE_SURPRISED,
    E_WORLDPLAYER_STATE_SAD,
    E_WORLDPLAYER_STATE_APPEAR,
    E_WORLDPLAYER_STATE_EXIT,
    E_WORLDPLAYER_STATE_LOOP,
    E_WORLDPLAYER_STATE_IDLE_1_LOOP,
    E_WORLDPLAYER_STATE_IDLE_2_LOOP,
    E_WORLDPLAYER_STATE_IDLE_3_LOOP,
    E_WORLDPLAYER_STATE_TALK_LOOP,
    E_WORLDPLAYER_STATE_WAIT_LOOP,
    E_WORLDPLAYER_STATE_SMILE_LOOP,
    E_WORLDPLAYER_STATE_HAPPY_LOOP,
    E_WORLDPLAYER_STATE_CLAP_LOOP,
    E_WORLDPLAYER_STATE_ANGRY_LOOP,
    E_WORLDPLAYER_STATE_SURPRISED_LOOP,
    E_WORLDPLAYER_STATE_SAD_LOOP,
    E_WORLDPLAYER_STATE_MAX,
};
MABREL_ENUM_NAMES(E_WORLDPLAYER_STATE, E_WORLDPLAYER_STATE_IDLE_1, E_WORLDPLAYER_STATE_IDLE_2,
                  E_WORLDPLAYER_STATE_IDLE_3, E_WORLDPLAYER_STATE_WALK, E_WORLDPLAYER_STATE_TALK,
                  E_WORLDPLAYER_STATE_WAIT, E_WORLDPLAYER_STATE_SMILE, E_WORLDPLAYER_STATE_HAPPY,
                  E_WORLDPLAYER_STATE_CLAP, E_WORLDPLAYER_STATE_ANGRY, E_WORLDPLAYER_STATE_SURPRISED,
                  E_WORLDPLAYER_STATE_SAD, E_WORLDPLAYER_STATE_APPEAR, E_WORLDPLAYER_STATE_EXIT,
                  E_WORLDPLAYER_STATE_LOOP, E_WORLDPLAYER_STATE_IDLE_1_LOOP, E_WORLDPLAYER_STATE_IDLE_2_LOOP,
                  E_WORLDPLAYER_STATE_IDLE_3_LOOP, E_WORLDPLAYER_STATE_TALK_LOOP, E_WORLDPLAYER_STATE_WAIT_LOOP,
                  E_WORLDPLAYER_STATE_SMILE_LOOP, E_WORLDPLAYER_STATE_HAPPY_LOOP, E_WORLDPLAYER_STATE_CLAP_LOOP,
                  E_WORLDPLAYER_STATE_ANGRY_LOOP, E_WORLDPLAYER_STATE_SURPRISED_LOOP, E_WORLDPLAYER_STATE_SAD_LOOP,
                  E_WORLDPLAYER_STATE_MAX)

enum E_WORLD_PLAYER_FLIP {
    E_WORLD_PLAYER_FLIP_CURRENT = 0,
    E_WORLD_PLAYER_FLIP_LEFT = 1,
    E_WORLD_PLAYER_FLIP_RIGHT = 2
};
MABREL_ENUM_NAMES(E_WORLD_PLAYER_FLIP, E_WORLD_PLAYER_FLIP_CURRENT, E_WORLD_PLAYER_FLIP_LEFT, E_WORLD_PLAYER_FLIP_RIGHT)

enum class FriendsSkinType { DEFAULT = 0, SHADOW = 1 };

// What the display asks of the scenes around it. The town and the puzzle fill these when
// they start; empty hooks answer "no town", "no stage". Its sounds go through the sound seam.
struct WorldCharacterHooks {
    std::function<bool()> isRoamingFriendsEnabled;  // a town scene exists and roaming is on
    std::function<bool()> isQuestProcessing;        // a town scene exists and a quest script runs
    std::function<bool()> isPuzzleRunning;          // GameControl exists

    static WorldCharacterHooks& Get();
};

class WorldCharacter : public engine::Component {
public:
    static constexpr int kPlayerDepth = 60;

    // ---- states --------------------------------------------------------------------------
    void SetPlayerState(E_WORLDPLAYER_STATE eState, bool isHighPriority);
    E_WORLDPLAYER_STATE GetPlayerState() const { return eWorldPlayerState; }
    E_WORLDPLAYER_STATE GetHighPriorityState() const { return eHighPriorityState; }
    void GotoIdle();
    // The clip of a state; empty for LOOP, MAX and values outside the table.
    std::string GetClipName(E_WORLDPLAYER_STATE state) const;
    static bool IsLoopAnimation(E_WORLDPLAYER_STATE state) { return state == 0 || state == 3 || state > 14; }
    static bool isSingleAnim(E_WORLDPLAYER_STATE state) { return state < 14 && state != E_WORLDPLAYER_STATE_WALK; }
    static E_WORLDPLAYER_STATE GetClickedState() { return E_WORLDPLAYER_STATE_SMILE; }

    // ---- facing, depth, skin, tint -------------------------------------------------------------
    void SetPlayerFlipState(E_WORLD_PLAYER_FLIP flip);
    E_WORLD_PLAYER_FLIP GetPlayerFlipState() const { return eWorldPlayerFlip; }
    virtual void SetPlayerDepth(int nDepth) { (void)nDepth; }
    int GetPlayerDepth() const { return kPlayerDepth; }
    virtual void SetDirection(E_WORLD_PLAYER_FLIP flip) { (void)flip; }
    virtual void SetSkin(FriendsSkinType type) { (void)type; }
    virtual engine::Color color() const { return _color; }
    virtual void set_color(engine::Color color) { _color = color; }

    // ---- clips ---------------------------------------------------------------------------------
    // Length in seconds of the state's clip (skeleton variant), else 0.
    virtual float GetPlayTime(E_WORLDPLAYER_STATE state) const {
        (void)state;
        return 0;
    }
    virtual void ClearAnimationState() {}
    virtual void ClearAnimationName() {}
    // Called by the variant when a clip has finished.
    virtual void OnComplete(const std::string& animName);

    // Size of the drawn character: x is 50, y the drawing's height times the "Anchor" scale.
    engine::Vec2 skeletonOffset{0, 0};

    void Awake() override;

protected:
    virtual void PlayCharacter(const std::string& clipName, bool loop) {
        (void)clipName;
        (void)loop;
    }
    // Multiplies skeletonOffset.y by the "Anchor" child's vertical scale and fixes x at 50.
    void ApplyAnchorScale();

    std::string idle_1 = "IDLE_1", idle_2 = "IDLE_2", idle_3 = "IDLE_3", walk = "WALK", talk = "TALK", wait = "WAIT",
                smile = "SMILE", happy = "HAPPY", clap = "CLAP", angry = "ANGRY", surprised = "SURPRISED", sad = "SAD",
                appear = "APPEAR", exit = "EXIT";
    E_WORLDPLAYER_STATE eHighPriorityState = E_WORLDPLAYER_STATE_IDLE_1;
    E_WORLDPLAYER_STATE eWorldPlayerState = E_WORLDPLAYER_STATE_IDLE_1;
    E_WORLD_PLAYER_FLIP eWorldPlayerFlip = E_WORLD_PLAYER_FLIP_RIGHT;
    engine::Color _color{1, 1, 1, 1};
};

class WorldSkeletonCharacter : public WorldCharacter {
public:
    static void Describe(engine::Type<WorldSkeletonCharacter>& type);

    engine::Color color() const override { return _color; }
    void set_color(engine::Color color) override;
    float GetPlayTime(E_WORLDPLAYER_STATE state) const override;
    void ClearAnimationState() override;
    void ClearAnimationName() override { strClipName.clear(); }
    void SetPlayerDepth(int nDepth) override;
    void SetDirection(E_WORLD_PLAYER_FLIP flip) override;
    void SetSkin(FriendsSkinType type) override;
    // The costume's own look: the rig's skin "costume_<id>" over the default parts, or the
    // default skin when the rig has none for that costume. False when nothing changed.
    bool SetCostumeSkin(int costumeID);
    static std::string CostumeSkinName(int costumeID) { return "costume_" + std::to_string(costumeID); }

    engine::SkeletonAnimation* anim() const { return _anim.Get(); }
    const std::string& CurrentClip() const { return strClipName; }

    void Awake() override;
    void OnDestroy() override;

protected:
    void PlayCharacter(const std::string& clipName, bool loop) override;

private:
    void OnTrackComplete(engine::TrackEntry& entry);
    void PlaySound(const std::string& clipName);

    engine::Ref<engine::SkeletonAnimation> _anim;
    std::string strClipName;
    bool isLoop = false;
};

// The skeletal display as the stage's character panels and skill shows call it.
using WorldSpineCharacter = WorldSkeletonCharacter;

class WorldSpriteCharacter : public WorldCharacter {
public:
    static void Describe(engine::Type<WorldSpriteCharacter>& type);

    void SetPlayerDepth(int nDepth) override;
    void SetDirection(E_WORLD_PLAYER_FLIP flip) override;
    engine::SpriteAnimator* animator() const { return _animator.Get(); }
    engine::SpriteRenderer* sprite() const { return _sprite.Get(); }

    void Awake() override;
    void OnDestroy() override;

protected:
    void PlayCharacter(const std::string& clipName, bool loop) override;

private:
    void OnCompleted(const std::string& clip);

    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<engine::SpriteAnimator> _animator;
};
