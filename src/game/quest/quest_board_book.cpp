// The board's town tabs: the secret-tool book (nine tools a page, fetched per page), the
// special-deco collection of a town with its reward, and the album of a town's story photos.
// Each asks the server at every tab selection and every town change.
#include <array>

#include "content/Mission.pb.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/vx_common.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/data_control.h"
#include "game/core/extension.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/web_view.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_quest.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_layout_widgets.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_object_info.h"

namespace {

constexpr int kToolsPerPage = 9;
// The distance the list scrolls for one page; InventoryPageAt divides by it.
constexpr int kBookPageWidth = 500;
constexpr int kSpecialSlots = 9;
constexpr int kEpisodes = 5;
const engine::Color kWhite(1, 1, 1, 1);
// A tool still to find is the silhouette of its own shape (the sheet's "_shape" drawing of it,
// without the medallion the found picture sits on): light in its cell, dark in the detail.
const engine::Color kLockedTint(0xdb / 255.f, 0xdb / 255.f, 0xdb / 255.f, 1);
const engine::Color kDetailLockedTint(0x3e / 255.f, 0x3e / 255.f, 0x3e / 255.f, 1);
constexpr const char* kRewardLit = "btn_yellow_big";
constexpr const char* kRewardDim = "btn_dim_big";

// The tool rows of the content tables. Rows of another type are left out, and without the table
// the list is empty, so callers need no null check.
std::vector<std::shared_ptr<SecretinventorydataSQLData>> InventoryRows() {
    std::vector<std::shared_ptr<SecretinventorydataSQLData>> rows;
    if (auto* master = SQLiteDataManager::instance().GetMasterData<SecretinventorydataMaster>())
        for (const auto& [id, row] : master->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<SecretinventorydataSQLData>(row)) rows.push_back(typed);
    return rows;
}

// A picture of the quest sheet by its resource name, or the question icon.
std::string Picture(const std::string& name) {
    // An unknown name comes back empty from the sheet; the icon stands in for it, so callers have
    // a name to set in either case.
    std::string frame = QuestTables::SheetPicture(name);
    return frame.empty() ? "icon_question_small" : frame;
}

// The special reward's button: lit when it can be claimed, else greyed through the buttons'
// shared disabled look (the dim face, the text in the disabled ink); greyed, it still
// answers a tap with why the reward cannot be had.
void ShowRewardButton(engine::Node* root, bool lit) {
    engine::Node* node = root ? root->FindDeep("Button_GetSpecialReward", true) : nullptr;
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    if (engine::Node* face = node->FindDeep("Sprite_GetSpecialReward", true))
        button->SetTweenTarget(face->GetComponent<engine::UISprite>());
    // Three of the four faces are the lit one, so the button's picture changes with greying and
    // not with a touch.
    button->SetStateSprites(kRewardLit, kRewardLit, kRewardLit, kRewardDim);
    button->SetGreyed(!lit);
}

// The picture of a tool: found, its drawing on its medallion; still to find, its bare shape,
// or the found drawing where the sheet has no shape of it.
std::string ToolPicture(const SecretToolInfo& tool) {
    std::string picture = Picture(tool.spriteName);
    if (tool.isCompleted) return picture;
    // A tool whose picture is itself unknown goes through here too: if the sheet has no shape of
    // the question icon, the icon itself is returned.
    std::string shape = picture + "_shape";
    return engine::UIResources::AtlasOfSprite(shape) ? shape : picture;
}

// Sets the picture, shader and colour on both paths, because the same sprite is used for one tool
// after another: a found tool shown after a missing one must lose both the silhouette and the
// tint.
void ShowTool(engine::UISprite* sprite, const SecretToolInfo& tool, engine::Color locked) {
    if (!sprite) return;
    sprite->SetSpriteName(ToolPicture(tool));
    sprite->SetShader(tool.isCompleted ? engine::ShaderMode::Normal : engine::ShaderMode::Silhouette);
    sprite->SetColor(tool.isCompleted ? kWhite : locked);
}

// A small popup: one OK, and the close button, which cancels.
void SmallMessage(const std::string& text, UIAction ok = {}, UIAction cancel = {}) {
    // Without a popup manager the message is dropped and neither action runs.
    if (MessagePopupManager* popups = MessagePopupManager::instance())
        popups->PushMessage(text, std::move(ok), std::move(cancel));
}

// A message box: one OK, no close button.
void Notice(const std::string& text) {
    if (MessagePopupManager* popups = MessagePopupManager::instance()) popups->MessageBox(text);
}

}  // namespace

// ---- the secret-tool book ------------------------------------------------------------------------

void UIQuest::InitInventory() {
    if (engine::Node* mark = GetControl("SelectSecretMark")) mark->SetLocalScale(1);
    // The list is set up once per board. Doing it on each visit would add the scroll callback
    // again every time the tab is opened.
    if (!isInventoryInit) {
        isInventoryInit = true;
        m_InvenList.uiRoot = this;
        m_InvenList.ListOriName = "ListViewOri";
        m_InvenList.BtnName = "SelectSecretButton";
        m_InvenList.ListGridName = "InventoryGrid";
        m_InvenList.ScrollViewName = "InventoryListView";
        m_InvenList.MaxObjectInPage = 3;
        // The cast relies on ShowSecretToolBook, which fills this list with SecretPageInfo rows
        // and nothing else. A row of another type needs its own check here.
        m_InvenList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) {
            UpdateInventoryListItem(row, static_cast<SecretPageInfo&>(info));
        };
        m_InvenList.Init(GetControl("InventoryListViewRoot"), 20);
        // Every move of the list passes through ShowInventoryPage, which keeps the page dots in
        // step with the drag.
        if (engine::UIScrollView* scroll = m_InvenList.GetScrollView())
            scroll->onMove.Add(engine::Callback<>(this, [this] { ShowInventoryPage(); }));
    }
    // The tool chosen on an earlier visit is forgotten before the page opens again.
    _secretToolInfo = nullptr;
    // Sends the book request by way of set_selectedTown, so it stands after the list's set-up,
    // into which the answer is drawn.
    InitialTown();
    SortTopButtons(true);
}

void UIQuest::UpdateInventoryCurrentTown(int town) {
    Velmor::Mission::EnterSecretToolBookReq req;
    // Splits the town into the world and the page within it: town 12 asks for world 2, page 3.
    // Town 0 goes to page 0 without a conversion.
    const int world = Extension::ToWorldType(town);
    const int page = town != 0 ? Extension::ToTownType(town) : 0;
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    req.set_pagetype(static_cast<Velmor::Enum::SecretToolBookPageType>(page));
    engine::Log::Info("WorldType : {}, PageType : {}", world, page);
    // The list and the mark stay hidden until the answer, so the last town's tools cannot be
    // picked under the newly lit button.
    SetActive("InventoryListViewRoot", false);
    SetActive("SelectSecretMark", false);
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::EnterSecretToolBookRes>(
        req, {this, [this](const Velmor::Mission::EnterSecretToolBookRes& res) { ShowSecretToolBook(res); }});
}

// Rebuilds the book from the answer: first the tools are sorted into pages of nine, then the list
// is filled with one row per page, and last the dots and the detail panel are reset to match.
void UIQuest::ShowSecretToolBook(const Velmor::Mission::EnterSecretToolBookRes& res) {
    SetActive("InventoryListViewRoot", true);
    // The mark may still be a child of the cell picked last. It moves back under the page's anchor
    // before the rows are cleared, so that it does not depend on them.
    if (engine::Node* mark = GetControl("SelectSecretMark"))
        if (anchorInventory) mark->SetParent(anchorInventory.Get(), false);
    const auto& tools = res.page().secrettools();
    // Rounds up: 18 tools make 26 / 9 = 2 pages, 19 make 27 / 9 = 3, and none make 8 / 9 = 0.
    const int pages = (tools.size() + kToolsPerPage - 1) / kToolsPerPage;
    _bookPages.clear();
    for (int j = 0; j < pages; ++j) _bookPages.push_back(std::make_shared<SecretPageInfo>());
    auto* master = SQLiteDataManager::instance().GetMasterData<SecretinventorydataMaster>();
    for (int i = 0; i < tools.size(); ++i) {
        const auto& t = tools[i];
        auto row = master ? master->Find(t.uid()) : nullptr;
        if (!row) continue;  // left out; the others keep their pages
        auto tool = std::make_shared<SecretToolInfo>();
        tool->id = t.uid();
        tool->toolId = t.toolid();
        tool->name = GetText(row->tool_name);
        tool->desc = GetText(row->tool_desc);
        tool->spriteName = row->tool_str_id;
        tool->isCompleted = t.iscollected();
        tool->url = t.url();
        tool->secretType = t.tooltype() == Velmor::Enum::CHARACTER_TOOL ? E_SECRET_FRIENDS : E_SECRET_TOWN;
        int ribbon = static_cast<int>(t.ribbontype());
        // Any other ribbon value counts as normal, which means the cell shows no tag.
        tool->objType = ribbon == 1 ? E_SECRET_OBJ_SPECIAL : ribbon == 2 ? E_SECRET_OBJ_EVENT : E_SECRET_OBJ_NORMAL;
        // The page follows from the position in the answer: the tenth tool has i = 9 and opens
        // page 1. A tool left out above makes its own page one shorter, and the cells there close
        // up, since they are filled from this list.
        _bookPages[static_cast<size_t>(i / kToolsPerPage)]->secretToolInfoes.push_back(tool);
    }
    m_InvenList.Clear();
    for (size_t j = 0; j < _bookPages.size(); ++j) m_InvenList.AddInfo(static_cast<int>(j), _bookPages[j]);
    m_InvenList.Refresh(true);
    if (UIPageBar* bar = inventoryPageBar.Get()) {
        bar->Init(pages);
        bar->SetPage(0);
        // The dots stand centred under the list, however many pages the town has.
        if (auto* grid = bar->node().GetComponent<engine::UIGrid>()) {
            engine::Vec3 at = bar->node().LocalPosition();
            // Half the distance between the first and last dot: with cells 30 wide, three pages
            // give -30 and four give -45. The lower bound of 0 keeps an empty book from moving the
            // bar to the right.
            at.x = -grid->cellWidth * static_cast<float>(std::max(0, pages - 1)) / 2;
            bar->node().SetLocalPosition(at);
        }
    }
    // Takes the page from where the list really stands after the refresh, which may differ from
    // the first page set above.
    ShowInventoryPage();
    // The tools just drawn are new, so the detail panel goes back to asking for a choice.
    UpdateSecretTool();
}

// Turns the list's position into a page. The list moves to negative x, and the division drops the
// remainder, so the next dot lights once a full page has passed: -499 is still page 0, -500 is
// page 1 and -1000 is page 2. Dragging beyond either end is held to the first or last page.
int UIQuest::InventoryPageAt(float scrollX, int pages) {
    // An empty book needs its own answer, because std::clamp requires an upper bound that is not
    // below the lower one.
    if (pages <= 0) return 0;
    const int page = static_cast<int>(std::lround(scrollX)) / -kBookPageWidth;
    return std::clamp(page, 0, pages - 1);
}

void UIQuest::ShowInventoryPage() {
    const int pages = static_cast<int>(_bookPages.size());
    engine::UIScrollView* scroll = m_InvenList.GetScrollView();
    // Without a scroll view the position counts as 0, which gives the first page.
    const float x = scroll ? scroll->node().LocalPosition().x : 0;
    if (UIPageBar* bar = inventoryPageBar.Get()) bar->SetPage(InventoryPageAt(x, pages));
}

void UIQuest::UpdateInventoryListItem(engine::Node* obj, SecretPageInfo& info) {
    // The nine cells sit under the row's first child; a row without one is left alone.
    engine::Node* cells = obj && obj->ChildCount() > 0 ? obj->Child(0) : nullptr;
    if (!cells) return;
    for (int i = 0; i < kToolsPerPage; ++i) {
        engine::Node* cell = YUUtils::FindGameObject(cells, engine::Format("SelectSecretButton ({0})", i + 1));
        if (!cell) continue;
        // Cells past the end of the page are hidden: with 20 tools the third page shows two of its
        // nine cells. Cells in use are switched on again, as a row may be drawn more than once.
        const bool shown = i < static_cast<int>(info.secretToolInfoes.size());
        cell->SetActive(shown);
        if (!shown) continue;
        const auto& tool = info.secretToolInfoes[static_cast<size_t>(i)];
        // The holder is added at the first drawing and reused later. Its id is what ToolOfCell
        // reads when the cell is tapped, so it must be written on each drawing.
        auto* holder = cell->GetComponent<DataComponent>();
        if (!holder) holder = cell->AddComponent<DataComponent>();
        holder->intData = tool->id;
        SetSprite(cell, "SpriteBG", tool->isCompleted ? "frm_inven_yellow" : "frm_quest_gray");
        YUUtils::SetEnable(cell, "Sprite_Tag", tool->objType != E_SECRET_OBJ_NORMAL);
        if (tool->objType != E_SECRET_OBJ_NORMAL)
            SetSprite(cell, "Sprite_Tag",
                      tool->objType == E_SECRET_OBJ_SPECIAL ? "icon_quest_special" : "icon_quest_event");
        // The flag is read before the id is removed, so the mark shows on this drawing and the
        // tool no longer counts as new afterwards.
        const bool isNew = UIQuestData::instance().IsNewSecretTool(tool->id);
        YUUtils::SetEnable(cell, "Sprite_New", isNew);
        if (isNew) UIQuestData::instance().RemoveNewSecretTool(tool->id);
        ShowTool(YUUtils::FindComponent<engine::UISprite>(cell, "Texture_Secret"), *tool, kLockedTint);
    }
}

// Finds the tool by the id on the cell among the pages now loaded. A cell without an id, or with
// one that belongs to no loaded page, gives null, and OnClicked then ignores the tap.
std::shared_ptr<SecretToolInfo> UIQuest::ToolOfCell(engine::Node* cell) const {
    auto* holder = cell ? cell->GetComponent<DataComponent>() : nullptr;
    if (!holder) return nullptr;
    for (const auto& page : _bookPages)
        for (const auto& tool : page->secretToolInfoes)
            if (tool->id == holder->intData) return tool;
    return nullptr;
}

// Chooses a tool: moves the mark onto its cell and fills the detail panel. A null tool shows the
// empty panel instead; with a real tool the cell must not be null, since it is used unchecked.
void UIQuest::UpdateSecretTool(std::shared_ptr<SecretToolInfo> info, engine::Node* obj) {
    _secretToolInfo = info;
    if (!info) return UpdateSecretTool();
    if (engine::Node* mark = GetControl("SelectSecretMark")) {
        mark->SetParent(obj, false);
        // The mark tints the cell's frame, under the tool's picture, which stays readable:
        // it takes the frame's depth and follows it among the cell's children.
        if (engine::Node* back = obj->Find("SpriteBG")) {
            mark->SetSiblingIndex(back->SiblingIndex() + 1);
            auto* frame = back->GetComponent<engine::UIWidget>();
            if (auto* tint = mark->GetComponent<engine::UIWidget>(); tint && frame) tint->SetDepth(frame->Depth());
        }
        // Position and scale are set anew after the change of parent, so the mark lies exactly on
        // the cell.
        mark->SetLocalPosition(engine::Vec3(0));
        mark->SetLocalScale(1);
        mark->SetActive(true);
    }
    // Of the three panels one is on at a time: the description for a found tool, the other text
    // for one still to find, and the prompt to choose while nothing is selected.
    SetActive("SecretToolDesc", info->isCompleted);
    SetActive("SecretToolChoose", false);
    SetActive("SecretToolNone", !info->isCompleted);
    SetSpriteName("Sprite_DetailInfoBack_Top", "frm_inven_info_top_on");
    if (engine::Node* detail = GetControl("Texture_SecretDetail")) {
        detail->SetActive(true);
        detail->SetLocalScale(1.1f);
        ShowTool(detail->GetComponent<engine::UISprite>(), *info, kDetailLockedTint);
    }
    SetLabelText("Label_InvenName", info->name);
    SetLabelText("Label_InvenDesc", info->desc);
    // Depends on the link alone, so a tool still to find offers its cartoon too if the server sent
    // one.
    SetActive("Button_ShowCartoon", !info->url.empty());
}

// The detail panel with nothing chosen. Each loaded book page ends here, and the other overload
// comes here for a null tool.
void UIQuest::UpdateSecretTool() {
    SetActive("Texture_SecretDetail", false);
    SetSpriteName("Sprite_DetailInfoBack_Top", "frm_inven_info_top_dim");
    SetActive("SecretToolDesc", false);
    SetActive("SecretToolChoose", true);
    SetActive("SecretToolNone", false);
    SetActive("Button_ShowCartoon", false);
}

void UIQuest::ShowCartoon() {
    // The button is hidden for a tool without a link; this check covers a call that comes without
    // a tool or a link.
    if (!_secretToolInfo || _secretToolInfo->url.empty()) return;
    engine::Log::Info("secret tool cartoon: {} {}", _secretToolInfo->spriteName, _secretToolInfo->url);
    UIWebView::Open(GetText("text_secret_tool_text_2"), _secretToolInfo->url);
    MetrovaManager::SendMetrovaShowCartoon(_secretToolInfo->spriteName);
}

// ---- the special-deco collection --------------------------------------------------------------------------

void UIQuest::InitSpecialDeco() {
    // These texts do not change with the town, so they are set once. Label_GetSpecialReward is the
    // exception: each answer writes it again, according to whether the reward was taken.
    if (!_isInitializedSpecailDeco) {
        _isInitializedSpecailDeco = true;
        SetLabelText("Label_SpecialRewardTitle", GetText("text_deco_setting_12"));
        SetLabelText("Label_GetSpecialReward", GetText("text_post_005"));
        SetLabelText("Label_GetSpecialDescription", GetText("text_special_deco_book_desc"));
        SetLabelText("Label_GetInfo", GetText("text_special_deco_book_btn"));
    }
    SortTopButtons(false);
    // Sends the collection request through set_selectedTown. The order with SortTopButtons does
    // not matter, since that sets other flags of the buttons than the selected one.
    InitialTown();
}

namespace {
struct SpecialObject {
    int townObjectId = 0, townType = 0, specialVariation = 0;
    std::string sprite, description;
    bool purchased = false;
};
// Copies what the page needs out of the town model, so the result does not depend on the model's
// objects. A town without special objects gives an empty list.
std::vector<SpecialObject> SpecialObjectsOf(int town) {
    std::vector<SpecialObject> out;
    auto all = TownObjectManager::Get().GetSpecialObjects();
    auto it = all.find(static_cast<E_FRIENDS_TOWN_TYPE>(town));
    if (it == all.end()) return out;
    for (const auto& info : it->second)
        out.push_back({info->townObjectId(), info->townType(), info->specialVariation(), info->specialSpriteName(),
                       info->specialDescription(), info->hasSpecialPurchased()});
    return out;
}
// The pointer leads into the given list and is good as long as that list lives unchanged; null
// means the variation is not in it.
const SpecialObject* FindSpecial(const std::vector<SpecialObject>& list, int variation) {
    for (const auto& o : list)
        if (o.specialVariation == variation) return &o;
    return nullptr;
}
}  // namespace

void UIQuest::UpdateSpecialDecoCurrentTown(int town) {
    // A town without special objects sends no request and leaves the page as it is.
    if (SpecialObjectsOf(town).empty()) return;
    // The button is drawn greyed until the answer says whether this town's reward can be had.
    ShowRewardButton(GetNode(), false);
    Velmor::Mission::EnterSpecialDecoCollectionReq req;
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(town)));
    req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(town)));
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::EnterSpecialDecoCollectionRes>(
        req, {this, [this, town](const Velmor::Mission::EnterSpecialDecoCollectionRes& res) {
                  // Read again when the answer arrives, because the town may have changed since
                  // the request was sent.
                  auto objects = SpecialObjectsOf(town);
                  bool all = true;
                  for (int i = 0; i < kSpecialSlots; ++i) {
                      std::string button = engine::Format("SpecialDecoButton ({0})", i + 1);
                      engine::Node* b = GetControl(button);
                      if (!b) continue;
                      const bool shown = i < res.decoids_size();
                      b->SetActive(shown);
                      if (!shown) continue;
                      const int decoId = res.decoids(i);
                      // The answer keeps ids and collected flags in two lists. Should the flags be
                      // the shorter one, the decos beyond its end count as not collected.
                      const bool c = i < res.iscollected_size() && res.iscollected(i);
                      const SpecialObject* o = FindSpecial(objects, decoId);
                      // Remembers under the button's name which object a tap leads to. 0 stands
                      // for none, and OnClickedSpecialDeco ignores such a button.
                      _specialObjects[button] = o ? o->townObjectId : 0;
                      SetSprite(b, "SpriteBG", c ? "frm_quest_yellow" : "frm_quest_gray");
                      YUUtils::SetEnable(b, "Sprite_Check", c);
                      // A deco the town model does not know shows the question mark.
                      SetSprite(b, "Texture_SpecialDeco", o ? Picture(o->sprite) : "icon_question_small");
                      const bool isNew = UIQuestData::instance().IsNewSpecialDeco(decoId);
                      YUUtils::SetEnable(b, "Sprite_New", isNew);
                      if (isNew) UIQuestData::instance().RemoveNewSpecialDeco(decoId);
                      // One missing deco is enough to hold the reward back: with four shown and
                      // three collected this ends as false. Hidden slots never reach this line.
                      all = all && c;
                  }
                  const SpecialObject* r = FindSpecial(objects, res.rewarddecoid());
                  _specialObjects["Button_GetSpecialReward"] = r ? r->townObjectId : 0;
                  // Kept for the tap, which needs the result itself: the greyed button still
                  // answers, and then has to explain what is missing.
                  _rewardAllCollected = all;
                  SetSpriteName("Texture_SpecialReward", r ? Picture(r->sprite) : "icon_question_small");
                  // A reward already taken greys the button and changes its words; otherwise it is
                  // lit exactly when all shown decos are collected, and its words are put back
                  // after a town where the reward was taken.
                  if (res.isrewarded()) {
                      ShowRewardButton(GetNode(), false);
                      SetLabelText("Label_GetSpecialReward", GetText("text_special_deco_book_btn_2"));
                  } else {
                      SetColliderEnabled("Button_GetSpecialReward", true);
                      ShowRewardButton(GetNode(), all);
                      SetLabelText("Label_GetSpecialReward", GetText("text_post_005"));
                  }
              }});
}

namespace {

// Shows a building and opens its settings: the board's own way there, and the reward's once
// the board is gone.
void GoToTownObject(int townObjectId) {
    // The view is sent to the building before its settings are opened. Without a world the move is
    // skipped.
    if (WorldControl* world = WorldControl::instance()) world->GoToWorldObject(townObjectId, 1.2f, engine::Vec2(0));
    Extension::StartCoroutine(WorldInputControl::OpenBuildSettingAsync(townObjectId));
}

}  // namespace

void UIQuest::GoToObject(int townObjectId) {
    // The board closes first, as the building and its settings are in the town behind it. What
    // follows uses the id alone and nothing of the board.
    OnCloseUI();
    GoToTownObject(townObjectId);
}

void UIQuest::OnClickedSpecialDeco(engine::Node* obj) {
    const std::string& name = obj->Name();
    if (name == "Button_GetInfo") return SmallMessage(GetText("text_special_deco_book_help"));
    // The map is both filter and lookup: it holds the deco buttons and the reward button of the
    // last answer, so clicks on anything else end here, as do buttons without a known object.
    auto stored = _specialObjects.find(name);
    if (stored == _specialObjects.end() || stored->second == 0) return;
    const int objectId = stored->second;
    TownObjectBuildInfo* info = TownObjectManager::Get().GetTownObjectBuildInfo(objectId);
    if (!info || !info->hasSpecial()) return;
    const TownObjectVariationInfo& v = *info->specialInfo();
    const std::string d = GetText(v.strDescription);
    engine::Ref<UIQuest> self(this);
    // Does nothing if the board went away while the popup was open. The reward's own action below
    // differs, as it must work without the board.
    auto goTo = UIAction([self, objectId] {
        if (self) self->GoToObject(objectId);
    });
    if (name.starts_with("SpecialDecoButton (")) {
        WorldControl* world = WorldControl::instance();
        WorldObjectInfo* record = world ? world->GetWorldObjectInfo(objectId) : nullptr;
        // A hidden building cannot be visited, so its popup just tells the player and offers no
        // way there. A building without a record is treated as visible.
        if (record && record->isHidden())
            Notice(YUUtils::GetTextFormat("text_special_deco_alert_1", d));
        else
            SmallMessage(YUUtils::GetTextFormat("text_special_deco_alert_4", d), goTo, UIAction([] {}));
        return;
    }
    if (name != "Button_GetSpecialReward") return;
    // The order decides what a tap means. A variation already in some state leads to the building,
    // so no second grant is asked for; then a full collection asks the server for the reward;
    // anything else explains what is still missing.
    if (v.eVariationState != E_VARIATION_STATE_NONE) {
        SmallMessage(YUUtils::GetTextFormat("text_special_deco_alert_4", d), goTo, UIAction([] {}));
    } else if (_rewardAllCollected) {
        // The answer comes after this method has returned, so its callback takes copies of the
        // object id, the variation id and the description, and not the reference v.
        Velmor::Mission::GetSpecialDecoCollectionRewardReq req;
        req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(info->townType())));
        req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(info->townType())));
        // The grant outlives the board: its answer belongs to the common root, so a board closed
        // before it still leaves the town wearing its reward at once.
        Velmor::NetworkManager::Instance().Request<Velmor::Mission::GetSpecialDecoCollectionRewardRes>(
            req, {VXCommon::Existing(), [self, objectId, variation = v.nVariationId,
                                         d](const Velmor::Mission::GetSpecialDecoCollectionRewardRes&) {
                      // The town model learns of the new variation before the popup opens, so a
                      // visit from the popup finds it in place.
                      TownObjectManager::Get().PurchaseVariation(objectId, variation);
                      // With the board alive this closes it on the way; with the board gone it
                      // goes straight to the building.
                      auto goToNow = UIAction([self, objectId] {
                          if (self) return self->GoToObject(objectId);
                          GoToTownObject(objectId);
                      });
                      // Staying on the board loads the current town's page again, so the button
                      // changes to its taken state.
                      SmallMessage(YUUtils::GetTextFormat("text_special_deco_alert_3", d), goToNow, UIAction([self] {
                                       if (self) self->UpdateSpecialDecoCurrentTown(self->selectedTown());
                                   }));
                  }});
    } else {
        Notice(YUUtils::GetTextFormat("text_special_deco_alert_2", d));
    }
}

// ---- the album ---------------------------------------------------------------------------------------------

void UIQuest::InitAlbum() {
    InitialTown();
    SortTopButtons(false);
}

// Both layouts are hidden until the answer, so the last town's photos do not stand under the new
// button.
void UIQuest::UpdateAlbumTown(int town) {
    SetActive("Style (1)", false);
    SetActive("Style (2)", false);
    Velmor::Mission::GetStoryPhotoBookReq req;
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(town)));
    req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(town)));
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::GetStoryPhotoBookRes>(
        req, {this, [this](const Velmor::Mission::GetStoryPhotoBookRes& res) { ShowAlbum(res); }});
}

void UIQuest::ShowAlbum(const Velmor::Mission::GetStoryPhotoBookRes& res) {
    // The layout alternates from answer to answer: an even count shows the first style, an odd
    // count the second. Opening the same town twice in a row therefore changes its look.
    const int seed = _albumStyleRandomSeed++;
    const int shown = seed % 2;
    SetActive("Style (1)", shown == 0);
    SetActive("Style (2)", shown == 1);
    engine::Node* layout = GetControl(shown == 0 ? "Style (1)" : "Style (2)");
    if (!layout) return;
    // The episode rows and the deco pictures number the towns of both seasons in one run, so
    // the answer's world and town together name the row's town.
    const int town = Extension::ToFriendsIndex(static_cast<int>(res.worldtype()), static_cast<int>(res.towntype()));
    UpdateDecoTexture(layout, town);
    // The captions of one page read at one size: each starts from the template's size (a page
    // shown before may have lowered it) and all take the size the longest one fits at.
    std::array<engine::UILabel*, kEpisodes> captions{};
    // Episodes count from 1 and the captions array from 0. An episode without a node or a table
    // row is skipped, and its place in the array stays null.
    for (int e = 1; e <= kEpisodes; ++e) {
        engine::Node* episode = YUUtils::FindGameObject(layout, engine::Format("Episode ({0})", e));
        auto row = QuestTables::ClearEpisode(town, e);
        if (!episode || !row) continue;
        if (auto* caption = YUUtils::FindComponent<engine::UILabel>(episode, "Label_Episode")) {
            // The template's size is taken once, from the first caption met, before any fitting
            // can have lowered it. Later pages start from this value.
            if (_albumCaptionSize == 0) _albumCaptionSize = caption->FontSize();
            caption->SetFontSize(_albumCaptionSize);
            captions[e - 1] = caption;
        }
        // The photos are keyed by episode number, with the time of the photo as the value; a
        // missing key means it has not been taken.
        auto photo = res.storyphotos().find(e);
        auto* picture = YUUtils::FindComponent<engine::UITexture>(episode, "Texutre_Album");
        if (photo != res.storyphotos().end()) {
            ShowAlbumPhoto(picture, *row);
            // The stored time is cut to whole days and split into year, month and day. The line
            // break at the end of the format puts the episode's text under the date.
            DateTime when = Extension::ToEpochDateTime(photo->second);
            std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(when)};
            SetLabelText(episode, "Label_Episode",
                         engine::Format("{0:D4}.{1:D2}.{2:D2}\n", static_cast<int>(ymd.year()),
                                        static_cast<int>(static_cast<unsigned>(ymd.month())),
                                        static_cast<int>(static_cast<unsigned>(ymd.day()))) +
                             GetText(row->text_1));
            YUUtils::SetEnable(episode, "Sprite_Arrow", true);
        } else {
            // A photo still to take: an empty slot.
            if (picture) picture->SetTexture(nullptr);
            SetLabelText(episode, "Label_Episode", std::string());
            YUUtils::SetEnable(episode, "Sprite_Arrow", false);
        }
    }
    // Has to come after the loop, since the common size depends on the longest of the texts just
    // written.
    engine::FitToOneSize(captions);
}

void UIQuest::ShowAlbumPhoto(engine::UITexture* picture, const ClearepisodedataSQLData& row) {
    if (!picture) return;
    // Episode pictures are frames of the quest sheet, named by the file's base name.
    const std::string name = Picture(row.pic_1);
    engine::AtlasPtr sheet = engine::UIResources::AtlasOfSprite(name);
    const engine::AtlasFrame* frame = sheet ? sheet->Find(name) : nullptr;
    // A picture the sheet does not have clears the slot, so no earlier photo stays in it.
    if (!frame) return picture->SetTexture(nullptr);
    picture->GetNode()->SetActive(true);
    // The whole sheet becomes the texture, and the UV rectangle below narrows it to the part of
    // this episode.
    picture->SetTexture(sheet->GetTexture());
    picture->SetUvRect(AlbumUv(frame->uv, row.uv_y, row.uv_height));
}

engine::Rect UIQuest::AlbumUv(engine::Vec4 frameUv, float uvY, float uvHeight) {
    // The row cuts the picture's height from its top, in parts of the picture; the width stays.
    const float height = frameUv.w - frameUv.y;
    return engine::Rect(frameUv.x, frameUv.y + height * uvY, frameUv.z - frameUv.x, height * uvHeight);
}

// Decorates the page with up to three tools of the town, picked at random from the book's rows and
// shown whether or not the player has found them.
void UIQuest::UpdateDecoTexture(engine::Node* obj, int town) {
    std::vector<std::string> candidates;
    for (const auto& row : InventoryRows())
        if (row->page_type == town) candidates.push_back(row->tool_str_id);
    // Ends early when the tools run out: a town with two tools fills slots 3 and 4 and leaves slot
    // 5 as it was.
    for (int k = 3; k <= 5 && !candidates.empty(); ++k) {
        auto* sprite = YUUtils::FindComponent<engine::UISprite>(obj, engine::Format("Sprite_Deco ({0})", k));
        if (!sprite) continue;
        int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        sprite->SetSpriteName(Picture(candidates[static_cast<size_t>(pick)]));
        // Taking the pick out of the list keeps one row from being shown twice on a page.
        candidates.erase(candidates.begin() + pick);
        sprite->GetNode()->SetActive(true);
        sprite->GetNode()->SetLocalScale(0.8f);
        sprite->SetColor(engine::Color(1, 1, 1, 0.8f));
    }
}
