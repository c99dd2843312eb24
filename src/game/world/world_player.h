#pragma once
// The characters of the town.
//
// WorldPlayerControl is the character layer: the roaming slots of every town, the way-point
// groups, the idle balloons of the roaming characters and the quest characters that scripts
// summon, move and make talk. WorldPlayerObject is the visual of a character place (and of a
// quest character): it chooses a free character of its town, shows it through the way-point
// manager, scales its balloon with the zoom and reacts to taps. WorldWayPointManager walks the
// character along its way-point route (a, b, c, b, a, ...) and plays each point's actions;
// WorldPlayerLogic is the walker that moves it each frame.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/anim/tween.h"
#include "engine/core/callback.h"
#include "engine/render/atlas.h"
#include "game/characters/world_character.h"
#include "game/core/widget_ports.h"
#include "game/world/world_object.h"
#include "game/world/world_object_control.h"

struct CharacterCostumeInfo;
class WorldWayPointInfo;
class WorldPlayerObject;

// Who draws the text of a balloon: a toolkit label put under the balloon node (made in the
// town's links, beside the other widgets the town borrows from the screens).
struct WorldBalloonText {
    static TextPort* MakeLabel(engine::Node* balloon);
    // Sizes the balloon to its text; answers the balloon's size.
    static engine::Vec2 Fit(engine::Node* balloon);
};

class WorldPlayerLogic : public engine::Component {
public:
    static void Describe(engine::Type<WorldPlayerLogic>& type);
    void SetDestination(std::shared_ptr<WorldWayPointInfo> dest,
                        std::function<void(E_WORLDPLAYER_STATE, E_WORLD_PLAYER_FLIP)> next);
    void SetWorldPlayerState(E_WORLDPLAYER_STATE state) { eWorldPlayerState = state; }
    E_WORLDPLAYER_STATE state() const { return eWorldPlayerState; }
    void Update() override;

    std::function<void()> DoCheckPoint;
    float Speed = 70;  // replaced by the manager's at every Initialize
    bool isWaiting = false;
    // Where the character object stands in its layer (its local position, read as it is now:
    // the object may be moved while its walker walks); (0, 0) without one.
    engine::Vec2 offset();

private:
    E_WORLDPLAYER_STATE eWorldPlayerState = E_WORLDPLAYER_STATE_IDLE_1;
    // The nearest world object above the walker: the character object.
    engine::Ref<WorldObject> anchor;
    std::shared_ptr<WorldWayPointInfo> nextWayPoint;
};

class WorldWayPointManager : public engine::Component {
public:
    static void Describe(engine::Type<WorldWayPointManager>& type);

    void SetWayPoint(const std::vector<std::shared_ptr<WorldWayPointInfo>>& route);
    void Initialize();
    engine::Vec2 GetCharacterLocalPos() const;
    void DoCheckPoint();
    void DoCheckList(int arrivedWayPoint);
    void SetDestination(std::shared_ptr<WorldWayPointInfo> point);
    void PlayAnimation(E_WORLDPLAYER_STATE state, bool isHighPriority);
    // Puts the named character template on the walker; a template that yields nothing makes
    // no character and calls nobody back.
    void EquipCharacter(const std::string& name, std::function<void(WorldCharacter*)> onComplete);
    void RemoveCharacter();
    void InitCollider(const std::string& layerName);

    WorldCharacter* worldCharacter() const { return _character.Get(); }
    E_WORLDPLAYER_STATE friendsAni() const { return _friendsAni; }
    void set_friendsAni(E_WORLDPLAYER_STATE state);
    E_WORLD_PLAYER_FLIP flipState() const { return _flip; }
    void set_flipState(E_WORLD_PLAYER_FLIP flip);
    int depth() const { return _depth; }
    void set_depth(int depth);
    // The character's skin (its shadow look in some scenes); kept for the next character too.
    FriendsSkinType friendsSkin() const { return eFriendsSkin; }
    void set_friendsSkin(FriendsSkinType skin);
    bool isLoading() const { return _isLoading; }
    WorldPlayerLogic* walker() const { return _walker.Get(); }
    size_t routeLength() const { return _route.size(); }
    int currentIndex() const { return m_nCurWayPointIdx; }
    int arrivals() const { return _arrivals; }

    // Layer units a second, handed to the walker; the character template sets its own.
    float Speed = 10;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ArrivalRoutine(int arrived);
    engine::Routine AnimationWait(float seconds);
    float WaitOf(E_WORLDPLAYER_STATE state) const;
    // The length of the state's clip on the character shown; 0 without one.
    float PlayTime(E_WORLDPLAYER_STATE state) const;

    engine::Ref<WorldPlayerLogic> _walker;
    engine::Ref<WorldCharacter> _character;
    std::vector<std::shared_ptr<WorldWayPointInfo>> _route;
    std::shared_ptr<WorldWayPointInfo> CurWayPoint;
    int m_nCurWayPointIdx = 0;
    int nDirection = 1;
    engine::RoutineHandle coCheckList;
    engine::RoutineHandle coAnimation;
    E_WORLDPLAYER_STATE _friendsAni = E_WORLDPLAYER_STATE_IDLE_1;
    E_WORLD_PLAYER_FLIP _flip = E_WORLD_PLAYER_FLIP_RIGHT;
    int _depth = 60;
    FriendsSkinType eFriendsSkin = FriendsSkinType::DEFAULT;
    bool _isLoading = false;
    int _arrivals = 0;
};

class WorldPlayerObject : public WorldObject {
public:
    static void Describe(engine::Type<WorldPlayerObject>& type);
    // The holder of a walking character, built from the town art.
    static std::unique_ptr<engine::Node> BuildTemplate(const engine::AtlasPtr& atlas);

    // The next quest mark shown plays its sound once (cleared by it, set again by quests).
    static inline bool playQuestSound = true;
    // A tap on a character with a quest mark; filled by the quests.
    static inline std::function<void(int friendType)> onQuestFriendsClicked;
    // A tap on a visited player's character: its detail popup, which the character screens fill.
    static inline std::function<void(std::shared_ptr<CharacterCostumeInfo>)> onVisitorCharacterClicked;

    int friendsType() const { return _friendsType; }
    // Shows the character of that index (the equipped costume) in place of the one shown.
    void set_friendsType(int index) {
        _friendsType = index;
        UpdateFriends();
    }
    int groupId() const { return _groupId; }
    void set_groupId(int id) { _groupId = id; }
    bool isQuestFriends() const { return _isQuestFriends; }
    void set_isQuestFriends(bool quest);
    bool isBalloonShown() const;
    bool isMoving() const { return _tweenMove && _tweenMove->IsActive(); }
    bool isPosInScreen() const;
    WorldCharacter* worldCharacter() const;
    WorldWayPointManager* manager() const { return _characterControl.Get(); }
    const std::string& balloonText() const { return _balloonText; }
    int objectDepth() const override;
    void set_objectDepth(int depth) override;
    // Only NONE and VERTICAL are kept; VERTICAL faces RIGHT, everything else LEFT.
    void set_objectFlip(WorldObjectFlip flip) override;

    void PostEquip(WorldObjectInfo* info) override;
    void OnEquip() override;
    void OnRemove() override;
    void UpdateWorldPosition(engine::Vec3 worldPosition, float worldScale) override;
    void OnClicked() override;

    void UpdateFriendType();
    void UpdateFriends();
    void UpdateFriendsCustom(const std::vector<int>& changed);
    void EquipCharacter(const std::string& name, std::function<void(WorldCharacter*)> onComplete);
    void ReturnCharacter(bool isUsingInQuest);
    void RemoveCharacter();
    void SetWayPoint(WorldObjectInfo* info);
    void MovePlayer(engine::Vec3 position, float duration, std::function<void()> next);
    void TweenAlpha(float startAlpha, float endAlpha, std::function<void()> completer);
    void OpenBalloon(const std::string& text);
    void CloseBalloon(bool doNotAnim);
    void ShowBalloon(const std::string& text, bool doSkipAnim);
    engine::Routine ShowBalloonRoutine(std::string text, float duration, bool doSkipAnim);
    void ShowBalloon();
    void PlayAnimation(E_WORLDPLAYER_STATE state, bool isHighPriority);
    void PlayTouchAction();
    void PlayVoice(E_WORLDPLAYER_STATE state);
    void SetColliderEnable(bool enable);
    // The walker's state (IDLE_1 without one) and facing.
    E_WORLDPLAYER_STATE friendsAni() const;
    void set_friendsAni(E_WORLDPLAYER_STATE state);
    E_WORLD_PLAYER_FLIP flipState() const;
    void set_flipState(E_WORLD_PLAYER_FLIP flip);
    FriendsSkinType friendsSkin() const;
    void set_friendsSkin(FriendsSkinType skin);
    int prevFriendsType() const { return _prevFriendsType; }
    void set_prevFriendsType(int index) { _prevFriendsType = index; }
    bool isAlphaTweening() const { return _tweenAlpha && _tweenAlpha->IsActive(); }
    // The quest mark's sorting order; the mark's parts and the balloon stack above it.
    int balloonDepth() const;
    void set_balloonDepth(int depth);
    // The grade emblem stays hidden in the town.
    void SetGrade();
    // The layout editor's position label ("x, y" and the depth over the character); hidden
    // outside the editor, without a character and while it is not asked for.
    void UpdateEventFriendsInfo();
    bool isShowEventFriendsInfo() const { return _isShowEventFriendsInfo; }
    void set_isShowEventFriendsInfo(bool show);

    void Awake() override;
    void OnDestroy() override;

private:
    void SetAlpha(float alpha);
    void SetBalloonAlpha(float alpha);
    engine::Routine BalloonOpening();
    engine::Routine BalloonClosing();
    engine::Ref<WorldWayPointManager> _characterControl;
    engine::Ref<engine::ClipPlayer> _animBalloon;
    engine::RoutineHandle _balloonRoutine;
    engine::Ref<engine::Node> _anchorScale, _anchorPos, _balloonNode, _anchorQuest;
    TextPort* _labelBalloon = nullptr;
    engine::TweenPtr _tweenMove, _tweenAlpha;
    int _friendsType = 0, _prevFriendsType = 0;
    int _groupId = 0;
    bool _isQuestFriends = false;
    std::string _templateName;
    std::string _balloonText;
    float _worldScale = 1;
    engine::Vec3 _worldPosition{0};
    engine::RoutineHandle _delayQuestMark;
    bool _isShowEventFriendsInfo = false;
};

class WorldPlayerControl : public WorldObjectControl {
public:
    static void Describe(engine::Type<WorldPlayerControl>& type);

    void Init();
    void InitWorldDialogData();
    std::string GetDialog(int balloonId, int friendsType) const;

    bool IsFriendsSlotUsed(int town, int friendType) const;
    void UseFriendsSlot(int town, int friendType, bool isUsingInQuest);
    bool ReturnFriendsSlot(int town, int friendType, bool isUsingInQuest);
    int GetRandomFriendsSlot(int town) const;

    void LoadFriendsGroupId(const std::map<int, int>& stats);
    void SetFriendsGroupId(int town, int groupId);
    int GetFriendsGroupId(int town) const;
    bool CheckFriendsGroupId(int town, int groupId) const;
    void ResetFriendsGroupId();
    void UpdateRoamingGroupId();
    void RemoveRoamingCharacter();

    bool isQuestProccesing() const { return _isQuestProccesing; }
    void set_isQuestProccesing(bool q) {
        _isQuestProccesing = q;
        UpdateQuestFriends();
    }
    // The position labels over the quest characters; they take it only under the layout editor.
    bool isShowEventFriendsInfo() const { return _isShowEventFriendsInfo; }
    void set_isShowEventFriendsInfo(bool show);

    // Quest characters.
    engine::Routine SummonQuestCharacter(int friendType, engine::Vec3 position, E_WORLD_PLAYER_FLIP flip, int depth);
    engine::Routine ExitQuestCharacter(int friendType);
    void MoveQuestCharacter(int friendType, engine::Vec3 position, int depth);
    engine::Routine TalkQuestCharacter(int friendType, std::string text, float duration, bool doSkipAnim);
    void RemoveAllQuestCharacter();
    WorldPlayerObject* QuestCharacter(int friendType) const;
    // The rest of the quest-character operations (world_quest_characters.cpp).
    engine::Routine MoveQuestCharacter(int friendType, engine::Vec3 position, int depth, float duration);
    void ActionQuestCharacter(int friendType, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP flip, int depth);
    engine::Routine ActionQuestCharacter(int friendType, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP flip, int depth,
                                         float duration);
    void ShowBalloon(int friendType, const std::string& strText, bool doSkipAnim);
    void CloseBalloon(int friendType);
    // Keeps the characters the given step rows name ("type", "opt1"); throws on a name that
    // names no character.
    void RemoveAllQuestCharacterExceptList(const std::vector<std::pair<int, std::string>>& lstData);
    void PlayFriendsAction(int friendIndex, E_WORLDPLAYER_STATE state);
    void UpdateQuestFriends();
    void SetQuestMark(bool enable);
    void EnableQuestMark(bool isEnable);
    bool isQuestMarkEnabled() const { return _isQuestMarkEnabled; }
    void UpdateQuestGroupId();
    void SaveFriendsGroupId() const;
    // The group text "{0};" per town 1..18 as it is stored under "GroupId".
    std::string FriendsGroupIdText() const;
    // The character whose quest mark shows (the shell's current quest character).
    static int CurrentQuestFriends();

    // Idle balloons of the roaming characters: every 10 s of calm one character on screen speaks.
    void ReserveBalloon();
    void ResetWaitingTime() { _waitingTime = 0; }
    void ShowBalloon(std::function<void()> show, std::function<void(bool)> close);
    void CloseBalloon(bool doNotAnim);
    float waitingTime() const { return _waitingTime; }

    void AddUpdateFriends(engine::Callback<const std::vector<int>&> callback);
    void RemoveUpdateFriends(const engine::Callback<const std::vector<int>&>& callback);
    void UpdateFriends(const std::vector<int>& changed);

    void OnUpdateWorldPosition(engine::Vec3 worldPosition, float worldScale) override;
    void RemoveAll() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // The group of the town selected in the lobby, 0 when it has none: quest characters speak
    // that group's balloon texts.
    int questGroupId() const;

private:
    engine::Routine IdleWait();
    engine::Routine BalloonShow(std::function<void()> show);
    // A quest character's move begins alike, at once or walking: it turns toward the script's
    // place (negated into the layer) and takes its depth; answers where it goes.
    static engine::Vec3 TurnTowardQuestPlace(WorldPlayerObject& object, engine::Vec3 position, int depth);

public:
    struct FriendSlot {
        bool isUsedInQuest = false, isUsedInRoaming = false;
        bool isUsing() const { return isUsedInQuest || isUsedInRoaming; }
    };

private:
    void InitFriendsSlot();
    std::map<int, std::map<int, FriendSlot>> _dicFriendsSlot;
    std::map<int, int> _dictFriendsGroupId;
    std::map<int, std::map<int, std::shared_ptr<const struct WorldBalloonRow>>> _dicDialog;
    std::map<int, engine::Ref<WorldPlayerObject>> _dicQuest;
    engine::CallbackList<const std::vector<int>&> _actionUpdateFriends;
    std::function<void(bool)> _actionCloseBalloon;
    engine::RoutineHandle _balloonRoutine;
    float _waitingTime = 0;
    bool _isPlayerShown = false;
    bool _isQuestProccesing = false;
    bool _isShowEventFriendsInfo = false;
    bool _isQuestMarkEnabled = true;
};
