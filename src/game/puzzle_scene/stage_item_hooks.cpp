// What the board asks of the game for items and skills: the inventory and the stage session
// of the player state, the item and mini-skill requests, the message popup and the texts.
#include "game/puzzle_scene/stage_item_hooks.h"

#include <cmath>

#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "engine/core/reflect.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/character_info.h"
#include "game/core/core_hooks.h"
#include "game/core/game_data_manager.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/events/event_ingame_flags.h"
#include "game/net/network_manager.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_characters.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

namespace game::puzzle_scene {

namespace gp = game::puzzle;

namespace {

gp::PuzzleCostume CostumeOf(const CharacterRef& c) {
    gp::PuzzleCostume out;
    if (!c) return out;
    out.present = true;
    out.charUUID = c->charUUID;
    out.charType = static_cast<int>(c->charType);
    out.isSpecial = c->isSpecialCharacter;
    out.isMini = c->isMiniCharacter;
    out.spinePath = c->spinePath;
    out.mainSkill = {static_cast<int>(c->mainSkill.skillType), static_cast<int>(c->mainSkill.skillID),
                     c->mainSkill.skillValue};
    out.subSkill = {static_cast<int>(c->subSkill.skillType), static_cast<int>(c->subSkill.skillID),
                    c->subSkill.skillValue};
    return out;
}

void BuyProduct(const std::string& storeId, const std::string& productId) {
    Velmor::Store::BuyStageGameItemReq req;
    req.set_storeid(storeId);
    req.set_productid(productId);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::BuyStageGameItemRes>(
        req, [](const Velmor::Store::BuyStageGameItemRes&) {
            if (auto* board = gp::GameUIControl::instance) board->UpdateItemInfo();
        });
}

void OfferSingleProduct(const Velmor::Store::EnterStageGameItemStoreRes& res) {
    auto* popups = MessagePopupManager::instance();
    if (!popups || !res.has_singleproduct()) return;
    const auto& product = res.singleproduct();
    const std::string name = ItemUtil::GetItemName(product.itempack().itemtype(), product.itempack().itemsid());
    const std::string text =
        YUUtils::GetTextFormat("text_ingame_item_buy", name, product.itempack().itemqty(), product.cost().itemqty());
    popups->MessageBox(
        text, UIAction([storeId = res.storeid(), productId = product.productid()] { BuyProduct(storeId, productId); }),
        UIAction([] {}));
}

}  // namespace

void StageItemHooks::Install() {
    auto& h = gp::ItemHooks::Get();
    // While an in-game lesson is registered the item, pause and cancel buttons stay off.
    h.tutorialRunning = [] { return gp::PuzzleHooks::InGameTutorial(); };
    h.ownedCount = [](gp::StageGameItemSId item) {
        auto* user = UserDataManager::instance();
        return user ? user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item)) : 0;
    };
    h.setOwnedCount = [](gp::StageGameItemSId item, int count) {
        if (auto* user = UserDataManager::instance())
            user->SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item), count);
    };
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
    h.puzzleCostume = [] {
        auto* user = UserDataManager::instance();
        return user ? CostumeOf(user->GetEquippedPuzzleCostumeInfo(true)) : gp::PuzzleCostume{};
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
        // TODO(store): "UI_PopupItemPurchase" with its single and bundle offers, once the store
        // has it; until then the single offer is put to the player as a question.
        // Fresh discount and stamp pushes come with the reply.
        PushCache::Remove<Velmor::Event::StageGameItemDiscount_NotiPush>();
        PushCache::Remove<Velmor::Event::ItemStampEvent_NotiPush>();
        Velmor::Store::EnterStageGameItemStoreReq req;
        req.set_stagegameitemsid(static_cast<Velmor::Enum::StageGameItemSId>(item));
        Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageGameItemStoreRes>(
            req, [](const Velmor::Store::EnterStageGameItemStoreRes& res) {
                OfferSingleProduct(res);
                if (auto* board = gp::GameUIControl::instance) {
                    board->UpdateItemSaleMark();
                    board->CheckEvent();
                }
            });
    };
    h.showMessage = [](const std::string& key, std::function<void()> closed) {
        auto* popups = MessagePopupManager::instance();
        if (!popups) {
            if (closed) closed();
            return;
        }
        popups->PushMessage(YUUtils::GetText(key), UIAction([closed] {
                                if (closed) closed();
                            }));
    };
    h.text = [](const std::string& key) { return YUUtils::GetText(key); };
    h.inputBlocked = [] {
        auto* popups = MessagePopupManager::instance();
        return popups && popups->IsPopupOpen();
    };
    h.currentStage = [] {
        auto* user = UserDataManager::instance();
        return user ? user->GetCurStage() : 1;
    };
    h.initCharacters = [] {
        if (auto* board = gp::GameUIControl::instance) InitCharacters(board->stageType);
    };
    h.instantiate = [](const std::string& path, engine::Node* parent) -> engine::Node* {
        const engine::Node* proto = ResourceManager::LoadTemplate(path);
        return proto ? engine::Instantiate(*proto, parent) : nullptr;
    };
    h.limitedItemSale = []() -> std::optional<int> {
        auto push = PushCache::Get<Velmor::Event::LimitedStageGameItemSaleEvent_NotiPush>();
        if (!push) return std::nullopt;
        return static_cast<int>(push->stagegameitemsid());
    };
    h.itemStampCached = [] { return PushCache::Get<Velmor::Event::ItemStampEvent_NotiPush>() != nullptr; };
    h.itemDiscountData = []() -> std::optional<std::string> {
        auto* user = UserDataManager::instance();
        const auto type = Velmor::Enum::EventType::STAGE_GAME_ITEM_DISCOUNT;
        if (!user || !user->HasEventIcon(type)) return std::nullopt;
        const auto* icon = user->GetEventIcons().Find(type);
        return icon && *icon ? (*icon)->extradata() : std::string();
    };
    h.language = [] {
        auto* user = UserDataManager::instance();
        return user ? user->GetLanguageCode() : std::string("jp");
    };
    h.openGuideBook = [](const std::vector<std::string>& pages) {
        if (auto& set = UIHooks::Get().setGuideBookPages) set(pages);
        if (auto* ui = UIManager::instance()) ui->CreateUI(E_UI_LAYER_POPUP, "UI_GuideBook", E_UI_CREATE_MODE_ADDITIVE);
    };
    h.removeCachedPush = [](const std::string& fullName) { PushCache::Remove(fullName); };
    h.openPopup = [](const std::string& name) {
        if (auto* ui = UIManager::instance()) ui->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE);
    };
    gp::PuzzleHooks::addCharacterPoint = [] {
        if (auto* p = gp::IngamePuzzleCharacterManager::instance) p->AddPoint(0);
        if (auto* m = gp::IngameMiniCharacterManager::instance) m->AddPoint();
    };
    gp::PuzzleHooks::miniTickets = [] {
        auto* m = gp::IngameMiniCharacterManager::instance;
        return m ? m->GetTicket() : 0;
    };
    gp::PuzzleHooks::getText = [](const std::string& key) { return YUUtils::GetText(key); };
    CoreHooks::Get().miniSkillValueSync = [](double remainMillis, double totalMillis) {
        // Whole milliseconds; the skill is ready again when they have run out.
        if (auto* m = gp::IngameMiniCharacterManager::instance)
            m->SetRemainTime(std::floor(remainMillis), std::floor(totalMillis), nullptr);
    };
    CoreHooks::Get().puzzleCheckEvent = [] {
        if (auto* board = gp::GameUIControl::instance) board->UpdateItemInfo();
    };
}

void StageItemHooks::Uninstall() {
    gp::ItemHooks::Get() = gp::ItemHooks{};
    gp::PuzzleHooks::addCharacterPoint = nullptr;
    gp::PuzzleHooks::miniTickets = nullptr;
    gp::PuzzleHooks::getText = nullptr;
    CoreHooks::Get().miniSkillValueSync = nullptr;
    CoreHooks::Get().puzzleCheckEvent = nullptr;
}

void StageItemHooks::SyncEventFlags() {
    using H = gp::PuzzleHooks;
    H::cakeCollectOpen = UICakeCollectIngameInfo::isOpenEvent;
    H::blockCollectRoyalPassOpen = UIEventBlockCollectNRoyalPassRewardIngameInfo::isOpenEvent;
    H::christmasOpen = UIChristmasIngameInfo::isOpenChrismasEvent;
    H::specialBlockBattleOpen = UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent;
    H::cloverOpen = UICloverEventIngameInfo::isOpenEvent;
    H::stampOpen = UIStampEventIngameInfo::isOpenEvent;
    H::razorivOpen = UIRazorivEventIngameInfo::isOpenEvent;
    H::blockCollectOpen = UIEventBlockCollectIngameInfo::isOpenEvent;
    H::stageClearPointOpen = UIStageClearPointNRoyalPassRewardEvent::isOpenEvent;
    H::stageClearRewardPoint = UIStageClearPointNRoyalPassRewardEvent::RewardPoint;
    H::successiveVictories = UIGameStartChallengeSuccessiveVictoriesEvent::MySuccessiveVictories;
    H::takeNewYearLotteryPoint = []() -> std::optional<int> {
        auto push = PushCache::Get<Velmor::Event::NewYearLotteryEvent_StartPush>();
        if (!push) return std::nullopt;
        PushCache::Remove<Velmor::Event::NewYearLotteryEvent_StartPush>();
        return push->point();
    };
}

void StageItemHooks::InitCharacters(int stageType) {
    auto* user = UserDataManager::instance();
    if (auto* p = gp::IngamePuzzleCharacterManager::instance)
        p->InitCharacter(user ? CostumeOf(user->GetEquippedPuzzleCostumeInfo(true)) : gp::PuzzleCostume{});
    if (auto* m = gp::IngameMiniCharacterManager::instance) {
        constexpr int kNormalStage = 1, kStarStage = 2;
        // TODO(characters): MiniCharacterTicketConfigPush's block count and the golden ticket.
        m->InitUI(stageType == kNormalStage || stageType == kStarStage,
                  gp::IngameMiniCharacterManager::kDefaultTicketGoal, false);
        m->InitCharacter(user ? CostumeOf(user->GetEquippedMiniCostumeInfo()) : gp::PuzzleCostume{});
        m->requestUseSkill = [](int64_t uuid) {
            Velmor::Character::UseMiniCharacterActiveSkillReq req;
            req.set_charitemuuid(uuid);
            Velmor::NetworkManager::Instance().Request<Velmor::Character::UseMiniCharacterActiveSkillRes>(req);
        };
    }
}

}  // namespace game::puzzle_scene
