// The scene and document frames on real windows under Wine, in the program's own process: the
// menu bar of a new document with its items and their states, a menu choice reaching the
// active window's pane, the gallery frames passing between the start-up frame and a document
// frame, and the side bar's layout.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "app/document.h"
#include "app/document_frame.h"
#include "app/document_tab_strips.h"
#include "app/frame_geometry.h"
#include "app/frame_window.h"
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "app/stand_in_editor.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "core/file.h"
#include "core/four_char_code.h"
#include "gui_harness.h"
#include "model/object_node.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

class CodePane : public K_Pane {
public:
    std::int32_t HandleCommand(std::int32_t code, std::int32_t) override {
        codes.push_back(code);
        return 1;
    }
    std::vector<std::int32_t> codes;
};

// A box on the document's first layer.
void AddBox(K_Document* document, double half) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    object->Init(document->Holder());
    K_Array* outline = MakeSquare(half);
    object->InitPrism(3, 1, outline, Units(half), Units(-half));
    outline->Destroy();
    static_cast<K_ObjectNode*>(object)->SetLayer(document->LayerAt(0), 0);
    document->World()->AddChild(object);
}

// A menu that keeps the choices it is handed.
class ChoiceMenu : public K_Menu {
public:
    void HandleChoice(std::int32_t item, std::int32_t) override { choices.push_back(item); }
    std::vector<std::int32_t> choices;
};

ChoiceMenu* NewChoiceMenu(K_FrameWindow* frame, std::int32_t items) {
    auto* menu = new ChoiceMenu;
    EXPECT_EQ(menu->Init("Menu", frame), 0);
    for (std::int32_t i = 0; i < items; ++i)
        menu->AppendItem("Item");
    return menu;
}

std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The entries of a pop-up as shown, "-" for separators.
std::vector<std::string> Entries(HMENU menu) {
    std::vector<std::string> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        entries.push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR)
                              ? "-"
                              : MenuText(menu, static_cast<UINT>(i)));
    return entries;
}

bool Grayed(HMENU menu, UINT position) {
    return (GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
}

class DocumentFrameDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        startup_ = MakeStartupFrame(true);
        ASSERT_FALSE(HasFailure());
    }
    void TearDown() override { CloseEveryFrame(); }
    // A scene frame standing for a gallery's library frame, with its window.
    K_SceneFrame* GalleryFrame(const IntRect& rect) {
        auto* gallery = new K_SceneFrame;
        EXPECT_EQ(gallery->Init(0, nullptr, 1), 1);
        auto* window = new K_Window;
        EXPECT_EQ(window->Create(rect, "Gallery", 50, 40, 2000, 2000, 0, 0,
                                 kWindowPalette | kWindowFrameBar, kCloseHides),
                  0);
        gallery->AddWindow(window);
        gallery->SetGalleryWindow(window);
        return gallery;
    }

    K_SceneFrame* startup_ = nullptr;
};

TEST_F(DocumentFrameDisplay, ANewDocumentShowsItsMenusAndTheirChoicesReachItsWindows) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    HWND window = Hwnd(frame->Hwnd());
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Torvex Mazewright - Untitled");
    // The new document opened its editor windows: closed again, the document is in front.
    frame->Document()->WindowEvent(7);
    gui::PumpPending();

    frame->BuildMenuBar();
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        titles.push_back(MenuText(bar, static_cast<UINT>(i)));
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Window", "&About"}));

    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(Entries(file),
              (std::vector<std::string>{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close\tCtrl+W", "-",
                                        "&Save\tCtrl+S", "S&ave As...", "-", "&World Info",
                                        "Quake &Import", "&Quake Export", "-", "E&xit\tAlt+F4"}));
    HMENU edit = GetSubMenu(bar, 1);
    EXPECT_EQ(Entries(edit),
              (std::vector<std::string>{
                  "&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Duplicate\tCtrl+D",
                  "&Paste\tCtrl+V", "D&elete\tDel", "-", "&Select All\tCtrl+A", "Unselect &All",
                  "&Hide Selected\tCtrl+H", "Sho&w All", "&Lock Selected\tCtrl+J", "Unloc&k All",
                  "-", "Pre&ferences...\tCtrl+;"}));
    EXPECT_EQ(Entries(GetSubMenu(bar, 2)),
              (std::vector<std::string>{"&Design", "&Walk", "&Tools", "&Layers", "-",
                                        "Tile &Horizontal", "Tile &Vertical"}));
    EXPECT_EQ(Entries(GetSubMenu(bar, 3)),
              (std::vector<std::string>{"&About Torvex Mazewright..."}));
    // Menus are numbered from 1 in bar order: File's Exit is 5012 + 64 + 12.
    EXPECT_EQ(GetMenuItemID(file, 11), 5088u);

    // Before the menus open they follow the kind in front: with its editors closed, the
    // document itself (73): only New, Open..., Quake Import and Exit, and Preferences....
    frame->Document()->WindowEvent(7);
    gui::PumpPending();
    frame->BuildMenuBar();
    bar = GetMenu(window);
    file = GetSubMenu(bar, 0);
    edit = GetSubMenu(bar, 1);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    for (UINT position : {0u, 1u, 8u, 11u})
        EXPECT_FALSE(Grayed(file, position)) << position;
    for (UINT position : {2u, 4u, 5u, 7u, 9u})
        EXPECT_TRUE(Grayed(file, position)) << position;
    EXPECT_TRUE(Grayed(edit, 2));
    EXPECT_FALSE(Grayed(edit, 15));

    // Edit > Copy, as the menu bar sends it, reaches the pane of the active window.
    auto* child = new K_Window;
    ASSERT_EQ(child->Create(IntRect{150, 150, 400, 330}, "W", 50, 40, 2000, 2000, 0, 0, 0x807,
                            kCloseDestroys),
              0);
    frame->AddWindow(child);
    auto* pane = new CodePane;
    pane->Init(0);
    child->AddPane(pane);
    child->Show();
    gui::PumpPending();
    // Activating the window rebuilt the bar.
    frame->BuildMenuBar();
    edit = GetSubMenu(GetMenu(window), 1);
    const UINT copy = GetMenuItemID(edit, 3);
    EXPECT_EQ(copy, 5012u + 64u * 2u + 4u);
    PostMessageA(window, WM_COMMAND, copy, 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return !pane->codes.empty(); }, 3000));
    EXPECT_EQ(pane->codes.front(), static_cast<std::int32_t>(FourCC("COPY")));

    // Without a document (the start-up frame's menus, kind 74) only New, Open..., Quake Import
    // and Exit are on.
    frame->Destroy();
    delete frame;
    gui::PumpPending();
    ASSERT_EQ(Hwnd(startup_->Hwnd()), window);
    startup_->BuildMenuBar();
    bar = GetMenu(window);
    file = GetSubMenu(bar, 0);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    for (UINT position : {0u, 1u, 8u, 11u})
        EXPECT_FALSE(Grayed(file, position)) << position;
    for (UINT position : {2u, 4u, 5u, 7u, 9u})
        EXPECT_TRUE(Grayed(file, position)) << position;
    edit = GetSubMenu(bar, 1);
    EXPECT_TRUE(Grayed(edit, 15));  // Preferences... wants a scene
}

TEST_F(DocumentFrameDisplay, ChoicesPastAMenusItemsFollowItsAttachment) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    ChoiceMenu* first = NewChoiceMenu(frame, 2);
    ChoiceMenu* second = NewChoiceMenu(frame, 3);
    first->SetHost(second);
    // A position past the first menu's items is the attached menu's, reduced by their count.
    EXPECT_EQ(frame->DispatchMenuChoice(first, 4, 0), 1);
    EXPECT_EQ(second->choices, std::vector<std::int32_t>{2});
    // Past the end of a chain without a special attachment: not taken.
    EXPECT_EQ(frame->DispatchMenuChoice(first, 6, 0), 0);
    // Attachment -2 hands it to the frame's Window menu: taken.
    second->SetHostWindowMenu();
    EXPECT_EQ(frame->DispatchMenuChoice(first, 6, 0), 1);
    // Attachment -1 (the About menu's) hands it on as it came, and it counts as taken.
    second->SetHostPassOn();
    EXPECT_EQ(frame->DispatchMenuChoice(first, 7, 0), 1);
    EXPECT_EQ(frame->DispatchMenuChoice(frame->AboutMenu(), 2, 0), 1);
    EXPECT_TRUE(first->choices.empty());
    EXPECT_EQ(second->choices, std::vector<std::int32_t>{2});
    first->Dispose();
    second->Dispose();
}

TEST_F(DocumentFrameDisplay, SameFileAsComparesNamesAndHostAllowsCloseAnUntouchedScene) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    K_Path path;
    ASSERT_EQ(path.SetText("C:\\t\\HOUSE.MZW"), 0);
    frame->File()->SetPath(path);
    struct Case {
        const char* path;
        std::int32_t same;
    };
    // The name with its extension decides; the folder does not.
    for (const Case& c : {Case{"C:\\t\\HOUSE.MZW", 1}, Case{"D:\\other\\HOUSE.MZW", 1},
                          Case{"C:\\t\\HOUSE.SLB", 0}, Case{"C:\\t\\HOME.MZW", 0}}) {
        K_File other;
        ASSERT_EQ(other.InitForPath(c.path), 0);
        EXPECT_EQ(frame->SameFileAs(&other), c.same) << c.path;
    }
    EXPECT_EQ(frame->SameFileAs(nullptr), 0);
    K_SceneFrame bare;  // no file
    K_File any;
    ASSERT_EQ(any.InitForPath("C:\\t\\HOUSE.MZW"), 0);
    EXPECT_EQ(bare.SameFileAs(&any), 0);

    // A scene without objects may close without a question; one with objects may not; a frame
    // without a scene always may.
    EXPECT_EQ(frame->HostAllowsClose(), 1);
    AddBox(frame->Document(), 2.0);
    EXPECT_EQ(frame->HostAllowsClose(), 0);
    EXPECT_EQ(bare.HostAllowsClose(), 1);
}

TEST_F(DocumentFrameDisplay, GalleryFramesPassFromTheStartupFrameToADocumentAndBack) {
    K_SceneFrame* three = GalleryFrame(IntRect{10, 60, 210, 400});
    K_SceneFrame* two = GalleryFrame(IntRect{10, 60, 210, 400});
    startup_->AdoptGalleryFrame(three, true);
    startup_->AdoptGalleryFrame(two, false);
    EXPECT_EQ(three->ParentFrame(), startup_);

    // A new document frame takes both over when it shows its galleries.
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    EXPECT_EQ(frame->GalleryFrame3D(), three);
    EXPECT_EQ(frame->GalleryFrame2D(), two);
    EXPECT_EQ(startup_->GalleryFrame3D(), nullptr);
    EXPECT_EQ(three->ParentFrame(), frame);
    EXPECT_EQ(frame->Shows3D(), 1);
    EXPECT_EQ(frame->SideBarWindow(), three->GalleryWindow());

    // Switching to the 2-D side shows its window where the 3-D one was.
    three->GalleryWindow()->Show();
    frame->SwitchGallerySide(1);
    EXPECT_EQ(frame->Shows3D(), 0);
    EXPECT_FALSE(three->GalleryWindow()->IsVisible());
    EXPECT_TRUE(two->GalleryWindow()->IsVisible());
    frame->SwitchGallerySide(1);  // not the side shown: nothing
    EXPECT_EQ(frame->Shows3D(), 0);

    // Closing the document hands them back with the 3-D side in front, and its window too.
    HWND window = Hwnd(frame->Hwnd());
    frame->Destroy();
    delete frame;
    gui::PumpPending();
    EXPECT_EQ(startup_->GalleryFrame3D(), three);
    EXPECT_EQ(startup_->GalleryFrame2D(), two);
    EXPECT_EQ(startup_->Shows3D(), 1);
    EXPECT_EQ(three->ParentFrame(), startup_);
    EXPECT_EQ(Hwnd(startup_->Hwnd()), window);
    EXPECT_TRUE(IsWindow(window));

    // The next document frame takes them over again.
    K_DocumentFrame* next = OpenNewDocumentFrame();
    EXPECT_EQ(next->GalleryFrame3D(), three);
    EXPECT_EQ(Hwnd(next->Hwnd()), window);
}

TEST_F(DocumentFrameDisplay, TheSideBarPushesTheClientAndKeepsTheEditorsInPlace) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    HWND window = Hwnd(frame->Hwnd());
    SetWindowPos(window, nullptr, 100, 40, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    gui::PumpPending();
    K_SceneFrame* three = GalleryFrame(IntRect{10, 60, 210, 400});
    frame->AdoptGalleryFrame(three, true);
    three->SetSideBarShown(1);

    auto* design = new K_Window;
    ASSERT_EQ(design->Create(IntRect{300, 200, 500, 350}, "Top", 50, 40, 2000, 2000, 0, 0, 0x807,
                             kCloseDestroys),
              0);
    frame->AddWindow(design);
    frame->SetDesignWindow(design);
    design->Show();
    gui::PumpPending();

    frame->LayoutBars(0);
    HWND client = Hwnd(frame->ClientHwnd());
    RECT placed;
    GetWindowRect(client, &placed);
    const IntRect area = frame->ClientRect();
    const IntRect side = frame->SideBarRect();
    const std::int32_t sideWidth = side.right - side.left;
    EXPECT_EQ(placed.left, area.left + sideWidth);
    EXPECT_EQ(placed.bottom, area.bottom - kInfoBarHeight);
    IntRect galleryRect;
    three->GalleryWindow()->GetContentRect(&galleryRect);
    EXPECT_NEAR(galleryRect.left, side.left, 1);  // (the window's border)

    IntRect before, after;
    design->GetWindowRect(&before);
    frame->LayoutBars(1);  // hides the gallery: the client takes the whole width
    gui::PumpPending();
    EXPECT_EQ(three->SideBarShown(), 0);
    EXPECT_FALSE(three->GalleryWindow()->IsVisible());
    GetWindowRect(client, &placed);
    EXPECT_EQ(placed.left, area.left);
    design->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);  // the same place on the screen
    EXPECT_EQ(after.top, before.top);

    frame->LayoutBars(1);  // and back
    gui::PumpPending();
    EXPECT_EQ(three->SideBarShown(), 1);
    GetWindowRect(client, &placed);
    EXPECT_EQ(placed.left, area.left + sideWidth);
    design->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
}

TEST_F(DocumentFrameDisplay, ANewDocumentShowsTheTopViewAboveTheWalkWindowAndItsTools) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    K_Document* document = frame->Document();
    ASSERT_NE(document, nullptr);
    K_Window* design = frame->DesignWindow();
    K_Window* walk = frame->WalkWindow();
    ASSERT_NE(design, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(design->IsVisible());
    EXPECT_TRUE(walk->IsVisible());

    // The Top view at scale 0.5 in the upper half of the client area, the walk window below.
    auto* editor = dynamic_cast<K_StandInEditor*>(document->FindChildController(75));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ViewKind(), 1);
    EXPECT_DOUBLE_EQ(editor->ZoomFactor(), 0.5);
    const IntRect client = frame->ClientRect();
    const std::int32_t middle = (client.top + client.bottom - kInfoBarHeight) / 2;
    IntRect upper, lower;
    design->GetWindowRect(&upper);
    walk->GetWindowRect(&lower);
    EXPECT_GE(upper.top, client.top);
    EXPECT_LE(upper.bottom, middle + 1);
    EXPECT_GE(lower.top, middle - 1);
    EXPECT_LE(lower.bottom, client.bottom - kInfoBarHeight + 1);
    EXPECT_GT(upper.bottom - upper.top, (client.bottom - client.top) / 4);
    EXPECT_EQ(upper.left, lower.left);
    EXPECT_EQ(upper.right, lower.right);

    // The tool palette 'F' stands in the palette area.
    K_Window* tools = document->MakeBarWindow(kToolBarKind);
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->IsVisible());
    IntRect bar;
    tools->GetContentRect(&bar);
    const IntRect area = frame->PaletteAreaRect();
    // (within the palette window's border)
    EXPECT_NEAR(bar.left, area.left, 2);
    EXPECT_NEAR(bar.top, area.top, 2);
    EXPECT_NEAR(bar.right, area.right, 2);
    EXPECT_NEAR(bar.bottom, area.bottom, 2);

    // The Window menu checks both windows and hides the walk window when "Walk" is chosen.
    HWND frameWindow = Hwnd(frame->Hwnd());
    frame->BuildMenuBar();
    HMENU menuBar = GetMenu(frameWindow);
    HMENU windows = GetSubMenu(menuBar, 2);
    SendMessageA(frameWindow, WM_INITMENU, reinterpret_cast<WPARAM>(menuBar), 0);
    EXPECT_TRUE(GetMenuState(windows, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(windows, 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(Grayed(windows, 5));  // Tile Horizontal
    PostMessageA(frameWindow, WM_COMMAND, GetMenuItemID(windows, 1), 0);
    ASSERT_TRUE(gui::PumpUntil([&] { return !walk->IsVisible(); }, 3000));
    EXPECT_TRUE(design->IsVisible());
}

// Whether `upper` stands above `lower` in the window order (owned windows stand above their
// owner; a window's rectangle is covered only by those above it).
bool StandsAbove(HWND upper, HWND lower) {
    for (HWND window = GetWindow(upper, GW_HWNDNEXT); window;
         window = GetWindow(window, GW_HWNDNEXT))
        if (window == lower) return true;
    return false;
}

TEST_F(DocumentFrameDisplay, PalettesAndBarsStandAboveTheirFrame) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    HWND frameWindow = Hwnd(frame->Hwnd());
    frame->BuildMenuBar();
    HMENU windows = GetSubMenu(GetMenu(frameWindow), 2);
    PostMessageA(frameWindow, WM_COMMAND, GetMenuItemID(windows, 3), 0);  // Window > Layers
    K_Window* layers = nullptr;
    ASSERT_TRUE(gui::PumpUntil(
        [&] {
            layers = frame->Document()->MakeBarWindow(kInfoPaletteBarKind);
            return layers && layers->IsVisible();
        },
        3000));
    HWND palette = Hwnd(layers->GetHwnd());
    EXPECT_EQ(GetWindow(palette, GW_OWNER), frameWindow);
    EXPECT_TRUE(StandsAbove(palette, frameWindow));
    // The frame activated and brought to the front keeps its palettes and bar above it.
    SetActiveWindow(frameWindow);
    BringWindowToTop(frameWindow);
    gui::PumpPending();
    EXPECT_TRUE(StandsAbove(palette, frameWindow));
    K_Window* tools = frame->Document()->MakeBarWindow(kToolBarKind);
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(StandsAbove(Hwnd(tools->GetHwnd()), frameWindow));
    EXPECT_TRUE(StandsAbove(Hwnd(frame->InfoBarWindow()->GetHwnd()), frameWindow));

    // The next document in the same frame window: its information bar too.
    frame->Destroy();
    delete frame;
    gui::PumpPending();
    K_DocumentFrame* next = OpenNewDocumentFrame();
    ASSERT_EQ(Hwnd(next->Hwnd()), frameWindow);
    ASSERT_NE(next->InfoBarWindow(), nullptr);
    HWND bar = Hwnd(next->InfoBarWindow()->GetHwnd());
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(GetWindow(bar, GW_OWNER), frameWindow);
    EXPECT_TRUE(StandsAbove(bar, frameWindow));
}

TEST_F(DocumentFrameDisplay, TabsSwitchBetweenTheGalleryAndADocumentsTexturesBar) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    K_Document* document = frame->Document();
    K_SceneFrame* gallery = GalleryFrame(IntRect{10, 60, 210, 400});
    frame->AdoptGalleryFrame(gallery, true);
    K_Window* galleryWindow = gallery->GalleryWindow();

    auto addStrip = [&](K_TabStrip* strip, K_Object* target, const IntRect& rect) {
        auto* window = new K_Window;
        EXPECT_EQ(window->Create(rect, "Strip", 50, 40, 2000, 2000, 0, 0, 0x807, kCloseDestroys),
                  0);
        frame->AddWindow(window);
        strip->Init(0);
        strip->SetTarget(target);
        window->AddPane(strip);
        window->Show();
        gui::PumpPending();
        return window;
    };
    auto* galleryStrip = new K_GalleryTabStrip;
    addStrip(galleryStrip, nullptr, IntRect{300, 300, 600, 450});
    // The document's own strip heads its Textures bar.
    K_TextureTabStrip* textures = document->TexturesTabStrip();
    ASSERT_NE(textures, nullptr);
    K_Window* bar = document->MakeBarWindow(kTexturesBarKind);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(textures->OwnerWindow(), bar);
    EXPECT_EQ(textures->Frame().bottom - textures->Frame().top, 20);

    // The Gallery tab comes first in every strip and is current.
    for (K_TabStrip* strip :
         {static_cast<K_TabStrip*>(textures), static_cast<K_TabStrip*>(galleryStrip)}) {
        ASSERT_EQ(strip->TabCount(), 2);
        EXPECT_STREQ(TabRecordAt(strip->Tabs(), 0)->name, "Gallery");
        EXPECT_STREQ(TabRecordAt(strip->Tabs(), 1)->name, "Textures");
        EXPECT_EQ(strip->CurrentIndex(), 0);
    }
    bar->Hide();
    galleryWindow->Show();

    // Choosing the document's tab shows its Textures bar and hides the gallery.
    EXPECT_EQ(galleryStrip->SelectIndex(1), 1);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(galleryWindow->IsVisible());
    EXPECT_EQ(textures->CurrentIndex(), 1);
    // And the Gallery tab shows the gallery again, the Textures bar no longer under it.
    EXPECT_EQ(textures->SelectIndex(0), 1);
    EXPECT_TRUE(galleryWindow->IsVisible());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(galleryStrip->CurrentIndex(), 0);

    // Replacing the document takes its tab out of the gallery's strip; the new document
    // brings its own.
    const std::int32_t oldTab = textures->OwnId();
    frame->NewDocument(kSceneHostKind);
    EXPECT_EQ(galleryStrip->IndexOfId(oldTab), -1);
    EXPECT_EQ(galleryStrip->TabCount(), 2);
}

TEST_F(DocumentFrameDisplay, CommandsThatArriveDuringATransferDoNotRunInsideIt) {
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    K_Document* document = frame->Document();
    // Objects, so that the transfer steps its progress window, which empties the queue.
    for (double half : {2.0, 4.0, 6.0})
        AddBox(document, half);
    // Not modified: Exit would close the frame without a question.
    document->SetModified(0);
    frame->BuildMenuBar();
    HWND window = Hwnd(frame->Hwnd());
    HMENU file = GetSubMenu(GetMenu(window), 0);
    const UINT save = GetMenuItemID(file, 4);
    const UINT exit = GetMenuItemID(file, 11);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("mzw-guard-test-" + std::to_string(GetCurrentProcessId()) + ".MZW");
    K_Path filePath;
    ASSERT_EQ(filePath.SetText(path.string().c_str()), 0);
    frame->File()->SetPath(filePath);

    const auto postCommands = [&] {
        PostMessageA(window, WM_COMMAND, exit, 0);
        PostMessageA(window, WM_COMMAND, save, 0);
        PostMessageA(window, WM_CLOSE, 0, 0);
        PostMessageA(window, kCommandMessage, 0, static_cast<LPARAM>(FourCC("CLER")));
    };
    const auto queued = [&] {
        MSG message;
        for (UINT kind : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)})
            if (PeekMessageA(&message, window, kind, kind, PM_NOREMOVE)) return true;
        return false;
    };
    // Writing, then reading back: the commands are taken out of the queue meanwhile and not
    // run; the frame, its document and the file stay whole.
    frame->File()->SetKind(kSaveAsNew, "Save As");
    postCommands();
    EXPECT_EQ(frame->TransferFile(kSaveAsNew), kTransferDone);
    EXPECT_FALSE(queued());
    ASSERT_GE(gFrameList->FindPointer(frame), 0);
    EXPECT_EQ(frame->Document()->World()->ChildCount(), 3);

    frame->NewDocument(kSceneHostKind);
    frame->File()->SetKind(kOpenByName, "Open");
    postCommands();
    EXPECT_EQ(frame->TransferFile(kOpenByName), kTransferDone);
    EXPECT_FALSE(queued());
    ASSERT_GE(gFrameList->FindPointer(frame), 0);
    EXPECT_EQ(frame->Document()->World()->ChildCount(), 3);
    EXPECT_FALSE(frame->TransferRunning());
    std::filesystem::remove(path);
}

// Object-library files in a folder of their own, and the 3-D gallery list over them.
class GalleryLibraries {
public:
    GalleryLibraries() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("mzw-gallery-test-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder_);
    }
    ~GalleryLibraries() {
        Gallery3DList().Clear();
        Gallery2DList().Clear();
        TextureLibraryList().Clear();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    // A library file (an outer 'CAT ' of form type 'KCLP'); with `listed`, a 3-D gallery.
    std::string Make(const char* name, bool listed) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary).write("CAT \0\0\0\4KCLP", 12);
        if (listed) Gallery3DList().Add(path.c_str());
        return path;
    }
    static K_File* Named(const std::string& path) {
        auto* file = new K_File;
        EXPECT_EQ(file->InitForPath(path.c_str()), 0);
        return file;
    }

private:
    std::filesystem::path folder_;
};

TEST_F(DocumentFrameDisplay, ALibraryOpenedByNameShowsItsGalleryOrNothing) {
    GalleryLibraries libraries;
    const std::string rooms = libraries.Make("ROOMS.SLB", true);
    const std::string halls = libraries.Make("HALLS.SLB", true);
    const std::string other = libraries.Make("OTHER.SLB", false);

    // With only the start-up frame: a library that is no loaded gallery opens nothing; one that
    // is opens a new empty document frame whose Gallery bar shows it.
    OpenDocumentFile(GalleryLibraries::Named(other), kOpenNamedFile);
    gui::PumpPending();
    EXPECT_EQ(gFrameList->Count(), 0);
    OpenDocumentFile(GalleryLibraries::Named(halls), kOpenNamedFile);
    gui::PumpPending();
    auto* frame = dynamic_cast<K_DocumentFrame*>(FrontFrameWindow());
    ASSERT_NE(frame, nullptr);
    auto* shown = dynamic_cast<K_LibraryFrame*>(frame->GalleryFrame3D());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->File()->HasPath(halls.c_str()));
    EXPECT_EQ(frame->Shows3D(), 1);
    EXPECT_EQ(shown->ParentFrame(), frame);
    ASSERT_NE(shown->GalleryWindow(), nullptr);
    EXPECT_TRUE(shown->GalleryWindow()->IsVisible());
    EXPECT_EQ(frame->SideBarWindow(), shown->GalleryWindow());

    // With a document frame in front: another gallery replaces the one shown, in that frame;
    // a library that is no gallery changes nothing.
    const std::int32_t frames = gFrameList->Count();
    OpenDocumentFile(GalleryLibraries::Named(rooms), kOpenNamedFile);
    gui::PumpPending();
    EXPECT_EQ(FrontFrameWindow(), frame);
    EXPECT_EQ(gFrameList->Count(), frames);
    ASSERT_NE(frame->GalleryFrame3D(), nullptr);
    EXPECT_TRUE(
        static_cast<K_SceneFrame*>(frame->GalleryFrame3D())->File()->HasPath(rooms.c_str()));
    K_SceneFrame* roomsFrame = frame->GalleryFrame3D();
    OpenDocumentFile(GalleryLibraries::Named(other), kOpenNamedFile);
    gui::PumpPending();
    EXPECT_EQ(FrontFrameWindow(), frame);
    EXPECT_EQ(gFrameList->Count(), frames);
    EXPECT_EQ(frame->GalleryFrame3D(), roomsFrame);
}

TEST_F(DocumentFrameDisplay, GalleriesLoadAfreshAndABrokenOneFallsBackToTheFirst) {
    GalleryLibraries libraries;
    libraries.Make("ROOMS.SLB", true);
    const std::string halls = libraries.Make("HALLS.SLB", true);
    const std::string broken = libraries.Make("BROKEN.SLB", false);
    Gallery3DList().Add(broken.c_str());
    std::ofstream(broken, std::ios::binary) << "not a library";
    OpenDocumentFile(nullptr, kOpenNewAtStart);
    gui::PumpPending();
    auto* frame = dynamic_cast<K_DocumentFrame*>(FrontFrameWindow());
    ASSERT_NE(frame, nullptr);
    K_SceneFrame* first = frame->GalleryFrame3D();
    ASSERT_NE(first, nullptr);  // the new frame loaded the first 3-D gallery

    // An index the list does not hold changes nothing.
    frame->ShowGallery3D(5);
    EXPECT_EQ(frame->GalleryFrame3D(), first);
    // The gallery shown, asked for again, is loaded into a new frame (the old one closed).
    const std::int32_t frames = gFrameList->Count();
    frame->ShowGallery3D(0);
    K_SceneFrame* again = frame->GalleryFrame3D();
    ASSERT_NE(again, nullptr);
    EXPECT_LT(gFrameList->FindPointer(first), 0);
    EXPECT_EQ(gFrameList->Count(), frames);
    // Command -141 shows the Gallery bar's current 3-D gallery.
    gGallery3DIndex = 1;
    frame->ReceiveCommand(kShowGallery3DCommand, 0);
    gGallery3DIndex = 0;
    ASSERT_NE(frame->GalleryFrame3D(), nullptr);
    EXPECT_TRUE(frame->GalleryFrame3D()->File()->HasPath(halls.c_str()));
    // A library that cannot be read falls back to the first gallery.
    frame->ShowGallery3D(2);
    ASSERT_NE(frame->GalleryFrame3D(), nullptr);
    EXPECT_TRUE(frame->GalleryFrame3D()->File()->HasPath(Gallery3DList().PathAt(0).c_str()));
    EXPECT_EQ(gFrameList->Count(), frames);
}

TEST_F(DocumentFrameDisplay, TheGalleryBarsChoiceNamesTheGalleryShown) {
    GalleryLibraries libraries;
    libraries.Make("ROOMS.SLB", true);
    libraries.Make("HALLS.SLB", true);
    const std::string broken = libraries.Make("BROKEN.SLB", false);
    Gallery3DList().Add(broken.c_str());
    std::ofstream(broken, std::ios::binary) << "not a library";
    OpenDocumentFile(nullptr, kOpenNewAtStart);
    gui::PumpPending();
    auto* frame = dynamic_cast<K_DocumentFrame*>(FrontFrameWindow());
    ASSERT_NE(frame, nullptr);
    const auto shown = [&] { return static_cast<K_SceneFrame*>(frame->GalleryFrame3D())->File(); };
    // The pop-up's choice is shown...
    gGallery3DIndex = 1;
    frame->ReceiveCommand(kShowGallery3DCommand, 0);
    ASSERT_NE(frame->GalleryFrame3D(), nullptr);
    EXPECT_TRUE(shown()->HasPath(Gallery3DList().PathAt(1).c_str()));
    EXPECT_EQ(gGallery3DIndex, 1);
    // ...and the galleries a new document shows, the first ones, become the choice: the pop-up
    // never names one gallery above the cells of another.
    frame->ShowGalleries(0, 0);
    EXPECT_TRUE(shown()->HasPath(Gallery3DList().PathAt(0).c_str()));
    EXPECT_EQ(gGallery3DIndex, 0);
    // A library that cannot be read leaves the first gallery shown and chosen.
    gGallery3DIndex = 2;
    frame->ReceiveCommand(kShowGallery3DCommand, 0);
    EXPECT_TRUE(shown()->HasPath(Gallery3DList().PathAt(0).c_str()));
    EXPECT_EQ(gGallery3DIndex, 0);
}

TEST_F(DocumentFrameDisplay, ATextureLibraryIsRememberedOnlyWhenTheListHoldsIt) {
    GalleryLibraries libraries;
    K_DocumentFrame* frame = OpenNewDocumentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->TextureLibraryIndex(), 0);
    frame->SelectTextureLibrary(1);  // no library found yet
    EXPECT_EQ(frame->TextureLibraryIndex(), 0);

    TextureLibraryList().Add(libraries.Make("STONE.SLB", false).c_str());
    TextureLibraryList().Add(libraries.Make("METAL.SLB", false).c_str());
    frame->SelectTextureLibrary(1);
    EXPECT_EQ(frame->TextureLibraryIndex(), 1);
    for (const std::int32_t outside : {-1, 2}) {
        frame->SelectTextureLibrary(outside);
        EXPECT_EQ(frame->TextureLibraryIndex(), 1) << outside;
    }
    // A new set of galleries starts again at the first library.
    frame->ShowGalleries(0, 0);
    EXPECT_EQ(frame->TextureLibraryIndex(), 0);
}

}  // namespace
