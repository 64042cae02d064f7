// MZW.exe with documents, watched from outside: the files it refuses (with their alerts) and
// the road of a document through Open..., Save As, Exit, a new start on its file, Save and New.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gui_harness.h"
#include "program_process.h"

#ifndef MW_PROGRAM_PATH
#error "MW_PROGRAM_PATH names MZW.exe"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// How long the program is given for what it is asked: seconds, but minutes on a machine that
// other builds and tests keep busy.  A wait ends as soon as what it waits for shows.
constexpr DWORD kWaitMs = gui::ProgramProcess::kStartTimeoutMs;

// Command ids of the File menu (menu 1): 5012 + 64 + item.
constexpr WPARAM kFileNew = 5077;
constexpr WPARAM kFileOpen = 5078;
constexpr WPARAM kFileSave = 5081;
constexpr WPARAM kFileSaveAs = 5082;
constexpr WPARAM kFileExit = 5088;

struct TextSearch {
    std::vector<std::string> texts;
    std::vector<HWND> windows;
};

BOOL CALLBACK VisitChild(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TextSearch*>(data);
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    search->texts.emplace_back(text);
    search->windows.push_back(window);
    return TRUE;
}

// Every child window's text, and the child whose text is `text` (null when none).
HWND ChildWithText(HWND top, const std::string& text, std::vector<std::string>* all = nullptr) {
    TextSearch search;
    EnumChildWindows(top, VisitChild, reinterpret_cast<LPARAM>(&search));
    if (all) *all = search.texts;
    for (std::size_t i = 0; i < search.texts.size(); ++i)
        if (search.texts[i] == text) return search.windows[i];
    return nullptr;
}

class Program : public gui::ProgramProcess {
public:
    explicit Program(const std::string& arguments)
        : ProgramProcess(gui::QuotedPath(MW_PROGRAM_PATH) + " " + arguments) {}

    // An alert of the program (a window with a button of that text): waits for it, then
    // presses the button.  False when none came.  Its text is drawn, out of reach of another
    // process: the tests of the file commands check the texts.
    bool Answer(const char* button = "OK") const {
        HWND press = nullptr;
        HWND alert = Alert(button, kWaitMs, &press);
        if (!alert) return false;
        PostMessageA(press, BM_CLICK, 0, 0);
        gui::PumpUntil([&] { return !IsWindow(alert) || !IsWindowVisible(alert); }, kWaitMs);
        return !IsWindow(alert) || !IsWindowVisible(alert);
    }
    // The alert with a button of that text once it shows (null when none came in the time), and
    // that button.  The captions of the program's frames meanwhile, each time it looked, go to
    // `captions` when given.
    HWND Alert(const char* button, DWORD timeoutMs, HWND* press = nullptr,
               std::vector<std::string>* captions = nullptr) const {
        HWND alert = nullptr;
        HWND found = nullptr;
        gui::PumpUntil(
            [&] {
                if (captions) {
                    for (HWND frame : ShownWindows("Torvex:DocProc"))
                        captions->push_back(gui::WindowText(frame));
                }
                for (HWND window : Windows()) {
                    found = ChildWithText(window, button);
                    if (found) {
                        alert = window;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        if (press) *press = found;
        return alert;
    }
    // The process's visible top-level windows that alerts live in.
    std::vector<HWND> Windows() const {
        std::vector<HWND> windows = ShownWindows("Torvex:WindoidProc");
        for (HWND box : ShownWindows("#32770"))
            windows.push_back(box);
        return windows;
    }
};

// A folder of its own for the test's files, removed afterwards.
class Folder {
public:
    Folder() {
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + "mzw-docs-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter_);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string file = path_ + "\\" + found.cFileName;
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::string Path(const std::string& name) const { return path_ + "\\" + name; }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& name) const {
        return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

private:
    static inline int counter_ = 0;
    std::string path_;
};

Bytes Be32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Chunk(const std::string& tag, const Bytes& payload) {
    Bytes out(tag.begin(), tag.begin() + 4);
    const Bytes length = Be32(static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() & 1) out.push_back(0);
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Model(const std::string& outer, const Bytes& body) {
    return Chunk(outer, Join({{'K', 'M', 'D', 'L'}, body}));
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The file dialog of the process: waits for it, then either types the path and presses the
// default button, or cancels.
bool AnswerFileDialog(const Program& program, const std::string& path) {
    HWND dialog = program.Window("#32770", nullptr, kWaitMs);
    if (!dialog) return false;
    if (path.empty()) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        HWND edit = gui::FileNameField(dialog);
        if (!edit) return false;
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    gui::PumpUntil([&] { return !IsWindow(dialog); }, kWaitMs);
    return !IsWindow(dialog);
}

constexpr char kUntitled[] = "Torvex Mazewright - Untitled";

TEST(DocumentProgramDisplay, FilesItCannotLoadAreRefused) {
    Folder folder;
    folder.Write("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd', '\n'});
    {
        Program program(Quoted(folder.Path("notes.txt")));
        ASSERT_TRUE(program.Started());
        ASSERT_NE(program.Frame(kUntitled), nullptr);
        EXPECT_TRUE(program.Answer());  // "Cannot load "<the path>.""
        EXPECT_NE(program.Window("Torvex:DocProc", kUntitled, kWaitMs), nullptr);
        EXPECT_TRUE(program.Running());
    }

    const Bytes version = Model("MZW ", Chunk("VERS", Be32(0x03000000)));
    Bytes cut = Model("MZW ", Join({Chunk("VERS", Be32(0x01000000)), Chunk("ROOT", Bytes(40, 0))}));
    cut.resize(cut.size() - 12);
    const Bytes damaged = Model(
        "MZW ", Join({Chunk("VERS", Be32(0x02000000)),
                      Chunk("CMPR", Join({Chunk("ZLIB", {}), Chunk("CMPD", Bytes(20, 0x5A))}))}));
    const struct {
        const char* name;
        Bytes bytes;
    } broken[] = {{"V.MZW", version}, {"T.MZW", cut}, {"D.MZW", damaged}};
    for (const auto& file : broken) {
        SCOPED_TRACE(file.name);
        folder.Write(file.name, file.bytes);
        Program program(Quoted(folder.Path(file.name)));
        ASSERT_TRUE(program.Started());
        program.EndStartupCard();
        EXPECT_TRUE(program.Answer());  // "Error in loading file "<name>.""
        HWND frame = program.Window("Torvex:DocProc", nullptr, kWaitMs);
        ASSERT_NE(frame, nullptr);
        // The next Save asks for a name.
        PostMessageA(frame, WM_COMMAND, kFileSave, 0);
        EXPECT_TRUE(AnswerFileDialog(program, ""));
        EXPECT_EQ(folder.Read(file.name), file.bytes);
    }

    {
        // Another outer tag, with the form type of a document where the reader looks first.
        folder.Write("X.MZW", Model("XXXX", Chunk("VERS", Be32(0x01000000))));
        Program program(Quoted(folder.Path("X.MZW")));
        ASSERT_TRUE(program.Started());
        program.EndStartupCard();
        // One alert, "Cannot load "<the path>."": the file is not read at all.
        EXPECT_TRUE(program.Answer());
        EXPECT_EQ(program.Alert("OK", 2000), nullptr);
    }

    {
        // A file held open without write sharing opens for reading only, as a read-only file
        // does (the system's read-only flag does not stop the user Wine runs as here).
        std::ifstream fixture(MW_ROAD_FIXTURE, std::ios::binary);
        folder.Write("R.MZW", Bytes((std::istreambuf_iterator<char>(fixture)),
                                    std::istreambuf_iterator<char>()));
        HANDLE held = CreateFileA(folder.Path("R.MZW").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Program program(Quoted(folder.Path("R.MZW")));
        ASSERT_TRUE(program.Started());
        program.EndStartupCard();
        EXPECT_TRUE(program.Answer());  // ""R.MZW" is a read-only file, ..."
        EXPECT_NE(program.Window("Torvex:DocProc", nullptr, kWaitMs), nullptr);
        CloseHandle(held);
    }

    {
        // Cancelling Open... leaves the program running without a document.
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(kUntitled);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kFileOpen, 0);
        EXPECT_TRUE(AnswerFileDialog(program, ""));
        gui::PumpUntil([] { return false; }, 500);
        EXPECT_TRUE(program.Running());
        // The frame window stays, handed to the start-up frame, with no document window in it.
        HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        EXPECT_TRUE(client == nullptr || GetWindow(client, GW_CHILD) == nullptr);
    }
}

TEST(DocumentProgramDisplay, ALibraryGivenAsADocumentGetsOneAlertAndNeverTheCaption) {
    // An object library that is not one of the loaded galleries.
    Folder folder;
    folder.Write("MYLIB.SLB", Chunk("FORM", Join({{'K', 'C', 'L', 'P'}, Chunk("VERS", Be32(1))})));
    const std::vector<std::string> untitled{kUntitled};
    // Refused the one alert that names it (the texts are the file commands' tests'): the frame's
    // caption stays "Untitled" before, during and after it, and no second alert follows.
    const auto refused = [&](const Program& program) {
        std::vector<std::string> captions;
        HWND press = nullptr;
        HWND alert = program.Alert("OK", kWaitMs, &press, &captions);
        ASSERT_NE(alert, nullptr);
        gui::PumpUntil([] { return false; }, 300);
        captions.clear();
        for (HWND frame : program.ShownWindows("Torvex:DocProc"))
            captions.push_back(gui::WindowText(frame));
        EXPECT_EQ(captions, untitled);
        PostMessageA(press, BM_CLICK, 0, 0);
        EXPECT_TRUE(
            gui::PumpUntil([&] { return !IsWindow(alert) || !IsWindowVisible(alert); }, kWaitMs));
        captions.clear();
        EXPECT_EQ(program.Alert("OK", 2000, nullptr, &captions), nullptr);
        for (const std::string& caption : captions)
            EXPECT_EQ(caption, kUntitled);
        EXPECT_TRUE(program.Running());
    };
    {
        // Named on the command line: a new empty document, not a program without a window.
        Program program(Quoted(folder.Path("MYLIB.SLB")));
        ASSERT_TRUE(program.Started());
        ASSERT_NE(program.Frame(kUntitled), nullptr);
        refused(program);
        HWND frame = program.Window("Torvex:DocProc", kUntitled, kWaitMs);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kFileExit, 0);
        EXPECT_EQ(program.ExitStatus(kWaitMs), 0);
    }
    {
        // Chosen with File > Open...
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(kUntitled);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kFileOpen, 0);
        ASSERT_TRUE(AnswerFileDialog(program, folder.Path("MYLIB.SLB")));
        refused(program);
        EXPECT_EQ(gui::WindowText(frame), kUntitled);
        PostMessageA(frame, WM_COMMAND, kFileExit, 0);
        EXPECT_EQ(program.ExitStatus(kWaitMs), 0);
    }
}

struct ChildSearch {
    std::vector<HWND> windows;
};

BOOL CALLBACK VisitMdiChild(HWND window, LPARAM data) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "Torvex:WindowProc" && IsWindowVisible(window))
        reinterpret_cast<ChildSearch*>(data)->windows.push_back(window);
    return TRUE;
}

// The visible document windows of the frame's MDI client, in z-order, with their rectangles in
// the client's coordinates.
std::vector<RECT> DocumentWindowRects(HWND frame, std::vector<HWND>* windows = nullptr) {
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ChildSearch search;
    if (client) {
        for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            VisitMdiChild(child, reinterpret_cast<LPARAM>(&search));
    }
    std::vector<RECT> rects;
    for (HWND window : search.windows) {
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rect), 2);
        rects.push_back(rect);
    }
    if (windows) *windows = search.windows;
    return rects;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (const RECT& x : a) {
        bool found = false;
        for (const RECT& y : b)
            found = found || (x.left == y.left && x.top == y.top && x.right == y.right &&
                              x.bottom == y.bottom);
        if (!found) return false;
    }
    return true;
}

// Waits until the frame takes commands again: a transfer's progress window disables it (and a
// command posted meanwhile would run in the middle of the transfer).
void WaitForFrame(HWND frame) {
    gui::PumpUntil([] { return false; }, 300);
    gui::PumpUntil([&] { return IsWindowEnabled(frame) != FALSE; }, kWaitMs);
    gui::PumpUntil([] { return false; }, 300);
}

// The title of the frame's front document window.
std::string FrontWindowTitle(HWND frame) {
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    HWND front = client ? GetWindow(client, GW_CHILD) : nullptr;
    char title[128] = {};
    if (front) GetWindowTextA(front, title, sizeof title);
    return title;
}

std::string Caption(const char* name) {
    return std::string("Torvex Mazewright - ") + name;
}

TEST(DocumentProgramDisplay, ADocumentTravelsThroughOpenSaveAsExitAndAStartOnItsFile) {
    Folder folder;
    std::ifstream fixture(MW_ROAD_FIXTURE, std::ios::binary);
    const Bytes road((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(road.empty());
    folder.Write("A.MZW", road);

    std::vector<RECT> placed;
    RECT framePlaced{};
    std::string frontTitle;
    {
        // Open... in a fresh program: the untitled document gives way to the chosen one.
        Program program("");
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(kUntitled);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kFileOpen, 0);
        ASSERT_TRUE(AnswerFileDialog(program, folder.Path("A.MZW")));
        frame = program.Window("Torvex:DocProc", Caption("A.MZW").c_str(), kWaitMs);
        ASSERT_NE(frame, nullptr);
        WaitForFrame(frame);
        std::vector<HWND> windows;
        // The windows open one after another: wait for both (on a loaded machine the walk
        // window can come seconds after the Top view).
        gui::PumpUntil([&] { return DocumentWindowRects(frame, &windows).size() >= 2; }, kWaitMs);
        ASSERT_FALSE(windows.empty());
        // The frame went where the document recorded it: (0, 0, 792, 550) kept on the screen,
        // left of where a new frame stands (centred on the 1024-pixel screen).
        GetWindowRect(frame, &framePlaced);
        EXPECT_EQ(framePlaced.left, 0);
        EXPECT_EQ(framePlaced.right, 792);
        // The user moves a window.
        SetWindowPos(windows.back(), nullptr, 37, 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        gui::PumpUntil([] { return false; }, 300);
        placed = DocumentWindowRects(frame);
        EXPECT_EQ(placed.size(), 2u);  // the Top view and the walk window
        frontTitle = FrontWindowTitle(frame);
        EXPECT_FALSE(frontTitle.empty());
        PostMessageA(frame, WM_COMMAND, kFileSaveAs, 0);
        ASSERT_TRUE(AnswerFileDialog(program, folder.Path("B.MZW")));
        ASSERT_NE(program.Window("Torvex:DocProc", Caption("B.MZW").c_str(), kWaitMs), nullptr);
        WaitForFrame(frame);
        PostMessageA(frame, WM_COMMAND, kFileExit, 0);
        EXPECT_EQ(program.ExitStatus(kWaitMs), 0);
        EXPECT_EQ(folder.Read("A.MZW"), road);
    }
    ASSERT_TRUE(folder.Has("B.MZW"));
    const Bytes saved = folder.Read("B.MZW");
    ASSERT_FALSE(saved.empty());

    {
        // Started on its file, the document is as it was left, windows and all.
        Program program(Quoted(folder.Path("B.MZW")));
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(Caption("B.MZW").c_str());
        ASSERT_NE(frame, nullptr);
        gui::PumpUntil([&] { return SameRects(DocumentWindowRects(frame), placed); }, kWaitMs);
        EXPECT_TRUE(SameRects(DocumentWindowRects(frame), placed));
        // The window that was in front is in front again.
        gui::PumpUntil([&] { return FrontWindowTitle(frame) == frontTitle; }, kWaitMs);
        EXPECT_EQ(FrontWindowTitle(frame), frontTitle);
        // The frame too, so the windows are where they were on the screen as well.
        RECT frameRect{};
        GetWindowRect(frame, &frameRect);
        EXPECT_EQ(frameRect.left, framePlaced.left);
        EXPECT_EQ(frameRect.top, framePlaced.top);
        EXPECT_EQ(frameRect.right, framePlaced.right);
        EXPECT_EQ(frameRect.bottom, framePlaced.bottom);
        WaitForFrame(frame);
        PostMessageA(frame, WM_COMMAND, kFileSaveAs, 0);
        ASSERT_TRUE(AnswerFileDialog(program, folder.Path("C.MZW")));
        ASSERT_NE(program.Window("Torvex:DocProc", Caption("C.MZW").c_str(), kWaitMs), nullptr);
        WaitForFrame(frame);
        EXPECT_EQ(folder.Read("C.MZW"), saved);
        PostMessageA(frame, WM_COMMAND, kFileExit, 0);
        EXPECT_EQ(program.ExitStatus(kWaitMs), 0);
    }

    {
        // A change through the walk window (a step forward with its button strip's Forward
        // button), then Save over the file: no backup is left.
        Program program(Quoted(folder.Path("B.MZW")));
        ASSERT_TRUE(program.Started());
        HWND frame = program.Frame(Caption("B.MZW").c_str());
        ASSERT_NE(frame, nullptr);
        std::vector<HWND> windows;
        gui::PumpUntil([&] { return !DocumentWindowRects(frame, &windows).empty(); }, kWaitMs);
        WaitForFrame(frame);
        HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
        HWND walk = FindWindowExA(client, nullptr, "Torvex:WindowProc", "Walk Window");
        ASSERT_NE(walk, nullptr);
        HWND strip = nullptr;  // the second pane, under the view
        for (HWND child = GetWindow(walk, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            strip = child;
        ASSERT_NE(strip, nullptr);
        RECT area{};
        GetClientRect(strip, &area);
        // Button 5 of the fourteen that share the strip's width.
        const LPARAM forward = MAKELPARAM(area.right / 14 * 5 + area.right / 28, area.bottom / 2);
        const auto change = [&] {
            PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, forward);
            PostMessageA(strip, WM_LBUTTONUP, 0, forward);
            gui::PumpUntil([] { return false; }, 300);
        };
        change();
        PostMessageA(frame, WM_COMMAND, kFileSave, 0);
        gui::PumpUntil([&] { return folder.Read("B.MZW") != saved; }, kWaitMs);
        WaitForFrame(frame);
        // The file changes as soon as the save opens it; the backup goes when it ends.
        gui::PumpUntil([&] { return !folder.Has("B.MZW.tmp"); }, kWaitMs);
        EXPECT_NE(folder.Read("B.MZW"), saved);
        EXPECT_FALSE(folder.Has("B.MZW.tmp"));
        change();
        PostMessageA(frame, WM_COMMAND, kFileNew, 0);
        EXPECT_TRUE(program.Answer("Cancel"));  // "Save changes to "B.MZW"?"
        EXPECT_NE(program.Window("Torvex:DocProc", Caption("B.MZW").c_str(), kWaitMs), nullptr);
    }
}

}  // namespace
