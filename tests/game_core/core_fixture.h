#pragma once
// A fresh engine, empty preferences, no master tables, no hooks, no listeners of the
// player's changes and the first town of the first world for each test.

#include <memory>

#include "engine_core/engine_fixture.h"
#include "game/core/core_hooks.h"
#include "game/core/core_utils.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"

class CoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        prefs = std::make_shared<MemoryPreferences>();
        Preferences::Install(prefs);
        PlayerPrefsSecure::ResetForTests();
        master = std::make_shared<ListMasterSource>();
        MasterSource::Install(master);
        CoreHooks::Get() = CoreHooks{};
        PlayerChanges::Get() = PlayerChanges{};
        PlayerPlace::Reset();
        PushCache::Clear();
        CoreUtils::s_languageSource = nullptr;
    }
    void TearDown() override {
        MasterSource::Install(nullptr);
        PushCache::Clear();
        CoreHooks::Get() = CoreHooks{};
        PlayerChanges::Get() = PlayerChanges{};
        PlayerPlace::Reset();
        EngineTest::TearDown();
    }

    std::shared_ptr<MemoryPreferences> prefs;
    std::shared_ptr<ListMasterSource> master;
};
