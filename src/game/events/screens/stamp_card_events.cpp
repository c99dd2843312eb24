/*
 * Fills three stamp cards built on the shared event-screen frame, and opens one of them from a
 * banner too. During start-up each card registers a row of frame settings under its screen name,
 * and later lookups find the row by that name. The main-stage and item cards ask the server first
 * and create their screen from the answer, while the sticker card is created at once and asks from
 * its own InitUI. SetInfo then paints period, stamps and buttons from the answer. The sticker and
 * item cards send one more request from a button, held back while it is pending by a flag or by
 * the button's collider.
 */
#include "game/events/screens/stamp_card_events.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/device.h"
#include "game/platform/platform_manager.h"
#include "game/platform/sticker_stamp.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using R = EventRow;

// These names are the keys shared by the registration, Row() and EnterAndOpen. Row() dereferences
// its lookup without a test, so each card has to be registered under exactly this name before its
// Row() is called.
constexpr const char* kMainCard = "UIMainStageClearStampEvent";
constexpr const char* kStickerCard = "UIStampEvent";
constexpr const char* kItemCard = "UIItemStampEvent";

// Holds the settings the cards have in common; the parameters are what differs between them.
EventRow CardRow(const char* screen, const char* templ, int type, const char* button, bool (*enter)(),
                 R::StatusBar bar) {
    // Designated initializers must follow the order in which EventRow declares its members, and a
    // member left out takes its default. A new setting therefore goes in at the place its
    // declaration has.
    return {
        .screenClass = screen,
        .templateName = templ,
        .eventType = type,
        .lobbyButton = button,
        .requestEnter = enter,
        .periodForm = R::PeriodForm::EndDate,
        .periodLabel = "Label_Period",
        .endText = "text_svr_err_expired_event",
        .minimumStage = false,
        .statusBar = bar,
        .openAnimation = true,
        .returnBy = R::Return::None,
        .playStage = R::PlayStage::Current,
        .skipQuest = false,
        .playGate = R::PlayGate::None,
        .claimTitle = "item_stamp_title",
    };
}

// The lambda runs during static initialisation; the bool only gives it a place to run.
const bool registered = [] {
    RegisterFrameScreen(CardRow(kMainCard, "UI_MainStageClearStampEvent", Velmor::Enum::MAIN_STAGE_CLEAR_STAMP,
                                "MainStageClearStamp", &UIMainStageClearStampEvent::RequestEnter,
                                R::StatusBar::Untouched));
    // The enter function of this row creates the card directly, where the other two rows only send
    // a request.
    RegisterFrameScreen(CardRow(kStickerCard, "UI_StampEvent", Velmor::Enum::OVVO_STICKER_STAGE_STAMP,
                                "Button_OvvoStampEvent", &UIStampEvent::Open, R::StatusBar::HiddenLocked));
    RegisterFrameScreen(CardRow(kItemCard, "UI_ItemStampEvent", Velmor::Enum::ITEM_STAMP, "Button_ItemStamp",
                                &UIItemStampEvent::RequestEnter, R::StatusBar::Hidden));
    return true;
}();

// Sends an empty request and, on the answer, creates the screen registered under `screen` and
// fills it. True says that the request was handed over, not that a screen opened.
template <class Screen, class Req, class Res>
bool EnterAndOpen(const char* screen) {
    if (!UIManager::Exists()) return false;
    // The answer can arrive after this call has returned, so the lambda keeps its own copy of the
    // name instead of the caller's pointer.
    std::string name = screen;
    // The response is tied to the UI manager because the screen that will show it does not exist
    // yet.
    Velmor::NetworkManager::Instance().Request<Res>(
        Req{}, typename Velmor::Response<Res>::Dispatch(UIManager::instance(), [name](const Res& res) {
            const EventRow* row = FindEventRow(name);
            // A dynamic_cast of null gives null, so a missing row, a Create without a result and a
            // screen of another class all end here without a call to SetInfo.
            if (auto* opened = dynamic_cast<Screen*>(row ? EventScreen::Create(*row) : nullptr)) opened->SetInfo(res);
        }));
    return true;
}

}  // namespace

// ---- the main-stage card ----------------------------------------------------------------------------------

void UIMainStageClearStampEvent::Describe(engine::Type<UIMainStageClearStampEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UIMainStageClearStampEvent::Row() const { return *FindEventRow(kMainCard); }

bool UIMainStageClearStampEvent::RequestEnter() {
    return EnterAndOpen<UIMainStageClearStampEvent, ev::MainStageClearStampEvent_EnterReq, EnterRes>(kMainCard);
}

// Uses the template's own first slot for the first stage and clones it for the others: three
// records fill "Stage (1)" in place and add "Stage (2)" and "Stage (3)". It clones on each call
// and removes nothing, so it suits one fill per created card.
void UIMainStageClearStampEvent::SetInfo(const EnterRes& res) {
    StartPeriod(res.period());
    SetLabelText("Label_Title", YUUtils::GetText("event_stage_clear_stamp_1"));
    SetLabelText("Label_Desc", YUUtils::GetTextFormat("event_stage_clear_stamp_2", res.lessthanstageno()));
    engine::Node* first = GetControl("Stage (1)");
    engine::Node* parent = first ? first->Parent() : nullptr;
    if (!first || !parent) return;
    // Every stage of the answer has its slot; one that comes without its reward record is a
    // stage without a reward (item type 0).
    for (int k = 0; k < res.stageinfos_size(); ++k) {
        engine::Node* slot = first;
        if (k > 0) {
            // The first slot is already filled when it is cloned, so a clone starts with the look
            // of the first stage. UpdateListItem therefore switches its parts both on and off,
            // never only on.
            slot = engine::Instantiate(*first, parent);
            slot->SetName(engine::Format("Stage ({0})", k + 1));
            slot->SetLocalScale(1.0f);
        }
        UpdateListItem(slot, res.stageinfos(k));
    }
    // Comes after the loop so that the layout counts the clones as well.
    RefreshUITable(GetNode(), "StageGrid");
}

void UIMainStageClearStampEvent::UpdateListItem(
    engine::Node* slot, const Velmor::Event::MainStageClearStampEvent_EnterRes_StageInfo& info) {
    // A reward message that was not sent reads as its protobuf defaults, so itemtype() gives 0
    // here and no separate presence test is needed. `clear` and `reward` are independent: the
    // first drives cover and check, the second background, tints, icon and count.
    const bool reward = info.reward().itemtype() != 0;
    SetEnable(slot, "Sprite_Stage_Cover", info.clear());
    SetEnable(slot, "Sprite_Reward_Check", info.clear());
    SetEnable(slot, "Sprite_Reward_BG", reward);
    SetSprite(slot, "Sprite_Stage_BG", reward ? "frm_130_stampEvent_pink" : "frm_130_stampEvent_green");
    SetEnable(slot, "Sprite_Reward_Icon", reward);
    SetEnable(slot, "Label_Reward_Count", reward);
    if (reward) {
        SetSprite(slot, "Sprite_Reward_Icon", ItemUtil::GetSpriteName(&info.reward()));
        SetLabelText(slot, "Label_Reward_Count", engine::FormatValue(info.reward().itemqty(), "x#0"));
    }
    SetLabelText(slot, "Label_Stage", std::string("STAGE"));
    SetLabelTint(slot, "Label_Stage", GetColorFromString(reward ? "dd75bf" : "91b89c"));
    SetLabelText(slot, "Label_Stage_Value", std::to_string(info.stageno()));
    SetLabelTint(slot, "Label_Stage_Value", GetColorFromString(reward ? "c33a8e" : "578263"));
}

void UIMainStageClearStampEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // No slot sends a claim; closing is the one action this card adds to the base click.
    if (obj->Name() == "Button_Close") OnCloseUI();
}

// ---- the sticker card ----------------------------------------------------------------------------------------

void UIStampEvent::Describe(engine::Type<UIStampEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UIStampEvent::Row() const { return *FindEventRow(kStickerCard); }

// Returns whether a screen was made. The card has no data at this point; the request goes out from
// InitUI.
bool UIStampEvent::Open() {
    if (!UIManager::Exists()) return false;
    // As the lobby's own button opens it: straight onto the popup layer, without the opening clip.
    Sound::Play("sfx_003-01");
    return UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_StampEvent", E_UI_CREATE_MODE_ADDITIVE, false) !=
           nullptr;
}

// Keeps the loop in SetInfo inside both repeated fields and the card's slots: 8 targets with 6
// flags give min(8, 8, 6) = 6, and an empty list gives 0.
int UIStampEvent::StampCount(int targets, int flags) { return std::min({kStamps, targets, flags}); }

std::string UIStampEvent::ShopAddress(std::string_view packageId) { return StickerShopAddress(packageId); }

// Sets the fixed texts and then sends the enter request, whose response is bound to this screen
// and ends in SetInfo.
void UIStampEvent::InitUI() {
    EventScreen::InitUI();
    SetLabelText("Label_Desc (1)", YUUtils::GetText("text_event_stamp_disc"));
    SetLabelText("Label_Desc (2)", YUUtils::GetText("text_event_stamp_1"));
    SetLabelText("Label_Period", "");
    SetLabelText("Label_ButtonReceive", YUUtils::GetText("text_event_stamp_2"));
    SetLabelText("Label_Title", YUUtils::GetText("text_event_stamp_title"));
    // Until the answer comes nothing is known about the stamps, so the button stays hidden and no
    // tap can reach SendFinish. SetInfo shows it again.
    SetActive("Button_Receive", false);
    Velmor::NetworkManager::Instance().Request<EnterRes>(
        ev::OvvoStickerStageStampEvent_EnterReq{},
        Velmor::Response<EnterRes>::Dispatch(this, [this](const EnterRes& res) { SetInfo(res); }));
}

void UIStampEvent::SetInfo(const EnterRes& res) {
    SetActive("Button_Receive", true);
    StartPeriod(res.period());
    // Complete when no flag is false, whatever the list's length.
    const bool complete = std::ranges::none_of(res.isclearstageno(), [](bool c) { return !c; });
    // Label colour and collider follow the same test, so a grey label means a button that takes no
    // tap. One open stage among the flags is enough for both.
    SetLabelTint(GetNode(), "Label_ButtonReceive", complete ? ColorHex::brownText() : ColorHex::grayText());
    SetColliderEnabled("Button_Receive", complete);
    // The localization becomes the last part of each sticker's texture name: stamp 3 asks for
    // "img_240_stamp_sticker_03_" followed by it.
    const std::string language = UserDataManager::instance() ? UserDataManager::instance()->GetLocalization() : "";
    const int count = StampCount(res.targetstagenos_size(), res.isclearstageno_size());
    // The card has a stamp for each of its stages: an answer short of them leaves the rest empty.
    if (count < kStamps)
        engine::Log::Error("sticker card: {} stages and {} marks for {} stamps", res.targetstagenos_size(),
                           res.isclearstageno_size(), kStamps);
    // k counts from 1 as the slot names do, while the repeated fields count from 0, hence k - 1 in
    // both reads. `count` is no longer than either list, so neither read runs past its end.
    for (int k = 1; k <= count; ++k) {
        engine::Node* stamp = GetControl(engine::Format("Stamp ({0})", k));
        if (!stamp) continue;
        const bool cleared = res.isclearstageno(k - 1);
        SetLabelText(
            stamp, "Label_Stage",
            cleared ? std::string() : engine::Format("[0079d7]{0}[-]\n[0093d7]STAGE", res.targetstagenos(k - 1)));
        // Each stamp's own sticker in the player's language, at the slot's size: in colour once
        // earned, a faint grey under its stage while open.
        SetUITexture(stamp, "Texture Stamp", engine::Format("img_240_stamp_sticker_{0:00}_{1}", k, language), false);
        // The tint call returns the texture it worked on, and the shader is set only when there is
        // one. Tint and shader are set for both states, so a later fill can turn an open stamp
        // into an earned one.
        if (engine::UITexture* sticker =
                SetTextureTint(stamp, "Texture Stamp", GetColorFromString(cleared ? "FFFFFFFF" : "FFFFFF30")))
            sticker->SetShader(cleared ? engine::ShaderMode::Normal : engine::ShaderMode::Grey);
        SetEnable(stamp, "Sprite_Cleared", cleared);
    }
}

// The card plays its own sounds, and no click of the frame's on top of them.
void UIStampEvent::OnClicked(engine::Node* obj, int) {
    const std::string& name = obj->Name();
    if (name == "Button_Receive") {
        SendFinish();
    } else if (name == "Button_Close") {
        Sound::Play("sfx_002");
        OnCloseUI();
    }
}

// Asks the server to finish the card and opens the shop page of the package named in the answer.
// `_finishing` is set before sending and cleared both on the answer and on an end without one; if
// either were left out, the button would stay dead for the life of the screen.
void UIStampEvent::SendFinish() {
    // A guest is offered the account link instead; one finish at a time.
    if (_finishing || PlatformManager::instance().IsGuestLogin(true)) return;
    Sound::Play("sfx_003-01");
    _finishing = true;
    using Res = ev::OvvoStickerStageStampEvent_FinishRes;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::OvvoStickerStageStampEvent_FinishReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [this](const Res& res) {
                                            _finishing = false;
                                            // Without an activity no page opens, but the flag is
                                            // already cleared, so the button can be tapped again.
                                            if (auto& activity = device::Get().activity)
                                                activity->OpenURL(ShopAddress(res.packageid()));
                                        }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { _finishing = false; }));
}

// ---- the item card ---------------------------------------------------------------------------------------------

void UIItemStampEvent::Describe(engine::Type<UIItemStampEvent>& type) { type.Base<EventScreen>(); }
const EventRow& UIItemStampEvent::Row() const { return *FindEventRow(kItemCard); }

bool UIItemStampEvent::RequestEnter() {
    return EnterAndOpen<UIItemStampEvent, ev::ItemStampEvent_EnterReq, EnterRes>(kItemCard);
}

// Only fixed texts are set here; whatever depends on the answer waits for SetInfo.
void UIItemStampEvent::InitUI() {
    EventScreen::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("item_stamp_title"));
    SetLabelText("Label_Desc", YUUtils::GetText("item_stamp_text"));
    SetLabelText("Label_Info", YUUtils::GetText("item_stamp_subtext"));
    SetLabelText("Label_UseItem", YUUtils::GetText("item_stamp_text_2"));
    SetLabelText("Label_Reward", YUUtils::GetText("common_reward"));
    SetLabelText("Button_Label_Reward", YUUtils::GetText("text_receive"));
}

void UIItemStampEvent::SetInfo(const EnterRes& res) {
    StartPeriod(res.period());
    SetLabelText("Label_RewardCount", engine::Format("x{0}", res.reward().itemqty()));
    YUUtils::SetReward(GetNode(), res.reward(), "Texture_Reward", "Sprite_Reward", "", true);
    // The big icon comes at its own size; the reward box shows it at half.
    for (const char* name : {"Sprite_Reward", "Texture_Reward"})
        if (engine::Node* icon = GetControl(name)) icon->SetLocalScale(0.5f);
    // With two items used, i <= 2 shows stamps 1 and 2 and hides the third, and RewardReady below
    // keeps the button dim because 2 is not kStamps.
    for (int i = 1; i <= kStamps; ++i) SetActive(engine::Format("Sprite_Stamp_{0}", i), i <= res.useditemcnt());
    SetRewardButton(RewardReady(res.useditemcnt(), res.isrewarded()));
}

// Keeps sprite, collider and label colour in step. RequestGetReward switches the collider alone,
// so the button keeps its lit look while a claim is pending.
void UIItemStampEvent::SetRewardButton(bool on) {
    SetSpriteName("Button_Sprite_Reward", on ? "btn_160_racing_on" : "btn_160_racing_dim");
    SetColliderEnabled("Button_Reward", on);
    SetLabelTint(GetNode(), "Button_Label_Reward", GetColorFromString(on ? "9A3A00" : "9e9e9e"));
}

void UIItemStampEvent::RequestGetReward() {
    using Res = ev::ItemStampEvent_RewardRes;
    // Off from the sending: a second tap cannot claim again; every end without an answer
    // gives the button back.
    SetColliderEnabled("Button_Reward", false);
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::ItemStampEvent_RewardReq{},
        Velmor::Response<Res>::Dispatch(this,
                                        [this](const Res& res) {
                                            // The answer settles the button with its dim look. The
                                            // end without an answer restores only the collider,
                                            // since sprite and label were not touched when
                                            // sending.
                                            SetRewardButton(false);
                                            // `res` is a reference for the length of this
                                            // callback, while the popup is given a pointer into
                                            // the message. The otherwise empty action captures the
                                            // shared copy, so the reward lives as long as that
                                            // action is held.
                                            auto granted = std::make_shared<Res>(res);
                                            ShowReward(&granted->reward(), [granted] {});
                                        }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { SetColliderEnabled("Button_Reward", true); }));
}

// Does not run the base click, unlike the main-stage card. No state is tested here: the collider
// is what keeps a claim from going out early or twice.
void UIItemStampEvent::OnClicked(engine::Node* obj, int SlotNum) {
    const std::string& name = obj->Name();
    if (name == "Button_Reward")
        RequestGetReward();
    else if (name == "Button_Close")
        OnCloseUI();
}

// ---- the item card's banner ---------------------------------------------------------------------------------

void UIItemStampBanner::Describe(engine::Type<UIItemStampBanner>& type) { type.Base<UIBase>(); }

// Takes the same path as the lobby button, so the card appears only when its data has come.
void UIItemStampBanner::OnClicked(engine::Node* obj, int) {
    // The card's own opening sounds; the banner plays no click of its own.
    if (obj->Name() == "Button_ItemStamp") UIItemStampEvent::RequestEnter();
}

MABREL_COMPONENT(UIMainStageClearStampEvent)
MABREL_COMPONENT(UIStampEvent)
MABREL_COMPONENT(UIItemStampEvent)
MABREL_COMPONENT(UIItemStampBanner)
