#pragma once
// The content packer's editor commands, run as the program beside this one (`mabrel-pack`), so
// that the driver carries none of the packer's libraries: its memory stays a player's game's.

#include <filesystem>
#include <string>
#include <vector>

namespace playtest {

struct PackerRun {
    int status = -1;                  // the packer's exit status; -1 when it could not run
    std::vector<std::string> errors;  // the lines it wrote to its error output
};

// Runs `mabrel-pack` from the folder `bin` with `args`; its output goes to this one's.
PackerRun RunPacker(const std::filesystem::path& bin, const std::vector<std::string>& args);

}  // namespace playtest
