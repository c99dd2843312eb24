#pragma once
// The strip of variation cards that slides up over the town when a building's look is
// chosen. It lists the variations of one town object, previews the selected one on the
// building while it is open and applies it. Normal mode (a long press in the own town): the
// server lists the variations with what the player owns and what the others cost, and an
// apply asks it to change the building. Quest mode (a quest builds the object): the list
// comes from the master table, normal variations are free and special decorations cost deco
// bells by the server's price list; the choice goes to the server with the quest.
//
// Openers prepare the class-wide settings (Initialize, isQuest), open "ui_buildingsetting"
// and wait on WaitForCompleteBuild.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class Cost;
}
namespace Velmor::World {
class GetDecoInventoryRes;
}
struct WorldVariationRow;
class QuestManager;

// One card: a variation with its price.
struct ListDecoInfo {
    int index = 0;
    std::shared_ptr<const WorldVariationRow> table;
    int costType = 0;  // Velmor::Enum::ItemType
    int townType = 0;  // not filled by this screen
    int costCount = 0;
    bool isPurchased = false;

    int id() const;
    bool isSpecialDeco() const;
    bool isSecretTool() const;
    bool isCollectionLock() const;
    bool isSpecialDecoLock() const;
};

class UIBuildingSetting : public UIBaseOf<UIBuildingSetting> {
public:
    static void Describe(engine::Type<UIBuildingSetting>& type);

    // ---- class-wide settings, kept from one opening to the next ---------------------------------
    static inline bool m_bIsFreeForTutorial = false;
    static inline bool m_bSkipBuildPrefab = false;
    static inline bool isQuest = false;
    static inline int m_ePriceType = 4;  // E_PRICE_TYPE_MATERIAL
    static inline int m_nQuestPrice = 0;

    static void Initialize(int objectId);
    static int objectId() { return _objectId; }
    static int variationId() { return _variationId; }
    static int builtVariationId() { return _builtVariationId; }
    // The server's price of a special decoration in quest mode, or null.
    static const Velmor::Struct::Cost* GetQuestSpeicailDecoCost(int decoId);
    // The variation ids of the quest mode's list, in the order of the object's row.
    static std::vector<int> QuestVariationIds(int objectId);

    // Ends, at most 0.1 s late, once no building-setting screen is open.
    static engine::Routine WaitForCompleteBuild(QuestManager* questManager);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    void OnBackButtonClicked() override { OnCloseUI(); }
    // A strip that goes while it slides out gives back the input its closing took.
    void OnDestroy() override;

    void RequestDecoInventory();
    void InitQuestDecoInventory();
    void FillList(const Velmor::World::GetDecoInventoryRes& res);
    // Draws one card; during the special-deco lesson its special look's price becomes free in
    // the card itself, so that the apply asks for nothing.
    void UpdateListItem(engine::Node* card, ListDecoInfo& info);
    void SelectVariation(engine::Node* card, int index);
    void SetButtonState(engine::Node* card, bool selected, bool special);
    // A card's "select" or "back" move, which the room's sticker strip shares: the card's clip
    // of that name when it has one, else its tap target rises over a moment from its place in
    // the card (`restY`) when selected and settles back when not.
    static void PlayCardMove(engine::Node* card, bool selected, float restY = 0);
    static constexpr float kCardLift = 12;
    static constexpr float kCardMoveSeconds = 0.12f;
    void RequestChangeVariation(int index);
    void RequestChangeDeco();
    engine::Routine PurchaseQuestSpeicailDeco(ListDecoInfo card, std::function<void()> completion);
    void ApplyVariation();
    // The applied look in the player's records and the town: what an answered change leaves.
    static void RecordVariation(int objectId, int variationId);

    const std::vector<ListDecoInfo>& cards() const { return _cards; }
    bool isInputEnabled() const { return _isInputEnabled; }

    static constexpr float kPageSlideSeconds = 0.25f;
    static constexpr float kApplyWait = 0.3f;

private:
    engine::Routine Close();
    engine::Routine Slide(bool up);
    void ClearList();
    engine::Node* Card(int index) const;
    void Redraw();

    static inline int _objectId = 0, _variationId = 0, _builtVariationId = 0, _townType = 0;
    static inline QuestManager* _questManager = nullptr;

    std::vector<ListDecoInfo> _cards;
    std::vector<engine::Ref<engine::Node>> _cardNodes;
    engine::Ref<engine::Node> _selectedGameObject;
    int _selected = -1;
    bool _isApplied = false;
    bool _hasSpecialDeco = false;
    bool _isInputEnabled = true;
    bool _closing = false;
    bool _closeHoldsInput = false;  // the closing routine holds the common input lock
    // Set while a change of look is out with the UI input locked; whoever ends first (the
    // answer, its failure, or the strip going) gives the input back, once.
    std::shared_ptr<bool> _changeHoldsInput;
};
