// Stage session data, game options, the sequential action queue and seen lists.
#include "common/Struct.pb.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/values/text.h"
#include "game/core/data_control.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/preferences.h"
#include "game/core/sequential_action.h"

// Keeps the stage's granted items and skills, reads and writes options, runs queued steps one
// after another and stores lists of strings. Steps are added under a priority; CheckNextAction
// takes the front one out and runs it, and that step must call the continuation it receives for
// the queue to move on. Options go to Preferences on every access, while the string lists live in
// dicData between InitData and SaveData. InitData must come first for a key, since the other list
// methods ignore keys they do not find.
MABREL_COMPONENT(SequentialActionContoller)
MABREL_COMPONENT(ParamChecker)
MABREL_COMPONENT(DataControl)
MABREL_COMPONENT(DataComponent)

// ---- stage session --------------------------------------------------------------------

void GameDataManager::SetEquipedItemList(const google::protobuf::RepeatedField<int>& lstEquiped) {
    // Each call replaces the former list, so nothing carries over from an earlier stage.
    m_EquipedItemList.clear();
    for (int id : lstEquiped) m_EquipedItemList.push_back(static_cast<Velmor::Enum::StageBuffItemSId>(id));
}

void GameDataManager::SetEquipedItemList(const std::vector<Velmor::Enum::StageBuffItemSId>& lstEquiped) {
    m_EquipedItemList = lstEquiped;
}

void GameDataManager::SetEquipedCharacterSkillList(
    const google::protobuf::RepeatedPtrField<Velmor::Struct::ActivatedCharacterSkill>& lstEquiped) {
    m_EquipedCharacterSkillList.clear();
    for (const auto& skill : lstEquiped)
        m_EquipedCharacterSkillList.push_back({skill.charitemuid(), skill.charskillid()});
}

// ---- options --------------------------------------------------------------------------

namespace {
struct OptionRow {
    const char* key;
    int fallback;
};
// Rows are found by the numeric value of E_GAMEOPTION, so their order must follow the enum.
constexpr OptionRow kOptions[] = {{"BGMSound", 1},      {"EffSound", 1},  {"MabrelPush", 1}, {"HeartPush", 1},
                                  {"MarketingPush", 0}, {"NightPush", 0}, {"OpenProfile", 1}};
}  // namespace

std::string GameOptionManager::GetOptionString(E_GAMEOPTION eOption, int& nDefaultValue) {
    // As unsigned, a negative value becomes a very large one, so the single comparison below
    // rejects both ends of the range.
    auto index = static_cast<unsigned>(eOption);
    if (index >= std::size(kOptions)) {
        nDefaultValue = -1;
        return {};
    }
    nDefaultValue = kOptions[index].fallback;
    return kOptions[index].key;
}

int GameOptionManager::GetOption(E_GAMEOPTION eOption) const {
    int fallback = 0;
    std::string key = GetOptionString(eOption, fallback);
    // An option outside the table reads as 0 here, not as the -1 that GetOptionString reports.
    if (key.empty()) return 0;
    return Preferences::GetInt(key, fallback);
}

void GameOptionManager::SetOption(E_GAMEOPTION eOption, int nValue, std::function<void()> callBack, bool) {
    int fallback = 0;
    std::string key = GetOptionString(eOption, fallback);
    if (!key.empty()) {
        Preferences::SetInt(key, nValue);
        Preferences::Save();
    }
    // The callback runs even when the option is unknown and nothing was stored.
    if (callBack) callBack();
}

// ---- sequential actions ---------------------------------------------------------------

SequentialActionContoller* SequentialActionContoller::instance() {
    // The error is only logged and null is still returned, so callers must test the result as
    // ParamChecker::Start does.
    if (!s_instance) engine::Log::Error("instance is null");
    return s_instance.Get();
}

void SequentialActionContoller::Awake() {
    s_instance = this;
    if (GetNode()->Parent() == nullptr) engine::Scenes::KeepAlive(GetNode());
}

void SequentialActionContoller::OnDestroy() {
    // A later controller may have taken over s_instance in its Awake; the test keeps an older
    // one's end from clearing it.
    if (s_instance.SameAs(this)) s_instance.Reset();
}

// An empty step or an ignored priority is dropped silently, and a second step under the same
// priority replaces the first. The stored wrapper gives the step a continuation that calls
// CheckNextAction.
void SequentialActionContoller::AddAction(int priority, SequentialStep action) {
    if (!action || std::find(_lstIgnore.begin(), _lstIgnore.end(), priority) != _lstIgnore.end()) return;
    engine::Ref<SequentialActionContoller> self(this);
    _dic[priority] = [self, action = std::move(action)] {
        action([self] {
            if (self) self->CheckNextAction();
        });
    };
}

void SequentialActionContoller::AddIgnorePriority(int priority) {
    if (std::find(_lstIgnore.begin(), _lstIgnore.end(), priority) == _lstIgnore.end()) _lstIgnore.push_back(priority);
    // A step already waiting under this priority is dropped too, not just later ones.
    _dic.erase(priority);
}

void SequentialActionContoller::CheckNextAction() {
    if (_dic.empty()) {
        // Reaching the end also empties the ignore list, so an ignored priority counts for one run
        // of the queue only.
        Clear();
        return;
    }
    auto first = _dic.begin();
    // The step leaves the map before it runs, because it may continue the queue at once or add a
    // new step under its own priority. Erasing afterwards could remove that new step.
    auto step = std::move(first->second);
    _dic.erase(first);
    step();
}

void SequentialActionContoller::Clear() {
    _dic.clear();
    _lstIgnore.clear();
}

void ParamChecker::Start() {
    engine::Ref<ParamChecker> self(this);
    if (auto* queue = SequentialActionContoller::instance())
        queue->AddAction(LobbyActionPriority::CheckParam, [self](NextAction next) {
            if (self) self->CheckParam(std::move(next));
        });
}

void ParamChecker::CheckParam(NextAction next) {
    // Nothing is awaited here: the queue goes on within this same call.
    if (next) next();
}

// ---- seen lists -----------------------------------------------------------------------

void DataControl::Awake() {
    if (GetNode()->Parent() == nullptr) engine::Scenes::KeepAlive(GetNode());
    InitData(kRoomDeco);
}

void DataControl::InitData(const std::string& key) {
    std::string text = Preferences::GetString(key, "");
    std::vector<std::string> list;
    // Text such as "a;b" is split, "a" becomes a single entry, and empty text leaves an empty
    // list. Entries therefore must not contain a semicolon themselves.
    if (text.find(';') != std::string::npos)
        list = engine::Split(text, ';');
    else if (!text.empty())
        list.push_back(text);
    // The key is entered even with an empty list, which is what lets AddData accept it later.
    dicData[key] = std::move(list);
}

void DataControl::SaveData(const std::string& key) {
    auto it = dicData.find(key);
    // A key that was never loaded is left alone, so its stored text is not overwritten.
    if (it == dicData.end()) return;
    Preferences::SetString(key, engine::Join(it->second, ";"));
    Preferences::Save();
}

void DataControl::AddData(const std::string& key, const std::string& data) {
    // The change stays in memory until SaveData, and duplicates are kept.
    if (auto it = dicData.find(key); it != dicData.end()) it->second.push_back(data);
}

bool DataControl::ContainData(const std::string& key, const std::string& data) const {
    auto it = dicData.find(key);
    return it != dicData.end() && std::find(it->second.begin(), it->second.end(), data) != it->second.end();
}

bool DataControl::RemoveData(const std::string& key, const std::string& data) {
    auto it = dicData.find(key);
    if (it == dicData.end()) return false;
    auto hit = std::find(it->second.begin(), it->second.end(), data);
    if (hit == it->second.end()) return false;
    // Only the first equal entry goes; true tells the caller that the list now differs from the
    // stored text until SaveData.
    it->second.erase(hit);
    return true;
}
