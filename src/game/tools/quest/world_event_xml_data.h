#pragma once
// A table read from a spreadsheet saved as XML: the key row, the type row, the Korean type
// row and the description row of the sheet, then one map of key to cell text for each
// content row. The holder keeps the rows and answers look-ups by the "keyname" column; no
// editor operation fills one today.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tools::quest {

class WorldEventXmlData {
public:
    using Content = std::map<std::string, std::string>;
    // The sheet row where content begins (after the key, type and description rows).
    static constexpr int ContentStartRow = 3;

    std::string fileName;

    // Empties the four header rows and the content.
    void Clear();
    // The empty cells a sparse row skipped before `cell`, given the `read` cells read so far
    // in its row: none when the cell has no "ss:Index", else (index - read - 1) empty texts.
    static std::optional<std::vector<std::string>> GetEmptySpace(const pugi::xml_node& cell, int read);

    // The first content row whose "keyname" is `key`; null when there is none.
    Content* GetContent(const std::string& key);
    // Removes the first content row whose "keyname" is `key`.
    void RemoveContent(const std::string& key);
    void ClearContents() { _contentList.clear(); }
    void AddContent(Content content) { _contentList.push_back(std::move(content)); }

    std::vector<std::string> _keyList;
    std::vector<std::string> _typeList;
    std::vector<std::string> _typeKoreanList;
    std::vector<std::string> _typeDescriptionList;
    const std::vector<Content>& contentList() const { return _contentList; }

private:
    std::vector<Content> _contentList;
};

}  // namespace tools::quest
