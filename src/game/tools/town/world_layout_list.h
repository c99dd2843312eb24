#pragma once
// The town layout editor's list of layouts and its files under the tool root:
// "WorldData/world_normal_<n>.txt" (n from 1), the index "WorldData/WorldInfo_Normal.bytes"
// (a 4-byte little-endian count), a copy of each written file in "WorldData/Backup" and a
// copy of the whole folder in "BackupWorldFile" at every load.
//
// A save writes the new files first, then the index, and only then removes the numbers
// above the new count, so a failure or a kill in the middle leaves a loadable set. A list
// that did not load whole (a file named by the index is missing) refuses to save and names
// the file; a layout whose file does not read is kept as its text, written back untouched
// and never shown.

#include <optional>
#include <string>
#include <vector>

#include "game/world/world_data.h"

namespace tools::town {

struct WorldLayout {
    WorldData data;
    // The file's text when it did not read as a layout: such an entry is written back as it
    // was and cannot be shown or edited.
    std::optional<std::string> unreadable;
    // Identifies the entry across reorderings, for confirmations checked at OK.
    int serial = 0;
    bool readOnly() const { return unreadable.has_value(); }
};

class WorldLayoutList {
public:
    static constexpr const char* kFolder = "WorldData";
    static constexpr const char* kIndexFile = "WorldData/WorldInfo_Normal.bytes";

    struct LoadResult {
        bool indexFound = false;
        int indexCount = 0;
        std::vector<std::string> missing;     // files named by the index and absent
        std::vector<std::string> unreadable;  // files that did not read as a layout
    };
    // Replaces the list with the files under the tool root, then backs the folder up.
    LoadResult Load();

    struct SaveResult {
        bool saved = false;
        std::vector<int> failedPositions;  // zero-based
        std::string error;
    };
    // Writes the list; refuses while a file the index named is missing.
    SaveResult Save();

    // Layout file text of a layout (the "Name" then the "Data" object, or null).
    static std::string FileText(const WorldData& layout);
    // Reads one layout file's text; nothing when it does not parse.
    static std::optional<WorldData> ReadFile(const std::string& text, int number);

    std::vector<WorldLayout>& entries() { return _entries; }
    const std::vector<WorldLayout>& entries() const { return _entries; }
    int count() const { return static_cast<int>(_entries.size()); }
    // The files a save would need and that the last load did not find.
    const std::vector<std::string>& missing() const { return _missing; }

    // A new entry (id 101, no data, the given name) appended; its position.
    int Add(const std::string& name);
    void Remove(int index);
    bool Swap(int a, int b);
    // The position of the entry with this serial, or -1.
    int Find(int serial) const;
    void Clear();

private:
    void BackupList() const;

    std::vector<WorldLayout> _entries;
    std::vector<std::string> _missing;
    int _nextSerial = 1;
};

}  // namespace tools::town
