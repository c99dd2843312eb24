#pragma once
// An integer of a stage file's goal entry, as the board's goals and the stage's goal summary
// read it: a number or a decimal text (a missing key or null is 0); any other value, a text
// with more than digits or one past an int throws, so that a bad file stops its load.

#include <nlohmann/json.hpp>

int EntryInt(const nlohmann::ordered_json& entry, const char* key);
