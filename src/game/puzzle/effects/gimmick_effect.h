#pragma once
// A one-shot board effect: one picture that grows and fades over its clip length, then
// goes back to the pool under its template name. It starts by itself when taken from the
// pool and enabled; `Play` restarts it with other scales. The gimmicks' explosions, winds,
// rolls and pops are templates of it.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class GimmickEffect : public engine::Component {
public:
    static void Build(engine::Node& root, const std::string& poolName, const std::string& frame, float seconds,
                      const std::string& clip = {});
    // Registers the template `poolName` of one picture; with `clip` its play is that clip of
    // the gimmick clips (the grow and fade when the clip is missing).
    static void Register(const std::string& poolName, const std::string& frame, float seconds,
                         const std::string& clip = {});

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Plays once from `fromScale` to `toScale`; gives itself back as `poolName` at the end.
    void Play(float fromScale, float toScale);
    // Shows another picture for this play (a colour's variant).
    void SetFrame(const std::string& frame);
    float seconds() const { return _seconds; }
    bool playing() const { return static_cast<bool>(_play); }

private:
    engine::Routine _playRoutine(float fromScale, float toScale);
    std::string _poolName, _frame, _clip;
    float _seconds = 0.5f;
    engine::SpriteRenderer* _sprite = nullptr;
    engine::RoutineHandle _play;
};

}  // namespace game::puzzle
