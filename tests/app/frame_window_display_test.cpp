// The shell's frames on real windows under Wine: the registered classes, placement and parking,
// the start-up frame's window passing on, the menu bar, command routing, the message loop's
// forms, quitting and dropped files.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_main.h"
#include "app/document_frame.h"
#include "app/frame_geometry.h"
#include "app/frame_window.h"
#include "app/printer_port.h"
#include "app/subsystems.h"
#include "app_display_support.h"
#include "draw/port_win32.h"
#include "gui_harness.h"
#include "model/undo.h"
#include "ui/dialog.h"
#include "ui/pane.h"
#include "ui/tool_tip_window.h"
#include "ui/window.h"

namespace {

HWND Hwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

// A pane that records the codes that reach it and answers as told.
class CodePane : public K_Pane {
public:
    // The code is recorded before the answer is chosen, so refused codes show up too. Returning 0
    // lets the code travel on to other panes, and 1 stops it.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t) override {
        codes.push_back(code);
        if (code == kOrbitCommand && quitOnOrbit) PostQuitMessage(0);
        return code == answered ? 1 : 0;
    }
    std::vector<std::int32_t> codes;
    std::int32_t answered = 0;
    bool quitOnOrbit = false;
};

// A frame with scripted changes and save result, counting the frames alive.
class ScriptedFrame : public K_FrameWindow {
public:
    // The count is shared by all tests in the process, so a frame left over from one test would
    // upset the exact counts in the next.
    ScriptedFrame() { ++alive; }
    ~ScriptedFrame() override { --alive; }
    std::int32_t IsModified() override { return modified; }
    std::int32_t Save(std::int32_t) override { return saveResult; }
    std::int32_t modified = 0;
    std::int32_t saveResult = 0;
    static int alive;
};
int ScriptedFrame::alive = 0;

// Takes a waiting WM_QUIT off the queue and leaves other messages there. The code is written only
// when a quit was found, so a caller's earlier value survives a false result.
bool TakeQuit(WPARAM* code) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    *code = message.wParam;
    return true;
}

// Starts the shell once for the suite and clears frames, queued answers and quits after each test,
// so tests may leave their frames to TearDown.
class FrameDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void TearDown() override {
        // The first entry is taken each time, so the loop ends only because destroying and
        // deleting a frame takes it off the list.
        while (gFrameList->Count() > 0) {
            auto* frame = static_cast<K_FrameWindow*>(gFrameList->PointerAt(0));
            frame->Destroy();
            delete frame;
        }
        // The start-up frame is not in gFrameList, so the loop above does not reach it.
        if (gStartupFrame) {
            gStartupFrame->Destroy();
            delete gStartupFrame;
            gStartupFrame = nullptr;
        }
        ClearSaveChangesAnswers();
        gui::PumpPending();
        WPARAM ignored;
        // Quits are taken after pumping, so that one posted by a late message is removed as well.
        // A quit left behind would end the next test's message loop at once.
        while (TakeQuit(&ignored)) {
        }
    }

    // A listed frame with its window shown.
    template <typename Frame = ScriptedFrame>
    Frame* ShownFrame() {
        // The frame is not the caller's to delete: it is listed, and TearDown or QuitAll frees it.
        // Init reports success with 1, while Show and a window's Create report it with 0.
        auto* frame = new Frame;
        EXPECT_EQ(frame->Init(0, nullptr, 2), 1);
        gui::PumpPending();
        return frame;
    }

    // Makes the frame active, then creates a window, adds it to the frame, gives it one recording
    // pane and shows it. Both the window and the pane come back as plain pointers, which are no
    // longer valid once the window is destroyed.
    K_Window* WindowWithPane(K_FrameWindow* frame, std::int32_t flags, CodePane** paneOut,
                             const IntRect& rect = IntRect{150, 150, 400, 330}) {
        SetActiveFrameWindow(frame);
        auto* window = new K_Window;
        EXPECT_EQ(window->Create(rect, "W", 50, 40, 2000, 2000, 0, 0, flags, kCloseDestroys), 0);
        frame->AddWindow(window);
        auto* pane = new CodePane;
        pane->Init(0);
        window->AddPane(pane);
        window->Show();
        gui::PumpPending();
        *paneOut = pane;
        return window;
    }
};

TEST_F(FrameDisplay, ClassesAreRegisteredWithTheirStylesAndIcons) {
    const struct {
        const char* name;
        UINT style;
        bool icon;
    } classes[] = {
        {kFrameClassName, CS_DBLCLKS, true},
        {kMdiChildClassName, CS_BYTEALIGNCLIENT | CS_DBLCLKS, true},
        {kWindoidClassName, CS_SAVEBITS | CS_DBLCLKS, true},
        {kPaneClassName, CS_DBLCLKS, false},
        {kToolTipClassName, 0x840, false},
    };
    for (const auto& c : classes) {
        WNDCLASSEXA info{};
        // GetClassInfoExA needs the structure's size filled in before the call.
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), c.name, &info)) << c.name;
        EXPECT_EQ(info.style, c.style) << c.name;
        // The framework object's address: 4 bytes in the 32-bit product.
        EXPECT_EQ(info.cbWndExtra, static_cast<int>(sizeof(LONG_PTR))) << c.name;
        EXPECT_EQ(info.hIcon != nullptr, c.icon) << c.name;
    }

    // Registering again fails, and start-up stops before any frame, with the reason shown.
    static std::string shown;
    gShowStartupFailure = [](const char* text) { shown = text; };
    const std::int32_t frames = gFrameList->Count();
    EXPECT_EQ(AppInit(GetModuleHandleA(nullptr), nullptr, "", SW_SHOW), kExitClassesRefused);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(gFrameList->Count(), frames);
    EXPECT_EQ(gStartupFrame, nullptr);
}

TEST_F(FrameDisplay, AShownFrameWaitsParkedUntilItsFirstWindow) {
    auto* frame = new ScriptedFrame;
    ASSERT_EQ(frame->Init(0, nullptr, 1), 1);  // not shown: no window, no bar
    EXPECT_EQ(frame->Hwnd(), nullptr);
    EXPECT_EQ(frame->InfoBarWindow(), nullptr);
    ASSERT_EQ(frame->Show(0), 0);
    RECT rect;
    GetWindowRect(Hwnd(frame->Hwnd()), &rect);
    EXPECT_EQ(rect.left, 16384);
    EXPECT_EQ(rect.top, 16384);
    // 100 x 100, or as narrow as the system lets a captioned window be.
    EXPECT_EQ(rect.right, 16384 + std::max(100, GetSystemMetrics(SM_CXMIN)));
    // Only the width has a system minimum to allow for; the height stays at 100, which gives 16384
    // + 100.
    EXPECT_EQ(rect.bottom, 16484);

    IntRect screen;
    GetScreenRect(&screen);
    const IntRect placed = FrameRectForScreen(screen);
    FrameMetrics metrics;
    metrics.frameWidth = GetSystemMetrics(SM_CXFRAME);
    metrics.frameHeight = GetSystemMetrics(SM_CYFRAME);
    metrics.menuHeight = GetSystemMetrics(SM_CYMENU);
    metrics.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    // While the window is still parked, ClientRect already answers for the place the frame will
    // take, so windows can be laid out before it moves there.
    const IntRect expected = ClientRectOfWindow(placed, metrics);
    EXPECT_EQ(frame->ClientRect().left, expected.left);
    EXPECT_EQ(frame->ClientRect().bottom, expected.bottom);

    // No window is added in this test; making the information bar is what brings the frame in from
    // its parking place.
    frame->MakeInfoBar();
    gui::PumpPending();
    EXPECT_FALSE(frame->IsParked());
    GetWindowRect(Hwnd(frame->Hwnd()), &rect);
    EXPECT_EQ(rect.left, placed.left);
    EXPECT_EQ(rect.top, placed.top);
    EXPECT_EQ(rect.right, placed.right);
    EXPECT_EQ(rect.bottom, placed.bottom);
    // The bar is owned by the frame, over the bottom 20 pixels of its client area.
    ASSERT_NE(frame->InfoBarWindow(), nullptr);
    HWND bar = Hwnd(frame->InfoBarWindow()->GetHwnd());
    EXPECT_EQ(GetWindow(bar, GW_OWNER), Hwnd(frame->Hwnd()));
    const IntRect barRect = frame->InfoBarRect();
    EXPECT_EQ(barRect.bottom - barRect.top, 20);
    EXPECT_EQ(barRect.bottom, frame->ClientRect().bottom);
}

TEST_F(FrameDisplay, TheLayoutModePlacesThePaletteWindow) {
    ScriptedFrame* frame = ShownFrame();
    SetActiveFrameWindow(frame);
    auto* palette = new K_Window;
    ASSERT_EQ(palette->Create(IntRect{300, 200, 354, 371}, "", 10, 10, 2000, 2000, 0, 0,
                              kWindowPalette | kWindowCaption, kCloseHides),
              0);
    frame->AddWindow(palette);
    frame->SetPaletteWindow(palette);
    palette->Show();
    gui::PumpPending();
    EXPECT_EQ(frame->LayoutMode(), 3);

    // A column at the left of the client area, 54 wide above the information bar.
    EXPECT_EQ(frame->SetLayoutMode(1), 0);
    gui::PumpPending();
    EXPECT_EQ(frame->LayoutMode(), 1);
    const IntRect column = frame->PaletteAreaRect();
    const IntRect client = frame->ClientRect();
    // The area is inset by one border width from the client's edge.
    EXPECT_EQ(column.left, client.left + GetSystemMetrics(SM_CXBORDER));
    IntRect placed;
    palette->GetContentRect(&placed);
    // (within the palette window's border)
    EXPECT_NEAR(placed.left, column.left, 2);
    EXPECT_NEAR(placed.top, column.top, 2);
    EXPECT_NEAR(placed.right, column.right, 2);
    EXPECT_NEAR(placed.bottom, column.bottom, 2);

    // Mode 3 leaves the palette where it is; other values are refused.
    palette->MoveTo(IntRect{300, 200, 354, 371});
    IntRect moved;
    // The rectangle is read back because the content may differ from the requested one by the
    // border. The later comparison with it can then be exact.
    palette->GetContentRect(&moved);
    EXPECT_EQ(frame->SetLayoutMode(3), 0);
    // A refused mode returns -1 and leaves the current mode at 3.
    EXPECT_EQ(frame->SetLayoutMode(4), -1);
    EXPECT_EQ(frame->SetLayoutMode(-1), -1);
    EXPECT_EQ(frame->LayoutMode(), 3);
    // SendMessageA returns after the frame has handled the size change, so the rectangle read next
    // shows whether the layout moved the palette.
    SendMessageA(Hwnd(frame->Hwnd()), WM_SIZE, 0, 0);
    palette->GetContentRect(&placed);
    EXPECT_EQ(placed.left, moved.left);
    EXPECT_EQ(placed.top, moved.top);
    EXPECT_NEAR(moved.left, 300, 2);
}

TEST_F(FrameDisplay, ADocumentFrameTakesTheStartupFramesWindow) {
    auto* startup = new K_SceneFrame;
    ASSERT_EQ(startup->Init(kOpenNewAtStart, nullptr, 1), 1);
    SetStartupFrame(startup);
    EXPECT_EQ(gFrameList->Count(), 0);
    ASSERT_EQ(startup->Show(0), 0);
    // The handle is kept now because the start-up frame reports none after passing its window on.
    HWND window = Hwnd(startup->Hwnd());

    // With no path and kOpenNewAtStart, an untitled document is opened.
    OpenDocumentFile(nullptr, kOpenNewAtStart);
    ASSERT_EQ(gFrameList->Count(), 1);
    auto* document = static_cast<K_FrameWindow*>(gFrameList->PointerAt(0));
    EXPECT_EQ(Hwnd(document->Hwnd()), window);
    EXPECT_EQ(startup->Hwnd(), nullptr);
    EXPECT_EQ(Hwnd(MainFrameHwnd()), window);
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Torvex Mazewright - Untitled");

    // A long title is cut, never overrun.
    document->SetTitle(std::string(400, 't').c_str());
    char title[kFrameTextSize];
    document->GetTitle(title);
    EXPECT_EQ(std::strlen(title), 255u);
    GetWindowTextA(window, caption, sizeof caption);
    // The prefix has 20 characters, so even a title already cut to 255 would make a caption of
    // 275; the caption is cut as well and keeps its beginning.
    EXPECT_EQ(std::string(caption).rfind("Torvex Mazewright - ttt", 0), 0u);
    EXPECT_LE(std::strlen(caption), 255u);
}

TEST_F(FrameDisplay, CodesTravelFromTheActiveWindowsPanesToTheOthers) {
    ScriptedFrame* frame = ShownFrame();
    CodePane* first = nullptr;
    CodePane* second = nullptr;
    WindowWithPane(frame, 0x807, &first);
    K_Window* active = WindowWithPane(frame, 0x807, &second, IntRect{200, 200, 450, 380});
    active->BringToFront();
    gui::PumpPending();
    ASSERT_EQ(GetActiveMdiWindow(frame), active);

    // The first window's pane would stop code 55. The active window's pane still records it, which
    // shows that it was asked before the other one.
    first->answered = 55;
    PostCommand(55);
    // This arrives at the panes as code 10. Neither answers it, so both record it.
    PostCommand(-129);
    gui::PumpPending();
    EXPECT_EQ(second->codes, (std::vector<std::int32_t>{55, 10}));
    EXPECT_EQ(first->codes, (std::vector<std::int32_t>{55, 10}));
    first->codes.clear();
    second->codes.clear();

    // The frame handles this code itself, so no pane records it.
    PostCommand(kCommandRebuildMenus);
    gui::PumpPending();
    EXPECT_TRUE(first->codes.empty());
    EXPECT_TRUE(second->codes.empty());
    EXPECT_NE(GetMenu(Hwnd(frame->Hwnd())), nullptr);

    // An attached frame hands its codes to its parent.
    auto* attached = new ScriptedFrame;
    ASSERT_EQ(attached->Init(0, nullptr, 1), 1);
    attached->AttachToParent(frame);
    // ReceiveCommand is called directly, without the queue, so the pane has the code at once and
    // no pumping is needed.
    attached->ReceiveCommand(77, 0);
    EXPECT_EQ(second->codes, (std::vector<std::int32_t>{77}));
    second->codes.clear();

    // 13 ends the innermost loop with WM_QUIT 13.
    PostCommand(kCommandClose);
    RunMessageLoop(0);
    EXPECT_TRUE(second->codes.empty());

    // With the timer on, 'ORBT' reaches the active window's pane.
    second->quitOnOrbit = true;
    // A timer without a window gets its identifier from the system, so the returned value is the
    // one KillTimer needs. Its messages go to this thread's queue, where the loop finds them.
    const UINT_PTR timer = SetTimer(nullptr, 0, 25, nullptr);
    RunMessageLoop(0);
    KillTimer(nullptr, timer);
    // This has to stop the test on an empty list, because front() on an empty vector is undefined.
    ASSERT_FALSE(second->codes.empty());
    EXPECT_EQ(second->codes.front(), kOrbitCommand);
}

TEST_F(FrameDisplay, TheModalLoopEndsOnCommand13ByTheActiveWindow) {
    ScriptedFrame* frame = ShownFrame();
    CodePane* framePane = nullptr;
    WindowWithPane(frame, 0x807, &framePane);

    // A dialog with a pane at its origin: the loop ends, the frame never sees the code.
    CodePane* dialogPane = nullptr;
    K_Window* dialog = WindowWithPane(frame, 0x11, &dialogPane, IntRect{300, 300, 500, 400});
    // How the loop treats the close command depends on the window that is active, so the dialog is
    // activated explicitly.
    SetActiveWindow(Hwnd(dialog->GetHwnd()));
    // Codes that came while the dialog was opening are dropped, so an empty list afterwards speaks
    // for the close command alone.
    framePane->codes.clear();
    PostCommand(kCommandClose);
    RunMessageLoop(1);
    WPARAM code = 0;
    // A quit left in the queue would go on to end the loop outside the modal one.
    EXPECT_FALSE(TakeQuit(&code));
    EXPECT_TRUE(framePane->codes.empty());
    dialog->Destroy();

    // A pop-up without the dialog flag: the code reaches the frame, whose WM_QUIT ends the
    // modal loop only.
    CodePane* popUpPane = nullptr;
    K_Window* popUp = WindowWithPane(frame, 0x40, &popUpPane, IntRect{300, 300, 500, 400});
    SetActiveWindow(Hwnd(popUp->GetHwnd()));
    PostCommand(kCommandClose);
    RunMessageLoop(1);
    EXPECT_FALSE(TakeQuit(&code));
    popUp->Destroy();
}

TEST_F(FrameDisplay, QuitAllAsksEveryFrameAndClosesThoseThatAgreed) {
    auto* startup = new K_SceneFrame;
    ASSERT_EQ(startup->Init(kOpenNewAtStart, nullptr, 1), 1);
    SetStartupFrame(startup);

    // Every frame discards: all are destroyed, the quit is posted, the start-up frame goes.
    ScriptedFrame* frames[3] = {ShownFrame(), ShownFrame(), ShownFrame()};
    for (ScriptedFrame* frame : frames) {
        frame->modified = 1;
        // Each modified frame asks once, so three frames need three queued answers.
        QueueSaveChangesAnswer(kSaveChangesDiscard);
    }
    // The receiver is among the frames destroyed, so none of the pointers in the array may be used
    // after this call.
    EXPECT_EQ(frames[0]->QuitAll(), 1);
    EXPECT_EQ(ScriptedFrame::alive, 0);
    EXPECT_EQ(gFrameList->Count(), 0);
    EXPECT_EQ(gStartupFrame, nullptr);
    // The start value differs from the expected 0, so the check shows that the code was really
    // written.
    WPARAM code = 99;
    ASSERT_TRUE(TakeQuit(&code));
    EXPECT_EQ(code, 0u);

    // The second frame cancels: the receiver goes, it and the frames after it stay.
    ScriptedFrame* more[3] = {ShownFrame(), ShownFrame(), ShownFrame()};
    // A step is begun so that there is something to clear: the refused quit must leave the undo
    // stack empty but still able to take a new step.
    ASSERT_NE(BeginUndoStep(1), nullptr);
    more[1]->modified = 1;
    QueueSaveChangesAnswer(kSaveChangesCancel);
    // The first frame is unmodified and agrees without a question, so the one queued answer goes
    // to the second. One of three frames is destroyed and two remain; more[0] is now dangling.
    EXPECT_EQ(more[0]->QuitAll(), 0);
    EXPECT_EQ(ScriptedFrame::alive, 2);
    EXPECT_EQ(gFrameList->Count(), 2);
    EXPECT_EQ(gFrameList->PointerAt(0), more[1]);
    EXPECT_FALSE(TakeQuit(&code));
    ASSERT_NE(gUndoStack, nullptr);
    EXPECT_EQ(gUndoStack->Count(), 0);
    EXPECT_NE(BeginUndoStep(1), nullptr);

    // A save that fails refuses the quit.
    more[1]->modified = 1;
    // A non-zero result from Save means failure. The frame then counts as not agreeing, and
    // nothing is destroyed.
    more[1]->saveResult = 1;
    QueueSaveChangesAnswer(kSaveChangesSave);
    EXPECT_EQ(more[1]->QuitAll(), 0);
    EXPECT_EQ(ScriptedFrame::alive, 2);
}

TEST_F(FrameDisplay, DroppedFilesOpenInOrderAndUndeliverablePathsAreSkipped) {
    ScriptedFrame* frame = ShownFrame();
    // Two documents (an empty world each); each one dropped replaces the document in front.
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    // The process number in the name keeps the folders of runs at the same time apart.
    const std::string folder =
        std::string(temp) + "mzw-drop-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const unsigned char document[] = {'M', 'Z', 'W', ' ', 0, 0, 0, 16, 'K', 'M', 'D', 'L',
                                      'V', 'E', 'R', 'S', 0, 0, 0, 4,  1,   0,   0,   0};
    // The middle path has 303 characters, more than MAX_PATH allows. It stands between the two
    // real ones to show that skipping it does not stop the files after it.
    const std::vector<std::string> paths = {folder + "\\a.mzw", "C:\\" + std::string(300, 'x'),
                                            folder + "\\b.mzw"};
    for (const std::string& path : {paths[0], paths[2]}) {
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, document, sizeof document, &written, nullptr);
        CloseHandle(file);
    }
    // The list is made of paths that each end in a null character, with one more null after the
    // last.
    std::string list;
    for (const auto& path : paths)
        list += path + '\0';
    list += '\0';
    // GHND gives zeroed memory, so the fields not set below are 0, among them the wide-character
    // flag: the paths are read as single-byte text.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    // This is the offset of the path list from the start of the structure.
    drop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(block);
    // The block is not freed here, since the receiver of WM_DROPFILES releases it with DragFinish.
    SendMessageA(Hwnd(frame->Hwnd()), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);

    // The first document replaced the scripted frame and the second replaced the first, so one
    // frame is left and `frame` no longer points to a live object.
    EXPECT_EQ(ScriptedFrame::alive, 0);
    ASSERT_EQ(gFrameList->Count(), 1);
    char title[kFrameTextSize];
    static_cast<K_FrameWindow*>(gFrameList->PointerAt(0))->GetTitle(title);
    EXPECT_STREQ(title, "b.mzw");
    for (const std::string& path : {paths[0], paths[2]})
        DeleteFileA(path.c_str());
    // The folder can be removed only once it is empty, so the files go first.
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

TEST_F(FrameDisplay, TheFramesPrinterPortFollowsTheDefaultPrinter) {
    auto* frame = new K_SceneFrame;
    ASSERT_EQ(frame->Init(kOpenNewAtStart, nullptr, 1), 1);
    // Registering the frame here lets TearDown free it even when a later assertion ends the test.
    SetStartupFrame(frame);
    ASSERT_EQ(frame->Show(0), 0);
    auto* port = static_cast<K_PrinterPort*>(frame->PrinterPort());
    ASSERT_NE(port, nullptr);
    // Wine's test prefix has no printer: the frame is made all the same.
    EXPECT_EQ(port->HasDefaultPrinter(), 0);
    HWND window = Hwnd(frame->Hwnd());
    // The entry holds the printer's name, driver and port, separated by commas. The port notices
    // the change when the frame handles WM_WININICHANGE, so each write is followed by that
    // message.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "Test Printer,wineps.drv,FILE:"));
    SendMessageA(window, WM_WININICHANGE, 0, 0);
    EXPECT_EQ(port->HasDefaultPrinter(), 1);
    // A null value deletes the entry, which brings back the state without a printer.
    WriteProfileStringA("windows", "device", nullptr);
    SendMessageA(window, WM_WININICHANGE, 0, 0);
    EXPECT_EQ(port->HasDefaultPrinter(), 0);
}
