// The event button bar: one button per running event, package and web link, rebuilt from the
// player's event icons, with its countdown; removal after a purchase; the side menu's cartoon
// introduction; the stage-open alert and the event notes that follow it.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/extension.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_timer.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/device.h"
#include "game/platform/oa_popup.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/web_view.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace {
using Velmor::Enum::EventType;

// How a button acts when tapped: through the menu's own click handler, through the action
// its feature registered under the button name, through a store of the screen manager, through
// the bar's own link dispatcher under the button name, or as a web link built from the icon's
// data. `None` kinds have no button on the bar.
enum class Click { Menu, Registered, HeartShop, PackageShop, Dispatch, WebLink, None };

struct EventRow {
    int type;
    const char* kind;  // the kind's name in logs
    const char* sprite;
    const char* name;
    Click click;
};

// Event buttons by type, in no particular order (the bar follows the icons' `order`).
constexpr EventRow kEventRows[] = {
    {EventType::BATTLE_FOR_CLOUD_KINGDOM_CROWN, "BattleForCloudKingdomCrown", "icon_event_endContents",
     "Button_EndContents", Click::Registered},
    {EventType::OVVO_STICKER_STAGE_STAMP, "OvvoStickerStageStamp", "icon_event_stamp_mecklo", "Button_OvvoStampEvent",
     Click::Dispatch},
    {EventType::OVVO_FREE_PRIZE_PROMOTION, "OvvoFreePrizePromotion", "icon_event_gift", "Button_OvvoPrizePromotion",
     Click::Menu},
    {EventType::TRIPLE_VICTORIES, "TripleVictories", "icon_event_333", "Button_TripleVictories", Click::Menu},
    {EventType::UNIVERSE_STAGE, "UniverseStage", "icon_event_spaceOpen", "Button_UniverseStage", Click::Registered},
    {EventType::TILVI_STAGE, "TilviStage", "icon_event_tilvi", "Button_TilviEvent", Click::Registered},
    {EventType::RAZORIV, "Razoriv", "icon_event_razoriv", "Button_RazorivEvent", Click::Registered},
    {EventType::XMAS_GIFT_COLLECT, "XmasGiftCollect", "icon_event_xmas", "Button_XmasGiftCollect", Click::Registered},
    {EventType::SPECIAL_BLOCK_BATTLE, "SpecialBlockBattle", "icon_event_blockRanking", "SpecialBlockBattle",
     Click::Registered},
    {EventType::EVENT_BLOCK_COLLECT_N_EXCHANGE, "EventBlockCollectNExchange", "icon_event_blossom",
     "EventBlockCollectNExchange", Click::Registered},
    {EventType::CONCEPT_STAGE, "ConceptStage", "icon_event_tuppitz", "ConceptStage", Click::Registered},
    {EventType::MAIN_STAGE_CLEAR_STAMP, "MainStageClearStamp", "icon_event_stampStage", "MainStageClearStamp",
     Click::Registered},
    {EventType::BINGO, "Bingo", "icon_event_bingo", "Button_Bingo", Click::Registered},
    {EventType::COLLECT_MATERIALS_N_CREATE_SET, "CollectMaterialsNCreateSet", "icon_event_bakery", "Button_DessertShop",
     Click::Registered},
    {EventType::PANKORO_TOWER, "PankoroTower", "icon_event_tower", "Button_PankoroTower", Click::Registered},
    {EventType::OVVO_STICKER_LOGIN_STAMP, "OvvoStickerLoginStamp", "icon_event_emoticon_dino",
     "Button_OvvoStickerLogin", Click::Registered},
    {EventType::FIND_SECRET_TOOL, "FindSecretTool", "icon_event_sushi", "Button_FindSecretTool", Click::Registered},
    {EventType::ITEM_STAMP, "ItemStamp", "icon_event_stampItemUse", "Button_ItemStamp", Click::Registered},
    {EventType::STAGE_CONTINUOUS_CLEAR, "StageContinuousClear", "icon_event_island", "Button_StageContinuousClear",
     Click::Registered},
    {EventType::STAGE_GROUP_RANK_MATCH, "StageGroupRankMatch", "icon_event_racing", "Button_Racing", Click::Registered},
    {EventType::EVENT_BLOCK_COLLECT_ACCUMULATE, "EventBlockCollectAccumulate", "icon_event_coinCollect",
     "Button_EventBlockCollectAccumulate", Click::Registered},
    {EventType::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD, "StageClearPointNRoyalPassReward",
     "icon_event_friendPoint_tuppitz", "Button_StageClearPointNRoyalPassReward", Click::Registered},
    {EventType::CARTOON_STAGE, "CartoonStage", "icon_event_cartoon", "CartoonStage", Click::Registered},
    {EventType::EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD, "EventBlockCollectNRoyalPassReward", "icon_event_melonBread",
     "Button_EventBlockCollectNRoyalPassReward", Click::Registered},
    {EventType::GROUP_STAGE_CLEAR, "GroupStageClear", "icon_event_music", "Button_GroupStageClear", Click::Registered},
    {EventType::BIRTHDAY_STAGE, "BirthdayStage", "icon_event_birthday_wenna", "Button_BirthdayStage",
     Click::Registered},
    {EventType::POINT_BLOCK_COLLECT_N_EXCHANGE, "PointBlockCollectNExchange", "icon_event_cakeCollect_valentine",
     "Button_CakeCollect", Click::Registered},
    {EventType::NEW_YEAR_LOTTERY, "NewYearLottery", "icon_event_newyear_lottery", "Button_NewYearLottery",
     Click::Registered},
    {EventType::CHALLENGE_SUCCESSIVE_VICTORIES, "ChallengeSuccessiveVictories", "icon_event_240_chaSkill",
     "Button_UIChallengeSuccessiveVictories", Click::Registered},
    {EventType::HP_TIME_PASS_SALE, "HpTimePassSale", "icon_event_heartTicket_all", "Button_HpTimePassSale",
     Click::HeartShop},
    {EventType::INTRODUCE_CARTOON, "IntroduceCartoon", "icon_event_mecklo", "Button_IntroduceCartoonEvent",
     Click::Registered},
    {EventType::GAME_OPENING_PACKAGE, "GameOpeningPackage", "icon_event_package_open", "Button_GameOpeningPackage",
     Click::Menu},
    {EventType::BEGINNER_PACKAGE, "BeginnerPackage", "icon_event_package_beginner", "Button_BeginnerPackage",
     Click::Menu},
    {EventType::NEW_YEAR_PACKAGE, "NewYearPackage", "icon_event_package_newYear2021", "Button_NewYearPackage",
     Click::Registered},
    {EventType::PUZZLE_CHEER_UP_PACKAGE, "PuzzleCheerUpPackage", "icon_event_package_puzzleCheer",
     "Button_PuzzleCheerUpPackage", Click::Registered},
    {EventType::RAINBOW_PACKAGE, "RainbowPackage", "icon_event_package_rainbowBlock", "Button_RainbowPackage",
     Click::Registered},
    {EventType::SPECIAL_PACKAGE, "SpecialPackage", "icon_event_package_special", "Button_SpecialPackage",
     Click::Registered},
    {EventType::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE, "CollectMaterialsNCreateSetPackage", "icon_event_package_30min",
     "Button_DessertShopPackage", Click::Registered},
    {EventType::MOVIE_OPENING_PACKAGE, "MovieOpeningPackage", "icon_event_package_dino", "Button_MovieOpen",
     Click::Registered},
    {EventType::RENEWAL_PACKAGE, "RenewalPackage", "icon_event_package_renewal", "Button_RenewalPackage",
     Click::Registered},
    {EventType::EXAMPLE_PACKAGE, "ExamplePackage", "icon_event_package_yeasiSet", "Button_ExamplePackage",
     Click::Registered},
    {EventType::HIGH_PRICE_PACKAGE, "HighPricePackage", "icon_event_package_1year", "Button_HighPricePackage",
     Click::Registered},
    {EventType::ZAPRON_PACKAGE, "ZapronPackage", "icon_event_package_zapron", "Button_ZapronPackage",
     Click::Registered},
    {EventType::FIZZMO_PACKAGE, "FizzmoPackage", "icon_event_package_fizzmo", "Button_package_fizzmo",
     Click::Registered},
    {EventType::NEW_YEAR_DAY_PACKAGE, "NewYearDayPackage", "icon_event_package_newyear", "Button_NewYearDayPackage",
     Click::Registered},
    {EventType::TIME_PASS_PACKAGE, "TimePassPackage", "icon_event_240_package_30min", "Button_UITimePassPackage",
     Click::Registered},
    {EventType::ACHIEVE_STAGE_PACKAGE, "AchieveStagePackage", "icon_event_package_stageLimited",
     "Button_AchieveStagePackage", Click::Registered},
    {EventType::RANDOM_TIME_PASS_PACKAGE, "RandomTimePassPackage", "icon_event_15minPackage", "Button_15minPackage",
     Click::PackageShop},
    {EventType::MECKLOU_PACKAGE, "MecklouPackage", "icon_event_mecklousPackage", "Button_UIMecklouPackage",
     Click::Registered},
    {EventType::CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR, "CartoonStageNStageContinuousClear",
     "icon_event_cartoon_island", "Button_package_cartoon_island", Click::Registered},
    // Links carry their look and target in the icon's data; the gift boxes are the status
    // bar's own widget. Neither gets a button of this table.
    {EventType::WEB_LINK_1, "WebLink1", nullptr, nullptr, Click::WebLink},
    {EventType::WEB_LINK_2, "WebLink2", nullptr, nullptr, Click::WebLink},
    {EventType::WEB_LINK_3, "WebLink3", nullptr, nullptr, Click::WebLink},
    {EventType::WEB_LINK_4, "WebLink4", nullptr, nullptr, Click::WebLink},
    {EventType::OA_POPUP, "OaPopup", nullptr, nullptr, Click::WebLink},
    {EventType::STAGE_GIFT_BOX, "StageGiftBox", nullptr, nullptr, Click::None},
    {EventType::STAR_GIFT_BOX, "StarGiftBox", nullptr, nullptr, Click::None},
};

// Four buttons show at once, between the right-hand column and the bottom row; from the
// fifth on the bar scrolls.
constexpr size_t kShownWithoutScroll = 4;
// Where the event notes sit: over the left-hand column, the right-hand side being full with
// its buttons and the event bar, and the space under the column being the friends' gate and
// its name; centred on the column (its buttons span 10 to 190) and no wider than 190, so that the
// opened side menu, whose card starts at 206, covers none of it; and how long the stage-open
// alert stays.
constexpr const char* kNoteParent = "Left";
constexpr engine::Vec3 kNotePosition{100, 152, 0};
constexpr int kRewardGap = 4;
constexpr float kOpenStageAlertSeconds = 5;
// The stage-open alert: the space between its words and its number, and the room kept clear at
// each end of its ribbon (the picture's clear margin and its rounded cap).
constexpr float kOpenStageAlertGap = 8;
constexpr float kOpenStageAlertCap = 40;
// The side menu's back grows by one button when the cartoon introduction is offered.
constexpr float kExpandBackHeight = 340, kExpandBackHeightWithCartoon = 406;

// Package buttons that a purchase removes, by type. The dessert-shop package is among them:
// its purchase removes it by this type as well.
constexpr std::pair<int, const char*> kPackageButtons[] = {
    {EventType::GAME_OPENING_PACKAGE, "Button_GameOpeningPackage"},
    {EventType::BEGINNER_PACKAGE, "Button_BeginnerPackage"},
    {EventType::NEW_YEAR_PACKAGE, "Button_NewYearPackage"},
    {EventType::PUZZLE_CHEER_UP_PACKAGE, "Button_PuzzleCheerUpPackage"},
    {EventType::RAINBOW_PACKAGE, "Button_RainbowPackage"},
    {EventType::SPECIAL_PACKAGE, "Button_SpecialPackage"},
    {EventType::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE, "Button_DessertShopPackage"},
    {EventType::MOVIE_OPENING_PACKAGE, "Button_MovieOpen"},
    {EventType::RENEWAL_PACKAGE, "Button_RenewalPackage"},
    {EventType::EXAMPLE_PACKAGE, "Button_ExamplePackage"},
    {EventType::HIGH_PRICE_PACKAGE, "Button_HighPricePackage"},
    {EventType::ZAPRON_PACKAGE, "Button_ZapronPackage"},
    {EventType::FIZZMO_PACKAGE, "Button_package_fizzmo"},
    {EventType::NEW_YEAR_DAY_PACKAGE, "Button_NewYearDayPackage"},
    {EventType::TIME_PASS_PACKAGE, "Button_UITimePassPackage"},
    {EventType::MECKLOU_PACKAGE, "Button_UIMecklouPackage"},
};

// Deep links of web-link icons: their sprite and the menu button they stand for.
struct LinkRow {
    const char* link;
    const char* sprite;
    const char* menuButton;
};
constexpr LinkRow kLinks[] = {
    {"mvtalink://charactergacha", "icon_event_charactergacha", "Button_FriendsGacha"},
    {"mvtalink://eventpresent", "icon_event_eventpresent", ""},
    {"mvtalink://rankingstage", "icon_event_rankingstage", "Button_Ranking"},
    {"mvtalink://pankorogacha", "icon_event_pankorogacha", "Button_PankoroGacha"},
    {"mvtalink://eventemoticon", "icon_event_eventemotion", ""},
    {"mvtalink://secretbook", "icon_event_secretbook", "Button_SecretTool"},
    {"mvtalink://invite", "icon_event_invite", "Button_Invite"},
    {"mvtalink://quest", "icon_event_quest", "Button_Quest"},
    {"mvtalink://gemshop", "icon_event_gemshop", ""},
    {"mvtalink://starbadge", "icon_event_starbadge", "Button_RankingBadge"},
    {"mvtalink://charactercollection", "icon_event_charactercollection", "Button_MyFriends"},
    {"mvtalink://starmap", "icon_event_starmap", "Button_StarMap"},
    {"mvtalink://pankoroshop", "", "Button_MedalShop"},
    {"mvtalink://rankingdecopt", "icon_event_rankingdecopt", "Button_RankingDeco"},
    {"mvtalink://spdecobook", "icon_event_spdecobook", "Button_SpecialDeco"},
};

const EventRow* RowOf(int type) {
    for (const auto& row : kEventRows)
        if (row.type == type) return &row;
    return nullptr;
}

// The kind's name, or the wire name of a type this table does not know.
std::string KindName(int type) {
    if (const EventRow* row = RowOf(type)) return row->kind;
    return Velmor::Enum::EventType_Name(static_cast<EventType>(type));
}
const LinkRow* LinkOf(const std::string& link) {
    for (const auto& row : kLinks)
        if (link == row.link) return &row;
    return nullptr;
}

void Reposition(engine::Node* layout) {
    if (auto* l = layout ? layout->GetComponent<engine::UILayoutBase>() : nullptr) l->Reposition();
}

// An event's own entry, which the menu's click handler does not reach, with the button sound.
std::function<void()> WithClickSound(std::function<void()> action) {
    return [action = std::move(action)] {
        Sound::Play("sfx_003-01");
        action();
    };
}

// A click list of exactly one callback, owned by the button.
void ReplaceClick(engine::Node* button, std::function<void()> action) {
    auto* b = button ? button->GetComponent<engine::UIButton>() : nullptr;
    if (!b) return;
    b->onClick.Clear();
    b->onClick.Add(engine::Callback<>(button, std::move(action)));
}
}  // namespace

// ---- building the bar ------------------------------------------------------------------------

void UIMainMenu::InitEventButtons() {
    if (engine::Node* grid = GetControl("EventButtons"))
        _grid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());
    _originEventButton = engine::Ref<engine::Node>(GetControl("Button_Event"));
    if (_originEventButton) _originEventButton->SetActive(false);
}

void UIMainMenu::ClearEventIcons() {
    if (_grid)
        while (_grid->GetNode()->ChildCount() > 0) engine::DestroyImmediate(_grid->GetNode()->Child(0));
    _eventIcons.clear();
}

std::vector<std::shared_ptr<Velmor::Struct::EventIcon>> UIMainMenu::GetSortedEventIcons() {
    std::vector<std::shared_ptr<Velmor::Struct::EventIcon>> icons;
    if (auto* user = UserDataManager::instance())
        for (const auto& [type, icon] : user->GetEventIcons())
            if (icon) icons.push_back(icon);
    // Stable: equal orders keep the order the icons arrived in, so a bar is the same each time.
    std::vector<std::pair<size_t, std::shared_ptr<Velmor::Struct::EventIcon>>> indexed;
    for (size_t i = 0; i < icons.size(); ++i) indexed.emplace_back(i, icons[i]);
    std::sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second->order(), a.first) < std::pair(b.second->order(), b.first);
    });
    for (size_t i = 0; i < icons.size(); ++i) icons[i] = indexed[i].second;
    return icons;
}

engine::Node* UIMainMenu::CopyEventButton() {
    if (!_originEventButton || !_grid) return nullptr;
    engine::Node* copy = engine::Instantiate(*_originEventButton, _grid->GetNode());
    copy->SetActive(true);
    copy->SetLocalScale(engine::Vec3(1));
    return copy;
}

engine::Node* UIMainMenu::CreateEventButton(const Velmor::Struct::EventIcon& icon, const std::string& sprite,
                                            const std::string& name, std::function<void()> action) {
    engine::Node* copy = CopyEventButton();
    if (!copy) return nullptr;
    copy->SetName(name);
    SetEvnetIconSprite(copy, sprite);
    if (icon.eventtype() != EventType::TRIPLE_VICTORIES) SetEventPeriod(icon.eventtype(), copy, icon.endepochmills());
    engine::Ref<engine::Node> self(copy);
    engine::Ref<UIMainMenu> menu(this);
    // The menu's own click plays the button sound; an event's own entry comes with it.
    if (!action)
        action = [menu, self] {
            if (menu && self) menu->OnClicked(self.Get(), 0);
        };
    // A copy of the action runs: the handler may rebuild the bar and destroy this button.
    ReplaceClick(copy, [menu, action] {
        if (!menu || menu->IsLoginProcess()) return;
        auto run = action;
        run();
    });
    _eventIcons.emplace_back(copy);
    return copy;
}

engine::Node* UIMainMenu::CreateWebViewButton(const Velmor::Struct::EventIcon& icon) {
    engine::Node* copy = CopyEventButton();
    if (!copy) return nullptr;
    // A link button keeps the template's name and shows no countdown.
    if (engine::Node* period = copy->Find("Period")) period->SetActive(false);
    _eventIcons.emplace_back(copy);
    try {
        nlohmann::ordered_json data = nlohmann::ordered_json::parse(icon.extradata());
        auto text = [&](const char* key) {
            auto it = data.find(key);
            return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const std::string image = text("iconImgUrl"), link = text("linkUrl");
        auto inGame = data.find("inGameWebView");
        const bool inGameWebView = inGame == data.end() || !inGame->is_boolean() || inGame->get<bool>();
        if (image.starts_with("http"))
            SetEventIconUrl(copy, image);
        else
            SetEventIcon(copy, link);
        engine::Ref<UIMainMenu> menu(this);
        std::function<void()> action;
        if (icon.eventtype() == EventType::OA_POPUP) {
            // The official account: its page for a follower, else the invitation to follow.
            action = [data, link] {
                if (OAManager::instance()->oaStatus == OAManager::FRIEND_OA) {
                    if (auto& activity = device::Get().activity; activity && !link.empty()) activity->OpenURL(link);
                } else {
                    UIPopupOASimple::RequestEnter(data);
                }
            };
        } else if (inGameWebView) {
            action = [menu, link] {
                if (menu) menu->OnClickEventButtons(link);
            };
        } else {
            action = [link] {
                if (auto& activity = device::Get().activity; activity && !link.empty()) activity->OpenURL(link);
            };
        }
        ReplaceClick(copy, [menu, action] {
            if (!menu || menu->IsLoginProcess()) return;
            auto run = action;
            run();
        });
    } catch (const std::exception& e) {
        engine::Log::Error("event icon {}: {}", KindName(icon.eventtype()), e.what());
    }
    return copy;
}

void UIMainMenu::SetEvnetIconSprite(engine::Node* button, const std::string& sprite) {
    if (auto* s = button->Find("Sprite_Event")) s->SetActive(true);
    if (auto* t = button->Find("Texture_Event")) t->SetActive(false);
    SetSprite(button, "Sprite_Event", sprite);
}

void UIMainMenu::SetEventIconUrl(engine::Node* button, const std::string& url) {
    if (auto* s = button->Find("Sprite_Event")) s->SetActive(false);
    engine::Node* texture = button->Find("Texture_Event");
    if (!texture) return;
    texture->SetActive(true);
    if (auto& load = UIHooks::Get().setTextureFromUrl)
        if (auto* widget = texture->GetComponent<engine::UITexture>()) load(widget, url);
}

void UIMainMenu::SetEventIcon(engine::Node* button, const std::string& link) {
    if (auto* s = button->Find("Sprite_Event")) s->SetActive(true);
    if (auto* t = button->Find("Texture_Event")) t->SetActive(false);
    if (const LinkRow* row = LinkOf(link); row && *row->sprite) SetSprite(button, "Sprite_Event", row->sprite);
}

namespace {
// Puts a bar that no longer scrolls back at a fixed place, its clip unshifted; a rebuilt bar
// also drops any glide still running.
void PlaceScrollView(engine::UIScrollView& scroll, engine::Vec3 at, bool reset) {
    if (reset) scroll.ResetPosition();
    if (auto* panel = scroll.Panel()) panel->SetClipOffset({0, 0});
    scroll.GetNode()->SetLocalPosition(at);
}
}  // namespace

void UIMainMenu::UpdateEventButtons() {
    ClearEventIcons();
    auto icons = GetSortedEventIcons();
    const bool combined = std::any_of(icons.begin(), icons.end(), [](const auto& i) {
        return i->eventtype() == EventType::CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR;
    });
    auto& registered = LobbyActions::EventButtons();
    for (const auto& icon : icons) {
        const int type = icon->eventtype();
        if (combined && (type == EventType::STAGE_CONTINUOUS_CLEAR || type == EventType::CARTOON_STAGE)) continue;
        const EventRow* row = RowOf(type);
        if (!row || row->click == Click::None) continue;
        if (row->click == Click::WebLink) {
            CreateWebViewButton(*icon);
            continue;
        }
        std::function<void()> action;
        if (row->click == Click::Registered) {
            auto it = registered.find(row->name);
            if (it == registered.end() || !it->second) continue;  // its feature is not here yet
            action = WithClickSound(it->second);
        } else if (row->click == Click::HeartShop) {
            action = WithClickSound([] {
                if (auto* ui = UIManager::instance()) ui->OnPopupHeartShop();
            });
        } else if (row->click == Click::PackageShop) {
            // The integrated store on its package tab, where the day's pass is offered.
            action = WithClickSound([] {
                if (auto* ui = UIManager::instance()) ui->OnPopupPackageShop();
            });
        } else if (row->click == Click::Dispatch) {
            // The dispatcher holds input for a moment and plays the sound itself.
            engine::Ref<UIMainMenu> menu(this);
            action = [menu, link = std::string(row->name)] {
                if (menu) menu->OnClickEventButtons(link);
            };
        }
        CreateEventButton(*icon, row->sprite, row->name, action);
    }
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Mission::NRUMission_Push>(); push && push->isvisible()) {
        auto it = registered.find("Button_NRUMission");
        if (it != registered.end() && it->second) {
            Velmor::Struct::EventIcon empty;
            if (engine::Node* b =
                    CreateEventButton(empty, "icon_event_NRUmission", "Button_NRUMission", WithClickSound(it->second)))
                if (auto* alert = b->Find("Sprite_Alert_bg")) alert->SetActive(push->existreward());
        }
    }
    if (_grid) _grid->Reposition();
    const size_t n = _eventIcons.size();
    SetActive("EventScrollBar", n > kShownWithoutScroll);
    if (engine::Node* view = GetControl("EventScrollView"))
        if (auto* scroll = view->GetComponent<engine::UIScrollView>()) {
            if (n <= kShownWithoutScroll) PlaceScrollView(*scroll, engine::Vec3(4, 0, 0), true);
            scroll->SetEnabled(n > kShownWithoutScroll);
        }
}

void UIMainMenu::SetEventPeriod(int eventType, engine::Node* button, int64_t endEpochMillis) {
    engine::Node* period = button->Find("Period");
    const double remain = TotalSeconds(DateTimeFromEpochMillis(endEpochMillis) - DeviceUtcNow());
    // An ended event keeps the template's look.
    if (!period || remain <= 0) return;
    period->SetActive(true);
    auto* labelNode = period->Find("Label_Period");
    auto* label = labelNode ? labelNode->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    label->SetText("");
    // One countdown per label, kept when the bar is rebuilt over the same button.
    auto* timer = labelNode->GetComponent<EventTimer>();
    if (!timer) timer = labelNode->AddComponent<EventTimer>();
    timer->RemainTimeDisplayLabel = engine::Ref<engine::UILabel>(label);
    timer->SetEnabled(true);
    timer->SetExpireDate(static_cast<EventType>(eventType), button, static_cast<int64_t>(remain * 1000), false);
}

// ---- clicks ------------------------------------------------------------------------------------

void UIMainMenu::OnClickEventButtons(const std::string& link) {
    if (auto* root = VXCommon::Existing()) root->SetInputDiable(0.3f);
    if (link.starts_with("http")) {
        UIWebView::title.clear();
        UIWebView::url = link;
        if (auto* ui = UIManager::instance())
            ui->CreateUINow(E_UI_LAYER_POPUP, "UI_WebView", E_UI_CREATE_MODE_ADDITIVE, false);
        return;
    }
    if (link == "Button_OvvoStampEvent") {
        Sound::Play("sfx_003-01");
        OpenFromButton("UI_StampEvent", E_UI_CREATE_MODE_ADDITIVE, false);
        return;
    }
    const LinkRow* row = LinkOf(link);
    if (!row) return;
    if (link == "mvtalink://eventpresent") {
        FenwaPromotion::instance()->ShowPromotionWebview();
    } else if (link == "mvtalink://gemshop") {
        if (UIMainStatus::instance)
            if (engine::Node* gem = UIMainStatus::instance->GetControl("Gem"))
                UIMainStatus::instance->OnClicked(gem, 0);
    } else if (*row->menuButton) {
        ClickByName(row->menuButton);
    }
}

// ---- removals ----------------------------------------------------------------------------------

void UIMainMenu::RemoveEventIcon(int eventType) {
    const char* name = nullptr;
    for (const auto& [type, button] : kPackageButtons)
        if (type == eventType) name = button;
    if (auto* user = UserDataManager::instance()) user->m_EventIcons.Erase(static_cast<EventType>(eventType));
    if (!name) return;
    auto it =
        std::find_if(_eventIcons.begin(), _eventIcons.end(), [&](const auto& b) { return b && b->Name() == name; });
    if (it == _eventIcons.end()) return;
    engine::Node* button = it->Get();
    _eventIcons.erase(it);
    engine::DestroyImmediate(button);
    if (_grid) _grid->Reposition();
    if (_eventIcons.size() <= kShownWithoutScroll) {
        SetActive("EventScrollBar", false);
        if (engine::Node* view = GetControl("EventScrollView"))
            if (auto* scroll = view->GetComponent<engine::UIScrollView>()) {
                PlaceScrollView(*scroll, engine::Vec3(0, 0, 0), false);
                scroll->SetEnabled(false);
            }
    }
}

namespace {
constexpr EventType kFirstPurchaseOffers[] = {EventType::BEGINNER_PACKAGE, EventType::EXAMPLE_PACKAGE};
}  // namespace

void UIMainMenu::RemoveFirstPurchaseIcon() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::BeginnerPackageEvent_PopupNotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::ExamplePackageEvent_PopupNotiPush>();
    auto* user = UserDataManager::instance();
    for (EventType type : kFirstPurchaseOffers)
        if (user && user->HasEventIcon(type)) RemoveEventIcon(type);
}

namespace {
// A package bought with no lobby standing (the offer after failed stages, on the stage
// screens) takes its offers away all the same: the next lobby neither pops them up nor builds
// their buttons. With the lobby open, its own listeners do this and take the buttons away.
const bool kOffersDroppedWithoutLobby = [] {
    auto& changes = PlayerChanges::Get();
    changes.firstPurchaseMade.Add([] {
        if (UIMainMenu::instance) return;
        NetworkControl::RemoveCachedMessage<Velmor::Event::BeginnerPackageEvent_PopupNotiPush>();
        NetworkControl::RemoveCachedMessage<Velmor::Event::ExamplePackageEvent_PopupNotiPush>();
        if (auto* user = UserDataManager::instance())
            for (EventType type : kFirstPurchaseOffers)
                if (user->HasEventIcon(type)) user->m_EventIcons.Erase(type);
    });
    changes.packageSoldOut.Add([](int eventType) {
        if (UIMainMenu::instance) return;
        if (auto* user = UserDataManager::instance()) user->m_EventIcons.Erase(static_cast<EventType>(eventType));
    });
    return true;
}();
}  // namespace

void UIMainMenu::RemoveCustomEventIcon(int eventType) {
    engine::Log::Info("RemoveCustomEventIcon  type = {}", KindName(eventType));
    switch (eventType) {
        case EventType::STAGE_GIFT_BOX:
        case EventType::STAR_GIFT_BOX:
            if (UIMainStatus::instance)
                if (engine::Node* widget =
                        UIMainStatus::instance->GetNode()->FindDeep("UI_MainStatus_GiftBoxEvent", true))
                    engine::Destroy(widget);
            break;
        case EventType::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD:
            if (engine::Node* note = GetNode()->FindDeep("UI_MainMenu_StageClearPointNRoyalPassRewardEvent", true)) {
                engine::Destroy(note);
                // The turns go on at once with the notes left, so that none waits hidden.
                if (_noteTurns) {
                    StopRoutine(*_noteTurns);
                    _noteTurns = StartRoutine(TakeNoteTurns());
                }
            }
            break;
        case EventType::INTRODUCE_CARTOON:
            if (_isOpenMenu) RequestConfirmNewWorld();
            set_isOpenMenu(false);
            break;
        default: break;
    }
}

// ---- the side menu's cartoon introduction ------------------------------------------------------

namespace {
// The side menu's card and its column of buttons, as tall as the buttons need. With the
// cartoon introduction the card grows upwards only: its bottom edge stays above the play
// button, and the column stays centred on the card.
void FitExpandCard(engine::Node* back, engine::Node* column, bool withCartoon) {
    const float height = withCartoon ? kExpandBackHeightWithCartoon : kExpandBackHeight;
    const float lift = (height - kExpandBackHeight) * 0.5f;
    if (auto* sprite = back ? back->GetComponent<engine::UISprite>() : nullptr) {
        sprite->SetSize(engine::Vec2(sprite->Size().x, height));
        back->SetLocalPosition(engine::Vec3(back->LocalPosition().x, lift, back->LocalPosition().z));
    }
    if (!column) return;
    column->SetLocalPosition(engine::Vec3(column->LocalPosition().x, lift, column->LocalPosition().z));
    Reposition(column);
}
}  // namespace

void UIMainMenu::UpdateIntroduceCartoonEvent() {
    if (_isOpenMenu) return;
    engine::Node* grid = GetControl("ExpandGrid");
    engine::Node* button = grid ? grid->FindDeep("Button_IntroduceCartoon", true) : nullptr;
    engine::Node* back = GetNode()->FindDeep("ExpandBG", true);
    engine::Node* column = grid ? grid->FindDeep("ExpandButtons", true) : nullptr;
    if (!NetworkControl::IsCachedMessage<Velmor::Event::IntroduceCartoonEvent_NotiPush>()) {
        if (button) engine::DestroyImmediate(button);
        FitExpandCard(back, column, false);
        return;
    }
    if (button) return;
    auto proto = UITemplates::Lookup("Assets/AssetBundles/UI_Prefabs/Button_IntroduceCartoon.prefab");
    if (!proto || !column) return;
    button = engine::Instantiate(*proto, column);
    button->SetName("Button_IntroduceCartoon");
    button->SetLocalScale(engine::Vec3(1));
    // The template counts its widgets' depths from its own start: they are lifted by those of
    // the menu's first button, so that the menu's card, drawn under its buttons, does not cover
    // this one.
    if (auto* first = column->ChildCount() > 0 ? column->Child(0)->GetComponent<engine::UIWidget>() : nullptr)
        for (auto* widget : button->GetComponentsInChildren<engine::UIWidget>(true))
            widget->SetDepth(widget->Depth() + first->Depth());
    FitExpandCard(back, column, true);
    ReplaceClick(button, [] { LobbyActions::RunEventButton("Button_IntroduceCartoonEvent"); });
}

// ---- the stage-open alert and the event notes ----------------------------------------------------

void UIMainMenu::UpdateOpenStage() {
    SetActive("StageOpenAlert", isOpenStage);
    if (!isOpenStage) {
        InitEventInfoes();
        return;
    }
    auto* user = UserDataManager::instance();
    SetLabelText("Label_OpenLevel", std::to_string(user ? user->GetLastStage() : 0));
    FitOpenStageAlert();
    engine::Ref<UIMainMenu> self(this);
    StartRoutine([](engine::Ref<UIMainMenu> self) -> engine::Routine {
        co_await engine::Seconds(kOpenStageAlertSeconds);
        if (self) self->HideOpenStageAlert();
    }(self));
}

// The alert's words and the stage number stand side by side, centred on its ribbon, which
// grows past its template width when both need more room (a four-digit stage beside a long
// phrase), so that neither reaches the ribbon's rounded ends.
void UIMainMenu::FitOpenStageAlert() {
    engine::Node* alert = GetControl("StageOpenAlert");
    auto* back = alert ? YUUtils::FindComponent<engine::UISprite>(alert, "AlertBack") : nullptr;
    auto* words = alert ? YUUtils::FindComponent<engine::UILabel>(alert, "Label_OpenStage") : nullptr;
    auto* number = alert ? YUUtils::FindComponent<engine::UILabel>(alert, "Label_OpenLevel") : nullptr;
    if (!back || !words || !number) return;
    if (_openAlertWidth == 0) _openAlertWidth = back->Size().x;
    const float wordsWidth = words->PrintedSize().x, numberWidth = number->PrintedSize().x;
    const float content = wordsWidth + kOpenStageAlertGap + numberWidth;
    back->SetSize(engine::Vec2(std::max(_openAlertWidth, content + 2 * kOpenStageAlertCap), back->Size().y));
    const float centre = back->GetNode()->LocalPosition().x, start = centre - content / 2;
    auto place = [](engine::UILabel* label, float x) {
        engine::Node* node = label->GetNode();
        node->SetLocalPosition(engine::Vec3(x, node->LocalPosition().y, node->LocalPosition().z));
    };
    place(words, start + wordsWidth / 2);
    place(number, start + wordsWidth + kOpenStageAlertGap + numberWidth / 2);
}

void UIMainMenu::HideOpenStageAlert() {
    SetActive("StageOpenAlert", false);
    InitEventInfoes();
}

void UIMainMenu::InitEventInfoes() {
    InitMainStageClearStampEvent();
    InitMainStageClearRazorivEvent();
    InitStageClearPointNRoyalPassRewardEvent();
    // The notes stand in one place: two or more take turns there rather than hide one another.
    if (_eventNotes.size() > 1 && !_noteTurns) _noteTurns = StartRoutine(TakeNoteTurns());
}

engine::Routine UIMainMenu::TakeNoteTurns() {
    for (size_t turn = 0;; ++turn) {
        std::erase_if(_eventNotes, [](const engine::Ref<engine::Node>& note) { return !note || note->IsDestroying(); });
        if (_eventNotes.empty()) break;
        const size_t shown = turn % _eventNotes.size();
        for (size_t i = 0; i < _eventNotes.size(); ++i) _eventNotes[i]->SetActive(i == shown);
        co_await engine::Seconds(kNoteTurnSeconds);
    }
    _noteTurns.reset();
}

engine::Node* UIMainMenu::CreateEventNote(const std::string& templateName) {
    auto proto = UITemplates::Lookup(templateName);
    engine::Node* parent = GetControl(kNoteParent);
    if (!proto || !parent) return nullptr;
    engine::Node* note = engine::Instantiate(*proto, parent);
    note->SetLocalScale(engine::Vec3(1));
    note->SetLocalPosition(kNotePosition);
    _eventNotes.emplace_back(note);
    return note;
}

namespace {
// A stage-clear note: the stage to clear and the reward it brings.
template <class Push>
void FillStageClearNote(UIMainMenu& menu, const std::string& templateName, const Push& push) {
    engine::Node* note = menu.CreateEventNote(templateName);
    if (!note) return;
    UIBase::SetLabelText(note, "Label_Desc",
                         engine::Format(YUUtils::GetText("event_stage_clear_stamp_3"), push.clearstageno()));
    engine::Node* reward = note->FindDeep("Reward", true);
    if (!reward) return;
    // The reward's icon and count side by side, centred with a gap of 4.
    const auto& r = push.reward();
    auto* sprite = UIBase::SetSprite(reward, "Sprite_Reward", ItemUtil::GetSpriteName(r.itemtype(), r.itemsid()));
    auto* label = UIBase::SetLabelText(reward, "Label_Reward", engine::FormatValue(r.itemqty(), "x#0"));
    if (sprite && label) {
        auto [spriteX, labelX] = ItemUtil::CenterAlignOffsets(static_cast<int>(sprite->Size().x), kRewardGap,
                                                              static_cast<int>(label->PrintedSize().x));
        sprite->GetNode()->SetLocalPosition(engine::Vec3(spriteX, 0, 0));
        label->GetNode()->SetLocalPosition(engine::Vec3(labelX, 0, 0));
    }
}
}  // namespace

void UIMainMenu::InitMainStageClearStampEvent() {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::MainStageClearStampEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::MainStageClearStampEvent_NotiPush>();
    if (push) FillStageClearNote(*this, "UI_MainMenu_MainStageClearStampEvent.prefab", *push);
}

void UIMainMenu::InitMainStageClearRazorivEvent() {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::RazorivEvent_NextStageRewardNotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::RazorivEvent_NextStageRewardNotiPush>();
    if (push) FillStageClearNote(*this, "UI_MainMenu_MainStageClearRazorivEvent.prefab", *push);
}

void UIMainMenu::InitStageClearPointNRoyalPassRewardEvent() {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<Velmor::Event::StageClearPointNRoyalPassRewardEvent_NotiPush>();
    if (!push) return;
    engine::Node* note = CreateEventNote("UI_MainMenu_StageClearPointNRoyalPassRewardEvent.prefab");
    if (!note) return;
    note->SetName("UI_MainMenu_StageClearPointNRoyalPassRewardEvent");
    UIBase::SetLabelText(note, "Label_Desc", YUUtils::GetText("text_friend_point_main_10"));
    UIBase::SetLabelText(note, "Label_Reward_Count", engine::Format("+{0}", push->rewardpoint()));
}
