#pragma once
// The town layouts' side of the editors' round trip. Expand writes each assets/towns source
// "world_normal_<n>.town" as the layout file the town editor reads
// ("WorldData/world_normal_<n>.txt") and the index "WorldData/WorldInfo_Normal.bytes";
// adopt takes back a layout the editor changed as the layout source
// "towns/world_normal_<n>.txt" (a layout JSON the pack passes through) and removes the
// compact source of that number. A layout equal to its expansion (objects compared with no
// regard to key order) is no change.

#include <filesystem>
#include <string>
#include <vector>

#include "packer/core/tools_expand.h"

namespace packer {

// The number of layout files written.
int ExpandTownsForTools(const std::filesystem::path& assets, const std::filesystem::path& root);
void AdoptTownsFromTools(const std::filesystem::path& assets, const std::filesystem::path& root, AdoptReport& report);

}  // namespace packer
