// The walk preview on Windows: drawn off screen on its grey ground, turned to the observer's
// angles, and its drags and double clicks told to the walk window.
#include "app/controller.h"
#include "core/cursor.h"
#include "draw/device_points.h"
#include "draw/port_win32.h"
#include "model/model_object.h"
#include "model/view_projector.h"
#include "model/walk_face.h"
#include "ui/event_utilities.h"
#include "walk/walk_node.h"
#include "walk/window/walk_preview_pane.h"
#include "walk/window/walk_view_pane.h"

namespace {

constexpr std::int32_t kUnitsToBinaryAngle = -64;  // 1/256 turns to the rotation's, reversed
constexpr std::int32_t kShallowScreenDepth = 4;
constexpr std::int32_t kWalkPreviewNotice = kNoticeEdit;

// The polygon index of the object's walk face number `face`, or -1.
std::int32_t PolygonOfFace(const K_ModelObject* object, std::int32_t face) {
    const WalkNode* node = object ? object->WalkNodeAt(0) : nullptr;
    if (!node || face < 0 || face >= node->FaceCount()) return -1;
    return node->FaceAt(face)->PolygonIndex();
}

}  // namespace

void K_WalkPreviewPane::Init(std::int32_t mode) {
    owner_ = nullptr;
    pressPoint_ = lastPoint_ = IntPoint{};
    K_PreviewPane::Init(mode);
    // The walk preview draws the box in frames, its letters on the faces that face the viewer.
    if (projector_) projector_->SetDrawFlags(kProjectorFrame);
    MakePreviewBox(kWalkPreviewBoxHalfSize);
}

void K_WalkPreviewPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    if (owner_) owner_->AdjustPaneFrame(rect, mode, kWalkPreviewPaneKind);
}

void K_WalkPreviewPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    BeginDrawing();
    gDeviceCentre = centre_;
    PenNormal();
    if (PortDepth() < kShallowScreenDepth) {
        EraseRect(content_);
    } else {
        SetForeColor(RgbColor{kWalkPreviewGrey, kWalkPreviewGrey, kWalkPreviewGrey});
        PaintRect(content_);
        SetForeColor(kBlackColor);
    }
    FrameRect(content_);
    K_PreviewPane::DrawContents(reason, h, v);
    CopyOffscreenToScreen(content_);
    EndDrawing();
}

void K_WalkPreviewPane::SetViewAngles(std::int32_t rollPitch, std::int32_t yaw) {
    const auto roll = static_cast<std::int16_t>(rollPitch & 0xFFFF);
    const auto pitch = static_cast<std::int16_t>((rollPitch >> 16) & 0xFFFF);
    rotation_.SetFromAngles(0.0, 0.0, 0.0);
    rotation_.RotateX(kUnitsToBinaryAngle * yaw);
    rotation_.RotateZ(kUnitsToBinaryAngle * pitch);
    rotation_.RotateY(kUnitsToBinaryAngle * roll);
    rotation_.Orthonormalize();
    Update(kUpdateFull);
}

void K_WalkPreviewPane::TellOwner() {
    if (owner_) owner_->ReceiveCommand(this, kWalkPreviewNotice, kWalkMoveEnded, 0);
}

void K_WalkPreviewPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    pressPoint_ = IntPoint{h, v};
    if (!(modifiers & kModifierDoubleClick)) {
        K_PreviewPane::MouseDown(h, v, modifiers);
        return;
    }
    // The projector's points are about the pane's centre, as the view origin sets them.
    const IntPoint origin{(-content_.right) >> 1, (-content_.bottom) >> 1};
    const std::int32_t face = projector_ ? projector_->FrontFaceAt(h + origin.h, v + origin.v) : -1;
    if (face < 0) return;
    TurnToFace(PolygonOfFace(object_, face));
    TellOwner();
}

void K_WalkPreviewPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                                  std::int32_t inside) {
    SetCursorById(kWalkPreviewCursor);
    K_PreviewPane::MouseMove(h, v, modifiers, inside);
    if (h == kMouseLeftPane && v == kMouseLeftPane) return;
    const bool dragging = (modifiers & kModifierButton) && !(modifiers & kModifierCtrl);
    if (dragging && (h != lastPoint_.h || v != lastPoint_.v)) {
        TellOwner();
        BeginPaneDrawing();
    }
    lastPoint_ = IntPoint{h, v};
}

void K_WalkPreviewPane::MouseUp(std::int32_t, std::int32_t, std::int32_t) {
    if (lastPoint_.h == pressPoint_.h && lastPoint_.v == pressPoint_.v) return;
    TellOwner();
    BeginPaneDrawing();
    pressPoint_ = lastPoint_;
}

void K_WalkPreviewPane::ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) {}
