/*
 * Runs the frame windows on Win32: registers their class, creates them, pumps messages, builds
 * menu bars and closes frames. A native frame window keeps a pointer to its K_FrameWindow in its
 * extra bytes, and the window procedure reads it there. Posted commands go through the queue to
 * ReceiveCommand; menu choices and shortcut keys arrive as WM_COMMAND and go to DispatchCommandId.
 * The frames share the main-frame handles, the active frame, the frame list and a menu registry
 * that serves one frame at a time. RegisterWindowClasses must run before a frame is shown, since
 * it creates the class, the list and the registry.
 */
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/document_frame.h"
#include "app/frame_bare_menu_bar_win32.h"
#include "app/frame_end_requests_win32.h"
#include "app/frame_geometry.h"
#include "app/frame_keys.h"
#include "app/frame_menu_choice.h"
#include "app/frame_window_menus.h"
#include "app/frame_window_rules.h"
#include "app/gallery_load_gate_win32.h"
#include "app/help.h"
#include "app/info_bar.h"
#include "app/memory_guard.h"
#include "app/printer_port.h"
#include "app/subsystems.h"
#include "core/cursor.h"
#include "core/file.h"
#include "core/memory_status.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "model/undo.h"
#include "ui/button_colours.h"
#include "ui/dialog.h"
#include "ui/menu.h"
#include "ui/pane.h"
#include "ui/tool_tip_window.h"
#include "ui/window.h"

// Init appends a frame and Destroy removes it; index 0 counts as the front. Null until
// RegisterWindowClasses has made it, so its users test it first.
K_Array* gFrameList = nullptr;
// Kept out of the frame list by SetStartupFrame. The first frame shown takes over its native
// window, and QuitAll deletes it once no frame has refused to close.
K_FrameWindow* gStartupFrame = nullptr;
NativeWindow gMainFrameHwnd = nullptr;
NativeWindow gMdiClientHwnd = nullptr;

namespace {

K_FrameWindow* gActiveFrame = nullptr;
void* gAppInstance = nullptr;
std::int32_t gShowCommand = SW_SHOW;
// The frame whose menus the menu registry holds.
K_FrameWindow* gMenuRegistryFrame = nullptr;

HWND AsHwnd(NativeWindow window) {
    return static_cast<HWND>(window);
}

constexpr std::int32_t kModalLoop = 1;
constexpr std::int32_t kClassNameLength = 32;

// The menu registry keeps the menu bar's menus in the order of their order keys.
class K_MenuRegistry : public K_Array {
public:
    // The array's elements are themselves menu pointers, so a and b point at pointers, hence the
    // second dereference.
    std::int32_t Compare(const void* a, const void* b) override {
        const auto* first = *static_cast<K_Menu* const*>(a);
        const auto* second = *static_cast<K_Menu* const*>(b);
        return first->Order() < second->Order() ? -1 : first->Order() > second->Order() ? 1 : 0;
    }
};

// The window layer's view of the shell.
class FrameShell : public K_WindowShell {
public:
    K_WindowHost* ActiveFrame() override { return ActiveFrameWindow(); }
    K_WindowHost* FrontFrame() override { return FrontFrameWindow(); }
    // Unlike FrontFrame this gives the listed frame itself, not its TopFrame(), and null rather
    // than the startup frame when the list is empty.
    K_WindowHost* FirstListedFrame() override {
        return gFrameList && gFrameList->Count() > 0
                   ? static_cast<K_FrameWindow*>(gFrameList->PointerAt(0))
                   : nullptr;
    }
    NativeWindow MainFrameHwnd() override { return gMainFrameHwnd; }
    void PostCommand(std::int32_t code) override { ::PostCommand(code); }
    void RunModalLoop() override { RunMessageLoop(kModalLoop); }
    void SetInfoBarText(const char* text) override { ::SetInfoBarText(text); }
    void RefreshInfoBar() override { ::RefreshInfoBar(); }
    bool KeepEndRequest() override;
};

FrameShell gFrameShell;

// Copies at most kFrameTextSize - 1 characters and the NUL.
void CopyFrameText(char* destination, const char* text) {
    std::snprintf(destination, kFrameTextSize, "%s", text ? text : "");
}

void RemoveFromFrameList(K_FrameWindow* frame) {
    if (!gFrameList) return;
    const std::int32_t index = gFrameList->FindPointer(frame);
    if (index >= 0) gFrameList->Delete(index);
}

K_FrameWindow* ListedFrame(std::int32_t index) {
    return static_cast<K_FrameWindow*>(gFrameList->PointerAt(index));
}

// Removes every item of a window's menu bar (the pop-ups stay with their menus).
void EmptyMenuBar(HMENU bar) {
    if (!bar) return;
    // Item 0 is taken each time because the others move up after a removal. Counting down from the
    // first count ends the loop even if a removal fails.
    for (int count = GetMenuItemCount(bar); count > 0; --count)
        RemoveMenu(bar, 0, MF_BYPOSITION);
}

// Installs `menu` as the frame's menu bar, destroying the one it replaces.
void InstallMenuBar(HWND frame, HWND client, HMENU menu) {
    // The old bar is read before the new one is set, because setting a menu does not destroy the
    // one before. DestroyMenu also frees pop-ups still attached, so BuildMenuBar empties the old
    // bar before it comes here.
    HMENU previous = GetMenu(frame);
    if (client)
        SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), 0);
    else
        SetMenu(frame, menu);
    if (previous && previous != menu) DestroyMenu(previous);
    DrawMenuBar(frame);
}

// Whether a frame's file command runs.  Its dialogs, alerts and progress window empty the queue
// while the frame is in the middle of choosing, reading or writing: commands that arrive
// meanwhile would run inside it (Exit would free the frame under it), so they are not run.
bool TransferRunning(K_FrameWindow* frame) {
    // A top frame that is no file host makes the cast null, and such a frame counts as having no
    // transfer.
    auto* host = dynamic_cast<K_DocumentFileHost*>(frame->TopFrame());
    return host && host->TransferRunning();
}

// The frame window a menu-bar rebuild was posted to, until a frame takes it out of the queue.
HWND gRebuildPostedTo = nullptr;

// Takes over the drop handle and releases it at the end, whatever became of the single files. A
// file whose path cannot be set is destroyed here; after OpenDocumentFile the file is not touched
// again.
void OpenDroppedFiles(HWND window, HDROP drop) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[kFrameTextSize] = {};
        // A path that does not fit the buffer would be cut into another file's name: skipped.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The length leaves out the NUL, so the longest path accepted has kFrameTextSize - 1
        // characters.
        if (length == 0 || length >= sizeof path) continue;
        if (DragQueryFileA(drop, i, path, sizeof path) != length) continue;
        auto* file = new (std::nothrow) K_File;
        if (!file) continue;
        if (file->InitForPath(path) != 0) {
            file->Destroy();
            continue;
        }
        OpenDocumentFile(file, kOpenNamedFile);
    }
    DragFinish(drop);
}

}  // namespace

// Asks the whole list and not only the frame a command is for, since a file command's dialog lets
// messages through to the other frames too.
bool AnyTransferRunning() {
    for (std::int32_t i = 0; gFrameList && i < gFrameList->Count(); ++i)
        if (TransferRunning(static_cast<K_FrameWindow*>(gFrameList->PointerAt(i)))) return true;
    return false;
}

bool FrameShell::KeepEndRequest() {
    return KeepEndRequestForMainFrame();
}

class FrameWindowAccess {
public:
    // Runs inside WM_CREATE, so the frame knows its window and client before CreateWindowExA
    // returns to Show.
    static void Adopt(K_FrameWindow* frame, HWND window, HWND client) {
        frame->window_ = window;
        frame->client_ = client;
    }
    static LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The frame is null before WM_CREATE has stored it and after Destroy has cleared it, so the cases
// that need one test for it. The order of the gates matters: a command held for a gallery load
// comes back later, while one that meets a running transfer is dropped for good.
LRESULT FrameWindowAccess::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = reinterpret_cast<K_FrameWindow*>(GetWindowLongPtrA(hwnd, 0));
    HWND client = frame ? AsHwnd(frame->ClientHwnd()) : nullptr;
    const bool held = frame && HoldDuringGalleryLoad(hwnd, message, wParam, lParam);
    // Run or dropped, a rebuild taken out of the queue lets the next one be posted; a held one
    // is posted again later and still counts.
    if (!held && message == kCommandMessage && lParam == kCommandRebuildMenus)
        gRebuildPostedTo = nullptr;
    if (held) return 0;  // (for WM_QUERYENDSESSION: asked again after the load)
    if (frame && IsCommandMessage(message) && AnyTransferRunning()) {
        // The receiver of a drop owns its handle, so a drop that is not carried out must still be
        // released.
        if (message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;  // (for WM_QUERYENDSESSION: the session may not end now)
    }
    switch (message) {
        case WM_CREATE: {
            frame = ActiveFrameWindow();
            SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(frame));
            // Left zeroed, so the MDI client gets no Window menu to manage; the frame keeps its
            // own in windowMenu_.
            CLIENTCREATESTRUCT create{};
            client = CreateWindowExA(0, "MDICLIENT", nullptr,
                                     WS_CHILD | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_VSCROLL |
                                         WS_HSCROLL | MDIS_ALLCHILDSTYLES,
                                     0, 0, 0, 0, hwnd, nullptr,
                                     static_cast<HINSTANCE>(AppInstance()), &create);
            if (frame) {
                Adopt(frame, hwnd, client);
                SetMainFrame(frame);
            }
            ShowWindow(client, SW_SHOW);
            return 0;
        }
        case WM_DESTROY:
            QuitHelp(hwnd);
            return 0;
        case WM_MOVE:
        case WM_SIZE:
            // Returning without DefFrameProcA matters for WM_SIZE: it would stretch the MDI client
            // over the whole client area, which is left to LayoutClient here.
            if (frame) frame->LayoutClient();
            return 0;
        case WM_ACTIVATE:
            // Activation makes this the main and active frame and builds its bar anew, since the
            // shared registry may hold another frame's menus. Losing activation changes nothing,
            // so commands posted meanwhile still go to this frame.
            if (frame && LOWORD(wParam) != WA_INACTIVE) {
                SetMainFrame(frame);
                SetActiveFrameWindow(frame);
                frame->BuildMenuBar();
            }
            break;
        case WM_CLOSE:
            // The message ends here whatever QuitAll answers: passed on, the default procedure
            // would destroy the window even after a refusal.
            if (frame) frame->QuitAll();  // may free the frame
            return 0;
        case WM_QUERYENDSESSION:
            // The answer of QuitAll is the answer to the system: 0 refuses the end of the session.
            return frame ? frame->QuitAll() : TRUE;
        case WM_SYSCOLORCHANGE:
            InitButtonColours();
            return 0;
        case WM_WININICHANGE:
            InitButtonColours();
            if (frame) static_cast<K_PrinterPort*>(frame->PrinterPort())->CheckDefaultPrinter();
            return 0;
        case WM_SETCURSOR:
            if (frame) KeepCloseBoxPressDuringGalleryLoad(hwnd, client, lParam);
            break;
        case WM_NCHITTEST:
            if (K_Pane* tracked = gTrackedPane) {
                // The tracked pane is forgotten before it is told, so that a hit test arriving
                // during the call finds none. The position (-1, -1) lies outside the pane and
                // tells it that the pointer has left.
                gTrackedPane = nullptr;
                tracked->HandleMouseMove(-1, -1, 0);
            }
            break;
        case WM_COMMAND:
            // A zero high word marks a menu choice. HandleFrameKeys posts its shortcuts in the
            // same form, so keys and mouse take one path from here on.
            if (frame && HIWORD(wParam) == 0) {
                std::int32_t number = 0, position = 0;
                DecodeMenuCommandId(LOWORD(wParam), &number, &position);
                if (frame->DispatchCommandId(number, position, 0))
                    return 0;  // the choice may have freed the frame
            }
            break;
        case WM_INITMENU:
            if (frame) frame->RefreshMenus();
            return 0;
        case WM_UNINITMENUPOPUP:
            // Whether the bar is left with no menu open is seen once the menu's tracking has
            // handled what closed this one (another title's menu may open in its place).
            NoteMenuBarPopUpClosed(hwnd, reinterpret_cast<HMENU>(wParam));
            break;
        case kEndBareMenuBarMessage:
            EndBareMenuBar(hwnd);
            return 0;
        case WM_DROPFILES:
            OpenDroppedFiles(hwnd, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_QUERYNEWPALETTE:
            RealizeAppPaletteIn(hwnd);
            return 1;
        case WM_PALETTECHANGED:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kCommandMessage:
            if (frame) frame->ReceiveCommand(static_cast<std::int32_t>(lParam), 0);
            return 0;
        default:
            break;
    }
    // Commands the frame did not take must get here as well: DefFrameProcA acts on those of the
    // MDI children. It needs the client handle, which is null until WM_CREATE has made the client.
    return DefFrameProcA(hwnd, client, message, wParam, lParam);
}

namespace {

LRESULT CALLBACK FrameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameWindowAccess::Message(hwnd, message, wParam, lParam);
}

}  // namespace

// ---- process-wide values -----------------------------------------------------------------------

void* AppInstance() {
    // Without an instance set, the module of the running executable stands in for it.
    return gAppInstance ? gAppInstance : GetModuleHandleA(nullptr);
}

void SetAppInstance(void* instance) {
    gAppInstance = instance;
}

std::int32_t ShowCommand() {
    return gShowCommand;
}

void SetShowCommand(std::int32_t command) {
    gShowCommand = command;
}

// Returns 1 when all is ready and 0 on a failure. Meant to be called once: registering the same
// class again fails, and the second call would return 0.
std::int32_t RegisterWindowClasses(void* instanceHandle) {
    auto instance = static_cast<HINSTANCE>(instanceHandle);
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FrameWindowProc;
    // Room for the K_FrameWindow pointer at offset 0. The system clears these bytes, so a window
    // whose frame is not stored yet reads as null.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    // A system colour given as a class brush is its index plus one, which keeps 0 free to mean no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = kFrameClassName;
    if (!RegisterClassA(&windowClass)) return 0;
    if (!RegisterWindowLayerClasses(instance)) return 0;
    RegisterToolTipClass();
    if (!gFrameList) gFrameList = NewArray(0, kPointerSize, 4);
    if (!gMenuRegistry) {
        auto* registry = new (std::nothrow) K_MenuRegistry;
        // The global is set only after Init has succeeded, so a registry that is not null can be
        // used. Deleting a null one after a failed allocation does nothing.
        if (registry && registry->Init(0, kPointerSize, 4) == 0)
            gMenuRegistry = registry;
        else
            delete registry;
    }
    if (!gFrameList || !gMenuRegistry) return 0;
    gWindowShell = &gFrameShell;
    // Given as a function, not as a handle, because the main frame changes as frames are activated
    // and closed.
    SetDialogOwnerSource([] { return AsHwnd(gMainFrameHwnd); });
    return 1;
}

// Front means first in the list, not last activated. With no frame listed the startup frame stands
// in, and the result is null when there is none either.
K_FrameWindow* FrontFrameWindow() {
    if (!gFrameList || gFrameList->Count() == 0) return gStartupFrame;
    return ListedFrame(0)->TopFrame();
}

K_FrameWindow* ActiveFrameWindow() {
    return gActiveFrame;
}

void SetActiveFrameWindow(K_FrameWindow* frame) {
    gActiveFrame = frame;
}

// Call it after the frame's Init, which listed and numbered it. Taking it out of the list also
// gives its number back: a counter that Init moved from 1 to 2 returns to 1, so the first document
// is "Untitled" and not "Untitled 2". A frame that is not listed leaves the counter alone.
void SetStartupFrame(K_FrameWindow* frame) {
    gStartupFrame = frame;
    if (!gFrameList) return;
    const std::int32_t index = gFrameList->FindPointer(frame);
    if (index < 0) return;
    gFrameList->Delete(index);
    if (gUntitledCounter != -1) --gUntitledCounter;
}

// Handle and client change together. A null frame clears both, and PostCommand then drops what it
// is given.
void SetMainFrame(K_FrameWindow* frame) {
    gMainFrameHwnd = frame ? frame->Hwnd() : nullptr;
    gMdiClientHwnd = frame ? frame->ClientHwnd() : nullptr;
}

NativeWindow MainFrameHwnd() {
    return gMainFrameHwnd;
}

NativeWindow MainClientHwnd() {
    return gMdiClientHwnd;
}

// Only queues the code, in lParam; the main frame's window procedure later hands it to
// ReceiveCommand. So it can be called while menus or windows are being changed, and the command
// sees the finished state.
void PostCommand(std::int32_t code) {
    HWND frame = AsHwnd(gMainFrameHwnd);
    if (!frame) return;
    if (code != kCommandRebuildMenus) {
        PostMessageA(frame, kCommandMessage, 0, code);
        return;
    }
    // A rebuild still in the queue for this frame builds from the menus as they are when it
    // runs: another would only build the same bar again.
    if (gRebuildPostedTo == frame && IsWindow(frame)) return;
    // A failed post leaves the mark empty, and the next request tries again.
    gRebuildPostedTo = PostMessageA(frame, kCommandMessage, 0, code) ? frame : nullptr;
}

// Returns 1 when the key belongs to a menu item, which tells the message loop not to dispatch it.
// The help key opens the index and is still looked up in the menus, so it returns 0 when no item
// uses it.
std::int32_t HandleFrameKeys(NativeWindow frameWindow, const void* messageRecord) {
    const auto* message = static_cast<const MSG*>(messageRecord);
    // With no window focused (the one that was closed), the system hands the keys to the active
    // window as system keys, Alt or not.
    const bool keyDown =
        message->message == WM_KEYDOWN ||
        (message->message == WM_SYSKEYDOWN && !(HIWORD(message->lParam) & KF_ALTDOWN));
    if (!keyDown) return 0;
    const FrameKey key =
        TranslateFrameKey(static_cast<std::int32_t>(message->wParam), GetKeyState(VK_SHIFT),
                          GetKeyState(VK_CONTROL), GetKeyState(VK_MENU));
    if (!key.lookUp) return 0;
    if (key.help) ShowHelpIndex(frameWindow);
    const std::int32_t id = FindShortcutInMenus(gMenuRegistry, key.key, key.modifiers);
    if (id == 0) return 0;
    HWND frame = AsHwnd(frameWindow);
    HMENU bar = frame ? GetMenu(frame) : nullptr;
    // Turning the highlight on and off again flashes the menu's title, as feedback for the key.
    if (bar) HiliteMenuItem(frame, bar, id, MF_BYCOMMAND | MF_HILITE);
    // Posted rather than run here, so the command starts from the message loop. The mask keeps the
    // high word 0, which the WM_COMMAND case requires of a menu choice.
    if (frame) PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
    if (bar) HiliteMenuItem(frame, bar, id, MF_BYCOMMAND | MF_UNHILITE);
    return 1;
}

// Returns on WM_QUIT and, in modal mode with a dialog active, also on the close command. Modal
// loops nest inside the main one, so the frames go on receiving messages while a dialog is open.
void RunMessageLoop(std::int32_t mode) {
    MSG message;
    // GetMessageA returns -1 on an error, which a plain truth test would take for a message.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // The memory guard runs only while the low-memory level is raised (never, so far).
        if (LowMemoryLevel() != 0) HandleLowMemory();
        // Only the program's own timer paces orbits; a timer with a procedure of its own (the
        // walk view's held keys) paces something else.
        if (message.message == WM_TIMER && message.lParam == 0) PostCommand(kOrbitCommand);
        if (CloseWindowOfComboBoxOnAltF4(message)) continue;
        bool frameNoted = false;
        HWND dialogPane = nullptr;
        // Looked up anew for each message, since the one dispatched before may have activated
        // another window. The class name tells a frame from a windoid, and the active window
        // decides who may translate the keys.
        if (HWND active = GetActiveWindow()) {
            char name[kClassNameLength + 1] = {};
            GetClassNameA(active, name, sizeof name);
            if (std::strcmp(name, kFrameClassName) == 0) {
                frameNoted = true;
            } else if (std::strcmp(name, kWindoidClassName) == 0) {
                K_Window* window = WindowOfHwnd(active);
                if (window && (window->Flags() & kWindowDialog))
                    if (K_Pane* pane = window->PaneAt(0, 0)) dialogPane = AsHwnd(pane->GetHwnd());
            }
        }
        bool handled = false;
        if (frameNoted) {
            // The program's shortcuts come before the MDI ones, so a menu item wins over an MDI
            // key such as Ctrl+F4.
            handled = HandleFrameKeys(gMainFrameHwnd, &message) != 0;
            if (!handled && message.wParam != 0 && gMdiClientHwnd)
                handled = TranslateMDISysAccel(AsHwnd(gMdiClientHwnd), &message) != 0;
        } else if (dialogPane) {
            // Looked for before the message is dispatched: a frame that received this command
            // would answer with PostQuitMessage and end the program's loop, not just the dialog's.
            if ((mode & kModalLoop) && message.message == kCommandMessage &&
                message.lParam == kCommandClose)
                return;
            handled = IsDialogMessageA(dialogPane, &message) != 0;
        }
        if (!handled) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// ---- K_FrameWindow: operations by slot ---------------------------------------------------------

K_Window* K_FrameWindow::SideBarWindow() {
    return nullptr;
}

K_Window* K_FrameWindow::WalkWindow() {
    return nullptr;
}

K_Window* K_FrameWindow::DesignWindow() {
    return nullptr;
}

void K_FrameWindow::LayoutBars(std::int32_t) {}

void K_FrameWindow::ReleaseWindow() {}

// Returns 0 when the frame has a window afterwards, or had one already, and -1 when none could be
// created. While the startup frame is still the front one, its window is taken over and no new one
// is made. An argument of -1 creates the window without showing it.
std::int32_t K_FrameWindow::Show(std::int32_t argument) {
    if (gStartupFrame && gStartupFrame != this && FrontFrameWindow() == gStartupFrame &&
        gStartupFrame->window_) {
        gStartupFrame->HandOverWindow(this);
        return 0;
    }
    if (window_) return 0;
    IntRect screen;
    GetScreenRect(&screen);
    IntRect rect = FrameRectForScreen(screen);
    // Init moves the counter on before it calls Show. A frame numbered 1 gets here with the
    // counter at 2 and takes 0 steps; the next arrives with 3 and lies (3 - 2) % 8 = 1 caption
    // height lower.
    rect.top += GetSystemMetrics(SM_CYCAPTION) * FrameCascadeSteps(gUntitledCounter);
    RebuildWindowMenu();
    client_ = nullptr;
    // Must come before the creation: WM_CREATE arrives inside CreateWindowExA and takes the active
    // frame as the new window's owner. It is also where client_ gets its value.
    SetActiveFrameWindow(this);
    HWND created = CreateWindowExA(WS_EX_ACCEPTFILES, kFrameClassName, title_,
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                   static_cast<HINSTANCE>(AppInstance()), nullptr);
    if (!created) return -1;
    SetMainFrame(this);
    if (argument != -1) {
        if (IsShowCommandVisible(ShowCommand())) Park();
        ShowWindow(created, ShowCommand());
        UpdateWindow(created);
    }
    HMENU empty = CreateMenu();
    AppendMenuA(empty, MF_STRING, 0, "");
    InstallMenuBar(created, AsHwnd(client_), empty);
    return 0;
}

void K_FrameWindow::MakeInfoBar() {
    // A bar taken over from the startup frame is kept, since Init calls this after Show.
    if (!window_ || infoBar_) return;
    infoBar_ = CreateInfoBar(this, ClientRect());
}

K_Window* K_FrameWindow::InfoBarWindow() const {
    return infoBar_ ? infoBar_->window : nullptr;
}

// Takes the frame apart but does not free the object; the caller deletes it afterwards. Init calls
// it for a frame that is only partly set up too, hence the null tests.
void K_FrameWindow::Destroy() {
    closing_ = 1;
    WindowNotice(nullptr, kNoticeClosing);
    // The information bar stays with the frame window, which ReleaseWindow may hand on.
    K_Window* infoWindow = InfoBarWindow();
    // The index stays put after a Destroy, because the loop counts on the destroyed window leaving
    // the list, which moves the next one into its place. Only the information bar's window is
    // stepped over.
    for (std::int32_t i = 0; K_Window* window = WindowAt(i);) {
        if (window == infoWindow)
            ++i;
        else
            window->Destroy();
    }
    if (windows_) windows_->Destroy();
    // From here WindowAt finds nothing, while RemoveWindow still frees the bar's record when it is
    // called for the bar's window.
    windows_ = nullptr;
    ReleaseWindow();
    // Not handed on: its window goes, and its record with it.
    if (K_Window* window = InfoBarWindow()) window->Destroy();
    RemoveFromFrameList(this);
    if (menus_) {
        // The frame's own menus go with it; menus of others only leave the list.
        for (std::int32_t i = menus_->Count() - 1; i >= 0; --i)
            if (K_Menu* menu = menus_->MenuAt(i); menu->Owner() == this) menu->Dispose();
        menus_->Dispose();
    }
    menus_ = nullptr;
    if (gMenuRegistryFrame == this) gMenuRegistryFrame = nullptr;
    PostCommand(kCommandRebuildMenus);
    if (printerPort_) printerPort_->Free();
    printerPort_ = nullptr;
    DetachFromParent();
    // The attached frames live on. With parent_ cleared they stop passing their commands and menu
    // work to a frame that is gone.
    if (attached_) {
        for (std::int32_t i = 0; i < attached_->Count(); ++i)
            static_cast<K_FrameWindow*>(attached_->PointerAt(i))->parent_ = nullptr;
        attached_->Destroy();
    }
    attached_ = nullptr;
    FreeContents();
    if (windowMenu_) windowMenu_->Dispose();
    windowMenu_ = nullptr;
    // This frame has left the list, so the front one is another. With an empty list, though, the
    // startup frame comes back, which may be this very frame; the second test then leaves no frame
    // active.
    if (gActiveFrame == this) gActiveFrame = FrontFrameWindow();
    if (gActiveFrame == this) gActiveFrame = nullptr;
    // A window handed on has left window_ null, and this part is skipped.
    if (window_) {
        HWND window = AsHwnd(window_);
        HMENU bar = GetMenu(window);
        // The pop-ups belong to the K_Menu objects, some of them other owners'; DestroyMenu would
        // free them along with the bar.
        EmptyMenuBar(bar);
        SetMenu(window, nullptr);
        if (bar) DestroyMenu(bar);
        // DestroyWindow sends its messages at once. Clearing the stored pointer first makes the
        // window procedure find no frame, instead of one that is half taken apart.
        SetWindowLongPtrA(window, 0, 0);
        if (gMainFrameHwnd == window_) {
            K_FrameWindow* front = FrontFrameWindow();
            SetMainFrame(front != this ? front : nullptr);
        }
        client_ = nullptr;
        window_ = nullptr;
        DestroyWindow(window);
    }
}

void K_FrameWindow::SetTitle(const char* text) {
    if (window_) {
        char caption[kFrameTextSize];
        CopyFrameText(caption, FrameCaption(appTitle_, text).c_str());
        SetWindowTextA(AsHwnd(window_), caption);
    }
    // The text may be title_ itself, and snprintf must not copy a buffer onto itself.
    if (text != title_) CopyFrameText(title_, text);
    if (window_ && gMenuRegistryFrame == this) BuildMenuBar();
    // Cleared by every call, so Init sets the flag only after giving the frame its first title.
    // ConfirmClose reads it to choose how to save.
    untitled_ = 0;
}

// Copies the whole array and not just the text, so the buffer must hold kFrameTextSize bytes.
void K_FrameWindow::GetTitle(char* buffer) {
    std::memcpy(buffer, title_, kFrameTextSize);
}

// Returns nonzero when the command was taken. Rebuild and close end here, while print set-up is
// carried out and then still offered to the windows. The active window is asked before the others,
// and the first to take the command ends the search.
std::int32_t K_FrameWindow::ReceiveCommand(std::int32_t code, std::int32_t parameter) {
    if (parent_) return parent_->ReceiveCommand(code, parameter);
    if (code == kCommandPrintSetup) {
        static_cast<K_PrinterPort*>(PrinterPort())->PrintSetup();
    } else if (code == kCommandRebuildMenus) {
        RebuildMenuBar();
        return 1;
    } else if (code == kCommandClose) {
        PostQuitMessage(kCommandClose);
        return 1;
    }
    K_Window* active = GetActiveMdiWindow(this);
    if (active)
        if (const std::int32_t taken = active->ReceiveCommand(code, parameter)) return taken;
    for (std::int32_t i = 0; i < WindowCount(); ++i) {
        K_Window* window = WindowAt(i);
        if (window == active) continue;
        if (const std::int32_t taken = window->ReceiveCommand(code, parameter)) return taken;
    }
    return 0;
}

// 0 means success: ConfirmClose lets the frame go on it.
std::int32_t K_FrameWindow::Save(std::int32_t) {
    return 0;
}

std::int32_t K_FrameWindow::Open(std::int32_t) {
    return 0;
}

std::int32_t K_FrameWindow::IsModified() {
    return 0;
}

// Must not be 0, which Init takes for a failure and answers by destroying the frame.
std::int32_t K_FrameWindow::InitContents(std::int32_t, K_File*) {
    return 1;
}

void K_FrameWindow::FreeContents() {}

void K_FrameWindow::WindowNotice(K_Window*, std::int32_t) {}

// ---- set-up ------------------------------------------------------------------------------------

std::int32_t K_FrameWindow::Init(std::int32_t mode, K_File* file, std::int32_t showFlag) {
    attached_ = nullptr;
    parent_ = nullptr;
    infoBar_ = nullptr;
    layoutMode_ = 3;
    closing_ = 0;
    if (!menus_) menus_ = NewMenuList();
    const std::string title = UntitledFrameTitle(gUntitledCounter);
    // Moves on after the title is made: at 2 the frame becomes "Untitled 2" and the counter 3. At
    // -1 counting is off and stays off.
    if (gUntitledCounter != -1) ++gUntitledCounter;
    SetTitle(title.c_str());
    untitled_ = 1;
    if (!windows_) windows_ = NewArray(0, kPointerSize, 16);
    if (!printerPort_) {
        printerPort_ = new (std::nothrow) K_PrinterPort;
        if (printerPort_) printerPort_->Init();
    }
    // Shown before it enters the list. Show finds the startup frame through FrontFrameWindow,
    // which returns it only while the list is empty; listed first, this frame would be the front
    // one and would open a second window.
    if (showFlag == 2) Show(mode);
    if (gFrameList) gFrameList->AppendPointer(this);
    if (!infoBar_) MakeInfoBar();
    if (!menus_ || !windows_ || !printerPort_ || InitContents(mode, file) == 0) {
        Destroy();
        PostCommand(kCommandRebuildMenus);
        return 0;
    }
    return 1;
}

// ---- windows and frames ------------------------------------------------------------------------

K_Window* K_FrameWindow::WindowAt(std::int32_t index) const {
    if (!windows_ || index < 0 || index >= windows_->Count()) return nullptr;
    return static_cast<K_Window*>(windows_->PointerAt(index));
}

void K_FrameWindow::AddWindow(K_Window* window) {
    if (windows_) windows_->AppendPointer(window);
    window->SetFrame(this);
}

// Unlinks the window without destroying it, and drops the frame's other pointers to it so that
// none is left to a window about to go.
void K_FrameWindow::RemoveWindow(K_Window* window) {
    if (window == paletteWindow_) paletteWindow_ = nullptr;
    if (window == barWindow_) barWindow_ = nullptr;
    if (infoBar_ && window == infoBar_->window) {
        // Window and pane are taken out of the record first, so DestroyInfoBar gets one that no
        // longer names them.
        infoBar_->window = nullptr;
        infoBar_->pane = nullptr;
        DestroyInfoBar(infoBar_);
        infoBar_ = nullptr;
    }
    if (!windows_) return;
    const std::int32_t index = windows_->FindPointer(window);
    if (index >= 0) windows_->Delete(index);
    window->SetFrame(nullptr);
}

// Null means the frame with whatever window is active in it. A window of another frame is passed
// to that frame, where the test no longer holds, so the call goes round only once.
void K_FrameWindow::Activate(K_Window* window) {
    if (!window) {
        K_Window* active = GetActiveMdiWindow(this);
        if (!active) return;
        BringWindowToTop(AsHwnd(window_));
        active->BringToFront();
        return;
    }
    if (window->Frame() && window->Frame() != this) {
        window->Frame()->Activate(window);
        return;
    }
    window->BringToFront();
}

void K_FrameWindow::TakeActivation() {
    HWND window = AsHwnd(window_);
    // A hidden frame, or one disabled behind a modal dialog, is left as it is.
    if (!window || !IsWindowVisible(window) || !IsWindowEnabled(window)) return;
    if (GetActiveWindow() != window) SetActiveWindow(window);
    HWND focus = GetFocus();
    // A focus already inside the frame stays where it is; only a missing or outside one is moved.
    if (!focus || (focus != window && !IsChild(window, focus))) SetFocus(window);
}

K_Drawable* K_FrameWindow::PrinterPort() {
    // An attached frame prints through its parent's port, so print set-up made there holds for
    // both.
    return parent_ ? parent_->PrinterPort() : printerPort_;
}

void K_FrameWindow::AttachToParent(K_FrameWindow* parent) {
    parent_ = parent;
    if (!parent->attached_) parent->attached_ = NewArray(0, kPointerSize, 1);
    if (parent->attached_) parent->attached_->AppendPointer(this);
    parent->Activate(nullptr);
}

// Both ends of the link are undone. A frame left in the parent's list would still be written to
// when the parent's Destroy clears the parent_ of its attached frames.
void K_FrameWindow::DetachFromParent() {
    if (!parent_) return;
    if (parent_->attached_) {
        const std::int32_t index = parent_->attached_->FindPointer(this);
        if (index >= 0) parent_->attached_->Delete(index);
    }
    parent_ = nullptr;
}

// Moves the native window, its placement, the Window menu and the information bar to the other
// frame. This one is left without a window, so its Destroy will not close the one handed on.
void K_FrameWindow::HandOverWindow(K_FrameWindow* other) {
    other->window_ = window_;
    other->client_ = client_;
    other->placement_ = placement_;
    other->parked_ = parked_;
    other->maximizeWhenPlaced_ = maximizeWhenPlaced_;
    if (other->windowMenu_) other->windowMenu_->Dispose();
    other->windowMenu_ = windowMenu_;
    if (infoBar_) {
        InfoBar* bar = infoBar_;
        infoBar_ = nullptr;  // so that taking its window out leaves the record alone
        if (windows_) {
            const std::int32_t index = windows_->FindPointer(bar->window);
            if (index >= 0) windows_->Delete(index);
        }
        other->AddWindow(bar->window);
        other->infoBar_ = bar;
    }
    // From here the window's messages reach the other frame. It needs window_, which is therefore
    // cleared only below.
    if (window_) SetWindowLongPtrA(AsHwnd(window_), 0, reinterpret_cast<LONG_PTR>(other));
    if (gMenuRegistryFrame == this) gMenuRegistryFrame = nullptr;
    window_ = nullptr;
    client_ = nullptr;
    windowMenu_ = nullptr;
    infoBar_ = nullptr;
    parked_ = 0;
    maximizeWhenPlaced_ = 0;
    SetActiveFrameWindow(other);
    SetMainFrame(other);
    char title[kFrameTextSize];
    other->GetTitle(title);
    // The other frame got its title while it had no window, so only the text was stored; setting
    // it again writes the caption too.
    other->SetTitle(title);
    other->BuildMenuBar();
}

void K_FrameWindow::SetAppTitle(const char* text) {
    CopyFrameText(appTitle_, text);
}

void K_FrameWindow::GetAppTitle(char* buffer) const {
    std::memcpy(buffer, appTitle_, kFrameTextSize);
}

// ---- closing -----------------------------------------------------------------------------------

std::int32_t K_FrameWindow::AskSaveChanges() {
    // An unmodified frame counts as answered with discard, and no dialog appears.
    if (IsModified() == 0) return kSaveChangesDiscard;
    return K_Dialog::RunSaveChanges(title_);
}

// Returns 1 when the frame may go and 0 when it must stay. A save that fails keeps the frame open
// just as a cancelled question does, so no changes are lost.
std::int32_t K_FrameWindow::ConfirmClose() {
    switch (AskSaveChanges()) {
        case kSaveChangesSave:
            return Save(IsUntitled() ? 2 : 1) == 0 ? 1 : 0;
        case kSaveChangesDiscard:
            return 1;
        default:
            return 0;
    }
}

// The frame must have been made with new, and the caller may not touch it after a close that went
// through.
void K_FrameWindow::Close() {
    if (ConfirmClose() != 1) return;
    Destroy();
    delete this;
}

// Puts the questions before it closes anything, and stops asking at the first refusal. With frames
// A, B and C, called on A and refused by C, it closes A and B, keeps C and returns 0; with no
// refusal everything goes and it returns 1. Unless it returned at the first test, this object may
// be freed.
std::int32_t K_FrameWindow::QuitAll() {
    if (AnyTransferRunning() || ConfirmClose() == 0) return 0;
    ResetUndoStack();
    K_FrameWindow* refusing = nullptr;
    for (std::int32_t i = 0; gFrameList && i < gFrameList->Count() && !refusing; ++i) {
        K_FrameWindow* frame = ListedFrame(i);
        if (frame != this && frame->client_ && frame->ConfirmClose() == 0) refusing = frame;
    }
    // Noted now, because gStartupFrame is null by the time the end of the method needs the answer.
    // The startup frame is deleted further down, and a second delete must not follow.
    const bool isStartupFrame = this == gStartupFrame;
    // Destroy takes this frame out of the list at once, but the object is deleted last, since the
    // loops below still compare with it.
    if (!isStartupFrame) Destroy();
    // The frames with a window before the refusing one (all of them when none refused).
    for (std::int32_t i = 0; gFrameList && i < gFrameList->Count();) {
        K_FrameWindow* frame = ListedFrame(i);
        if (frame == refusing) break;
        if (frame == this || !frame->window_) {
            ++i;
            continue;
        }
        // The index is not moved on: Destroy removes the frame from the list, and the next one
        // takes its place.
        frame->Destroy();
        delete frame;
    }
    if (!refusing) {
        // The pass before skipped the frames without a window; they go now that nobody has
        // refused.
        for (std::int32_t i = 0; gFrameList && i < gFrameList->Count();) {
            K_FrameWindow* frame = ListedFrame(i);
            if (frame == this) {
                ++i;
                continue;
            }
            frame->Destroy();
            delete frame;
        }
        if (!gFrameList || gFrameList->Count() == 0) PostQuitMessage(0);
        if (K_FrameWindow* startup = gStartupFrame) {
            gStartupFrame = nullptr;
            startup->Destroy();
            delete startup;
        }
    }
    if (!isStartupFrame) delete this;
    return refusing ? 0 : 1;
}

// ---- menus -------------------------------------------------------------------------------------

void K_FrameWindow::BuildMenuBar() {
    if (parent_) {
        parent_->BuildMenuBar();
        return;
    }
    if (!window_ || !gMenuRegistry) return;
    HWND window = AsHwnd(window_);
    // Starts at 1 because DispatchCommandId takes the number 0 for no menu.
    gMenuNumberCounter = 1;
    // The bar lets go of its pop-ups before the loop below destroys them, so it never shows a
    // handle that is gone.
    EmptyMenuBar(GetMenu(window));
    for (std::int32_t i = 0; i < gMenuRegistry->Count(); ++i)
        static_cast<K_Menu*>(gMenuRegistry->PointerAt(i))->DestroyHmenu();
    gMenuRegistry->SetCount(0);
    RebuildWindowMenu();
    auto addMenus = [](K_MenuList* list) {
        for (std::int32_t i = 0; list && i < list->Count(); ++i)
            gMenuRegistry->AppendPointer(list->MenuAt(i));
    };
    addMenus(menus_);
    if (K_Window* active = GetActiveMdiWindow(nullptr)) {
        addMenus(active->GetMenuList());
        for (std::int32_t i = 0; i < active->PaneCount(); ++i)
            addMenus(active->PaneAtIndex(i)->GetMenuList());
    }
    gMenuRegistry->Sort();
    gMenuRegistryFrame = this;
    HMENU bar = CreateMenu();
    for (std::int32_t i = 0; i < gMenuRegistry->Count(); ++i) {
        auto* menu = static_cast<K_Menu*>(gMenuRegistry->PointerAt(i));
        auto popup = static_cast<HMENU>(menu->BuildHmenu(0));
        const std::string title =
            MenuBarTitle(menu->Title(), menu->TitleMnemonicPosition(), menu->ItemMnemonicsOn());
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title.c_str());
    }
    // A bar without menus keeps its height (as the one a new frame shows), so that the client
    // area does not move when the menus come.
    if (gMenuRegistry->Count() == 0) AppendMenuA(bar, MF_STRING, 0, "");
    InstallMenuBar(window, AsHwnd(client_), bar);
}

// The old menu goes first, so a failure leaves the frame with none; DispatchMenuChoice allows for
// that.
void K_FrameWindow::RebuildWindowMenu() {
    if (windowMenu_) windowMenu_->Dispose();
    windowMenu_ = nullptr;
    auto* menu = new (std::nothrow) K_WindowMenu;
    if (!menu) return;
    if (menu->InitForFrame(this) != 0) {
        menu->Dispose();
        return;
    }
    windowMenu_ = menu;
}

void K_FrameWindow::RefreshMenus() {
    if (parent_) {
        parent_->RefreshMenus();
        return;
    }
    for (std::int32_t i = 0; gMenuRegistry && i < gMenuRegistry->Count(); ++i)
        static_cast<K_Menu*>(gMenuRegistry->PointerAt(i))->Refresh();
}

// Number and position both count from 1, and a 0 in either means no choice. The menus in the
// registry are asked in turn, and the method returns as soon as one takes the choice, because that
// may have freed the menus or this frame.
std::int32_t K_FrameWindow::DispatchCommandId(std::int32_t menuNumber, std::int32_t position,
                                              std::int32_t flags) {
    if (parent_) return parent_->DispatchCommandId(menuNumber, position, flags);
    if (menuNumber == 0 || position == 0 || !gMenuRegistry) return 0;
    const auto dispatch = [&](K_Menu* menu) { return DispatchMenuChoice(menu, position, flags); };
    for (std::int32_t i = 0; i < gMenuRegistry->Count(); ++i) {
        auto* menu = static_cast<K_Menu*>(gMenuRegistry->PointerAt(i));
        if (const std::int32_t taken = OfferMenusNumbered(menu, menuNumber, dispatch)) return taken;
    }
    return 0;
}

std::int32_t K_FrameWindow::DispatchMenuChoice(K_Menu* menu, std::int32_t position,
                                               std::int32_t flags) {
    if (parent_) return parent_->DispatchMenuChoice(menu, position, flags);
    // The target is worked out in full before anything runs. Kind kNone returns 0, and the command
    // then goes on to the default procedure.
    const MenuChoiceTarget target = ResolveMenuChoice(menu, position, windowMenu_ != nullptr);
    // The choice may free this frame and the menu: nothing is touched afterwards.
    switch (target.kind) {
        case MenuChoiceTarget::Kind::kNone:
            return 0;
        case MenuChoiceTarget::Kind::kWindowMenu:
            windowMenu_->HandleChoice(target.position, flags);
            return 1;
        case MenuChoiceTarget::Kind::kPassOn:
            target.menu->PassChoice(target.position);
            return 1;
        case MenuChoiceTarget::Kind::kMenu:
            target.menu->HandleChoice(target.position, flags);
            return 1;
    }
    return 0;
}
