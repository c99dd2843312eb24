// The event countdown on a label, on the engine's virtual clock, and the record of the
// event a stage was started from.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "game/app/event_state_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_timer.h"
#include "game/events/stage_series_events.h"
#include "game/ui/ui_manager.h"

namespace {

// Time moves here only when a test moves it: the helpers advance the virtual clock and tick the
// engine by the same quarter second, so a minute of waiting costs 240 loop steps. The timer tests
// read the label's text and collect what the finish callback reports. The return tests put openers
// into a shared registry, set a type and a name on the state singleton, then run its popup routine
// until it ends. Singleton, registry and callback outlive a single test, so the fixtures clear or
// restore them on teardown.
class EventTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        auto owned = std::make_unique<engine::VirtualClock>();
        // The raw pointer is taken before the move on the next lines hands ownership to
        // engine::Time; afterwards `owned` is empty and the tests could no longer reach the clock.
        clock = owned.get();
        engine::Time::SetClock(std::move(owned));
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
        node = scene->CreateRoot("Label_Period");
        label = node->AddComponent<engine::UILabel>();
        timer = node->AddComponent<EventTimer>();
        timer->RemainTimeDisplayLabel = engine::Ref<engine::UILabel>(label);
        // The callback is static and captures this fixture, so it must be reset in TearDown, or a
        // later timer would call into a destroyed object.
        EventTimer::onFinishTimer = [this](Velmor::Enum::EventType type, engine::Node* obj) {
            finished.push_back(static_cast<int>(type));
            finishedWith = obj;
        };
    }
    void TearDown() override {
        EventTimer::onFinishTimer = nullptr;
        engine::Engine::Shutdown();
    }
    void Seconds(float seconds) {
        // A quarter is exact in binary, so the sum does not drift: Seconds(1) makes 4 steps and
        // Seconds(6) makes 24. A length between steps rounds up, 0.6 giving 3 steps or 0.75 s.
        for (float t = 0; t < seconds; t += 0.25f) {
            clock->Advance(0.25);
            engine::Engine::Tick(0.25f);
        }
    }

    engine::VirtualClock* clock = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
    engine::UILabel* label = nullptr;
    EventTimer* timer = nullptr;
    std::vector<int> finished;
    engine::Node* finishedWith = nullptr;
};

TEST_F(EventTimerTest, DaysFormCountsDownAndTellsTheLobbyOnceAtTheEnd) {
    engine::Node* icon = scene->CreateRoot("Button_Event");
    constexpr int64_t kMinute = 60'000;
    // 1563 minutes and 20 seconds are 1 day, 2 hours and 3 minutes, shown as days:hours:minutes.
    // The spare 20 seconds keep the minute from changing when one second passes below.
    timer->SetExpireDate(Velmor::Enum::BINGO, icon, (26 * 60 + 3) * kMinute + 20'000, false);
    EXPECT_EQ(label->Text(), "01:02:03");
    Seconds(1);
    EXPECT_EQ(label->Text(), "01:02:03");
    // Setting a new date on a running timer replaces the old countdown. Three seconds are less
    // than a minute, so the text is all zeros before the time is up.
    timer->SetExpireDate(Velmor::Enum::BINGO, icon, 3 * 1000, false);
    EXPECT_EQ(label->Text(), "00:00:00");
    // Twice the remaining time, so that a second report after the first would be caught by the
    // size check.
    Seconds(6);
    EXPECT_EQ(label->Text(), "00:00:00");
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], static_cast<int>(Velmor::Enum::BINGO));
    EXPECT_EQ(finishedWith, icon);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(EventTimerTest, HoursFormIsNotCutAtADay) {
    // With the last argument true the text is hours:minutes and the hours run past 24: 3007
    // minutes give 50:07, not 2 days and 2 hours.
    timer->SetExpireDate(Velmor::Enum::NONE, nullptr, (50 * 60 + 7) * 60'000LL, true);
    EXPECT_EQ(label->Text(), "50:07");
    timer->SetExpireDate(Velmor::Enum::NONE, nullptr, 1000, true);
    Seconds(4);
    EXPECT_EQ(label->Text(), "00:00");
}

TEST(EventStateManagerTest, OwnMusicEventsAndClear) {
    for (auto [type, lobbyMusic] : std::initializer_list<std::pair<int, bool>>{
             {0, true}, {2000700, false}, {2001600, false}, {2002000, false}, {2003100, false}, {2002900, true}}) {
        // The last type of the list, 2002900, stays set after the loop, so Clear below has both a
        // type and a name to erase. It also shows that an event type alone does not turn the lobby
        // music off.
        EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(type));
        EXPECT_EQ(EventStateManager::instance().isDefaultBGM(), lobbyMusic) << type;
    }
    EventStateManager::instance().customEventType = "UIRoomDeco";
    EventStateManager::instance().Clear();
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE);
    EXPECT_TRUE(EventStateManager::instance().customEventType.empty());
}

// The return record run as the town runs it: entries that open no screen (as when their
// enter request fails) are each given up, in the table's order, and the record is emptied.
class EventReturnTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        auto owned = std::make_unique<engine::VirtualClock>();
        clock = owned.get();
        engine::Time::SetClock(std::move(owned));
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
        // Any component would do here: the label is only the host on which Return starts its
        // routine.
        host = scene->CreateRoot("World")->AddComponent<engine::UILabel>();
        user = scene->CreateRoot("User")->AddComponent<UserDataManager>();
        ASSERT_TRUE(UIManager::instance());
        // A copy taken before a test registers anything, which TearDown writes back.
        saved = EventStateManager::Registered();
        EventStateManager::instance().Clear();
    }
    void TearDown() override {
        // Entries made by a test capture its fixture, so they must leave the registry before the
        // fixture is destroyed.
        EventStateManager::Registered() = saved;
        EventStateManager::instance().Clear();
        engine::Engine::Shutdown();
    }
    // Runs the return to its end; false when it is still waiting after `ticks` quarter seconds.
    bool Return(int ticks = 240) {
        bool done = false;
        // The flag is a parameter, not a capture: a coroutine copies its parameters into its own
        // frame, while captures stay in the lambda object.
        auto run = [](bool* flag) -> engine::Routine {
            co_await EventStateManager::instance().ShowEventPopup();
            *flag = true;
        };
        host->StartRoutine(run(&done));
        // The loop stops at the first step that finds the routine done; the default of 240 steps
        // is 60 virtual seconds.
        for (int i = 0; i < ticks && !done; ++i) {
            clock->Advance(0.25);
            engine::Engine::Tick(0.25f);
        }
        return done;
    }
    // The opener only notes its name and returns true without creating a screen. Registration
    // succeeds only for a type in the return table, so an unlisted type fails the test here.
    void Entry(int type, const char* name) {
        EXPECT_TRUE(EventStateManager::RegisterReturn(type, {[this, name] {
                                                                 opened.push_back(name);
                                                                 return true;
                                                             },
                                                             ""}));
    }

    EventStateManager::Returns saved;
    engine::VirtualClock* clock = nullptr;
    engine::Scene* scene = nullptr;
    engine::Component* host = nullptr;
    UserDataManager* user = nullptr;
    std::vector<std::string> opened;
};

TEST_F(EventReturnTest, TypedScreenFirstThenTheNamedOneThenTheRecordIsEmpty) {
    Entry(2002700, "accumulate");
    EXPECT_TRUE(EventStateManager::RegisterCustomReturn("UIEventBlockCollect", {[this] {
                                                                                    opened.push_back("exchange");
                                                                                    return true;
                                                                                },
                                                                                ""}));
    EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(2002700));
    EventStateManager::instance().customEventType = "UIEventBlockCollect";
    // Both openers claim success but no screen follows, so giving up on the two of them has to fit
    // into the default limit.
    ASSERT_TRUE(Return());
    EXPECT_EQ(opened, (std::vector<std::string>{"accumulate", "exchange"}));
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE);
    EXPECT_TRUE(EventStateManager::instance().customEventType.empty());
}

TEST_F(EventReturnTest, TypesAndNamesOutsideTheTableOpenNothingAndAreCleared) {
    // A type without a row is refused with false, and the empty `opened` list below shows that its
    // opener is not run either.
    EXPECT_FALSE(EventStateManager::RegisterReturn(2000600, {[this] {
                                                                 opened.push_back("triple");
                                                                 return true;
                                                             },
                                                             ""}));
    EXPECT_FALSE(EventStateManager::RegisterCustomReturn("UISomewhere", {[this] {
                                                                             opened.push_back("x");
                                                                             return true;
                                                                         },
                                                                         ""}));
    // The record accepts values the registry refused, and the return must still end and clear
    // them.
    EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(2000600));
    EventStateManager::instance().customEventType = "UISomewhere";
    ASSERT_TRUE(Return());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE);
    EXPECT_TRUE(EventStateManager::instance().customEventType.empty());
}

// Every screen of the table has its entry (the ladder's start popup, the decoration room and
// the screens of the event frame, the stage series' among them, register beside their own code); one whose screen is
// not built opens nothing and the town entry goes on in the same frame.
TEST_F(EventReturnTest, EveryEventScreenIsRegisteredAndAnUnbuiltOneIsPassedAtOnce) {
    // The ladder, the decoration room, and the screens built on the event frame (the gift
    // collect, the special-block battle, the two passes, the star tournament and the group
    // rank match), whose rows register them.
    constexpr int kRegisteredElsewhere[] = {2002500, 2002700, 2001000, 2001100, 2002800, 2003000, 2001500, 2002600};
    for (const auto& row : EventStateManager::kReturnScreens) {
        // The screens of the stage series register in the event screens' library once built.
        const bool series = FindStageSeriesByEvent(row.type) != nullptr;
        // A row must have an entry here only if it belongs to no stage series and is not in the
        // list above; find returning the end means it is not listed.
        if (!series && std::ranges::find(kRegisteredElsewhere, row.type) == std::end(kRegisteredElsewhere))
            EXPECT_TRUE(EventStateManager::HasReturn(row.type)) << row.screen;
    }
    EventStateManager::instance().SetEventType(Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET);
    // One step is the whole allowance, so a return that waited for a screen would come back false.
    ASSERT_TRUE(Return(1));
    EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE);
    EXPECT_TRUE(EventStateManager::instance().customEventType.empty());
}

TEST(EventStateManagerTest, EveryReturnScreenHasItsTemplate) {
    EXPECT_STREQ(EventStateManager::FindReturnRow(2002500)->templateName, "UI_GameStart");
    EXPECT_STREQ(EventStateManager::FindReturnRow(2002000)->templateName, "UI_PankoroTower");
    // The size is pinned: adding or removing a row in the table means changing this number too.
    EXPECT_EQ(std::size(EventStateManager::kReturnScreens), 20u);
    // A type without a row gives a null pointer, so callers must check before reading the row.
    EXPECT_EQ(EventStateManager::FindReturnRow(0), nullptr);
}

}  // namespace
