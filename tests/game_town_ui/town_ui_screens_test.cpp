// The town screens over the real common root and templates: a screen that goes in the middle
// of a step that took the common input lock gives the lock back.

#include "engine/core/engine.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_room_deco_reward.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class TownScreens : public StageScreenTest {
protected:
    void TearDown() override {
        UIBuildingSetting::isQuest = false;
        StageScreenTest::TearDown();
    }
};

TEST_F(TownScreens, AScreenThatGoesWhileItHoldsTheInputGivesItBack) {
    struct Case {
        E_UI_LAYER layer;
        const char* name;
        std::function<void(UIBase*)> lock;  // starts the step that holds the input
    };
    const Case cases[] = {
        // The strip slides out with the input locked until it is gone.
        {E_UI_LAYER_MAIN, "ui_buildingsetting", [](UIBase* strip) { strip->OnCloseUI(); }},
        // The reward list fades its rows in with the input locked.
        {E_UI_LAYER_POPUP, "UI_RoomDecoRewardPopup",
         [](UIBase* list) {
             Velmor::Mission::StickerDeco_GetRewardListRes res;
             for (int goal : {5, 10, 20}) {
                 auto* reward = res.add_rewards();
                 reward->set_rewardid(goal);
                 reward->set_decocount(goal);
             }
             static_cast<UIRoomDecoRewardPopup*>(list)->SetReward(&res);
         }},
    };
    // The strip in quest mode fills itself from the tables and asks the server nothing.
    UIBuildingSetting::isQuest = true;
    UIBuildingSetting::Initialize(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase* screen = UIManager::instance()->CreateUINow(c.layer, c.name, E_UI_CREATE_MODE_ADDITIVE, true);
        ASSERT_TRUE(screen);
        Frames(2);
        ASSERT_TRUE(root->IsInputEnable());
        c.lock(screen);
        Frames(2);
        EXPECT_FALSE(root->IsInputEnable());
        engine::Destroy(screen->GetNode());
        Frames(2);
        EXPECT_TRUE(root->IsInputEnable());
    }
}

}  // namespace
