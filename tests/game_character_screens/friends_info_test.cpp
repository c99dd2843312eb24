// The basic character detail popup against the local server: its buttons by mode and the
// town slot it fills (refused when a fourth producer would stand in the town, and answering
// again after a refused request).

#include "engine/anim/clip_player.h"
#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/template.h"
#include "game/characters/friends_bonus_eff.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_popup_friends_info.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class FriendsInfo : public StageScreenTest {
protected:
    // Town slots 2 to 4 hold producers and slot 1 is empty: a producer of kind 1 would be
    // the fourth. Character 7 is a grade N friend, 5 a non-producer of kind 5, 6 one of kind 2.
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "pankoroMedal": 20000},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 2, "id": 90002811, "type": 2, "grade": 1, "lv": 2, "slot": "normal",
               "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 3, "id": 90001031, "type": 3, "grade": 1, "lv": 2, "slot": "normal",
               "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 4, "id": 90002832, "type": 4, "grade": 2, "lv": 2, "slot": "normal",
               "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 6, "id": 90002811, "type": 2, "grade": 1, "lv": 1, "mainSkill": {"id": 20003, "value": 2}},
              {"uuid": 5, "id": 90002842, "type": 5, "grade": 2, "lv": 2, "mainSkill": {"id": 20003, "value": 2}},
              {"uuid": 7, "id": 90001010, "type": 1, "grade": 0, "lv": 1, "mainSkill": {"id": 20001, "value": 2}},
              {"uuid": 8, "id": 90002853, "type": 1, "grade": 3, "lv": 4, "mainSkill": {"id": 50044, "value": 3}}]})" +
               Errors() + "}";
    }
    virtual std::string Errors() const { return ""; }

    UIPopupFriendsInfo* Open(int64_t uuid, E_FRIENDSINFO_POPUP_MODE mode) {
        CharacterRef c = User().GetCharacterCostumeInfoByUUID(uuid);
        EXPECT_TRUE(c) << uuid;
        UIPopupFriendsInfo::Open(c, mode, true, true);
        EXPECT_TRUE(RunUntil([] { return UIPopupFriendsInfo::instance != nullptr; }));
        Frames(40);
        return UIPopupFriendsInfo::instance;
    }
    void Close() {
        if (UIPopupFriendsInfo::instance) UIPopupFriendsInfo::instance->OnCloseUINow();
        Frames(3);
    }
    bool Shown(const char* name) {
        engine::Node* node = UIPopupFriendsInfo::instance->GetControl(name);
        return node && node->ActiveSelf();
    }
    bool ColliderOn(const char* name) {
        auto* col = UIPopupFriendsInfo::instance->GetControl(name)->GetComponent<engine::Collider>();
        return col && col->Enabled();
    }
};

// Which buttons each opener sees; a grade N character's equip button stands alone.
TEST_F(FriendsInfo, ButtonsFollowTheMode) {
    struct Case {
        int64_t uuid;
        E_FRIENDSINFO_POPUP_MODE mode;
        std::vector<bool> shown;  // close, equip, level-up, grade-up, OK
    };
    for (const Case& c : {Case{1, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, {true, true, true, false, false}},
                          Case{7, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, {true, true, false, false, false}},
                          Case{1, E_FRIENDSINFO_POPUP_MODE_LEVELUP_VICTIM, {false, false, false, false, false}},
                          Case{1, E_FRIENDSINFO_POPUP_MODE_COLLECTION, {false, false, false, false, true}},
                          Case{1, E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS, {false, false, false, false, true}}}) {
        ASSERT_TRUE(Open(c.uuid, c.mode));
        std::vector<bool> got;
        for (const char* b : {"Button_Close", "Button_Equip", "Button_LevelUp", "Button_GradeUp", "Button_OK"})
            got.push_back(Shown(b));
        EXPECT_EQ(got, c.shown) << c.uuid << " mode " << c.mode;
        if (c.uuid == 7 && c.mode == E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS)
            EXPECT_FLOAT_EQ(UIPopupFriendsInfo::instance->GetControl("Button_Equip")->LocalPosition().x, 0);
        Close();
        EXPECT_EQ(UIPopupFriendsInfo::m_ePopupMode, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    }
}

// A grade A character stands on the shining shelf, where a grade C one has its plain shelf.
TEST_F(FriendsInfo, AnACharacterStandsOnTheShiningShelf) {
    ASSERT_TRUE(Open(1, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS));
    EXPECT_TRUE(Shown("Sprite_GradeLow"));
    EXPECT_FALSE(Shown("Sprite_Grade"));
    const engine::Vec3 shelf = UIPopupFriendsInfo::instance->GetControl("Sprite_GradeLow")->LocalPosition();
    Close();
    ASSERT_TRUE(Open(8, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS));
    EXPECT_FALSE(Shown("Sprite_GradeLow"));
    ASSERT_TRUE(Shown("Sprite_Grade"));
    EXPECT_EQ(UIPopupFriendsInfo::instance->GetControl("Sprite_Grade")->LocalPosition(), shelf);
    Close();
}

// Both detail cards show a kind's picture from its own large drawing, so the card's frame
// does not stretch the small one; a kind drawn only small still shows its small picture, and a
// kind with no picture at all the built-in stand-in (a 128-pixel drawing), never an empty frame.
TEST_F(FriendsInfo, TheCardsShowTheLargeDrawingOfAKindsPicture) {
    ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT_CDN "/../builtin.bundle"));
    auto png = [](int side) {
        engine::Image image;
        image.width = image.height = side;
        image.rgba.assign(static_cast<size_t>(side) * side * 4, 200);
        return std::make_shared<const engine::Bytes>(image.EncodePng());
    };
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("chara_drawn_icon.png", png(4));
    content->lstObject().emplace_back("chara_drawn_icon_large.png", png(16));
    content->lstObject().emplace_back("chara_small_icon.png", png(4));
    CharacterRef record = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(record);
    auto picture = [](UIBase* card) {
        engine::Node* node = card ? card->GetControl("Texture_Char") : nullptr;
        auto* texture = node ? node->GetComponent<engine::UITexture>() : nullptr;
        return texture && texture->GetTexture() ? texture->GetTexture()->Width() : 0;
    };
    for (auto [kind, side] :
         {std::pair{"chara_drawn", 16}, std::pair{"chara_small", 4}, std::pair{"chara_unknown", 128}}) {
        SCOPED_TRACE(kind);
        auto shown = std::make_shared<CharacterCostumeInfo>(*record);
        shown->spinePath = kind;
        UIPopupFriendsInfo::Open(shown, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true);
        ASSERT_TRUE(RunUntil([] { return UIPopupFriendsInfo::instance != nullptr; }));
        Frames(2);
        EXPECT_EQ(picture(UIPopupFriendsInfo::instance), side);
        Close();
        // The detail popup draws the kind's figure; a kind without one takes its picture.
        UICharacterInfoPopup::RequestEnter(shown, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(2);
        EXPECT_EQ(picture(UICharacterInfoPopup::instance), side);
        UICharacterInfoPopup::instance->OnCloseUINow();
        Frames(3);
    }
}

// Both detail popups' gem-shop action, called by name as a template control calls it,
// opens the store on its gem tab.
TEST_F(FriendsInfo, TheGemShopActionOpensTheStoreOnItsGemTab) {
    std::vector<int> tabs;
    Screens::Register("UI_IntegratedStore", [&tabs](const Screens::Request& request) { tabs.push_back(request.tab); });
    UIPopupFriendsInfo* basic = Open(1, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(basic);
    EXPECT_TRUE(engine::CallMethod(*basic, "OnPopupJewelShop"));
    Close();
    UICharacterInfoPopup::RequestEnter(User().GetCharacterCostumeInfoByUUID(1), E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS,
                                       true, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    EXPECT_TRUE(engine::CallMethod(*UICharacterInfoPopup::instance, "OnPopupJewelShop"));
    UICharacterInfoPopup::instance->OnCloseUINow();
    Frames(3);
    Screens::Unregister("UI_IntegratedStore");
    EXPECT_EQ(tabs, (std::vector<int>{UIManager::E_STORE_TAB_GEM, UIManager::E_STORE_TAB_GEM}));
}

// With slots 2 to 4 holding producers and slot 1 empty, a producer of kind 1 would be the
// fourth: refused with a note and nothing sent. A non-producer goes in at once.
TEST_F(FriendsInfo, AFourthProducerIsRefused) {
    UIPopupFriendsInfo* popup = Open(1, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetCharacterProductionSkillCount(), 4);
    popup->OnClicked(popup->GetControl("Button_Equip"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(net->IsSending());
    EXPECT_LT(User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_1), 1);
    TopMessage()->OnCloseUINow();
    Frames(3);
    Close();
    // A non-producer shown for a producer's slot leaves that producer counted.
    popup = Open(6, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetCharacterProductionSkillCount(), 3);
    Close();

    popup = Open(5, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(popup);
    popup->OnClicked(popup->GetControl("Button_Equip"), 0);
    ASSERT_TRUE(RunUntil([this] { return User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_5) == 5; }));
    ASSERT_TRUE(RunUntil([] { return UIPopupFriendsInfo::instance == nullptr; }));
}

// A kind tapped on another player's shelf comes as its table record, with no level and so no
// skill values: its skills read as what they do, not as a value sentence with the value left out.
TEST_F(FriendsInfo, AKindWithoutValuesShowsWhatItsSkillsDo) {
    // The skill texts come from the packed skill master.
    ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT_CDN "/../builtin.bundle"));
    SQLiteDataManager::instance().Reset();
    SQLiteDataManager::instance().Init();
    ASSERT_TRUE(SQLiteDataManager::instance().IsInit());
    CharacterRef owned = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(owned);
    // The table's record of the kind: no copy, no level, the skill ids without values.
    CharacterRef kind = UserDataManager::GetCopyCostumeInfo(*owned);
    kind->charUUID = 0, kind->charLevel = 0;
    kind->mainSkill = CharacterSkillInfo::FromId(kind->mainSkill.skillID);
    UIPopupFriendsInfo::Open(kind, E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS, true, true);
    ASSERT_TRUE(RunUntil([] { return UIPopupFriendsInfo::instance != nullptr; }));
    Frames(40);
    auto* desc = UIPopupFriendsInfo::instance->GetLabel("Label_Skill_1_Desc");
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->Text(), YUUtils::GetText("text_skill_rep_10001"));
    Close();

    // An owned record keeps its value sentence.
    ASSERT_TRUE(Open(1, E_FRIENDSINFO_POPUP_MODE_OTHERS_FRIENDS));
    EXPECT_NE(UIPopupFriendsInfo::instance->GetLabel("Label_Skill_1_Desc")->Text(),
              YUUtils::GetText("text_skill_rep_10001"));
    Close();
    SQLiteDataManager::instance().Reset();
}

// The bonus effect of the simpler character model as its template makes it: Init shows the
// effect and its stars and plays the text's clip; HideBackLight takes the stars away.
TEST_F(FriendsInfo, TheBonusEffectShowsItsStarsPlaysItsTextAndHidesItsStars) {
    engine::Node* made = engine::Templates::Instantiate("FriendsBonusEff", nullptr);
    ASSERT_TRUE(made);
    auto* eff = made->GetComponent<FriendsBonusEff>();
    ASSERT_TRUE(eff && eff->_textAni && eff->_starParticle) << "the template sets both";
    EXPECT_FALSE(made->ActiveSelf());
    eff->_starParticle->SetActive(false);
    eff->Init();
    EXPECT_TRUE(made->ActiveSelf());
    EXPECT_TRUE(eff->_starParticle->ActiveSelf());
    EXPECT_TRUE(eff->_textAni->IsPlaying("FriendsBonusEff_Text"));
    eff->HideBackLight();
    EXPECT_FALSE(eff->_starParticle->ActiveSelf());
    EXPECT_TRUE(made->ActiveSelf());
    engine::Engine::Destroy(made);
    Frames(2);
}

// A refused equip gives the button its collider back; the slot is unchanged. Equipping the
// character already in the slot sends nothing.
class FriendsInfoRefused : public FriendsInfo {
    std::string Errors() const override {
        return R"(, "errors": [{"request": "Velmor.Character.EquipCharacterNormalSlotReq",
                                 "error": "ALREADY_EQUIPPED_CHARACTER", "times": 1}])";
    }
};

TEST_F(FriendsInfoRefused, TheEquipButtonAnswersAgain) {
    UIPopupFriendsInfo* popup = Open(5, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(popup);
    popup->OnClicked(popup->GetControl("Button_Equip"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    UIMessagePopup* error = TopMessage();
    error->OnClicked(error->GetNode()->FindDeep("Confirm_Button", true), 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIPopupFriendsInfo::instance);
    EXPECT_TRUE(ColliderOn("Button_Equip"));
    EXPECT_LT(User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_5), 1);

    Close();
    popup = Open(2, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS);
    ASSERT_TRUE(popup);
    popup->OnClicked(popup->GetControl("Button_Equip"), 0);
    EXPECT_FALSE(net->IsSending());
    Frames(5);
    EXPECT_TRUE(UIPopupFriendsInfo::instance);
    EXPECT_EQ(User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_2), 2);
}

}  // namespace
