#pragma once
// The editable form of a quest and its script, as the quest-event editor keeps them:
// WorldQuestInfo is one quest with its ordered steps, WorldSubQuestInfo one step with typed
// fields, both on the quest row WorldQuestData. They turn into the same option texts a
// "quest_sub_data" row carries (opt1..opt4, by step type), and to and from quest XML.
//
// Records own their steps; the editor and the preview run share them through the list
// that GetSubQuest() returns.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/world_character.h"
#include "game/core/user_types.h"
#include "game/quest/quest_types.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_types.h"

namespace pugi {
class xml_node;
}

using QuestDataMap = std::map<std::string, std::string>;

class WorldQuestData {
public:
    virtual ~WorldQuestData() = default;

    virtual int id() const { return _id; }
    virtual void set_id(int value) { _id = value; }
    // townId x 100000000 + episode x 1000000 + episode_order x 10000 + quest_order x 100.
    virtual int eventid() const;
    virtual const std::string& keyName() const { return _keyName; }
    virtual void set_keyName(std::string value) { _keyName = std::move(value); }
    virtual void UpdateId() {}
    virtual void Init();
    // Keys "id", "keyname", "friend_id", "episode", "episode_order", "quest_order", "balloon_id".
    virtual std::vector<std::pair<std::string, std::string>> GetData() const;
    virtual void SetData(const QuestDataMap& map);

    int townId() const { return _townId; }
    void set_townId(int value);  // 0..19
    int episode() const { return _episode; }
    void set_episode(int value);  // 0..99
    int episode_order() const { return _episode_order; }
    void set_episode_order(int value);  // 0..99
    int quest_order() const { return _quest_order; }
    void set_quest_order(int value);  // 0..99
    int balloonId() const { return _balloonId; }
    void set_balloonId(int value) { _balloonId = value; }

protected:
    int _id = 0;
    std::string _keyName;
    int _townId = 0;
    int _episode = 0;
    int _episode_order = 0;
    int _quest_order = 0;
    int _balloonId = 0;
};

class WorldSubQuestInfo : public WorldQuestData {
public:
    WorldSubQuestInfo();
    explicit WorldSubQuestInfo(const QuestDataMap& map);

    void Init() override;
    // "type", then opt1..opt4 when not empty, then "wait".
    std::vector<std::pair<std::string, std::string>> GetData() const override;
    void SetData(const QuestDataMap& map) override;
    // An element named by the type's member name, with the GetData keys but "type".
    void GetXmlData(pugi::xml_node& parent) const;
    // Fails (throws) on an element name that names no step type.
    void SetXmlData(const pugi::xml_node& element);

    std::string opt1() const;
    std::string opt2() const;
    std::string opt3() const;
    std::string opt4() const;
    // Always true for focus and dialog-show steps (which also store it).
    bool isWaiting();
    bool isWaiting() const;
    void set_isWaiting(bool value) { _isWaiting = value; }

    E_SUBQUEST_TYPE subQuestType() const { return _subQuestType; }
    void set_subQuestType(E_SUBQUEST_TYPE value) { _subQuestType = value; }
    E_FRIENDS_INDEX friendType() const { return _friendType; }
    void set_friendType(E_FRIENDS_INDEX value) { _friendType = value; }
    E_FRIENDS_TOWN_TYPE townType() const { return _townType; }
    void set_townType(E_FRIENDS_TOWN_TYPE value) { _townType = value; }
    E_DIALOG_TYPE dialogType() const { return _dialogType; }
    void set_dialogType(E_DIALOG_TYPE value) { _dialogType = value; }
    const std::string& next_sub_quest() const { return _next_sub_quest; }
    void set_next_sub_quest(std::string value) { _next_sub_quest = std::move(value); }
    const std::string& charId() const { return _charId; }
    void set_charId(std::string value) { _charId = std::move(value); }
    int buildId() const { return _buildId; }
    void set_buildId(int value) { _buildId = value; }
    int groupId() const { return _groupId; }
    void set_groupId(int value) { _groupId = value; }
    const std::string& questId() const { return _questId; }
    void set_questId(std::string value) { _questId = std::move(value); }
    const std::string& talkId() const { return _talkId; }
    void set_talkId(std::string value) { _talkId = std::move(value); }
    const std::string& talkDir() const { return _talkDir; }
    void set_talkDir(std::string value) { _talkDir = std::move(value); }
    const std::string& talkImgL() const { return _talkImgL; }
    void set_talkImgL(std::string value) { _talkImgL = std::move(value); }
    const std::string& talkImgR() const { return _talkImgR; }
    void set_talkImgR(std::string value) { _talkImgR = std::move(value); }
    const std::string& talkSlotId() const { return _talkSlotId; }
    void set_talkSlotId(std::string value) { _talkSlotId = std::move(value); }
    const std::string& talkPrefabName() const { return _talkPrefabName; }
    void set_talkPrefabName(std::string value) { _talkPrefabName = std::move(value); }
    bool hideSummonEffect() const { return _hideSummonEffect; }
    void set_hideSummonEffect(bool value) { _hideSummonEffect = value; }
    bool skipTalkAnim() const { return _skipTalkAnim; }
    void set_skipTalkAnim(bool value) { _skipTalkAnim = value; }
    const std::string& prefabName() const { return _prefabName; }
    void set_prefabName(std::string value) { _prefabName = std::move(value); }
    int xPos() const { return _xPos; }
    void set_xPos(int value) { _xPos = value; }
    int yPos() const { return _yPos; }
    void set_yPos(int value) { _yPos = value; }
    engine::Vec3 position() const { return engine::Vec3(float(_xPos), float(_yPos), 0); }
    int depth() const { return _depth; }
    void set_depth(int value);  // 60..300
    float scale() const { return _scale; }
    void set_scale(float value);  // 0.1..5
    E_WORLDPLAYER_STATE state() const { return _state; }
    void set_state(E_WORLDPLAYER_STATE value) { _state = value; }
    E_WORLD_PLAYER_FLIP flip() const { return _flip; }
    void set_flip(E_WORLD_PLAYER_FLIP value) { _flip = value; }
    float duration() const { return _duration; }
    void set_duration(float value);  // 0..100
    E_UI_LAYER uiLayer() const { return _uiLayer; }
    void set_uiLayer(E_UI_LAYER value) { _uiLayer = value; }
    bool isUIBGTrans() const { return _isUIBGTrans; }
    void set_isUIBGTrans(bool value) { _isUIBGTrans = value; }
    bool waitUI() const { return _waitUI; }
    void set_waitUI(bool value) { _waitUI = value; }

    // The readers of one option each (map in, fields out).
    void UpdatePosition(const QuestDataMap& map);
    void UpdateScale(const QuestDataMap& map);
    void UpdateDuration(const QuestDataMap& map);
    void UpdateDepth(const QuestDataMap& map);
    void UpdateFriendType(const QuestDataMap& map);
    void UpdateTownType(const QuestDataMap& map);
    void UpdateBuildId(const QuestDataMap& map);
    void UpdateQuestId(const QuestDataMap& map);
    void UpdateGroupId(const QuestDataMap& map);
    void UpdateFriendState(const QuestDataMap& map);
    void UpdateTalk(const QuestDataMap& map);
    void UpdateTalkId(const QuestDataMap& map);
    void UpdateTalkSlotId(const QuestDataMap& map);
    void UpdateTalkPrefabName(const QuestDataMap& map);
    void UpdateHideSummonEffect(const QuestDataMap& map);
    void UpdateSkipTalkAnim(const QuestDataMap& map);
    void UpdateOpenUI(const QuestDataMap& map);
    void UpdateCloseUI(const QuestDataMap& map);
    void UpdateFlip(const QuestDataMap& map);

private:
    void SetDefaults();

    E_SUBQUEST_TYPE _subQuestType = E_SUBQUEST_TYPE_CAMERA;
    E_FRIENDS_INDEX _friendType = E_FRIENDS_INDEX_1;
    E_FRIENDS_TOWN_TYPE _townType = E_FRIENDS_TOWN_TYPE_NONE;
    E_DIALOG_TYPE _dialogType = E_DIALOG_TYPE_NORMAL;
    std::string _next_sub_quest;
    bool _isWaiting = false;
    std::string _charId;
    int _buildId = 0;
    int _groupId = 0;
    std::string _questId, _talkId, _talkDir, _talkImgL, _talkImgR, _talkSlotId, _talkPrefabName;
    bool _hideSummonEffect = false;
    bool _skipTalkAnim = false;
    std::string _prefabName;
    int _xPos = 0;
    int _yPos = 0;
    int _depth = 0;
    float _scale = 1.3f;
    E_WORLDPLAYER_STATE _state = E_WORLDPLAYER_STATE_IDLE_1;
    E_WORLD_PLAYER_FLIP _flip = E_WORLD_PLAYER_FLIP_LEFT;
    float _duration = 0;
    E_UI_LAYER _uiLayer = E_UI_LAYER_POPUP;
    bool _isUIBGTrans = false;
    bool _waitUI = false;
};

using WorldSubQuestInfoPtr = std::shared_ptr<WorldSubQuestInfo>;

// Where one character of a quest stands as its steps play up to a given step, for the quest
// editor's preview: made from the first step naming it, moved on by every later one.
class WorldEventCharacter {
public:
    explicit WorldEventCharacter(const WorldSubQuestInfo& first);
    void SetWorldEventCharacter(const WorldSubQuestInfo& step);

    const std::string& charId() const { return _charId; }
    const std::string& prefabName() const { return _prefabName; }
    engine::Vec3 nextPos() const { return _nextPos; }
    engine::Vec3 position() const { return _position; }
    int depth() const { return _depth; }
    E_WORLD_PLAYER_FLIP flip() const { return _flip; }

private:
    std::string _charId, _prefabName;
    engine::Vec3 _nextPos{0, 0, 0}, _position{0, 0, 0};
    int _depth = 0;
    E_WORLD_PLAYER_FLIP _flip = E_WORLD_PLAYER_FLIP_LEFT;
};

class WorldQuestInfo : public WorldQuestData {
public:
    WorldQuestInfo() = default;
    explicit WorldQuestInfo(const QuestDataMap& map);

    // id = townId x 1000000 + episode x 10000 + episode_order x 100 + quest_order.
    void UpdateId() override;
    std::vector<std::pair<std::string, std::string>> GetData() const override;
    void SetData(const QuestDataMap& map) override;
    void GetXmlData(pugi::xml_node& parent) const;
    void SetXmlData(const pugi::xml_node& element);

    bool pre_quest() const { return _pre_quest; }
    void set_pre_quest(bool value) { _pre_quest = value; }

    void AddSubQuestData(const QuestDataMap* map);
    void SetSubQuestData(const std::vector<QuestDataMap>& maps);
    std::vector<std::vector<std::pair<std::string, std::string>>> GetSubQuestData() const;
    int Length() const { return static_cast<int>(_lstSubQuest.size()); }
    void AddSubQuest(WorldSubQuestInfoPtr step = nullptr);
    void InsetSubQuest(int index, WorldSubQuestInfoPtr step = nullptr);
    void RemoveSubQuest(int index);
    // Move a selection (at least one index, each in range, none twice) as one block.
    bool MoveUpAction(const std::vector<int>& indices);
    bool MoveDownAction(const std::vector<int>& indices);
    std::vector<WorldSubQuestInfoPtr>& GetSubQuest() { return _lstSubQuest; }
    const std::vector<WorldSubQuestInfoPtr>& GetSubQuest() const { return _lstSubQuest; }
    std::optional<std::vector<std::pair<std::string, std::string>>> GetSubQuest(int index) const;
    // The characters of the steps 0..index (all with a negative index) by template name, in
    // the order they first appear.
    std::vector<std::pair<std::string, WorldEventCharacter>> GetEventCharacter(int index = -1) const;

private:
    bool MoveBlock(const std::vector<int>& indices, int offset);

    std::vector<WorldSubQuestInfoPtr> _lstSubQuest;
    bool _pre_quest = false;
};

using WorldQuestInfoPtr = std::shared_ptr<WorldQuestInfo>;

// Writes and reads the list of town quests as one XML document: root "Quests", one
// "Quest" element per quest. Only the quest-event editor uses it.
class XMLUtil {
public:
    // Replaces the file whole. `write` puts the text in place (the editor's file store), with
    // the reason of a failure in `error`; by default an atomic write to the disk. The empty
    // text on success, else the failure's message.
    using WriteFn = std::function<bool(const std::string& path, const std::string& text, std::string* error)>;
    static std::string SaveQuestXmlData(const std::string& path, const std::vector<WorldQuestInfoPtr>& lstQuest,
                                        const WriteFn& write = {});
    // Never fails: logs and returns the quests read before a failing element.
    static std::vector<WorldQuestInfoPtr> LoadQuestXMLData(const std::string& strData);
    // The document text (what SaveQuestXmlData writes).
    static std::string QuestXmlText(const std::vector<WorldQuestInfoPtr>& lstQuest);
};
