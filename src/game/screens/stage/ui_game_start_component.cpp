/*
 * Turns the game-start popup into the start screen of an event's stage. A member component sits on
 * the popup's node, hangs an event strip under it and takes over the play button. A tap goes
 * through BeginPlay, which locks input and checks the hearts, then SendStart, which sends the
 * event's request and, on the reply, fills the shared play data before the popup starts the
 * puzzle. SetInfo must run before any tap, as it finds the popup and stores the stage. The
 * Christmas member hands the tap to the popup's own start instead, and the continuous-clear ladder
 * uses its strip's own buttons.
 */
#include "game/screens/stage/ui_game_start_component.h"

#include <vector>

#include <algorithm>
#include <cstring>
#include <functional>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/core/extension_protobuf.h"
#include "game/core/game_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/puzzle/stage/ingame_event_info.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_popup_challenge_successive_victories_change.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;
using Z = ZELT_StageType;
using Row = UIGameStartComponent::Row;
using StarList = UIGameStartComponent::StarList;

namespace {

// A strip's object template, from the bundles or the built-in ones.

constexpr const char* kStageText = "1.1.0_event_stage_space_2";

// The start table: stage type, event marker, reseed, star list.
constexpr Row kBirthday{static_cast<int>(Z::BIRTHDAY_STAGE), Velmor::Enum::BIRTHDAY_STAGE, false, StarList::Replace};
// With reseed true, BeginPlay seeds the random generator before the request goes out. The star
// list mode travels in the row to the play data's ApplyStart when the reply comes.
constexpr Row kCartoon{static_cast<int>(Z::CARTOON_STAGE), Velmor::Enum::CARTOON_STAGE, true, StarList::Replace};
constexpr Row kConcept{static_cast<int>(Z::CONCEPT_STAGE), Velmor::Enum::CONCEPT_STAGE, true, StarList::Replace};
// The same event goes by two names: the stage type says space, while the event marker and the
// network messages say universe.
constexpr Row kSpace{static_cast<int>(Z::SPACE_STAGE), Velmor::Enum::UNIVERSE_STAGE, true, StarList::Keep};
constexpr Row kBingo{static_cast<int>(Z::BINGO_STAGE), Velmor::Enum::BINGO, false, StarList::Keep};
constexpr Row kGroup{static_cast<int>(Z::MARCHING_STAGE), Velmor::Enum::GROUP_STAGE_CLEAR, false, StarList::Keep};
constexpr Row kDessert{static_cast<int>(Z::DESSERT_STAGE), Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET, true,
                       StarList::Keep};
constexpr Row kSecretTool{static_cast<int>(Z::FINDSECRETTOOL_STAGE), Velmor::Enum::FIND_SECRET_TOOL, true,
                          StarList::Keep};
constexpr Row kTilvi{static_cast<int>(Z::TILVI_STAGE), Velmor::Enum::TILVI_STAGE, true, StarList::Keep};
constexpr Row kVictories{static_cast<int>(Z::SUCCESSVICTORY_STAGE), Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES, false,
                         StarList::Clear};
constexpr Row kTower{static_cast<int>(Z::KOBTOWER_STAGE), Velmor::Enum::PANKORO_TOWER, true, StarList::Keep};
// Event type 0 means that SendStart sets no marker. This member records its event as a custom type
// in its own reply step instead.
constexpr Row kRoomDeco{static_cast<int>(Z::ROOMDECO_STAGE), 0, false, StarList::Clear};
constexpr Row kCrown{static_cast<int>(Z::ENDCONTENTS_STAGE), Velmor::Enum::BATTLE_FOR_CLOUD_KINGDOM_CROWN, true,
                     StarList::Keep};

// The ladder's remaining time, in the time-span pattern of the event texts: "dd", "hh", "mm"
// and "ss" are the two-digit days, hours, minutes and seconds of the span, "\\" escapes the
// next character.
constexpr const char* kRemainTimeFormat = R"(dd\:hh\:mm)";

// Cuts the span into whole days, hours, minutes and seconds and fills the pattern from them. For
// 93784000 ms the parts are 1, 2, 3 and 4, so the pattern dd\:hh\:mm gives "01:02:03". Partial
// seconds are dropped, and a negative span counts as 0.
std::string FormatSpan(int64_t millis, std::string_view pattern) {
    const int64_t totalSeconds = std::max<int64_t>(0, millis / 1000);
    const int64_t parts[] = {totalSeconds / 86400, totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60};
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // An escaped character is copied as it is and both characters are consumed, so a letter
        // such as "d" can stand as plain text. A backslash at the very end of the pattern has
        // nothing to escape and is copied itself.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[++i];
            continue;
        }
        // The order of the letters is the order of parts, so the offset of the match is the index
        // of the value. strchr also matches the closing zero of its string, hence the test of *at:
        // a zero byte in the pattern must not index past the four parts.
        const char* tokens = "dhms";
        const char* at = std::strchr(tokens, c);
        // A token is a letter followed by the same letter. A single "d" falls through and is
        // copied as text, and in "ddd" the first two make the token while the third is looked at
        // anew.
        if (at && *at && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += engine::Format("{0:D2}", parts[at - tokens]);
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

void Play(const char* sound) { Sound::Play(sound); }

// The start reply's copy into the play's data, for any family's reply.
template <class Res>
void ApplyStart(const Res& res, int selectedStage, StarList stars) {
    // The stage is passed in rather than read from the reply, since some events play under a
    // number other than the one the reply carries. Without user data the play data is still
    // filled.
    auto& data = StageFlow::Data();
    if (auto* user = UserDataManager::instance()) {
        user->SetSelectStage(selectedStage);
        user->SetGameStartTime();
    }
    data.ApplyStart(res, stars);
}

// One start: the family's request with the chosen boosts; on the reply the play's data, the
// event marker, the member's own extra and the popup's start of the puzzle.
template <class Res, class Req>
void SendStart(UIGameStartComponent* member, const Row& row, Req req, std::function<int(const Res&)> selectedStage,
               std::function<void(const Res&)> more = {}) {
    // Call it after BeginPlay has returned true, because it neither checks the hearts nor locks
    // the packet input. The request is taken by value, so the boosts are added to this call's own
    // copy.
    UIGameStart* host = member->Host();
    if (!host) return;
    for (auto sid : host->GetItemList()) req.add_equipstagebuffitemsids(sid);
    // The answer can come after the popup has closed. The callbacks therefore hold a Ref and test
    // it at each use, and the row is captured by value so that nothing points into the caller's
    // frame.
    engine::Ref<UIGameStart> popup(host);
    host->BeginStartRequest();
    Velmor::NetworkManager::Instance().Request<Res>(
        req,
        {member,
         [popup, row, selectedStage, more](const Res& res) {
             // The order matters: the play data, the event marker and the member's extra are all
             // written before StartGame, so the puzzle starts with them in place. They are written
             // even when the popup is gone; just the animation and the start itself need it.
             if (popup) popup->PlayAnimationGameStart();
             ApplyStart(res, selectedStage(res), row.stars);
             if (row.eventType != 0)
                 EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(row.eventType));
             // The member's extra runs after the shared data is filled and before the puzzle
             // starts. It is the place for values that the puzzle's event panels read, such as the
             // bread count or the ladder of victories.
             if (more) more(res);
             if (popup) popup->StartGame();
         }},
        {member, [popup](Velmor::RequestEnd) {
             // No start: the popup takes touches again so that the player
             // can retry or leave.
             if (popup)
                 popup->EndStartUnanswered();
             else
                 StageFlow::SetPacketInputEnable(true);
         }});
}

// The usual source of the selected stage, for replies whose own number is the stage to play.
// Bingo, the tower and the continuous-clear ladder pass their own function instead, since they
// convert, fix or shift the number.
template <class Res>
std::function<int(const Res&)> ReplyStage() {
    return [](const Res& res) { return res.stageno(); };
}

}  // namespace

// ---- base --------------------------------------------------------------------------------------

void UIGameStartComponent::Describe(engine::Type<UIGameStartComponent>& type) {
    type.Field("_stripObject", &UIGameStartComponent::_stripObject);
}

// Null until Init has found the popup, and again empty once the Ref no longer has a target, so
// callers test it each time.
UIGameStart* UIGameStartComponent::Host() const { return _uiGameStart.Get(); }

// The order is fixed. The popup is looked up first because CreateStrip registers the strip's
// children with it, and the panel depths come last so that the strip's panels are counted too. The
// component must sit on the same node as UIGameStart.
void UIGameStartComponent::Init(const std::string& templateName) {
    _uiGameStart = engine::Ref<UIGameStart>(GetNode()->GetComponent<UIGameStart>());
    CreateStrip(templateName);
    UpdatePanel();
}

// An empty name, no UI manager or an unknown template leaves the popup without a strip and is not
// treated as an error. Later calls that look into the strip then do nothing.
void UIGameStartComponent::CreateStrip(const std::string& templateName) {
    if (templateName.empty() || !UIManager::instance()) return;
    std::string name = templateName;
    // Callers pass the asset's file name, while the lookup takes the bare one:
    // "UI_GameStartTilviEvent.prefab" becomes "UI_GameStartTilviEvent". A name without the ending
    // is used unchanged.
    if (auto dot = name.rfind(".prefab"); dot != std::string::npos) name.erase(dot);
    auto proto = UITemplates::Lookup(name);
    if (!proto) return;
    engine::Node* strip = engine::Instantiate(*proto, GetNode());
    strip->SetLocalScale(engine::Vec3(1, 1, 1));
    strip->SetLocalPosition(engine::Vec3(0, 0, 0));
    _stripObject = engine::Ref<engine::Node>(strip);
    // The strip's labels and buttons are found by name after the popup's own.
    if (UIGameStart* host = Host()) host->RegisterChildren(strip);
}

// Numbers the panels below the popup upwards from the popup's own depth, in the order in which
// they are found. With a root at depth 10 the others get 11, 12 and so on, whatever depths their
// templates had; without a root panel they start at 1. This keeps a strip's panels in front of the
// popup.
void UIGameStartComponent::UpdatePanel() {
    auto* rootPanel = GetNode()->GetComponent<engine::UIPanel>();
    int depth = rootPanel ? rootPanel->Depth() : 0;
    for (auto* panel : GetNode()->GetComponentsInChildren<engine::UIPanel>(true))
        if (panel != rootPanel) panel->SetDepth(++depth);
}

// Asks the member at the moment of closing, so the answer reflects what is open then and not what
// was open when the popup came up. The manager is tested because it may be gone by that time.
void UIGameStartComponent::OnDestroy() {
    if (HidesStatusOnClose())
        if (auto* manager = UIManager::instance()) manager->SetCommonUIState(UIManager::kCommonHide, true);
}

// For stage 12 the label reads the event text followed by " 12". Without the number the text
// stands alone, as the successive-victories event wants it.
void UIGameStartComponent::SetLevelLabel(int stage, bool withNumber) {
    std::string text = YUUtils::GetText(kStageText);
    if (withNumber) text += " " + std::to_string(stage);
    SetPopupLabel("Label_Level", text);
}

// Goes through the popup's table of names, which also holds the strip's children once the strip is
// registered. It can thus reach a label of either one, and does nothing before Init.
void UIGameStartComponent::SetPopupLabel(const char* name, const std::string& text) {
    if (UIGameStart* host = Host()) host->SetLabelText(name, text);
}

void UIGameStartComponent::SetPopupActive(const char* name, bool active) {
    if (UIGameStart* host = Host()) host->SetActive(name, active);
}

// Searches the strip alone, so a label of the same name in the popup itself is left untouched.
void UIGameStartComponent::SetStripLabel(const char* name, const std::string& text) {
    if (engine::Node* strip = Strip()) UIBase::SetLabelText(strip, name, text);
}

// Call it after Init, since the button is reached through the popup. Assigning onClicked replaces
// the handler that was there, so the tap reaches the member's OnPlayButtonClicked and the popup's
// ordinary start does not run beside it. If the button or its relay is not found, the old handler
// stays.
void UIGameStartComponent::TakeOverPlayButton() {
    UIGameStart* host = Host();
    engine::Node* play = host ? host->GetControl("Button_Play") : nullptr;
    auto* relay = play ? play->GetComponent<UIButtonBase>() : nullptr;
    if (!relay) return;
    // The button belongs to the popup and may outlive this component, so the handler keeps a Ref
    // and looks the member up at each tap rather than holding a bare pointer.
    engine::Ref<UIGameStartComponent> self(this);
    relay->onClicked = [self](engine::Node* button, int slot) {
        if (UIGameStartComponent* member = self.Get()) member->OnPlayButtonClicked(button, slot);
    };
}

void UIGameStartComponent::OnPlayButtonClicked(engine::Node*, int) {}

// True means that the caller must now send its request, with the packet input left locked until
// the reply or its failure releases it. False means that nothing may be sent: either a request is
// already under way and nothing was changed, or the hearts ran out, the shop was opened and the
// input was unlocked again.
bool UIGameStartComponent::BeginPlay(const Row& row, bool free) {
    UIGameStart* host = Host();
    // This test stands before every side effect, so a second tap during a running request neither
    // plays the sound nor sends a second start.
    if (!host || host->IsRequesting()) return false;
    engine::Log::Info("OnPlayButtonClicked");
    StageFlow::SetPacketInputEnable(false);  // released by the popup's start of the puzzle
    Play("sfx_028-01");
    // The frame number at the tap becomes the seed, cut to 32 bits. Events with reseed false go on
    // with the generator's current sequence.
    if (row.reseed) engine::Random::Seed(static_cast<uint32_t>(engine::Time::FrameCount()));
    StageFlow::Data().SetGameFailedCount(1);
    auto* user = UserDataManager::instance();
    // A free stage passes without looking at the user at all. Otherwise one heart, a running heart
    // coupon or the unlimited-heart event is enough: 0 hearts with a coupon may play, 0 hearts
    // with neither may not. Without user data a stage that is not free is refused.
    bool may =
        free ||
        (user && (user->GetHeartCount() > 0 || user->GetUsingHeartTimeCoupon() || user->GetUnlimitedHeartEvent()));
    if (may) return true;
    // A refused start has no reply that would unlock the input, so it is undone here. The play
    // button is made tappable again as well, since the popup stays and the player can try once
    // more after the shop.
    StageFlow::SetPacketInputEnable(true);
    host->OnPopupHeartShop();
    host->SetColliderEnabled("Button_Play", true);
    return false;
}

// ---- members with a stage and a free flag ------------------------------------------------------

void UIGameStartBirthdayStageEvent::Describe(engine::Type<UIGameStartBirthdayStageEvent>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartBirthdayStageEvent::SetInfo(int stage, bool free) {
    // No strip: the popup keeps its main-stage text.
    Init("");
    _stage = stage;
    _free = free;
    TakeOverPlayButton();
}

void UIGameStartBirthdayStageEvent::OnPlayButtonClicked(engine::Node*, int) {
    // The same row goes to both calls: BeginPlay reads its reseed flag, SendStart its event marker
    // and star mode. Handing them different rows would mix two events.
    if (!BeginPlay(kBirthday, _free)) return;
    ev::BirthdayStageEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::BirthdayStageEvent_StartStageRes>(this, kBirthday, req,
                                                    ReplyStage<ev::BirthdayStageEvent_StartStageRes>());
}

void UIGameStartCartoonStage::Describe(engine::Type<UIGameStartCartoonStage>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartCartoonStage::SetInfo(int stage, bool isFree) {
    // Init comes before the label and the play button, because both reach the popup through the
    // Ref that Init sets. The other members keep the same order.
    Init("UI_GameStartCartoonStage.prefab");
    _stage = stage;
    _isFree = isFree;
    SetLevelLabel(stage);
    TakeOverPlayButton();
}

void UIGameStartCartoonStage::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kCartoon, _isFree)) return;
    ev::CartoonStageEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::CartoonStageEvent_StartStageRes>(this, kCartoon, req,
                                                   ReplyStage<ev::CartoonStageEvent_StartStageRes>());
}

void UIGameStartConceptStage::Describe(engine::Type<UIGameStartConceptStage>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartConceptStage::SetInfo(int stage, bool isFree) {
    Init("UI_GameStartConceptStage.prefab");
    _stage = stage;
    _isFree = isFree;
    SetLevelLabel(stage);
    TakeOverPlayButton();
}

void UIGameStartConceptStage::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kConcept, _isFree)) return;
    ev::ConceptStageEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::ConceptStageEvent_StartStageRes>(this, kConcept, req,
                                                   ReplyStage<ev::ConceptStageEvent_StartStageRes>());
}

void UIGameStartEventSpace::Describe(engine::Type<UIGameStartEventSpace>& type) { type.Base<UIGameStartComponent>(); }

void UIGameStartEventSpace::SetInfo(int stage, bool isFree) {
    Init("UI_GameStartEventSpace.prefab");
    _stage = stage;
    _isFree = isFree;
    SetLevelLabel(stage);
    TakeOverPlayButton();
}

void UIGameStartEventSpace::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kSpace, _isFree)) return;
    ev::UniverseStageEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::UniverseStageEvent_StartStageRes>(this, kSpace, req,
                                                    ReplyStage<ev::UniverseStageEvent_StartStageRes>());
}

// ---- members with a stage ----------------------------------------------------------------------

void UIGameStartEventBingo::Describe(engine::Type<UIGameStartEventBingo>& type) { type.Base<UIGameStartComponent>(); }

void UIGameStartEventBingo::SetInfo(int stage) {
    Init("UI_GameStartEventBingo.prefab");
    _stage = stage;
    SetLevelLabel(stage);
    TakeOverPlayButton();
}

void UIGameStartEventBingo::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kBingo, false)) return;
    ev::BingoEvent_StartStageReq req;
    req.set_stageno(_stage);
    // The board's tile is played as its stage across all boards.
    SendStart<ev::BingoEvent_StartStageRes>(this, kBingo, req, [](const ev::BingoEvent_StartStageRes& res) {
        // The request carries the tile's number on its board, while the play data gets the
        // converted one. Every later reader of the selected stage sees the global number.
        return EventStageState::Bingo::GlobalStage(res.stageno());
    });
}

void UIGameStartGroupStageClear::Describe(engine::Type<UIGameStartGroupStageClear>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartGroupStageClear::Init(const std::string& templateName) { UIGameStartComponent::Init(templateName); }

void UIGameStartGroupStageClear::SetInfo(int stage) {
    Init("UI_GameStartGroupStageClear.prefab");
    _stage = stage;
    SetLevelLabel(stage);
    TakeOverPlayButton();
}

void UIGameStartGroupStageClear::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kGroup, false)) return;
    ev::GroupStageClearEvent_StartStageReq req;
    req.set_stageno(_stage);
    // The extra step keeps the stage number of the reply in the group event's shared state, where
    // it outlives this popup.
    SendStart<ev::GroupStageClearEvent_StartStageRes>(
        this, kGroup, req, ReplyStage<ev::GroupStageClearEvent_StartStageRes>(),
        [](const ev::GroupStageClearEvent_StartStageRes& res) { EventStageState::Group::curStageNo = res.stageno(); });
}

void UIGameStartDessert::Describe(engine::Type<UIGameStartDessert>& type) { type.Base<UIGameStartComponent>(); }

void UIGameStartDessert::SetInfo(int stage) {
    Init("UI_GameStartDessertEvent.prefab");
    _stage = stage;
    SetPopupLabel("Label_Balloon", YUUtils::GetText("text_event_reward_1"));
    // The picture is chosen by stage with a two-digit number, so stage 3 shows
    // "icon_140_bakeryItem_03". The search starts at the popup's node and so covers the strip
    // below it.
    if (UIGameStart* host = Host())
        UIBase::SetSprite(host->GetNode(), "Sprite_Ingredients", engine::Format("icon_140_bakeryItem_{0:00}", stage));
    TakeOverPlayButton();
}

void UIGameStartDessert::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kDessert, false)) return;
    ev::CollectMaterialsNCreateSetEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::CollectMaterialsNCreateSetEvent_StartStageRes>(
        this, kDessert, req, ReplyStage<ev::CollectMaterialsNCreateSetEvent_StartStageRes>());
}

void UIGameStartFindSecretTool::Describe(engine::Type<UIGameStartFindSecretTool>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartFindSecretTool::SetInfo(int stage) {
    Init("UI_GameStartFindSecretTool.prefab");
    _stage = stage;
    SetStripLabel("Label_Balloon", YUUtils::GetText("text_event_reward_1"));
    // Stage 7 shows "icon_250_sushi_07". The sprite is fitted to its picture's own size
    // afterwards, as that size is not known before the picture is set; without the strip or the
    // sprite the step is skipped.
    if (engine::Node* strip = Strip())
        if (auto* sprite =
                UIBase::SetSprite(strip, "Sprite_SecretTool", engine::Format("icon_250_sushi_{0:00}", stage)))
            sprite->MakePixelPerfect();
    TakeOverPlayButton();
}

void UIGameStartFindSecretTool::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kSecretTool, false)) return;
    ev::FindSecretToolEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::FindSecretToolEvent_StartStageRes>(this, kSecretTool, req,
                                                     ReplyStage<ev::FindSecretToolEvent_StartStageRes>());
}

// ---- members filled from their ready reply ------------------------------------------------------

void UIGameStartTilviEvent::Describe(engine::Type<UIGameStartTilviEvent>& type) { type.Base<UIGameStartComponent>(); }

void UIGameStartTilviEvent::SetInfo(const ev::TilviStageEvent_ReadyStageRes& res) {
    Init("UI_GameStartTilviEvent.prefab");
    // The stage comes from the server's ready reply, not from the caller, and goes back unchanged
    // in the start request.
    _stage = res.stageno();
    SetPopupLabel("Label_RewardTitle", YUUtils::GetText("1.1.0_event_stage_space_7"));
    SetPopupLabel("Label_RewardCount", engine::Format("{0:x#0}", res.melonbreadcnts()));
    SetLevelLabel(_stage);
    TakeOverPlayButton();
}

void UIGameStartTilviEvent::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kTilvi, false)) return;
    ev::TilviStageEvent_StartStageReq req;
    req.set_stageno(_stage);
    SendStart<ev::TilviStageEvent_StartStageRes>(this, kTilvi, req, ReplyStage<ev::TilviStageEvent_StartStageRes>(),
                                                 [](const ev::TilviStageEvent_StartStageRes& res) {
                                                     // The popup shows the count from the ready reply,
                                                     // but the puzzle's panel takes the one from the
                                                     // start reply. It is stored in a static so that the
                                                     // panel can read it after this popup is gone.
                                                     game::puzzle::UITilviEventIngameInfo::melonBreadCnts =
                                                         res.melonbreadcnts();
                                                 });
}

void UIGameStartChallengeSuccessiveVictoriesEvent::Describe(
    engine::Type<UIGameStartChallengeSuccessiveVictoriesEvent>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartChallengeSuccessiveVictoriesEvent::SetInfo(
    const ev::ChallengeSuccessiveVictoriesEvent_ReadyStageRes& res) {
    Init("UI_GameStartChallengeSuccessiveVictoriesEvent.prefab");
    _stage = res.stageno();
    // Stores the streak in the event's shared state and keeps it for this popup in one step. The
    // balloon needs a streak of at least 1; at 0 it is hidden and its text is not touched.
    const int streak = EventStageState::Victories::MySuccessiveVictories = res.nowsuccessivevictories();
    SetPopupActive("Balloon", streak >= 1);
    if (streak >= 1) SetPopupLabel("Label_Desc", YUUtils::GetTextFormat("text_straight_challenge_desc_6", streak));
    SetLevelLabel(_stage, false);
    // The challenge plays with its squad, not the puzzle character: its button opens the squad.
    SetPopupActive("MyPuzzleCharacter", false);
    TakeOverPlayButton();
    // The squad button is looked up in the strip, so a missing strip, button or relay leaves the
    // popup usable without it.
    engine::Node* change = Strip() ? Strip()->FindDeep("Button_Change", true) : nullptr;
    if (auto* relay = change ? change->GetComponent<UIButtonBase>() : nullptr) {
        UIBase::SetLabelText(change, "Label_Change", YUUtils::GetText("text_straight_challenge_squad_title"));
        // The handler captures nothing and reads the squad from the shared state when tapped, so
        // it passes on a squad changed since the popup opened. It needs no Ref to this member.
        relay->onClicked = [](engine::Node*, int) {
            Play("sfx_003-01");
            UIPopupChallengeSuccessiveVictoriesChange::RequestEnter(EventStageState::Victories::dicCharacter);
        };
    }
}

void UIGameStartChallengeSuccessiveVictoriesEvent::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kVictories, false)) return;
    ev::ChallengeSuccessiveVictoriesEvent_StartStageReq req;
    req.set_stageno(_stage);
    // The reply names the squad this play takes into the puzzle.
    SendStart<ev::ChallengeSuccessiveVictoriesEvent_StartStageRes>(
        this, kVictories, req, ReplyStage<ev::ChallengeSuccessiveVictoriesEvent_StartStageRes>(),
        [](const ev::ChallengeSuccessiveVictoriesEvent_StartStageRes& res) {
            EventStageState::Victories::SetCharacterInfo(res.equippedcharacters());
        });
}

void UIGameStartPankoroTower::Describe(engine::Type<UIGameStartPankoroTower>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartPankoroTower::SetInfo() {
    Init("UI_GameStart_PankoroTower.prefab");
    SetPopupLabel("Label_Desc_01", YUUtils::GetText("pankoro_start_text_1"));
    SetPopupLabel("Label_Desc_02", YUUtils::GetText("pankoro_start_text_2"));
    SetPopupLabel("Label_Desc_03", YUUtils::GetText("pankoro_start_text_3"));
    SetPopupLabel("Label_Title", YUUtils::GetText("pankoro_start_text_main"));
    SetPopupActive("Label_Level", false);
    SetPopupActive("MissionGroup", false);
    TakeOverPlayButton();
}

void UIGameStartPankoroTower::OnPlayButtonClicked(engine::Node*, int) {
    // The request is sent empty: the client names no floor. The tower is not a free stage here, so
    // the heart check applies.
    if (!BeginPlay(kTower, false)) return;
    // The tower's reply names no stage: its floors play as stage 1.
    SendStart<ev::PankoroTowerEvent_StartStageRes>(this, kTower, ev::PankoroTowerEvent_StartStageReq{},
                                                   [](const ev::PankoroTowerEvent_StartStageRes&) { return 1; });
}

void UIGameStartEndContents::Describe(engine::Type<UIGameStartEndContents>& type) { type.Base<UIGameStartComponent>(); }

void UIGameStartEndContents::SetInfo(const ev::BattleForCloudKingdomCrownEvent_ReadyStageRes& res) {
    Init("UI_GameStartEndContents.prefab");
    // The line is put together from two texts: the first takes the current run of victories as its
    // number, the second follows it directly without a space added here.
    SetStripLabel("Label_EndContentsTitle",
                  YUUtils::GetTextFormat("1.1.0_endcontent_12", res.mytrysuccessivevictories()) +
                      YUUtils::GetText("1.1.0_endcontent_13"));
    SetStripLabel("Label_EndContentsDesc",
                  YUUtils::GetTextFormat("1.1.0_endcontent_14", res.mybestsuccessivevictories()));
    SetPopupLabel("Label_Level", "");
    SetPopupActive("MissionGroup", false);
    TakeOverPlayButton();
}

void UIGameStartEndContents::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kCrown, false)) return;
    SendStart<ev::BattleForCloudKingdomCrownEvent_StartStageRes>(
        this, kCrown, ev::BattleForCloudKingdomCrownEvent_StartStageReq{},
        ReplyStage<ev::BattleForCloudKingdomCrownEvent_StartStageRes>(),
        [](const ev::BattleForCloudKingdomCrownEvent_StartStageRes& res) {
            // Both counters are refreshed from the start reply before the puzzle starts, so its
            // panel does not show the older values of the ready reply.
            game::puzzle::UIEndContentsIngameInfo::myBestSuccessiveVictories = res.mybestsuccessivevictories();
            game::puzzle::UIEndContentsIngameInfo::myTrySuccessiveVictories = res.mytrysuccessivevictories();
        });
}

// ---- members riding on main stages --------------------------------------------------------------

void UIGameStartEventChristmas::Describe(engine::Type<UIGameStartEventChristmas>& type) {
    type.Base<UIGameStartComponent>();
}

void UIGameStartEventChristmas::SetInfo() {
    Init("UI_GameStartEventChristmas.prefab");
    // The strip is shown once for each notice the server sends.
    NetworkControl::RemoveCachedMessage<ev::XMasGiftCollectEvent_NotiPush>();
    TakeOverPlayButton();
}

namespace {
// The strip is also added over the town and the result screens; only a stage started with the
// gift-collect screen open brings that screen back afterwards.
bool ChristmasPopupOpen() {
    return UIManager::Exists() && UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_ChristmasEventPopup");
}
}  // namespace

void UIGameStartEventChristmas::OnPlayButtonClicked(engine::Node*, int) {
    engine::Log::Info("OnPlayButtonClicked");
    // The marker has to be set before the popup's own start runs, because this path does not pass
    // through SendStart, which sets it for the other events. With the gift screen closed, the
    // marker is left as it is.
    if (ChristmasPopupOpen()) EventStateManager::instance().SetEventType(Velmor::Enum::XMAS_GIFT_COLLECT);
    // The stage is an ordinary one, so the heart check and the request are left to the popup's own
    // method. This is a direct call and not a tap, so it does not come back to this handler.
    if (UIGameStart* host = Host()) host->OnPlayButtonClicked();
}

bool UIGameStartEventChristmas::HidesStatusOnClose() const { return ChristmasPopupOpen(); }

void UIGameStartRoomDeco::Describe(engine::Type<UIGameStartRoomDeco>& type) { type.Base<UIGameStartComponent>(); }

// The stage mode is set before the popup is created, so the new popup already finds it when it is
// built. An open start popup is closed first, because two would compete for the one shared
// instance.
void UIGameStartRoomDeco::Open(int stage) {
    StageFlow::SetSelectMode(Z::ROOMDECO_STAGE);
    if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
    UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
    if (auto* member = popup ? popup->GetNode()->AddComponent<UIGameStartRoomDeco>() : nullptr) member->SetInfo(stage);
}

void UIGameStartRoomDeco::SetInfo(int stage) {
    Init("UI_GameStartRoomDeco.prefab");
    _stage = stage;
    // The three hooks for the bells, the amount and the theme may be unset. Without them the bells
    // are not shown, the label reads "x0" and the request below carries theme 0.
    if (showSilverBells) showSilverBells();
    SetStripLabel("Label_RewardCount", engine::Format("x{0}", silverNo ? silverNo() : 0));
    TakeOverPlayButton();
}

void UIGameStartRoomDeco::OnPlayButtonClicked(engine::Node*, int) {
    if (!BeginPlay(kRoomDeco, false)) return;
    Velmor::Mission::StickerDeco_StartStageReq req;
    req.set_stageno(_stage);
    req.set_themeno(themeNo ? themeNo() : 0);
    SendStart<Velmor::Mission::StickerDeco_StartStageRes>(
        this, kRoomDeco, req, ReplyStage<Velmor::Mission::StickerDeco_StartStageRes>(),
        [](const Velmor::Mission::StickerDeco_StartStageRes&) {
            // Names the event for the way back, since this row's event type of 0 makes SendStart
            // skip the usual marker.
            EventStateManager::instance().customEventType = "UIRoomDeco";
        });
}

void UIGameStartEventBlockCollect::Describe(engine::Type<UIGameStartEventBlockCollect>& type) {
    type.Base<UIGameStartComponent>();
}

MABREL_COMPONENT(UIGameStartComponent)
MABREL_COMPONENT(UIGameStartBirthdayStageEvent)
MABREL_COMPONENT(UIGameStartCartoonStage)
MABREL_COMPONENT(UIGameStartConceptStage)
MABREL_COMPONENT(UIGameStartEventSpace)
MABREL_COMPONENT(UIGameStartEventBingo)
MABREL_COMPONENT(UIGameStartGroupStageClear)
MABREL_COMPONENT(UIGameStartDessert)
MABREL_COMPONENT(UIGameStartRoomDeco)
MABREL_COMPONENT(UIGameStartFindSecretTool)
MABREL_COMPONENT(UIGameStartTilviEvent)
MABREL_COMPONENT(UIGameStartChallengeSuccessiveVictoriesEvent)
MABREL_COMPONENT(UIGameStartPankoroTower)
MABREL_COMPONENT(UIGameStartEndContents)
MABREL_COMPONENT(UIGameStartEventChristmas)
MABREL_COMPONENT(UIGameStartEventBlockCollect)

// ---- continuous clear ----------------------------------------------------------------------------

namespace {
constexpr Row kContinuous{static_cast<int>(Z::CONTINUOUSCLEAR_STAGE), Velmor::Enum::STAGE_CONTINUOUS_CLEAR, true,
                          StarList::Keep};
constexpr engine::Color kCurrentStageColor{0xC4 / 255.0f, 0x41 / 255.0f, 0, 1};            // c44100
constexpr engine::Color kOtherStageColor{0x7E / 255.0f, 0x89 / 255.0f, 0xA7 / 255.0f, 1};  // 7E89A7
// The strip needs the popup's row of boosts at another height. The value is a local position under
// the row's parent, and kRewardedGap below is likewise in local units.
constexpr float kItemRowY = -79;
constexpr float kRewardedGap = 4;
}  // namespace

void UIGameStartStageContinuousClearEvent::Describe(engine::Type<UIGameStartStageContinuousClearEvent>& type) {
    type.Base<UIGameStartComponent>();
}

// Defined here, where the message type held by _res is complete: destroying a unique_ptr needs the
// full type of what it points to.
UIGameStartStageContinuousClearEvent::~UIGameStartStageContinuousClearEvent() = default;

namespace {
// Back in the town after one of its stages, the ladder's start popup opens again.
const bool kReturnRegistered = [] {
    // The constant exists for its initialiser, which registers the return before any popup is
    // opened. The value itself carries no meaning.
    EventStateManager::RegisterReturn(Velmor::Enum::STAGE_CONTINUOUS_CLEAR,
                                      {[] {
                                           // RequestEnter just sends the request, so true is
                                           // returned before the popup exists; it appears when the
                                           // reply arrives.
                                           UIGameStartStageContinuousClearEvent::RequestEnter();
                                           return true;
                                       },
                                       "ui_gamestart"});
    return true;
}();
}  // namespace

void UIGameStartStageContinuousClearEvent::RequestEnter() {
    using Res = ev::StageContinuousClearEvent_ReadyStageRes;
    Velmor::NetworkManager::Instance().Request<Res>(ev::StageContinuousClearEvent_ReadyStageReq{},
                                                    Velmor::Response<Res>::Dispatch([](const Res& res) {
                                                        // The mode is switched when the reply arrives and
                                                        // not when the request is sent, so an unanswered
                                                        // request leaves the current mode alone. It must
                                                        // precede Open, which builds the popup.
                                                        StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
                                                        Open(res, false);
                                                    }));
}

void UIGameStartStageContinuousClearEvent::Open(const ev::StageContinuousClearEvent_ReadyStageRes& res, bool popupAni,
                                                const std::string& sound) {
    // The regular stage is selected here even when a bonus stage is next. The start reply later
    // overwrites the selection with the stage that is really played.
    if (auto* user = UserDataManager::instance()) {
        user->SetSelectStage(res.stageno());
        user->SetGameStartTime();
    }
    if (!sound.empty()) Play(sound.c_str());
    if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
    UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE,
                                                       popupAni, false);
    if (!popup) return;
    if (auto* member = popup->GetNode()->AddComponent<UIGameStartStageContinuousClearEvent>()) member->SetInfo(res);
}

// Connects one button of the strip to a method of this member. Unlike TakeOverPlayButton it
// searches the strip alone, so a button of the same name in the popup keeps its handler; a button
// that is not found is passed over. The handler looks the member up through a Ref at each tap.
void UIGameStartStageContinuousClearEvent::Bind(const char* name,
                                                void (UIGameStartStageContinuousClearEvent::*handler)(engine::Node*,
                                                                                                      int)) {
    engine::Node* strip = Strip();
    engine::Node* button = strip ? strip->FindDeep(name) : nullptr;
    auto* relay = button ? button->GetComponent<UIButtonBase>() : nullptr;
    if (!relay) return;
    engine::Ref<UIGameStartStageContinuousClearEvent> self(this);
    relay->onClicked = [self, handler](engine::Node* b, int slot) {
        if (auto* member = self.Get()) (member->*handler)(b, slot);
    };
}

void UIGameStartStageContinuousClearEvent::SetInfo(const ev::StageContinuousClearEvent_ReadyStageRes& res) {
    // The reply is copied because it is needed long after this call: a tap on play looks up the
    // free flag in it, and the end of the period reads its last stage.
    _res = std::make_unique<ev::StageContinuousClearEvent_ReadyStageRes>(res);
    stageNo = res.stageno();
    bonusStageNo = res.bonusstageno();
    // A bonus number above 0 means that the bonus ladder is being played. The start reply's
    // handler reads this flag without capturing the member, so it is shared by the class and holds
    // the value of the popup filled last.
    bBonusStage = bonusStageNo > 0;
    Init("UI_GameStartStageContinuousClearEvent.prefab");
    UIGameStart* host = Host();
    engine::Node* strip = Strip();
    if (!host || !strip) return;
    SetPopupLabel("Label_Level", "");
    SetPopupActive("MissionGroup", false);
    // The popup's own play and close give way to the strip's (the strip registered its names
    // after the popup's, so look under the popup's root children that are not the strip).
    for (const char* own : {"Button_Play", "Button_Close"}) {
        // Walks the popup's tree with its own stack and hides every node with the wanted name, not
        // just the first. The strip's whole branch is skipped, so its buttons of the same names
        // stay visible, and the children of a hidden button are not searched.
        std::vector<engine::Node*> open{GetNode()};
        while (!open.empty()) {
            engine::Node* n = open.back();
            open.pop_back();
            for (size_t i = 0; i < n->ChildCount(); ++i) {
                engine::Node* c = n->Child(i);
                if (c == strip) continue;  // the strip keeps its own
                if (c->Name() == own)
                    c->SetActive(false);
                else
                    open.push_back(c);
            }
        }
    }
    for (const char* row : {"ItemGroup"})
        if (engine::Node* items = host->GetControl(row)) {
            // The row is centred and moved to the strip's height while its z is kept, so its
            // drawing depth does not change.
            engine::Vec3 p = items->LocalPosition();
            items->SetLocalPosition(engine::Vec3(0, kItemRowY, p.z));
        }
    // Both helpers look below the strip alone, so names that the popup shares with it are not
    // touched.
    auto text = [strip](const char* name, const std::string& t) { UIBase::SetLabelText(strip, name, t); };
    auto show = [strip](const char* name, bool on) { UIBase::SetEnable(strip, name, on); };
    // The heading follows the bonus number of the reply, whereas the ladder below follows the
    // count of cleared stages. The two tests read different fields.
    if (bonusStageNo < 1) {
        text("Label_Title", YUUtils::GetText("consecutive_title"));
        text("Label_EventDesc", YUUtils::GetText("consecutive_toontext"));
        show("Button_Sprite_BonusTag", false);
        show("Label_CurStage", true);
        show("Label_CurBonusStage", false);
        text("Label_CurStage", engine::Format("STAGE.{0}", res.stageno()));
    } else {
        text("Label_Title", YUUtils::GetText("consecutive_title_bonus"));
        text("Label_EventDesc", YUUtils::GetText("consecutive_event_3"));
        show("Button_Sprite_BonusTag", true);
        show("Label_CurStage", false);
        show("Label_CurBonusStage", true);
        text("Label_CurBonusStage", YUUtils::GetTextFormat("common_bonusstage_1", res.bonusstageno()));
    }
    text("LabeL_Info", YUUtils::GetText("consecutive_event_2"));

    // The bonus ladder, its rewards and its current stage replace the regular ones once every
    // regular stage is cleared. With 5 stages listed, 4 cleared still shows the regular ladder and
    // 5 shows the bonus one. An empty list counts as all cleared, as 0 equals 0.
    int cleared = static_cast<int>(std::count_if(res.stageinfos().begin(), res.stageinfos().end(),
                                                 [](const auto& info) { return info.iscleared(); }));
    bool allRegular = cleared == res.stageinfos_size();
    const auto& ladder = allRegular ? res.bonusstageinfos() : res.stageinfos();
    const auto& rewards = allRegular ? res.bonusrewards() : res.rewards();
    int current = allRegular ? res.bonusstageno() : res.stageno();
    // Only the listed stages' slots stand, the row centred on them: the two bonus stages leave
    // no empty slots beside them.
    for (int n = 1; engine::Node* slot = strip->FindDeep(engine::Format("Stage_{0}", n)); ++n)
        slot->SetActive(
            std::any_of(ladder.begin(), ladder.end(), [n](const auto& info) { return info.stageno() == n; }));
    // The layout runs after the slots have been switched on or off, so that it arranges the final
    // set.
    if (engine::Node* ladderRow = strip->FindDeep("Ladder"))
        if (auto* layout = ladderRow->GetComponent<engine::UILayoutBase>()) layout->Reposition();
    int bonusCleared = 0;
    for (const auto& info : ladder) {
        // Slots are matched by the stage number in their name and not by the position in the list,
        // so the order of the reply does not matter.
        engine::Node* slot = strip->FindDeep(engine::Format("Stage_{0}", info.stageno()));
        if (!slot) continue;
        bool isCurrent = info.stageno() == current;
        UIBase::SetLabelText(slot, "Label_Stage", engine::Format("STAGE.{0}", info.stageno()));
        UIBase::SetLabelTint(slot, "Label_Stage", isCurrent ? kCurrentStageColor : kOtherStageColor);
        // The free tag gives way to the clear mark: a free stage already cleared shows just the
        // latter.
        UIBase::SetEnable(slot, "Sprite_FreeTag", info.isfree() && !info.iscleared());
        UIBase::SetEnable(slot, "Sprite_Clear", info.iscleared());
        UIBase::SetEnable(slot, "Sprite_Bonus", allRegular);
        if (isCurrent)
            if (engine::Node* cursor = strip->FindDeep("Sprite_CurStage", true)) {
                // There is a single cursor, and it moves into the slot of the current stage; the
                // zero position then centres it there. If no listed stage is the current one, it
                // stays where it was.
                cursor->SetParent(slot, false);
                cursor->SetLocalPosition(engine::Vec3(0, 0, 0));
            }
        if (allRegular && info.iscleared()) ++bonusCleared;
    }
    for (int k = 1; k <= 3; ++k) {
        engine::Node* slot = strip->FindDeep(engine::Format("Reward_{0}", k));
        if (!slot) continue;
        // Slots count from 1 and the rewards from 0. With two rewards, slots 1 and 2 take entries
        // 0 and 1 and slot 3 is hidden; a reward with a quantity below 1 hides its slot as well.
        // The range test comes first, so no entry past the end is read.
        bool has = k - 1 < rewards.size() && rewards[k - 1].itemqty() >= 1;
        slot->SetActive(has);
        if (!has) continue;
        YUUtils::SetReward(slot, rewards[k - 1], "Texture_Char", "Sprite_Reward", "Label_RewardCount", false, "x#0",
                           "FFFFFFFF");
    }
    if (engine::Node* table = strip->FindDeep("RewardTable"))
        if (auto* layout = table->GetComponent<engine::UILayoutBase>()) layout->Reposition();
    // Must follow the layout of the reward table, because the mark is placed from the final
    // position of the last visible reward.
    PlaceRewardedMark(strip);
    text("Label_EventRemainTimeText", YUUtils::GetText("text_event_common_2"));
    text("Label_EventInfo", YUUtils::GetText("consecutive_event_1"));
    if (allRegular) {
        UIBase::SetSprite(strip, "Sprite_EventInfoBG", "img_160_island_info_allClear");
        show("Label_EventInfo", false);
        show("Label_AllClear", true);
        // With two bonus stages, one cleared keeps the play button and the cursor, while both
        // cleared bring the clear button and the mark of received rewards. Each control is set in
        // both directions, so nothing depends on how the template was saved.
        bool done = bonusCleared == ladder.size();
        show("Sprite_CurStage", !done);
        show("Button_Play", !done);
        show("Button_Clear", done);
        show("Sprite_Rewarded", done);
        text("Label_Clear", "CLEAR!");
    } else {
        UIBase::SetSprite(strip, "Sprite_EventInfoBG", "img_160_island_info_start");
        show("Label_EventInfo", true);
        show("Label_AllClear", false);
        show("Sprite_CurStage", true);
        show("Button_Play", true);
        show("Button_Clear", false);
        show("Sprite_Rewarded", false);
    }
    // This comes after the buttons have been set above, because EndOfPeriod overrides them: a
    // period already over hides play even if stages are left.
    if (res.period().remainmills() < 1) {
        EndOfPeriod();
    } else {
        engine::Ref<engine::Node> label(strip->FindDeep("Label_EventRemainTime"));
        engine::Ref<UIGameStartStageContinuousClearEvent> self(this);
        // The countdown runs on after this method has returned, so it holds Refs to the label and
        // to the member, not the raw pointers. When the time runs out with the popup still open,
        // the same end state is shown as for a period that was over at the start.
        StartRoutine(ExtensionProtoBuf::UpdateTime(
            res.period(), 1.0f,
            [label](TimeSpan left) {
                // The text leaves the seconds out: 93784000 ms left reads "01:02:03", that is one
                // day, two hours and three minutes.
                if (label) UIBase::SetLabelText(label.Get(), FormatSpan(left.count(), kRemainTimeFormat));
            },
            [self] {
                if (self) self->EndOfPeriod();
            }));
    }
    // The strip's play button is bound here instead of calling TakeOverPlayButton, since the
    // popup's own has been hidden above.
    Bind("Button_Play", &UIGameStartStageContinuousClearEvent::OnPlayButtonClicked);
    Bind("Button_Alert", &UIGameStartStageContinuousClearEvent::OnAlertButtonClicked);
    Bind("Button_FullTouch", &UIGameStartStageContinuousClearEvent::OnFullTouchClicked);
    Bind("Button_Close", &UIGameStartStageContinuousClearEvent::OnCloseClicked);
    // "Button_Clear" takes no taps.
    if (engine::Node* clear = strip->FindDeep("Button_Clear"))
        if (auto* relay = clear->GetComponent<UIButtonBase>()) relay->onClicked = nullptr;
}

void UIGameStartStageContinuousClearEvent::PlaceRewardedMark(engine::Node* strip) {
    // The "received" mark closes the reward row, just after its last reward, so that it reads
    // as the row's and not as a mark on the boost below.
    engine::Node* mark = strip->FindDeep("Sprite_Rewarded", true);
    engine::Node* last = nullptr;
    // Later slots overwrite earlier ones, so this ends with the last active reward. If none is
    // active, the mark is not moved.
    for (int k = 1; k <= 3; ++k)
        if (engine::Node* slot = strip->FindDeep(engine::Format("Reward_{0}", k)); slot && slot->ActiveSelf())
            last = slot;
    if (!mark || !last || !mark->Parent()) return;
    auto* slotWidget = last->GetComponent<engine::UIWidget>();
    auto* markWidget = mark->GetComponent<engine::UIWidget>();
    const float halfSlot = slotWidget ? slotWidget->Size().x * 0.5f : 0;
    const float halfMark = markWidget ? markWidget->Size().x * 0.5f : 0;
    // Copying the world position and reading it back as a local one converts the slot's place into
    // the space of the mark's own parent. The shift is then added there: a slot 100 wide and a
    // mark 40 wide give 50 + 20 + 4 = 74 to the right, for widgets centred on their position. A
    // missing widget counts as width 0.
    mark->SetPosition(last->Position());
    const engine::Vec3 at = mark->LocalPosition();
    mark->SetLocalPosition(engine::Vec3(at.x + halfSlot + halfMark + kRewardedGap, at.y, at.z));
}

// Reached from SetInfo when no time is left and from the countdown later on. It therefore works
// from the stored copy of the reply, as the original argument is gone by the second case.
void UIGameStartStageContinuousClearEvent::EndOfPeriod() {
    engine::Node* strip = Strip();
    if (!strip || !_res) return;
    UIBase::SetEnable(strip, "Button_Clear", true);
    UIBase::SetEnable(strip, "Button_Play", false);
    UIBase::SetLabelText(strip, "Label_EventRemainTime", YUUtils::GetText("1.1.0_event_common_15"));
    // The caption beside the time is hidden below, so the closing text moves to the middle of its
    // parent.
    if (engine::Node* label = strip->FindDeep("Label_EventRemainTime")) label->SetLocalPosition(engine::Vec3(0, 0, 0));
    UIBase::SetEnable(strip, "Label_EventRemainTimeText", false);
    UIBase::SetSprite(strip, "Sprite_EventRemainTime", "frm_160_island_starTimer_gray");
    // The last regular stage stands for the whole ladder. The size is tested first, so an empty
    // list gives "START" and no entry at -1 is read.
    bool lastCleared = _res->stageinfos_size() > 0 && _res->stageinfos(_res->stageinfos_size() - 1).iscleared();
    UIBase::SetLabelText(strip, "Label_Clear", std::string(lastCleared ? "CLEAR!" : "START"));
}

void UIGameStartStageContinuousClearEvent::OnPlayButtonClicked(engine::Node*, int) {
    if (!_res) return;
    // Set again at the tap, because other screens may have changed the mode since the popup
    // opened.
    StageFlow::SetSelectMode(Z::CONTINUOUSCLEAR_STAGE);
    bool free = false;
    // The bonus ladder has numbers of its own, so the list and the wanted number must be chosen by
    // the same flag. A stage that is not in the list counts as not free and needs a heart.
    const auto& list = bBonusStage ? _res->bonusstageinfos() : _res->stageinfos();
    int wanted = bBonusStage ? bonusStageNo : stageNo;
    for (const auto& info : list)
        if (info.stageno() == wanted) free = info.isfree();
    if (!BeginPlay(kContinuous, free)) return;
    ev::StageContinuousClearEvent_StartStageReq req;
    req.set_stageno(wanted);
    SendStart<ev::StageContinuousClearEvent_StartStageRes>(
        this, kContinuous, req, [](const ev::StageContinuousClearEvent_StartStageRes& res) {
            // The server uses the plain number in both directions, and the offset is added just
            // for the play data. It keeps bonus stage 1 apart from regular stage 1, which stays 1.
            return res.stageno() + (bBonusStage ? kBonusFileOffset : 0);
        });
}

void UIGameStartStageContinuousClearEvent::OnAlertButtonClicked(engine::Node*, int) { PlayAnimateInfoPopup(true); }

void UIGameStartStageContinuousClearEvent::OnFullTouchClicked(engine::Node*, int) {
    // The test keeps a tap that arrives while the panel is already closing from playing the
    // closing clip and its sound a second time.
    if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
}

void UIGameStartStageContinuousClearEvent::OnCloseClicked(engine::Node* button, int slotNum) {
    // The popup closes as for its own close button.
    if (UIGameStart* host = Host()) {
        // The popup's own button is hidden but still found by name, and it is passed on so that
        // the popup handles the tap just as it handles its own. The strip's button serves as the
        // substitute if the own one is missing.
        if (engine::Node* own = host->GetControl("Button_Close"))
            host->OnClicked(own, slotNum);
        else
            host->OnClicked(button, slotNum);
    }
}

void UIGameStartStageContinuousClearEvent::PlayAnimateInfoPopup(bool isOpen) {
    isInfoPopupOpen = isOpen;
    engine::Node* strip = Strip();
    if (!strip) return;
    // The panel grows in and shrinks away; its clips switch it on and off themselves.
    if (engine::Node* info = strip->FindDeep("Popup_Info", true)) {
        // The panel is switched on even for closing, so that the clip has an active node to play
        // on. Without a player, or when the clip does not start, the wanted state is set at once.
        info->SetActive(true);
        auto* clips = info->GetComponent<engine::ClipPlayer>();
        if (!clips || !clips->Play(isOpen ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose"))
            info->SetActive(isOpen);
    }
    // While the panel is open, the full-screen button catches a tap anywhere to close it, and the
    // alert button takes no taps, so the panel cannot be opened twice.
    UIBase::SetEnable(strip, "Button_FullTouch", isOpen);
    UIBase::SetEnableCollider(strip, "Button_Alert", !isOpen);
    Play(isOpen ? "sfx_001" : "sfx_002");
}

MABREL_COMPONENT(UIGameStartStageContinuousClearEvent)
