// The notice list of the screen manager: the server's banners, their images and the cursor
// of the notice popup, skipping what the player hid for today.
#include <fmt/format.h>

#include <chrono>

#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "game/core/preferences.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

using namespace engine;

void UIManager::ClearNoticeInfoList() {
    NoticeListIndex = 0;
    m_NoticeList.clear();
}

void UIManager::AddNoticeInfo(int64_t seq, std::string imgUrl, std::string linkUrl) {
    auto notice = std::make_shared<NoticeInfo>();
    notice->seq = seq;
    notice->strImgUrl = std::move(imgUrl);
    notice->strLinkUrl = std::move(linkUrl);
    m_NoticeList.push_back(notice);
    auto& download = UIHooks::Get().downloadTexture;
    if (!download || notice->strImgUrl.empty()) return;
    // The image belongs to the notice that asked for it: after a clear and refill it lands
    // nowhere rather than on whichever notice now holds the old position.
    std::weak_ptr<NoticeInfo> asked = notice;
    download(notice->strImgUrl, 642, 466, [asked](std::shared_ptr<Texture> tex) {
        auto n = asked.lock();
        if (!n || !tex) return;
        n->tex = std::move(tex);
        if (onNoticePicture) onNoticePicture(n);
    });
}

int64_t UIManager::NoticeLocalMillis() {
    if (s_noticeClock) return s_noticeClock();
    return Time::WallMillisUtc() + static_cast<int64_t>(Time::TimeZoneMinutes()) * 60000;
}

std::string UIManager::NoticeHideKey(int64_t seq, int64_t localMillis) {
    using namespace std::chrono;
    year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(localMillis)))};
    return fmt::format("{}-{}-{}-{}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), seq);
}

std::shared_ptr<NoticeInfo> UIManager::GetNotice() {
    int count = static_cast<int>(m_NoticeList.size());
    if (NoticeListIndex < 0) NoticeListIndex = 0;
    if (NoticeListIndex >= count) return nullptr;
    const int64_t now = NoticeLocalMillis();
    for (int i = NoticeListIndex; i < count; ++i) {
        NoticeListIndex = i;
        const std::shared_ptr<NoticeInfo>& notice = m_NoticeList[i];
        if (notice && !notice->strImgUrl.empty() && Preferences::GetInt(NoticeHideKey(notice->seq, now), 0) == 0)
            return notice;
    }
    return nullptr;
}
