#pragma once
// The bonus-item lessons of stages 10, 12, 13 and 14 and the gift effect they fly: the
// player is shown a stage item with a free bonus of it, the icon flies into its item
// button beside the board, and a tutorial copy of that button, laid over the real one,
// waits for the player's tap, which chooses the item; the lesson ends once it is used or
// cancelled.
//
// The bonus never changes the stored counts: the buttons show the owned count plus the
// reward count read from "game_constants".

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/tutorial/tutorial_ingame.h"

namespace engine {
class TweenComponent;
class UISprite;
}  // namespace engine

// Stage items by their server ids (the hammer 201, the colour bat 202, the shuffle 203).
using StageGameItemSId = game::puzzle::StageGameItemSId;

// The lessons name the board's item buttons by these names: "ButtonA" (hammer), "ButtonB"
// (colour bat), "ButtonC" (shuffle), each with its "ButtonGraphic" and count label
// "ButtonA_Text" ..., in the group "Buttons". They stand on the head-up display's bottom
// board; this finds the node of that board that plays each part (null without a board).
engine::Node* LessonItemButton(const std::string& name);
// The lesson's name of an item's button ("ButtonA" for the hammer); empty for others.
const char* LessonItemButtonName(StageGameItemSId item);

// The gift effect: an item shown as a big icon over its light, then flown into its button.
// Its animations are tweens of the template; each may be missing.
class TutorialBonusItemEff : public engine::Component {
public:
    static void Describe(engine::Type<TutorialBonusItemEff>& type);
    void SetInfo(StageGameItemSId itemType);
    engine::Routine FlyItem(StageGameItemSId type, std::string rewardValue);
    // The icon sprite of an item; empty for others.
    static std::string IconOf(StageGameItemSId itemType);
    // "99+" above 99, else the number.
    static std::string CountText(int count);
    StageGameItemSId itemType() const { return _itemType; }
    // Where the icon flies, in overlay coordinates; zero before and after the flight.
    engine::Vec3 target() const { return _target; }

    engine::Ref<engine::TweenComponent> _idleAni;        // the icon's sway while it waits
    engine::Ref<engine::TweenComponent> _backgroundAni;  // the glow behind, fading as it flies
    engine::Ref<engine::TweenComponent> _lightAni;       // the turning rays behind the icon
    engine::Ref<engine::UISprite> _itemSprite;
    engine::Ref<engine::TweenComponent> _itemSpriteAni;  // the sparkle that goes with the flight
    engine::Ref<engine::TweenComponent> _itemSlotAni;    // the burst at the item button

private:
    StageGameItemSId _itemType = StageGameItemSId::Hammer;
    engine::Vec3 _target{0, 0, 0};
};

// Stages 10, 12 and 13: one item and its tutorial button. Rows of the table below differ.
class TutorialTaskInGame_BonusItem : public TutorialTaskInGame {
public:
    struct Constants {
        StageGameItemSId item;
        const char* rewardKey;
        const char* button;  // the in-game item button under the board controller
        const char* icon;
        engine::Vec3 iconAt;
        const char *portrait1, *portrait2, *portrait3;
        const char *key1, *key2, *key3;
        int image1, image2, image3;
        // Stage 10 shows the cell its item is for, sweating, with its first speech. Every one
        // of the three registers with the server as soon as its item button shows.
        bool showsTargetCell;
    };
    static void Describe(engine::Type<TutorialTaskInGame_BonusItem>& type);
    virtual const Constants& constants() const = 0;
    engine::Routine Lesson() override;
    void CreateItem();
    void CreateItemButton();
    void OnClicked(engine::Node* obj, int SlotNum);
    engine::Routine CheckEndTutorial();
    const std::string& reward() const { return rewardValue; }
    bool ending() const { return _ending; }

protected:
    engine::Ref<TutorialBonusItemEff> _bonusItemEff;
    std::string rewardValue;
    bool _buttonShown = false;
    bool _ending = false;  // the end check runs: a later tap toggles the item and starts no other
};

class TutorialTaskInGame_Stage_10 : public TutorialTaskInGame_BonusItem {
public:
    static void Describe(engine::Type<TutorialTaskInGame_Stage_10>& type) { type.Base<TutorialTaskInGame_BonusItem>(); }
    const Constants& constants() const override;
};
class TutorialTaskInGame_Stage_12 : public TutorialTaskInGame_BonusItem {
public:
    static void Describe(engine::Type<TutorialTaskInGame_Stage_12>& type) { type.Base<TutorialTaskInGame_BonusItem>(); }
    const Constants& constants() const override;
};
class TutorialTaskInGame_Stage_13 : public TutorialTaskInGame_BonusItem {
public:
    static void Describe(engine::Type<TutorialTaskInGame_Stage_13>& type) { type.Base<TutorialTaskInGame_BonusItem>(); }
    const Constants& constants() const override;
};

// Stage 14: all three items at once, by counting up a copy of the item-button group.
class TutorialTaskInGame_Stage_14 : public TutorialTaskInGame {
public:
    static void Describe(engine::Type<TutorialTaskInGame_Stage_14>& type) { type.Base<TutorialTaskInGame>(); }
    engine::Routine Lesson() override;
    static void SetRewardData(StageGameItemSId itemType, const std::string& rewardValue, engine::Node* rootObj,
                              const std::string& objName, const std::string& objEffName);
};
