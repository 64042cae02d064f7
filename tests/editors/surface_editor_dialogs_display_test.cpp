// The surface editor's dialogs and strips under Wine: Surface Properties, the anchor prompt and
// Object Properties on its selection, each edit marking the document changed, the side buttons,
// the Surface menu and the label strip.
#include "surface_editor_fixture.h"

namespace {

// A suite of its own: the fixture class is this file's (the header's namespace is per file).
class SurfaceEditorDialogs : public SurfaceEditorDisplay {};

// ---- dialogs and strips ------------------------------------------------------------------------

TEST_F(SurfaceEditorDialogs, ARightPressShowsSurfacePropertiesAndOkWritesTheAlignmentBack) {
    ASSERT_NE(Open(), nullptr);
    QuakeAlignment alignment;
    // A value other than zero makes the offset's edit field findable by its text in the dialog.
    alignment.offsetX = 12;
    a_->SetQuakeAlignment(alignment);
    std::string title;
    // The handler has to be in place before the right press, because it is what edits and closes
    // the dialog that the press brings up.
    WhenShown shown(ShownDialog, [&](HWND dialog) {
        title = WindowTextOf(dialog);
        // The offset as loaded from the feature, edited.
        HWND offset = FindChild(dialog, "Edit", "12");
        EXPECT_NE(offset, nullptr);
        // A missing field is reported without leaving the handler, so OK is still pressed and the
        // dialog does not stay open.
        if (offset) SetWindowTextA(offset, "34");
        PressDialogButton(dialog, "OK");
    });
    // Emptying the stack first means that a surface step found at the end could only come from the
    // dialog.
    ResetUndoStack();
    const IntPoint at = CentreOf(a_);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, at.h, at.v);
    Send(WM_RBUTTONUP, 0, at.h, at.v);
    EXPECT_TRUE(shown.Acted());
    EXPECT_EQ(title, "Surface Properties");
    // Nothing was selected by the test itself, so the right press must have selected the feature
    // under it.
    EXPECT_EQ(Selected(), std::vector<K_EditableFeature*>{a_});
    EXPECT_EQ(a_->GetQuakeAlignment().offsetX, 34);
    // No undo step.
    const K_UndoStep* step = GetUndoStep();
    // After the reset there may be no step at all, so null is accepted as well as a step of
    // another kind.
    EXPECT_TRUE(!step || step->GetKind() != kUndoKindSurfaces);
}

TEST_F(SurfaceEditorDialogs, TheSideButtonsActOnlyOnADoubleClick) {
    ASSERT_NE(Open(), nullptr);
    Select({a_});
    // 99 is the button for the inner side. A single click on it must leave the feature on both
    // sides.
    editor_->ToolChosen(99, 0, kSingleClick);
    EXPECT_EQ(surface_->FeatureListOf(a_), kSideBoth);
    // Twice: to the inner side, which this view does not show.
    editor_->ToolChosen(99, 0, kDoubleClickKind);
    EXPECT_EQ(surface_->FeatureListOf(a_), kSideInner);
    EXPECT_TRUE(Selected().empty());
    // The move is recorded as one side change, so a single Undo covers it.
    EXPECT_EQ(ActionsOf(GetUndoStep()), std::vector<std::int16_t>{ActChangeSide});
}

TEST_F(SurfaceEditorDialogs, TheAnchorGoesToOpaqueFeaturesOnlyAndKeepsItsWholeText) {
    ASSERT_NE(Open(), nullptr);
    // One feature is fully opaque and the other fully transparent, and both are selected, so one
    // confirmed prompt shows which of them takes the anchor.
    a_->StoreColour(RgbColor{}, 0xFFFF);
    b_->StoreColour(RgbColor{}, 0);
    Select({a_, b_});
    // At over 400 characters the text would show any shortening on its way from the edit field to
    // the feature.
    const std::string url = "http://example.com/" + std::string(400, 'x');
    WhenShown shown(ShownDialog, [&](HWND dialog) {
        EXPECT_EQ(WindowTextOf(dialog), "Anchor URL");
        HWND edit = FindChild(dialog, "Edit", nullptr);
        // A failed assertion here returns from the handler only, not from the test, which is why
        // Acted is asserted after the call.
        ASSERT_NE(edit, nullptr);
        SetWindowTextA(edit, url.c_str());
        PressDialogButton(dialog, "OK");
    });
    view_->EditAnchorUrl();
    ASSERT_TRUE(shown.Acted());
    ASSERT_TRUE(a_->HasAnchor());
    K_Array* text = a_->GetAnchorText();
    // The string is built from the array's Count and not up to a zero byte, so a counted
    // terminator would also fail the comparison.
    EXPECT_EQ(std::string(static_cast<const char*>(text->Data()), text->Count()), url);
    EXPECT_FALSE(b_->HasAnchor());
    // An empty text removes the anchor.
    Select({a_});
    WhenShown emptied(ShownDialog, [&](HWND dialog) {
        SetWindowTextA(FindChild(dialog, "Edit", nullptr), "");
        PressDialogButton(dialog, "OK");
    });
    view_->EditAnchorUrl();
    EXPECT_FALSE(a_->HasAnchor());
}

TEST_F(SurfaceEditorDialogs, TextAndPropertiesWithTwoFeaturesDoNothing) {
    ASSERT_NE(Open(), nullptr);
    Select({a_, b_});
    // No dialog is expected. The handler is there so that one shown by mistake is cancelled and
    // reported through Acted instead of waiting for input.
    WhenShown shown(ShownDialog, [&](HWND dialog) { PressDialogButton(dialog, "Cancel"); });
    view_->EditText();
    view_->EditTextureMapping();
    EXPECT_FALSE(shown.Acted());
    EXPECT_EQ(view_->CanEditAnchorUrl(), 0);
}

TEST_F(SurfaceEditorDialogs, TheSurfaceMenuStacksAndEnablesItsItemsForOneItem) {
    ASSERT_NE(Open(), nullptr);
    // The test holds the built menu and disposes of it at the end.
    K_SurfacePopupMenu* menu = view_->BuildPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->Title(), "Surface");
    EXPECT_EQ(menu->TitleMnemonicKey(), 'S');
    EXPECT_EQ(menu->GetItemText(1), "Snap to Grid");
    EXPECT_EQ(menu->GetItemText(5), "Move Forward");
    EXPECT_EQ(menu->GetItemText(8), "Move to Back");
    EXPECT_EQ(menu->GetItemText(10), "Anchor URL...");
    EXPECT_EQ(menu->GetItemText(12), "Text...");
    Select({a_, b_});
    // The enabled states are brought up to date by UpdateItems, so it has to be called again after
    // each change of the selection.
    menu->UpdateItems();
    EXPECT_FALSE(menu->ItemAt(kSurfaceItemText)->IsEnabled());
    Select({a_});
    menu->UpdateItems();
    EXPECT_TRUE(menu->ItemAt(kSurfaceItemText)->IsEnabled());
    menu->HandleChoice(kSurfaceItemFront, 0);
    // The front is the end of the side's list, so the feature must now have the highest index,
    // Count - 1.
    EXPECT_EQ(surface_->IndexOfFeature(a_), surface_->FeatureList(kSideBoth)->Count() - 1);
    menu->Dispose();
}

TEST_F(SurfaceEditorDialogs, TheLabelStripReadsTheSurfacesLabelAndMovesWithinAFeatureDrawNothing) {
    K_AttachmentList* list = NewAttachmentList("");
    const char label[] = "Lobby";
    // The size includes the terminating zero, so six bytes are stored for the five letters.
    list->Add(FourCC("!txt"), label, sizeof label, "", 1);
    // The surface takes the list over, and the test does not destroy it.
    surface_->TakeAttachments(list);
    ASSERT_NE(Open(), nullptr);
    view_->SetViewFlags(kViewLabelStrip);
    // This point of the surface has no feature on it, so the strip reads the surface's own label.
    const IntPoint bare = PixelOf(0, 70);
    Send(WM_MOUSEMOVE, 0, bare.h, bare.v);
    EXPECT_STREQ(view_->Strips().labelText, "Database Text Label:  Lobby");
    const IntPoint inside = CentreOf(a_);
    Send(WM_MOUSEMOVE, 0, inside.h, inside.v);
    // The feature has no label of its own, and the surface's label is not shown in its place.
    EXPECT_STREQ(view_->Strips().labelText, "");
    const std::int32_t drawn = view_->Strips().drawCount;
    // Two pixels across and one down stay within the same feature, so the strip has nothing new to
    // show and the draw count must not rise.
    Send(WM_MOUSEMOVE, 0, inside.h + 2, inside.v + 1);
    EXPECT_EQ(view_->Strips().drawCount, drawn);
}

// Each dialog edit of the surface or a feature marks the document changed, so that closing it
// asks to save; a cancelled dialog or an anchor given its own text again leaves it untouched.
TEST_F(SurfaceEditorDialogs, DialogEditsMarkTheDocumentChangedAndCancelsDoNot) {
    ASSERT_NE(Open(), nullptr);
    // The anchor goes to opaque features only, so the anchor cases need this one opaque.
    a_->StoreColour(RgbColor{}, 0xFFFF);
    // Builds the dialog handler for a case. A null text leaves the fields as they were loaded and
    // just presses the button.
    const auto typeAndPress = [](const char* text, const char* button) {
        return [text, button](HWND dialog) {
            if (text) {
                HWND edit = FindChild(dialog, "Edit", nullptr);
                ASSERT_NE(edit, nullptr);
                SetWindowTextA(edit, text);
            }
            PressDialogButton(dialog, button);
        };
    };
    // The order of the cases matters: "same anchor" relies on the text set by the case before it.
    // The cancelled cases type a different text, so a value written despite the Cancel would show
    // as a change. Surface Properties counts as an edit on OK even with nothing altered.
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* text;
        const char* button;
        bool changes;
    } const cases[] = {
        {"anchor", [&] { view_->EditAnchorUrl(); }, "http://door/", "OK", true},
        {"same anchor", [&] { view_->EditAnchorUrl(); }, "http://door/", "OK", false},
        {"anchor cancelled", [&] { view_->EditAnchorUrl(); }, "http://hall/", "Cancel", false},
        {"object text", [&] { view_->EditText(); }, "Door", "OK", true},
        {"object text cancelled", [&] { view_->EditText(); }, "Hall", "Cancel", false},
        {"surface properties", [&] { view_->EditTextureMapping(); }, nullptr, "OK", true},
    };
    Select({a_});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mark is cleared on the document and checked on the frame before each case, so that a
        // change left by one case cannot pass for the next.
        document_->SetModified(0);
        ASSERT_EQ(frame_->IsModified(), 0);
        WhenShown shown(ShownDialog, typeAndPress(c.text, c.button));
        c.edit();
        ASSERT_TRUE(shown.Acted());
        // What closing the frame asks about (AskSaveChanges).
        EXPECT_EQ(frame_->IsModified() != 0, c.changes);
    }
    // The bare surface's Object Properties as well.
    Tool(kToolSelect);
    // Clicking where no feature lies selects the surface itself, so the Object Properties below
    // edit its text instead of the feature's.
    Click(PixelOf(0, 70));
    ASSERT_EQ(view_->SurfaceSelected(), 1);
    document_->SetModified(0);
    WhenShown shown(ShownDialog, typeAndPress("Floor", "OK"));
    view_->EditText();
    ASSERT_TRUE(shown.Acted());
    EXPECT_NE(frame_->IsModified(), 0);
}

}  // namespace
