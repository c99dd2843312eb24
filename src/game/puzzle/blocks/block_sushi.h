#pragma once
// A sushi block: a block of the MakeSushi goal carrying a plate in its colour. Every hit adds
// to the dish: rice, then a topping, then the finished sushi, which hops and flies to the
// goal panel and counts for its colour. A block makes its sushi one after another; after the
// last it leaves the board. The block is never broken by hits and never moves.
//
// Child "SushiBlock" of its block. Completion shows that the turn's end waits for are
// counted in sushiMakeAni.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class ClipPlayer;
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

enum class SushiState : int32_t { Empty = 0, Rice = 1, Sashimi = 2, Complete = 3, Break = 4 };

class SushiBlock : public engine::Component {
public:
    // Seconds of "SushiPlate", "SushiMaking", "SushiComplete", the shine, the hop and the
    // flight to the goal panel.
    static constexpr float kMakingSeconds = 0.25f, kCompleteSeconds = 0.45f, kShineSeconds = 0.3f;
    static constexpr float kHopUp = 0.2f, kHopDown = 0.3f, kFlySeconds = 0.5f;
    static constexpr const char* kPlateClip = "SushiPlate";
    static constexpr const char* kMakingClip = "SushiMaking";
    static constexpr const char* kCompleteClip = "SushiComplete";
    static constexpr const char* kShineClip = "SushiShine";

    static int sushiMakeAni() { return _sushiMakeAni; }
    static void SetSushiMakeAni(int v);

    void Awake() override;
    void Init();
    int sushiCount() const { return _sushiCount; }
    void SetSushiCount(int n) { _sushiCount = n; }
    Category category() const { return _category; }
    // Stores the colour and sets the plate.
    void SetCategory(Category c);
    SushiState state() const { return _state; }
    void SetState(SushiState s);
    bool isEffShowing() const { return _isEffShowing; }
    void SetIsEffShowing(bool v);

    // A hit: Empty -> Rice -> Sashimi -> Complete; true when a sushi was completed.
    bool BreakSushi();
    void UpdateSprite();
    void UpdateCategory() { SetCategory(_category); }
    void ShowShinyEff();
    // Plays one of the dish's clips; its length in seconds.
    float ShowSushiAni(const char* clip);
    void ShowSushiPlate();
    void ShowSushiMaking();
    void ShowSushiComplete();
    engine::Routine ShowCurveAni();

    // Set by the block: takes the block off its cell; set by a completing hit while more
    // sushi remain: puts a new plate on the same block.
    std::function<void()> _removeAction, _createAction;

    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove() { UnClip(); }

    // What shows: the plate's and the rice's sprites, and which of them show.
    const std::string& plateSprite() const { return _plateName; }
    const std::string& riceSprite() const { return _riceName; }

private:
    engine::Routine _making();
    engine::Routine _complete();
    engine::Routine _shine();
    void Show(const char* path, const std::string& frame, bool shown);
    // The sorting order of the dish's pictures: the board's on a plate, the pickups' in flight.
    void SetDishOrder(int sortingOrder);

    engine::Ref<engine::SpriteRenderer> _sushiRice, _sushiPlate;
    engine::Ref<engine::Node> _sushiBurstEff, _objSushiMove, _objSushi;
    engine::Ref<engine::ClipPlayer> _sushiAni;  // the dish's clips, on _objSushi
    static inline int _sushiMakeAni = 0;
    int _sushiCount = 0;
    bool _isEffShowing = false;
    Category _category = Category::None;
    SushiState _state = SushiState::Empty;
    std::string _plateName, _riceName;
    bool _plateShown = false, _riceShown = false;
};

}  // namespace game::puzzle
