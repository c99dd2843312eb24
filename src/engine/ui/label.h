#pragma once
// A text widget. Text goes through markup (see text/markup.h) unless encoding is off, is
// laid out by text/text_layout.h into the widget's rectangle, and draws from the shared
// glyph atlas.
//
// The layout happens lazily and at most once per change: PrintedSize() right after
// SetText() already measures the new text, and a frame in which nothing changed lays out
// nothing. With overflow ResizeFreely (or ResizeHeight) the widget's size follows the
// text. A label's `key` is looked up through UIResources::Text; every label registers a
// font-refresh callback with Fonts::OnFontChanged, so a language change redraws them all.

#include <span>
#include <string>

#include "engine/text/markup.h"
#include "engine/text/text_layout.h"
#include "engine/ui/widget.h"

#include "engine/ui/field_forms.h"

namespace engine {

class UILabel : public UIWidget {
public:
    static void Describe(Type<UILabel>& type);
    UILabel();
    ~UILabel() override;

    // ---- text --------------------------------------------------------------------------------
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // A text key: the text becomes UIResources::Text(key), again at every font refresh, until
    // SetText gives the label a text of its own.
    const std::string& Key() const { return _key; }
    void SetKey(std::string key);
    void SetSupportEncoding(bool on);
    // The text without markup.
    std::string ProcessedText() const;

    // ---- style ---------------------------------------------------------------------------------
    const std::string& Font() const { return _font; }
    void SetFont(std::string family);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int pixels);
    TextOverflow Overflow() const { return _overflow; }
    void SetOverflow(TextOverflow overflow);
    TextAlign Alignment() const { return _align; }
    void SetAlignment(TextAlign align);
    void SetMaxLineCount(int lines);
    TextEffect Effect() const { return _effect; }
    void SetEffect(TextEffect effect);
    Color EffectColor() const { return _effectColor; }
    void SetEffectColor(Color color);
    void SetGradient(bool on, Color top = {1, 1, 1, 1}, Color bottom = {0.7f, 0.7f, 0.7f, 1});

    // ---- on a greyed button ----------------------------------------------------------------------
    // While set (the button under the text sets it when it greys out), the text draws in the
    // disabled ink with a light rim, whatever colour, outline or gradient it was given: it
    // reads on a light grey face and on a darkened one alike, and plainly is not the live
    // ink. Its own colours, kept meanwhile, come back when the look is cleared.
    static constexpr Color kDisabledInk{0x4f / 255.0f, 0x4a / 255.0f, 0x44 / 255.0f, 1};
    static constexpr Color kDisabledRim{0xf4 / 255.0f, 0xf1 / 255.0f, 0xec / 255.0f, 1};
    void SetDisabledLook(bool on);
    bool DisabledLook() const { return _disabledLook; }

    // ---- measuring -------------------------------------------------------------------------------
    // Printed size in pixels (after shrinking), laid out now if needed.
    Vec2 PrintedSize();
    // The scale shrink-to-fit applied (1 when it fits at full size).
    float PrintedScale();
    int LineCount();
    // The link under a world point ("" if none).
    std::string GetUrlAtPosition(Vec2 world);

    // ---- widget -----------------------------------------------------------------------------------
    void SetSize(Vec2 size) override;
    void MakePixelPerfect() override;
    Texture* MainTexture() const override;
    void Fill(std::vector<Vertex>& quads) override;
    // Quads filled before the glyph atlas was cleared point at glyphs it no longer holds.
    void WillRender() override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Text layouts run so far by all labels.
    static int64_t LayoutCount() { return TextLayoutCount(); }

    // Lays out, in tree order, the active labels under `root` whose layout is stale, and stops
    // once this call has rasterised `glyphBudget` new glyphs (the label that crosses it is
    // finished); true when none is left. Called a frame at a time before a screen shows, it
    // spreads the first rasterising of the screen's text over those frames.
    static bool PrepareUnder(Node& root, int glyphBudget);

private:
    void OnFontRefresh();
    void Invalidate();
    // Lays out the text when it, the style or the rectangle changed.
    const TextLayout& Layout();
    Vec2 BlockOrigin() const;

    std::string _text;
    std::string _key;
    bool _encoding = true;
    std::string _font = "default";
    int _fontSize = 24;
    TextOverflow _overflow = TextOverflow::ShrinkContent;
    TextAlign _align = TextAlign::Center;
    Vec2 _spacing{0, 0};
    int _maxLines = 0;
    TextEffect _effect = TextEffect::None;
    Color _effectColor{0, 0, 0, 1};
    Vec2 _effectDistance{1, 1};
    bool _gradient = false;
    Color _gradientTop{1, 1, 1, 1};
    Color _gradientBottom{0.7f, 0.7f, 0.7f, 1};
    bool _disabledLook = false;
    Color _layoutColor{-1, -1, -1, -1};
    Markup _markup;
    TextLayout _layout;
    bool _dirty = true;
    int _generation = -1;
    bool _registered = false;
};

// Gives a group of labels one font size, the largest at which each fits its own rectangle,
// so that lines which shrink to fit one by one read evenly beside each other. Their texts are
// set first; null entries are skipped.
void FitToOneSize(std::span<UILabel* const> labels);

}  // namespace engine

MABREL_ENUM_TEXT(TextOverflow, {"ShrinkContent", TextOverflow::ShrinkContent}, {"Shrink", TextOverflow::ShrinkContent},
                 {"ClampContent", TextOverflow::ClampContent}, {"Clamp", TextOverflow::ClampContent},
                 {"ResizeFreely", TextOverflow::ResizeFreely}, {"Resize", TextOverflow::ResizeFreely},
                 {"ResizeHeight", TextOverflow::ResizeHeight})
MABREL_ENUM_TEXT(TextAlign, {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Centre", TextAlign::Center},
                 {"Right", TextAlign::Right})
MABREL_ENUM_TEXT(TextEffect, {"None", TextEffect::None}, {"Shadow", TextEffect::Shadow},
                 {"Outline", TextEffect::Outline}, {"Outline8", TextEffect::Outline8})
