// The preview pane on Windows: the object drawn through its glyph projector about the pane's
// centre, trackball drags and spins from the pane's mouse messages, and the turn to a face.
#include "core/array.h"
#include "core/result.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/view_projector.h"
#include "walk/model_holder.h"
#include "walk/window/preview_pane.h"

namespace {

// The clip rectangle of every drawing pass: the whole 16-bit world.
constexpr IntRect kWholeWorldClip{-16383, -16383, 16383, 16383};
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::int32_t kPrismAxisY = 2;
constexpr std::int32_t kPrismFormPlain = 1;
constexpr std::int32_t kBothSides = 1;
constexpr std::uint16_t kOpaque = 0xFFFF;
constexpr std::int32_t kRedrawReason = -1;

}  // namespace

// May run again on the same pane: the projector is made only when there is none, while the rest
// starts afresh. The projector is given the address of the pane's own view record, so it must not
// outlive the pane.
void K_PreviewPane::Init(std::int32_t creationFlags) {
    if (!projector_) projector_ = new K_GlyphProjector;
    view_ = ViewRecord{};
    view_.Init();
    projector_->Init();
    projector_->SetViewRecord(&view_);
    K_Pane::Init(creationFlags);
    rotation_.Init();
    trackball_ = PreviewTrackball{};
    object_ = nullptr;
    fitScale_ = kFixedOne;
    drawCount_ = 0;
}

void K_PreviewPane::Destroy() {
    if (projector_) projector_->Free();  // Free deletes the projector
    projector_ = nullptr;
    // Cleared before the holder is disposed, so that a free notice for the box finds nothing shown
    // and LetGoOf returns at once.
    object_ = nullptr;
    if (boxHolder_) boxHolder_->Dispose();
    boxHolder_ = nullptr;
    K_Pane::Destroy();
}

std::int32_t K_PreviewPane::MakePreviewBox(std::int32_t halfSize) {
    if (halfSize < 1 || halfSize > 16383) return kResultFailed;
    // The upper limit keeps the 16.16 values within 32 bits: 16383 * 65536 is 1073676288, and even
    // the full width 2a, 2147352576, stays below 2^31.
    const Fixed a = halfSize * kFixedOne;
    if (projector_ && projector_->BuildGlyphs(a, a, a) != 0) return kResultNoMemory;
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    if (!outline) return kResultNoMemory;
    for (const FixedPoint2& corner :
         {FixedPoint2{-a, -a}, FixedPoint2{-a, a}, FixedPoint2{a, a}, FixedPoint2{a, -a}})
        outline->Append(&corner);
    auto* holder = new K_ModelHolder;
    K_ModelObject* box = holder->Init(nullptr) == 0 ? holder->NewModelObject() : nullptr;
    if (!box) {
        outline->Destroy();
        holder->Dispose();
        return kResultNoMemory;
    }
    box->Init(holder);
    box->InitPrism(kPrismAxisY, kPrismFormPlain, outline, a, -a);
    box->SetColour(kWhite, kOpaque, kBothSides);
    outline->Destroy();
    // The new box replaces the one shown before, which is no longer drawn.
    if (boxHolder_) {
        // Only an object of the old box's holder is dropped here; one set from elsewhere stays
        // until SetObject below replaces it. Disposing the holder ends the old box, so object_
        // must not point to it by then.
        if (object_ && object_->Owner() == boxHolder_) object_ = nullptr;
        boxHolder_->Dispose();
    }
    boxHolder_ = holder;
    boxHolder_->Model()->AddChild(box);
    SetObject(box);
    return 0;
}

// Matches the shown object itself or its owner, since freeing the owner takes its objects along.
// Owner() is read from the shown object, so the notice has to come while that object still exists.
void K_PreviewPane::LetGoOf(const void* thing) {
    K_ModelObject* shown = object_;
    if (!shown || (thing != shown && thing != shown->Owner())) return;
    // Nothing is drawn until another object is set; the pane is not redrawn from a free.
    object_ = nullptr;
    if (projector_) projector_->SetObject(nullptr);
}

void K_PreviewPane::SetObject(K_ModelObject* object) {
    object_ = object;
    if (!projector_) return;
    projector_->SetObject(object);
    projector_->SetDirty(1);
    if (object && object->LocalTransform()) {
        const FixedVector3 at = object->LocalTransform()->GetPosition();
        projector_->SetDirection(at.x, at.y, at.z);
    }
    // A new object needs its own fit.
    ViewChanged();
}

void K_PreviewPane::ViewChanged() {
    // Without an object the last scale stays; SetObject comes back here once there is one. With a
    // left of 0, a right of 200 and a bottom of 150, the fit rectangle is (10, 10, 190, 140).
    if (!projector_ || !object_) return;
    // The top is 10 itself, not 10 below the pane's top.
    const IntRect fit{content_.left + kPreviewFitMargin, kPreviewFitMargin,
                      content_.right - kPreviewFitMargin, content_.bottom - kPreviewFitMargin};
    fitScale_ = projector_->ScaleToFit(fit);
    projector_->SetDirty(1);
}

void K_PreviewPane::FrameChanged() {
    ViewChanged();
}

void K_PreviewPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    K_Pane::DrawContents(reason, h, v);
    DrawObject();
}

void K_PreviewPane::DrawObject() {
    ++drawCount_;
    // Half the pane's right and bottom, negated: with right at 300 the origin is -150, and adding
    // it to a mouse h of 200 gives 50, the offset from the middle.
    viewOrigin_ = IntPoint{(-content_.right) >> 1, (-content_.bottom) >> 1};
    // Compared before Update is handed the new scale, while the view still holds the one drawn
    // last.
    if (view_.scale != fitScale_ && projector_) projector_->SetDirty(1);
    view_.Update(content_, kWholeWorldClip, viewOrigin_.h, viewOrigin_.v, fitScale_,
                 static_cast<std::int16_t>(PortDepth()));
    if (!projector_ || !object_) return;
    projector_->ApplyRotation(rotation_);
    projector_->Draw();
}

void K_PreviewPane::Redraw() {
    Update(kRedrawReason);
}

void K_PreviewPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    trackball_.Press(h, v, modifiers);
}

void K_PreviewPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                              std::int32_t inside) {
    K_Pane::MouseMove(h, v, modifiers, inside);
    // Both coordinates hold this value when the mouse has left the pane. It is not a place, and
    // passing it on would give the trackball a false drag.
    if (h == kMouseLeftPane && v == kMouseLeftPane) return;
    viewOrigin_ = IntPoint{(-content_.right) >> 1, (-content_.bottom) >> 1};
    if (trackball_.Move(h, v, modifiers, centre_, viewOrigin_, &rotation_)) Redraw();
}

void K_PreviewPane::SpinStep() {
    trackball_.SpinStep(&rotation_);
    Redraw();
}

// Each turn rounds the matrix entries, so over many calls the axes would lose unit length and
// right angles; they are squared up before the redraw shows them.
void K_PreviewPane::RotateX(std::int32_t angle) {
    rotation_.RotateX(angle);
    rotation_.Orthonormalize();
    Redraw();
}

void K_PreviewPane::RotateY(std::int32_t angle) {
    rotation_.RotateY(angle);
    rotation_.Orthonormalize();
    Redraw();
}

void K_PreviewPane::RotateZ(std::int32_t angle) {
    rotation_.RotateZ(angle);
    rotation_.Orthonormalize();
    Redraw();
}

K_Surface* K_PreviewPane::GetFaceSurface(std::int32_t index) {
    return PreviewFaceSurface(object_, index);
}

// The redraw callback runs only during this call, so capturing the pane is enough. The leading ::
// is needed because this method hides the free function of the same name.
void K_PreviewPane::TurnToFace(std::int32_t index) {
    ::TurnToFace(GetFaceSurface(index), &rotation_, [this] { Redraw(); });
}
