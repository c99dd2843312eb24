/*
 * Shows a scrolling list of records while only those near the view have a row object, borrowed
 * from a pool. Records, their order and the standing rows are kept in three containers that share
 * one key, and a record's place on screen comes from its rank in dicKeyList, not from its key.
 * Init has to run first, since it finds the nodes and notes where the view starts. Scrolling then
 * leads through OnRelativeMove and ComputeRange to Refresh, whose Pass hands out, refills or takes
 * back rows and finally places them. Adding or changing a record shows nothing until a refresh or,
 * for standing rows, UpdateInfo.
 */
#include "game/ui/ui_list_base.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"
#include "game/content/resource_manager.h"
#include "game/core/pools.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
// Truncates toward zero; a NaN or infinite quotient (a zero cell) counts as 0.
int Trunc(float v) { return std::isfinite(v) ? static_cast<int>(v) : 0; }

// The next-frame half of a refresh: marks the list as shown once it has rows.
Routine MarkInitedNextFrame(std::weak_ptr<UIListBase*> alive) {
    // The list may be destroyed during the wait, so it is reached again through the weak pointer
    // and not through a plain one.
    co_await NextFrame();
    if (auto list = alive.lock(); list && *list && (*list)->ShownCount() > 0) (*list)->m_bInited = true;
}
}  // namespace

// The shared cell holds the list's address. Callbacks and routines keep weak pointers to it, which
// lets them outlive the list without touching it.
UIListBase::UIListBase() : _alive(std::make_shared<UIListBase*>(this)) {}

// A callback that has already locked the cell keeps it alive past this point, so the address
// inside is cleared as well.
UIListBase::~UIListBase() { *_alive = nullptr; }

// Both answers are false without a scroll view or with another kind of movement. CellAlong,
// ViewSize and CellPosition then take the vertical branch.
bool UIListBase::Horizontal() const { return scrollView && scrollView->movement == UIScrollMovement::Horizontal; }
bool UIListBase::Vertical() const { return scrollView && scrollView->movement == UIScrollMovement::Vertical; }

// The step from one line to the next along the scroll direction. It is 0 without a grid;
// ComputeRange divides by it and relies on Trunc to turn the result into 0.
float UIListBase::CellAlong() const {
    if (!listGrid) return 0;
    return Horizontal() ? listGrid->cellWidth : listGrid->cellHeight;
}

float UIListBase::ViewSize() const {
    if (!clipPanel) return 0;
    // The clip region holds its width in z and its height in w.
    Vec4 clip = clipPanel->BaseClipRegion();
    return Horizontal() ? clip.z : clip.w;
}

// Gives the place of rank r, with lines of maxPerLine cells across the scroll direction, or a
// single file when that is 0. For 3 per line and cells of 100 by 80, rank 7 lands at (100, -160)
// in a vertical list and at (200, -80) in a horizontal one. Rows run downwards, hence the negative
// y.
Vec3 UIListBase::CellPosition(int r) const {
    const int m = listGrid ? listGrid->maxPerLine : 0;
    const float W = listGrid ? listGrid->cellWidth : 0, H = listGrid ? listGrid->cellHeight : 0;
    if (Horizontal()) {
        if (m > 0) return {W * static_cast<float>(r / m), -H * static_cast<float>(r % m), kRowZ};
        return {W * static_cast<float>(r), 0, kRowZ};
    }
    if (m > 0) return {W * static_cast<float>(r % m), -H * static_cast<float>(r / m), kRowZ};
    return {0, -H * static_cast<float>(r), kRowZ};
}

Rect UIListBase::ContentBounds() const {
    if (!clip_Parent) return {};
    // The widgets in the view: the rows that stand (gliding ones too) and anything else it holds.
    Rect b = RelativeWidgetBounds(*clip_Parent, *clip_Parent, true);
    Node* parent = objListGrid ? objListGrid.Get() : objRoot.Get();
    if (!objListOri || !parent) return b;
    // Every row is a copy of the template at scale 1 on its rank's cell: the content reaches from
    // the first rank's row to the last's, and across a line from its first to its last column.
    // An empty list rests as one of a single row does.
    const Rect row = RelativeWidgetBounds(*objListOri, *objListOri, true);
    const int n = std::max(GetInfoCount(), 1), m = listGrid ? listGrid->maxPerLine : 0;
    Vec2 lo{0, 0}, hi{0, 0};
    bool any = false;
    // Four ranks are enough to find the outline: the first, the last, the end of the first line
    // and the start of the last line. With 8 records and 3 per line these are 0, 7, 2 and 6. The
    // short last line alone would miss the third column.
    for (int r : {0, n - 1, m > 0 ? std::min(n, m) - 1 : 0, m > 0 ? (n - 1) / m * m : 0}) {
        const Vec3 cell = CellPosition(r);
        for (Vec2 corner : {row.Min(), row.Max()}) {
            // The rows' parent and the view may have different origins and scales, so each corner
            // goes through world space.
            Vec2 at = clip_Parent->WorldToLocal(parent->LocalToWorld(Vec2(cell) + corner));
            lo = any ? glm::min(lo, at) : at;
            hi = any ? glm::max(hi, at) : at;
            any = true;
        }
    }
    // An empty rectangle is left out, since its corner at the origin would stretch the result.
    if (b.width > 0 || b.height > 0) {
        lo = glm::min(lo, b.Min());
        hi = glm::max(hi, b.Max());
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// With a null node only objRoot is set, and the other methods then find no view, pool or template
// to work on. The template and grid are looked up below obj by fixed names, and each may be
// absent.
void UIListBase::Init(Node* obj, int poolSize) {
    objRoot = Ref<Node>(obj);
    if (!obj) return;
    poolKey = obj->Name();
    Node* poolNode = obj->AddChild(obj->Name() + "Pool");
    listGameObjectPool = Ref<GameObjectPool>(poolNode->AddComponent<GameObjectPool>());
    objListOri = Ref<Node>(YUUtils::FindGameObject(obj, ListOriName));
    listGameObjectPool->SetPoolSize(poolKey, objListOri.Get(), poolSize);
    if (objListOri) objListOri->SetActive(false);
    objListGrid = Ref<Node>(YUUtils::FindGameObject(obj, ListGridName));
    if (objListGrid) listGrid = Ref<UIGrid>(objListGrid->GetComponent<UIGrid>());
    // The list places its rows itself; the grid only lends its cell settings.
    if (listGrid) listGrid->SetEnabled(false);
    clip_Parent = Ref<Node>(YUUtils::FindGameObject(obj, ScrollViewName));
    if (clip_Parent) scrollView = Ref<UIScrollView>(clip_Parent->GetComponent<UIScrollView>());
    if (scrollView) {
        clipPanel = Ref<UIPanel>(scrollView->Panel());
        if (m_bRestrictInPanelCustom) {
            // The start until the list first stands at it (RefreshScrollView records it then).
            Vec3 p = clip_Parent->LocalPosition();
            // Halves to even, as the default rounding mode does.
            vecInitialScrollViewPos = {std::nearbyint(p.x), std::nearbyint(p.y), p.z};
        }
        std::weak_ptr<UIListBase*> alive = _alive;
        // Wraps a method for the scroll view's events, so that an event arriving after the list is
        // gone does nothing.
        auto relay = [alive](void (UIListBase::*method)()) {
            return Callback<>([alive, method] {
                if (auto list = alive.lock(); list && *list) ((*list)->*method)();
            });
        };
        scrollView->onDragStarted.Add(relay(&UIListBase::OnDragStarted));
        scrollView->onDragFinished.Add(relay(&UIListBase::OnDragFinished));
        scrollView->onStoppedMoving.Add(relay(&UIListBase::OnStoppedMoving));
        scrollView->onMove.Add(relay(&UIListBase::OnRelativeMove));
        // The view keeps its content inside itself by the rows of every record, not only by the
        // rows that stand near it: a glide, a pull and a reset find the list's true ends.
        scrollView->SetBoundsProvider([alive, view = clip_Parent] {
            if (auto list = alive.lock(); list && *list) return (*list)->ContentBounds();
            return view ? RelativeWidgetBounds(*view, *view, true) : Rect{};
        });
        // The zero point for ComputeRange and for every later jump. It is read from the view as it
        // stands now, so Init has to run before anything scrolls it.
        fInitialScrollValue = Horizontal() ? clip_Parent->LocalPosition().x : clip_Parent->LocalPosition().y;
    }
    if (clipPanel && (Horizontal() || Vertical()))
        fInitialScrollOffset = Horizontal() ? clipPanel->ClipOffset().x : clipPanel->ClipOffset().y;
    OnRelativeMove();
}

// Works out the ranks in view from the distance scrolled since Init, and tells whether they
// changed. Scrolling on lowers x in a horizontal list and raises y in a vertical one, hence the
// two signs. The range is not cut to the records: it may start below 0 or end past the last one,
// and Pass walks only ranks that exist.
bool UIListBase::ComputeRange() {
    if (!clip_Parent) return false;
    const float cell = CellAlong(), V = ViewSize();
    int c = Horizontal() ? Trunc((fInitialScrollValue - clip_Parent->LocalPosition().x) / cell)
                         : Trunc((clip_Parent->LocalPosition().y - fInitialScrollValue) / cell);
    const int m = listGrid ? listGrid->maxPerLine : 0;
    int first, last;
    if (m < 1) {
        first = c;
        // With cells of 100, a view of 450 and 250 scrolled, c is 2 and the range is 2 to 7. The
        // extra 1 covers the row cut by the far edge.
        last = c + Trunc(V / cell) + 1;
    } else {
        first = m * c;
        // The same view with 3 per line gives 6 to 21, as whole lines are counted.
        last = m * c + m * Trunc(V / cell + 1);
    }
    bool changed = first != m_nFirstIdx || last != m_nLastIdx;
    m_nFirstIdx = first;
    m_nLastIdx = last;
    return changed;
}

void UIListBase::OnRelativeMove() {
    // The view reports each small move; rows are gone through only when a cell boundary has been
    // crossed.
    if (ComputeRange()) Refresh(false);
}

// For jumps: the rows are gone through even when the range comes out the same.
void UIListBase::OnRelativeMoveNow() {
    ComputeRange();
    Refresh(false);
}

// A key already present keeps its old record and its rank. A new one goes to the end of the order.
void UIListBase::AddInfo(int nIdx, std::shared_ptr<UIListBaseInfo> baseInfo) {
    if (m_dicListInfo.contains(nIdx)) {
        Log::Error("ERROR! = Already Exist Key : {}", nIdx);
        return;
    }
    m_dicListInfo[nIdx] = std::move(baseInfo);
    dicKeyList.push_back(nIdx);
}

// Replaces the record and marks it, so that the next refresh or UpdateInfo fills its row again.
// The key must have come in through AddInfo: nothing is added to dicKeyList here, and only keys in
// that list get a row.
void UIListBase::ChangeInfo(int nIdx, std::shared_ptr<UIListBaseInfo> baseInfo) {
    if (baseInfo) baseInfo->isDirty = true;
    m_dicListInfo[nIdx] = std::move(baseInfo);
}

// Refills standing rows whose record is marked, without moving or creating any. A marked record
// without a row keeps its mark until it gets one.
void UIListBase::UpdateInfo() {
    for (int key : std::vector<int>(dicKeyList)) {
        auto info = m_dicListInfo.find(key);
        auto row = m_dicListObj.find(key);
        if (info == m_dicListInfo.end() || !info->second || !info->second->isDirty) continue;
        if (row == m_dicListObj.end() || !row->second) continue;
        if (setInfo) setInfo(row->second.Get(), *info->second);
        info->second->isDirty = false;
    }
}

UIListBaseInfo* UIListBase::GetInfo(int nIdx) const {
    auto it = m_dicListInfo.find(nIdx);
    return it == m_dicListInfo.end() ? nullptr : it->second.get();
}

Node* UIListBase::GetObj(int nIdx) const {
    auto it = m_dicListObj.find(nIdx);
    return it == m_dicListObj.end() ? nullptr : it->second.Get();
}

// Takes a place in the display order, unlike GetObj, which takes a key. The result is null for a
// rank outside the list and for a record that has no row at present.
Node* UIListBase::GetRankedObj(int nRank) const {
    if (nRank < 0 || nRank >= static_cast<int>(dicKeyList.size())) return nullptr;
    return GetObj(dicKeyList[nRank]);
}

UIScrollView* UIListBase::GetScrollView() const { return scrollView.Get(); }

void UIListBase::ReturnObject(Node* objRet) {
    if (listGameObjectPool && objRet) listGameObjectPool->ReturnObject(poolKey, objRet);
}

// The ranks behind the removed record move up by one, but the rows follow only with a refresh.
// Without bRefresh the gap stays until the next one.
void UIListBase::RemoveInfo(int nIdx, bool bRefresh, bool bResetPosition) {
    m_dicListInfo.erase(nIdx);
    std::erase(dicKeyList, nIdx);
    if (auto it = m_dicListObj.find(nIdx); it != m_dicListObj.end()) {
        ReturnObject(it->second.Get());
        m_dicListObj.erase(it);
    }
    if (bRefresh) {
        Refresh(bResetPosition);
        if (scrollView) scrollView->Press(false);
    }
}

// Unlike RemoveInfo, this does not give the row back to the pool: the object stays where it is and
// the list no longer knows it. A caller that still needs it must fetch it with GetObj beforehand.
void UIListBase::RemoveInfoFromList(int nIdx) {
    m_dicListInfo.erase(nIdx);
    m_dicListObj.erase(nIdx);
    std::erase(dicKeyList, nIdx);
}

void UIListBase::Refresh(bool bResetPosition) { RefreshAsync(bResetPosition); }

// The rows are handled before this returns; only m_bInited waits for the next frame. Where no host
// can run the routine, it is set at once. An empty list leaves the flag as it was.
void UIListBase::RefreshAsync(bool bResetPosition, std::function<void(Node*)> onAdded) {
    Pass(bResetPosition, onAdded);
    // The second step runs on the resource manager, which outlives every screen.
    Component* host = ResourceManager::instance();
    if (!host && uiRoot) host = uiRoot;
    if (host && host->CanHostRoutines())
        host->StartRoutine(MarkInitedNextFrame(_alive));
    else if (ShownCount() > 0)
        m_bInited = true;
}

// Takes each record in order and brings its row in line with the range: refill, hand out or take
// back. Null records get no new row.
void UIListBase::Pass(bool bResetPosition, const std::function<void(Node*)>& onAdded) {
    const int m = listGrid ? listGrid->maxPerLine : 0;
    // Ranks kept ready on each side of the view, so rows stand before they scroll in: 5 in a
    // single file, 20 with 3 per line. A range of 2 to 7 in a single file thus keeps ranks up to
    // 12.
    const int margin = m * 5 + 5;
    // Row set-up may add or remove records: walk a copy of the order.
    const std::vector<int> keys = dicKeyList;
    for (int r = 0; r < static_cast<int>(keys.size()); ++r) {
        const int key = keys[r];
        auto info = m_dicListInfo.find(key);
        if (info == m_dicListInfo.end()) continue;
        auto shown = m_dicListObj.find(key);
        // A row object destroyed elsewhere leaves an empty reference behind; it counts as no row
        // and is replaced.
        bool hasRow = shown != m_dicListObj.end() && shown->second;
        const bool inView = m_nFirstIdx - margin <= r && r <= m_nLastIdx + margin;
        if (inView && hasRow) {
            if (info->second && info->second->isDirty && setInfo) {
                setInfo(shown->second.Get(), *info->second);
                info->second->isDirty = false;
            }
        } else if (inView) {
            if (!info->second || !objListOri || !listGameObjectPool) continue;
            Node* row = listGameObjectPool->GetGameObject(poolKey);
            if (!row) continue;
            if (row->GetComponent<UIWidget>()) {
                // A pooled row may still carry the fade from its last use, so it is reused and
                // rewound. The delay grows with the rank, which makes the rows appear one after
                // another.
                auto* fade = row->GetComponent<TweenAlpha>();
                if (!fade) fade = row->AddComponent<TweenAlpha>();
                fade->from = 0;
                fade->to = 1;
                fade->duration = kFadeSeconds;
                fade->delay = static_cast<float>(r) * kStepDelay;
                fade->SetEnabled(true);
                fade->ResetToBeginning();
                fade->PlayForward();
            }
            if (auto* drag = row->GetComponent<UIDragScrollView>()) drag->SetScrollView(scrollView.Get());
            row->SetActive(true);
            row->SetParent(objListGrid ? objListGrid.Get() : objRoot.Get(), false);
            row->SetLocalRotation(objListOri->LocalRotation());
            row->SetLocalScale(objListOri->LocalScale());
            row->SetLocalPosition(CellPosition(r));
            // Done at every hand-out, because a pooled row's buttons still carry the key of the
            // record it showed before.
            RegisterChildren(row, key);
            // ContentBounds reckons with rows at scale 1, so the template's scale must not remain.
            row->SetLocalScale(1.0f);
            row->SetName(BtnName + "_" + std::to_string(key));
            // Entered before setInfo runs, so code called from there already finds the row through
            // GetObj.
            m_dicListObj[key] = Ref<Node>(row);
            if (setInfo) {
                setInfo(row, *info->second);
                // setInfo may have removed or replaced the record, so it is looked up again
                // instead of using the earlier iterator.
                if (auto again = m_dicListInfo.find(key); again != m_dicListInfo.end() && again->second)
                    again->second->isDirty = false;
            }
            if (onAdded) onAdded(row);
        } else if (hasRow) {
            Node* row = shown->second.Get();
            // Only this path reports a returned row; RemoveInfo and Clear give rows back without
            // the callback.
            if (onReturnInfo && info->second) onReturnInfo(row, *info->second);
            // RefreshPosition takes a row without this tween as new and puts it straight on its
            // cell. Left in place, it would make the reused row glide in from elsewhere.
            if (auto* move = row->GetComponent<TweenPosition>()) DestroyImmediate(move);
            ReturnObject(row);
            m_dicListObj.erase(key);
        }
    }
    RefreshPosition(bResetPosition, false);
}

// A reset puts the rows on their cells at once. Otherwise a row seen for the first time is placed
// directly and gets a switched-off tween, and from the next pass on it glides to its cell.
void UIListBase::RefreshPosition(bool bResetPosition, bool bOnlyReposition) {
    if (bOnlyReposition) return;
    int moving = 0;
    for (int r = 0; r < static_cast<int>(dicKeyList.size()); ++r) {
        Node* row = GetObj(dicKeyList[r]);
        if (!row) continue;
        Vec3 target = CellPosition(r);
        if (bResetPosition) {
            row->SetLocalPosition(target);
            continue;
        }
        auto* move = row->GetComponent<TweenPosition>();
        if (!move) {
            move = row->AddComponent<TweenPosition>();
            move->SetEnabled(false);
            row->SetLocalPosition(target);
            continue;
        }
        Vec3 at = row->LocalPosition();
        // Counts the rows that really have to move, and each waits one step longer than the one
        // before. If ranks 0 and 1 are in place and 2 and 3 are not, the delays are 0, 0, 1 and 2
        // steps.
        if (glm::length(Vec2(at) - Vec2(target)) > 0.01f) ++moving;
        move->SetEnabled(true);
        move->from = at;
        move->to = target;
        move->ease = Ease::InOutQuad;
        move->duration = kMoveSeconds;
        move->delay = static_cast<float>(moving) * kStepDelay;
        move->ResetToBeginning();
        move->PlayForward();
    }
}

// Moves the view's node and its clip offset together. Callers change the two by equal and opposite
// amounts, so the content shifts while the visible window stays put.
void UIListBase::PlaceView(float along, float clip) {
    if (!clip_Parent) return;
    Vec3 p = clip_Parent->LocalPosition();
    if (Horizontal()) {
        p.x = along;
        if (clipPanel) clipPanel->SetClipOffset({clip, 0});
    } else {
        p.y = along;
        if (clipPanel) clipPanel->SetClipOffset({0, clip});
    }
    clip_Parent->SetLocalPosition(p);
    if (clipPanel) clipPanel->Refresh();
    // The cells' arithmetic counts from the template's place; the content's own ends, where a
    // reset of the view and a spring-back leave it, have the last word.
    if (scrollView && scrollView->restrictWithinPanel) scrollView->RestrictWithinBounds(true);
}

// Brings the list back to its start. The spring is stopped first, as one still running would pull
// the view away again.
void UIListBase::RefreshScrollView() {
    if (!scrollView) return;
    scrollView->DisableSpring();
    PlaceView(fInitialScrollValue, fInitialScrollOffset);
    // Recorded after PlaceView, whose restriction may have moved the view off the computed place.
    if (clip_Parent) vecInitialScrollViewPos = clip_Parent->LocalPosition();
    OnRelativeMoveNow();
}

void UIListBase::GotoEnd() {
    if (!scrollView) return;
    scrollView->DisableSpring();
    // The distance from the start to the end, with one cell for each record: 10 records of 100 in
    // a view of 450 give 550. For a short list it is negative and for several per line too large;
    // a view that restricts itself to its panel is then brought back by PlaceView.
    float e = CellAlong() * static_cast<float>(GetInfoCount()) - ViewSize();
    if (Horizontal())
        PlaceView(fInitialScrollValue - e, fInitialScrollOffset + e);
    else
        PlaceView(fInitialScrollValue + e, fInitialScrollOffset - e);
    OnRelativeMoveNow();
}

// Scrolls until the row lies in the middle of the view. nIdx is used as a rank here, not as a key.
void UIListBase::CenterChild(int nIdx, float fOffset) {
    if (!scrollView) return;
    scrollView->DisableSpring();
    scrollView->SetMomentum({0, 0});  // a glide under way would carry the view off the row
    if (!clipPanel) clipPanel = Ref<UIPanel>(scrollView->Panel());
    const float cell = CellAlong(), V = ViewSize();
    const int m = listGrid ? listGrid->maxPerLine : 0;
    const int q = m != 0 ? nIdx / m : nIdx;
    // Rank 5 with cells of 100 in a view of 450 gives 500 - 225 + 50 = 325. The view then shows
    // 325 to 775, whose middle, 550, is the middle of that row.
    float f = cell * static_cast<float>(q) - V * 0.5f + cell * 0.5f + fOffset;
    float cap = cell * static_cast<float>(GetInfoCount()) - V + (Horizontal() ? 0 : fOffset);
    // A list shorter than its view caps at its start, never before it.
    cap = std::max(cap, 0.0f);
    // Rows near the start would give a negative distance and rest at 0 instead. The bounds must
    // not be crossed, as std::clamp requires, which the line above makes sure of.
    f = std::clamp(f, 0.0f, cap);
    if (Horizontal())
        PlaceView(fInitialScrollValue - f, f + fInitialScrollOffset);
    else
        PlaceView(f + fInitialScrollValue, fInitialScrollOffset - f);
    OnRelativeMoveNow();
}

// Routes the clicks of every button in the row to the screen, together with the row's key as slot
// number. Buttons without a relay get one.
void UIListBase::RegisterChildren(Node* root, int nSlotNum) {
    if (!root) return;
    for (UIButton* button : root->GetComponentsInChildren<UIButton>(true)) {
        Node* node = button->GetNode();
        auto* relay = node->GetComponent<UIButtonBase>();
        if (!relay) relay = node->AddComponent<UIButtonBase>();
        relay->Manager = uiRoot ? Ref<Node>(uiRoot->GetNode()) : Ref<Node>();
        relay->SlotNumber = nSlotNum;
        // Held as a reference that can turn empty, so a click after the screen has gone is
        // dropped.
        Ref<UIBase> screen(uiRoot);
        relay->onClicked = [screen](Node* obj, int slot) {
            if (screen) screen->OnClicked(obj, slot);
        };
        // The toolkit's click reaches the relay once, also when the screen registered it too.
        relay->Listen(*button);
    }
}

void UIListBase::Spring(Vec3 target) {
    if (clip_Parent) UISpringPanel::Begin(clip_Parent.Get(), Vec2(target), kSpringStrength);
}

void UIListBase::SpringInside() {
    if (!scrollView || !clip_Parent) return;
    // Pulled or flung past its start or its end, the list springs back to it, and a glide that
    // carried it there stops.
    Vec2 out = scrollView->ConstrainOffset();
    // Only the scroll direction may spring; an offset across it is ignored.
    if (Horizontal()) out.y = 0;
    if (Vertical()) out.x = 0;
    // Less than about a thousandth of a unit counts as inside. Otherwise rounding could start a
    // new spring each time the view comes to rest.
    if (glm::dot(out, out) <= 1e-6f) return;
    scrollView->SetMomentum({0, 0});
    const Vec3 at = clip_Parent->LocalPosition();
    Spring(at + Vec3(out, 0));
}

// Turns a pull past either end into a page change. The sign of a pull is a spring that is switched
// on at this moment; a drag that ends inside the content has none and changes no page.
void UIListBase::OnDragFinished() {
    if (!scrollView || !clip_Parent) return;
    const int n = GetInfoCount();
    if (m_bRestrictInPanelCustom && clipPanel) SpringInside();
    springPanel = Ref<UISpringPanel>(clip_Parent->GetComponent<UISpringPanel>());
    if (!springPanel || !springPanel->Enabled()) return;
    Vec3 at = clip_Parent->LocalPosition();
    // The spring's direction tells which end was passed. A vertical list pulled down from 0 to -80
    // springs up to 0, so at.y lies below the target and the previous page is meant.
    const bool back = Vertical() ? at.y < springPanel->target.y : at.x > springPanel->target.x;
    // Without a page size no page number is kept; the callbacks alone decide what to load.
    if (MaxObjectInPage < 1) {
        if (back && onLoadPrePage) onLoadPrePage();
        if (!back && onLoadNextPage) onLoadNextPage();
        return;
    }
    if (back)
        m_nCurPage = std::max(m_nCurPage - 1, 0);
    else
        m_nCurPage = std::min(m_nCurPage + 1, n / MaxObjectInPage);
    Refresh(false);
    if (back && onLoadPrePage) onLoadPrePage();
    if (!back && onLoadNextPage) onLoadNextPage();
    Log::Debug("{}", back ? "PrePage!!" : "NextPage!!");
    Log::Debug("OnDragFinished()!! CurPage = {} PrePage = {}", m_nCurPage, m_nPrePage);
    // Updated last, so that the log line above can show the page before the change.
    m_nPrePage = m_nCurPage;
}

void UIListBase::OnStoppedMoving() {
    if (m_bRestrictInPanelCustom && clipPanel) SpringInside();
}

// The rows go back to the pool first, because the references to them are lost once the containers
// are emptied. The view is reset at the end, when ContentBounds already counts no records.
void UIListBase::Clear() {
    for (auto& [key, row] : m_dicListObj)
        if (row) ReturnObject(row.Get());
    if (listGameObjectPool) listGameObjectPool->Reset();
    m_dicListInfo.clear();
    m_dicListObj.clear();
    dicKeyList.clear();
    Refresh(false);
    if (scrollView) scrollView->ResetPosition();
}

// Acts on the pool only; the records, their order and the row references stay until Clear.
void UIListBase::Uninit() {
    if (objRoot && listGameObjectPool) listGameObjectPool->Clear(poolKey);
}
