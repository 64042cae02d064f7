/*
 * Brings the program up, runs it and takes it down again. AppMain stores the launch settings, has
 * AppInit build the drawing layer, the offscreens, the subsystems and the first document, and then
 * runs the message loop on the front frame. What start-up makes is kept in globals, so that
 * AppShutdown can release a partial start as well as a full one. Once the subsystems are running,
 * the way down has a fixed order: remaining frames, then subsystems, then AppShutdown.
 */
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>

#include "app/app_main.h"
#include "app/command_line.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/memory_guard.h"
#include "app/splash.h"
#include "app/startup_end_requests_win32.h"
#include "app/subsystems.h"
#include "core/alert.h"
#include "core/cursor.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/memory_status.h"
#include "core/result.h"
#include "draw/draw_state.h"
#include "draw/offscreen.h"
#include "draw/palette_win32.h"
#include "draw/port_win32.h"
#include "model/face_drawing.h"
#include "ui/button_colours.h"
#include "ui/event_utilities.h"
#include "ui/menu.h"

std::int32_t gAppStartFlag = 0;
std::uintptr_t gTimerId = 0;
std::uint64_t gTotalMemory = 0;

namespace {

void ShowStartupFailureBox(const char* text) {
    MessageBoxA(nullptr, text, kAppTitle, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// In milliseconds, the unit of SetTimer.
constexpr UINT kTimerInterval = 25;

// The command line's access to the file system and the document commands.
class CommandLineHost : public K_CommandLineHost {
public:
    // The file is opened only as a test and closed at once, so a true answer leaves nothing open.
    bool OpensForReading(const std::string& path) override {
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (!file) return false;
        std::fclose(file);
        return true;
    }
    // Gives the name as the directory holds it, without the path before it: cFileName never
    // contains the folder. The answer is empty when nothing matches, and the search handle is
    // closed after the first match.
    std::string FoundFileName(const std::string& path) override {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(path.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return std::string();
        FindClose(search);
        return found.cFileName;
    }
    // A path for which no file object can be made still gives the user a document, an untitled
    // one.
    void OpenFile(const std::string& path) override {
        if (K_File* file = NewCommandLineFile(path))
            OpenStartFile(file);
        else
            OpenUntitled();
    }
    void OpenUntitled() override { OpenDocumentFile(nullptr, kOpenNewAtStart); }
};

// StartSubsystems receives this as a callback, and 0 means success. K_SceneFrame's Init reports
// the other way round: its 0 is the failure, on which the frame is deleted here because nothing
// else holds it yet.
std::int32_t MakeStartupFrame() {
    auto* frame = new (std::nothrow) K_SceneFrame;
    if (!frame) return kResultNoMemory;
    if (frame->Init(kOpenNewAtStart, nullptr, 1) == 0) {
        delete frame;
        return kResultNoMemory;
    }
    SetStartupFrame(frame);
    return 0;
}

// The start-up showing: a request to end the program given from its first showing on is kept,
// on the card as on the frame and its palettes after it.
std::int32_t ShowStartupCard(std::int32_t mode) {
    KeepEndRequestsWhileStarting();
    return ShowStartupShowing(mode);
}

// Makes a 32 by 32 buffer at the screen's depth, or returns null. Here a nonzero Init is the
// failure, unlike the frame's Init above.
K_Offscreen* NewScratchOffscreen() {
    auto* buffer = new (std::nothrow) K_Offscreen;
    if (!buffer) return nullptr;
    IntRect rect;
    if (buffer->Init(rect.Set(0, 0, 32, 32), GetScreenDepth(), nullptr) != 0) {
        buffer->Dispose();
        return nullptr;
    }
    return buffer;
}

// Tries the ids 1 to 9 until SetTimer grants one. If all are refused, gTimerId stays 0 and
// start-up goes on without a timer. With no callback given, the ticks arrive as WM_TIMER messages
// in the message loop.
void StartTimer() {
    gTimerId = 0;
    for (UINT_PTR id = 1; id <= 9 && gTimerId == 0; ++id)
        gTimerId = SetTimer(static_cast<HWND>(MainClientHwnd()), id, kTimerInterval, nullptr);
}

// Destroys every frame left (after a quit by command 13, or a failed start).
void DestroyRemainingFrames() {
    // The loop takes entry 0 each time, so it ends only because destroying or deleting a frame
    // takes it out of gFrameList. It must run before AppShutdown, which destroys the list itself.
    while (gFrameList && gFrameList->Count() > 0) {
        auto* frame = static_cast<K_FrameWindow*>(gFrameList->PointerAt(0));
        frame->Destroy();
        delete frame;
    }
    if (K_FrameWindow* startup = gStartupFrame) {
        // Cleared first, so that code run by Destroy no longer finds the frame through the global.
        gStartupFrame = nullptr;
        startup->Destroy();
        delete startup;
    }
}

}  // namespace

void (*gShowStartupFailure)(const char* text) = ShowStartupFailureBox;

int AppInit(void* instanceHandle, void* previousInstance, const char* commandLine, int) {
    auto instance = static_cast<HINSTANCE>(instanceHandle);
    // Win32 passes a null previous instance, so the classes are registered at every start. A
    // refusal returns without AppShutdown, since nothing has been made yet.
    if (!previousInstance && !RegisterWindowClasses(instance)) {
        gShowStartupFailure("Torvex Mazewright could not register its window classes.");
        return kExitClassesRefused;
    }
    if (InitDrawingLayer(instance) != 0) {
        ShowAlert("Insufficient memory to continue!");
        AppShutdown();
        return kExitNoMemory;
    }
    InitButtonColours();
    gTotalMemory = TotalMemory();
    gScratchOffscreen = NewScratchOffscreen();
    // The second buffer is tried only when the first exists, so one null test covers both
    // failures. If only the second fails, AppShutdown releases the first through
    // gScratchOffscreen.
    K_Offscreen* shared = gScratchOffscreen ? NewScratchOffscreen() : nullptr;
    if (!shared) {
        ShowAlert("Insufficient memory to continue!");
        AppShutdown();
        return kExitNoMemory;
    }
    gSharedOffscreen = shared;
    LoadSoundResources();
    BuildScreenDeviceList();
    ReadFileSystemInfo();
    if (StartSubsystems(MakeStartupFrame) != 0) {
        ShowAlert("Insufficient memory to continue!");
        AppShutdown();
        return kExitNoMemory;
    }
    // By now the subsystems run and a start-up frame may exist, so this failure has to remove the
    // frames and stop the subsystems before AppShutdown.
    if (!IsFontFileLoaded()) {
        ShowAlert(kFontMissingAlert);
        DestroyRemainingFrames();
        StopSubsystems();
        AppShutdown();
        return kExitFontMissing;
    }
    // Started before the test for an early end, so AppInit can return 0 with a timer running but
    // no frame. AppMain's branch for a missing window then stops it through AppShutdown.
    StartTimer();
    // Asked to end on the start-up card: no frame opens (AppMain ends the program).
    if (EndAskedBeforeFrame()) return 0;
    CommandLineHost host;
    OpenCommandLineFiles(commandLine ? commandLine : "", host);
    if (K_FrameWindow* front = FrontFrameWindow(); front && front->SideBarWindow())
        front->LayoutBars(-1);
    // Asked while the first document was read: its frame closes as it would have.
    HandEndRequestToMainFrame();
    return 0;
}

// Each global is tested and cleared, so members that a failed start never made are passed over.
// The drawing layer goes last, after the offscreens have been disposed of.
void AppShutdown() {
    if (gSharedOffscreen) gSharedOffscreen->Dispose();
    gSharedOffscreen = nullptr;
    if (gScratchOffscreen) gScratchOffscreen->Dispose();
    gScratchOffscreen = nullptr;
    DisposeScreenDeviceList();
    if (gMenuRegistry) gMenuRegistry->Destroy();
    gMenuRegistry = nullptr;
    if (gFrameList) gFrameList->Destroy();
    gFrameList = nullptr;
    // A thread timer: it belongs to no window.
    if (gTimerId) KillTimer(nullptr, gTimerId);
    gTimerId = 0;
    FreeSoundResources();
    FreeDesignPointBuffers();
    ShutdownDrawingLayer();
}

int AppMain(void* instance, void* previousInstance, const char* commandLine, int showCommand) {
    gAppStartFlag = 1;
    BeforeRunHook();
    SetAppInstance(instance);
    SetShowCommand(showCommand);
    SetSplashShower(ShowStartupCard);
    const int status = AppInit(instance, previousInstance, commandLine, ShowCommand());
    // AppInit has already released what it made, so nothing is shut down a second time here.
    if (status != 0) return status;
    SetShowCommand(SW_SHOW);
    K_FrameWindow* front = FrontFrameWindow();
    if (!front || !front->Hwnd()) {
        // No window to run the loop for: the user ended the program on the start-up card, or
        // nobody could see or end the process.
        StopKeepingEndRequests();
        DestroyRemainingFrames();
        StopSubsystems();
        AppShutdown();
        return EndAskedBeforeFrame() ? 0 : kExitNoMemory;
    }
    const IntRect client = front->ClientRect();
    // WM_MOVE carries x in the low word and y in the high word: left 3 and top 40 give 0x00280003.
    // The mask matters for a negative left: -8 becomes 0xFFF8, where unmasked its sign bits would
    // overwrite the top.
    SendMessageA(static_cast<HWND>(front->Hwnd()), WM_MOVE, 0,
                 static_cast<LPARAM>((static_cast<std::uint32_t>(client.top) << 16) |
                                     (static_cast<std::uint32_t>(client.left) & 0xFFFF)));
    SetFocus(static_cast<HWND>(MainFrameHwnd()));
    SetCursorById(0);
    RunMessageLoop(0);
    DestroyRemainingFrames();
    StopSubsystems();
    AppShutdown();
    AfterRunHook();
    return 0;
}
