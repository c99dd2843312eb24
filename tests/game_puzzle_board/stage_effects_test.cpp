// The effects over the whole board: the clear banner's music rule and its single callback,
// the fail banner, the combo banner's voices and dropped repeats, and the banners' words in
// the player's language.
#include "game/puzzle/effects/stage_effects.h"
#include "board_fixture.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/core/reflect.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/one_shot_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game_ui/sound_log.h"

namespace {

using Combo = gp::GameComboEffect::ComboType;

class StageEffectsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        gp::BuildStageEffects(*scene->CreateRoot("StageEffects"), *board);
    }
    SoundLog sound;
    std::vector<std::string>& music = sound.music;
    std::vector<std::string>& sounds = sound.played;
};

TEST_F(StageEffectsTest, TheClearBannerCallsBackOnceAndLowTowerFloorsClearWithoutMusic) {
    struct Case {
        int stageType, stageNo;
        bool music;
    };
    for (const Case c : {Case{3, 9, false}, Case{3, 10, true}, Case{1, 5, true}, Case{9, 2, true}}) {
        SCOPED_TRACE(::testing::Message() << c.stageType << " " << c.stageNo);
        board->stageType = c.stageType;
        control->stageNo = c.stageNo;
        music.clear();
        int completions = 0;
        gp::GameClearEff* clear = board->_gameClearEff.Get();
        ASSERT_NE(clear, nullptr);
        clear->ShowMissionClearEff([&] { ++completions; });
        EXPECT_TRUE(clear->GetNode()->ActiveSelf());
        Frames(30);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(clear->GetNode()->ActiveSelf());
        EXPECT_EQ(music, c.music ? std::vector<std::string>{"bgm_stageclear_01"} : std::vector<std::string>{});
        board->SetHighlight(false, 0, true, 0.7f);  // the banner leaves the curtain up for the result
    }
}

TEST_F(StageEffectsTest, TheFailBannerCallsBackOnceEvenWhenClosedTwice) {
    int completions = 0;
    gp::GameFailEff* fail = board->_gameFailEff.Get();
    ASSERT_NE(fail, nullptr);
    fail->ShowMissionFailEff([&] { ++completions; });
    Frames(30);  // 0.2 s before its clip, then the clip's length
    EXPECT_EQ(completions, 1);
    fail->ClosePopup();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(fail->GetNode()->ActiveSelf());
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_fail_01"});
}

TEST_F(StageEffectsTest, TheComboBannerSpeaksByTypeAndDropsARequestWhileItPlays) {
    gp::GameComboEffect* combo = board->_gameComboEff.Get();
    ASSERT_NE(combo, nullptr);
    // The voices do not follow the numbering of the types.
    const std::pair<Combo, const char*> voices[] = {{Combo::GOOD, "kob_20"},   {Combo::NICE, "kob_21"},
                                                    {Combo::WOW, "kob_24"},    {Combo::GREAT, "kob_23a"},
                                                    {Combo::BRAVO, "kob_25b"}, {Combo::GOOD, "kob_20"}};
    for (const auto& [type, voice] : voices) {
        sounds.clear();
        combo->ShowComboEff(type);
        combo->ShowComboEff(Combo::WOW);  // dropped: the banner is still playing
        EXPECT_EQ(combo->type(), type);
        EXPECT_EQ(sounds, std::vector<std::string>{voice});
        Frames(2);
    }
    // A random banner always draws one of the five named types.
    for (int i = 0; i < 20; ++i) {
        combo->ShowComboEff(Combo::RANDOM);
        EXPECT_LE(static_cast<int>(combo->type()), static_cast<int>(Combo::BRAVO));
        Frames(2);
    }
}

// The combo burst's clip moves its star; the star's own player adds no second growth on top.
TEST_F(StageEffectsTest, TheComboBurstGrowsItsStarOnce) {
    engine::AnimationLibrary::LoadClipFile(R"({"clips": [{"name": "combo_eff", "length": 0.8, "tracks": [
        {"path": "Star", "property": "scale", "keys": [{"t": 0, "v": [0.2, 0.2]}, {"t": 0.8, "v": [2.0, 2.0]}]}]}]})");
    engine::Node* burst = scene->FindRoot("StageEffects")->Find("ComboEff");
    ASSERT_NE(burst, nullptr);
    engine::Node* star = burst->Find("Star");
    engine::Node* picture = star->Find("Star");
    ASSERT_NE(picture, nullptr);
    burst->GetComponent<gp::ComboEff>()->ShowComboEff();
    Frames(24);  // 0.4 s: halfway through the clip
    EXPECT_GT(star->LocalScale().x, 0.2f);
    EXPECT_LT(star->LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(picture->LocalScale().x, 1.0f);
    Frames(60);
    EXPECT_NEAR(star->LocalScale().x, 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(picture->LocalScale().x, 1.0f);
}

// Of a group's effects one plays at a time; an effect enabled again keeps one entry.
TEST_F(StageEffectsTest, OneEffectOfAGroupPlaysAtATime) {
    constexpr int kGroup = 7;
    engine::Node* root = scene->CreateRoot("Twinkles");
    std::vector<engine::ClipPlayer*> players;
    for (int i = 0; i < 3; ++i) {
        engine::Node* n = root->AddChild("Twinkle" + std::to_string(i));
        players.push_back(n->AddComponent<engine::ClipPlayer>());
        n->AddComponent<gp::UIOnlyOneEffect>(kGroup);
    }
    root->Find("Twinkle0")->SetActive(false);
    root->Find("Twinkle0")->SetActive(true);
    EXPECT_EQ(gp::UIOnlyOneEffect::m_dicOnlyOneEffects[kGroup].size(), 3u);
    root->AddComponent<gp::OnlyOneEffectPlayer>(kGroup);
    std::vector<int> chosen(3, 0);
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        int playing = 0;
        for (int i = 0; i < 3; ++i)
            if (players[i]->Enabled()) ++playing, ++chosen[i];
        EXPECT_EQ(playing, 1);
    }
    for (int n : chosen) EXPECT_GT(n, 0);  // each gets its turn
    root->SetActive(false);
    EXPECT_TRUE(gp::UIOnlyOneEffect::m_dicOnlyOneEffects[kGroup].empty());
}

// The banners that carry words (stage clear, stage failed, popcorn time, no move left) take
// the picture of the player's language; before a login, the default language's.
TEST_F(StageEffectsTest, TheBannersWordsAreInThePlayersLanguage) {
    auto* user = engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
    const std::string kept = user->GetLocalization();
    for (const auto& [code, suffix] :
         {std::pair{"en", "_en"}, {"kr", "_kr"}, {"tw", "_tw"}, {"JP", "_jp"}, {"", "_jp"}}) {
        user->SetLocalization(code);
        EXPECT_EQ(gp::WordFrame("imgTxt_ingame_stagefail"), std::string("imgTxt_ingame_stagefail") + suffix) << code;
        EXPECT_EQ(gp::WordFrame("imgTxt_ingame_noMatching"), std::string("imgTxt_ingame_noMatching") + suffix) << code;
    }
    user->SetLocalization(kept);
}

}  // namespace
