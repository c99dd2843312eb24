#pragma once
// Small helpers the whole game uses: delayed calls and routines on one hidden host that
// survives scene loads, calls of optional callbacks, transform shorthands, text-to-number
// conversions, world/town/town-number mapping, direction turns and a list shuffle.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/core/date_time.h"
#include "game/core/singleton.h"

namespace engine {
class ClipPlayer;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

enum class VXDirection { None = -1, South = 0, East = 1, North = 2, West = 3, MAX = 4, Random = 5 };

class Extension {
public:
    // The hidden host of delayed calls; made on first use, kept across scene loads.
    class Host : public MonoSingleton<Host> {
    public:
        void Awake() override;
    };

    static engine::RoutineHandle StartCoroutine(engine::Routine routine);
    static void StopCoroutine(const engine::RoutineHandle& handle);

    // Calls `action` after `seconds` of game time, or on the next frame for 0.
    static engine::RoutineHandle DelayInvoke(std::function<void()> action, float seconds = 0);
    static engine::RoutineHandle DelayInvoke(engine::Component* parent, std::function<void()> action,
                                             float seconds = 0);
    // Runs `routine` to its end, waits for the end of that frame, then calls `action`.
    static engine::RoutineHandle DelayInvoke(engine::Routine routine, std::function<void()> action);
    static engine::RoutineHandle DelayInvoke(engine::Routine routine, engine::Component* parent,
                                             std::function<void()> action);
    static engine::RoutineHandle DelayInvoke(engine::Routine routine, std::function<void()> action, float fSeconds);

    template <class F, class... A>
    static bool SafeInvoke(const F& callback, A&&... args) {
        if (!callback) return false;
        callback(std::forward<A>(args)...);
        return true;
    }

    static void Pos(engine::Node* trans, float xpos, float ypos, bool isWorld = false);
    static void XPos(engine::Node* trans, float xpos, bool isWorld = false);
    static void YPos(engine::Node* trans, float ypos, bool isWorld = false);
    static void ZPos(engine::Node* trans, float zpos, bool isWorld = false);
    static void Angle(engine::Node* trans, float angle) { trans->SetLocalRotation(angle); }
    static void XSize(engine::Node* trans, float xsize);

    // ---- sprites and animations ------------------------------------------------------------
    // Plays a clip and waits its length (a routine, not started); the second form starts it on
    // the host and calls `action` after it.
    static engine::Routine PlayAnimation(engine::ClipPlayer* anim, std::string clipname);
    static engine::Routine WaitForAnimation(engine::ClipPlayer* anim, std::string clipName) {
        return PlayAnimation(anim, std::move(clipName));
    }
    static engine::RoutineHandle PlayAnimation(engine::ClipPlayer* anim, std::string clipName,
                                               std::function<void()> action);
    static void Alpha(engine::SpriteRenderer* sprite, float alpha);
    // The current frame's untrimmed size in source pixels, times the local scale unless
    // `exceptScale`; (100, 100) without a frame.
    static engine::Vec2 GetSourcePixelSize(engine::SpriteRenderer* sprite, bool exceptScale = false);
    // The board's clip rule for a picture whose centre stands `pos` above its cell's centre:
    // shows the part of it below the cell's top edge (`isShowing`) or the part above it. The
    // sprite is measured as it is drawn (times `scale`), in the units of `pos` and of the
    // half cell (33.5); (100, 100) without a frame.
    static void SetCliping(engine::SpriteRenderer* sprite, bool isShowing, float pos, float scale);
    // The skeleton's current bounds; (0, 0) for none.
    static engine::Vec2 GetSourcePixelSize(engine::SkeletonAnimation* skeleton);
    static bool HasAnimation(engine::SkeletonAnimation* anim, const std::string& animationName);
    static float GetPlayTime(engine::SkeletonAnimation* anim, const std::string& strAnim);
    // The length of a clip of the player; 0 without one.
    static float GetTime(engine::ClipPlayer* anim, const std::string& clipName);
    static void YSize(engine::Node* trans, float ysize);

    static bool IsValidCategory(int category) { return category >= 0 && category < 7; }
    template <class T>
    static void RandomSort(std::vector<T>& lstPrev) {
        for (size_t count = lstPrev.size(); count >= 1; --count) {
            size_t index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
            T item = std::move(lstPrev[index]);
            lstPrev.erase(lstPrev.begin() + static_cast<long>(index));
            lstPrev.push_back(std::move(item));
        }
    }

    static int ToInt(std::string_view str);
    static int ToInt(bool bValue) { return bValue ? 1 : 0; }
    static float ToFloat(std::string_view str);
    static bool ToBoolean(std::string_view str);
    static void SetValue(std::map<std::string, std::string>& dicData, const std::string& key, std::string value) {
        dicData[key] = std::move(value);
    }
    static std::string GetValue(const std::map<std::string, std::string>& dicData, const std::string& key);
    // The instant as local time of the device (the engine's time zone).
    static DateTime ToEpochDateTime(int64_t epochMillis);

    static VXDirection Reverse(VXDirection direction);
    static VXDirection Left(VXDirection direction);
    static VXDirection Right(VXDirection direction);

    static int ToFriendsIndex(int worldType, int townType);
    static int ToFriendsIndex(int type) { return type >= 2 && type <= 18 ? type : 1; }
    static int ToWorldIndex(int type) { return ToFriendsIndex(type); }
    static int ToWorldType(int type) { return type >= 10 && type <= 18 ? 2 : 1; }
    static int ToTownType(int type) { return type >= 1 && type <= 18 ? ((type - 1) % 9) + 1 : 0; }
};
