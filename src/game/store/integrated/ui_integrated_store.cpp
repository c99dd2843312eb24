/*
 * Fills one scrolling table with package banners, gem cells and the medal shop, and keeps three
 * tab buttons in step with the scroll position. Open and RefreshIntegratedSore both send the enter
 * request; SetInfo takes the store id from its answer and builds the groups from pushes held in
 * NetworkControl's cache. CalculateScrollValue then turns the package count and content width into
 * thresholds that Update compares with the drag amount, while SetTab goes the other way, from tab
 * to drag amount. InitUI has to run first, as it looks up the table, view and buttons.
 */
#include "game/store/integrated/ui_integrated_store.h"
#include "game/core/player_changes.h"

#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/network_control.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIIntegratedStore)

void UIIntegratedStore::Describe(engine::Type<UIIntegratedStore>& type) { type.Base<UIBase>(); }

namespace {
using namespace Velmor::Store;

constexpr const char* kTemplate = "UI_IntegratedStore";
constexpr const char* kStarterPackage = "qzmvta_p1_24";
// The cells are named from 1 and the slots count from 0, so slot 5 is Gem_6.
constexpr int kGemSlots = 6;
constexpr float kMaxPackageInset = 48;  // the widest blank the package tab shows before its first banner

// The tab labels, in the order of E_STORE_TAB.
constexpr const char* kTabLabels[] = {"Label_PackageTab", "Label_GemTab", "Label_PankoroTab"};

const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request& request) {
        UIIntegratedStore::Open(request.tab, request.onClosed, request.onOpened);
    });
    // Subscribed once, before a store exists, so the handler looks up the open store when the
    // signal comes instead of holding one.
    PlayerChanges::Get().storeOffersChanged.Add([] {
        if (UIIntegratedStore::instance) UIIntegratedStore::instance->RefreshIntegratedSore();
    });
    return true;
}();

// The selected tab's button is disabled, so the tab on show cannot be clicked again; the others
// are enabled.
void SetTabLook(UIBase& screen, engine::UIButton* button, const char* labelName, bool selected) {
    if (button) button->SetIsEnabled(!selected);
    if (engine::Node* node = screen.GetControl(labelName))
        if (auto* label = node->GetComponent<engine::UILabel>()) {
            label->SetColor(GetColorFromString(selected ? "#FFFBC1FF" : "#054873FF"));
            label->SetEffectColor(GetColorFromString(selected ? "#CA924AFF" : "#CA924A00"));
        }
}
}  // namespace

// The screen is opened when the server answers, so onOpened runs from the response. If the request
// goes unanswered or the UI manager is gone by then, the close action runs instead, so a caller
// waiting on it can carry on.
void UIIntegratedStore::Open(int tab, std::function<void()> onClosed, std::function<void()> onOpened) {
    auto run = [onClosed] {
        if (onClosed) onClosed();
    };
    Velmor::NetworkManager::Instance().Request<EnterIntegratedStoreRes>(
        EnterIntegratedStoreReq(),
        Velmor::Response<EnterIntegratedStoreRes>::Dispatch(
            [tab, onClosed, onOpened, run](const EnterIntegratedStoreRes& res) {
                if (!UIManager::Exists()) return run();
                // Close actions pile up in order: openings A, B and C on one screen run A, then B,
                // then C when it is destroyed.
                if (instance) {  // one store at a time: the open one takes the new contents
                    instance->SetInfo(res);
                    instance->SetTab(static_cast<E_STORE_TAB>(tab));
                    // This opening's close action, too, waits until the store has left.
                    if (onClosed)
                        instance->_onClosed = [earlier = std::move(instance->_onClosed), onClosed] {
                            if (earlier) earlier();
                            onClosed();
                        };
                    if (onOpened) onOpened();
                    return;
                }
                UIBase* screen = UIManager::instance()->OpenStoreScreen(kTemplate, true, UIAction(run), false);
                auto* store = dynamic_cast<UIIntegratedStore*>(screen);
                if (!store) return;
                store->_onClosed = onClosed;
                // Filling comes before the tab, because the gem tab's place is computed from the
                // package count and content width that SetInfo produces.
                store->SetInfo(res);
                store->SetTab(static_cast<E_STORE_TAB>(tab));
                // Filled and on its tab, it goes on top of its layer.
                UIManager::instance()->OnPopupButtonClicked(store);
                if (onOpened) onOpened();
            }),
        Velmor::OnUnanswered([run](Velmor::RequestEnd) { run(); }));
}

void UIIntegratedStore::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Caution_01", YUUtils::GetText("text_gem_shop_12"));
    SetLabelText("Label_Caution_02", YUUtils::GetText("text_gem_shop_13"));
    SetLabelText("Label_PackageTab", YUUtils::GetText("text_180_shop_main_title1"));
    SetLabelText("Label_GemTab", YUUtils::GetText("text_180_shop_main_title2"));
    SetLabelText("Label_PankoroTab", YUUtils::GetText("text_180_shop_main_title3"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_180_shop_main_ui_4"));
    auto* user = UserDataManager::instance();
    const bool jp = user && user->GetLocalization() == "JP";
    PurchaseTerms::ShowButtons(*this);
    if (engine::Node* desc = GetControl("Label_Desc")) {
        desc->SetLocalPosition({jp ? -25.0f : 0.0f, desc->LocalPosition().y, 0});
        if (auto* label = desc->GetComponent<engine::UILabel>())
            label->SetAlignment(jp ? engine::TextAlign::Right : engine::TextAlign::Center);
    }
    if (engine::Node* table = GetControl("Table"))
        shopTable = engine::Ref<engine::UITable>(table->GetComponent<engine::UITable>());
    objListViewRoot = engine::Ref<engine::Node>(GetControl("ListViewRoot"));
    objListView = engine::Ref<engine::Node>(GetControl("ListView"));
    if (engine::Node* list = objListView.Get())
        uiScrollView = engine::Ref<engine::UIScrollView>(list->GetComponent<engine::UIScrollView>());
    auto button = [this](const char* name) {
        engine::Node* node = GetControl(name);
        return engine::Ref<engine::UIButton>(node ? node->GetComponent<engine::UIButton>() : nullptr);
    };
    m_buttonPackage = button("Button_PackageShop");
    m_buttonGem = button("Button_GemShop");
    m_buttonPankoro = button("Button_PankoroShop");
    // No tab is chosen until SetTab: every tab button waits disabled, in the normal colours.
    ShowTabLooks(-1);
    // The -1 above matches no tab, which leaves all three buttons enabled, so they are disabled
    // here by hand. The first SetTab enables the two that are not selected.
    for (auto* tab : {m_buttonPackage.Get(), m_buttonGem.Get(), m_buttonPankoro.Get()})
        if (tab) tab->SetIsEnabled(false);
    // These groups are templates: they stay hidden, and CopyGroup activates the copies it puts
    // into the table.
    for (const char* group : {"PackageGroup", "GemGroup", "PankoroMedalGroup"}) SetActive(group, false);
    for (const char* limit : {"Anchor_Limit", "Button_FullTouch", "Popup_Info"}) SetActive(limit, false);
    // Until SetInfo sets this, Update and OnDimensionChanged leave the tabs alone, as there is no
    // content to measure.
    m_doUpdate = false;
}

void UIIntegratedStore::Start() {
    UIBase::Start();
    OnDimensionChanged();
}

void UIIntegratedStore::OnDimensionChanged() {
    // The list is as wide as the dark backing, less the safe area's margins.
    engine::Node* dark = GetControl("Sprite_Dark");
    auto* backing = dark ? dark->GetComponent<engine::UIWidget>() : nullptr;
    engine::Node* list = objListView.Get();
    auto* view = uiScrollView.Get();
    engine::UIPanel* panel = view ? view->Panel() : nullptr;
    if (!backing || !list || !panel) return;
    float width = static_cast<float>(backing->Width());
    const engine::Rect safe = engine::UIRoot::SafeArea();
    const float screen = engine::UIRoot::ScreenSize().x;
    // The margin counts on both sides and is scaled from screen to backing: a backing of 1600 on a
    // screen of 2000 with a margin of 100 gives 1600 * (1 - 200 / 2000) = 1440.
    if (safe.x > 0 && screen > 0) width *= 1 - 2 * safe.x / screen;
    m_fWidthSize = width;
    // The view's origin moves to the clip's left edge, where a scroll view's content starts;
    // the table keeps its distance from that edge (the template centres the view on its clip).
    const engine::Vec4 clip = panel->BaseClipRegion();
    // Scrolling moves the view and its clip offset oppositely: their sum is the offset at rest.
    const float atRest = list->LocalPosition().x + panel->ClipOffset().x;
    const float leftEdge = clip.x + atRest - clip.z / 2;
    // For a width of 1440 and a clip centred on 0, the offset becomes 720 and the view moves to
    // -720, so the clip runs from 0 to 1440 in the view's own coordinates and still looks centred
    // from outside.
    panel->SetBaseClipRegion({clip.x, clip.y, width, clip.w});
    panel->SetClipOffset({width / 2, 0});
    list->SetLocalPosition({-width / 2, 0, 0});
    if (auto* table = shopTable.Get()) {
        engine::Node* node = table->GetNode();
        const engine::Vec3 p = node->LocalPosition();
        node->SetLocalPosition({panel->FinalClipRegion().x + (p.x - leftEdge), p.y, p.z});
    }
    if (engine::Node* area = GetControl("DragArea")) {
        if (auto* drag = area->GetComponent<engine::UIDragScrollView>()) drag->SetScrollView(view);
        if (auto* widget = area->GetComponent<engine::UIWidget>()) widget->SetSize({width, widget->Height()});
        if (auto* box = area->GetComponent<engine::BoxCollider>()) box->SetSize({width, box->Size().y});
    }
    // The thresholds depend on the clip's width, so they are computed again before the tab is
    // applied.
    CalculateScrollValue();
    // The same tab has a different drag amount at a different width, so the current one is
    // scrolled to again.
    if (m_doUpdate) SetTab(m_eStoreTab);
}

void UIIntegratedStore::OnDestroy() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
    // The action is moved to a local so that it can run last, after the base class has torn the
    // screen down, and so that the member cannot run it a second time.
    auto closed = std::move(_onClosed);
    _onClosed = nullptr;
    UIBaseOf<UIIntegratedStore>::OnDestroy();
    if (closed) closed();
}

// ---- filling ---------------------------------------------------------------------------------

void UIIntegratedStore::SetInfo(const EnterIntegratedStoreRes& res) {
    // The references go before the nodes they point to. A group whose push is not cached then
    // stays empty instead of pointing at a destroyed copy.
    objPackageGroup.Reset();
    objGemGroup.Reset();
    objPankoroMedalGroup.Reset();
    m_doUpdate = true;
    _storeId = res.storeid();
    if (auto* table = shopTable.Get())
        for (auto& child : table->GetNode()->Children()) engine::Destroy(child.get());
    // The counts feed the scroll formulas, so they must be zero when no package push follows.
    eventPackageCount = normalPackageCount = 0;
    // Each store push is removed once it has been read, so a later refill draws from what the
    // server sent for it and not from an old push.
    if (auto push = NetworkControl::GetCachedMessage<PackageStorePush>()) {
        SetPackageStoreInfo(*push);
        NetworkControl::RemoveCachedMessage<PackageStorePush>();
    }
    if (auto push = NetworkControl::GetCachedMessage<GemStorePush>()) {
        SetGemStoreInfo({push->packageids().begin(), push->packageids().end()});
        NetworkControl::RemoveCachedMessage<GemStorePush>();
    }
    if (auto push = NetworkControl::GetCachedMessage<PankoroMedalStorePush>()) {
        SetPankoroMedalStoreInfo(*push);
        NetworkControl::RemoveCachedMessage<PankoroMedalStorePush>();
    }
    // The content's bounds are known once the table has laid out its new groups, so this comes
    // before the scroll values.
    if (auto* table = shopTable.Get()) table->Reposition();
    CalculateScrollValue();
}

// Puts an active copy of a template group into the table and hides the template. The copy takes
// the template's name and its children are registered with the screen. Gives null when the
// template, the table or the clone is missing, so callers must allow for an absent group.
engine::Node* UIIntegratedStore::CopyGroup(const char* templateName) {
    engine::Node* source = GetControl(templateName);
    auto* table = shopTable.Get();
    if (!source || !table) return nullptr;
    engine::Node* copy = YUUtils::MakeCloneObject(source, table->GetNode(), true);
    if (!copy) return nullptr;
    copy->SetName(templateName);
    copy->SetActive(true);
    source->SetActive(false);
    RegisterChildren(copy);
    return copy;
}

void UIIntegratedStore::SetGemStoreInfo(const std::vector<std::string>& packageIds) {
    engine::Node* group = CopyGroup("GemGroup");
    objGemGroup = engine::Ref<engine::Node>(group);
    _lstGemStoreId.clear();
    // Unlike the store pushes, the bonus push stays in the cache after reading, so a refill still
    // shows the bonus list in place of the given ids.
    if (auto bonus = NetworkControl::GetCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>()) {
        bBonusEvent = true;
        _lstGemStoreId.assign(bonus->packageids().begin(), bonus->packageids().end());
    } else {
        bBonusEvent = false;
        _lstGemStoreId = packageIds;
    }
    // The starter id has to join the list before SetGemInfo builds the products from it.
    UpdateStarterPackage();
    SetGemInfo();
    ShowGemInfo();
}

// The starter package goes in at the end of the list: after five gem ids it is the sixth entry, in
// line with the Gem_6 cell that is hidden when no starter event is cached.
void UIIntegratedStore::UpdateStarterPackage() {
    engine::Node* group = objGemGroup.Get();
    if (NetworkControl::IsCachedMessage<Velmor::Event::StartGemEvent_NotiPush>()) {
        UIBase::SetLabelText(group, "Label_StarterTitle", YUUtils::GetText("text_mail_package_start"));
        UIBase::SetLabelText(group, "Label_StarterDesc", YUUtils::GetText("text_package_start_1"));
        _lstGemStoreId.push_back(kStarterPackage);
    } else if (engine::Node* starter = group ? YUUtils::FindGameObject(group, "Gem_6") : nullptr) {
        starter->SetActive(false);
    }
}

void UIIntegratedStore::SetGemInfo() { m_dicBuyGemInfo = BuildGemProducts(_lstGemStoreId); }

void UIIntegratedStore::ShowGemInfo() {
    engine::Node* group = objGemGroup.Get();
    if (!group) return;
    UIBase::SetLabelText(group, "Label_GroupTitle", YUUtils::GetText("text_180_shop_main_ui_2"));
    // A slot without a product (a shorter list, an id without its package row) stands hidden,
    // not as an empty card with a button that sells nothing.
    for (int slot = 0; slot < kGemSlots; ++slot)
        if (!m_dicBuyGemInfo.contains(slot))
            if (engine::Node* cell = YUUtils::FindGameObject(group, "Gem_" + std::to_string(slot + 1)))
                cell->SetActive(false);
    for (const auto& [slot, product] : m_dicBuyGemInfo) {
        // A longer list does not overflow the group: products past the sixth slot are not drawn.
        if (slot >= kGemSlots) continue;
        engine::Node* cell = YUUtils::FindGameObject(group, "Gem_" + std::to_string(slot + 1));
        if (!cell) continue;
        if (engine::Node* buy = YUUtils::FindGameObject(cell, "Button_Buy"))
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = slot;
        FillGemSlot(cell, product, bBonusEvent, kStoreBonusArrowShiftY, kStorePictureBox);
    }
}

// ---- tabs --------------------------------------------------------------------------------------

bool UIIntegratedStore::Measure(float& contentWidth, float& halfClip) {
    // Gives the content width and half the clip width, the latter from a whole even number: a clip
    // of 1281.3 rounds to 1281, drops to 1280 and gives 640. Without a panel the half is 0. On
    // false the outputs must not be used.
    auto* view = uiScrollView.Get();
    if (!view) return false;
    const engine::Rect bounds = view->Bounds();
    contentWidth = bounds.width;
    if (contentWidth <= 0) return false;
    int clip = 0;
    if (auto* panel = view->Panel()) clip = static_cast<int>(std::lround(panel->FinalClipRegion().width));
    if (clip % 2 != 0) clip -= 1;
    halfClip = static_cast<float>(clip / 2);
    return true;
}

// The gem tab's place (the thresholds' formula) can leave the list's left edge inside the last
// package banners, cutting a card that is nearly whole. A blank inset before the first banner
// moves the banners right until the edge falls between two of them. A banner that would need
// a wide blank, which the package tab would show as a gap, is left to peek in at the edge.
void UIIntegratedStore::FitPackagesToGemTab() {
    auto* view = uiScrollView.Get();
    auto* table = shopTable.Get();
    engine::Node* group = objPackageGroup.Get();
    engine::Node* inset = group ? YUUtils::FindGameObject(group, "Widget_Inset") : nullptr;
    engine::Node* grid = group ? YUUtils::FindGameObject(group, "PackageGrid") : nullptr;
    auto* spacer = inset ? inset->GetComponent<engine::UIWidget>() : nullptr;
    if (!view || !view->Panel() || !table || !spacer || !grid || PackageCount() <= 0) return;
    // The fitting scrolls the view to measure it, so the player's position is kept here and put
    // back at the end.
    const engine::Vec2 before = view->DragAmount();
    // This point stays fixed while the inset's width changes, so the blank grows to the left. If
    // it is 0, a width of 34 puts the inset's centre at -17.
    const float groupLeft = inset->LocalPosition().x + spacer->Width() / 2;
    float width = 0;
    // A wider inset lengthens the content, which changes the gem tab's drag amount and so the
    // edge's place. The fit is therefore measured again, up to four times, and the widths add up.
    for (int pass = 0; pass < 4; ++pass) {
        float w = 0, h = 0;
        if (!Measure(w, h) || w <= h) break;
        // The same formula as in SetTab, to see where the edge would fall. With content 3000, a
        // clip of 1000 and 1000 of banners it gives 1000 / (3000 - 500) = 0.4; of the 2000 the
        // content can travel that is 800, which is 200 short of the banners' end.
        view->SetDragAmount(std::clamp(static_cast<float>(PackageCount()) * kBannerWidth / (w - h), 0.0f, 1.0f), 0);
        const engine::Node& panel = view->Panel()->node();
        const float edge = view->Panel()->FinalClipRegion().x;
        float cut = 0;
        for (auto& banner : grid->Children()) {
            if (banner->IsDestroying() || !banner->ActiveSelf()) continue;
            const engine::Rect r = engine::RelativeWidgetBounds(panel, *banner);
            // With the edge at 100, a banner from 70 to 270 has 30 of its 200 hidden, so cut is 30
            // and a first pass makes the inset 34. A banner from -50 to 150 has more than half
            // hidden and is left as it is.
            if (r.x < edge && edge < r.x + r.width) cut = edge - r.x <= r.width / 2 ? edge - r.x : 0;
        }
        if (cut <= 0) break;
        width += cut + 4;
        // Giving up means a width of 0: a first pass of 34 and a second cut of 20 make 58, past
        // the limit of 48. The spacer then shrinks to its least width of 2, the table is laid out
        // once more and the loop ends.
        if (width > kMaxPackageInset) width = 0;
        spacer->SetSize({std::max(width, 2.0f), spacer->Height()});
        inset->SetLocalPosition({groupLeft - std::max(width, 2.0f) / 2, inset->LocalPosition().y, 0});
        table->Reposition();
        if (width == 0) break;
    }
    view->SetDragAmount(before.x, before.y);
}

void UIIntegratedStore::CalculateScrollValue() {
    // Runs before the measuring below, since the inset it sets is part of the content width.
    FitPackagesToGemTab();
    float w = 0, h = 0;
    if (!Measure(w, h)) return;
    const float n = static_cast<float>(PackageCount());
    // With content 3000, half clip 500 and 1000 of banners, the gem tab starts at 1000 / 2500 -
    // 0.1 = 0.3 and the medal tab at 1000 / 2000 = 0.5. SetTab scrolls to 0.4 for gems, between
    // the two; the 0.1 keeps the gem tab selected when the view rests slightly before that place.
    m_fGemScrollMinValue = n * kBannerWidth / (w - h) - 0.1f;
    m_fPankoroScrollMinValue = n * kBannerWidth / (w - 2 * h);
}

// Changes the selection without scrolling, so Update can call it during a drag without pulling the
// view away from the player.
void UIIntegratedStore::ShowTab(E_STORE_TAB tab) {
    m_eStoreTab = tab;
    ShowTabLooks(tab);
}

void UIIntegratedStore::ShowTabLooks(int selected) {
    engine::UIButton* buttons[] = {m_buttonPackage.Get(), m_buttonGem.Get(), m_buttonPankoro.Get()};
    for (int i = 0; i < 3; ++i) SetTabLook(*this, buttons[i], kTabLabels[i], i == selected);
}

void UIIntegratedStore::SetTab(E_STORE_TAB tab) {
    // The look changes first, so the tab is marked as selected even when there is no view or
    // content to scroll.
    ShowTab(tab);
    auto* view = uiScrollView.Get();
    if (!view) return;
    float value = 0;
    if (tab == E_STORE_TAB_PANKORO) {
        value = 1;
    } else if (tab == E_STORE_TAB_GEM) {
        float w = 0, h = 0;
        if (!Measure(w, h)) return;
        value = static_cast<float>(PackageCount()) * kBannerWidth / (w - h);
    }
    // The quotient can pass 1 when the banners make up nearly all of the content, so it is held to
    // the scroll range.
    view->SetDragAmount(std::clamp(value, 0.0f, 1.0f), 0);
}

// Follows the player's scrolling: the drag amount picks the tab, and the labels are rewritten just
// when the tab differs from the current one.
void UIIntegratedStore::Update() {
    auto* view = uiScrollView.Get();
    if (!m_doUpdate || !view) return;
    const float v = view->DragAmount().x;
    if (v < m_fGemScrollMinValue) {
        if (m_eStoreTab != E_STORE_TAB_PACKAGE) ShowTab(E_STORE_TAB_PACKAGE);
    } else if (v < m_fPankoroScrollMinValue) {
        if (m_eStoreTab != E_STORE_TAB_GEM) ShowTab(E_STORE_TAB_GEM);
    } else if (v > m_fPankoroScrollMinValue && m_eStoreTab != E_STORE_TAB_PANKORO) {
        ShowTab(E_STORE_TAB_PANKORO);
    }
}

// ---- clicks ------------------------------------------------------------------------------------

void UIIntegratedStore::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_PackageShop") return SetTab(E_STORE_TAB_PACKAGE);
    if (name == "Button_GemShop") return SetTab(E_STORE_TAB_GEM);
    if (name == "Button_PankoroShop") return SetTab(E_STORE_TAB_PANKORO);
    if (PurchaseTerms::Open(name)) return;
    // Package banners are asked before the button names below, so a click they take does not also
    // reach the gem or medal purchase.
    if (OnClickedPackageBanner(obj, SlotNum)) return;
    if (name == "Button_Buy") return OnClickedBuyGem(obj, SlotNum);
    if (name == "Button_Purchase" || name == "Button_PurchaseLuckyBox" || name == "Button_Limit_Info" ||
        name == "Button_FullTouch")
        OnClickedPankoroStore(obj, SlotNum);
}

void UIIntegratedStore::OnClickedBuyGem(engine::Node* obj, int slot) {
    if (!obj || obj->Name() != "Button_Buy") return;
    auto found = m_dicBuyGemInfo.find(slot);
    // The slot comes from the button's relay; one without a product in the current filling buys
    // nothing.
    if (found == m_dicBuyGemInfo.end()) return;
    PurchaseRow row = GemPurchaseRow(found->second, m_dicBuyGemInfo);
    row.seller = "UIIntegratedStore";
    row.onFinished = [](const std::string& packageId) {
        // What follows a finished order, whether or not the store still stands.
        PlayerChanges::Get().firstPurchaseMade();
        // The cached starter event must go before the refresh, or UpdateStarterPackage would find
        // it again and put the bought package back on sale.
        if (packageId == kStarterPackage) {
            NetworkControl::RemoveCachedMessage<Velmor::Event::StartGemEvent_NotiPush>();
            PlayerChanges::Get().offerMarksChanged();
        }
        // The store is looked up when the order finishes, as the one that started it may have
        // closed in the meantime.
        if (instance) instance->RefreshIntegratedSore();
    };
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

void UIIntegratedStore::RefreshIntegratedSore() {
    // Clicks are off while the old contents wait to be replaced. Both the answer and the failure
    // handler turn them on again; an exit without that would leave the store unresponsive.
    SetClickable(false);
    // The medal discount held is the one of the last reading: a discount that has ended since
    // is not sent again, and would keep its price on the shop.
    NetworkControl::RemoveCachedMessage<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
    engine::Ref<UIIntegratedStore> self(this);
    Velmor::NetworkManager::Instance().Request<EnterIntegratedStoreRes>(
        EnterIntegratedStoreReq(),
        {this,
         [this](const EnterIntegratedStoreRes& res) {
             SetClickable(true);
             // Unlike Open, this sets no tab after filling: Update picks it from the scroll
             // position, using the new thresholds.
             if (instance == this) SetInfo(res);
         }},
        {this, [this](Velmor::RequestEnd) { SetClickable(true); }});
}
