// K_FrameWindow: the top-level frame of a document or library ("Torvex:DocProc") with its MDI
// client and the list of its framework windows, the receiver of the command codes that
// PostCommand posts; the process-wide frame list and the main, active and front frames; the
// message loop in its main and modal forms.  So far the least the window layer needs: a frame
// that shows its window and client, keeps its windows, routes command codes and closes.  Win32
// (frame_window_win32.cpp); the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "ui/window_host.h"

inline constexpr const char* kFrameClassName = "Torvex:DocProc";
// The command channel: WM_USER + 100 with the code in lParam.
inline constexpr std::uint32_t kCommandMessage = 0x400 + 100;

class K_FrameWindow : public K_WindowHost {
public:
    // An empty window list; no system window yet.  1, or 0 without memory.
    virtual std::int32_t Init();
    // Makes the frame's window with its MDI client (the frame becomes the active and main
    // frame) and shows it.  0, or -1 when the window cannot be made.
    virtual std::int32_t Show();
    // Routes a command code: -128 rebuilds the menu bar, 13 ends the innermost loop, others go
    // to the active document window and then to the frame's other windows.  Non-zero when taken.
    virtual std::int32_t ReceiveCommand(std::int32_t code, std::int32_t argument);
    // Whether the frame may close: 1.
    virtual std::int32_t ConfirmClose();
    // Destroys the frame's windows, leaves the frame list and destroys the system window; the
    // caller frees the object.
    virtual void Destroy();

    NativeWindow Hwnd() const override { return window_; }
    NativeWindow ClientHwnd() const override { return client_; }
    void ApplyPlacement() override {}
    void Activate(K_Window* window) override;
    void RemoveWindow(K_Window* window) override;
    void Close() override;
    K_Drawable* PrinterPort() override { return nullptr; }
    void WindowNotice(K_Window* window, std::int32_t notice) override;
    bool IsClosing() const override { return closing_ != 0; }
    // The menu bar comes with the frames' menus; until then there is nothing to build.
    void BuildMenuBar() override {}
    K_WindowMenu* WindowMenu() const override { return nullptr; }
    void ForgetWindowMenu() override {}

    void AddWindow(K_Window* window);
    std::int32_t WindowCount() const { return windows_ ? windows_->Count() : 0; }
    K_Window* WindowAt(std::int32_t index) const;
    void SetWindowHandles(NativeWindow window, NativeWindow client) {
        window_ = window;
        client_ = client;
    }

protected:
    NativeWindow window_ = nullptr;
    NativeWindow client_ = nullptr;
    K_Array* windows_ = nullptr;
    std::int32_t closing_ = 0;
};

// Every frame in order of creation (index 0 is the front frame), or null before start-up.
extern K_Array* gFrameList;
extern NativeWindow gMainFrameHwnd;
extern NativeWindow gMdiClientHwnd;

K_FrameWindow* FrontFrameWindow();
K_FrameWindow* ActiveFrameWindow();
void SetActiveFrameWindow(K_FrameWindow* frame);
// Makes the frame's window and client the main ones.
void SetMainFrame(K_FrameWindow* frame);
// Posts a command code to the main frame; nothing before a frame window exists.
void PostCommand(std::int32_t code);
// The message loop: mode 0 until WM_QUIT; mode 1, the modal form, also ends on a posted
// command 13 while a dialog is active.
void RunMessageLoop(std::int32_t mode);
// Registers "Torvex:DocProc" and the window layer's classes, makes the frame list and installs
// the shell's services for the window layer.  1, or 0 at the first refusal.
std::int32_t RegisterWindowClasses(void* instance);
