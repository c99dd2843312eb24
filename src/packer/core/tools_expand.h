#pragma once
// The content editors' side of the pack: `Expand` writes into a tool root exactly the stage
// files and count files the bundles carry, under the names the editors read
// ("VXMapData/mapfile_normal_1.txt", "VXMapData/MapInfo_Normal.bytes").

#include <filesystem>
#include <string>
#include <vector>

namespace packer {

struct ExpandReport {
    int stageFiles = 0;
    int countFiles = 0;
};
// Throws PackFailure (file and line) on a refused source, as the pack does.
ExpandReport ExpandForTools(const std::filesystem::path& assets, const std::filesystem::path& root);

// `AdoptFromTools` writes back into assets/stages what the editors changed in a tool root:
// a stage file whose content (compared as JSON, key order aside) differs from what the
// assets expand to becomes the stage JSON source "stages/<prefix><n>.txt", and the grid of
// that number, if any, is removed. A stage whose grid is a layout other stages are made
// from, and a changed stage count, are refused and named: they would change other stages.
struct AdoptReport {
    std::vector<std::string> written;  // relative to assets/
    std::vector<std::string> removed;
    std::vector<std::string> refused;  // why a change was not taken
};
AdoptReport AdoptFromTools(const std::filesystem::path& assets, const std::filesystem::path& root);

}  // namespace packer
