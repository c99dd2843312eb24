#pragma once
// The quest board "UI_Quest": four tabs over one popup. The quest tab lists the episode
// groups of the episode being played in the current town, one row each with the bell cost
// of its next quest and a start button, and plays the removal of finished rows that ends in
// the episode-clear or town-clear screen. The other three tabs show one town at a time, chosen
// by a row of town buttons: the secret-tool book, the special-deco collection and the album
// (quest_board_book.cpp). The board sends no request when a quest starts: it takes the bells
// on the client, flies them to the row and hands the group and quest index to QuestUtils.
//
// Openers: the lobby's quest buttons and a tap on the marked quest character (quest tab, or
// the tab the lobby then selects), and the runner after the last quest of a group.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/render/rect.h"
#include "game/content/masters.h"
#include "game/quest/quest_types.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_layout_widgets.h"
#include "game/ui/ui_list_base.h"

namespace Velmor::Mission {
class EnterQuestBoardRes;
class EnterSecretToolBookRes;
class GetStoryPhotoBookRes;
}  // namespace Velmor::Mission
namespace engine {
class ClipPlayer;
class UISprite;
class UITexture;
}  // namespace engine

enum E_QUEST_MENU_TYPE {
    E_QUEST_MENU_QUEST = 0,
    E_QUEST_MENU_SECRET_INVENTORY = 1,
    E_QUEST_MENU_SPECIAL = 2,
    E_QUEST_MENU_ALBUM = 3,
};

enum E_SECRET_TYPE { E_SECRET_NONE = 0, E_SECRET_TOWN = 1, E_SECRET_FRIENDS = 2 };
enum E_SECRET_OBJECT_TYPE { E_SECRET_OBJ_NORMAL = 0, E_SECRET_OBJ_SPECIAL = 1, E_SECRET_OBJ_EVENT = 2 };

// One secret tool of the book.
struct SecretToolInfo {
    int id = 0;
    int toolId = 0;
    E_SECRET_TYPE secretType = E_SECRET_NONE;
    E_SECRET_OBJECT_TYPE objType = E_SECRET_OBJ_NORMAL;
    std::string name, desc, spriteName, url;
    bool isCompleted = false;
};

// One page of the book: up to nine tools.
struct SecretPageInfo : UIListBaseInfo {
    std::vector<std::shared_ptr<SecretToolInfo>> secretToolInfoes;
};

// One tab button of the board's template: its normal, pressed and locked looks.
class UIQuestTab {
public:
    UIQuestTab(engine::Node* root, const std::string& tabName, bool disabled);
    bool isActive() const { return _isActive; }
    bool isSelected() const { return _isSelected; }
    bool isDisabled() const { return _isDisabled; }
    bool isLocked() const { return _isLocked; }
    void set_isActive(bool v) {
        _isActive = v;
        UpdateButton();
    }
    void set_isSelected(bool v) {
        _isSelected = v;
        UpdateButton();
    }
    void set_isDisabled(bool v) {
        _isDisabled = v;
        UpdateButton();
    }
    void set_isLocked(bool v) {
        _isLocked = v;
        UpdateButton();
    }
    void UpdateButton();
    void UninitUI();
    engine::Node* root() const { return goRoot.Get(); }

private:
    engine::Ref<engine::Node> goRoot, goNormal, goPressed, goLocked;
    engine::Ref<engine::Component> _coTab;
    engine::Ref<engine::UISprite> normalSprite;
    bool _isActive = true, _isSelected = false, _isDisabled = false, _isLocked = false;
};

class UIQuest : public UIBaseOf<UIQuest> {
public:
    static void Describe(engine::Type<UIQuest>& type);

    // Class-wide: the town and episode the quest tab shows (they outlive the board).
    static inline int m_nFriendID = -1;
    static inline int m_nEpisodeNum = 1;

    void InitUI() override;
    void UninitUI() override;
    void Start() override;
    void Update() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void OnCloseUI() override;
    // The back key closes the board only while it takes clicks: not while its list presents
    // itself, nor once a quest's bells are on their way.
    void OnBackButtonClicked() override;

    E_QUEST_MENU_TYPE selectedMenu() const { return _selectedMenu; }
    void set_selectedMenu(E_QUEST_MENU_TYPE value);
    int selectedTown() const { return _selectedTown; }
    void set_selectedTown(int town);

    // ---- the quest tab (quest_board_list.cpp) ------------------------------------------
    int GetSubQuestPrice(int questId) const;
    void StartQuest();
    void PlayStartQuestScene();
    void OnRemoveItem();
    void OnClickedAdvertisement(const QuestInfoList& info);
    engine::Routine AddAllAvailableQuest();
    engine::Routine RequestEnterQuest();
    engine::Routine Refresh_QuestListAsync();
    engine::Routine RemoveQuestItemGracefullyAsync(int key);
    engine::Routine UpdateQuestProgressAsync();
    engine::Routine CheckAction(QuestInfoList info, engine::Ref<engine::Node> obj);
    void Refresh_QuestList();
    // Adds an episode group's row with its done count, once.
    void PushQuestInfo(const EpisodequestdataSQLData& row, int doneCount);
    void RemoveQuestItemGracefully(int key);
    void StartGame();
    static std::string GetCharacterSpriteName(int index);
    // The episode's progress as the board writes it: whole percent, rounded down, counted in
    // integers (53 of 100 done reads 53%, where a float's 0.53 x 100 would give 52).
    static int ProgressPercent(int done, int all) { return all > 0 && done > 0 ? done * 100 / all : 0; }
    static int GetCurFriendsEpisodeCount();
    void SetQuestInfo(engine::Node* obj, QuestInfoList& info);
    void CheckRemainQuest();
    const UIListBase& questList() const { return m_QuestList; }

    // ---- the other tabs (quest_board_book.cpp) --------------------------------------------
    void InitInventory();
    void InitSpecialDeco();
    void InitAlbum();
    void UpdateInventoryCurrentTown(int town);
    void UpdateSpecialDecoCurrentTown(int town);
    void UpdateAlbumTown(int town);
    // The album's answer: one of its two layouts, a slot for each of the town's five episodes.
    void ShowAlbum(const Velmor::Mission::GetStoryPhotoBookRes& res);
    void UpdateInventoryListItem(engine::Node* obj, SecretPageInfo& info);
    void UpdateSecretTool(std::shared_ptr<SecretToolInfo> info, engine::Node* obj);
    void UpdateSecretTool();
    // A town's page of the book from the server: nine tools a page, one dot a page.
    void ShowSecretToolBook(const Velmor::Mission::EnterSecretToolBookRes& res);
    const UIListBase& inventoryList() const { return m_InvenList; }
    // The book's page dots: the page the list's scroll stands on, pages 500 units apart.
    void ShowInventoryPage();
    static int InventoryPageAt(float scrollX, int pages);
    void OnClickedSpecialDeco(engine::Node* obj);
    void UpdateDecoTexture(engine::Node* obj, int town);
    // An album slot's photo: the episode's picture, cut to the row's share of its height.
    static void ShowAlbumPhoto(engine::UITexture* picture, const ClearepisodedataSQLData& row);
    static engine::Rect AlbumUv(engine::Vec4 frameUv, float uvY, float uvHeight);

    // ---- state (read by tests) ---------------------------------------------------------------
    std::map<int, int> m_dicQuestPrice;
    std::deque<int> removeSceneQueue, addedSceneQueue;
    int RemainQuestCount = 0, CompletedQuestCount = 0, RemovedQuest = 0;
    int EpisodeID = 0, QuestIdx = -1;
    // A start press whose quest has not started yet holds the status bar's clicks.
    bool _startPending = false;
    // The board's opening fade is still running: a lesson that points into it waits.
    bool isPlayingQuestAnimation() const { return _fadeIn; }
    std::shared_ptr<SecretToolInfo> _secretToolInfo;
    int _albumStyleRandomSeed = 0;
    int _albumCaptionSize = 0;  // the captions' template font size, which each page starts from

private:
    void InitQuestTab();
    void InitialTown();
    void SortTopButtons(bool withCharacterPage);
    static int DoneCount(const EpisodequestdataSQLData& row);
    void OnStartButton(int slot);
    void OnNextWorld();
    void ShowPicture(const std::string& objName, const std::string& path);
    void OnPricesReply(const Velmor::Mission::EnterQuestBoardRes& res);
    void GoToObject(int townObjectId);
    std::shared_ptr<SecretToolInfo> ToolOfCell(engine::Node* cell) const;
    void ShowCartoon();

    E_QUEST_MENU_TYPE _selectedMenu = E_QUEST_MENU_QUEST;
    int _selectedTown = 0;
    UIListBase m_QuestList;
    UIListBase m_InvenList;
    std::deque<engine::Ref<engine::Node>> m_RemoveListQueue;
    int m_ePreMaterialMode = 0;
    std::vector<std::unique_ptr<UIQuestTab>> m_lstQuestTab, m_lstTopButtons;
    bool isQuestInit = false, isInventoryInit = false, _isInitializedSpecailDeco = false;
    engine::Ref<engine::Node> startQuestObject;
    engine::Ref<engine::ClipPlayer> clearEpisodeCutscene;
    engine::Ref<engine::Node> anchorQuest, anchorInventory, anchorSpecial, anchorAlbum, anchorTopButtons;
    bool _pricesAnswered = false;
    bool _listReady = false;
    bool _fadeIn = false;
    std::vector<std::shared_ptr<SecretPageInfo>> _bookPages;
    engine::Ref<UIPageBar> inventoryPageBar;
    // The objects the collection's buttons stand for, by button name.
    std::map<std::string, int> _specialObjects;
    bool _rewardAllCollected = false;
};

// The banner that announces a new quest, over the town while its pre-quest plays.
class UIQuestNew : public UIBase {
public:
    static void Describe(engine::Type<UIQuestNew>& type);
    void InitUI() override;
    void SetEpisodeQuestID(int epiQuestID, int questID);
    void OnEndAnimation();

private:
    engine::Routine Play();
    engine::Ref<engine::ClipPlayer> _animator;
};

// The new marks of the book and the collection, kept in the plain preferences.
class UIQuestData {
public:
    static UIQuestData& instance();
    void AddNewSecretTool(int id) { _newSecretTools.insert(id); }
    bool IsNewSecretTool(int id) const { return _newSecretTools.count(id) > 0; }
    void RemoveNewSecretTool(int id) { _newSecretTools.erase(id); }
    void AddNewSpecialDeco(int decoId);
    bool IsNewSpecialDeco(int decoId) const { return _newSpecialDecoes.count(decoId) > 0; }
    void RemoveNewSpecialDeco(int decoId);
    // Reads the three sets again (a new login, or tests); Save writes them back.
    void Load();
    void Save() const;
    static std::string Write(const std::set<int>& ids);
    static std::set<int> Read(const std::string& text);

private:
    UIQuestData() { Load(); }
    std::set<int> _newSecretTools, _newSpecialDecoes, _showedSpecialDecoes;
};
