#pragma once
// The content's clip files ("Assets/AssetBundles/Board_Atlas/lobby.clips.json"), each read
// into the shared clip library once. A file not in the loaded bundles yet is asked for again
// at the next call; one that is there but broken is logged and not read again.

#include <string>

namespace ClipFiles {

// Reads the file into the clip library unless it was read before; true once it was.
bool LoadOnce(const std::string& assetPath);

}  // namespace ClipFiles
