#pragma once
// The list of heart-tree decorations the server offers, each free or priced: a row previews
// its decoration in a free slot of the own tree, equips it (after the price check) or takes
// an equipped one off. The heart tree opens it in the own town and waits for it to close.
// UIGuideBookBonusDeco is the small popup that explains bonus decorations.

#include <memory>
#include <vector>

#include "game/ui/ui_base.h"
#include "game/world/bonus_deco_manager.h"

namespace engine {
class TweenPosition;
}
namespace Velmor::World {
class GetHeartTreeDecoInventoryRes;
}
namespace Velmor::Struct {
class HeartTreeDeco;
}

class UIBonusDecoSelect : public UIBase {
public:
    static void Describe(engine::Type<UIBonusDecoSelect>& type);

    struct BonusDecoUIData {
        int index = 0;
        engine::Ref<engine::Node> gameObject;
        BonusDecoManager::Record data;
        std::shared_ptr<const Velmor::Struct::HeartTreeDeco> serverData;
    };

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    void RequestEnter();
    void BuildRows(const Velmor::World::GetHeartTreeDecoInventoryRes& res);
    void UpdateListItem(BonusDecoUIData& row);
    void PlaySelectAnimation(BonusDecoUIData& row);
    void OnClickSelect(int index);
    void OnClickApply(int index);

    const std::vector<BonusDecoUIData>& rows() const { return _bonusDecoUIData; }

private:
    static void RedrawTrees();
    engine::TweenPosition* Slide();
    std::vector<BonusDecoUIData> _bonusDecoUIData;
    bool _closing = false;
};

class UIGuideBookBonusDeco : public UIBase {
public:
    static void Describe(engine::Type<UIGuideBookBonusDeco>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};
