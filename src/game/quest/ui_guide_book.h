#pragma once
// The paged help popup ("UI_GuideBook", popup layer, additive). Its pages are templates named
// in the class-wide page list, which every opener rebuilds before it opens the book: the
// friends guide, the badge guide of the leaderboard, the badge inventory and the star map, and
// the stage goals' guides of the start popup and the board. Each opener opens the book by
// name through the screen registry, handing it the pages (Screens::Request::pages).
//
// A book opened on an empty list has nothing to show and closes at once.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/ui/ui_base.h"

class UIGuideBook : public UIBase {
public:
    static void Describe(engine::Type<UIGuideBook>& type);

    // The page templates in page order; outlives every book.
    static inline std::vector<std::string> m_PageList;
    // Replaces the page list (the book's opener does, before it opens).
    static void SetPages(const std::vector<std::string>& pages) { m_PageList = pages; }
    // The book open now; none (and a log line) when there is none.
    static UIGuideBook* instance();

    // Shows page n of the list with its page buttons and number.
    void ShowGuide(int nPage);
    // Puts the page template `strPrefabName` in the page area.
    void ShowGuide(const std::string& strPrefabName, bool bIsLast);
    // The label under objBase gets the text of the key it holds.
    static void SetLabelTextByItsKeyName(engine::Node* objBase, const std::string& strLabelName);

    int CurrentPage() const { return nCurPage; }

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UIGuideBook> _instance;
    int nCurPage = 0;
    engine::Ref<engine::Node> objGuidePrefab;
};
