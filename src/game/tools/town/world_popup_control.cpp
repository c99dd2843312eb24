/*
 * Runs the modal popups of the town editor: a notice, an edit box, and lists of texts, tooltips,
 * catalogue objects and placed objects. Awake publishes the controller and reads the tooltip rows;
 * Start then wires the buttons by node name and hides the popups and row templates. A choice popup
 * stores its callback and fills itself with copies of a template row. A clicked row reports to the
 * controller through WorldPopupControl::instance(), which closes the popup first and runs the
 * callback last. The popups share one _isPopupShown flag and switch the town input off while open,
 * except the edit popup, which leaves the input alone.
 */
#include "game/tools/town/world_popup_control.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content/master_columns.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_utils.h"
#include "game/tools/town/world_edit_control.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_object_data.h"

namespace tools::town {

namespace {
// Rows in one column of the text choice; further texts start a new column to the right.
constexpr int kChoiceRows = 10;
constexpr float kChoiceWidth = 190, kChoicePitch = 40;
// The tooltip list is a single column, so it needs a pitch but no row limit or width.
constexpr float kTooltipPitch = 44;
// The catalogue shows its cells at half size, eight by four a page.
constexpr int kObjectColumns = 8, kObjectRowsPerPage = 4;
// The cell sizes are distances between cards in the parent's units and are not scaled themselves.
// A picture box of 190 at half size takes 95, which fits the 98 between columns.
constexpr float kObjectCellScale = 0.5f, kObjectCellWidth = 98, kObjectCellHeight = 108;
constexpr int kIndexRows = 10;
constexpr float kIndexWidth = 260, kIndexPitch = 40;

// Destroys the nodes through the engine before dropping the references, as clearing the list alone
// would leave the rows under their parent. A reference that holds no node is skipped.
void DestroyRows(std::vector<engine::Ref<engine::Node>>& rows) {
    for (auto& node : rows)
        if (node) engine::Engine::Destroy(node.Get());
    rows.clear();
}
}  // namespace

// Brings the longer side to the box and derives the other by integer division, so small icons are
// enlarged as well as large ones reduced. 200 by 100 in a box of 190 gives 190 by 95; 50 by 80 in
// a box of 100 gives 62 by 100. A side that cuts to zero or less gives a zero size, which also
// keeps the divisions below from dividing by zero.
engine::Vec2 FitIcon(engine::Vec2 size, int box) {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return engine::Vec2(0);
    if (w < h) return engine::Vec2(box * w / h, box);
    return engine::Vec2(box, box * h / w);
}

// Keeps FitIcon from blowing small icons up to the full card: 40 by 20 becomes 100 by 50 and not
// 190 by 95. One side of exactly 100 is enough for the large box, so 100 by 20 becomes 190 by 38.
int CatalogueBox(engine::Vec2 size) { return size.x < 100 && size.y < 100 ? 100 : 190; }

void WorldObjectListItem::Describe(engine::Type<WorldObjectListItem>& type) {
    type.Field("textureImage", &WorldObjectListItem::_textureImage)
        .Field("textureLabel", &WorldObjectListItem::_textureLabel)
        .Method("OnButtonClicked", &WorldObjectListItem::OnButtonClicked);
}

// Fills the card in one of two layouts, with or without a picture. Each layout sets the label's
// text, place, font size and box, so nothing from the other layout remains when a card is filled
// again.
void WorldObjectListItem::SetInfo(int objectId, const engine::AtlasFrame* icon) {
    _objectId = objectId;
    auto* picture = _textureImage ? _textureImage->GetComponent<engine::UISprite>() : nullptr;
    // The label's place under the picture, kept from the first fill: the rows are refilled
    // page after page, and a row without a picture moves its label.
    if (_textureLabel && !_labelHome) {
        // Taken once, before either layout moves the label; taken later, it could record the
        // enlarged label as the normal one. It is set whenever there is a label, which is why the
        // uses of _labelHome below need only the label check.
        _labelHome = _textureLabel->GetNode()->LocalPosition();
        _labelFontSize = _textureLabel->FontSize();
        _labelSize = _textureLabel->Size();
    }
    if (icon) {
        if (_textureLabel) {
            _textureLabel->SetText(fmt::format("{}, {}", icon->name, objectId));
            _textureLabel->GetNode()->SetLocalPosition(*_labelHome);
            _textureLabel->SetFontSize(_labelFontSize);
            _textureLabel->SetSize(_labelSize);
        }
        if (picture) {
            picture->SetAtlas(WorldAssets::AtlasOf(icon->name));
            picture->SetSpriteName(icon->name);
            // The box follows from the icon's own size: 120 by 60 gets the 190 box and is drawn
            // 190 by 95.
            picture->SetSize(FitIcon(icon->size, CatalogueBox(icon->size)));
            // A fill without an icon switches the picture off, so a fill with one has to switch it
            // on again.
            picture->GetNode()->SetActive(true);
        }
        return;
    }
    // Without the data manager the sprite name stays empty and the card shows the bare id.
    auto* catalogue = WorldObjectDataManager::instance();
    const std::string sprite = catalogue ? catalogue->GetSpriteName(objectId, 0) : std::string();
    // No picture: the card shows its name in its middle, twice as large, so that it reads as
    // a named object and not as a picture box left empty. An object drawn by no sprite of its
    // own (a town's area holds the town's pieces) is named by its id alone.
    if (_textureLabel) {
        _textureLabel->SetText(sprite.empty() ? std::to_string(objectId) : fmt::format("{}, {}", sprite, objectId));
        // Only x and y go to the card's middle; z stays that of the stored place.
        _textureLabel->GetNode()->SetLocalPosition(engine::Vec3(0, 0, _labelHome->z));
        _textureLabel->SetFontSize(_labelFontSize * 2);
        // The height doubles along with the font while the width stays, so a box of 184 by 26
        // becomes 184 by 52.
        _textureLabel->SetSize(engine::Vec2(_labelSize.x, _labelSize.y * 2));
    }
    if (picture) picture->GetNode()->SetActive(false);
    engine::Log::Error("iconTexture is null");
}

// The card knows nothing of the callback: it hands its id to the controller, which holds it. With
// no controller the click is only logged.
void WorldObjectListItem::OnButtonClicked() {
    engine::Log::Info("OnButtonClicked");
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OnSelectWorldObjectPopup(_objectId);
}

void WorldTextListItem::Describe(engine::Type<WorldTextListItem>& type) {
    type.Field("labelText", &WorldTextListItem::_labelText)
        .Method("OnButtonClicked", &WorldTextListItem::OnButtonClicked);
}

// The text is kept apart from the label because it is what a click reports. Two rows with equal
// texts therefore report the same choice.
void WorldTextListItem::SetInfo(const std::string& text) {
    _strText = text;
    if (_labelText) _labelText->SetText(text);
}

void WorldTextListItem::OnButtonClicked() {
    engine::Log::Info("OnButtonClicked");
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OnSelectEventTextPopup(_strText);
}

void WorldIndexListItem::Describe(engine::Type<WorldIndexListItem>& type) {
    type.Field("labelText", &WorldIndexListItem::_labelText)
        .Method("OnButtonClicked", &WorldIndexListItem::OnButtonClicked);
}

// The index, not the text, is what a click reports, so rows with the same text can still be told
// apart.
void WorldIndexListItem::SetInfo(int index, const std::string& text) {
    _index = index;
    _strText = text;
    if (_labelText) _labelText->SetText(text);
}

void WorldIndexListItem::OnButtonClicked() {
    engine::Log::Info("OnButtonClicked");
    if (WorldPopupControl* popups = WorldPopupControl::instance()) popups->OnSelectEventIndexPopup(_index);
}

void WorldTooltipListItem::Describe(engine::Type<WorldTooltipListItem>& type) {
    type.Field("labelKey", &WorldTooltipListItem::_labelKey)
        .Field("labelDesc", &WorldTooltipListItem::_labelDesc)
        .Field("labelNew", &WorldTooltipListItem::_labelNew);
}

// A description known as a text key is shown as its text; any other description is shown as it is
// written.
void WorldTooltipListItem::SetInfo(const WorldTooltipData& data) {
    if (_labelKey) _labelKey->SetText(data.key);
    if (_labelDesc) _labelDesc->SetText(CoreUtils::HasText(data.desc) ? CoreUtils::GetText(data.desc) : data.desc);
    if (_labelNew) _labelNew->SetText(data.state);
}

// The registered names do not always follow the members: "textPopup" stands for _worldTextPopup
// and "objectPopup" for _worldObjectPopup. Renaming a member does not require changing its string.
void WorldPopupControl::Describe(engine::Type<WorldPopupControl>& type) {
    type.Field("notiPopup", &WorldPopupControl::_notiPopup)
        .Field("editPopup", &WorldPopupControl::_editPopup)
        .Field("textPopup", &WorldPopupControl::_worldTextPopup)
        .Field("textRows", &WorldPopupControl::_textRows)
        .Field("textRowTemplate", &WorldPopupControl::_textRowTemplate)
        .Field("tooltipPopup", &WorldPopupControl::_worldTooltipPopup)
        .Field("tooltipRows", &WorldPopupControl::_tooltipRows)
        .Field("tooltipRowTemplate", &WorldPopupControl::_tooltipRowTemplate)
        .Field("objectPopup", &WorldPopupControl::_worldObjectPopup)
        .Field("objectRows", &WorldPopupControl::_objectRows)
        .Field("objectRowTemplate", &WorldPopupControl::_objectRowTemplate)
        .Field("objectPageLabel", &WorldPopupControl::_objectPageLabel)
        .Field("objectTitle", &WorldPopupControl::_objectTitle)
        .Field("indexPopup", &WorldPopupControl::_worldIndexPopup)
        .Field("indexRows", &WorldPopupControl::_indexRows)
        .Field("indexRowTemplate", &WorldPopupControl::_indexRowTemplate)
        .Field("notiMsg", &WorldPopupControl::_notiMsg)
        .Field("editMsg", &WorldPopupControl::_editMsg)
        .Field("editInput", &WorldPopupControl::_editInput);
}

// The instance is set before the master is read, so the controller can be reached even when there
// is no master and the tooltip list stays empty. Clearing the list first keeps a repeated call
// from doubling the rows. Entries of another row type are skipped.
void WorldPopupControl::Awake() {
    s_instance = engine::Ref<WorldPopupControl>(this);
    engine::Log::Info("LoadWorldTooltipData");
    _lstTooltips.clear();
    auto* master = SQLiteDataManager::instance().GetMasterData<WorldtooltipdataMaster>();
    if (!master) return;
    for (const auto& [id, data] : master->GetDataList())
        if (auto row = std::dynamic_pointer_cast<WorldtooltipdataSQLData>(data))
            _lstTooltips.push_back({row->keyname, row->description, row->state});
}

// Looks the button up by node name anywhere below this node. A missing node or button is passed
// over without a log line, so the names in Start must match the template exactly. The handler
// checks its reference to the controller before calling the action.
void WorldPopupControl::Bind(const char* name, void (WorldPopupControl::*action)()) {
    engine::Node* node = GetNode()->FindDeep(name);
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    engine::Ref<WorldPopupControl> self(this);
    button->onClick.Add(engine::Callback<>(this, [self, action] {
        if (self) (self.Get()->*action)();
    }));
}

void WorldPopupControl::Start() {
    Bind("Button_NotiOK", &WorldPopupControl::OnNotiOKClicked);
    Bind("Button_NotiClose", &WorldPopupControl::OnNotiCloseClicked);
    Bind("Button_EditOK", &WorldPopupControl::OnEditOKClicked);
    Bind("Button_EditClose", &WorldPopupControl::OnEditCloseClicked);
    Bind("Button_TextClose", &WorldPopupControl::OnCloseWorldTextPopup);
    Bind("Button_TooltipClose", &WorldPopupControl::OnCloseTooltipPopup);
    Bind("Button_ObjectClose", &WorldPopupControl::OnCloseWorldObjectPopup);
    Bind("Button_ObjectPrev", &WorldPopupControl::OnPrevObjectPage);
    Bind("Button_ObjectNext", &WorldPopupControl::OnNextObjectPage);
    Bind("Button_IndexClose", &WorldPopupControl::OnCloseWorldIndexPopup);
    // The templates stay off for good and serve only to be copied; this is why each copy is
    // switched on right after it is made.
    for (auto* row :
         {_textRowTemplate.Get(), _tooltipRowTemplate.Get(), _objectRowTemplate.Get(), _indexRowTemplate.Get()})
        if (row) row->SetActive(false);
    // The shown checks read the nodes' active state, so a popup left on in the template would
    // count as open and refuse its first opening.
    for (auto* popup : {_notiPopup.Get(), _editPopup.Get(), _worldTextPopup.Get(), _worldTooltipPopup.Get(),
                        _worldObjectPopup.Get(), _worldIndexPopup.Get()})
        if (popup) popup->SetActive(false);
}

// Drops the pending callbacks without running them, which also releases whatever they captured,
// and destroys the rows still left from the last openings.
void WorldPopupControl::OnDestroy() {
    _notiAction = nullptr;
    _editAction = nullptr;
    _textPopupCallback = nullptr;
    _obejctPopupCallback = nullptr;
    _indexPopupCallback = nullptr;
    DestroyRows(_textRowNodes);
    DestroyRows(_tooltipRowNodes);
    DestroyRows(_objectRowNodes);
    DestroyRows(_indexRowNodes);
    _lstTooltips.clear();
    // Another controller may have taken the place in its own Awake; only the one still registered
    // clears it.
    if (s_instance.Get() == this) s_instance.Reset();
}

// A plain switch and not a count: the last call decides. Without a WorldControl it does nothing.
void WorldPopupControl::SetWorldInput(bool on) {
    if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(on);
}

// Asks the node itself, since _isPopupShown is shared with the other popups and cannot tell which
// one is open.
bool WorldPopupControl::noticeShown() const { return _notiPopup && _notiPopup->ActiveSelf(); }

// The check comes before anything is changed, so a refused notice leaves the text, the action and
// the input state of the shown one as they were.
bool WorldPopupControl::ShowNoticePopup(const std::string& text, std::function<void()> next) {
    if (noticeShown()) return false;
    SetWorldInput(false);
    _noticeText = text;
    if (_notiMsg) _notiMsg->SetText(text);
    _notiAction = std::move(next);
    if (_notiPopup) _notiPopup->SetActive(true);
    _isPopupShown = true;
    return true;
}

void WorldPopupControl::OnNotiOKClicked() {
    SetWorldInput(true);
    _isPopupShown = false;
    if (_notiPopup) _notiPopup->SetActive(false);
    // The action is moved out and the member emptied before the call, with the popup already
    // hidden. An action that shows a further notice thus passes the shown check, and the action it
    // stores is not wiped afterwards.
    auto action = std::move(_notiAction);
    _notiAction = nullptr;
    if (action) action();
}

// Closing forgets the action without running it; only OK runs it.
void WorldPopupControl::OnNotiCloseClicked() {
    SetWorldInput(true);
    _isPopupShown = false;
    _notiAction = nullptr;
    if (_notiPopup) _notiPopup->SetActive(false);
}

// There is no shown check here: a second call replaces the message and the action of the first,
// and the input field goes back to "0" each time.
void WorldPopupControl::ShowEditPopup(const std::string& message, std::function<void(const std::string&)> editAction) {
    if (_editMsg) _editMsg->SetText(message);
    if (_editInput) _editInput->SetValue("0", false);
    _editAction = std::move(editAction);
    if (_editPopup) {
        // Brings the popup to its parent's origin, wherever the template laid it out. The list
        // popups do the same when they open.
        _editPopup->SetLocalPosition(engine::Vec3(0));
        _editPopup->SetActive(true);
    }
    _isPopupShown = true;
}

// Hides the node only. The flag and the stored action are left to the caller, as the OK and Close
// handlers below do after calling it.
void WorldPopupControl::HideEditPopup() {
    if (_editPopup) _editPopup->SetActive(false);
}

void WorldPopupControl::OnEditOKClicked() {
    HideEditPopup();
    _isPopupShown = false;
    auto action = std::move(_editAction);
    _editAction = nullptr;
    // The action gets the raw text: "0" when nothing was typed, an empty string when there is no
    // input field. Turning it into a number and rejecting bad input is up to the action.
    if (action) action(_editInput ? _editInput->Value() : std::string());
}

void WorldPopupControl::OnEditCloseClicked() {
    HideEditPopup();
    _isPopupShown = false;
    _editAction = nullptr;
}

// A call while the popup is open is dropped together with its callback. Otherwise the old rows are
// destroyed and new ones made from the given texts. If the row parent or the template is missing,
// the popup still opens, but without rows.
void WorldPopupControl::OpenEventTextPopup(const std::vector<std::string>& texts,
                                           std::function<void(const std::string&)> callback) {
    if (_worldTextPopup && _worldTextPopup->ActiveSelf()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    _textPopupCallback = std::move(callback);
    _choices = texts;
    DestroyRows(_textRowNodes);
    if (_worldTextPopup) {
        _worldTextPopup->SetLocalPosition(engine::Vec3(0));
        _worldTextPopup->SetActive(true);
    }
    if (!_textRows || !_textRowTemplate) return;
    // Rounds up to whole columns: 23 texts give (23 + 9) / 10 = 3. The lower limit of 1 matters
    // only for an empty list.
    const int columns = std::max(1, (static_cast<int>(texts.size()) + kChoiceRows - 1) / kChoiceRows);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        engine::Node* copy = engine::Instantiate(*_textRowTemplate, _textRows.Get());
        copy->SetActive(true);
        copy->SetName("Choice_" + texts[i]);
        const int column = i / kChoiceRows, row = i % kChoiceRows;
        // Columns are centred on the parent, while rows hang from a fixed top, so a short list is
        // not centred in height. With 23 texts, text 12 falls in column 1, row 2, which gives x =
        // 0 and y = 40 * (4.5 - 2) = 100.
        copy->SetLocalPosition(engine::Vec3(kChoiceWidth * (column - (columns - 1) * 0.5f),
                                            kChoicePitch * ((kChoiceRows - 1) * 0.5f - row), 0));
        // The template need not carry the item component or its label reference. Both are supplied
        // before SetInfo, which would otherwise keep the text but show nothing.
        auto* item = copy->GetComponent<WorldTextListItem>();
        if (!item) item = copy->AddComponent<WorldTextListItem>();
        if (!item->_labelText) item->_labelText = copy->GetComponentInChildren<engine::UILabel>(true);
        item->SetInfo(texts[i]);
        if (auto* button = copy->GetComponent<engine::UIButton>()) {
            // This row is the item, not the grid row above, which it hides inside this block. The
            // handler tests the reference before using it.
            engine::Ref<WorldTextListItem> row(item);
            button->onClick.Add(engine::Callback<>(item, [row] {
                if (row) row->OnButtonClicked();
            }));
        }
        _textRowNodes.emplace_back(copy);
    }
}

// A click that arrives when the popup is already closed is ignored, so one opening gives at most
// one choice. The callback runs last and finds the input on and isPopupShown() false.
void WorldPopupControl::OnSelectEventTextPopup(const std::string& text) {
    if (!_worldTextPopup || !_worldTextPopup->ActiveSelf()) return;
    SetWorldInput(true);
    _isPopupShown = false;
    if (_worldTextPopup) _worldTextPopup->SetActive(false);
    auto callback = std::move(_textPopupCallback);
    _textPopupCallback = nullptr;
    if (callback) callback(text);
}

// Closing without a choice drops the callback; the caller is not told.
void WorldPopupControl::OnCloseWorldTextPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    _textPopupCallback = nullptr;
    if (_worldTextPopup) _worldTextPopup->SetActive(false);
}

bool WorldPopupControl::tooltipShown() const { return _worldTooltipPopup && _worldTooltipPopup->ActiveSelf(); }

// Shows the rows read in Awake, so a later change in the master does not appear here. The list is
// only for reading: its rows get no click handler and there is no callback to keep.
void WorldPopupControl::OpenWorldTooltipPopup() {
    if (tooltipShown()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    DestroyRows(_tooltipRowNodes);
    if (_worldTooltipPopup) {
        _worldTooltipPopup->SetLocalPosition(engine::Vec3(0));
        _worldTooltipPopup->SetActive(true);
    }
    if (!_tooltipRows || !_tooltipRowTemplate) return;
    const int count = static_cast<int>(_lstTooltips.size());
    for (int i = 0; i < count; ++i) {
        engine::Node* copy = engine::Instantiate(*_tooltipRowTemplate, _tooltipRows.Get());
        copy->SetActive(true);
        copy->SetName("Tooltip_" + std::to_string(i));
        // Rows go down from the parent's origin: row 3 lies at y = -132.
        copy->SetLocalPosition(engine::Vec3(0, -kTooltipPitch * i, 0));
        // Unlike the text and index rows, a copy without the item component is not given one and
        // keeps the template's texts.
        if (auto* item = copy->GetComponent<WorldTooltipListItem>()) item->SetInfo(_lstTooltips[i]);
        _tooltipRowNodes.emplace_back(copy);
    }
}

// The rows stay as children of the hidden popup until the next opening or OnDestroy removes them.
// The other lists close in the same way.
void WorldPopupControl::OnCloseTooltipPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    if (_worldTooltipPopup) _worldTooltipPopup->SetActive(false);
}

// ---- the catalogue -----------------------------------------------------------------------------------

bool WorldPopupControl::objectPopupShown() const { return _worldObjectPopup && _worldObjectPopup->ActiveSelf(); }

// Gathers the ids of the whole category but makes cards for one page at a time, which
// FillObjectPage does. A call while the catalogue is open is dropped, its callback and category
// with it.
void WorldPopupControl::OpenWorldObjectPopup(const std::string& category, std::function<void(int)> callback) {
    if (objectPopupShown()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    _obejctPopupCallback = std::move(callback);
    if (_worldObjectPopup) {
        _worldObjectPopup->SetLocalPosition(engine::Vec3(0));
        _worldObjectPopup->SetActive(true);
    }
    if (_objectTitle) _objectTitle->SetText(category);
    _catalogue.clear();
    // The page belongs to the former category, so each opening starts again from the first.
    _objectPage = 0;
    // Filled only when the hierarchy reader is there; a category without rows is an empty list.
    if (WorldHierarchyDataManager* hierarchy = WorldHierarchyDataManager::instance())
        if (const auto* rows = hierarchy->GetHierarchyDataByCategory(category))
            for (const WorldHierarchyData* row : *rows) _catalogue.push_back(row->objectId);
    // Needed for an empty category too: it removes the former cards and sets the page label to "1
    // / 1".
    FillObjectPage();
}

// Rebuilds the cards of the current page from _catalogue; opening and both page buttons end here.
// It also brings _objectPage into range, so callers may change the page without knowing how many
// there are.
void WorldPopupControl::FillObjectPage() {
    DestroyRows(_objectRowNodes);
    constexpr int perPage = kObjectColumns * kObjectRowsPerPage;
    // A page holds 32 cards, so 70 objects give (70 + 31) / 32 = 3 pages. An empty catalogue still
    // counts as one page, which keeps the upper limit of the clamp below from falling under zero.
    const int pages = std::max(1, (static_cast<int>(_catalogue.size()) + perPage - 1) / perPage);
    _objectPage = std::clamp(_objectPage, 0, pages - 1);
    if (_objectPageLabel) _objectPageLabel->SetText(fmt::format("{} / {}", _objectPage + 1, pages));
    if (!_objectRows || !_objectRowTemplate) return;
    WorldEditControl* editor = WorldEditControl::instance();
    const int first = _objectPage * perPage;
    // The last page may be short: with 70 objects, page index 2 runs from 64 up to 70 and shows
    // six cards.
    const int last = std::min(static_cast<int>(_catalogue.size()), first + perPage);
    for (int i = first; i < last; ++i) {
        engine::Node* copy = engine::Instantiate(*_objectRowTemplate, _objectRows.Get());
        copy->SetActive(true);
        copy->SetName(fmt::format("Object_{}", _catalogue[i]));
        // Counted from the start of the page, not of the catalogue. Entry 45 is on page index 1,
        // which starts at 32, so it is cell 13: column 5, row 1, placed at x = 147, y = 54.
        const int cell = i - first, column = cell % kObjectColumns, row = cell / kObjectColumns;
        copy->SetLocalPosition(engine::Vec3(kObjectCellWidth * (column - (kObjectColumns - 1) * 0.5f),
                                            kObjectCellHeight * ((kObjectRowsPerPage - 1) * 0.5f - row), 0));
        copy->SetLocalScale(kObjectCellScale);
        // The name sits under the picture.
        if (engine::Node* label = copy->FindDeep("Label_CatalogueIcon")) {
            // Done before SetInfo, which takes the label's place and size as the normal ones on
            // its first call. Set afterwards, these values would also undo the centred layout of a
            // card without a picture.
            label->SetLocalPosition(engine::Vec3(0, -92, 0));
            if (auto* text = label->GetComponent<engine::UILabel>()) text->SetSize(engine::Vec2(184, 26));
        }
        // A copy without the item component gets neither text nor click handler; none is added
        // here.
        if (auto* item = copy->GetComponent<WorldObjectListItem>()) {
            // Without an editor there is no icon to ask for, and the card falls back to its name.
            item->SetInfo(_catalogue[i], editor ? editor->GetIconTexture(_catalogue[i]) : nullptr);
            if (auto* button = copy->GetComponent<engine::UIButton>()) {
                engine::Ref<WorldObjectListItem> self(item);
                button->onClick.Add(engine::Callback<>(item, [self] {
                    if (self) self->OnButtonClicked();
                }));
            }
        }
        _objectRowNodes.emplace_back(copy);
    }
}

// On the first page nothing changes, so the cards are not rebuilt.
void WorldPopupControl::OnPrevObjectPage() {
    if (_objectPage == 0) return;
    --_objectPage;
    FillObjectPage();
}

// May step past the end; FillObjectPage clamps it. On the last of 3 pages the index goes from 2 to
// 3 and back to 2, and the same page is built again.
void WorldPopupControl::OnNextObjectPage() {
    ++_objectPage;
    FillObjectPage();
}

// Ignored unless the catalogue is open. The popup is hidden and the member emptied before the
// callback runs, so a callback that opens the catalogue again passes the shown check and its new
// callback is kept.
void WorldPopupControl::OnSelectWorldObjectPopup(int objectId) {
    if (!objectPopupShown()) return;
    SetWorldInput(true);
    _isPopupShown = false;
    auto callback = std::move(_obejctPopupCallback);
    _obejctPopupCallback = nullptr;
    if (_worldObjectPopup) _worldObjectPopup->SetActive(false);
    if (callback) callback(objectId);
}

// Only the callback is dropped; _catalogue and the page keep their values until the next opening,
// so catalogue() still answers after closing.
void WorldPopupControl::OnCloseWorldObjectPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    _obejctPopupCallback = nullptr;
    if (_worldObjectPopup) _worldObjectPopup->SetActive(false);
}

// ---- the placed objects ---------------------------------------------------------------------------------

bool WorldPopupControl::indexPopupShown() const { return _worldIndexPopup && _worldIndexPopup->ActiveSelf(); }

// Sorts the caller's own list because the index handed back refers to that order. No reference to
// the list is kept, so the caller must hold it unchanged until the callback runs. When the popup
// is already open the call returns before sorting, and the list keeps its old order.
void WorldPopupControl::OpenObjectsPopup(WorldObjectInfoList& objects, std::function<void(int)> callback) {
    if (indexPopupShown()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    _indexPopupCallback = std::move(callback);
    if (_worldIndexPopup) {
        _worldIndexPopup->SetLocalPosition(engine::Vec3(0));
        _worldIndexPopup->SetActive(true);
    }
    DestroyRows(_indexRowNodes);
    // The records must not be null, as the comparison reads through them. Objects of equal depth
    // may come out in any order among themselves, since std::sort is not stable.
    std::sort(objects.begin(), objects.end(),
              [](const WorldObjectInfoPtr& a, const WorldObjectInfoPtr& b) { return a->depth() > b->depth(); });
    // Built after the sort, so entry i names the same object as objects[i]. It comes before the
    // check for the row nodes, so indexTexts() is filled even when no rows can be made.
    _indexTexts.clear();
    for (const auto& record : objects)
        _indexTexts.push_back(fmt::format("{}:{}:{}", record->prefabName(), record->objectId(), record->depth()));
    if (!_indexRows || !_indexRowTemplate) return;
    const int count = static_cast<int>(_indexTexts.size());
    const int columns = std::max(1, (count + kIndexRows - 1) / kIndexRows);
    for (int i = 0; i < count; ++i) {
        engine::Node* copy = engine::Instantiate(*_indexRowTemplate, _indexRows.Get());
        copy->SetActive(true);
        copy->SetName(fmt::format("Index_{}", i));
        const int column = i / kIndexRows, row = i % kIndexRows;
        // With 11 objects there are two columns, at x = -130 and 130; object 10 starts the second
        // one at y = 180.
        copy->SetLocalPosition(engine::Vec3(kIndexWidth * (column - (columns - 1) * 0.5f),
                                            kIndexPitch * ((kIndexRows - 1) * 0.5f - row), 0));
        auto* item = copy->GetComponent<WorldIndexListItem>();
        // As with the text rows, a template without the component or the label reference is
        // completed here.
        if (!item) item = copy->AddComponent<WorldIndexListItem>();
        if (!item->_labelText) item->_labelText = copy->GetComponentInChildren<engine::UILabel>(true);
        item->SetInfo(i, _indexTexts[i]);
        if (auto* button = copy->GetComponent<engine::UIButton>()) {
            engine::Ref<WorldIndexListItem> self(item);
            button->onClick.Add(engine::Callback<>(item, [self] {
                if (self) self->OnButtonClicked();
            }));
        }
        _indexRowNodes.emplace_back(copy);
    }
}

// The index is passed on unchecked and counts in the list as sorted at opening. Like the other
// choices, it closes the popup before calling back.
void WorldPopupControl::OnSelectEventIndexPopup(int index) {
    if (!indexPopupShown()) return;
    SetWorldInput(true);
    _isPopupShown = false;
    auto callback = std::move(_indexPopupCallback);
    _indexPopupCallback = nullptr;
    if (_worldIndexPopup) _worldIndexPopup->SetActive(false);
    if (callback) callback(index);
}

// Closing drops the callback, but the caller's list stays sorted.
void WorldPopupControl::OnCloseWorldIndexPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    _indexPopupCallback = nullptr;
    if (_worldIndexPopup) _worldIndexPopup->SetActive(false);
}

MABREL_COMPONENT(WorldObjectListItem)
MABREL_COMPONENT(WorldTextListItem)
MABREL_COMPONENT(WorldIndexListItem)
MABREL_COMPONENT(WorldTooltipListItem)
MABREL_COMPONENT(WorldPopupControl)

}  // namespace tools::town
