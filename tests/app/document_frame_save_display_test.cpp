// The document frame's Save As on real windows under Wine, in the program's own process, its save
// dialog and alerts answered as they come: a new name that does not fit on the disk leaves no
// file of that name, and the frame's caption never names it, neither while the alerts stand nor
// after.  The full disk is the write fault the program's files honour.  A document File > Open
// would refuse is read back and not kept: one alert gives Open's reason, and the file stays.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_frame.h"
#include "app_display_support.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "core/read_budget.h"
#include "math/fixed.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "ui_display_support.h"
#include "walk/model_holder.h"

namespace {

namespace fs = std::filesystem;

class DocumentFrameSaveDisplay : public BareDocumentFrameTest {
protected:
    void SetUp() override {
        BareDocumentFrameTest::SetUp();
        char temp[MAX_PATH] = {};
        GetTempPathA(sizeof temp, temp);
        folder_ = fs::path(temp) / ("mzw-save-test-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        SetWriteFault(nullptr, 0);
        frame_->Document()->SetModified(0);
        BareDocumentFrameTest::TearDown();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    fs::path folder_;
};

TEST_F(DocumentFrameSaveDisplay, ASaveAsThatDoesNotFitLeavesNoFileAndTheCaptionAsItWas) {
    AddGreyRoom(frame_->Document());
    frame_->Document()->SetModified(1);
    const std::string fresh = (folder_ / "NEW.MZW").string();
    for (const bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "a titled document" : "an untitled document");
        if (titled) {
            InTurnResponder save({{[] { return ShownFileDialogOf("Save As"); },
                                   ChooseInFileDialog((folder_ / "OLD.MZW").string())}});
            ASSERT_EQ(frame_->SaveAs(kSaveAsNew), 0);
            EXPECT_EQ(save.Done(), 1u);
            ASSERT_EQ(ShownCaption(frame_), "Torvex Mazewright - OLD.MZW");
            frame_->Document()->SetModified(1);
        }
        const std::string before = ShownCaption(frame_);
        std::vector<std::string> alerts;
        std::vector<std::string> captions;
        HWND answered = nullptr;
        const auto alert = [&] {
            HWND dialog = ShownDialog();
            return dialog && dialog != answered && FindChild(dialog, "Button", "OK") ? dialog
                                                                                     : nullptr;
        };
        const auto answer = [&](HWND dialog) {
            alerts.push_back(DialogLabelText(dialog));
            captions.push_back(ShownCaption(frame_));
            answered = dialog;
            PressDialogButton(dialog, "OK");
        };
        SetWriteFault("NEW.MZW.tmp", 0);
        {
            InTurnResponder responder(
                {{[] { return ShownFileDialogOf("Save As"); }, ChooseInFileDialog(fresh)},
                 {alert, answer},
                 {alert, answer}});
            EXPECT_EQ(frame_->SaveAs(kSaveAsNew), 1);
            EXPECT_EQ(responder.Done(), 3u);
        }
        SetWriteFault(nullptr, 0);
        EXPECT_EQ(alerts, (std::vector<std::string>{"Disk is full.  Save not completed",
                                                    "Error in saving file \"NEW.MZW.\""}));
        EXPECT_EQ(captions, (std::vector<std::string>{before, before}));
        EXPECT_EQ(ShownCaption(frame_), before);
        EXPECT_EQ(frame_->IsUntitled(), !titled);
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_FALSE(fs::exists(fresh + ".tmp"));
    }
}

// Save over a titled document that File > Open would refuse (here under Open's bound of 1 MB,
// which 1,000 boxes pass): the file is written, read back as Open reads it and put back as it
// was; one alert gives Open's reason while the caption stays, and the document stays open with
// its changes.
TEST_F(DocumentFrameSaveDisplay, ASaveOpenWouldRefuseKeepsTheFileAndGivesOpensReason) {
    AddGreyRoom(frame_->Document());
    frame_->Document()->SetModified(1);
    const std::string old = (folder_ / "OLD.MZW").string();
    {
        InTurnResponder save(
            {{[] { return ShownFileDialogOf("Save As"); }, ChooseInFileDialog(old)}});
        ASSERT_EQ(frame_->SaveAs(kSaveAsNew), 0);
        EXPECT_EQ(save.Done(), 1u);
    }
    const auto bytesOf = [](const std::string& path) {
        std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(path)));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file) {
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
            std::fclose(file);
        }
        return bytes;
    };
    const std::vector<char> saved = bytesOf(old);
    K_Document* document = frame_->Document();
    K_ModelHolder* holder = document->Holder();
    for (std::int32_t i = 0; i < 1000; ++i) {
        K_ModelObject* box = holder->NewModelObject();
        box->Init(holder);
        K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
        for (const auto& [u, v] : {std::pair{0, 0}, {0, 16}, {16, 16}, {16, 0}}) {
            const FixedPoint2 point{(u + 24 * (i % 100)) * kFixedOne,
                                    (v + 24 * (i / 100)) * kFixedOne};
            outline->Append(&point);
        }
        box->InitPrism(3, kFormFlat, outline, 16 * kFixedOne, 0);
        outline->Destroy();
        static_cast<K_ObjectNode*>(box)->SetLayer(document->LayerAt(0), 0);
        document->World()->AddChild(box);
    }
    document->SetModified(1);
    const std::int32_t objects = document->World()->ChildCount();
    const std::string before = ShownCaption(frame_);
    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    limits.memoryBytes = 1 << 20;
    const K_ModelObject::ScopedReadLimits narrowed(limits);
    std::vector<std::string> alerts;
    std::vector<std::string> captions;
    HWND answered = nullptr;
    const auto alert = [&] {
        HWND dialog = ShownDialog();
        return dialog && dialog != answered && FindChild(dialog, "Button", "OK") ? dialog : nullptr;
    };
    const auto answer = [&](HWND dialog) {
        alerts.push_back(DialogLabelText(dialog));
        captions.push_back(ShownCaption(frame_));
        answered = dialog;
        PressDialogButton(dialog, "OK");
    };
    {
        InTurnResponder responder({{alert, answer}});
        EXPECT_EQ(frame_->Save(kSaveOver), 1);
        EXPECT_EQ(responder.Done(), 1u);
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("\"OLD.MZW\" was not saved, as File > Open would refuse it.", 0), 0u)
        << alerts[0];
    EXPECT_NE(alerts[0].find("past the bound of one document"), std::string::npos) << alerts[0];
    EXPECT_EQ(captions, std::vector<std::string>{before});
    EXPECT_EQ(ShownCaption(frame_), before);
    EXPECT_EQ(bytesOf(old), saved);
    EXPECT_FALSE(fs::exists(old + ".tmp"));
    EXPECT_EQ(document->World()->ChildCount(), objects);
    EXPECT_EQ(document->IsModified(), 1);
}

}  // namespace
