// The quest characters' walks, actions, balloons, marks and the removal that keeps the
// characters a script is about to use.
#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/values/enum_names.h"
#include "game/app/vx_common.h"
#include "game/core/player_place.h"
#include "game/core/user_types.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_visit_info.h"

using engine::NextFrame;
using engine::Routine;
using engine::Vec3;

// Sends the character to the spot TurnTowardQuestPlace returns and stays pending until the walk
// ends. For a missing character it waits one frame and finishes, so a caller awaiting it still
// gives up a frame.
Routine WorldPlayerControl::MoveQuestCharacter(int friendType, Vec3 position, int depth, float duration) {
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) {
        co_await NextFrame();
        co_return;
    }
    // The flag is shared because the callback belongs to the character and may be called after
    // this routine has been stopped; a local variable would be gone by then.
    auto done = std::make_shared<bool>(false);
    object->MovePlayer(TurnTowardQuestPlace(*object, position, depth), duration, [done] { *done = true; });
    engine::Ref<WorldPlayerObject> alive(object);
    // A later move completes this one; a removed character ends the walk too.
    while (!*done && alive && alive->isMoving()) co_await NextFrame();
}

// Facing and animation are set only on a character that stands still, so a walk in progress keeps
// its own. Depth and the event info are updated in both cases, and a depth of -1 keeps the current
// one.
void WorldPlayerControl::ActionQuestCharacter(int friendType, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP flip,
                                              int depth) {
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) return;
    if (!object->isMoving() && object->manager()) {
        object->manager()->set_flipState(flip);
        object->manager()->set_friendsAni(state);
    }
    if (depth != -1) object->set_objectDepth(depth);
    object->UpdateEventFriendsInfo();
}

// The timed variant, for scripts that wait for the action. Unlike the plain overload it has no
// "keep" value for depth, which is assigned as passed. With a duration of zero or less the new
// state stays and the routine ends at once.
Routine WorldPlayerControl::ActionQuestCharacter(int friendType, E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP flip,
                                                 int depth, float duration) {
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) co_return;
    if (!object->isMoving() && object->manager()) {
        object->manager()->set_flipState(flip);
        object->manager()->set_friendsAni(state);
    }
    object->set_objectDepth(depth);
    object->UpdateEventFriendsInfo();
    if (duration <= 0) co_return;
    engine::Ref<WorldPlayerObject> alive(object);
    co_await engine::Seconds(duration);
    // The character can be removed during the wait, so the reference is tested again before its
    // manager is touched.
    if (alive && alive->manager()) alive->manager()->set_friendsAni(E_WORLDPLAYER_STATE_IDLE_1_LOOP);
}

void WorldPlayerControl::ShowBalloon(int friendType, const std::string& strText, bool doSkipAnim) {
    if (WorldPlayerObject* object = QuestCharacter(friendType)) object->ShowBalloon(strText, doSkipAnim);
}

void WorldPlayerControl::CloseBalloon(int friendType) {
    if (WorldPlayerObject* object = QuestCharacter(friendType)) object->CloseBalloon(false);
}

// First collects the characters named by the script rows, then removes the other quest characters.
// An empty list, or one without rows of the accepted types, therefore removes all five.
void WorldPlayerControl::RemoveAllQuestCharacterExceptList(const std::vector<std::pair<int, std::string>>& lstData) {
    std::vector<int> keep;
    for (const auto& [type, opt1] : lstData) {
        if (type != 7 && type != 8 && type != 9 && type != 12 && type != 24 && type != 25) continue;
        int index = engine::ParseEnum<E_FRIENDS_INDEX>(opt1);
        if (index == E_FRIENDS_INDEX_NONE) {
            // For these two types a row without a character cancels the whole removal, even if
            // earlier rows already filled the keep list. For the other types such a row is just
            // skipped.
            if (type == 8 || type == 24) return;
            continue;
        }
        if (!std::ranges::count(keep, index)) keep.push_back(index);
    }
    WorldPoolControl* pools = WorldPoolControl::instance();
    // Looks up each index instead of iterating over the map, so erasing inside the loop is
    // harmless. Entries outside 1 to 5 are not touched.
    for (int index = E_FRIENDS_INDEX_1; index <= E_FRIENDS_INDEX_5; ++index) {
        if (std::ranges::count(keep, index)) continue;
        auto it = _dicQuest.find(index);
        if (it == _dicQuest.end()) continue;
        if (WorldPlayerObject* object = it->second.Get()) {
            object->ReturnCharacter(true);
            // The node's name is the template key, so it has to be unchanged since the pool handed
            // the visual out.
            if (pools) pools->ReleaseObject(this, WorldTownType::COMMON, object->node().Name(), &object->node());
        }
        // Erased even when the character itself is already gone, so no dead entry stays in the
        // map.
        _dicQuest.erase(it);
    }
}

// E_FRIENDS_INDEX_NONE addresses every quest character, any other index just that one.
void WorldPlayerControl::PlayFriendsAction(int friendIndex, E_WORLDPLAYER_STATE state) {
    for (auto& [index, ref] : _dicQuest) {
        if (friendIndex != E_FRIENDS_INDEX_NONE && index != friendIndex) continue;
        WorldPlayerObject* object = ref.Get();
        if (!object || !object->manager()) continue;
        bool talk = state == E_WORLDPLAYER_STATE_TALK || state == E_WORLDPLAYER_STATE_TALK_LOOP;
        // Talking does not interrupt a walk animation; other states replace it.
        if (talk && object->manager()->friendsAni() == E_WORLDPLAYER_STATE_WALK) continue;
        object->manager()->set_friendsAni(state);
    }
}

int WorldPlayerControl::CurrentQuestFriends() {
    VXCommon* common = VXCommon::Existing();
    return common ? static_cast<int>(common->currentQuestFriends) : static_cast<int>(E_FRIENDS_INDEX_1);
}

// Rewrites the mark of every quest character, so the previous holder loses it in the same pass.
// With current friend 3, marks enabled, no quest running and the player at home, entry 3 gets true
// and the rest false; while visiting, all get false.
void WorldPlayerControl::UpdateQuestFriends() {
    int current = CurrentQuestFriends();
    bool marks = _isQuestMarkEnabled && !_isQuestProccesing && !PlayerPlace::Visiting();
    for (auto& [index, ref] : _dicQuest)
        if (WorldPlayerObject* object = ref.Get()) object->set_isQuestFriends(marks && index == current);
}

// Sets the marks directly, without the conditions of UpdateQuestFriends and without storing
// anything, so the next UpdateQuestFriends overrides it.
void WorldPlayerControl::SetQuestMark(bool enable) {
    int current = CurrentQuestFriends();
    for (auto& [index, ref] : _dicQuest)
        if (WorldPlayerObject* object = ref.Get()) object->set_isQuestFriends(enable && index == current);
}

// During a running quest only the flag is stored; the marks change at the next UpdateQuestFriends.
void WorldPlayerControl::EnableQuestMark(bool isEnable) {
    _isQuestMarkEnabled = isEnable;
    if (!_isQuestProccesing) UpdateQuestFriends();
}
