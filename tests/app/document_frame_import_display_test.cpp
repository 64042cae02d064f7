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
#include "program_process.h"
#include "ui/window_host.h"
#include "ui_display_support.h"

namespace {

// The scripted option dialog: what it was asked, and its answer.
struct OptionScript {
    // One pair (code, sub-kind) for each call, in call order, so a test can check both what was
    // asked and how often.
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    // 1 lets the import go on to its file dialog; 0 stands for a cancelled option dialog.
    std::int32_t answer = 1;
};
OptionScript gOptions;
// Plain functions stand in for the dialog and the reader, so what they record lives in globals
// that the fixture resets.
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
// Copies the axes and the path during the call, so the tests need no hold on the file afterwards.
// The count goes back through the pointer, while the return value stays 0 even when objects are
// left out.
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

class DocumentFrameImportDisplay : public BareDocumentFrameTest {
protected:
    void SetUp() override {
        BareDocumentFrameTest::SetUp();
        // The scripts are globals and outlive a test: without a reset, an answer of 0 or an old
        // call count would leak into the next one.
        gOptions = OptionScript{};
        gReader = ReaderScript{};
        gDocumentOptionSetMaker = ScriptedOptionSet;
        gModelFileReader = ScriptedReader;
        char folder[MAX_PATH] = {};
        GetTempPathA(sizeof folder, folder);
        // GetTempPathA ends its result with a backslash, so the name is appended directly. The
        // space and the DXF extension matter to the naming test, which expects "Tower Plan.MZW".
        drawing_ = std::string(folder) + "Tower Plan.dxf";
        std::FILE* file = std::fopen(drawing_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Group code 0 with the value EOF: a drawing that ends at once, with no entities to bring
        // in.
        std::fputs("0\nEOF\n", file);
        std::fclose(file);
    }
    void TearDown() override {
        // The hooks are globals too, and must not keep pointing at these scripts once the test is
        // over.
        gDocumentOptionSetMaker = nullptr;
        gModelFileReader = nullptr;
        std::remove(drawing_.c_str());
        BareDocumentFrameTest::TearDown();
    }

    // Path of the drawing on disk. The model-file test chooses it as well: the scripted reader
    // takes only its path, so its contents do not matter there.
    std::string drawing_;
};

TEST_F(DocumentFrameImportDisplay, WithoutADocumentTheDxfImportOpensAnEmptyFrameAndAsksNothing) {
    // The frame's document goes as the frame's own release lets it go.
    K_SceneHost* scene = frame_->SceneHost();
    // The scene is fetched first, as the frame forgets it here, and freed last, when neither the
    // menus nor the frame refer to it.
    frame_->GiveMenusScene(nullptr);
    frame_->SetSceneHost(nullptr);
    scene->Free();
    // No box is expected. One that came would be cancelled instead of blocking the test, and
    // Acted() would report it.
    WhenShown guard(ShownMessageBox, ChooseInFileDialog(""));
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    gui::PumpPending();
    EXPECT_FALSE(guard.Acted());
    EXPECT_TRUE(gOptions.asked.empty());
    // The frame in front now is a new document's.
    auto* front = static_cast<K_DocumentFrame*>(gFrameList->PointerAt(gFrameList->Count() - 1));
    ASSERT_NE(front->Document(), nullptr);
    EXPECT_EQ(front->Document()->IsModified(), 0);
    EXPECT_EQ(ShownCaption(front), "Torvex Mazewright - Untitled");
}

// All three calls return 0, so the result cannot tell them apart. The single entry in
// gOptions.asked does: only the first call reached the options, and the other two ended before
// them.
TEST_F(DocumentFrameImportDisplay, CancelledOptionsOrModeOrKindEndTheDxfImportUnasked) {
    gOptions.answer = 0;
    WhenShown guard(ShownMessageBox, ChooseInFileDialog(""));
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    EXPECT_EQ(frame_->ImportDxfCommand(1, kDxf3DImportKind), 0);  // another mode: nothing
    EXPECT_EQ(frame_->ImportDxfCommand(0, 2), 0);                 // another kind: nothing
    gui::PumpPending();
    EXPECT_FALSE(guard.Acted());
    // Code 1, sub-kind 0: the DXF 3-D import's options.
    EXPECT_EQ(gOptions.asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}}));
    EXPECT_EQ(ShownCaption(frame_), "Torvex Mazewright - Untitled");
}

TEST_F(DocumentFrameImportDisplay, AnUntitledUnchangedDocumentTakesTheDrawingsName) {
    std::string filter;
    InTurnResponder responder({{[] { return ShownFileDialogOf("Import DXF 3D File"); },
                                [&](HWND dialog) {
                                    char text[128] = {};
                                    // cmb1 is the common dialog's file type list, whose window
                                    // text is the filter selected. It is read before the drawing
                                    // is chosen, since that closes the dialog.
                                    GetWindowTextA(GetDlgItem(dialog, cmb1), text, sizeof text);
                                    filter = text;
                                    ChooseInFileDialog(drawing_)(dialog);
                                }}});
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    // Done() counts the steps answered: 1 means that the dialog with this title really came.
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(filter, "AutoCAD DXF (*.DXF)");
    EXPECT_EQ(ShownCaption(frame_), "Torvex Mazewright - Tower Plan.MZW");
    char name[kFileNameLength] = {};
    frame_->File()->NameWithExtension(name);
    EXPECT_STREQ(name, "Tower Plan.MZW");
    // Still nobody's file: Save asks where it goes (cancelled here) instead of writing one.
    EXPECT_TRUE(frame_->IsUntitled());
    EXPECT_EQ(frame_->Document()->IsModified(), 0);
    std::string proposed;
    InTurnResponder save({{[] { return ShownFileDialogOf("Save As"); },
                           [&](HWND dialog) {
                               proposed = WindowTextOf(gui::FileNameField(dialog));
                               ChooseInFileDialog("")(dialog);
                           }}});
    EXPECT_NE(frame_->Save(kSaveOver), 0);
    EXPECT_EQ(save.Done(), 1u);
    EXPECT_EQ(proposed, "Tower Plan.MZW");
    EXPECT_EQ(ShownCaption(frame_), "Torvex Mazewright - Tower Plan.MZW");
}

TEST_F(DocumentFrameImportDisplay, ATitledOrChangedDocumentKeepsItsName) {
    struct Case {
        bool titled;
        bool changed;
    };
    // Each case meets just one condition, titled but unchanged, then untitled but changed, so
    // either alone must be enough to keep the name.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        frame_->SetTitle("Castle.MZW");
        // The flag is the reverse of the case's field: titled gives 0, untitled gives 1.
        frame_->SetFrameUntitled(c.titled ? 0 : 1);
        frame_->Document()->SetModified(c.changed ? 1 : 0);
        InTurnResponder responder({{[] { return ShownFileDialogOf("Import DXF 3D File"); },
                                    ChooseInFileDialog(drawing_)}});
        EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
        EXPECT_EQ(responder.Done(), 1u);
        EXPECT_EQ(ShownCaption(frame_), "Torvex Mazewright - Castle.MZW") << c.titled;
        char name[kFileNameLength] = {};
        frame_->File()->GetName(name);
        EXPECT_STREQ(name, "Castle");
        EXPECT_EQ(frame_->IsUntitled(), !c.titled);
    }
    // The second case leaves the document marked as changed; clear that before the frame is torn
    // down.
    frame_->Document()->SetModified(0);
}

TEST_F(DocumentFrameImportDisplay, ACancelledDrawingChoiceChangesNothing) {
    InTurnResponder responder(
        {{[] { return ShownFileDialogOf("Import DXF 3D File"); }, ChooseInFileDialog("")}});
    EXPECT_EQ(frame_->ImportDxfCommand(0, kDxf3DImportKind), 0);
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(ShownCaption(frame_), "Torvex Mazewright - Untitled");
}

TEST_F(DocumentFrameImportDisplay, ObjectsLeftOutOfAModelFileAreCountedInOneAlert) {
    // One object takes the singular, three the plural, and none gives no alert, marked by a null
    // text.
    const struct {
        std::int32_t ignored;
        const char* alert;
    } cases[] = {{1, "1 Object Ignored"}, {3, "3 Objects Ignored"}, {0, nullptr}};
    for (const auto& c : cases) {
        gReader.ignored = c.ignored;
        gReader.calls = 0;
        std::string alert;
        // The file dialog is always a step and the alert only where one is due, so Done() must
        // reach 2 for the counts 1 and 3, and 1 for the count 0.
        std::vector<InTurnResponder::Step> steps{
            {[] { return ShownFileDialogOf("Import Model File"); }, ChooseInFileDialog(drawing_)}};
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
            // The responder's own scope ends it before the results are checked and the next row
            // sets up another.
            InTurnResponder responder(steps);
            EXPECT_EQ(frame_->ImportModelFile(), 0);
            EXPECT_EQ(responder.Done(), steps.size());
        }
        if (unexpected) {
            EXPECT_FALSE(unexpected->Acted());
        }
        EXPECT_EQ(gReader.calls, 1);
        // Compared without regard to case, as Windows file names are: the path has been through
        // the file dialog and the K_File.
        EXPECT_STRCASEEQ(gReader.path.c_str(), drawing_.c_str());
        EXPECT_EQ(gReader.axes, frame_->Document()->ImportViewAxes());
        // The row without an alert has a null text, which must not be compared with a std::string.
        if (c.alert) {
            EXPECT_EQ(alert, c.alert);
        }
    }

    // A cancelled choice reads nothing and says nothing.
    gReader.calls = 0;
    InTurnResponder responder(
        {{[] { return ShownFileDialogOf("Import Model File"); }, ChooseInFileDialog("")}});
    EXPECT_EQ(frame_->ImportModelFile(), 0);
    EXPECT_EQ(responder.Done(), 1u);
    EXPECT_EQ(gReader.calls, 0);
}

TEST_F(DocumentFrameImportDisplay, TheStubsAnswerTheirFixedResults) {
    // The two stubs differ: the export reports 0, the import -1.
    EXPECT_EQ(frame_->ExportStub(), 0);
    EXPECT_EQ(frame_->ImportStub(), -1);
}

}  // namespace
