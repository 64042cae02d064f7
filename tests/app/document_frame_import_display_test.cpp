// The document frame's import commands on real windows under Wine, in the program's own
// process: the DXF import's options, file dialog and naming, the model-file import's count of
// objects left out, and the stubs.  The option dialog and the model-file reader are scripted
// (the program installs the real option sets; no model-file form exists).
#include <windows.h>
// The common dialogs' control ids.
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_frame.h"
#include "app_display_support.h"
#include "core/file.h"
#include "core/file_system.h"
#include "ui/window_host.h"
#include "ui_display_support.h"

namespace {

// Acts on windows as they come, one step each, from inside whatever modal loop runs then.
class Responder {
public:
    struct Step {
        std::function<HWND()> find;
        std::function<void(HWND)> act;
    };
    explicit Responder(std::vector<Step> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 40, Tick);
        started_ = GetTickCount();
    }
    ~Responder() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    std::size_t Done() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Responder* self = current_;
        if (!self || self->next_ >= self->steps_.size()) return;
        if (HWND window = self->steps_[self->next_].find()) {
            self->steps_[self->next_++].act(window);
            self->started_ = GetTickCount();
        } else if (GetTickCount() - self->started_ > 5000) {
            self->next_ = self->steps_.size();
            ADD_FAILURE() << "a window was not shown";
            PostShellCommand(kCommandClose);
        }
    }

    static inline Responder* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
};

// The open dialog titled `title`, shown now, or null.
HWND ShownFileDialog(const char* title) {
    HWND dialog = FindWindowA("#32770", title);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

HWND FileNameField(HWND dialog) {
    if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

// Types the path into the dialog and presses Open; "" cancels.
std::function<void(HWND)> Choose(const std::string& path) {
    return [path](HWND dialog) {
        if (path.empty()) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        HWND name = FileNameField(dialog);
        ASSERT_NE(name, nullptr);
        SetWindowTextA(name, path.c_str());
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
}

std::string Caption(K_FrameWindow* frame) {
    char caption[256] = {};
    GetWindowTextA(static_cast<HWND>(frame->Hwnd()), caption, sizeof caption);
    return caption;
}

// The scripted option dialog: what it was asked, and its answer.
struct OptionScript {
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    std::int32_t answer = 1;
};
OptionScript gOptions;
std::int32_t ScriptedOptionSet(K_SceneHost*, std::int32_t code, std::int32_t subKind) {
    gOptions.asked.emplace_back(code, subKind);
    return gOptions.answer;
}

// The scripted model-file reader: the count it leaves out, and what it was handed.
struct ReaderScript {
    std::int32_t ignored = 0;
    std::int32_t calls = 0;
    FixedVector3 axes;
    std::string path;
};
ReaderScript gReader;
std::int32_t ScriptedReader(K_Document*, const FixedVector3& axes, K_File* file,
                            std::int32_t* ignored) {
    ++gReader.calls;
    gReader.axes = axes;
    char path[kMaxPathLength] = {};
    file->FullPathText(path);
    gReader.path = path;
    *ignored = gReader.ignored;
    return 0;
}

class DocumentFrameImportDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartShellOnce();
        ReadFileSystemInfo();  // long file names, as the program's start-up reads them
    }
    void SetUp() override {
        MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        ASSERT_NE(frame_, nullptr);
        frame_->Document()->WindowEvent(7);  // its editor windows closed again
        gui::PumpPending();
        gOptions = OptionScript{};
        gReader = ReaderScript{};
        gDocumentOptionSetMaker = ScriptedOptionSet;
        gModelFileReader = ScriptedReader;
        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        drawing_ = std::string(folder) + "Tower Plan.dxf";
        std::FILE* file = std::fopen(drawing_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("0\nEOF\n", file);
        std::fclose(file);
    }
    void TearDown() override {
        gDocumentOptionSetMaker = nullptr;
        gModelFileReader = nullptr;
        std::remove(drawing_.c_str());
        CloseEveryFrame();
    }

    K_DocumentFrame* frame_ = nullptr;
    std::string drawing_;
};

TEST_F(DocumentFrameImportDisplay, WithoutADocumentTheDxfImportOpensAnEmptyFrameAndAsksNothing) {
    // The frame's document goes as the frame's own release lets it go.
    K_SceneHost* scene = frame_->SceneHost();
    frame_->GiveMenusScene(nullptr);
    frame_->SetSceneHost(nullptr);
    scene->Free();
    WhenShown guard(ShownMessageBox, Choose(""));
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    gui::PumpPending();
    EXPECT_FALSE(guard.Acted());
    EXPECT_TRUE(gOptions.asked.empty());
    // The frame in front now is a new document's.
    auto* front = static_cast<K_DocumentFrame*>(gFrameList->PointerAt(gFrameList->Count() - 1));
    ASSERT_NE(front->Document(), nullptr);
    EXPECT_EQ(front->Document()->IsModified(), 0);
    EXPECT_EQ(Caption(front), "Torvex Mazewright - Untitled");
}

TEST_F(DocumentFrameImportDisplay, CancelledOptionsOrModeOrKindEndTheDxfImportUnasked) {
    gOptions.answer = 0;
    WhenShown guard(ShownMessageBox, Choose(""));
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    EXPECT_EQ(frame_->ImportDxfCommand(1, kDxf3DImportKind), 0);  // another mode: nothing
    EXPECT_EQ(frame_->ImportDxfCommand(0, 2), 0);                 // another kind: nothing
    gui::PumpPending();
    EXPECT_FALSE(guard.Acted());
    // Code 1, sub-kind 0: the DXF 3-D import's options.
    EXPECT_EQ(gOptions.asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}}));
    EXPECT_EQ(Caption(frame_), "Torvex Mazewright - Untitled");
}

TEST_F(DocumentFrameImportDisplay, AnUntitledUnchangedDocumentTakesTheDrawingsName) {
    std::string filter;
    Responder responder({{[] { return ShownFileDialog("Import DXF 3D File"); },
                          [&](HWND dialog) {
                              char text[128] = {};
                              GetWindowTextA(GetDlgItem(dialog, cmb1), text, sizeof text);
                              filter = text;
                              Choose(drawing_)(dialog);
                          }}});
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(filter, "AutoCAD DXF (*.DXF)");
    EXPECT_EQ(Caption(frame_), "Torvex Mazewright - Tower Plan.MZW");
    char name[kFileNameLength] = {};
    frame_->File()->NameWithExtension(name);
    EXPECT_STREQ(name, "Tower Plan.MZW");
    // Still nobody's file: Save asks where it goes (cancelled here) instead of writing one.
    EXPECT_TRUE(frame_->IsUntitled());
    EXPECT_EQ(frame_->Document()->IsModified(), 0);
    std::string proposed;
    Responder save({{[] { return ShownFileDialog("Save As"); },
                     [&](HWND dialog) {
                         proposed = WindowTextOf(FileNameField(dialog));
                         Choose("")(dialog);
                     }}});
    EXPECT_NE(frame_->Save(kSaveOver), 0);
    EXPECT_EQ(save.Done(), 1u);
    EXPECT_EQ(proposed, "Tower Plan.MZW");
    EXPECT_EQ(Caption(frame_), "Torvex Mazewright - Tower Plan.MZW");
}

TEST_F(DocumentFrameImportDisplay, ATitledOrChangedDocumentKeepsItsName) {
    struct Case {
        bool titled;
        bool changed;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        frame_->SetTitle("Castle.MZW");
        frame_->SetFrameUntitled(c.titled ? 0 : 1);
        frame_->Document()->SetModified(c.changed ? 1 : 0);
        Responder responder(
            {{[] { return ShownFileDialog("Import DXF 3D File"); }, Choose(drawing_)}});
        EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
        EXPECT_EQ(responder.Done(), 1u);
        EXPECT_EQ(Caption(frame_), "Torvex Mazewright - Castle.MZW") << c.titled;
        char name[kFileNameLength] = {};
        frame_->File()->GetName(name);
        EXPECT_STREQ(name, "Castle");
        EXPECT_EQ(frame_->IsUntitled(), !c.titled);
    }
    frame_->Document()->SetModified(0);
}

TEST_F(DocumentFrameImportDisplay, ACancelledDrawingChoiceChangesNothing) {
    Responder responder({{[] { return ShownFileDialog("Import DXF 3D File"); }, Choose("")}});
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(Caption(frame_), "Torvex Mazewright - Untitled");
}

TEST_F(DocumentFrameImportDisplay, ObjectsLeftOutOfAModelFileAreCountedInOneAlert) {
    const struct {
        std::int32_t ignored;
        const char* alert;
    } cases[] = {{1, "1 Object Ignored"}, {3, "3 Objects Ignored"}, {0, nullptr}};
    for (const auto& c : cases) {
        gReader.ignored = c.ignored;
        gReader.calls = 0;
        std::string alert;
        std::vector<Responder::Step> steps{
            {[] { return ShownFileDialog("Import Model File"); }, Choose(drawing_)}};
        if (c.alert) {
            steps.push_back({ShownDialog, [&](HWND dialog) {
                                 alert = DialogLabelText(dialog);
                                 PressDialogButton(dialog, "OK");
                             }});
        }
        // Without objects left out no alert may come; one that did would be answered here.
        std::optional<WhenShown> unexpected;
        if (!c.alert)
            unexpected.emplace(ShownDialog, [](HWND dialog) { PressDialogButton(dialog, "OK"); });
        {
            Responder responder(steps);
            EXPECT_EQ(frame_->ImportModelFile(), 0);
            EXPECT_EQ(responder.Done(), steps.size());
        }
        if (unexpected) {
            EXPECT_FALSE(unexpected->Acted());
        }
        EXPECT_EQ(gReader.calls, 1);
        EXPECT_STRCASEEQ(gReader.path.c_str(), drawing_.c_str());
        EXPECT_EQ(gReader.axes, frame_->Document()->ImportViewAxes());
        if (c.alert) {
            EXPECT_EQ(alert, c.alert);
        }
    }

    // A cancelled choice reads nothing and says nothing.
    gReader.calls = 0;
    Responder responder({{[] { return ShownFileDialog("Import Model File"); }, Choose("")}});
    EXPECT_EQ(frame_->ImportModelFile(), 0);
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(gReader.calls, 0);
}

TEST_F(DocumentFrameImportDisplay, TheStubsAnswerTheirFixedResults) {
    EXPECT_EQ(frame_->ExportStub(), 0);
    EXPECT_EQ(frame_->ImportStub(), -1);
}

}  // namespace
