#include "game/app/file_notice_teller.h"

#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

struct Wording {
    const char* fileName;  // empty: any file
    engine::FileNoticeKind kind;
    const char* textKey;
};

// The first row that fits a notice gives its words; "{0}" is the name of the set-aside copy
// (kept beside the file it was), or the whole path of the file that could not be written.
constexpr Wording kWordings[] = {
    {"preferences.json", engine::FileNoticeKind::SetAside, "text_file_settings_set_aside"},
    {"preferences.json", engine::FileNoticeKind::Repaired, "text_file_settings_repaired"},
    {"accounts.json", engine::FileNoticeKind::SetAside, "text_file_account_set_aside"},
    {"kit_token.key", engine::FileNoticeKind::SetAside, "text_file_kit_key_set_aside"},
    {"", engine::FileNoticeKind::SetAside, "text_file_set_aside"},
    {"", engine::FileNoticeKind::Repaired, "text_file_repaired"},
    {"", engine::FileNoticeKind::DiskFull, "text_file_disk_full"},
    {"", engine::FileNoticeKind::NotWritable, "text_file_not_writable"},
};

}  // namespace

void FileNoticeTeller::LookAgain() {
    for (const Watched& watched : s_watched)
        for (engine::FileNotice& notice : engine::FindSetAsideSinceStart(watched.folder))
            if ((watched.file.empty() || notice.file.filename() == watched.file) && s_found.insert(notice.aside).second)
                engine::PostFileNotice(std::move(notice));
}

std::string FileNoticeTeller::Words(const engine::FileNotice& notice) {
    const std::string name = notice.file.filename().string();
    for (const Wording& row : kWordings) {
        if (row.kind != notice.kind || (*row.fileName && name != row.fileName)) continue;
        const bool aside =
            notice.kind == engine::FileNoticeKind::SetAside || notice.kind == engine::FileNoticeKind::Repaired;
        // The Korean particle after the file's name takes the form that suits its last letter.
        return YUUtils::GetTextFormat(row.textKey, (aside ? notice.aside.filename() : notice.file).string());
    }
    return YUUtils::GetText("err_etc");
}

void FileNoticeTeller::Start() { LookAgain(); }

void FileNoticeTeller::Update() {
    for (engine::FileNotice& notice : engine::TakeFileNotices()) _pending.push_back(std::move(notice));
    if (_pending.empty() || !MessagePopupManager::Exists() || !UIManager::Exists()) return;
    std::string text;
    for (const engine::FileNotice& notice : _pending) {
        if (!text.empty()) text += "\n\n";
        text += Words(notice);
    }
    _pending.clear();
    engine::Log::Warning("telling the player of their files: {}", text);
    // Told as the game starts, often just before the title's scene replaces the logo's: the
    // message outlives the move.
    MessagePopupManager::instance()->KeptMessageBox(text);
}

MABREL_COMPONENT(FileNoticeTeller)
