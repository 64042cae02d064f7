// The option dialogs on real windows under Wine: each factory row's title, size and buttons,
// values through the real controls, Cancel keeping what leaving a field applied, and the linked
// buttons of the publish dialogs enabling and disabling the picture format list.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/document.h"
#include "app/settings.h"
#include "media/option_dialog.h"
#include "media/option_set.h"
#include "quake/export_command.h"
#include "ui_display_support.h"
#include "walk/observer.h"

namespace {

// Gives each test a document of its own, made after the window support is set up and destroyed
// before that support goes. If Init fails, the ASSERT_ in SetUp keeps the test body from running,
// but TearDown still runs.
class OptionDialogDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
    }
    void TearDown() override {
        document_->Destroy();
        UiDisplay::TearDown();
    }
    // The dialogs work on this same section of the document. A test writes its starting values
    // here before RunOptionSet and reads the outcome here afterwards.
    K_ExportSettings* Settings() const {
        return document_->SceneSettings()->SectionAs<K_ExportSettings>(kSettingsExport);
    }

    K_Document* document_ = nullptr;
};

// Chooses the combo box's item (from 1) as the user does: the selection, then its notice.
void ChooseItem(HWND combo, int item) {
    // CB_SETCURSEL counts from 0, hence item - 1, and sends the parent no notification of its own.
    // Without the WM_COMMAND that follows, the dialog would not learn of the choice.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(item - 1), 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(combo));
}

// The dialog's n-th (from 0) control of the class, in creation order.
HWND NthChild(HWND dialog, const char* className, int n) {
    // The first match supplies the parent to search, so the controls need not be direct children
    // of the dialog, but they must all be siblings.
    HWND first = FindChild(dialog, className, nullptr);
    if (!first) return nullptr;
    HWND found = nullptr;
    for (int i = 0; i <= n; ++i) {
        // A null found starts at the parent's first child; after that the search resumes behind
        // the last match. n = 1 therefore takes two rounds and returns the second control, or null
        // when there is no second one.
        found = FindWindowExA(GetParent(first), found, className, nullptr);
        if (!found) return nullptr;
    }
    return found;
}

// The text of the combo box's current item, "" when none is chosen.
std::string CurrentItemText(HWND combo) {
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return "";
    // CB_GETLBTEXT isn't told the buffer's size, so an item must have fewer than 64 characters.
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// The dialog's n-th combo box; without one, a failure and "Cancel", so that the dialog's modal
// loop ends.
HWND ComboOrCancel(HWND dialog, int n) {
    // On null the dialog has already been told to cancel, so the caller has to return at once and
    // leave it alone. ADD_FAILURE is used because an ASSERT_ can't stand in a function that
    // returns a value.
    HWND combo = NthChild(dialog, "ComboBox", n);
    if (!combo) {
        ADD_FAILURE() << "no combo box " << n;
        PressDialogButton(dialog, "Cancel");
    }
    return combo;
}

// A button that isn't there counts as unchecked. EXPECT_TRUE on the result therefore also proves
// that the button exists, while EXPECT_FALSE does not.
bool IsChecked(HWND dialog, const char* title) {
    HWND button = DialogButton(dialog, title);
    return button && SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Types the text into the field and moves the focus on, so that the field applies it.
void TypeAndLeave(HWND field, const char* text, HWND next) {
    // The field must have the focus before it can lose it, and losing it is what applies the text.
    // So next has to be a different control from field.
    SetFocus(field);
    SetWindowTextA(field, text);
    SetFocus(next);
}

}  // namespace

TEST_F(OptionDialogDisplay, EveryRowShowsItsTitleSizeAndButtonsAndCancelStoresNothing) {
    // These are the codes with a factory row for sub-kind 1; the codes without one are run after
    // the loop.
    for (std::int32_t code : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25}) {
        SCOPED_TRACE(code);
        const OptionSetRow* row = FindOptionSetRow(code, 1);
        ASSERT_NE(row, nullptr);
        // Set afresh in each round, so that a dialog that did store something can't affect the
        // checks of the next code.
        Settings()->colourDepth = 8;
        Settings()->pictureSizePreset = 7;
        Settings()->publishTextures = 1;
        // Has to exist before RunOptionSet is called: that call stays in the dialog's modal loop
        // until the callback presses a button. Each callback in these tests therefore must end
        // with OK or Cancel on its normal path.
        WhenShown shown(ShownDialog, [&](HWND dialog) {
            EXPECT_EQ(WindowTextOf(dialog), row->title);
            const RECT client = ClientOnScreen(dialog);
            EXPECT_EQ(client.right - client.left, row->width);
            EXPECT_EQ(client.bottom - client.top, row->height);
            IntRect ok, cancel;
            // The expected rectangles come from the row's width and height alone, in the dialog's
            // own coordinates, which is why the real buttons are measured relative to their
            // parent.
            OptionButtonRects(row->width, row->height, &ok, &cancel);
            if (HWND button = DialogButton(dialog, "OK"))
                ExpectRect(RectInParent(button), ok.left, ok.top, ok.right, ok.bottom);
            if (HWND button = DialogButton(dialog, "Cancel"))
                ExpectRect(RectInParent(button), cancel.left, cancel.top, cancel.right,
                           cancel.bottom);
            // Rows without a heading have no label to compare, so the check is left out for them.
            if (row->heading) {
                EXPECT_EQ(DialogLabelText(dialog), OptionHeadingText(*row));
            }
            PressDialogButton(dialog, "Cancel");
        });
        EXPECT_EQ(RunOptionSet(document_, code, 1), 0);
        // Without this a dialog that never opened would pass unnoticed, since the checks inside
        // the callback would not have run and the result would be 0 all the same.
        EXPECT_TRUE(shown.Acted());
        // Nothing was typed or chosen here, so Cancel leaves the preset as it was. A field that
        // was edited and left behaves differently, as the test with the typed width shows.
        EXPECT_EQ(Settings()->pictureSizePreset, 7);
        EXPECT_EQ(Settings()->publishTextures, 1);
    }
    // With no factory row there is no dialog to run, and the result is 0, the same as for Cancel.
    for (std::int32_t code : {9, 10, 15, 16, 17, 18, 19, 26})
        EXPECT_EQ(RunOptionSet(document_, code, 1), 0) << code;
}

TEST_F(OptionDialogDisplay, BmpDepthAndGrayscaleAreStoredByOk) {
    Settings()->colourDepth = 8;
    // Starts as colour, so that checking "Grayscale" has something to change: the checked box
    // stores 0.
    Settings()->colourFlag = 1;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        HWND depth = NthChild(dialog, "ComboBox", 1);  // after the size list
        ASSERT_NE(depth, nullptr);
        ChooseItem(depth, 4);  // "Millions"
        PressDialogButton(dialog, "Grayscale");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 20, 1), 1);
    // Item 4 of the BMP depth list stores 32 bits, not 24.
    EXPECT_EQ(Settings()->colourDepth, 32);
    EXPECT_EQ(Settings()->colourFlag, 0);
}

TEST_F(OptionDialogDisplay, TiffBlackAndWhiteTurnsToColour) {
    Settings()->colourDepth = 1;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        // In a button's text "&&" stands for one visible ampersand, and the window text keeps
        // both. The title to look for therefore has to be written with two.
        HWND blackWhite = DialogButton(dialog, "B && W");
        ASSERT_NE(blackWhite, nullptr);
        EXPECT_EQ(SendMessageA(blackWhite, BM_GETCHECK, 0, 0), BST_CHECKED);
        PressDialogButton(dialog, "Color");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 21, 1), 1);
    // "Color" sets both values: the depth goes from 1 to 8, and the colour flag becomes 1.
    EXPECT_EQ(Settings()->colourDepth, 8);
    EXPECT_EQ(Settings()->colourFlag, 1);
}

TEST_F(OptionDialogDisplay, AWidthTypedAndLeftIsAppliedAndKeptByCancel) {
    // A preset other than the one chosen below, so that the 640 in the width field must come from
    // the choice and not from loading the dialog.
    Settings()->pictureSizePreset = 6;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        HWND size = NthChild(dialog, "ComboBox", 0);
        HWND width = NthChild(dialog, "Edit", 0);
        HWND height = NthChild(dialog, "Edit", 1);
        ASSERT_NE(size, nullptr);
        ASSERT_NE(width, nullptr);
        ChooseItem(size, 2);  // "640x480"
        // The fields follow the list at once, through the notification that ChooseItem sends,
        // before any button is pressed.
        EXPECT_EQ(WindowTextOf(width), "640");
        // Moving on to the height field is the step that applies the 700. Pressing Cancel
        // afterwards does not take it back.
        TypeAndLeave(width, "700", height);
        PressDialogButton(dialog, "Cancel");
    });
    EXPECT_EQ(RunOptionSet(document_, 25, 1), 0);
    // 700 x 480 matches no preset, so the preset becomes 0, custom. The 480 is left over from the
    // chosen "640x480", and both stay although the dialog returned 0.
    EXPECT_EQ(Settings()->pictureSizePreset, 0);
    EXPECT_EQ(Settings()->pictureRect, (IntRect{0, 0, 700, 480}));
}

TEST_F(OptionDialogDisplay, WinesCompressorsTakeNoFramesSoOnlyNoCompressionIsListed) {
    Settings()->videoCompressor = 0;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        HWND compressors = NthChild(dialog, "ComboBox", 1);  // after the size list
        ASSERT_NE(compressors, nullptr);
        // "No compression" is the list's fixed first item, so a count of 1 means that not one
        // compressor was offered.
        EXPECT_EQ(SendMessageA(compressors, CB_GETCOUNT, 0, 0), 1);
        char text[64] = {};
        SendMessageA(compressors, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "No compression");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 24, 1), 1);
    EXPECT_EQ(Settings()->videoCompressor, 0u);
    // The field is an unsigned 16-bit number, so the -1 for "no quality" reads back as 65535.
    EXPECT_EQ(Settings()->videoQuality, 0xFFFF);  // -1: no quality
}

TEST_F(OptionDialogDisplay, MovieFramesRateAndRunningTime) {
    Settings()->frameRate = 0;  // a document's rate of 0 still opens
    Settings()->firstFrame = 0;
    Settings()->lastFrame = 49;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        // The Edit controls are counted in creation order over the whole dialog, so a field added
        // before the rate would shift this index.
        HWND rate = NthChild(dialog, "Edit", 4);  // width, height, first, last, rate
        HWND first = NthChild(dialog, "Edit", 2);
        // Checking the highest index is enough: if the fifth field is there, so is the third.
        ASSERT_NE(rate, nullptr);
        // The text is read the way C reads number literals, so the leading 0 makes "010" octal.
        // The field shows 8 as soon as it is left, and 8 is what OK stores.
        TypeAndLeave(rate, "010", first);
        EXPECT_EQ(WindowTextOf(rate), "8");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 22, 1), 1);
    EXPECT_EQ(Settings()->frameRate, 8);
}

TEST_F(OptionDialogDisplay, TypedFramesAreClampedToTheSavedViewpoints) {
    K_Observer* observer = document_->Observer();
    // Five recorded viewpoints make 1 to 5 the valid frame numbers in the fields and 0 to 4 in the
    // settings.
    for (int i = 0; i < 5; ++i)
        observer->RecordViewpoint();
    Settings()->frameRate = 10;
    struct Case {
        const char *first, *last;
        std::uint16_t storedFirst, storedLast;
    };
    // The fields count from 1 and the settings from 0. "0" and "9" are clamped to 1 and 5 and
    // stored as 0 and 4. With "4" and "2" the last frame may not come before the first, so it is
    // raised to 4 and both are stored as 3.
    for (const Case& c : {Case{"0", "9", 0, 4}, Case{"4", "2", 3, 3}}) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        // Back to the full range in each round, because the previous case has stored its own
        // frames.
        Settings()->firstFrame = 0;
        Settings()->lastFrame = 4;
        // c may be captured by reference because the callback runs inside RunOptionSet, before
        // this round of the loop ends.
        WhenShown shown(ShownDialog, [&c](HWND dialog) {
            HWND first = NthChild(dialog, "Edit", 2);  // width, height, first, last, rate
            HWND last = NthChild(dialog, "Edit", 3);
            HWND rate = NthChild(dialog, "Edit", 4);
            ASSERT_NE(rate, nullptr);
            // The first frame is left, and so applied, before the last is typed. In the second
            // case the 2 is therefore measured against a first frame of 4.
            TypeAndLeave(first, c.first, last);
            TypeAndLeave(last, c.last, rate);
            PressDialogButton(dialog, "OK");
        });
        EXPECT_EQ(RunOptionSet(document_, 22, 1), 1);
        EXPECT_EQ(Settings()->firstFrame, c.storedFirst);
        EXPECT_EQ(Settings()->lastFrame, c.storedLast);
    }
}

TEST_F(OptionDialogDisplay, TheRunningTimeFollowsTheViewpointsAndRate) {
    K_Observer* observer = document_->Observer();
    for (int i = 0; i < 50; ++i)
        observer->RecordViewpoint();
    Settings()->frameRate = 10;
    Settings()->firstFrame = 0;
    Settings()->lastFrame = 49;
    // Copied out while the dialog is open; its label can't be read once RunOptionSet has returned.
    std::string shownText;
    WhenShown shown(ShownDialog, [&shownText](HWND dialog) {
        shownText = DialogLabelText(dialog, "/sec");
        PressDialogButton(dialog, "Cancel");
    });
    EXPECT_EQ(RunOptionSet(document_, 22, 1), 0);
    // 50 viewpoints at 10 a second last 5.0 seconds.
    EXPECT_EQ(shownText, "/sec   (0:05.0 minutes)");
}

namespace {

// The document frame of the export command, whose settings step runs the option set.
class OptionFrame : public ExportFrame {
public:
    // The host is borrowed and must outlive the frame. The tests pass the fixture's document,
    // which is destroyed in TearDown, after the frame has gone out of scope.
    explicit OptionFrame(K_SceneHost* host) : host_(host) {}
    K_SceneHost* Host() override { return host_; }
    std::string Title() override { return "Untitled-1"; }
    bool WasSaved() override { return false; }
    // Returns a reference to the frame's own member, so what the command puts there lasts as long
    // as the frame does.
    ExportFrameMemory& Memory() override { return memory_; }
    // MakeOptionSet is the route to the dialogs that the export command takes. A test has to
    // install RunOptionSet as the makeOptionSet service first for the real dialog to appear.
    std::int32_t RunSettingsStep(std::int32_t kind, std::int32_t mode) override {
        return MakeOptionSet(host_, kind, mode);
    }

private:
    K_SceneHost* host_;
    ExportFrameMemory memory_;
};

}  // namespace

TEST_F(OptionDialogDisplay, TheExportCommandShowsTheKindsDialogAndCancelWritesNothing) {
    // The services are shared by the whole program, so the old set is put back at the end. Between
    // the two calls use EXPECT_ and not ASSERT_: a failing ASSERT_ would return before the restore
    // and leave the change to later tests.
    const SnapshotMovieServices previous = GetSnapshotMovieServices();
    SnapshotMovieServices services = previous;
    services.makeOptionSet = RunOptionSet;
    SetSnapshotMovieServices(services);
    // Differs from the kind run below, so that the check at the end can tell whether the command
    // stored the new one.
    Settings()->lastExportKind = 20;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "PNG Snapshot Options");
        PressDialogButton(dialog, "Cancel");
    });
    OptionFrame frame(document_);
    PendingLaunch launch;
    EXPECT_EQ(RunExportCommand(frame, 1, 25, &launch), 0);
    EXPECT_TRUE(shown.Acted());
    // The kind is remembered even though the dialog was cancelled and the command returned 0.
    EXPECT_EQ(Settings()->lastExportKind, 25);
    SetSnapshotMovieServices(previous);
}

TEST_F(OptionDialogDisplay, ViewsLoadFromTheFirstNonZeroAxisAndStoreTheirUnitAxis) {
    constexpr Fixed kOne = kFixedOne;
    struct Case {
        std::int32_t code;  // MacDraw II and DXF 2-D
        FixedVector3 stored;
        const char* shown;
        FixedVector3 kept;
    };
    // The first axis that isn't zero decides, by its sign alone: (2, -3, 1) is "Right" because x
    // is positive, whatever y and z hold. With three zeros the view is "Bottom". A value of -5 is
    // a tiny fraction of 1.0 in Fixed, yet still counts as non-zero.
    for (const Case& c : {Case{7, {0, 0, 0}, "Bottom", {0, 0, -kOne}},
                          Case{7, {2 * kOne, -3 * kOne, kOne}, "Right", {kOne, 0, 0}},
                          Case{2, {0, 0, 0}, "Bottom", {0, 0, -kOne}},
                          Case{2, {0, -5, 0}, "Front", {0, -kOne, 0}}}) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.shown);
        Settings()->viewDirection = c.stored;
        WhenShown shown(ShownDialog, [&](HWND dialog) {
            HWND view = ComboOrCancel(dialog, 0);
            if (!view) return;
            EXPECT_EQ(CurrentItemText(view), c.shown);
            // The DXF 2-D dialog hands the keyboard focus to its view list.
            if (c.code == 2) {
                EXPECT_EQ(GetFocus(), view);
            }
            PressDialogButton(dialog, "OK");
        });
        EXPECT_EQ(RunOptionSet(document_, c.code, 1), 1);
        // OK without touching the list still rewrites the setting: the unit axis of the item shown
        // replaces the vector that was loaded.
        EXPECT_EQ(Settings()->viewDirection, c.kept);
    }
}

TEST_F(OptionDialogDisplay, AnUnknownFillShowsNoItemAndOkStoresZero) {
    // The fill list knows the codes 1 to 3, so 7 selects nothing.
    Settings()->fillColour = 7;
    Settings()->blackFrame = 1;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        HWND fill = ComboOrCancel(dialog, 1);  // after the view list
        if (!fill) return;
        EXPECT_EQ(SendMessageA(fill, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(CurrentItemText(fill), "");
        EXPECT_EQ(DialogLabelText(dialog), "Export Options: Claris CAD");
        EXPECT_TRUE(IsChecked(dialog, "Black Frame"));
        PressDialogButton(dialog, "Black Frame");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 6, 1), 1);
    // With no item chosen the stored code becomes 0; the 7 is not kept.
    EXPECT_EQ(Settings()->fillColour, 0);
    EXPECT_EQ(Settings()->blackFrame, 0);

    // The second round takes code 7, another dialog with the same fill list, and a known value: 3
    // shows as "White", and the first item, "None", stores 1.
    Settings()->fillColour = 3;
    WhenShown white(ShownDialog, [](HWND dialog) {
        HWND fill = ComboOrCancel(dialog, 1);
        if (!fill) return;
        EXPECT_EQ(CurrentItemText(fill), "White");
        ChooseItem(fill, 1);  // "None"
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 7, 1), 1);
    EXPECT_EQ(Settings()->fillColour, 1);
}

TEST_F(OptionDialogDisplay, ImportSwitchesShowTheirFourBitsAndOkStoresOnlyThose) {
    // The low four bits of 0xFD are 1101, which leaves the second box, bit 1, unchecked. The upper
    // four bits are set to show that they are not carried over.
    Settings()->importSwitches = 0x00FD;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Import Options");
        EXPECT_TRUE(IsChecked(dialog, "Patch Non-planar Holes"));
        EXPECT_FALSE(IsChecked(dialog, "Discard Non-convex Objects"));
        EXPECT_TRUE(IsChecked(dialog, "Discard Degenerate Objects"));
        EXPECT_TRUE(IsChecked(dialog, "Discard Orphan Surfaces"));
        PressDialogButton(dialog, "OK");
    });
    // Sub-kind 0 selects the import dialog; the same code 1 with sub-kind 1 is the DXF 3-D export.
    EXPECT_EQ(RunOptionSet(document_, 1, 0), 1);
    EXPECT_EQ(Settings()->importSwitches, 0x000D);
}

TEST_F(OptionDialogDisplay, DxfRadiosOfUnknownValuesShowNothingChecked) {
    // 3 and 5 match no radio, but colourBy 0 is a known value and checks "Layer".
    Settings()->surfaceType = 3;
    Settings()->lineTermination = 5;
    Settings()->colourBy = 0;
    Settings()->useExtrusions = 1;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(DialogLabelText(dialog), "Export Options: DXF 3D...");
        for (const char* radio : {"POLYLINE", "3DFACE", "Macintosh", "PC", "Unix", "Object"})
            EXPECT_FALSE(IsChecked(dialog, radio)) << radio;
        EXPECT_TRUE(IsChecked(dialog, "Layer"));
        EXPECT_TRUE(IsChecked(dialog, "Use Extrusions"));
        PressDialogButton(dialog, "Object");
        PressDialogButton(dialog, "Use Extrusions");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 1, 1), 1);
    // The two rows treat "nothing checked" differently: the surface type falls back to 1, which is
    // 3DFACE, while the line termination keeps its unknown 5.
    EXPECT_EQ(Settings()->surfaceType, 1);
    EXPECT_EQ(Settings()->lineTermination, 5);
    EXPECT_EQ(Settings()->colourBy, 1);
    EXPECT_EQ(Settings()->useExtrusions, 0);

    // Known values check their radios, and a click moves the choice within its row.
    Settings()->surfaceType = 2;
    Settings()->lineTermination = 2;
    WhenShown known(ShownDialog, [](HWND dialog) {
        EXPECT_TRUE(IsChecked(dialog, "POLYLINE"));
        // The checked surface radio also has the keyboard focus when the dialog opens.
        EXPECT_EQ(GetFocus(), DialogButton(dialog, "POLYLINE"));
        EXPECT_TRUE(IsChecked(dialog, "PC"));
        PressDialogButton(dialog, "3DFACE");
        PressDialogButton(dialog, "Unix");
        // Each click cleared the old choice of its own row. If the rows formed one group, "Unix"
        // would have cleared "3DFACE" as well, and the surface type stored below would not show
        // it, because 1 is also its fallback.
        EXPECT_FALSE(IsChecked(dialog, "POLYLINE"));
        EXPECT_FALSE(IsChecked(dialog, "PC"));
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 1, 1), 1);
    EXPECT_EQ(Settings()->surfaceType, 1);
    EXPECT_EQ(Settings()->lineTermination, 3);
}

TEST_F(OptionDialogDisplay, PublishTexturesTurnsTheFormatListOffAndOnAgain) {
    Settings()->publishTextures = 1;
    Settings()->publishTexturesAs = 2;
    Settings()->publishGzip = 1;
    Settings()->skipOpaqueFeatures = 0;
    Settings()->optimiseSpaces = 0;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Publish VRML 1.0");
        HWND format = ComboOrCancel(dialog, 0);
        if (!format) return;
        EXPECT_EQ(CurrentItemText(format), "PNG");
        EXPECT_TRUE(IsWindowEnabled(format));
        EXPECT_TRUE(IsChecked(dialog, "Publish as GZIP file"));
        // The box is pressed twice, off and on again, so it ends checked and 1 is stored. The list
        // has to follow at each press, not just when the dialog opens.
        PressDialogButton(dialog, "Publish Textures");
        EXPECT_FALSE(IsChecked(dialog, "Publish Textures"));
        EXPECT_FALSE(IsWindowEnabled(format));
        PressDialogButton(dialog, "Publish Textures");
        EXPECT_TRUE(IsChecked(dialog, "Publish Textures"));
        EXPECT_TRUE(IsWindowEnabled(format));
        // Chosen after the list is enabled again; item 1 replaces the 2 that was loaded as "PNG".
        ChooseItem(format, 1);  // "JPEG"
        PressDialogButton(dialog, "Optimize tabs and spaces");
        PressDialogButton(dialog, "Skip Opaque Surface Features");
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 11, 1), 1);
    EXPECT_EQ(Settings()->publishTextures, 1);
    EXPECT_EQ(Settings()->publishTexturesAs, 1);
    // The GZIP box was not touched, so its loaded value has to come back unchanged.
    EXPECT_EQ(Settings()->publishGzip, 1);
    EXPECT_EQ(Settings()->optimiseSpaces, 1);
    EXPECT_EQ(Settings()->skipOpaqueFeatures, 1);

    // VRML 2.0 starts with the list disabled while textures are not published, and keeps the
    // sounds switch.
    Settings()->publishTextures = 0;
    Settings()->exportSounds = 1;
    WhenShown vrml2(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Publish VRML 2.0");
        HWND format = ComboOrCancel(dialog, 0);
        if (!format) return;
        EXPECT_FALSE(IsWindowEnabled(format));
        EXPECT_TRUE(IsChecked(dialog, "Export Sounds"));
        // One press each: the sounds go from 1 to 0, and the textures from 0 to 1, which also
        // enables the list.
        PressDialogButton(dialog, "Export Sounds");
        PressDialogButton(dialog, "Publish Textures");
        EXPECT_TRUE(IsWindowEnabled(format));
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 12, 1), 1);
    EXPECT_EQ(Settings()->exportSounds, 0);
    EXPECT_EQ(Settings()->publishTextures, 1);
}

TEST_F(OptionDialogDisplay, KmdlPublishTexturesAsEnablesTheFormatListThatEmbeddingDisables) {
    // In this dialog the embed switch decides whether the list is enabled: 1 checks "Embed
    // Textures" and disables it. The publishTextures setting of the VRML dialogs plays no part.
    Settings()->embedTexturesSwitch = 1;
    Settings()->publishTexturesAs = 1;
    Settings()->compress = 1;
    Settings()->publishTextures = 0;
    WhenShown shown(ShownDialog, [](HWND dialog) {
        HWND format = ComboOrCancel(dialog, 0);
        if (!format) return;
        EXPECT_FALSE(IsWindowEnabled(format));
        EXPECT_TRUE(IsChecked(dialog, "Embed Textures"));
        EXPECT_FALSE(IsChecked(dialog, "Publish Textures as"));
        EXPECT_TRUE(IsChecked(dialog, "Compress"));
        PressDialogButton(dialog, "Publish Textures as");
        EXPECT_TRUE(IsWindowEnabled(format));
        EXPECT_TRUE(IsChecked(dialog, "Publish Textures as"));
        // The two buttons exclude each other and together show one setting, so checking one has to
        // clear the other.
        EXPECT_FALSE(IsChecked(dialog, "Embed Textures"));
        PressDialogButton(dialog, "Embed Textures");
        EXPECT_FALSE(IsWindowEnabled(format));
        // Pressed once more because "Embed Textures" has just disabled the list, and a format is
        // to be chosen from it next.
        PressDialogButton(dialog, "Publish Textures as");
        ChooseItem(format, 2);  // "PNG"
        PressDialogButton(dialog, "OK");
    });
    EXPECT_EQ(RunOptionSet(document_, 13, 1), 1);
    // The last press was "Publish Textures as", which stores the embed switch as 0.
    EXPECT_EQ(Settings()->embedTexturesSwitch, 0);
    EXPECT_EQ(Settings()->publishTexturesAs, 2);
    EXPECT_EQ(Settings()->compress, 1);
    EXPECT_EQ(Settings()->publishTextures, 0);  // not shown in this dialog
}

TEST_F(OptionDialogDisplay, TheExportCommandEndsAfterTheDxfDialogWithTheChoiceStored) {
    const SnapshotMovieServices previous = GetSnapshotMovieServices();
    SnapshotMovieServices services = previous;
    services.makeOptionSet = RunOptionSet;
    SetSnapshotMovieServices(services);
    // Looking along positive z loads as "Top", so the "Back" stored at the end must come from the
    // choice made in the dialog.
    Settings()->viewDirection = FixedVector3{0, 0, kFixedOne};
    WhenShown shown(ShownDialog, [](HWND dialog) {
        EXPECT_EQ(DialogLabelText(dialog), "Export Options: DXF 2D...");
        HWND view = ComboOrCancel(dialog, 0);
        if (!view) return;
        ChooseItem(view, 4);  // "Back"
        PressDialogButton(dialog, "OK");
    });
    OptionFrame frame(document_);
    PendingLaunch launch;
    // No file is asked for: nothing writes DXF.
    EXPECT_EQ(RunExportCommand(frame, 1, 2, &launch), 1);
    EXPECT_TRUE(shown.Acted());
    EXPECT_EQ(Settings()->lastExportKind, 2);
    // "Back" is the positive y axis, stored with a length of exactly 1.0.
    EXPECT_EQ(Settings()->viewDirection, (FixedVector3{0, kFixedOne, 0}));
    SetSnapshotMovieServices(previous);
}
