#pragma once
// The paged list that most list screens own (friends, gifts, mail, quests, cards, ...).
// The screen hands it the root of a list area of its template (holding the row template
// "ListObj", the grid "GridObj" and the scroll view "ScrollView"), a row set-up callback and
// one record per row. Records stay in insertion order; rows exist only for the records
// near the visible part of the view (plus a margin of 5 x (per line + 1) ranks), come from
// a pool of row copies, are placed on the grid, fade in when made and glide when moved.
// Every button of a row reports to the screen's OnClicked with the row's key as slot.
//
//   _list.uiRoot = this;
//   _list.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { FillRow(row, info); };
//   _list.Init(GetControl("List_Friends"));
//   for (auto& f : friends) _list.AddInfo(f.id, std::make_shared<FriendRow>(f));
//   _list.Refresh(true);
//
// A plain object owned by its screen; the scroll view's notifications and the refresh's
// next-frame step are dropped once the list is gone.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/rect.h"

class UIBase;
class GameObjectPool;
namespace engine {
class Node;
class UIGrid;
class UIPanel;
class UIScrollView;
class UISpringPanel;
}  // namespace engine

// The base of every row record.
struct UIListBaseInfo {
    virtual ~UIListBaseInfo() = default;
    int index = 0;        // free for the screen's use
    bool isDirty = true;  // the row is filled again at the next refresh
};

class UIListBase {
public:
    using SetInfo = std::function<void(engine::Node*, UIListBaseInfo&)>;
    using Page = std::function<void()>;
    using OnReturnInfo = SetInfo;
    using OnLoadPrePage = Page;
    using OnLoadNextPage = Page;

    UIListBase();
    ~UIListBase();
    UIListBase(const UIListBase&) = delete;
    UIListBase& operator=(const UIListBase&) = delete;

    // ---- set-up -------------------------------------------------------------------------------
    void Init(engine::Node* obj, int poolSize = 20);
    void Clear();
    void Uninit();

    // ---- records --------------------------------------------------------------------------------
    void AddInfo(int nIdx, std::shared_ptr<UIListBaseInfo> baseInfo);
    // Replaces (or stores, without a place in the order) a record; marks it dirty.
    void ChangeInfo(int nIdx, std::shared_ptr<UIListBaseInfo> baseInfo);
    void UpdateInfo();
    UIListBaseInfo* GetInfo(int nIdx) const;
    engine::Node* GetObj(int nIdx) const;
    engine::Node* GetRankedObj(int nRank) const;
    int GetInfoCount() const { return static_cast<int>(m_dicListInfo.size()); }
    const std::vector<int>& GetKeyList() const { return dicKeyList; }
    engine::UIScrollView* GetScrollView() const;
    void RemoveInfo(int nIdx, bool bRefresh, bool bResetPosition = false);
    void RemoveInfoFromList(int nIdx);
    void ReturnObject(engine::Node* objRet);

    // ---- showing -------------------------------------------------------------------------------------
    void Refresh(bool bResetPosition = false);
    // The same pass; `onAdded` sees every row made. Its second step (m_bInited) is a frame later.
    void RefreshAsync(bool bResetPosition = false, std::function<void(engine::Node*)> onAdded = {});
    void RefreshPosition(bool bResetPosition = false, bool bOnlyReposition = false);
    void RefreshScrollView();
    void GotoEnd();
    void CenterChild(int nIdx, float fOffset = 0);
    void RegisterChildren(engine::Node* root, int nSlotNum);

    // ---- scroll view notifications --------------------------------------------------------------------
    void OnRelativeMove();
    void OnRelativeMoveNow();
    void OnDragStarted() {}
    void OnDragFinished();
    void OnStoppedMoving();

    // ---- settings (before Init) ------------------------------------------------------------------------
    std::string ListOriName = "ListObj";
    std::string ListGridName = "GridObj";
    std::string BtnName = "ListObj";
    std::string ScrollViewName = "ScrollView";
    UIBase* uiRoot = nullptr;
    SetInfo setInfo;
    OnReturnInfo onReturnInfo;
    OnLoadPrePage onLoadPrePage;
    OnLoadNextPage onLoadNextPage;
    int MaxObjectInPage = 0;
    bool m_bRestrictInPanelCustom = false;
    bool m_bRefreshSpringWhenRefreshEnded = false;

    // ---- state (read by screens and tests) ---------------------------------------------------------------
    int m_nCurPage = 0, m_nPrePage = 0;
    int m_nFirstIdx = 0, m_nLastIdx = 0;
    bool m_bInited = false;
    float fInitialScrollValue = 0;
    float fInitialScrollOffset = 0;
    engine::Vec3 vecInitialScrollViewPos{0, 0, 0};
    int ShownCount() const { return static_cast<int>(m_dicListObj.size()); }

    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kStepDelay = 0.1f;
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kSpringStrength = 8;
    static constexpr float kRowZ = -4;

private:
    bool Horizontal() const;
    bool Vertical() const;
    float CellAlong() const;
    float ViewSize() const;
    engine::Vec3 CellPosition(int rank) const;
    void PlaceView(float along, float clip);
    bool ComputeRange();
    void Pass(bool bResetPosition, const std::function<void(engine::Node*)>& onAdded);
    void Spring(engine::Vec3 target);
    void SpringInside();
    // The content's bounds in the view's frame as if every record had its row.
    engine::Rect ContentBounds() const;

    engine::Ref<engine::Node> objRoot, objListOri, objListGrid, clip_Parent;
    engine::Ref<engine::UIGrid> listGrid;
    engine::Ref<engine::UIScrollView> scrollView;
    engine::Ref<engine::UIPanel> clipPanel;
    engine::Ref<GameObjectPool> listGameObjectPool;
    engine::Ref<engine::UISpringPanel> springPanel;
    std::string poolKey;
    std::vector<int> dicKeyList;
    std::map<int, std::shared_ptr<UIListBaseInfo>> m_dicListInfo;
    std::map<int, engine::Ref<engine::Node>> m_dicListObj;
    // Lets the scroll view's callbacks and the next-frame step see that the list is gone.
    std::shared_ptr<UIListBase*> _alive;
};
