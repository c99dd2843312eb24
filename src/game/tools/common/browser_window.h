#pragma once
// The file browser's window, drawn with widgets: the title (the open chain), the columns of
// the folder tree side by side in a clipped area, the new-folder field, the insert position,
// and the Open (or Save) and Cancel buttons. It shows a Browser while that browser's window is
// open, placed and sized from Browser::BrowserRect, and hands the browser the pointer in its
// screen coordinates (the UI's pixels from the top left): presses that start the window's and
// the columns' drags, the drags themselves, and the wheel over the columns.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools {

class Browser;

class BrowserWindow : public engine::Component {
public:
    static void Describe(engine::Type<BrowserWindow>& type);

    void Start() override;
    void Update() override;
    void Show(Browser* browser);
    // Rebuilds the columns from the browser's tree and choice, and places every part.
    void Refresh();

    // The pointer's place in the browser's coordinates: the UI's pixels from the top left.
    engine::Vec2 ToBrowser(engine::Vec2 screen) const;

    engine::Ref<engine::Node> window, area, columns, entryTemplate, columnTemplate, handleTemplate, folderGroup;
    engine::Ref<engine::UILabel> title;
    engine::Ref<engine::UIInput> insertInput, folderInput, saveNameInput;

private:
    void Bind(const char* button, void (BrowserWindow::*action)());
    void OnCreateNewFolder();
    void OnCreate();
    void OnOpen();
    void OnCancel();
    // The pointer's drags and wheels; true when the layout changed.
    bool FollowPointer();
    // Places the fixed parts from the window's size.
    void Place(const char* name, float x, float y, float width, float height);
    void Layout();
    engine::Vec2 RootSize() const;

    Browser* _browser = nullptr;
    bool _shown = false;
    std::vector<engine::Ref<engine::Node>> _entries;
};

}  // namespace tools
