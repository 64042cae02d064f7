// The lighting-model editor of a real document frame under Wine, opened with ShowEditor (kind
// 79): the working copy of the effective lights, Apply and Revert, new lights and the question
// on closing, the Textures bar, and the preview's background, glyph and aim.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/document.h"
#include "app/subject_button_pane.h"
#include "app/texture_list_pane.h"
#include "app_display_support.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "editors/light_list_pane.h"
#include "editors/lighting_model_window.h"
#include "editors/lighting_preview_pane.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model_test_support.h"
#include "ui_display_support.h"

namespace {

constexpr RgbColor kRed{0xFFFF, 0, 0};

// Makes a light on the heap for the caller to hand to a list, which frees it along with itself. A
// direction of 0, 0, 0 makes it ambient; 256 stands for 1.0 along an axis.
K_Light* MakeLight(const RgbColor& colour, std::int16_t x, std::int16_t y, std::int16_t z) {
    auto* light = new K_Light;
    light->Init();
    light->SetColour(colour);
    light->SetDirection(x, y, z);
    return light;
}

// Builds a document whose world object has two lights and a box that has none of its own, so the
// box is lit by its parent. Tests open the editor on the box, work through its preview and light
// list, and look at the box's own lights to see whether anything was applied.
class LightingEditorDisplay : public ::testing::Test {
protected:
    // Runs once for the whole suite. The maker has to be installed before ShowEditor can create
    // this kind of editor.
    static void SetUpTestSuite() {
        StartShellOnce();
        InstallLightingEditorMaker();
    }
    void SetUp() override {
        startup_ = MakeStartupFrame(false);
        frame_ = OpenNewDocumentFrame();
        // A fatal failure inside a helper leaves just that helper, so it is checked here before
        // frame_ is used.
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        world_ = document_->World();
        worldLights_ = NewLightList();
        // Row 0 is a red ambient light and row 1 a bluish one along z. The tests rely on this
        // order when they select by index.
        worldLights_->Add(MakeLight(kRed, 0, 0, 0));
        worldLights_->Add(MakeLight(RgbColor{0x4000, 0x4000, 0xFFFF}, 0, 0, 256));
        world_->SetLights(worldLights_);
        box_ = AddSquareBox(document_->Holder(), world_, document_->LayerAt(0), 8, 8, -8);
    }
    void TearDown() override { CloseEveryFrame(); }
    // Opens the editor through the document, as the program does, and lets waiting window messages
    // run before looking it up. May return null, so callers assert on the result first.
    K_LightingModelWindow* Open() {
        document_->ShowEditor(box_, kFixedOne, nullptr, kLightingEditorKind);
        gui::PumpPending();
        auto* editor = dynamic_cast<K_LightingModelWindow*>(
            document_->FindChildController(kLightingEditorKind));
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // Closes the editor's window as the frame does; whether it asked to apply.
    bool Close(K_LightingModelWindow* editor, const char* answer = "Cancel") {
        std::string question;
        // Set up before the close notice, because the question appears and is answered while that
        // call is still running.
        WhenShown asked(ShownDialog, [&](HWND dialog) {
            question = DialogLabelText(dialog);
            PressDialogButton(dialog, answer);
        });
        document_->ChildWindowNotice(editor->Window(), 5);
        // The editor is gone whatever the answer was, Cancel included, so its pointer must not be
        // used after Close.
        EXPECT_EQ(document_->FindChildController(kLightingEditorKind), nullptr);
        if (asked.Acted()) {
            EXPECT_EQ(question, kApplyLightsQuestion);
        }
        return asked.Acted();
    }
    static std::int32_t Rows(K_LightingModelWindow* editor) {
        return editor->LightList()->Rows().RowCount();
    }
    // Selects the row and then reports it, so that the preview and the subject button follow the
    // list.
    static void Select(K_LightingModelWindow* editor, std::int32_t row) {
        editor->LightList()->SelectIndex(row);
        editor->LightList()->ReportSelection();
    }
    static HWND PreviewWindow(K_LightingModelWindow* editor) {
        return static_cast<HWND>(editor->Preview()->GetHwnd());
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_ModelObject* world_ = nullptr;
    K_LightList* worldLights_ = nullptr;
    K_ObjectNode* box_ = nullptr;
    ScratchClipboard clipboard_;
};

TEST_F(LightingEditorDisplay, AChildUnderALitParentEditsClonesAndApplyGivesItItsOwn) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TargetObject(), box_);
    K_LightingPreviewPane* preview = editor->Preview();
    ASSERT_NE(preview, nullptr);
    // The Light menu, read in-process.
    K_LightMenu* menu = preview->Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->Title(), "Light");
    EXPECT_EQ(menu->Order(), 3);
    EXPECT_EQ(menu->GetItemText(1), "Apply Changes");
    EXPECT_EQ(menu->GetItemText(2), "Revert");
    EXPECT_EQ(menu->GetItemText(4), "New Light");
    EXPECT_EQ(menu->GetItemText(5), "Delete Light");
    // Menu items count from 1, so item 4 is New Light, and it must map to the command the later
    // tests send.
    EXPECT_EQ(K_LightMenu::CommandOfItem(4), kCommandAddLight);

    K_LightList* working = preview->WorkingLights();
    ASSERT_NE(working, nullptr);
    ASSERT_EQ(Rows(editor), 2);
    EXPECT_EQ(working->Count(), 2);
    // The editor works on its own list with its own lights: the pointers differ while the colours
    // agree. Sharing them would change the world as soon as a light was edited.
    EXPECT_NE(working, worldLights_);
    EXPECT_NE(working->GetAt(0), worldLights_->GetAt(0));
    EXPECT_EQ(working->GetAt(0)->Colour(), kRed);
    // Opening alone must not give the box lights of its own while its parent has some; that
    // happens on Apply.
    EXPECT_EQ(box_->OwnLights(), nullptr);
    EXPECT_EQ(editor->SubjectPane()->IsSelected(), 1);
    EXPECT_EQ(editor->IsModified(), 0);

    // The Textures bar is bound to the editor and off while it is in front.
    editor->WindowEvent(1);
    EXPECT_EQ(document_->TextureListPane()->Context(), editor);
    EXPECT_FALSE(document_->TextureListPane()->IsPaneEnabled());

    // UNDO is taken by the list and changes nothing.
    EXPECT_EQ(editor->LightList()->HandleCommand(static_cast<std::int32_t>(FourCC("UNDO")), 0), 1);
    EXPECT_EQ(Rows(editor), 2);

    EXPECT_EQ(preview->HandleCommand(kCommandApplyLights, 0), 1);
    K_LightList* own = box_->OwnLights();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->Count(), 2);
    // Apply clones once more, so later edits of the working lights do not reach the box until the
    // next Apply.
    EXPECT_NE(own->GetAt(0), working->GetAt(0));
    EXPECT_EQ(own->GetAt(0)->Colour(), kRed);
    // The parent keeps its own list, and other objects lit by it are not affected by the box's new
    // lights.
    EXPECT_EQ(world_->OwnLights(), worldLights_);
    EXPECT_EQ(worldLights_->Count(), 2);
    EXPECT_EQ(editor->IsModified(), 0);
    // The flag is clear after Apply, so closing asks nothing.
    EXPECT_FALSE(Close(editor));
}

TEST_F(LightingEditorDisplay, AnObjectWithoutLitAncestorsGetsAnEmptyOwnList) {
    // With the world's lights gone there is nothing for the box to inherit.
    world_->SetLights(nullptr);
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Here opening itself gives the box a list, an empty one, without Apply. This differs from the
    // lit case, where it stays null.
    ASSERT_NE(box_->OwnLights(), nullptr);
    EXPECT_EQ(box_->OwnLights()->Count(), 0);
    EXPECT_EQ(Rows(editor), 0);
    EXPECT_FALSE(Close(editor));
}

TEST_F(LightingEditorDisplay, ANewLightAsksOnClosingAndCancelAppliesNothing) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Preview()->HandleCommand(kCommandAddLight, 0), 1);
    ASSERT_EQ(Rows(editor), 3);
    // The new light is added after the two clones and selected at once, which is also why the
    // subject button is no longer selected below.
    EXPECT_EQ(editor->LightList()->SelectedIndex(), 2);
    K_Light* added = editor->LightList()->RowAt(2)->Light();
    EXPECT_EQ(added->IsOn(), 1);
    EXPECT_EQ(added->IsAmbient(), 0);
    EXPECT_EQ(added->Colour(), (RgbColor{0x8000, 0x8000, 0x8000}));
    EXPECT_EQ(editor->SubjectPane()->IsSelected(), 0);
    EXPECT_EQ(editor->IsModified(), 1);
    // The set flag brings up the question. Cancel closes the editor and drops the new light, so
    // the box still has no lights of its own.
    EXPECT_TRUE(Close(editor, "Cancel"));
    EXPECT_EQ(box_->OwnLights(), nullptr);
}

TEST_F(LightingEditorDisplay, RevertShowsTheTargetsLightsWithModifiedClear) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    editor->Preview()->HandleCommand(kCommandAddLight, 0);
    ASSERT_EQ(Rows(editor), 3);
    // Revert rebuilds the working copy from the lights that reach the box, still the world's two,
    // so the third row disappears and the selection returns to the subject.
    EXPECT_EQ(editor->Preview()->HandleCommand(kCommandRevertLights, 0), 1);
    EXPECT_EQ(Rows(editor), 2);
    EXPECT_EQ(editor->IsModified(), 0);
    EXPECT_EQ(editor->SubjectPane()->IsSelected(), 1);
    EXPECT_FALSE(Close(editor));
}

// Lights freed with their list tell once, for the list: the preview forgets its selected light
// when the working lights go, and keeps it when another list goes.
TEST_F(LightingEditorDisplay, TheSelectedLightIsForgottenWhenItsListGoes) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    K_LightingPreviewPane* preview = editor->Preview();
    Select(editor, 1);
    ASSERT_NE(preview->SelectedLight(), nullptr);
    // A list unrelated to the preview: freeing it must not clear the selection, so the preview has
    // to check which list went.
    K_LightList* other = NewLightList();
    other->Add(MakeLight(kRed, 0, 0, 256));
    other->Dispose();
    EXPECT_NE(preview->SelectedLight(), nullptr);
    // The working lights replaced, the list pane's rows let go first as the editor's reload does.
    editor->LightList()->ClearLights();
    // Frees the working lights, the selected one among them. Were the preview to keep its pointer,
    // it would refer to a freed light.
    preview->Object()->SetLights(nullptr);
    EXPECT_EQ(preview->SelectedLight(), nullptr);
    // Whether the question appears does not matter here, so the result is ignored; if it does,
    // Cancel answers it.
    Close(editor);
}

TEST_F(LightingEditorDisplay, AnAmbientLightColoursTheBackgroundAndTheSubjectIsWhite) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    K_LightingPreviewPane* preview = editor->Preview();
    Select(editor, 0);
    EXPECT_EQ(editor->SubjectPane()->IsSelected(), 0);
    EXPECT_EQ(preview->IndicatorColour(), kRed);
    // An ambient light has no direction, so there is no glyph to aim.
    EXPECT_FALSE(preview->GlyphShown());
    preview->Update(kUpdateFull);
    // A pixel near the corner lies beside the cube and shows the background, which takes the
    // selected light's colour.
    EXPECT_EQ(gui::WindowPixel(PreviewWindow(editor), 2, 2), gui::Rgb(255, 0, 0));
    // A selection notice with code -1 and no sender means the subject itself: the list loses its
    // selection and the indicator turns white.
    editor->ReceiveCommand(nullptr, kLightSelectionKind, -1, 0);
    EXPECT_EQ(editor->SubjectPane()->IsSelected(), 1);
    EXPECT_EQ(editor->LightList()->SelectedIndex(), -1);
    EXPECT_EQ(preview->IndicatorColour(), (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
    preview->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(PreviewWindow(editor), 2, 2), gui::Rgb(255, 255, 255));
    // Selecting lights, or the subject, is not a change, so closing asks nothing.
    EXPECT_FALSE(Close(editor));
}

TEST_F(LightingEditorDisplay, ADirectionalLightFollowsItsGlyphThroughADrag) {
    K_LightingModelWindow* editor = Open();
    ASSERT_NE(editor, nullptr);
    K_LightingPreviewPane* preview = editor->Preview();
    Select(editor, 1);
    K_Light* light = preview->SelectedLight();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(preview->GlyphShown());
    const FixedRotation& aim = preview->Rotation();  // driven by the trackball now
    EXPECT_EQ(aim.m[0][0], 0);
    EXPECT_EQ(aim.m[0][1], 0);
    // The first row of the aim is the light's direction, with 0x4000 as 1.0. A z of 256 in 1/256
    // units gives 256 * 64 = 0x4000.
    EXPECT_EQ(aim.m[0][2], 0x4000);
    // Cleared so that the 1 checked after the drag can come from the drag alone.
    editor->SetModified(0);

    const IntPoint c = preview->Centre();
    HWND pane = PreviewWindow(editor);
    // SendMessage returns after the pane has handled the message, so press, move and release
    // arrive in order. The drag runs from 10 to 50 pixels right of the centre and 20 down.
    SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.h + 10, c.v));
    SendMessageA(pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.h + 50, c.v + 20));
    SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(c.h + 50, c.v + 20));
    gui::PumpPending();
    preview->Update(kUpdateFull);
    const std::int16_t* d = light->Direction();
    // It is enough that the light no longer points straight along z; the exact result of the
    // trackball is not fixed here.
    EXPECT_FALSE(d[0] == 0 && d[1] == 0 && d[2] == 256) << d[0] << " " << d[1] << " " << d[2];
    EXPECT_EQ(editor->IsModified(), 1);
    // The cube's rotation stayed while the glyph turned.
    EXPECT_EQ(preview->ObjectRotation().m[0][0], 0x4000);

    // Off, the glyph's colour index is 0x8000; on again, 0xFFFF.
    light->SetOn(0);
    // The light was switched directly, not through the list, so the glyph has to be brought up to
    // date by hand.
    preview->UpdateGlyph();
    EXPECT_EQ(preview->Glyph()->GetOpacity(), kGlyphOffIndex);
    light->SetOn(1);
    preview->UpdateGlyph();
    EXPECT_EQ(preview->Glyph()->GetOpacity(), kGlyphOnIndex);

    // A double click beside the cube turns nothing and applies nothing.
    editor->SetModified(0);
    // Remembered to show that a double click in the corner, outside the cube, leaves the cube as
    // it was.
    const std::int32_t turned = preview->ObjectRotation().m[0][0];
    SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    gui::PumpPending();
    EXPECT_EQ(preview->ObjectRotation().m[0][0], turned);
    EXPECT_EQ(box_->OwnLights(), nullptr);
    // On the cube's front face it turns that face to the viewer and applies.
    SendMessageA(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.h, c.v));
    SendMessageA(pane, WM_LBUTTONUP, 0, MAKELPARAM(c.h, c.v));
    gui::PumpPending();
    // The box had no lights of its own until now, so a list with both lights proves that the
    // double click on the cube applied them.
    ASSERT_NE(box_->OwnLights(), nullptr);
    EXPECT_EQ(box_->OwnLights()->Count(), 2);

    // 'MOMN' twice leaves the follow flag as it was.
    const bool follows = preview->FollowsMotion();
    EXPECT_EQ(preview->HandleCommand(kCommandFollowMotion, 0), 1);
    EXPECT_NE(preview->FollowsMotion(), follows);
    EXPECT_EQ(preview->HandleCommand(kCommandFollowMotion, 0), 1);
    EXPECT_EQ(preview->FollowsMotion(), follows);
    Close(editor);
}

}  // namespace
