/*
 * Runs delayed actions and routines, and offers small helpers for transforms, text conversion,
 * directions and town numbers. Each delayed call wraps its action in a coroutine, started either
 * on the shared host or on a component the caller names. The remaining helpers don't use the host:
 * they change the node they are given or compute a result from their arguments.
 */
#include "game/core/extension.h"

#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/values/text.h"

using ExtensionHost = Extension::Host;
MABREL_COMPONENT(ExtensionHost)

void Extension::Host::Awake() {
    // Only a root host is registered to survive scene loads; one placed under a parent is left to
    // that parent.
    if (GetNode()->Parent() == nullptr) engine::Scenes::KeepAlive(GetNode());
}

namespace {

// Takes its arguments by value because the coroutine outlives the caller's statement. A delay of
// zero or less still waits for the next frame, so the action doesn't run inside the DelayInvoke
// call.
engine::Routine WaitThenCall(std::function<void()> action, float seconds) {
    if (seconds > 0)
        co_await engine::Seconds(seconds);
    else
        co_await engine::NextFrame();
    if (action) action();
}

// The delay comes before the routine, not between the routine and the action. With 2 seconds, the
// routine starts after 2 seconds and the action follows at the end of the frame in which it
// finishes.
engine::Routine RunThenCall(engine::Routine routine, std::function<void()> action, float seconds) {
    if (seconds > 0) co_await engine::Seconds(seconds);
    co_await std::move(routine);
    co_await engine::EndOfFrame();
    if (action) action();
}

}  // namespace

engine::RoutineHandle Extension::StartCoroutine(engine::Routine routine) {
    // Checked before the host is asked for, so an invalid routine yields an empty handle and
    // creates nothing.
    if (!routine.Valid()) return {};
    return Host::instance()->StartRoutine(std::move(routine));
}

void Extension::StopCoroutine(const engine::RoutineHandle& handle) {
    if (handle) engine::Routines::Stop(handle);
}

engine::RoutineHandle Extension::DelayInvoke(std::function<void()> action, float seconds) {
    return Host::instance()->StartRoutine(WaitThenCall(std::move(action), seconds));
}

// Starts on the given component instead of the shared host. With a null parent the action is
// dropped and the handle is empty.
engine::RoutineHandle Extension::DelayInvoke(engine::Component* parent, std::function<void()> action, float seconds) {
    if (!parent) return {};
    return parent->StartRoutine(WaitThenCall(std::move(action), seconds));
}

// An invalid routine drops the action as well; it is not called on its own.
engine::RoutineHandle Extension::DelayInvoke(engine::Routine routine, std::function<void()> action) {
    if (!routine.Valid()) return {};
    return Host::instance()->StartRoutine(RunThenCall(std::move(routine), std::move(action), 0));
}

engine::RoutineHandle Extension::DelayInvoke(engine::Routine routine, engine::Component* parent,
                                             std::function<void()> action) {
    if (!routine.Valid() || !parent) return {};
    return parent->StartRoutine(RunThenCall(std::move(routine), std::move(action), 0));
}

engine::RoutineHandle Extension::DelayInvoke(engine::Routine routine, std::function<void()> action, float fSeconds) {
    if (!routine.Valid()) return {};
    return Host::instance()->StartRoutine(RunThenCall(std::move(routine), std::move(action), fSeconds));
}

// Reads the position first so that z keeps its value. The node must not be null, here and in the
// setters below.
void Extension::Pos(engine::Node* trans, float xpos, float ypos, bool isWorld) {
    engine::Vec3 p = isWorld ? trans->Position() : trans->LocalPosition();
    p.x = xpos;
    p.y = ypos;
    isWorld ? trans->SetPosition(p) : trans->SetLocalPosition(p);
}
void Extension::XPos(engine::Node* trans, float xpos, bool isWorld) {
    engine::Vec3 p = isWorld ? trans->Position() : trans->LocalPosition();
    p.x = xpos;
    isWorld ? trans->SetPosition(p) : trans->SetLocalPosition(p);
}
void Extension::YPos(engine::Node* trans, float ypos, bool isWorld) {
    engine::Vec3 p = isWorld ? trans->Position() : trans->LocalPosition();
    p.y = ypos;
    isWorld ? trans->SetPosition(p) : trans->SetLocalPosition(p);
}
void Extension::ZPos(engine::Node* trans, float zpos, bool isWorld) {
    engine::Vec3 p = isWorld ? trans->Position() : trans->LocalPosition();
    p.z = zpos;
    isWorld ? trans->SetPosition(p) : trans->SetLocalPosition(p);
}
// Sets the local scale factor on x, not a size in pixels.
void Extension::XSize(engine::Node* trans, float xsize) {
    engine::Vec3 s = trans->LocalScale();
    s.x = xsize;
    trans->SetLocalScale(s);
}
void Extension::YSize(engine::Node* trans, float ysize) {
    engine::Vec3 s = trans->LocalScale();
    s.y = ysize;
    trans->SetLocalScale(s);
}

// Text that does not parse gives 0, so the caller can't tell it from a real "0".
int Extension::ToInt(std::string_view str) { return engine::ParseInt(str).value_or(0); }
float Extension::ToFloat(std::string_view str) { return static_cast<float>(engine::ParseDouble(str).value_or(0)); }
// Beyond the two words, only a positive number is true: "2" is true, while "0", "-1" and "yes" are
// false.
bool Extension::ToBoolean(std::string_view str) {
    if (engine::EqualsIgnoreCase(engine::Trim(str), "true")) return true;
    if (engine::EqualsIgnoreCase(engine::Trim(str), "false")) return false;
    auto n = engine::ParseInt64(str);
    return n && *n > 0;
}

// Uses find so that asking for a missing key doesn't add it to the map.
std::string Extension::GetValue(const std::map<std::string, std::string>& dicData, const std::string& key) {
    auto it = dicData.find(key);
    return it == dicData.end() ? std::string() : it->second;
}

// The result is shifted by the zone, so it suits display but not comparison with UTC instants. At
// +540 minutes, 0 becomes 1970-01-01 09:00.
DateTime Extension::ToEpochDateTime(int64_t epochMillis) {
    return DateTimeFromEpochMillis(epochMillis) + std::chrono::minutes(engine::Time::TimeZoneMinutes());
}

namespace {
// Follows the enum's values 0 to 3, so a direction is its own index and one step forward is a left
// turn.
constexpr VXDirection kCompass[] = {VXDirection::South, VXDirection::East, VXDirection::North, VXDirection::West};
VXDirection Turn(VXDirection d, int steps) {
    int v = static_cast<int>(d);
    // None, MAX and Random have no place on the compass and turn into None.
    if (v < 0 || v > 3) return VXDirection::None;
    return kCompass[(v + steps) % 4];
}
}  // namespace

VXDirection Extension::Reverse(VXDirection d) { return Turn(d, 2); }
VXDirection Extension::Left(VXDirection d) { return Turn(d, 1); }
// A right turn is three left turns; a step of -1 would make South's index negative, as % keeps the
// sign.
VXDirection Extension::Right(VXDirection d) { return Turn(d, 3); }

// World 2 follows world 1's nine towns: world 2, town 3 gives 12, which ToWorldType and ToTownType
// turn back into 2 and 3. 0 means no such town.
int Extension::ToFriendsIndex(int worldType, int townType) {
    if (townType < 1 || townType > 9) return 0;
    if (worldType == 1) return townType;
    if (worldType == 2) return townType + 9;
    return 0;
}
