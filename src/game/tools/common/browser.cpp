/*
 * Runs a column browser over a main folder, either to open a file or to move a temporary save file
 * into place. OpenFile and SaveFile check their paths and read the tree into PathTree; Choose then
 * cuts or extends OpenPaths, from which the columns, the marked entries and the window title
 * follow. Open, Save and Cancel end the session through Close, and CreateFolder and Save ask
 * MayWrite before they change the disk. Press starts a drag that UpdateDrag carries on while the
 * button is held. The window rectangle is static, so browsers share it.
 */
#include "game/tools/common/browser.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "game/tools/common/compare_n.h"
#include "game/tools/common/tool_paths.h"

namespace fs = std::filesystem;

namespace tools {

BrowserRectangle Browser::BrowserRect;

namespace {

constexpr const char* kNotAFolder = "I need a main directory, not a file!";
constexpr const char* kNoFolder = "I need a path for a main directory that actually exists!";
constexpr const char* kNoTemporary = "I need a path for a temporary save file that actually exists!";
constexpr const char* kMoved = "The File you are trying to open must have gotten moved, or deleated.";
constexpr const char* kNoDestination = "The directory you're trying to save in no longer exists";
constexpr const char* kNoSaveSource = "The file/folder your trying to save no longer exists.";

// Links and dots are resolved for the part of the path that exists, so a target not yet created
// can be compared as well. On an error a purely lexical form is returned instead of throwing.
fs::path Full(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path.lexically_normal();
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

// Compares whole path elements: /a/b/c lies within /a/b, but /a/bc does not, though its text
// begins alike. A path counts as within itself.
bool Within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string Reduced(const std::string& path) {
    fs::path p(path);
    std::string name = p.filename().string();
    // A trailing slash leaves the filename empty, so "/data/maps/" takes the name of its parent
    // path, "maps".
    if (name.empty()) name = p.parent_path().filename().string();
    return name;
}

}  // namespace

// The whole text must be one int: "12" and "-3" pass, while "", "+3", "3 " and numbers too large
// for int fail. Open relies on this, since std::stoi would throw on such overflow.
bool IsNumer(std::string_view value) {
    int number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return !value.empty() && error == std::errc() && end == value.data() + value.size();
}

bool Browser::OpenFile(const std::string& mainFolder) {
    // The check comes before the first change, so a refused folder leaves the browser's state as
    // it was.
    if (!IsFolder(mainFolder)) {
        engine::Log::Error("{}", Exists(mainFolder) ? kNotAFolder : kNoFolder);
        return false;
    }
    WinType = WindowType::Open;
    DragStat = Drag();
    WindowOpen = true;
    MainFolder = mainFolder;
    creatingFolder = false;
    ReadTree();
    Widths.push_back(defaultWidth);
    ScrollPositions.assign(1, engine::Vec2(0));
    SetOpenPaths({mainFolder});
    return true;
}

bool Browser::SaveFile(const std::string& filePath, const std::string& mainFolder) {
    if (!IsFolder(mainFolder)) {
        engine::Log::Error("{}", Exists(mainFolder) ? kNotAFolder : kNoFolder);
        return false;
    }
    // The source is checked before OpenFile, so a missing one does not open the window.
    if (!Exists(filePath)) {
        engine::Log::Error("{}", kNoTemporary);
        return false;
    }
    if (!OpenFile(mainFolder)) return false;
    // Set after OpenFile, which switches the type to Open; the other order would lose the save
    // mode.
    WinType = WindowType::Save;
    FileToSave = filePath;
    return true;
}

void Browser::ReadTree() {
    PathTree.clear();
    std::vector<fs::path> pending{fs::path(MainFolder)};
    // Depth first, each folder's sub-folders in the file system's order, then its files by
    // the natural order of their names without extension. The file system's order is taken
    // as the names' order, the same on every machine, so that files the natural order ties
    // (no digits, or the same number) always list alike.
    std::function<void(const fs::path&)> walk = [&](const fs::path& folder) {
        std::vector<fs::path> folders, files;
        std::error_code ec;
        // The error code form ends the loop quietly on a folder that cannot be read, which then
        // just lists as empty or cut short.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (it->is_directory(kind))
                folders.push_back(it->path());
            else if (it->is_regular_file(kind))
                files.push_back(it->path());
        }
        // This first sort settles ties for the stable sort below: a7.json and a7.txt share the
        // stem a7 and so keep this order, .json first.
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return ComparerN::Compare(a.stem().string(), b.stem().string()) < 0;
        });
        // Parents are stored in their Full form because ColumnEntries compares them as plain
        // strings with the Full form of an open path.
        const std::string parent = Full(folder).string();
        for (const fs::path& f : folders) PathTree.push_back(BWPath{parent, f.filename().string(), false});
        for (const fs::path& f : files) PathTree.push_back(BWPath{parent, f.filename().string(), true});
        for (const fs::path& f : folders) walk(f);
    };
    walk(pending.front());
}

// A column past the open paths gives an empty list, and so does an open path that is a file, as no
// entry has it as parent.
std::vector<BWPath> Browser::ColumnEntries(int column) const {
    std::vector<BWPath> entries;
    if (column < 0 || column >= static_cast<int>(OpenPaths.size())) return entries;
    const std::string folder = Full(OpenPaths[column]).string();
    for (const BWPath& entry : PathTree)
        if (entry.Parent == folder) entries.push_back(entry);
    return entries;
}

// Index 0 of the reduced names is the main folder, so the choice made in column 0 stands at index
// 1.
bool Browser::IsOpenChoice(int column, const BWPath& entry) const {
    return column + 1 < static_cast<int>(OpenPaths_Reduced.size()) && OpenPaths_Reduced[column + 1] == entry.Name;
}

void Browser::Choose(int column, int entry) {
    const std::vector<BWPath> entries = ColumnEntries(column);
    // This also rejects a bad column, for which ColumnEntries returned nothing.
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    const BWPath& chosen = entries[entry];
    OuterScrollPosition.x = 1e9f;  // fully right; the view clamps it
    if (column == static_cast<int>(OpenPaths.size()) - 1) Widths.push_back(defaultWidth);
    // A file adds no column of its own: chosen in column 0 it leaves one column, while a folder
    // there gives two.
    const int shown = chosen.File ? column + 1 : column + 2;
    ScrollPositions.resize(shown, engine::Vec2(0));
    // Resizing keeps the offset of a column that already stood, so the new folder's list is put
    // back to its top.
    if (!chosen.File) ScrollPositions[shown - 1] = engine::Vec2(0);
    // Paths deeper than this column are dropped, so a choice further left discards what was open
    // to its right.
    std::vector<std::string> paths(OpenPaths.begin(), OpenPaths.begin() + column + 1);
    paths.push_back(chosen.Parent + "/" + chosen.Name);
    SetOpenPaths(std::move(paths));
}

// Rebuilds the names and the title together with the paths, so they stay in step: /data/maps and
// /data/maps/forest give the title "/maps/forest".
void Browser::SetOpenPaths(std::vector<std::string> paths) {
    OpenPaths = std::move(paths);
    OpenPaths_Reduced.clear();
    WindowName.clear();
    for (const std::string& path : OpenPaths) {
        OpenPaths_Reduced.push_back(Reduced(path));
        WindowName += "/" + OpenPaths_Reduced.back();
    }
    while (static_cast<int>(Widths.size()) < static_cast<int>(OpenPaths.size())) Widths.push_back(defaultWidth);
}

bool Browser::MayWrite(const fs::path& path) const {
    const fs::path target = Full(path);
    const fs::path main = Full(MainFolder);
    // Full has resolved dots and links, so the target is judged by where it really lands. The main
    // folder itself is refused, since Save removes what stands at its destination.
    if (!Within(target, main) || target == main) return false;
    // With no tool root set, the main folder is the one limit.
    if (!ToolPaths::Root().empty() && !ToolPaths::InsideRoot(target)) return false;
    // Never the root itself nor a folder above it.
    if (!ToolPaths::Root().empty() && Within(Full(ToolPaths::Root()), target)) return false;
    return true;
}

void Browser::StartCreatingFolder() {
    creatingFolder = true;
    folderName.clear();
}

bool Browser::CreateFolder(const std::string& name) {
    creatingFolder = false;
    if (OpenPaths.empty()) return false;
    fs::path target(OpenPaths.back());
    // When the last open path is a file, the new folder goes beside it, into the folder one path
    // earlier.
    if (!IsFolder(target)) target = OpenPaths.size() > 1 ? fs::path(OpenPaths[OpenPaths.size() - 2]) : fs::path();
    if (!ToolPaths::IsSafeName(name)) {
        engine::Log::Error("Refused folder name \"{}\": one plain name is needed", name);
        return false;
    }
    const fs::path folder = target / name;
    if (!MayWrite(folder)) {
        engine::Log::Error("Refused folder \"{}\": it would lie outside {}", folder.string(), MainFolder);
        return false;
    }
    std::error_code ec;
    // A name that already exists is left alone and counts as success.
    if (!Exists(folder)) fs::create_directory(folder, ec);
    if (ec) {
        engine::Log::Error("Cannot create {}: {}", folder.string(), ec.message());
        return false;
    }
    // PathTree is a snapshot, so the new folder would not be listed without reading it again.
    ReadTree();
    return true;
}

// A bad insert position returns false and keeps the window open for another try. True means the
// window was closed, also when the chosen path had gone and the delegate was not run.
bool Browser::Open() {
    if (!IsNumer(stringToEdit)) {
        engine::Log::Error("The insert position \"{}\" is not a whole number", stringToEdit);
        return false;
    }
    const int insertPos = std::stoi(stringToEdit);
    const std::string path = OpenPaths.empty() ? std::string() : OpenPaths.back();
    if (!path.empty() && Exists(path)) {
        engine::Log::Info("Opening File: {}", path);
        if (_openFileDelegate) _openFileDelegate(path, insertPos);
    } else {
        engine::Log::Error("{}", kMoved);
    }
    Close();
    return true;
}

bool Browser::Save() {
    bool saved = false;
    const std::string choice = OpenPaths.empty() ? std::string() : OpenPaths.back();
    if (!Exists(FileToSave)) {
        engine::Log::Error("{}", kNoSaveSource);
    } else if (choice.empty() || !Exists(choice)) {
        engine::Log::Error("{}", kNoDestination);
    } else if (!ToolPaths::IsSafeName(NameOfFileToSave)) {
        engine::Log::Error("Refused save name \"{}\": one plain name is needed", NameOfFileToSave);
    } else {
        // With a file chosen, the save goes into that file's folder.
        const fs::path folder = IsFolder(choice) ? fs::path(choice) : fs::path(choice).parent_path();
        const fs::path destination = folder / NameOfFileToSave;
        // The destination is removed before the move, so a source inside it would be lost: saving
        // /m/a/tmp under the name a in /m would delete tmp along with /m/a.
        if (!MayWrite(destination) || Within(Full(FileToSave), Full(destination))) {
            engine::Log::Error("Refused to save over {}", destination.string());
        } else {
            std::error_code ec;
            if (IsFolder(destination))
                fs::remove_all(destination, ec);
            else if (Exists(destination))
                fs::remove(destination, ec);
            // Skipped when the removal failed, so its error is the one reported.
            if (!ec) fs::rename(FileToSave, destination, ec);
            if (ec)
                engine::Log::Error("Cannot save {}: {}", destination.string(), ec.message());
            else
                saved = true;
        }
    }
    // A failed save closes the window too; the return value and the log tell the difference.
    Close();
    return saved;
}

void Browser::Cancel() {
    // FileToSave keeps its value after a save session, so the type is checked too: cancelling a
    // later Open must not delete that path.
    if (WinType == WindowType::Save && !FileToSave.empty()) {
        std::error_code ec;
        fs::remove_all(FileToSave, ec);
        engine::Log::Info("Deleate: {}", FileToSave);
    }
    Close();
}

void Browser::Close() {
    // A second Close returns here and does not run the delegate again.
    if (!WindowOpen) return;
    if (_closeDelegate) _closeDelegate();
    WindowOpen = false;
    DragStat = Drag();
}

void Browser::BeginWindowDrag(engine::Vec2 mouse) {
    DragStat = Drag{true, mouse, engine::Vec2(BrowserRect.x, BrowserRect.y), DragType::Window, 0};
}

void Browser::BeginWindowScale(engine::Vec2 mouse) {
    DragStat = Drag{true, mouse, engine::Vec2(BrowserRect.width, BrowserRect.height), DragType::WindowScaler, 0};
}

// startPosition holds what the drag changes: the window's place, its size, or here the column's
// width in x.
void Browser::BeginColumnDrag(int column, engine::Vec2 mouse) {
    if (column < 0 || column >= static_cast<int>(Widths.size())) return;
    DragStat = Drag{true, mouse, engine::Vec2(float(Widths[column]), 0), DragType::Column, column};
}

void Browser::UpdateDrag(engine::Vec2 mouse, bool leftHeld) {
    if (!leftHeld) {
        DragStat.Dragging = false;
        return;
    }
    if (!DragStat.Dragging) return;
    // The delta is start minus mouse, so subtracting it adds the movement: a width of 200 pressed
    // at x 500 and dragged to 530 gives -30 and so 230. Working from the start values keeps
    // clamped steps from adding up.
    const engine::Vec2 delta = DragStat.startMouse - mouse;
    switch (DragStat.type) {
        case DragType::Window:
            BrowserRect.x = DragStat.startPosition.x - delta.x;
            BrowserRect.y = DragStat.startPosition.y - delta.y;
            break;
        case DragType::WindowScaler:
            BrowserRect.width = std::max(minWindowWidth, DragStat.startPosition.x - delta.x);
            BrowserRect.height = std::max(minWindowHeight, DragStat.startPosition.y - delta.y);
            break;
        case DragType::Column: {
            const int width = std::max(minWidth, static_cast<int>(DragStat.startPosition.x - delta.x));
            Widths[DragStat.column] = width;
            // Finds the dragged column's right edge and widens the window to keep it in view:
            // widths 200 and 230 give 10 + 210 + 240 = 460, so an unscrolled window of 400 grows
            // to 460. Narrowing a column does not shrink the window.
            float right = 10;
            for (int i = 0; i <= DragStat.column && i < static_cast<int>(Widths.size()); ++i) right += Widths[i] + 10;
            if (right - OuterScrollPosition.x > BrowserRect.width) BrowserRect.width = right - OuterScrollPosition.x;
            break;
        }
    }
}

void Browser::ScrollColumn(int column, float wheelSteps, int visibleRows) {
    if (DragStat.Dragging || column < 0 || column >= ColumnCount() || wheelSteps == 0) return;
    const int count = static_cast<int>(ColumnEntries(column).size());
    // The last allowed first row: 30 entries with 12 visible give 18, and a list that fits gives
    // 0.
    const int last = std::max(0, count - std::max(1, visibleRows));
    // Only the wheel's direction counts, one row a call however large the step.
    const int steps = wheelSteps > 0 ? -1 : 1;  // away from the user shows earlier entries
    const int first = std::clamp(FirstShownEntry(column) + steps, 0, last);
    // The offset is stored as a whole number of rows, which FirstShownEntry divides back to the
    // same row.
    ScrollPositions[column].y = static_cast<float>(first * kEntryPitch);
}

int Browser::FirstShownEntry(int column) const {
    if (column < 0 || column >= ColumnCount()) return 0;
    return std::max(0, static_cast<int>(ScrollPositions[column].y) / kEntryPitch);
}

engine::Vec2 Browser::ColumnAreaSize() {
    return engine::Vec2(BrowserRect.width - 2 * kAreaLeft, BrowserRect.height - 67);
}

float Browser::ContentWidth() const {
    float width = 15;
    for (int i = 0; i < ColumnCount() && i < static_cast<int>(Widths.size()); ++i)
        width += static_cast<float>(Widths[i]) + 10;
    return width;
}

// When the columns fit in width, 20 more units go to the rows: a window 400 high gives 336 instead
// of 316.
float Browser::ContentHeight() const {
    const float height = BrowserRect.height - 84;
    return ContentWidth() <= ColumnAreaSize().x ? height + 20 : height;
}

float Browser::ColumnX(int column) const {
    float x = 10;
    for (int i = 0; i < column && i < static_cast<int>(Widths.size()); ++i) x += static_cast<float>(Widths[i]) + 10;
    return x;
}

bool Browser::ColumnNeedsBar(int column) const {
    const auto count = static_cast<float>(ColumnEntries(column).size());
    // Takes off the same 2 that RowsShown adds, so the two agree: a bar is needed when the entries
    // outnumber the rows that fit.
    return count * kEntryPitch - 2 > ContentHeight();
}

int Browser::RowsShown() const { return std::max(1, static_cast<int>((ContentHeight() + 2) / kEntryPitch)); }

void Browser::ClampColumnScroll() {
    // The inner maximum keeps the upper limit at 0 when the columns are narrower than the area;
    // std::clamp needs its limits in order. It also brings Choose's 1e9 back to the right end.
    OuterScrollPosition.x =
        std::clamp(OuterScrollPosition.x, 0.0f, std::max(0.0f, ContentWidth() - ColumnAreaSize().x));
}

// True means the press started a drag. The corner handle is tested first, then the column handles,
// then the title rows, so the earlier one wins where they overlap.
bool Browser::Press(engine::Vec2 mouse) {
    const engine::Vec2 at = mouse - engine::Vec2(BrowserRect.x, BrowserRect.y);
    const float w = BrowserRect.width, h = BrowserRect.height;
    if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h) return false;
    const float handleX = w - 17, handleY = h - 18;
    if (at.x >= handleX && at.x < handleX + kHandleSize && at.y >= handleY && at.y < handleY + kHandleSize) {
        // The drags get the raw mouse position, not the one relative to the window, because the
        // window itself may move during the drag.
        BeginWindowScale(mouse);
        return true;
    }
    const engine::Vec2 area = ColumnAreaSize();
    if (at.x >= kAreaLeft && at.x < kAreaLeft + area.x && at.y >= kAreaTop && at.y < kAreaTop + ContentHeight()) {
        for (int i = 0; i < ColumnCount() && i < static_cast<int>(Widths.size()); ++i) {
            // A column's handle begins at its right edge, shifted left by the sideways scroll as
            // the columns are.
            const float x = kAreaLeft + ColumnX(i) + static_cast<float>(Widths[i]) - OuterScrollPosition.x;
            if (at.x >= x && at.x < x + kColumnHandleWidth) {
                BeginColumnDrag(i, mouse);
                return true;
            }
        }
    }
    if (at.y < kTitleRows) {
        BeginWindowDrag(mouse);
        return true;
    }
    return false;
}

void Browser::SidewaysWheel(engine::Vec2 mouse, float steps, bool leftHeld) {
    if (leftHeld || steps == 0) return;
    const engine::Vec2 at = mouse - engine::Vec2(BrowserRect.x + kAreaLeft, BrowserRect.y + kAreaTop);
    const engine::Vec2 area = ColumnAreaSize();
    if (at.x < 0 || at.y < 0 || at.x >= area.x || at.y >= area.y) return;
    ScrollColumns(steps);
    // ScrollColumns limits just the left end, so the right end is limited here.
    ClampColumnScroll();
}

void Browser::ScrollColumns(float wheelX) {
    if (DragStat.Dragging) return;
    // One call moves at most 40: a wheel value of 5 is cut to 2, times 20.
    OuterScrollPosition.x = std::max(0.0f, OuterScrollPosition.x + std::clamp(wheelX, -2.0f, 2.0f) * 20);
}

}  // namespace tools
