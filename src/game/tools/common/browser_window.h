#pragma once
// The file browser's window, drawn with widgets: the title (the open chain), the columns of
// the folder tree side by side, the new-folder field, the insert position, and the Open
// (or Save) and Cancel buttons. It shows a Browser while that browser's window is open.

#include <vector>

#include "engine/core/component.h"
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

    static constexpr int kRowsShown = 10;
    static constexpr float kColumnWidth = 150, kRowPitch = 22;

    void Start() override;
    void Update() override;
    void Show(Browser* browser);
    // Rebuilds the columns from the browser's tree and choice.
    void Refresh();

    engine::Ref<engine::Node> window, columns, entryTemplate, folderGroup;
    engine::Ref<engine::UILabel> title;
    engine::Ref<engine::UIInput> insertInput, folderInput, saveNameInput;

private:
    void Bind(const char* button, void (BrowserWindow::*action)());
    void OnCreateNewFolder();
    void OnCreate();
    void OnOpen();
    void OnCancel();
    void ScrollUnderPointer();

    Browser* _browser = nullptr;
    bool _shown = false;
    std::vector<engine::Ref<engine::Node>> _entries;
};

}  // namespace tools
