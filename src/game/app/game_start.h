#pragma once
// What the program and the playtest driver do before the first scene: the preference
// file in the data folder, the built-in resources beside the program, the content folder,
// the server address and the shell's scenes.

#include <filesystem>
#include <string>

namespace shell {
struct StartOptions {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;  // <bin>/../content
    std::string serverUrl;             // the game and content server ("http://127.0.0.1:PORT")
    std::string kitTokenKey;           // what the kit signs its tokens with (the server's); empty: the kit's own
    std::filesystem::path serverDir;   // the data folder of the local server in this process; empty: none
};
// Reads the built-in resources of `contentDir` and the master tables from their image on a
// thread of its own, while the program opens its window; PrepareGame with the same content
// folder takes what it read. Nothing else may touch the asset library or the masters until then.
void ReadBuiltInAhead(const std::filesystem::path& contentDir);
// False (logged) when the built-in resources are missing.
bool PrepareGame(const StartOptions& options);
// The plain preferences from "preferences.json" in the data folder, read now (a damaged
// file is set aside and the defaults answer).
void InstallFilePreferences(const std::filesystem::path& dataDir);
// The player's data folder: $XDG_DATA_HOME/mabrel, else ~/.local/share/mabrel.
std::filesystem::path DefaultDataDir();
}  // namespace shell
