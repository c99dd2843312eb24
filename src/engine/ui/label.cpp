/*
 * Turns text, given outright or looked up by key, into positioned glyph quads, and redoes the work
 * only when something it depends on has changed. Setters store a value and invalidate; the next
 * call that measures, fills or looks for a link runs Layout, which parses the markup, lays it out
 * and may resize the widget. A layout belongs to the atlas generation it was made in and is stale
 * in another. PrepareUnder runs the same layouts ahead of display, and FitToOneSize uses the
 * printed scale to bring a group to one font size.
 */
#include "engine/ui/label.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/text/font.h"
#include "engine/ui/ui_resources.h"

namespace engine {

void UILabel::Describe(Type<UILabel>& type) {
    type.Base<UIWidget>()
        .Field("text", &UILabel::_text)
        .Field("key", &UILabel::_key)
        .Field("encoding", &UILabel::_encoding)
        .Field("font", &UILabel::_font)
        .Field("fontSize", &UILabel::_fontSize)
        .Field("overflow", &UILabel::_overflow)
        .Field("alignment", &UILabel::_align)
        .Field("spacing", &UILabel::_spacing)
        .Field("maxLines", &UILabel::_maxLines)
        .Field("effect", &UILabel::_effect)
        .Field("effectColor", &UILabel::_effectColor)
        .Field("effectDistance", &UILabel::_effectDistance)
        .Field("gradient", &UILabel::_gradient)
        .Field("gradientTop", &UILabel::_gradientTop)
        .Field("gradientBottom", &UILabel::_gradientBottom);
}

UILabel::UILabel() = default;

UILabel::~UILabel() {
    // OnDestroy clears the flag, so this covers a label that registered but is deleted without it.
    // A callback left behind would point at a dead object.
    if (_registered) Fonts::OnFontChanged().Remove(Callback<>(this, &UILabel::OnFontRefresh));
}

void UILabel::Invalidate() {
    // Both are needed: _dirty drops the cached layout, and MarkChanged reports that the quads are
    // out of date.
    _dirty = true;
    MarkChanged();
}

void UILabel::SetText(std::string text) {
    // A text given outright replaces the key's: neither the label's wake nor a font refresh
    // brings the key's text back over it.
    _key.clear();
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

void UILabel::SetKey(std::string key) {
    _key = std::move(key);
    // An empty key only ends the lookup; the text already shown stays.
    if (_key.empty()) return;
    std::string text = UIResources::Text(_key);
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

void UILabel::SetSupportEncoding(bool on) {
    // The comma keeps both actions under the if, so setting an equal value costs no layout.
    if (on != _encoding) _encoding = on, Invalidate();
}

std::string UILabel::ProcessedText() const { return _encoding ? StripMarkup(_text) : _text; }

void UILabel::SetFont(std::string family) {
    if (family != _font) _font = std::move(family), Invalidate();
}
void UILabel::SetFontSize(int pixels) {
    if (pixels != _fontSize) _fontSize = pixels, Invalidate();
}
void UILabel::SetOverflow(TextOverflow overflow) {
    if (overflow != _overflow) _overflow = overflow, Invalidate();
}
void UILabel::SetAlignment(TextAlign align) {
    if (align != _align) _align = align, Invalidate();
}
void UILabel::SetMaxLineCount(int lines) {
    if (lines != _maxLines) _maxLines = lines, Invalidate();
}
void UILabel::SetEffect(TextEffect effect) {
    if (effect != _effect) _effect = effect, Invalidate();
}
void UILabel::SetEffectColor(Color color) {
    if (color != _effectColor) _effectColor = color, Invalidate();
}
// Nothing is compared here, so each call invalidates the layout, even with equal values.
void UILabel::SetGradient(bool on, Color top, Color bottom) {
    _gradient = on;
    _gradientTop = top;
    _gradientBottom = bottom;
    Invalidate();
}

void UILabel::SetSize(Vec2 size) {
    if (size == _size) return;
    UIWidget::SetSize(size);
    // The rectangle bounds the text, so a new size needs a new layout. Layout itself calls
    // UIWidget::SetSize directly, which keeps it from marking its own result dirty here.
    _dirty = true;
}

void UILabel::SetDisabledLook(bool on) {
    if (on != _disabledLook) _disabledLook = on, Invalidate();
}

const TextLayout& UILabel::Layout() {
    const Color ink = _disabledLook ? kDisabledInk : _color;
    // No setter of the label touches _color, so a colour change is found by comparing it with the
    // ink of the last layout. The atlas generation is checked the same way.
    if (_generation != Fonts::Generation() || _layoutColor != ink) _dirty = true;
    if (!_dirty) return _layout;
    _dirty = false;
    // A fresh layout needs fresh quads, whoever asked for it (a measure, a fit, the fill itself).
    MarkChanged();
    _markup = ParseMarkup(_text, colors::kWhite, _encoding);
    TextSettings s;
    s.font = _font;
    s.fontSize = _fontSize;
    s.spacingX = _spacing.x;
    s.spacingY = _spacing.y;
    s.maxLines = _maxLines;
    s.overflow = _overflow;
    s.align = _align;
    s.color = ink;
    s.effect = _disabledLook ? TextEffect::Outline : _effect;
    s.effectColor = _disabledLook ? kDisabledRim : _effectColor;
    s.effectDistance = _effectDistance;
    s.gradient = _gradient && !_disabledLook;
    s.gradientTop = _gradientTop;
    s.gradientBottom = _gradientBottom;
    _layoutColor = ink;
    bool freely = s.overflow == TextOverflow::ResizeFreely;
    // ResizeFreely passes zero for both bounds and ResizeHeight for the height only, since those
    // sizes are taken from the result below.
    s.maxWidth = freely ? 0 : _size.x;
    s.maxHeight = freely || s.overflow == TextOverflow::ResizeHeight ? 0 : _size.y;
    int generation = Fonts::Generation();
    _layout = LayoutText(_markup, s);
    // A full atlas cleared mid-layout leaves the first glyphs stale: lay out again on the fresh one.
    if (Fonts::Generation() != generation) _layout = LayoutText(_markup, s);
    _generation = Fonts::Generation();
    // Rounded up so that the rectangle is not smaller than the text: a width of 100.2 becomes 101.
    if (freely) UIWidget::SetSize(glm::ceil(_layout.size));
    if (s.overflow == TextOverflow::ResizeHeight) UIWidget::SetSize({_size.x, std::ceil(_layout.size.y)});
    return _layout;
}

bool UILabel::PrepareUnder(Node& root, int glyphBudget) {
    const int64_t start = Fonts::GlyphUploads();
    // The budget is tested between labels, not within one. With a budget of 10, a label that takes
    // the count from 8 to 15 is finished, and the next stale one returns false. A budget of zero
    // stops at the first stale label.
    auto spent = [&] { return Fonts::GlyphUploads() - start >= glyphBudget; };
    // An explicit stack: screens nest deeply and this runs in frames that must stay light.
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        // Skipping an inactive node skips its whole subtree, because its children are not pushed.
        if (!node->ActiveSelf()) continue;
        if (auto* label = node->GetComponent<UILabel>(); label && label->Enabled()) {
            const Color ink = label->_disabledLook ? kDisabledInk : label->_color;
            // These are the tests Layout makes. Repeating them here lets fresh labels pass even
            // when the budget is spent, so the result can still be true.
            const bool stale = label->_dirty || label->_generation != Fonts::Generation() || label->_layoutColor != ink;
            if (stale) {
                if (spent()) return false;
                label->Layout();
            }
        }
        const auto& children = node->Children();
        // Pushed in reverse so that the first child is popped first, which gives tree order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return true;
}

void FitToOneSize(std::span<UILabel* const> labels) {
    // Shrinking steps a pixel of the font at a time, so the size each reaches is whole.
    auto reached = [](UILabel* l) { return static_cast<int>(std::lround(l->FontSize() * l->PrintedScale())); };
    // Zero means that no label has been measured yet. Size 30 at scale 0.8 reaches 24 and size 30
    // at full scale reaches 30, so common becomes 24. If all entries are null it stays 0 and the
    // loop below is skipped.
    int common = 0;
    for (UILabel* l : labels)
        if (l) common = common == 0 ? reached(l) : std::min(common, reached(l));
    // Glyphs at a smaller size are not always a scaled copy, so a label may still shrink a
    // step at the common size: lower it until none does.
    for (int round = 0; common > 1 && round < 4; ++round) {
        int lowest = common;
        for (UILabel* l : labels)
            if (l) {
                // The new font size invalidates the layout, so reached() measures afresh. If a
                // label set to 24 still shrinks to 22, the next round tries 22.
                l->SetFontSize(common);
                lowest = std::min(lowest, reached(l));
            }
        if (lowest == common) return;
        common = lowest;
    }
}

Vec2 UILabel::PrintedSize() { return Layout().size; }
float UILabel::PrintedScale() { return Layout().scale; }
int UILabel::LineCount() { return Layout().lines; }

void UILabel::MakePixelPerfect() {
    TextOverflow keep = _overflow;
    // Set directly so that Layout sizes the widget to its text. That layout does not suit the
    // restored overflow mode, so the label is marked dirty again at the end.
    _overflow = TextOverflow::ResizeFreely;
    _dirty = true;
    Layout();
    _overflow = keep;
    _dirty = true;
    MarkChanged();
}

Vec2 UILabel::BlockOrigin() const {
    // The block's top left inside the rectangle: aligned by the pivot vertically.
    Rect r = LocalRect();
    Vec2 p = PivotOffset();
    float blockWidth = _overflow == TextOverflow::ResizeFreely ? _layout.size.x : r.width;
    float x = r.x + (r.width - blockWidth) * 0.5f;
    if (_overflow == TextOverflow::ResizeFreely) x = r.x;
    // A pivot offset of 1 puts the block's top at the rectangle's top, and 0 puts its bottom at
    // the bottom. For a rectangle from -20 to 20, a block 20 high and an offset of 0.5, y is -20 +
    // 40 - 20 * 0.5 = 10, so the block is centred.
    float y = r.y + r.height - (r.height - _layout.size.y) * (1 - p.y);
    return glm::round(Vec2(x, y));
}

Texture* UILabel::MainTexture() const { return Fonts::AtlasTexture().get(); }

void UILabel::Fill(std::vector<Vertex>& out) {
    // Colour changes come through the layout (the tint skips [c] runs).
    const TextLayout& layout = Layout();
    // Must follow Layout: the origin depends on the laid-out size and on a rectangle that Layout
    // may have resized.
    Vec2 origin = BlockOrigin();
    out.reserve(layout.quads.size());
    for (const Vertex& v : layout.quads) {
        Vertex w = v;
        w.position += origin;
        out.push_back(w);
    }
}

void UILabel::WillRender() {
    // Only marks the label; the mismatch itself makes the next Layout start over.
    if (_generation != Fonts::Generation()) MarkChanged();
}

std::string UILabel::GetUrlAtPosition(Vec2 world) {
    const TextLayout& layout = Layout();
    // Link boxes are relative to the block's origin, as the quads are, so the point is moved into
    // the same space.
    Vec2 local = node().WorldToLocal(world) - BlockOrigin();
    for (auto& box : layout.links)
        if (box.rect.Contains(local) && box.link >= 0 && box.link < static_cast<int>(layout.linkTargets.size()))
            return layout.linkTargets[box.link];
    return {};
}

void UILabel::OnFontRefresh() {
    // Invalidates even if the text comes out the same, because the font behind it may have
    // changed.
    if (!_key.empty()) _text = UIResources::Text(_key);
    Invalidate();
}

void UILabel::Awake() {
    UIWidget::Awake();
    if (!_key.empty()) _text = UIResources::Text(_key);
    // The flag keeps a repeated Awake from adding the callback twice.
    if (!_registered) {
        Fonts::OnFontChanged().Add(Callback<>(this, &UILabel::OnFontRefresh));
        _registered = true;
    }
}

void UILabel::OnEnable() {
    UIWidget::OnEnable();
    // Catches an atlas change that happened while the label was disabled.
    if (_generation != Fonts::Generation()) Invalidate();
}

void UILabel::OnDestroy() {
    Fonts::OnFontChanged().Remove(Callback<>(this, &UILabel::OnFontRefresh));
    _registered = false;
}

MABREL_COMPONENT(UILabel)

}  // namespace engine
