/*
 * Shows a long list through a small set of reusable objects. The data index an object holds
 * decides both what the owner's callback fills in and which cell the object takes, so filling
 * comes first and placing after it. When the node has moved, its offset is compared with the
 * previous one, the index due at the leading or trailing object is worked out, one line of objects
 * is rotated and those with a changed index are refilled. Two inactive markers give the scroll
 * bounds, so they move before the scroll bars are updated.
 */
#include "game/ui/vx_scroll_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"

using namespace engine;

namespace {
// lo when v < lo, else hi when v > hi, else v: callers pass lo > hi at the ends of a list.
int ClampLoFirst(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float ClampLoFirst(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// NaN fails both tests and comes back as NaN, so a caller that may divide zero by zero has to
// check the result.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Conversion toward zero that turns NaN and infinities into 0 rather than into garbage.
int Trunc(float v) { return std::isfinite(v) ? static_cast<int>(v) : 0; }
}  // namespace

void ListItemBase::Describe(Type<ListItemBase>&) {}
void VXUIListItem::Describe(Type<VXUIListItem>& type) {
    type.Base<ListItemBase>().Field("Index", &VXUIListItem::Index);
}

void VXUIScrollView::Describe(Type<VXUIScrollView>& type) {
    type.Base<UIScrollView>()
        .Field("cellWidth", &VXUIScrollView::cellWidth)
        .Field("cellHeight", &VXUIScrollView::cellHeight)
        .Field("lineCount", &VXUIScrollView::lineCount)
        .Field("itemTemplate", &VXUIScrollView::_itemTemplate);
}

// ---- geometry ----------------------------------------------------------------------------------

Vec2 VXUIScrollView::CellOrigin() const {
    UIPanel* panel = Panel();
    Vec4 clip = panel ? panel->BaseClipRegion() : Vec4(0, 0, 0, 0);
    float softY = panel ? panel->ClipSoftness().y : 0;
    // The clip region is a centre (x, y) and a size (z, w). A 400 x 600 region around 0, 0 with
    // cells of 100 and no softness gives (-150, 250).
    return {clip.x - (clip.z - cellWidth) * 0.5f, clip.y + (clip.w - cellHeight + softY) * 0.5f};
}

int VXUIScrollView::maxCol() const {
    if (movement == UIScrollMovement::Vertical) return std::max(1, lineCount);
    UIPanel* panel = Panel();
    // Partly visible cells count, hence the rounding up: a region 450 wide with cells of 100 gives
    // 5 columns. Without a panel the result is 1.
    return std::max(1, static_cast<int>(std::ceil((panel ? panel->BaseClipRegion().z : 0) / cellWidth)));
}

int VXUIScrollView::maxRow() const {
    if (movement != UIScrollMovement::Vertical) return std::max(1, lineCount);
    UIPanel* panel = Panel();
    return std::max(1, static_cast<int>(std::ceil((panel ? panel->BaseClipRegion().w : 0) / cellHeight)));
}

int VXUIScrollView::LineLength() const { return movement == UIScrollMovement::Vertical ? maxCol() : maxRow(); }

float VXUIScrollView::ViewHeight() const {
    UIPanel* panel = Panel();
    return panel ? panel->FinalClipRegion().height : 0;
}

float VXUIScrollView::ViewWidth() const {
    UIPanel* panel = Panel();
    return panel ? panel->FinalClipRegion().width : 0;
}

// Indices run across the lines first, then along the scroll direction: with 3 columns in a
// vertical view, index 7 lies in column 7 % 3 = 1, row 7 / 3 = 2.
Vec3 VXUIScrollView::CellPosition(int index) const {
    if (movement == UIScrollMovement::Unrestricted) return {0, 0, 0};
    Vec2 o = CellOrigin();
    int column, row;
    if (movement == UIScrollMovement::Vertical) {
        column = index % maxCol(), row = index / maxCol();
    } else {
        column = index / maxRow(), row = index % maxRow();
    }
    return {o.x + cellWidth * column, o.y - cellHeight * row, 0};
}

// ---- items ---------------------------------------------------------------------------------------

VXUIListItem* VXUIScrollView::MakeItem() {
    Node* prototype = _itemTemplate.Get();
    if (!prototype) {
        Log::Error("VXUIScrollView {}: no item template", node().Name());
        return nullptr;
    }
    Node* obj = engine::Instantiate(*prototype, GetNode());
    obj->SetActive(true);
    if (!obj->GetComponent<UIDragScrollView>()) obj->AddComponent<UIDragScrollView>()->SetScrollView(this);
    auto* item = obj->GetComponent<VXUIListItem>();
    if (!item) item = obj->AddComponent<VXUIListItem>();
    return item;
}

void VXUIScrollView::Fill(VXUIListItem* item, int index) {
    if (!item) return;
    // Set before the callback runs, so the callback already reads the new index from the item.
    item->SetIndex(index);
    if (callbackMethod) {
        auto callback = callbackMethod;  // the owner may Init again from inside
        callback(item, index);
    }
}

bool VXUIScrollView::KeepItems(int count) {
    // Objects destroyed elsewhere leave empty references. They go first, because the code below
    // dereferences entries without a check.
    std::erase_if(items, [](const Ref<VXUIListItem>& r) { return !r; });
    std::erase_if(_spare, [](const Ref<VXUIListItem>& r) { return !r; });
    // Surplus objects leave the list, so scrolling never hands them an index.
    while (static_cast<int>(items.size()) > count) {
        items.back()->GetNode()->SetActive(false);
        _spare.push_back(items.back());
        items.pop_back();
    }
    for (int i = 0; i < count; ++i) {
        VXUIListItem* item = nullptr;
        if (i < static_cast<int>(items.size())) {
            item = items[i].Get();
        } else if (!_spare.empty()) {
            item = _spare.back().Get();
            _spare.pop_back();
            items.emplace_back(item);
        } else {
            item = MakeItem();
            if (!item) return false;
            items.emplace_back(item);
        }
        item->GetNode()->SetActive(true);
    }
    Relink();
    return true;
}

void VXUIScrollView::Relink() {
    VXUIListItem* prev = nullptr;
    for (auto& ref : items) {
        VXUIListItem* item = ref.Get();
        item->Prev = Ref<ListItemBase>(prev);
        // Cleared for each item and set again when its successor comes by, so only the last one
        // ends without a Next.
        item->Next.Reset();
        if (prev) prev->Next = Ref<ListItemBase>(item);
        prev = item;
    }
}

int VXUIScrollView::GetMakeCount() {
    if (hasForcedMakeCount) return forcedMakeCount;
    // Called for its side effect: it refreshes minShowCount, which the next line reads.
    IsLessThanRegion();
    return std::min(itemCount, minShowCount);
}

bool VXUIScrollView::IsLessThanRegion() {
    // One line more than the view holds, so a partly scrolled view is covered at both edges. One
    // column of cells 100 high in a region of 600 needs 1 * (6 + 1) = 7 objects.
    minShowCount = movement == UIScrollMovement::Vertical ? maxCol() * (maxRow() + 1) : maxRow() * (maxCol() + 1);
    return minShowCount >= itemCount;
}

// The callback is replaced even when count is 0, while the count and the objects stay. itemCount
// is set before GetMakeCount, which limits the objects by it, and the fills come before
// UpdatePosition, which reads the new indices.
void VXUIScrollView::Init(int count, ChangeIndexDelegate callback) {
    callbackMethod = std::move(callback);
    if (count == 0) return;
    itemCount = count;
    SetTemplate(count);
    int make = GetMakeCount();
    if (!KeepItems(make)) return;
    for (int i = 0; i < make; ++i) Fill(items[i].Get(), i);
    UpdatePosition();
}

// Makes or reuses an object only while fewer than minShowCount are in the list. With 7 of 7
// present, an eighth item just raises the count and moves the end marker; scrolling later hands
// its index to an object.
void VXUIScrollView::AddItem() {
    IsLessThanRegion();
    if (static_cast<int>(items.size()) < minShowCount) {
        VXUIListItem* item = nullptr;
        if (!_spare.empty()) {
            item = _spare.back().Get();
            _spare.pop_back();
            item->GetNode()->SetActive(true);
        } else {
            item = MakeItem();
        }
        if (item) {
            int index = static_cast<int>(items.size());
            items.emplace_back(item);
            Relink();
            Fill(item, index);
        }
    }
    ++itemCount;
    SetTemplate(itemCount);
    UpdateScrollbars();
    UpdatePosition();
}

void VXUIScrollView::AddItem(int index) {
    if (index == -1 || index >= itemCount) return AddItem();
    IsLessThanRegion();
    auto at = std::find_if(items.begin(), items.end(), [&](const Ref<VXUIListItem>& r) { return r->Index == index; });
    if (at != items.end()) {
        if (static_cast<int>(items.size()) < minShowCount) {
            VXUIListItem* item = MakeItem();
            if (item) {
                size_t position = static_cast<size_t>(at - items.begin());
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), Ref<VXUIListItem>(item));
                Relink();
                Fill(item, index);
                // Later objects move up by one: inserting at 2 among 0 to 4 makes the old 2, 3 and
                // 4 show 3, 4 and 5.
                for (size_t k = position + 1; k < items.size(); ++k) Fill(items[k].Get(), items[k]->Index + 1);
            }
        } else {
            // No object is added when there are enough. The indices stay, but the data behind them
            // has shifted, so all objects are filled again.
            UpdateItem();
        }
    }
    ++itemCount;
    SetTemplate(itemCount);
    UpdateScrollbars();
    UpdatePosition();
}

void VXUIScrollView::RemoveAt(int index) {
    if (index == -1) return;
    if (VXUIListItem* item = GetItem(index)) RemoveItem(item);
}

// The refills call back with the shifted indices, so the owner's data must already be without the
// entry. Null or an item not in the list is ignored.
void VXUIScrollView::RemoveItem(VXUIListItem* item) {
    auto at = std::find_if(items.begin(), items.end(), [&](const Ref<VXUIListItem>& r) { return r.SameAs(item); });
    if (!item || at == items.end()) return;
    bool wasTail = at + 1 == items.end();
    // Every later item takes the index of the one before it.
    int index = item->Index;
    for (auto it = at + 1; it != items.end(); ++it) {
        Fill(it->Get(), index);
        // Fill has just set Index, so this counts on: removing 2 from 0 to 5 refills 3, 4 and 5 as
        // 2, 3 and 4.
        index = (*it)->Index + 1;
    }
    items.erase(at);
    --itemCount;
    IsLessThanRegion();
    if (itemCount < minShowCount) {
        engine::Destroy(item->GetNode());
    } else {
        VXUIListItem* head = headItem();
        VXUIListItem* tail = tailItem();
        // At the end of the data the object comes back at the front; with the head at
        // index 0 there is no index before it, so it goes on at the end.
        bool atEnd = wasTail || (tail && tail->Index >= itemCount - 1);
        // Example: 20 items, objects on 13 to 19, and 15 is removed. The later ones become 15 to
        // 18, 18 is the last index of 19 items, and the object returns at the front with 12.
        if (atEnd && head && head->Index > 0) {
            items.insert(items.begin(), Ref<VXUIListItem>(item));
            Relink();
            Fill(item, head->Index - 1);
            Vec3 p = node().LocalPosition();
            auto* spring = UISpringPanel::Begin(GetNode(), Vec2(p) + ConstrainOffset(), kSpringStrength);
            spring->onFinished.AddOnce(Callback<>(this, &VXUIScrollView::UpdateCurrentPosition));
        } else {
            items.emplace_back(item);
            Relink();
            Fill(item, tail ? tail->Index + 1 : 0);
        }
    }
    Relink();
    // With no items and a single line, (count - 1) / lineCount would be -1 and put the end marker
    // one cell before the first, so the markers stay where they are.
    if (itemCount > 0) SetTemplate(itemCount);
    UpdateScrollbars();
    UpdatePosition();
    CheckBoundary();
}

// Does nothing when no object shows firstIndex. When only secondIndex is out of view, the object
// at firstIndex is filled again in place, since its data may have changed.
void VXUIScrollView::ChangeItem(int firstIndex, int secondIndex) {
    int p = -1, q = -1;
    for (size_t k = 0; k < items.size() && (p < 0 || q < 0); ++k) {
        if (items[k]->Index == firstIndex && p < 0)
            p = static_cast<int>(k);
        else if (items[k]->Index == secondIndex && q < 0)
            q = static_cast<int>(k);
    }
    if (p < 0) return;
    if (q >= 0) {
        // The two objects trade places and indices; the one that showed firstIndex is filled first.
        std::swap(items[p], items[q]);
        Relink();
        // After the swap, slot q holds the object that showed firstIndex. For ChangeItem(1, 4) it
        // is filled with 4, then the other one with 1.
        Fill(items[q].Get(), secondIndex);
        Fill(items[p].Get(), firstIndex);
    } else {
        Fill(items[p].Get(), items[p]->Index);
    }
    UpdatePosition();
}

void VXUIScrollView::UpdateItem() {
    // Walks a copy, because a callback may change the list meanwhile.
    for (auto& ref : std::vector<Ref<VXUIListItem>>(items))
        if (VXUIListItem* item = ref.Get()) Fill(item, item->Index);
}

// Takes the spares as well. The item count, the markers and the callback are kept.
void VXUIScrollView::RemoveAll() {
    for (auto& list : {&items, &_spare})
        for (auto& ref : *list)
            if (VXUIListItem* item = ref.Get()) engine::Destroy(item->GetNode());
    items.clear();
    _spare.clear();
}

VXUIListItem* VXUIScrollView::GetItem(int index) const {
    if (index == -1) {
        Log::Error("index is -1");
        return nullptr;
    }
    for (auto& ref : items)
        if (ref && ref->Index == index) return ref.Get();
    return nullptr;
}

VXUIListItem* VXUIScrollView::GetNThItem(int nTh) const {
    return nTh >= 0 && nTh < static_cast<int>(items.size()) ? items[nTh].Get() : nullptr;
}

// Counts lines scrolled past, whatever lineCount is: at y = 250 with cells 100 high the result is
// 2.
int VXUIScrollView::GetCurrentItemIndex() const {
    Vec3 p = node().LocalPosition();
    if (movement == UIScrollMovement::Vertical) return Trunc(std::abs(p.y) / cellHeight);
    if (movement == UIScrollMovement::Horizontal) return Trunc(std::abs(p.x) / cellWidth);
    return 0;
}

// ---- bounds, placement and recycling -----------------------------------------------------------------

void VXUIScrollView::SetTemplate(int count) {
    for (auto* marker : {&firstTemplate, &lastTemplate}) {
        // The copies are made once and afterwards only moved.
        if (*marker || !_itemTemplate) continue;
        Node* copy = engine::Instantiate(*_itemTemplate, GetNode());
        copy->SetName(marker == &firstTemplate ? "first rect" : "last rect");
        copy->SetActive(false);
        *marker = Ref<Node>(copy);
    }
    Vec2 o = CellOrigin();
    if (Node* first = firstTemplate.Get()) first->SetLocalPosition(Vec3(o, 0));
    if (Node* last = lastTemplate.Get()) {
        // The line of the last item: 10 items in 3 columns give (10 - 1) / 3 = 3, the fourth row.
        // The marker takes the last column there, so the bounds span the full width even when that
        // row is partly filled.
        int line = (count - 1) / std::max(1, lineCount);
        if (movement == UIScrollMovement::Vertical)
            last->SetLocalPosition(Vec3(o.x + cellWidth * (lineCount - 1), o.y - cellHeight * line, 0));
        else
            last->SetLocalPosition(Vec3(o.x + cellWidth * line, o.y - cellHeight * (lineCount - 1), 0));
    }
    CalcTotalLength();
}

Rect VXUIScrollView::CalculateRelativeWidgetBounds2() const {
    Node* first = firstTemplate.Get();
    Node* last = lastTemplate.Get();
    if (!first || !last) return {0, 0, 0, 0};
    Rect a = RelativeWidgetBounds(node(), *first, true);
    Rect b = RelativeWidgetBounds(node(), *last, true);
    // One empty marker box makes the whole result empty, as joining it with the other would give
    // bounds that do not match the content.
    if ((a.width == 0 && a.height == 0) || (b.width == 0 && b.height == 0)) return {0, 0, 0, 0};
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void VXUIScrollView::CalcTotalLength() {
    Node* first = firstTemplate.Get();
    Node* last = lastTemplate.Get();
    if (!first || !last) return;
    Vec3 f = first->LocalPosition(), l = last->LocalPosition();
    totalLength =
        movement == UIScrollMovement::Vertical ? std::abs(l.y) - std::abs(f.y) : std::abs(l.x) - std::abs(f.x);
}

void VXUIScrollView::UpdateCurrentPositionRatio() {
    // Offsets run against the node. A vertical list scrolled 300 towards its end has its node 300
    // higher and gives -300; with a totalLength of 1200 the ratio is -0.25. A horizontal list
    // gives positive values.
    Vec3 offset = firstPosition - node().LocalPosition();
    currentPosition = movement == UIScrollMovement::Vertical ? offset.y : offset.x;
    currentPositionRatio = totalLength != 0 ? currentPosition / totalLength : 0;
}

void VXUIScrollView::UpdatePosition() {
    for (auto& ref : items) {
        VXUIListItem* item = ref.Get();
        if (!item) continue;
        item->GetNode()->SetLocalPosition(CellPosition(item->Index));
        item->GetNode()->SetName(Format("item index:{0}", item->Index));
    }
}

void VXUIScrollView::UpdateCurrentPosition() {
    // Noted first, even for an empty list, so LateUpdate does not repeat the work for the same
    // position.
    _lastSeen = node().LocalPosition();
    if (items.empty()) return;
    UpdateCurrentPositionRatio();
    Vec3 offset = firstPosition - node().LocalPosition();
    const int count = static_cast<int>(items.size());
    auto toHead = [&](int headIndex) {
        if (VXUIListItem* head = headItem(); head && head->Index != headIndex) {
            HeadToTail();
            SetIndexHeadtoTail(headIndex);
            UpdatePosition();
        }
    };
    auto toTail = [&](int tailIndex) {
        if (VXUIListItem* tail = tailItem(); tail && tail->Index != tailIndex) {
            TailToHead();
            SetIndexTailtoHead(tailIndex);
            UpdatePosition();
        }
    };
    if (movement == UIScrollMovement::Vertical) {
        if (offset.y > prevPosition.y) {
            float h = ViewHeight();
            // A rising offset means scrolling back to the start, so the tail is worked out. One
            // column, a view of 600, cells of 100 and offset -250 give Trunc(9.5) - 1 = 8. The
            // lower bound count - 1 keeps the head from going below 0.
            toTail(ClampLoFirst(maxCol() * Trunc((h - offset.y) / cellHeight + 1) - 1, count - 1, itemCount - 1));
        } else {
            // The same place reached from above gives head Trunc(2.5) = 2, and 7 objects again
            // cover 2 to 8. The upper bound keeps the tail inside the data: with 20 items the head
            // stops at 13.
            toHead(ClampLoFirst(maxCol() * Trunc(-offset.y / cellHeight), 0, itemCount - count));
        }
    } else if (movement == UIScrollMovement::Horizontal) {
        // Horizontal offsets have the opposite sign, so a rising one means scrolling towards the
        // end and the head is worked out here.
        if (offset.x > prevPosition.x) {
            toHead(ClampLoFirst(maxRow() * Trunc(offset.x / cellWidth), 0, itemCount - count));
        } else {
            float w = ViewWidth();
            toTail(ClampLoFirst(maxRow() * Trunc((offset.x + w) / cellWidth - 1) + 1, count - 1, itemCount - 1));
        }
    }
    // Holds an offset, not a node position. It is stored last because the branches above need the
    // one from the previous update.
    prevPosition = offset;
}

// Moves one line of objects to the back in their order. They keep their old indices until
// SetIndexHeadtoTail runs.
void VXUIScrollView::HeadToTail() {
    for (int n = LineLength(); n > 0 && items.size() > 1; --n) {
        Ref<VXUIListItem> head = items.front();
        items.erase(items.begin());
        items.push_back(head);
    }
    Relink();
}

void VXUIScrollView::TailToHead() {
    for (int n = LineLength(); n > 0 && items.size() > 1; --n) {
        Ref<VXUIListItem> tail = items.back();
        items.pop_back();
        items.insert(items.begin(), tail);
    }
    Relink();
}

// Numbers the objects upwards from the head and fills only those that differ. With 0 to 6 and a
// new head of 1, the rotation leaves 1 to 6, 0 and only the last is filled, as 7. A longer jump
// refills more of them, so a single rotation is enough for any distance.
void VXUIScrollView::SetIndexHeadtoTail(int headIndex) {
    for (size_t k = 0; k < items.size(); ++k)
        if (VXUIListItem* item = items[k].Get(); item && item->Index != headIndex + static_cast<int>(k))
            Fill(item, headIndex + static_cast<int>(k));
}

// Counts down from the tail instead: 1 to 7 with a new tail of 6 stand as 7, 1 to 6 after the
// rotation, and only the first is filled, as 0.
void VXUIScrollView::SetIndexTailtoHead(int tailIndex) {
    for (size_t k = 0; k < items.size(); ++k) {
        VXUIListItem* item = items[items.size() - 1 - k].Get();
        if (item && item->Index != tailIndex - static_cast<int>(k)) Fill(item, tailIndex - static_cast<int>(k));
    }
}

// ---- moving ------------------------------------------------------------------------------------------------

void VXUIScrollView::RefreshTransform() { node().SetLocalPosition(Vec3(0, 0, 0)); }

void VXUIScrollView::StopSpring() { DisableSpring(); }

void VXUIScrollView::MoveToNthItem(int index) {
    float amount;
    if (movement == UIScrollMovement::Vertical) {
        amount =
            ClampLoFirst(cellHeight * index, 0.0f, std::fmod(ViewHeight(), cellHeight) + totalLength - 2 * cellHeight);
        // The amount is added to where the list stands now. Later items come into view by moving
        // the content up, or left in a horizontal view, hence the two signs.
        MoveRelative(Vec2(0, amount));
    } else if (movement == UIScrollMovement::Horizontal) {
        amount = ClampLoFirst(cellWidth * index, 0.0f, totalLength);
        MoveRelative(Vec2(-amount, 0));
    }
}

void VXUIScrollView::MoveToNthItemImmediately(int destIndex, bool ignoreRegion) {
    if (movement == UIScrollMovement::Unrestricted) return;
    // Compares whole lines: a list at y = 250 with cells of 100 already counts as being at 2 and
    // is not moved to 200.
    if (GetCurrentItemIndex() != destIndex) {
        bool vertical = movement == UIScrollMovement::Vertical;
        float cell = vertical ? cellHeight : cellWidth;
        float view = vertical ? ViewHeight() : ViewWidth();
        float s = vertical ? node().LocalPosition().y : -node().LocalPosition().x;
        const bool fits = IsLessThanRegion();
        // s is the distance already scrolled, so this is what remains: item 5 with cells of 100
        // and s = 200 leaves 300.
        float a = !ignoreRegion && fits ? 0 : cell * destIndex - s;
        // A list that fits its view has no end to stop at: the item asked for goes first all the same.
        float amount = ignoreRegion && fits
                           ? std::max(a, 0.0f)
                           : ClampLoFirst(a, 0.0f, std::fmod(view, cell) + totalLength - cell * (GetMakeCount() - 3));
        MoveRelative(vertical ? Vec2(0, amount) : Vec2(-amount, 0));
    }
    // Done even without a move, since a spring still running would carry the list away.
    StopSpring();
}

// dest counts cells and may be fractional: 2.5 with cells of 100 asks for 250.
void VXUIScrollView::MoveToRatioItemImmediately(float dest, bool ignoreRegion) {
    if (movement == UIScrollMovement::Unrestricted) return;
    bool vertical = movement == UIScrollMovement::Vertical;
    float cell = vertical ? cellHeight : cellWidth;
    float view = vertical ? ViewHeight() : ViewWidth();
    float s = vertical ? node().LocalPosition().y : -node().LocalPosition().x;
    float a = cell * dest - s;
    if (!ignoreRegion && IsLessThanRegion()) a = 0;
    float amount = ClampLoFirst(a, 0.0f, std::max(cell * itemCount - view, 0.0f));
    MoveRelative(vertical ? Vec2(0, amount) : Vec2(-amount, 0));
    StopSpring();
}

void VXUIScrollView::CheckBoundary() {
    // A tiny glide, so that the next momentum step checks the bounds again.
    if (movement == UIScrollMovement::Vertical)
        SetMomentum(Vec2(0, kBoundaryNudge));
    else if (movement == UIScrollMovement::Horizontal)
        SetMomentum(Vec2(kBoundaryNudge, 0));
}

bool VXUIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    Vec2 offset = ConstrainOffset();
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    // This is the squared length, so a correction of up to one unit is left alone. The axes not
    // asked for were zeroed before and cannot trigger one.
    if (glm::dot(offset, offset) <= 1) return false;
    if (instant || dragEffect != UIDragEffect::MomentumAndSpring) {
        // Goes through MoveRelative so the objects are recycled too. Momentum and spring stop
        // afterwards, or they would go on moving the content.
        MoveRelative(offset);
        SetMomentum(Vec2(0, 0));
        DisableSpring();
    } else {
        Vec3 p = node().LocalPosition();
        Vec2 target(std::nearbyint(p.x + offset.x), std::nearbyint(p.y + offset.y));  // halves to even
        UISpringPanel::Begin(GetNode(), target, kSpringStrength);
    }
    return true;
}

void VXUIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
    UIScrollView::SetDragAmount(x, y, updateScrollbars);
    UpdateCurrentPosition();
}

void VXUIScrollView::MoveRelative(Vec2 relative) {
    // The base class goes first, because the update reads the position it leaves.
    UIScrollView::MoveRelative(relative);
    UpdateCurrentPosition();
}

void VXUIScrollView::UpdateScrollbars() {
    UIPanel* panel = Panel();
    if (!panel) return;
    Rect clip = panel->FinalClipRegion();
    Rect b = Bounds();
    if (auto* bar = HorizontalScrollBar())
        UpdateScrollbar(bar, clip.x - b.x, b.x + b.width - (clip.x + clip.width), b.width, clip.width, false);
    if (auto* bar = VerticalScrollBar())
        // Overhangs below and above, in y-up order: inverted, the top of the list reads 0 as the
        // toolkit's drag amount does.
        UpdateScrollbar(bar, clip.y - b.y, b.y + b.height - (clip.y + clip.height), b.height, clip.height, true);
}

// contentMin and contentMax are the lengths of content beyond the two edges of the view. Content
// of 1000 in a view of 400 with 150 and 450 hidden gives shares 0.15 and 0.45, a value of 0.15 /
// 0.6 = 0.25 and a bar size of 1 - 0.6 = 0.4.
void VXUIScrollView::UpdateScrollbar(UIProgressBar* slider, float contentMin, float contentMax, float contentSize,
                                     float viewSize, bool inverted) {
    if (!slider) return;
    float a, b;
    if (contentSize > viewSize) {
        a = Clamp01(contentMin / contentSize), b = Clamp01(contentMax / contentSize);
    } else {
        // Content that fits has free space instead of overhangs, which arrives as negative
        // numbers, hence the changed signs.
        a = Clamp01(-contentMin / contentSize), b = Clamp01(-contentMax / contentSize);
    }
    // Empty content can give 0 / 0, and that NaN passes through Clamp01.
    if (!std::isfinite(a)) a = 0;
    if (!std::isfinite(b)) b = 0;
    float sum = a + b;
    float value = sum > 0.001f ? a / sum : (inverted ? 0.0f : 1.0f);
    // The vertical bar passes the part below first: 450 below and 150 above give 0.75, turned into
    // 0.25 from the top.
    if (inverted && sum > 0.001f) value = 1 - value;
    slider->SetValue(value, false);
    // Content that fits: the bar's share comes from the overhangs once more.
    if (contentSize <= viewSize && contentSize > 0) sum = Clamp01(a / contentSize) + Clamp01(b / contentSize);
    // A plain progress bar takes only the value. A fixed size above 0 replaces the computed one.
    if (auto* bar = dynamic_cast<UIScrollBar*>(slider)) bar->SetBarSize(fixedScrollBar > 0 ? fixedScrollBar : 1 - sum);
}

void VXUIScrollView::Start() {
    UIScrollView::Start();
    // The zero point of all later offsets, read after the base class has started.
    firstPosition = prevPosition = node().LocalPosition();
    // prevPosition holds offsets: none yet.
    prevPosition = Vec3(0, 0, 0);
}

// _lastSeen starts far away, so the first call updates unless a move already has.
void VXUIScrollView::LateUpdate() {
    // Springs move the node without going through MoveRelative.
    if (node().LocalPosition() != _lastSeen) UpdateCurrentPosition();
}

MABREL_COMPONENT(ListItemBase)
MABREL_COMPONENT(VXUIListItem)
MABREL_COMPONENT(VXUIScrollView)
