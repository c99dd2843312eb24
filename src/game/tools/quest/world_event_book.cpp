/*
 * Keeps the quest editor's state: the quests listed by town, and a working copy of the selected
 * quest's header and steps. Selecting a quest copies it out of the list, step edits change the
 * copy, and SaveCurQuest puts it back as a new object, so whatever leaves a quest, reorders the
 * list or saves the file must go through that first. Questions to the user carry a callback that
 * may run later, which is why those callbacks look their quest, town or steps up again. Changed()
 * is called after edits, and the onListReset and onStepsReset hooks tell of wholesale replacement.
 */
#include "game/tools/quest/world_event_book.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "engine/core/log.h"
#include "game/core/extension.h"
#include "game/tools/common/tool_paths.h"

namespace fs = std::filesystem;

namespace tools::quest {

namespace {

// Takes the step's number counted from 1 and says that certain events cannot be used after
// InputEnable.
constexpr const char* kWrongStep =
    "{}번 항목이 잘못됐습니다..\n특정 이벤트들은 InputEnable 이후에\n사용할 수 없습니다.";
constexpr const char* kIdRepeat = "퀘스트 아이디가 겹칩니다.\n{}";
constexpr const char* kSaved = "이벤트 리스트가 저장되었습니다.";
constexpr const char* kAskDelete = "이벤트를 삭제 합니다.";
constexpr const char* kAskUp = "이벤트를 위로 이동합니다.";
constexpr const char* kAskDown = "이벤트를 아래로 이동합니다.";
constexpr const char* kCopied = "{}개의 항목을 복사했습니다.";
constexpr const char* kNothingCopied = "복사된 항목이 없습니다.";
constexpr const char* kAskPaste = "{}개의 항목을 붙여넣으시겠습니까?";
constexpr const char* kPasteOne = "붙여넣을 항목을 하나만 선택해주세요.";
constexpr const char* kInsertOne = "항목을 하나만 선택해주세요.";
constexpr const char* kRemoveNone = "지울 항목를 선택해주세요.";
constexpr const char* kAskRemove = "{}개의 항목을\n지우시겠습니까?";
constexpr const char* kCannotMove = "더 이상 이동할 수 없습니다.";
constexpr const char* kChooseTown = "마을을 선택해주세요.";
constexpr const char* kAskBatchMove = "{} 마을 이벤트들을\n{}X{} 만큼\n일괄 이동시키시겠습니까?";
constexpr const char* kLoadFailedSave = "{} 파일을 읽지 못했습니다.\n덮어쓰지 않습니다.";

// Turns the pairs that GetData() hands out into the map the constructors take; copies of quests
// and steps are made through it.
QuestDataMap ToMap(const std::vector<std::pair<std::string, std::string>>& pairs) {
    return QuestDataMap(pairs.begin(), pairs.end());
}

// The kinds of step whose xPos and yPos are shifted by a batch move; SetPositionOnMouse fills the
// same four.
bool IsPositionStep(E_SUBQUEST_TYPE type) {
    return type == E_SUBQUEST_TYPE_CAMERA || type == E_SUBQUEST_TYPE_QUEST_SUMMON ||
           type == E_SUBQUEST_TYPE_QUEST_MOVE || type == E_SUBQUEST_TYPE_POSITION_FOCUS;
}

const std::vector<WorldQuestInfoPtr>& NoQuests() {
    // Static, so that CurTownQuests can return a reference even when the town has no list.
    static const std::vector<WorldQuestInfoPtr> none;
    return none;
}

}  // namespace

void WorldEventBook::Notice(const std::string& text, std::function<void()> onOK) {
    // Without a notice handler the text is dropped and onOK never runs, so an action waiting for
    // confirmation does not happen.
    if (_notice) _notice(text, std::move(onOK));
}

WorldSubQuestInfoPtr WorldEventBook::NewStep() {
    auto step = std::make_shared<WorldSubQuestInfo>();
    step->set_subQuestType(E_SUBQUEST_TYPE_CAMERA);
    step->set_friendType(E_FRIENDS_INDEX_1);
    step->set_flip(E_WORLD_PLAYER_FLIP_LEFT);
    step->set_uiLayer(E_UI_LAYER_POPUP);
    step->set_scale(1.3f);
    step->set_duration(0);
    return step;
}

// Only these towns have a name here; for the others OnButtonMove asks the user to choose a town
// instead of moving anything.
std::optional<std::string> WorldEventBook::TownDisplayName(int town) {
    switch (town) {
        case 2: return "Pelmy";
        case 3: return "Gorp";
        case 8: return "Vix";
        default: return std::nullopt;
    }
}

// ---- the list -----------------------------------------------------------------------------------------

void WorldEventBook::set_curTownIndex(int town) {
    _curTownIndex = std::clamp(town, 1, 19);
    // Counts every call, even one that leaves the town as it was. OnSubmitTown assigns
    // _curTownIndex directly and does not count.
    ++_townWrites;
}

// Returns nullptr when the town has no list, as for every town right after InitEventlist; callers
// that add quests create the list first.
std::vector<WorldQuestInfoPtr>* WorldEventBook::TownList(int town) {
    for (auto& [t, list] : _dicQuest)
        if (t == town) return &list;
    return nullptr;
}

const std::vector<WorldQuestInfoPtr>& WorldEventBook::CurTownQuests() const {
    for (const auto& [t, list] : _dicQuest)
        if (t == _curTownIndex) return list;
    return NoQuests();
}

// The order in which the file is written: town by town in list order, then the quests whose town
// has no list.
std::vector<WorldQuestInfoPtr> WorldEventBook::AllQuests() const {
    std::vector<WorldQuestInfoPtr> all;
    for (const auto& [town, list] : _dicQuest) all.insert(all.end(), list.begin(), list.end());
    all.insert(all.end(), _heldApart.begin(), _heldApart.end());
    return all;
}

// Empties the book but leaves _loadFailed and the copied steps alone. A file that failed to load
// therefore stays protected when the first new quest calls this.
void WorldEventBook::InitEventlist() {
    _questTotalCount = 0;
    set_curTownIndex(1);
    _curQuestIndex = -1;
    _questInfo.reset();
    _questSource.reset();
    _selected.clear();
    _dicQuest.clear();
    _heldApart.clear();
    if (onListReset) onListReset();
    Changed();
}

void WorldEventBook::LoadEventDataList() {
    InitEventlist();
    _loadFailed = false;
    const fs::path file = ToolPaths::Under(kQuestFile);
    const bool exists = ToolPaths::Exists(file);
    const std::string text = exists ? ToolPaths::ReadText(file).value_or(std::string()) : std::string();
    std::vector<WorldQuestInfoPtr> quests = XMLUtil::LoadQuestXMLData(text);
    // A file that is there and did not read whole is never overwritten: count what it holds.
    if (exists) {
        pugi::xml_document doc;
        size_t elements = 0;
        const bool parsed = doc.load_string(text.c_str()) && doc.document_element();
        if (parsed)
            for (pugi::xml_node e : doc.document_element().children())
                if (e.type() == pugi::node_element) ++elements;
        // Compares the elements in the document with the quests the loader returned: 12 elements
        // and 11 quests mean that a save would lose one.
        if (!text.empty() && (!parsed || elements != quests.size())) {
            _loadFailed = true;
            engine::Log::Error("{} did not read whole: {} of its quests read", kQuestFile, quests.size());
        }
    }
    // Every town of the range gets a list, even an empty one, before the quests are sorted in; a
    // quest outside the range finds none and is held apart.
    for (int town = kFirstListTown; town <= kLastListTown; ++town)
        _dicQuest.emplace_back(town, std::vector<WorldQuestInfoPtr>());
    // The town shown first is the smallest one met. A town 0 counts only as the first quest's: it
    // then stays the smallest, and the editor opens at town 1.
    int minTown = -1, maxTown = 0;
    // Towns 0, 5, 3 leave minTown at 0, which the setter clamps to 1; towns 5, 0, 3 skip the 0 and
    // end at 3.
    for (const WorldQuestInfoPtr& quest : quests) {
        const int town = quest->townId();
        if (auto* list = TownList(town))
            list->push_back(quest);
        else
            _heldApart.push_back(quest);  // written back as read
        if (minTown < 0 || (town != 0 && town < minTown)) minTown = town;
        maxTown = std::max(maxTown, town);
    }
    engine::Log::Error("******************* maxTownIndex : {}", maxTown);
    set_curTownIndex(minTown < 0 ? 1 : minTown);
    // Includes the quests held apart, so the total can exceed what the town lists show.
    _questTotalCount = static_cast<int>(quests.size());
    if (_loadFailed) Notice(fmt::format(kLoadFailedSave, kQuestFile));
    Changed();
}

// Compares objects, not names, since several quests may be called "New Quest". Only the current
// town is searched.
int WorldEventBook::PositionOf(const WorldQuestInfo* quest) const {
    const auto& list = CurTownQuests();
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].get() == quest) return i;
    return -1;
}

void WorldEventBook::SaveCurQuest() {
    if (!_questInfo || !_questSource) return;
    // Where the quest it was taken from stands now; nowhere when it is gone.
    const int at = PositionOf(_questSource.get());
    if (at < 0) return;
    auto* list = TownList(_curTownIndex);
    // A new object is built from the copy's data, so the list entry and the working copy never
    // become one object and later edits stay in the copy until the next save.
    auto stored = std::make_shared<WorldQuestInfo>(GetQuestData());
    stored->SetSubQuestData(GetSubQuestData());
    (*list)[at] = stored;
    // The list now holds the new object; without this, the next PositionOf would look for the
    // replaced one and the edits after it would not be stored.
    _questSource = stored;
    _curQuestIndex = at;
}

bool WorldEventBook::StepTestPasses() {
    const int failing = CheckCurQuest();
    // -1 means no failing step. Index 0 cannot fail, because a failing step stands after an
    // InputEnable step, so the first possible value is 1; it is shown as step 2.
    if (failing < 1) return true;
    Notice(fmt::format(kWrongStep, failing + 1));
    return false;
}

bool WorldEventBook::SaveEventDataList(bool showNoti) {
    const fs::path file = ToolPaths::Under(kQuestFile);
    // A file that did not read whole is never written over, whatever else is wrong: that is
    // what the player is told first.
    if (_loadFailed) {
        // Shown even when showNoti is false, unlike the notices for a repeated id and for success.
        Notice(fmt::format(kLoadFailedSave, kQuestFile));
        return false;
    }
    if (!StepTestPasses()) return false;
    // Must precede CheckQuestId and AllQuests: both read the lists, not the working copy.
    SaveCurQuest();
    const long long repeated = CheckQuestId();
    if (repeated != -1) {
        if (showNoti) Notice(fmt::format(kIdRepeat, repeated));
        return false;
    }
    // Through the tools' file store, which makes the folder when it is missing.
    auto write = [](const std::string& path, const std::string& text, std::string* why) {
        return ToolPaths::WriteAtomically(path, text, why);
    };
    const std::vector<WorldQuestInfoPtr> quests = AllQuests();
    const std::string error = XMLUtil::SaveQuestXmlData(file.string(), quests, write);
    // Every save leaves its own dated copy beside the file, whether or not the file was written;
    // a copy that cannot be written does not undo the save.
    const std::string stamp = ToolPaths::LocalStamp();
    // The name uses the stamp's first eight characters and the four after them, so saves whose
    // stamps agree in those twelve write to the same backup.
    const fs::path backup = ToolPaths::Under("TableExcel/Backup") /
                            fmt::format("quest_data_xml_{}_{}.xml", stamp.substr(0, 8), stamp.substr(8, 4));
    if (const std::string failed = XMLUtil::SaveQuestXmlData(backup.string(), quests, write); !failed.empty())
        engine::Log::Warning("quest editor backup: {}", failed);
    // Looked at only now, so that the backup is attempted even when the main file could not be
    // written.
    if (!error.empty()) {
        Notice(error);
        return false;
    }
    if (showNoti) Notice(kSaved);
    return true;
}

// ---- quests -------------------------------------------------------------------------------------------

void WorldEventBook::EndCurrentQuest() {
    // Edits of the working copy are kept before it stops being current.
    SaveCurQuest();
    _curQuestIndex = -1;
    _questInfo.reset();
    _questSource.reset();
    _selected.clear();
}

// Makes the quest at `index` current. A working copy that fails the step test blocks the change,
// so the user stays on the quest with the wrong step.
void WorldEventBook::SelectEvent(int index) {
    if (!StepTestPasses()) return;
    if (_curQuestIndex != -1) SaveCurQuest();
    // Read after the save, so selecting the current quest again copies the edits just stored. An
    // index out of range leaves the present selection as it is.
    const auto& list = CurTownQuests();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    _selected.clear();
    _questSource = list[index];
    const QuestDataMap header = ToMap(list[index]->GetData());
    // The header has to come first: it creates the working copy, and SetSubQuestData does nothing
    // without one.
    SetQuestData(&header);
    std::vector<QuestDataMap> steps;
    for (const auto& step : list[index]->GetSubQuestData()) steps.push_back(ToMap(step));
    SetSubQuestData(steps);
    _curQuestIndex = index;
    Changed();
    if (onStepsReset) onStepsReset();
}

QuestDataMap WorldEventBook::GetQuestData() const { return _questInfo ? ToMap(_questInfo->GetData()) : QuestDataMap(); }

std::vector<QuestDataMap> WorldEventBook::GetSubQuestData() const {
    engine::Log::Info("GetSubQuestData");
    std::vector<QuestDataMap> steps;
    if (!_questInfo) return steps;
    for (const auto& step : _questInfo->GetSubQuestData()) steps.push_back(ToMap(step));
    return steps;
}

// Replaces the working copy with one that has only this header, or clears it when given null.
// Steps are set separately.
void WorldEventBook::SetQuestData(const QuestDataMap* map) {
    if (map)
        _questInfo = std::make_shared<WorldQuestInfo>(*map);
    else
        _questInfo.reset();
}

void WorldEventBook::SetSubQuestData(const std::vector<QuestDataMap>& steps) {
    if (_questInfo) _questInfo->SetSubQuestData(steps);
}

void WorldEventBook::OnNewEventButtonClicked() {
    engine::Log::Info("OnNewEventButtonClicked");
    if (!StepTestPasses()) return;
    if (_questTotalCount == 0) InitEventlist();
    if (_curQuestIndex != -1) SaveCurQuest();
    auto quest = std::make_shared<WorldQuestInfo>();
    quest->set_keyName("New Quest");
    // InitEventlist leaves no town lists, so the current town's may have to be made before the
    // quest can be added.
    if (!TownList(_curTownIndex)) _dicQuest.emplace_back(_curTownIndex, std::vector<WorldQuestInfoPtr>());
    auto* list = TownList(_curTownIndex);
    list->push_back(quest);
    // Selecting clears the old step selection and ties _questSource to the new entry, which later
    // saves need to find their place.
    SelectEvent(static_cast<int>(list->size()) - 1);
    // The working copy is built afresh from the new quest's header: it has no steps.
    const QuestDataMap header = ToMap(quest->GetData());
    SetQuestData(&header);
    _selected.clear();
    _questTotalCount += 1;
    Changed();
    if (onStepsReset) onStepsReset();
}

int WorldEventBook::GetMaxQuestOrder() const {
    int most = 0;
    // The floor of 0 gives the first quest inserted into an empty town the order 1.
    for (const auto& quest : CurTownQuests()) most = std::max(most, quest->quest_order());
    return most;
}

void WorldEventBook::OnInsertEventButtonClicked() {
    engine::Log::Info("OnInsertEventButtonClicked");
    if (!StepTestPasses()) return;
    if (_questTotalCount == 0) InitEventlist();
    // With no quest selected the new one goes to the top of the list; otherwise directly after the
    // selected one.
    int p = 0;
    if (_curQuestIndex != -1) {
        SaveCurQuest();
        p = _curQuestIndex + 1;
    }
    auto quest = std::make_shared<WorldQuestInfo>();
    quest->set_keyName("New Quest");
    // Unlike the quest made by OnNewEventButtonClicked, this one gets the current town and the
    // next order number.
    quest->set_townId(_curTownIndex);
    quest->set_quest_order(GetMaxQuestOrder() + 1);
    if (!TownList(_curTownIndex)) _dicQuest.emplace_back(_curTownIndex, std::vector<WorldQuestInfoPtr>());
    auto* list = TownList(_curTownIndex);
    p = std::clamp(p, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + p, quest);
    _curQuestIndex = -1;  // the working copy was written back; select the new one
    // With the copy gone, SelectEvent has nothing to test or save and simply loads the new entry.
    _questSource.reset();
    _questInfo.reset();
    SelectEvent(p);
    _questTotalCount += 1;
    Changed();
}

void WorldEventBook::DeleteEvent(int index) {
    const auto& list = CurTownQuests();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // The callback holds the quest itself rather than its index, which could mean another quest by
    // the time OK is pressed.
    WorldQuestInfoPtr quest = list[index];
    const int town = _curTownIndex;
    Notice(kAskDelete, [this, quest, town] {
        auto* quests = TownList(town);
        if (!quests || town != _curTownIndex) return;  // the town changed meanwhile
        auto at = std::find(quests->begin(), quests->end(), quest);
        if (at == quests->end()) return;
        const bool current = _questSource == quest;
        if (current) {
            _curQuestIndex = -1;
            _questInfo.reset();
            _questSource.reset();
            _selected.clear();
        } else if (_questSource) {
            // Stores the edits of the other, selected quest. This swaps one element in place
            // without resizing the list, so `at` stays valid for the erase.
            SaveCurQuest();
        }
        quests->erase(at);
        // Erasing an earlier entry shifts the selected quest: with 4 selected and 1 deleted, it
        // now stands at 3.
        if (_questSource) _curQuestIndex = PositionOf(_questSource.get());
        _questTotalCount -= 1;
        Changed();
    });
}

void WorldEventBook::AskMoveEvent(int index, bool up) {
    const auto& list = CurTownQuests();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    WorldQuestInfoPtr quest = list[index];
    const int town = _curTownIndex;
    Notice(fmt::format("{}{}", index + 1, up ? kAskUp : kAskDown), [this, quest, town, up] {
        if (town != _curTownIndex) return;
        const int at = PositionOf(quest.get());
        // Stops an upward move from the top. A downward move from the bottom is stopped by the
        // bounds check in ChangeQuestListPosition.
        if (at < 0 || (up && at == 0)) return;
        ChangeQuestListPosition(at, up ? at - 1 : at + 1);
    });
}

void WorldEventBook::ChangeQuestListPosition(int curIndex, int changeIndex) {
    engine::Log::Info("curIndex = {} changeIndex = {}", curIndex, changeIndex);
    auto* list = TownList(_curTownIndex);
    const int count = list ? static_cast<int>(list->size()) : 0;
    if (curIndex < 0 || changeIndex < 0 || curIndex >= count || changeIndex >= count) return;
    // Comes after the bounds check, so a move that cannot happen keeps the selection. One that
    // does happen ends it, since the old index may now mean the neighbour.
    EndCurrentQuest();
    std::swap((*list)[curIndex], (*list)[changeIndex]);
    Changed();
}

void WorldEventBook::OnSubmitTown(const std::string& typed) {
    // Typed numbers are brought into 1 to 19, so 25 means 19. Naming the town already shown keeps
    // the selection.
    const int town = std::clamp(Extension::ToInt(typed), 1, 19);
    if (town == _curTownIndex) return;
    // Must run before the town changes, because SaveCurQuest looks for the quest only in the
    // current town's list.
    EndCurrentQuest();
    _curTownIndex = town;
    Changed();
}

namespace {
// Applies `set` to the list entry and, when it is the current quest, to the working copy as well.
// If only the entry changed, the next SaveCurQuest would overwrite it with the copy's old value.
// An index out of range calls `set` not at all.
template <class Set>
void ForQuest(std::vector<WorldQuestInfoPtr>* list, int index, WorldQuestInfo* working, bool current, Set set) {
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return;
    set(*(*list)[index]);
    if (current && working) set(*working);
}
}  // namespace

void WorldEventBook::SetEventName(int index, const std::string& name) {
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex,
             [&](WorldQuestInfo& q) { q.set_keyName(name); });
}

// Returns the value read back from the quest after setting it, so the caller can show what was
// kept, or 0 when the index names no quest. The number setters below work the same way.
int WorldEventBook::SetEventBalloonID(int index, int balloonId) {
    int stored = 0;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        q.set_balloonId(balloonId);
        stored = q.balloonId();
    });
    return stored;
}

int WorldEventBook::SetQuestFriendID(int index, int townId) {
    engine::Log::Error("**************************** townId : {}, curTownIndex : {}, index : {}", townId, _curTownIndex,
                       index);
    int stored = 0;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        // Only the stored town changes; the quest stays in the list it is in. Loading sorts quests
        // by this value, so it appears under the new town after a save and reload.
        q.set_townId(townId);
        stored = q.townId();
    });
    return stored;
}

int WorldEventBook::SetQuestEpisode(int index, int episode) {
    int stored = 0;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        q.set_episode(episode);
        stored = q.episode();
    });
    return stored;
}

int WorldEventBook::SetQuestEpisodeOrder(int index, int order) {
    int stored = 0;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        q.set_episode_order(order);
        stored = q.episode_order();
    });
    return stored;
}

int WorldEventBook::SetQuestQuestOrder(int index, int order) {
    int stored = 0;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        q.set_quest_order(order);
        stored = q.quest_order();
    });
    return stored;
}

bool WorldEventBook::SetQuestPreQuest(int index, bool flag) {
    bool stored = false;
    ForQuest(TownList(_curTownIndex), index, _questInfo.get(), index == _curQuestIndex, [&](WorldQuestInfo& q) {
        q.set_pre_quest(flag);
        stored = q.pre_quest();
    });
    return stored;
}

// ---- tests --------------------------------------------------------------------------------------------

int WorldEventBook::CheckCurQuest() const {
    if (!_questInfo) return -1;
    const auto& steps = _questInfo->GetSubQuest();
    auto enable = std::find_if(steps.begin(), steps.end(),
                               [](const auto& s) { return s->subQuestType() == E_SUBQUEST_TYPE_INPUT_ENABLE; });
    // Starts at the first InputEnable step and returns the zero-based index of the first forbidden
    // kind after it: Camera, InputEnable, Build gives 2, as the Camera before it is allowed.
    // Without an InputEnable the loop does not run and the test passes.
    for (auto it = enable; it != steps.end(); ++it) {
        switch ((*it)->subQuestType()) {
            case E_SUBQUEST_TYPE_OBJECT_FOCUS:
            case E_SUBQUEST_TYPE_CAMERA:
            case E_SUBQUEST_TYPE_BUILD:
            case E_SUBQUEST_TYPE_DESTROY:
            case E_SUBQUEST_TYPE_FADEOUT:
            case E_SUBQUEST_TYPE_POSITION_FOCUS:
            case E_SUBQUEST_TYPE_OPEN_TOWN: return static_cast<int>(it - steps.begin());
            default: break;
        }
    }
    return -1;
}

// Finds two listed quests with the same combination of town, episode, episode order and quest
// order, and returns the combined number, or -1. Quests held apart are not compared.
long long WorldEventBook::CheckQuestId() const {
    std::vector<long long> seen;
    for (const auto& [town, list] : _dicQuest)
        for (const auto& quest : list) {
            // Each part below the town has room for two digits: town 3, episode 2, episode order 5
            // and quest order 7 give 302050700. A quest order of 100 would count as one more
            // episode order.
            const long long id = static_cast<long long>(quest->townId()) * 100000000LL + quest->episode() * 1000000LL +
                                 quest->episode_order() * 10000LL + quest->quest_order() * 100LL;
            // Every repeat counts, 0 as much as any other.
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) return id;
            seen.push_back(id);
        }
    return -1;
}

// ---- steps --------------------------------------------------------------------------------------------

void WorldEventBook::OnSelectAction(int index, Modifier modifier) {
    const int count = _questInfo ? _questInfo->Length() : 0;
    if (modifier == Modifier::Shift && !_selected.empty()) {
        // Extends downwards in the list from the highest selected step, which stands at the front:
        // {5, 2} with Shift on 8 becomes {8, 7, 6, 5, 2}. An index at or above that step adds
        // nothing.
        for (int i = _selected.front() + 1; i <= index && i < count; ++i)
            if (std::find(_selected.begin(), _selected.end(), i) == _selected.end()) _selected.push_back(i);
        // Sorting through reverse iterators leaves the list in descending order. Shift, Copy,
        // Paste, MoveUp and MoveDown rely on that order.
        std::sort(_selected.rbegin(), _selected.rend());
        Changed();
        return;
    }
    // A plain click starts afresh, so one outside the steps leaves nothing selected; a
    // Control-click keeps the rest.
    if (modifier != Modifier::Control) _selected.clear();
    if (index >= 0 && index < count) {
        auto at = std::find(_selected.begin(), _selected.end(), index);
        if (at != _selected.end())
            _selected.erase(at);  // a Control-click on a selected step unselects it
        else
            _selected.push_back(index);
        std::sort(_selected.rbegin(), _selected.rend());
    }
    Changed();
}

void WorldEventBook::Add() {
    if (!_questInfo) return;
    _questInfo->AddSubQuest(NewStep());
    _selected.clear();
    Changed();
}

void WorldEventBook::Insert() {
    if (!_questInfo) return;
    if (_selected.size() > 1) {
        Notice(kInsertOne);
        return;
    }
    // With no step selected, inserting means adding at the end.
    if (_selected.empty()) {
        Add();
        return;
    }
    _questInfo->InsetSubQuest(_selected.front(), NewStep());
    _selected.clear();
    Changed();
}

void WorldEventBook::Remove() {
    if (!_questInfo) return;
    if (_selected.empty()) {
        Notice(kRemoveNone);
        return;
    }
    // The steps themselves, so that OK removes what was asked about even if the list moved.
    std::vector<WorldSubQuestInfoPtr> steps;
    for (int i : _selected) steps.push_back(_questInfo->GetSubQuest()[i]);
    WorldQuestInfoPtr quest = _questInfo;
    Notice(fmt::format(kAskRemove, steps.size()), [this, quest, steps] {
        // If another quest was selected, or this one selected again, the working copy is a
        // different object and the old question no longer applies.
        if (_questInfo != quest) return;
        auto& list = quest->GetSubQuest();
        for (const auto& step : steps) {
            // A step that has gone in the meantime is passed over; the others are still removed.
            auto at = std::find(list.begin(), list.end(), step);
            if (at != list.end()) list.erase(at);
        }
        _selected.clear();
        Changed();
    });
}

// Copies the selected steps' data into new objects, so later edits of the originals do not reach
// the clipboard. As the selection is descending, the last step of the quest is stored first; Paste
// counts on this.
void WorldEventBook::Copy() {
    if (!_questInfo) return;
    _lstCopiedSubQuest.clear();
    for (int i : _selected)
        if (auto map = _questInfo->GetSubQuest(i))
            _lstCopiedSubQuest.push_back(std::make_shared<WorldSubQuestInfo>(ToMap(*map)));
    Notice(fmt::format(kCopied, _selected.size()));
}

void WorldEventBook::Paste() {
    if (!_questInfo) return;
    if (_lstCopiedSubQuest.empty()) {
        Notice(kNothingCopied);
        return;
    }
    WorldQuestInfoPtr quest = _questInfo;
    Notice(fmt::format(kAskPaste, _lstCopiedSubQuest.size()), [this, quest] {
        if (_questInfo != quest) return;
        // Every paste makes its own objects, so pasting twice gives steps that can be edited
        // separately.
        auto fresh = [](const WorldSubQuestInfoPtr& step) {
            return std::make_shared<WorldSubQuestInfo>(ToMap(step->GetData()));
        };
        // The selection is judged when OK is pressed, since it may have changed while the question
        // was open.
        if (_selected.size() > 1) {
            _selected.clear();
            Notice(kPasteOne);
            Changed();
            return;
        }
        if (_selected.size() == 1) {
            // The clipboard holds reverse document order: each insert at k lands before the last.
            const int k = std::min(_selected.front(), quest->Length());
            // Steps B and C are held as C, B. Inserting C at k and then B at k pushes C down,
            // which leaves B, C.
            for (const auto& step : _lstCopiedSubQuest) quest->InsetSubQuest(k, fresh(step));
        } else {
            // Appending does not reverse anything, so the clipboard is walked backwards to get the
            // original order.
            for (auto it = _lstCopiedSubQuest.rbegin(); it != _lstCopiedSubQuest.rend(); ++it)
                quest->AddSubQuest(fresh(*it));
        }
        _selected.clear();
        Changed();
    });
}

void WorldEventBook::MoveUp() {
    engine::Log::Info("OnMoveUpAction");
    if (!_questInfo || _selected.empty()) return;
    // The selection is kept highest first; the move is given the indexes lowest first.
    std::vector<int> ascending(_selected.rbegin(), _selected.rend());
    if (!_questInfo->MoveUpAction(ascending)) {
        Notice(kCannotMove);
        return;
    }
    // The steps now stand one place higher, so the indexes follow and the same steps stay selected
    // for the next press.
    for (int& i : _selected) i -= 1;
    Changed();
}

void WorldEventBook::MoveDown() {
    engine::Log::Info("OnMoveDownAction");
    if (!_questInfo || _selected.empty()) return;
    std::vector<int> ascending(_selected.rbegin(), _selected.rend());
    if (!_questInfo->MoveDownAction(ascending)) {
        Notice(kCannotMove);
        return;
    }
    for (int& i : _selected) i += 1;
    Changed();
}

void WorldEventBook::OnPlayEvent() { StepTestPasses(); }

// Puts a clicked position into the one selected step. A Camera step takes the view coordinates,
// the other position steps take x and y, and any other kind is left unchanged without a Changed()
// call.
void WorldEventBook::SetPositionOnMouse(int x, int y, int viewX, int viewY) {
    if (!_questInfo || _selected.size() != 1) return;
    const int index = _selected.front();
    if (index < 0 || index >= _questInfo->Length()) return;
    WorldSubQuestInfo& step = *_questInfo->GetSubQuest()[index];
    switch (step.subQuestType()) {
        case E_SUBQUEST_TYPE_CAMERA:
            step.set_xPos(viewX);
            step.set_yPos(viewY);
            break;
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
        case E_SUBQUEST_TYPE_QUEST_MOVE:
        case E_SUBQUEST_TYPE_POSITION_FOCUS:
            step.set_xPos(x);
            step.set_yPos(y);
            break;
        default: return;
    }
    Changed();
}

void WorldEventBook::OnButtonMove(int dx, int dy) {
    const auto name = TownDisplayName(_curTownIndex);
    if (!name) {
        Notice(kChooseTown);
        return;
    }
    const int town = _curTownIndex;
    Notice(fmt::format(kAskBatchMove, *name, dx, dy), [this, town, dx, dy] {
        // Looked up when OK is pressed, for the town that was named in the question, even if
        // another is shown by then.
        auto* list = TownList(town);
        auto move = [&](WorldQuestInfo& quest) {
            for (auto& step : quest.GetSubQuest())
                if (IsPositionStep(step->subQuestType())) {
                    step->set_xPos(step->xPos() + dx);
                    step->set_yPos(step->yPos() + dy);
                }
        };
        if (list)
            for (auto& quest : *list) move(*quest);
        // The working copy has to move along with its list entry; otherwise the next SaveCurQuest
        // would put the old positions back.
        if (_questInfo && town == _curTownIndex) move(*_questInfo);
        Changed();
    });
}

// Measures the straight line from the same friend's latest earlier position, set by a summon or a
// move, to the target of the move at `index`, which must be a valid index. From (100, 100) to
// (130, 140) it is 50. With no earlier position `found` is false and the result is 0.
float WorldEventBook::MoveDistance(const std::vector<WorldSubQuestInfoPtr>& steps, int index, bool* found) {
    *found = false;
    const WorldSubQuestInfo& move = *steps[index];
    // Walking backwards makes the nearest earlier step win, which is where the friend stands when
    // this move begins.
    for (int i = index - 1; i >= 0; --i) {
        const WorldSubQuestInfo& earlier = *steps[i];
        if (earlier.friendType() != move.friendType()) continue;
        if (earlier.subQuestType() != E_SUBQUEST_TYPE_QUEST_SUMMON &&
            earlier.subQuestType() != E_SUBQUEST_TYPE_QUEST_MOVE)
            continue;
        *found = true;
        const float dx = static_cast<float>(move.xPos() - earlier.xPos());
        const float dy = static_cast<float>(move.yPos() - earlier.yPos());
        return std::sqrt(dx * dx + dy * dy);
    }
    return 0;
}

void WorldEventBook::CheckMoveTime() {
    if (!_questInfo || _selected.size() != 1) return;
    const int index = _selected.front();
    const auto& steps = _questInfo->GetSubQuest();
    if (index < 0 || index >= static_cast<int>(steps.size())) {
        engine::Log::Error("curIndex : {}, lstInfo.Count : {}", index, steps.size());
        return;
    }
    if (steps[index]->subQuestType() != E_SUBQUEST_TYPE_QUEST_MOVE) {
        engine::Log::Info("subQuestType : {}", engine::EnumName(steps[index]->subQuestType()));
        return;
    }
    bool found = false;
    const float d = MoveDistance(steps, index, &found);
    engine::Log::Info("distance : {}", d);
    // At 70 units a second, a distance of 140 takes 2 seconds. A zero distance, whether from no
    // earlier position or from no movement, gives 1 second.
    steps[index]->set_duration(d > 0 ? d / 70.0f : 1.0f);
    Changed();
}

void WorldEventBook::SetAllMoveTimeDefault() {
    for (auto& [town, list] : _dicQuest)
        for (auto& quest : list) {
            const auto& steps = quest->GetSubQuest();
            for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
                if (steps[i]->subQuestType() != E_SUBQUEST_TYPE_QUEST_MOVE) continue;
                bool found = false;
                // A distance of 50 gives 7.14 tenths, rounded to 0.7 seconds; 17.5 gives exactly
                // 2.5 tenths and becomes 0.2. A zero distance gives 0 here, not the 1 second of
                // CheckMoveTime.
                const float d = MoveDistance(steps, i, &found);
                // A tenth of a second, ties to the even tenth.
                steps[i]->set_duration(d > 0 ? static_cast<float>(std::nearbyint(d * 10.0 / 70.0) / 10.0) : 0.0f);
            }
        }
}

// Replays the steps of the quests listed before the current one to tell which buildings are hidden
// when it begins. The last step that names a building decides: Destroy followed by Build leaves it
// shown. A building no such step names is absent from the map.
std::map<int, bool> WorldEventBook::TownHiddenMap() const {
    std::map<int, bool> hidden;
    const auto& list = CurTownQuests();
    // The current quest itself is not replayed: with index 3 selected, quests 0 to 2 count. With
    // none selected the map is empty.
    const int upTo = _curQuestIndex < 0 ? 0 : std::min(_curQuestIndex, static_cast<int>(list.size()));
    for (int q = 0; q < upTo; ++q)
        for (const auto& step : list[q]->GetSubQuest()) switch (step->subQuestType()) {
                case E_SUBQUEST_TYPE_OBJECT_FOCUS:
                case E_SUBQUEST_TYPE_BUILD:
                case E_SUBQUEST_TYPE_POSITION_FOCUS: hidden[step->buildId()] = false; break;
                case E_SUBQUEST_TYPE_DESTROY: hidden[step->buildId()] = true; break;
                default: break;
            }
    return hidden;
}

}  // namespace tools::quest
