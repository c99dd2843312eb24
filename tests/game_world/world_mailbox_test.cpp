// The town's mailbox: its badge shows the server's mail count, "NEW" in red when a mail is
// new, stays above the post when the depth pass moves it, and is hidden in a friend's town.

#include <gtest/gtest.h>

#include "content/Mail.pb.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/core/player_place.h"
#include "game/ui/ui_base.h"
#include "game/world/world_object.h"
#include "world_fixture.h"

using namespace engine;

namespace {

class MailboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::ResetExceptionCount();
        world_test::InstallWorld();
        PushCache::Clear();
        Scenes::Register("Mailbox", [](Scene&) {});
        Scenes::LoadNow("Mailbox");
    }
    void TearDown() override {
        Engine::Shutdown();
        PlayerPlace::SetVisiting(false);
        PushCache::Clear();
        world_test::ResetHooks();
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    static void Count(int total, bool isNew) {
        Velmor::Mail::MailCountSyncPush push;
        push.set_totalmailcnt(total);
        push.set_isnew(isNew);
        PushCache::Set(push);
    }
};

TEST_F(MailboxTest, TheBadgeShowsTheServersCount) {
    Node* post = WorldAssets::Instantiate("WorldPost", nullptr);
    ASSERT_NE(post, nullptr);
    auto* mailbox = post->GetComponent<WorldMailObject>();
    ASSERT_NE(mailbox, nullptr);
    Engine::Tick(1.0f / 60);
    UILabel* label = mailbox->label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), "0");  // no count from the server yet

    const struct {
        int total;
        bool isNew;
        const char *text, *ink;
        int size;
    } cases[] = {{3, true, "NEW", WorldMailObject::kNewInk, WorldMailObject::kNewFontSize},
                 {7, false, "7", WorldMailObject::kCountInk, WorldMailObject::kCountFontSize}};
    for (const auto& c : cases) {
        Count(c.total, c.isNew);
        mailbox->UpdateMail();
        EXPECT_EQ(label->Text(), c.text);
        EXPECT_EQ(label->GetColor(), UIBase::GetColorFromString(c.ink)) << c.text;
        EXPECT_EQ(label->FontSize(), c.size) << c.text;
    }

    // The town's depth pass moves the post: its badge stays drawn over it.
    mailbox->set_objectDepth(120);
    EXPECT_GT(post->Find("Badge")->GetComponent<UIPanel>()->SortingOrder(), mailbox->objectDepth());

    PlayerPlace::SetVisiting(true);
    mailbox->UpdateInfo();
    EXPECT_FALSE(post->Find("Badge")->ActiveSelf());
    PlayerPlace::SetVisiting(false);
    mailbox->UpdateInfo();
    EXPECT_TRUE(post->Find("Badge")->ActiveSelf());
}

}  // namespace
