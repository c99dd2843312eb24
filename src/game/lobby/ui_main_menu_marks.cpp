// Marks and counters on the menu's buttons: mail, new world, gacha tags, the advert gift.

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/character_info.h"
#include "game/core/data_control.h"
#include "game/core/date_time.h"
#include "game/core/extension_protobuf.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_effects.h"

namespace {
using Velmor::Enum::EventType;
// The advert gift's countdown: hours of the day, minutes and seconds (whole days not shown).
constexpr std::string_view kAdTimeFormat = "hh\\:mm\\:ss";

// Here tag names the node SetTag looks up, key is the text key for YUUtils::GetText, and type
// holds an EventType value as an int.
struct TagRow {
    int type;
    const char* tag;
    const char* key;
};
// Later rows overwrite earlier ones on the same tag.
constexpr TagRow kGachaTags[] = {
    {EventType::CHARACTER_GACHA_RATIO_UP, "SetRatioUp_Tag", "text_character_gacha_prob_4"},
    {EventType::CHARACTER_GACHA_SET_RATIO_UP, "SetRatioUp_Tag", "text_gacha_prob_up_set_2"},
    {EventType::CHARACTER_GACHA_BONUS, "GachaBonus_Tag", "gacha_5add1_text_4"},
    {EventType::CHARACTER_GACHA_PRODUCTION_SKIIL_RATIO_UP, "SetRatioUp_Tag", "text_percentup_produce"},
    {EventType::CHARACTER_GACHA_ACTIVE_SKILL_RATIO_UP, "SetRatioUp_Tag", "text_percentup_puzzle"},
    {EventType::CHARACTER_GACHA_SECRET_TOOL_RATIO_UP, "SetRatioUp_Tag", "text_percentup_secret"},
};

// A mark follows the list: an entry the server still lists shows its mark, expired or not.
bool Has(int type) {
    auto* user = UserDataManager::instance();
    return user && user->GetEventIcons().Contains(static_cast<EventType>(type));
}
// A null group or a tag that is not found is passed over, so callers need not check first. A shown
// tag gets its text on whichever of the two labels exists; hiding leaves the old text in place.
void SetTag(engine::Node* group, const char* tag, bool shown, const std::string& text) {
    // The tags stand in the group's own row ("Grid_Tag"), not directly under it.
    engine::Node* node = group ? group->FindDeep(tag) : nullptr;
    if (!node) return;
    node->SetActive(shown);
    if (!shown) return;
    for (const char* name : {"Label_Sale_Yellow", "Label_Sale_Red"})
        if (auto* l = node->Find(name)) l->GetComponent<engine::UILabel>()->SetText(text);
}
}  // namespace

// The callbacks are kept in _observers so that removal hands over the ones that were added; with
// nothing registered, removal does nothing.
void UIMainMenu::AddObservers(bool add) {
    if (add) {
        _observers = {engine::Callback<>(this, &UIMainMenu::UpdateMailCount),
                      engine::Callback<>(this, &UIMainMenu::UpdateSpecialDeco),
                      engine::Callback<>(this, &UIMainMenu::UpdateEventIcons),
                      engine::Callback<>(this, &UIMainMenu::UpdateEventButtons),
                      engine::Callback<>(this, &UIMainMenu::UpdateShareReward),
                      engine::Callback<>(this, &UIMainMenu::UpdateRoomDeco),
                      engine::Callback<>(this, &UIMainMenu::UpdateNewWorld),
                      engine::Callback<>(this, &UIMainMenu::UpdateEventButtons)};
    }
    // Paired with _observers by position: entry i is the push that handler i answers.
    // EventIconRefreshPush stands twice because it drives two handlers. A push added or moved in
    // one list needs the same change in the other.
    static const char* kTypes[] = {"Velmor.Mail.MailCountSyncPush",
                                   "Velmor.Mission.SpecialDecoCollectionRewardPush",
                                   "Velmor.Event.EventIconRefreshPush",
                                   "Velmor.Event.EventIconRefreshPush",
                                   "Velmor.Mission.TownPhotoSharingRewardStatusPush",
                                   "Velmor.Mission.StickerDecoIconPush",
                                   "Velmor.World.NewWorldNotiPush",
                                   "Velmor.Mission.NRUMission_Push"};
    for (size_t i = 0; i < _observers.size(); ++i) {
        if (add)
            NetworkControl::AddMessageObserver(kTypes[i], _observers[i]);
        else
            NetworkControl::RemoveMessageObserver(kTypes[i], _observers[i]);
    }
    if (!add) _observers.clear();
}

// A push flagged new shows "N" in place of the number; otherwise a total of 12 shows as "12".
// Until a push is cached, the label and its badge stay as they are.
void UIMainMenu::UpdateMailCount() {
    auto push = NetworkControl::GetCachedMessage<Velmor::Mail::MailCountSyncPush>();
    if (!push) return;
    // The count stands on its badge once the server has told it, an empty box's "0" too.
    SetLabelText("PostCount", push->isnew() ? std::string("N") : std::to_string(push->totalmailcnt()));
    SetActive("PostCountBG", true);
}

void UIMainMenu::UpdateFriendsState() { SetActive("Sprite_FriendsNotice", IsAvailableFriendsSkill()); }

// Compares each slot's rewardReceivedTime with the device's UTC clock and stops at the first one
// due. An equal time counts: a product due at 12:00:00 is ready at 12:00:00. A slot with no
// character or no equip data is passed over.
bool UIMainMenu::IsAvailableFriendsSkill() {
    auto* user = UserDataManager::instance();
    if (!user) return false;
    const DateTime now = DeviceUtcNow();
    constexpr int kSlots = 6;
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto index = static_cast<E_FRIENDS_INDEX>(slot);
        CharacterRef character = user->GetEquippedCostumeInfo(index);
        const CharacterEquipInfo* equip = user->GetEquipInfo(index);
        // A production skill whose product is ready to be taken (ProductionSkill).
        if (character && equip && character->mainSkill.skillType == Velmor::Enum::PRODUCTION_SKILL &&
            equip->rewardReceivedTime <= now)
            return true;
    }
    return false;
}

void UIMainMenu::UpdateSpecialDeco() {
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Mission::SpecialDecoCollectionRewardPush>())
        SetSpecialDecoAlret(push->isexist());
}

void UIMainMenu::SetSpecialDecoAlret(bool on) { SetActive("Alert_SpecialDeco", on); }
void UIMainMenu::UpdateShareReward() {
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Mission::TownPhotoSharingRewardStatusPush>())
        SetActive("Sprite_ShareReward", push->isexist());
}
void UIMainMenu::UpdateRoomDeco() {
    // Off first, so the effect stays hidden when no push is cached; the icon and the button then
    // keep the faces they have.
    SetActive("Anchor_Eff", false);
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Mission::StickerDecoIconPush>()) {
        const bool active = push->active();
        SetSpriteName("Sprite_RoomDeco_Icon",
                      active ? "btn_200_decoRoom_main_deco_on" : "btn_200_decoRoom_main_deco_off");
        if (engine::Node* button = GetControl("Button_RoomDeco")) {
            const char* face = active ? "btn_200_decoRoom_main_on" : "btn_200_decoRoom_main_off";
            if (auto* sprite = button->GetComponent<engine::UISprite>()) sprite->SetSpriteName(face);
            // All four states get the same face, or a change of button state could bring back one
            // that does not match the push.
            if (auto* b = button->GetComponent<engine::UIButton>()) b->SetStateSprites(face, face, face, face);
        }
        SetActive("Anchor_Eff", active);
    }
    UpdateNewDeco();
}
// DataControl holds two kinds of entry under kRoomDeco: the app version, which settles the matter
// at once, and single decoration ids. With rows 1, 2 and 3 in the table and only "1" and "2" held,
// row 3 lights the mark.
void UIMainMenu::UpdateNewDeco() {
    // Seen in this version, or every decoration of the table seen: no mark.
    DataControl* seen = DataControl::IsInstanceNull() ? nullptr : DataControl::instance();
    if (!seen || seen->ContainData(DataControl::kRoomDeco, MyApplication::version())) {
        SetActive("Sprite_RoomDeco_New", false);
        return;
    }
    bool fresh = false;
    if (auto* master = SQLiteDataManager::instance().GetMasterData<RoomdecodataMaster>())
        for (const auto& [id, row] : master->GetDataList())
            if (!seen->ContainData(DataControl::kRoomDeco, std::to_string(id))) {
                fresh = true;
                break;
            }
    SetActive("Sprite_RoomDeco_New", fresh);
}
namespace {
constexpr const char* kPetalSheet = "Assets/AssetBundles/Board_Atlas/fx.atlas.json";
}  // namespace

// Dropping the cached notice at the end keeps a second call from adding a second effect. It is
// dropped also when the prefab is not found, so nothing more is tried until another push is
// cached.
void UIMainMenu::UpdateEventEffect() {
    // The lobby's seasonal effect, made once: its notice goes with it.
    if (!NetworkControl::IsCachedMessage<Velmor::Event::LobbyEffectEvent_NotiPush>()) return;
    if (auto proto = UITemplates::Lookup("Assets/AssetBundles/UI_Prefabs/UI_SakuraSpineEffect.prefab")) {
        ResourceManager::LoadAtlas(kPetalSheet);  // the petals are drawn from the effects sheet
        engine::Node* effect = engine::Instantiate(*proto, GetNode());
        effect->SetLocalPosition(engine::Vec3(0));
        effect->SetLocalScale(engine::Vec3(1));
    }
    NetworkControl::RemoveCachedMessage<Velmor::Event::LobbyEffectEvent_NotiPush>();
}

// The marks follow the mere presence of the push: its content is not read, and without it both
// sprites go off. It is left in the cache, so a later call can still find it.
void UIMainMenu::UpdateNewWorld() {
    bool on = NetworkControl::IsCachedMessage<Velmor::World::NewWorldNotiPush>();
    SetActive("Sprite_NewButton", on);
    SetActive("Sprite_NewWorld", on);
    WorldSeasonObject::ShowNewWorld.Invoke(on);  // the town's season portals glow with it
}

void UIMainMenu::UpdateEventIcons() {
    UpdateGachaEvent();
    UpdatePankoroSaleEvent();
    UpdateInviteEvent(IsInviteEvent());
}

// Hides all tags, shows those whose event is listed, then lays out and lifts the row. With both
// CHARACTER_GACHA_RATIO_UP and CHARACTER_GACHA_ACTIVE_SKILL_RATIO_UP listed, SetRatioUp_Tag ends
// with the text of text_percentup_puzzle, the later row.
void UIMainMenu::UpdateGachaEvent() {
    engine::Node* group = _objFriendsGacha.Get();
    if (!group) return;
    // The steps below only turn tags on, so without this a tag would outlive its event.
    for (const char* tag : {"Sale_Tag", "SetRatioUp_Tag", "GachaBonus_Tag"}) SetTag(group, tag, false, "");
    if (Has(EventType::CHARACTER_GACHA_DISCOUNT)) SetTag(group, "Sale_Tag", true, "SALE");
    for (const auto& row : kGachaTags)
        if (Has(row.type)) SetTag(group, row.tag, true, YUUtils::GetText(row.key));
    if (engine::Node* grid = group->FindDeep("Grid_Tag")) {
        // Must follow the switching of the tags and precede the reading of their positions, which
        // the layout sets.
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
        // The column is lifted so that its lowest tag stands on its holder's place over the
        // button: more tags reach higher, never down onto the button.
        float lowest = 0;
        bool any = false;
        for (const auto& tag : grid->Children())
            if (tag->ActiveSelf()) {
                // The first shown tag sets the value outright; a minimum started from 0 would miss
                // a lowest tag standing above 0.
                lowest = any ? std::min(lowest, tag->LocalPosition().y) : tag->LocalPosition().y;
                any = true;
            }
        const engine::Vec3 at = grid->LocalPosition();
        // With tags at y 0, -30 and -60 the grid goes to y 60, which brings the lowest to 0 if the
        // grid is unscaled. The height is set, not added to, so repeated refreshes do not creep.
        grid->SetLocalPosition(engine::Vec3(at.x, any ? -lowest : 0, at.z));
    }
}

// Two events share one tag, and the photo decoration wins: with both listed it reads "EVENT", not
// "SALE".
void UIMainMenu::UpdatePankoroSaleEvent() {
    engine::Node* group = _objPankoroGacha.Get();
    if (Has(EventType::PANKORO_MEDAL_GACHA_LIMITED_PROFILE_PHOTO_DECO))
        SetTag(group, "Sale_Pankoro", true, "EVENT");
    else if (Has(EventType::PANKORO_MEDAL_STORE_DISCOUNT))
        SetTag(group, "Sale_Pankoro", true, "SALE");
    else
        SetTag(group, "Sale_Pankoro", false, "");
}

void UIMainMenu::UpdateInviteEvent(bool on) { SetActive("Event_Invite", on); }
bool UIMainMenu::IsInviteEvent() const { return Has(EventType::FRIEND_INVITE); }
void UIMainMenu::UnlockPankoroButton() { SetSpriteName("Sprite_PankoroGacha", "btn_main_kobshop"); }

// The push is used once: its remaining time is handed on, then it is removed, so a stale time
// cannot restart the countdown. A call with no push cached hides the button.
void UIMainMenu::UpdateAdvertisement() {
    auto push = NetworkControl::GetCachedMessage<Velmor::System::AdGiftBoxNotiPush>();
    SetActive("Button_Ad", push != nullptr);
    if (!push) return;
    UpdateAdvertisementTime(push->remainmills());
    NetworkControl::RemoveCachedMessage<Velmor::System::AdGiftBoxNotiPush>();
}

// A time above 0 shows Waiting and starts the countdown; exactly 0 shows Ready and starts none.
void UIMainMenu::UpdateAdvertisementTime(int64_t remainMillis) {
    engine::Node* button = GetControl("Button_Ad");
    if (!button) return;
    if (auto* w = button->Find("Waiting")) w->SetActive(remainMillis > 0);
    if (auto* r = button->Find("Ready")) r->SetActive(remainMillis == 0);
    // A new time replaces the running countdown, also when the gift is ready at once.
    if (auto record = _adRamainTimer.Record()) engine::Routines::Stop(_adRamainTimer);
    if (remainMillis < 1) return;
    // The routine outlives this call, so its callbacks hold a Ref and test it before they touch
    // the button.
    engine::Ref<engine::Node> ad(button);
    _adRamainTimer = StartRoutine(ExtensionProtoBuf::UpdateTime(
        static_cast<double>(remainMillis), 1,
        [ad](TimeSpan left) {
            if (ad) SetLabelText(ad.Get(), "Label_AdButtonTime", FormatTimeSpan(left, kAdTimeFormat));
        },
        [ad] {
            if (!ad) return;
            if (auto* w = ad->Find("Waiting")) w->SetActive(false);
            if (auto* r = ad->Find("Ready")) r->SetActive(true);
        }));
}

// A span of 93784000 ms is 93784 seconds, or 1 day, 2 hours, 3 minutes and 4 seconds: the pattern
// hh\:mm\:ss gives "02:03:04", and the day shows only where the pattern has "dd". Part seconds are
// dropped and a negative span reads as zero.
std::string UIMainMenu::FormatTimeSpan(TimeSpan span, std::string_view pattern) {
    // "dd", "hh", "mm" and "ss" are the span's days, hours of the day, minutes and seconds in
    // two digits; a backslash takes the next character as it stands.
    const int64_t total = std::max<int64_t>(0, span.count() / 1000);
    // In the order of the letters in kTokens, whose position is the index here: "m" is found at 2
    // and takes the minutes.
    const int64_t parts[] = {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
    constexpr std::string_view kTokens = "dhms";
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A backslash at the very end has nothing to escape and is copied as itself.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[++i];
        } else if (auto at = kTokens.find(c);
                   at != std::string_view::npos && i + 1 < pattern.size() && pattern[i + 1] == c) {
            // Reached only for a doubled letter: a single "h" is copied as text, and "hhh" gives
            // the hours followed by an "h".
            out += engine::Format("{0:D2}", parts[at]);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void UIMainMenu::OnClickedAdvertisement() {
    engine::Log::Info("OnClickedAdvertisement");
    UIAdGiftBoxPopup::RequestEnter();
}
