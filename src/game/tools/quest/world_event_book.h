#pragma once
// What the quest-event editor edits: the quests of every town in list order, the working copy
// of the current quest with its step selection, and the step clipboard, with the editor's
// operations and tests on them. The file is "TableExcel/quest_data_xml.xml" under the tool
// root.
//
// Quests whose town has no list (0 and 19) are held apart and written back unchanged. A save
// copies the old file into "TableExcel/Backup" before it replaces it atomically, and refuses
// to overwrite a file whose load failed. The working copy follows its quest: it is written back
// where that quest stands now, and never over another. Confirmations check at OK that what
// they were asked about is still there.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/quest/world_quest_info.h"

namespace tools::quest {

// The notices the book raises; an action runs on OK.
using NoticeFn = std::function<void(const std::string& text, std::function<void()> onOK)>;

class WorldEventBook {
public:
    static constexpr const char* kQuestFile = "TableExcel/quest_data_xml.xml";
    static constexpr int kFirstListTown = 1, kLastListTown = 18;

    explicit WorldEventBook(NoticeFn notice = nullptr) : _notice(std::move(notice)) {}
    void SetNotice(NoticeFn notice) { _notice = std::move(notice); }

    // ---- the list ---------------------------------------------------------------------------
    void InitEventlist();
    void LoadEventDataList();
    // True when the file and its backup were written.
    bool SaveEventDataList(bool showNoti);
    void SaveCurQuest();
    bool loadFailed() const { return _loadFailed; }

    int questTotalCount() const { return _questTotalCount; }
    int curTownIndex() const { return _curTownIndex; }
    // Sets the town, clamped to 1..19, as the town input is to show it; a town typed into the
    // input (OnSubmitTown) leaves the input's text as typed.
    void set_curTownIndex(int town);
    // Grows with every set_curTownIndex: the town input is rewritten when it moves.
    int townWrites() const { return _townWrites; }
    int curQuestIndex() const { return _curQuestIndex; }
    // The current town's quests (empty when it has none).
    const std::vector<WorldQuestInfoPtr>& CurTownQuests() const;
    std::vector<WorldQuestInfoPtr>* TownList(int town);
    const std::vector<std::pair<int, std::vector<WorldQuestInfoPtr>>>& towns() const { return _dicQuest; }
    // Every quest in save order: the town lists in the order their towns entered, then those
    // held apart.
    std::vector<WorldQuestInfoPtr> AllQuests() const;

    // ---- quests -----------------------------------------------------------------------------
    void SelectEvent(int index);
    void OnNewEventButtonClicked();
    void OnInsertEventButtonClicked();
    void DeleteEvent(int index);
    void AskMoveEvent(int index, bool up);
    void ChangeQuestListPosition(int curIndex, int changeIndex);
    void OnSubmitTown(const std::string& typed);
    void SetEventName(int index, const std::string& name);
    int SetEventBalloonID(int index, int balloonId);
    int SetQuestFriendID(int index, int townId);
    int SetQuestEpisode(int index, int episode);
    int SetQuestEpisodeOrder(int index, int order);
    int SetQuestQuestOrder(int index, int order);
    bool SetQuestPreQuest(int index, bool flag);
    int GetMaxQuestOrder() const;

    // ---- tests ------------------------------------------------------------------------------
    // The position of the first forbidden step at or after the first INPUT_ENABLE; -1 for none.
    int CheckCurQuest() const;
    // The first event identifier met twice; -1 when all differ.
    long long CheckQuestId() const;

    // ---- steps ------------------------------------------------------------------------------
    WorldQuestInfo* questInfo() const { return _questInfo.get(); }
    // The working copy as row data: its header map (empty without one) and its step maps.
    QuestDataMap GetQuestData() const;
    std::vector<QuestDataMap> GetSubQuestData() const;
    // The working copy becomes a new quest built from the map; none for null.
    void SetQuestData(const QuestDataMap* map);
    // The working copy's steps become new steps built from the maps.
    void SetSubQuestData(const std::vector<QuestDataMap>& steps);
    const std::vector<int>& lstSelectedSubQuestIndex() const { return _selected; }
    const std::vector<WorldSubQuestInfoPtr>& clipboard() const { return _lstCopiedSubQuest; }
    enum class Modifier { None, Shift, Control };
    void OnSelectAction(int index, Modifier modifier);
    void Add();
    void Insert();
    void Remove();
    void Copy();
    void Paste();
    void MoveUp();
    void MoveDown();
    void OnPlayEvent();
    void SetPositionOnMouse(int x, int y, int viewX, int viewY);
    void OnButtonMove(int dx, int dy);
    void CheckMoveTime();
    void SetAllMoveTimeDefault();
    // The building preview of the current quest: build id to hidden, for the quests before it.
    std::map<int, bool> TownHiddenMap() const;

    // A new step with the editor's defaults.
    static WorldSubQuestInfoPtr NewStep();
    // The display name of the towns the batch move knows.
    static std::optional<std::string> TownDisplayName(int town);

    // Raised after any change the rows must show.
    std::function<void()> onChanged;
    // Raised when another quest's steps are shown: the step list goes back to its start.
    std::function<void()> onStepsReset;
    // Raised when the list is emptied (a load among them): both lists go back to their start.
    std::function<void()> onListReset;

private:
    void Notice(const std::string& text, std::function<void()> onOK = nullptr);
    bool StepTestPasses();
    void EndCurrentQuest();
    void Changed() {
        if (onChanged) onChanged();
    }
    int PositionOf(const WorldQuestInfo* quest) const;
    static float MoveDistance(const std::vector<WorldSubQuestInfoPtr>& steps, int index, bool* found);

    NoticeFn _notice;
    std::vector<std::pair<int, std::vector<WorldQuestInfoPtr>>> _dicQuest;
    std::vector<WorldQuestInfoPtr> _heldApart;
    std::vector<WorldSubQuestInfoPtr> _lstCopiedSubQuest;
    WorldQuestInfoPtr _questInfo;
    // The stored quest the working copy was taken from.
    WorldQuestInfoPtr _questSource;
    int _questTotalCount = 0;
    int _curTownIndex = -1;
    int _townWrites = 0;
    int _curQuestIndex = -1;
    std::vector<int> _selected;  // descending
    bool _loadFailed = false;
};

}  // namespace tools::quest
