/*
 * Keeps a sheet's rows in memory and finds them by a linear scan over the content, so among
 * duplicate keys the earliest added row wins; removal goes through the same look-up. The gap count
 * for sparse rows is static and touches none of that state.
 */
#include "game/tools/quest/world_event_xml_data.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>

namespace tools::quest {

void WorldEventXmlData::Clear() {
    _keyList.clear();
    _typeList.clear();
    _typeKoreanList.clear();
    _typeDescriptionList.clear();
    for (Content& content : _contentList) content.clear();
    _contentList.clear();
}

std::optional<std::vector<std::string>> WorldEventXmlData::GetEmptySpace(const pugi::xml_node& cell, int read) {
    const pugi::xml_attribute attribute = cell.attribute("ss:Index");
    if (!attribute) return std::nullopt;
    // The index is one-based and whole; anything else skips nothing.
    const std::string_view text = attribute.value();
    int index = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (error != std::errc() || end != text.data() + text.size()) return std::vector<std::string>();
    // With 2 cells read, index 5 gives two empty texts and index 3, the very next cell, gives
    // none. An index at or behind the read position stops here, which keeps the count below from
    // going negative.
    if (read >= index - 1) return std::vector<std::string>();
    return std::vector<std::string>(static_cast<size_t>(index - read - 1));
}

WorldEventXmlData::Content* WorldEventXmlData::GetContent(const std::string& key) {
    auto it = std::find_if(_contentList.begin(), _contentList.end(), [&](const Content& content) {
        auto name = content.find("keyname");
        return name != content.end() && name->second == key;
    });
    return it == _contentList.end() ? nullptr : &*it;
}

void WorldEventXmlData::RemoveContent(const std::string& key) {
    // The look-up returns a pointer into the vector, so subtracting its start gives the row's
    // position.
    if (Content* content = GetContent(key)) _contentList.erase(_contentList.begin() + (content - _contentList.data()));
}

}  // namespace tools::quest
