// The real open and save dialogs, driven with real messages while they run: a thread timer
// finds the dialog, reads what it shows, types into it and presses its buttons.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/choose_file.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/four_char_code.h"
#include "file_test_support.h"

using namespace file_test;

namespace {

// Counted from the driver's construction. Choose() does not return while its dialog is open, so
// without this bound a dialog with an unexpected title would hang the test run.
constexpr DWORD kGiveUpAfterMs = 15000;

// The buffer starts zeroed, so a window without text, or a null one, gives an empty string. Longer
// texts are cut at 511 characters.
std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Carries the title into the enumeration callback and the window out of it, through the one LPARAM
// that Windows passes along.
struct DialogSearch {
    std::string title;
    HWND found = nullptr;
};

// "#32770" is the window class Windows gives its dialog boxes. A dialog still hidden is passed
// over, so the driver waits until it shows. FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<DialogSearch*>(data);
    char className[32] = {};
    GetClassNameA(window, className, sizeof(className));
    if (IsWindowVisible(window) && std::string(className) == "#32770" &&
        WindowText(window) == search->title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of this thread with the given title, or null.
HWND FindDialog(const std::string& title) {
    DialogSearch search{title};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ControlSearch {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ControlSearch*>(data);
    if (GetDlgCtrlID(window) != search->id) return TRUE;
    search->found = window;
    return FALSE;
}

// Any descendant of `parent` with the control id.
HWND FindControl(HWND parent, int id) {
    ControlSearch search{id};
    // EnumChildWindows also visits children of children, where GetDlgItem sees direct children
    // only. A button inside a nested window needs this.
    EnumChildWindows(parent, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Posted rather than sent, so the enumeration and the timer callback finish before a dialog
// handles it. TRUE carries on to the thread's next window, since the title of the open dialog is
// not known here.
BOOL CALLBACK Cancel(HWND window, LPARAM) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

// The edit field where the user types the file name.
HWND FileNameField(HWND dialog) {
    // The name is typed either into a plain edit field or into the edit inside a combo box,
    // depending on the dialog. Null means that it has neither.
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

void Type(HWND field, const char* text) {
    SetFocus(field);
    // Selects the whole proposed text, so the first character typed replaces it.
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (const char* c = text; *c != '\0'; ++c) {
        // The inner cast keeps characters above 127 from being sign-extended into a wrong code.
        // Each message is sent, not posted, so the full text is in the field when Type returns.
        SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
    }
}

// Runs `act` on the dialog titled `title` once it shows, from a timer that the dialog's own
// message loop dispatches.  Closes whatever dialog is still open when time runs out.
class DialogDriver {
public:
    // Must be constructed before Choose(), which blocks until its dialog closes. The callback of a
    // timer without a window receives no pointer of ours, so it finds the driver through current_,
    // and only one driver may exist at a time.
    DialogDriver(std::string title, std::function<void(HWND)> act)
        : title_(std::move(title)), act_(std::move(act)) {
        current_ = this;
        started_ = GetTickCount();
        // Without a window Windows ignores the id passed in and returns one of its own, which
        // KillTimer needs later.
        timer_ = SetTimer(nullptr, 0, 50, &DialogDriver::Tick);
    }
    ~DialogDriver() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Acted() const { return acted_; }
    bool TimedOut() const { return timedOut_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* self = current_;
        // act_ sends messages, and those can run a message loop that dispatches this timer again.
        // busy_ turns such a nested tick away, and acted_ keeps act_ from running twice.
        if (!self || self->acted_ || self->busy_) return;
        self->busy_ = true;
        if (HWND dialog = FindDialog(self->title_)) {
            self->acted_ = true;
            // acted_ is already set here, so the time limit no longer applies: act_ itself has to
            // see to it that the dialog closes.
            self->act_(dialog);
        } else if (GetTickCount() - self->started_ > kGiveUpAfterMs) {
            self->timedOut_ = true;
            CloseEveryDialog();
        }
        self->busy_ = false;
    }
    static void CloseEveryDialog() { EnumThreadWindows(GetCurrentThreadId(), Cancel, 0); }

    static inline DialogDriver* current_ = nullptr;
    std::string title_;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
    bool acted_ = false;
    bool timedOut_ = false;
    bool busy_ = false;
};

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

class FileDialogs : public ::testing::Test {
protected:
    // Read again before and after each test, because a test may change gExplorerDialogs, as the
    // classic one does.
    void SetUp() override { ReadFileSystemInfo(); }
    void TearDown() override { ReadFileSystemInfo(); }
};

}  // namespace

TEST_F(FileDialogs, TheSaveDialogShowsTheFilterAndTitleAndReturnsTheTypedName) {
    ASSERT_EQ(gExplorerDialogs, 1);
    TempFolder folder;
    FilePtr document =
        MakeFile(kFileSave, FourCC("MZW\0"), "Mazewright (*.MZW)|*.MZW|", "Save Document As");
    document->SetFolder(folder.Folder().c_str());

    std::string shownFilter;
    std::string proposedName;
    RECT frame{};
    // Runs inside Choose(), while the dialog exists. Whatever the test wants to know about the
    // window is copied out here and compared after it has closed.
    DialogDriver driver("Save Document As", [&](HWND dialog) {
        GetWindowRect(dialog, &frame);
        shownFilter = WindowText(GetDlgItem(dialog, cmb1));
        HWND field = FileNameField(dialog);
        proposedName = WindowText(field);
        Type(field, "Castle Keep");
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    const std::int32_t result = document->Choose();
    ASSERT_TRUE(driver.Acted()) << "the save dialog never showed";
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(result, kChooseOk);

    EXPECT_EQ(shownFilter, "Mazewright (*.MZW)");
    EXPECT_EQ(proposedName, "*.MZW");
    char name[kFileNameLength];
    document->GetName(name);
    EXPECT_STREQ(name, "Castle Keep");
    EXPECT_STRCASEEQ(document->Extension(), "MZW");  // the dialog added the default extension
    EXPECT_STREQ(document->Folder(), folder.Folder().c_str());

    const RECT area = WorkArea();
    // The size is whatever Windows gave the dialog, so the expected origin is worked out from the
    // measured frame and not from fixed numbers.
    const DialogOrigin centred =
        CenteredDialogOrigin(area.left, area.top, area.right, area.bottom, frame.right - frame.left,
                             frame.bottom - frame.top);
    EXPECT_EQ(frame.left, centred.x);
    EXPECT_EQ(frame.top, centred.y);

    // The name it returned can be saved to.
    ASSERT_EQ(document->Open(), 0);
    EXPECT_EQ(document->Close(), 0);
    EXPECT_TRUE(folder.Has("Castle Keep.MZW"));
}

TEST_F(FileDialogs, TheOpenDialogsNewLibraryButtonAsksForANewLibrary) {
    ASSERT_EQ(gExplorerDialogs, 1);
    FilePtr library = MakeFile(kFileOpen | kFileNewRequestedBit, FourCC("SLB\0"),
                               "Libraries (*.SLB)|*.SLB|Textures (*.RLB)|*.RLB|", "Open Library");
    std::string firstType;
    std::string proposedName;
    std::string buttonText;
    DialogDriver driver("Open Library", [&](HWND dialog) {
        char text[256] = {};
        // Item 0 is the first file type in the list, whichever one is selected.
        SendMessageA(GetDlgItem(dialog, cmb1), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        firstType = text;
        proposedName = WindowText(FileNameField(dialog));
        HWND button = FindControl(dialog, kNewLibraryButtonId);
        if (!button) {
            // Without this the dialog would stay open for good, as the driver has already acted.
            // Cancelling lets Choose() return and the expectations below report the lacking
            // button.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        buttonText = WindowText(button);
        SendMessageA(button, BM_CLICK, 0, 0);
    });
    // Asking for a new library ends the dialog as a cancel does; only NewRequested() tells the two
    // apart.
    EXPECT_EQ(library->Choose(), kChooseCancelled);
    ASSERT_TRUE(driver.Acted()) << "the open dialog never showed";
    EXPECT_EQ(firstType, "All Supported File Types");
    EXPECT_EQ(proposedName, "*.SLB;*.RLB");
    EXPECT_EQ(buttonText, "New Library");
    EXPECT_EQ(library->NewRequested(), 1);
}

TEST_F(FileDialogs, TheClassicOpenDialogGetsANewButtonBelowCancel) {
    gExplorerDialogs = 0;
    FilePtr library = MakeFile(kFileOpen | kFileNewRequestedBit, FourCC("SLB\0"),
                               "Libraries (*.SLB)|*.SLB|", "Open Library");
    RECT cancel{};
    RECT added{};
    std::string buttonText;
    DialogDriver driver("Open Library", [&](HWND dialog) {
        HWND button = GetDlgItem(dialog, kNewButtonId);
        if (!button) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        GetWindowRect(button, &added);
        buttonText = WindowText(button);
        SendMessageA(button, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(library->Choose(), kChooseCancelled);
    ASSERT_TRUE(driver.Acted()) << "the open dialog never showed";
    EXPECT_EQ(buttonText, "New");
    // Only the width and the order from top to bottom are compared, so the check does not depend
    // on the dialog's exact layout.
    EXPECT_EQ(added.right - added.left, cancel.right - cancel.left);
    EXPECT_GT(added.top, cancel.top);
    EXPECT_EQ(library->NewRequested(), 1);
}
