// The mailbox's rules that need no window: the count's colours and the warning at their fixed
// thresholds, when receive-all may take anything, both sort orders, the operators' titles by
// language, and which picture a row's reward shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/Struct.pb.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/social/post/ui_post.h"

namespace {

using Velmor::Struct::Mail;

// Fills in just the id, the remaining time and the reward's item type. The type defaults to a gem
// for the tests where only order matters.
Mail MailOf(int64_t id, int64_t remain, Velmor::Enum::ItemType type = Velmor::Enum::GEM_ITEM) {
    Mail m;
    m.set_mailid(id);
    m.set_remainmills(remain);
    m.mutable_reward()->set_itemtype(type);
    return m;
}

// The rows sit on both sides of each threshold: 39 and 40 for the colour, 44 and 45 for the
// warning. 40 of 500 is still red, which rules out a share of the capacity, and 0 of 0 covers a
// capacity of zero.
TEST(MailboxRulesTest, TheCountTurnsRedAtFortyAndWarnsAtFortyFiveWhateverTheCapacity) {
    struct Case {
        int count, max;
        const char* text;
        bool warning;
    } cases[] = {
        {39, 100, "[c][00a8f4]39[-][/c]/100", false}, {40, 100, "[c][ff4040]40[-][/c]/100", false},
        {44, 100, "[c][ff4040]44[-][/c]/100", false}, {45, 100, "[c][ff4040]45[-][/c]/100", true},
        {40, 500, "[c][ff4040]40[-][/c]/500", false}, {0, 0, "[c][00a8f4]0[-][/c]/0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIPost::CountText(c.count, c.max), c.text) << c.count;
        EXPECT_EQ(UIPost::ShowsWarning(c.count), c.warning) << c.count;
    }
}

TEST(MailboxRulesTest, ReceiveAllNeedsAMailThatIsNeitherAHeartNorATicket) {
    google::protobuf::RepeatedPtrField<Mail> box;
    // An empty box has nothing to take.
    EXPECT_FALSE(UIPost::CanReceiveAll(box));
    *box.Add() = MailOf(1, 10, Velmor::Enum::HP_ITEM);
    *box.Add() = MailOf(2, 10, Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM);
    // The box now holds two mails, both of excluded kinds, so a check of its size alone would fail
    // here.
    EXPECT_FALSE(UIPost::CanReceiveAll(box));
    *box.Add() = MailOf(3, 10, Velmor::Enum::BELL_ITEM);
    // One bell mail is enough even with the two excluded ones still beside it: the rule looks for
    // a single fitting mail and does not need the whole box to fit.
    EXPECT_TRUE(UIPost::CanReceiveAll(box));
}

TEST(MailboxRulesTest, NewestFirstOrSoonestExpiryFirst) {
    std::vector<Mail> mails = {MailOf(5, 300), MailOf(9, 100), MailOf(7, 200)};
    // Captures mails by reference, so each call reads the order of that moment, also after the
    // vector is given new mails below.
    auto ids = [&] {
        std::vector<int64_t> out;
        for (const Mail& m : mails) out.push_back(m.mailid());
        return out;
    };
    // Mode 0 puts the highest id first, and the remaining times play no part.
    UIPost::SortMails(mails, 0);
    EXPECT_EQ(ids(), (std::vector<int64_t>{9, 7, 5}));
    // Mode 1 puts the shortest remaining time first. In this set the ids 9, 7, 5 have 100, 200,
    // 300 left, so both modes give the same order.
    UIPost::SortMails(mails, 1);
    EXPECT_EQ(ids(), (std::vector<int64_t>{9, 7, 5}));
    // This set tells the modes apart: by id it would be 3, 2, 1, but by remaining time 10, 30, 50
    // it is 2, 3, 1.
    mails = {MailOf(1, 50), MailOf(2, 10), MailOf(3, 30)};
    UIPost::SortMails(mails, 1);
    EXPECT_EQ(ids(), (std::vector<int64_t>{2, 3, 1}));
    EXPECT_EQ(UIPost::RemainText(0), "00:00:00");
    // A time already past reads as zero, without a minus sign.
    EXPECT_EQ(UIPost::RemainText(-5), "00:00:00");
}

TEST(MailboxRulesTest, AnOperatorsTitleIsReadInThePlayersLanguageOnly) {
    const std::string data = R"({"direct":{"en":"Hello","ja":"こんにちは","zh":"你好"}})";
    EXPECT_EQ(UIPost::GetAdminText(data, "en"), "Hello");
    EXPECT_EQ(UIPost::GetAdminText(data, "ja"), "こんにちは");
    EXPECT_EQ(UIPost::GetAdminText(data, "zh"), "你好");
    // A language missing from the object gives an empty title; none of the three present is used
    // in its place.
    EXPECT_EQ(UIPost::GetAdminText(data, "kr"), "");
    // Text that does not parse also gives an empty title, and no exception may reach the caller.
    EXPECT_EQ(UIPost::GetAdminText("not json", "en"), "");
    EXPECT_EQ(UIPost::GetAdminText(R"({"direct":{"ja":"x"}})", "en"), "");
    // Here "direct" is valid JSON but a string where an object of languages is expected, so the
    // type has to be checked before the language is looked up.
    EXPECT_EQ(UIPost::GetAdminText(R"({"direct":"Hello"})", "en"), "");
}

// A row's reward on a bare row: a tree decoration shows its thumbnail in the picture slot, a
// friend whose costume picture the bundles lack shows its icon instead, a gem its icon and
// count.
TEST(MailboxRowTest, ATreeDecorationShowsItsThumbnailAndAFriendWithoutOneItsIcon) {
    // The scene needs no content of its own; loading it gives Scenes::Active() a scene in which
    // the roots below can be made.
    engine::Scenes::Register("MailboxRowTest", [](engine::Scene&) {});
    engine::Scenes::LoadNow("MailboxRowTest");
    engine::Image dot;
    dot.width = dot.height = 4;
    // 4 wide by 4 high by 4 channels makes 64 bytes, all 200. The picture only has to encode and
    // load; its look is not checked.
    dot.rgba.assign(4 * 4 * 4, 200);
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    // The name is the keyname of the master row below plus "_icon.png". The two must agree for the
    // thumbnail to be found.
    content->lstObject().emplace_back("bonusdeco_birdhouse_icon.png",
                                      std::make_shared<const engine::Bytes>(dot.EncodePng()));
    auto& masters = SQLiteDataManager::instance();
    auto* decos = masters.GetMasterData<BonusdecodataMaster>();
    // The manager is a shared instance, so the table may already be registered; it is added only
    // when the lookup finds none.
    if (!decos) decos = masters.RegistMasterData<BonusdecodataMaster>();
    auto birdhouse = std::make_shared<BonusdecodataSQLData>();
    birdhouse->id = 500002;
    // The item type and itemsid match the first case below, which is how a reward leads to this
    // row. The id 500002 is only the key it is stored under.
    birdhouse->itemtype = Velmor::Enum::HEART_TREE_DECO_ITEM;
    birdhouse->itemsid = 2;
    birdhouse->keyname = "bonusdeco_birdhouse";
    decos->GetDataList().Set(birdhouse->id, birdhouse);

    // DrawReward is handed only the row, so it has to find these three children by their names;
    // renaming one here would break the draw.
    engine::Node* row = engine::Scenes::Active()->CreateRoot("Post");
    auto* picture = row->AddChild("Texture_Char")->AddComponent<engine::UITexture>();
    auto* icon = row->AddChild("Sprite_ItemIcon")->AddComponent<engine::UISprite>();
    auto* count = row->AddChild("Label_ItemCount")->AddComponent<engine::UILabel>();
    struct Case {
        Velmor::Enum::ItemType type;
        int sid;
        bool picture;  // the slot shows a picture, else the icon
        const char* count;
    };
    // The cases share one row, so each draw must also undo the one before: the decoration's
    // picture has to be hidden again when the friend's icon is drawn.
    for (const Case& c :
         {Case{Velmor::Enum::HEART_TREE_DECO_ITEM, 2, true, nullptr},
          Case{Velmor::Enum::CHARACTER_ITEM, 2811, false, nullptr}, Case{Velmor::Enum::GEM_ITEM, 1, false, "5"}}) {
        Velmor::Struct::Reward reward;
        reward.set_itemtype(c.type);
        reward.set_itemsid(c.sid);
        // Each case carries a quantity of 5, yet only the gem may show it; for the other two the
        // label must be hidden.
        reward.set_itemqty(5);
        UIPost::DrawReward(row, reward, Velmor::Enum::COMMON_GIFT, true);
        EXPECT_EQ(picture->GetNode()->ActiveSelf(), c.picture) << c.type;
        EXPECT_EQ(icon->GetNode()->ActiveSelf(), !c.picture) << c.type;
        // An active slot without a texture would pass the visibility checks above, so the texture
        // is checked as well.
        if (c.picture) EXPECT_TRUE(picture->GetTexture()) << c.type;
        if (!c.picture) EXPECT_FALSE(icon->SpriteName().empty()) << c.type;
        EXPECT_EQ(count->GetNode()->ActiveSelf(), c.count != nullptr) << c.type;
        if (c.count) EXPECT_EQ(count->Text(), c.count);
    }
    // The manager outlives this test, so it is shut down here to keep the birdhouse row from
    // reaching later tests.
    SQLiteDataManager::instance().UnInit();
    engine::Engine::Shutdown();
}

// A coupon row shows the coupon's own picture, neither an icon nor a count; a coupon whose
// picture the content lacks hides the frame rather than leave it empty. Both pictures are
// sheets of our art.
TEST(MailboxRowTest, ACouponShowsItsPictureAndNoEmptyFrameWithoutOne) {
    for (auto type : {Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON, Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON}) {
        const std::string sheet(engine::FileNameOf(UIPost::CouponTexture(type)));
        // Checked first because an empty name would turn the next line into a search for a file
        // called just ".art".
        ASSERT_FALSE(sheet.empty()) << type;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MABREL_ASSETS) / "art" / (sheet + ".art"))) << sheet;
    }
    // A mail type that is no coupon names no picture.
    EXPECT_TRUE(UIPost::CouponTexture(Velmor::Enum::COMMON_GIFT).empty());

    engine::Scenes::Register("MailboxCouponTest", [](engine::Scene&) {});
    engine::Scenes::LoadNow("MailboxCouponTest");
    engine::Image dot;
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    // Only the heart coupon's picture is in this content.
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    // The key is built from CouponTexture's own answer, in lower case with ".png" added, so it
    // follows the picture if that is renamed.
    content->lstObject().emplace_back(
        engine::ToLower(engine::FileNameOf(UIPost::CouponTexture(Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON))) + ".png",
        std::make_shared<const engine::Bytes>(dot.EncodePng()));

    engine::Node* row = engine::Scenes::Active()->CreateRoot("Post");
    auto* picture = row->AddChild("Texture_Char")->AddComponent<engine::UITexture>();
    auto* icon = row->AddChild("Sprite_ItemIcon")->AddComponent<engine::UISprite>();
    auto* count = row->AddChild("Label_ItemCount")->AddComponent<engine::UILabel>();
    // The order matters: the second coupon, which has no picture, is drawn on a row still holding
    // the first one's texture. It must hide the slot and also drop that texture.
    for (auto [type, shown] : {std::pair{Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON, true},
                               std::pair{Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON, false}}) {
        // The reward is left empty, so the mail type alone has to choose the picture.
        UIPost::DrawReward(row, Velmor::Struct::Reward(), type, true);
        EXPECT_EQ(picture->GetNode()->ActiveSelf(), shown) << type;
        EXPECT_EQ(static_cast<bool>(picture->GetTexture()), shown) << type;
        EXPECT_FALSE(icon->GetNode()->ActiveSelf()) << type;
        EXPECT_FALSE(count->GetNode()->ActiveSelf()) << type;
    }
    engine::Engine::Shutdown();
}

}  // namespace

// In the mailbox's own row, a coupon's picture, drawn at its art's full size, fills the
// reward's slot and stands clear of the sender's framed portrait on its left.
TEST(MailboxRowTest, ACouponsPictureStandsClearOfTheSendersFrame) {
    engine::Scenes::Register("MailboxCouponRowTest", [](engine::Scene&) {});
    engine::Scenes::LoadNow("MailboxCouponRowTest");
    // The mailbox's box, with the styles the mailbox screen brings it.
    engine::Templates::Clear();
    // Answers for the one template made up here and returns nullopt for other names, so that
    // ui_styles and post_list come from the asset directory added below.
    engine::Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
        if (name != "mailbox_box") return std::nullopt;
        return std::string(R"(<widget name="mailbox_box"><include template="ui_styles"/>)"
                           R"(<include template="post_list" name="List"/></widget>)");
    });
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Image art;
    art.width = art.height = 80;  // the coupon sheets' own size
    art.rgba.assign(80 * 80 * 4, 200);
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    for (auto type : {Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON, Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON})
        content->lstObject().emplace_back(engine::ToLower(engine::FileNameOf(UIPost::CouponTexture(type))) + ".png",
                                          std::make_shared<const engine::Bytes>(art.EncodePng()));

    engine::Node* list = engine::Templates::Instantiate("mailbox_box", nullptr);
    ASSERT_TRUE(list);
    engine::Node* row = list->FindDeep("Post", true);
    ASSERT_TRUE(row);
    auto* frame = row->FindDeep("Sprite_ThumbBG", true)->GetComponent<engine::UISprite>();
    auto* slot = row->FindDeep("Texture_Char", true)->GetComponent<engine::UITexture>();
    ASSERT_TRUE(frame && slot);
    // Taken before the first draw, so it is the size the layout gives the slot; a draw that
    // resized the slot to suit its picture would show up against it.
    const engine::Vec2 slotSize = slot->Size();
    for (auto type : {Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON, Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON}) {
        UIPost::DrawReward(row, Velmor::Struct::Reward(), type, true);
        // Asserted before the geometry, since the position of a hidden slot would say nothing
        // about what the player sees.
        ASSERT_TRUE(slot->GetNode()->ActiveSelf()) << type;
        // Compared after each coupon, so a change made by the first draw cannot pass as the
        // starting size for the second.
        EXPECT_EQ(slot->Size(), slotSize) << type;
        // World corners: bottom left first, top right third.
        EXPECT_GE(slot->WorldCorners()[0].x, frame->WorldCorners()[2].x) << type;
    }
    engine::Engine::Shutdown();
}

// A reward's count stays inside its row in both boxes: the post box's icon stands lower, and a
// count hung under it crossed the row's bottom edge.
TEST(MailboxRowTest, ARewardsCountStaysInsideItsRowInBothBoxes) {
    engine::Scenes::Register("MailboxCountRowTest", [](engine::Scene&) {});
    engine::Scenes::LoadNow("MailboxCountRowTest");
    engine::Templates::Clear();
    engine::Templates::SetSource([](std::string_view name) -> std::optional<std::string> {
        if (name != "mailbox_box") return std::nullopt;
        return std::string(R"(<widget name="mailbox_box"><include template="ui_styles"/>)"
                           R"(<include template="post_list" name="List"/></widget>)");
    });
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* list = engine::Templates::Instantiate("mailbox_box", nullptr);
    ASSERT_TRUE(list);
    engine::Node* row = list->FindDeep("Post", true);
    ASSERT_TRUE(row);
    // The row's own widget gives the bounds that the count is held to.
    auto* box = row->GetComponent<engine::UIWidget>();
    auto* count = row->FindDeep("Label_ItemCount", true)->GetComponent<engine::UILabel>();
    ASSERT_TRUE(box && count);
    Velmor::Struct::Reward reward;
    reward.set_itemtype(Velmor::Enum::DECO_BELL_ITEM);
    // A quantity above one digit gives the label real text to lay out.
    reward.set_itemqty(20);
    // The last argument of DrawReward chooses the box: true for the gift box, false for the post
    // box. The same row is drawn for both, so the second pass must also move what the first one
    // placed.
    for (bool gift : {true, false}) {
        UIPost::DrawReward(row, reward, Velmor::Enum::COMMON_GIFT, gift);
        // A hidden label could lie within the bounds and prove nothing, so it must be showing
        // first.
        ASSERT_TRUE(count->GetNode()->ActiveSelf()) << gift;
        // Read after the draw, because the label's place depends on the box just drawn.
        const auto inner = count->WorldCorners(), outer = box->WorldCorners();
        // Corner 0 is the bottom left and corner 2 the top right, so these two lines check the
        // bottom and top edges. Touching an edge is allowed, and the sides are not compared.
        EXPECT_GE(inner[0].y, outer[0].y) << (gift ? "gift box" : "post box");
        EXPECT_LE(inner[2].y, outer[2].y) << (gift ? "gift box" : "post box");
    }
    engine::Engine::Shutdown();
}
