// What the board asks of the game for items and skills: the inventory and the stage session
// of the player state, the item and mini-skill requests, the message popup and the texts.
#include "game/puzzle_scene/stage_item_hooks.h"

#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle_scene/ingame_skill_eff.h"

#include <cmath>

#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "engine/core/reflect.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/character_timers.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/character_info.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_changes.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle_scene {

namespace gp = game::puzzle;

namespace {

gp::PuzzleCostume CostumeOf(const CharacterRef& c) {
    gp::PuzzleCostume out;
    if (!c) return out;
    out.present = true;
    out.charUUID = c->charUUID;
    out.costumeID = c->costumeID;
    out.charType = static_cast<int>(c->charType);
    out.charGrade = static_cast<int>(c->charGrade);
    out.isSpecial = c->isSpecialCharacter;
    out.isMini = c->isMiniCharacter;
    out.spinePath = c->spinePath;
    out.mainSkill = {static_cast<int>(c->mainSkill.skillType), static_cast<int>(c->mainSkill.skillID),
                     c->mainSkill.skillValue};
    out.subSkill = {static_cast<int>(c->subSkill.skillType), static_cast<int>(c->subSkill.skillID),
                    c->subSkill.skillValue};
    return out;
}

}  // namespace

void StageItemHooks::Install() {
    auto& h = gp::ItemHooks::Get();
    h.equipedItems = [] {
        std::vector<int> out;
        for (auto id : StageFlow::Data().m_EquipedItemList) out.push_back(static_cast<int>(id));
        return out;
    };
    h.equipedSkills = [] {
        std::vector<gp::ActivatedCharacterSkill> out;
        for (const ActivatedSkill& s : StageFlow::Data().m_EquipedCharacterSkillList)
            out.push_back({s.charItemUId, static_cast<int>(s.charSkillId)});
        return out;
    };
    h.clearEquiped = [] {
        StageFlow::Data().m_EquipedItemList.clear();
        StageFlow::Data().SetClearCharacterSkillList();
    };
    h.requestUseItem = [](gp::StageGameItemSId item) {
        Velmor::Game::UseStageGameItemReq req;
        req.set_stageno(gp::GameControl::instance ? gp::GameControl::instance->stageNo : 0);
        req.set_stageuid(StageFlow::Data().StageUniqueID);
        req.set_usestagegameitemsid(static_cast<Velmor::Enum::StageGameItemSId>(item));
        // The client lowered its count already; the reply's inventory push settles it.
        Velmor::NetworkManager::Instance().Request<Velmor::Game::UseStageGameItemRes>(
            req, [](const Velmor::Game::UseStageGameItemRes&) {
                if (auto* board = gp::GameUIControl::instance) board->UpdateItemInfo();
            });
    };
    h.requestItemInfo = [](gp::StageGameItemSId item) {
        // The store's offer of the item; bought with gems, the inventory push refills the button.
        // Fresh discount and stamp pushes come with the reply.
        PushCache::Remove<Velmor::Event::StageGameItemDiscount_NotiPush>();
        PushCache::Remove<Velmor::Event::ItemStampEvent_NotiPush>();
        const int itemKey = static_cast<int>(item);
        UIPopupItemPurchase::_itemKey = itemKey;
        Velmor::Store::EnterStageGameItemStoreReq req;
        req.set_stagegameitemsid(static_cast<Velmor::Enum::StageGameItemSId>(item));
        engine::Ref<gp::GameUIControl> sender(gp::GameUIControl::instance);
        Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageGameItemStoreRes>(
            req, [itemKey, sender](const Velmor::Store::EnterStageGameItemStoreRes& res) {
                // A shop already on screen takes this reply's place, marks and all.
                if (!UIPopupItemPurchase::Open(itemKey, res.singleproduct(), res.bundleproduct(), res.storeid(), true))
                    return;
                // The marks follow the request at once, on the board that asked, if it is still there.
                if (sender && gp::GameUIControl::instance) {
                    sender->UpdateItemSaleMark();
                    sender->CheckEvent();
                }
            });
    };
    h.inputBlocked = [] {
        if (PopupAnchor::Exists() && PopupAnchor::instance()->IsActiveInputBlocker()) return true;
        // The stage editor plays under its own overlays.
        const gp::GameControl* control = gp::GameControl::instance;
        if (control && control->stageEditorPresent) return false;
        VXCommon* common = VXCommon::Existing();
        return common && common->IsOpenLoadnAni();
    };
    h.initCharacters = [] {
        if (auto* board = gp::GameUIControl::instance) InitCharacters(board->stageType);
    };
    h.instantiate = [](const std::string& path, engine::Node* parent) -> engine::Node* {
        const engine::Node* proto = ResourceManager::LoadTemplate(path);
        return proto ? engine::Instantiate(*proto, parent) : nullptr;
    };
    gp::PuzzleHooks::skillSprite = [](int skillId) { return UIBase::GetSkillTypeSpriteName(skillId); };
    gp::PuzzleHooks::renderCharacter = [](engine::Node* texture, const std::string& spinePath, int slot,
                                          int costumeID) {
        // The character drawn live into the slot's texture; slots 1-5 render side by side.
        // Drawn at half size with the camera a little low, the whole rig (hat to feet) fits the slot.
        constexpr float kCell = 256, kScale = 0.5f;
        const bool single = slot == gp::IngamePuzzleCharacterManager::kSingleSlot || slot == 0;
        auto* rt = UIBase::SetSpineCharacterRenderTexture(
            texture ? texture->Parent() : nullptr, texture ? texture->Name() : "", spinePath, kScale, true,
            engine::Vec3(0, -10, 0),
            single ? engine::Vec3(0, 0, 0) : engine::Vec3(static_cast<float>(slot) * kCell, 0, 0));
        engine::Node* player = rt ? rt->Player() : nullptr;
        if (auto* character = player ? player->GetComponentInChildren<WorldSpineCharacter>(true) : nullptr)
            character->SetCostumeSkin(costumeID);
        return player != nullptr;
    };
    gp::PuzzleHooks::characterState = [](engine::Node* texture, int state) {
        auto* rt = texture ? texture->GetComponent<UICharacterRenderTexture>() : nullptr;
        engine::Node* player = rt ? rt->Player() : nullptr;
        if (auto* character = player ? player->GetComponentInChildren<WorldSpineCharacter>(true) : nullptr) {
            const auto playerState = static_cast<E_WORLDPLAYER_STATE>(state);
            character->ClearAnimationState();
            character->SetPlayerState(playerState, false);
            // The portrait's character hears no clip ends: a one-off clap or cheer is followed
            // by its idle loop here.
            if (WorldCharacter::isSingleAnim(playerState) && !WorldCharacter::IsLoopAnimation(playerState) &&
                character->anim())
                character->anim()->AddAnimation(0, character->GetClipName(E_WORLDPLAYER_STATE_IDLE_1), true);
        }
    };
    // The board and the mini character follow the player state while they stand (listened
    // to once for the whole run: outside a stage neither stands).
    static const bool kListening = [] {
        auto& changes = PlayerChanges::Get();
        changes.miniSkillCooldownChanged.Add([](double remainMillis, double totalMillis) {
            // Whole milliseconds; the skill is ready again when they have run out.
            if (auto* m = gp::IngameMiniCharacterManager::instance) m->UpdateSKillRemainTime(remainMillis, totalMillis);
        });
        changes.stageItemsChanged.Add([] {
            if (auto* board = gp::GameUIControl::instance) board->UpdateItemInfo();
        });
        return true;
    }();
    (void)kListening;
    // In successive-victory stages the puzzle character is the one chosen on the board.
    UserDataManager::s_ingameSelectedCostume = []() -> CharacterRef {
        auto* characters = gp::IngamePuzzleCharacterManager::instance;
        const gp::PuzzleCostume* costume = characters ? characters->GetSelectedCostumeInfo() : nullptr;
        auto* user = UserDataManager::instance();
        return costume && user ? user->GetCharacterCostumeInfoByUUID(costume->charUUID) : nullptr;
    };
}

void StageItemHooks::Uninstall() {
    gp::ItemHooks::Get() = gp::ItemHooks{};
    gp::PuzzleHooks::skillSprite = nullptr;
    gp::PuzzleHooks::renderCharacter = nullptr;
    gp::PuzzleHooks::characterState = nullptr;
    UserDataManager::s_ingameSelectedCostume = nullptr;
}

void StageItemHooks::InitCharacterPanels(engine::Node* puzzlePanel, engine::Node* miniPanel, int stageType) {
    constexpr int kSuccessVictoryStage = 16;
    if (auto* p = gp::IngamePuzzleCharacterManager::instance) {
        std::vector<int> goals;
        if (stageType == kSuccessVictoryStage)
            if (auto* master = SQLiteDataManager::instance().GetMasterData<SuccessvictorydataMaster>())
                for (const auto& [id, row] : master->GetDataList())
                    if (auto r = std::dynamic_pointer_cast<SuccessvictorydataSQLData>(row)) goals.push_back(r->goal);
        p->InitUI(puzzlePanel, stageType == kSuccessVictoryStage, std::move(goals));
        // The skill-appearance effect, kept hidden with the puzzle character's portrait.
        if (puzzlePanel && !puzzlePanel->Find("IngameSkillEff")) {
            engine::Node* eff = puzzlePanel->AddChild("IngameSkillEff");
            eff->AddChild("Texture_Char")->AddComponent<engine::UITexture>()->SetSize(engine::Vec2(256, 256));
            eff->AddComponent<IngameSkillEff>();
            eff->SetActive(false);
        }
    }
    if (auto* m = gp::IngameMiniCharacterManager::instance) m->BindPanel(miniPanel);
}

void StageItemHooks::SyncEventFlags() {
    using H = gp::PuzzleHooks;
    H::cakeCollectOpen = UICakeCollectIngameInfo::isOpenEvent;
    H::blockCollectRoyalPassOpen = UIEventBlockCollectNRoyalPassRewardIngameInfo::isOpenEvent;
    H::christmasOpen = UIChristmasIngameInfo::isOpenChrismasEvent;
    H::specialBlockBattleOpen = UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent;
    H::specialBlockFromTargetStageNo = UISpecialBlockBattleIngameInfo::fromTargetStageNo;
    H::cloverOpen = UICloverEventIngameInfo::isOpenEvent;
    H::stampOpen = UIStampEventIngameInfo::isOpenEvent;
    H::razorivOpen = UIRazorivEventIngameInfo::isOpenEvent;
    H::blockCollectOpen = UIEventBlockCollectIngameInfo::isOpenEvent;
    H::stageClearPointOpen = StageClearPointPass::isOpenEvent;
    H::stageClearRewardPoint = StageClearPointPass::RewardPoint;
    H::successiveVictories = EventStageState::Victories::MySuccessiveVictories;
    // The lottery's flag and point go the other way: the top board reads them from its push.
    NewYearLotteryStage::isOpenEvent = H::newYearLotteryOpen;
    NewYearLotteryStage::RewardPoint = H::newYearLotteryRewardPoint;
}

void StageItemHooks::SyncTowerMoves(gp::GameUIControl* board) {
    constexpr int kKobTowerStage = 3;
    if (!board || board->stageType != kKobTowerStage) return;
    // The tower screen's enter answer set the moves before the climb began (3 before any).
    board->towerPlusMoveCount = EventStageState::Tower::clearPlusMoveCnt;
}

void StageItemHooks::InitCharacters(int stageType) {
    auto* user = UserDataManager::instance();
    constexpr int kSuccessVictoryStage = 16;
    if (auto* p = gp::IngamePuzzleCharacterManager::instance) {
        if (stageType == kSuccessVictoryStage) {
            // The challenge's squad by position; a position without a character stays empty.
            std::map<int, gp::PuzzleCostume> squad;
            for (const auto& [slot, character] : EventStageState::Victories::dicCharacter)
                squad[slot] = CostumeOf(character);
            p->InitChallenge(squad, p->lstGoal);
        } else {
            p->InitCharacter(user ? CostumeOf(user->GetEquippedPuzzleCostumeInfo(true)) : gp::PuzzleCostume{});
        }
        engine::Node* panel = p->puzzleCharacterPanel.Get();
        engine::Node* effNode = panel ? panel->Find("IngameSkillEff") : nullptr;
        if (auto* eff = effNode ? effNode->GetComponent<IngameSkillEff>() : nullptr) {
            CharacterRef c =
                user && stageType != kSuccessVictoryStage ? user->GetEquippedPuzzleCostumeInfo(true) : nullptr;
            eff->SetCharacterInfo(c ? c->costumeID : -1);
        }
    }
    if (auto* m = gp::IngameMiniCharacterManager::instance) {
        constexpr int kNormalStage = 1, kStarStage = 2;
        // The server's blocks per ticket, read once (the push is consumed); 100 without it.
        int ticketGoal = gp::IngameMiniCharacterManager::kDefaultTicketGoal;
        if (auto push = NetworkControl::GetCachedMessage<Velmor::Game::MiniCharacterTicketConfigPush>()) {
            ticketGoal = push->blockcount();
            NetworkControl::RemoveCachedMessage<Velmor::Game::MiniCharacterTicketConfigPush>();
        }
        // A running golden ticket boosts the tickets this stage earns.
        m->InitUI(stageType == kNormalStage || stageType == kStarStage, ticketGoal,
                  CharacterManageTimers::remainTimeGoldTicket() > 0);
        m->InitCharacter(user ? CostumeOf(user->GetEquippedMiniCostumeInfo()) : gp::PuzzleCostume{});
        // The cool-down still running from an earlier stage: the skill waits for its end.
        m->UpdateSKillRemainTime(CharacterManageTimers::remainTimeActivateSkill(),
                                 CharacterManageTimers::totalTimeActiveSkill);
        m->requestUseSkill = [](int64_t uuid) {
            Velmor::Character::UseMiniCharacterActiveSkillReq req;
            req.set_charitemuuid(uuid);
            Velmor::NetworkManager::Instance().Request<Velmor::Character::UseMiniCharacterActiveSkillRes>(req);
        };
    }
}

}  // namespace game::puzzle_scene
