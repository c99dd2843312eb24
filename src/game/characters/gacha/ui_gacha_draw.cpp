// The gacha's draw: the price check, the request and its answer, the state machine with the
// opening clip and the draw machine's skeleton, the card reveal, the walk through a
// ten-draw, the one-more offer, the secret-tool alert, the lesson's draw and the ticket draw.

#include <algorithm>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/app/network_control.h"
#include "game/app/secret_tool_alert.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;
namespace en = Velmor::Enum;
using Velmor::Store::PlayCharacterGachaRes;

namespace {

constexpr int kLessonKind = 90000411;  // the first-draw lesson's friend
// CheckSecretTool subtracts this from a costumeID and divides by ten to get the tool's id:
// 90000411 gives 411, then 41, the last digit being dropped by the integer division.
constexpr int kSecretKindBase = 90000000;
constexpr const char* kOpenClip = "UI_Gacha_Open_Spine";
constexpr const char* kIdleClip = "UI_Gacha_Idle";
constexpr const char* kCardAppearClip = "UI_Gacha_Card_Appear";
constexpr const char* kFreePrice = "FREE";  // the one-more's free price, the same in every language
constexpr float kRevealGrace = 0.5f;        // seconds past the opening clip's end
// A remaining count is left-aligned from x -41, while the free line is centred on x 0. SetOneMore
// switches alignment, pivot and place together, because the same labels serve both cases.
const engine::Vec3 kBonusRemainAt{-41, -9, 0};
const engine::Vec3 kBonusFreeAt{0, -9, 0};
// The result's back and confirm buttons: beside a third button on its right (the one more, or
// the lesson's way to the collection), or as a pair in the bar's middle when they stand alone.
constexpr float kBackBesideThird = -250, kConfirmBesideThird = 0;
// Both pairs are x positions only. ShowResultCard keeps the y and z that the buttons already have.
constexpr float kBackAlone = -125, kConfirmAlone = 125;

// A null root gives null, so lookups can be nested: a badge missing from the template turns the
// calls below it into no-ops.
engine::Node* Find(engine::Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = Find(root, name)) n->SetActive(on);
}

// The hook is a callable that may be unset; an unset one counts as no lesson running.
bool AnyLessonRuns() {
    const auto& running = TutorialHooks::Get().isTutorialOnProgress;
    return running && running();
}

// A missing record counts as not above B, so the callers fall back to the plainer animation and
// sound without a null check of their own.
bool AboveB(const CharacterRef& info) { return info && info->charGrade > en::B; }

void ShowSecretTool(const Velmor::Struct::SecretTool& tool) {
    if (NetworkControl::s_onSecretToolAcquired) NetworkControl::s_onSecretToolAcquired(tool);
}

}  // namespace

// ---- buying ----------------------------------------------------------------------------------------

void UIGacha::OnBuyGacha(const FriendsGachaInfo& offer, bool oneMore) {
    // A second click while a request is on its way is ignored. The flag falls again in
    // OnPlayAnswer or in the request's unanswered handler.
    if (_sending) return;
    // Tools still reserved from an earlier draw are dropped, so that CheckSecretTool, which looks
    // at the front entry alone, is not held up by one that belongs to an old card.
    lstReserved.clear();
    m_eGachaType = offer.gachaType;
    // The free flags count for the two single draws; a ten-draw is never free here, whatever the
    // push says.
    const bool free = bonusEventPush && ((offer.gachaType == en::PREMIUM_GACHA && bonusEventPush->ispremiumfree()) ||
                                         (offer.gachaType == en::NORMAL_GACHA && bonusEventPush->isnormalfree()));
    int64_t price = offer.cost;
    if (discountPush && discountPush->gachadiscountcostmap().contains(offer.gachaType))
        price = discountPush->gachadiscountcostmap().at(offer.gachaType).discountcost().itemqty();
    // The price check above works on the screen's own bonusEventPush, so the cached copy can go.
    // SetOneMore reads the cache again when the answer arrives and then finds a bonus push only if
    // one came in after this click.
    NetworkControl::RemoveCachedMessage<ev::CharacterGachaBonusEvent_NotiPush>();
    auto* user = UserDataManager::instance();
    // Without user data the held amount is 0, so a draw gets through only if it is free or costs
    // nothing.
    const int64_t held = user ? user->GetMoney(offer.costType) : 0;
    if (free || held >= price) return RequestPlayCharacterGacha(offer.gachaType, oneMore);
    // A shortage of gems offers the way to the jewel shop, one of medals shows a notice; for
    // another currency the click ends here without a message.
    if (offer.costType == en::GEM_ITEM) {
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(YUUtils::GetText("TEXT_HEARTSHOP_9"),
                                                         {this,
                                                          [] {
                                                              if (UIManager::Exists())
                                                                  UIManager::instance()->OnPopupJewelShop();
                                                          }},
                                                         {}, {}, {}, false, E_MSG_POPUP_STATE_SMALL);
    } else if (offer.costType == en::PANKORO_MEDAL_ITEM) {
        // The store's medal shortage notice; without the store, the same text in a message.
        if (!Screens::Open("UI_PopupNotEnoughVix") && MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("TEXT_GACHA_6"));
    }
}

// Sends the draw and leaves the state as it is: the opening starts in OnPlayAnswer, once the
// server has said OK. The price is not checked here, so a caller has to do that first, as
// OnBuyGacha does.
void UIGacha::RequestPlayCharacterGacha(Velmor::Enum::CharacterGachaType type, bool oneMore) {
    // A new draw drops the cards still waiting: a one-more from the middle of a ten-draw
    // leaves the rest unseen (they are in the collection already).
    lstResultInfo.clear();
    // The two lists are parallel by index and must be cleared, filled and shortened together.
    lstResultNew.clear();
    Velmor::Store::PlayCharacterGachaReq req;
    req.set_storeid(storeID);
    req.set_gachatype(type);
    req.set_isonemore(oneMore);
    _sending = true;
    Velmor::NetworkManager::Instance().Request<PlayCharacterGachaRes>(
        req, {this, [this, type](const PlayCharacterGachaRes& res) { OnPlayAnswer(res, type); }},
        // A refused draw changes no state: a refused one-more leaves its card on show, whose
        // confirm, with no card waiting, goes back to the offers.
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { _sending = false; }));
}

// Turns the server's answer into the reveal: collects the won records, makes the first one the
// card on show, stores the one-more offer and enters the opening that fits the draw. All of that
// has to be in place before SetGachaState, which reads it at once.
void UIGacha::OnPlayAnswer(const PlayCharacterGachaRes& res, Velmor::Enum::CharacterGachaType type) {
    _sending = false;
    if (res.result() == PlayCharacterGachaRes::RELOAD_EVENT_OPEN ||
        res.result() == PlayCharacterGachaRes::RELOAD_EVENT_CLOSE) {
        // The events changed on the server, so the offers on screen are out of date. Both
        // callbacks enter the store again; they hang on VXCommon and call a static method, and so
        // do not need this screen.
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->PushMessage(
                YUUtils::GetText("text_event_itemshop_reset"), {VXCommon::Existing(), [] { RequestEnterGacha(); }},
                {VXCommon::Existing(), [] { RequestEnterGacha(); }}, {}, {}, false, E_MSG_POPUP_STATE_SMALL);
        return;
    }
    // Other refusals change no state. The waiting cards were already dropped when the request was
    // sent, so confirm on a card still on show leads back to the offers.
    if (res.result() != PlayCharacterGachaRes::OK) return;
    auto* user = UserDataManager::instance();
    std::vector<CharacterRef> won;
    std::vector<bool> fresh;
    // A character without a local record is skipped along with its flag, which is read by the
    // server's index. If the second of three has no record, the lists hold the first and third
    // characters with flags 0 and 2.
    for (int i = 0; i < res.wincharacters_size(); ++i) {
        const auto& c = res.wincharacters(i);
        CharacterRef record = user ? user->GetCostumeInfo(c.itemuuid(), c.itemuid()) : nullptr;
        if (!record) continue;
        won.push_back(record);
        // A missing flag reads as not new.
        fresh.push_back(i < res.isnewcollections_size() && res.isnewcollections(i));
    }
    // An answer without a character has nothing to reveal: the offers stay.
    if (won.empty()) {
        engine::Log::Error("PlayCharacterGacha: OK without a character");
        return SetGachaState(E_GACHA_STATE_IDLE);
    }
    lstResultInfo = std::move(won);
    lstResultNew = std::move(fresh);
    // The card on show stays at the front of the list until it is confirmed. A single draw
    // therefore has one entry during its result, which is also what keeps the one-more button
    // visible in ShowResultCard.
    resultInfo = lstResultInfo.front();
    CheckSecretTool(*resultInfo);
    m_bNew = lstResultNew.front();
    // OnCardVisible chooses between the single and the ten-draw result by this type, so it is set
    // from the answered request before the opening starts.
    m_eGachaType = type;
    const auto& more = res.onemoregachainfo();
    // Without an offer in the answer, the type falls back to the draw just made, and the cost
    // reads as 0 from the empty message.
    oneMoreInfo.gachaType = res.has_onemoregachainfo() ? more.gachatype() : type;
    oneMoreInfo.costType = more.cost().itemtype();
    oneMoreInfo.cost = more.cost().itemqty();
    switch (type) {
        case en::PREMIUM_10_GACHA: return SetGachaState(E_GACHA_STATE_OPEN_PREMIUM_10);
        case en::PREMIUM_GACHA: return SetGachaState(E_GACHA_STATE_OPEN_PREMIUM);
        case en::NORMAL_10_GACHA: return SetGachaState(E_GACHA_STATE_OPEN_NORMAL_10);
        // Kinds without a case of their own, the fixed-character ones among them, open as a normal
        // single draw.
        default: return SetGachaState(E_GACHA_STATE_OPEN_NORMAL);
    }
}

// ---- states ----------------------------------------------------------------------------------------------

void UIGacha::SetGachaState(E_GACHA_STATE state) {
    engine::Log::Info("SetGachaState = {}", engine::EnumName(state));
    // Stored before the switch because the helpers called below read it: SetOneMore tests for the
    // premium single opening, and ShowResultCard tests for the ticket result.
    m_eGachaState = state;
    switch (state) {
        case E_GACHA_STATE_IDLE:
            // An opening that an entry interrupted gives its lock back here.
            Unlock();
            PlayAnimation(GetNode(), kIdleClip);
            ShowSpineAnim("IDLE", true);
            SetActive("CardInfoAndButtons", false);
            SetActive("GachaResultGroup", false);
            SetActive("NormalGacha", true);
            SetActive("Anchor_Bottom", true);
            RefreshCustomTableNow(GetNode(), "NormalGacha");
            UpdateInfo();
            // An event that ended during an opening or a result is caught up here. The flag falls
            // before the request, so one ended event does not reload again on the next return to
            // idle.
            if (_reloadWaiting) {
                _reloadWaiting = false;
                RequestEnterGacha();
            }
            break;
        case E_GACHA_STATE_OPEN_NORMAL:
        case E_GACHA_STATE_OPEN_NORMAL_10:
            PrepareOpening("icon_gacha_coin");
            // During a lesson the card's buttons stay hidden through the opening and no one-more
            // offer is prepared; the result state brings the group back.
            if (!AnyLessonRuns()) {
                SetActive("CardInfoAndButtons", true);
                SetOneMore(false);
            } else {
                SetActive("CardInfoAndButtons", false);
            }
            SetCardInfo(GetControl("CardParent"));
            PlayOpening();
            ShowSpineAnim("NORMAL_HIT", false);
            break;
        case E_GACHA_STATE_OPEN_PREMIUM:
        case E_GACHA_STATE_OPEN_PREMIUM_10:
            PrepareOpening("icon_gacha_gem");
            SetActive("CardInfoAndButtons", true);
            SetOneMore(true);
            SetCardInfo(GetControl("CardParent"));
            PlayOpening();
            // The machine's animation already hints at the first card: a grade above B plays the
            // rare hit, B and below the gold one. In a ten-draw the later cards have no say.
            ShowSpineAnim(AboveB(resultInfo) ? "RARE_HIT" : "GOLD_HIT", false);
            break;
        case E_GACHA_STATE_OPEN_RESULT:
        case E_GACHA_STATE_OPEN_RESULT_10:
            // The opening's own lock always ends here: a lesson keeps its own.
            Unlock();
            if (resultInfo) YUUtils::PlayResultCharacterSound(*resultInfo);
            Sound::Play(AboveB(resultInfo) ? "sfx_025_03" : "sfx_025_02");
            // Switched on before its animation plays, since a lesson's opening left the group
            // hidden.
            SetActive("CardInfoAndButtons", true);
            if (state == E_GACHA_STATE_OPEN_RESULT_10) {
                SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
                PlayAnimation(GetNode(), "CardInfoAndButtons", "UIGacha_Open_Result_Premium10");
            } else {
                PlayAnimation(GetNode(), "CardInfoAndButtons", "UIGacha_Open_Result_Normal");
            }
            ShowResultCard();
            break;
        case E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT:
            Unlock();
            // The ticket fields are class-wide and outlive the screen, so they are used up here.
            // Cleared, they cannot send a later draw's reveal into the ticket result.
            if (m_eGachaTicketID == en::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED) break;
            m_eGachaTicketID = en::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED;
            m_nGachaTicketResultCostumeID = 0;
            m_nGachaTicketResultUUID = 0;
            if (resultInfo) YUUtils::PlayResultCharacterSound(*resultInfo);
            SetActive("CardInfoAndButtons", true);
            PlayAnimation(GetNode(), "CardInfoAndButtons", "UIGacha_Open_Result_Ticket");
            // ShowResultCard recognises the ticket by the state, not by the id, which is already
            // cleared at this point.
            ShowResultCard();
            break;
        default: break;
    }
}

// The opening clip reveals the card with its event; should the event not come (a clip that
// did not load, an opening cut short), the card is revealed when the clip should have ended,
// so that the opening's lock never outlives it.
void UIGacha::PlayOpening() {
    auto* player = GetNode()->GetComponent<engine::ClipPlayer>();
    const float length = player ? player->Length(kOpenClip) : 0;
    if (player && length > 0) player->Play(kOpenClip);
    // The routine takes its reference as a parameter instead of capturing it: parameters are kept
    // in the coroutine's frame, while the lambda object is gone once this statement ends. A clip
    // of 3 seconds gives a wait of 3.5; without a clip the card shows after 0.1.
    StartRoutine([](engine::Ref<UIGacha> self, float wait) -> engine::Routine {
        co_await engine::Seconds(wait);
        if (!self) co_return;
        // If the clip's event has already revealed the card, the state is a result by now and the
        // timer does nothing. The test relies on the four opening states standing next to each
        // other in the enum, from OPEN_PREMIUM to OPEN_NORMAL_10.
        const E_GACHA_STATE state = self->GetGachaState();
        if (state >= E_GACHA_STATE_OPEN_PREMIUM && state <= E_GACHA_STATE_OPEN_NORMAL_10) self->OnCardVisible();
    }(engine::Ref<UIGacha>(this), length > 0 ? length + kRevealGrace : 0.1f));
}

// The card and its buttons in a result state: what the opening left hidden comes forward.
void UIGacha::ShowResultCard() {
    SetActive("GachaResultGroup", true);
    SetActive("ResultCardGroup", true);
    SetActive("ResultCardInfo_1", true);
    SetActive("Button_Back", true);
    const bool ticket = m_eGachaState == E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT;
    const bool lesson = AnyLessonRuns();
    // A ticket draw and a lesson get no one-more offer. After a paid draw the list still holds the
    // card on show, so the button appears there.
    SetActive("Button_OneMoreTime", !ticket && !lesson && !lstResultInfo.empty());
    SetActive("PriceGroup", !ticket && !lesson && !lstResultInfo.empty());
    SetActive("Button_CharacterManage", lesson && !ticket);
    // The lone pair stands at -125 and 125. With a third button, back moves to -250 and confirm to
    // 0, which frees the right side.
    const bool third = !ticket && (lesson || !lstResultInfo.empty());
    for (auto [name, x] : {std::pair{"Button_Back", third ? kBackBesideThird : kBackAlone},
                           std::pair{"Button_Confirm", third ? kConfirmBesideThird : kConfirmAlone}})
        if (engine::Node* button = GetControl(name)) {
            const engine::Vec3 at = button->LocalPosition();
            button->SetLocalPosition(engine::Vec3(x, at.y, at.z));
        }
    if (goResultEffect) goResultEffect->SetActive(true);
}

// Shared start of the four openings: locks input, clears away the offers and hides what the result
// will bring forward. ShowResultCard is its counterpart, so a node hidden here for the reveal must
// be shown again there.
void UIGacha::PrepareOpening(const char* moneySprite) {
    Sound::Play("sfx_025");
    // The flag remembers that this screen holds the lock, so an opening that follows another
    // without a reveal in between does not ask for it twice.
    if (!_inputLocked) {
        _inputLocked = true;
        if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(false);
    }
    SetActive("NormalGacha", false);
    SetActive("Anchor_Bottom", false);
    SetActive("GachaResultGroup", true);
    SetActive("ResultCardInfo_1", false);
    SetActive("ResultCardGroup", false);
    if (goResultEffect) goResultEffect->SetActive(false);
    SetActive("Button_Close", true);
    SetActive("Button_Back", false);
    if (engine::Node* money = GetControl("Sprite_Money_Eff"))
        for (auto* sprite : money->GetComponentsInChildren<engine::UISprite>(true)) sprite->SetSpriteName(moneySprite);
}

// ---- the one-more offer ---------------------------------------------------------------------------------------

void UIGacha::SetOneMore(bool premiumFamily) {
    engine::Node* root = GetControl("Button_OneMoreTime");
    if (!root) return;
    const en::CharacterGachaType single = premiumFamily ? en::PREMIUM_GACHA : en::NORMAL_GACHA;
    SetPriceTypeSprite(root, "Sprite_OneMoreTimePriceType", oneMoreInfo.costType);
    Show(root, "Sprite_OneMoreTimePriceType", true);
    // The button is reused from draw to draw, so badges and running countdowns of the last offer
    // are removed before new ones are chosen.
    for (const char* badge : {"OneMoreTime_Sale", "OneMore_ChanceUp", "OneMore_SetRatioUp", "OneMore_BonusEvent"}) {
        StopCountdown(Find(root, badge));
        Show(root, badge, false);
    }
    Show(root, "Label_OneMoreTime_OrgPrice", false);
    SetLabelText(root, "Label_OneMoreTimePrice", std::to_string(oneMoreInfo.cost));
    // The one more is a single draw of the family just drawn, a ten-draw's included: the sale
    // of that single draw prices it, and a ten-draw's own sale has no say.
    if (discountPush && discountPush->gachadiscountcostmap().contains(single)) {
        const auto& map = discountPush->gachadiscountcostmap();
        Show(root, "OneMoreTime_Sale", true);
        Show(root, "Label_OneMoreTime_OrgPrice", true);
        // The struck label keeps the list price and the price label takes the discounted one: a
        // cost of 300 with a discount to 200 shows 300 struck beside 200.
        SetLabelText(root, "Label_OneMoreTime_OrgPrice", std::to_string(oneMoreInfo.cost));
        SetLabelText(root, "Label_OneMoreTimePrice", std::to_string(map.at(single).discountcost().itemqty()));
        RefreshCustomTableNow(root, "PriceGroup", 10);
        engine::Node* sale = Find(root, "OneMoreTime_Sale");
        UpdateArrow(Find(sale, "Sale_Arrow"), Find(root, "Label_OneMoreTime_OrgPrice"),
                    Find(root, "Label_OneMoreTime_OrgPrice"));
    } else {
        RefreshCustomTableOnlyActive(root, "PriceGroup", 5);
    }

    // An empty text leaves the words that the badge already has.
    auto chance = [&](const char* badge, const std::string& text) {
        engine::Node* b = Find(root, badge);
        if (!b) return;
        b->SetActive(true);
        // The one-more's rate badges run no countdown: their period row stays away.
        Show(b, "Period", false);
        if (text.empty()) return;
        SetLabelText(b, "Label_ChanceUp_Yellow", text);
        SetLabelText(b, "Label_ChanceUp_Red", text);
    };
    const auto& active = characterGachaAcitveSkillRatioUpEvent_NotiPush;
    const auto& production = characterGachaProductionSkillRatioUpEvent_NotiPush;
    const auto& secret = characterGachaSecretToolRatioUpEvent_NotiPush;
    // Works for the three skill and tool pushes alike; a push that is not there counts as a
    // multiple of 0, so its branch below is passed over.
    auto multiple = [premiumFamily](const auto& push) {
        return push ? (premiumFamily ? push->premiummultiple() : push->normalmultiple()) : 0;
    };
    const int setNo =
        setRatioUpPush ? (premiumFamily ? setRatioUpPush->premiumsetno() : setRatioUpPush->normalsetno()) : 0;
    // One event badge at most is shown, by the order of the branches: chance up, set, active
    // skill, production skill, secret tool and last the bonus. The bonus push is therefore not
    // fetched again while a rate event applies.
    if (chanceUpPush && (premiumFamily ? chanceUpPush->premium() : chanceUpPush->normal())) {
        // The sale badge gives way to the chance badge, but the struck price and the discounted
        // price set above stay.
        Show(root, "OneMoreTime_Sale", false);
        // The premium family names its odds; the normal family's words are the template's own,
        // given back after a premium draw wrote over them.
        chance("OneMore_ChanceUp", premiumFamily               ? GetText("text_character_gacha_prob_4")
                                   : _oneMoreChanceKey.empty() ? std::string()
                                                               : GetText(_oneMoreChanceKey));
    } else if (setNo > 0) {
        chance("OneMore_SetRatioUp", YUUtils::GetTextFormat("text_gacha_prob_up_set",
                                                            premiumFamily ? strSetUpNamePremium : strSetUpNameNormal));
    } else if (multiple(active) > 0) {
        chance("OneMore_SetRatioUp", GetText("text_percentup_puzzle"));
    } else if (multiple(production) > 0) {
        chance("OneMore_SetRatioUp", GetText("text_percentup_produce"));
    } else if (multiple(secret) > 0) {
        chance("OneMore_SetRatioUp", GetText("text_percentup_secret"));
    } else {
        bonusEventPush = NetworkControl::GetCachedMessage<ev::CharacterGachaBonusEvent_NotiPush>();
        // The premium bonus rides only on the one more of a premium single draw; the normal
        // family's shows after its ten-draw as well.
        const bool shows = bonusEventPush && bonusEventPush->period().remainmills() >= 1 &&
                           (!premiumFamily || m_eGachaState == E_GACHA_STATE_OPEN_PREMIUM);
        if (shows) {
            engine::Node* badge = Find(root, "OneMore_BonusEvent");
            // The last argument is false: when this countdown ends, it does not ask the store
            // again.
            UpdateTime(bonusEventPush->period(), badge, "Label_Bonus_Yellow_Period", "Label_Bonus_Red_Period", false);
            const bool free = premiumFamily ? bonusEventPush->ispremiumfree() : bonusEventPush->isnormalfree();
            // A free draw has no count to tell, so its remain label is emptied and the other label
            // takes the free line, centred.
            const std::string remain =
                free ? std::string()
                     : YUUtils::GetTextFormat("gacha_5add1_text_1", premiumFamily ? bonusEventPush->premiumremaincnt()
                                                                                  : bonusEventPush->normalremaincnt());
            for (const char* label : {"Label_Bonus_Yellow_Remain", "Label_Bonus_Red_Remain"})
                SetLabelText(badge, label, remain);
            for (const char* label : {"Label_Bonus_Yellow_Free", "Label_Bonus_Red_Free"}) {
                engine::UILabel* l =
                    SetLabelText(badge, label, GetText(free ? "gacha_5add1_text_3" : "gacha_5add1_text_2"));
                if (!l) continue;
                l->SetAlignment(free ? engine::TextAlign::Center : engine::TextAlign::Left);
                // A left-aligned line starts at its place, a centred one stands around it.
                l->SetPivot(free ? engine::UIPivot::Center : engine::UIPivot::Left);
                l->node().SetLocalPosition(free ? kBonusFreeAt : kBonusRemainAt);
                SetLabelTint(badge, label, free ? UIGacha::kBonusFreeInk : UIGacha::kBonusCountInk, UIGacha::kBonusRim);
            }
            PlaceBonusWords(badge, free);
            // A free draw shows the word in place of a number, so the currency icon goes. Clicking
            // it is free as well, because OnBuyGacha reads the same bonusEventPush.
            Show(root, "Sprite_OneMoreTimePriceType", !free);
            if (free) SetLabelText(root, "Label_OneMoreTimePrice", std::string(kFreePrice));
        }
    }
    RefreshCustomTableNow(root, "PriceGroup");
    // The template's price row lays its shown parts out again: the sale's struck price, the
    // currency and the price side by side.
    if (auto* row = YUUtils::FindComponent<engine::UILayout>(root, "PriceGroup")) row->Reposition();
}

// Fits the strike-through to a price: 15 wider than the printed text, so a text of 80 gets a line
// of 95, with the height kept. It must run after the label's text is set, as the width is measured
// from it.
void UIGacha::UpdateArrow(engine::Node* arrow, engine::Node* priceLabel, engine::Node* priceObj) {
    if (!arrow || !priceLabel || !priceObj) return;
    auto* label = priceLabel->GetComponent<engine::UILabel>();
    auto* sprite = arrow->GetComponent<engine::UISprite>();
    if (!label || !sprite) return;
    sprite->SetSize(engine::Vec2(label->PrintedSize().x + 15, sprite->Size().y));
    // The two offsets add up to 2 left and 1 up from the price's own position.
    arrow->SetLocalPosition(priceObj->LocalPosition() - engine::Vec3(2, 0, 0) + engine::Vec3(0, 1, 0));
}

// ---- the card ------------------------------------------------------------------------------------------------------

engine::Node* UIGacha::SetCardInfo(engine::Node* parent) {
    // Without a won character the card keeps its former content and the parent is returned as it
    // came.
    if (!parent || !resultInfo) return parent;
    const CharacterCostumeInfo& info = *resultInfo;
    if (engine::Node* card = Find(parent, "Card")) RegisterChildren(card);
    SetActive("ResultCardInfo_1", true);
    SetLabelText("Label_GachaResultName", GetText(info.charName, false));
    SetLabelText("Label_GachaResultDesc", GetText(info.charDesc, true));
    engine::Node* card = Find(parent, "Card");
    if (!card) card = parent;
    // The shared card filling runs first; the calls after it adapt the card to the reveal, hiding
    // level-up and upgrade parts and emptying the progress bar, and would be at risk of being
    // overwritten if they came earlier.
    UIBase::SetCardInfo(card, info);
    Show(card, "Sprite_LevelUp", false);
    SetSkillTypeIconSprite(card, info.mainSkill, info.subSkill, info.lstBonusSkill);
    SetSprite(card, "Texture_Char", info.spinePath + "_icon");
    SetProgressBarValue(card, "Progress_Exp", 0);
    SetLabelText(card, "Label_ProgressVal", std::string("0%"));
    Show(card, "Sprite_SecretMark", info.isSecretCharacter);
    Show(card, "Texture_GaugeEffect", false);
    Show(card, "Button_Upgrade", false);
    // Reads the class-wide flag, so callers must set m_bNew for the new card before they call
    // this.
    Show(card, "New_Ani", m_bNew);
    parent->SetActive(true);
    return parent;
}

void UIGacha::ShowSpineAnim(const std::string& name, bool loop) {
    engine::SkeletonAnimation* spine = gachaSpineEff.Get();
    // An unknown animation name leaves the machine, and its camera's colour, as they are.
    if (!spine || !spine->HasAnimation(name)) return;
    if (engine::Camera* camera = spineCamera.Get())
        camera->SetClearColor(name == "IDLE" ? GetColorFromString("cccccc00") : GetColorFromString("00000000"));
    spine->GetNode()->SetActive(true);
    // The old track is cleared before the new animation is set, and the update by 0 seconds
    // applies its first pose at once, so the previous pose is not left standing for a frame.
    spine->ClearState();
    spine->SetAnimation(0, name, loop);
    spine->UpdateBy(0);
}

// ---- reveal
// ------------------------------------------------------------------------------------------------------------

void UIGacha::OnCardVisible() {
    // The ticket is tested first because StartTicketDraw does not set m_eGachaType; the switch
    // below would judge by whatever draw came before.
    if (m_eGachaTicketID != en::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED) {
        SetGachaState(E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT);
        return;
    }
    // Only an opening moves on: a clip event after the reveal changes nothing.
    if (m_eGachaState < E_GACHA_STATE_OPEN_PREMIUM || m_eGachaState > E_GACHA_STATE_OPEN_NORMAL_10) return;
    switch (m_eGachaType) {
        case en::NORMAL_GACHA:
        case en::PREMIUM_GACHA:
        case en::KOBBLE_FIX:
        case en::HARLO_FIX:
        case en::WENNA_FIX:
        case en::QUENBY_FIX:
        case en::BORVIK_FIX: SetGachaState(E_GACHA_STATE_OPEN_RESULT); break;
        case en::NORMAL_10_GACHA:
        case en::PREMIUM_10_GACHA: SetGachaState(E_GACHA_STATE_OPEN_RESULT_10); break;
        // A kind of draw this build does not know opened as a normal single draw: its card is
        // revealed the same way, or the opening would keep the screen's input lock for good.
        default: SetGachaState(E_GACHA_STATE_OPEN_RESULT); break;
    }
}

// Steps through the won cards without leaving the result state. In a ten-draw the first confirm
// leaves nine entries and shows the second card; the tenth leaves none and returns to the offers.
void UIGacha::OnConfirm() {
    if (m_eGachaState == E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT) return OnClickClose();
    if (m_eGachaState != E_GACHA_STATE_OPEN_RESULT && m_eGachaState != E_GACHA_STATE_OPEN_RESULT_10) return;
    // The lesson's draw never fills these lists, so its confirm finds them empty and goes straight
    // to idle.
    if (!lstResultInfo.empty()) lstResultInfo.erase(lstResultInfo.begin());
    if (!lstResultNew.empty()) lstResultNew.erase(lstResultNew.begin());
    if (lstResultInfo.empty()) return SetGachaState(E_GACHA_STATE_IDLE);
    // The record and its new flag must be in place before SetCardInfo, which draws the card from
    // both.
    resultInfo = lstResultInfo.front();
    CheckSecretTool(*resultInfo);
    m_bNew = !lstResultNew.empty() && lstResultNew.front();
    SetCardInfo(GetControl("CardParent"));
    PlayAnimation(GetNode(), "CardParent", kCardAppearClip);
    Sound::Play(AboveB(resultInfo) ? "sfx_025_03" : "sfx_025_02");
}

void UIGacha::OnBack() {
    // Its click sound is the one every click plays: played again here, the click sounded double.
    if (m_eGachaState == E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT) return OnClickClose();
    if (m_eGachaState != E_GACHA_STATE_OPEN_RESULT && m_eGachaState != E_GACHA_STATE_OPEN_RESULT_10) return;
    // The tools of cards not yet shown are announced now, one alert after another.
    if (UIManager::Exists())
        for (const auto& push : lstReserved) {
            if (!push) continue;
            // The tool is copied and captured by value: the reserved list is cleared right after
            // this loop, while the alert may be filled later, when its turn in the queue comes.
            const Velmor::Struct::SecretTool tool = push->secrettool();
            UIManager::instance()->QueueUI(E_UI_LAYER_COMMON, "UI_AlertSecretTool",
                                           E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false, [tool](UIBase* alert) {
                                               if (alert && SecretToolAlert::fill) SecretToolAlert::fill(alert, tool);
                                           });
        }
    lstReserved.clear();
    lstResultInfo.clear();
    lstResultNew.clear();
    SetGachaState(E_GACHA_STATE_IDLE);
}

// Announces a reserved tool when its character's card comes up, then removes it. Only the front
// entry is compared, so the tools have to wait in the order of the cards; a card without a tool
// leaves the list untouched.
void UIGacha::CheckSecretTool(const CharacterCostumeInfo& info) {
    auto& reserved = lstReserved;
    if (reserved.empty() || !reserved.front()) return;
    if (reserved.front()->secrettool().toolid() != (info.costumeID - kSecretKindBase) / 10) return;
    ShowSecretTool(reserved.front()->secrettool());
    reserved.erase(reserved.begin());
}

// ---- the lesson's draw and the ticket draw
// ---------------------------------------------------------------------------

void UIGacha::OnTutorialGacha() {
    auto* user = UserDataManager::instance();
    CharacterRef record = user ? user->GetTabelCostumeInfo(kLessonKind) : nullptr;
    if (!record) return;
    record->charLevel = 1;
    resultInfo = record;
    m_bNew = true;
    m_eGachaType = en::NORMAL_GACHA;
    SetGachaState(E_GACHA_STATE_OPEN_NORMAL);
}

// Opens with a character already won elsewhere, so no price check and no request run. The ticket
// id stays set through the opening, as OnCardVisible needs it to reach the ticket result.
void UIGacha::StartTicketDraw() {
    const auto ticket = m_eGachaTicketID;
    if (ticket == en::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED) return;
    const bool premium = ticket == en::PREMIUM_TICKET;
    // The fixed-character tickets are tested as a range, which holds as long as their enum values
    // stay together between these two ends. A ticket outside both groups starts nothing.
    const bool normal =
        ticket == en::NORMAL_TICKET || (ticket >= en::KOBBLE_FIX_TICKET && ticket <= en::BORVIK_FIX_TICKET);
    if (!premium && !normal) return;
    auto* user = UserDataManager::instance();
    CharacterRef record =
        user ? user->GetCostumeInfo(m_nGachaTicketResultUUID, m_nGachaTicketResultCostumeID) : nullptr;
    if (record) resultInfo = record;
    SetGachaState(premium ? E_GACHA_STATE_OPEN_PREMIUM : E_GACHA_STATE_OPEN_NORMAL);
}

engine::Routine UIGacha::PlayLoopAni(engine::Ref<engine::Animator> animator) {
    co_await engine::NextFrame();
    // The reference is tested after the frame's wait, since the animator may have been destroyed
    // in the meantime.
    if (animator) UIBase::PlayAnimator(&animator->node(), "UI_Gacha_Loop");
}

engine::Routine UIGacha::WaitForClosePopups() {
    // One waiter at a time: a second call returns at once without having waited, so its end does
    // not mean that the store popup has closed.
    if (m_bPopupWaiting) co_return;
    m_bPopupWaiting = true;
    while (UIManager::Exists() && UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_IntegratedStore"))
        co_await engine::NextFrame();
    m_bPopupWaiting = false;
}
