// The document frame's Save As on real windows under Wine, in the program's own process, its save
// dialog and alerts answered as they come: a new name that does not fit on the disk leaves no
// file of that name, and the frame's caption never names it, neither while the alerts stand nor
// after.  The full disk is the write fault the program's files honour.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_frame.h"
#include "app_display_support.h"
#include "core/file_replace.h"
#include "core/file_system.h"
#include "ui_display_support.h"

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

}  // namespace
