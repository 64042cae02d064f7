// The lighting preview: the working lights on the sample cube, the light glyph and its aim, the
// drawing order and the "Light" menu's commands.
#include "editors/lighting_preview_pane.h"

#include <new>

#include "app/controller.h"
#include "app/document.h"
#include "app/document_editor.h"
#include "core/cursor.h"
#include "draw/port_win32.h"
#include "math/fixed_vector.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/view_projector.h"
#include "ui/event_utilities.h"
#include "ui/window_host.h"

// The menu list's AppendMenu, not the system's.
#undef AppendMenu

namespace {

constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor kBlack{0, 0, 0};
constexpr IntRect kWholeWorldClip{-16383, -16383, 16383, 16383};
constexpr std::int32_t kSampleHalfSize = 100;
constexpr std::int32_t kGlyphDrawFlags = 3;
// With this draw reason DrawContents applies only the rotation the trackball drives and leaves the
// other projector as it is.
constexpr std::int32_t kDragReason = -1;
constexpr std::int32_t kTrackCursor = 10002;
constexpr std::int32_t kPenModeOffLight = 4;

}  // namespace

// ---- K_LightMenu -------------------------------------------------------------------------------

std::int32_t K_LightMenu::Init(const char* title, K_Object* owner) {
    const std::int32_t result = K_Menu::Init(title, owner);
    SetTitleMnemonicKey('L');
    SetOrder(3);
    // Menu items are numbered from 1 and the separator takes a number too, so entry i is item i +
    // 1. LightMenuCommand relies on the same numbering when a choice comes in.
    for (std::int32_t i = 0; i < kLightMenuItemCount; ++i) {
        const LightMenuItem& item = kLightMenuItems[i];
        if (!item.text) {
            AppendSeparator();
            continue;
        }
        AppendItem(item.text);
        SetItemCommandChar(i + 1, item.key);
    }
    return result;
}

std::int32_t K_LightMenu::CommandOfItem(std::int32_t item) {
    return LightMenuCommand(item);
}

void K_LightMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (const std::int32_t code = CommandOfItem(item)) PostShellCommand(code);
}

// ---- K_LightingPreviewPane: set-up -------------------------------------------------------------

void K_LightingPreviewPane::Init(std::int32_t creationFlags) {
    indicator_ = kWhite;
    loaded_ = false;
    K_PreviewPane::Init(creationFlags);
    lightRotation_.Init();
    objectRotation_.Init();
    drivingLight_ = false;
    light_ = nullptr;
    subject_ = true;
    ambient_ = false;
    glyphShown_ = false;
    MakePreviewBox(kSampleHalfSize);
    glyph_.Build();
    // The base sets up the projector, so this has to follow its Init; the pointer may be null, as
    // it is tested wherever it is used.
    if (projector_) projector_->SetDrawFlags(kGlyphDrawFlags);
    menu_ = new (std::nothrow) K_LightMenu;
    if (menu_) {
        menu_->Init("Light", this);
        if (GetMenuList()) GetMenuList()->AppendMenu(menu_);
    }
}

void K_LightingPreviewPane::Destroy() {
    if (menu_) {
        // The menu leaves the list before it is disposed, so the list is not left pointing at a
        // freed menu.
        if (GetMenuList()) GetMenuList()->RemoveMenu(menu_);
        menu_->Dispose();
    }
    menu_ = nullptr;
    glyph_.Free();
    // The base's Destroy frees the working lights, and the selected light may be one of them, so
    // it is forgotten first.
    light_ = nullptr;
    K_PreviewPane::Destroy();
}

// ---- the working lights ------------------------------------------------------------------------

K_LightList* K_LightingPreviewPane::WorkingLights() const {
    return Object() ? Object()->OwnLights() : nullptr;
}

void K_LightingPreviewPane::LoadLightsFrom(K_ModelObject* object) {
    // The mark is set only when the copy succeeds, so a failed load can be tried again, while a
    // second call after a success changes nothing.
    if (!loaded_ && LoadWorkingLights(Object(), object)) loaded_ = true;
}

void K_LightingPreviewPane::Unload() {
    // Deselecting comes before the reload replaces the lights. It also hands the trackball back to
    // the cube and hides the glyph.
    SelectLight(nullptr);
    loaded_ = false;
}

const FixedRotation& K_LightingPreviewPane::ObjectRotation() const {
    return drivingLight_ ? objectRotation_ : rotation_;
}

void K_LightingPreviewPane::DriveLightRotation(bool light) {
    // This test is needed for correctness, not speed: swapping to the light twice would store the
    // light's rotation over the cube's waiting one.
    if (light == drivingLight_) return;
    SwapDrivenRotation(light, &rotation_, &lightRotation_, &objectRotation_);
    drivingLight_ = light;
}

void K_LightingPreviewPane::SelectLight(K_Light* light) {
    light_ = light;
    const K_LightList* working = WorkingLights();
    // The list and holder are remembered only when the light is really in the working list; a
    // light from elsewhere is watched by its own pointer alone. The free watch compares all three.
    lightList_ = light && working && working->FindPointer(light) >= 0 ? working : nullptr;
    lightHolder_ = lightList_ && Object() ? Object()->Owner() : nullptr;
    const PreviewLightRole role = PreviewRoleOf(light);
    subject_ = role == PreviewLightRole::kSubject;
    ambient_ = role == PreviewLightRole::kAmbient;
    const bool directional = role == PreviewLightRole::kDirectional;
    DriveLightRotation(directional);
    indicator_ = ambient_ ? light->Colour() : kWhite;
    // Past this branch the light cannot be null, because PreviewRoleOf gives a null light the
    // subject role.
    if (!directional) {
        glyphShown_ = false;
        Redraw();
        return;
    }
    // The light rotation is driven now: the glyph's aim is it.
    AimGlyphAlong(ObjectRotation(), light->Direction(), &rotation_);
    glyphShown_ = true;
    ShowLightColour();
}

void K_LightingPreviewPane::ShowLightColour() {
    if (ambient_ && light_) indicator_ = light_->Colour();
    RefreshSample();
    Redraw();
}

void K_LightingPreviewPane::RefreshSample() {
    // The surfaces take up the changed lights first, then the dirty mark makes the projector work
    // the cube out anew. Nothing is drawn here; the callers follow with Redraw.
    if (Object()) Object()->UpdateSurfaces();
    if (projector_) projector_->SetDirty(1);
}

void K_LightingPreviewPane::SetAxisLocks(std::uint8_t mask) {
    // All three get the mask so that the locks hold whichever rotation is swapped in later.
    rotation_.SetAxisLocks(mask);
    lightRotation_.SetAxisLocks(mask);
    objectRotation_.SetAxisLocks(mask);
}

void K_LightingPreviewPane::UpdateGlyph() {
    // The free watch clears the light without hiding the glyph, so the shown flag alone does not
    // prove there is a light to write to.
    if (!glyphShown_ || !light_) return;
    std::int16_t d[3];
    DirectionOfAim(ObjectRotation(), drivingLight_ ? rotation_ : lightRotation_, d);
    light_->SetDirection(d[0], d[1], d[2]);
    if (editor_) editor_->SetModified(1);
    glyph_.ShowLight(*light_);
}

// ---- drawing and the mouse ---------------------------------------------------------------------

void K_LightingPreviewPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    K_Pane::DrawContents(reason, h, v);
    ++drawCount_;
    // Moves the origin to the pane's centre: a content area 200 wide gives -100. The shift rounds
    // down, so 201 gives -101. MouseDown has to use the same formula for its hit test.
    viewOrigin_ = IntPoint{(-content_.right) >> 1, (-content_.bottom) >> 1};
    const auto depth = static_cast<std::int16_t>(PortDepth());
    // This has to be tested before the view takes the new scale, since afterwards the two would be
    // equal and the cube would keep its old projection.
    if (view_.scale != fitScale_ && projector_) projector_->SetDirty(1);
    view_.Update(content_, kWholeWorldClip, viewOrigin_.h, viewOrigin_.v, fitScale_, depth);
    glyph_.view.Update(content_, kWholeWorldClip, viewOrigin_.h, viewOrigin_.v, glyphScale_, depth);
    const FixedRotation& aim = drivingLight_ ? rotation_ : lightRotation_;
    if (glyphShown_ && glyph_.projector && (drivingLight_ || reason != kDragReason))
        glyph_.projector->ApplyRotation(aim);
    if (projector_ && Object() && (!drivingLight_ || reason != kDragReason))
        projector_->ApplyRotation(ObjectRotation());
    // Runs before any painting because it changes the light's direction and the glyph's colours
    // and marks the glyph's projector dirty, which the Draw calls below must take into account.
    UpdateGlyph();
    SetForeColor(indicator_);
    PaintRect(content_);
    SetForeColor(kBlack);
    // The side of the driven rotation's turn decides what lies in front.
    const bool sampleFirst = rotation_.m[0][1] < 0;
    if (sampleFirst && projector_ && Object()) projector_->Draw();
    if (light_) {
        if (!light_->IsOn()) SetPenMode(kPenModeOffLight);
        if (glyphShown_ && glyph_.projector && glyph_.model) glyph_.projector->Draw();
        // Ends the pen mode of a light that is off; otherwise a cube drawn after the glyph would
        // be drawn in it too.
        PenNormal();
    }
    if (!sampleFirst && projector_ && Object()) projector_->Draw();
}

void K_LightingPreviewPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t,
                                        std::int32_t small) {
    if (editor_) editor_->AdjustPaneFrame(rect, small, kPreviewLayoutKind);
}

void K_LightingPreviewPane::FrameChanged() {
    K_PreviewPane::FrameChanged();
    if (!glyph_.projector || !glyph_.model) return;
    const IntRect fit{content_.left + kPreviewFitMargin, kPreviewFitMargin,
                      content_.right - kPreviewFitMargin, content_.bottom - kPreviewFitMargin};
    // The glyph has a scale of its own, fitted to the pane less a margin. DrawContents passes it
    // to the glyph's view, so the projector is marked dirty here.
    glyphScale_ = glyph_.projector->ScaleToFit(fit);
    glyph_.projector->SetDirty(1);
}

void K_LightingPreviewPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    if ((modifiers & kModifierDoubleClick) == 0) {
        K_PreviewPane::MouseDown(h, v, modifiers);
        return;
    }
    if (!projector_) return;
    // The projected points lie about the pane's centre: the point moves by the view origin.
    viewOrigin_ = IntPoint{(-content_.right) >> 1, (-content_.bottom) >> 1};
    const std::int32_t face = projector_->FrontFaceAt(h + viewOrigin_.h, v + viewOrigin_.v);
    if (face < 0) return;
    const bool wasDrivingLight = drivingLight_;
    // The face belongs to the cube, so its rotation must be the driven one while TurnToFace works.
    // With a directional light selected, the first swap parks the light's rotation and brings in
    // the cube's; the second stores the turned cube and brings the light's back. The apply is sent
    // only after both.
    DriveLightRotation(false);
    TurnToFace(face);
    DriveLightRotation(wasDrivingLight);
    if (editor_) editor_->ReceiveCommand(nullptr, kApplyKind, kApplyFromFace, 0);
}

void K_LightingPreviewPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                      std::int32_t inside) {
    if ((modifiers & kModifierButton) != 0) SetCursorById(kTrackCursor);
    K_PreviewPane::MouseMove(h, v, modifiers, inside);
}

std::int32_t K_LightingPreviewPane::HandleCommand(std::int32_t code, std::int32_t argument) {
    // A first notice of kind 0 means the code is not a light command, and it goes on to the
    // switch. A light command counts as handled even when no editor is set.
    if (const LightCommandPlan plan = LightCommandPlanOf(code); plan.notices[0].kind != 0) {
        FollowCommandPlan(plan);
        return 1;
    }
    switch (code) {
        case kCommandFollowMotion:
            followMotion_ = !followMotion_;
            SetSpin(followMotion_);
            return 1;
        case kCommandRestorePanes: {
            // The document is looked for as the next handler of the editor. If a cast fails or
            // there is no window nothing is restored, yet the command still counts as handled.
            auto* editor = dynamic_cast<K_DocumentEditor*>(editor_);
            auto* document = editor ? dynamic_cast<K_Document*>(editor->NextHandler()) : nullptr;
            if (document && editor->Window()) document->RestoreSavedPanes(editor->Window());
            return 1;
        }
        default:
            return K_PreviewPane::HandleCommand(code, argument);
    }
}

void K_LightingPreviewPane::FollowCommandPlan(const LightCommandPlan& plan) {
    for (const LightNotice& notice : plan.notices)
        if (notice.kind != 0 && editor_) editor_->ReceiveCommand(this, notice.kind, notice.code, 0);
    // Comes after the notices, so that a modified mark set while the editor handles them is
    // cleared as well.
    if (plan.markUnmodified && editor_) editor_->SetModified(0);
    if (plan.refreshSample) {
        RefreshSample();
        Redraw();
    }
}
