// The master data against the real packed image and against small images made here.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "engine/content/asset_library.h"
#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/content/atlas_pool.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/content/sqlite_handler.h"
#include "game/content/ui_localization.h"
#include "game/core/master_source.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_links.h"
#include "game/world/world_tables.h"

namespace {

// Builds an image from SQL text.
engine::Bytes Image(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
    engine::Bytes bytes(data, data + size);
    sqlite3_free(data);
    sqlite3_close(db);
    return bytes;
}

engine::Bytes PackedImage() {
    auto builtIn = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
    return builtIn ? *builtIn : engine::Bytes();
}

struct LogCapture {
    LogCapture() {
        id = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    ~LogCapture() { engine::Log::RemoveSink(id); }
    bool Has(std::string_view part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    int id;
    std::vector<std::string> lines;
};

class MasterDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT_DIR) + "/builtin.bundle"));
        InstallContentServices();
    }
    void SetUp() override { SQLiteDataManager::instance().Reset(); }
    void TearDown() override { SQLiteDataManager::instance().Reset(); }
    SQLiteDataManager& manager = SQLiteDataManager::instance();
};

TEST_F(MasterDataTest, PackedImageRegistersTheLoginSetInOrder) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    ASSERT_EQ(manager.Masters().size(), 59u);
    EXPECT_EQ(manager.Masters()[0]->TableName(), "quest_data");
    EXPECT_EQ(manager.Masters()[11]->TableName(), "text_data");
    EXPECT_EQ(manager.Masters()[58]->TableName(), "success_victory_data");
    for (const auto& master : manager.Masters()) EXPECT_TRUE(master->IsInitialized()) << master->TableName();
    // Masters outside the login set answer null, as their callers expect.
    EXPECT_EQ(manager.GetMasterData<FriendscostumedataMaster>(), nullptr);
    EXPECT_EQ(manager.GetMasterData<ItempackagedataMaster>(), nullptr);
    EXPECT_EQ(manager.GetMasterData<WorlddataMaster>(), nullptr);
    // A second Init changes nothing; Reset drops every master.
    ASSERT_TRUE(manager.Init(PackedImage()));
    EXPECT_EQ(manager.Masters().size(), 59u);
    manager.Reset();
    EXPECT_EQ(manager.GetMasterData<TextdataMaster>(), nullptr);
}

TEST_F(MasterDataTest, FirstRowsOfTheMainRoad) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    auto* texts = manager.GetMasterData<TextdataMaster>();
    ASSERT_TRUE(texts);
    // The views hold the texts, and the master lets its own rows go; a text asked of it is read
    // from the database again.
    EXPECT_TRUE(texts->GetDataList().Empty());
    EXPECT_EQ(texts->Find("cm_bt_ok")->en, "OK");
    ASSERT_TRUE(MasterSource::Get().Texts());
    EXPECT_GT(MasterSource::Get().Texts()->rows.size(), 1000u);
    EXPECT_EQ(MasterSource::Get().Text("cm_bt_ok")->en, "OK");
    // Read again, text rows have no id column: they are numbered 1..n in table order.
    ASSERT_TRUE(texts->GetDataAllFromLDB());
    int expected = 1;
    for (const auto& [id, row] : texts->GetDataList()) EXPECT_EQ(id, expected++);
    EXPECT_EQ(expected - 1, static_cast<int>(MasterSource::Get().Texts()->rows.size()));
    auto* constants = manager.GetMasterData<GameconstantsMaster>();
    EXPECT_EQ(constants->Find("dialog_text_print_delay")->value, "0.035");
    auto* items = manager.GetMasterData<ItemdataMaster>();
    EXPECT_EQ(items->Find(32000201)->sprite_name, "icon_hammer");
    auto* friends = manager.GetMasterData<FriendsdataMaster>();
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(friends->Find(id)) << id;
    EXPECT_FLOAT_EQ(friends->Find(1)->friend_clip_x, 0.5f);
    EXPECT_TRUE(manager.GetMasterData<CharacterdataMaster>()->Find(90000411));
    EXPECT_GE(manager.GetMasterData<GamepooldataMaster>()->GetDataList().Size(), 3u);
}

// A quest asks for a building's look once: the object focus, the build and the position focus
// each open the choice of a look for a building with more than one, so a script that looks at
// a building before it builds it moves the camera there instead.
TEST_F(MasterDataTest, AQuestAsksForEachBuildingsLookOnce) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    std::map<std::string, const QuestsubdataSQLData*> steps;
    for (const auto& [id, row] : manager.GetMasterData<QuestsubdataMaster>()->GetDataList())
        if (const auto* step = dynamic_cast<const QuestsubdataSQLData*>(row.get())) steps[step->keyname] = step;
    int quests = 0;
    for (const auto& [id, row] : manager.GetMasterData<QuestdataMaster>()->GetDataList()) {
        const auto* quest = dynamic_cast<const QuestdataSQLData*>(row.get());
        ASSERT_TRUE(quest);
        std::map<std::string, int> asks;
        std::set<std::string> seen;
        for (auto it = steps.find(quest->start_subquest); it != steps.end() && seen.insert(it->first).second;
             it = steps.find(it->second->next_sub_quest))
            if (int type = it->second->type; type == 2 || type == 10 || type == 18) ++asks[it->second->opt1];
        for (const auto& [object, count] : asks) EXPECT_EQ(count, 1) << quest->keyname << " asks for " << object;
        quests += !asks.empty();
    }
    EXPECT_GE(quests, 10);
}

// Every collectable character is a kind of one of the five main types, a mini character or a
// level-up material, drawn by a rig that exists, with skills that have their rows, texts and a
// value at each level of its grade. The kinds of the five main characters are plain ones; a
// festival costume is special; only they come in grade N. A grade-up leads to a kind of the
// same type one grade higher.
TEST_F(MasterDataTest, CharactersHaveRigsAndRealSkills) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    auto* characters = manager.GetMasterData<CharacterdataMaster>();
    auto* skills = manager.GetMasterData<CharacterskilldataMaster>();
    auto* values = manager.GetMasterData<CharacterskillvalueMaster>();
    auto* levels = manager.GetMasterData<CharacterleveldataMaster>();
    ASSERT_TRUE(characters && skills && values && levels);
    ASSERT_GE(characters->GetDataList().Size(), 6u);
    for (int id : {90000411, 90002811, 90002822, 90002832, 90002842, 90002853}) EXPECT_TRUE(characters->Find(id)) << id;
    for (const auto& [id, base] : characters->GetDataList()) {
        const auto& row = static_cast<const CharacterdataSQLData&>(*base);
        const bool main = row.char_type >= 1 && row.char_type <= 5;
        EXPECT_TRUE(main || row.char_type == 7 || row.char_type == 9) << id;
        EXPECT_EQ(row.special_type, id == 90002864 ? 1 : row.char_type == 7 ? 2 : 0) << id;
        EXPECT_GE(row.rarity, main ? 0 : 1) << id;
        EXPECT_LE(row.rarity, 4) << id;
        if (row.upgrade_id != 0) {
            auto next = characters->Find(row.upgrade_id);
            ASSERT_TRUE(next) << id;
            EXPECT_EQ(next->char_type, row.char_type) << id;
            EXPECT_EQ(next->rarity, row.rarity + 1) << id;
        }
        EXPECT_TRUE(std::ifstream(std::string(MABREL_ASSETS_DIR) + "/rigs/" + row.spinepath + ".json"))
            << row.spinepath;
        EXPECT_NE(YUUtils::GetText(row.keyname).find("Key not found"), 0u) << row.keyname;
        for (int skill : {row.main_skill, row.sub_skill, row.bonus_skill_1, row.bonus_skill_2}) {
            if (skill == 0) continue;
            auto skillRow = skills->Find(skill);
            ASSERT_TRUE(skillRow) << id << " " << skill;
            EXPECT_EQ(skillRow->type, skill / 10000);
            for (const std::string& key : {skillRow->desc_text, skillRow->desc_text + "_y", skillRow->represent_text})
                EXPECT_NE(YUUtils::GetText(key).find("Key not found"), 0u) << key;
            std::set<int> levelsWithValue;
            for (const auto& [vid, v] : values->GetDataList()) {
                const auto& value = static_cast<const CharacterskillvalueSQLData&>(*v);
                if (value.skillid == skill && value.rarity == row.rarity) levelsWithValue.insert(value.level);
            }
            EXPECT_FALSE(levelsWithValue.empty()) << skill;
            EXPECT_EQ(*levelsWithValue.begin(), 1);
            EXPECT_EQ(static_cast<int>(levelsWithValue.size()), *levelsWithValue.rbegin());
        }
    }
}

// The manager made afresh after UnInit starts empty.
TEST_F(MasterDataTest, UnInitDropsTheManager) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    manager.UnInit();
    SQLiteDataManager& fresh = SQLiteDataManager::instance();
    EXPECT_FALSE(fresh.IsInit());
    EXPECT_EQ(fresh.GetMasterData<TextdataMaster>(), nullptr);
}

// Every table file declares exactly the columns its row class reads.
TEST_F(MasterDataTest, TableFilesMatchTheColumnLists) {
    for (const MasterInfo& info : MasterCatalog()) {
        std::ifstream file(std::string(MABREL_ASSETS_DIR) + "/tables/" + info.table + ".csv");
        std::string header;
        if (std::string(info.table) == "text_data")
            file.open(std::string(MABREL_ASSETS_DIR) + "/tables/text_data.login.csv");
        ASSERT_TRUE(std::getline(file, header)) << info.table;
        std::vector<std::string> names;
        for (size_t start = 0; start <= header.size();) {
            size_t end = header.find(',', start);
            std::string field = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
            names.push_back(field.substr(0, field.find(':')));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        ASSERT_EQ(names.size(), info.columns->size()) << info.table;
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], (*info.columns)[i].name) << info.table;
    }
}

// Every table of the image carries rows, registered or not.
TEST_F(MasterDataTest, EveryMasterClassLoadsRowsOfItsTableWithoutAFieldError) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    LogCapture log;
    for (const MasterInfo& info : MasterCatalog()) {
        auto master = info.make();
        master->Init();
        EXPECT_TRUE(master->IsInitialized()) << info.className;
        EXPECT_EQ(master->TableName(), info.table);
        EXPECT_GT(master->GetDataList().Size(), 0u) << info.table;
    }
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("field not exist"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong field type"), std::string::npos) << line;
    }
}

TEST_F(MasterDataTest, TheToolkitTextTableStartsInKoreanAndFollowsTheLanguage) {
    // The content services make it with the process; tests that reset the scenes before
    // this one took that one away, so a fresh one stands in, as at a new start.
    VXLocalization* localization = engine::Scenes::FindObjectOfType<VXLocalization>();
    if (!localization)
        localization = engine::Scenes::Persistent().CreateRoot("VXLocalization")->AddComponent<VXLocalization>();
    ASSERT_EQ(VXLocalization::instance(), localization);
    EXPECT_EQ(localization->language(), SystemLanguage::Korean);
    EXPECT_EQ(localization->LoadedTable(), "Korean");
    EXPECT_EQ(UILocalization::language(), "Korean");
    EXPECT_EQ(UILocalization::Get("cancel"), "취소");
    EXPECT_EQ(UILocalization::Get("no_such_word"), "no_such_word");

    LogCapture log;
    const std::string junk = "[1, 2]";
    EXPECT_FALSE(UILocalization::Load("English", engine::Bytes(junk.begin(), junk.end())));
    EXPECT_TRUE(log.Has("not a JSON object"));
    EXPECT_EQ(UILocalization::Get("cancel"), "취소");

    for (auto [language, cancel] :
         {std::pair{SystemLanguage::English, "Cancel"}, std::pair{SystemLanguage::Japanese, "キャンセル"},
          std::pair{SystemLanguage::ChineseTraditional, "取消"}, std::pair{SystemLanguage::Korean, "취소"}}) {
        localization->language(language);
        localization->LoadTextAsset();
        EXPECT_EQ(UILocalization::language(), SystemLanguageName(language));
        EXPECT_EQ(UILocalization::Get("cancel"), cancel);
    }
}

TEST_F(MasterDataTest, EveryTextHasAllFourLanguagesAndLooksUpByAnyCase) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    ASSERT_TRUE(MasterSource::Get().Texts());
    for (const auto& text : MasterSource::Get().Texts()->rows) {
        EXPECT_EQ(text->keyname, engine::ToLower(text->keyname));
        for (const std::string* column : {&text->kr, &text->en, &text->jp, &text->tw})
            EXPECT_FALSE(column->empty()) << text->keyname;
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    EXPECT_EQ(YUUtils::GetText("ERR_TIMEOUT_RETRY"), "Retry");
    YUUtils::s_languageSource = [] { return std::string("TW"); };
    EXPECT_EQ(YUUtils::GetText("bqn_btn_exit"), "結束");
    YUUtils::s_languageSource = [] { return std::string(); };
    EXPECT_EQ(YUUtils::GetText("cm_bt_cancel"), "キャンセル");
    EXPECT_EQ(YUUtils::GetText("no_such_key"), "Key not found (key: no_such_key)");
    YUUtils::s_languageSource = nullptr;
}

// The remaining times in days, hours and minutes leave out a day count of zero, in every
// language; a day or more keeps all three.
TEST_F(MasterDataTest, RemainingTimesLeaveOutAZeroDayCount) {
    ASSERT_TRUE(manager.Init(PackedImage()));
    struct Case {
        const char* language;
        const char* key;
        int days;
        const char* text;
    };
    const Case cases[] = {
        {"EN", "text_event_date_4", 0, "14h 56m left"},
        {"EN", "text_event_date_4", 2, "2d 14h 56m left"},
        {"KR", "text_profile_fizzno_2", 0, "14시간 56분 남음"},
        {"KR", "text_profile_fizzno_2", 1, "1일 14시간 56분 남음"},
        {"JP", "text_event_date_4", 0, "残り14時間56分"},
        {"JP", "text_event_date_4", 3, "残り3日14時間56分"},
        {"TW", "text_minikob_sale", 0, "14小時56分"},
        {"TW", "text_minikob_sale", 10, "10天14小時56分"},
        {"EN", "text_abuse_11", 0, "14 h 56 min"},
        {"EN", "text_abuse_11", 4, "4 d 14 h 56 min"},
    };
    for (const Case& c : cases) {
        YUUtils::s_languageSource = [&c] { return std::string(c.language); };
        EXPECT_EQ(YUUtils::GetTextFormat(c.key, int64_t{c.days}, int64_t{14}, int64_t{56}), c.text)
            << c.language << " " << c.key;
    }
    YUUtils::s_languageSource = nullptr;
}

TEST_F(MasterDataTest, TheFirstTextLookupLoadsTheBuiltInImage) {
    YUUtils::s_languageSource = [] { return std::string("KR"); };
    EXPECT_EQ(YUUtils::GetText("cm_bt_ok"), "확인");
    EXPECT_TRUE(manager.IsInit());
    YUUtils::s_languageSource = nullptr;
}

TEST_F(MasterDataTest, JunkImageIsRefusedWithALogLineAndTheNextInitRetries) {
    LogCapture log;
    engine::Bytes junk(4096, 0x42);
    EXPECT_FALSE(manager.Init(junk));
    EXPECT_TRUE(log.Has("Error with opening database with stream ZHMLocalDB!"));
    EXPECT_FALSE(manager.IsInit());
    EXPECT_EQ(manager.GetMasterData<TextdataMaster>(), nullptr);
    EXPECT_FALSE(manager.Init(engine::Bytes()));
    EXPECT_TRUE(manager.Init(PackedImage()));
    EXPECT_EQ(manager.Masters().size(), 59u);
}

TEST_F(MasterDataTest, RowRulesOfTheCaches) {
    ASSERT_TRUE(manager.Init(Image(R"(
        create table room_deco_data (id integer, keyname text, deco_id integer, book_type integer,
                                     deco_type integer, vari_type integer, cost integer);
        insert into room_deco_data values (5, 'first', 12, 1, 0, 0, 10), (5, 'second', 12, 2, 0, 0, 20),
                                          (6, 'None', 12, 0, 0, 0, 30), (7, 'it''s', 3, 0, 0, 0, 40),
                                          (8, null, 12, null, 0, 0, 50);
        create table character_skill_value (id integer, skillid integer, rarity integer, level integer, value);
        insert into character_skill_value values (1, 10, 1, 1, 2), (2, 10, 1, 2, 2.5);
        create table friends_gacha_data (keyname text, price_type integer, price_value integer, retry_price integer,
                                         exp_value integer, table_name text, set_table_name text);
        insert into friends_gacha_data values ('a', 1, 1, 1, 1, 't', 's'), ('b', 1, 1, 1, 1, 't', 's');
    )")));
    auto* rooms = manager.GetMasterData<RoomdecodataMaster>();
    ASSERT_TRUE(rooms);
    // Equal ids: the first row wins; a "None" key name is not cached; NULL reads 0.
    EXPECT_EQ(rooms->Find(5)->keyname, "first");
    EXPECT_EQ(rooms->GetDataList().Size(), 4u);
    EXPECT_FALSE(rooms->GetDataListByKeyname().contains("None"));
    EXPECT_EQ(rooms->Find(8)->book_type, 0);
    EXPECT_EQ(rooms->GetTableData(0), nullptr);
    EXPECT_EQ(rooms->GetTableData(""), nullptr);
    // Key names go to the database as bound parameters: a quote matches literally.
    EXPECT_EQ(rooms->Find("it's")->id, 7);
    rooms->GetDataList().Erase(7);
    rooms->dataListByKey.clear();
    EXPECT_EQ(rooms->Find("it's")->id, 7);
    // Rows by column come from the database each time, as the cached objects.
    auto byDeco = rooms->GetTableData("deco_id", 12);
    ASSERT_TRUE(byDeco);
    EXPECT_EQ(byDeco->size(), 4u);
    EXPECT_EQ((*byDeco)[0], rooms->GetTableData(5));
    EXPECT_EQ(rooms->GetTableData("deco_id", 0), nullptr);
    // A real column stored as an integer reads 0, with the wrong-type line.
    LogCapture log;
    auto* values = manager.GetMasterData<CharacterskillvalueMaster>();
    values->Init();
    EXPECT_TRUE(log.Has("SQLite wrong field type (expecting Double) : value"));
    EXPECT_FLOAT_EQ(values->Find(1)->value, 0.0f);
    EXPECT_FLOAT_EQ(values->Find(2)->value, 2.5f);
    // No id column: running ids.
    auto* gacha = manager.GetMasterData<FriendsgachadataMaster>();
    EXPECT_EQ(gacha->Find(2)->keyname, "b");
    // A table the image lacks leaves its master registered and empty.
    EXPECT_TRUE(manager.GetMasterData<QuestdataMaster>());
    EXPECT_FALSE(manager.GetMasterData<QuestdataMaster>()->IsInitialized());
    EXPECT_EQ(manager.GetMasterData<QuestdataMaster>()->GetTableData(1), nullptr);
}

TEST_F(MasterDataTest, ServerSyncDropsTownsNotOpenYet) {
    ASSERT_TRUE(manager.Init(Image(R"(
        create table episode_quest_data (id integer primary key, keyname text, friend_id integer);
        insert into episode_quest_data values (1, 'ep_a', 3), (2, 'ep_b', 4);
        create table worldtown_data (id integer primary key, keyname text, objecttype integer, towntype integer);
        insert into worldtown_data values (1, 'house', 1, 5), (2, 'cloud', 7, 5), (3, 'well', 1, 2);
        create table clearhouse_data (id integer primary key, keyname text);
        insert into clearhouse_data values (3, 'h3'), (4, 'h4');
    )")));
    SQLiteDataManager::s_openTown = [] { return 3; };
    SQLiteDataManager::s_activeScene = [] { return std::string("VXWorldTool"); };
    manager.UpdateServerSync();
    EXPECT_EQ(manager.GetMasterData<EpisodequestdataMaster>()->GetDataList().Size(), 2u);
    SQLiteDataManager::s_activeScene = nullptr;
    manager.UpdateServerSync();
    auto* episodes = manager.GetMasterData<EpisodequestdataMaster>();
    EXPECT_EQ(episodes->GetDataList().Size(), 1u);
    EXPECT_TRUE(episodes->Find("ep_b"));  // still found by key name
    auto* towns = manager.GetMasterData<WorldtowndataMaster>();
    EXPECT_FALSE(towns->GetDataList().Contains(1));
    EXPECT_TRUE(towns->GetDataList().Contains(2));
    EXPECT_TRUE(towns->GetDataList().Contains(3));
    EXPECT_FALSE(manager.GetMasterData<ClearhousedataMaster>()->GetDataList().Contains(4));
    SQLiteDataManager::s_openTown = nullptr;
}

TEST_F(MasterDataTest, ReloadKeepsTheMastersOfTheSameImageOnly) {
    int reloads = 0;
    SQLiteDataManager::s_onReload.push_back([&reloads] { ++reloads; });
    manager.Init();  // the built-in image: no bundle is loaded here
    auto* texts = manager.GetMasterData<TextdataMaster>();
    ASSERT_TRUE(texts);
    reloads = 0;
    // The same image again: the same masters, and the views are told once.
    EXPECT_TRUE(manager.Reload());
    EXPECT_EQ(manager.GetMasterData<TextdataMaster>(), texts);
    EXPECT_EQ(reloads, 1);
    // Rows dropped since the load come back with a load of their own.
    auto* episodes = manager.GetMasterData<EpisodequestdataMaster>();
    const size_t rows = episodes->GetDataList().Size();
    SQLiteDataManager::s_openTown = [] { return 0; };
    manager.UpdateServerSync();
    SQLiteDataManager::s_openTown = nullptr;
    ASSERT_LT(episodes->GetDataList().Size(), rows);
    reloads = 0;
    EXPECT_TRUE(manager.Reload());
    EXPECT_EQ(manager.GetMasterData<EpisodequestdataMaster>()->GetDataList().Size(), rows);
    EXPECT_EQ(reloads, 2);  // the reset and the load
    // Masters of another image are not the built-in one's: they are loaded again.
    manager.Reset();
    ASSERT_TRUE(manager.Init(Image("create table text_data (id integer primary key, keyname text);")));
    EXPECT_FALSE(manager.GetMasterData<TextdataMaster>()->Find("cm_bt_ok"));
    EXPECT_TRUE(manager.Reload());
    EXPECT_TRUE(manager.GetMasterData<TextdataMaster>()->Find("cm_bt_ok"));
    SQLiteDataManager::s_onReload.pop_back();
}

TEST_F(MasterDataTest, MastersLoadedAheadAreTakenByTheInitOfTheirImageOnly) {
    int reloads = 0;
    SQLiteDataManager::s_onReload.push_back([&reloads] { ++reloads; });
    // The views made ahead are made on the loading thread, from the masters it loaded.
    std::vector<std::pair<std::thread::id, bool>> madeAhead;
    SQLiteDataManager::s_onLoadedAhead.push_back([&] {
        auto* made = SQLiteDataManager::instance().GetMasterData<TextdataMaster>();
        madeAhead.emplace_back(std::this_thread::get_id(), made && made->Find("cm_bt_ok"));
    });
    auto builtIn = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
    ASSERT_TRUE(builtIn);
    // Loaded ahead, on a thread of its own: not loaded until an Init takes it.
    std::thread::id loader;
    std::thread([&] {
        loader = std::this_thread::get_id();
        EXPECT_TRUE(manager.LoadAhead(builtIn));
    }).join();
    EXPECT_FALSE(manager.IsInit());
    EXPECT_EQ(reloads, 0);
    auto* texts = manager.GetMasterData<TextdataMaster>();
    ASSERT_TRUE(texts);
    ASSERT_EQ(madeAhead.size(), 1u);
    EXPECT_EQ(madeAhead[0].first, loader);
    EXPECT_TRUE(madeAhead[0].second);
    manager.Init();  // finds the built-in image: no bundle is loaded here
    EXPECT_TRUE(manager.IsInit());
    EXPECT_EQ(manager.GetMasterData<TextdataMaster>(), texts);
    EXPECT_EQ(manager.Masters().size(), 59u);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(manager.AheadLoad(), manager.Loads());  // what was made ahead is current
    // Another image's masters give way to the one Init finds, and to the bytes Init is given.
    const engine::Bytes empty = Image("create table text_data (id integer primary key, keyname text);");
    for (bool given : {false, true}) {
        manager.Reset();
        EXPECT_TRUE(manager.LoadAhead(std::make_shared<const engine::Bytes>(empty)));
        if (given)
            EXPECT_TRUE(manager.Init(PackedImage()));
        else
            manager.Init();
        EXPECT_TRUE(manager.GetMasterData<TextdataMaster>()->Find("cm_bt_ok")) << given;
        EXPECT_EQ(manager.Masters().size(), 59u) << given;
        EXPECT_NE(manager.AheadLoad(), manager.Loads()) << given;  // made from the image dropped
    }
    // Junk is not kept, and a loaded manager takes nothing ahead.
    manager.Reset();
    EXPECT_FALSE(manager.LoadAhead(std::make_shared<const engine::Bytes>(engine::Bytes(4096, 0x42))));
    manager.Init();
    EXPECT_TRUE(manager.IsInit());
    EXPECT_FALSE(manager.LoadAhead(builtIn));
    EXPECT_EQ(madeAhead.size(), 3u);  // one for each load ahead that was kept
    SQLiteDataManager::s_onLoadedAhead.pop_back();
    SQLiteDataManager::s_onReload.pop_back();
}

// The town's tables made on the loading thread stand for the load that takes their masters
// only: a load of other masters, given or found, makes its own.
TEST_F(MasterDataTest, TownTablesMadeAheadStandForTheMastersTheyWereMadeOf) {
    WorldLinks::Install();
    auto builtIn = engine::AssetLibrary::Main().BuiltIn("sql/doveziv");
    ASSERT_TRUE(builtIn);
    const auto noTowns =
        std::make_shared<const engine::Bytes>(Image("create table text_data (id integer primary key, keyname text);"));
    auto loadAhead = [&](std::shared_ptr<const engine::Bytes> image) {
        manager.Reset();
        std::thread([&] { EXPECT_TRUE(manager.LoadAhead(image)); }).join();
    };
    struct Case {
        const char* what;
        std::shared_ptr<const engine::Bytes> ahead;
        const engine::Bytes* given;  // else the image Init finds, the built-in one
        bool towns;
    } const cases[] = {
        {"the built-in masters, taken", builtIn, nullptr, true},
        {"other masters ahead, the built-in found", noTowns, nullptr, true},
        {"the built-in ahead, other masters given", builtIn, noTowns.get(), false},
    };
    for (const Case& c : cases) {
        loadAhead(c.ahead);
        if (c.given)
            ASSERT_TRUE(manager.Init(*c.given)) << c.what;
        else
            manager.Init();
        ASSERT_TRUE(manager.IsInit()) << c.what;
        EXPECT_EQ(!WorldTables::Get().town.empty(), c.towns) << c.what;
    }
}

TEST(SQLiteHandlerTest, KeepsTheFirstImageUntilClosedAndGettersTestTheClass) {
    auto& handler = YUSQLiteHandler::instance();
    handler.DBClose();
    handler.Init(Image("create table t (i, s, r); insert into t values (null, 5, 1.5);"));
    handler.Init(Image("create table other (x integer);"));
    EXPECT_EQ(handler.QueryCommand("select * from other"), nullptr);
    auto query = handler.QueryCommand("select * from t");
    ASSERT_TRUE(query && query->Step());
    EXPECT_EQ(query->GetInteger("i"), 0);
    EXPECT_EQ(query->GetInteger("missing"), SQLiteQuery::kMissingInteger);
    EXPECT_EQ(query->GetString("s"), "");
    EXPECT_EQ(query->GetInteger("r"), SQLiteQuery::kMissingInteger);
    EXPECT_DOUBLE_EQ(query->GetDouble("r"), 1.5);
    query.reset();
    // The query layer names what went wrong; the handler answers null for it.
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        SQLiteQuery::Prepare(db, "select * from nowhere");
        ADD_FAILURE() << "an unknown table prepared";
    } catch (const SQLitePrepareError& error) {
        EXPECT_EQ(std::string(error.what()), "Error with prepare query! error: no such table: nowhere");
    }
    sqlite3_close(db);
    EXPECT_EQ(handler.QueryCommand("select * from nowhere"), nullptr);
    handler.DBClose();
}

// A shared image is read where it is: the handler holds it while its database is open, so
// that the giver may let it go, and lets it go when the database closes.
TEST(SQLiteHandlerTest, ASharedImageIsReadInPlaceAndHeldWhileOpen) {
    auto& handler = YUSQLiteHandler::instance();
    handler.DBClose();
    auto image = std::make_shared<const engine::Bytes>(Image("create table t (x integer); insert into t values (11);"));
    const std::weak_ptr<const engine::Bytes> held = image;
    EXPECT_THROW(handler.Init(std::make_shared<const engine::Bytes>()), SQLiteOpenError);
    EXPECT_FALSE(handler.IsLoaded());
    ASSERT_TRUE(handler.Init(std::move(image)));
    EXPECT_FALSE(held.expired());
    auto query = handler.QueryCommand("select * from t");
    ASSERT_TRUE(query && query->Step());
    EXPECT_EQ(query->GetInteger("x"), 11);
    query.reset();
    handler.DBClose();
    EXPECT_TRUE(held.expired());
}

TEST(SQLiteHandlerTest, ADatabaseFileOpensUntilAnImageIsGiven) {
    auto& handler = YUSQLiteHandler::instance();
    handler.DBClose();
    const auto file = std::filesystem::temp_directory_path() / ("mabrel_masters_" + std::to_string(::getpid()) + ".db");
    engine::Bytes bytes = Image("create table from_file (x integer); insert into from_file values (7);");
    ASSERT_TRUE(engine::WriteFileAtomically(file, bytes));
    EXPECT_THROW(handler.OpenDB(file.string() + ".missing"), SQLiteOpenError);
    handler.OpenDB(file);
    EXPECT_FALSE(handler.IsLoaded());
    auto query = handler.QueryCommand("select * from from_file");
    ASSERT_TRUE(query && query->Step());
    EXPECT_EQ(query->GetInteger("x"), 7);
    query.reset();
    // The image of the login takes over from the file.
    handler.Init(Image("create table from_image (y integer);"));
    EXPECT_TRUE(handler.IsLoaded());
    EXPECT_EQ(handler.QueryCommand("select * from from_file"), nullptr);
    EXPECT_TRUE(handler.QueryCommand("select * from from_image"));
    handler.DBClose();
    std::filesystem::remove(file);
}

TEST(MasterTableTest, AMasterQueriesOnlyThroughItsHandlerAndQuotesItsNames) {
    auto& handler = YUSQLiteHandler::instance();
    handler.DBClose();
    // "order" and "group" are words of the query language: the names must be quoted.
    handler.Init(Image(R"(create table daily_quest_data (id integer, keyname text, "group" integer);
                          insert into daily_quest_data values (3, 'daily_a', 2);)"));
    DailyquestdataMaster master;
    EXPECT_EQ(master.GetTableData(3), nullptr);  // not set up yet: no handler, no query
    master.Init();
    ASSERT_TRUE(master.IsInitialized());
    ASSERT_TRUE(master.Find(3));
    EXPECT_EQ(master.Find(3)->group, 2);
    auto rows = master.GetTableData("group", 2);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
    EXPECT_EQ(MasterDataInterface::kSelectWhere, "select * from {0} where {1} = {2}");
    handler.DBClose();
    // A quoted name the table lacks fails the query: no key lookup on a table without a key
    // column finds a row, not even with the column's own name as the key.
    handler.Init(Image(R"(create table daily_quest_data (id integer, "group" integer);
                          insert into daily_quest_data values (4, 2);)"));
    DailyquestdataMaster keyless;
    keyless.Init();
    ASSERT_TRUE(keyless.Find(4));
    EXPECT_EQ(keyless.GetTableData("keyname"), nullptr);
    EXPECT_EQ(keyless.GetTableData("daily_a"), nullptr);
    auto none = keyless.GetTableData("missing_column", 2);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    handler.DBClose();
}

// The master views are installed once a process, so each start is a process of its own here:
// the first load keeps the views made ahead when it takes their masters, and makes its own
// when it finds others.
TEST(MasterViewsAheadTest, TheFirstLoadKeepsTheViewsMadeAheadOfItsOwnMastersOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool builtInAhead : {true, false}) {
        EXPECT_EXIT(
            {
                engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT_DIR) + "/builtin.bundle");
                auto image = builtInAhead ? engine::AssetLibrary::Main().BuiltIn("sql/doveziv")
                                          : std::make_shared<const engine::Bytes>(Image(
                                                "create table text_data (id integer primary key, keyname text);"));
                std::thread([&] { SQLiteDataManager::instance().LoadAhead(image); }).join();
                InstallContentServices();  // as the game is prepared: before the first load
                SQLiteDataManager::instance().Init();
                const auto* texts = MasterSource::Get().Texts();
                _exit(texts && !texts->rows.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << builtInAhead;
    }
}

}  // namespace
