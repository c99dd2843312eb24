#include <gtest/gtest.h>

#include <vector>

#include "common/Struct.pb.h"
#include "core_fixture.h"
#include "engine/core/time.h"
#include "game/core/extension_protobuf.h"
#include "game/core/time_manager.h"

namespace {
using Velmor::Struct::Article;
using Articles = google::protobuf::RepeatedPtrField<Article>;

Articles ArticlesOf(std::initializer_list<int> ids) {
    Articles list;
    for (int id : ids) list.Add()->set_articleid(id);
    return list;
}
std::vector<int> Ids(const Articles& list) {
    std::vector<int> ids;
    for (const auto& a : list) ids.push_back(a.articleid());
    return ids;
}
}  // namespace

// Countdowns on the game clock, with the device clock and the frames stepped together.
class ProtocolRecordsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto owned = std::make_unique<engine::VirtualClock>();
        device = owned.get();
        engine::Time::SetClock(std::move(owned));
        // The clock's own component runs the countdowns.
        host = Root("Clock")->AddComponent<TimeManager>();
    }
    // Runs `seconds` of play in quarter-second frames.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            device->Advance(0.25);
            Frames(1, 0.25f);
        }
    }
    // The game clock's "now" as an end time in epoch milliseconds.
    int64_t EndIn(int64_t millis) { return EpochMillis(TimeManager::KrNow() - kKoreaOffset) + millis; }

    struct Log {
        std::vector<int64_t> reports;
        int finished = 0;
    };
    engine::Routine Counting(Log& log, auto source) {
        return ExtensionProtoBuf::UpdateTime(
            source, 1, [&log](TimeSpan left) { log.reports.push_back(left.count()); }, [&log] { ++log.finished; });
    }

    engine::VirtualClock* device = nullptr;
    TimeManager* host = nullptr;
};

// Reports come before each wait, the first at once; the end comes one wait after the last
// report and only once; an end already passed, or nothing left, finishes at the first step.
TEST_F(ProtocolRecordsTest, CountdownsReportBeforeEachWaitAndFinishOnce) {
    Log remain;
    auto routine = Counting(remain, 3500.0);
    Play(2);  // made, not started: the end is fixed at the first step
    host->StartRoutine(std::move(routine));
    EXPECT_EQ(remain.reports, (std::vector<int64_t>{3500}));
    Play(3);
    EXPECT_EQ(remain.reports, (std::vector<int64_t>{3500, 2500, 1500, 500}));
    EXPECT_EQ(remain.finished, 0);
    Play(1);
    EXPECT_EQ(remain.finished, 1);
    Play(3);
    EXPECT_EQ(remain.reports.size(), 4u);
    EXPECT_EQ(remain.finished, 1);

    Velmor::Struct::Period period;
    period.set_endepochmills(EndIn(2000));
    Log toPeriod;
    host->StartRoutine(Counting(toPeriod, period));
    period.set_endepochmills(EndIn(60000));  // a later change of the record moves nothing
    Play(2);
    EXPECT_EQ(toPeriod.reports, (std::vector<int64_t>{2000, 1000}));
    EXPECT_EQ(toPeriod.finished, 1);

    Velmor::Struct::EventIcon ended;
    ended.set_endepochmills(EndIn(-1));
    Log past, nothingLeft;
    host->StartRoutine(Counting(past, ended));
    host->StartRoutine(Counting(nothingLeft, 0.0));
    EXPECT_TRUE(past.reports.empty());
    EXPECT_TRUE(nothingLeft.reports.empty());
    EXPECT_EQ(past.finished + nothingLeft.finished, 2);
}

TEST_F(ProtocolRecordsTest, IconsExpireAtTheirEndOnTheGameClock) {
    Velmor::Struct::EventIcon icon;
    icon.set_endepochmills(EndIn(1));
    EXPECT_FALSE(ExtensionProtoBuf::IsExpired(icon));
    icon.set_endepochmills(EndIn(0));
    EXPECT_TRUE(ExtensionProtoBuf::IsExpired(icon));
    EXPECT_TRUE(ExtensionProtoBuf::IsUnkownItem(0));
    EXPECT_FALSE(ExtensionProtoBuf::IsUnkownItem(100));
}

// Removal goes by id, the first match only, once per entry of the list of ids (the list
// itself among them); search keeps list order.
TEST_F(ProtocolRecordsTest, ArticlesAreFoundAndRemovedById) {
    Articles town = ArticlesOf({4, 7, 4, 9, 4});
    ExtensionProtoBuf::Remove(town, 8);
    EXPECT_EQ(Ids(town), (std::vector<int>{4, 7, 4, 9, 4}));
    ExtensionProtoBuf::RemoveAll(town, ArticlesOf({4, 9, 4}));
    EXPECT_EQ(Ids(town), (std::vector<int>{7, 4}));
    ExtensionProtoBuf::RemoveAll(town, town);
    EXPECT_TRUE(town.empty());

    Articles list = ArticlesOf({3, 5, 6});
    const Article* even = ExtensionProtoBuf::Find(list, [](const Article& a) { return a.articleid() % 2 == 0; });
    ASSERT_TRUE(even);
    EXPECT_EQ(even->articleid(), 6);
    EXPECT_FALSE(ExtensionProtoBuf::Find(Articles(), [](const Article&) { return true; }));
}
