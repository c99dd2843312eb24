// The banner of a secret tool just found, opened as the acquisition push opens it: it marks
// the tool new in the book, takes no taps, and goes away by itself.
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/template.h"
#include "game/app/network_control.h"
#include "game/quest/ui_alert_secret_tool.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "quest_screen_fixture.h"

namespace {

class SecretToolBannerTest : public QuestScreenTest {
protected:
    SecretToolBannerTest() : QuestScreenTest(true) {}
    void Seconds(float s) {
        for (int i = 0; i <= static_cast<int>(s * 60); ++i) engine::Engine::Tick(1.0f / 60);
    }
};

TEST_F(SecretToolBannerTest, TheFoundToolIsNewAndTheBannerTakesNoTapsAndLeavesByItself) {
    Velmor::Struct::SecretTool tool;
    tool.set_uid(4321);
    tool.set_tooltype(Velmor::Enum::DECO_TOOL);
    UIQuestData::instance().RemoveNewSecretTool(4321);
    ASSERT_TRUE(NetworkControl::s_onSecretToolAcquired);
    NetworkControl::s_onSecretToolAcquired(tool);

    UIAlertSecretTool* banner = UIAlertSecretTool::instance;
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(UIQuestData::instance().IsNewSecretTool(4321));
    auto* collider = banner->GetNode()->GetComponentInChildren<engine::Collider>(true);
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->Enabled());
    // In, two seconds held, out.
    Seconds(2.5f);
    EXPECT_NE(UIAlertSecretTool::instance, nullptr);
    Seconds(1.0f);
    EXPECT_EQ(UIAlertSecretTool::instance, nullptr);
    UIQuestData::instance().RemoveNewSecretTool(4321);
}

}  // namespace
