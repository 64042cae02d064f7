// The design window's controller without windows: its title, the design box and the depth
// ruler's extent, the command and notice tables (what is redrawn, what goes to the document),
// and the tools it records itself.
#include "design/design_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/settings.h"
#include "design/tool_codes.h"
#include "model/view_record.h"
#include "recording_document.h"
#include "ui/alert_headless.h"

namespace {

// The cast truncates toward zero, so the tests pass values the fixed scale holds exactly, such as
// 2.5 or -64.
Fixed Units(double value) {
    return static_cast<Fixed>(value * kFixedOne);
}

// A design window whose pane and view requests go into a log.
class LoggingDesignWindow : public K_DesignWindow {
public:
    // Requests in the order they were made, each ended by ";". Comparing the whole string
    // therefore checks order and number as well, and an empty log means that none of the overrides
    // that write to it was called.
    std::string log;
    // What the layer list answers to a new layer: 0 when the user cancels it, 1 when it was made.
    std::int32_t newLayerAnswer = 0;
    // What the view answers a layer command: 1, carried out.
    std::int32_t layerAnswer = 1;

protected:
    void RedrawPane(std::int32_t kind, std::int32_t reason) override {
        // A relayout is logged without its reason, as the word already says it; any other reason
        // is kept, so kind 5 with reason 3 reads "redraw 5/3;".
        Note(reason == kRelayoutPane
                 ? "relayout " + std::to_string(kind)
                 : "redraw " + std::to_string(kind) + "/" + std::to_string(reason));
    }
    void ViewTakesColour() override { Note("colour"); }
    void ViewTakesTexture() override { Note("texture"); }
    void RedrawObserverInView() override { Note("observer"); }
    // The object is left out of the log: a "centre 0;" tells that the view was asked and with
    // which value, not for which object.
    void SelectAndCentreInView(K_Object*, std::int32_t value) override {
        Note("centre " + std::to_string(value));
    }
    void CancelViewDrag() override { Note("cancel"); }
    void ApplyProfileInView(std::int32_t kind, std::int32_t mode) override {
        Note("profile " + std::to_string(kind) + " " + std::to_string(mode));
    }
    // The request is logged before the answer is given, so a cancelled layer leaves an entry too.
    std::int32_t NewLayerInList() override {
        Note("new layer");
        return newLayerAnswer;
    }
    // Writes nothing to the log; the removal test judges by what the document receives.
    std::int32_t LayerCommandInView(K_Layer*, std::int32_t) override { return layerAnswer; }

private:
    void Note(const std::string& what) { log += what + ";"; }
};

class DesignWindowTest : public testing::Test {
protected:
    void SetUp() override {
        settings_ = new K_Settings;
        ASSERT_EQ(settings_->Init(), 0);
        // Along x and y "From" is the lower end, along z the higher one, so the tests meet both
        // orders of the ends.
        SetBox({Units(-10), Units(-20), Units(2.5)}, {Units(30), Units(40), Units(-2.5)});
        document_.settings = settings_;
        record_.Init();
        OpenWindow(1);
    }
    void TearDown() override {
        // The window goes first, while the settings its document points to still exist.
        CloseWindow();
        settings_->Free();
    }
    // Replaces window_ without freeing the one before, so a test that opens a second window must
    // call CloseWindow first. The view kind is set before Init, and whatever opening sent or
    // logged is cleared at the end, so that a test sees only its own requests.
    void OpenWindow(std::int16_t viewKind) {
        record_.SetKind(viewKind);
        window_ = new LoggingDesignWindow;
        window_->SetKind(kDesignEditorKind);
        window_->SetNextHandler(&document_);
        window_->SetRecord(ControllerRecord::New());
        window_->Record()->view = &record_;
        window_->Init(nullptr);
        document_.received.clear();
        window_->log.clear();
    }
    void CloseWindow() {
        // The view record is a member of the fixture, not the window's to free, so it is taken out
        // of the controller's record before the window goes.
        window_->Record()->view = nullptr;
        window_->Free();
    }
    // Changes the settings alone. A window that has already loaded its copy of the box goes on
    // answering from it until a kCodeDesignBox notice.
    void SetBox(const FixedVector3& from, const FixedVector3& to) {
        settings_->Defaults()->depthFrom = from;
        settings_->Defaults()->depthTo = to;
    }
    std::string Title() const {
        char title[kControllerTitleSize];
        window_->GetTitle(title);
        return title;
    }

    K_Settings* settings_ = nullptr;
    RecordingDocument document_;
    ViewRecord record_{};
    LoggingDesignWindow* window_ = nullptr;
};

TEST_F(DesignWindowTest, TheTitleNamesTheViewKind) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {1, "Top View"}, {3, "Front View"}, {5, "Right View"}, {6, "Left View"}};
    for (const auto& [kind, title] : cases) {
        // SetUp has opened a window already, and each round leaves one open; the last is closed by
        // TearDown.
        CloseWindow();
        OpenWindow(kind);
        // A title set from outside has no effect: the view kind alone decides what GetTitle
        // returns.
        window_->SetTitle("ignored");
        EXPECT_EQ(Title(), title);
    }
}

TEST_F(DesignWindowTest, TheDepthExtentRoundsHalvesUpward) {
    // The sevens show that the call writes all four sides, the unused left and right as 0.
    IntRect extent{7, 7, 7, 7};
    window_->DepthExtent(&extent);
    // Halves go up, not away from zero: 2.5 + 0.5 gives 3, and -2.5 + 0.5 gives -2 where rounding
    // away from zero would give -3.
    EXPECT_EQ(extent.top, 3);
    EXPECT_EQ(extent.bottom, -2);
    EXPECT_EQ(extent.left, 0);
    EXPECT_EQ(extent.right, 0);
}

TEST_F(DesignWindowTest, RangesComeFromTheBoxCopyUntilItIsStale) {
    Fixed to = 0;
    Fixed from = 0;
    // The two overloads differ in argument order and in meaning: with the axis last the ends come
    // as "To" and "From", with the axis first as the larger and the smaller. Along axis 3 "From"
    // is 2.5 and "To" is -2.5, so the maximum there is the "From" end.
    window_->DesignRange(&to, &from, 2);
    EXPECT_EQ(to, Units(40));
    EXPECT_EQ(from, Units(-20));
    Fixed maximum = 0;
    Fixed minimum = 0;
    window_->DesignRange(3, &maximum, &minimum);
    EXPECT_EQ(maximum, Units(2.5));
    EXPECT_EQ(minimum, Units(-2.5));
    // The depth ruler centres half way from "From" to "To", whichever is larger.
    EXPECT_EQ(window_->DesignRangeCentre(2), Units(10));
    EXPECT_EQ(window_->DesignRangeCentre(3), 0);

    // The preferences change: the loaded copy answers until a notice marks it stale.
    SetBox({Units(-64), Units(-64), Units(-64)}, {Units(192), Units(192), Units(192)});
    window_->DesignRange(3, &maximum, &minimum);
    EXPECT_EQ(maximum, Units(2.5));
    // The notice only has to mark the copy stale for the next DesignRange to read the new box from
    // the settings.
    window_->Notice(nullptr, kNoticeEdit, kCodeDesignBox, 0);
    window_->DesignRange(3, &maximum, &minimum);
    EXPECT_EQ(maximum, Units(192));
    EXPECT_EQ(minimum, Units(-64));
    // The rulers were given the new ranges: x across, y down, z in depth.
    EXPECT_EQ(window_->RulerRangeOf(0).to, Units(192));
    EXPECT_EQ(window_->RulerRangeOf(2).from, Units(-64));
    // Every window event leaves the copy stale.
    window_->DesignRange(3, &maximum, &minimum);
    // Flags other than 0 mean a loaded copy, here the one the DesignRange call has just used; 0
    // means stale.
    EXPECT_NE(window_->BoxFlags(), 0);
    window_->WindowEvent(12);
    EXPECT_EQ(window_->BoxFlags(), 0);
}

// A box as wide as the fixed range still has its middle, and an odd width rounds toward "From".
TEST_F(DesignWindowTest, TheDepthCentreOfAnyBoxLiesWithinIt) {
    // Along x the width is 0xFFFE0000, more than a signed 32-bit value holds, so the middle cannot
    // be had by plainly subtracting the ends. Along y the ends are raw fixed values one to four,
    // not whole units.
    SetBox({-0x7FFF0000, 1, 0}, {0x7FFF0000, 4, 0});
    window_->Notice(nullptr, kNoticeEdit, kCodeDesignBox, 0);
    EXPECT_EQ(window_->DesignRangeCentre(1), 0);
    // The middle of 1 and 4 is 2.5, which goes to 2, toward "From" at 1. With the ends exchanged
    // below, "From" is 4 and the same middle goes to 3.
    EXPECT_EQ(window_->DesignRangeCentre(2), 2);
    SetBox({0, 4, 0}, {0, 1, 0});
    window_->Notice(nullptr, kNoticeEdit, kCodeDesignBox, 0);
    EXPECT_EQ(window_->DesignRangeCentre(2), 3);
}

TEST(DesignViewTurns, OnlyToAnotherOfTheSixDirections) {
    // Kinds 0, 7 and 8 lie just outside the six directions; from kind 3 the turn is accepted to 1,
    // 2, 4, 5 and 6.
    for (std::int32_t kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(DesignViewTurnsTo(3, kind), kind >= 1 && kind <= 6 && kind != 3) << kind;
}

TEST_F(DesignWindowTest, CommandsRedrawOrGoToTheDocument) {
    using Received = RecordingDocument::Received;
    K_Object* self = window_;
    struct Case {
        std::int32_t kind;
        std::int32_t code;
        // The sender, kind and code the document must receive. Commands come in with a null sender
        // and many go on under the window's own name; a few keep null, and some change on the way,
        // as 6/1013, which arrives as 5/1002.
        std::vector<Received> sent;
        const char* log;
    };
    const std::vector<Case> cases = {
        {1, 1002, {}, ""},
        {2, 1001, {}, ""},
        {3, 1001, {{self, 3, 1001}}, ""},
        {4, 1001, {{self, 4, 1001}}, ""},
        {4, 1036, {}, ""},
        {5, 1002, {{self, 5, 1002}}, ""},
        {5, 1003, {}, "redraw 10/3;"},
        {5, 1004, {{self, 5, 1004}}, ""},
        {5, 1005, {{nullptr, 5, 1004}}, ""},
        {5, 1006, {}, "colour;"},
        {5, 1007, {}, "texture;"},
        {5, 1008, {}, ""},
        {5, 1012, {}, "redraw 5/1;redraw 36/1;"},
        {6, 1002, {{self, 6, 1002}}, ""},
        {6, 1003, {{self, 6, 1003}}, "redraw 10/1;"},
        {6, 1004, {{nullptr, 6, 1004}}, "redraw 36/1;"},
        {6, 1006, {}, "redraw 8/1;colour;"},
        {6, 1007, {}, "texture;"},
        {6, 1013, {{nullptr, 5, 1002}}, ""},
        {6, 1016, {{self, 6, 1016}}, ""},
        {7, 1004, {}, ""},
        {7, 1025, {}, ""},
        {7, 1002, {{self, 7, 1002}}, ""},
        {9, 1002, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        // One window and one document serve all rows, so both records are emptied before each
        // command.
        document_.received.clear();
        window_->log.clear();
        window_->ReceiveCommand(nullptr, c.kind, c.code, 0);
        EXPECT_EQ(document_.received, c.sent);
        EXPECT_EQ(window_->log, c.log);
    }
}

TEST_F(DesignWindowTest, LayerCommandsReachTheDocumentOnlyWhenCarriedOut) {
    using Received = RecordingDocument::Received;
    window_->ReceiveCommand(nullptr, kNoticeComing, kCodeLayers, 0);  // the new layer is cancelled
    EXPECT_TRUE(document_.received.empty());
    window_->newLayerAnswer = 1;
    window_->ReceiveCommand(nullptr, kNoticeComing, kCodeLayers, 0);
    EXPECT_EQ(document_.received, (std::vector<Received>{{window_, 3, 1003}}));

    document_.received.clear();
    // Starts with no queued answers, so that the first alert gets its default one, Cancel.
    ResetHeadlessAlerts();
    window_->ReceiveCommand(nullptr, kNoticeRemoval, kCodeLayers, 0);  // Cancel, the default answer
    EXPECT_TRUE(document_.received.empty());
    QueueHeadlessAlertAnswer(1);
    window_->ReceiveCommand(nullptr, kNoticeRemoval, kCodeLayers, 0);
    // Both layer commands carry kCodeLayers, yet the document is sent code 1003 for the new layer
    // and 1002 for the removal.
    EXPECT_EQ(document_.received, (std::vector<Received>{{window_, 4, 1002}}));
    // A layer whose objects could not be deleted stays: its row would free it under them.
    document_.received.clear();
    window_->layerAnswer = 0;
    // The user agrees to the removal this time, so it is the view's answer of 0 alone that keeps
    // the command from the document.
    QueueHeadlessAlertAnswer(1);
    window_->ReceiveCommand(nullptr, kNoticeRemoval, kCodeLayers, 0);
    EXPECT_TRUE(document_.received.empty());
    ResetHeadlessAlerts();
}

TEST_F(DesignWindowTest, NoticesRedrawThePanesTheyConcern) {
    struct Case {
        K_Object* sender;
        std::int32_t kind;
        std::int32_t code;
        const char* log;
    };
    K_Object* self = window_;
    // A sender that is neither null nor the window itself; notice 6/1019 centres the view for it,
    // but does nothing with a null sender, having no object to show.
    K_Object other;
    const Case cases[] = {
        {nullptr, 1, 1002, "relayout 5;"},
        {nullptr, 1, 1016, "observer;"},
        {self, 3, 1001, ""},
        {&other, 3, 1002, "redraw 5/3;"},
        {nullptr, 4, 1001, "redraw 5/3;"},
        {nullptr, 4, 1003, "relayout 5;"},
        {nullptr, 5, 1013, "redraw 5/3;"},
        {nullptr, 5, 1003, "redraw 5/1;"},
        {nullptr, 5, 1005, "redraw 9/3;"},
        {nullptr, 5, 1006, "redraw 8/1;"},
        {nullptr, 6, 1013, "redraw 5/3;"},
        {nullptr, 6, 1004, "redraw 1036/-1;redraw 1037/-1;redraw 36/-1;"},
        {nullptr, 6, 1006, "redraw 8/3;"},
        {&other, 6, 1019, "centre 0;"},
        {nullptr, 6, 1019, ""},
        {nullptr, 6, 1027, "redraw 1036/-1;redraw 1037/-1;redraw 36/1;redraw 5/1;"},
        {nullptr, 6, 1036, "redraw 1036/-1;redraw 1037/-1;redraw 5/1;"},
        {nullptr, 7, 1003, "relayout 10;"},
        {nullptr, 7, 1035, "relayout 5;"},
        {nullptr, 7, 1016, "observer;"},
        {nullptr, 8, 1002, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        window_->log.clear();
        window_->Notice(c.sender, c.kind, c.code, 0);
        EXPECT_EQ(window_->log, c.log);
    }
    // (7, 1012): back to the Select tool.
    window_->Notice(nullptr, kNoticeRefresh, kCodeZoomAndTools, 0);
    EXPECT_EQ(window_->RecordedTool(), kToolSelect);
}

TEST_F(DesignWindowTest, ToolsOfTheDesignWindow) {
    for (std::int32_t code : {10, 11, 67, 400}) {
        window_->ToolChosen(code, 0, 1);
        EXPECT_EQ(window_->RecordedTool(), code);
    }
    // A profile button's double click applies its profile; a single click does nothing here.
    window_->log.clear();
    // The last argument is the click count: the first call, a single click, must leave no entry.
    // The double clicks give form and mode, 4 and 1 for code 103, 1 and 3 for code 110.
    window_->ToolChosen(103, 0, 1);
    window_->ToolChosen(103, 0, 2);
    window_->ToolChosen(110, 0, 2);
    EXPECT_EQ(window_->log, "profile 4 1;profile 1 3;");
    // After the polygon or resize tool any choice cancels the drag, the same tool too.
    window_->ToolChosen(kToolPolygon, 0, 1);
    // Drops whatever the first choice of the polygon tool logged, as that depends on the tool
    // before it.
    window_->log.clear();
    window_->ToolChosen(kToolPolygon, 0, 1);
    window_->ToolChosen(kToolResize, 0, 1);
    window_->ToolChosen(kToolSelect, 0, 1);
    window_->ToolChosen(kToolRectangle, 0, 1);
    // Four choices but three cancels: the tool being left decides. Polygon to polygon, polygon to
    // resize and resize to Select each cancel; Select to rectangle does not.
    EXPECT_EQ(window_->log, "cancel;cancel;cancel;");
}

}  // namespace
