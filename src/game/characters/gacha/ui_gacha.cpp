// The gacha screen's entry, its offers with their event badges and countdowns, its
// navigation and its closing. The draw and the reveal are in ui_gacha_draw.cpp.

#include "game/characters/gacha/ui_gacha.h"

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_character_event_notice.h"
#include "game/characters/gacha/ui_gacha_rates.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_book.h"
#include "game/characters/screens/ui_friends_level_up.h"
#include "game/content/clip_files.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension_protobuf.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;
namespace en = Velmor::Enum;

namespace {

constexpr int kStartGachaLesson = 11;  // E_TUTORIAL_INDEX_START_GACHA
constexpr const char* kMusic = "bgm_charactergacha";
constexpr const char* kResultEffect = "Prefabs_UI/Effect/CardOpenEffect2";
constexpr const char* kBanner = "Assets/AssetBundles/Event_Data/GachaChanceUpEventBanner.prefab";
// UpdateOffer stops and hides all of these before it picks an event, and later asks them whether
// the A-card ribbon must step down. A new badge belongs here and in the list in SetTutorialInfo.
constexpr const char* kBadges[] = {"Gacha_Sale", "Gacha_ChanceUp", "Gacha_SetRatioUp", "Gacha_BonusEvent"};
// Places of the price label inside an offer button. A sale price stands 10 units lower (2 to -8)
// while the original price is written too; the free and lesson prices move left, as the currency
// icon is hidden for them.
const engine::Vec3 kPricePlain{55, 2, 0};
const engine::Vec3 kPriceSale{55, -8, 0};
const engine::Vec3 kPriceFree{30, 2, 0};
const engine::Vec3 kPriceTutorial{40, 2, 0};
const engine::Vec3 kBonusRemainAt{-41, -9, 0};
const engine::Vec3 kBonusFreeAt{0, -9, 0};
const engine::Vec3 kGradeAPlain{0, -70, 0};
const engine::Vec3 kGradeABelowBadge{0, -94, 0};
// The free prices read the same in every language: the bonus's free single draw, and the
// first-draw lesson's in capitals.
constexpr const char* kBonusFreePrice = "Free";
constexpr const char* kLessonFreePrice = "FREE";

// The lock held while a request is under way. It is separate from the SetInputEnable lock that
// Unlock and OnClickClose handle, and does nothing when there is no common root.
void Lock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

// The unlock of a request that the screen may not outlive: bound to the common root.
Velmor::OnUnanswered UnlockOnUnanswered() {
    // How the request ended is ignored: input comes back in each case. This covers unanswered
    // requests; the handler of an answer has to unlock by itself.
    return Velmor::OnUnanswered(VXCommon::Existing(), [](Velmor::RequestEnd) { Lock(false); });
}

// A null root gives null, so lookups can be nested, as in Find(Find(...), ...), with one check at
// the end.
engine::Node* Find(engine::Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = Find(root, name)) n->SetActive(on);
}

void Place(engine::Node* root, std::string_view name, engine::Vec3 at) {
    if (engine::Node* n = Find(root, name)) n->SetLocalPosition(at);
}

// The words' origin in the balloon: the body's middle stands 7 units above the balloon's own (its
// tail hangs below), so two lines 20 apart stand 11 over and 9 under the body's middle; one line,
// whose own place is 9 under the origin, stands in that middle.
constexpr float kBonusWordsTwoLines = 7, kBonusWordsOneLine = 16;

// Called before each store request. SetGachaInfo reads the cache after the answer, so what it
// finds there arrived since this clearing, and an event that is over does not come back from an
// earlier visit. A push type that SetGachaInfo or UpdateEventBanner reads has to be listed here
// too.
void RemoveCachedGachaPushes() {
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaDiscount_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaRatioUpEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaEvent_BannerPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaSetRatioUpEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaBonusEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaSecretToolRatioUpEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaAcitveSkillRatioUpEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaProductionSkillRatioUpEvent_NotiPush>();
}

// The hook may be unset; then no lesson counts as running.
bool LessonRuns(int index) {
    const auto& running = TutorialHooks::Get().isTutorialOnProgressIndex;
    return running && running(index);
}

bool AnyLessonRuns() {
    const auto& running = TutorialHooks::Get().isTutorialOnProgress;
    return running && running();
}

// The draw machine's rig and the screen's clips come with the content: read once, then
// handed to the players and skeletons the template made before they were there.
void BindAnimations(engine::Node* root) {
    static bool loaded = false;
    if (!loaded) {
        auto rig = ResourceManager::LoadText("Assets/AssetBundles/Game_Data/gacha_machine.json");
        const bool clips = ClipFiles::LoadOnce("Assets/AssetBundles/Board_Atlas/gacha.clips.json");
        try {
            if (rig) engine::AnimationLibrary::AddSkeleton("gacha_machine", engine::SkeletonData::Parse(*rig));
        } catch (const std::exception& e) {
            engine::Log::Error("gacha animations: {}", e.what());
        }
        // A file that could not be read leaves this false, so the next opening of the screen tries
        // again.
        loaded = rig && clips;
        if (!rig) engine::Log::Missing("rig", "gacha_machine");
    }
    // Done at each opening, not just when the files are loaded, since a new screen brings its own
    // players and skeletons.
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
    for (auto* anim : root->GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
        // A skeleton that already has data keeps it, and one without a name cannot be looked up.
        if (!anim->HasData() && !anim->skeletonName.empty())
            if (auto data = engine::AnimationLibrary::FindSkeleton(anim->skeletonName)) anim->SetData(data);
        // The machine's parts are on the gacha's own sheet; the rays on the shared effects.
        if (auto* renderer = anim->GetNode()->GetComponent<engine::SkeletonRenderer>())
            if (auto atlas = engine::UIResources::AtlasOfSprite("gacha_machine_body")) renderer->SetAtlas(atlas);
    }
}

// The text a screen that this build does not carry yet shows instead, with input back.
bool Missing(const std::string& name) {
    // The callers ask this before they take the input lock, so a true answer lets them return with
    // nothing to undo.
    if (UITemplates::Lookup(name)) return false;
    engine::Log::Info("gacha: no screen \"{}\" yet", name);
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_lobby_character_room_soon"));
    return true;
}

// The back key is left to the draw, the collection and the level-up result while one of them
// is open: the draw closes only when idle, the collection by its own buttons, and the result
// hands control back to the collection through its confirm button.
const bool kBackKeyHook = [] {
    // The constant exists for its initializer, which registers the condition once during static
    // initialization; the value itself is not read.
    UIManager::LeaveBackKeyTo(
        [] { return UIGacha::instance || UICharacterManage::instance || UIFriendsLevelUp::instance; });
    return true;
}();

}  // namespace

void UIGacha::Describe(engine::Type<UIGacha>& type) {
    type.Base<UIBase>().Method("OnCardVisible", &UIGacha::OnCardVisible);
}
MABREL_COMPONENT(UIGacha)

UIGacha::UIGacha() : resultInfo(std::make_shared<CharacterCostumeInfo>()) {
    // The draw types are fixed for the life of the screen. Button, currency and price are filled
    // in by SetGachaInfo with each store answer.
    normalInfo.gachaType = en::NORMAL_GACHA;
    normal10Info.gachaType = en::NORMAL_10_GACHA;
    premiumInfo.gachaType = en::PREMIUM_GACHA;
    premium10Info.gachaType = en::PREMIUM_10_GACHA;
}

UIGacha::~UIGacha() = default;

void UIGacha::AddSecretToolAcquisitionPush(const Velmor::Mission::SecretToolAcquisitionPush& push) {
    engine::Log::Error("AddSecretToolAcquisitionPush");
    // Kept as a copy, because the caller's reference need not outlive this call. The close button
    // empties the list.
    lstReserved.push_back(std::make_shared<Velmor::Mission::SecretToolAcquisitionPush>(push));
}

// ---- entry -------------------------------------------------------------------------------------

void UIGacha::RequestEnterGacha(std::function<void()> closed) {
    engine::Log::Info("RequestEnterGacha");
    // An empty callback leaves the stored one in place. The reloads and the back list call this
    // without an argument, and must not lose the way back to the screen that stepped aside.
    if (closed) onClosed = std::move(closed);
    RemoveCachedGachaPushes();
    if (!UIManager::Exists()) return;
    // With a screen already open this is a plain refresh of its offers. A new one is created
    // before the answer arrives, and InitUI keeps its four draw buttons hidden until there are
    // prices to show.
    if (!instance)
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Gacha", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
    using Res = Velmor::Store::EnterCharacterGachaStoreRes;
    Lock(true);
    // Handler and unlock hang on the common root, not on the screen. If the screen is closed while
    // the request is under way, the lock is still released and the answer is dropped by the
    // instance test.
    Velmor::NetworkManager::Instance().Request<Res>(Velmor::Store::EnterCharacterGachaStoreReq(),
                                                    {VXCommon::Existing(),
                                                     [](const Res& res) {
                                                         Lock(false);
                                                         if (instance) instance->SetGachaInfo(res);
                                                     }},
                                                    UnlockOnUnanswered());
}

void UIGacha::InitUI() {
    UIBase::InitUI();
    // Closing brings back the screen that stepped aside for this one (the back list).
    UseBackButton = true;
    BindAnimations(GetNode());
    // One copy of the effect is made per screen and kept hidden. Without the template or the group
    // goResultEffect stays empty, so code that uses it has to check.
    if (auto effect = UITemplates::Lookup(kResultEffect))
        if (engine::Node* group = GetControl("GachaResultGroup")) {
            engine::Node* copy = engine::Instantiate(*effect, group);
            copy->SetName("CardResultEffect");
            copy->SetLocalScale(engine::Vec3(1, 1, 1));
            copy->SetActive(false);
            goResultEffect = engine::Ref<engine::Node>(copy);
        }
    // The skeleton is searched for beneath the control, so the template may nest it. Update tests
    // the reference each frame and does without the machine when it is empty.
    if (engine::Node* spine = GetControl("Gacha_Spine"))
        gachaSpineEff =
            engine::Ref<engine::SkeletonAnimation>(spine->GetComponentInChildren<engine::SkeletonAnimation>(true));
    if (engine::Node* camera = GetControl("Spine_Camera"))
        spineCamera = engine::Ref<engine::Camera>(camera->GetComponentInChildren<engine::Camera>(true));
    SetLabelText("Label_NormalGacha", GetText("text_character_gacha_normal"));
    SetLabelText("Label_GoldGacha", GetText("text_character_gacha_premium"));
    SetLabelText("Label_ShowMyFriends", GetText("text_character_gacha_btn_3"));
    SetLabelText("Label_OneMoreTimeText", GetText("text_character_gacha_btn_4"));
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    // Searched inside OneMore_ChanceUp, because the badges of the offer buttons have labels of the
    // same name. The key is taken from the template rather than repeated in code.
    if (engine::Node* words = Find(Find(GetNode(), "OneMore_ChanceUp"), "Label_ChanceUp_Yellow"))
        if (auto* label = words->GetComponent<engine::UILabel>()) _oneMoreChanceKey = label->Key();
    // Hidden until their contents are known; UpdateOffer or SetTutorialInfo shows them again. The
    // names run from "Button_Gacha (1)" to "Button_Gacha (4)".
    for (int i = 1; i <= 4; ++i) SetActive(engine::Format("Button_Gacha ({0})", i), false);
    SetActive("CardInfoAndButtons", false);
    SetActive("GachaResultGroup", false);
}

// The screen's own first frame: its music, then a ticket draw the mailbox handed over.
void UIGacha::Update() {
    // The machine stands nearer than every widget of its layer: it hides while a popup, the
    // odds or a message covers the screen.
    if (engine::SkeletonAnimation* spine = gachaSpineEff.Get()) {
        auto* manager = UIManager::Exists() ? UIManager::instance() : nullptr;
        const int popups = manager ? manager->GetUICount(E_UI_LAYER_POPUP) : 0;
        // The last popup is the top one: with three open, index 2 must be this screen. Without a
        // manager the screen counts as uncovered.
        const bool top = !manager || manager->GetUIObject(E_UI_LAYER_POPUP, popups - 1) == GetNode();
        // The two rate windows are asked for by instance as well, so the machine hides for them
        // whatever the popup order says.
        const bool covered = !top || UIGachaPercentagePopup::instance || UIGachaPercentageByType::instance;
        // Just the renderer is switched, and just when its state differs, so this can run each
        // frame. The node stays active and the skeleton keeps its state.
        if (auto* renderer = spine->GetNode()->GetComponent<engine::SkeletonRenderer>())
            if (renderer->Enabled() == covered) renderer->SetEnabled(!covered);
    }
    if (_firstFrameDone) return;
    // Set before the music and the ticket draw, so that both are started once per screen, however
    // many store answers follow.
    _firstFrameDone = true;
    // With isLobbyBGM set the music that plays is left alone. OnCloseUI makes the same test, so
    // the town music is restored just when it was replaced here.
    if (!isLobbyBGM) Sound::Music(kMusic, true);
    StartTicketDraw();
}

void UIGacha::SetGachaInfo(const Velmor::Store::EnterCharacterGachaStoreRes& res) {
    // Runs for the first answer and for each reload. All the event pointers are replaced together,
    // so an event whose push did not arrive again becomes null and drops out of UpdateOffer's
    // chain.
    discountPush = NetworkControl::GetCachedMessage<ev::CharacterGachaDiscount_NotiPush>();
    chanceUpPush = NetworkControl::GetCachedMessage<ev::CharacterGachaRatioUpEvent_NotiPush>();
    setRatioUpPush = NetworkControl::GetCachedMessage<ev::CharacterGachaSetRatioUpEvent_NotiPush>();
    bonusEventPush = NetworkControl::GetCachedMessage<ev::CharacterGachaBonusEvent_NotiPush>();
    characterGachaSecretToolRatioUpEvent_NotiPush =
        NetworkControl::GetCachedMessage<ev::CharacterGachaSecretToolRatioUpEvent_NotiPush>();
    characterGachaAcitveSkillRatioUpEvent_NotiPush =
        NetworkControl::GetCachedMessage<ev::CharacterGachaAcitveSkillRatioUpEvent_NotiPush>();
    characterGachaProductionSkillRatioUpEvent_NotiPush =
        NetworkControl::GetCachedMessage<ev::CharacterGachaProductionSkillRatioUpEvent_NotiPush>();
    // The offer is held by reference: the rows are const, yet writing through f.offer changes the
    // screen's own members. The rows also point into the answer and live no longer than the loop.
    struct Fill {
        FriendsGachaInfo& offer;
        const Velmor::Struct::CharacterGachaInfo& info;
        const char* button;
    };
    // Ties each offer to its price in the answer and to its numbered button. OnClicked repeats the
    // same numbering, so the two must change together.
    for (const Fill& f : {Fill{normalInfo, res.normalgachainfo(), "Button_Gacha (1)"},
                          Fill{normal10Info, res.normalgacha10info(), "Button_Gacha (2)"},
                          Fill{premiumInfo, res.premiumgachainfo(), "Button_Gacha (3)"},
                          Fill{premium10Info, res.premiumgacha10info(), "Button_Gacha (4)"}}) {
        f.offer.gameObject = engine::Ref<engine::Node>(GetControl(f.button));
        f.offer.costType = f.info.cost().itemtype();
        f.offer.cost = f.info.cost().itemqty();
    }
    storeID = res.storeid();
    // A running event's banner stands beside the machine from the first idle display on.
    UpdateEventBanner();
    // Each store answer allows the lesson to be asked for again.
    _tutorialAsked = false;
    // Last, once buttons, prices, events and store id are in place: idle is the state in which
    // OnClicked accepts a draw.
    SetGachaState(E_GACHA_STATE_IDLE);
}

// ---- offers --------------------------------------------------------------------------------------

void UIGacha::UpdateInfo() {
    // UpdateOffer writes these just for a set event, so a name from an earlier answer would
    // otherwise stay.
    strSetUpNameNormal.clear();
    strSetUpNamePremium.clear();
    // The lesson path is taken while the lesson runs, or when it can be asked for and has not been
    // since the last answer. UpdateTutorial then draws the offers itself if no lesson starts,
    // which is why this returns without drawing them.
    if (LessonRuns(kStartGachaLesson) || (!_tutorialAsked && TutorialHooks::Get().startGachaLesson)) {
        UpdateTutorial();
        return;
    }
    for (FriendsGachaInfo* offer : {&normalInfo, &normal10Info, &premiumInfo, &premium10Info}) UpdateOffer(*offer);
}

void UIGacha::UpdateOffer(FriendsGachaInfo& offer) {
    engine::Node* button = offer.gameObject.Get();
    // Empty until SetGachaInfo has found the button, or when the template has none.
    if (!button) return;
    button->SetActive(true);
    // The plain look comes first: price, place, icon and badges are put back, and the event chain
    // below overwrites what it needs. The same button is drawn again after a reload, so without
    // this an ended sale would leave its price behind.
    SetLabelText(button, "Label_GachaPrice", std::to_string(offer.cost));
    Place(button, "Label_GachaPrice", kPricePlain);
    Show(button, "Sprite_PriceType", true);
    SetPriceTypeSprite(button, "Sprite_PriceType", offer.costType);
    SetLabelText(button, "Label_GachaCount", YUUtils::GetTextFormat("common_count", offer.is10Gacha() ? 10 : 1));
    SetLabelText(button, "Label_GradeAGacha", GetText("newcharac_a_fix"));
    // The ribbon belongs to the premium ten-draw; its place is settled at the end, when the badges
    // are known.
    Show(button, "Sprite_GradeAGacha", offer.gachaType == en::PREMIUM_10_GACHA);
    for (const char* badge : kBadges) {
        // Hiding alone is not enough: a countdown left running would go on writing to the badge
        // and could ask for a reload at its end, for an event no longer shown there.
        StopCountdown(Find(button, badge));
        Show(button, badge, false);
    }

    const bool normal = offer.isNormalGacha(), premium = offer.isPremiumGacha();
    // The badge holds each text twice, in a yellow and a red label, and both get the same words.
    auto chanceLabels = [&](const std::string& text) {
        SetLabelText(button, "Label_ChanceUp_Yellow", text);
        SetLabelText(button, "Label_ChanceUp_Red", text);
    };
    // The words go in first, then UpdateTime decides whether the badge shows: a period with less
    // than 1 ms left hides it and asks the store again.
    auto chanceBadge = [&](const Velmor::Struct::Period& period, const std::string& text, const char* badge) {
        chanceLabels(text);
        UpdateTime(period, Find(button, badge), "Label_ChanceUp_Period_Yellow", "Label_ChanceUp_Period_Red", true);
    };
    // At most one event shows: the first of this chain that applies.
    if (discountPush && discountPush->gachadiscountcostmap().contains(offer.gachaType)) {
        // The map is keyed by draw type, and an offer missing from it falls through to the events
        // below. With a sale on the premium draw alone, the normal buttons can still show a rate
        // badge.
        const auto& sale = discountPush->gachadiscountcostmap().at(offer.gachaType);
        // The sale changes labels only: offer.cost keeps the full price, which is written as the
        // original price below. At cost 300 and a sale of 200 the button reads 200 with 300 beside
        // it.
        SetLabelText(button, "Label_GachaPrice", std::to_string(sale.discountcost().itemqty()));
        Place(button, "Label_GachaPrice", kPriceSale);
        SetLabelText(button, "Label_Gacha_OrgPrice", std::to_string(offer.cost));
        UpdateTime(discountPush->period(), Find(button, "Gacha_Sale"), "Label_Sale_Period_Yellow",
                   "Label_Sale_Period_Red", true);
        if (engine::Node* badge = Find(button, "Gacha_Sale"))
            UpdateArrow(Find(badge, "Sale_Arrow"), Find(badge, "Label_Gacha_OrgPrice"),
                        Find(badge, "Label_Gacha_OrgPrice"));
    } else if (chanceUpPush) {
        // From here on a present push ends the chain even for an offer it does not cover: with a
        // premium-only push the normal buttons get no badge, and the later events are not looked
        // at.
        if ((chanceUpPush->normal() && normal) || (chanceUpPush->premium() && premium))
            chanceBadge(chanceUpPush->period(),
                        GetText(normal ? "text_character_gacha_prob_7" : "text_character_gacha_prob_4_2"),
                        "Gacha_ChanceUp");
    } else if (const auto& a = characterGachaAcitveSkillRatioUpEvent_NotiPush) {
        // A multiple below 1 means that the event leaves this kind of draw out. The three
        // multiplier events use the same badge as the general rate event and differ in their text.
        if ((a->normalmultiple() >= 1 && normal) || (a->premiummultiple() >= 1 && premium))
            chanceBadge(a->period(), GetText("text_percentup_puzzle"), "Gacha_ChanceUp");
    } else if (const auto& p = characterGachaProductionSkillRatioUpEvent_NotiPush) {
        if ((p->normalmultiple() >= 1 && normal) || (p->premiummultiple() >= 1 && premium))
            chanceBadge(p->period(), GetText("text_percentup_produce"), "Gacha_ChanceUp");
    } else if (const auto& s = characterGachaSecretToolRatioUpEvent_NotiPush) {
        if ((s->normalmultiple() >= 1 && normal) || (s->premiummultiple() >= 1 && premium))
            chanceBadge(s->period(), GetText("text_percentup_secret"), "Gacha_ChanceUp");
    } else if (setRatioUpPush) {
        // Normal and premium draws can favour different sets; a number below 1 means none for this
        // kind of draw.
        const int setNo = normal ? setRatioUpPush->normalsetno() : setRatioUpPush->premiumsetno();
        if (setNo >= 1) {
            // The last row of the set names it, in the master's order.
            std::string name;
            // Kept apart from the name, so a set that has a row but an empty name text still gets
            // its countdown.
            bool named = false;
            if (auto* master = SQLiteDataManager::instance().GetMasterData<CharacterdataMaster>())
                for (const auto& [id, data] : master->GetDataList())
                    if (auto row = std::dynamic_pointer_cast<CharacterdataSQLData>(data); row && row->set_no == setNo) {
                        name = GetText(row->set_keyname);
                        named = true;
                    }
            (normal ? strSetUpNameNormal : strSetUpNamePremium) = name;
            // The set badge carries labels of the same names as the rate badge: its own are
            // the ones written. A set that no character belongs to shows its badge, nameless
            // and without a countdown.
            engine::Node* badge = Find(button, "Gacha_SetRatioUp");
            if (named) {
                const std::string text = YUUtils::GetTextFormat("text_gacha_prob_up_set", name);
                SetLabelText(badge, "Label_ChanceUp_Yellow", text);
                SetLabelText(badge, "Label_ChanceUp_Red", text);
                UpdateTime(setRatioUpPush->period(), badge, "Label_ChanceUp_Period_Yellow", "Label_ChanceUp_Period_Red",
                           true);
            } else if (badge) {
                // Shown directly, without UpdateTime, so nothing hides this badge or reloads the
                // store when the event ends.
                badge->SetActive(true);
            }
        }
    } else if (bonusEventPush && bonusEventPush->period().remainmills() >= 1 && !offer.is10Gacha()) {
        // The two flags name the single draws that are free now. With isnormalfree set, the normal
        // draw reads "Free" while the premium draw shows its price and its remaining count. An
        // ended period is already refused by the condition above, so this branch asks for no
        // reload at once.
        const bool free = (bonusEventPush->isnormalfree() && offer.gachaType == en::NORMAL_GACHA) ||
                          (bonusEventPush->ispremiumfree() && offer.gachaType == en::PREMIUM_GACHA);
        // A free draw has no price, so its currency icon goes too.
        Show(button, "Sprite_PriceType", !free);
        SetLabelText(button, "Label_GachaPrice", free ? std::string(kBonusFreePrice) : std::to_string(offer.cost));
        const std::string remain =
            free ? std::string()
                 : YUUtils::GetTextFormat("gacha_5add1_text_1", normal ? bonusEventPush->normalremaincnt()
                                                                       : bonusEventPush->premiumremaincnt());
        // The second line has its own text for each form: one for a draw that is free now, one to
        // stand beside the remaining count.
        const std::string freeText = GetText(free ? "gacha_5add1_text_3" : "gacha_5add1_text_2");
        for (const char* label : {"Label_Bonus_Yellow_Remain", "Label_Bonus_Red_Remain"})
            SetLabelText(button, label, remain);
        for (const char* label : {"Label_Bonus_Yellow_Free", "Label_Bonus_Red_Free"}) {
            engine::UILabel* l = SetLabelText(button, label, freeText);
            // The template may lack one of the two colours; the other is still written.
            if (!l) continue;
            l->SetAlignment(free ? engine::TextAlign::Center : engine::TextAlign::Left);
            // A left-aligned line starts at its place, a centred one stands around it.
            l->SetPivot(free ? engine::UIPivot::Center : engine::UIPivot::Left);
            l->node().SetLocalPosition(free ? kBonusFreeAt : kBonusRemainAt);
            SetLabelTint(button, label, free ? UIGacha::kBonusFreeInk : UIGacha::kBonusCountInk, UIGacha::kBonusRim);
        }
        // The free form leaves the remain line empty, so its words are placed as a single line.
        PlaceBonusWords(Find(button, "Gacha_BonusEvent"), free);
        if (free) Place(button, "Label_GachaPrice", kPriceFree);
        UpdateTime(bonusEventPush->period(), Find(button, "Gacha_BonusEvent"), "Label_Bonus_Yellow_Period",
                   "Label_Bonus_Red_Period", true);
    }
    // The A-card ribbon hugs its offer, and steps below a badge's countdown when one shows.
    if (offer.gachaType == en::PREMIUM_10_GACHA) {
        // Has to come after the event chain, because it reads which badge the chain left active. A
        // badge that UpdateTime hid for an ended period does not count, and the ribbon then stays
        // at -70 instead of -94.
        bool badged = false;
        for (const char* badge : kBadges)
            if (engine::Node* b = Find(button, badge); b && b->ActiveSelf()) badged = true;
        Place(button, "Sprite_GradeAGacha", badged ? kGradeABelowBadge : kGradeAPlain);
    }
}

void UIGacha::UpdateTutorial() {
    // A lesson that already runs needs no question: its button is drawn at once.
    if (LessonRuns(kStartGachaLesson)) return SetTutorialInfo();
    // The lesson is asked once a visit; its answer, or no answer, draws the offers once.
    _tutorialAsked = true;
    // The answer may come after the screen has closed, so the callback holds a reference it can
    // test instead of a bare this.
    engine::Ref<UIGacha> self(this);
    // Shared by the two callers of ready, the lesson hook and the timer below. The first to call
    // settles the display and the other does nothing.
    auto answered = std::make_shared<bool>(false);
    auto ready = [self, answered](bool started) {
        if (*answered || !self) return;
        *answered = true;
        // A started lesson draws its one button; a refusal or the timer's false draws all four
        // offers.
        if (started) return self->SetTutorialInfo();
        for (FriendsGachaInfo* offer :
             {&self->normalInfo, &self->normal10Info, &self->premiumInfo, &self->premium10Info})
            self->UpdateOffer(*offer);
    };
    // The hook may answer inside this call; the flag is then already set and no timer is started.
    TutorialHooks::Get().startGachaLesson(ready);
    // A question the server never answers must not leave the draw buttons hidden.
    if (!*answered)
        StartRoutine([](engine::Ref<UIGacha> self, std::function<void(bool)> ready) -> engine::Routine {
            // The lambda takes self and ready as parameters, not as captures: a coroutine copies
            // its parameters into its own frame, while captures would go with the temporary lambda
            // before the wait is over.
            co_await engine::Seconds(3);
            // If the lesson began during the three seconds, the offers are not drawn over it.
            if (self && !LessonRuns(kStartGachaLesson)) ready(false);
        }(self, ready));
}

void UIGacha::SetTutorialInfo() {
    // Falls back to the name when no store answer has filled the offer yet. Just this first button
    // is written; the others keep the state they had, which on a first visit is hidden since
    // InitUI.
    engine::Node* button = normalInfo.gameObject ? normalInfo.gameObject.Get() : GetControl("Button_Gacha (1)");
    if (!button) return;
    // Icon, price and badges are set by hand, because this path skips UpdateOffer and the button
    // may still carry an event's look.
    Show(button, "Sprite_PriceType", false);
    SetLabelText(button, "Label_GachaPrice", std::string(kLessonFreePrice));
    Place(button, "Label_GachaPrice", kPriceTutorial);
    SetLabelText(button, "Label_GachaCount", YUUtils::GetTextFormat("common_count", 1));
    for (const char* name :
         {"Sprite_GradeAGacha", "Gacha_Sale", "Gacha_ChanceUp", "Gacha_SetRatioUp", "Gacha_BonusEvent"})
        Show(button, name, false);
    // The lesson brings the button forward; it stands ready for its tap.
    button->SetActive(true);
}

// ---- countdowns --------------------------------------------------------------------------------------

void UIGacha::StopCountdown(engine::Node* badge) {
    // Running countdowns are kept by badge node. A badge without one, or a null badge, is simply
    // not found.
    auto it = dicCoroutine.find(badge);
    if (it == dicCoroutine.end()) return;
    // Stopped before the erase, which destroys the stored handle.
    StopRoutine(it->second);
    dicCoroutine.erase(it);
}

void UIGacha::UpdateTime(const Velmor::Struct::Period& period, engine::Node* badge, const std::string& yellow,
                         const std::string& red, bool reload) {
    // A badge that the template lacks gets no countdown and causes no reload.
    if (!badge) return;
    // One countdown per badge: starting a second beside the first would have both write the same
    // labels.
    StopCountdown(badge);
    // The period is over, or has none left to show. The badge goes, and with reload set the store
    // is asked for fresh offers, marked as already ended so that this happens once.
    if (period.remainmills() < 1) {
        badge->SetActive(false);
        if (reload) ReloadForEndedEvent(true);
        return;
    }
    badge->SetActive(true);
    engine::Ref<UIGacha> self(this);
    engine::Ref<engine::Node> node(badge);
    // The end is the period's Unix end on the game's clock (its nine-hour zone included).
    auto onUpdate = [node, yellow, red](TimeSpan left) {
        // The badge can be destroyed while its countdown still runs.
        if (!node) return;
        // Milliseconds become whole seconds, and a late tick past the end counts as 0.
        const int64_t s = std::max<int64_t>(0, static_cast<int64_t>(left.count() / 1000));
        // Days, hours and minutes, with the seconds dropped: 93784 s gives 93784 / 86400 = 1 day,
        // 26 % 24 = 2 hours and 1563 % 60 = 3 minutes. The last minute therefore reads 0, 0, 0.
        const std::string text = YUUtils::GetTextFormat("text_event_date_4", s / 86400, s / 3600 % 24, s / 60 % 60);
        SetLabelText(node.Get(), yellow, text);
        SetLabelText(node.Get(), red, text);
    };
    // Badge and screen are tested separately, as either may be gone. The false tells
    // ReloadForEndedEvent that the event ended while it was shown, which its one-time limit does
    // not hold back.
    auto onFinish = [self, node, reload] {
        if (node) node->SetActive(false);
        if (self && reload) self->ReloadForEndedEvent(false);
    };
    // The handle is kept so that StopCountdown can end it. The entry stays after the countdown has
    // run out, until the next StopCountdown for this badge removes it.
    dicCoroutine[badge] = StartRoutine(ExtensionProtoBuf::UpdateTime(period, 1.0f, onUpdate, onFinish));
}

void UIGacha::ReloadForEndedEvent(bool alreadyEnded) {
    // An event the server still lists after its end asks once, not at every answer.
    if (alreadyEnded) {
        // Without this flag an answer that lists an ended event would lead through UpdateOffer and
        // UpdateTime to another request, whose answer would do the same again.
        if (_reloadedForEnded) return;
        _reloadedForEnded = true;
    }
    if (m_eGachaState != E_GACHA_STATE_IDLE) {
        // An opening holds the input lock until its result: the reload waits for idle.
        _reloadWaiting = true;
        return;
    }
    RequestEnterGacha();
}

// ---- navigation -----------------------------------------------------------------------------------------

void UIGacha::OnBackButtonClicked() {
    // Outside idle the back button does nothing, so an opening or a shown card is not cut short.
    if (m_eGachaState == E_GACHA_STATE_IDLE) UIBase::OnBackButtonClicked();
}

void UIGacha::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    const std::string& name = obj->Name();
    UIBase::OnClicked(obj, SlotNum);
    // Draws, rates and book answer in idle alone; their taps are dropped while a draw opens or its
    // card is shown.
    const bool idle = m_eGachaState == E_GACHA_STATE_IDLE;
    if (name == "Button_Gacha (1)") {
        if (!idle) return;
        // In the lesson the first button starts the lesson's own draw instead of a purchase. The
        // other offers have no such case.
        if (bTutorialPurchase) return OnTutorialGacha();
        OnBuyGacha(normalInfo, false);
    } else if (name == "Button_Gacha (2)") {
        if (idle) OnBuyGacha(normal10Info, false);
    } else if (name == "Button_Gacha (3)") {
        if (idle) OnBuyGacha(premiumInfo, false);
    } else if (name == "Button_Gacha (4)") {
        if (idle) OnBuyGacha(premium10Info, false);
    } else if (name == "Button_OneMoreTime") {
        // Repeats the last offer from the result of a single or ten-draw. The result of a ticket
        // draw is a state of its own and is not accepted here.
        if (m_eGachaState == E_GACHA_STATE_OPEN_RESULT || m_eGachaState == E_GACHA_STATE_OPEN_RESULT_10)
            OnBuyGacha(oneMoreInfo, true);
    } else if (name == "CardOpenEffect") {
        // A tap on the opening effect moves on to the result. The type of the running draw decides
        // which one: a ten-draw goes to its own result state, a single draw to the other.
        if (m_eGachaType == en::NORMAL_10_GACHA || m_eGachaType == en::PREMIUM_10_GACHA)
            SetGachaState(E_GACHA_STATE_OPEN_RESULT_10);
        else if (m_eGachaType == en::NORMAL_GACHA || m_eGachaType == en::PREMIUM_GACHA)
            SetGachaState(E_GACHA_STATE_OPEN_RESULT);
    } else if (name == "Card") {
        // The detail popup, once this build carries its template.
        if (!AnyLessonRuns() && resultInfo && UITemplates::Lookup(UICharacterInfoPopup::kTemplate))
            UICharacterInfoPopup::RequestEnter(resultInfo, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, {});
    } else if (name == "Button_Confirm") {
        OnConfirm();
    } else if (name == "Button_Back") {
        OnBack();
    } else if (name == "Button_Close") {
        // Dropped before closing, so the acquisitions kept by AddSecretToolAcquisitionPush do not
        // stay for later.
        lstReserved.clear();
        OnClickClose();
    } else if (name == "Button_GachaHelp") {
        if (idle) OpenRates();
    } else if (name == "Button_FriendsBook") {
        if (idle) OpenBook();
    } else if (name == "Button_ShowMyFriends" || name == "Button_CharacterManage") {
        // Not tied to idle: the collection can be opened from a result too.
        OpenCollection();
    } else if (name == "Button_GachaChanceUpEventBanner") {
        // On the popup layer, over this screen: the common layer's screens stand under it.
        if (UIManager::Exists() && UITemplates::Lookup(UICharacterEventNotice::kTemplate))
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterEventNotice::kTemplate,
                                               E_UI_CREATE_MODE_ADDITIVE, true);
    } else if (name == "Button_GuideBook") {
        if (UIManager::Exists()) UIManager::instance()->ShowFriendsGuide();
    }
}

void UIGacha::OpenRates() {
    Lock(true);
    Velmor::Store::GetCharacterGachaRatiosReq req;
    // The rates are requested for the two single draws; the ten-draws are not asked for
    // separately.
    req.add_charactergachatype(en::NORMAL_GACHA);
    req.add_charactergachatype(en::PREMIUM_GACHA);
    req.set_pure(false);
    using Res = Velmor::Store::GetCharacterGachaRatiosRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {VXCommon::Existing(),
         [](const Res& res) {
             // First of all, so input returns even when there is no manager to open the popup.
             Lock(false);
             if (!UIManager::Exists()) return;
             // On the popup layer, over this screen: the common layer's screens stand under it.
             auto* popup = dynamic_cast<UIGachaPercentagePopup*>(UIManager::instance()->CreateUINow(
                 E_UI_LAYER_POPUP, "UI_GachaPercentagePopup", E_UI_CREATE_MODE_ADDITIVE, true));
             if (popup) popup->SetInfo(res);
         }},
        UnlockOnUnanswered());
}

void UIGacha::OpenBook() {
    if (Missing(UIFriendsBook::kTemplate)) return;
    Lock(true);
    using Res = Velmor::Character::EnterCharacterCollectionRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterCollectionReq(),
        {VXCommon::Existing(),
         [](const Res& res) {
             VXCommon* root = VXCommon::Existing();
             if (!root) return Lock(false);
             // The answer is used after the fade-in, when the handler's reference may be gone, so
             // the callback shares ownership of a copy.
             auto kept = std::make_shared<Res>(res);
             // The screens change in the fade-in's callback, and the lock holds until the fade-out
             // has ended. A path that leaves early has to unlock by itself, or input would stay
             // off.
             root->ExecuteCircleSceneChangeEffect_FadeIn([kept] {
                 VXCommon* common = VXCommon::Existing();
                 if (!UIManager::Exists() || !common) return Lock(false);
                 // Handed over before the book is created, so the data is there when the screen
                 // starts.
                 UIFriendsBook::SetOwnCollection(*kept);
                 // The gacha steps aside first: the book's list then never draws over its popups.
                 if (instance) UIManager::instance()->AddBackButtonList(instance, [] { RequestEnterGacha(); });
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsBook::kTemplate,
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { Lock(false); });
             });
         }},
        UnlockOnUnanswered());
}

void UIGacha::OpenCollection() {
    if (Missing(UICharacterManage::kTemplate)) return;
    Lock(true);
    // During the lesson the gacha is not kept for a return: the flag sends the callback below to
    // OnCloseUI instead of the back list.
    if (LessonRuns(kStartGachaLesson)) UseBackButton = false;
    using Res = Velmor::Character::EnterCharacterRoomRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {VXCommon::Existing(),
         [](const Res& res) {
             VXCommon* root = VXCommon::Existing();
             if (!root) return Lock(false);
             // Only the capacity is needed later, so the number is copied and the answer can go.
             const int capacity = res.charactermaxinventory();
             root->ExecuteCircleSceneChangeEffect_FadeIn([capacity] {
                 VXCommon* common = VXCommon::Existing();
                 if (!UIManager::Exists() || !common) return Lock(false);
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_CharacterManage",
                                                    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, false);
                 // Set after the creation, unlike the book's data, which goes in before its screen
                 // exists.
                 UICharacterManage::SetInfo(capacity);
                 // The gacha may have been closed during the request or the fade; there is then
                 // nothing to put aside.
                 if (instance) {
                     if (instance->UseBackButton)
                         UIManager::instance()->AddBackButtonList(instance, [] { RequestEnterGacha(); });
                     else
                         instance->OnCloseUI();
                 }
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { Lock(false); });
             });
         }},
        UnlockOnUnanswered());
}

void UIGacha::UpdateEventBanner() {
    auto banner = NetworkControl::GetCachedMessage<ev::CharacterGachaEvent_BannerPush>();
    if (!banner) return;
    auto look = UITemplates::Lookup(kBanner);
    engine::Node* anchor = GetControl("Anchor_Left");
    // A reload finds the banner already there and keeps it, along with the notice set for it. A
    // missing template or anchor means no banner.
    if (!look || !anchor || GetControl("Button_GachaChanceUpEventBanner")) return;
    engine::Node* copy = engine::Instantiate(*look, anchor);
    copy->SetName("Button_GachaChanceUpEventBanner");
    // Above the machine, clear of the bottom bar's buttons.
    copy->SetLocalPosition(engine::Vec3(130, 238, 0));
    copy->SetLocalScale(engine::Vec3(1, 1, 1));
    // The event's picture comes from its address; without one the ribbon shows its own look.
    if (!banner->iconurl().empty())
        if (auto* picture = YUUtils::FindComponent<engine::UITexture>(copy, "Texture_Banner"))
            if (const auto& load = UIHooks::Get().setTextureFromUrl) load(picture, banner->iconurl());
    // The banner opens the event's notice with its picture and page.
    UICharacterEventNotice::SetEvent(banner->imgurl(), banner->linkurl());
    // The copy joins the screen after the template was set up, so its nodes are registered
    // separately, once the banner has its final name.
    RegisterChildren(copy);
    // The banner is a button itself: its taps reach this screen too.
    if (auto* button = copy->GetComponent<engine::UIButton>()) {
        auto* relay = copy->GetComponent<UIButtonBase>();
        // A relay that the template already carries is used again, so a tap is not reported by two
        // of them.
        if (!relay) relay = copy->AddComponent<UIButtonBase>();
        relay->Manager = engine::Ref<engine::Node>(GetNode());
        engine::Ref<UIGacha> self(this);
        // Goes to the same OnClicked as the other buttons, which knows the banner by the name
        // given above. A tap that arrives after the screen is gone is dropped.
        relay->onClicked = [self](engine::Node* obj, int slot) {
            if (self) self->OnClicked(obj, slot);
        };
        relay->Listen(*button);
    }
}

// ---- closing ------------------------------------------------------------------------------------------------

void UIGacha::OnClickClose() {
    if (m_eGachaState == E_GACHA_STATE_OPEN_PREMIUM || m_eGachaState == E_GACHA_STATE_OPEN_NORMAL) return;
    VXCommon* root = VXCommon::Existing();
    // Without the common root there is no fade to wait for, so the screen closes at once.
    if (!root) return OnCloseUI();
    // Input stays off until the fade-in's callback turns it on again, so a second tap cannot start
    // another closing.
    root->SetInputEnable(false);
    // Read now, because the screen may be gone, or its state changed, when the callback runs.
    const bool ticket = m_eGachaState == E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT;
    engine::Ref<UIGacha> self(this);
    root->ExecuteCircleSceneChangeEffect_FadeIn([self, ticket] {
        VXCommon* common = VXCommon::Existing();
        if (common) common->SetInputEnable(true);
        // A ticket draw came from the mailbox, so closing it leads back there, unless a lesson
        // runs or the mailbox is already open or reserved. It is created before this screen
        // closes.
        if (ticket && UIManager::Exists() && !AnyLessonRuns() &&
            !UIManager::instance()->IsUIReserved(E_UI_LAYER_POPUP, "UI_Post") &&
            !UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_Post"))
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Post", E_UI_CREATE_MODE_ADDITIVE);
        // The screen may have been closed by another path during the fade; the fade-out still has
        // to run, or the view would stay covered.
        if (self) self->OnCloseUI();
        if (common) common->ExecuteCircleSceneChangeEffect_FadeOut({});
    });
}

void UIGacha::OnCloseUI() {
    if (!isLobbyBGM) {
        Sound::Music(Sound::TownMusic(), true);
    }
    RemoveCachedGachaPushes();
    UIBase::OnCloseUI();
    // A screen that stepped aside for this one comes back.
    if (auto back = std::move(onClosed)) {
        // The callback is moved out and cleared before it is called. If it opens the gacha again
        // with a callback of its own, that one is not wiped, and the old one cannot run twice. The
        // assignment is needed because a moved-from std::function is not guaranteed to be empty.
        onClosed = nullptr;
        back();
    }
}

void UIGacha::OnDestroy() {
    // An opening's lock belongs to the screen: it does not outlive it.
    Unlock();
    UIBaseOf<UIGacha>::OnDestroy();
}

void UIGacha::Unlock() {
    // Releases just a lock that this screen took, so repeated calls are harmless and an input lock
    // held by other code is not lifted when the screen is destroyed.
    if (!_inputLocked) return;
    _inputLocked = false;
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
}

void UIGacha::PlaceBonusWords(engine::Node* badge, bool oneLine) {
    // One line sits 9 under the words' origin, so an origin at 16 puts it at 16 - 9 = 7, the
    // middle of the balloon's body. Two lines use an origin at 7.
    if (engine::Node* words = Find(badge, "Words"))
        words->SetLocalPosition(engine::Vec3(0, oneLine ? kBonusWordsOneLine : kBonusWordsTwoLines, 0));
}
