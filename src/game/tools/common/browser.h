#pragma once
// The editors' file browser: a floating window that lays a folder tree out as columns side
// by side. The first column lists the main folder; choosing a folder in a column opens the
// next column on it. "Open" calls back with the chosen path and the typed insert position;
// the save mode moves a prepared temporary file or folder to a chosen place.
//
// Typed names never leave the main folder: a new folder's name and the save name must be one
// plain path component, the result must stay inside the main folder and the tool root, and
// nothing that holds either of them is ever deleted.
//
// This class is the browser's state and actions; BrowserWindow draws it with widgets.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace tools {

// Whether a text is a 32-bit whole number, the whole text ("12abc" and "" are not).
bool IsNumer(std::string_view value);

struct BWPath {
    std::string Parent;  // the full path of the folder holding the entry
    std::string Name;
    bool File = false;
};

enum class WindowType { Open = 0, Save = 1 };
enum class DragType { Column = 0, Window = 1, WindowScaler = 2 };

struct Drag {
    bool Dragging = false;
    engine::Vec2 startMouse;
    engine::Vec2 startPosition;
    DragType type = DragType::Window;
    int column = 0;
};

struct BrowserRectangle {
    float x = 520, y = 20, width = 400, height = 400;
};

class Browser {
public:
    static constexpr int defaultWidth = 100;
    // One entry every 22 pixels down a column.
    static constexpr int kEntryPitch = 22;
    static constexpr int minWidth = 50;
    static constexpr float minWindowWidth = 400, minWindowHeight = 150;

    // The window's place and size, shared by every browser and kept between openings.
    static BrowserRectangle BrowserRect;

    // Opens the window on a folder. False (logged) when it is not an existing folder.
    bool OpenFile(const std::string& mainFolder);
    // Opens the window in save mode for an existing temporary file or folder.
    bool SaveFile(const std::string& filePath, const std::string& mainFolder);

    // The entries of shown column i, in tree order.
    std::vector<BWPath> ColumnEntries(int column) const;
    int ColumnCount() const { return static_cast<int>(ScrollPositions.size()); }
    // Whether an entry is the open choice of its column (drawn blue).
    bool IsOpenChoice(int column, const BWPath& entry) const;
    // Chooses entry `entry` (an index into ColumnEntries(column)).
    void Choose(int column, int entry);

    // "Create New Folder" and "Create". False (logged) when the name is refused.
    void StartCreatingFolder();
    bool CreateFolder(const std::string& name);
    // "Open": calls the open callback with the current choice and the insert position. A
    // position that is not a whole number logs an error, calls nothing and keeps the window
    // open (false); otherwise the window closes (true).
    bool Open();
    // "Save": moves the temporary file to the chosen folder under `NameOfFileToSave`.
    bool Save();
    // "Cancel": in save mode the temporary file is deleted; the window closes.
    void Cancel();
    void Close();

    // ---- the window's layout, in pixels from its top left ----------------------------------
    // The column area: x 5, y 20, the window's width less 10, its height less 67.
    static constexpr float kAreaLeft = 5, kAreaTop = 20;
    // The strip of the title that moves the window, and the resize handle's box.
    static constexpr float kTitleRows = 15, kHandleSize = 12;
    // The column resize handle, right of each column.
    static constexpr float kColumnHandleWidth = 8;
    static engine::Vec2 ColumnAreaSize();
    // The columns side by side: their widths plus 10 each, and 15 more.
    float ContentWidth() const;
    // The columns' height: 20 more when no horizontal scroll is needed.
    float ContentHeight() const;
    // The left edge of shown column i within the content.
    float ColumnX(int column) const;
    // Whether column i holds more entries than its height shows.
    bool ColumnNeedsBar(int column) const;
    // The whole entries a column shows at once.
    int RowsShown() const;
    // Keeps the horizontal scroll between the left end and the content's right end.
    void ClampColumnScroll();

    // ---- the pointer, in screen coordinates with the origin at the top left --------------------
    // A press of the left button: on the title strip it moves the window, on the resize
    // handle it sizes it, on a column's handle it widens the column. True when a drag began.
    bool Press(engine::Vec2 mouse);
    // A wheel tilted sideways: scrolls the columns while the pointer is over their area and
    // the left button is up.
    void SidewaysWheel(engine::Vec2 mouse, float steps, bool leftHeld);
    // Drags.
    void BeginWindowDrag(engine::Vec2 mouse);
    void BeginWindowScale(engine::Vec2 mouse);
    void BeginColumnDrag(int column, engine::Vec2 mouse);
    void UpdateDrag(engine::Vec2 mouse, bool leftHeld);
    // A horizontal wheel over the column area.
    void ScrollColumns(float wheelX);
    // A wheel over column `column` scrolls it by whole rows (positive steps go up), within
    // its entries when `visibleRows` of them show at a time.
    void ScrollColumn(int column, float wheelSteps, int visibleRows);
    // The first entry shown in a column.
    int FirstShownEntry(int column) const;

    void ReadTree();

    bool WindowOpen = false;
    WindowType WinType = WindowType::Open;
    std::string MainFolder;
    std::string FileToSave;
    std::string NameOfFileToSave;
    std::vector<BWPath> PathTree;
    std::vector<std::string> OpenPaths;
    std::vector<std::string> OpenPaths_Reduced;
    std::string WindowName;
    engine::Vec2 OuterScrollPosition;
    std::vector<engine::Vec2> ScrollPositions;
    std::vector<int> Widths;
    Drag DragStat;
    bool creatingFolder = false;
    std::string folderName;
    std::string stringToEdit = "-1";

    std::function<void(const std::string& path, int insertPos)> _openFileDelegate;
    std::function<void()> _closeDelegate;

private:
    void SetOpenPaths(std::vector<std::string> paths);
    // Whether `path` may be made or replaced by a typed name: inside the main folder and the
    // tool root, and neither of them nor a folder holding them.
    bool MayWrite(const std::filesystem::path& path) const;
};

}  // namespace tools
