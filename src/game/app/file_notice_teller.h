#pragma once
// Tells the player, in words of the game's own, what happened to their files: a damaged
// file set aside or kept in part, a file the disk had no room for or the folder refused
// (engine/content/file_notices.h). What comes together is told in one message popup, as
// soon as message popups can be shown. It lives on the common root for the whole run.
//
// The kit's side and the local server cannot post a notice; they set their damaged files
// aside under the same names in their own folders, which are looked through at the start
// and again once the kit has read its files (LookAgain).

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/content/file_notices.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

class FileNoticeTeller : public engine::Component {
public:
    static void Describe(engine::Type<FileNoticeTeller>&) {}

    // A folder looked through for set-aside files, and the one file of it that is told
    // (empty: every file): the kit's home whole, and of the local server's folder only its
    // key, since the server tells of its database itself at the next login.
    struct Watched {
        std::filesystem::path folder;
        std::string file;
    };
    static inline std::vector<Watched> s_watched;
    static void LookAgain();

    // The words for one notice, in the player's language.
    static std::string Words(const engine::FileNotice& notice);

    void Start() override;
    void Update() override;

private:
    static inline std::set<std::filesystem::path> s_found;  // set-aside copies already posted
    std::vector<engine::FileNotice> _pending;
};
