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

}  // namespace
