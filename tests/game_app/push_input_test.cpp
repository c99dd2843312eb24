// Pushes that do not hold together, as a server with a bug or a damaged table would send
// them, through the real send loop and push handlers: each is logged, what it applied before
// the fault stays, and the next message of the same reply is handled.

#include <httplib.h>

#include "app_fixture.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"
#include "game/app/network_control.h"
#include "game/characters/character_timers.h"
#include "game/core/core_hooks.h"
#include "game/core/player_changes.h"
#include "game/core/time_manager.h"
#include "game/events/event_stage_state.h"
#include "game/lobby/ui_main_menu.h"
#include "game/wire/frame.h"

namespace app_test {
namespace {

using namespace Velmor;

// Answers every request with the messages a test sets, then the request's own response.
class ScriptedServer {
public:
    ScriptedServer() {
        _http.Post(R"(/game/(-?\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            int32_t code = std::stoi(req.matches[1].str());
            Bytes body(req.body.begin(), req.body.end());
            auto frame = ReadRequestFrame(code, body);
            std::vector<CodedMessage> messages;
            {
                std::lock_guard lock(_mutex);
                messages = pushes;
            }
            messages.push_back({GetMsgCode<Tutorial::TutoFirstZeroHPRes>(), {}});
            Bytes reply = BuildReplyFrame(code, frame ? frame->msgSeq : 0, messages, {});
            res.set_content(reinterpret_cast<const char*>(reply.data()), reply.size(), "application/octet-stream");
        });
        _http.set_keep_alive_max_count(1);
        port = _http.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _http.listen_after_bind(); });
        while (!_http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        _http.stop();
        _thread.join();
    }
    template <class T>
    void Add(const T& message) {
        std::string bytes = message.SerializeAsString();
        std::lock_guard lock(_mutex);
        pushes.push_back({GetMsgCode<T>(), Bytes(bytes.begin(), bytes.end())});
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        pushes.clear();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/game"; }

    int port = 0;
    std::vector<CodedMessage> pushes;

private:
    httplib::Server _http;
    std::thread _thread;
    std::mutex _mutex;
};

class PushInput : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level >= engine::LogLevel::Error && text.find("dispatch failed") != std::string_view::npos)
                failures.emplace_back(text);
        });
        net->SetURL(fake.Url());
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink);
        AppTest::TearDown();
    }
    // One request whose reply carries the scripted pushes, a bell count after them, and the
    // response; true when the bell count and the response both arrived.
    bool Send(int64_t bells) {
        Item::BellInventorySyncPush after;
        after.set_bellqty(bells);
        fake.Add(after);
        bool answered = false;
        net->Request<Tutorial::TutoFirstZeroHPRes>(
            Tutorial::TutoFirstZeroHPReq(), Response<Tutorial::TutoFirstZeroHPRes>::Dispatch(
                                                [&answered](const Tutorial::TutoFirstZeroHPRes&) { answered = true; }));
        bool idle = Idle();
        fake.Clear();
        return idle && answered && User().GetBellCount() == bells;
    }
    UserDataManager& User() { return *root->GetUserData(); }

    ScriptedServer fake;
    int sink = 0;
    std::vector<std::string> failures;
};

TEST_F(PushInput, ShortListsAreLoggedKeepWhatCameFirstAndTheNextMessageIsHandled) {
    // Four buff items with two counts: the first two are set, the rest stay as they were.
    Item::StageBuffItemInventorySyncPush buffs;
    for (auto id : {Enum::MOVE_3, Enum::RAINBOW, Enum::RANDOM, Enum::MIRROR}) buffs.add_stagebuffitemsids(id);
    buffs.add_stagebuffitemqtys(7);
    buffs.add_stagebuffitemqtys(8);
    fake.Add(buffs);
    // Game items with no counts at all.
    Item::StageGameItemInventorySyncPush items;
    items.add_stagegameitemsids(Enum::HAMMER);
    fake.Add(items);
    // Time passes with fewer times than items.
    Item::StageBuffTimePassNotiPush passes;
    passes.add_stagebuffitemsids(Enum::RAINBOW);
    passes.add_stagebuffitemsids(Enum::RANDOM);
    passes.add_remainmillis(60'000);
    fake.Add(passes);
    ASSERT_TRUE(Send(1234));
    EXPECT_EQ(User().GetStageBuffItemCount(Enum::MOVE_3), 7);
    EXPECT_EQ(User().GetStageBuffItemCount(Enum::RAINBOW), 8);
    EXPECT_EQ(User().GetStageBuffItemCount(Enum::RANDOM), 0);
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("StageBuffItemInventorySyncPush"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("shorter"), std::string::npos) << failures[0];
    EXPECT_EQ(engine::Log::ExceptionCount(), 0);  // logged by the send loop, not thrown out of it
}

TEST_F(PushInput, UnknownIdsAndRepeatedKeysAreLoggedAndTheNextMessageIsHandled) {
    // A character with no table row, sitting in a town slot: owned, but in no slot.
    Character::CharacterIncreasePush unknown;
    auto* c = unknown.add_characters();
    c->set_itemuuid(777);
    c->set_itemuid(99999999);
    c->set_isequippednormalslot(true);
    fake.Add(unknown);
    // A removal of a character nobody owns.
    Character::CharacterDecreasePush gone;
    gone.add_charitemuuids(123456);
    fake.Add(gone);
    // Two icons of one event type: the first stays.
    Event::EventIconSyncPush icons;
    for (int i = 0; i < 2; ++i) {
        auto* icon = icons.add_eventicons();
        icon->set_eventtype(Enum::BINGO);
        icon->set_endepochmills(4'000'000'000'000 + i);
    }
    fake.Add(icons);
    // A quest sync for world and town 0 marks nothing and ends.
    Mission::QuestSyncPush quests;
    fake.Add(quests);
    ASSERT_TRUE(Send(4321));
    EXPECT_TRUE(User().GetCharacterCostumeInfoByUUID(777));
    for (const auto& [slot, equip] : User().m_CharacterEquippedDic)
        EXPECT_NE(equip.charUUID, 777) << "slot " << static_cast<int>(slot);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("EventIconSyncPush"), std::string::npos) << failures[0];
    EXPECT_EQ(engine::Log::ExceptionCount(), 0);
}

// The counts arrive whole and are held as the client can hold them: hearts within 0..5, the
// ticket count in 32 bits, and a time-pass push that lists nothing ends every pass.
TEST_F(PushInput, HeartsTicketsAndTimePassesAreHeldWithinTheClientsBounds) {
    User().SetStageBuffTimePassItemInfo({Enum::MOVE_3, Enum::MIRROR}, {600'000, 600'000});
    struct Case {
        int hearts;
        int64_t tickets;
        int storedHearts;
        int storedTickets;
    };
    for (const Case& c : {Case{7, 4'294'967'297, 5, 1}, Case{-1, 12, 0, 12}}) {
        SCOPED_TRACE(c.hearts);
        Item::HPInventorySyncPush hearts;
        hearts.set_hpqty(c.hearts);
        hearts.set_remainmills(600'000);
        fake.Add(hearts);
        Item::MiniCharacterTicketInventorySyncPush tickets;
        tickets.set_ticketqty(c.tickets);
        fake.Add(tickets);
        fake.Add(Item::StageBuffTimePassNotiPush());
        ASSERT_TRUE(Send(20 + c.hearts));
        EXPECT_EQ(User().GetHeartCount(), c.storedHearts);
        EXPECT_EQ(User().GetMiniKobTicketCount(), c.storedTickets);
        for (auto id : {Enum::MOVE_3, Enum::MIRROR}) EXPECT_FALSE(User().GetUsingStageBuffTimePass(id)) << id;
    }
    EXPECT_TRUE(failures.empty());
}

// The mini character's timers reach the character screen's record, and a golden ticket
// redraws the open start popup; a later push with no ticket ends it.
TEST_F(PushInput, MiniCharacterTimersAreKeptForTheCharacterScreen) {
    int redraws = 0;
    const engine::Callback<> redraw([&redraws] { ++redraws; });
    PlayerChanges::Get().goldenTicketChanged.Add(redraw);
    Character::MiniCharacterSkillValueSyncPush skill;
    skill.set_equippedskillvalue(42'000);
    skill.set_orgskillvalue(600'000);
    fake.Add(skill);
    Item::MiniCharacterGoldenTicketInventorySyncPush ticket;
    ticket.set_remainmills(90'000);
    fake.Add(ticket);
    ASSERT_TRUE(Send(10));
    // Kept as end instants on the game clock: a later reader sees what is left then.
    EXPECT_NEAR(CharacterManageTimers::remainTimeActivateSkill(), 42'000, 1'000);
    EXPECT_EQ(CharacterManageTimers::totalTimeActiveSkill, 600'000);
    EXPECT_NEAR(CharacterManageTimers::remainTimeGoldTicket(), 90'000, 1'000);
    Seconds(10);
    EXPECT_NEAR(CharacterManageTimers::remainTimeActivateSkill(), 32'000, 1'000);
    EXPECT_NEAR(CharacterManageTimers::remainTimeGoldTicket(), 80'000, 1'000);
    EXPECT_EQ(redraws, 1);

    ticket.set_remainmills(0);
    fake.Add(ticket);
    ASSERT_TRUE(Send(11));
    EXPECT_EQ(CharacterManageTimers::remainTimeGoldTicket(), 0);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(failures.empty());
    PlayerChanges::Get().goldenTicketChanged.Remove(redraw);
    CharacterManageTimers::Reset();
}

// An observer of a push type hears every push of that type that reaches the cache, and
// nothing once it has been removed; the heart tree and the mailbox listen so.
class PushCounter : public engine::Component {
public:
    void Count() { ++heard; }
    int heard = 0;
};

TEST_F(PushInput, ATypedObserverHearsItsPushesUntilRemoved) {
    auto* counter = root->GetNode()->AddChild("Counter")->AddComponent<PushCounter>();
    engine::Callback<> observer(counter, &PushCounter::Count);
    NetworkControl::AddMessageObserver<World::HeartTreeSyncPush>(observer);
    fake.Add(World::HeartTreeSyncPush());
    fake.Add(Mail::MailCountSyncPush());  // another type: not heard
    ASSERT_TRUE(Send(20));
    EXPECT_EQ(counter->heard, 1);
    NetworkControl::RemoveMessageObserver<World::HeartTreeSyncPush>(observer);
    fake.Add(World::HeartTreeSyncPush());
    ASSERT_TRUE(Send(21));
    EXPECT_EQ(counter->heard, 1);
    // Added twice, it hears each push twice; one removal takes one of the two away.
    NetworkControl::AddMessageObserver<World::HeartTreeSyncPush>(observer);
    NetworkControl::AddMessageObserver<World::HeartTreeSyncPush>(observer);
    fake.Add(World::HeartTreeSyncPush());
    ASSERT_TRUE(Send(22));
    EXPECT_EQ(counter->heard, 3);
    NetworkControl::RemoveMessageObserver<World::HeartTreeSyncPush>(observer);
    fake.Add(World::HeartTreeSyncPush());
    ASSERT_TRUE(Send(23));
    EXPECT_EQ(counter->heard, 4);
    NetworkControl::RemoveMessageObserver<World::HeartTreeSyncPush>(observer);
}

// A secret tool found with a gacha's reply waits for the draw's reveal, 2.5 seconds; a deco
// tool's banner comes on the next frame. The handler itself returns at once.
TEST_F(PushInput, SecretToolBannersWaitForTheirKind) {
    auto saved = NetworkControl::s_onSecretToolAcquired;
    struct Case {
        Enum::SecretToolType type;
        float notYet, by;  // seconds after the push: not shown yet, shown
    };
    for (const Case c : {Case{Enum::CHARACTER_TOOL, 2.3f, 2.7f}, Case{Enum::DECO_TOOL, 0, 0.05f}}) {
        SCOPED_TRACE(c.type);
        std::vector<int> shown;
        NetworkControl::s_onSecretToolAcquired = [&](const Struct::SecretTool& tool) { shown.push_back(tool.uid()); };
        Mission::SecretToolAcquisitionPush push;
        push.mutable_secrettool()->set_uid(41);
        push.mutable_secrettool()->set_tooltype(c.type);
        NetworkControl::instance()->OnSecretToolAcquisitionPush(push);
        EXPECT_TRUE(shown.empty());
        if (c.notYet > 0) Seconds(c.notYet);
        EXPECT_TRUE(shown.empty());
        Seconds(c.by - c.notYet);
        EXPECT_EQ(shown, std::vector<int>{41});
    }
    NetworkControl::s_onSecretToolAcquired = saved;
}

// The stage sync sets the current and last stages and the lobby's new-stage flag both ways.
TEST_F(PushInput, TheStageSyncSetsTheLobbysNewStageFlag) {
    for (bool isNew : {true, false}) {
        UIMainMenu::isOpenStage = !isNew;
        Game::MainStageSyncPush push;
        push.set_stageno(31);
        push.set_lasstageno(40);
        push.set_isnew(isNew);
        NetworkControl::instance()->OnMainStageSyncPush(push);
        EXPECT_EQ(UIMainMenu::isOpenStage, isNew);
        EXPECT_EQ(User().GetCurStage(), 31);
        EXPECT_EQ(User().GetLastStage(), 40);
    }
    UIMainMenu::isOpenStage = false;
}

// The challenge's squad from the server: owned characters fill positions 1, 2, ... in order;
// an id the player does not own is skipped and the next one moves up.
TEST_F(PushInput, TheChallengeSquadTakesTheOwnedCharactersInOrder) {
    const std::vector<int64_t> owned = {5001, 5002};
    Character::CharacterIncreasePush gained;
    for (auto [uuid, kind] : {std::pair<int64_t, int>{5001, 90000411}, {5002, 90002811}}) {
        auto* c = gained.add_characters();
        c->set_itemuuid(uuid);
        c->set_itemuid(kind);
    }
    fake.Add(gained);
    Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush squad;
    squad.add_equippedcharitemuuids(owned[1]);
    squad.add_equippedcharitemuuids(987654321);
    squad.add_equippedcharitemuuids(owned[0]);
    fake.Add(squad);
    ASSERT_TRUE(Send(12));
    auto& table = EventStageState::Victories::dicCharacter;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(1)->charUUID, owned[1]);
    EXPECT_EQ(table.at(2)->charUUID, owned[0]);
    EXPECT_TRUE(EventStageState::Victories::IsEquiped(owned[0]));
    EXPECT_FALSE(EventStageState::Victories::IsEquiped(987654321));
    table.clear();
}

}  // namespace
}  // namespace app_test
