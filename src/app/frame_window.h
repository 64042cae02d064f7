// K_FrameWindow: the top-level frame of a document or library ("Torvex:DocProc") with its MDI
// client, menu bar, information bar, printer port and the list of its framework windows; the
// receiver of the command codes that PostCommand posts.  The process-wide frame list with its
// main, active, front and start-up frames; the frame's placement (parked off-screen until its
// first window exists) and bar rectangles; closing and quitting.  Win32 (frame_window_win32.cpp);
// the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"
#include "ui/window_host.h"
#include "ui/window_messages.h"

class K_File;
class K_Menu;
class K_MenuList;
class K_PrinterPort;
class K_Window;
class K_WindowMenu;
struct InfoBar;

inline constexpr const char* kFrameClassName = "Torvex:DocProc";
inline constexpr std::int32_t kFrameTextSize = 256;
// Where a frame window waits until its first window exists.
inline constexpr std::int32_t kParkedPosition = 16384;
inline constexpr std::int32_t kParkedSize = 100;
inline constexpr std::int32_t kCommandPrintSetup = -130;
inline constexpr std::int32_t kOrbitCommand = 0x4F524254;  // 'ORBT', each timer tick
// The open mode of a named file (the command line, dropped files).
inline constexpr std::int32_t kOpenNamedFile = 9;

class K_FrameWindow : public K_WindowHost {
public:
    // ---- operations by slot ----
    // The window shown in the side bar, the walk and the design window: none in the base.
    virtual K_Window* SideBarWindow();
    virtual K_Window* WalkWindow();
    virtual K_Window* DesignWindow();
    // Places the bars; nothing in the base.
    virtual void LayoutBars(std::int32_t argument);
    // Called while the frame is destroyed, after its windows are gone; nothing in the base.
    virtual void ReleaseWindow();
    // Makes and shows the top-level window, or takes the start-up frame's.  0, or -1 when the
    // window cannot be made.
    virtual std::int32_t Show(std::int32_t argument);
    // The information bar over the bottom of the client area, when the frame has a window.
    virtual void MakeInfoBar();
    // Destroys the frame's windows, menus, bars and system window; the caller frees the object.
    virtual void Destroy();
    // Sets the title (cut at 255 characters) and the caption: prefix, " - ", title.
    virtual void SetTitle(const char* text);
    virtual void GetTitle(char* buffer);
    // The route of a command code; non-zero when taken.
    virtual std::int32_t ReceiveCommand(std::int32_t code, std::int32_t parameter);
    // 0 on success (mode 1 save, 2 save as).
    virtual std::int32_t Save(std::int32_t mode);
    virtual std::int32_t Open(std::int32_t mode);
    virtual std::int32_t IsModified();
    // Builds the frame's menus and contents; 1 on success.
    virtual std::int32_t InitContents(std::int32_t mode, K_File* file);
    virtual void FreeContents();
    void WindowNotice(K_Window* window, std::int32_t notice) override;

    // ---- set-up ----
    // Titles the frame, makes its menus, window list and printer port, shows it for show flag
    // 2, lists it and builds its contents.  1, or 0 when the contents failed (the frame is then
    // destroyed, not freed).
    std::int32_t Init(std::int32_t mode, K_File* file, std::int32_t showFlag);

    // ---- K_WindowHost ----
    NativeWindow Hwnd() const override { return window_; }
    NativeWindow ClientHwnd() const override { return client_; }
    void ApplyPlacement() override;
    void Activate(K_Window* window) override;
    // The frame window becomes the active window, with the keyboard focus, unless one of its
    // own windows has it.
    void TakeActivation();
    void RemoveWindow(K_Window* window) override;
    // Asks to close; destroys and frees the frame when it may.
    void Close() override;
    K_Drawable* PrinterPort() override;
    bool IsClosing() const override { return closing_ != 0; }
    void BuildMenuBar() override;
    K_WindowMenu* WindowMenu() const override { return windowMenu_; }
    void ForgetWindowMenu() override { windowMenu_ = nullptr; }

    // ---- windows and frames ----
    void AddWindow(K_Window* window);
    std::int32_t WindowCount() const { return windows_ ? windows_->Count() : 0; }
    K_Window* WindowAt(std::int32_t index) const;
    K_FrameWindow* TopFrame() { return parent_ ? parent_ : this; }
    K_FrameWindow* ParentFrame() const { return parent_; }
    K_MenuList* Menus() const { return menus_; }
    K_MenuList* TopMenus() { return TopFrame()->menus_; }
    bool IsUntitled() const { return untitled_ != 0; }
    void AttachToParent(K_FrameWindow* parent);
    void DetachFromParent();
    // Gives this frame's window, client, placement, Window menu and information bar to `other`.
    void HandOverWindow(K_FrameWindow* other);
    // The information bar, and its window; null without one.
    InfoBar* FrameInfoBar() const { return infoBar_; }
    K_Window* InfoBarWindow() const;
    // The window of the bar in the palette area (a document's tool palette, 'F'), placed there
    // whenever the frame lays out; and the Textures bar's window, which shares the side bar.
    void SetPaletteWindow(K_Window* window) { paletteWindow_ = window; }
    K_Window* PaletteWindow() const { return paletteWindow_; }
    void SetTexturesBarWindow(K_Window* window) { barWindow_ = window; }
    K_Window* TexturesBarWindow() const { return barWindow_; }
    std::int32_t LayoutMode() const { return layoutMode_; }
    // Sets the layout mode (0 to 3: no palette area, a column at the left, a column right of the
    // side bar, the box left of the client that every frame uses) and lays the client and bars out
    // again.  0, or -1 for another value (the mode stays).
    std::int32_t SetLayoutMode(std::int32_t mode);
    void SetAppTitle(const char* text);
    void GetAppTitle(char* buffer) const override;

    // ---- closing ----
    // 2 without changes, else the save-changes answer: 1 save, 2 discard, 3 cancel.
    std::int32_t AskSaveChanges();
    // 1 when the frame may close (saved or discarded), 0 when cancelled or the save failed.
    std::int32_t ConfirmClose();
    // Closes every frame after asking each; 1 when quitting goes ahead.  The frame whose
    // window procedure calls it may be freed: touch nothing of it afterwards.
    std::int32_t QuitAll();

    // ---- placement ----
    void Park();
    bool IsParked() const { return parked_ != 0; }
    // Screen rectangles: the client area, and the bars within it.
    IntRect ClientRect() const;
    IntRect InfoBarRect() const;
    IntRect PaletteAreaRect() const;
    IntRect SideBarRect() const;
    std::int32_t MoveClientTo(std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom);
    // The frame's window rectangle on the screen: its placement while parked, the place it is
    // restored to while minimised; empty without a window.  A maximized frame's covers the
    // usable screen.
    IntRect WindowRect() const;
    // Places the frame at a rectangle that WindowRect gave: one that covers the usable screen
    // maximizes it; any other becomes the placement while parked, the place a maximized or
    // minimised frame is restored to (it stays so), or else where the window moves.
    void MoveWindowTo(const IntRect& rect);
    // Lays out the MDI client and the bars over the client area (WM_MOVE, WM_SIZE).
    void LayoutClient();

    // ---- menus ----
    void RebuildWindowMenu();
    void RefreshMenus();
    std::int32_t DispatchCommandId(std::int32_t menuNumber, std::int32_t position,
                                   std::int32_t flags);
    std::int32_t DispatchMenuChoice(K_Menu* menu, std::int32_t position, std::int32_t flags);

protected:
    K_MenuList* menus_ = nullptr;
    K_Array* windows_ = nullptr;
    K_FrameWindow* parent_ = nullptr;
    K_Array* attached_ = nullptr;
    char title_[kFrameTextSize] = {};
    char appTitle_[kFrameTextSize] = {};
    std::int32_t untitled_ = 0;
    K_PrinterPort* printerPort_ = nullptr;
    std::int32_t closing_ = 0;
    InfoBar* infoBar_ = nullptr;
    K_Window* barWindow_ = nullptr;
    K_Window* paletteWindow_ = nullptr;
    std::int32_t layoutMode_ = 0;
    K_WindowMenu* windowMenu_ = nullptr;
    NativeWindow window_ = nullptr;
    NativeWindow client_ = nullptr;
    std::int32_t parked_ = 0;
    IntRect placement_;
    std::int32_t maximizeWhenPlaced_ = 0;  // a parked frame is maximized when it is placed

    // The window procedure's access to the frame's window handles.
    friend class FrameWindowAccess;
};

// Every frame but the start-up frame, in order of creation (index 0 is the front frame).
extern K_Array* gFrameList;
extern K_FrameWindow* gStartupFrame;
extern NativeWindow gMainFrameHwnd;
extern NativeWindow gMdiClientHwnd;

// The front frame: element 0 of the frame list followed up to its top frame, or the start-up
// frame when the list is empty.
K_FrameWindow* FrontFrameWindow();
K_FrameWindow* ActiveFrameWindow();
void SetActiveFrameWindow(K_FrameWindow* frame);
// Records the start-up frame and takes it out of the frame list.
void SetStartupFrame(K_FrameWindow* frame);
// Makes the frame's window and client the main ones.
void SetMainFrame(K_FrameWindow* frame);
NativeWindow MainFrameHwnd();
NativeWindow MainClientHwnd();
// Posts a command code to the main frame; nothing before a frame window exists.
void PostCommand(std::int32_t code);
// Around loading a gallery (its library read behind a progress window that empties the queue):
// the commands that reach a frame meanwhile (a close, Exit, the end of the session...) wait and
// are posted again when the outermost load ends, so that none runs inside the load (it would
// free the frame under it) and none is lost.
void BeginGalleryLoad();
void EndGalleryLoad();
// The loads the program's first frame put off are all done: from now on a request to end given
// to a palette, the progress window or no window is the system's to route, and the main frame
// takes the keys if no window of the program, or only a palette or bar, has them.
void StartUpGalleriesLoaded();
// Inside a gallery load, before it reads: the messages posted to the main frame are taken as
// the load's first pump would take them (its commands held), so that a request to end that
// waits behind another command is seen before any gallery is read.
void TakeMainFramePostedMessages();
// Whether a request to end the program was held by a gallery load or waits in the queue (the
// quit too): the galleries still to load would only delay the end.
bool EndOfProgramAsked();
// Whether a gallery load put off for such a request may start now: the frame's window takes
// input, no gallery loads, no file command runs and no end is asked.
bool GalleryLoadMayStart(NativeWindow frame);
// Whether a file command of any frame is in the middle of choosing, reading or writing: its
// dialogs, alerts and progress window empty the queue, and commands that arrive meanwhile are
// not run.
bool AnyTransferRunning();
// The message loop: mode 0 until WM_QUIT; mode 1, the modal form, also ends on a posted
// command 13 while a dialog is active.
void RunMessageLoop(std::int32_t mode);
// The frame shortcuts in front of the accelerators: 1 when the key-down was used.
std::int32_t HandleFrameKeys(NativeWindow frameWindow, const void* message);
// Registers "Torvex:DocProc", the window layer's classes and the tool tip's, makes the frame
// list and the menu registry and installs the shell's services for the window layer.  1, or 0
// at the first refusal.
std::int32_t RegisterWindowClasses(void* instance);
// The process's instance and the show command frames are shown with.
void* AppInstance();
void SetAppInstance(void* instance);
std::int32_t ShowCommand();
void SetShowCommand(std::int32_t command);
