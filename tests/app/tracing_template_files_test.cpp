#include "app/tracing_template_files.h"
#include "document_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/file_test_support.h"
#include "../model/model_test_support.h"
#include "app/document.h"
#include "core/compression.h"
#include "core/file.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/tracing_template.h"
#include "ui/alert_headless.h"
#include "ui/choose_file_headless.h"

using file_test::FileIn;
using file_test::FilePtr;
using file_test::TempFolder;

namespace {

class TracingTemplateFilesTest : public file_test::FileTest {
protected:
    // A document whose first template's picture exists and whose second template's drawing is
    // gone (unless `withDrawing` is false), written with the compression kind and read back into
    // a new document.
    DocumentPtr ReadBack(std::int32_t compression, bool withDrawing = true) {
        folder_.Write("plan.bmp", {'B', 'M'});
        DocumentPtr original = NewDocument();
        original->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, Path("plan.bmp").c_str());
        if (withDrawing)
            original->AddTracingTemplate(FixedVector3{kFixedOne, 0, 0}, Path("gone.dxf").c_str());
        return Reopen(original.get(), compression);
    }
    // The document written with the compression kind and read back into a new document.
    DocumentPtr Reopen(K_Document* original, std::int32_t compression) {
        FilePtr file = FileIn(folder_, "T.MZW");
        file->SetDirection(kStreamWriting);
        EXPECT_EQ(file->Open(), 0);
        file->SetCompressionKind(compression);
        EXPECT_EQ(original->ReadWrite(file.get()), 0);
        file->Close();
        return ReadAgain();
    }
    // The document last written, read into a new document.
    DocumentPtr ReadAgain() {
        FilePtr file = FileIn(folder_, "T.MZW");
        DocumentPtr copy = NewDocument();
        file->SetDirection(kStreamReading);
        EXPECT_EQ(file->Open(), 0);
        EXPECT_EQ(copy->ReadWrite(file.get()), 0);
        file->Close();
        return copy;
    }
    std::string Path(const char* name) const { return folder_.Path(name); }
    static TracingTemplate* TemplateOf(const K_Document& document, std::int32_t index) {
        return static_cast<TracingTemplate*>(document.TracingTemplates()->PointerAt(index));
    }
    static std::string FileOf(const K_Document& document, std::int32_t index) {
        char path[kMaxPathLength] = {};
        EXPECT_EQ(TemplateOf(document, index)->File()->FullPathText(path), 0);
        return path;
    }

    ShadingTables tables_;
    TempFolder folder_;
};

TEST_F(TracingTemplateFilesTest, ATemplateOfAnExistingPictureReopensAsItWasWithoutAQuestion) {
    for (const std::int32_t compression : {kCompressionNone, kCompressionZlib}) {
        SCOPED_TRACE(compression);
        ResetHeadlessFileDialogs();
        ResetHeadlessAlerts();
        DocumentPtr document = ReadBack(compression, false);
        ASSERT_EQ(document->TracingTemplates()->Count(), 1);
        TracingTemplate* tracing = TemplateOf(*document, 0);
        EXPECT_EQ(FileOf(*document, 0), Path("plan.bmp"));
        EXPECT_EQ(tracing->File()->TypeCode(), kTemplateBmpType);
        EXPECT_EQ(tracing->Scale(), 72 * kFixedOne);
        EXPECT_EQ(tracing->Object()->Parent(), document->TemplateWorld());
        EXPECT_EQ(document->TemplateWorld()->ChildCount(), 1);
        EXPECT_EQ(HeadlessFileDialogsShown(), 0);
        EXPECT_TRUE(HeadlessAlertTexts().empty());
    }
}

TEST_F(TracingTemplateFilesTest, AMissingFileIsAskedForAfterALoad) {
    for (const std::int32_t compression : {kCompressionNone, kCompressionZlib}) {
        SCOPED_TRACE(compression);
        ResetHeadlessFileDialogs();
        ResetHeadlessAlerts();
        folder_.Write("moved.dxf", {'0'});
        QueueChosenFile(Path("moved.dxf").c_str());
        DocumentPtr document = ReadBack(compression);
        ASSERT_EQ(document->TracingTemplates()->Count(), 2);
        // Only the file that is gone was asked for, with the open dialog.
        EXPECT_EQ(HeadlessFileDialogsShown(), 1);
        EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kOpen);
        EXPECT_EQ(LastFileDialog().title, kLocateTemplatePrompt);
        EXPECT_EQ(FileOf(*document, 0), Path("plan.bmp"));
        EXPECT_EQ(FileOf(*document, 1), Path("moved.dxf"));
        EXPECT_EQ(TemplateOf(*document, 1)->Scale(), kFixedOne);
        // Nothing named the texture file that references used to be read as.
        EXPECT_TRUE(HeadlessAlertTexts().empty());
        // Both stand in the template world, once each.
        EXPECT_EQ(document->TemplateWorld()->ChildCount(), 2);
        for (std::int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(TemplateOf(*document, i)->Object()->Parent(), document->TemplateWorld());
    }
}

TEST_F(TracingTemplateFilesTest, ACancelledDialogKeepsTheRecordedPath) {
    QueueDialogCancel();
    DocumentPtr document = ReadBack(kCompressionNone);
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(FileOf(*document, 1), Path("gone.dxf"));
    EXPECT_EQ(document->TemplateWorld()->ChildCount(), 2);
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}

TEST_F(TracingTemplateFilesTest, AReferenceFollowsTheDocumentToAnotherFolder) {
    // Written relative to the document: the document and its pictures moved together still
    // find each other.
    TempFolder moved;
    folder_.Write("plan.bmp", {'B', 'M'});
    DocumentPtr original = NewDocument();
    original->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, Path("plan.bmp").c_str());
    FilePtr file = FileIn(folder_, "T.MZW");
    file->SetDirection(kStreamWriting);
    ASSERT_EQ(file->Open(), 0);
    file->SetCompressionKind(kCompressionNone);
    ASSERT_EQ(original->ReadWrite(file.get()), 0);
    file->Close();
    moved.Write("T.MZW", folder_.Read("T.MZW"));
    moved.Write("plan.bmp", {'B', 'M'});
    FilePtr copyFile = FileIn(moved, "T.MZW");
    copyFile->SetDirection(kStreamReading);
    ASSERT_EQ(copyFile->Open(), 0);
    DocumentPtr copy = NewDocument();
    ASSERT_EQ(copy->ReadWrite(copyFile.get()), 0);
    copyFile->Close();
    ASSERT_EQ(copy->TracingTemplates()->Count(), 1);
    EXPECT_EQ(FileOf(*copy, 0), moved.Path("plan.bmp"));
    EXPECT_EQ(HeadlessFileDialogsShown(), 0);
}

TEST_F(TracingTemplateFilesTest, EachTemplateStandsOnItsOwnTraceLayerAgainAfterReopening) {
    folder_.Write("plan.bmp", {'B', 'M'});
    folder_.Write("walls.dxf", {'0'});
    DocumentPtr document = NewDocument();
    for (const char* name : {"plan.bmp", "walls.dxf"})
        document->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, Path(name).c_str());
    // Two saves in a row: the trace layers are made again, never stored, never doubled.
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // The default layer first, then one trace layer per template, in template order.
        ASSERT_EQ(document->Layers()->Count(), 3);
        EXPECT_EQ(document->LayerAt(0)->GetFlags() & kLayerTrace, 0);
        ASSERT_EQ(document->TracingTemplates()->Count(), 2);
        for (std::int32_t i = 0; i < 2; ++i) {
            K_Layer* layer = document->LayerAt(1 + i);
            EXPECT_STREQ(layer->Name(), "Template");
            EXPECT_NE(layer->GetFlags() & kLayerTrace, 0);
            TracingTemplate* tracing = TemplateOf(*document, i);
            EXPECT_EQ(tracing->Layer(), layer);
            auto* object = dynamic_cast<K_ObjectNode*>(tracing->Object());
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetLayer(), layer);
        }
        if (pass < 2)
            document = Reopen(document.get(), pass == 0 ? kCompressionNone : kCompressionZlib);
    }
}

// However many templates' files are gone, a read asks once: one question says how many are
// missing, and Cancel asks nothing more (every recorded path stays).  Locate asks for the files one
// at a time: a cancelled dialog ends the asking, and a file chosen in the folder the others moved
// to finds them all there.
TEST_F(TracingTemplateFilesTest, ManyMissingFilesAreAskedForOnce) {
    constexpr std::int32_t kTemplates = 10000;
    const auto nameOf = [](std::int32_t i) { return "p" + std::to_string(i) + ".bmp"; };
    {
        DocumentPtr original = NewDocument();
        for (std::int32_t i = 0; i < kTemplates; ++i)
            original->AddTracingTemplate(FixedVector3{0, 0, kFixedOne},
                                         Path(nameOf(i).c_str()).c_str());
        Reopen(original.get(), kCompressionZlib);
    }
    TempFolder moved;
    for (std::int32_t i = 0; i < kTemplates; ++i)
        moved.Write(nameOf(i), {'B', 'M'});
    const std::string question = std::to_string(kTemplates) +
                                 " tracing template files are missing. Do you want to locate them?";
    struct Case {
        const char* what;
        std::int32_t answer;     // to the question: 1 Locate, 0 Cancel
        std::string chosen;      // in the first dialog; "" cancels it
        std::int32_t dialogs;    // file dialogs shown
        std::string lastFolder;  // where the last template's file is then
    };
    const Case cases[] = {
        {"cancel", 0, "", 0, folder_.Folder()},
        {"locate, then cancel the dialog", 1, "", 1, folder_.Folder()},
        {"locate in the folder they moved to", 1, moved.Path(nameOf(0)), 1, moved.Folder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        QueueHeadlessAlertAnswer(c.answer);
        if (c.chosen.empty()) {
            QueueDialogCancel();
        } else {
            QueueChosenFile(c.chosen.c_str());
        }
        DocumentPtr document = ReadAgain();
        ASSERT_EQ(document->TracingTemplates()->Count(), kTemplates);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{question});
        EXPECT_EQ(HeadlessFileDialogsShown(), c.dialogs);
        EXPECT_EQ(FileOf(*document, 0), (c.chosen.empty() ? Path(nameOf(0).c_str()) : c.chosen));
        EXPECT_EQ(FileOf(*document, kTemplates - 1), c.lastFolder + nameOf(kTemplates - 1));
        EXPECT_EQ(document->TemplateWorld()->ChildCount(), kTemplates);
    }
}

// Templates whose references name files of other kinds are left out, and the read says so once
// when it ends, naming each file once, however many templates name it.
TEST_F(TracingTemplateFilesTest, FilesOfOtherKindsAreRefusedInOneAlert) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string alert;
    };
    const std::vector<std::string> oneFile(1000, "x.txt");
    std::vector<std::string> twoFiles;
    for (std::int32_t i = 0; i < 1000; ++i)
        twoFiles.push_back(i % 2 ? "level.wad" : "notes.txt");
    const Case cases[] = {
        {"one file", oneFile, "\"x.txt\" does not have a valid filetype and cannot be loaded."},
        {"two files", twoFiles,
         "\"notes.txt\", \"level.wad\" do not have a valid filetype and cannot be loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentPtr original = NewDocument();
        for (const std::string& name : c.names)
            original->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, Path(name.c_str()).c_str());
        ResetHeadlessAlerts();
        ResetHeadlessFileDialogs();
        DocumentPtr document = Reopen(original.get(), kCompressionNone);
        EXPECT_EQ(document->TracingTemplates()->Count(), 0);
        EXPECT_EQ(HeadlessAlertTexts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(HeadlessFileDialogsShown(), 0);
    }
}

}  // namespace
