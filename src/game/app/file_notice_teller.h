#pragma once
// Tells the player, in words of the game's own, what happened to their files: a damaged
// file set aside or kept in part, a file the disk had no room for or the folder refused
// (engine/content/file_notices.h). What comes together is told in one message popup, as
// soon as message popups can be shown. It lives on the common root for the whole run.
//
// The kit's side cannot post a notice; it sets its damaged files aside under the same
// names in its own folder, which is looked through at the start and again once the kit has
// read its files (LookAgain).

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

    // The folders looked through for set-aside files (the kit's home).
    static inline std::vector<std::filesystem::path> s_watchedFolders;
    static void LookAgain();

    // The words for one notice, in the player's language.
    static std::string Words(const engine::FileNotice& notice);

    void Start() override;
    void Update() override;

private:
    static inline std::set<std::filesystem::path> s_found;  // set-aside copies already posted
    std::vector<engine::FileNotice> _pending;
};
