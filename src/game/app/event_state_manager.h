#pragma once
// Remembers which event the player left the town for, so that entering the town again
// reopens that event's screen. The start popups of event stages set it; the common root's
// town entry runs ShowEventPopup first of all, and the return to login clears it. The record
// is one object, made on first use, that lives for the whole process.
//
// The screens that can be returned to register their entry (which sends their enter
// request and opens them on its answer) and their template name; a type without an entry
// opens nothing. The record lives in memory only, for the whole process.

#include <functional>
#include <map>
#include <string>

#include "consts/Enum.pb.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/core/singleton.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"

class EventStateManager : public Singleton<EventStateManager> {
public:
    struct ReturnScreen {
        // Sends the screen's enter request (the screen opens on its answer); false when no
        // screen is on its way, so that the return does not wait for it.
        std::function<bool()> RequestEnter;
        std::string templateName;  // waited for on the popup layer
    };

    // A screen without an event type of its own: "UIEventBlockCollect" or "UIRoomDeco".
    std::string customEventType;

    // The typed event to return to; NONE for none.
    Velmor::Enum::EventType eventType() const { return _eventType; }
    void SetEventType(Velmor::Enum::EventType type) { _eventType = type; }
    // False for the events whose screens play their own music.
    bool isDefaultBGM() const {
        switch (static_cast<int>(_eventType)) {
            case 2000700:  // UNIVERSE_STAGE
            case 2001600:  // BINGO
            case 2002000:  // PANKORO_TOWER
            case 2003100:  // GROUP_STAGE_CLEAR
                return false;
            default: return true;
        }
    }
    void Clear() {
        _eventType = Velmor::Enum::NONE;
        customEventType.clear();
    }

    // The screens returned to, by event type: the template waited for on the popup layer.
    // Every screen registers its entry (which sends its enter request and opens the screen
    // on the answer) when its library loads: the event screens from their frame rows, the
    // continuous-clear ladder's start popup and the decoration room beside their code.
    struct ReturnRow {
        int type;
        const char* screen;
        const char* templateName;
    };
    static constexpr ReturnRow kReturnScreens[] = {
        {1000100, "UIEndContents", "UI_EndContents"},
        {2000700, "UIEventSpaceStage", "UI_EventSpaceStage"},
        {2000800, "UITilviEvent", "UI_TilviEvent"},
        {2001000, "UIChristmasEventPopup", "UI_ChristmasEventPopup"},
        {2001100, "UISpecialBlockCollectBattleEventPopup", "UI_SpecialBlockCollectBattleEventPopup"},
        {2001300, "UIConceptStageEvent", "UI_ConceptStageEvent"},
        {2001500, "UIStarTournamentEvent", "UI_StarTournamentEvent"},
        {2001600, "UIBingoEvent", "UI_BingoEvent"},
        {2001700, "UIDessertEvent", "UI_DessertEvent"},
        {2002000, "UIPankoroTowerEvent", "UI_PankoroTower"},
        {2002300, "UIFindSecretToolEvent", "UI_FindSecretToolEvent"},
        {2002500, "UIGameStartStageContinuousClearEvent", "UI_GameStart"},
        {2002600, "UIRacingEvent", "UI_Racing"},
        {2002700, "UIEventBlockCollectAccumulateEvent", "UI_EventBlockCollectAccumulateEvent"},
        {2002800, "UIStageClearPointNRoyalPassRewardEvent", "UI_StageClearPointNRoyalPassRewardEvent"},
        {2002900, "UICartoonStageEvent", "UI_CartoonStageEvent"},
        {2003000, "UIEventBlockCollectNRoyalPassRewardEvent", "UI_EventBlockCollectNRoyalPassRewardEvent"},
        {2003100, "UIGroupStageClearEvent", "UI_GroupStageClearEvent"},
        {2003200, "UIBirthdayStageEvent", "UI_BirthdayStageEvent"},
        {2003900, "UIChallengeSuccessiveVictoriesEvent", "UI_ChallengeSuccessiveVictoriesEvent"},
    };
    static constexpr ReturnRow kCustomReturnScreens[] = {
        {0, "UIEventBlockCollect", "UI_EventBlockCollect"},
        {0, "UIRoomDeco", "UI_RoomDeco"},
    };
    static const ReturnRow* FindReturnRow(int type) {
        for (const auto& row : kReturnScreens)
            if (row.type == type) return &row;
        return nullptr;
    }
    static const ReturnRow* FindCustomReturnRow(const std::string& name) {
        for (const auto& row : kCustomReturnScreens)
            if (name == row.screen) return &row;
        return nullptr;
    }

    // An entry for a typed or named screen of the tables above; the template name comes from
    // the table when the entry leaves it empty. Names outside the tables are refused.
    static bool RegisterReturn(int type, ReturnScreen screen) {
        const ReturnRow* row = FindReturnRow(type);
        if (!row) return false;
        if (screen.templateName.empty()) screen.templateName = row->templateName;
        returns()[type] = std::move(screen);
        return true;
    }
    static bool RegisterCustomReturn(const std::string& name, ReturnScreen screen) {
        const ReturnRow* row = FindCustomReturnRow(name);
        if (!row) return false;
        if (screen.templateName.empty()) screen.templateName = row->templateName;
        customReturns()[name] = std::move(screen);
        return true;
    }
    static bool HasReturn(int type) { return returns().contains(type); }

    // Every registered entry; tests save and restore it around their own.
    struct Returns {
        std::map<int, ReturnScreen> typed;
        std::map<std::string, ReturnScreen> custom;
    };
    static Returns& Registered() {
        static Returns tables;
        return tables;
    }

    // Reopens the remembered screens (the typed one first), each until the player closes it,
    // then forgets the event. A screen whose entry opens nothing is given up so that entering
    // the town goes on: at once when its enter request was refused (a request ended without
    // its answer and none is in flight), else once nothing was in flight for a while (the
    // entry showed a message instead).
    engine::Routine ShowEventPopup() {
        if (auto it = returns().find(static_cast<int>(_eventType)); it != returns().end()) co_await Open(it->second);
        if (auto it = customReturns().find(customEventType); it != customReturns().end()) co_await Open(it->second);
        Clear();
    }

    // How long a screen may stay unopened once nothing is in flight.
    static constexpr float kGiveUpSeconds = 3.0f;

private:
    Velmor::Enum::EventType _eventType = Velmor::Enum::NONE;

    static std::map<int, ReturnScreen>& returns() { return Registered().typed; }
    static std::map<std::string, ReturnScreen>& customReturns() { return Registered().custom; }
    static engine::Routine Open(ReturnScreen screen) {
        auto unanswered = [] {
            auto* net = Velmor::NetworkManager::Find();
            return net ? net->UnansweredCount() : 0;
        };
        const uint64_t unansweredBefore = unanswered();
        if (!screen.RequestEnter || !screen.RequestEnter()) co_return;
        auto* ui = UIManager::instance();
        if (!ui) co_return;
        float idle = 0;
        while (!ui->GetUIBase(E_UI_LAYER_POPUP, screen.templateName)) {
            auto* net = Velmor::NetworkManager::Find();
            const bool sending = net && net->IsSending();
            idle = sending ? 0 : idle + UIManager::kBackWaitSeconds;
            if (!sending && unanswered() != unansweredBefore) {
                engine::Log::Warning("{} was refused: the return to it is given up", screen.templateName);
                co_return;
            }
            if (idle > kGiveUpSeconds) {
                engine::Log::Warning("{} did not open: the return to it is given up", screen.templateName);
                co_return;
            }
            co_await engine::Seconds(UIManager::kBackWaitSeconds);
        }
        co_await ui->WaitForUIClose(E_UI_LAYER_POPUP, screen.templateName);
    }
};
