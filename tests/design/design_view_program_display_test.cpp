// MZW.exe drawn in from outside: in a new document's "Top View" the rectangle tool draws a box
// with the probe's mouse, and Edit > Undo takes it away and gives it back, pixel for pixel; and
// the program's first whole use, a room of six boxes drawn in the Top and Front views with the
// X server's own pointer, as a person draws it, saved, reopened and exported as a map that
// compiles.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"
#include "x_input.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif
#ifndef MW_PROBE_PATH
#error "MW_PROBE_PATH names the probe executable"
#endif
#ifndef MW_PROGRAM_DIR
#error "MW_PROGRAM_DIR names the folder of MZW.exe"
#endif
#ifndef MW_BSPCHECK_PATH
#error "MW_BSPCHECK_PATH names the bspcheck tool"
#endif

namespace {

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
// Edit > Undo: the first item of menu 2.
constexpr long kEditUndo = 5012 + (2 << 6) + 1;
// The design tools' palette: two columns of 27 × 25 buttons; the rectangle tool is the ninth.
constexpr POINT kRectangleButton{13, 4 * 25 + 12};
constexpr POINT kSelectButton{13, 25 + 12};
// The File menu (menu 1): 5012 + 64 + item.
constexpr WPARAM kFileSaveAs = 5082;
constexpr WPARAM kFileExit = 5088;
constexpr WPARAM kQuakeExport = 5086;

// Runs a console tool with `arguments` to its end; its exit status.
DWORD RunTool(const std::string& tool, const std::string& arguments) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = gui::QuotedPath(tool) + " " + arguments;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return 99;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return status;
}

DWORD RunProbe(const std::string& arguments) {
    return RunTool(MW_PROBE_PATH, arguments);
}

std::string Handle(HWND window) {
    return "--handle " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

std::string At(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A click of the left button at a client point of the window (or the child under it).
// A person's click and drag at client points of a window, with the real pointer: the window
// under it takes them, and no pointer left elsewhere moves a drag away from its path.
bool Click(HWND window, POINT at) {
    return gui::XClick(gui::ScreenPoint(window, at.x, at.y));
}

bool Drag(HWND window, POINT from, POINT to) {
    return gui::XDrag(gui::ScreenPoint(window, from.x, from.y),
                      gui::ScreenPoint(window, to.x, to.y));
}

void Settle() {
    gui::PumpUntil([] { return false; }, 800);
}

// A client area's pixels as the probe writes them: width, height and RGB bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    bool operator==(const Picture&) const = default;
    bool Differs(const Picture& other, int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
               rgb[i + 2] != other.rgb[i + 2];
    }
};

Picture Snapshot(HWND window, const std::filesystem::path& file);

// A snapshot once the window has stopped changing: two in a row alike.
Picture SettledSnapshot(HWND window, const std::filesystem::path& file) {
    Picture last = Snapshot(window, file);
    for (int i = 0; i < 20; ++i) {
        gui::PumpUntil([] { return false; }, 300);
        Picture next = Snapshot(window, file);
        if (next == last) break;
        last = std::move(next);
    }
    return last;
}

Picture Snapshot(HWND window, const std::filesystem::path& file) {
    Picture picture;
    const DWORD status = RunProbe("pixels " + Handle(window) + " --out \"" + file.string() + "\"");
    if (status != 0) {
        ADD_FAILURE() << "probe pixels: status " << status << " for " << file.string();
        return picture;
    }
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return picture;
}

// The child of `top` of that class with the largest client area.
HWND LargestChild(HWND top, const char* className) {
    HWND best = nullptr;
    long bestArea = -1;
    for (HWND child : gui::ChildWindows(top)) {
        char name[64] = {};
        GetClassNameA(child, name, sizeof name);
        RECT r{};
        GetClientRect(child, &r);
        if (std::string(name) == className && r.right * r.bottom > bestArea) {
            best = child;
            bestArea = r.right * r.bottom;
        }
    }
    return best;
}

// The design tools' floating bar: the program's captionless windoid two buttons wide.
HWND ToolBar(const gui::ProgramProcess& program) {
    for (HWND window : program.ShownWindows("Torvex:WindoidProc")) {
        RECT r{};
        GetClientRect(window, &r);
        if (gui::WindowText(window).empty() && r.right >= 54 && r.right < 81 && r.bottom > 7 * 25)
            return window;
    }
    return nullptr;
}

TEST(DesignProgramDisplay, ARectangleDrawnInTopViewUndoesAndRedoesPixelForPixel) {
    const std::filesystem::path folder = gui::FreshTempFolder("mzw-design");
    std::filesystem::create_directories(folder);
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND top = nullptr;
    gui::PumpUntil(
        [&] {
            HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
            top =
                client ? FindWindowExA(client, nullptr, "Torvex:WindowProc", "Top View") : nullptr;
            return top != nullptr;
        },
        15000);
    ASSERT_NE(top, nullptr);
    HWND view = LargestChild(top, "Torvex:PaneProc");
    ASSERT_NE(view, nullptr);
    HWND tools = nullptr;
    gui::PumpUntil([&] { return (tools = ToolBar(program)) != nullptr; }, 10000);
    ASSERT_NE(tools, nullptr);
    HWND palette = LargestChild(tools, "Torvex:PaneProc");
    ASSERT_NE(palette, nullptr);
    Settle();

    ASSERT_EQ(RunProbe("drag " + Handle(palette) + " --from " + At(kRectangleButton) + " --to " +
                       At(kRectangleButton) + " --steps 1"),
              0u);
    Settle();
    const Picture before = SettledSnapshot(view, folder / "before.ppm");
    ASSERT_GT(before.width, 300);
    ASSERT_GT(before.height, 150);

    const POINT from{before.width / 2 - 60, before.height / 2 - 40};
    const POINT to{before.width / 2 + 60, before.height / 2 + 40};
    ASSERT_EQ(RunProbe("drag " + Handle(view) + " --from " + At(from) + " --to " + At(to)), 0u);
    Settle();
    const Picture drawn = SettledSnapshot(view, folder / "drawn.ppm");
    ASSERT_EQ(drawn.rgb.size(), before.rgb.size());
    // The figure: every changed pixel within the dragged rectangle and its corner marks, and
    // changes reaching all four of its sides.
    RECT changed{drawn.width, drawn.height, -1, -1};
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (drawn.Differs(before, x, y)) {
                changed.left = std::min<long>(changed.left, x);
                changed.top = std::min<long>(changed.top, y);
                changed.right = std::max<long>(changed.right, x);
                changed.bottom = std::max<long>(changed.bottom, y);
            }
    EXPECT_NEAR(changed.left, from.x, 4);
    EXPECT_NEAR(changed.top, from.y, 4);
    EXPECT_NEAR(changed.right, to.x, 4);
    EXPECT_NEAR(changed.bottom, to.y, 4);

    const std::string undo = "post " + Handle(frame) + " --command " + std::to_string(kEditUndo);
    ASSERT_EQ(RunProbe(undo), 0u);
    Settle();
    EXPECT_TRUE(SettledSnapshot(view, folder / "undone.ppm") == before);
    ASSERT_EQ(RunProbe(undo), 0u);
    Settle();
    EXPECT_TRUE(SettledSnapshot(view, folder / "redone.ppm") == drawn);

    std::filesystem::remove_all(folder);
}

// ---- the main road ------------------------------------------------------------------------------

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The number of brushes in a .MAP text: the blocks opened inside an entity's block.
int BrushCount(const std::string& map) {
    int depth = 0;
    int brushes = 0;
    bool quoted = false;
    for (char c : map) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '{' && ++depth == 2) ++brushes;
        if (c == '}') --depth;
    }
    return brushes;
}

// The design window of the frame with that caption, or null.
HWND DesignWindow(HWND frame, const char* caption) {
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    return client ? FindWindowExA(client, nullptr, "Torvex:WindowProc", caption) : nullptr;
}

// The strip of view buttons (Top, Front, Right) over the view's lower left corner: the small
// pane of the design window that starts at the view's left edge.
HWND ViewStrip(HWND window, HWND view) {
    RECT viewRect{};
    GetWindowRect(view, &viewRect);
    for (HWND child : gui::ChildWindows(window)) {
        RECT r{};
        GetWindowRect(child, &r);
        if (child != view && r.left == viewRect.left && r.top > viewRect.top &&
            r.bottom <= viewRect.bottom && r.bottom - r.top < 30)
            return child;
    }
    return nullptr;
}

// A view's grid at the new window's zoom of 0.5: the model point (inches) at the middle of the
// view's frame (its scroll bars included), x to the right and the other axis up.
struct ViewGrid {
    POINT middle;
    int across;
    int up;
    POINT PixelOf(int x, int y) const {
        return POINT{middle.x + (x - across) / 2, middle.y - (y - up) / 2};
    }
};

ViewGrid GridOf(HWND view, int across, int up) {
    RECT frame{};
    GetWindowRect(view, &frame);
    return ViewGrid{{(frame.right - frame.left) / 2, (frame.bottom - frame.top) / 2}, across, up};
}

// A model rectangle drawn with the rectangle tool: two opposite corners.
struct ModelRect {
    int left, bottom, right, top;
};

bool DrawRect(HWND view, const ViewGrid& grid, const ModelRect& r) {
    return Drag(view, grid.PixelOf(r.left, r.top), grid.PixelOf(r.right, r.bottom));
}

// The folder the program runs from: MZW.exe, the vis program, its font, the default textures
// and a profile naming a game folder.
fs::path MakeProgramFolder(const fs::path& root) {
    const fs::path program = root / "prog";
    fs::create_directories(program / "textures");
    fs::create_directories(root / "game" / "ID1");
    const fs::path built = MW_PROGRAM_DIR;
    for (const char* file : {"MZW.exe", "vismzw.exe", "KRX.FON", "textures/torvex.wad"})
        fs::copy_file(built / file, program / file);
    std::ofstream(program / "MZW.INI")
        << "[QuakeInfo]\r\nQuakePath=" << (root / "game").string() << "\r\n";
    return program;
}

// Waits until the frame takes commands again (a transfer's progress window disables it).
void WaitForFrame(HWND frame) {
    Settle();
    gui::PumpUntil([&] { return IsWindowEnabled(frame) != FALSE; }, 15000);
    Settle();
}

// Sets a check box of a dialog by clicking it when it is not as wanted.
bool SetCheck(HWND dialog, const char* text, bool checked) {
    HWND box = gui::ChildWithText(dialog, text);
    if (!box) return false;
    if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) Click(box, {8, 8});
    gui::PumpUntil([&] { return (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked; },
                   5000);
    return (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked;
}

// Clicks OK in every alert of the program until `done` answers true (or a minute passed); how
// many were answered.
int AnswerAlertsUntil(const gui::ProgramProcess& program, const std::function<bool()>& done) {
    int answered = 0;
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < 60000 && !done()) {
        HWND ok = nullptr;
        for (HWND window : program.ShownWindows("Torvex:WindoidProc"))
            if ((ok = gui::ChildWithText(window, "OK"))) break;
        if (ok && Click(ok, {10, 10})) {
            ++answered;
            gui::PumpUntil([&] { return !IsWindow(ok) || !IsWindowVisible(ok); }, 10000);
        } else {
            gui::PumpUntil([] { return false; }, 100);
        }
    }
    return answered;
}

TEST(DesignProgramDisplay, ARoomDrawnInTwoViewsIsSavedReopenedAndCompiled) {
    if (!gui::XInputAvailable()) GTEST_SKIP() << "xdotool is not installed";
    const fs::path root = gui::FreshTempFolder("mzw-road");
    const fs::path programFolder = MakeProgramFolder(root);
    const std::string programPath = gui::QuotedPath((programFolder / "MZW.exe").string());
    const fs::path document = root / "room.MZW";
    const fs::path map = root / "maps" / "room.map";
    fs::create_directories(map.parent_path());
    {
        gui::ProgramProcess program(programPath);
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(kUntitled);
        ASSERT_NE(frame, nullptr);
        HWND window = nullptr;
        gui::PumpUntil([&] { return (window = DesignWindow(frame, "Top View")) != nullptr; },
                       15000);
        ASSERT_NE(window, nullptr);
        HWND view = LargestChild(window, "Torvex:PaneProc");
        HWND tools = nullptr;
        gui::PumpUntil([&] { return (tools = ToolBar(program)) != nullptr; }, 10000);
        ASSERT_NE(tools, nullptr);
        HWND palette = LargestChild(tools, "Torvex:PaneProc");
        HWND strip = ViewStrip(window, view);
        ASSERT_TRUE(view && palette && strip);
        Settle();

        // The four walls, from the floor's depth to the ceiling's (a new box in the Top view
        // takes the design box's height, 0 to 120), around the home point (0, 0, 39) that a new
        // window shows at its middle.
        const ViewGrid top = GridOf(view, 0, 0);
        ASSERT_TRUE(Click(palette, kRectangleButton));
        for (const ModelRect& wall : {ModelRect{-200, 0, 200, 16}, ModelRect{-200, 104, 200, 120},
                                      ModelRect{-200, 0, -184, 120}, ModelRect{184, 0, 200, 120}}) {
            ASSERT_TRUE(DrawRect(view, top, wall));
            Settle();
        }
        // The observer, at the origin, goes into the room: the exported map's player start.
        ASSERT_TRUE(Click(palette, kSelectButton));
        ASSERT_TRUE(Drag(view, top.PixelOf(0, 0), top.PixelOf(0, 60)));
        Settle();

        // Floor and ceiling in the Front view (a new box there takes the design box's depth, 0
        // to 120, across the walls), overlapping the walls by four inches; the room is tall enough
        // for the largest hull.  The turn to Front keeps the selection's centre, the last wall's
        // (192, 60, 60), on its pixel: the middle shows x 0 and z 0.
        ASSERT_TRUE(Click(strip, POINT{37, 9}));
        gui::PumpUntil([&] { return gui::WindowText(window) == "Front View"; }, 10000);
        ASSERT_EQ(gui::WindowText(window), "Front View");
        Settle();
        const ViewGrid front = GridOf(view, 0, 0);
        ASSERT_TRUE(Click(palette, kRectangleButton));
        for (const ModelRect& slab :
             {ModelRect{-216, -16, 216, 4}, ModelRect{-216, 116, 216, 136}}) {
            ASSERT_TRUE(DrawRect(view, front, slab));
            Settle();
        }

        PostMessageA(frame, WM_COMMAND, kFileSaveAs, 0);
        ASSERT_TRUE(gui::TypeIntoFileDialog(program, "Save As", document.string(), 15000));
        ASSERT_NE(program.Window("Torvex:DocProc", "Torvex Mazewright - room.MZW", 15000), nullptr);
        WaitForFrame(frame);
        PostMessageA(frame, WM_COMMAND, kFileExit, 0);
        ASSERT_EQ(program.ExitStatus(20000), 0);
    }
    ASSERT_TRUE(fs::exists(document));

    gui::ProgramProcess program(programPath + " " + gui::QuotedPath(document.string()));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame("Torvex Mazewright - room.MZW");
    ASSERT_NE(frame, nullptr);
    WaitForFrame(frame);
    PostMessageA(frame, WM_COMMAND, kQuakeExport, 0);
    HWND options = program.Window("Torvex:WindoidProc", "Export Quake World", 15000);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(SetCheck(options, "Create BSP File", true));
    ASSERT_TRUE(SetCheck(options, "Compile lighting items", false));
    ASSERT_TRUE(SetCheck(options, "Compile visibility information", false));
    ASSERT_TRUE(SetCheck(options, "Launch Quake when done", false));
    // The compile's log is read below: a good compile's leftovers are kept.
    ASSERT_TRUE(SetCheck(options, "Remove Temporary Files", false));
    ASSERT_TRUE(Click(gui::ChildWithText(options, "OK"), {10, 10}));
    ASSERT_TRUE(gui::TypeIntoFileDialog(program, "Export Quake Map File", map.string(), 15000));
    // The writer's warnings (no player start: one at the observer; no textures), answered until
    // the compile has written its map and the program has been quiet for three seconds.
    const fs::path bsp = fs::path(map).replace_extension(".bsp");
    DWORD quietSince = GetTickCount();
    AnswerAlertsUntil(program, [&] {
        if (!IsWindowEnabled(frame)) quietSince = GetTickCount();
        return fs::exists(bsp) && GetTickCount() - quietSince > 3000;
    });
    EXPECT_EQ(program.Window("#32770", "Quake Launcher", 0), nullptr);

    const std::string mapText = FileText(map);
    EXPECT_EQ(BrushCount(mapText), 6) << mapText;
    const std::string log = FileText(map.parent_path() / "err.out");
    EXPECT_FALSE(log.empty());
    // Neither errors nor a leak, and the player start is inside the room in every hull.
    for (const char* text : {"rror", "leak", "No entities"})
        EXPECT_EQ(log.find(text), std::string::npos) << text << " in\n"
                                                     << log << "\nof\n"
                                                     << mapText;
    // The kept point file of a sealed room traces no leak.
    EXPECT_EQ(FileText(fs::path(map).replace_extension(".pts")), "");
    ASSERT_TRUE(fs::exists(bsp)) << log;
    EXPECT_EQ(RunTool(MW_BSPCHECK_PATH, gui::QuotedPath(bsp.string())), 0u);

    PostMessageA(frame, WM_COMMAND, kFileExit, 0);
    program.ExitStatus(20000);
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace
