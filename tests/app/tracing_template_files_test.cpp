#include "app/tracing_template_files.h"
#include "document_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/file_test_support.h"
#include "../model/model_test_support.h"
#include "app/document.h"
#include "model/model_object.h"
#include "model/tracing_template.h"
#include "ui/choose_file_headless.h"

using file_test::FileIn;
using file_test::FilePtr;
using file_test::TempFolder;

namespace {

class TracingTemplateFilesTest : public file_test::FileTest {
protected:
    // A document whose first template's file exists and whose second one's is gone, written
    // and read back into a new document.
    DocumentPtr ReadBack() {
        folder_.Write("plan.bmp", {'B', 'M'});
        DocumentPtr original = NewDocument();
        original->AddTracingTemplate(FixedVector3{0, 0, kFixedOne}, Path("plan.bmp").c_str());
        original->AddTracingTemplate(FixedVector3{kFixedOne, 0, 0}, Path("gone.dxf").c_str());
        FilePtr file = FileIn(folder_, "T.MZW");
        file->SetDirection(kStreamWriting);
        EXPECT_EQ(file->Open(), 0);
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
    static const char* FileOf(const K_Document& document, std::int32_t index) {
        return static_cast<TracingTemplate*>(document.TracingTemplates()->PointerAt(index))->File();
    }

    ShadingTables tables_;
    TempFolder folder_;
};

TEST_F(TracingTemplateFilesTest, AMissingFileIsAskedForAfterALoad) {
    folder_.Write("moved.dxf", {'0'});
    QueueChosenFile(Path("moved.dxf").c_str());
    DocumentPtr document = ReadBack();
    ASSERT_EQ(document->TracingTemplates()->Count(), 2);
    // Only the file that is gone was asked for, with the open dialog.
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(LastFileDialog().kind, FileDialogKind::kOpen);
    EXPECT_EQ(LastFileDialog().title, kLocateTemplatePrompt);
    EXPECT_EQ(std::string(FileOf(*document, 0)), Path("plan.bmp"));
    EXPECT_EQ(std::string(FileOf(*document, 1)), Path("moved.dxf"));
    // Both stand in the template world, once each.
    EXPECT_EQ(document->TemplateWorld()->ChildCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        auto* tracing = static_cast<TracingTemplate*>(document->TracingTemplates()->PointerAt(i));
        EXPECT_EQ(tracing->Object()->Parent(), document->TemplateWorld());
    }
}

TEST_F(TracingTemplateFilesTest, ACancelledDialogKeepsTheRecordedPath) {
    QueueDialogCancel();
    DocumentPtr document = ReadBack();
    EXPECT_EQ(HeadlessFileDialogsShown(), 1);
    EXPECT_EQ(std::string(FileOf(*document, 1)), Path("gone.dxf"));
    EXPECT_EQ(document->TemplateWorld()->ChildCount(), 2);
}

}  // namespace
