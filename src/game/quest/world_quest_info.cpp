/*
 * Keeps quests and their steps as typed objects and converts them to and from string maps and XML.
 * Loading runs from XMLUtil through WorldQuestInfo, which turns attributes into a map and gives
 * each child element to a new step; saving takes the same path back through GetData and
 * GetXmlData. The step type decides what the shared keys opt1 to opt4 mean, so the opt getters and
 * the Update readers have to agree for each type. WorldEventCharacter replays steps in order to
 * tell where a character stands at a given point.
 */
#include "game/quest/world_quest_info.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "game/core/extension.h"

namespace {

// to_chars writes the shortest text that reads back as the same float and ignores the locale, so
// 1.3f becomes "1.3" and never "1,3". It adds no terminator, hence the string is cut at
// result.ptr.
std::string Real(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Two spellings of a flag are in use: the open-UI options, the wait key and pre_quest are written
// as 1 or 0, the summon and talk animation options as True or False.
std::string Flag10(bool value) { return value ? "1" : "0"; }
std::string FlagTrue(bool value) { return value ? "True" : "False"; }

std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, delimiter)) parts.push_back(part);
    // getline yields no last part when the text ends in the delimiter, so it is added here: "5x"
    // gives "5" and an empty part. An empty text gives no parts at all.
    if (!text.empty() && text.back() == delimiter) parts.emplace_back();
    return parts;
}

}  // namespace

// ---- WorldQuestData -------------------------------------------------------------------------

int WorldQuestData::eventid() const {
    // Each part has its own decimal digits: town 2, episode 3, episode order 4 and quest order 5
    // give 203040500. The clamps in the setters keep the parts from running into each other and
    // the largest result, 1999999900, within a 32-bit int.
    return _townId * 100000000 + _episode * 1000000 + _episode_order * 10000 + _quest_order * 100;
}
// Like the other three setters of id parts, this clamps silently instead of refusing, then updates
// the id. A town of 25 is stored as 19.
void WorldQuestData::set_townId(int value) {
    _townId = std::clamp(value, 0, 19);
    UpdateId();
}
void WorldQuestData::set_episode(int value) {
    _episode = std::clamp(value, 0, 99);
    UpdateId();
}
void WorldQuestData::set_episode_order(int value) {
    _episode_order = std::clamp(value, 0, 99);
    UpdateId();
}
void WorldQuestData::set_quest_order(int value) {
    _quest_order = std::clamp(value, 0, 99);
    UpdateId();
}

// The id parts are reset through their setters, so that UpdateId runs as they change.
void WorldQuestData::Init() {
    _keyName.clear();
    set_townId(0);
    set_episode(0);
    set_episode_order(0);
    set_quest_order(0);
    _balloonId = 0;
}

// The order of the pairs is the order of the attributes in the saved XML, and the keys are those
// SetData reads.
std::vector<std::pair<std::string, std::string>> WorldQuestData::GetData() const {
    return {{"id", std::to_string(id())},
            {"keyname", keyName()},
            {"friend_id", std::to_string(_townId)},
            {"episode", std::to_string(_episode)},
            {"episode_order", std::to_string(_episode_order)},
            {"quest_order", std::to_string(_quest_order)},
            {"balloon_id", std::to_string(_balloonId)}};
}

void WorldQuestData::SetData(const QuestDataMap& map) {
    Init();
    // The stored id is set before its parts, whose setters each call UpdateId.
    set_id(Extension::ToInt(Extension::GetValue(map, "id")));
    set_keyName(Extension::GetValue(map, "keyname"));
    set_townId(Extension::ToInt(Extension::GetValue(map, "friend_id")));
    set_episode(Extension::ToInt(Extension::GetValue(map, "episode")));
    set_episode_order(Extension::ToInt(Extension::GetValue(map, "episode_order")));
    set_quest_order(Extension::ToInt(Extension::GetValue(map, "quest_order")));
    set_balloonId(Extension::ToInt(Extension::GetValue(map, "balloon_id")));
}

// ---- WorldSubQuestInfo ----------------------------------------------------------------------

WorldSubQuestInfo::WorldSubQuestInfo() {
    // Both calls are needed: SetDefaults covers the town type, dialog type, group id and flip,
    // which Init leaves alone, and Init covers the texts, position, depth and duration, which
    // SetDefaults leaves alone.
    SetDefaults();
    Init();
}

WorldSubQuestInfo::WorldSubQuestInfo(const QuestDataMap& map) {
    SetDefaults();
    // A step built from a map starts with scale 0 instead of 1.3. SetData replaces it for object
    // focus, position focus and camera steps; for the other types it stays 0, a value set_scale
    // would raise to 0.1.
    _scale = 0;
    SetData(map);
}

void WorldSubQuestInfo::SetDefaults() {
    _subQuestType = E_SUBQUEST_TYPE_CAMERA;
    _friendType = E_FRIENDS_INDEX_1;
    _townType = E_FRIENDS_TOWN_TYPE_NONE;
    _dialogType = E_DIALOG_TYPE_NORMAL;
    _isWaiting = false;
    _buildId = _groupId = 0;
    _scale = 1.3f;
    _state = E_WORLDPLAYER_STATE_IDLE_1;
    _flip = E_WORLD_PLAYER_FLIP_LEFT;
    _uiLayer = E_UI_LAYER_POPUP;
}

// Writes the fields directly, past the clamping setters, which is how depth can be 0 here although
// set_depth accepts nothing below 60.
void WorldSubQuestInfo::Init() {
    WorldQuestData::Init();
    _subQuestType = E_SUBQUEST_TYPE_CAMERA;
    _friendType = E_FRIENDS_INDEX_1;
    _charId.clear();
    _questId.clear();
    _talkId.clear();
    _talkDir.clear();
    _talkImgL.clear();
    _talkImgR.clear();
    _talkSlotId.clear();
    _talkPrefabName.clear();
    _prefabName.clear();
    _hideSummonEffect = _skipTalkAnim = false;
    _buildId = 0;
    _scale = 1.3f;
    _state = E_WORLDPLAYER_STATE_IDLE_1;
    _depth = _xPos = _yPos = 0;
    _duration = 0;
    _uiLayer = E_UI_LAYER_POPUP;
    _isWaiting = _isUIBGTrans = false;
}

// Values read from a map pass through these clamps, so a depth of 10 in the data becomes 60 and is
// saved as 60 afterwards.
void WorldSubQuestInfo::set_depth(int value) { _depth = std::clamp(value, 60, 300); }
void WorldSubQuestInfo::set_scale(float value) { _scale = std::clamp(value, 0.1f, 5.0f); }
void WorldSubQuestInfo::set_duration(float value) { _duration = std::clamp(value, 0.0f, 100.0f); }

// The two focus types and the dialog show step wait whatever their flag says. This overload also
// stores the result, so the flag stays true until something writes it again.
bool WorldSubQuestInfo::isWaiting() {
    if (_subQuestType == E_SUBQUEST_TYPE_OBJECT_FOCUS || _subQuestType == E_SUBQUEST_TYPE_DIALOG_SHOW ||
        _subQuestType == E_SUBQUEST_TYPE_POSITION_FOCUS)
        _isWaiting = true;
    return _isWaiting;
}

// Gives the same answer without storing it, so that a const caller such as GetData leaves the step
// unchanged.
bool WorldSubQuestInfo::isWaiting() const {
    return _subQuestType == E_SUBQUEST_TYPE_OBJECT_FOCUS || _subQuestType == E_SUBQUEST_TYPE_DIALOG_SHOW ||
           _subQuestType == E_SUBQUEST_TYPE_POSITION_FOCUS || _isWaiting;
}

namespace {
// The form that UpdatePosition splits at the x. A minus sign survives the trip: -120 and 45 give
// "-120x45".
std::string Position(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }
}  // namespace

// The four opt getters are the writing half of the format, and the Update methods chosen in
// SetData are the reading half. Changing a case here means changing the reader of the same type.
// An empty result means that the type has no such option, and GetData then omits the key.
std::string WorldSubQuestInfo::opt1() const {
    switch (_subQuestType) {
        case E_SUBQUEST_TYPE_DIALOG:
        case E_SUBQUEST_TYPE_DIALOG_SHOW: return _talkId;
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
        case E_SUBQUEST_TYPE_BUILD:
        case E_SUBQUEST_TYPE_DESTROY:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: return std::to_string(_buildId);
        case E_SUBQUEST_TYPE_OPEN_UI:
        case E_SUBQUEST_TYPE_CLOSE_UI: return _prefabName;
        case E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE: return _questId;
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_EXIT:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_QUEST_ACTION:
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
        case E_SUBQUEST_TYPE_BRIDGE:
        // Enumerations in opt1 are written by name and read back with ParseEnum, so renaming an
        // enumerator changes the file format.
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER: return engine::EnumName(_friendType);
        case E_SUBQUEST_TYPE_OPEN_TOWN: return engine::EnumName(_townType);
        default: return {};
    }
}

std::string WorldSubQuestInfo::opt2() const {
    switch (_subQuestType) {
        case E_SUBQUEST_TYPE_DIALOG: return _talkDir;
        case E_SUBQUEST_TYPE_OPEN_UI:
        // The layer is written as a number, unlike the friend and town types, because UpdateOpenUI
        // and UpdateCloseUI read it with ToInt. Renumbering the layers would change the meaning of
        // saved steps.
        case E_SUBQUEST_TYPE_CLOSE_UI: return std::to_string(static_cast<int>(_uiLayer));
        case E_SUBQUEST_TYPE_CAMERA:
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: return Position(_xPos, _yPos);
        // State and flip share one option, joined by a slash, since opt1 holds the friend, opt3
        // the depth and opt4 the duration.
        case E_SUBQUEST_TYPE_QUEST_ACTION: return engine::EnumName(_state) + "/" + engine::EnumName(_flip);
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER:
        case E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER:
        case E_SUBQUEST_TYPE_DIALOG_SHOW: return _talkSlotId;
        case E_SUBQUEST_TYPE_BALLOON_SHOW: return _talkId;
        default: return {};
    }
}

std::string WorldSubQuestInfo::opt3() const {
    switch (_subQuestType) {
        case E_SUBQUEST_TYPE_DIALOG: return _talkImgL;
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
        case E_SUBQUEST_TYPE_CAMERA:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: return Real(_scale);
        case E_SUBQUEST_TYPE_OPEN_UI: return Flag10(_isUIBGTrans);
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_QUEST_ACTION: return std::to_string(_depth);
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER: return _talkPrefabName;
        // A balloon keeps its duration in opt3, as its opt4 is taken by the talk animation flag.
        // UpdateDuration makes the same exception.
        case E_SUBQUEST_TYPE_BALLOON_SHOW: return Real(_duration);
        default: return {};
    }
}

// Durations stay in opt4 even for types that use no other option, so a wait of 2.5 seconds has
// opt4 "2.5" and no opt1 to opt3.
std::string WorldSubQuestInfo::opt4() const {
    switch (_subQuestType) {
        case E_SUBQUEST_TYPE_WAIT_TIME:
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
        case E_SUBQUEST_TYPE_CAMERA:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_QUEST_ACTION:
        case E_SUBQUEST_TYPE_FADEIN:
        case E_SUBQUEST_TYPE_FADEOUT:
        case E_SUBQUEST_TYPE_POSITION_FOCUS: return Real(_duration);
        case E_SUBQUEST_TYPE_DIALOG: return _talkImgR;
        case E_SUBQUEST_TYPE_OPEN_UI: return Flag10(_waitUI);
        case E_SUBQUEST_TYPE_QUEST_SUMMON: return FlagTrue(_hideSummonEffect);
        case E_SUBQUEST_TYPE_DIALOG_SHOW:
        case E_SUBQUEST_TYPE_BALLOON_SHOW: return FlagTrue(_skipTalkAnim);
        default: return {};
    }
}

std::vector<std::pair<std::string, std::string>> WorldSubQuestInfo::GetData() const {
    std::vector<std::pair<std::string, std::string>> data{{"type", std::to_string(static_cast<int>(_subQuestType))}};
    const std::string opts[] = {opt1(), opt2(), opt3(), opt4()};
    // Empty options are left out but the others keep their number: a camera step has no opt1 and
    // starts with opt2. Packing them together would make the readers take the wrong value.
    for (int i = 0; i < 4; ++i)
        if (!opts[i].empty()) data.emplace_back("opt" + std::to_string(i + 1), opts[i]);
    // Writes the effective answer, so a focus step is saved with wait 1 even if its stored flag is
    // false.
    data.emplace_back("wait", isWaiting() ? "1" : "0");
    return data;
}

void WorldSubQuestInfo::UpdatePosition(const QuestDataMap& map) {
    auto parts = Split(Extension::GetValue(map, "opt2"), 'x');
    // Without an x in the text there is only one part and the read fails by exception. During an
    // XML load it travels up to LoadQuestXMLData, which logs it. Parts after the second are
    // ignored.
    if (parts.size() < 2) throw std::invalid_argument("a position needs two numbers joined by x");
    _xPos = Extension::ToInt(parts[0]);
    _yPos = Extension::ToInt(parts[1]);
}
void WorldSubQuestInfo::UpdateScale(const QuestDataMap& map) {
    set_scale(Extension::ToFloat(Extension::GetValue(map, "opt3")));
}
void WorldSubQuestInfo::UpdateDuration(const QuestDataMap& map) {
    // Depends on _subQuestType, so SetData has to set the type before it calls this.
    const char* key = _subQuestType == E_SUBQUEST_TYPE_BALLOON_SHOW ? "opt3" : "opt4";
    set_duration(Extension::ToFloat(Extension::GetValue(map, key)));
}
void WorldSubQuestInfo::UpdateDepth(const QuestDataMap& map) {
    set_depth(Extension::ToInt(Extension::GetValue(map, "opt3")));
}
void WorldSubQuestInfo::UpdateFriendType(const QuestDataMap& map) {
    _friendType = engine::ParseEnum<E_FRIENDS_INDEX>(Extension::GetValue(map, "opt1"));
}
void WorldSubQuestInfo::UpdateTownType(const QuestDataMap& map) {
    _townType = engine::ParseEnum<E_FRIENDS_TOWN_TYPE>(Extension::GetValue(map, "opt1"));
}
void WorldSubQuestInfo::UpdateBuildId(const QuestDataMap& map) {
    _buildId = Extension::ToInt(Extension::GetValue(map, "opt1"));
}
void WorldSubQuestInfo::UpdateQuestId(const QuestDataMap& map) { _questId = Extension::GetValue(map, "opt1"); }
void WorldSubQuestInfo::UpdateGroupId(const QuestDataMap& map) {
    _groupId = Extension::ToInt(Extension::GetValue(map, "opt1"));
}
void WorldSubQuestInfo::UpdateFriendState(const QuestDataMap& map) {
    auto parts = Split(Extension::GetValue(map, "opt2"), '/');
    // Anything but exactly two parts falls back to the looping idle state facing left, where a
    // malformed position throws instead.
    if (parts.size() == 2) {
        _state = engine::ParseEnum<E_WORLDPLAYER_STATE>(parts[0]);
        _flip = engine::ParseEnum<E_WORLD_PLAYER_FLIP>(parts[1]);
    } else {
        _state = E_WORLDPLAYER_STATE_IDLE_1_LOOP;
        _flip = E_WORLD_PLAYER_FLIP_LEFT;
    }
}
void WorldSubQuestInfo::UpdateTalk(const QuestDataMap& map) {
    _talkId = Extension::GetValue(map, "opt1");
    _talkDir = Extension::GetValue(map, "opt2");
    _talkImgL = Extension::GetValue(map, "opt3");
    _talkImgR = Extension::GetValue(map, "opt4");
}
void WorldSubQuestInfo::UpdateTalkId(const QuestDataMap& map) {
    // A balloon's opt1 names the friend, which moves its talk id to opt2.
    _talkId = Extension::GetValue(map, _subQuestType == E_SUBQUEST_TYPE_BALLOON_SHOW ? "opt2" : "opt1");
}
void WorldSubQuestInfo::UpdateTalkSlotId(const QuestDataMap& map) { _talkSlotId = Extension::GetValue(map, "opt2"); }
void WorldSubQuestInfo::UpdateTalkPrefabName(const QuestDataMap& map) {
    _talkPrefabName = Extension::GetValue(map, "opt3");
}
void WorldSubQuestInfo::UpdateHideSummonEffect(const QuestDataMap& map) {
    _hideSummonEffect = Extension::ToBoolean(Extension::GetValue(map, "opt4"));
}
void WorldSubQuestInfo::UpdateSkipTalkAnim(const QuestDataMap& map) {
    _skipTalkAnim = Extension::ToBoolean(Extension::GetValue(map, "opt4"));
}
void WorldSubQuestInfo::UpdateOpenUI(const QuestDataMap& map) {
    _prefabName = Extension::GetValue(map, "opt1");
    _uiLayer = static_cast<E_UI_LAYER>(Extension::ToInt(Extension::GetValue(map, "opt2")));
    _isUIBGTrans = Extension::ToBoolean(Extension::GetValue(map, "opt3"));
    _waitUI = Extension::ToBoolean(Extension::GetValue(map, "opt4"));
}
void WorldSubQuestInfo::UpdateCloseUI(const QuestDataMap& map) {
    _prefabName = Extension::GetValue(map, "opt1");
    _uiLayer = static_cast<E_UI_LAYER>(Extension::ToInt(Extension::GetValue(map, "opt2")));
}
void WorldSubQuestInfo::UpdateFlip(const QuestDataMap& map) {
    _flip =
        Extension::ToBoolean(Extension::GetValue(map, "opt3")) ? E_WORLD_PLAYER_FLIP_LEFT : E_WORLD_PLAYER_FLIP_RIGHT;
}

// Reads only the options that belong to the step's type. Init is not called, so the remaining
// fields keep what they held before.
void WorldSubQuestInfo::SetData(const QuestDataMap& map) {
    // A type number that is no step type reads as none: held as the enumeration it would be
    // undefined, and written as an element name it would end the document.
    const int type = Extension::ToInt(Extension::GetValue(map, "type"));
    // The number is compared with each known enumerator and cast only in that direction, so an
    // unknown one leaves NONE in place.
    _subQuestType = E_SUBQUEST_TYPE_NONE;
    for (E_SUBQUEST_TYPE value : engine::EnumNames<E_SUBQUEST_TYPE>::kValues)
        if (static_cast<int>(value) == type) _subQuestType = value;
    // A number that really stands for NONE is accepted without an error.
    if (_subQuestType == E_SUBQUEST_TYPE_NONE && type != E_SUBQUEST_TYPE_NONE)
        engine::Log::Error("quest step type {} is no step type", type);
    // From here on the type is settled, which UpdateDuration and UpdateTalkId rely on to choose
    // their key.
    switch (_subQuestType) {
        case E_SUBQUEST_TYPE_DIALOG: UpdateTalk(map); break;
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
            UpdateBuildId(map);
            UpdateScale(map);
            UpdateDuration(map);
            break;
        case E_SUBQUEST_TYPE_WAIT_TIME:
        case E_SUBQUEST_TYPE_FADEIN:
        case E_SUBQUEST_TYPE_FADEOUT: UpdateDuration(map); break;
        case E_SUBQUEST_TYPE_OPEN_UI: UpdateOpenUI(map); break;
        case E_SUBQUEST_TYPE_CLOSE_UI: UpdateCloseUI(map); break;
        case E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE: UpdateQuestId(map); break;
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
            UpdateFriendType(map);
            // Summon, move, position focus and camera steps need a valid position. If it throws,
            // the options after it and the wait flag are not read.
            UpdatePosition(map);
            UpdateDepth(map);
            UpdateHideSummonEffect(map);
            break;
        case E_SUBQUEST_TYPE_QUEST_EXIT:
        case E_SUBQUEST_TYPE_BRIDGE:
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER: UpdateFriendType(map); break;
        case E_SUBQUEST_TYPE_QUEST_MOVE:
            UpdateFriendType(map);
            UpdatePosition(map);
            UpdateDuration(map);
            UpdateDepth(map);
            break;
        case E_SUBQUEST_TYPE_BUILD:
        case E_SUBQUEST_TYPE_DESTROY: UpdateBuildId(map); break;
        case E_SUBQUEST_TYPE_QUEST_ACTION:
            UpdateFriendType(map);
            UpdateFriendState(map);
            UpdateDepth(map);
            UpdateDuration(map);
            break;
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER:
            UpdateTalkSlotId(map);
            UpdateTalkPrefabName(map);
            break;
        case E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER: UpdateTalkSlotId(map); break;
        case E_SUBQUEST_TYPE_DIALOG_SHOW:
            UpdateTalkSlotId(map);
            UpdateTalkId(map);
            UpdateSkipTalkAnim(map);
            break;
        case E_SUBQUEST_TYPE_POSITION_FOCUS:
            UpdateBuildId(map);
            UpdatePosition(map);
            UpdateScale(map);
            UpdateDuration(map);
            break;
        case E_SUBQUEST_TYPE_CAMERA:
            UpdatePosition(map);
            UpdateScale(map);
            UpdateDuration(map);
            break;
        case E_SUBQUEST_TYPE_OPEN_TOWN: UpdateTownType(map); break;
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
            UpdateFriendType(map);
            UpdateTalkId(map);
            UpdateDuration(map);
            UpdateSkipTalkAnim(map);
            break;
        // Types without options, NONE among them, still get their wait flag and next step below.
        default: break;
    }
    // Stores the flag as written; the types that must wait are handled when isWaiting is asked.
    _isWaiting = Extension::ToBoolean(Extension::GetValue(map, "wait"));
    _next_sub_quest = Extension::GetValue(map, "next_sub_quest");
}

void WorldSubQuestInfo::GetXmlData(pugi::xml_node& parent) const {
    // The type travels as the element's name, which is why the loop leaves out the "type" pair.
    pugi::xml_node element = parent.append_child(engine::EnumName(_subQuestType).c_str());
    for (const auto& [key, value] : GetData())
        if (key != "type") element.append_attribute(key.c_str()).set_value(value.c_str());
}

void WorldSubQuestInfo::SetXmlData(const pugi::xml_node& element) {
    // An empty node handle leaves the step as it was.
    if (!element) return;
    QuestDataMap map;
    for (pugi::xml_attribute a : element.attributes()) map[a.name()] = a.value();
    _subQuestType = engine::ParseEnum<E_SUBQUEST_TYPE>(element.name());
    // SetData expects the type as a number, so the element's name is translated first. It is put
    // into the map after the attributes and thus wins over an attribute called "type".
    map["type"] = std::to_string(static_cast<int>(_subQuestType));
    SetData(map);
}

// ---- WorldQuestInfo -------------------------------------------------------------------------

WorldQuestInfo::WorldQuestInfo(const QuestDataMap& map) {
    SetData(map);
    // Composes the id once more from the clamped parts, so it agrees with them whatever id the map
    // carried.
    UpdateId();
}

void WorldQuestInfo::UpdateId() { _id = QuestIds::Compose(_townId, _episode, _episode_order, _quest_order); }

std::vector<std::pair<std::string, std::string>> WorldQuestInfo::GetData() const {
    auto data = WorldQuestData::GetData();
    data.emplace_back("pre_quest", Flag10(_pre_quest));
    return data;
}

void WorldQuestInfo::SetData(const QuestDataMap& map) {
    WorldQuestData::SetData(map);
    _pre_quest = Extension::ToBoolean(Extension::GetValue(map, "pre_quest"));
    // Only a quest with pre_quest set keeps its balloon: balloon_id 7 without the flag ends as 0.
    // This has to follow the base SetData, which reads balloon_id.
    if (!_pre_quest) _balloonId = 0;
}

void WorldQuestInfo::GetXmlData(pugi::xml_node& parent) const {
    pugi::xml_node element = parent.append_child("Quest");
    for (const auto& [key, value] : GetData()) element.append_attribute(key.c_str()).set_value(value.c_str());
    // Steps are written in list order. Their order carries meaning, and SetXmlData restores it
    // from the order of the child elements.
    for (const auto& step : _lstSubQuest) step->GetXmlData(element);
}

void WorldQuestInfo::SetXmlData(const pugi::xml_node& element) {
    QuestDataMap map;
    for (pugi::xml_attribute a : element.attributes()) map[a.name()] = a.value();
    SetData(map);
    // The steps read here replace the old ones instead of joining them.
    _lstSubQuest.clear();
    for (pugi::xml_node child : element.children()) {
        // Text between the elements is a child node too, and would otherwise become a step.
        if (child.type() != pugi::node_element) continue;
        auto step = std::make_shared<WorldSubQuestInfo>();
        step->SetXmlData(child);
        _lstSubQuest.push_back(std::move(step));
    }
}

// A null map is ignored, whereas AddSubQuest answers a null step with a default one.
void WorldQuestInfo::AddSubQuestData(const QuestDataMap* map) {
    if (map) _lstSubQuest.push_back(std::make_shared<WorldSubQuestInfo>(*map));
}

void WorldQuestInfo::SetSubQuestData(const std::vector<QuestDataMap>& maps) {
    _lstSubQuest.clear();
    for (const auto& map : maps) AddSubQuestData(&map);
}

std::vector<std::vector<std::pair<std::string, std::string>>> WorldQuestInfo::GetSubQuestData() const {
    std::vector<std::vector<std::pair<std::string, std::string>>> all;
    for (const auto& step : _lstSubQuest) all.push_back(step->GetData());
    return all;
}

void WorldQuestInfo::AddSubQuest(WorldSubQuestInfoPtr step) {
    _lstSubQuest.push_back(step ? std::move(step) : std::make_shared<WorldSubQuestInfo>());
}

// Puts the step before the one at index. An index at or past the end appends, so index 9 in a list
// of three makes it the fourth step.
void WorldQuestInfo::InsetSubQuest(int index, WorldSubQuestInfoPtr step) {
    if (!step) step = std::make_shared<WorldSubQuestInfo>();
    if (index < Length())
        _lstSubQuest.insert(_lstSubQuest.begin() + index, std::move(step));
    else
        _lstSubQuest.push_back(std::move(step));
}

// An index outside the list changes nothing.
void WorldQuestInfo::RemoveSubQuest(int index) {
    if (index >= 0 && index < Length()) _lstSubQuest.erase(_lstSubQuest.begin() + index);
}

// Gathers the chosen steps into one block and moves it by offset from the first of them. With
// steps A B C D E, indices 3 and 1 and offset -1, the block B D is taken out, A C E remain and the
// result is B D A C E. Steps that were apart end up side by side. The indices must be distinct,
// inside the list and at least one in number.
bool WorldQuestInfo::MoveBlock(const std::vector<int>& indices, int offset) {
    std::vector<int> sorted = indices;
    // The indices may come in any order; sorting keeps the steps of the block in their list order.
    std::sort(sorted.begin(), sorted.end());
    std::vector<WorldSubQuestInfoPtr> block;
    for (int i : sorted) block.push_back(_lstSubQuest[static_cast<size_t>(i)]);
    // Erases from the back, because removing an earlier step first would shift the indices still
    // to come.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) _lstSubQuest.erase(_lstSubQuest.begin() + *it);
    // Length() is already the shortened length here, so the block cannot be placed beyond the
    // remaining steps.
    int at = std::clamp(sorted.front() + offset, 0, Length());
    _lstSubQuest.insert(_lstSubQuest.begin() + at, block.begin(), block.end());
    return true;
}

bool WorldQuestInfo::MoveUpAction(const std::vector<int>& indices) {
    engine::Log::Info("MoveUpAction");
    // If the first step is among those chosen, the whole move is refused, even when the others
    // have room. MoveDownAction does the same for the last step.
    if (indices.empty() || std::ranges::count(indices, 0)) return false;
    return MoveBlock(indices, -1);
}

bool WorldQuestInfo::MoveDownAction(const std::vector<int>& indices) {
    engine::Log::Info("MoveDownAction");
    if (indices.empty() || std::ranges::count(indices, Length() - 1)) return false;
    return MoveBlock(indices, 1);
}

// An index outside the list gives nullopt, which sets it apart from a step that has few options.
std::optional<std::vector<std::pair<std::string, std::string>>> WorldQuestInfo::GetSubQuest(int index) const {
    if (index < 0 || index >= Length()) return std::nullopt;
    return _lstSubQuest[static_cast<size_t>(index)]->GetData();
}

// ---- WorldEventCharacter -------------------------------------------------------------------

WorldEventCharacter::WorldEventCharacter(const WorldSubQuestInfo& first) : _prefabName(first.prefabName()) {
    // The first step goes through the same rules as the later ones; only the name is taken
    // separately and not changed by them.
    SetWorldEventCharacter(first);
}

void WorldEventCharacter::SetWorldEventCharacter(const WorldSubQuestInfo& step) {
    // Step coordinates have the opposite sign of the character's position: 120 and 40 become
    // (-120, -40, 0).
    const engine::Vec3 stepPos(-static_cast<float>(step.xPos()), -static_cast<float>(step.yPos()), 0);
    switch (step.subQuestType()) {
        case E_SUBQUEST_TYPE_QUEST_ACTION:
            // A move step sets only _nextPos. The next step that is not a move treats it as
            // finished and brings _position up to it.
            if (_nextPos != _position) _position = _nextPos;
            _depth = step.depth();
            _flip = step.flip();
            break;
        case E_SUBQUEST_TYPE_QUEST_MOVE:
            _nextPos = stepPos;
            _depth = step.depth();
            // Compares the negated coordinates, so going from step x 120 to 40 is a move from -120
            // to -40 and faces right. A move without a change in x faces left.
            _flip = _nextPos.x > _position.x ? E_WORLD_PLAYER_FLIP_RIGHT : E_WORLD_PLAYER_FLIP_LEFT;
            break;
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
            _nextPos = stepPos;
            // Sets both positions, so no move is pending after a summon. The flip is kept.
            _position = stepPos;
            _depth = step.depth();
            break;
        default:
            if (_nextPos != _position) _position = _nextPos;
            break;
    }
}

// Replays the steps from the start up to and including index and returns each character's state at
// that point. Characters are told apart by prefab name.
std::vector<std::pair<std::string, WorldEventCharacter>> WorldQuestInfo::GetEventCharacter(int index) const {
    std::vector<std::pair<std::string, WorldEventCharacter>> characters;
    // A negative index means all steps, and one past the end is cut to the last step. With an
    // empty list last is -1 and the loop does not run.
    const int last = index < 0 ? Length() - 1 : std::min(index, Length() - 1);
    for (int i = 0; i <= last; ++i) {
        const WorldSubQuestInfo& step = *_lstSubQuest[i];
        // The search through a vector keeps the characters in the order of their first step, which
        // a map sorted by name would lose.
        auto known = std::find_if(characters.begin(), characters.end(),
                                  [&](const auto& entry) { return entry.first == step.prefabName(); });
        if (known == characters.end())
            characters.emplace_back(step.prefabName(), WorldEventCharacter(step));
        else
            known->second.SetWorldEventCharacter(step);
    }
    return characters;
}

// ---- XMLUtil ----------------------------------------------------------------------------------

std::string XMLUtil::QuestXmlText(const std::vector<WorldQuestInfoPtr>& lstQuest) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Quests");
    // The list must hold no null pointers, as each quest is dereferenced.
    for (const auto& quest : lstQuest) quest->GetXmlData(root);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

// Returns an empty string on success and otherwise a message. A given write function replaces the
// atomic file write, and its own message is passed on as it is, without the path in front.
std::string XMLUtil::SaveQuestXmlData(const std::string& path, const std::vector<WorldQuestInfoPtr>& lstQuest,
                                      const WriteFn& write) {
    // Replaced whole: a failed or killed save leaves the old document.
    const std::string text = QuestXmlText(lstQuest);
    std::string error;
    if (write) {
        if (write(path, text, &error)) return {};
    } else {
        engine::WriteFault fault = engine::WriteFault::None;
        if (engine::WriteFileAtomically(path, text, &fault)) return {};
        // A full disk gives "quests.xml: the disk is full" for the path quests.xml. Other faults
        // leave the text empty and get the general message at the end.
        error = fault == engine::WriteFault::DiskFull      ? "the disk is full"
                : fault == engine::WriteFault::NotWritable ? "the folder is not writable"
                                                           : "";
        if (!error.empty()) error = path + ": " + error;
    }
    // Also covers a write function that fails without a message, since an empty result would be
    // taken as success.
    return error.empty() ? "cannot write " + path : error;
}

// An empty, unparsable or wrongly rooted text gives an empty list and a log entry, not an
// exception.
std::vector<WorldQuestInfoPtr> XMLUtil::LoadQuestXMLData(const std::string& strData) {
    std::vector<WorldQuestInfoPtr> quests;
    if (strData.empty()) {
        engine::Log::Info("strData is null!!!");
        return quests;
    }
    pugi::xml_document doc;
    // Read as a fragment so that text or a second element beside the root is seen: the parser
    // would drop them silently, and a save would then lose what they held.
    pugi::xml_parse_result parsed = doc.load_string(strData.c_str(), pugi::parse_default | pugi::parse_fragment);
    if (!parsed) {
        engine::Log::Error("{}", parsed.description());
        return quests;
    }
    pugi::xml_node root;
    // Checks the top level before any quest is read, so a document with a fault there yields no
    // quests at all. Whitespace around the root does not count as text, because the default parse
    // options drop it.
    for (pugi::xml_node top : doc.children()) {
        const char* fault = nullptr;
        if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata)
            fault = "text outside the root element";
        else if (top.type() == pugi::node_element && root)
            fault = "more than one root element";
        if (fault) {
            engine::Log::Error("{}", fault);
            return quests;
        }
        // Set after the test above, so the first element passes and a second one is reported.
        if (top.type() == pugi::node_element) root = top;
    }
    // With parse_fragment a text that holds no element still parses without error, so a missing
    // root has to be caught here.
    if (!root) {
        engine::Log::Error("No document element found");
        return quests;
    }
    try {
        for (pugi::xml_node element : root.children()) {
            // Neither the root's name nor that of its children is checked: every element below the
            // root is read as a quest.
            if (element.type() != pugi::node_element) continue;
            auto quest = std::make_shared<WorldQuestInfo>();
            quest->SetXmlData(element);
            // Added only once it is read in full, so a quest whose step throws is left out.
            quests.push_back(std::move(quest));
        }
    } catch (const std::exception& e) {
        // The exception ends the loop: if the third quest has a malformed position, the first two
        // are returned and the later ones are not read.
        engine::Log::Error("{}", e.what());
    }
    return quests;
}
