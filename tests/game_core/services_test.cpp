#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core_fixture.h"
#include "engine/core/reflect.h"
#include "game/core/data_control.h"
#include "game/core/extension.h"
#include "game/core/game_option_manager.h"
#include "game/core/josa.h"
#include "game/core/player_place.h"
#include "game/core/pools.h"
#include "game/core/sequential_action.h"
#include "game/core/singleton.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"

class ServicesTest : public CoreTest {};

TEST_F(ServicesTest, PreferenceStoreWritesTextValuesAndIgnoresABrokenEntry) {
    EXPECT_EQ(PlayerPrefsSecure::GetInt("cleared_house", -1), -1);
    EXPECT_FALSE(prefs->Get("GameData"));  // reading writes nothing
    PlayerPrefsSecure::SetInt("UnReadMailCount", 3);
    EXPECT_EQ(*prefs->Get("GameData"), R"({"UnReadMailCount":"3"})");
    PlayerPrefsSecure::ResetForTests();  // a restart
    EXPECT_EQ(PlayerPrefsSecure::GetInt("UnReadMailCount"), 3);
    PlayerPrefsSecure::SetString("GroupId", "");
    EXPECT_TRUE(PlayerPrefsSecure::HasKey("GroupId"));
    EXPECT_EQ(PlayerPrefsSecure::GetString("GroupId", "x"), "");

    PlayerPrefsSecure::DeleteAll();
    EXPECT_FALSE(prefs->Get("GameData"));
    EXPECT_EQ(PlayerPrefsSecure::GetInt("STAGE_CLEARED", 0), 0);

    // Members that are not texts (an entry written by something else) read as none but go
    // back out unchanged with the next save, until the game writes a text over them.
    PlayerPrefsSecure::ResetForTests();
    prefs->Set("GameData", R"({"a":"1","n":5,"o":{"x":[1]}})");
    EXPECT_TRUE(PlayerPrefsSecure::HasKey("n"));
    EXPECT_EQ(PlayerPrefsSecure::GetString("n", "d"), "");
    EXPECT_EQ(PlayerPrefsSecure::GetInt("o", 7), 7);
    PlayerPrefsSecure::SetInt("b", 2);
    EXPECT_EQ(*prefs->Get("GameData"), R"({"a":"1","b":"2","n":5,"o":{"x":[1]}})");
    PlayerPrefsSecure::SetString("n", "t");
    EXPECT_EQ(PlayerPrefsSecure::GetString("n"), "t");
    EXPECT_EQ(*prefs->Get("GameData"), R"({"a":"1","b":"2","n":"t","o":{"x":[1]}})");

    // A broken entry, or one that is not an object: reads give their defaults and write
    // nothing, and the next saving write replaces the entry with the map alone.
    for (const char* bad : {"{\"a\":", "[]", "not json"}) {
        PlayerPrefsSecure::ResetForTests();
        prefs->Set("GameData", bad);
        EXPECT_EQ(PlayerPrefsSecure::GetInt("UnReadMailCount", 7), 7) << bad;
        EXPECT_FALSE(PlayerPrefsSecure::HasKey("a")) << bad;
        EXPECT_EQ(prefs->Entries().size(), 1u) << bad;
        EXPECT_EQ(*prefs->Get("GameData"), bad);
        PlayerPrefsSecure::SetInt("STAGE_CLEARED", 1);
        EXPECT_EQ(*prefs->Get("GameData"), R"({"STAGE_CLEARED":"1"})");
        EXPECT_EQ(prefs->Entries().size(), 1u) << bad;
    }
}

TEST_F(ServicesTest, TextLookupByLowerKeyInTheLanguageColumn) {
    auto row = std::make_shared<TextRow>(TextRow{"btn_ok", "kr-ok", "OK", "jp-ok", "tw-ok"});
    auto lines = std::make_shared<TextRow>(TextRow{"two_lines", "", "a\\nb \\'q\\'", "", ""});
    master->texts.loaded = true;
    master->texts.rows = {row, lines};
    std::string language;
    CoreUtils::s_languageSource = [&] { return language; };
    struct {
        const char* language;
        const char* text;
    } cases[] = {{"KR", "kr-ok"}, {"EN", "OK"}, {"TW", "tw-ok"}, {"JP", "jp-ok"}, {"", "jp-ok"}, {"fr", "jp-ok"}};
    for (auto c : cases) {
        language = c.language;
        EXPECT_EQ(CoreUtils::GetText("BTN_Ok"), c.text) << c.language;
    }
    language = "EN";
    EXPECT_EQ(CoreUtils::GetText("two_lines"), "a\nb 'q'");
    EXPECT_EQ(CoreUtils::GetText("two_lines", false), "ab \\'q\\'");
    EXPECT_EQ(CoreUtils::GetText("No_Such_Key"), "Key not found (key: no_such_key)");
    auto buy = std::make_shared<TextRow>(TextRow{"buy", "{0}(을)를 살까요?", "Buy {0}?", "", ""});
    master->texts.rows.push_back(buy);
    language = "KR";
    EXPECT_EQ(CoreUtils::GetTextFormat("buy", "사과"), "사과를 살까요?");
    EXPECT_EQ(CoreUtils::GetTextFormat("buy", "책"), "책을 살까요?");
    // One of a counted thing reads from the "_one" row where there is one.
    master->texts.rows.push_back(std::make_shared<TextRow>(TextRow{"visits", "", "{0} visits", "", ""}));
    master->texts.rows.push_back(std::make_shared<TextRow>(TextRow{"visits_one", "", "{0} visit", "", ""}));
    for (auto [count, key] : {std::pair{0, "visits"}, {1, "visits_one"}, {2, "visits"}})
        EXPECT_EQ(CoreUtils::CountKey("visits", count), key) << count;
    EXPECT_EQ(CoreUtils::CountKey("buy", 1), "buy");
    MasterSource::Install(nullptr);  // before the table loads
    EXPECT_EQ(CoreUtils::GetText("btn_ok"), "Key not found (key: btn_ok)");
    EXPECT_EQ(CoreUtils::GetTextFormat("x"), "Key not found (key: x)");
    EXPECT_EQ(CoreUtils::GetSupportedString("abcdef", 4), "abcd...");
}

TEST_F(ServicesTest, FindGameObjectPrefersDirectChildrenAndSeesInactiveOnes) {
    engine::Node* root = Root("Root");
    engine::Node* deep = root->AddChild("A")->AddChild("X");
    engine::Node* direct = root->AddChild("X");
    engine::Node* hidden = root->AddChild("B");
    hidden->SetActive(false);
    engine::Node* inHidden = hidden->AddChild("C")->AddChild("D");
    EXPECT_EQ(CoreUtils::FindGameObject(root, "Root"), root);
    EXPECT_EQ(CoreUtils::FindGameObject(root, "X"), direct);
    EXPECT_EQ(CoreUtils::FindGameObject(root, "A/X"), deep);
    EXPECT_EQ(CoreUtils::FindGameObject(root, "D"), inHidden);
    EXPECT_EQ(CoreUtils::FindGameObject(root, "none"), nullptr);
    EXPECT_EQ(CoreUtils::FindGameObject(nullptr, "X"), nullptr);
}

// Labels register a refresh once and run it at once; a switch to a font that exists runs
// every refresh, one to a missing font drops the shared font and runs none.
TEST_F(ServicesTest, FontSwitchRefreshesLabelsOnlyForAFontThatExists) {
    std::vector<std::string> loaded;
    CoreHooks::Get().setFont = [&](const std::string& name) { loaded.push_back(name); };
    CoreUtils::s_fontExists = [](const std::string& name) { return name != "Missing"; };
    int refreshes = 0;
    engine::Callback<> refresh([&] { ++refreshes; });
    CoreUtils::AddUpdateFont(refresh);
    CoreUtils::AddUpdateFont(refresh);
    EXPECT_EQ(refreshes, 2);
    CoreUtils::SetFont("TBRGDE_0PH_MIX");
    EXPECT_EQ(refreshes, 3) << "listed once";
    EXPECT_EQ(CoreUtils::currentUIFont(), "TBRGDE_0PH_MIX");
    EXPECT_EQ(CoreUtils::currentTrueTypeFont(), "Font/TBRGDE_0PH_MIX");
    CoreUtils::SetFont("Missing");
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(CoreUtils::currentUIFont(), "");
    EXPECT_EQ(CoreUtils::currentTrueTypeFont(), "");
    EXPECT_EQ(loaded, std::vector<std::string>{"TBRGDE_0PH_MIX"});
    CoreUtils::RemoveUpdateFont(refresh);
    CoreUtils::SetFont("NotoSansCJKtc-Bold");
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(CoreUtils::currentUIFont(), "NotoSansCJKtc-Bold");
    CoreUtils::s_fontExists = nullptr;
    CoreUtils::UnloadFont();
}

TEST_F(ServicesTest, ParticlesFollowTheSyllableBeforeThem) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"책(이)가", "책이"},
        {"나(이)가", "나가"},
        {"길(으)로", "길로"},
        {"집(으)로", "집으로"},
        {"바다(으)로", "바다로"},
        {"(을)를 봐", "을 봐"},
        {"[FF0000]책[-](을)를", "[FF0000]책[-]을"},
        {"A(은)는", "A는"},
        {"3(이)가", "3가"},
        {"no marker", "no marker"},
        {"사과(을)를 봐", "사과를 봐"},
        {"집(은)는", "집은"},
        {"친구(와)과", "친구와"},
        {"책(와)과", "책과"},
        // Only the ten markers are fixed: a particle written with its other form after it stays.
        {"책을(를) 봐", "책을(를) 봐"},
        // A marker right after a markup character that opens the text is decided by it.
        {" (이)가", " 가"},
        {"[(을)를", "[를"},
        {"-(으)로", "-로"},
    };
    for (auto c : cases) EXPECT_EQ(Josa::Replace(c.in), c.out) << c.in;
    EXPECT_EQ(ColorHex::ToColor("FFFFFFFF"), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(ColorHex::ToColor("abc"), engine::Color(0, 0, 0, 0));
    EXPECT_NEAR(ColorHex::brownText().r, 0xa0 / 255.0f, 1e-6);
    EXPECT_EQ(ColorHex::brownText().a, 1.0f);
}

namespace {
struct Marker : engine::Component {
    int value = 0;
    static void Describe(engine::Type<Marker>& type) { type.Field("value", &Marker::value); }
};
MABREL_COMPONENT(Marker)
struct Manager : MonoSingleton<Manager> {};
struct Plain : Singleton<Plain> {
    int value = 0;
};
}  // namespace

TEST_F(ServicesTest, PoolsHandOutOldestFirstAndIgnoreASecondRelease) {
    engine::Node* pool = Root("Pool");
    auto* fly = pool->AddComponent<Flyweight>();
    engine::Node tmpl("Effect");
    tmpl.AddComponent<Marker>();
    fly->AddTemplate("Effect", "path", 0)->obj = &tmpl;

    engine::Node* a = fly->Get("effect");
    engine::Node* b = fly->Get("EFFECT");
    a->GetComponent<Marker>()->value = 5;
    a->SetLocalRotation(30);
    a->SetLocalScale(2);
    fly->Release(a);
    fly->Release(b);
    fly->Release(a);  // harmless
    EXPECT_EQ(fly->ReadyCount("effect"), 2u);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->Parent(), pool);
    EXPECT_EQ(a->LocalScale().x, 1.0f);
    EXPECT_EQ(a->LocalRotation(), 30.0f);  // rotation stays

    engine::Node* again = fly->Get("effect", Root("Board"));
    EXPECT_EQ(again, a);  // first in, first out
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetComponent<Marker>()->value, 5);  // old field values
    engine::DestroyImmediate(b);                         // destroyed while it waited
    engine::Node* fresh = fly->Get("effect");
    EXPECT_NE(fresh, b);
    EXPECT_NE(fresh, nullptr);

    auto* objects = pool->AddComponent<GameObjectPool>();
    objects->SetPoolSize("SoundEffect", &tmpl, 10);
    objects->SetPoolSize("SoundEffect", &tmpl, 10);
    EXPECT_EQ(objects->ReadyCount("SoundEffect"), 10u);
    std::vector<engine::Node*> out;
    for (int i = 0; i < 11; ++i) out.push_back(objects->GetGameObject("SoundEffect"));
    EXPECT_EQ(std::set<engine::Node*>(out.begin(), out.end()).size(), 11u);
    objects->ReturnObject("SoundEffect", out[3]);
    objects->ReturnObject("SoundEffect", out[3]);
    EXPECT_EQ(objects->ReadyCount("SoundEffect"), 1u);
    EXPECT_EQ(objects->GetGameObject("SoundEffect"), out[3]);
    EXPECT_EQ(objects->GetGameObject("Unknown"), nullptr);

    FlyTemplateObj reservations;
    int first = 0, second = 0;
    Root("R1");
    engine::Node* requester = Root("Req");
    reservations.AddReservation(requester, [&](engine::Node*) { ++first; });
    reservations.AddReservation(requester, [&](engine::Node*) { ++second; });
    EXPECT_EQ(reservations.reservationCount(), 1);
    EXPECT_TRUE(reservations.CompleteReservation(requester));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(reservations.CompleteReservation(nullptr));
}

TEST_F(ServicesTest, TemplatePoolsLoadByModeAndAnswerReservations) {
    engine::Node source("Block");
    source.AddComponent<Marker>();
    int loads = 0;
    FlyTemplateObj::s_loader = [&](const std::string& path) -> const engine::Node* {
        ++loads;
        return path == "missing" ? nullptr : &source;
    };
    auto* pool = Root("Pool")->AddComponent<Flyweight>();
    Frames(1);  // pacing counts the last frame's duration
    struct Case {
        FlyWeightType type;
        int minFrames, maxFrames;
    };
    // 20 templates: all at once, or paced by a tenth of a second of frame time a frame.
    for (Case c : {Case{FlyWeightType::DEFAULT, 0, 0}, Case{FlyWeightType::ASYNC, 2, 20}}) {  // frames after the first
        pool->InitTemplate(c.type);
        for (int i = 0; i < 20; ++i) pool->AddTemplate("Block" + std::to_string(i), "block", 1);
        int frames = 0;
        bool done = false;
        pool->LoadTemplates([&] { done = true; });
        EXPECT_EQ(pool->WaitForReservation(), c.type == FlyWeightType::DEFAULT && !done);
        while (!done && frames < 60) Frames(1), ++frames;
        EXPECT_TRUE(done);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_TRUE(pool->isLoaded());
        EXPECT_FALSE(pool->WaitForReservation());
        EXPECT_EQ(pool->ReadyCount("block7"), 1u);
    }

    // Mixed case finds one template; the idle copy goes first, then new ones.
    engine::Node* a = pool->GetObject("BLOCK3");
    engine::Node* b = pool->GetObject("block3");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "block3");
    EXPECT_EQ(pool->usingCount(), 2);
    pool->ReleaseObject("Block3", a);
    pool->ReleaseObject("Block3", a);  // once in the idle list
    EXPECT_EQ(pool->ReadyCount("block3"), 1u);
    EXPECT_EQ(pool->usingCount(), 1);

    // Reservations of templates not loaded yet: the same parent twice keeps the newer
    // action; a missing asset drops its reservations unanswered; no template answers null.
    pool->InitTemplate(FlyWeightType::SEMI_ASYNC);
    pool->AddTemplate("Cake", "cake", 0);
    pool->AddTemplate("Ghost", "missing", 0);
    engine::Node* parent = Root("Board");
    std::vector<std::string> answers;
    pool->GetObject(parent, "cake", [&](engine::Node*) { answers.push_back("old"); });
    pool->GetObject(parent, "CAKE", [&](engine::Node* n) { answers.push_back(n ? n->Name() : "null"); });
    pool->GetObject(parent, "ghost", [&](engine::Node*) { answers.push_back("ghost"); });
    pool->GetObject(parent, "nothing", [&](engine::Node* n) { answers.push_back(n ? "?" : "none"); });
    EXPECT_EQ(pool->GetObject("cake"), nullptr);  // "Not Prepared!! : cake"
    EXPECT_TRUE(pool->HasReservation(parent, "cake"));
    EXPECT_TRUE(pool->HasReservation(nullptr, "cake"));  // no parent: any reservation
    EXPECT_FALSE(pool->HasReservation(Root("Other"), "cake"));
    EXPECT_EQ(pool->reservationCount(), 2);
    EXPECT_TRUE(pool->WaitForReservation());
    // A second load stops the first, whose action runs at once.
    int first = 0, second = 0;
    pool->LoadTemplates([&] { ++first; });
    pool->LoadTemplates([&] { ++second; });
    EXPECT_EQ(first, 1);
    Frames(2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(answers, (std::vector<std::string>{"none", "cake"}));
    EXPECT_EQ(pool->reservationCount(), 0);
    EXPECT_EQ(pool->usingCount(), 1);
    pool->UnloadAll();
    EXPECT_FALSE(pool->isLoaded());
    EXPECT_EQ(pool->usingCount(), 0);

    // A stopped load whose action starts another: that one is not stopped with it, and ends
    // with its own action.
    pool->InitTemplate(FlyWeightType::ASYNC);
    for (int i = 0; i < 20; ++i) pool->AddTemplate("Block" + std::to_string(i), "block", 0);
    int restarted = 0;
    pool->LoadTemplates([&] { pool->LoadTemplates([&] { ++restarted; }); });
    pool->StopLoading();
    EXPECT_FALSE(pool->isLoaded());
    for (int frames = 0; frames < 60 && !restarted; ++frames) Frames(1);
    EXPECT_EQ(restarted, 1);
    EXPECT_TRUE(pool->isLoaded());
    FlyTemplateObj::s_loader = nullptr;
    (void)loads;
}

TEST_F(ServicesTest, DestroyedSingletonReadsAsAbsentAndIsMadeAnew) {
    EXPECT_TRUE(Manager::IsInstanceNull());
    Manager* made = Manager::instance();
    EXPECT_EQ(Manager::instance(), made);
    EXPECT_EQ(made->GetNode()->Name(), "(anonymous namespace)+Manager");
    engine::DestroyImmediate(made->GetNode());
    EXPECT_TRUE(Manager::IsInstanceNull());
    Frames(1);
    Manager* placed = Root("Placed")->AddComponent<Manager>();
    EXPECT_EQ(Manager::instance(), placed);  // found, not made
    // A second copy that dies empties the held one too; the next read finds the survivor.
    engine::Node* hidden = Root("Hidden");
    hidden->AddComponent<Manager>();
    hidden->SetActive(false);  // an inactive copy is never found
    Manager* copy = Root("Copy")->AddComponent<Manager>();
    engine::DestroyImmediate(copy->GetNode());
    EXPECT_TRUE(Manager::IsInstanceNull());
    EXPECT_EQ(Manager::instance(), placed);
    engine::DestroyImmediate(placed->GetNode());
    EXPECT_NE(Manager::instance()->GetNode(), hidden);

    Plain* plain = &Plain::instance();
    plain->value = 7;
    plain->Destroy();
    EXPECT_TRUE(Plain::IsInstanceNull());
    EXPECT_EQ(plain->value, 7);  // a holder still reads the old one
    Plain& fresh = Plain::instance();
    EXPECT_FALSE(Plain::IsInstanceNull());
    EXPECT_NE(&fresh, plain);
    EXPECT_EQ(fresh.value, 0);
    EXPECT_EQ(&Plain::instance(), &fresh);
}

TEST_F(ServicesTest, DelayInvokeWaitsAFrameAndTheQueueRunsByPriority) {
    int calls = 0;
    Extension::DelayInvoke([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Extension::DelayInvoke(engine::Routine(), [&] { ++calls; }));
    EXPECT_FALSE(Extension::SafeInvoke(std::function<void()>()));

    auto* queue = Root("Queue")->AddComponent<SequentialActionContoller>();
    std::vector<int> order;
    NextAction pending;
    for (int p : {7, 2, 11})
        queue->AddAction(p, [&, p](NextAction next) {
            order.push_back(p);
            pending = next;
        });
    queue->AddIgnorePriority(5);
    queue->AddAction(5, [&](NextAction) { order.push_back(5); });
    queue->CheckNextAction();
    EXPECT_EQ(order, (std::vector<int>{2}));
    pending();
    pending();
    EXPECT_EQ(order, (std::vector<int>{2, 7, 11}));
    pending();  // the queue is found empty: refused priorities are forgotten
    queue->AddAction(5, [&](NextAction) { order.push_back(5); });
    queue->CheckNextAction();
    EXPECT_EQ(order.back(), 5);

    // A second step at one priority replaces the first; a step that never calls "next" holds
    // the rest until someone checks the queue again.
    order.clear();
    queue->AddAction(4, [&](NextAction) { order.push_back(40); });
    queue->AddAction(4, [&](NextAction) { order.push_back(41); });
    queue->AddAction(6, [&](NextAction) { order.push_back(6); });
    queue->CheckNextAction();
    EXPECT_EQ(order, (std::vector<int>{41}));
    EXPECT_TRUE(queue->HasNextAction());
    queue->CheckNextAction();
    EXPECT_EQ(order, (std::vector<int>{41, 6}));
    EXPECT_FALSE(queue->HasNextAction());
}

// A seen list loads every piece between separators, empty ones too, and saves its elements
// joined with no separator at the end; a key never loaded takes and holds nothing.
TEST_F(ServicesTest, SeenListsKeepEmptyPiecesAndSaveWithoutATrailingSeparator) {
    Preferences::SetString("RoomDeco", "3;1.4.0");
    auto* seen = Root("Seen")->AddComponent<DataControl>();
    EXPECT_TRUE(seen->ContainData(DataControl::kRoomDeco, "1.4.0"));  // loaded on creation

    const struct {
        const char* stored;  // null: absent
        std::vector<std::string> list;
    } cases[] = {
        {"12;;15", {"12", "", "15"}}, {"12", {"12"}}, {";", {"", ""}}, {"", {}}, {nullptr, {}},
    };
    for (const auto& c : cases) {
        Preferences::DeleteKey("List");
        if (c.stored) Preferences::SetString("List", c.stored);
        seen->InitData("List");
        EXPECT_EQ(seen->dicData["List"], c.list) << (c.stored ? c.stored : "(absent)");
    }

    seen->InitData("List");
    seen->AddData("List", "12");
    seen->SaveData("List");
    EXPECT_EQ(Preferences::GetString("List"), "12");
    seen->AddData("List", "7");
    seen->AddData("List", "12");  // duplicates are kept
    EXPECT_TRUE(seen->RemoveData("List", "12"));
    EXPECT_FALSE(seen->RemoveData("List", "99"));
    seen->SaveData("List");
    EXPECT_EQ(Preferences::GetString("List"), "7;12");
    EXPECT_TRUE(seen->RemoveData("List", "7"));
    EXPECT_TRUE(seen->RemoveData("List", "12"));
    seen->SaveData("List");
    EXPECT_TRUE(Preferences::HasKey("List"));
    EXPECT_EQ(Preferences::GetString("List", "unset"), "");

    seen->AddData("Never", "12");
    seen->SaveData("Never");
    EXPECT_FALSE(seen->ContainData("Never", "12"));
    EXPECT_FALSE(seen->RemoveData("Never", "12"));
    EXPECT_FALSE(Preferences::HasKey("Never"));
}

TEST_F(ServicesTest, OptionsClockAndTownNumbers) {
    GameOptionManager options;
    std::vector<int> defaults;
    for (int i = 0; i < 7; ++i) defaults.push_back(options.GetOption(static_cast<E_GAMEOPTION>(i)));
    EXPECT_EQ(defaults, (std::vector<int>{1, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(options.GetOption(E_GAMEOPTION_MAX), 0);
    int called = 0;
    options.SetOption(E_GAMEOPTION_BGM_SOUND, 0, [&] { called = options.GetOption(E_GAMEOPTION_BGM_SOUND) + 10; });
    EXPECT_EQ(called, 10);

    auto virtualClock = std::make_unique<engine::VirtualClock>();
    engine::VirtualClock* device = virtualClock.get();
    engine::Time::SetClock(std::move(virtualClock));
    DateTime start = DeviceUtcNow();
    Root("Clock")->AddComponent<TimeManager>();
    device->Advance(4 * 3600 + 3.7);
    EXPECT_EQ(TimeManager::KrNow(), start + std::chrono::hours(13) + std::chrono::seconds(3));

    MSecConverter::SetMSec(((24 + 1) * 3600 + 61) * 1000.0);
    EXPECT_EQ(MSecConverter::Days(), 1);
    EXPECT_EQ(MSecConverter::Hours(), 1);
    EXPECT_EQ(MSecConverter::HoursSumDays(), 25);

    EXPECT_EQ(Extension::ToTownType(10), 1);
    EXPECT_EQ(Extension::ToTownType(18), 9);
    EXPECT_EQ(Extension::ToFriendsIndex(2, 9), 18);
    EXPECT_EQ(Extension::ToFriendsIndex(3, 1), 0);
    EXPECT_EQ(Extension::ToFriendsIndex(0), 1);
    EXPECT_TRUE(Extension::ToBoolean("TRUE"));
    EXPECT_TRUE(Extension::ToBoolean("2"));
    EXPECT_FALSE(Extension::ToBoolean("-1"));
    EXPECT_FALSE(Extension::ToBoolean(""));
    for (auto d : {VXDirection::South, VXDirection::East, VXDirection::North, VXDirection::West}) {
        EXPECT_EQ(Extension::Reverse(Extension::Reverse(d)), d);
        EXPECT_EQ(Extension::Left(Extension::Right(d)), d);
    }
    // The turns by the table: left of south is east, right of south is west.
    using D = VXDirection;
    const std::vector<std::tuple<D, D, D, D>> turns{{D::South, D::North, D::East, D::West},
                                                    {D::East, D::West, D::North, D::South},
                                                    {D::North, D::South, D::West, D::East},
                                                    {D::West, D::East, D::South, D::North},
                                                    {D::MAX, D::None, D::None, D::None}};
    for (auto [d, reverse, left, right] : turns) {
        EXPECT_EQ(Extension::Reverse(d), reverse);
        EXPECT_EQ(Extension::Left(d), left);
        EXPECT_EQ(Extension::Right(d), right);
    }
}

// The whole game's one list shuffle: it keeps every element, leaves an empty or a one-element
// list as it is, and draws each order of three elements about equally often.
TEST_F(ServicesTest, RandomSortKeepsTheElementsAndDrawsEveryOrderAlike) {
    std::vector<int> empty;
    Extension::RandomSort(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    Extension::RandomSort(one);
    EXPECT_EQ(one, std::vector<int>{7});

    engine::Random::Seed(12345);
    std::map<std::vector<int>, int> orders;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<int> list{1, 2, 3};
        Extension::RandomSort(list);
        ++orders[list];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (auto& [order, count] : orders) {
        EXPECT_EQ(std::multiset<int>(order.begin(), order.end()), (std::multiset<int>{1, 2, 3}));
        EXPECT_NEAR(count, kDraws / 6, 150);
    }
}

// A countdown shows total hours, minutes and seconds and fills its bar as it runs down; at
// zero, with the character screen closed, it shows zeros, fills the bar and stops without
// telling anyone. A text that does not parse starts nothing and leaves the label; the expiry
// is kept even when no label is set.
TEST_F(ServicesTest, CountdownLabelsRunDownAndStopAtZero) {
    struct Label : TextPort {
        std::string text = "unchanged";
        void SetText(std::string_view t) override { text = t; }
        std::string Text() const override { return text; }
    };
    struct Bar : ProgressPort {
        float value = -1;
        void SetValue(float v) override { value = v; }
        float Value() const override { return value; }
    };
    auto virtualClock = std::make_unique<engine::VirtualClock>();
    engine::VirtualClock* device = virtualClock.get();
    engine::Time::SetClock(std::move(virtualClock));
    Root("Clock")->AddComponent<TimeManager>();
    int told = 0;
    TimerUtil::s_characterManageOpen = [] { return false; };
    TimerUtil::s_onFinishTimer = [&](E_FRIENDS_INDEX) { ++told; };
    auto in = [](int seconds) { return FormatDateTime(TimeManager::UtcNow() + std::chrono::seconds(seconds)); };

    Label label;
    Bar bar;
    auto* timer = Root("Long")->AddComponent<TimerUtil>();
    timer->RemainTimeDisplayLabel = &label;
    timer->progressBar = &bar;
    const int total = ((24 + 2) * 60 + 3) * 60 + 4;
    timer->m_nMaxSeconds = total * 2;
    timer->SetExpireDate(E_FRIENDS_INDEX_2, in(total));
    EXPECT_EQ(label.text, "26:03:04");
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    EXPECT_TRUE(timer->bReadyToStart);

    Label shortLabel;
    Bar shortBar;
    auto* ending = Root("Short")->AddComponent<TimerUtil>();
    ending->RemainTimeDisplayLabel = &shortLabel;
    ending->progressBar = &shortBar;
    ending->m_nMaxSeconds = 10;
    ending->SetExpireDate(E_FRIENDS_INDEX_1, in(2));
    EXPECT_EQ(shortLabel.text, "00:00:02");
    device->Advance(3);
    Frames(1);
    EXPECT_EQ(shortLabel.text, "00:00:00");
    EXPECT_FLOAT_EQ(shortBar.value, 1.0f);
    EXPECT_FALSE(ending->Enabled());
    EXPECT_EQ(told, 0);

    Label untouched;
    auto* refused = Root("Refused")->AddComponent<TimerUtil>();
    refused->RemainTimeDisplayLabel = &untouched;
    refused->SetExpireDate(E_FRIENDS_INDEX_3, "not a date");
    EXPECT_EQ(untouched.text, "unchanged");
    EXPECT_TRUE(refused->Enabled());
    EXPECT_FALSE(refused->bReadyToStart);

    auto* unlabelled = Root("Unlabelled")->AddComponent<TimerUtil>();
    unlabelled->SetExpireDate(E_FRIENDS_INDEX_1, in(60));
    EXPECT_NEAR(TotalSeconds(unlabelled->GetRemainTime()), 60, 1);
    EXPECT_FALSE(unlabelled->bReadyToStart);

    TimerUtil::s_characterManageOpen = nullptr;
    TimerUtil::s_onFinishTimer = nullptr;
}

// The music the screens over the lobby give back follows the player's place: the winter
// piece in either world, else the world's own.
TEST_F(ServicesTest, TownMusicFollowsTheWorldAndTheWinterDressing) {
    struct Case {
        int world;
        bool winter;
        const char* music;
    };
    for (auto [world, winter, music] : {Case{1, false, "bgm_lobby"}, Case{2, false, "bgm_lobby_S2"},
                                        Case{1, true, "bgm_lobby_Xmas"}, Case{2, true, "bgm_lobby_Xmas"}}) {
        PlayerPlace::SetWorld(world);
        PlayerPlace::SetWinter(winter);
        EXPECT_EQ(Sound::TownMusic(), music) << world << " " << winter;
    }
}
