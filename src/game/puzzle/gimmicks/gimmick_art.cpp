/*
 * Builds picture children for gimmicks, plays clips on their nodes and draws small numbers from
 * digit frames. Pictures start disabled and appear once ShowGimmickFrame finds a frame for them.
 * GimmickDigits keeps text, tint and visibility as its state, and its setters change that state
 * and then call Refresh, which redraws all the digits from it. Build must have added the digit
 * children before Awake looks them up by name.
 */
#include "game/puzzle/gimmicks/gimmick_art.h"

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_draw.h"

namespace game::puzzle {

// Unlike AddGimmickSprite, this also sets the Normal shader and a white tint, so a later tint
// multiplies the picture's own colours.
engine::SpriteRenderer* AddGimmickPicture(engine::Node& parent, const std::string& name, engine::Vec3 position) {
    engine::Node* child = parent.AddChild(name);
    child->SetLocalPosition(position);
    auto* sprite = child->AddComponent<engine::SpriteRenderer>();
    sprite->SetPixelsPerUnit(kGimmickPixelsPerUnit);
    sprite->SetSortingOrder(kBoardSortingOrder);
    sprite->SetShader(engine::ShaderMode::Normal);
    sprite->SetTint(engine::Color(1, 1, 1, 1));
    sprite->SetEnabled(false);
    return sprite;
}

engine::SpriteRenderer* FindGimmickPicture(engine::Node& parent, std::string_view path) {
    engine::Node* n = parent.Find(std::string(path));
    return n ? n->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void SetGimmickAlpha(engine::SpriteRenderer* sprite, float alpha) {
    if (!sprite) return;
    engine::Color c = sprite->Tint();
    c.a = alpha;
    sprite->SetTint(c);
}

// Reads two digits per channel: "FF8000" gives 255, 128 and 0, so about (1, 0.5, 0). Characters
// that are not hex count as 0, and channels past the end of a short string are 0. A leading # is
// not skipped and would shift every pair.
engine::Color HexColor(std::string_view hex) {
    auto part = [&](size_t at) {
        int v = 0;
        for (size_t i = at; i < at + 2 && i < hex.size(); ++i) {
            const char ch = hex[i];
            v = v * 16 + (ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : 0);
        }
        return static_cast<float>(v) / 255.0f;
    };
    return engine::Color(part(0), part(2), part(4), 1);
}

// Returns the clip's length so that the caller can wait for it; a null node gives 0. Stop ends a
// clip still in progress before the new one starts.
float PlayGimmickClip(engine::Node* node, std::string_view clip) {
    if (!node) return 0;
    auto* player = node->GetComponent<engine::ClipPlayer>();
    if (!player) player = node->AddComponent<engine::ClipPlayer>();
    player->Stop();
    player->Play(clip);
    return player->Length(clip);
}

void StopGimmickClip(engine::Node* node) {
    if (auto* player = node ? node->GetComponent<engine::ClipPlayer>() : nullptr) player->Stop();
}

bool GimmickClipPlaying(const engine::Node* node) {
    const auto* player = node ? node->GetComponent<engine::ClipPlayer>() : nullptr;
    return player && player->IsPlaying();
}

// ---- digits --------------------------------------------------------------------------------------

void GimmickDigits::Build(engine::Node& root) {
    // Awake finds the sprites by these same names. They are added before the component, so they
    // exist whenever its Awake runs.
    for (int i = 0; i < kMaxDigits; ++i) AddGimmickPicture(root, fmt::format("Digit{}", i), engine::Vec3(0, 0, 0));
    root.AddComponent<GimmickDigits>();
}

// The sprite pointers are left out because they belong to this node's own children; a copy has to
// find its own in Awake.
void GimmickDigits::Describe(engine::Type<GimmickDigits>& type) {
    type.Field("text", &GimmickDigits::_text)
        .Field("tint", &GimmickDigits::_tint)
        .Field("visible", &GimmickDigits::_visible);
}

void GimmickDigits::Awake() {
    _digits.clear();
    for (int i = 0; i < kMaxDigits; ++i)
        if (auto* s = FindGimmickPicture(node(), fmt::format("Digit{}", i))) _digits.push_back(s);
    Refresh();
}

// A negative value clears the text, which hides the number, while 0 is drawn as a digit.
void GimmickDigits::SetNumber(int value) { SetText(value < 0 ? std::string() : std::to_string(value)); }

void GimmickDigits::SetText(std::string_view digits) {
    // Cut to the first three characters, one for each digit sprite.
    _text = std::string(digits.substr(0, kMaxDigits));
    Refresh();
}

// Keeps the present alpha and ignores the one in `tint`, so a recolour does not undo a fade;
// SetAlpha is the way to change it.
void GimmickDigits::SetTint(engine::Color tint) {
    const float a = _tint.a;
    _tint = tint;
    _tint.a = a;
    Refresh();
}

void GimmickDigits::SetAlpha(float alpha) {
    _tint.a = alpha;
    Refresh();
}

void GimmickDigits::SetVisible(bool visible) {
    _visible = visible;
    Refresh();
}

void GimmickDigits::Refresh() {
    // Centres the row on the node: three digits stand at -13, 0 and 13, two at -6.5 and 6.5. The
    // size becomes a float before 1 is taken off, since an unsigned 0 - 1 would wrap for empty
    // text.
    const float left = -kAdvance * (static_cast<float>(_text.size()) - 1) / 2;
    for (size_t i = 0; i < _digits.size(); ++i) {
        engine::SpriteRenderer* s = _digits[i];
        // A character that is not a digit hides its sprite but still takes up its place in the
        // row.
        const bool shown = _visible && i < _text.size() && _text[i] >= '0' && _text[i] <= '9';
        if (!shown) {
            s->SetEnabled(false);
            continue;
        }
        s->GetNode()->SetLocalPosition(engine::Vec3(left + kAdvance * static_cast<float>(i), 0, 0));
        ShowGimmickFrame(s, fmt::format("gmk_digit_d{}", _text[i]));
        s->SetTint(_tint);
    }
}

MABREL_COMPONENT(GimmickDigits)

}  // namespace game::puzzle
