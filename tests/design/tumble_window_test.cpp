// The tumble window's controller without windows: its title, tools, the commands it passes on to
// its document and the notices that choose the tumble tool.
#include "design/tumble_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/document.h"
#include "app/notice_codes.h"
#include "design/tool_codes.h"

namespace {

// The document above the window: it notes what it hears.
class HearingDocument : public K_Controller {
public:
    struct Heard {
        K_Object* sender;
        std::int32_t kind;
        std::int32_t code;
    };
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t) override {
        heard.push_back({sender, kind, code});
    }
    std::vector<Heard> heard;
};

class TumbleWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = new K_TumbleWindow;  // Free deletes it
        window_->SetKind(kTumbleEditorKind);
        window_->Init(nullptr);
        window_->SetNextHandler(&document_);
    }
    void TearDown() override {
        window_->SetNextHandler(nullptr);
        window_->Free();
    }
    HearingDocument document_;
    K_TumbleWindow* window_ = nullptr;
};

TEST_F(TumbleWindowTest, ItIsTheTumbleEditorWhateverItIsCalledAndStartsWithTheSliceTool) {
    EXPECT_EQ(window_->RecordedTool(), kToolSlice);
    window_->SetTitle("Untitled");
    char title[kControllerTitleSize] = {};
    window_->GetTitle(title);
    EXPECT_STREQ(title, "Tumble Editor");
    window_->ToolChosen(kToolTumble, 0, 1);
    window_->ToolChosen(kToolSlice, 0, 1);
    EXPECT_EQ(window_->RecordedTool(), kToolSlice) << "the slice tool is recorded as it stands";
}

// The document hears the edits the window passes on, the window as sender; the window keeps
// its own routes to itself.
TEST_F(TumbleWindowTest, TheDocumentHearsTheEditsPassedOnFromTheWindow) {
    struct Case {
        std::int32_t kind, code;
        bool passedOn;
    } const cases[] = {
        {kNoticeEdit, kCodeSelection, true},
        {kNoticeEdit, kCodeAppearance, true},
        {kNoticeEdit, kCodeViewTurned, false},
        {kNoticeRefresh, kCodeSlices, false},
    };
    for (const Case& c : cases) {
        document_.heard.clear();
        window_->ReceiveCommand(nullptr, c.kind, c.code, 0);
        const auto passed = std::count_if(
            document_.heard.begin(), document_.heard.end(), [&](const HearingDocument::Heard& h) {
                return h.sender == window_ && h.kind == c.kind && h.code == c.code;
            });
        EXPECT_EQ(passed, c.passedOn ? 1 : 0) << c.kind << " " << c.code;
    }
}

// A zoom-and-tools refresh from the document chooses the tumble tool and tells of the turn.
TEST_F(TumbleWindowTest, TheDocumentsToolRefreshChoosesTheTumbleTool) {
    window_->ClearCommands();
    window_->Notice(nullptr, kNoticeRefresh, kCodeZoomAndTools, 0);
    EXPECT_EQ(window_->RecordedTool(), kToolTumble);
    ASSERT_FALSE(window_->Commands().empty());
    EXPECT_EQ(window_->Commands().back().code, kCodeViewTurned);
    window_->ToolChosen(kToolSlice, 0, 1);
    window_->Notice(nullptr, kNoticeRefresh, kCodeColour, 0);
    EXPECT_EQ(window_->RecordedTool(), kToolSlice) << "another refresh leaves the tool";
}

}  // namespace
