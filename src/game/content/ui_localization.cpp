/*
 * Holds one process-wide text table and answers lookups from it. Load, language and Get work on
 * the same static object, so a load is seen by the next lookup.
 */
#include "game/content/ui_localization.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace {

struct Table {
    std::string language;
    std::map<std::string, std::string, std::less<>> texts;
};

Table& Current() {
    static Table table;
    return table;
}

}  // namespace

const std::string& UILocalization::language() { return Current().language; }

// Changes the name only; the texts stay as loaded.
void UILocalization::language(std::string value) { Current().language = std::move(value); }

bool UILocalization::Load(const std::string& language, const engine::Bytes& bytes) {
    // With exceptions off, malformed bytes give a discarded value, which is not an object, so the
    // check below covers syntax errors too.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_object()) {
        engine::Log::Error("UILocalization: the table of {} is not a JSON object; kept the one held", language);
        return false;
    }
    // Filled aside and moved in last, so a bad entry halfway leaves the old table whole.
    std::map<std::string, std::string, std::less<>> texts;
    for (const auto& [key, text] : json.items()) {
        if (!text.is_string()) {
            engine::Log::Error("UILocalization: {} of {} is not a text; kept the table held", key, language);
            return false;
        }
        texts.emplace(key, text.get<std::string>());
    }
    Current().texts = std::move(texts);
    Current().language = language;
    return true;
}

std::string UILocalization::Get(std::string_view key) {
    const auto& texts = Current().texts;
    auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
}

size_t UILocalization::Count() { return Current().texts.size(); }
