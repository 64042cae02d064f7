// The editor window's tools: what each palette choice does, the zoom override, the keyboard's
// press of the main palette through the shared palettes, the palette readers and the zoom
// commands; the panes' frames by kind, the clipboard check and the layer commands' questions.
#include "design/editor_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/notice_codes.h"
#include "app/settings.h"
#include "app/stand_in_editor.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/ruler_pane_rules.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "design/tumble_window_rules.h"
#include "model/layer.h"
#include "model/ruler_record.h"
#include "recording_shell.h"
#include "ui/alert_headless.h"
#include "ui/window_host.h"

namespace {

// A window whose view operations write what they were asked into a log, in order, with the
// codes posted to the shell.
class LoggingWindow : public K_EditorWindow {
public:
    // The shell is borrowed, not owned: the window reads its list of posted codes and empties it,
    // so the shell has to outlive the window.
    explicit LoggingWindow(RecordingShell* shell) : shell_(shell) {}
    // Each entry ends with a semicolon, so one string comparison checks both what happened and in
    // which order.
    std::string log;
    // The codes as they were passed in, before the base class maps them: a choice of 39 is kept
    // here as 39, although the recorded tool becomes 35.
    std::vector<std::int32_t> chosen;

    // Notes the code and then runs the real choice, so the tests see the base class's own effects.
    // The overrides below replace the view operations it leads to and do not call the base.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override {
        chosen.push_back(code);
        K_EditorWindow::ToolChosen(code, modifiers, click);
    }
    void SetShading(std::int32_t mode) override { Note("shading " + std::to_string(mode)); }

protected:
    void SelectAllInView(std::int32_t mode) override { Note("select all " + std::to_string(mode)); }
    // The log gives the three arguments in the order of the parameters, so "lock/hide 2 4 0" is
    // which 2, modifiers 4, flag 0.
    void LockOrHideInView(std::int32_t which, std::int32_t modifiers, std::int32_t flag) override {
        Note("lock/hide " + std::to_string(which) + " " + std::to_string(modifiers) + " " +
             std::to_string(flag));
    }
    void ResetTransformInView(std::int32_t tool) override { Note("reset " + std::to_string(tool)); }
    // The first argument is left out of the log, so no expected text here checks it.
    void SetOpacityInView(std::int32_t, std::int32_t opacity) override {
        Note("opacity " + std::to_string(opacity));
    }
    void ClearHandleShownFlag() override { Note("handles"); }

private:
    // The posts so far come first, so the log keeps the order of posts and view calls.
    void Note(const std::string& what) {
        // Without this, posts made before a view call would land after it in the log, and "select
        // all 1;post ARRO;" could not be told from the opposite order.
        FlushPosts();
        log += what + ";";
    }

public:
    // Public because posts made after the last view call have no later Note to bring them in; a
    // test calls this before it reads the log.
    void FlushPosts() {
        for (std::int32_t code : shell_->codes) {
            // A posted code is four characters packed with the first in the highest byte; the
            // closing zero makes the array a C string.
            const char text[] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                                 static_cast<char>(code >> 8), static_cast<char>(code), 0};
            log += std::string("post ") + text + ";";
        }
        // Emptied so that the next flush does not write the same posts again.
        shell_->codes.clear();
    }

private:
    RecordingShell* shell_;
};

// Gives each test a window of kind 75 that has been through Init, with its own shell. The window
// keeps a pointer to the shell, which is why the order of the two members below matters.
class EditorTools : public testing::Test {
protected:
    void SetUp() override {
        // The kind is set before Init, as in every test here that sets one.
        window_.SetKind(75);
        window_.Init(nullptr);
    }
    // The log after a choice, started afresh.
    std::string Choose(std::int32_t code, std::int32_t click, std::int32_t modifiers = 0) {
        // This clears the log but not the shell's codes, so a post made earlier outside Choose
        // would still show up in the next result. After a Choose the shell is already empty.
        window_.log.clear();
        window_.ToolChosen(code, modifiers, click);
        // Picks up the posts that no view call followed, such as the ARRO of a click on 56.
        window_.FlushPosts();
        return window_.log;
    }
    // Declared before window_, so it is built first and destroyed last, and the window's pointer
    // to it stays valid throughout.
    RecordingShell shell_;
    LoggingWindow window_{&shell_};
};

// Runs the table against one window, so each row starts with the tool the row before it left. A
// row gives the recorded tool and the exact log; where a code appears with both click counts, the
// difference is what the double click adds.
TEST_F(EditorTools, ChoicesRecordToolsPostCommandsAndAskTheViewOnDoubleClicks) {
    struct Case {
        std::int32_t code;
        std::int32_t click;
        std::int32_t recorded;  // -1: the tool before stays
        const char* log;
    };
    // Several codes can share one recorded tool: 36 and 39 both record 35. From code 91 to the end
    // no row records anything, so 186 stays the tool through all of them, whether they post a
    // command, ask the view or do nothing.
    const Case cases[] = {
        {36, 1, 35, ""},
        {39, 2, 35, "post DEFL;"},
        {50, 2, 50, ""},
        {56, 1, 56, "post ARRO;"},
        {56, 2, 56, "select all 1;post ARRO;"},
        {57, 2, 57, "lock/hide 2 4 0;"},
        {138, 2, 138, "lock/hide 1 4 0;"},
        {65, 2, 65, "post DEFL;"},
        {73, 1, 73, ""},
        {73, 2, 73, "reset 73;"},
        {139, 2, 139, "reset 139;"},
        {140, 1, 140, "handles;"},
        {140, 2, 140, "handles;reset 140;"},
        {74, 2, 74, "post ELIT;"},
        {186, 1, 186, ""},
        {91, 2, -1, ""},
        {94, 1, -1, ""},
        {94, 2, -1, "opacity 0;"},
        {95, 2, -1, "opacity 32768;"},
        {96, 2, -1, "opacity 65535;"},
        {108, 1, -1, ""},
        {109, 2, -1, "shading 1;"},
        {172, 1, -1, "post VTOP;"},
        {174, 1, -1, "post VFRN;"},
        {176, 1, -1, "post VRIT;"},
        {200, 1, -1, "post VOUT;"},
        {198, 1, -1, "post VINS;"},
        {202, 1, -1, "post BOTH;"},
        {204, 1, -1, "post VRGB;"},
        {102, 2, -1, ""},
        {0, 1, -1, ""},
        {255, 2, -1, ""},
    };
    for (const Case& c : cases) {
        // Read before the choice, because -1 means that the tool recorded at this moment must
        // still be there afterwards.
        const std::int32_t before = window_.RecordedTool();
        // The modifiers are 4 for every row; that is the middle number in the lock/hide entries.
        EXPECT_EQ(Choose(c.code, c.click, 4), c.log) << c.code << " click " << c.click;
        EXPECT_EQ(window_.RecordedTool(), c.recorded < 0 ? before : c.recorded) << c.code;
    }
}

// Checks the zoom steps twice: first by choosing a tool directly, then by sending the palette
// command to the window, which adds a second notice.
TEST_F(EditorTools, ZoomStepsHalveOrDoubleAndTellTheWindow) {
    struct Case {
        std::int32_t code;
        std::int32_t click;
        // The value 1.0 doubles as the sign for "no zoom", from which the test derives whether a
        // notice is due.
        double zoom;  // from 1.0; 1.0 when nothing happens
        std::int32_t recorded;
    };
    // Codes 92 and 93 zoom on a click and record no tool, and a double click on 92 still halves
    // once. Codes 178 and 180 are recorded as tools on either click and zoom only on the double
    // one.
    const Case cases[] = {
        {92, 1, 0.5, 0},    {93, 1, 2.0, 0},    {92, 2, 0.5, 0},    {178, 1, 1.0, 178},
        {178, 2, 0.5, 178}, {180, 1, 1.0, 180}, {180, 2, 2.0, 180},
    };
    for (const Case& c : cases) {
        // A new window for each row, so the zoom starts from 1.0 and the recorded tool from 0;
        // with window_ the factors would build up from row to row.
        LoggingWindow window(&shell_);
        window.Init(nullptr);
        window.ToolChosen(c.code, 0, c.click);
        EXPECT_DOUBLE_EQ(window.ZoomFactor(), c.zoom) << c.code << " click " << c.click;
        EXPECT_EQ(window.RecordedTool(), c.recorded) << c.code;
        // An exact comparison is enough: 0.5, 1.0 and 2.0 are literals of the table and have exact
        // binary values.
        const bool zoomed = c.zoom != 1.0;
        ASSERT_EQ(window.Commands().size(), zoomed ? 1u : 0u) << c.code;
        // A row without a zoom leaves the list empty, so there is no first command to look at.
        if (zoomed) {
            EXPECT_EQ(window.Commands()[0].kind, 5);
            EXPECT_EQ(window.Commands()[0].code, kCodeZoomAndTools);
        }
    }

    // The window command: zoom and both notices to itself.
    window_.ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomOutStep, 0);
    EXPECT_DOUBLE_EQ(window_.ZoomFactor(), 0.5);
    // Two steps in from 0.5 pass through 1.0 and end at 2.0, which shows that each command works
    // on the current zoom and not on the starting one.
    window_.ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomInStep, 0);
    window_.ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomInStep, 0);
    EXPECT_DOUBLE_EQ(window_.ZoomFactor(), 2.0);
    // Three commands were sent and nine entries are expected, three for each. The loop looks at
    // the second and third of every group: the kind 5 notice with the zoom code, then the kind 7
    // notice with the design box code.
    const auto& commands = window_.Commands();
    ASSERT_EQ(commands.size(), 9u);
    for (std::size_t i = 0; i < 9; i += 3) {
        EXPECT_EQ(commands[i + 1].kind, 5);
        EXPECT_EQ(commands[i + 1].code, kCodeZoomAndTools);
        EXPECT_EQ(commands[i + 2].kind, 7);
        EXPECT_EQ(commands[i + 2].code, kCodeDesignBox);
    }
}

// Sends 44 commands more than the window keeps. The oldest drop out, so codes 2000 to 2043 are
// gone, the first one left is 2044 and the last is the one sent last.
TEST_F(EditorTools, AWindowKeepsOnlyItsMostRecentCommands) {
    const auto sent = static_cast<std::int32_t>(kRecordedCommandsKept) + 44;
    // Every command has its own code, so the two ends of the list show which ones survived. More
    // are sent than are kept, so anything the window recorded earlier is pushed out as well.
    for (std::int32_t i = 0; i < sent; ++i)
        window_.ReceiveCommand(nullptr, 6, 2000 + i, 0);
    ASSERT_EQ(window_.Commands().size(), kRecordedCommandsKept);
    EXPECT_EQ(window_.Commands().front().code, 2000 + 44);
    EXPECT_EQ(window_.Commands().back().code, 2000 + sent - 1);
}

// Follows the zoom rectangle as an override on top of a recorded tool: CurrentTool gives the
// override while it holds, RecordedTool keeps the select tool underneath, and once the override
// ends the select tool is current again.
TEST_F(EditorTools, TheOverrideReadsAsTheZoomRectangleAndItsPaletteButtonClearsIt) {
    // Gives the window a tool to fall back to; without it the return to the select tool below
    // would prove nothing.
    window_.ToolChosen(kToolSelect, 0, 1);
    auto* overrides = new K_ToolPalette;
    overrides->Build(0);
    // The order of adding fixes the indexes: 93 is button 0, 92 is button 1 and 91 is button 2,
    // the one used below.
    for (std::uint8_t code : {93, 92, 91})
        overrides->AddButton(code);
    window_.SetOverridePalette(overrides);

    // The button's state and the command are given separately by hand, so the test does not depend
    // on the press tracking of the palette.
    overrides->SetButtonState(2, kButtonDown);
    window_.ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomRectangle, 0);
    EXPECT_EQ(window_.ToolOverride(), 1);
    EXPECT_EQ(window_.CurrentTool(), kToolZoomRectangle);
    EXPECT_EQ(window_.RecordedTool(), kToolSelect);

    // Passing 0 ends the override: the window lets the palette's button up and the recorded tool
    // is current again. ToolOverride is read only after the zoom-in command that follows.
    window_.SelectTool(0);
    EXPECT_EQ(overrides->GetButtonState(2), kButtonUp);
    EXPECT_EQ(window_.CurrentTool(), kToolSelect);
    window_.ReceiveCommand(nullptr, kCommandKindPalette, kToolZoomIn, 0);
    EXPECT_EQ(window_.ToolOverride(), 0);
    overrides->Dispose();
}

// A press of the return button must not leave it down. The window releases it while handling the
// choice, so it needs both links: the palette's target is the window, and the window knows the
// palette.
TEST_F(EditorTools, TheReturnButtonIsReleasedByTheWindow) {
    auto* back = new K_ReturnPalette;
    back->Build(0);
    back->SetTarget(&window_);
    window_.SetReturnPalette(back);
    back->PressButton(0, 0, 1, 8);  // the group's press tracking, as a mouse click
    // FirstDown gives -1 when no button is down.
    EXPECT_EQ(back->FirstDown(), -1);
    // The choice calls no logged view operation, so the post is still in the shell and has to be
    // fetched before the log is compared.
    window_.FlushPosts();
    EXPECT_EQ(window_.log, "post VRGB;");
    back->Dispose();
}

// The keyboard through the design palette bound to the window, as the document shares it.
class DesignPaletteKeys : public EditorTools {
protected:
    // Links both ways: BindToWindow makes the window the one that hears the palette, and
    // SetMainToolPalette gives the window the palette whose buttons the keyboard presses. The list
    // of choices is cleared last, so a test sees only what its own presses choose.
    void SetUp() override {
        EditorTools::SetUp();
        palette_ = new K_DesignToolPalette;
        palette_->Build(0);
        palette_->BindToWindow(&window_);
        window_.SetMainToolPalette(palette_);
        window_.chosen.clear();
    }
    // TearDown runs before the fixture's members are destroyed, so the palette is disposed of
    // while window_ still exists.
    void TearDown() override { palette_->Dispose(); }
    // Uses the same form of press as the return palette's mouse click, with the index given twice.
    // The two-argument PressButton used further down takes a press mode instead.
    void Click(std::int32_t index) { palette_->PressButton(index, index, 1, 8); }

    K_DesignToolPalette* palette_ = nullptr;
};

// Starting from button 2, the first swap lands on the blank button 3 and the second comes back to
// 2. The choices are therefore 0 and then 56, and the 0 leaves the select tool recorded. Ctrl
// changes nothing, since no pop-out hangs from these buttons.
TEST_F(DesignPaletteKeys, SpaceAfterAClickGoesHomeThenBackAndCtrlActsAlikeWithoutPopOuts) {
    for (std::int32_t modifiers : {0, kModifierCtrl}) {
        Click(2);
        EXPECT_EQ(window_.RecordedTool(), kToolSelect);
        // Drops the choice made by the click itself, so that the list holds the two swaps and
        // nothing else.
        window_.chosen.clear();
        window_.PressToolButton(modifiers, kPressSwap);
        EXPECT_EQ(palette_->FirstDown(), 3);
        EXPECT_EQ(window_.RecordedTool(), kToolSelect);  // the blank button chooses nothing
        window_.PressToolButton(modifiers, kPressSwap);
        EXPECT_EQ(palette_->FirstDown(), 2);
        EXPECT_EQ(window_.chosen, (std::vector<std::int32_t>{0, 56})) << modifiers;
    }
}

// The windows of a document share one palette: a window activated after another of its kind
// takes the tool the palette shows, chosen as a click chooses it, and nothing when the palette
// shows its tool already or the blank button.
TEST_F(DesignPaletteKeys, AWindowActivatedTakesTheToolThePaletteShows) {
    // A second window with the same palette. SetMainToolPalette alone does not make it the
    // palette's target; the palette is still bound to window_.
    LoggingWindow other(&shell_);
    other.SetKind(kDesignEditorKind);
    other.Init(nullptr);
    other.SetMainToolPalette(palette_);
    Click(8);
    // The click went to window_, so the other window still has no tool before its activation.
    ASSERT_EQ(other.RecordedTool(), kToolNone);
    // Activation does two things: it makes this window the palette's target, and it chooses the
    // tool of the button that is down.
    other.WindowEvent(kWindowActivated);
    EXPECT_EQ(palette_->Target(), &other);
    EXPECT_EQ(other.RecordedTool(), kToolRectangle);
    EXPECT_EQ(other.chosen, (std::vector<std::int32_t>{kToolRectangle}));

    other.chosen.clear();
    // The recorded tool now matches the palette, so a repeated activation must not choose it
    // again; a second choice could repeat side effects such as posts.
    other.WindowEvent(kWindowActivated);
    EXPECT_TRUE(other.chosen.empty());
    // The blank button shown: the window keeps its tool.
    palette_->PressButton(3, kPressChoose);
    window_.chosen.clear();
    window_.WindowEvent(kWindowActivated);
    EXPECT_TRUE(window_.chosen.empty());
    EXPECT_EQ(window_.RecordedTool(), kToolRectangle);
}

// A press with kPressChoose goes to the select button and remembers where it came from. The next
// swap therefore returns to the rectangle, and the one after it to select: 56, 50, 56.
TEST_F(DesignPaletteKeys, ThePressBySelectRemembersTheRectangle) {
    Click(8);
    EXPECT_EQ(window_.RecordedTool(), kToolRectangle);
    // The click on button 8 has already added a 50, which is not part of the expected three.
    window_.chosen.clear();
    window_.PressToolButton(0, kPressChoose);
    EXPECT_EQ(window_.RecordedTool(), kToolSelect);
    window_.PressToolButton(0, kPressSwap);
    EXPECT_EQ(window_.RecordedTool(), kToolRectangle);
    window_.PressToolButton(0, kPressSwap);
    EXPECT_EQ(window_.chosen, (std::vector<std::int32_t>{56, 50, 56}));

    // The surface editor presses its button 1.
    LoggingWindow surface(&shell_);
    // The button that the keyboard presses depends on the window's kind: 1 for kind 76, 2 for the
    // fixture's kind 75.
    surface.SetKind(76);
    surface.Init(nullptr);
    EXPECT_EQ(surface.PressIndex(), 1);
    EXPECT_EQ(window_.PressIndex(), 2);
}

// The readers take a value from whichever button is down and fall back to the window's own value
// or a default when the palette is absent or has no button down.
TEST_F(EditorTools, ReadersTakeThePressedButtons) {
    auto* shapes = new K_ShapePalette;
    shapes->Build(0);
    shapes->SetTarget(&window_);
    window_.SetShapePalette(shapes);
    // This count is what the reader has to return when no shape button is down.
    window_.SetSides(5);
    struct Case {
        std::int32_t index;
        std::int32_t sides;
    };
    // Buttons 0 to 3 stand for fixed counts: 8, 6, 4 and 3. The 5 for button 4 equals the number
    // given to SetSides, so this row alone cannot tell a fixed five from the window's own count.
    for (const Case c : {Case{0, 8}, Case{1, 6}, Case{2, 4}, Case{3, 3}, Case{4, 5}}) {
        shapes->PressButton(c.index, c.index, 1, 8);
        EXPECT_EQ(window_.RecordedTool(), kToolRegularPolygon);
        EXPECT_EQ(window_.SidesFromPalette(), c.sides) << c.index;
    }
    // Button 4 was the last one pressed, so releasing it leaves none down; the 5 now comes from
    // SetSides.
    shapes->SetButtonState(4, kButtonUp);
    EXPECT_EQ(window_.SidesFromPalette(), 5);

    // No opacity or shading palette has been set yet, so these are the defaults: full opacity and
    // shading 0.
    EXPECT_EQ(window_.OpacityFromPalette(), 0xFFFF);
    EXPECT_EQ(window_.ShadingFromPalette(), 0);
    auto* opacity = new K_TransparencyPalette;
    opacity->Build(0);
    auto* shading = new K_ShadingPalette;
    shading->Build(0);
    window_.SetOpacityPalette(opacity);
    window_.SetShadingPalette(shading);
    // Button 1 gives opacity 0 in one palette and shading 1 in the other; both differ from the
    // defaults, so the values must come from the palettes.
    opacity->SelectExclusive(1);
    shading->SelectExclusive(1);
    EXPECT_EQ(window_.OpacityFromPalette(), 0);
    EXPECT_EQ(window_.ShadingFromPalette(), 1);
    opacity->SelectExclusive(0);
    EXPECT_EQ(window_.OpacityFromPalette(), 0xFFFF);

    // The entry for a code stands at code - 101, so the eleven entries cover 101 to 111. Different
    // codes may share a choice: 101, 106, 108, 109 and 110 all give {1, 3}.
    const ProfileChoice profiles[] = {{1, 3}, {4, 3}, {4, 1}, {4, 2}, {2, 3}, {1, 3},
                                      {2, 1}, {1, 3}, {1, 3}, {1, 3}, {2, 2}};
    for (std::int32_t code = 101; code <= 111; ++code)
        EXPECT_EQ(ProfileForCode(code), profiles[code - 101]) << code;
    shapes->Dispose();
    opacity->Dispose();
    shading->Dispose();
}

}  // namespace

namespace {

// With Ctrl the swap works inside the pop-out of the pressed button, and the main palette stays on
// button 2. Without Ctrl the swap moves between the main palette's own buttons.
TEST_F(EditorTools, CtrlSpaceCyclesThePressedButtonsPopOut) {
    auto* group = new K_ProfileGroupPalette;
    group->BuildFirst();
    auto* palette = new K_ToolPalette;
    palette->Build(0);
    for (std::uint8_t code : {56, 0, 110})
        palette->AddButton(code);
    // The group hangs from button 2, the one with code 110, which is also the button set down on
    // the next line; Ctrl looks for the pop-out of the pressed button.
    palette->SetButtonSubgroup(2, group);
    palette->SetButtonState(2, kButtonDown);
    palette->SetTarget(&window_);
    window_.SetMainToolPalette(palette);
    window_.PressToolButton(kModifierCtrl, kPressSwap);
    window_.PressToolButton(kModifierCtrl, kPressSwap);
    // Each Ctrl press chooses the next entry of the pop-out, 105 and then 102. This is compared
    // before the plain press below, which chooses on the main palette.
    EXPECT_EQ(window_.chosen, (std::vector<std::int32_t>{105, 102}));
    EXPECT_EQ(palette->FirstDown(), 2);
    window_.PressToolButton(0, kPressSwap);  // without Ctrl: back to the previous button
    EXPECT_EQ(palette->FirstDown(), 0);
    // The palette refers to the group as its subgroup, so it is disposed of first.
    palette->Dispose();
    group->Dispose();
}

}  // namespace

namespace {

// Each pane's frame is worked out from the window's rectangle, the two rulers, the main palette
// and the scroll arrow. The numbers differ enough to show which of these an edge comes from.
TEST(EditorPaneFrames, EachKindTakesItsPlaceBetweenTheRulers) {
    EditorPaneFrames frames;
    frames.horizontalRuler = IntRect{21, 0, 400, 21};
    frames.verticalRuler = IntRect{0, 21, 21, 300};
    frames.mainPalette = IntRect{2, 3, 52, 180};
    // The strip ends this far above the window's bottom: 300 - 17 = 283, and with a height of 18
    // its top is 265.
    frames.scrollArrow = 17;
    struct Case {
        std::int32_t kind;
        IntRect expected;
    };
    // The view takes its left edge from the vertical ruler and its top from the horizontal one, 21
    // each. The colour bar keeps the palette's left and right edges, 2 and 52, starts one pixel
    // inside its bottom, 180 - 1 = 179, and is 15 high. The lists are 75 wide and as high as the
    // window.
    const Case cases[] = {
        {5, {21, 21, 400, 300}},        // the view between the rulers
        {69, {0, 0, 21, 21}},           // the blank corner where they meet
        {96, {21, 283 - 18, 96, 283}},  // the strip above the scroll arrow
        {8, {2, 179, 52, 194}},         // the colour bar under the main palette
        {10, {0, 0, 75, 300}},          // the lists
        {26, {0, 0, 75, 300}},         {1036, {0, 0, 400, 300}},  // others keep their frame
    };
    for (const Case& c : cases) {
        // The rectangle goes in as the whole window and comes out as the pane's frame, so it is
        // set anew for each kind; a kind without a rule of its own must return it unchanged.
        IntRect rect{0, 0, 400, 300};
        EditorPaneFrame(c.kind, frames, &rect);
        EXPECT_EQ(rect.left, c.expected.left) << c.kind;
        EXPECT_EQ(rect.top, c.expected.top) << c.kind;
        EXPECT_EQ(rect.right, c.expected.right) << c.kind;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.kind;
    }
}

// Each placed palette hangs from the window, the colour bar, or a palette placed before it, so
// that the placements resolve in order; the tumble window keeps its own parts in the window.
TEST(EditorPaneFrames, EveryPalettePlanPlacesAnAnchorBeforeWhatHangsFromIt) {
    for (const std::int32_t kind : {kDesignEditorKind, kSurfaceEditorKind, kTumbleEditorKind}) {
        const PalettePlan plan = PalettePlanOf(kind);
        std::vector<std::int32_t> placed;
        for (const PaletteSlot& slot : plan.slots) {
            // The fallback has to meet the same rule as the anchor, because either may be the one
            // used. A value of 0 stands for the window itself.
            for (const std::int32_t anchor : {slot.anchor, slot.fallback})
                EXPECT_TRUE(anchor == 0 || anchor == kColourBarKind ||
                            std::count(placed.begin(), placed.end(), anchor) == 1)
                    << kind << ": " << slot.kind << " from " << anchor;
            // Added after the check, so a slot that names itself as its anchor fails. The count of
            // exactly 1 also rejects an anchor that was placed twice.
            placed.push_back(slot.kind);
        }
        EXPECT_EQ(plan.slots.front().kind, kMainPalettePaneKind);
        EXPECT_EQ(plan.shown.front(), kMainPalettePaneKind);
        // The tumble window differs in two ways: it lists slices where the others list layers, and
        // it alone shows the preview, exactly once.
        const bool tumble = kind == kTumbleEditorKind;
        EXPECT_EQ(plan.list, tumble ? kSliceListKind : kLayerListKind);
        EXPECT_EQ(std::count(plan.shown.begin(), plan.shown.end(), kTumblePreviewKind),
                  tumble ? 1 : 0);
    }
}

// The check looks for the objects tag at the start of the stream and then puts back the position
// and the direction. It is tried on an empty stream, one with another tag and one with the right
// tag.
TEST(EditorClipboard, OnlyObjectsCountAndTheStreamStaysWhereItWas) {
    K_EditorWindow window;
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(window.ClipboardHasData(stream), 0);  // empty: position 0, untouched
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(stream->IsWriting(), kStreamWriting);
    std::uint32_t other = 0x54455854;  // 'TEXT'
    // The stream is in writing mode, so this call writes the four bytes; a result of 0 means
    // success.
    ASSERT_EQ(stream->ReadWriteValue(&other, kValueBig32), 0);
    EXPECT_EQ(window.ClipboardHasData(stream), 0);

    // Goes back to the start so that the objects tag replaces the other one rather than following
    // it.
    stream->SetPosition(0);
    std::uint32_t objects = kClipboardObjectsTag;
    ASSERT_EQ(stream->ReadWriteValue(&objects, kValueBig32), 0);
    // A second value moves the position to 8, past the tag. A check that left the stream at 0 or
    // just behind the tag would then be noticed.
    std::uint32_t more = 7;
    ASSERT_EQ(stream->ReadWriteValue(&more, kValueBig32), 0);
    EXPECT_EQ(window.ClipboardHasData(stream), 1);
    EXPECT_EQ(window.CanPaste(stream), 1);
    EXPECT_EQ(stream->Position(), 8);
    EXPECT_EQ(stream->IsWriting(), kStreamWriting);
    stream->Destroy();
}

// A window whose view answers the layer commands it is asked, and records them.
class LayerWindow : public K_EditorWindow {
public:
    std::vector<std::int32_t> asked;

protected:
    // The answer is 1 each time, so a 0 from HandleLayerCommand must come from a cancelled
    // question and not from the view.
    std::int32_t LayerCommandInView(K_Layer*, std::int32_t command) override {
        asked.push_back(command);
        return 1;
    }
};

TEST(EditorLayerCommands, QuestionsGuardDeletingAndMovingAndFlagsReachTheView) {
    // The queued answers and the recorded texts are shared by the whole test program, so they are
    // cleared before and after this test.
    ResetHeadlessAlerts();
    LayerWindow window;
    auto* layer = new K_Layer;
    layer->Init("Walls");
    // Delete: Cancel is the default answer; then OK.
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandDelete, 1003), 0);
    EXPECT_TRUE(window.asked.empty());
    // A queued answer of 1 is OK and 0 is Cancel. It serves one question, after which the default
    // counts again.
    QueueHeadlessAlertAnswer(1);
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandDelete, 1003), 1);
    EXPECT_EQ(window.asked, (std::vector<std::int32_t>{kLayerCommandDelete}));
    // Move: OK is the default answer; a cancelled move asks nothing of the view.
    window.asked.clear();
    QueueHeadlessAlertAnswer(0);
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandMoveSelection, 0), 0);
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandMoveSelection, 0), 1);
    // Cancelled questions are recorded too, which is why two deletes and two moves give four
    // texts.
    EXPECT_EQ(HeadlessAlertTexts(),
              (std::vector<std::string>{"Are you sure you want to delete this layer?",
                                        "Are you sure you want to delete this layer?",
                                        "Move selected objects to this layer?",
                                        "Move selected objects to this layer?"}));
    // Flags: the view hears of a locked or hidden layer only, never of the render flag.
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandFlags, 1002), 1);
    // The command before this one came while the layer was neither hidden nor locked, and the next
    // one names the render flag. The third is the one that reaches the view, so kLayerCommandFlags
    // appears once in the list although all three return 1.
    layer->SetFlags(kLayerHide, 1);
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandFlags, kLayerCodeRender), 1);
    EXPECT_EQ(window.HandleLayerCommand(layer, kLayerCommandFlags, 1002), 1);
    EXPECT_EQ(window.asked,
              (std::vector<std::int32_t>{kLayerCommandMoveSelection, kLayerCommandFlags}));
    layer->Free();
    ResetHeadlessAlerts();
}

// A change of zoom or of unit also picks a new spacing for the ruler's major ticks. The test
// checks the spacing together with the zoom that results.
TEST_F(EditorTools, TheZoomLandsOnTheTickRowsOfTheRulerUnit) {
    window_.SetZoom(0.9, 0);
    EXPECT_EQ(window_.ZoomFactor(), 0.9);
    EXPECT_EQ(window_.ZoomTicks().MajorStep(), 100 * kFixedOne);
    window_.SetZoom(1.0, 0);
    EXPECT_EQ(window_.ZoomFactor(), 1.0);
    // The request for 1000 is held at 100, the largest factor.
    window_.SetZoom(1000.0, 0);  // beyond the table: the spacing stays at step 1
    EXPECT_EQ(window_.ZoomFactor(), 100.0);

    K_UnitSettings inches;
    inches.unitCode = 1;
    inches.modelUnitSize = 1.0;
    window_.SetZoom(0.9, 0);
    // Changing the unit picks the ticks again at the same zoom: the major step goes from 100 to
    // 60, which at 0.9 gives the 54 pixels, and the factor stays 0.9.
    window_.ApplyUnitSettings(inches);
    EXPECT_EQ(window_.ZoomTicks().Format().Unit(), kUnitInch);
    EXPECT_EQ(window_.ZoomTicks().MajorStep(), 60 * kFixedOne);  // 54 pixels
    EXPECT_DOUBLE_EQ(window_.ZoomFactor(), 0.9);
}

// A moved ruler mark reaches the window's settings and its notice: a design window keeps its
// origin in the defaults, another editor window does not; both hear the origin's notice.
class SettingsWindow : public K_EditorWindow {
public:
    K_Object* Settings() override { return settings; }
    // Borrowed: the test creates the settings and frees them after the window.
    K_Object* settings = nullptr;
};

TEST(EditorRulerMarks, AMovedOriginGoesToADesignWindowsDefaultsAndIsAnnounced) {
    RulerRecord* origin = RulerRecord::New();
    origin->Init();
    // With axis 2 the horizontal origin belongs to the second component, which is why the expected
    // vector is {0, 7, 0}.
    origin->SetAxis(2);
    origin->SetOriginH(7 * kFixedOne);
    for (const std::int32_t kind : {kDesignEditorKind, kSurfaceEditorKind}) {
        K_Settings* settings = NewSettings();
        ASSERT_NE(settings, nullptr);
        auto* window = new SettingsWindow;  // Free deletes it
        window->settings = settings;
        window->SetKind(kind);
        window->Init(nullptr);
        // The field called spare is where the origin is kept. Its earlier value is saved because a
        // surface window has to leave it as it was.
        const FixedVector3 before = settings->Defaults()->spare;
        // Clears what the window recorded so far, so that the counts below belong to the ruler
        // mark alone.
        window->ClearCommands();
        window->RulerMarkMoved(kRulerMarkOrigin, nullptr);
        EXPECT_TRUE(window->Commands().empty()) << "no record, no notice";
        window->RulerMarkMoved(kRulerMarkOrigin, origin);
        const FixedVector3 kept =
            kind == kDesignEditorKind ? FixedVector3{0, 7 * kFixedOne, 0} : before;
        EXPECT_EQ(settings->Defaults()->spare, kept) << kind;
        ASSERT_EQ(window->Commands().size(), 1U) << kind;
        EXPECT_EQ(window->Commands()[0].kind, kNoticeEdit);
        EXPECT_EQ(window->Commands()[0].code, kCodeRulerOrigin);
        // The window goes before the settings, since it still points to them.
        window->Free();
        settings->Free();
    }
    origin->Free();
}

// A drag's point goes through the rulers; its angle goes to fives only under the rotate tool
// while the rulers snap.
class SnappingWindow : public K_EditorWindow {
public:
    bool snaps = false;

protected:
    // Moves the point by exactly one unit in x, so a result that is one larger shows that the
    // point went through the rulers.
    FixedPoint2 SnapToRulers(const FixedPoint2& point) override {
        return FixedPoint2{point.x + kFixedOne, point.y};
    }
    bool RulersSnap() const override { return snaps; }
};

TEST(EditorRulerSnap, TheAngleSnapsOnlyUnderTheRotateToolWhileTheRulersSnap) {
    auto* window = new SnappingWindow;  // Free deletes it
    window->SetKind(kDesignEditorKind);
    window->Init(nullptr);
    // Each of the last two rows takes away one of the two conditions, and in both the angle stays
    // at 4. With both met, 4 goes to the nearest multiple of five.
    struct Case {
        std::int32_t tool;
        bool snaps;
        Fixed angle;
    } const cases[] = {
        {kToolRotate, true, 5 * kFixedOne},
        {kToolRotate, false, 4 * kFixedOne},
        {kToolSelect, true, 4 * kFixedOne},
    };
    for (const Case& c : cases) {
        window->ToolChosen(c.tool, 0, 1);
        window->snaps = c.snaps;
        // SnapDragPoint changes the angle in place, so every row needs a fresh one.
        Fixed angle = 4 * kFixedOne;
        const FixedPoint2 snapped = window->SnapDragPoint(FixedPoint2{kFixedOne, 0}, &angle);
        EXPECT_EQ(snapped.x, 2 * kFixedOne) << "the rulers snap the point";
        EXPECT_EQ(angle, c.angle) << c.tool << " " << c.snaps;
    }
    // A caller without an angle may pass null, and the point is still snapped: 0 becomes 1.
    EXPECT_EQ(window->SnapDragPoint(FixedPoint2{0, 0}, nullptr).x, kFixedOne);
    window->Free();
}

}  // namespace

namespace {

// A layer deleted from another window's palette, or freed with its document, and the settings'
// guide list freed with the settings: the window keeps none of them, while what it keeps of
// others stays.
TEST(EditorWindowKeeps, WhatAnotherWindowFreesLeavesTheWindow) {
    auto* window = new K_EditorWindow;  // Free deletes it
    window->SetKind(kDesignEditorKind);
    window->Init(nullptr);
    auto* walls = new K_Layer;
    walls->Init("Walls");
    auto* floor = new K_Layer;
    floor->Init("Floor");
    // The window now holds walls in two places, as its current layer and, after the commands
    // below, in its list of layer commands. Both have to be cleared when the layer is freed.
    window->SetCurrentLayer(walls);
    window->HandleLayerCommand(floor, kLayerCommandFlags, 0);
    window->HandleLayerCommand(walls, kLayerCommandFlags, 0);
    K_Array* settingsGuides = NewArray(0, kPointerSize, 4);
    window->UseGuideList(settingsGuides);

    walls->Free();
    EXPECT_EQ(window->CurrentLayer(), nullptr);
    // The entry stays and loses only its layer, so the list keeps its length and the positions of
    // the others; floor is still at 0.
    ASSERT_EQ(window->LayerCommands().size(), 2u);
    EXPECT_EQ(window->LayerCommands()[0].layer, floor);
    EXPECT_EQ(window->LayerCommands()[1].layer, nullptr);
    // For the array the notice is sent by hand, and before Destroy, while the pointer is still
    // valid. Freeing a layer needs no such extra call here.
    TellFreeing(settingsGuides);
    settingsGuides->Destroy();
    EXPECT_EQ(window->GuideList(), nullptr);

    // Repeats the check with the other layer, now both current and named in entry 0.
    window->SetCurrentLayer(floor);
    floor->Free();
    EXPECT_EQ(window->CurrentLayer(), nullptr);
    EXPECT_EQ(window->LayerCommands()[0].layer, nullptr);
    window->Free();
}

// A window that goes leaves no shared palette naming it; a palette another window bound since
// keeps that window.
TEST(EditorWindowKeeps, TheSharedPalettesLetGoOfAWindowThatGoes) {
    auto* window = new K_EditorWindow;  // Free deletes it
    window->SetKind(kDesignEditorKind);
    window->Init(nullptr);
    K_EditorWindow other;
    other.SetKind(kDesignEditorKind);
    other.Init(nullptr);
    auto* tools = new K_DesignToolPalette;
    auto* shapes = new K_ShapePalette;
    auto* resize = new K_ResizeSkewPalette;
    auto* opacity = new K_TransparencyPalette;
    auto* shading = new K_ShadingPalette;
    // The casts give the list one element type, which a braced list in a range loop needs. The
    // opacity and shading palettes are built separately and join only the K_ButtonGroup list at
    // the end.
    for (K_ToolPalette* palette :
         {static_cast<K_ToolPalette*>(tools), static_cast<K_ToolPalette*>(shapes),
          static_cast<K_ToolPalette*>(resize)})
        palette->Build(0);
    opacity->Build(0);
    shading->Build(0);
    // Both windows know all five palettes, but a palette has one target at a time; that target
    // decides what the freed window has to release.
    for (K_EditorWindow* each : {window, &other}) {
        each->SetMainToolPalette(tools);
        each->SetShapePalette(shapes);
        each->SetResizeSkewPalette(resize);
        each->SetOpacityPalette(opacity);
        each->SetShadingPalette(shading);
    }
    // The window binds its palettes as it is activated; then another takes the shading.
    window->WindowEvent(kWindowActivated);
    opacity->BindToWindow(window);
    // The shading palette now belongs to the other window, although the first still knows it.
    // Freeing the first must compare the target before clearing it, or the other window would lose
    // its palette.
    shading->BindToWindow(&other);

    window->Free();
    EXPECT_EQ(tools->Target(), nullptr);
    EXPECT_EQ(shapes->Target(), nullptr);
    EXPECT_EQ(resize->Target(), nullptr);
    EXPECT_EQ(opacity->Target(), nullptr);
    EXPECT_EQ(shading->Target(), &other);
    for (K_ButtonGroup* palette :
         {static_cast<K_ButtonGroup*>(tools), static_cast<K_ButtonGroup*>(shapes),
          static_cast<K_ButtonGroup*>(resize), static_cast<K_ButtonGroup*>(opacity),
          static_cast<K_ButtonGroup*>(shading)})
        palette->Dispose();
}

}  // namespace
