#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "engine/values/text.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {

std::string Plain(const Markup& m) {
    std::u32string s;
    for (auto& c : m.chars) s += c.code;
    return EncodeUtf8(s);
}

UILabel* MakeLabel(Node* parent, std::string text, Vec2 size = {400, 100}) {
    auto* l = parent->AddChild("Label")->AddComponent<UILabel>();
    l->SetSize(size);
    l->SetText(std::move(text));
    return l;
}

}  // namespace

TEST(MarkupTest, ColoursNestUnclosedAndUnbalanced) {
    const Color gold{1, 0xeb / 255.0f, 0x33 / 255.0f, 1};
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* text;
        const char* plain;
        std::vector<Color> colors;  // per character
    };
    const Color w = colors::kWhite;
    const Case cases[] = {
        {"a[ffeb33]b[-]c", "abc", {w, gold, w}},
        {"[ffeb33]x[ff0000]y[-]z[-]q", "xyzq", {gold, red, gold, w}},
        {"[ffeb33]never closed", "never closed", std::vector<Color>(12, gold)},
        {"[-]a[-]", "a", {w}},                                    // a closing with nothing to close is dropped
        {"[zzzzzz]k", "[zzzzzz]k", {w, w, w, w, w, w, w, w, w}},  // not a colour: kept
        {"[b]bo[/b][i]", "bo", {w, w}},
    };
    for (const Case& c : cases) {
        Markup m = ParseMarkup(c.text);
        EXPECT_EQ(Plain(m), c.plain) << c.text;
        ASSERT_EQ(m.chars.size(), c.colors.size()) << c.text;
        for (size_t i = 0; i < c.colors.size(); ++i) {
            EXPECT_NEAR(m.chars[i].color.g, c.colors[i].g, 1e-3) << c.text << " at " << i;
            EXPECT_NEAR(m.chars[i].color.b, c.colors[i].b, 1e-3) << c.text << " at " << i;
        }
    }
    // [c] keeps colours from the label's tint; links and underlines mark their characters.
    Markup m = ParseMarkup("x[c][ff0000]y[-][/c]z [url=https://a.example/][u]go[/u][/url]");
    EXPECT_EQ(Plain(m), "xyz go");
    EXPECT_FALSE(m.chars[0].ignoreTint);
    EXPECT_TRUE(m.chars[1].ignoreTint);
    EXPECT_FALSE(m.chars[2].ignoreTint);
    ASSERT_EQ(m.links.size(), 1u);
    EXPECT_EQ(m.links[0], "https://a.example/");
    EXPECT_EQ(m.chars[4].link, 0);
    EXPECT_TRUE(m.chars[4].underline);
    EXPECT_EQ(m.chars[3].link, -1);
    // Without encoding nothing is markup.
    EXPECT_EQ(Plain(ParseMarkup("[ff0000]a[-]", w, false)), "[ff0000]a[-]");
    EXPECT_EQ(StripMarkup("[ffeb33]12[-]/30"), "12/30");
}

TEST_F(UiTest, LabelMeasuresRightAfterATextChange) {
    UILabel* l = MakeLabel(&panel->node(), "Hi");
    l->SetOverflow(TextOverflow::ResizeFreely);
    float shortWidth = l->PrintedSize().x;
    l->SetText("A much longer line of text");
    float longWidth = l->PrintedSize().x;
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(longWidth, shortWidth * 4);
    EXPECT_FLOAT_EQ(l->Width(), std::ceil(longWidth));
    // Markup takes no room.
    l->SetText("[ffeb33]Hi[-]");
    EXPECT_FLOAT_EQ(l->PrintedSize().x, shortWidth);
}

TEST_F(UiTest, LabelWrapsAndShrinksToFit) {
    UILabel* l = MakeLabel(&panel->node(), "one two three four five six seven eight nine ten", {200, 200});
    l->SetOverflow(TextOverflow::ResizeHeight);
    EXPECT_GT(l->LineCount(), 2);
    EXPECT_LE(l->PrintedSize().x, 200.5f);
    EXPECT_FLOAT_EQ(l->PrintedScale(), 1);

    l->SetOverflow(TextOverflow::ShrinkContent);
    l->SetSize({200, 40});
    EXPECT_LT(l->PrintedScale(), 1);
    EXPECT_LE(l->PrintedSize().y, 40.5f);
    EXPECT_LE(l->PrintedSize().x, 200.5f);

    // Japanese wraps between any two characters.
    l->SetOverflow(TextOverflow::ResizeHeight);
    l->SetSize({120, 40});
    l->SetText("ゲームをつづけますかゲームをつづけますか");
    EXPECT_GT(l->LineCount(), 2);
}

// A caption shrunk to fit keeps the weight of its neighbours: its glyphs are drawn one to one
// from the rasters of the size it reached, never full-size rasters scaled down, and its outline
// stands off them by the label's own distance. A caption that fits is drawn as before.
TEST_F(UiTest, AShrunkCaptionIsDrawnWithTheGlyphsOfTheSizeItReached) {
    struct Case {
        const char* text;
        float width;
        bool shrinks;
    };
    const Case cases[] = {
        {"Quenby", 200, false},
        {"Quenby", 70, true},
        {"クェンビー", 90, true},
        {"素材・特別", 90, true},
    };
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 30;
        s.maxWidth = c.width;
        s.maxHeight = 60;
        s.maxLines = 1;
        s.overflow = TextOverflow::ShrinkContent;
        s.effect = TextEffect::Outline;
        s.effectDistance = {1, 1};
        Markup m = ParseMarkup(c.text);
        TextLayout layout = LayoutText(m, s);
        EXPECT_TRUE(layout.fits) << c.text;
        EXPECT_EQ(layout.scale < 1, c.shrinks) << c.text;
        EXPECT_LE(layout.size.x, c.width + 0.5f) << c.text;
        const int reached = static_cast<int>(std::lround(s.fontSize * layout.scale));
        // Four outline copies and the glyph itself, each a quad of four vertices.
        const size_t glyphs = layout.quads.size() / 20;
        ASSERT_EQ(layout.quads.size(), glyphs * 20) << c.text;
        ASSERT_GT(glyphs, 0u) << c.text;
        const Vertex* own = &layout.quads[glyphs * 16];
        const Glyph* raster = Fonts::GetGlyph(s.font, reached, m.chars[0].code);
        ASSERT_NE(raster, nullptr);
        EXPECT_NEAR(own[1].position.x - own[0].position.x, raster->size.x, 0.01f) << c.text;
        EXPECT_NEAR(own[2].position.y - own[0].position.y, raster->size.y, 0.01f) << c.text;
        const Vec2 offset = layout.quads[0].position - own[0].position;
        EXPECT_NEAR(offset.x, 1, 0.01f) << c.text;
        EXPECT_NEAR(offset.y, -1, 0.01f) << c.text;
    }
}

namespace {

// The line each printed glyph of a layout lands on, in reading order.
std::vector<int> GlyphLines(const TextLayout& layout, const TextSettings& s) {
    float lineHeight = Fonts::LineHeight(s.font, s.fontSize);
    std::vector<int> lines;
    for (size_t q = 0; q + 3 < layout.quads.size(); q += 4) {
        float middle = (layout.quads[q].position.y + layout.quads[q + 2].position.y) * 0.5f;
        lines.push_back(static_cast<int>(std::floor(-middle / lineHeight)));
    }
    return lines;
}

}  // namespace

TEST_F(UiTest, LinesBreakBetweenWordsWhereTheLanguageSpacesThem) {
    struct Case {
        const char* text;
        float width;
        bool wordsKept;  // every word on one line
    };
    const Case cases[] = {
        {"하트가 모두 떨어졌어요 잠시 후에 다시 오세요", 190, true},
        {"별을 모아서 마을을 꾸며 보세요", 130, true},
        {"hearts come back one by one while you rest", 150, true},
        // a word wider than the line breaks inside, in Korean as in English
        {"가나다라마바사아자차카타파하", 100, false},
        {"abcdefghijklmnopqrstuvwxyz", 100, false},
        // a path breaks after its slashes
        {"/home/player/pictures/town_photo.png", 200, true},
        // Japanese and Chinese break between any two characters
        {"ハートがなくなりました。しばらくしてからまたあそんでね", 150, false},
        {"愛心已經用完了請稍後再來玩吧", 150, false},
    };
    for (const Case& c : cases) {
        Markup m = ParseMarkup(c.text);
        TextSettings s;
        s.maxWidth = c.width;
        s.overflow = TextOverflow::ResizeHeight;
        TextLayout layout = LayoutText(m, s);
        EXPECT_GT(layout.lines, 1) << c.text;
        EXPECT_LE(layout.size.x, c.width + 0.5f) << c.text;
        std::vector<int> lines = GlyphLines(layout, s);
        // The printed glyphs follow the characters that are not spaces. A word ends at a
        // space or after a slash.
        std::vector<int> wordOf;
        int word = 0;
        for (auto& ch : m.chars) {
            if (ch.code == ' ') {
                ++word;
                continue;
            }
            wordOf.push_back(word);
            if (ch.code == '/') ++word;
        }
        ASSERT_EQ(lines.size(), wordOf.size()) << c.text;
        bool kept = true;
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_GE(lines[i], lines[i - 1]) << c.text;
            if (wordOf[i] == wordOf[i - 1] && lines[i] != lines[i - 1]) kept = false;
        }
        EXPECT_EQ(kept, c.wordsKept) << c.text;
        // Lines are filled: fewer lines than words.
        if (c.wordsKept) EXPECT_LT(layout.lines, word + 1) << c.text;
    }
}

TEST_F(UiTest, LinksAreHitWhereTheyArePrinted) {
    UILabel* l = MakeLabel(&panel->node(), "see [url=https://mabrel.example/help][u]help[/u][/url]");
    l->SetOverflow(TextOverflow::ResizeFreely);
    l->SetPivot(UIPivot::Left);
    Vec2 size = l->PrintedSize();
    Frame();
    float upp = uiRoot->UnitsPerPixel();
    EXPECT_EQ(l->GetUrlAtPosition(Vec2(size.x - 5, 0) * upp), "https://mabrel.example/help");
    EXPECT_EQ(l->GetUrlAtPosition(Vec2(5, 0) * upp), "");
}

TEST_F(UiTest, FontRefreshRedrawsEveryLabelWithItsKey) {
    std::string language = "en";
    UIResources::SetTextSource([&](std::string_view key) {
        return std::string(key == "title" ? (language == "en" ? "Pause" : "ポーズ") : key);
    });
    auto* l = panel->node().AddChild("Title")->AddComponent<UILabel>();
    l->SetKey("title");
    Frame();
    EXPECT_EQ(l->Text(), "Pause");
    language = "jp";
    Fonts::NotifyChanged();
    EXPECT_EQ(l->Text(), "ポーズ");
    Destroy(l->GetNode());
    Frame();
    Fonts::NotifyChanged();  // a destroyed label is no longer called

    // A keyed label given its own text keeps it, through its wake and a font refresh; a key
    // given again takes over once more.
    auto* named = panel->node().AddChild("Named")->AddComponent<UILabel>();
    named->SetKey("title");
    named->SetText("Pia");
    Frame();
    Fonts::NotifyChanged();
    EXPECT_EQ(named->Text(), "Pia");
    EXPECT_EQ(named->Key(), "");
    named->SetKey("title");
    EXPECT_EQ(named->Text(), "ポーズ");
}

TEST_F(UiTest, AnIdleFrameLaysOutNoTextAndUploadsNoGlyph) {
    for (int i = 0; i < 20; ++i) {
        UILabel* l = MakeLabel(&panel->node(), "Label " + std::to_string(i) + " 日本語", {300, 40});
        l->GetNode()->SetLocalPosition(Vec2(0, -300 + i * 30));
    }
    Frames(2);
    int64_t layouts = UILabel::LayoutCount(), glyphs = Fonts::GlyphUploads();
    int rebuilds = 0;
    for (int i = 0; i < 5; ++i) {
        Frame();
        rebuilds += Renderer::Stats().rebuilds;
    }
    EXPECT_EQ(UILabel::LayoutCount(), layouts);
    EXPECT_EQ(Fonts::GlyphUploads(), glyphs);
    EXPECT_EQ(rebuilds, 0);
    // Moving a label rebuilds its quads but lays out nothing.
    panel->node().Child(0)->SetLocalPosition(Vec2(10, 0));
    Frame();
    EXPECT_EQ(UILabel::LayoutCount(), layouts);
    EXPECT_GT(Renderer::Stats().rebuilds, 0);
}

// A label drawn before the glyph atlas grew, or filled up and was cleared, is drawn again from
// the new one without any change of its own: its old quads would sample rows the atlas no longer
// has there, or glyphs it no longer holds.
TEST_F(UiTest, ALabelIsDrawnAgainWhenAnotherTextFillsTheGlyphAtlas) {
    UILabel* l = MakeLabel(&panel->node(), "WWW", {400, 120});
    l->SetFontSize(96);
    auto picture = [&] {
        std::vector<bool> lit;
        for (float x = -150; x <= 150; x += 2)
            for (float y = -40; y <= 40; y += 2) lit.push_back(At(x, y)[0] > 128);
        return lit;
    };
    Frame();
    const std::vector<bool> before = picture();
    ASSERT_GT(std::count(before.begin(), before.end(), true), 150);
    // The atlas grows row by row first, every glyph where it was: drawn again the same each time.
    char32_t next = U'一';
    ASSERT_LT(Fonts::AtlasHeight(), 1024);
    while (Fonts::AtlasHeight() < 1024) {
        const int height = Fonts::AtlasHeight(), generation = Fonts::Generation();
        while (Fonts::AtlasHeight() == height) Fonts::GetGlyph("default", 180, next++);
        ASSERT_EQ(Fonts::AtlasHeight(), height * 2);
        ASSERT_EQ(Fonts::Generation(), generation + 1);
        Fonts::Flush();
        Frame();
        EXPECT_EQ(picture(), before) << "grown to " << Fonts::AtlasHeight();
    }
    // Then it is cleared when full.
    const int generation = Fonts::Generation();
    for (char32_t c = next; Fonts::Generation() == generation && c < next + 400; ++c)
        Fonts::GetGlyph("default", 180, c);
    ASSERT_NE(Fonts::Generation(), generation);
    ASSERT_EQ(Fonts::AtlasHeight(), 1024);
    Fonts::Flush();
    Frame();
    EXPECT_EQ(picture(), before);
    // Measured after the next clear (as a fit does) before it is drawn: still drawn again.
    for (char32_t c = U'丁'; Fonts::Generation() == generation + 1 && c < U'丁' + 400; ++c)
        Fonts::GetGlyph("default", 180, c);
    ASSERT_EQ(Fonts::Generation(), generation + 2);
    l->PrintedSize();
    Fonts::Flush();
    Frame();
    EXPECT_EQ(picture(), before);
}

// The atlas filled up by a label laid out while the frame is being gathered, after another
// label's quads were taken: that one is drawn from the fresh atlas in the same frame, not
// from where its glyphs were in the old one (the only frame a driven game draws may be it).
TEST_F(UiTest, ALabelGatheredBeforeALaterOneFillsTheGlyphAtlasIsDrawnInTheSameFrame) {
    UILabel* early = MakeLabel(&panel->node(), "WWW", {400, 120});
    early->SetFontSize(96);
    UILabel* late = MakeLabel(&panel->node(), "", {400, 120});
    late->SetFontSize(180);
    late->SetOverflow(TextOverflow::ResizeFreely);
    late->GetNode()->SetLocalPosition(Vec2(0, 2000));  // out of the picture
    auto picture = [&] {
        std::vector<bool> lit;
        for (float x = -150; x <= 150; x += 2)
            for (float y = -40; y <= 40; y += 2) lit.push_back(At(x, y)[0] > 128);
        return lit;
    };
    Frame();
    const std::vector<bool> before = picture();
    ASSERT_GT(std::count(before.begin(), before.end(), true), 150);
    // How many large glyphs a fresh atlas holds beside the early label's.
    const char32_t first = U'倀';
    auto fill = [](char32_t from, int count) {
        for (int i = 0; i < count; ++i) Fonts::GetGlyph("default", 180, from + static_cast<char32_t>(i));
    };
    char32_t next = U'一';
    while (Fonts::AtlasHeight() < 1024) Fonts::GetGlyph("default", 180, next++);
    int generation = Fonts::Generation();
    while (Fonts::Generation() == generation) Fonts::GetGlyph("default", 180, next++);
    Frame();
    generation = Fonts::Generation();
    int room = 0;
    while (Fonts::Generation() == generation) fill(first + static_cast<char32_t>(room++), 1);
    Frame();
    ASSERT_EQ(picture(), before);
    // Nearly full again; the late label's text is what fills it, while the frame is gathered.
    generation = Fonts::Generation();
    fill(first, room - 4);
    ASSERT_EQ(Fonts::Generation(), generation);
    std::u32string text;
    for (int i = 0; i < 12; ++i) text += first + static_cast<char32_t>(room - 4 + i);
    late->SetText(EncodeUtf8(text));
    Frame();
    ASSERT_EQ(Fonts::Generation(), generation + 1);
    EXPECT_EQ(picture(), before);
}

TEST_F(UiTest, JapaneseChineseAndKoreanGlyphsRender) {
    for (char32_t c : {U'日', U'語', U'中', U'文', U'한', U'국'}) EXPECT_TRUE(Fonts::HasCharacter("default", c));
    struct Case {
        const char* text;
        float y;
    };
    const Case cases[] = {{"日本語", 150}, {"中文字", 0}, {"한국어", -150}};
    for (const Case& c : cases) {
        UILabel* l = MakeLabel(&panel->node(), c.text, {400, 120});
        l->SetFontSize(96);
        l->GetNode()->SetLocalPosition(Vec2(0, c.y));
    }
    Frame();
    for (const Case& c : cases) {
        int lit = 0;
        for (float x = -150; x <= 150; x += 2)
            for (float y = c.y - 40; y <= c.y + 40; y += 2)
                if (At(x, y)[0] > 128) ++lit;
        EXPECT_GT(lit, 150) << c.text;
    }
    // Outside the text stays dark.
    EXPECT_TRUE(Near(At(-260, 0), {0, 0, 0, 255}));
}

// Every size of a family is drawn by the same open faces, each set to the size asked for:
// a face opened per size would hold another copy of the font's tables.
TEST_F(UiTest, OneOpenFaceDrawsEverySize) {
    auto height = [](int size, char32_t code) { return Fonts::GetGlyph("default", size, code)->size.y; };
    const float small = height(12, U'H');
    const float smallKanji = height(12, U'漢');
    const int opened = Fonts::FacesOpened();
    EXPECT_GT(opened, 0);
    // Each raster has the height of its own size, also after the face was set to another.
    for (int round = 0; round < 2; ++round) {
        EXPECT_GT(height(48, round ? U'E' : U'F'), 3 * small);
        EXPECT_GT(height(48, round ? U'字' : U'語'), 3 * smallKanji);
        EXPECT_LT(height(12, round ? U'T' : U'L'), 1.2f * small);
        EXPECT_LT(height(12, round ? U'本' : U'文'), 1.2f * smallKanji);
    }
    EXPECT_GT(Fonts::LineHeight("default", 48), 3 * Fonts::LineHeight("default", 12));
    EXPECT_GT(Fonts::Ascent("default", 48), 3 * Fonts::Ascent("default", 12));
    EXPECT_EQ(Fonts::FacesOpened(), opened);
}

TEST_F(UiTest, JapaneseBreaksAfterAClauseAndNeverBeforeAClosingMark) {
    // Each text is two clauses; the line is wide enough for the longer one, not for both.
    const char* texts[] = {"写真をシェアしました！報酬を受け取りました。", "ハートがなくなりました。しばらく待ってね。",
                           "已分享照片！獲得獎勵。"};
    for (const char* text : texts) {
        Markup m = ParseMarkup(text);
        TextSettings s;
        s.overflow = TextOverflow::ResizeHeight;
        size_t clause = 0;
        while (clause < m.chars.size() && m.chars[clause].code != U'！' && m.chars[clause].code != U'。') ++clause;
        ASSERT_LT(clause + 1, m.chars.size()) << text;
        TextLayout whole = LayoutText(m, s);
        // The longer clause's width, and a little more.
        s.maxWidth = whole.size.x * 0.62f;
        TextLayout layout = LayoutText(m, s);
        ASSERT_EQ(layout.lines, 2) << text;
        std::vector<int> lines = GlyphLines(layout, s);
        ASSERT_EQ(lines.size(), m.chars.size()) << text;
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], i <= clause ? 0 : 1) << text << " at " << i;
    }
    // A full stop that does not fit stays with its line's last character rather than begin a line.
    Markup m = ParseMarkup("あいうえおかきくけこ。");
    TextSettings s;
    s.overflow = TextOverflow::ResizeHeight;
    s.maxWidth = LayoutText(ParseMarkup("あいうえおかきくけこ"), s).size.x + 1;
    std::vector<int> lines = GlyphLines(LayoutText(m, s), s);
    ASSERT_EQ(lines.size(), m.chars.size());
    EXPECT_EQ(lines[lines.size() - 1], lines[lines.size() - 2]);
}

// Where a wrapped line may end. In each case "|" marks every place a break is allowed and
// nothing else; the markup's tags are not characters.
TEST(LineBreakTest, JapaneseAndChineseBreakByTheirRules) {
    const char* cases[] = {
        // kana and kanji break between any two, but not before a small kana, a long-vowel
        // mark, a stop or a comma, nor inside a katakana word
        "ゲーム|を|更|新|し|て|く|だ|さ|い。",
        "メールボックス|に|送|り|ま|し|た！",
        "ちょっ|と|待っ|て、|ね",
        "アイテム・|ボックス",
        // nor inside a bracket pair's edges, nor between a count and its counter
        "「ハート」|が|5個|あ|る",
        "（1〜|3）|回",
        // Chinese: the same rules for its own marks
        "已|寄|到|信|箱，|請|查|看。",
        "獎|勵：|100%",
        // a run the text keeps whole breaks only at its edges
        "確|認|し|て|[nobr]ください[/nobr]|ね",
        "ご|ほ|う|び|は|[nobr]メールボックス[/nobr]|に|届|き|ま|し|た",
        // Korean and Latin break at their spaces (not marked here) and after slashes
        "별을 모아서",
        "hearts/|town.png",
        "[nobr]a/b[/nobr]",
    };
    for (const char* text : cases) {
        const std::string plain(text);
        std::string stripped;
        std::vector<bool> expected;  // before each character after the first
        bool mark = false;
        for (char32_t c : DecodeUtf8(StripMarkup(plain))) {
            if (c == '|') {
                mark = true;
                continue;
            }
            if (!stripped.empty()) expected.push_back(mark);
            mark = false;
            AppendUtf8(stripped, c);
        }
        std::string marked = plain;
        for (size_t at = marked.find('|'); at != std::string::npos; at = marked.find('|')) marked.erase(at, 1);
        Markup m = ParseMarkup(marked);
        ASSERT_EQ(Plain(m), stripped) << text;
        ASSERT_EQ(m.chars.size(), expected.size() + 1) << text;
        for (size_t i = 1; i < m.chars.size(); ++i)
            EXPECT_EQ(MayBreakBetween(m.chars[i - 1], m.chars[i]), expected[i - 1])
                << text << " before character " << i;
    }
}

// A Japanese line is filled up to its width: the break falls before the first character that
// does not fit, never one earlier. A kept run too long for the rest of a line moves down whole.
TEST_F(UiTest, AJapaneseLineFillsItsWidthAndKeepsItsWordsWhole) {
    TextSettings s;
    s.overflow = TextOverflow::ResizeHeight;
    const float four = LayoutText(ParseMarkup("あいうえ"), s).size.x;
    s.maxWidth = four + 1;
    std::vector<int> lines = GlyphLines(LayoutText(ParseMarkup("あいうえおかきく"), s), s);
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));

    const Markup kept = ParseMarkup("確認して[nobr]ください[/nobr]");
    s.maxWidth = LayoutText(ParseMarkup("確認してくだ"), s).size.x + 1;
    lines = GlyphLines(LayoutText(kept, s), s);
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
}

// A Japanese paragraph that wraps leaves no lone character on its last line: the fewest
// characters move down to join it, on the same number of lines. Korean and Latin text, which
// break at spaces, keep their lines filled up to the width.
TEST_F(UiTest, AJapaneseParagraphLeavesNoLoneCharacterOnItsLastLine) {
    TextSettings s;
    s.overflow = TextOverflow::ResizeHeight;
    struct Case {
        const char* fill;  // the text that just fits the width
        const char* text;  // the same and a little more
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"あいうえおかきくけこ", "あいうえおかきくけこさ", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {"가나 다라 마바 사아", "가나 다라 마바 사아 자", {0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        s.maxWidth = 0;
        s.maxWidth = LayoutText(ParseMarkup(c.fill), s).size.x + 1;
        TextLayout layout = LayoutText(ParseMarkup(c.text), s);
        EXPECT_EQ(layout.lines, 2) << c.text;
        EXPECT_EQ(GlyphLines(layout, s), c.lines) << c.text;
    }
    // A paragraph after a line break is evened out on its own lines; the one before keeps its line.
    s.maxWidth = 0;
    s.maxWidth = LayoutText(ParseMarkup("あいうえおかきくけこ"), s).size.x + 1;
    std::vector<int> lines = GlyphLines(LayoutText(ParseMarkup("あいう\nあいうえおかきくけこさ"), s), s);
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}));
}

// A text that shrinks to fit keeps a word whole rather than split it across two lines, as long
// as it stays readable; a word too long for that is split at the full size, as a text that does
// not shrink would be.
TEST_F(UiTest, AShrinkingTextKeepsItsWordsWholeWhileItStaysReadable) {
    struct Case {
        const char* text;
        const char* measure;  // the line is this wide at full size, times `share`
        float share;
        bool shrinks;
        const char* firstLine;  // the characters of the first line, spaces left out
    };
    const Case cases[] = {
        // the katakana word is a little wider than the line: the text shrinks to keep it whole
        {"メールボックスに送りました", "メールボックス", 0.9f, true, "メールボックス"},
        {"reward sent to your mailbox", "mailbox", 0.9f, true, nullptr},
        // a word many times wider than the line could only be read that small: it is split
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz", 0.3f, false, nullptr},
        // words that fit their lines are never shrunk for it
        {"メールに[nobr]届いたよ[/nobr]", "メールに届い", 1, false, "メールに"},
    };
    for (const Case& c : cases) {
        Markup m = ParseMarkup(c.text);
        TextSettings s;
        s.fontSize = 18;
        s.overflow = TextOverflow::ResizeFreely;
        s.maxWidth = std::ceil(LayoutText(ParseMarkup(c.measure), s).size.x * c.share) + 1;
        s.maxHeight = 200;
        s.overflow = TextOverflow::ShrinkContent;
        TextLayout layout = LayoutText(m, s);
        EXPECT_TRUE(layout.fits) << c.text;
        EXPECT_EQ(layout.scale < 1, c.shrinks) << c.text;
        EXPECT_GT(layout.lines, 1) << c.text;
        EXPECT_LE(layout.size.x, s.maxWidth + 0.5f) << c.text;
        if (!c.firstLine) continue;
        // The glyphs of the first line sit within half a line of its first glyph.
        std::vector<float> middles;
        for (size_t q = 0; q + 3 < layout.quads.size(); q += 4)
            middles.push_back((layout.quads[q].position.y + layout.quads[q + 2].position.y) * 0.5f);
        ASSERT_FALSE(middles.empty()) << c.text;
        const float lineHeight = Fonts::LineHeight(s.font, s.fontSize) * layout.scale;
        size_t first = 0;
        while (first < middles.size() && std::abs(middles[first] - middles[0]) < lineHeight * 0.5f) ++first;
        EXPECT_EQ(first, ParseMarkup(c.firstLine).chars.size()) << c.text;
    }
}

TEST_F(UiTest, PreparingLaysOutTheFirstGlyphsABudgetAtATime) {
    Node* root = &panel->node();
    // A size no other label uses, so that every glyph is new to the atlas.
    UILabel* a = MakeLabel(root, "qzxj");
    Node* hidden = root->AddChild("Hidden");
    UILabel* off = MakeLabel(hidden, "QZXJ");
    hidden->SetActive(false);
    UILabel* b = MakeLabel(root, "wvky");
    for (UILabel* l : {a, off, b}) l->SetFontSize(37);
    const int64_t start = Fonts::GlyphUploads();
    // A budget of one still finishes the label that crosses it, then stops.
    EXPECT_FALSE(UILabel::PrepareUnder(*root, 1));
    const int64_t afterFirst = Fonts::GlyphUploads() - start;
    EXPECT_GE(afterFirst, 1);
    EXPECT_LE(afterFirst, 4);
    EXPECT_TRUE(UILabel::PrepareUnder(*root, 100));
    const int64_t total = Fonts::GlyphUploads() - start;
    // Nothing is left for the first drawing, and inactive labels wait until they show.
    EXPECT_EQ(a->LineCount(), 1);
    EXPECT_EQ(b->LineCount(), 1);
    EXPECT_EQ(Fonts::GlyphUploads() - start, total);
    EXPECT_TRUE(UILabel::PrepareUnder(*root, 1));
    EXPECT_EQ(Fonts::GlyphUploads() - start, total);
    hidden->SetActive(true);
    EXPECT_FALSE(UILabel::PrepareUnder(*root, 0));  // a spent budget lays out nothing more
    EXPECT_EQ(Fonts::GlyphUploads() - start, total);
    EXPECT_TRUE(UILabel::PrepareUnder(*root, 100));
    EXPECT_GT(Fonts::GlyphUploads() - start, total);
}

TEST_F(UiTest, AGroupOfLabelsReadsAtTheLargestSizeThatFitsThemAll) {
    const char* texts[] = {"Every climb starts here.", "Each new floor adds a few moves to those you carry up.",
                           "Rewards can still be taken after the event ends."};
    std::vector<UILabel*> labels;
    for (const char* text : texts) {
        UILabel* l = MakeLabel(&panel->node(), text, {300, 40});
        l->SetFontSize(17);
        l->SetMaxLineCount(2);
        labels.push_back(l);
    }
    labels.push_back(nullptr);  // skipped
    ASSERT_FLOAT_EQ(labels[0]->PrintedScale(), 1);
    ASSERT_LT(labels[1]->PrintedScale(), 1);
    FitToOneSize(labels);
    const int common = labels[0]->FontSize();
    EXPECT_LT(common, 17);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->FontSize(), common) << i;
        EXPECT_FLOAT_EQ(labels[i]->PrintedScale(), 1) << i;
    }
    // One pixel more and some line would shrink again.
    bool shrinks = false;
    for (int i = 0; i < 3; ++i) {
        labels[i]->SetFontSize(common + 1);
        shrinks = shrinks || labels[i]->PrintedScale() < 1;
    }
    EXPECT_TRUE(shrinks);
    // Lines that all fit keep their size.
    labels[1]->SetText("Short.");
    for (int i = 0; i < 3; ++i) labels[i]->SetFontSize(17);
    labels[2]->SetText("Also short.");
    FitToOneSize(labels);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i]->FontSize(), 17) << i;
}
