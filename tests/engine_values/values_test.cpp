/*
 * Exercises the small value helpers one group at a time: rounding, enumeration names,
 * insertion-ordered containers, checked indexing and text. The enumeration tests depend on the
 * registrations above them, two made by macro and one written out by hand, and run the same
 * lookups over both kinds. The other groups build their own data and share no state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/values/checked.h"
#include "engine/values/enum_names.h"
#include "engine/values/ordered_map.h"
#include "engine/values/round.h"
#include "engine/values/text.h"

namespace {

// The values leave a gap, so 3 can be held by the type and yet belongs to no member.
enum E_COLOR { E_COLOR_RED = 0, E_COLOR_BLUE = 5 };
enum class Mode { Off, On };
// Named by a specialisation of its own, as the protocol's enumerations are: no list of values.
enum class Shade : uint8_t { Dark = 1, Light = 2 };

}  // namespace

MABREL_ENUM_NAMES(E_COLOR, E_COLOR_RED, E_COLOR_BLUE)
MABREL_ENUM_NAMES(Mode, Off, On)

template <>
struct engine::EnumNames<Shade> {
    // Returns nothing for a value that is no member. With no list of values to search, this is
    // what tells 2, which is Light, from 3, which is not a Shade.
    static std::optional<std::string_view> Name(Shade value) {
        if (value == Shade::Dark) return "Dark";
        if (value == Shade::Light) return "Light";
        return std::nullopt;
    }
    // Knows names only. The text "2" finds nothing here, so reading it as Light is the work of
    // TryParseEnum.
    static std::optional<Shade> Parse(std::string_view name) {
        if (name == "Dark") return Shade::Dark;
        if (name == "Light") return Shade::Light;
        return std::nullopt;
    }
};

namespace {

TEST(Round, HalvesGoToEven) {
    struct {
        double in;
        double out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, -0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
    // The comparison treats both zeros as equal, so the row for -0.5 checks the value and not the
    // sign of the zero.
    for (auto c : cases) EXPECT_EQ(engine::RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(engine::RoundToInt(2.5), 2);
    EXPECT_EQ(engine::RoundToInt(3.5), 4);
    // A value too large for an int stops at the largest one; a plain cast of such a double would
    // be undefined.
    EXPECT_EQ(engine::RoundToInt(1e12), INT32_MAX);
    // With two digits kept, the ties are 267.5 and 266.5 hundredths, which go to the even
    // neighbours 268 and 266.
    EXPECT_DOUBLE_EQ(engine::RoundHalfEven(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(engine::RoundHalfEven(2.665, 2), 2.66);
}

TEST(EnumNames, BothWays) {
    EXPECT_EQ(engine::EnumName(E_COLOR_BLUE), "E_COLOR_BLUE");
    // A value without a name is written as its number.
    EXPECT_EQ(engine::EnumName(static_cast<E_COLOR>(3)), "3");
    EXPECT_EQ(engine::EnumName(Mode::On), "On");
    EXPECT_EQ(engine::TryParseEnum<E_COLOR>("E_COLOR_RED"), E_COLOR_RED);
    EXPECT_EQ(engine::TryParseEnum<E_COLOR>("5"), E_COLOR_BLUE);
    // Case matters unless the second argument asks otherwise.
    EXPECT_EQ(engine::TryParseEnum<Mode>("on"), std::nullopt);
    EXPECT_EQ(engine::TryParseEnum<Mode>("on", true), Mode::On);
    EXPECT_THROW(engine::ParseEnum<Mode>("Maybe"), engine::EnumParseError);
}

// A number reads as a value only when it is a member's: any other names nothing, as an
// unknown name does, whether the enumeration lists its values or only names them.
TEST(EnumNames, ANumberOfNoMemberNamesNothing) {
    // Each text is read as both enumerations, so one row shows that a number can be a member of
    // one and not of the other: "5" is blue but no Shade. Blanks around a number are ignored, as "
    // 0 " shows.
    const struct {
        const char* text;
        std::optional<E_COLOR> color;
        std::optional<Shade> shade;
    } cases[] = {
        {"5", E_COLOR_BLUE, std::nullopt},
        {" 0 ", E_COLOR_RED, std::nullopt},
        {"2", std::nullopt, Shade::Light},
        {"3", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"257", std::nullopt, std::nullopt},  // past the underlying type: not 1 by wrapping
        {"99999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"Light", std::nullopt, Shade::Light},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::TryParseEnum<E_COLOR>(c.text), c.color) << c.text;
        EXPECT_EQ(engine::TryParseEnum<Shade>(c.text), c.shade) << c.text;
    }
    EXPECT_THROW(engine::ParseEnum<E_COLOR>("3"), engine::EnumParseError);
}

TEST(OrderedMap, KeepsInsertionOrderAndRefusesDuplicates) {
    engine::OrderedMap<int, std::string> map;
    map.Add(30, "c");
    map.Add(10, "a");
    map.Add(20, "b");
    map.Set(10, "A");  // in place
    // A refused Add leaves the stored value alone: 20 still reads "b" in the list below.
    EXPECT_THROW(map.Add(20, "x"), engine::DuplicateKeyError);
    EXPECT_FALSE(map.TryAdd(30, "x"));
    map.Erase(30);
    map.Add(30, "C");  // back at the end
    // The keys went in as 30, 10, 20. Set left 10 where it was, and erasing 30 before adding it
    // again moved it behind 20, which gives 10, 20, 30.
    std::vector<std::pair<int, std::string>> seen(map.begin(), map.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{10, "A"}, {20, "b"}, {30, "C"}}));
    EXPECT_THROW(map.At(99), engine::MissingKeyError);
    EXPECT_EQ(map.GetOr(99, "none"), "none");

    // The copy owns its entries: erasing 10 from it makes 20 its first key, while the original
    // keeps all three.
    engine::OrderedMap<int, std::string> copy = map;
    copy.Erase(10);
    EXPECT_EQ(copy.begin()->first, 20);
    EXPECT_EQ(map.Size(), 3u);

    engine::OrderedSet<std::string> set;
    EXPECT_TRUE(set.Insert("z"));
    EXPECT_TRUE(set.Insert("a"));
    EXPECT_FALSE(set.Insert("z"));
    // "z" comes first because it was inserted first, though "a" sorts before it.
    EXPECT_EQ(*set.begin(), "z");
}

TEST(Checked, IndexingOutsideThrows) {
    std::vector<int> v{1, 2, 3};
    EXPECT_EQ(engine::At(v, 2), 3);
    // At returns a reference, so the element can be written through it.
    engine::At(v, 0) = 9;
    EXPECT_EQ(v[0], 9);
    EXPECT_THROW(engine::At(v, 3), engine::IndexError);
    EXPECT_THROW(engine::At(v, -1), engine::IndexError);
    EXPECT_THROW(engine::RequireSameLength(v, std::vector<int>{1}, "ids"), engine::IndexError);
}

TEST(Text, CountsCharactersNotBytes) {
    const std::string hangul = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4";  // three syllables
    // The literal with the four-byte character is split before "b" because a \x escape takes in
    // every hex digit that follows, and b is one.
    struct {
        std::string text;
        // Counted in code points. Bytes that are not valid UTF-8 count one each, so \xFF\xFE gives
        // 2.
        size_t length;
    } cases[] = {{"", 0},
                 {"abc", 3},
                 {hangul, 3},
                 {"a\xF0\x9F\x98\x80"
                  "b",
                  3},
                 {"\xFF\xFE", 2}};
    for (auto& c : cases) EXPECT_EQ(engine::TextLength(c.text), c.length) << c.text;
    // Two characters are six of the nine bytes here; a cut by bytes would split a syllable.
    EXPECT_EQ(engine::TextLeft(hangul, 2), "\xEA\xB0\x80\xEB\x82\x98");
    EXPECT_EQ(engine::TextLeft("ab", 5), "ab");
    EXPECT_EQ(engine::ToUtf8(engine::ToUtf32(hangul)), hangul);
    EXPECT_EQ(engine::ToLowerAscii("Key_NAME"), "key_name");
    // Neighbouring separators keep the empty piece between them, so later pieces hold their
    // position.
    EXPECT_EQ(engine::Split("12;;15", ';'), (std::vector<std::string>{"12", "", "15"}));
    EXPECT_EQ(engine::Split("", ';'), (std::vector<std::string>{""}));
    EXPECT_EQ(engine::ReplaceAll("a\\nb\\n", "\\n", "\n"), "a\nb\n");
    EXPECT_EQ(engine::ParseInt(" -12 "), -12);
    // Trailing letters refuse the whole text instead of yielding 12, and a number too large for an
    // int is refused as well, not clamped as in RoundToInt.
    EXPECT_EQ(engine::ParseInt("12a"), std::nullopt);
    EXPECT_EQ(engine::ParseInt("99999999999"), std::nullopt);
    EXPECT_EQ(engine::ParseDouble("1.5"), 1.5);
}

}  // namespace
