/*
 * Runs the formatter over a table of patterns with one argument each, then over calls with several
 * arguments and over patterns it must refuse. The table goes through FormatList, the other tests
 * through Format and FormatValue, so all three entry points are exercised.
 */
#include <gtest/gtest.h>

#include "engine/values/format.h"

using engine::Format;
using engine::FormatValue;

namespace {

enum class Fruit { Apple = 1, Pear = 2 };

}  // namespace

// Stands at global scope, between two halves of the unnamed namespace. With the names registered,
// Fruit::Pear prints as "Pear", while the D specifier still gives its number, 2.
MABREL_ENUM_NAMES(Fruit, Apple, Pear)

namespace {

struct Case {
    const char* pattern;
    // One column holds integers, doubles, a float, booleans, text and an enumeration. The float
    // 0.1f must print as "0.1"; widened to double first, it would show further digits.
    engine::FormatArg arg;
    const char* expected;
};

TEST(Format, StandardAndCustomSpecifiers) {
    const Case cases[] = {
        {"{0}", 42, "42"},
        {"{0}", -7, "-7"},
        {"{0:D2}", 5, "05"},
        {"{0:D2}", 123, "123"},
        {"{0:D3}", -5, "-005"},
        {"{0:n0}", 1234567, "1,234,567"},
        {"{0:N0}", -1234, "-1,234"},
        {"{0:N2}", 1234.5, "1,234.50"},
        {"{0:n0}", 999.5, "1,000"},
        {"{0:F2}", 2.675, "2.68"},  // as written, though the binary value lies just below
        {"{0:F2}", 0.125, "0.13"},  // exact half: away from zero
        {"{0:F0}", 2.5, "3"},
        {"{0:F1}", -0.04, "0.0"},
        {"{0:P1}", 0.123, "12.3 %"},
        {"{0:P0}", 1, "100 %"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:E2}", 12345.0, "1.23E+004"},
        {"{0}", 1.5, "1.5"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", 1e20, "1E+20"},
        {"{0}", true, "True"},
        {"{0}", false, "False"},
        {"{0}", "text", "text"},
        {"{0:x#0}", 5, "x5"},
        {"{0:x#0}", 0, "x0"},
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:0.##}", 2.0, "2"},
        {"{0:0.}", 12.7, "13"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:00}", 7, "07"},
        {"{0:#}", 0, ""},
        {"{0:0%}", 0.25, "25%"},
        {"{0:#,0,}", 1234567, "1,235"},
        {"{0:+0;-0;zero}", 0, "zero"},
        {"{0:+0;(0)}", -3, "(3)"},
        {"{0:'#'0}", 4, "#4"},
        {"{0:\\#0}", 4, "#4"},
        {"{0,5}", 42, "   42"},
        {"{0,-5}|", 42, "42   |"},
        {"{0,3}", "\xED\x95\x9C", "  \xED\x95\x9C"},  // one Hangul syllable is one character
        {"{0}", Fruit::Pear, "Pear"},
        {"{0:D}", Fruit::Pear, "2"},
        {"{{{0}}}", 1, "{1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::FormatList(c.pattern, {c.arg}), c.expected) << c.pattern;
}

TEST(Format, SeveralArgumentsInAnyOrder) {
    EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 26, 3, 4), "26:03:04");
    // The index picks the argument, so arguments may be used out of order and more than once.
    EXPECT_EQ(Format("{1} of {0}, {1} again", "a", 2), "2 of a, 2 again");
    EXPECT_EQ(FormatValue(1234, "n0"), "1,234");
}

// In turn: an index past the only argument, an unclosed brace, a lone closing brace, an index that
// is no number, and D on a fractional value.
TEST(Format, BadPatternsThrow) {
    EXPECT_THROW(Format("{1}", 1), engine::FormatError);
    EXPECT_THROW(Format("{0", 1), engine::FormatError);
    EXPECT_THROW(Format("a } b"), engine::FormatError);
    EXPECT_THROW(Format("{x}", 1), engine::FormatError);
    EXPECT_THROW(Format("{0:D2}", 1.5), engine::FormatError);
}

}  // namespace
