// The settings and the scene host on the real system under Wine: the preferences file in the
// Windows folder, the "Flash" registry value, and a child window switched to full screen and
// back inside a real frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/button_palettes.h"
#include "app/button_strip_pane.h"
#include "app/frame_window.h"
#include "app/scene_host.h"
#include "app/settings.h"
#include "draw/draw_state.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "model/undo.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

// Relative to HKEY_CURRENT_USER. The test deletes and creates this key itself to cover saving with
// and without it.
constexpr const char* kKey = "Software\\Torvex\\SiteCstr";

// GetWindowsDirectoryA gives no trailing backslash for an ordinary folder, so the separator is
// added here.
std::string PreferencesPath() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\TORVEX\\MZWright.DAT";
}

// Opens for reading only. RegOpenKeyExA does not create a missing key, so the check cannot bring
// about what it tests for.
bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Returns "-" when the key or value is missing, the type is not REG_SZ, or the data does not fit
// the 16 bytes, so a failed read cannot pass for "0" or "1".
std::string FlashValue() {
    char value[16] = {};
    DWORD size = sizeof(value);
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "-";
    const LONG status =
        RegQueryValueExA(key, "Flash", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "-";
}

TEST(SettingsDisplay, SavingWritesTheFileAndTheValueOnlyUnderAnExistingKey) {
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    // The flag belongs to the process, and saving or loading settings can change it; it is put
    // back at the end.
    const std::int32_t flag = GetFlashGraphicsFlag();
    K_Settings* settings = NewSettings();
    ASSERT_NE(settings, nullptr);
    settings->Navigation()->lens = 28;
    settings->Config()->flashGraphics = 0;
    // Removes any earlier file, so the bytes examined below come from this save.
    DeleteFileA(PreferencesPath().c_str());
    EXPECT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    EXPECT_FALSE(KeyExists());  // never created

    std::string bytes;
    {
        // The inner scope closes the file before later saves rewrite it and the cleanup deletes
        // it.
        std::ifstream in(PreferencesPath(), std::ios::binary);
        ASSERT_TRUE(in.good()) << PreferencesPath();
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(bytes.substr(0, 4), "FORM");
    // The configuration section stays out of the file; its flash setting travels through the
    // registry value instead.
    EXPECT_EQ(bytes.find("CNFG"), std::string::npos);
    EXPECT_NE(bytes.find("PWIN"), std::string::npos);

    HKEY key = nullptr;
    // Saving does not create the key, so the test has to. The next two saves use 0 and then 1 to
    // show that the value follows the setting.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    EXPECT_EQ(FlashValue(), "0");
    settings->Config()->flashGraphics = 1;
    EXPECT_EQ(settings->LoadOrSave(kSettingsSave), 0);
    EXPECT_EQ(FlashValue(), "1");

    K_Settings* loaded = NewSettings();
    // Set to the opposite of the saved value, so the 1 expected after loading can only have come
    // from the registry.
    loaded->Config()->flashGraphics = 0;
    EXPECT_EQ(loaded->LoadOrSave(kSettingsLoad), 0);
    EXPECT_EQ(loaded->Navigation()->lens, 28);
    EXPECT_EQ(loaded->Config()->flashGraphics, 1);
    EXPECT_EQ(GetFlashGraphicsFlag(), 1);

    loaded->Free();
    settings->Free();
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    DeleteFileA(PreferencesPath().c_str());
    SetFlashGraphicsFlag(flag);
}

// ---- windows --------------------------------------------------------------------------------

// The drawing layer, the window classes and the undo stack, once for the process.
bool StartWindowLayer() {
    // The static initialiser runs once and keeps its result, so a failed start fails every later
    // caller too. The steps run in order and stop at the first failure. Success is 0 for the
    // drawing layer and the undo stack but 1 for the window classes, and an existing undo stack is
    // kept.
    static bool started = InitDrawingLayer(GetModuleHandleA(nullptr)) == 0 &&
                          RegisterWindowClasses(GetModuleHandleA(nullptr)) == 1 &&
                          (gUndoStack || StartUndoStack() == 0);
    return started;
}

// A child controller whose window is a document window with two panes.
class WindowController : public K_Controller {
public:
    // Builds the window on the first call and returns the same one afterwards. It joins the active
    // frame, if there is one, before it gets its panes.
    K_Window* MakeWindow(std::int32_t) override {
        if (window) return window;
        window = new K_Window;
        if (window->Create(IntRect{100, 100, 400, 300}, "Walk", 50, 50, 2000, 2000, 0, 0, 0x807,
                           kCloseDestroys) != 0) {
            return nullptr;
        }
        if (auto* frame = static_cast<K_FrameWindow*>(ShellFrame())) frame->AddWindow(window);
        for (K_Pane*& pane : panes) {
            pane = new K_Pane;
            pane->Init(0);
            window->AddPane(pane);
        }
        return window;
    }
    static K_Object* ShellFrame() { return ActiveFrameWindow(); }

    K_Window* window = nullptr;
    K_Pane* panes[2] = {nullptr, nullptr};
};

// Keeps the controller that the host creates inside OpenChildWindow, since that call does not hand
// it back.
class WindowHost : public K_SceneHost {
public:
    K_Controller* NewWalkWindow() override { return controller = new WindowController; }
    WindowController* controller = nullptr;
};

TEST(SceneHostDisplay, FullScreenAndBackKeepsAMaximisedWindowMaximisedWithItsPanes) {
    ASSERT_TRUE(StartWindowLayer());
    auto* frame = new K_FrameWindow;
    ASSERT_EQ(frame->Init(0, nullptr, 2), 1);
    // Must come before the child window is opened, because MakeWindow looks up the active frame to
    // join.
    SetActiveFrameWindow(frame);
    gui::PumpPending();

    auto* host = new WindowHost;
    ASSERT_EQ(host->Init(frame), 0);
    host->OpenChildWindow(ChildWindowPlacement{}, kGalleryWalkKind);
    WindowController* controller = host->controller;
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->window, nullptr);
    // Taken before the switch, so the later checks can tell the same pane objects from newly made
    // ones.
    K_Pane* first = controller->panes[0];
    K_Pane* second = controller->panes[1];
    HWND original = static_cast<HWND>(controller->window->GetHwnd());
    // Maximising an MDI child is asked of the MDI client window, with the child's handle as
    // wParam, and not of the child or the frame.
    SendMessageA(static_cast<HWND>(frame->ClientHwnd()), WM_MDIMAXIMIZE,
                 reinterpret_cast<WPARAM>(original), 0);
    gui::PumpPending();
    ASSERT_TRUE(IsZoomed(original));

    host->SetFullScreen(controller, 1);
    gui::PumpPending();
    EXPECT_EQ(host->IsFullScreen(), 1);
    // The controller sets its own window pointer only in MakeWindow, so the current window is read
    // from the host's entry, here and again after switching back.
    auto* full = static_cast<K_Window*>(host->EntryAt(0)->GetView());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Flags(), 0x220);
    ASSERT_EQ(full->PaneCount(), 2);
    EXPECT_EQ(full->PaneAtIndex(0), first);
    EXPECT_EQ(full->PaneAtIndex(1), second);

    host->SetFullScreen(controller, 0);
    gui::PumpPending();
    auto* back = static_cast<K_Window*>(host->EntryAt(0)->GetView());
    ASSERT_NE(back, nullptr);
    // The same flags that MakeWindow passed to Create, so the window is an ordinary document
    // window again.
    EXPECT_EQ(back->Flags(), 0x807);
    EXPECT_TRUE(IsZoomed(static_cast<HWND>(back->GetHwnd())));
    ASSERT_EQ(back->PaneCount(), 2);
    EXPECT_EQ(back->PaneAtIndex(0), first);
    EXPECT_EQ(back->PaneAtIndex(1), second);

    // The host goes first, while the frame that contains its window still exists; the last pump
    // handles messages left by the teardown.
    host->Free();
    frame->Destroy();
    delete frame;
    gui::PumpPending();
}

// A design editor that places its view strip along the bottom of the window.
class StripController : public K_Controller {
public:
    // Changes only the top and right edges: the strip becomes 20 high and 90 wide, held to the
    // bottom left corner of the rectangle it is given.
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        auto* frame = static_cast<IntRect*>(rect);
        kind = paneKind;
        frame->top = frame->bottom - 20;
        frame->right = frame->left + 90;
    }
    std::int32_t kind = 0;
};

TEST(SceneHostDisplay, TheViewStripSharesItsWidthAmongItsButtons) {
    ASSERT_TRUE(StartWindowLayer());
    auto* frame = new K_FrameWindow;
    ASSERT_EQ(frame->Init(0, nullptr, 2), 1);
    SetActiveFrameWindow(frame);
    auto* window = new K_Window;
    ASSERT_EQ(window->Create(IntRect{100, 100, 400, 300}, "Design", 50, 50, 2000, 2000, 0, 0, 0x807,
                             kCloseDestroys),
              0);
    frame->AddWindow(window);
    // Lives on the stack and is handed to the strip, so the frame with its window is destroyed
    // before this function returns.
    StripController controller;
    controller.SetKind(75);
    auto* strip = new K_ButtonStripPane;
    strip->Init(&controller, 1);
    window->AddPane(strip);
    window->Show();
    gui::PumpPending();
    EXPECT_EQ(controller.kind, kButtonStripPaneKind);
    K_ButtonGroup* group = strip->ButtonGroup();
    ASSERT_NE(group, nullptr);
    // The 90 units set by AdjustPaneFrame split into three buttons of 30, so button 2 spans 60 to
    // 90 over the full height of 20.
    EXPECT_EQ(group->ButtonWidth(), 30);
    EXPECT_EQ(group->ButtonHeight(), 20);
    IntRect rect;
    group->GetButtonRect(2, &rect);
    EXPECT_EQ(rect, (IntRect{60, 0, 90, 20}));
    EXPECT_EQ(group->FirstDown(), 0);
    // A count of zero gives 18, a fifth of 90, and does not divide by zero.
    EXPECT_EQ(StripButtonWidth(90, 0), 18);  // an empty strip
    frame->Destroy();
    delete frame;
    gui::PumpPending();
}

}  // namespace
