// The reading of a player record's state: the same value, order and failures as the JSON
// library's own reader, and in time that grows with the state's length, not its square.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "local/server/player_database.h"

namespace {

TEST(PlayerStateTest, ReadsAsTheLibraryReads) {
    const char* const texts[] = {
        R"({"stage":{"no":1010,"last":1020},"stars":{"1020":3,"1010":2,"10010":1},"purse":[1,-2,3.5,true,null,"x"]})",
        R"({"b":1,"a":{"d":[[],{}],"c":{}},"e":[{"z":1,"y":2}]})",
        R"({"big":18446744073709551615,"neg":-9223372036854775808,"f":1e300,"s":"\u00e9\n"})",
        // A key named twice keeps its first place and its last value.
        R"({"a":1,"b":2,"a":3,"c":{"x":1,"x":{"y":2}}})",
        // What is not a JSON object, or not JSON at all.
        "[1,2]",
        "7",
        "",
        "{",
        R"({"a":1,})",
        R"({"a":1} trailing)",
        "{\"a\":\"\xff\"}",
    };
    for (const char* text : texts) {
        const local::Json expected = local::Json::parse(text, nullptr, false);
        const local::Json read = local::ParseState(text);
        ASSERT_EQ(read.is_discarded(), expected.is_discarded()) << text;
        if (expected.is_discarded()) continue;
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(read.dump(), expected.dump()) << text;  // the keys in the order they came
    }
}

TEST(PlayerStateTest, AThousandKeysCostNoMoreEachThanTen) {
    // The time per key of an object of ten thousand keys against one of a hundred: the
    // library's reader of an ordered object makes that ratio about a hundred.
    auto object = [](int keys) {
        std::string text = "{";
        for (int key = 0; key < keys; ++key) text += (key ? ",\"" : "\"") + std::to_string(100000 + key) + "\":3";
        return text + "}";
    };
    auto perKey = [&](int keys) {
        const std::string text = object(keys);
        const auto start = std::chrono::steady_clock::now();
        const int rounds = 200000 / keys;
        for (int round = 0; round < rounds; ++round)
            EXPECT_EQ(local::ParseState(text).size(), static_cast<size_t>(keys));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (rounds * keys);
    };
    perKey(100);  // warms the allocator
    EXPECT_LT(perKey(10000), 10 * perKey(100));
}

}  // namespace
