// The notice list (cursor, hidden-today flags, images landing on their own notice) and the
// text-input popup answered by pointer presses and typed text.
#include <chrono>

#include "engine/render/texture.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/core/preferences.h"
#include "game/ui/ui_popup_input.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

// Real monotonic time with a wall clock set to a given moment (or the real one), in UTC.
class WallClock : public Clock {
public:
    explicit WallClock(int64_t wall = -1) : _wall(wall) {}
    double MonotonicSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    int64_t WallMillisUtc() const override {
        using namespace std::chrono;
        return _wall >= 0 ? _wall : duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int TimeZoneMinutes() const override { return 0; }

private:
    int64_t _wall;
};
constexpr int64_t kNewYear2027 = 1798761600000;

class NoticeTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        Time::SetClock(std::make_unique<WallClock>(kNewYear2027));
        UIHooks::Get().downloadTexture = [this](const std::string& url, int w, int h, auto done) {
            EXPECT_EQ(w, 642);
            EXPECT_EQ(h, 466);
            pending.emplace_back(url, std::move(done));
        };
    }
    void TearDown() override {
        Time::SetClock(std::make_unique<WallClock>());
        Preferences::Install(nullptr);
        ScreenTest::TearDown();
    }
    std::vector<std::pair<std::string, std::function<void(std::shared_ptr<Texture>)>>> pending;
};

TEST_F(NoticeTest, CursorSkipsHiddenAndImagelessNotices) {
    manager->ClearNoticeInfoList();
    manager->AddNoticeInfo(11, "https://cdn/a/banner.png", "");
    manager->AddNoticeInfo(12, "https://cdn/b/banner.png", "");
    manager->AddNoticeInfo(13, "", "");
    manager->AddNoticeInfo(14, "https://cdn/d.png", "");
    Preferences::SetInt(UIManager::NoticeHideKey(11), 1);
    auto first = manager->GetNotice();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->seq, 12);
    EXPECT_EQ(UIManager::NoticeListIndex, 1);
    ++UIManager::NoticeListIndex;  // the popup moves past what it showed
    auto next = manager->GetNotice();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->seq, 14);  // the one without an image is passed over
    ++UIManager::NoticeListIndex;
    EXPECT_EQ(manager->GetNotice(), nullptr);
    // The next day the hidden one shows again: the key holds the date.
    std::string today = UIManager::NoticeHideKey(11);
    EXPECT_EQ(today, "2027-1-1-11");
    manager->ClearNoticeInfoList();
    manager->AddNoticeInfo(11, "https://cdn/a/banner.png", "");
    EXPECT_EQ(manager->GetNotice(), nullptr);
    Time::SetClock(std::make_unique<WallClock>(kNewYear2027 + 86400000));
    EXPECT_EQ(UIManager::NoticeHideKey(11), "2027-1-2-11");
    ASSERT_NE(manager->GetNotice(), nullptr);
}

TEST_F(NoticeTest, ImageLandsOnTheNoticeThatAskedForIt) {
    manager->AddNoticeInfo(1, "https://cdn/one.png", "");
    manager->AddNoticeInfo(2, "https://cdn/two.png", "");
    ASSERT_EQ(pending.size(), 2u);
    // Cleared and refilled before the images arrive: the old ones land nowhere.
    manager->ClearNoticeInfoList();
    manager->AddNoticeInfo(3, "https://cdn/three.png", "");
    std::vector<int64_t> told;  // what the notice popup hears of
    UIManager::onNoticePicture = [&](const std::shared_ptr<NoticeInfo>& n) { told.push_back(n->seq); };
    auto picture = Texture::White();
    pending[0].second(picture);
    pending[1].second(picture);
    EXPECT_EQ(manager->NoticeList()[0]->tex, nullptr);
    pending[2].second(nullptr);  // a failed download keeps the notice without a picture
    EXPECT_EQ(manager->NoticeList()[0]->tex, nullptr);
    pending[2].second(picture);
    EXPECT_EQ(manager->NoticeList()[0]->tex, picture);
    EXPECT_EQ(told, std::vector<int64_t>{3});
    UIManager::onNoticePicture = nullptr;
}

TEST_F(NoticeTest, InputPopupAnswersWithTheTypedTextOrNotAtAll) {
    std::vector<std::string> answers;
    UIPopupInput* popup = UIPopupInput::CreateUI("Name your town", [&](const std::string& s) { answers.push_back(s); });
    ASSERT_NE(popup, nullptr);
    Seconds(0.5f);
    EXPECT_EQ(LabelText(popup, "Message"), "Name your town");
    auto* input = popup->GetNode()->GetComponentInChildren<UIInput>(true);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(Click(input->GetNode()));
    Input::InjectText("Maple");
    Frames(1);
    EXPECT_EQ(input->Value(), "Maple");
    ASSERT_TRUE(Click(Find(popup, "ButtonYes")));
    Seconds(0.5f);
    EXPECT_EQ(answers, std::vector<std::string>{"Maple"});
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);

    popup = UIPopupInput::CreateUI("Again", [&](const std::string& s) { answers.push_back(s); });
    Seconds(0.5f);
    ASSERT_TRUE(Click(Find(popup, "ButtonNo")));
    Seconds(0.5f);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 0);

    popup = UIPopupInput::CreateUI("Empty", [&](const std::string& s) { answers.push_back(s); });
    Seconds(0.5f);
    ASSERT_TRUE(Click(Find(popup, "ButtonYes")));
    Seconds(0.5f);
    EXPECT_EQ(answers, (std::vector<std::string>{"Maple", ""}));
}

}  // namespace
