// The event button bar: one button per running event, package and web link, rebuilt from the
// player's event icons, with its countdown; removal after a purchase; the stage-open alert.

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
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/date_time.h"
#include "game/core/extension.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/lobby/lobby_actions.h"
#include "game/lobby/ui_main_menu.h"
#include "game/platform/oa_popup.h"
#include "game/platform/web_view.h"
#include "game/ui/ui_hooks.h"
#include "local/device/device.h"

namespace {
using Velmor::Enum::EventType;

// How a button acts when tapped: through the menu's own click handler, or through the
// action its feature registered under the button name.
enum class Click { Menu, Registered };

struct EventRow {
    int type;
    const char* sprite;
    const char* name;
    Click click;
};

// Event buttons by type, in no particular order (the bar follows the icons' `order`).
constexpr EventRow kEventRows[] = {
    {1000100, "icon_event_endContents", "Button_EndContents", Click::Registered},
    {2000400, "icon_event_stamp_mecklo", "Button_OvvoStampEvent", Click::Registered},
    {2000500, "icon_event_gift", "Button_OvvoPrizePromotion", Click::Menu},
    {2000600, "icon_event_333", "Button_TripleVictories", Click::Menu},
    {2000700, "icon_event_spaceOpen", "Button_UniverseStage", Click::Registered},
    {2000800, "icon_event_tilvi", "Button_TilviEvent", Click::Registered},
    {2000900, "icon_event_razoriv", "Button_RazorivEvent", Click::Registered},
    {2001000, "icon_event_xmas", "Button_XmasGiftCollect", Click::Registered},
    {2001100, "icon_event_blockRanking", "SpecialBlockBattle", Click::Registered},
    {2001200, "icon_event_blossom", "EventBlockCollectNExchange", Click::Registered},
    {2001300, "icon_event_tuppitz", "ConceptStage", Click::Registered},
    {2001400, "icon_event_stampStage", "MainStageClearStamp", Click::Registered},
    {2001600, "icon_event_bingo", "Button_Bingo", Click::Registered},
    {2001700, "icon_event_bakery", "Button_DessertShop", Click::Registered},
    {2002000, "icon_event_tower", "Button_PankoroTower", Click::Registered},
    {2002100, "icon_event_emoticon_dino", "Button_OvvoStickerLogin", Click::Registered},
    {2002300, "icon_event_sushi", "Button_FindSecretTool", Click::Registered},
    {2002400, "icon_event_stampItemUse", "Button_ItemStamp", Click::Registered},
    {2002500, "icon_event_island", "Button_StageContinuousClear", Click::Registered},
    {2002600, "icon_event_racing", "Button_Racing", Click::Registered},
    {2002700, "icon_event_coinCollect", "Button_EventBlockCollectAccumulate", Click::Registered},
    {2002800, "icon_event_friendPoint_tuppitz", "Button_StageClearPointNRoyalPassReward", Click::Registered},
    {2002900, "icon_event_cartoon", "CartoonStage", Click::Registered},
    {2003000, "icon_event_melonBread", "Button_EventBlockCollectNRoyalPassReward", Click::Registered},
    {2003100, "icon_event_music", "Button_GroupStageClear", Click::Registered},
    {2003200, "icon_event_birthday_wenna", "Button_BirthdayStage", Click::Registered},
    {2003500, "icon_event_cakeCollect_valentine", "Button_CakeCollect", Click::Registered},
    {2003800, "icon_event_newyear_lottery", "Button_NewYearLottery", Click::Registered},
    {2003900, "icon_event_240_chaSkill", "Button_UIChallengeSuccessiveVictories", Click::Registered},
    {3000900, "icon_event_heartTicket_all", "Button_HpTimePassSale", Click::Registered},
    {4000600, "icon_event_mecklo", "Button_IntroduceCartoonEvent", Click::Registered},
    {5000100, "icon_event_package_open", "Button_GameOpeningPackage", Click::Menu},
    {5000200, "icon_event_package_beginner", "Button_BeginnerPackage", Click::Menu},
    {5000400, "icon_event_package_newYear2021", "Button_NewYearPackage", Click::Registered},
    {5000500, "icon_event_package_puzzleCheer", "Button_PuzzleCheerUpPackage", Click::Registered},
    {5000600, "icon_event_package_rainbowBlock", "Button_RainbowPackage", Click::Registered},
    {5000700, "icon_event_package_special", "Button_SpecialPackage", Click::Registered},
    {5000900, "icon_event_package_30min", "Button_DessertShopPackage", Click::Registered},
    {5001000, "icon_event_package_dino", "Button_MovieOpen", Click::Registered},
    {5001100, "icon_event_package_renewal", "Button_RenewalPackage", Click::Registered},
    {5001200, "icon_event_package_yeasiSet", "Button_ExamplePackage", Click::Registered},
    {5001300, "icon_event_package_1year", "Button_HighPricePackage", Click::Registered},
    {5001400, "icon_event_package_zapron", "Button_ZapronPackage", Click::Registered},
    {5001500, "icon_event_package_fizzmo", "Button_package_fizzmo", Click::Registered},
    {5001600, "icon_event_package_newyear", "Button_NewYearDayPackage", Click::Registered},
    {5001700, "icon_event_240_package_30min", "Button_UITimePassPackage", Click::Registered},
    {5001800, "icon_event_package_stageLimited", "Button_AchieveStagePackage", Click::Registered},
    {5001900, "icon_event_15minPackage", "Button_15minPackage", Click::Registered},
    {5002000, "icon_event_mecklousPackage", "Button_UIMecklouPackage", Click::Registered},
    {999000100, "icon_event_cartoon_island", "Button_package_cartoon_island", Click::Registered},
};

constexpr int kCombinedCartoonIsland = 999000100;
constexpr int kTripleVictories = 2000600;
constexpr int kContinuousClear = 2002500;
constexpr int kCartoonStage = 2002900;
constexpr size_t kShownWithoutScroll = 3;

// Package buttons that a purchase removes, by type. The dessert-shop package is among them:
// its purchase removes it by this type as well.
constexpr std::pair<int, const char*> kPackageButtons[] = {
    {5000100, "Button_GameOpeningPackage"}, {5000200, "Button_BeginnerPackage"},
    {5000400, "Button_NewYearPackage"},     {5000500, "Button_PuzzleCheerUpPackage"},
    {5000600, "Button_RainbowPackage"},     {5000700, "Button_SpecialPackage"},
    {5000900, "Button_DessertShopPackage"}, {5001000, "Button_MovieOpen"},
    {5001100, "Button_RenewalPackage"},     {5001200, "Button_ExamplePackage"},
    {5001300, "Button_HighPricePackage"},   {5001400, "Button_ZapronPackage"},
    {5001500, "Button_package_fizzmo"},     {5001600, "Button_NewYearDayPackage"},
    {5001700, "Button_UITimePassPackage"},  {5002000, "Button_UIMecklouPackage"},
};

// Deep links of web-link icons: their sprite and the menu button they stand for.
struct LinkRow {
    const char* link;
    const char* sprite;
    const char* menuButton;
};
constexpr LinkRow kLinks[] = {
    {"mvtalink://charactergacha", "icon_event_charactergacha", "Button_FriendsGacha"},
    {"mvtalink://eventpresent", "icon_event_eventpresent", "Button_OvvoPrizePromotion"},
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
}  // namespace

void UIMainMenu::InitEventButtons() {
    if (engine::Node* grid = GetControl("EventButtons"))
        _grid = engine::Ref<engine::UIGrid>(grid->GetComponent<engine::UIGrid>());
    _originEventButton = engine::Ref<engine::Node>(GetControl("Button_Event"));
    if (_originEventButton) _originEventButton->SetActive(false);
}

void UIMainMenu::ClearEventIcons() {
    if (_grid)
        for (size_t i = 0; i < _grid->GetNode()->ChildCount(); ++i)
            engine::DestroyImmediate(_grid->GetNode()->Child(i));
    _eventIcons.clear();
}

engine::Node* UIMainMenu::CreateEventButton(const Velmor::Struct::EventIcon& icon, const std::string& sprite,
                                            const std::string& name, std::function<void()> action) {
    if (!_originEventButton || !_grid) return nullptr;
    engine::Node* copy = engine::Instantiate(*_originEventButton, _grid->GetNode());
    copy->SetActive(true);
    copy->SetLocalScale(engine::Vec3(1));
    copy->SetName(name);
    if (auto* s = copy->Find("Sprite_Event")) s->SetActive(true);
    if (auto* t = copy->Find("Texture_Event")) t->SetActive(false);
    SetSprite(copy, "Sprite_Event", sprite);
    if (icon.eventtype() != kTripleVictories) SetEventPeriod(icon.eventtype(), copy, icon.endepochmills());
    engine::Ref<engine::Node> self(copy);
    engine::Ref<UIMainMenu> menu(this);
    if (!action)
        action = [menu, self] {
            if (menu && self) menu->OnClicked(self.Get(), 0);
        };
    if (auto* button = copy->GetComponent<engine::UIButton>()) {
        button->onClick.Clear();
        // A copy of the action: the handler may rebuild the bar and destroy this button.
        button->onClick.Add(engine::Callback<>(copy, [menu, action] {
            if (!menu || menu->IsLoginProcess()) return;
            if (auto& play = UIHooks::Get().playEffSound) play("sfx_003-01");
            auto run = action;
            run();
        }));
    }
    _eventIcons.emplace_back(copy);
    return copy;
}

void UIMainMenu::UpdateEventButtons() {
    ClearEventIcons();
    auto* user = UserDataManager::instance();
    if (!user) return;
    std::vector<std::shared_ptr<Velmor::Struct::EventIcon>> icons;
    for (const auto& [type, icon] : user->GetEventIcons())
        if (icon) icons.push_back(icon);
    // By order; equal orders by type, so that the same icons always give the same bar.
    std::sort(icons.begin(), icons.end(), [](const auto& a, const auto& b) {
        return std::pair(a->order(), static_cast<int>(a->eventtype())) <
               std::pair(b->order(), static_cast<int>(b->eventtype()));
    });
    bool combined =
        std::any_of(icons.begin(), icons.end(), [](const auto& i) { return i->eventtype() == kCombinedCartoonIsland; });
    auto& registered = LobbyActions::EventButtons();
    for (const auto& icon : icons) {
        int type = icon->eventtype();
        if (combined && (type == kContinuousClear || type == kCartoonStage)) continue;
        if (type == 4000100 || type == 4000200 || type == 4000300 || type == 4000400 || type == 4000700) {
            // Web links open the web view; other links stand for a menu button.
            std::string link;
            try {
                link = nlohmann::json::parse(icon->extradata()).value("linkUrl", std::string());
            } catch (const std::exception& e) {
                engine::Log::Error("event icon {}: {}", type, e.what());
                continue;
            }
            if (type == 4000700) {  // the official-account invitation
                nlohmann::ordered_json data = nlohmann::ordered_json::parse(icon->extradata(), nullptr, false);
                CreateEventButton(*icon, "icon_event_gift", "Button_Event", [data] {
                    std::string url = data.is_object() ? data.value("linkUrl", std::string()) : std::string();
                    if (OAManager::instance()->oaStatus == OAManager::FRIEND_OA) {
                        if (!url.empty()) device::Get().activity->OpenURL(url);
                    } else {
                        UIPopupOASimple::RequestEnter(data.is_object() ? data : nlohmann::ordered_json::object());
                    }
                });
                continue;
            }
            if (link.starts_with("http")) {
                engine::Ref<UIMainMenu> menu(this);
                engine::Node* b = CreateEventButton(*icon, "icon_events", "Button_Event", [menu, link] {
                    if (menu) menu->OnClickEventButtons(link);
                });
                if (engine::Node* period = b ? b->Find("Period") : nullptr) period->SetActive(false);
                continue;
            }
            for (const auto& row : kLinks)
                if (link == row.link && *row.menuButton && *row.sprite) {
                    std::string target = row.menuButton;
                    engine::Ref<UIMainMenu> menu(this);
                    engine::Node* b = CreateEventButton(*icon, row.sprite, "Button_Event", [menu, target] {
                        if (menu) menu->OnClickEventButtons(target);
                    });
                    if (engine::Node* period = b ? b->Find("Period") : nullptr) period->SetActive(false);
                }
            continue;
        }
        const EventRow* row = RowOf(type);
        if (!row) continue;
        std::function<void()> action;
        if (row->click == Click::Registered) {
            auto it = registered.find(row->name);
            if (it == registered.end() || !it->second) continue;  // its feature is not here yet
            action = it->second;
        }
        CreateEventButton(*icon, row->sprite, row->name, action);
    }
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Mission::NRUMission_Push>(); push && push->isvisible()) {
        auto it = registered.find("Button_NRUMission");
        if (it != registered.end() && it->second) {
            Velmor::Struct::EventIcon empty;
            if (engine::Node* b = CreateEventButton(empty, "icon_event_NRUmission", "Button_NRUMission", it->second))
                if (auto* alert = b->Find("Sprite_Alert_bg")) alert->SetActive(push->existreward());
        }
    }
    // The side menu's way to the cartoon introduction, while its notice is cached.
    SetActive("Button_IntroduceCartoon",
              NetworkControl::IsCachedMessage<Velmor::Event::IntroduceCartoonEvent_NotiPush>());
    if (_grid) _grid->Reposition();
    size_t n = _eventIcons.size();
    SetActive("EventScrollBar", n > kShownWithoutScroll);
    if (engine::Node* view = GetControl("EventScrollView"))
        if (auto* scroll = view->GetComponent<engine::UIScrollView>()) {
            if (n <= kShownWithoutScroll) scroll->ResetPosition();
            scroll->SetEnabled(n > kShownWithoutScroll);
        }
}

void UIMainMenu::SetEventPeriod(int eventType, engine::Node* button, int64_t endEpochMillis) {
    engine::Node* period = button->Find("Period");
    double remain = TotalSeconds(DateTimeFromEpochMillis(endEpochMillis) - DeviceUtcNow());
    if (!period || remain <= 0) {
        if (period) period->SetActive(false);
        return;
    }
    period->SetActive(true);
    auto* labelNode = period->Find("Label_Period");
    auto* label = labelNode ? labelNode->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    label->SetText("");
    engine::Ref<engine::UILabel> ref(label);
    engine::Ref<UIMainMenu> menu(this);
    engine::Ref<engine::Node> owner(button);
    // Days, hours and minutes left, once a second; "00:00:00" at the end.
    StartRoutine([](engine::Ref<engine::UILabel> label, engine::Ref<UIMainMenu> menu, engine::Ref<engine::Node> owner,
                    int type, double remain) -> engine::Routine {
        for (; remain > 0 && label; remain -= 1) {
            int total = static_cast<int>(remain);
            label->SetText(engine::Format("{0:D2}:{1:D2}:{2:D2}", total / 86400, total / 3600 % 24, total / 60 % 60));
            co_await engine::Seconds(1);
        }
        if (label) label->SetText("00:00:00");
        if (menu && owner) menu->OnFinishTimer(type, owner.Get());
    }(ref, menu, owner, eventType, remain));
}

void UIMainMenu::OnClickEventButtons(const std::string& link) {
    if (auto* root = VXCommon::Existing()) root->SetInputDiable(0.3f);
    if (link.starts_with("http")) {
        UIWebView::Open(YUUtils::GetText("text_webview_event"), link);
        return;
    }
    for (const auto& row : kLinks)
        if (link == row.link) {
            if (*row.menuButton) ClickByName(row.menuButton);
            return;
        }
    if (link == "Button_OvvoStampEvent") {
        if (auto& play = UIHooks::Get().playEffSound) play("sfx_003-01");
        OpenPopupNow("UI_StampEvent", E_UI_CREATE_MODE_ADDITIVE, false);
        return;
    }
    // A menu button's own name (the web links that stand for one).
    if (link.starts_with("Button_")) ClickByName(link);
}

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
                scroll->ResetPosition();
                scroll->SetEnabled(false);
            }
    }
}

void UIMainMenu::RemoveFirstPurchaseIcon() {
    // TODO(store): the cached beginner and example package popup pushes are removed here too.
    auto* user = UserDataManager::instance();
    if (user && user->HasEventIcon(static_cast<EventType>(5000200))) RemoveEventIcon(5000200);
    if (user && user->HasEventIcon(static_cast<EventType>(5001200))) RemoveEventIcon(5001200);
}

void UIMainMenu::RemoveCustomEventIcon(int eventType) {
    // TODO(events): an event's own widget in the lobby (the gift box) goes with its icon.
    (void)eventType;
}

void UIMainMenu::UpdateOpenStage() {
    // The alert over the play button when a new stage has opened.
    SetActive("StageOpenAlert", isOpenStage);
    if (!isOpenStage) HideOpenStageAlert();
}

void UIMainMenu::HideOpenStageAlert() {
    SetActive("StageOpenAlert", false);
    // TODO(events): the stamp, razoriv and pass notes of the running events.
}
