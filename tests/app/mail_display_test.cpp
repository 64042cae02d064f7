// Mail through MAPI and the debugging log under Wine: the two failure boxes, and the log line cut
// at 255 characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/debug_aids.h"
#include "app/mail.h"

namespace {

// Makes sending mail fail in two ways, first with a DLL path that does not exist, then with a real
// DLL that lacks the entry point, and compares the text of the box shown each time. The box holds
// up the calling thread until it is closed, so a timer on that same thread finds it, reads it and
// dismisses it. The last test writes two log lines in the temporary folder and reads them back.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Class "#32770" is the system's dialog class, which message boxes use. Returning FALSE ends the
// enumeration at the first match; with no match the caller's handle stays null.
BOOL CALLBACK FindBox(HWND window, LPARAM out) {
    if (!IsWindowVisible(window) || ClassOf(window) != "#32770") return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

// The text of the static control of the message box shown now, which it then closes.
class BoxReader {
public:
    BoxReader() {
        current_ = this;
        // Without a window the timer belongs to this thread, and the box's own message loop calls
        // Tick. The reader must therefore exist before the call that shows the box.
        timer_ = SetTimer(nullptr, 0, 40, Tick);
    }
    ~BoxReader() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    std::string text;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
        // Text already read means the box has been answered, so later ticks leave it alone.
        if (!box || !current_ || !current_->text.empty()) return;
        char text[256] = {};
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) == "Static" && GetWindowTextA(child, text, sizeof text) > 0) break;
        current_->text = text;
        // Posted, not sent, so that Tick returns before the box starts to close.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }

    static inline BoxReader* current_ = nullptr;
    UINT_PTR timer_ = 0;
};

}  // namespace

TEST(Mail, FailureBoxes) {
    {
        BoxReader reader;
        EXPECT_EQ(SendDocumentByMailThrough("C:\\no such folder\\MAPI32.DLL", "MAPISendDocuments",
                                            "C:\\a.mzw", "a.mzw"),
                  -1);
        EXPECT_EQ(reader.text, kMapiLoadFailure);
    }
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, sizeof system), 0u);
    // This DLL loads but does not export MAPISendDocuments, which leads to the second failure.
    const std::string kernel = std::string(system) + "\\kernel32.dll";
    {
        BoxReader reader;
        EXPECT_EQ(
            SendDocumentByMailThrough(kernel.c_str(), "MAPISendDocuments", "C:\\a.mzw", "a.mzw"),
            -1);
        EXPECT_EQ(reader.text, kMapiEntryFailure);
    }
}

TEST(DebugAids, LogLinesAreCutAt255) {
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof folder, folder), 0u);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder));
    DeleteFileA(kDebugLogFile);
    const std::string longText(400, 'x');
    DebugLog("%s %d", "short", 7);
    DebugLog("%s", longText.c_str());
    std::ifstream log(kDebugLogFile);
    std::string first, second;
    std::getline(log, first);
    std::getline(log, second);
    log.close();
    DeleteFileA(kDebugLogFile);
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(first, "short 7");
    // Of the 400 characters written, the first 255 remain.
    EXPECT_EQ(second, longText.substr(0, 255));
}
