/*
 * Fills the editor's tool palettes with buttons and handles presses in the radio palettes. Each
 * Build resets its own family's state, then lays out columns, buttons and the one that starts
 * pressed through AddButtons or AddCodes. A press in a radio palette goes from ButtonPressed to
 * Click, which tells the target and then moves the pressed state. The profile palette also owns
 * three subgroup palettes, which it creates in Build, binds with itself and disposes of before its
 * base.
 */
#include "design/tool_palettes.h"

#include <initializer_list>
#include <new>

#include "app/controller.h"

namespace {

// The bit in a click's modifiers that marks a double click; Click turns it into click kind 2.
constexpr std::int32_t kDoubleClick = 0x10000;

constexpr const char* kZoomOutHelp =
    "Use the Zoom Out tool to decrease magnification of the Design View area.";
constexpr const char* kZoomInHelp = "Use the Zoom In tool to magnify the Design View area.";
constexpr const char* kSelectHelp = "Use the Select tool to select, move, and reshape objects.";
constexpr const char* kLockHelp =
    "The Lock Object Tool allows you to lock objects or surface features in place so they "
    "cannot be edited.";
constexpr const char* kHideHelp =
    "The Hide Object Tool allows you to hide objects or surface features.";
constexpr const char* kResizeHelp = "Use the Resize button to change the size of an object.";
constexpr const char* kSkewHelp = "The Skew Object Tool makes an object out of plumb.";
constexpr const char* kRectangleHelp = "Drag to make rectangular objects.";
constexpr const char* kPolygonHelp = "Click to create and connect vertices.";
constexpr const char* kConnectHelp =
    "The Connect Surfaces Tool connects two objects together at a common surface.";
constexpr const char* kRotateHelp = "Use the Rotate button to change the rotation of an object.";
constexpr const char* kEditSurfaceHelp =
    "Use the Edit Surface tool to select surfaces for editing.";
constexpr const char* kHandleHelp =
    "Use the Add/Remove Handle Tool to add a new handle (vertex) to an object or surface "
    "feature or to remove an existing handle.";
constexpr const char* kReturnHelp = "Return to the previous editor.";

// The code is a single byte, so only codes up to 255 can be given to a button. The help texts are
// literals and live as long as the program.
struct PaletteButton {
    std::uint8_t code;
    const char* help;
};

// The group's layout, its buttons in index order and the one button down (-1 for none).
void AddButtons(K_ButtonGroup* group, std::int32_t columns,
                std::initializer_list<PaletteButton> buttons, std::int32_t down) {
    group->Reset(columns);
    for (const PaletteButton& button : buttons) {
        const std::int32_t index = group->AddButton(button.code);
        // A negative index means the button was not added, so there is nothing to attach help to.
        if (index >= 0) group->SetButtonData(index, button.help);
    }
    if (down >= 0) group->SetButtonState(down, kButtonDown);
}

// The same layout as AddButtons, for palettes whose buttons carry no help text.
void AddCodes(K_ButtonGroup* group, std::int32_t columns, std::initializer_list<std::uint8_t> codes,
              std::int32_t down) {
    group->Reset(columns);
    for (std::uint8_t code : codes)
        group->AddButton(code);
    if (down >= 0) group->SetButtonState(down, kButtonDown);
}

}  // namespace

// ---- the tool family ------------------------------------------------------------------------

void K_DesignToolPalette::Build(std::int32_t) {
    ResetTool();
    AddButtons(this, 2,
               {{178, kZoomOutHelp},
                {180, kZoomInHelp},
                {56, kSelectHelp},
                {0, ""},
                {138, kLockHelp},
                {57, kHideHelp},
                {140, kResizeHelp},
                {139, kSkewHelp},
                {50, kRectangleHelp},
                {53, kPolygonHelp},
                {67, kConnectHelp},
                {73, kRotateHelp},
                {61, kEditSurfaceHelp},
                {0, ""}},
               3);
    // Index 3, counted from 0, is the blank button with code 0, the same one that starts pressed.
    // Inserting a button before it means changing both numbers.
    SetHomeIndex(3);
}

void K_SurfaceToolPalette::Build(std::int32_t) {
    ResetTool();
    AddButtons(this, 2,
               {{56, kSelectHelp},
                {0, ""},
                {178, kZoomOutHelp},
                {180, kZoomInHelp},
                {140, kResizeHelp},
                {50, kRectangleHelp},
                {73, kRotateHelp},
                {138, kLockHelp},
                {63, kHandleHelp},
                {53, kPolygonHelp}},
               1);
    // Here the blank button is at index 1, so home and pressed index are 1.
    SetHomeIndex(1);
}

void K_SurfaceTransformPalette::Build(std::int32_t) {
    ResetTool();
    AddCodes(this, 2, {73, 140}, 0);
}

void K_ReturnPalette::Build(std::int32_t) {
    ResetTool();
    // A lone action button, so none starts pressed.
    AddButtons(this, 2, {{kToolReturn, kReturnHelp}}, -1);
}

void K_ShapePalette::Build(std::int32_t) {
    ResetTool();
    // Octagon, hexagon, square, triangle, then the polygon with the window's number of sides; the
    // octagon starts pressed.
    AddCodes(this, 5, {39, 38, 37, 36, 35}, 0);
}

void K_LockHidePalette::Build(std::int32_t) {
    ResetTool();
    AddCodes(this, 2, {138, 57}, 0);
}

void K_ResizeSkewPalette::Build(std::int32_t) {
    ResetTool();
    AddCodes(this, 2, {140, 139}, 0);
}

void K_ProfileGroupPalette::Build(std::int32_t mode) {
    ResetTool();
    // Each group collects the buttons that ProfileForCode gives the same mode: 110, 105 and 102
    // yield mode 3, 107 and 103 mode 1, 111 and 104 mode 2. Only the first group starts with a
    // button pressed.
    switch (mode) {
        case 1:
            AddCodes(this, 3, {110, 105, 102}, 0);
            break;
        case 2:
            AddCodes(this, 2, {107, 103}, -1);
            break;
        default:
            AddCodes(this, 2, {111, 104}, -1);
            break;
    }
}

// ---- the radio family -----------------------------------------------------------------------

void K_RadioPalette::Build(std::int32_t) {
    ResetRadio();
    Reset(1);
}

void K_RadioPalette::ButtonPressed(std::int32_t index, std::int32_t modifiers) {
    Click(index, modifiers);
}

void K_RadioPalette::Click(std::int32_t index, std::int32_t modifiers) {
    const ButtonRecord* button = Button(index);
    // An index without a button changes nothing and tells nobody.
    if (!button) return;
    // The target hears of the choice before the button states change, so during this call
    // FirstChosenCode still reports the earlier one.
    if (target_) target_->ToolChosen(button->kind, modifiers, (modifiers & kDoubleClick) ? 2 : 1);
    // Raising all the others keeps exactly one button down after a click.
    for (std::int32_t i = 0; i < ButtonCount(); ++i)
        SetButtonState(i, i == index ? kButtonDown : kButtonUp);
    UpdateButtonOwner(Owner());
}

std::int32_t K_RadioPalette::FirstChosenCode(std::int32_t start) const {
    // A negative start counts as 0. In a newly built shading palette, start 0 finds 108, while
    // start 1 finds nothing down and returns 0, the same value as a blank button.
    for (std::int32_t i = start < 0 ? 0 : start; i < ButtonCount(); ++i) {
        if (GetButtonState(i) == kButtonDown) return GetButtonKind(i);
    }
    return 0;
}

void K_ProfilePalette::Build(std::int32_t) {
    ResetRadio();
    // Each of these codes is also the first button of the group attached to it below.
    AddCodes(this, 1, {110, 107, 111}, 0);
    for (std::int32_t i = 0; i < 3; ++i) {
        groups_[i] = new (std::nothrow) K_ProfileGroupPalette;
        // A group that could not be allocated stays null and its button simply has no subgroup;
        // BindToWindow and Dispose allow for that.
        if (!groups_[i]) continue;
        // Passes modes 1, 2 and 3; mode 3 takes the default branch of the group's Build.
        groups_[i]->Build(i + 1);
        SetButtonSubgroup(i, groups_[i]);
    }
}

void K_ProfilePalette::BindToWindow(K_Controller* window) {
    SetTarget(window);
    // The groups need the window too, because they are separate palettes with choices of their
    // own.
    for (K_ProfileGroupPalette* group : groups_) {
        if (group) group->BindToWindow(window);
    }
}

void K_ProfilePalette::Dispose() {
    for (std::int32_t i = 0; i < 3; ++i) {
        // The button lets go of its group before the group is disposed of, so it never refers to a
        // dead one. Clearing the pointer keeps a later pass from disposing of it twice.
        SetButtonSubgroup(i, nullptr);
        if (groups_[i]) groups_[i]->Dispose();
        groups_[i] = nullptr;
    }
    // Comes last, since the loop above still needs this palette's buttons and members.
    K_RadioPalette::Dispose();
}

void K_ShadingPalette::Build(std::int32_t) {
    ResetRadio();
    // Flat starts pressed.
    AddCodes(this, 2, {108, 109}, 0);
}

void K_TransparencyPalette::Build(std::int32_t) {
    ResetRadio();
    // Offers opaque, pressed at first, and transparent; the translucent code 95 has no button
    // here.
    AddCodes(this, 2, {96, 94}, 0);
}
