// MZW.exe as a user meets a new document's design window, watched and driven from outside: the
// window names its view and shows its panes, the tool palette shows the design tools, and the
// side bar's Textures bar (its tab chosen), which serves the design window, imports textures
// through its Texture menu into the document.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif

namespace {

using gui::ClassOf;
using gui::Panes;
using gui::ShownPixels;

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";
// File > Save As... (menu 1): 5012 + 64 + item.
constexpr WPARAM kFileSaveAs = 5082;

std::size_t DistinctColours(const std::vector<std::uint32_t>& pixels) {
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

// The frame's own grey (the system's application workspace colour) where a bar should show.
constexpr std::uint32_t kFrameGrey = 0x808080;

// Whether the screen shows the window's own drawing: several colours, the frame's grey under
// less than half of it.
bool ShowsOwnDrawing(HWND window) {
    const std::vector<std::uint32_t> pixels = ShownPixels(window);
    const auto grey =
        static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), kFrameGrey));
    return DistinctColours(pixels) >= 3 && grey * 2 < pixels.size();
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

BOOL CALLBACK FindListBox(HWND window, LPARAM data) {
    if (ClassOf(window) == "ListBox") {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindOk(HWND window, LPARAM data) {
    if (ClassOf(window) == "Button" && gui::WindowText(window) == "OK") {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

TEST(EditorWindowProgramDisplay, ANewDocumentsDesignWindowIsTheEditorWindowWithItsBars) {
    gui::ProgramProcess program(gui::QuotedPath(MW_PROGRAM_PATH));
    ASSERT_TRUE(program.Started());
    HWND frame = program.Frame(kUntitled);
    ASSERT_NE(frame, nullptr);
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);

    // The design window names its view and holds its rulers, corner, strip and view.
    HWND top = nullptr;
    gui::PumpUntil(
        [&] {
            for (HWND child : gui::DirectChildren(client))
                if (ClassOf(child) == "Torvex:WindowProc" && gui::WindowText(child) == "Top View")
                    top = child;
            return top != nullptr;
        },
        15000);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Panes(top).size(), 5u);

    // The tool palette: a narrow floating window whose pane shows the design tools' buttons.
    HWND tools = nullptr;
    gui::PumpUntil(
        [&] {
            for (HWND window : program.ShownWindows("Torvex:WindoidProc")) {
                RECT area{};
                GetClientRect(window, &area);
                if (gui::WindowText(window).empty() && area.right < 100 && area.bottom > 100 &&
                    !Panes(window).empty())
                    tools = window;
            }
            return tools != nullptr;
        },
        10000);
    ASSERT_NE(tools, nullptr);
    HWND palette = Panes(tools).front();
    gui::PumpUntil([&] { return DistinctColours(ShownPixels(palette)) >= 3; }, 5000);
    // Button faces, edges and glyphs, not one colour.
    EXPECT_GE(DistinctColours(ShownPixels(palette)), 3u);

    // The side bar shows the gallery under its "Gallery" tab; the "Textures" tab beside it brings
    // the Textures bar, which stands in the side bar, left of the design window.
    // (Pressed again until the bar shows: the gallery may still be loading anew.)
    HWND textures = nullptr;
    gui::PumpUntil(
        [&] {
            HWND gallery = program.Window("Torvex:WindoidProc", "3-D Galleries", 0);
            if (gallery && !Panes(gallery).empty()) {
                HWND strip = Panes(gallery).front();  // the tab strip heads the gallery
                PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 10));
                PostMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(85, 10));
            }
            textures = program.Window("Torvex:WindoidProc", "Textures", 1000);
            return textures != nullptr;
        },
        20000);
    ASSERT_NE(textures, nullptr);
    EXPECT_LE(ScreenRect(textures).right, ScreenRect(top).left);
    const std::vector<HWND> bar = Panes(textures);
    ASSERT_EQ(bar.size(), 3u);  // the tab strip, the texture cells, the texture's information
    HWND cells = bar[1];
    HWND info = bar[2];

    // The screen shows the bar over the frame's side bar: its "No Texture" cell and the selected
    // texture's information, not the frame's grey; so too the information bar along the bottom.
    gui::PumpUntil([&] { return ShowsOwnDrawing(cells) && ShowsOwnDrawing(info); }, 10000);
    EXPECT_TRUE(ShowsOwnDrawing(cells));
    EXPECT_TRUE(ShowsOwnDrawing(info));
    HWND infoBar = nullptr;
    for (HWND window : program.ShownWindows("Torvex:WindoidProc")) {
        RECT area{};
        GetClientRect(window, &area);
        if (area.bottom <= 24 && area.right > 300) infoBar = window;
    }
    ASSERT_NE(infoBar, nullptr);
    EXPECT_TRUE(ShowsOwnDrawing(infoBar));
    const std::size_t coloursBefore = DistinctColours(ShownPixels(cells));

    // Texture > Add Textures...: the menu button at the information pane's top right.
    PostMessageA(info, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(187, 10));
    PostMessageA(info, WM_LBUTTONUP, 0, MAKELPARAM(187, 10));
    HWND menu = nullptr;
    gui::PumpUntil(
        [&] {
            menu = FindWindowA("#32768", nullptr);
            return menu && IsWindowVisible(menu);
        },
        10000);
    ASSERT_NE(menu, nullptr);
    for (WPARAM key : {VK_DOWN, VK_RETURN}) {
        PostMessageA(menu, WM_KEYDOWN, key, 0);
        PostMessageA(menu, WM_KEYUP, key, 0);
    }
    // "Select textures": every texture of the file beside the program, then OK.
    HWND list = nullptr;
    HWND ok = nullptr;
    gui::PumpUntil(
        [&] {
            for (HWND window : program.ShownWindows()) {
                list = nullptr;
                ok = nullptr;
                EnumChildWindows(window, FindListBox, reinterpret_cast<LPARAM>(&list));
                EnumChildWindows(window, FindOk, reinterpret_cast<LPARAM>(&ok));
                if (list && ok) return true;
            }
            return false;
        },
        15000);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(ok, nullptr);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    ASSERT_GT(count, 0);
    char first[64] = {};
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    ASSERT_NE(first[0], '\0');
    SendMessageA(list, LB_SETSEL, TRUE, -1);
    PostMessageA(ok, BM_CLICK, 0, 0);
    gui::PumpUntil([&] { return !IsWindow(list) || !IsWindowVisible(list); }, 15000);

    // The imported textures' cells show on the screen: their pictures bring many colours.
    const std::size_t wanted = coloursBefore + 16;
    gui::PumpUntil([&] { return DistinctColours(ShownPixels(cells)) >= wanted; }, 10000);
    EXPECT_GE(DistinctColours(ShownPixels(cells)), wanted);

    // The textures are the document's now: saved, its file holds them.
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    const std::string path =
        std::string(folder) + "mzw-design-" + std::to_string(GetCurrentProcessId()) + ".MZW";
    DeleteFileA(path.c_str());
    PostMessageA(frame, WM_COMMAND, kFileSaveAs, 0);
    HWND dialog = program.Window("#32770", nullptr, 15000);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, 0x480);
    if (!edit) {
        HWND combo = GetDlgItem(dialog, 0x47C);
        edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
    }
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    std::string saved;
    gui::PumpUntil(
        [&] {
            std::ifstream file(path, std::ios::binary);
            saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            return saved.find(first) != std::string::npos;
        },
        15000);
    EXPECT_NE(saved.find(first), std::string::npos) << first << " in " << saved.size() << " bytes";
    DeleteFileA(path.c_str());
}

}  // namespace
