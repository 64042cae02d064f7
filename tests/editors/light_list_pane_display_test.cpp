// The light list in a real window under Wine, with an editor that writes down what it hears:
// new lights, the boxes' double clicks, Backspace, the clipboard commands and the colour pick.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/controller.h"
#include "app/subsystems.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "editors/light_list_pane.h"
#include "gui_harness.h"
#include "model/light.h"
#include "ui/color_palette_pane.h"
#include "ui/event_utilities.h"
#include "ui/window.h"
#include "ui_display_support.h"

namespace {

// One call of ReceiveCommand as the editor got it; the fourth argument is not kept.
struct Heard {
    K_Object* sender;
    std::int32_t kind;
    std::int32_t code;
};

// Takes the place of the lighting editor and stores notices and modified-flag changes in two
// separate lists, in order of arrival. Tests clear heard before a step whose notices they want to
// count alone.
class RecordingEditor : public K_Controller {
public:
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t) override {
        heard.push_back(Heard{sender, kind, code});
    }
    // Records the value without acting on it, so a test can tell a flag that was never set from
    // one set to 0.
    void SetModified(std::int32_t value) override { modified.push_back(value); }
    // Counts the notices that match both kind and code, from any sender.
    std::int32_t Count(std::int32_t kind, std::int32_t code) const {
        std::int32_t count = 0;
        for (const Heard& h : heard)
            count += h.kind == kind && h.code == code;
        return count;
    }
    std::vector<Heard> heard;
    std::vector<std::int32_t> modified;
};

// The array parameter takes exactly four characters and the terminator, so a tag of another length
// does not compile.
std::int32_t Command(const char (&tag)[5]) {
    return static_cast<std::int32_t>(FourCC(tag));
}

// Global because the picker script is a plain function and cannot capture the fixture's state.
RgbColor gPicked;
// Answers in place of the colour dialog: it hands back gPicked and returns 1, as for a colour that
// was chosen, even when it equals the old one.
std::int32_t PickGiven(RgbColor* colour) {
    *colour = gPicked;
    return 1;
}

// Puts a real K_LightListPane in a window and binds it to an empty light list and the recording
// editor. Tests drive the pane directly through its mouse, key and command methods, then compare
// its rows with lights_ and with what editor_ heard.
class LightListDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        lights_ = NewLightList();
        window_ = MakeWindow(0x807, kCloseDestroys, IntRect{120, 120, 300, 400});
        list_ = new K_LightListPane;
        list_->Init(0);
        window_->AddPane(list_);
        // The binding comes last, once the pane is initialised and sits in the window.
        list_->SetLights(lights_, &editor_);
    }
    void TearDown() override {
        // The script is global, so it is cleared here to keep one test's answer from reaching the
        // next.
        SetColourPickerScript(nullptr);
        // The pane leaves the window before it is destroyed, and it goes before the lights because
        // its rows point at them.
        window_->RemovePane(list_);
        list_->Destroy();
        lights_->Dispose();
        UiDisplay::TearDown();
    }
    // Goes through the row, not lights_, so it shows which light the pane itself has at that
    // place.
    K_Light* LightAt(std::int32_t i) const { return list_->RowAt(i)->Light(); }
    HWND PaneWindow() const { return static_cast<HWND>(list_->GetHwnd()); }
    std::int32_t Rows() { return list_->Rows().RowCount(); }

    RecordingEditor editor_;
    K_LightList* lights_ = nullptr;
    K_Window* window_ = nullptr;
    K_LightListPane* list_ = nullptr;
    ScratchClipboard clipboard_;
};

TEST_F(LightListDisplay, ANewLightIsTheSelectedLastRowWithTheDefaults) {
    ASSERT_EQ(list_->NewLight(), 1);
    ASSERT_EQ(list_->NewLight(), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(lights_->Count(), 2);
    EXPECT_EQ(list_->SelectedIndex(), 1);
    K_Light* light = LightAt(1);
    // The row refers to the very light in the list, not to a copy.
    EXPECT_EQ(light, lights_->GetAt(1));
    EXPECT_EQ(light->IsOn(), 1);
    EXPECT_EQ(light->IsAmbient(), 0);
    EXPECT_EQ(light->Colour(), (RgbColor{0x8000, 0x8000, 0x8000}));
    // The row as drawn: the mid-grey swatch, a mark in the on/off box, none once it is off.
    const auto blackInOnBox = [this] {
        // Redraws first, since the pixels show the state at the last drawing and the light is
        // switched directly in this test.
        list_->Update(kUpdateFull);
        const std::int32_t b = list_->Rows().CellAt(1)->Bottom();
        std::int32_t black = 0;
        // Scans 10 by 10 pixels inside the on/off box: h from 2 to 11, v from 11 to 2 pixels above
        // the row's bottom edge.
        for (std::int32_t v = b - 11; v < b - 1; ++v)
            for (std::int32_t h = 2; h < 12; ++h)
                black += gui::WindowPixel(PaneWindow(), h, v) == 0;
        return black;
    };
    EXPECT_GT(blackInOnBox(), 0);
    const std::int32_t b = list_->Rows().CellAt(1)->Bottom();
    // The swatch shows the high byte of each 16-bit channel, so 0x8000 is drawn as 0x80.
    EXPECT_EQ(gui::WindowPixel(PaneWindow(), 29, b - 3), gui::Rgb(0x80, 0x80, 0x80));
    light->SetOn(0);
    EXPECT_EQ(blackInOnBox(), 0);
    light->SetOn(1);
    ASSERT_FALSE(editor_.heard.empty());
    // The last notice has the light itself as its sender, not the pane, and switching the light
    // directly has added none after it.
    EXPECT_EQ(editor_.heard.back().sender, light);
    EXPECT_EQ(editor_.heard.back().kind, kLightSelectionKind);
    EXPECT_EQ(editor_.heard.back().code, 0);
}

TEST_F(LightListDisplay, DoubleClicksSwitchTheLightAndItsKind) {
    list_->NewLight();
    K_Light* light = LightAt(0);
    // Starts from an ambient light, so the first double click has to make it directional.
    light->ClearDirection();
    const std::int32_t v = list_->Rows().CellAt(0)->Bottom() - 5;
    // h = 20 lies in the box for the light's kind; h = 5, used further down, lies in the on/off
    // box.
    list_->MouseDown(20, v, kModifierDoubleClick | kModifierButton);
    list_->MouseUp(20, v, 0);
    EXPECT_EQ(light->Direction()[0], 0);
    EXPECT_EQ(light->Direction()[1], 0);
    // Switching to directional gives z = 255, one less than the 256 of a new light, so the two
    // must not be compared as equal.
    EXPECT_EQ(light->Direction()[2], 255);
    EXPECT_EQ(editor_.Count(kLightSelectionKind, kLightRowToggled), 1);
    list_->MouseDown(20, v, kModifierDoubleClick | kModifierButton);
    list_->MouseUp(20, v, 0);
    EXPECT_EQ(light->IsAmbient(), 1);
    list_->MouseDown(5, v, kModifierDoubleClick | kModifierButton);
    list_->MouseUp(5, v, 0);
    EXPECT_EQ(light->IsOn(), 0);
    // Toggles leave the modified flag alone.
    EXPECT_TRUE(editor_.modified.empty());
}

TEST_F(LightListDisplay, BackspaceDeletesAndSelectsTheRowAtItsPlaceOrTheLast) {
    for (int i = 0; i < 3; ++i)
        list_->NewLight();
    K_Light* third = LightAt(2);
    // Deleting row 1 of 3 moves the third light up to row 1, which stays selected. Deleting row 1
    // again leaves one row, so the selection falls back to row 0.
    list_->SelectIndex(1);
    EXPECT_EQ(list_->KeyDown(8, 0), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(lights_->Count(), 2);
    EXPECT_EQ(list_->SelectedIndex(), 1);
    EXPECT_EQ(LightAt(1), third);
    EXPECT_EQ(list_->KeyDown(8, 0), 1);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(list_->SelectedIndex(), 0);
    // With the button bit the key is the list's, which does not delete.
    list_->KeyDown(8, kModifierButton);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(LightListDisplay, DuplicateNotifiesTwiceAndAnOffLightPastesOff) {
    list_->NewLight();
    LightAt(0)->SetOn(0);
    // Drops the notices from adding the light, so that the count below belongs to the duplicate
    // alone.
    editor_.heard.clear();
    EXPECT_EQ(list_->HandleCommand(Command("DUPL"), 0), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(list_->SelectedIndex(), 1);
    EXPECT_EQ(LightAt(1)->IsOn(), 0);
    EXPECT_NE(LightAt(1), LightAt(0));
    // One duplicate is told as two apply notices; a change that merges them breaks this.
    EXPECT_EQ(editor_.Count(kLightApplyKind, kLightApplyCode), 2);

    // The list claims UNDO by returning 1 but changes no row. An unknown tag, as in the last
    // check, returns 0 so that others may handle it.
    EXPECT_EQ(list_->HandleCommand(Command("UNDO"), 0), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(list_->HandleCommand(Command("CUTT"), 0), 1);
    EXPECT_EQ(Rows(), 1);
    // The paste follows the cut and brings the count from 1 back to 2.
    EXPECT_EQ(list_->HandleCommand(Command("PAST"), 0), 1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(list_->HandleCommand(Command("ZZZZ"), 0), 0);
}

TEST_F(LightListDisplay, AnObjectClipboardPastesNothingAndTellsNoOne) {
    gClipboardStream->SetDirection(kStreamWriting);
    gClipboardStream->SetLength(0);
    gClipboardStream->SetPosition(0);
    // The words go in as raw memory, low byte first, so 0x4D535250 becomes the bytes 50 52 53 4D,
    // which spell PRSM.
    std::uint32_t words[2] = {0x4D535250, 0x00000001};  // 'PRSM' as the stream stores it
    gClipboardStream->ReadWriteBytes(words, sizeof words);
    editor_.heard.clear();
    list_->HandleCommand(Command("PAST"), 0);
    EXPECT_EQ(Rows(), 0);
    // A refused paste must stay silent: a notice here would make the editor react to a change that
    // did not happen.
    EXPECT_TRUE(editor_.heard.empty());
}

TEST_F(LightListDisplay, OnlyADifferentColourMarksTheEditorModified) {
    list_->NewLight();
    K_Light* light = LightAt(0);
    SetColourPickerScript(PickGiven);
    // The picker returns success with the light's present colour, so the flag must depend on
    // comparing colours, not on the picker's result.
    gPicked = light->Colour();
    list_->BeginPaneDrawing();
    list_->PickColour(30, 5);
    list_->EndPaneDrawing();
    EXPECT_TRUE(editor_.modified.empty());
    gPicked = RgbColor{0xFFFF, 0, 0};
    list_->BeginPaneDrawing();
    list_->PickColour(30, 5);
    list_->EndPaneDrawing();
    // Exactly one entry, from the second pick, shows that the first did not even call SetModified
    // with 0.
    ASSERT_EQ(editor_.modified.size(), 1u);
    EXPECT_EQ(editor_.modified[0], 1);
    EXPECT_EQ(light->Colour(), gPicked);
}

}  // namespace
