// The quest records, their option texts and XML form, and the skip reduction of a script.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/quest/quest_manager.h"
#include "game/quest/sub_quest_manager.h"
#include "game/quest/world_quest_info.h"

namespace {

TEST(QuestRecords, IdsFollowTheClampedParts) {
    WorldQuestInfo quest;
    quest.set_townId(1);
    quest.set_episode(2);
    quest.set_episode_order(3);
    quest.set_quest_order(4);
    EXPECT_EQ(quest.id(), 1020304);
    EXPECT_EQ(quest.eventid(), 102030400);
    quest.set_townId(25);
    quest.set_episode(-3);
    EXPECT_EQ(quest.townId(), 19);
    EXPECT_EQ(quest.episode(), 0);
    EXPECT_EQ(quest.id(), 19000304);
    EXPECT_EQ(QuestIds::Compose(1, 1, 1, 1), 1010101);
    EXPECT_EQ(QuestIds::TownOpening(3), 3000001);
    EXPECT_EQ(QuestIds::TownEnding(3), 3000000);
    EXPECT_EQ(QuestBuildData{}.DestroyBuildingID, -1);
}

TEST(QuestRecords, ABalloonIdSurvivesOnlyOnAPreQuest) {
    WorldQuestInfo quest({{"friend_id", "1"}, {"pre_quest", "0"}, {"balloon_id", "7"}});
    EXPECT_EQ(quest.balloonId(), 0);
    WorldQuestInfo pre({{"friend_id", "1"}, {"pre_quest", "1"}, {"balloon_id", "7"}});
    EXPECT_EQ(pre.balloonId(), 7);
}

TEST(QuestRecords, StepOptionsByType) {
    WorldSubQuestInfo step;
    EXPECT_EQ(step.subQuestType(), E_SUBQUEST_TYPE_CAMERA);
    auto data = step.GetData();
    std::vector<std::pair<std::string, std::string>> expected{
        {"type", "6"}, {"opt2", "0x0"}, {"opt3", "1.3"}, {"opt4", "0"}, {"wait", "0"}};
    EXPECT_EQ(data, expected);

    WorldSubQuestInfo action;
    action.set_subQuestType(E_SUBQUEST_TYPE_QUEST_ACTION);
    action.set_state(E_WORLDPLAYER_STATE_HAPPY);
    action.set_flip(E_WORLD_PLAYER_FLIP_RIGHT);
    EXPECT_EQ(action.opt2(), "E_WORLDPLAYER_STATE_HAPPY/E_WORLD_PLAYER_FLIP_RIGHT");
    WorldSubQuestInfo read({{"type", "12"}, {"opt1", "E_FRIENDS_INDEX_2"}, {"opt2", "E_WORLDPLAYER_STATE_HAPPY"}});
    EXPECT_EQ(read.state(), E_WORLDPLAYER_STATE_IDLE_1_LOOP);
    EXPECT_EQ(read.flip(), E_WORLD_PLAYER_FLIP_LEFT);
    EXPECT_EQ(read.friendType(), E_FRIENDS_INDEX_2);

    WorldSubQuestInfo balloon({{"type", "20"}, {"opt1", "3"}, {"opt2", "key_a"}, {"opt3", "2.5"}});
    EXPECT_EQ(balloon.talkId(), "key_a");
    EXPECT_FLOAT_EQ(balloon.duration(), 2.5f);
    EXPECT_EQ(balloon.opt3(), "2.5");

    WorldSubQuestInfo dialog;
    dialog.set_subQuestType(E_SUBQUEST_TYPE_DIALOG_SHOW);
    EXPECT_EQ(dialog.GetData().back(), (std::pair<std::string, std::string>{"wait", "1"}));
}

TEST(QuestRecords, XmlRoundTripKeepsStepsAndDropsTheChain) {
    auto quest = std::make_shared<WorldQuestInfo>();
    quest->set_keyName("New Quest");
    quest->set_townId(1);
    quest->set_episode(1);
    quest->set_pre_quest(true);
    quest->set_balloonId(1501);
    auto summon = std::make_shared<WorldSubQuestInfo>();
    summon->set_subQuestType(E_SUBQUEST_TYPE_QUEST_SUMMON);
    summon->set_friendType(E_FRIENDS_INDEX_3);
    summon->set_xPos(120);
    summon->set_yPos(-340);
    summon->set_depth(150);
    summon->set_next_sub_quest("lost");
    quest->AddSubQuest(summon);
    quest->AddSubQuest();
    std::string text = XMLUtil::QuestXmlText({quest});
    EXPECT_NE(text.find("<E_SUBQUEST_TYPE_QUEST_SUMMON opt1=\"E_FRIENDS_INDEX_3\" opt2=\"120x-340\""),
              std::string::npos);
    auto back = XMLUtil::LoadQuestXMLData(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->id(), quest->id());
    EXPECT_EQ(back[0]->balloonId(), 1501);
    ASSERT_EQ(back[0]->Length(), 2);
    EXPECT_EQ(back[0]->GetSubQuestData(), quest->GetSubQuestData());
    EXPECT_EQ(back[0]->GetSubQuest()[0]->next_sub_quest(), "");

    EXPECT_TRUE(XMLUtil::LoadQuestXMLData("").empty());
    EXPECT_TRUE(XMLUtil::LoadQuestXMLData(XMLUtil::QuestXmlText({})).empty());
    // A text that is no well-formed document gives nothing and one error, also when the
    // parser alone would keep its first root and drop the rest.
    const std::string one = "<Quest id=\"1\" keyname=\"a\"/>";
    for (const std::string& bad : {std::string("not xml <"), std::string("hello"), std::string("  "),
                                   "<Quests>" + one + "</Quests><Quests>" + one + "</Quests>",
                                   "<Quests>" + one + "</Quests>trailing", "leading<Quests>" + one + "</Quests>"}) {
        int errors = 0;
        const int sink = engine::Log::AddSink(
            [&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
        EXPECT_TRUE(XMLUtil::LoadQuestXMLData(bad).empty()) << bad;
        engine::Log::RemoveSink(sink);
        EXPECT_EQ(errors, 1) << bad;
    }
    EXPECT_EQ(XMLUtil::LoadQuestXMLData("<!-- the editor's file -->\n<Quests>" + one + "</Quests>\n").size(), 1u);
    // A bad step keeps the quests read before it.
    auto two = XMLUtil::LoadQuestXMLData(
        "<Quests><Quest id=\"1\" keyname=\"a\"/><Quest keyname=\"b\"><E_SUBQUEST_TYPE_NOPE/></Quest></Quests>");
    EXPECT_EQ(two.size(), 1u);
}

// The editor is told why its file was not saved, in the words of what failed.
TEST(QuestRecords, SavingTellsTheFailuresOwnMessage) {
    auto quest = std::make_shared<WorldQuestInfo>();
    quest->AddSubQuest();
    const auto dir = std::filesystem::temp_directory_path() / ("quest_xml_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "quests.xml").string();
    EXPECT_EQ(XMLUtil::SaveQuestXmlData(file, {quest, quest}), "");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(XMLUtil::LoadQuestXMLData(text).size(), 2u);
    // A write through the editor's store hands its reason back; one without a reason still names the file.
    auto refused = [](const std::string& path, const std::string&, std::string* why) {
        *why = path + ": the disk is full";
        return false;
    };
    EXPECT_EQ(XMLUtil::SaveQuestXmlData("q.xml", {quest}, refused), "q.xml: the disk is full");
    EXPECT_EQ(XMLUtil::SaveQuestXmlData("q.xml", {quest}, [](auto&&...) { return false; }), "cannot write q.xml");
    // A folder in the way of the file: the disk's own write fails and says so.
    EXPECT_NE(XMLUtil::SaveQuestXmlData(dir.string(), {quest}), "");
    std::filesystem::remove_all(dir);
}

TEST(QuestRecords, MovingASelectionOfSteps) {
    struct Case {
        std::vector<int> selection;
        bool down;
        std::string result;
        bool moved;
    };
    const Case cases[] = {
        {{1, 2}, true, "ADBC", true},
        {{1, 3}, false, "BDAC", true},
        {{0}, false, "ABCD", false},
        {{3}, true, "ABCD", false},
    };
    for (const Case& c : cases) {
        WorldQuestInfo quest;
        for (char name : std::string("ABCD")) {
            auto step = std::make_shared<WorldSubQuestInfo>();
            step->set_talkId(std::string(1, name));
            quest.AddSubQuest(step);
        }
        bool moved = c.down ? quest.MoveDownAction(c.selection) : quest.MoveUpAction(c.selection);
        std::string order;
        for (const auto& step : quest.GetSubQuest()) order += step->talkId();
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(order, c.result);
    }
}

TEST(QuestScript, OptionTexts) {
    EXPECT_EQ(SubQuestManager::ParsePosition("120x-340"), engine::Vec3(-120, 340, 0));
    EXPECT_THROW(SubQuestManager::ParsePosition("120"), std::invalid_argument);
    EXPECT_EQ(SubQuestManager::ParseFriend("E_FRIENDS_INDEX_2"), 2);
    EXPECT_EQ(SubQuestManager::ParseFriend("4"), 4);
    EXPECT_FALSE(SubQuestManager::canCloseDialog(E_SUBQUEST_TYPE_QUEST_ACTION));
    EXPECT_TRUE(SubQuestManager::canCloseDialog(E_SUBQUEST_TYPE_CAMERA));
    EXPECT_TRUE(SubQuestManager::canCloseDialog(E_SUBQUEST_TYPE_NONE));
}

std::shared_ptr<QuestsubdataSQLData> Step(int type, std::string opt1, std::string opt2 = {}, int wait = 0) {
    auto row = std::make_shared<QuestsubdataSQLData>();
    row->type = type;
    row->opt1 = std::move(opt1);
    row->opt2 = std::move(opt2);
    row->wait = wait;
    return row;
}

TEST(QuestSkip, TheReducedScriptLeavesTheTownAsTheFullOne) {
    QuestManager runner;
    auto lastAction =
        Step(E_SUBQUEST_TYPE_QUEST_ACTION, "E_FRIENDS_INDEX_2", "E_WORLDPLAYER_STATE_HAPPY/E_WORLD_PLAYER_FLIP_LEFT");
    runner.subQuestDataList = {
        Step(E_SUBQUEST_TYPE_CAMERA, "", "1x1"),
        Step(E_SUBQUEST_TYPE_QUEST_SUMMON, "E_FRIENDS_INDEX_1"),
        Step(E_SUBQUEST_TYPE_QUEST_MOVE, "E_FRIENDS_INDEX_1"),
        Step(E_SUBQUEST_TYPE_BUILD, "111009"),
        Step(E_SUBQUEST_TYPE_QUEST_EXIT, "E_FRIENDS_INDEX_1"),
        Step(E_SUBQUEST_TYPE_QUEST_SUMMON, "E_FRIENDS_INDEX_2"),
        lastAction,
        Step(E_SUBQUEST_TYPE_CAMERA, "", "2x2"),
        Step(E_SUBQUEST_TYPE_DESTROY, "111009"),
    };
    runner.curSubQuestIdx = 0;
    runner.TrimQuestData();
    std::vector<int> types;
    for (const auto& step : runner.subQuestDataList) types.push_back(step->type);
    EXPECT_EQ(types, (std::vector<int>{E_SUBQUEST_TYPE_QUEST_EXIT, E_SUBQUEST_TYPE_QUEST_SUMMON,
                                       E_SUBQUEST_TYPE_QUEST_ACTION, E_SUBQUEST_TYPE_CAMERA, E_SUBQUEST_TYPE_DESTROY}));
    EXPECT_EQ(runner.subQuestDataList[2]->opt2, "E_WORLDPLAYER_STATE_IDLE_1_LOOP/E_WORLD_PLAYER_FLIP_LEFT");
    // The master row itself is never edited: later plays still see the happy action.
    EXPECT_EQ(lastAction->opt2, "E_WORLDPLAYER_STATE_HAPPY/E_WORLD_PLAYER_FLIP_LEFT");
    EXPECT_EQ(runner.curSubQuestIdx, 0);

    QuestManager all;
    all.subQuestDataList = {Step(E_SUBQUEST_TYPE_QUEST_SUMMON, "E_FRIENDS_INDEX_1"),
                            Step(E_SUBQUEST_TYPE_QUEST_ACTION, "E_FRIENDS_INDEX_3"),
                            Step(E_SUBQUEST_TYPE_QUEST_EXIT, "E_FRIENDS_INDEX_NONE"),
                            Step(E_SUBQUEST_TYPE_QUEST_SUMMON, "E_FRIENDS_INDEX_NONE")};
    all.curSubQuestIdx = 0;
    all.TrimQuestData();
    ASSERT_EQ(all.subQuestDataList.size(), 1u);
    EXPECT_EQ(all.subQuestDataList[0]->type, E_SUBQUEST_TYPE_QUEST_EXIT);
}

// The steps with nothing to run are over at once and leave the interpreter as it was; a skip
// of a fade-out, a walk or the input unlock starts nothing the runner would wait for.
TEST(QuestScript, StepsWithNothingToRunAndSkippedSteps) {
    SubQuestManager steps;
    for (int type :
         std::initializer_list<int>{E_SUBQUEST_TYPE_NONE, E_SUBQUEST_TYPE_DIALOG, E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE,
                                    E_SUBQUEST_TYPE_INPUT_DISABLE, E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST,
                                    E_SUBQUEST_TYPE_BRIDGE, E_SUBQUEST_TYPE_END, E_SUBQUEST_TYPE_ADD_MAIN_QUEST, 99}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(steps.Execute(*Step(type, "E_FRIENDS_INDEX_1", "3")).has_value());
    }
    for (int type : std::initializer_list<int>{E_SUBQUEST_TYPE_FADEOUT, E_SUBQUEST_TYPE_INPUT_ENABLE,
                                               E_SUBQUEST_TYPE_QUEST_MOVE, E_SUBQUEST_TYPE_CAMERA,
                                               E_SUBQUEST_TYPE_BALLOON_SHOW, E_SUBQUEST_TYPE_DIALOG_SHOW}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(steps.ExecuteImmediatly(*Step(type, "E_FRIENDS_INDEX_1", "120x-340")).has_value());
    }
    EXPECT_FALSE(steps.isFadeOut);
    EXPECT_TRUE(steps._dicHidden.empty());
    EXPECT_EQ(steps._nextSubQuestType, E_SUBQUEST_TYPE_NONE);
    // Undoing a fade that left nothing covered changes nothing.
    steps.UndoFadeOut();
    EXPECT_FALSE(steps.isFadeOut);
}

TEST(QuestScript, WaitRule) {
    EXPECT_FALSE(QuestManager::CheckWait(nullptr));
    EXPECT_TRUE(QuestManager::CheckWait(Step(E_SUBQUEST_TYPE_DIALOG_SHOW, "").get()));
    EXPECT_FALSE(QuestManager::CheckWait(Step(E_SUBQUEST_TYPE_QUEST_MOVE, "").get()));
    EXPECT_TRUE(QuestManager::CheckWait(Step(E_SUBQUEST_TYPE_QUEST_MOVE, "", "", 1).get()));
}

}  // namespace
