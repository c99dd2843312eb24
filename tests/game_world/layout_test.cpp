// The layout file: conversions, defaults, clamps, record kinds and the round trip, on the
// real hierarchy and catalogue built from the town's tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_core/engine_fixture.h"
#include "game/core/user_data_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_data.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_object_control.h"
#include "game/world/world_object_data.h"
#include "game/world/world_object_info.h"
#include "game/world/world_tool_hooks.h"
#include "world_fixture.h"

using namespace engine;
namespace wj = world_json;

// Fixture for tests that read records from JSON text, either one at a time through Read or as a
// whole array through the layer. The catalogue and the hierarchy share one root node and the layer
// sits on another.
class LayoutTest : public EngineTest {
protected:
    // The tables must be installed before the two managers are added, because both are built from
    // them.
    void SetUp() override {
        EngineTest::SetUp();
        WorldTables::Install(world_test::LoadTables());
        Node* root = Root("Masters");
        catalogue = root->AddComponent<WorldObjectDataManager>();
        hierarchy = root->AddComponent<WorldHierarchyDataManager>();
        layer = Root("Layer")->AddComponent<WorldObjectControl>();
    }
    // TownObjectManager is a shared instance that outlives a test, so a null state is loaded to
    // drop purchases and hidden objects before the next one. The tables go last, after the engine
    // side that was built on them is torn down.
    void TearDown() override {
        TownObjectManager::Get().LoadVariationState(nullptr);
        EngineTest::TearDown();
        WorldTables::Install(nullptr);
    }
    // The class of the record follows from its ObjectId: 101000 and 121001 give groups and 120001
    // gives a way point. Tests rely on this when they cast the result to WorldGroupInfo without a
    // check.
    WorldObjectInfoPtr Read(const char* json) { return WorldObjectInfo::Create(nullptr, wj::Parse(json), false); }
    WorldObjectDataManager* catalogue = nullptr;
    WorldHierarchyDataManager* hierarchy = nullptr;
    WorldObjectControl* layer = nullptr;
};

TEST_F(LayoutTest, ConversionsAcceptWhatTheFileMayHoldAndRejectTheRest) {
    // The two halves are needed together: truncation would give 2 and 3, rounding up would give 3
    // and 4, and only rounding to even gives 2 and 4.
    EXPECT_EQ(wj::ToInt(WorldJson(2.5)), 2);  // halves to even
    EXPECT_EQ(wj::ToInt(WorldJson(3.5)), 4);
    EXPECT_EQ(wj::ToInt(WorldJson("-42")), -42);
    // Text is stricter than a number. A JSON 2.5 is rounded, but a string must be an integer
    // numeral as a whole, so "4.2" throws, and so does a value beyond the 32-bit limit of
    // 2147483647.
    EXPECT_THROW(wj::ToInt(WorldJson("4.2")), WorldFormatError);
    EXPECT_THROW(wj::ToInt(WorldJson("9999999999")), WorldFormatError);
    // The lenient conversion never throws here: text that is no numeral becomes 0.
    EXPECT_EQ(wj::ToLenientInt(WorldJson("x7")), 0);
    EXPECT_EQ(wj::ToLenientInt(WorldJson(7)), 7);
    // Both integer conversions read a signed numeral alike.
    for (const char* signed_ : {"+7", "-7"})
        EXPECT_EQ(wj::ToLenientInt(WorldJson(signed_)), wj::ToInt(WorldJson(signed_)));
    EXPECT_EQ(wj::ToLenientInt(WorldJson("++7")), 0);
    EXPECT_FLOAT_EQ(wj::ToFloat(WorldJson("-37.5")), -37.5f);
    EXPECT_FLOAT_EQ(wj::ToFloat(WorldJson("1e3")), 1000);
    // The whole string has to be consumed. A parser that stops at the first stray character would
    // return 12.
    EXPECT_THROW(wj::ToFloat(WorldJson("12abc")), WorldFormatError);
    for (const char* yes : {"true", "True", "TRUE"}) EXPECT_TRUE(wj::ToBool(WorldJson(yes))) << yes;
    EXPECT_TRUE(wj::ToBool(WorldJson(true)));
    EXPECT_THROW(wj::ToBool(WorldJson("yes")), WorldFormatError);
    // A name must match in exact letter case, while a string of digits is taken as the member's
    // value, so "HORIZON" and "2" give the same flip.
    EXPECT_EQ(wj::ToName<WorldObjectFlip>(WorldJson("HORIZON")), WorldObjectFlip::HORIZON);
    EXPECT_EQ(wj::ToName<WorldObjectFlip>(WorldJson("2")), WorldObjectFlip::HORIZON);
    EXPECT_THROW(wj::ToName<WorldObjectFlip>(WorldJson("horizon")), WorldFormatError);
    // A numeral that numbers no member is refused like a wrong name.
    EXPECT_EQ(wj::ToName<E_WORLDPLAYER_STATE>(WorldJson("7")), E_WORLDPLAYER_STATE_HAPPY);
    for (const char* stray : {"1800", "-1", "26000000"})
        EXPECT_THROW(wj::ToName<E_WORLDPLAYER_STATE>(WorldJson(stray)), WorldFormatError) << stray;
    EXPECT_THROW(wj::ToName<WorldObjectFlip>(WorldJson("9")), WorldFormatError);
    // The text is the shortest that reads back as the same float. Widened to double, 0.6f would
    // print as 0.60000002384..., and a whole number gets no decimal point.
    EXPECT_EQ(wj::FloatText(512), "512");
    EXPECT_EQ(wj::FloatText(0.6f), "0.6");
    EXPECT_EQ(wj::FloatText(-37.5f), "-37.5");
}

TEST_F(LayoutTest, AnEntryWithOnlyAnIdTakesTheDefaultsAndWritesAllKeys) {
    auto r = Read(R"({"ObjectId": 111007})");
    EXPECT_EQ(r->pos(), Vec2(0));
    EXPECT_EQ(r->depth(), 0);
    EXPECT_EQ(r->flip(), WorldObjectFlip::NONE);
    // These defaults belong to reading. A record placed through the layer's Add starts from other
    // values, such as a size of 100 by 100.
    EXPECT_EQ(r->buildAnimationName, "rise");
    EXPECT_EQ(r->changeAnimationName, "");
    EXPECT_EQ(r->strDestroySound(), "None");
    EXPECT_FLOAT_EQ(r->changeEffectScale(), 0.5f);
    WorldJson out = r->GetObjectData();
    // Every key is written even though the entry held one, so a key added to the writer changes
    // this count.
    EXPECT_EQ(out.size(), 42u);
    // First and last key pin the order of writing. Sorted by name, "BuildType" would come before
    // "ObjectId", so the JSON object has to keep the order of insertion.
    EXPECT_EQ(out.begin().key(), "ObjectId");
    EXPECT_EQ((--out.end()).key(), "ChangeRespectively");
}

TEST_F(LayoutTest, TheMarkerLabelNamesTownTemplateIdDepthPlaceAndFlip) {
    // The place is rounded to one decimal with halves going away from zero. 12.25 is exact in
    // binary, so rounding halves to even would print 12.2 instead of 12.3. The G line is left out
    // when the entry has no group.
    auto plain = Read(R"({"ObjectId": 111007, "XPos": 12.25, "YPos": -3, "Depth": 80, "Flip": "HORIZON"})");
    EXPECT_EQ(plain->GetDesc(), "TOWN1 : " + plain->prefabName() + "\n(111007)\nD:80\nP:(12.3, -3.0)\nF:HORIZON");
    auto grouped = Read(R"({"ObjectId": 111007, "GroupId": 1501, "Depth": 80})");
    EXPECT_EQ(grouped->GetDesc(),
              "TOWN1 : " + grouped->prefabName() + "\n(111007)\nG:1501\nD:80\nP:(0.0, 0.0)\nF:NONE");
}

TEST_F(LayoutTest, ClampsByCategory) {
    // Each case holds an entry and the values expected after reading. Scale is held to 0.5 at the
    // low end and 3 at the high end. Angles wrap into the range above -180 up to 180: 270 - 360 =
    // -90, 540 - 360 = 180, and -180 itself becomes 180. An entry without a depth stays at 0,
    // although a town object placed at 30 is raised to 60.
    struct Case {
        const char* json;
        int depth;
        float scale;
        int angle;
    } cases[] = {
        {R"({"ObjectId": 111007, "Depth": "500"})", 300, 1, 0},  // a town object
        {R"({"ObjectId": 4, "Depth": "500"})", 900, 1, 0},       // a cloud: sky
        {R"({"ObjectId": 111007, "Scale": "5", "Angle": "270"})", 0, 3, -90},
        {R"({"ObjectId": 111007, "Scale": 0.2, "Angle": -180})", 0, 0.5f, 180},
        {R"({"ObjectId": 111007, "Angle": 540})", 0, 1, 180},
    };
    for (const Case& c : cases) {
        auto r = Read(c.json);
        EXPECT_EQ(r->depth(), c.depth) << c.json;
        EXPECT_FLOAT_EQ(r->scale(), c.scale) << c.json;
        EXPECT_EQ(r->angle(), c.angle) << c.json;
    }
    // The group id uses the lenient kind of reading: a word gives 0 and the entry survives,
    // whereas a word as depth is a format error.
    EXPECT_EQ(Read(R"({"ObjectId": 111007, "GroupId": "7"})")->groupId(), 7);
    EXPECT_EQ(Read(R"({"ObjectId": 111007, "GroupId": "seven"})")->groupId(), 0);
}

TEST_F(LayoutTest, KindsComeFromTheHierarchy) {
    EXPECT_TRUE(hierarchy->IsWayPoint(120001));
    EXPECT_FALSE(hierarchy->IsWayPoint(121001));
    // Ids that accept sub-records are read as groups, which the entries 101000 and 121001 further
    // down depend on.
    EXPECT_TRUE(hierarchy->IsSubObjectAddible(121001));   // a character place
    EXPECT_TRUE(hierarchy->IsSubObjectAddible(101000));   // town 1's area root
    EXPECT_FALSE(hierarchy->IsSubObjectAddible(111007));  // a house
    EXPECT_EQ(hierarchy->GetCategory(127001), "TOWN7");
    EXPECT_EQ(hierarchy->GetCategory(130001), "TOWN1_SEASON2");
    EXPECT_EQ(hierarchy->GetHierarchyDataByCategory("WAYPOINT")->size(), 1u);
    // A town's category holds its objects and, added after them, its character place.
    const auto* town3 = hierarchy->GetHierarchyDataByCategory("TOWN3");
    ASSERT_TRUE(town3 && town3->size() > 1);
    // The order inside a category matters here: the area root comes first and the character place
    // last.
    EXPECT_EQ(town3->back()->objectId, WorldHierarchyDataManager::PlayerPlaceId(3));
    EXPECT_EQ(town3->back()->anchorType, WorldObjectAnchorType::PLAYER);
    EXPECT_EQ(town3->front()->anchorType, WorldObjectAnchorType::AREA);
    // For a character place the category names its town, and only the subcategory tells that it is
    // a way point kind.
    EXPECT_EQ(hierarchy->GetCategory(std::string("VP_TOWN07_PLAYER")), "TOWN7");
    EXPECT_EQ(hierarchy->GetSubcategory(std::string("VP_TOWN07_PLAYER")), "WAYPOINT");
    EXPECT_EQ(hierarchy->GetCategory(std::string("no_such_key")), "");
    // Five elements go in and three come out: the number 5 and the dictionary without an ObjectId
    // are dropped, then the rest is sorted to 111003, 111007, 111009.
    auto group = Read(R"({"ObjectId": 101000, "Sub": [{"ObjectId": 111009}, {"ObjectId": 111003}, 5, {"X": 1},
                                                      {"ObjectId": 111007}]})");
    ASSERT_TRUE(group->IsGroup());
    auto* subs = group->GetAllSubObjectInfo();
    ASSERT_EQ(subs->size(), 3u);
    EXPECT_EQ((*subs)[0]->objectId(), 111003);  // sorted by id
    EXPECT_EQ((*subs)[2]->objectId(), 111009);
    // One way point holds another as its sub-record, and the outer one carries a list of actions
    // with two malformed elements.
    auto way = Read(R"({"ObjectId": 121001, "Sub": [{"ObjectId": 120001,
        "WayPoint": [{"STATE": "E_WORLDPLAYER_STATE_WALK"}, 5, {}],
        "Sub": [{"ObjectId": 120001, "XPos": "10"}]}]})");
    // The chain descends from way point to nested way point, so the outer one is at index 0 and
    // the one at x 10 follows.
    auto chain = static_cast<WorldGroupInfo*>(way.get())->GetWayPointInfo();
    ASSERT_EQ(chain.size(), 2u);
    // Unlike "Sub", the "WayPoint" list drops nothing. The 5 and the empty dictionary each become
    // an action with defaults, idle state and a wait of 1, so the count stays at three.
    ASSERT_EQ(chain[0]->ToDoList.size(), 3u);
    EXPECT_EQ(chain[0]->ToDoList[0].ePlayerAni, E_WORLDPLAYER_STATE_WALK);
    EXPECT_EQ(chain[0]->ToDoList[1].ePlayerAni, E_WORLDPLAYER_STATE_IDLE_1);
    EXPECT_FLOAT_EQ(chain[0]->ToDoList[2].fWaitTime, 1);
    EXPECT_EQ(chain[1]->pos().x, 10);
}

TEST_F(LayoutTest, BothSeasonLayoutsReadWriteAndReadAgainAlike) {
    for (int season : {1, 2}) {
        WorldData world = WorldData::FromFile(world_test::LayoutText(season));
        EXPECT_EQ(world.worldId(), season == 1 ? 1001 : 1002);
        layer->Init(world.GetTownInfo());
        // Reading fills in defaults and clamps, so the output is not compared with the layout
        // file. The test compares the first output with what comes out after reading that output
        // again.
        WorldJson first = layer->GetData();
        ASSERT_GT(first.size(), 5u);
        // The text is taken before the layer is initialised again, so it stands as an independent
        // copy of the first result.
        std::string text = wj::Write(first);
        layer->Init(&first);
        WorldJson second = layer->GetData();
        EXPECT_EQ(wj::Write(second), text) << "season " << season;
        // The written text reads back into the same JSON value.
        EXPECT_EQ(wj::Parse(text), first);
    }
}

TEST_F(LayoutTest, AnEntryReadsAlikeWhateverTheOrderOfItsMembers) {
    // The writer's order, that order backwards, and a few members moved to the front.
    WorldJson written = Read(R"({"ObjectId": 111007, "GroupId": 1501, "XPos": 12.5, "YPos": -3, "Depth": 80,
                                 "Flip": "HORIZON", "BuildSound": "sfx_002", "DestroyEffect": "STAR",
                                 "ChangeScale": 0.25, "ChangeRespectively": "True"})")
                            ->GetObjectData();
    WorldJson backwards = WorldJson::object();
    // The end iterator can't be dereferenced, so the step back comes first in the body. The loop
    // stops once the first member has been copied.
    for (auto it = written.end(); it != written.begin();) {
        --it;
        backwards[it.key()] = it.value();
    }
    WorldJson shuffled = WorldJson::object();
    for (const char* first : {"ChangeRespectively", "Depth", "XPos"}) shuffled[first] = written[first];
    // The three members already moved to the front are skipped, and the others follow in the
    // writer's order.
    for (auto it = written.begin(); it != written.end(); ++it)
        if (!shuffled.contains(it.key())) shuffled[it.key()] = it.value();
    // In the backwards entry ObjectId comes last, yet the depth range depends on the category that
    // id selects. A reader that clamped each member as it met it would not know the category in
    // time.
    for (const WorldJson* entry : {&backwards, &shuffled}) {
        auto record = WorldObjectInfo::Create(nullptr, *entry, false);
        EXPECT_EQ(record->GetObjectData(), written);
    }
    // Values are written as text whatever they were read from: the number 80 comes back as "80"
    // and a flag as "True". The readers accept both forms.
    EXPECT_EQ(written["Depth"], "80");
    EXPECT_EQ(written["ChangeRespectively"], "True");
}

TEST_F(LayoutTest, WriterFormatsAndEscapes) {
    WorldJson v = WorldJson::object();
    v["a"] = "q\"\\\n\xC3\xA9";
    v["b"] = WorldJson::array();
    v["c"] = WorldJson::object();
    v["c"]["d"] = 1;
    // The layout is fixed to the byte: tabs for depth, no space after the colon, and an empty
    // array that still spans lines with a blank one inside.
    EXPECT_EQ(wj::Write(v), "{\n\t\"a\":\"q\\\"\\\\\\n\\u00e9\",\n\t\"b\":[\n\n\t],\n\t\"c\":{\n\t\t\"d\":1\n\t}\n}");
}

TEST_F(LayoutTest, AFormatErrorKeepsTheRecordsReadBefore) {
    WorldJson entries =
        wj::Parse(R"([{"ObjectId": 111003}, {"ObjectId": 111004, "Depth": "deep"}, {"ObjectId": 111005}])");
    // The depth "deep" stops the reading at the second entry without an exception leaving Init, so
    // 111005 is lost although it is well formed. Elements that are no dictionary, by contrast, are
    // just skipped.
    layer->Init(&entries);
    ASSERT_EQ(layer->objects().size(), 1u);
    EXPECT_EQ(layer->objects()[0]->objectId(), 111003);
}

TEST_F(LayoutTest, CatalogueLookupsNeverFail) {
    // Town 1's tutorial house lists four variations; the fourth is a special decoration.
    EXPECT_TRUE(catalogue->GetChangable(1107010));
    // The second argument picks the variation, whose own template name is returned in place of the
    // house's.
    EXPECT_EQ(catalogue->GetPrefabName(1107010, 1107040), "house_teal_c");
    EXPECT_EQ(catalogue->GetVariationData(1107040)->variType(), E_SPECIAL_VARIATION_SPECIAL);
    EXPECT_EQ(catalogue->GetPrefabName(111007, 5), "house_red_a");  // an unlisted variation: the first
    EXPECT_EQ(catalogue->GetPrefabName(111007, -1), "");            // no variation: the row's own template
    EXPECT_FALSE(catalogue->GetChangable(111001));                  // the ground has one variation
    // Unknown ids answer with plain values, type TOWN, town COMMON, an empty name or id 0, so
    // callers can't tell them from a real row by the type alone.
    EXPECT_EQ(catalogue->GetObjectType(999), WorldObjectType::TOWN);
    EXPECT_EQ(catalogue->GetTownType(999), WorldTownType::COMMON);
    EXPECT_EQ(catalogue->GetPrefabName(999), "");
    EXPECT_EQ(catalogue->GetObjectId("nothing"), 0);
    EXPECT_EQ(catalogue->GetPrefabName(101000), "");  // an area root: an empty list is no variation
    EXPECT_EQ(catalogue->GetObjectType(1003000), WorldObjectType::VISITOR);
    // By key name: the same answers as by id, and the same no-match values.
    const std::string house = "town01_0101_house7";
    EXPECT_EQ(catalogue->GetObjectId(house), 111007);
    EXPECT_EQ(catalogue->GetPrefabName(house, 1110072), "house_red_b");
    EXPECT_EQ(catalogue->GetPrefabName(house, -1), catalogue->GetPrefabName(111007, -1));
    EXPECT_EQ(catalogue->GetSpriteName(house), catalogue->GetSpriteName(111007));
    EXPECT_EQ(catalogue->GetTownType(house), WorldTownType::TOWN1);
    EXPECT_EQ(catalogue->GetObjectType(house), catalogue->GetObjectType(111007));
    EXPECT_EQ(catalogue->GetPrefabName("Town01_0101_house7"), "");  // exact letter case
    EXPECT_EQ(catalogue->GetTownType("nothing"), WorldTownType::COMMON);
    EXPECT_EQ(catalogue->GetObjectType("nothing"), WorldObjectType::TOWN);
    EXPECT_EQ(catalogue->GetGizmoPrefabName("nothing"), "");
    // Every id and key name of the three tables finds the first row that has it, read again too.
    for (int pass = 0; pass < 2; ++pass, catalogue->InitObjectData()) {
        // Fetched anew in each pass, because InitObjectData reads the rows again between the
        // passes.
        const auto& rows = catalogue->objects();
        ASSERT_GT(rows.size(), 100u);
        for (const auto& row : rows) {
            // The linear search is the yardstick for the lookup. Where an id or key occurs more
            // than once the earliest row must win, so an index that lets later rows overwrite
            // earlier ones would fail here.
            auto first =
                *std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r->objectId() == row->objectId(); });
            auto firstByKey =
                *std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r->keyName() == row->keyName(); });
            ASSERT_EQ(catalogue->GetObjectData(row->objectId()), first) << row->objectId();
            ASSERT_EQ(catalogue->GetObjectData(row->keyName()), firstByKey) << row->keyName();
        }
    }
}

TEST_F(LayoutTest, ThePlayerStateCountsSpecialDecorationsThroughTheCatalogue) {
    // The tutorial house 1107010 of town 1: its variation 1107040 is special, 1107010 plain.
    auto* user = Root("User")->AddComponent<UserDataManager>();
    // The counter is static and keeps its value from earlier tests, so it is zeroed before the
    // counting starts.
    WorldControl::m_nSpecialDecoCount = 0;
    user->AddSpecialDeco(1107010, 1107040, false);
    user->AddSpecialDeco(1107010, 1107010, false);
    user->AddSpecialDeco(1107010, 424242, false);  // unknown: nothing
    // Three calls add one: the plain and the unknown variation leave both the town's count and the
    // static total untouched.
    EXPECT_EQ(user->GetSpecialDecoCount(E_FRIENDS_TOWN_TYPE_TOWN1), 1);
    EXPECT_EQ(WorldControl::m_nSpecialDecoCount, 1);
    user->ClearSpecialDeco();
    EXPECT_EQ(user->GetSpecialDecoCount(E_FRIENDS_TOWN_TYPE_TOWN1), 0);
    EXPECT_EQ(WorldControl::m_nSpecialDecoCount, 0);
}

TEST_F(LayoutTest, LayerOrdersByIdAndHitsTheDeepest) {
    WorldJson entries = wj::Parse(R"([
        {"ObjectId": 111009, "XPos": "0", "YPos": "0", "Width": "100", "Height": "100", "Depth": "70"},
        {"ObjectId": 111007, "XPos": "10", "YPos": "0", "Width": "100", "Height": "100", "Depth": "90"},
        {"ObjectId": 111008, "XPos": "0", "YPos": "0", "Width": "100", "Height": "100", "Depth": "90"},
        42, ["ObjectId"], {"XPos": "0"}])");
    layer->Init(&entries);
    // What is not a dictionary with an object id is skipped.
    ASSERT_EQ(layer->objects().size(), 3u);
    // Second in the array but first by id, so the layer has sorted its records.
    EXPECT_EQ(layer->objects()[0]->objectId(), 111007);
    // The first record of the town, measured from the given point.
    EXPECT_FLOAT_EQ(layer->GetTownDistanceFromCenter(Vec2(-7, 4), WorldTownType::TOWN1), 5);
    // The expected 5 comes from adding the given point to the record's position: (10, 0) + (-7, 4)
    // = (3, 4), whose length is 5. A difference would give about 17.5. A town without records
    // yields -1, which no distance can be.
    EXPECT_EQ(layer->GetTownDistanceFromCenter(Vec2(0), WorldTownType::TOWN3), -1);
    // Rectangles are centred on the position, so 111007 spans -40 to 60 in x and the other two -50
    // to 50. All three contain (5, 5); depth 90 beats 70, and the tie goes to the lower id.
    EXPECT_EQ(layer->GetObjectInfoOnMouse(Vec3(5, 5, 0))->objectId(), 111007);  // equal depth: the earlier
    layer->objects()[0]->set_isHidden(true);
    EXPECT_EQ(layer->GetObjectInfoOnMouse(Vec3(5, 5, 0))->objectId(), 111008);
    EXPECT_EQ(layer->GetObjectInfoOnMouse(Vec3(500, 5, 0)), nullptr);
    // An id without a record gives an empty list while the layer holds records. After RemoveAll
    // the same query gives no value at all, as checked at the end.
    EXPECT_EQ(layer->GetAllWorldObjectInfo(4242)->size(), 0u);
    EXPECT_EQ(layer->GetWorldObjectPosition(4242), Vec2(0));
    // The style of the markers and the hierarchy rows reach every record.
    layer->set_gizmoType(E_GIZMO_SIMPLE);
    layer->set_isDisabled(true);
    for (auto& record : layer->objects()) {
        EXPECT_EQ(record->gizmoType(), E_GIZMO_SIMPLE);
        EXPECT_TRUE(record->isDisabled());
    }
    // Disabled records take no hits, even those that are shown.
    EXPECT_EQ(layer->GetObjectInfoOnMouse(Vec3(5, 5, 0)), nullptr);
    ASSERT_TRUE(layer->GetHierarchyInfo().has_value());
    EXPECT_EQ(layer->GetHierarchyInfo()->size(), 3u);
    layer->RemoveAll();
    EXPECT_FALSE(layer->GetAllWorldObjectInfo(4242).has_value());
    EXPECT_FALSE(layer->GetHierarchyInfo().has_value());
}

TEST_F(LayoutTest, UnderTheEditorAnEntryIsReadAtItsFirstLookAndShown) {
    TownObjectManager& town = TownObjectManager::Get();
    town.LoadVariationState(nullptr);
    // The purchase and the hidden flag are player state kept outside the entry, so they show
    // whether reading looks at that state.
    ASSERT_TRUE(town.PurchaseTownVariation(111007, 1110072));
    town.SetTownHidden(111007, true, false);
    const char* entry = R"({"ObjectId": 111007})";
    auto played = Read(entry);
    EXPECT_EQ(played->variationId(), 1110072);
    EXPECT_TRUE(played->isHidden());

    // The hook is shared by the whole program and is consulted during the read. It is put back
    // right after, before the checks, so it affects this one record only.
    auto previous = WorldToolHooks::layoutEditorExists;
    WorldToolHooks::layoutEditorExists = [] { return true; };
    auto edited = Read(entry);
    WorldToolHooks::layoutEditorExists = previous;
    // With the editor present the bought variation and the hidden flag are both ignored, and
    // variation 0 resolves to the house's first template.
    EXPECT_EQ(edited->variationId(), 0);
    EXPECT_EQ(edited->prefabName(), "house_red_a");
    EXPECT_FALSE(edited->isHidden());
}

TEST_F(LayoutTest, APlacementTakesTheEditorsDefaultsAndAGroupCarriesItsSubRecords) {
    WorldObjectInfo* placed = layer->Add(Vec3(40, -20, 0), 111007);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->size(), Vec2(100, 100));
    EXPECT_EQ(placed->depth(), 60);  // 30, clamped to the town range
    WorldJson out = placed->GetObjectData();
    // The values are compared as text, since that is how the record writes them. A missing key
    // throws at out.at instead of comparing as empty.
    const std::pair<const char*, const char*> written[] = {
        {"XPos", "40"},
        {"YPos", "-20"},
        {"Width", "100"},
        {"Height", "100"},
        {"Depth", "60"},
        {"BuildType", "BLINK01"},
        {"BuildEffect", "STAR"},
        {"BuildDelay", "0.5"},
        {"BuildSound", "sfx_019"},
        {"ChangeType", ""},
        {"ChangeEffect", "LIGHT"},
        {"ChangeScale", "0.5"},
        {"ChangeDelay", "0.5"},
        {"DestroyType", "DESTROY_ALPHA01"},
        {"DestroyEffect", "NONE"},
        {"DestroyDelay", "0"},
        {"DestroySound", "None"},
    };
    for (auto [key, value] : written) EXPECT_EQ(out.at(key), value) << key;

    // An area root at depth 100: a new sub-record lands one deeper; moves and depth changes
    // reach every sub-record, each clamped by its own category.
    auto area =
        Read(R"({"ObjectId": 101000, "Depth": "100", "Sub": [{"ObjectId": 111007, "XPos": "1", "Depth": "80"}]})");
    ASSERT_TRUE(area->IsGroup());
    auto* group = static_cast<WorldGroupInfo*>(area.get());
    WorldObjectInfo* added = group->AddSubObjectInfo(111009, Vec2(3, 4));
    ASSERT_TRUE(added);
    // The new depth is the group's 100 plus 1, not the 60 that a placement through the layer gets.
    EXPECT_EQ(added->depth(), 101);
    EXPECT_EQ(added->parentInfo(), group);
    group->set_pos(Vec2(10, 5));
    group->set_depth(120);
    const auto& subs = *group->GetAllSubObjectInfo();
    ASSERT_EQ(subs.size(), 2u);
    // A group moves its sub-records by its own change. From (0, 0) to (10, 5), the sub-record at
    // (1, 0) goes to (11, 5) and the one at (3, 4) to (13, 9).
    EXPECT_EQ(subs[0]->pos(), Vec2(11, 5));
    EXPECT_EQ(subs[1]->pos(), Vec2(13, 9));
    // Depth works by difference too: 100 to 120 adds 20, so 80 becomes 100 and 101 becomes 121.
    EXPECT_EQ(subs[0]->depth(), 100);
    EXPECT_EQ(subs[1]->depth(), 121);
    group->set_depth(400);  // the group stops at 300, its sub-records too
    EXPECT_EQ(group->depth(), 300);
    EXPECT_EQ(subs[1]->depth(), 300);
    // MAX is no usable flip, and the sub-records must still show NONE afterwards.
    group->set_flip(WorldObjectFlip::MAX);
    EXPECT_EQ(subs[0]->flip(), WorldObjectFlip::NONE);

    // A way point added to a character place replaces what the place held, 100 units lower.
    auto place = Read(R"({"ObjectId": 121001, "Sub": [{"ObjectId": 111007}, {"ObjectId": 120001}]})");
    auto* placeGroup = static_cast<WorldGroupInfo*>(place.get());
    WorldObjectInfo* way = placeGroup->AddSubObjectInfo(120001, Vec2(5, 50));
    ASSERT_TRUE(way && way->IsWayPointInfo());
    // The y value is 50 - 100 = -50. Both earlier sub-records are gone, so the place holds a
    // single way point.
    EXPECT_EQ(way->pos(), Vec2(5, -50));
    ASSERT_EQ(placeGroup->GetAllSubObjectInfo()->size(), 1u);
    EXPECT_EQ(placeGroup->GetWayPointInfo().size(), 1u);
}

TEST_F(LayoutTest, HitsTakeTheDeepestShownSubRecordAndWayPointsKeepTheirActions) {
    auto area = Read(R"({"ObjectId": 101000, "Sub": [
        {"ObjectId": 111007, "Width": "100", "Height": "100", "Depth": "80"},
        {"ObjectId": 111009, "Width": "100", "Height": "100", "Depth": "90"}]})");
    area->set_isHierarchyHidden(false);  // shows the sub-records too
    const auto& subs = *area->GetAllSubObjectInfo();
    // The point lies in both rectangles, which span -50 to 50, so depth 90 decides. Hiding that
    // record lets the one at depth 80 answer.
    EXPECT_EQ(area->GetObjectInfo(Vec2(10, 10)), subs[1].get());
    subs[1]->set_isHidden(true);
    EXPECT_EQ(area->GetObjectInfo(Vec2(10, 10)), subs[0].get());
    area->set_isHierarchyHidden(true);
    EXPECT_EQ(area->GetObjectInfo(Vec2(10, 10)), nullptr);

    // With roaming off (no town root here) a character place takes no taps, yet answers
    // the friends' query while it is shown.
    auto place = Read(R"({"ObjectId": 121001, "Width": "100", "Height": "100", "Depth": "70"})");
    place->UpdateTownHidden(nullptr);
    // The place is not marked as disabled, so the missing tap below doesn't come from that flag.
    EXPECT_FALSE(place->isDisabled());
    EXPECT_EQ(place->GetObjectInfo(Vec2(0)), nullptr);
    EXPECT_EQ(place->GetFriendsInfo(Vec2(0)), place.get());
    place->set_isHidden(true);
    EXPECT_EQ(place->GetFriendsInfo(Vec2(0)), nullptr);

    auto read = Read(R"({"ObjectId": 120001, "WayPoint": [{"STATE": "E_WORLDPLAYER_STATE_IDLE_1"},
        {"STATE": "E_WORLDPLAYER_STATE_WALK", "TIME": 2}, {"STATE": "E_WORLDPLAYER_STATE_TALK"}]})");
    auto way = std::dynamic_pointer_cast<WorldWayPointInfo>(read);
    ASSERT_TRUE(way);
    // WALK is already in the list, at index 1. Adding it again leaves one WALK, now at the end, so
    // a state occurs once.
    way->AddToDoList({E_WORLDPLAYER_STATE_WALK, 1});
    // Captures the way point by reference, so each call reads the list as it stands at that
    // moment.
    auto states = [&] {
        std::vector<E_WORLDPLAYER_STATE> out;
        for (const auto& action : way->ToDoList) out.push_back(action.ePlayerAni);
        return out;
    };
    using S = std::vector<E_WORLDPLAYER_STATE>;
    EXPECT_EQ(states(), (S{E_WORLDPLAYER_STATE_IDLE_1, E_WORLDPLAYER_STATE_TALK, E_WORLDPLAYER_STATE_WALK}));
    way->RotateToDoList();
    EXPECT_EQ(states(), (S{E_WORLDPLAYER_STATE_TALK, E_WORLDPLAYER_STATE_WALK, E_WORLDPLAYER_STATE_IDLE_1}));
    // The label lists the actions in their current order, with the common prefix of the state
    // names left out.
    EXPECT_TRUE(way->GetDesc().ends_with("\nTALK\nWALK\nIDLE_1"));
    way->ClearToDoList();
    way->AddToDoList({E_WORLDPLAYER_STATE_WALK, 1});
    way->RotateToDoList();  // one action: nothing moves
    EXPECT_EQ(states(), S{E_WORLDPLAYER_STATE_WALK});
    // A copy into a group stays a way point, its actions written with it.
    auto holder = Read(R"({"ObjectId": 121001})");
    // This overload copies an existing record instead of building one from an id. The single
    // action left after the clearing must travel with it.
    WorldObjectInfo* copy = static_cast<WorldGroupInfo*>(holder.get())->AddSubObjectInfo(*way);
    ASSERT_TRUE(copy && copy->IsWayPointInfo());
    EXPECT_EQ(copy->GetObjectData().at("WayPoint").size(), 1u);
}

TEST_F(LayoutTest, AnObjectAppearsWhenItsRectangleTouchesTheScreenAndLeavesOnlyPastTheMargin) {
    // Without a town root the half screen is 320 by 320. The rectangle spans 325..425 in x,
    // outside; enlarged 1.2 times it spans 315..435, inside.
    const char* edge = R"({"ObjectId": 111007, "XPos": "375", "Width": "100", "Height": "100"})";
    // The margin keeps an object near the edge from flickering. It appears once its centre is
    // below 320 + 50 = 370 but leaves only beyond 320 + 60 = 380. At 375 it keeps whichever state
    // it had, so the same entry gives two results here.
    auto wasShown = Read(edge);
    wasShown->set_isObjectShown(true);
    wasShown->OnUpdateWorldPosition(Vec3(0), 1);
    EXPECT_TRUE(wasShown->isObjectShown());
    auto wasHidden = Read(edge);
    wasHidden->OnUpdateWorldPosition(Vec3(0), 1);
    EXPECT_FALSE(wasHidden->isObjectShown());
    wasHidden->OnUpdateWorldPosition(Vec3(-10, 0, 0), 1);  // the rectangle now reaches 315
    EXPECT_TRUE(wasHidden->isObjectShown());
    wasShown->OnUpdateWorldPosition(Vec3(20, 0, 0), 1);  // the margin reaches 335: gone
    EXPECT_FALSE(wasShown->isObjectShown());
}
