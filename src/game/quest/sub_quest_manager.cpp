/*
 * Plays the steps of a quest. Execute turns one step record, a master-data row or an editor
 * record, into a coroutine for its handler, and ExecuteSubQuest awaits it so that the step ends
 * when its effect does. ExecuteImmediatly is the route for skipped steps: it applies the lasting
 * effects without waiting for them. The handlers drive the world, the dialog window and the town
 * buildings through singletons and optional hooks. Speech and action steps also ask for the type
 * of the following step, because that decides whether the dialog window stays open between them. A
 * few members carry state from step to step: the fade flag and, for editor previews, the next type
 * and the changed buildings.
 */
#include "game/quest/sub_quest_manager.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/values/enum_names.h"
#include "engine/values/text.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/core/player_prefs_secure.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_utils.h"
#include "game/quest/world_quest_info.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_player.h"
#include "game/world/world_tables.h"
#include "game/world/world_tool_hooks.h"

using engine::NextFrame;
using engine::Routine;
using engine::Vec3;

MABREL_COMPONENT(SubQuestManager)

void SubQuestManager::Describe(engine::Type<SubQuestManager>&) {}

namespace {

std::vector<std::string> Split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, delimiter)) parts.push_back(part);
    // getline yields no field after a final delimiter, so the empty one is added here: "4;" gives
    // "4" and "". An empty text gives no parts at all, which callers must expect before they index
    // the result.
    if (!text.empty() && text.back() == delimiter) parts.emplace_back();
    return parts;
}

// The quest-event editor of the tool scenes, which previews its quest in the live town.
bool EditorPresent() { return ToolPresence::Has(ToolEditor::Quest); }
// The town layout editor of the tool scenes (the quest-event editor's scene shows the town as
// the layout editor does).
bool LayoutEditorPresent() { return WorldToolHooks::layoutEditorExists && WorldToolHooks::layoutEditorExists(); }

}  // namespace

// ---- option texts ------------------------------------------------------------------------------

Vec3 SubQuestManager::ParsePosition(const std::string& text) {
    // Both axes change sign on the way into the world: "120x-45" becomes (-120, 45, 0). Parts
    // after the second are ignored.
    auto parts = Split(text, 'x');
    // An empty option text also ends here, as it splits into no parts. The exception is a
    // std::exception, so the handlers in ExecuteSubQuest and ExecuteImmediatly log it with the
    // row's keyname.
    if (parts.size() < 2) throw std::invalid_argument("position \"" + text + "\" has no x");
    return Vec3(-static_cast<float>(Extension::ToInt(parts[0])), -static_cast<float>(Extension::ToInt(parts[1])), 0);
}

std::pair<E_WORLDPLAYER_STATE, E_WORLD_PLAYER_FLIP> SubQuestManager::ParseAnimation(const std::string& text) {
    auto parts = Split(text, '/');
    // Unlike a bad position, a text without exactly one state and one facing is not refused: the
    // character idles facing left.
    if (parts.size() != 2) return {E_WORLDPLAYER_STATE_IDLE_1_LOOP, E_WORLD_PLAYER_FLIP_LEFT};
    return {engine::ParseEnum<E_WORLDPLAYER_STATE>(parts[0]), engine::ParseEnum<E_WORLD_PLAYER_FLIP>(parts[1])};
}

int SubQuestManager::ParseFriend(const std::string& text) { return engine::ParseEnum<E_FRIENDS_INDEX>(text); }

// Tells whether the dialog window may go once the current step is over. An action step keeps it
// open because ActionCharacter does the closing itself afterwards. NONE, the end of the quest,
// allows closing.
bool SubQuestManager::canCloseDialog(E_SUBQUEST_TYPE next) {
    return next != E_SUBQUEST_TYPE_DIALOG && next != E_SUBQUEST_TYPE_QUEST_ACTION &&
           next != E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER && next != E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER &&
           next != E_SUBQUEST_TYPE_DIALOG_SHOW;
}

E_SUBQUEST_TYPE SubQuestManager::GetNextSubQuestType() const {
    // In an editor preview the next type is the one handed to ExecuteSubQuest with the record,
    // since the quest manager is not what runs those steps.
    if (EditorPresent()) return _nextSubQuestType;
    // No manager, no current step and no following step all answer NONE, which canCloseDialog
    // takes as leave to close.
    if (!m_QuestManager || !m_QuestManager->GetCurSubQuest()) return E_SUBQUEST_TYPE_NONE;
    auto next = m_QuestManager->GetNextSubQuest(1);
    return next ? static_cast<E_SUBQUEST_TYPE>(next->type) : E_SUBQUEST_TYPE_NONE;
}

bool SubQuestManager::DialogOpen() { return UIDialog::instance() != nullptr; }

// ---- entry points ------------------------------------------------------------------------------------

Routine SubQuestManager::ExecuteSubQuest(std::shared_ptr<QuestsubdataSQLData> row) {
    // The row is held by a shared pointer taken by value, so the coroutine's own copy keeps it
    // alive while the step is suspended. An empty step means there is nothing to wait for.
    std::optional<Routine> step;
    try {
        // The option texts are parsed inside this call, so malformed ones are caught here. The
        // await below stands outside the try, and what comes out of it goes on to the caller.
        step = Execute(*row);
    } catch (const std::exception& e) {
        // Malformed data ends the step (the runner waits for its end) and is reported.
        engine::Log::Error("quest step {} refused: {}", row->keyname, e.what());
    }
    // A step without a routine, whether done at once or refused, still takes one frame, so a run
    // of such steps does not pass within a single frame.
    if (step)
        co_await std::move(*step);
    else
        co_await NextFrame();
}

Routine SubQuestManager::ExecuteSubQuest(std::shared_ptr<WorldSubQuestInfo> row, E_SUBQUEST_TYPE nextType) {
    // Stored before the step starts, because the speech and action handlers read it through
    // GetNextSubQuestType while they run.
    _nextSubQuestType = nextType;
    std::optional<Routine> step = Execute(*row);
    if (step)
        co_await std::move(*step);
    else
        co_await NextFrame();
}

// Picks the handler for a master row. What opt1 to opt4 mean depends on the type: opt1 mostly
// names the target, opt2 a place, slot or animation, opt3 often a zoom or depth and opt4 often a
// time. An empty result means the work is already done or the type has no handler. The parsers may
// throw, so callers need a handler for that.
std::optional<Routine> SubQuestManager::Execute(const QuestsubdataSQLData& row) {
    const auto type = static_cast<E_SUBQUEST_TYPE>(row.type);
    switch (type) {
        case E_SUBQUEST_TYPE_WAIT_TIME: return Delay(Extension::ToFloat(row.opt4));
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
            // Without a position argument this picks the overload that moves the camera to the
            // building before its look is chosen.
            return FocusBuilding(row.opt1, Extension::ToFloat(row.opt3), Extension::ToFloat(row.opt4), false);
        case E_SUBQUEST_TYPE_CAMERA:
            return MoveCamera(ParsePosition(row.opt2), Extension::ToFloat(row.opt3), Extension::ToFloat(row.opt4));
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
            // A master summon carries no facing: the character arrives facing left, as a
            // default step record does.
            return SummonQuestCharacter(ParseFriend(row.opt1), ParsePosition(row.opt2), E_WORLD_PLAYER_FLIP_LEFT,
                                        Extension::ToInt(row.opt3));
        case E_SUBQUEST_TYPE_QUEST_EXIT: return ExitQuestCharacter(ParseFriend(row.opt1));
        case E_SUBQUEST_TYPE_QUEST_MOVE:
            return MoveQuestCharacter(ParseFriend(row.opt1), ParsePosition(row.opt2), Extension::ToInt(row.opt3),
                                      Extension::ToFloat(row.opt4));
        case E_SUBQUEST_TYPE_BUILD: {
            // The building is made visible before its look is chosen. The zeros in the next line
            // only select the overload that leaves the camera alone; that overload does not read
            // them.
            SetTownHidden(Extension::ToInt(row.opt1), false);
            return FocusBuilding(row.opt1, Vec3(0), 0, 0, false);
        }
        case E_SUBQUEST_TYPE_DESTROY: return Destroy(Extension::ToInt(row.opt1));
        case E_SUBQUEST_TYPE_QUEST_ACTION: {
            auto [state, facing] = ParseAnimation(row.opt2);
            return ActionCharacter(ParseFriend(row.opt1), state, facing, Extension::ToInt(row.opt3),
                                   Extension::ToFloat(row.opt4));
        }
        case E_SUBQUEST_TYPE_FADEIN: return Fade(true, Extension::ToFloat(row.opt4));
        case E_SUBQUEST_TYPE_FADEOUT: return Fade(false, Extension::ToFloat(row.opt4));
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER: {
            int slot = Extension::ToInt(row.opt2);
            // Characters in slots above 4 are mirrored: slot 4 is drawn as it is, slot 5 is
            // flipped.
            return AddCharacter(slot, row.opt3, slot > 4);
        }
        case E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER: return RemoveCharacter(Extension::ToInt(row.opt2));
        case E_SUBQUEST_TYPE_DIALOG_SHOW: {
            bool skip = Extension::ToBoolean(row.opt4);
            int slot = Extension::ToInt(row.opt2);
            // A tutorial speech passes on its key, not its translated text, because ShowDialog
            // reads the lesson's order from the end of the key. Other speeches are translated
            // here.
            if (row.opt1.starts_with("TEXT_TUTO_")) return ShowDialog(slot, row.opt1, true, E_DIALOG_TYPE_NORMAL, skip);
            return ShowDialog(slot, YUUtils::GetText(row.opt1, true, false), false, E_DIALOG_TYPE_NORMAL, skip);
        }
        case E_SUBQUEST_TYPE_POSITION_FOCUS:
            return FocusBuilding(row.opt1, ParsePosition(row.opt2), Extension::ToFloat(row.opt3),
                                 Extension::ToFloat(row.opt4), false);
        case E_SUBQUEST_TYPE_OPEN_TOWN: return OpenTown(engine::ParseEnum<E_FRIENDS_TOWN_TYPE>(row.opt1));
        case E_SUBQUEST_TYPE_OPEN_UI:
            return OpenUI(row.opt1, Extension::ToInt(row.opt2), Extension::ToBoolean(row.opt3),
                          Extension::ToBoolean(row.opt4));
        case E_SUBQUEST_TYPE_CLOSE_UI: return CloseUI(row.opt1, Extension::ToInt(row.opt2));
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
            return ShowBalloon(ParseFriend(row.opt1), YUUtils::GetText(row.opt2, true, false),
                               Extension::ToFloat(row.opt3), Extension::ToBoolean(row.opt4));
        case E_SUBQUEST_TYPE_INPUT_ENABLE: {
            // The completion routine is returned after the input is unlocked, so the step lasts
            // until that routine ends, while the player can already act.
            Routine completion = m_QuestManager->SendCompleteQuestPacket(false);
            if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(true);
            return completion;
        }
        case E_SUBQUEST_TYPE_INPUT_DISABLE:
            if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(false);
            return std::nullopt;
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER: return UpdateQuestCharacter(ParseFriend(row.opt1));
        default: return std::nullopt;
    }
}

std::optional<Routine> SubQuestManager::Execute(const WorldSubQuestInfo& row) {
    // The same change of sign as in ParsePosition, so a place of 120 and -45 means the same spot
    // in either kind of record. The id becomes text because FocusBuilding takes it in that form.
    const auto position = Vec3(-static_cast<float>(row.xPos()), -static_cast<float>(row.yPos()), 0);
    const std::string id = std::to_string(row.buildId());
    switch (row.subQuestType()) {
        case E_SUBQUEST_TYPE_WAIT_TIME: return Delay(row.duration());
        case E_SUBQUEST_TYPE_OBJECT_FOCUS:
            // In a preview the building may be hidden, so it is shown before the camera travels to
            // it. The master row route does not do this for a focus step.
            SetTownHidden(row.buildId(), false);
            return FocusBuilding(id, row.scale(), row.duration(), false);
        case E_SUBQUEST_TYPE_CAMERA: return MoveCamera(position, row.scale(), row.duration());
        case E_SUBQUEST_TYPE_QUEST_SUMMON:
            return SummonQuestCharacter(row.friendType(), position, row.flip(), row.depth());
        case E_SUBQUEST_TYPE_QUEST_EXIT: return ExitQuestCharacter(row.friendType());
        case E_SUBQUEST_TYPE_QUEST_MOVE:
            return MoveQuestCharacter(row.friendType(), position, row.depth(), row.duration());
        case E_SUBQUEST_TYPE_BUILD:
            SetTownHidden(row.buildId(), false);
            // The building is first registered with its default variation. ChooseVariation,
            // reached through FocusBuilding, may register another one afterwards.
            m_QuestManager->AddQuestBuild(-1, row.buildId(), GetVariationID(row.buildId()));
            return FocusBuilding(id, position, row.scale(), row.duration(), false);
        case E_SUBQUEST_TYPE_DESTROY: return Destroy(row.buildId());
        case E_SUBQUEST_TYPE_QUEST_ACTION:
            return ActionCharacter(row.friendType(), row.state(), row.flip(), row.depth(), row.duration());
        case E_SUBQUEST_TYPE_FADEIN: return Fade(true, row.duration());
        case E_SUBQUEST_TYPE_FADEOUT: return Fade(false, row.duration());
        case E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER: {
            int slot = Extension::ToInt(row.talkSlotId());
            return AddCharacter(slot, row.talkPrefabName(), slot > 4);
        }
        case E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER: return RemoveCharacter(Extension::ToInt(row.talkSlotId()));
        case E_SUBQUEST_TYPE_DIALOG_SHOW:
            return ShowDialog(Extension::ToInt(row.talkSlotId()), YUUtils::GetText(row.talkId(), true, false), false,
                              E_DIALOG_TYPE_NORMAL, row.skipTalkAnim());
        case E_SUBQUEST_TYPE_POSITION_FOCUS:
            SetTownHidden(row.buildId(), false);
            return FocusBuilding(id, position, row.scale(), row.duration(), false);
        case E_SUBQUEST_TYPE_OPEN_TOWN: {
            // Values from 2 to 18 pass through unchanged; others, such as 0 or 19, open the first
            // town instead.
            int town = row.townType() >= 2 && row.townType() <= 18 ? row.townType() : E_FRIENDS_TOWN_TYPE_TOWN1;
            return OpenTown(town);
        }
        case E_SUBQUEST_TYPE_BALLOON_SHOW:
            return ShowBalloon(row.friendType(), YUUtils::GetText(row.talkId(), true, false), row.duration(),
                               row.skipTalkAnim());
        case E_SUBQUEST_TYPE_INPUT_ENABLE:
            // A preview unlocks the input without sending the completion packet that the master
            // row route sends.
            if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(true);
            return std::nullopt;
        case E_SUBQUEST_TYPE_INPUT_DISABLE:
            if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(false);
            return std::nullopt;
        case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER: return UpdateQuestCharacter(row.friendType());
        // Opening and closing a UI screen have no case for editor records, so in a preview such a
        // step just takes its one frame.
        default: return std::nullopt;
    }
}

// ---- skip ------------------------------------------------------------------------------------------

std::optional<engine::RoutineHandle> SubQuestManager::ExecuteImmediatly(const QuestsubdataSQLData& row) {
    // Applies a skipped step. A handle is returned for the routines a caller may want to follow,
    // such as a summon or an action. Leaving a character and changing the quest character are
    // started without one, and the remaining cases finish at once.
    std::optional<engine::RoutineHandle> handle;
    const auto type = static_cast<E_SUBQUEST_TYPE>(row.type);
    try {
        // Building steps have an effect here only while the layout editor is present. Otherwise
        // these four types fall through both switches and change nothing.
        if (LayoutEditorPresent()) {
            switch (type) {
                case E_SUBQUEST_TYPE_OBJECT_FOCUS:
                    // Zero seconds for the camera and skip set to true: the building gets its
                    // look, but BuildPrefab is not played.
                    handle = StartRoutine(FocusBuilding(row.opt1, Extension::ToFloat(row.opt3), 0, true));
                    break;
                case E_SUBQUEST_TYPE_BUILD:
                    SetTownHidden(Extension::ToInt(row.opt1), false);
                    handle = StartRoutine(FocusBuilding(row.opt1, Vec3(0), 0, 0, false));
                    break;
                case E_SUBQUEST_TYPE_DESTROY:
                    // The same registration and hiding as in Destroy, without DestroyPrefab being
                    // played in between.
                    m_QuestManager->AddQuestBuild(Extension::ToInt(row.opt1), -1, -1);
                    SetTownHidden(Extension::ToInt(row.opt1), true);
                    break;
                case E_SUBQUEST_TYPE_POSITION_FOCUS:
                    handle = StartRoutine(FocusBuilding(row.opt1, Vec3(0), 0, 0, true));
                    break;
                default: break;
            }
        }
        WorldControl* world = WorldControl::instance();
        switch (type) {
            case E_SUBQUEST_TYPE_CAMERA:
                if (LayoutEditorPresent() && world)
                    world->GotoWorldPosition(ParsePosition(row.opt2), Extension::ToFloat(row.opt3));
                break;
            case E_SUBQUEST_TYPE_QUEST_SUMMON:
                return StartRoutine(SummonQuestCharacter(ParseFriend(row.opt1), ParsePosition(row.opt2),
                                                         E_WORLD_PLAYER_FLIP_LEFT, Extension::ToInt(row.opt3)));
            case E_SUBQUEST_TYPE_QUEST_EXIT: StartRoutine(ExitQuestCharacter(ParseFriend(row.opt1))); break;
            case E_SUBQUEST_TYPE_QUEST_MOVE:
                // Without a duration this is the plain overload, not a routine, so it takes effect
                // in the call and needs no StartRoutine.
                MoveQuestCharacter(ParseFriend(row.opt1), ParsePosition(row.opt2), Extension::ToInt(row.opt3));
                break;
            case E_SUBQUEST_TYPE_QUEST_ACTION: {
                auto [state, facing] = ParseAnimation(row.opt2);
                // The duration is 0, but the action may still take time in the world, so its
                // handle is returned.
                return StartRoutine(
                    ActionCharacter(ParseFriend(row.opt1), state, facing, Extension::ToInt(row.opt3), 0));
            }
            case E_SUBQUEST_TYPE_FADEIN:
                // A skipped fade-in must still uncover a screen that an earlier, played fade-out
                // left covered. A skipped fade-out has no case, so it never covers the screen.
                if (isFadeOut) UndoFadeOut();
                break;
            case E_SUBQUEST_TYPE_OPEN_TOWN:
                // Opens the town directly, without removing its cloud through DestroyPrefab as
                // OpenTown does. Both require the sky to be enabled.
                if (world && world->isSkyEnabled())
                    world->SetOpenTown(engine::ParseEnum<E_FRIENDS_TOWN_TYPE>(row.opt1));
                break;
            case E_SUBQUEST_TYPE_INPUT_ENABLE:
                if (world) world->SetQuestInputEnable(true);
                break;
            case E_SUBQUEST_TYPE_INPUT_DISABLE:
                if (world) world->SetQuestInputEnable(false);
                break;
            case E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER:
                StartRoutine(UpdateQuestCharacter(ParseFriend(row.opt1)));
                break;
            default: break;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("quest step {} refused: {}", row.keyname, e.what());
    }
    return handle;
}

// ---- clean-up after an editor preview ---------------------------------------------------------------

void SubQuestManager::RestoreBuilding() {
    // Puts each building touched by the preview back to the opposite of the last state set: one
    // that a step showed, stored as false, is hidden again.
    WorldControl* world = WorldControl::instance();
    if (world)
        for (const auto& [id, hidden] : _dicHidden) world->SetTownHidden(id, !hidden);
    // Emptied so that a second call, or the next preview, does not turn the same buildings over
    // again.
    _dicHidden.clear();
    if (world) world->UpdateCloud();
}

void SubQuestManager::UndoFadeOut() {
    if (!isFadeOut) return;
    // Fades in over a hundredth of a second, practically at once. The flag is cleared below even
    // when no fade hook is installed.
    if (auto& fade = QuestHooks::Get().screenFade) fade(true, 0.01f, 1, 1, 1, 1);
    isFadeOut = false;
}

void SubQuestManager::RemoveUI() {
    engine::Log::Info("RemoveUI");
    if (UIManager* ui = UIManager::instance()) ui->RemoveUIAll(E_UI_LAYER_POPUP);
}

void SubQuestManager::SetTownHidden(int objectId, bool hidden) {
    // In the editor the change goes straight to the world and is remembered for RestoreBuilding.
    // In the game it goes through the town object manager and nothing is remembered here.
    if (EditorPresent()) {
        if (WorldControl* world = WorldControl::instance()) world->SetTownHidden(objectId, hidden);
        // A later step on the same building overwrites its entry, so the map holds one value per
        // id, the last one set.
        _dicHidden[objectId] = hidden;
        return;
    }
    TownObjectManager::Get().SetTownHidden(objectId, hidden, true);
    engine::Log::Info("SetTownHidden(Do not Save) : buildID = {} Hidden = {}", objectId, hidden ? "True" : "False");
}

int SubQuestManager::GetVariationID(int objectId) {
    auto row = WorldTables::Get().Town(objectId);
    // An object without a row in the town table gets variation 0.
    return row ? Extension::ToInt(row->variation_a) : 0;
}

// ---- step handlers --------------------------------------------------------------------------------

Routine SubQuestManager::Delay(float seconds) {
    engine::Log::Info("Delay : {}", seconds);
    co_await engine::Seconds(seconds);
}

Routine SubQuestManager::MoveCamera(Vec3 position, float zoom, float seconds) {
    if (WorldControl* world = WorldControl::instance())
        co_await world->GotoWorldPosition(position, zoom, seconds, Vec3(0));
}

Routine SubQuestManager::MoveToBuilding(int objectId, float zoom, float seconds) {
    if (WorldControl* world = WorldControl::instance())
        co_await world->GoToWorldObjectAsync(objectId, zoom, seconds, engine::Vec2(0));
}

// The id text is taken by value because the coroutine goes on using its parameters after the
// caller's text may be gone. A text that is not a number ends the step quietly.
Routine SubQuestManager::FocusBuilding(std::string idText, float zoom, float seconds, bool skip) {
    auto parsed = engine::ParseInt(idText);
    if (!parsed) co_return;
    int id = *parsed;
    if (WorldControl* world = WorldControl::instance())
        co_await world->GoToWorldObjectAsync(id, zoom, seconds, engine::Vec2(0, 70));
    co_await ChooseVariation(id, skip, false);
    co_await NextFrame();
}

Routine SubQuestManager::FocusBuilding(std::string idText, Vec3 position, float zoom, float seconds, bool skip) {
    // The camera stays where the quest's last camera step put it: the place, zoom and time of
    // the row are not used here.
    (void)position, (void)zoom, (void)seconds;
    auto parsed = engine::ParseInt(idText);
    if (!parsed) co_return;
    // The last argument lets ChooseVariation show the building itself when there is a single
    // variation; the other overload passes false.
    co_await ChooseVariation(*parsed, skip, true);
    co_await NextFrame();
}

// Settles which look a building gets, registers it with the quest manager and plays the build
// unless skipped. An id without a row in the town table does nothing.
Routine SubQuestManager::ChooseVariation(int id, bool skip, bool showFirst) {
    auto row = WorldTables::Get().Town(id);
    if (!row) co_return;
    const auto parts = Split(row->variations, ';');
    // The number of parts decides the path: "1;2;3" offers a choice, "4" is built directly, and an
    // empty text does neither. "4;" counts as two parts, since Split keeps the empty field at the
    // end.
    if (parts.size() > 1) {
        // The callback may come later than this line, even after the routine has ended. The shared
        // slot keeps what it writes valid and lets the code below see the object if it has
        // arrived.
        auto kept = std::make_shared<engine::Ref<WorldObject>>();
        if (WorldControl* world = WorldControl::instance())
            world->GetWorldNormalObject(id, [kept](WorldObject* visual) {
                if (!visual) return;
                *kept = visual;
                visual->SetSpritePikaCustom(true);
            });
        bool skipBuildPrefab = false;
        if (auto& screen = QuestHooks::Get().buildSetting) {
            // The screen reports through the pointer whether the build is to be left out. The flag
            // lives in the coroutine's frame, so it stays valid while this await is suspended.
            co_await screen(m_QuestManager, id, &skipBuildPrefab);
        } else {
            // No building-setting screen: the quest builds the object's default look.
            int variation = GetVariationID(id);
            engine::Log::Info("quest build {}: no building-setting screen, variation {}", id, variation);
            m_QuestManager->AddQuestBuild(-1, id, variation);
            TownObjectManager::Get().SelectTownVariation(id, variation);
        }
        // The cancel flag is read after the screen has closed, since the player may have cancelled
        // there. When the build is not played, the custom sprite state set above is switched off
        // again, provided the object was delivered and still exists.
        if (!skip && !skipBuildPrefab && !m_QuestManager->bCanceled) {
            if (QuestUtils* utils = QuestUtils::instance()) co_await utils->BuildPrefab(id);
        } else if (*kept) {
            (*kept)->SetSpritePikaCustom(false);
        }
        co_return;
    }
    if (parts.size() == 1) {
        auto variation = engine::ParseInt(parts[0]);
        if (!variation) co_return;
        if (showFirst) SetTownHidden(id, false);
        m_QuestManager->AddQuestBuild(-1, id, *variation);
        TownObjectManager::Get().SelectTownVariation(id, *variation);
        if (!skip)
            if (QuestUtils* utils = QuestUtils::instance()) co_await utils->BuildPrefab(id);
    }
}

Routine SubQuestManager::SummonQuestCharacter(int character, Vec3 position, E_WORLD_PLAYER_FLIP facing, int depth) {
    engine::Log::Info("SummonCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    if (WorldControl* world = WorldControl::instance())
        co_await world->SummonQuestCharacter(character, position, facing, depth);
}

Routine SubQuestManager::UpdateQuestCharacter(int character) {
    engine::Log::Info("UpdateQuestCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    // The character is stored first because the world's update below is called without naming one.
    if (VXCommon* common = VXCommon::Existing()) common->currentQuestFriends = static_cast<E_FRIENDS_INDEX>(character);
    if (WorldControl* world = WorldControl::instance()) co_await world->UpdateQuestCharacter();
    co_await NextFrame();
}

Routine SubQuestManager::ExitQuestCharacter(int character) {
    engine::Log::Info("ExitCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    if (WorldControl* world = WorldControl::instance()) co_await world->ExitQuestCharacter(character);
}

Routine SubQuestManager::MoveQuestCharacter(int character, Vec3 position, int depth, float seconds) {
    engine::Log::Info("MoveCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    if (WorldControl* world = WorldControl::instance())
        co_await world->MoveQuestCharacter(character, position, depth, seconds);
}

void SubQuestManager::MoveQuestCharacter(int character, Vec3 position, int depth) {
    engine::Log::Info("MoveCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    if (WorldControl* world = WorldControl::instance()) world->MoveQuestCharacter(character, position, depth);
}

Routine SubQuestManager::ActionCharacter(int character, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP facing,
                                         int depth, float seconds) {
    engine::Log::Info("ActionCharacter : {}", engine::EnumName(static_cast<E_FRIENDS_INDEX>(character)));
    // The window's state and the next step are both read before the await, as either may change
    // while the action runs.
    bool wasOpen = DialogOpen();
    E_SUBQUEST_TYPE next = GetNextSubQuestType();
    if (WorldControl* world = WorldControl::instance())
        co_await world->ActionQuestCharacter(character, state, facing, depth, seconds);
    // Closes a window that was open before the action and still is. With a speech, an action and
    // then a camera step, the speech leaves the window open, and it is closed here once the action
    // is over.
    if (wasOpen && DialogOpen() && canCloseDialog(next)) co_await CloseDialogWindow(false);
}

Routine SubQuestManager::Fade(bool fadeIn, float seconds) {
    // Without a fade hook the step still lasts its full time, so the pace of the quest does not
    // change.
    if (auto& fade = QuestHooks::Get().screenFade) fade(fadeIn, seconds, 1, 1, 1, 1);
    co_await engine::Seconds(seconds);
    // Set after the wait, so the flag tells that a fade-out has run its course, which is what
    // UndoFadeOut relies on.
    isFadeOut = !fadeIn;
}

Routine SubQuestManager::CloseDialogWindow(bool clearTutorial) {
    if (UIDialog* dialog = UIDialog::instance()) {
        if (clearTutorial)
            if (auto& clear = QuestHooks::Get().clearUI) clear();
        // Closing may take several frames, so the loop below waits until the instance is gone. A
        // following speech then sees no half-closed window and creates a new one. With no window
        // open the routine ends at once.
        dialog->OnCloseUI();
    }
    while (UIDialog::instance()) co_await NextFrame();
}

Routine SubQuestManager::ShowDialog(int focusedSlot, std::string text, bool tutorial, E_DIALOG_TYPE dialogType,
                                    bool skipTyping) {
    // An ordinary speech uses the dialog window. A tutorial speech goes to the tutorial hook, and
    // only when a tutorial is present. Both then share the closing logic at the end, except when
    // the quest's condition is already met.
    auto& hooks = QuestHooks::Get();
    bool tutorialPresent = hooks.tutorialPresent && hooks.tutorialPresent();
    if (!tutorial) {
        if (hooks.setDimming) hooks.setDimming(false);
        if (!DialogOpen())
            if (UIManager* ui = UIManager::instance())
                co_await ui->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
        // Looked up again after the await, because the window may have just been created, or may
        // still be missing if creation gave none.
        if (UIDialog* dialog = UIDialog::instance()) {
            dialog->KeepToScreenFoot();
            dialog->PlayOpening();
            dialog->ShowDialog(focusedSlot, text, kDialogLabelWidth, dialogType, skipTyping, "");
            co_await dialog->WaitForConfirmNext(3);
        }
    } else if (tutorialPresent) {
        QuestRow quest = m_QuestManager ? m_QuestManager->activeQuestData : nullptr;
        // When the active quest's condition is already met, the lesson is pointless: the window is
        // closed, the tutorial UI cleared, and the following step is not considered.
        if (quest && hooks.isCompleteQuestCondition &&
            hooks.isCompleteQuestCondition(quest->episode, quest->quest_order)) {
            co_await CloseDialogWindow(true);
            co_return;
        }
        // The order is the last part of the key: "TEXT_TUTO_12" gives 12, whose seen flag is
        // stored under "TUTODLG_12". A key that does not end in a number shows nothing.
        auto parts = Split(text, '_');
        auto order = parts.empty() ? std::nullopt : engine::ParseInt(parts.back());
        // A missing flag reads as 0, which counts as not yet seen. The manager is told of the
        // lesson after its dialog has ended.
        if (order && PlayerPrefsSecure::GetInt("TUTODLG_" + std::to_string(*order), 0) == 0 &&
            hooks.showTutorialDialog) {
            co_await hooks.showTutorialDialog(*order, focusedSlot, YUUtils::GetText(text, true, false));
            if (m_QuestManager) m_QuestManager->AddTutorialDialogCompleted(*order);
        }
    }
    // A lesson's speech that shows nothing (no lessons here, seen already, no order in its key)
    // still closes a window an earlier speech left open when no speech follows.
    E_SUBQUEST_TYPE next = GetNextSubQuestType();
    if (!canCloseDialog(next)) co_return;
    // This was the last step of a quest played with a tutorial. The input lock is lifted before
    // the completion hook is awaited, and the dialog window is closed after that hook has ended.
    if (next == E_SUBQUEST_TYPE_NONE && tutorialPresent) {
        if (hooks.setTutorialInputLock) hooks.setTutorialInputLock(false);
        if (hooks.onPreCompleteDialog && m_QuestManager && m_QuestManager->activeQuestData)
            co_await hooks.onPreCompleteDialog(*m_QuestManager->activeQuestData);
    }
    co_await CloseDialogWindow(tutorial);
}

// Shows one speech with a portrait on each side. It reuses an open window, creates one otherwise,
// and ends quietly if there still is none.
Routine SubQuestManager::Dialog(std::string key, std::string alignment, std::string left, std::string right) {
    if (!DialogOpen())
        if (UIManager* ui = UIManager::instance())
            co_await ui->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
    UIDialog* dialog = UIDialog::instance();
    if (!dialog) co_return;
    dialog->KeepToScreenFoot();
    dialog->PlayOpening();
    dialog->SetPortrait(left, right);
    // An empty alignment counts as "L".
    dialog->SetDialogText(YUUtils::GetText(key, true, false), alignment.empty() ? "L" : alignment);
    co_await dialog->WaitForConfirmNext(3);
    if (canCloseDialog(GetNextSubQuestType())) co_await CloseDialogWindow(false);
}

Routine SubQuestManager::AddCharacter(int slot, std::string assetName, bool mirror) {
    UIDialog::AddCharacter(slot, assetName, mirror);
    // Nothing is awaited; this statement makes the function a coroutine, so Execute can return it
    // like the other handlers.
    co_return;
}

Routine SubQuestManager::RemoveCharacter(int slot) {
    if (UIDialog* dialog = UIDialog::instance()) co_await dialog->RemoveCharacter(slot);
}

Routine SubQuestManager::ShowBalloon(int character, std::string text, float seconds, bool skipTyping) {
    if (WorldControl* world = WorldControl::instance())
        co_await world->TalkQuestCharacter(character, text, seconds, skipTyping);
}

Routine SubQuestManager::OpenUI(std::string templateName, int layer, bool transparent, bool wait) {
    UIManager* ui = UIManager::instance();
    if (!ui) co_return;
    auto uiLayer = static_cast<E_UI_LAYER>(layer);
    co_await ui->CreateUIAsync(uiLayer, templateName,
                               transparent ? E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT : E_UI_CREATE_MODE_ADDITIVE, true);
    if (!wait) co_return;
    // The reference is taken once creation has finished and turns empty when the screen is
    // destroyed, which is what ends the loop below. The step then lasts as long as the player
    // keeps the screen open.
    engine::Ref<engine::Node> screen(ui->GetUIObject(uiLayer, templateName));
    if (!screen) {
        engine::Log::Error("objUI is null");
        co_return;
    }
    while (screen) co_await NextFrame();
}

Routine SubQuestManager::CloseUI(std::string templateName, int layer) {
    (void)layer;  // the screen is looked for on the popup layer whatever is passed
    if (UIManager* ui = UIManager::instance()) ui->RemoveUI(E_UI_LAYER_POPUP, templateName);
    co_await NextFrame();
}

Routine SubQuestManager::WaitQuestComplete(std::string questIdText) {
    auto id = engine::ParseInt(questIdText);
    // A text that is not a number, or the id -1, means there is no quest to wait for.
    if (id && *id != -1 && m_QuestManager) co_await m_QuestManager->WaitForQuestComplete(*id);
}

Routine SubQuestManager::OpenTown(int town) {
    WorldControl* world = WorldControl::instance();
    if (!world || !world->isSkyEnabled()) co_return;
    WorldObjectInfo* cloud = world->GetCloudObject(town);
    // Shared ownership keeps the cloud's record alive while DestroyPrefab is suspended. A town
    // without a cloud passes a null record on.
    std::shared_ptr<WorldObjectInfo> record = cloud ? cloud->shared_from_this() : nullptr;
    if (QuestUtils* utils = QuestUtils::instance())
        co_await utils->DestroyPrefab(record, [town] {
            // The town is opened from the callback, not before it. The world is looked up afresh
            // because it may be gone by then.
            if (WorldControl* w = WorldControl::instance()) w->SetOpenTown(town);
        });
}

Routine SubQuestManager::Destroy(int objectId) {
    // A removal passes the object first and -1 for the rest, the reverse of a build, which passes
    // -1 first. It is registered before the prefab is played, so it does not depend on QuestUtils
    // being there.
    m_QuestManager->AddQuestBuild(objectId, -1, -1);
    QuestUtils* utils = QuestUtils::instance();
    if (!utils) co_return;
    // The callback may run after this component is gone, so it holds a reference it can test
    // instead of a bare this. The building is hidden from that callback, not when the step starts.
    engine::Ref<SubQuestManager> self(this);
    co_await utils->DestroyPrefab(objectId, [self, objectId] {
        if (self) self->SetTownHidden(objectId, true);
    });
}
