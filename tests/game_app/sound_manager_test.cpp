// The sound manager on the engine's players, with clips made from samples so that lengths
// are exact and no device is needed: the no-repeat window, pooled one-shots, the voice
// player, and music switches with fades.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/audio.h"
#include "game/app/sound_manager.h"
#include "game/core/preferences.h"
#include "game/world/world_sound.h"

namespace {

using engine::AudioClip;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
using engine::AudioSource;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        engine::Scenes::Register("Sound", [](engine::Scene&) {});
        engine::Scenes::LoadNow("Sound");
        SoundManager::s_loadAsset = [this](const std::string& file) -> std::shared_ptr<AudioClip> {
            asked.push_back(file);
            std::string name = file.substr(file.find_last_of('/') + 1);
            auto it = lengths.find(name);
            if (it == lengths.end()) return nullptr;
            std::vector<int16_t> samples(static_cast<size_t>(it->second * 1000), 0);
            return AudioClip::FromSamples(samples, 1000, 1, name);
        };
        auto* node = engine::Scenes::Persistent().CreateRoot("SoundManager");
        sound = node->AddComponent<SoundManager>();
        sound->Init();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        SoundManager::s_loadAsset = nullptr;
    }
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
    }
    size_t Ready() { return sound->EffectPool()->ReadyCount(SoundManager::kPoolKey); }

    std::map<std::string, float> lengths{{"sfx_hit.wav", 2.5f}, {"sfx_short.wav", 0.1f}, {"kob_1.wav", 1.0f},
                                         {"kob_2.wav", 1.0f},   {"bgm_town.wav", 30.0f}, {"bgm_stage.wav", 30.0f},
                                         {"wenna_7.wav", 1.0f}};
    std::vector<std::string> asked;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, NoRepeatWindowAndPooledOneShots) {
    EXPECT_EQ(Ready(), 10u);
    // Refused within 0.2 seconds, played again after.
    EXPECT_TRUE(sound->PlayEffSound("sfx_short", true));
    Frames(2);  // 0.1 s
    EXPECT_FALSE(sound->PlayEffSound("sfx_short", true));
    Frames(3);  // 0.25 s
    EXPECT_TRUE(sound->PlayEffSound("sfx_short", true));
    // Without the flag, each call has its own player.
    AudioSource* a = sound->PlayEffSound("sfx_hit");
    AudioSource* b = sound->PlayEffSound("sfx_hit");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->IsPlaying());
    // A missing clip plays nothing and keeps the pool whole.
    size_t before = Ready();
    EXPECT_FALSE(sound->PlayEffSound("sfx_missing"));
    EXPECT_EQ(Ready(), before);
    // A 2.5 s one-shot goes back 2.5 s and one frame after it started; a loop never does.
    AudioSource* loop = sound->PlayEffSound("sfx_hit", false, true);
    size_t out = Ready();
    Frames(49);                   // 2.45 s
    EXPECT_EQ(Ready(), out + 1);  // only the short ones are back
    Frames(3);
    EXPECT_EQ(Ready(), out + 3);
    EXPECT_TRUE(loop->IsPlaying());
    // The option at 0: still played, at volume 0.
    Preferences::SetInt("EffSound", 0);
    AudioSource* quiet = sound->PlayEffSound("sfx_hit");
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->Volume(), 0);
    // A plain call does not hold its name against a guarded one.
    EXPECT_TRUE(sound->PlayEffSound("sfx_hit", true));
    // An old spelling plays the sound it stands for.
    ASSERT_TRUE(sound->PlayEffSound("wenah_7"));
    EXPECT_EQ(asked.back(), "wenna_7.wav");
}

TEST_F(SoundManagerTest, VoicesShareOnePlayer) {
    AudioSource* first = sound->PlayEffSound("kob_1", false, false, true);
    AudioSource* second = sound->PlayEffSound("kob_2", false, false, true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Clip()->Name(), "kob_2.wav");
}

TEST_F(SoundManagerTest, MusicSwitchesFadeAndNeverDeadlock) {
    sound->PlayBGMFadeInOut("bgm_lobby", 1, 1);  // an alias of our town music
    Frames(22);                                  // the fade-out of the silent player, then the fade-in
    EXPECT_LT(sound->BGMAudioSource()->Volume(), 0.2f);
    Frames(22);
    AudioSource* music = sound->BGMAudioSource();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(sound->CurrentBGM(), "bgm_lobby");
    EXPECT_FLOAT_EQ(music->Volume(), 1);
    // The same name changes nothing.
    sound->PlayBGMFadeInOut("bgm_lobby", 1, 1);
    EXPECT_FLOAT_EQ(music->Volume(), 1);
    // A switch while a fade-in of equal length runs: the old fade stops and the new music
    // starts within the two fades.
    sound->PlayBGMFadeOut(1);
    Frames(10);
    sound->PlayBGMFadeInOut("bgm_ingame", 1, 1);
    Frames(45);
    EXPECT_EQ(sound->CurrentBGM(), "bgm_ingame");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 1);
    // A name with no asset: the music fades out and silence stays.
    sound->PlayBGMFadeInOut("bgm_nothing", 0.5f, 0.5f);
    Frames(20);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(sound->CurrentBGM(), "bgm_ingame");
    // PlayBGMSound with no asset keeps what plays.
    sound->PlayBGMSound("bgm_stage");
    EXPECT_TRUE(music->IsPlaying());
    sound->PlayBGMSound("bgm_nothing");
    EXPECT_EQ(sound->CurrentBGM(), "bgm_stage");
    // Music option 0: the switch stops the old music at once and plays the new one silently;
    // switching it on makes it audible at once.
    Preferences::SetInt("BGMSound", 0);
    sound->PlayBGMFadeInOut("bgm_town", 1, 1);
    Frames(1);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Volume(), 0);
    sound->SetBGMVolume(1);
    EXPECT_EQ(music->Volume(), 1);
}

// A town's ambient sound borrows a pooled player from the manager, loops it at the volume its
// place on the screen gives, and hands it back when it goes; a clip that is missing plays
// nothing and borrows nothing.
TEST_F(SoundManagerTest, TownAmbientSoundsBorrowAPooledPlayerAndGiveItBack) {
    auto* town = engine::Scenes::Active()->CreateRoot("Town");
    town->AddComponent<WorldSoundControl>();
    engine::Node* fountain = town->AddChild("Fountain");
    fountain->AddComponent<WorldSound>()->set_clipName("sfx_hit");
    engine::Node* silent = town->AddChild("Silent");
    silent->AddComponent<WorldSound>()->set_clipName("sfx_missing");
    Frames(2);
    ASSERT_EQ(Ready(), 9u);
    AudioSource* player = nullptr;
    for (auto& child : sound->EffectPool()->GetNode()->Children())
        if (child->Name() == "sfx_hit") player = child->GetComponent<AudioSource>();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->Loop());
    // At the screen centre and zoom 1: the zoom's half of the volume.
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
    EXPECT_FALSE(silent->GetComponent<WorldSound>()->isPlaying());

    engine::Destroy(fountain);
    Frames(1);
    EXPECT_EQ(Ready(), 10u);
    EXPECT_FALSE(player->IsPlaying());
}

// An ambient sound's volume: full within 600 units of the screen centre, none from 900; none
// at zoom 0.5 and below, full from 1.5; the smaller of the two. Muting silences it, and
// unmuting gives back what the last camera report made, without a new one.
TEST_F(SoundManagerTest, TownAmbientVolumeFollowsTheCentreAndTheZoomAndTheMute) {
    auto* town = engine::Scenes::Active()->CreateRoot("Town");
    auto* control = town->AddComponent<WorldSoundControl>();
    auto* fountain = town->AddChild("Fountain")->AddComponent<WorldSound>();
    fountain->set_clipName("sfx_hit");
    fountain->set_position(engine::Vec3(700, 0, 0));
    Frames(2);
    ASSERT_TRUE(fountain->isPlaying());
    AudioSource* player = nullptr;
    for (auto& child : sound->EffectPool()->GetNode()->Children())
        if (child->Name() == "sfx_hit") player = child->GetComponent<AudioSource>();
    ASSERT_TRUE(player);
    struct Case {
        float panelX, zoom, volume;
    };
    for (const Case& c : {Case{0, 1.0f, 0.5f}, Case{0, 2.0f, 2.0f / 3}, Case{-1400, 2.0f, 1.0f},
                          Case{-1400, 0.5f, 0.0f}, Case{400, 2.0f, 0.0f}, Case{-700, 1.25f, 0.75f}}) {
        control->OnUpdateWorldPosition(engine::Vec3(c.panelX, 0, 0), c.zoom);
        EXPECT_NEAR(player->Volume(), c.volume, 1e-4) << c.panelX << " at zoom " << c.zoom;
    }
    control->set_isMute(true);
    EXPECT_EQ(player->Volume(), 0.0f);
    control->set_isMute(false);
    EXPECT_NEAR(player->Volume(), 0.75f, 1e-4);
}

// Every effect and piece of music that the game's code names by a literal reaches a recipe of
// our content, through the manager's aliases and its case-blind asset names: a name without
// one plays silence where a sound was meant.
TEST_F(SoundManagerTest, EverySoundTheGameNamesHasARecipe) {
    const std::filesystem::path assets = MABREL_ASSETS;
    std::set<std::string> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "sound"))
        if (entry.path().extension() == ".sfx") recipes.insert(Lower(entry.path().stem().string()));
    SoundManager::s_loadAsset = [&recipes](const std::string& file) -> std::shared_ptr<AudioClip> {
        std::string name = file.substr(file.find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        if (!recipes.contains(Lower(name))) return nullptr;
        return AudioClip::FromSamples(std::vector<int16_t>(10, 0), 1000, 1, name);
    };
    const std::regex named(R"re("((?:sfx|bgm)_[A-Za-z0-9_()\-]+)")re");
    std::set<std::string> effects, music;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets.parent_path() / "src" / "game")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            ((*it)[1].str().starts_with("bgm_") ? music : effects).insert((*it)[1].str());
    }
    ASSERT_GT(effects.size(), 50u);
    for (const std::string& name : effects) {
        EXPECT_NE(sound->PlayEffSound(name), nullptr) << name;
        Frames(1);
    }
    for (const std::string& name : music) {
        sound->PlayBGMSound(name);
        EXPECT_EQ(sound->CurrentBGM(), name) << name;
    }
}

}  // namespace
