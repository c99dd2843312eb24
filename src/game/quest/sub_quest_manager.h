#pragma once
// The interpreter of one script step: given a "quest_sub_data" row (or the editor's
// WorldSubQuestInfo) it parses the type and option texts and runs the matching town action
// as a routine whose end tells the runner that the step is over. Order, waiting, skips and
// cancels belong to the runner (QuestManager), which adds one interpreter to its object.
//
// Option texts: integers and reals read as 0 when malformed, flags "true"/"false" or a
// positive number, characters and towns by member name or number, positions "AxB" acting
// at (-A, -B, 0), animations "STATE/FLIP".

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/characters/world_character.h"
#include "game/content/masters.h"
#include "game/quest/quest_types.h"
#include "game/ui/ui_dialog.h"

class QuestManager;
class WorldSubQuestInfo;

class SubQuestManager : public engine::Component {
public:
    static void Describe(engine::Type<SubQuestManager>& type);

    QuestManager* m_QuestManager = nullptr;

    // ---- what the runner calls ----------------------------------------------------------------
    engine::Routine ExecuteSubQuest(std::shared_ptr<QuestsubdataSQLData> row);
    engine::Routine ExecuteSubQuest(std::shared_ptr<WorldSubQuestInfo> row, E_SUBQUEST_TYPE nextType);
    // The step's routine, or none when the step has nothing to wait for.
    std::optional<engine::Routine> Execute(const QuestsubdataSQLData& row);
    std::optional<engine::Routine> Execute(const WorldSubQuestInfo& row);
    // Applies a step at once for a skip; the handle of a started routine to wait for, or none.
    std::optional<engine::RoutineHandle> ExecuteImmediatly(const QuestsubdataSQLData& row);
    void OnCompleteSubQuest(const QuestsubdataSQLData&) {}
    void RestoreBuilding();
    void UndoFadeOut();
    void RemoveUI();
    E_SUBQUEST_TYPE GetNextSubQuestType() const;
    static bool canCloseDialog(E_SUBQUEST_TYPE next);

    // ---- step handlers ---------------------------------------------------------------------------
    engine::Routine Delay(float seconds);
    engine::Routine MoveCamera(engine::Vec3 position, float zoom, float seconds);
    engine::Routine MoveToBuilding(int objectId, float zoom, float seconds);
    engine::Routine FocusBuilding(std::string idText, float zoom, float seconds, bool skip);
    engine::Routine FocusBuilding(std::string idText, engine::Vec3 position, float zoom, float seconds, bool skip);
    engine::Routine SummonQuestCharacter(int character, engine::Vec3 position, E_WORLD_PLAYER_FLIP facing, int depth);
    engine::Routine UpdateQuestCharacter(int character);
    engine::Routine ExitQuestCharacter(int character);
    engine::Routine MoveQuestCharacter(int character, engine::Vec3 position, int depth, float seconds);
    void MoveQuestCharacter(int character, engine::Vec3 position, int depth);
    engine::Routine ActionCharacter(int character, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP facing, int depth,
                                    float seconds);
    engine::Routine Fade(bool fadeIn, float seconds);
    engine::Routine ShowDialog(int focusedSlot, std::string text, bool tutorial = false,
                               E_DIALOG_TYPE dialogType = E_DIALOG_TYPE_NORMAL, bool skipTyping = false);
    engine::Routine Dialog(std::string key, std::string alignment, std::string left, std::string right);
    engine::Routine AddCharacter(int slot, std::string assetName, bool mirror);
    engine::Routine RemoveCharacter(int slot);
    engine::Routine ShowBalloon(int character, std::string text, float seconds, bool skipTyping);
    engine::Routine OpenUI(std::string templateName, int layer, bool transparent, bool wait);
    engine::Routine CloseUI(std::string templateName, int layer);
    engine::Routine WaitQuestComplete(std::string questIdText);
    void SetTownHidden(int objectId, bool hidden);
    static int GetVariationID(int objectId);

    // ---- option texts ------------------------------------------------------------------------------
    // "AxB" -> (-A, -B, 0); throws without an "x".
    static engine::Vec3 ParsePosition(const std::string& text);
    // "STATE/FLIP"; anything but two parts is IDLE_1_LOOP facing LEFT.
    static std::pair<E_WORLDPLAYER_STATE, E_WORLD_PLAYER_FLIP> ParseAnimation(const std::string& text);
    static int ParseFriend(const std::string& text);

    bool isFadeOut = false;
    E_SUBQUEST_TYPE _nextSubQuestType = E_SUBQUEST_TYPE_NONE;
    std::map<int, bool> _dicHidden;

private:
    static constexpr int kDialogLabelWidth = 472;
    engine::Routine CloseDialogWindow(bool clearTutorial);
    engine::Routine OpenTown(int town);
    engine::Routine Destroy(int objectId);
    engine::Routine ChooseVariation(int id, bool skip, bool showFirst);
    static bool DialogOpen();
};
