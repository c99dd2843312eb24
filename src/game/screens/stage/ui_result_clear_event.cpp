// The event clear screens' shared part.
#include "game/screens/stage/ui_result_clear_event.h"

#include <algorithm>
#include <array>

#include "content/Event.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using Z = ZELT_StageType;

namespace {

void Play(const std::string& sound) { Sound::Play(sound); }

constexpr float kFlightSpeed = 0.35f;
constexpr float kSilverPoll = 0.1f;
const engine::Vec2 kFlightEndSize(42, 42);

// Where a currency's flight lands: the status bar's anchor for it, else its counter there.
engine::Vec3 FlightDest(E_PRICE_TYPE type) {
    // A zero vector from GetPricePos is taken to mean that there is no anchor.
    engine::Vec3 anchor = UIManager::instance()->GetPricePos(type);
    if (anchor != engine::Vec3(0, 0, 0)) return anchor;
    UIBase* bar = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus");
    // Every type other than the silver marble falls to the medal counter, so a new currency needs
    // its own case here.
    engine::Node* counter =
        bar ? bar->GetControl(type == E_PRICE_TYPE_SILVER_MARBLE ? "Label_Bell" : "Label_Medal") : nullptr;
    // With neither an anchor nor a counter, the flight ends at the zero position.
    return counter ? counter->Position() : anchor;
}

}  // namespace

void UIResultClearEventBase::Describe(engine::Type<UIResultClearEventBase>& type) {
    type.Base<UIBase>()
        .Method("ShowSpineEff", &UIResultClearEventBase::ShowSpineEff)
        .Method("OnMakeParticlePrefab", &UIResultClearEventBase::OnMakeParticlePrefab)
        .Method("GotoLobby", &UIResultClearEventBase::GotoLobby);
}

// Called by a screen's InitUI after UIBase::InitUI. It finds the nodes that the later steps use,
// so it must come before the opening clip and before the reward info is set.
void UIResultClearEventBase::InitCommon(const char* leftHolder, const char* rightHolder) {
    engine::Log::Info("UIResultClear InitUI");
    // Arms the flight for this showing; MoveMoneyProcess plays it only while this is false.
    completeMoneyEff = false;
    objClear = engine::Ref<engine::Node>(GetControl("Clear"));
    objParticle = engine::Ref<engine::Node>(GetControl("Particle_Group_1"));
    SetLabelText("Label_NextStage", YUUtils::GetText("TEXT_RESULT_NEXTSTAGE"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    SetLabelText("Label_Home_Wide", YUUtils::GetText("text_result_home"));
    // The status bar over the board, for the flight to land on.
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    Play("bgm_stageclear_02");
    ResultUI::PlayCheerVoice();
    ResultUI::TakeSpines(GetNode(), _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight,
                         leftHolder, rightHolder);
}

void UIResultClearEventBase::ShowSpineEff() {
    engine::Log::Info("UIResultClear ShowSpineEff");
    // Each rig gets a routine of its own, so the four play side by side instead of one after
    // another.
    for (auto* anim : {&_effCharacterLeft, &_effCharacterRight, &_effGarlandLeft, &_effGarlandRight})
        StartRoutine(ResultUI::ShowSpineAnim(*anim, "UIResultClear"));
}

void UIResultClearEventBase::OnMakeParticlePrefab() {
    if (objParticle) ResultUI::MakeParticleCopy(GetNode(), objParticle.Get());
}

// Leaves _leaving alone, so the buttons still work afterwards. The flight counts as done from then
// on, and a later Leave goes straight to its end step.
void UIResultClearEventBase::ShowMoneyProcess(std::function<void()> complete) {
    bool silver = StageFlow::SelectMode() == Z::ROOMDECO_STAGE;
    int silverCount = SilverBellCount();
    // An empty callback is swapped for one that does nothing, because MoveMoneyProcess reads an
    // empty one as the order to go to the town.
    StartRoutine(MoveMoneyProcess(complete ? std::move(complete) : std::function<void()>([] {}), silver, silverCount));
}

void UIResultClearEventBase::ShowMedalGroup() {
    SetActive("Reward2", rewardPankoro >= 1);
    // Without medals the whole group is hidden, and a bonus is not shown even if one was given.
    if (rewardPankoro < 1) return;
    SetActive("LeaderBonusGroup_2", rewardBonusPankoro > 0);
    if (rewardBonusPankoro > 0) SetLabelText("Label_LeaderBonus_2", std::to_string(rewardBonusPankoro));
    SetLabelText("Label_RewardCount2", std::to_string(rewardPankoro));
    RefreshCustomTableNow(GetNode(), "LeaderBonusTable");
}

void UIResultClearEventBase::OnCloseUI() {
    if (auto* user = UserDataManager::instance()) user->SetMaterialValueMode(user->GetMaterialValueMode());
    UIBase::OnCloseUI();
}

void UIResultClearEventBase::OnDestroy() {
    // Must run while the screen is ending by whatever path, or input would stay disabled after a
    // next-stage request whose answer finds no screen.
    ReleasePacketLock();
    UIBase::OnDestroy();
}

void UIResultClearEventBase::ReleasePacketLock() {
    // The flag says that this screen disabled the input. Checking and clearing it makes a second
    // call harmless and keeps a screen without the lock from enabling input that something else
    // disabled.
    if (!_packetLock) return;
    _packetLock = false;
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(true);
}

void UIResultClearEventBase::GotoLobby() { StageFlow::GotoLobby(); }

void UIResultClearEventBase::Leave(bool next, bool hideWide) {
    // A second tap or the back button ends here. Only a subclass's PlayNextLevel sets _leaving
    // back to false, when the player has to be given another way out.
    if (_leaving) return;
    _leaving = true;
    // Home hides the way on at once; next keeps it shown, under the request lock, until the
    // ready answer comes.
    if (!next) HideNextAndHome();
    if (!next && hideWide) SetActive("Button_Home_Wide", false);
    engine::Ref<UIResultClearEventBase> self(this);
    // Mode and silver count are read now and handed over as values, so the routine doesn't depend
    // on them staying the same while it waits.
    bool silver = StageFlow::SelectMode() == Z::ROOMDECO_STAGE;
    int silverCount = SilverBellCount();
    if (next) {
        // Taken before the flight starts, so input is off through both the flight and the request.
        // Flag and input change together, as ReleasePacketLock relies on the flag.
        _packetLock = true;
        StageFlow::SetPacketInputEnable(false);
    }
    // The callback decides the destination: next passes one that calls PlayNextLevel, home passes
    // an empty one, which sends the routine to the town.
    StartRoutine(MoveMoneyProcess(next ? std::function<void()>([self] {
                                      if (self) self->PlayNextLevel();
                                  })
                                       : std::function<void()>{},
                                  silver, silverCount));
}

void UIResultClearEventBase::HideNextAndHome() {
    // The wide home button is left out on purpose of this list: callers hide or show it
    // themselves.
    for (const char* button : {"Button_Home", "Button_NextStage"}) SetActive(button, false);
}

void UIResultClearEventBase::SetIconPixelPerfect(std::string_view name, const std::string& sprite) {
    if (engine::UISprite* icon = UIBase::SetSprite(GetNode(), name, sprite)) icon->MakePixelPerfect();
}

engine::Routine UIResultClearEventBase::MoveMoneyProcess(std::function<void()> complete, bool silverBells,
                                                         int silverCount) {
    // Silver flies only on a room-deco clear with at least one bell. With 0 bells and 5 medals
    // only the medals fly; with neither, the flight is skipped altogether.
    bool flySilver = silverBells && silverCount >= 1;
    if (!completeMoneyEff && (flySilver || rewardPankoro >= 1)) {
        // Set before the first wait, so a call made during a running flight doesn't start another.
        // That call doesn't wait for the running flight either, but goes on to its own end step.
        completeMoneyEff = true;
        Play("sfx_029");
        auto* manager = UIManager::instance();
        auto iconOf = [this](const char* name) -> std::pair<engine::Vec3, engine::Vec2> {
            // A missing icon gives a zero position and size, so the flight still runs and the
            // routine still reaches its end.
            engine::Node* icon = GetControl(name);
            auto* widget = icon ? icon->GetComponent<engine::UIWidget>() : nullptr;
            return {icon ? icon->Position() : engine::Vec3(0, 0, 0), widget ? widget->Size() : engine::Vec2(0, 0)};
        };
        // The silver bells fly beside the routine; their landing marks the first flight done.
        auto silverDone = std::make_shared<bool>(!flySilver);
        // The done flag is shared with the landing callback, so it outlives whichever of the two
        // finishes first. It starts out true when no silver flies.
        if (flySilver) {
            auto [from, size] = iconOf("Sprite_Reward1");
            StartRoutine(manager->MoveMoneyEffect(E_PRICE_TYPE_SILVER_MARBLE, from,
                                                  FlightDest(E_PRICE_TYPE_SILVER_MARBLE), size, kFlightEndSize, 0,
                                                  kFlightSpeed, UIAction([silverDone] { *silverDone = true; })));
        }
        // When medals fly, the routine waits for their flight alone, which runs at the same speed
        // setting as the silver. Only silver without medals needs the polling below, every 0.1
        // seconds.
        if (rewardPankoro >= 1) {
            auto [from, size] = iconOf("Sprite_Reward2");
            co_await manager->MoveMoneyEffect(E_PRICE_TYPE_PANKOROMEDAL, from, FlightDest(E_PRICE_TYPE_PANKOROMEDAL),
                                              size, kFlightEndSize, 0, kFlightSpeed);
        } else {
            while (!*silverDone) co_await engine::Seconds(kSilverPoll);
        }
    }
    // Also reached when there was nothing to fly, so the flight counts as done in every case.
    completeMoneyEff = true;
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    if (complete) {
        complete();
        // With a callback the routine stops here: the status bar stays and the town isn't loaded.
        co_return;
    }
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    // The town's bar comes back once the town is loaded.
    StageFlow::GotoLobby([] { UIManager::instance()->SetVisibleUI(E_UI_LAYER_COMMON, 0, true); });
}

MABREL_COMPONENT(UIResultClearEventBase)
