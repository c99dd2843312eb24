#pragma once
// Drawing helpers of the gimmick parts: a picture child in the board's sorting order, and
// a number drawn from the digit frames ("gmk_digit_d0".."gmk_digit_d9") of the gimmick
// sheet. Both draw nothing, without failing, when the atlases are not loaded (tests).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/puzzle/gimmicks/tile_art.h"

namespace engine {
class Node;
class SpriteRenderer;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle {

// Adds a child `name` at `position` with a sprite (plain multiply tint, white) and returns it.
engine::SpriteRenderer* AddGimmickPicture(engine::Node& parent, const std::string& name, engine::Vec3 position);
engine::SpriteRenderer* FindGimmickPicture(engine::Node& parent, std::string_view path);
void SetGimmickAlpha(engine::SpriteRenderer* sprite, float alpha);

// A centred number of up to three digits. Tint multiplies the white glyphs; the ink outline
// stays dark.
class GimmickDigits : public engine::Component {
public:
    static constexpr int kMaxDigits = 3;
    static constexpr float kAdvance = 13.0f;  // board units between two digits

    // Adds the digit sprites under `root` (a template builder's call).
    static void Build(engine::Node& root);
    // A copy (a lesson's copy of a cell) shows the same number.
    static void Describe(engine::Type<GimmickDigits>& type);

    void Awake() override;
    void SetNumber(int value);
    // Empty text hides every digit.
    void SetText(std::string_view digits);
    const std::string& text() const { return _text; }
    void SetTint(engine::Color tint);
    engine::Color tint() const { return _tint; }
    void SetAlpha(float alpha);
    float alpha() const { return _tint.a; }
    void SetVisible(bool visible);
    bool visible() const { return _visible; }

private:
    void Refresh();
    std::vector<engine::SpriteRenderer*> _digits;
    std::string _text;
    engine::Color _tint{1, 1, 1, 1};
    bool _visible = true;
};

// Clips of the gimmick pictures (gimmicks.clips.json) on a node's clip player, added on first
// use. Without the clip (tests load none) the length is 0 and nothing moves.
float PlayGimmickClip(engine::Node* node, std::string_view clip);
void StopGimmickClip(engine::Node* node);
bool GimmickClipPlaying(const engine::Node* node);

// "RRGGBB" as an opaque colour.
engine::Color HexColor(std::string_view hex);

}  // namespace game::puzzle
